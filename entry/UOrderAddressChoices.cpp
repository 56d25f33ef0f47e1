/*
 * Runs up to two address searches in turn and writes the chosen address into the order. The
 * settings and the store decide which search opens first and whether it may hand over to the
 * other; two flags say which one is due next. The order is asked for anew after each search, and
 * its address is replaced only when a search gave one. Both writers fill the same fields and end
 * by marking which search the address came from.
 */
#include "UOrderAddressChoices.h"

#include "UAddressSimpleSearches.h"
#include "UAppSettings.h"
#include "UDeliveryAgencyStores.h"
#include "UOrders.h"
#include "USheetWindows.h"
#include "UStores.h"
#include "UUsers.h"

namespace {

// The address search's range around the store, in metres.
constexpr int kAddressSearchRangeMetres = 20000;
// The simple search's answers.
constexpr int kSimpleSearchChosen = 1;
constexpr int kSimpleSearchSwitch = 691;

// Zero stands for no number: 12 becomes "12", 0 an empty text.
QString NumberText(int AValue)
{
    return AValue == 0 ? QString() : QString::number(AValue);
}

} // namespace

TAddressChoice ChooseOrderAddress(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                  const std::function<TOrder *()> &AOrderNow)
{
    TAddressChoice result;
    const TStore *store = CurrentUser()->CurrentStore();
    // Without all three conditions the simple search cannot run: the type falls back to the
    // services page and switching is off.
    const bool mapped =
        store != nullptr
        && store->DeliveryAgencyStores().GetDeliveryAgencyStore(QStringLiteral("marvento"))
               != nullptr
        && AddressSimpleSearches().Count() > 0;
    const TAddressSearchType searchType =
        mapped ? AppSettings().Default().AddressSearchType() : TAddressSearchType::astVexaSearch;
    const bool allowSwitch = mapped;
    const TCoordinate center = store != nullptr ? store->GetLocation() : TCoordinate{};
    // A type that is neither of the two leaves both flags false, so no search opens.
    bool simple = searchType == TAddressSearchType::astSimpleSearch;
    bool services = searchType == TAddressSearchType::astVexaSearch;
    // The two searches may hand over to each other once each.
    for (int round = 0; round < 2 && (simple || services); ++round) {
        if (simple) {
            // Cleared before the window opens: the loop goes on only if this round sets the other
            // flag, and a closed window without a choice ends it.
            simple = false;
            TAddressSimpleSearch choice;
            const int answer =
                SheetWindows().SimpleAddressSearch(AParentForm, ACaller, allowSwitch, choice);
            // The order may have been freed while the window was open, so no pointer to it is kept
            // from one search to the next.
            TOrder *order = AOrderNow();
            if (order == nullptr) {
                result.Gone = true;
                return result;
            }
            if (answer == kSimpleSearchChosen) {
                TakeSimpleSearchAddress(*order, choice);
                result.Taken = true;
            } else if (answer == kSimpleSearchSwitch) {
                // In the second round this has no effect, since the round limit ends the loop; the
                // searches cannot bounce back and forth.
                services = true;
            }
        } else {
            services = false;
            const TMapLocation location = SheetWindows().AddressServices(
                AParentForm, ACaller, center, kAddressSearchRangeMetres, allowSwitch);
            TOrder *order = AOrderNow();
            if (order == nullptr) {
                result.Gone = true;
                return result;
            }
            // One of the two texts is enough, and an address wins over a wish to switch.
            if (!location.RoadAddress.isEmpty() || !location.JibunAddress.isEmpty()) {
                TakeMapLocation(*order, location);
                result.Taken = true;
            } else if (location.ChangeSearchType && allowSwitch) {
                simple = true;
            }
        }
    }
    // An unknown type asks for a refresh although no search ran; a search closed without a choice
    // does not.
    result.Refresh = result.Taken
                     || (searchType != TAddressSearchType::astSimpleSearch
                         && searchType != TAddressSearchType::astVexaSearch);
    return result;
}

void TakeSimpleSearchAddress(TOrder &AOrder, const TAddressSimpleSearch &AChoice)
{
    TOrderDropAddress &drop = AOrder.GetOrderDropAddress();
    // Cleared first, so that no part of the earlier address stays behind in a field not set below.
    drop.Clear();
    drop.SetSiDo(AChoice.GetSiDo());
    drop.SetSiGunGu(AChoice.GetSiGunGu());
    drop.SetEupMyeonDong(AChoice.GetEupMyeonDong());
    drop.SetRi(AChoice.GetRi());
    drop.SetRoadName(AChoice.GetRoadName());
    drop.SetBuildingName(AChoice.GetBuildingName());
    drop.SetLocation(AChoice.GetLocation());
    drop.SetMainLandNumber(NumberText(AChoice.GetMainLandNumber()));
    drop.SetSubLandNumber(NumberText(AChoice.GetSubLandNumber()));
    drop.SetMainBuildingNumber(NumberText(AChoice.GetMainBuildingNumber()));
    drop.SetSubBuildingNumber(NumberText(AChoice.GetSubBuildingNumber()));
    // The location is held twice, in the structured address and in the order itself, and both must
    // be set together.
    AOrder.SetDropLocation(AChoice.GetLocation());
    AOrder.SetDropRoadAddress(AChoice.GetRoadAddress());
    AOrder.SetDropJibunAddress(AChoice.GetJibunAddress());
    // The order's creation reads this type when it requests the delivery, so it has to match the
    // search that gave the address.
    AOrder.SetAddressSearchType(TAddressSearchType::astSimpleSearch);
}

void TakeMapLocation(TOrder &AOrder, const TMapLocation &ALocation)
{
    TOrderDropAddress &drop = AOrder.GetOrderDropAddress();
    drop.Clear();
    drop.SetSiDo(ALocation.Sido);
    drop.SetSiGunGu(ALocation.SiGunGu);
    drop.SetEupMyeonDong(ALocation.EupMyeonDong);
    drop.SetRi(ALocation.Ri);
    // The numbers are passed on as they come, without the conversion the simple search needs.
    drop.SetMainLandNumber(ALocation.MainLandNumber);
    drop.SetSubLandNumber(ALocation.SubLandNumber);
    drop.SetRoadName(ALocation.RoadName);
    drop.SetMainBuildingNumber(ALocation.MainBuildingNumber);
    drop.SetSubBuildingNumber(ALocation.SubBuildingNumber);
    drop.SetBuildingName(ALocation.BuildingName);
    drop.SetLocation(ALocation.Coordinate);
    AOrder.SetDropLocation(ALocation.Coordinate);
    AOrder.SetDropRoadAddress(ALocation.RoadAddress);
    AOrder.SetDropJibunAddress(ALocation.JibunAddress);
    AOrder.SetAddressSearchType(TAddressSearchType::astVexaSearch);
}
