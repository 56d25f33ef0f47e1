/*
 * Holds the new order sheets of the current store, from their making (blank, as a reorder, from
 * calls or from a relayed order) to their removal, and keeps them in cache files. FSheets holds
 * the sheets, while the selection is a bare pointer that Selected() checks at each use. The
 * openers ask for a save through a window message instead of calling Save. Where popups must close
 * first, the page is shown from a callback, which checks that its sheet still lives.
 */
#include "UMainOrderSheets.h"

#include "UFrmToastMessage.h"
#include "UHalvoOrders.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UNewOrderSheetCaches.h"
#include "UNewOrderSheetPresentations.h"
#include "UOrderCreationRules.h"
#include "UOrderLists.h"
#include "UOrderStatuses.h"
#include "UOrders.h"
#include "UStoreCustomerAddresses.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace {

// The message carries the bare pointer, so the sheet must be in its list and alive when this is
// called.
void SaveSheetMessage(TOrder *ASheet)
{
    UmSaveNewOrders save;
    save.Order = ASheet;
    WindowMessages::Send(save);
}

} // namespace

TMainOrderSheets::TMainOrderSheets(THost AHost)
    : TMainOrderSheets(std::move(AHost), std::make_unique<TNewOrderSheetCache>())
{
}

TMainOrderSheets::TMainOrderSheets(THost AHost, std::unique_ptr<TNewOrderSheetCache> ACache)
    : FHost(std::move(AHost)), FSheets(std::make_unique<TOrderList>()), FCache(std::move(ACache))
{
}

TMainOrderSheets::~TMainOrderSheets() = default;

bool TMainOrderSheets::IsTerminating() const
{
    return FHost.IsTerminating && FHost.IsTerminating();
}

TOrder *TMainOrderSheets::Selected() const
{
    // The token tells a freed sheet from a new one that got the same address, which Contains alone
    // would take for the old one. Contains in turn refuses a sheet that lives on outside the list.
    return FSelected != nullptr && FSelectedAlive.IsAlive() && FSheets->Contains(FSelected)
               ? FSelected
               : nullptr;
}

void TMainOrderSheets::Select(TOrder *ASheet)
{
    FSelected = ASheet;
    FSelectedAlive = ASheet != nullptr ? ASheet->LifetimeToken() : TLifetimeToken::Of(nullptr);
}

TOrder *TMainOrderSheets::Add()
{
    TOrder *sheet = NewOrderSheet().release();
    // The list takes the sheet over here; callers use the returned pointer but never free it.
    FSheets->AddItem(sheet);
    return sheet;
}

int TMainOrderSheets::BeingWrittenCount() const
{
    return SheetsBeingWritten(*FSheets);
}

void TMainOrderSheets::Remove(TOrder *ASheet)
{
    if (ASheet == nullptr)
        return;
    // Sent while the sheet still exists, since the message points to it, and even for a sheet that
    // is no longer in the list: its file has to go as well.
    UmDeleteSavedNewOrder deleteFile;
    deleteFile.Order = ASheet;
    WindowMessages::Send(deleteFile);
    const int index = FSheets->IndexOf(ASheet);
    if (index < 0)
        return;
    // The selection moves before the sheet is deleted. Of three sheets, removing the selected one
    // at index 1 selects index 2, removing the one at index 2 selects index 1 (count - 2), and
    // removing the only sheet selects none.
    if (Selected() == ASheet) {
        const int count = FSheets->Count();
        if (index + 1 < count)
            Select(FSheets->GetItem(index + 1));
        else
            Select(count >= 2 ? FSheets->GetItem(count - 2) : nullptr);
    }
    FSheets->DeleteItem(ASheet);
    FSheets->AcceptChanges();
    if (IsTerminating())
        return;
    // The page on top is given the selection left, which may be null; otherwise only the left menu
    // has to show the change.
    if (FHost.PageOnTop()) {
        UmShowCreateOrders show;
        show.Order = Selected();
        show.MoveToSelectedPage = false;
        WindowMessages::Send(show);
    } else {
        WindowMessages::Send(UmRefreshLeftMenu());
    }
}

void TMainOrderSheets::Save(TOrder *ASheet)
{
    const int storeId = FHost.CurrentStoreId();
    if (ASheet == nullptr || !FSheets->Contains(ASheet) || !SheetWorthCaching(*ASheet)
        || storeId == 0)
        return;
    try {
        FCache->Write(storeId, *ASheet, SystemNow());
        // A write that succeeds arms the warning again: in a run of failures each one is logged
        // but only the first shows a toast, and the next run shows one anew.
        FCacheFailed = false;
    } catch (const std::exception &AError) {
        // The sheet stays in memory; staff learn once that it will not survive a restart.
        LoggerHandler().Warn(QStringLiteral("CACHE_ORDER_ERROR"),
                             QStringLiteral("An error occured while caching new orders.")
                                 + QString::fromUtf8(AError.what()),
                             nlohmann::ordered_json{{"storeId", storeId}});
        if (!FCacheFailed)
            TFrmToastMessage::ShowToast(FHost.Window,
                                        LocaleText(QStringLiteral("errors.orders.cache-failed")),
                                        TToastType::totWarning);
        FCacheFailed = true;
    }
}

void TMainOrderSheets::DeleteSaved(const TOrder *ASheet, int AStoreId)
{
    if (ASheet == nullptr)
        return;
    const int currentStoreId = FHost.CurrentStoreId();
    // 0 stands for the current store; a caller whose order was made after a store change names the
    // store the sheet was written in.
    const int storeId = AStoreId != 0 ? AStoreId : currentStoreId;
    FCache->Delete(storeId, *ASheet);
    // A sheet let go while its order was made may have come back from its file since (the store
    // was entered again): the order exists, so that sheet goes as well.
    if (storeId != currentStoreId || ASheet->CacheFileName().isEmpty() || FSheets->Contains(ASheet))
        return;
    // The restored sheet is another object than ASheet, so the two are matched by their cache file
    // name.
    const auto restored =
        std::find_if(FSheets->begin(), FSheets->end(), [ASheet](const TOrder *AOther) {
            return AOther->CacheFileName() == ASheet->CacheFileName();
        });
    // Remove asks for the file's deletion again; if that leads back here, the sheet is still in
    // the list and the Contains check above ends it.
    if (restored != FSheets->end())
        Remove(*restored);
}

void TMainOrderSheets::Restore()
{
    const int storeId = FHost.CurrentStoreId();
    if (storeId == 0)
        return;
    FCache->Restore(storeId, *FSheets, SystemNow());
    WindowMessages::Send(UmRefreshLeftMenu());
}

void TMainOrderSheets::Clear()
{
    // Selection and editors let go first, so that neither points to a sheet the list then frees.
    // No deletion of files is asked, which leaves them for Restore.
    Select(nullptr);
    FHost.ReleaseEditors();
    FSheets->ClearList();
}

void TMainOrderSheets::DropLoneEmptySheet()
{
    // First() is asked only once the count is known to be 1. A sheet with content, or one among
    // several, stays.
    if (FSheets->Count() == 1 && FSheets->First()->IsEmpty()) {
        Select(nullptr);
        FSheets->ClearList();
    }
}

void TMainOrderSheets::OpenReorder(const TReorderParams &AParams)
{
    // An instance that is null or not a TOrder gives null here, and nothing opens.
    auto *parent = dynamic_cast<TOrder *>(AParams.ParentOrderInstance);
    if (IsTerminating() || parent == nullptr)
        return;
    FHost.MakePage();
    parent->SetIsUntact(false);
    parent->SetIsReservation(false);
    DropLoneEmptySheet();
    TOrder *sheet = Add();
    // The whole parent is copied first; the lines below then replace or empty what belongs to the
    // parent alone, so they must stay after the copy.
    sheet->FromModel(*parent, TAssignOp::aoCopy);
    sheet->SetOrderType(TOrdersOrderType::ootStoreOrder);
    sheet->SetOrderAgencyId(QStringLiteral("self"));
    sheet->SetCreatedAt(SystemNow());
    // With the parent's file name kept, both would share one cache file, and DeleteSaved for one
    // could remove the other.
    sheet->SetCacheFileName({});
    // The orderer's memo replaces the copied store memo only when it holds more than blanks.
    if (const QString memo = parent->GetOrdererOrderMemo().trimmed(); !memo.isEmpty())
        sheet->SetStoreOrderMemo(memo);
    TReorderRelation &link = sheet->ReorderRelation();
    link.SetParentOrderId(parent->GetOrderId());
    link.SetReorderType(AParams.ReorderType);
    link.SetReorderReason(AParams.ReorderReason);
    link.SetLimitReorderTime(ReorderLimitOf(*parent));
    // Deliveries, payments and statuses tell what happened to the parent; the reorder starts with
    // none.
    sheet->Deliveries().ClearList();
    sheet->CurrentDelivery().Clear();
    sheet->Payments().ClearList();
    sheet->OrderStatuses().ClearList();
    WindowMessages::Send(UmRefreshLeftMenu());
    // The sheet may be removed before the popups have closed, so the callback asks the token
    // before it uses the pointer.
    const TLifetimeToken alive = sheet->LifetimeToken();
    FHost.CloseAllPopups([this, sheet, alive] {
        if (!alive.IsAlive())
            return;
        SaveSheetMessage(sheet);
        FHost.ShowPageWith(sheet);
    });
}

void TMainOrderSheets::OpenCalls(TStoreCustomerAddresses &ACalls, TCidOrdersParams &AParams)
{
    if (IsTerminating() || FHost.CurrentStoreId() == 0)
        return;
    FHost.MakePage();
    DropLoneEmptySheet();
    TOrder *first = nullptr;
    for (const TStoreCustomerAddress *address : ACalls) {
        TOrder *sheet = Add();
        sheet->SetOrdererPhone(address->GetPhone());
        sheet->SetReceiverPhone(address->GetPhone());
        sheet->SetDropRoadAddress(address->GetRoadAddress());
        sheet->SetDropJibunAddress(address->GetJibunAddress());
        sheet->SetDropAddressDetail(address->GetDetailAddress());
        sheet->SetDropLocation(address->GetLocation());
        sheet->GetOrderDropAddress().SetLocation(address->GetLocation());
        sheet->GetOrderDropAddress().SetBuildingName(address->GetBuildingName());
        sheet->SetIsCidOrder(true);
        sheet->SetCidRoadAddress(address->GetRoadAddress());
        sheet->SetCidJibunAddress(address->GetJibunAddress());
        sheet->SetCidAddressDetail(address->GetDetailAddress());
        // The first call's sheet is the one shown when staff write at once.
        if (first == nullptr)
            first = sheet;
        SaveSheetMessage(sheet);
    }
    WindowMessages::Send(UmRefreshLeftMenu());
    // SelectedOrder tells the caller which sheet was chosen and is set before the popups close.
    // With no calls in the list, first is null and the page, if on top, is merely shown again.
    if (AParams.WriteNow && first != nullptr) {
        AParams.SelectedOrder = first;
        const TLifetimeToken alive = first->LifetimeToken();
        FHost.CloseAllPopups([this, first, alive] {
            if (alive.IsAlive())
                FHost.ShowPageWith(first);
        });
    } else if (FHost.PageOnTop()) {
        WindowMessages::Send(UmShowCreateOrders());
    }
    // The calls are sheets now; emptying the caller's list keeps them from being opened a second
    // time. An early return above leaves the list as it was.
    ACalls.ClearList();
}

void TMainOrderSheets::OpenRelayOrder(const THalvoNewOrder &AOrder)
{
    // What came over that the sheet can take; staff complete the address and the products.
    TOrder *sheet = Add();
    sheet->SetOrderAgencyOrderId(AOrder.OrderAgencyOrderId);
    sheet->SetCreatedAt(SystemNow());
    sheet->SetOrdererPhone(AOrder.OrdererPhone);
    // The amount goes to the one price its payment type names: 15000 with type 1 becomes the card
    // price. An unknown type sets none of the three, but the actual pay price below takes the
    // amount in any case.
    switch (AOrder.PaymentType) {
    case 0:
        sheet->SetPrepaidPrice(AOrder.Amount);
        break;
    case 1:
        sheet->SetPaymentCardPrice(AOrder.Amount);
        break;
    case 2:
        sheet->SetPaymentCashPrice(AOrder.Amount);
        break;
    default:
        break;
    }
    sheet->SetActualPayPrice(AOrder.Amount);
    sheet->SetStoreOrderMemo(AOrder.OrdererOrderMemo);
    FHost.MakePage();
    SaveSheetMessage(sheet);
    FHost.ShowPageWith(sheet);
}
