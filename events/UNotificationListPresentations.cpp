/*
 * Works out, without painting, what the history and rider message lists show and do. One part
 * places rows of equal height, so that a small pool of row widgets can serve a long list; Layout
 * must run first, as the other row methods read the tops and bottoms it stores. The rest turns
 * history entries and orders into texts, style names and a description of what a click does, which
 * the caller carries out. The current time is passed in, so equal arguments give equal day and
 * masking decisions.
 */
#include "UNotificationListPresentations.h"

#include "UConvertUtils.h"
#include "UHistoryHandlers.h"
#include "ULocales.h"
#include "UNotificationPresentations.h"
#include "UOrderDropAddress.h"
#include "UOrderLists.h"
#include "UOrders.h"

#include <algorithm>
#include <cmath>

namespace {

// TColor values (0x00BBGGRR) of the status entries' titles.
constexpr int kTitleGreen = 0x006DCF41;
// Red is the low byte, so this value is #FF5252.
constexpr int kTitleRed = 0x005252FF;
constexpr int kTitleBlack = 0x00111111;

// The day of a time; kept as a double, as a time read from the server may lie past any int.
double DayNumber(TDateTime AValue)
{
    // The whole part of a TDateTime counts days and the fraction is the time of day: 45000.75 is
    // 18:00 on day 45000.
    return std::floor(AValue);
}

// The short form of AAddress (province and district dropped).
QString ShortOf(const QString &AAddress)
{
    return TAddressUtil::GetShortAddress(AAddress);
}

} // namespace

// ---- The pooled rows --------------------------------------------------------------------------

void TVirtualRows::Layout(int ACount, int ARowHeight, int AGap)
{
    FRowHeight = ARowHeight;
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    FTops.resize(static_cast<std::size_t>(std::max(0, ACount)));
    FBottoms.resize(FTops.size());
    for (std::size_t i = 0; i < FTops.size(); ++i) {
        const int row = static_cast<int>(i);
        // A gap stands before every row, the first included, and none after the last: height 40
        // and gap 4 give tops 4, 48, 92 and bottoms 44, 88, 132. A gap of 0 or less counts as
        // none.
        FTops[i] = AGap * (AGap > 0 ? row + 1 : 0) + ARowHeight * row;
        FBottoms[i] = FTops[i] + ARowHeight;
    }
}

int TVirtualRows::ContentHeight() const
{
    return FBottoms.empty() ? 0 : FBottoms.back();
}

// Counts the rows whose top lies within the box plus one row height, the extra row covering one
// that is partly scrolled out at the top. With a box of 100, height 40 and no gap, tops 0 to 120
// pass the limit of 140 and the pool is 4.
int TVirtualRows::PoolSize(int ABoxHeight) const
{
    int count = 0;
    for (const int top : FTops) {
        if (top > ABoxHeight + FRowHeight)
            break;
        ++count;
    }
    return count;
}

int TVirtualRows::FirstRow(int APosition) const
{
    // The bottoms grow with the rows: the first one below the position is found by halving.
    const auto found = std::upper_bound(FBottoms.begin(), FBottoms.end(), APosition);
    // A row whose bottom equals the position is already out of view: with bottoms 40 and 80,
    // position 40 gives row 1. A position past the last row, or an empty list, gives 0.
    return found == FBottoms.end() ? 0 : static_cast<int>(found - FBottoms.begin());
}

int TVirtualRows::WheelPosition(int APosition, int ADelta, int AMax, int ABoxHeight)
{
    // A usual wheel notch of 120 moves 20 pixels, up for a positive delta. The division is between
    // integers, so a delta smaller than 6 moves nothing.
    const int step = -(ADelta / 6);
    // AMax is the content's height. When the content is shorter than the box the upper limit
    // becomes 0, which also keeps clamp's limits in order.
    return std::clamp(APosition + step, 0, std::max(0, AMax - ABoxHeight));
}

// ---- Status and alarm entries -----------------------------------------------------------------

QString HistoryTimeText(TDateTime ACreatedAt, TDateTime ANow)
{
    // Compares calendar days, not elapsed hours: an entry of 23:50 seen at 00:10 already shows its
    // month and day.
    const QString format = DayNumber(ACreatedAt) == DayNumber(ANow)
                               ? QStringLiteral("HH:mm")
                               : QStringLiteral("MM'월' dd'일' HH:mm");
    return FormatDateTimeWith(format, ACreatedAt, QLatin1Char('-'), QLatin1Char(':'));
}

bool IsHistoryAddressMasked(TDateTime ACreatedAt, TDateTime ANow)
{
    // A sixth of a day is four hours: an entry of 10:00 is masked once it is past 14:00. Both
    // numbers must be doubles, as 1 / 6 in integers is 0.
    return ANow > ACreatedAt + 1.0 / 6.0;
}

// Matches the exact colour values above; any other colour gives an empty style name.
QString HistoryTitleStyle(int ATitleColor)
{
    switch (ATitleColor) {
    case kTitleGreen:
        return QStringLiteral("labels-body2-medium-green");
    case kTitleRed:
        return QStringLiteral("labels-body2-medium-red");
    case kTitleBlack:
        return QStringLiteral("labels-body2-medium-black");
    default:
        return {};
    }
}

int HistoryProgressSteps(TDeliveriesStatus AStatus)
{
    // The status popup's progress line and a history entry's light the same steps.
    return LitProgressSteps(AStatus).value_or(0);
}

// Joins the short main address, building name and detail, then the other address in brackets.
// AMainType picks the address that leads; if that one is empty the other takes its place and no
// brackets follow.
QString HistoryAddressText(const QString &ARoad, const QString &AJibun,
                           const QString &ABuildingName, const QString &ADetail,
                           TAddressType AMainType, bool AMasked)
{
    const bool roadFirst = AMainType == TAddressType::atRoad;
    const QString preferred = roadFirst ? ARoad : AJibun;
    const QString other = roadFirst ? AJibun : ARoad;
    QString text = ShortOf(preferred.isEmpty() ? other : preferred);
    // The building name may already be part of the address and is then not repeated.
    if (!ABuildingName.isEmpty() && !text.contains(ABuildingName))
        text += QLatin1Char(' ') + ABuildingName;
    if (!ADetail.isEmpty())
        text += QLatin1Char(' ') + ADetail;
    if (!preferred.isEmpty() && !other.isEmpty()) {
        // The other address is cut at its own first bracket, so brackets do not nest.
        const qsizetype bracket = other.indexOf(QLatin1Char('('));
        const QString part = (bracket < 0 ? other : other.left(bracket)).trimmed();
        text += QStringLiteral(" (") + ShortOf(part) + QLatin1Char(')');
    }
    // Masking comes last so that it works on the whole text, detail and second address included.
    // Trimming removes the leading space left when both addresses are empty.
    return AMasked ? TAddressUtil::GetMaskingAddress(text.trimmed()) : text.trimmed();
}

// Only describes the click; nothing is sent or opened here. A status entry without a positive
// order id, or an entry of neither kind, returns the click as it was first made.
THistoryClick HistoryClickOf(const THistoryBase &AHistory)
{
    THistoryClick click;
    if (const auto *status = dynamic_cast<const TStatusHistory *>(&AHistory)) {
        if (status->OrderId() > 0) {
            click.Action = THistoryClickAction::hcaReadOrder;
            click.OrderId = status->OrderId();
        }
        return click;
    }
    const auto *alarm = dynamic_cast<const TAlarmHistory *>(&AHistory);
    if (!alarm)
        return click;
    // Set before the switch for all alarms and taken back to 0 for messages it does not know. For
    // an order detail without an identifier it stays set while Action keeps its default.
    click.Message = alarm->ActionMessage();
    switch (alarm->ActionMessage()) {
    case UmShowManageStores::Id:
    case UmShowSettingsMenu::Id:
    case UmShowStoreDepositMenu::Id:
        click.Action = THistoryClickAction::hcaSendAndClose;
        break;
    case UmShowCurrentOrderDetail::Id:
        if (!alarm->Identifier().isEmpty())
            click.Action = THistoryClickAction::hcaSendAndClose;
        break;
    case UmShowNotice::Id: {
        bool ok = false;
        // The identifier is the tab's number: "2" opens tab 2, while an empty or non-numeric one
        // falls back to tab 0.
        const int tab = alarm->Identifier().toInt(&ok);
        click.Action = THistoryClickAction::hcaSwitchTab;
        click.Tab = ok ? tab : 0;
        break;
    }
    case UmShowDeliveryAgency::Id:
        click.Action = THistoryClickAction::hcaSendAndStay;
        break;
    default:
        click.Message = 0;
        break;
    }
    return click;
}

// The ended statuses are tested first, so AInvalidStatus matters only for the others: a finished
// order opens its completed detail even when the flag is set.
THistoryOrderOpen HistoryOrderOpenOf(TOrdersStatus AStatus, bool AInvalidStatus)
{
    switch (AStatus) {
    case TOrdersStatus::osRejected:
    case TOrdersStatus::osCanceled:
    case TOrdersStatus::osFinished:
    case TOrdersStatus::osFailed:
        return THistoryOrderOpen::hooCompletedDetail;
    default:
        return AInvalidStatus ? THistoryOrderOpen::hooTooOld : THistoryOrderOpen::hooCurrentDetail;
    }
}

// ---- Rider messages ---------------------------------------------------------------------------

std::vector<TDeliveryMessageInfo> BuildDeliveryMessageRows(const TOrderList &AOrders,
                                                           const std::vector<double> &AUnread,
                                                           TAddressType AMainType)
{
    // One row per delivery with messages, so an order with two such deliveries gives two rows.
    std::vector<TDeliveryMessageInfo> rows;
    for (const TOrder *order : AOrders) {
        for (const TDelivery *delivery : order->Deliveries()) {
            // A delivery without a message has nothing to show (no last message to read).
            const TDeliveryMessageList &messages = delivery->DeliveryMessages();
            if (messages.Count() == 0)
                continue;
            // The latest message is found by time, without relying on the list's order; of two
            // with the same time the earlier in the list stays.
            const TDeliveryMessage *last = messages.Items(0);
            for (const TDeliveryMessage *message : messages)
                if (message->GetCreatedAt() > last->GetCreatedAt())
                    last = message;
            TDeliveryMessageInfo info;
            info.OrderId = order->GetOrderId();
            info.DeliveryId = delivery->GetDeliveryId();
            info.DeliveryCreatedAt = delivery->GetCreatedAt();
            info.DeliveryStatus = delivery->GetStatus();
            info.MainAddress = order->GetShortDropAddressMain(AMainType);
            info.DetailAddress = order->GetDropAddressDetail();
            info.RiderName = last->GetRiderName();
            info.RiderMessage = last->GetMsg();
            info.MessageSendAt = last->GetCreatedAt();
            info.IsMasked = order->GetIsMasked();
            info.RoadAddress = order->GetDropRoadAddress();
            info.JibunAddress = order->GetDropJibunAddress();
            info.IsNew =
                std::find(AUnread.begin(), AUnread.end(), info.DeliveryId) != AUnread.end();
            rows.push_back(std::move(info));
        }
    }
    // Newest first; the stable sort leaves rows with equal times in the order of AOrders, so they
    // do not change places between refreshes.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TDeliveryMessageInfo &A, const TDeliveryMessageInfo &B) {
                         return A.MessageSendAt > B.MessageSendAt;
                     });
    return rows;
}

// Gives the locale key of the state's text and a flag that is true only for dsCanceled. A
// cancelled allocation reads as waiting for a rider again. An unlisted status gives an empty key.
TRiderStateLook RiderStateLook(TDeliveriesStatus AStatus)
{
    using DS = TDeliveriesStatus;
    switch (AStatus) {
    case DS::dsAssigned:
    case DS::dsAccepted:
    case DS::dsAllocationCanceled:
        return {QStringLiteral("text.Orders.CurrentOrders.WaitingAllocationRider"), false};
    case DS::dsAllocated:
    case DS::dsAllocationChanged:
    case DS::dsCookRequested:
    case DS::dsArrived:
        return {QStringLiteral("text.Orders.Commons.statuses.allocated"), false};
    case DS::dsPickupFinished:
        return {QStringLiteral("text.Orders.Commons.statuses.pickupFinished"), false};
    case DS::dsDropFinished:
        return {QStringLiteral("text.Orders.CurrentOrders.Completed"), false};
    case DS::dsCanceled:
        return {QStringLiteral("text.Commons.Cancel"), true};
    case DS::dsCreated:
    case DS::dsRejected:
    case DS::dsFailed:
        return {QStringLiteral("text.Commons.WaitingReceipt"), false};
    default:
        return {};
    }
}

QString RiderMessageAddress(const TDeliveryMessageInfo &AInfo, TAddressType AMainType)
{
    // A masked row is built from the full road or jibun address and leaves out DetailAddress. The
    // fallback is tested after shortening, so it also serves when the preferred address shortens
    // to nothing.
    if (AInfo.IsMasked) {
        const bool roadFirst = AMainType == TAddressType::atRoad;
        QString address = ShortOf(roadFirst ? AInfo.RoadAddress : AInfo.JibunAddress);
        if (address.isEmpty())
            address = ShortOf(roadFirst ? AInfo.JibunAddress : AInfo.RoadAddress);
        return TAddressUtil::GetMaskingAddress(address);
    }
    if (AInfo.DetailAddress.isEmpty())
        return AInfo.MainAddress;
    return AInfo.MainAddress + QLatin1Char(' ') + AInfo.DetailAddress;
}

QString RiderMessageTimeText(TDateTime ASentAt, TDateTime ANow)
{
    // On the same calendar day the locale's own short time is used; any other day gets a fixed
    // form with the year, unlike HistoryTimeText.
    if (DayNumber(ASentAt) == DayNumber(ANow))
        return TConvertUtil::DateTimeToStr(ASentAt, LocaleText(QStringLiteral("formats.shortTime")),
                                           QLatin1Char('-'), QLatin1Char(':'));
    return FormatDateTimeWith(QStringLiteral("yyyy-MM-dd HH:mm"), ASentAt, QLatin1Char('-'),
                              QLatin1Char(':'));
}
