/*
 * Holds the store page's decisions and texts as free functions without state of their own: which
 * notice a store and its link call for, what the user may do, how the store's data is shown, and
 * how preparation times and page numbers are worked out. WriteChosenAddress alone changes the
 * store it is given.
 */
#include "UStoreRules.h"

#include "UDeliveryAgencyStores.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USignInRules.h"
#include "UStores.h"
#include "UStringUtils.h"

namespace StoreRules {

TApprovalNotice ApprovalNoticeOf(TStoresStatus AStore, TStoreUsersStatus ALink)
{
    // The order decides when several cases apply: an ended store with a rejected link counts as
    // ended, and a store and link both just created count as store waiting.
    if (AStore == TStoresStatus::ssEnd)
        return TApprovalNotice::anEnded;
    if (AStore == TStoresStatus::ssRejected || ALink == TStoreUsersStatus::susRejected)
        return TApprovalNotice::anRejected;
    if (AStore == TStoresStatus::ssCreated)
        return TApprovalNotice::anStoreWaiting;
    if (ALink == TStoreUsersStatus::susCreated)
        return TApprovalNotice::anLinkWaiting;
    return TApprovalNotice::anNone;
}

bool CanEditStore(TStoresStatus AStore, TStoreUsersStatus ALink)
{
    return AStore == TStoresStatus::ssApproved && ALink == TStoreUsersStatus::susApproved;
}

bool CanRequestWithdrawal(const TStore &AStore, TStoreUsersStatus ALink)
{
    const TAgencyMappingStatuses statuses{TAgencyMappingStatus::amsDone,
                                          TAgencyMappingStatus::amsPaused};
    const TDeliveryAgencyStoreList &stores = AStore.DeliveryAgencyStores();
    const bool agency = stores.HasDeliveryAgencyStore(QStringLiteral("marvento"), statuses)
                        || stores.HasDeliveryAgencyStore(QStringLiteral("qorvan"), statuses);
    // The link merely must not be in the created state; unlike in CanEditStore, it need not be
    // approved.
    return agency && AStore.GetStatus() == TStoresStatus::ssApproved
           && ALink != TStoreUsersStatus::susCreated;
}

TShownStore ShownStore(const TStore &AStore, TAddressType AMainAddressType, bool AMasked)
{
    const TStringUtil &util = StringUtil();
    const auto orDash = [](const QString &AText) {
        return AText.isEmpty() ? QStringLiteral("-") : AText;
    };
    TShownStore shown;
    shown.BizNum = util.AsSeparatedBizNumber(AStore.GetBusinessNumber());
    shown.StorePhone = util.AsSeparatedPhoneNumber(AStore.GetPhone());
    shown.PrepareTime = FormatLocaleTexts(LocaleText(QStringLiteral("formats.minutes")),
                                          {QString::number(AStore.GetProductPrepareTime())});
    const QString main = AStore.GetAddress(AMainAddressType);
    if (AMasked) {
        // The stars stand in for the detail address, whether or not there is one.
        shown.Address = main + QStringLiteral(" ***");
        shown.OwnerName = orDash(SignInRules::MaskOwnerName(AStore.GetOwnerName()));
        shown.OwnerPhone = orDash(util.AsMaskedCellNumberWithoutLast(AStore.GetOwnerPhone()));
    } else {
        // Trimming removes the joining blank when either part is empty.
        shown.Address = (main + QLatin1Char(' ') + AStore.GetDetailAddress()).trimmed();
        shown.OwnerName = orDash(AStore.GetOwnerName());
        shown.OwnerPhone = orDash(util.AsSeparatedPhoneNumber(AStore.GetOwnerPhone()));
    }
    return shown;
}

void WriteChosenAddress(TStore &AStore, const QString &ARoadAddress, const QString &AJibunAddress,
                        const TCoordinate &ALocation)
{
    // The texts and the coordinate are set together so that they describe one place; the detail
    // address is left to the caller.
    AStore.SetRoadAddress(ARoadAddress);
    AStore.SetJibunAddress(AJibunAddress);
    AStore.SetLocation(ALocation);
}

int PrepareTimeOfText(const QString &AText)
{
    const QString digits = StringUtil().RemoveNonNumeric(AText);
    bool ok = false;
    const int minutes = digits.toInt(&ok);
    // A text with no digits, or with a number too large for an int, gives 10; a plain 0 stays 0.
    return ok ? minutes : 10;
}

int PageCount(int AStoreCount)
{
    // Rounds up: at four to a page, 5 stores give (5 + 3) / 4 = 2 pages.
    return AStoreCount <= 0 ? 0 : (AStoreCount + kStoresPerPage - 1) / kStoresPerPage;
}

QString PagingText(int APageIndex, int APageCount)
{
    // The index counts from zero, so index 0 of 3 pages reads "1 - 3".
    return QString::asprintf("%d - %d", APageIndex + 1, APageCount);
}

} // namespace StoreRules
