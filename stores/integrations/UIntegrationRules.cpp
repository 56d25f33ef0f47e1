/*
 * Holds the tab's decisions as free functions that work from their arguments and keep no state
 * between calls, so the forms pass in plain values and get back an enum, a small struct or a
 * locale key. Error checks return a key instead of a text, and the first broken rule wins.
 * YogiyoItemView and YogiyoActionOf read the same mapping id and status, one for what the row
 * shows and one for what its button does, so a change to one has to be weighed against the other.
 */
#include "UIntegrationRules.h"

#include "UHalvoDllServices.h"
#include "UStringUtils.h"

#include <cmath>

namespace Integrations {

QStringList RowOrder(const QList<TPlatformEntry> &AServerList)
{
    // These four are listed even when the server's list lacks them.
    QStringList order{kHalvoV2, kHalvoDelivery, kYogiyoDelivery, kNhnPayco};
    // Two passes over the same list put linked platforms first without disturbing the server's
    // order: A unlinked, B linked, C unlinked gives B, A, C. The check against order drops repeats
    // and the fixed four.
    for (const bool linked : {true, false})
        for (const TPlatformEntry &entry : AServerList)
            if (entry.IsClientMappable && entry.HasActiveLink == linked
                && !order.contains(entry.Id))
                order.append(entry.Id);
    return order;
}

TRowStatus RowStatus(const QString &AOrderAgencyId, bool AHasActiveLink, bool AUseHalvo,
                     THalvoDllConnectionStatus AHalvoConnection)
{
    // The relay's state matters only to kHalvoDelivery; every other row follows its link alone.
    if (AOrderAgencyId != kHalvoDelivery)
        return AHasActiveLink ? TRowStatus::rsIntegrated : TRowStatus::rsNotIntegrated;
    if (!AUseHalvo || !AHasActiveLink)
        return TRowStatus::rsNotIntegrated;
    switch (AHalvoConnection) {
    case THalvoDllConnectionStatus::bcsTryConnecting:
        return TRowStatus::rsConnecting;
    case THalvoDllConnectionStatus::bcsConnected:
        return TRowStatus::rsIntegrated;
    case THalvoDllConnectionStatus::bcsNotConnected:
        break;
    }
    // Linked and in use, but the relay is not connected.
    return TRowStatus::rsDefault;
}

TAddButton AddButtonOf(const QString &AOrderAgencyId, bool AIsClientMappable, bool AHasActiveLink)
{
    // Tested before the mappable flag, so this platform offers "connect" whatever that flag says,
    // and never "add".
    if (AOrderAgencyId == kAngelsoft)
        return AHasActiveLink ? TAddButton::abHidden : TAddButton::abConnect;
    if (!AIsClientMappable)
        return TAddButton::abHidden;
    return AHasActiveLink ? TAddButton::abAdd : TAddButton::abConnect;
}

bool NeedsBusinessConfirmation(const QString &AName, const QString &ANumberDigits,
                               const QString &AStoreOwnerName, const QString &AStoreNumber)
{
    // The name must match exactly, including case and spaces. Only the store's number is stripped
    // here, so ANumberDigits has to arrive as bare digits: "1234567890" matches a stored
    // "123-45-67890".
    return AName != AStoreOwnerName || ANumberDigits != StringUtil().RemoveNonNumeric(AStoreNumber);
}

QString BusinessNumberError(const QString &ADigits)
{
    if (ADigits.isEmpty())
        return QStringLiteral("text.Stores.Commons.EmptyBizNumber");
    // The digits get their separators back before the validity check.
    if (!StringUtil().IsValidBizNumber(StringUtil().AsSeparatedBizNumber(ADigits)))
        return QStringLiteral("text.Users.StoreUsers.InvalidBusinessNumber");
    return {};
}

TPaging PageOf(int AItemCount, int APerPage, int ARequestedPage)
{
    TPaging paging;
    // Rounds up: 9 items at 4 a page give (9 + 3) / 4 = 3 pages. A page size of zero or less gives
    // no pages instead of a division by zero.
    paging.PageCount = APerPage > 0 ? (AItemCount + APerPage - 1) / APerPage : 0;
    // With 3 pages a request for 7 becomes 2. With no pages the inner bound is -1, and the outer
    // one lifts it to 0, so Page is never negative.
    paging.Page = std::max(0, std::min(ARequestedPage, paging.PageCount - 1));
    return paging;
}

bool IsLinkable(TAgencyMappingStatus AStatus)
{
    // Every other status, a paused link included, can be linked.
    return AStatus != TAgencyMappingStatus::amsDone
           && AStatus != TAgencyMappingStatus::amsAnotherFendixStoreMapped;
}

std::optional<QString> LinkErrorLine(const QStringList &ACodes)
{
    // The order of these tests sets the priority, not the order of the codes: "ETC" followed by
    // "INCORRECT_DATA" gives the line for "INCORRECT_DATA".
    if (ACodes.contains(QStringLiteral("INCORRECT_DATA")))
        return QStringLiteral("text.Stores.StoreAgencies.errorRequestIntegrationStores");
    if (ACodes.contains(QStringLiteral("STORE_ALREADY_MAPPED")))
        return QStringLiteral("text.Stores.StoreAgencies.errorAlreadyMapped");
    if (ACodes.contains(QStringLiteral("ETC")))
        return QStringLiteral("text.Stores.StoreAgencies.errorEtc");
    return std::nullopt;
}

qint64 CouplingRemainingMs(TDateTime AExpiry, TDateTime ANow)
{
    constexpr qint64 kHourMs = 3600 * 1000;
    // The difference is in days, hence the factor. Rounding keeps a floating-point error from
    // costing a millisecond.
    const qint64 difference = std::llround((AExpiry - ANow) * 86400.0 * 1000.0);
    // Minutes, seconds and milliseconds of the difference: whole hours are dropped.
    return difference % kHourMs;
}

QString CountdownText(qint64 ARemainingMs)
{
    const qint64 left = std::max<qint64>(0, ARemainingMs);
    const qint64 minutes = left / 60000;
    // Part seconds are cut off: 185500 ms is 3 minutes and 5500 ms, shown as "03:05".
    const qint64 seconds = (left - minutes * 60000) / 1000;
    return QStringLiteral("%1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

TRelayChecks RelayChecks(bool AUseHalvo, bool AInstalled, bool ARunning,
                         THalvoDllConnectionStatus AConnection)
{
    TRelayChecks checks;
    // The checks build on each other: the first one that fails ends the chain, and those after it
    // stay pending. With the relay not in use all three stay pending.
    if (!AUseHalvo)
        return checks;
    if (!AInstalled) {
        checks.Installed = TCheckState::csBad;
        return checks;
    }
    checks.Installed = TCheckState::csGood;
    if (!ARunning) {
        checks.Running = TCheckState::csBad;
        return checks;
    }
    checks.Running = TCheckState::csGood;
    if (AConnection == THalvoDllConnectionStatus::bcsConnected)
        checks.Connected = TCheckState::csGood;
    else if (AConnection == THalvoDllConnectionStatus::bcsTryConnecting)
        checks.Connected = TCheckState::csBad;
    return checks;
}

// ---- The Yogiyo link ----

const QStringList &AreaCodes()
{
    static const QStringList codes{"02",  "031", "032", "033", "041", "042", "043", "044", "051",
                                   "052", "053", "054", "055", "061", "062", "063", "064", "070"};
    return codes;
}

// The result has three parts in every case, so a caller can index it without checking its size.
QStringList SplitStorePhone(const QString &APhone)
{
    const QString digits = StringUtil().RemoveNonNumeric(APhone);
    for (const char *mobile : {"010", "011", "016", "017", "018", "019"})
        if (digits.startsWith(QLatin1String(mobile)))
            return {QString(), QString(), QString()};
    const auto split = [&digits](int AFirst, int ASecond) {
        return QStringList{digits.left(AFirst), digits.mid(AFirst, ASecond),
                           digits.mid(AFirst + ASecond)};
    };
    // The last part takes the remaining four digits. "021234567" gives 02, 123, 4567; with ten
    // digits "0212345678" gives 02, 1234, 5678, but "0311234567" gives 031, 123, 4567.
    switch (digits.size()) {
    case 9:
        return split(2, 3);
    case 10:
        return digits.startsWith(QLatin1String("02")) ? split(2, 4) : split(3, 3);
    case 11:
        return split(3, 4);
    default:
        return {QString(), QString(), QString()};
    }
}

QString YogiyoInputError(const QString &AArea, const QString &AMiddle, const QString &ATail,
                         const QString &AOwnerName, const QString &ABusinessNumber)
{
    // The area is only tested for being filled, not against AreaCodes.
    if (AArea.isEmpty() || AMiddle.size() < 3 || ATail.size() < 4)
        return QStringLiteral("text.Stores.StoreAgencies.InvalidPhoneNumber");
    if (AOwnerName.isEmpty())
        return QStringLiteral("text.Stores.StoreAgencies.EmptyOwnerName");
    if (ABusinessNumber.isEmpty() || !StringUtil().IsValidBizNumber(ABusinessNumber))
        return QStringLiteral("text.Stores.StoreAgencies.InvalidBizNumber");
    return {};
}

bool YogiyoNeedsConfirmation(const QString &APhoneDigits, const QString &AStorePhone,
                             const QString &ABusinessNumber, const QString &AStoreBusinessNumber)
{
    const TStringUtil &strings = StringUtil();
    // APhoneDigits is compared as given and must hold digits only; both business numbers are
    // stripped, so separators make no difference.
    return APhoneDigits != strings.RemoveNonNumeric(AStorePhone)
           || strings.RemoveNonNumeric(ABusinessNumber)
                  != strings.RemoveNonNumeric(AStoreBusinessNumber);
}

TYogiyoItemView YogiyoItemView(const QString &AMappedStoreId, TAgencyMappingStatus AStatus,
                               int AStoreId)
{
    TYogiyoItemView view;
    const QString own = QString::number(AStoreId);
    // "fendix12" becomes "12", which can be compared with store id 12.
    const QString mapped = QString(AMappedStoreId).remove(QStringLiteral("fendix"));
    // Decided before the status is looked at, so an id starting with 'S' gets the button in any
    // status.
    if (AMappedStoreId.startsWith(u'S') || AStatus == TAgencyMappingStatus::amsNone) {
        view.ShowButton = true;
        return view;
    }
    switch (AStatus) {
    case TAgencyMappingStatus::amsPaused:
        if (mapped == own) {
            view.ShowButton = true;
        } else {
            view.StatusKey =
                QStringLiteral("text.Stores.StoreAgencies.Commons.integratedByAnotherStore");
            view.StatusStyle = QStringLiteral("labels-captions-regular-grey");
        }
        break;
    case TAgencyMappingStatus::amsDone:
        if (mapped == own) {
            view.StatusKey = QStringLiteral("text.Stores.StoreAgencies.Commons.integrated");
            view.StatusStyle = QStringLiteral("labels-captions-regular-darkgreen");
        } else {
            view.StatusKey =
                QStringLiteral("text.Stores.StoreAgencies.Commons.integratedByAnotherStore");
            view.StatusStyle = QStringLiteral("labels-captions-regular-grey");
        }
        break;
    // The remaining statuses show neither button nor label.
    default:
        break;
    }
    return view;
}

TYogiyoAction YogiyoActionOf(const QString &AMappedStoreId, TAgencyMappingStatus AStatus,
                             int AStoreId)
{
    if (AStatus == TAgencyMappingStatus::amsNone
        || (AMappedStoreId.startsWith(u'S')
            && (AStatus == TAgencyMappingStatus::amsDone
                || AStatus == TAgencyMappingStatus::amsPaused)))
        return TYogiyoAction::yaRequest;
    // For store 12 only a paused "fendix12" is resumed; another store's paused link ends in
    // yaNone.
    if (AMappedStoreId == QStringLiteral("fendix") + QString::number(AStoreId)
        && AStatus == TAgencyMappingStatus::amsPaused)
        return TYogiyoAction::yaResume;
    return TYogiyoAction::yaNone;
}

} // namespace Integrations
