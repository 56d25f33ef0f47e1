/*
 * Turns one delivery, and where needed its order, into plain view records of texts, flags, icon
 * indexes and pixel sizes. The status line, both graphs and the agency box read the status history
 * the same way: Entries collects it and LastEntry picks the latest timed entry for a status. For
 * the graphs, StepsOf then turns those picks into step states. The other builders work from the
 * current fields of the delivery and order. Agency names and locale texts are looked up on each
 * call, and the current time comes in as an argument, so no result is kept between calls.
 */
#include "UDeliveryInfoPresentations.h"

#include "UConvertUtils.h"
#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderAgencies.h"
#include "UOrders.h"
#include "UStringUtils.h"
#include "UTimeTextHelpers.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using DS = TDeliveriesStatus;
using DT = TDeliveriesDeliveryType;

QString Text(const char *AKey)
{
    return LocaleText(QLatin1String(AKey));
}

QString PatternTime(const char *AKey, TDateTime AValue)
{
    return TConvertUtil::DateTimeToStr(AValue, Text(AKey), QLatin1Char('-'), QLatin1Char(':'));
}

bool IsAgency(const TDelivery &ADelivery)
{
    return ADelivery.GetDeliveryType() == DT::ddtAgency;
}

// Times compare at the millisecond, never as day fractions.
std::int64_t Ms(TDateTime AValue)
{
    // AValue counts days, so half a day gives 43,200,000 ms. Rounding makes two doubles that
    // differ only in their last bits compare as equal.
    return std::llround(AValue * kMSecsPerDay);
}

// The delivery's status entries: sorted by "createdAt" ascending (a stable sort) when ASorted,
// else in list order.
std::vector<const TDeliveryStatus *> Entries(const TDelivery &ADelivery, bool ASorted)
{
    std::vector<const TDeliveryStatus *> entries;
    const TDeliveryStatusList &list = ADelivery.DeliveryStatuses();
    entries.reserve(static_cast<std::size_t>(list.Count()));
    for (const TDeliveryStatus *entry : list)
        entries.push_back(entry);
    // The order only decides ties: LastEntry keeps the first of two entries with the same
    // changedAt, so after sorting the one created earlier wins. Equal creation times keep their
    // list order.
    if (ASorted)
        std::stable_sort(entries.begin(), entries.end(),
                         [](const TDeliveryStatus *A, const TDeliveryStatus *B) {
                             return A->GetCreatedAt() < B->GetCreatedAt();
                         });
    return entries;
}

// The last entry (latest "changedAt", the first of equals in the given order) of the delivery
// whose status is one of AStatuses; entries without a time do not count. nullptr when none.
const TDeliveryStatus *LastEntry(const std::vector<const TDeliveryStatus *> &AEntries,
                                 double ADeliveryId, std::initializer_list<DS> AStatuses)
{
    const TDeliveryStatus *last = nullptr;
    for (const TDeliveryStatus *entry : AEntries) {
        // An entry without a time is passed over even when its status fits, so callers can rely on
        // a positive changedAt in any entry they get back.
        if (entry->GetDeliveryId() != ADeliveryId || entry->GetChangedAt() <= 0)
            continue;
        if (std::find(AStatuses.begin(), AStatuses.end(), entry->GetStatus()) == AStatuses.end())
            continue;
        // The strict comparison is what keeps the first of equals; with >= the last one would win
        // and the order chosen in Entries would work the other way round.
        if (last == nullptr || Ms(entry->GetChangedAt()) > Ms(last->GetChangedAt()))
            last = entry;
    }
    return last;
}

// A missing entry counts as time 0, which is earlier than any entry LastEntry can return.
TDateTime TimeOf(const TDeliveryStatus *AEntry)
{
    return AEntry != nullptr ? AEntry->GetChangedAt() : 0;
}

// The graph rules shared by both graphs. ASteps[i] is the entry of step i (or nullptr);
// AStopStep's stop is "done but stopped" (the last step of each graph).
template <std::size_t N>
std::array<TGraphStep, N>
StepsOf(const std::array<const TDeliveryStatus *, N> &ASteps, const TDeliveryStatus *ACanceled,
        const TDeliveryStatus *ARejectedOrFailed, const TDeliveryStatus *AAllocationCanceled)
{
    // Every step starts as gssEmpty with time 0, and the branches below fill in only the steps
    // they know about. The first branch that applies decides the whole graph: cancel, then
    // rejected or failed, then allocation cancel, then plain progress.
    std::array<TGraphStep, N> steps{};
    if (ACanceled != nullptr) {
        const std::int64_t canceledAt = Ms(ACanceled->GetChangedAt());
        for (std::size_t i = 0; i < N; ++i) {
            // Steps timed at or after the cancel are ignored. If no step came before it, the whole
            // graph stays empty.
            if (ASteps[i] == nullptr || Ms(ASteps[i]->GetChangedAt()) >= canceledAt)
                continue;
            if (i + 1 == N) {
                // After the last step there is no next icon to mark as stopped, so this one
                // carries both facts and keeps its own time.
                steps[i] = {TGraphStepState::gssDoneStopped, ASteps[i]->GetChangedAt()};
            } else {
                steps[i] = {TGraphStepState::gssDone, ASteps[i]->GetChangedAt()};
                // The stop mark is provisional: the next round overwrites it when that step was
                // reached too. Accepted 12:00, allocated 12:05, canceled 12:10 first marks step 1
                // as stopped, then turns it into done and puts the stop, with 12:10, on step 2.
                steps[i + 1] = {TGraphStepState::gssStopped, ACanceled->GetChangedAt()};
            }
        }
        return steps;
    }
    if (ARejectedOrFailed != nullptr) {
        // The stop sits on the first step with its own time; steps that were reached earlier are
        // not shown.
        steps[0] = {TGraphStepState::gssStopped, ARejectedOrFailed->GetChangedAt()};
        return steps;
    }
    // Only the agency graph passes an allocation cancel (its step 1 is the allocation, step 2
    // the pickup).
    if (AAllocationCanceled != nullptr && N > 2 && ASteps[2] == nullptr
        && Ms(AAllocationCanceled->GetChangedAt()) > Ms(TimeOf(ASteps[1]))) {
        // This needs a cancel later than the last allocation and no pickup. Allocated 12:05 and
        // canceled 12:09 comes here; a new allocation at 12:12 makes the cancel outdated, and the
        // plain case below applies. Without an acceptance entry the step is still done, but with
        // time 0, which shows no time.
        steps[0] = {TGraphStepState::gssDone, TimeOf(ASteps[0])};
        steps[1] = {TGraphStepState::gssStopped, AAllocationCanceled->GetChangedAt()};
        return steps;
    }
    // Each step depends on its own entry alone. A pickup without an allocation entry leaves step 1
    // empty while step 2 is done.
    for (std::size_t i = 0; i < N; ++i)
        if (ASteps[i] != nullptr)
            steps[i] = {TGraphStepState::gssDone, ASteps[i]->GetChangedAt()};
    return steps;
}

// BuildPriceInfo uses this to leave out the note that the rider will collect the price once the
// order has ended.
bool IsOrderClosed(TOrdersStatus AStatus)
{
    return AStatus == TOrdersStatus::osRejected || AStatus == TOrdersStatus::osCanceled
           || AStatus == TOrdersStatus::osFinished || AStatus == TOrdersStatus::osFailed;
}

// The extra-charge types that get a line of their own; the others are summed into one line.
bool HasOwnChargeLine(const QString &AType)
{
    static const QStringList own{
        QStringLiteral("WEATHER"),    QStringLiteral("HOLIDAY"),  QStringLiteral("AREA"),
        QStringLiteral("TIME"),       QStringLiteral("VALUABLE"), QStringLiteral("OVERLOAD"),
        QStringLiteral("LATE_NIGHT"), QStringLiteral("BUSY"),     QStringLiteral("ADMIN")};
    // The match is exact and case-sensitive. DISTANCE is not in the list, but BuildChargeLines
    // skips it before asking here.
    return own.contains(AType);
}

// The delay badge of the agency box and the compact line.
void DelayBadge(const TDelivery &ADelivery, bool &AVisible, QString &AText)
{
    // A delay of 0 or less hides the badge and leaves its text empty.
    AVisible = ADelivery.GetDelayTime() > 0;
    AText = AVisible ? FormatLocaleText(Text("formats.delayed"), {ADelivery.GetDelayTime()})
                     : QString();
}

void AgencyLogoAndName(const TDelivery &ADelivery, int &ALogoIndex, QString &AName)
{
    const TDeliveryAgency *agency =
        DeliveryAgencies().GetDeliveryAgency(ADelivery.GetDeliveryAgencyId());
    // An agency the catalogue does not know gives index -1 and an empty name, so the caller shows
    // neither logo nor name.
    ALogoIndex = agency != nullptr ? agency->ImageIndex() : -1;
    AName = agency != nullptr ? agency->AgencyName() : QString();
}

} // namespace

// The numbers must follow the order in which DeliveryPaymentPictures adds its items: card, cash,
// prepaid, mixed.
int PaymentIconIndex(TPaymentType AType)
{
    switch (AType) {
    case TPaymentType::pytCard:
        return 0;
    case TPaymentType::pytCash:
        return 1;
    case TPaymentType::pytPrePaid:
        return 2;
    case TPaymentType::pytComplex:
        return 3;
    // Naming this case instead of using default lets a compiler warn when a payment kind is added
    // without a picture.
    case TPaymentType::pytNone:
        break;
    }
    return -1;
}

QString PaymentText(TPaymentType AType)
{
    switch (AType) {
    case TPaymentType::pytCard:
        return Text("text.Commons.Card");
    case TPaymentType::pytCash:
        return Text("text.Commons.Cash");
    case TPaymentType::pytPrePaid:
        return Text("text.Commons.PrePaid");
    case TPaymentType::pytComplex:
        return Text("text.Commons.ComplexPayment");
    case TPaymentType::pytNone:
        break;
    }
    // A new payment kind needs a case here as well as in PaymentIconIndex; otherwise its text is
    // empty.
    return {};
}

// ---- Status line

QString DayPrefixedTime(TDateTime AValue, TDateTime ANow)
{
    const QDate day = DateTimeToQDateTime(AValue).date();
    const QDate today = DateTimeToQDateTime(ANow).date();
    QString text;
    // Calendar dates are compared, not hours passed: at 00:10 a time of 23:50 the evening before
    // carries its day, although only 20 minutes lie between them.
    if (day != today)
        text = PatternTime("formats.day", AValue) + QLatin1Char(' ');
    return text + PatternTime("formats.shortTime", AValue);
}

TDeliveryStatusLine BuildDeliveryStatusLine(const TOrder &AOrder, const TDelivery &ADelivery,
                                            TDateTime ANow)
{
    Q_UNUSED(AOrder);
    TDeliveryStatusLine line;
    const DS status = ADelivery.GetStatus();
    const double id = ADelivery.GetDeliveryId();
    // Self-delivery is settled before the status is looked at, so even a canceled one shows this
    // text without the alert.
    if (ADelivery.GetDeliveryType() == DT::ddtSelf) {
        line.Text = Text("text.Orders.Commons.SelfDelivery");
        return line;
    }
    // List order is enough here, since it matters only between entries with equal times.
    const std::vector<const TDeliveryStatus *> entries = Entries(ADelivery, false);
    switch (status) {
    case DS::dsDropFinished: {
        const TDeliveryStatus *pickup = LastEntry(entries, id, {DS::dsPickupFinished});
        const TDeliveryStatus *drop = LastEntry(entries, id, {DS::dsDropFinished});
        // The duration needs both ends. If either entry is missing, or the type is not agency, a
        // finished delivery has an empty line.
        if (IsAgency(ADelivery) && pickup != nullptr && drop != nullptr)
            line.Text = FormatLocaleText(
                Text("formats.delivery-completed-minutes"),
                {CeilingMinutes(SpanMs(pickup->GetChangedAt(), drop->GetChangedAt()))});
        return line;
    }
    case DS::dsPickupFinished:
        if (IsAgency(ADelivery)) {
            if (const TDeliveryStatus *pickup = LastEntry(entries, id, {DS::dsPickupFinished})) {
                const std::int64_t minutes = CeilingMinutes(SpanMs(pickup->GetChangedAt(), ANow));
                // A count of 0 or less leaves the text empty, as does a missing pickup entry.
                if (minutes > 0)
                    line.Text = FormatLocaleText(Text("formats.pickupCompletedAt"), {minutes});
            }
            // Returning even without a text keeps the expected pickup time below from showing
            // after the pickup has happened.
            return line;
        }
        // Other delivery types leave the switch here and end with an empty line, as the block
        // after it is for agencies only.
        break;
    case DS::dsCanceled:
        line.Text = Text("text.Commons.DeliveryCanceled");
        line.Alert = true;
        return line;
    case DS::dsAllocationCanceled:
        line.Text = Text("text.Commons.AllocationCanceled");
        line.Alert = true;
        return line;
    case DS::dsRejected:
        line.Text = Text("text.Commons.DeliveryRejected");
        line.Alert = true;
        return line;
    case DS::dsFailed:
        // A failed delivery shows neither text nor alert in this line; its reason comes from
        // BuildCancelInfo.
        return line;
    default:
        break;
    }
    // What gets here has not been picked up or ended, so an agency delivery shows when the rider
    // is expected.
    if (IsAgency(ADelivery)) {
        line.Text = Text("text.Orders.Commons.RiderPickupMinimumAt");
        line.PickupVisible = true;
        line.PickupText = DayPrefixedTime(ADelivery.GetPickupExpectedAt(), ANow);
    }
    return line;
}

// ---- Rider line

TRiderLine BuildRiderLine(const TDelivery &ADelivery)
{
    TRiderLine line;
    // The range check uses the numeric values of the enum. Renumbering TDeliveriesStatus, or
    // adding a value between dsAccepted and dsCanceled, changes which statuses show a rider.
    const int status = static_cast<int>(ADelivery.GetStatus());
    if (!IsAgency(ADelivery) || status < static_cast<int>(DS::dsAccepted)
        || status > static_cast<int>(DS::dsCanceled))
        return line;
    line.Name = ADelivery.GetDriverName();
    line.NameVisible = !line.Name.isEmpty();
    if (!ADelivery.GetDriverPhone().isEmpty())
        line.Phone = StringUtil().AsSeparatedPhoneNumber(ADelivery.GetDriverPhone());
    // The flag follows the formatted text, not the raw number, so a phone that formats to nothing
    // stays hidden.
    line.PhoneVisible = !line.Phone.isEmpty();
    line.Visible = line.NameVisible || line.PhoneVisible;
    return line;
}

// ---- Price panel

TDeliveryPriceInfo BuildPriceInfo(const TOrder &AOrder, const TDelivery &ADelivery)
{
    TDeliveryPriceInfo info;
    const std::int64_t prepaid = ADelivery.GetPrepaidPrice();
    const std::int64_t taxFree = ADelivery.GetTaxFreePayPrice();
    const bool sameTaxFree = taxFree == AOrder.GetTaxFreePayPrice();
    // The parts are compared, not the totals. An order of 20,000 by card whose delivery collects
    // 20,000 in cash has the same total but still shows the panel.
    info.Visible = prepaid != AOrder.GetPrepaidPrice()
                   || ADelivery.GetPaymentCardPrice() != AOrder.GetPaymentCardPrice()
                   || ADelivery.GetPaymentCashPrice() != AOrder.GetPaymentCashPrice()
                   || !sameTaxFree;
    if (!info.Visible)
        return info;
    const TPaymentType type = ADelivery.PaymentType();
    // The tax-free amount is not added: 5,000 prepaid, 10,000 by card and 0 in cash give 15,000,
    // whatever taxFree is.
    info.PriceText =
        CurrencyText(prepaid + ADelivery.GetPaymentCardPrice() + ADelivery.GetPaymentCashPrice());
    // Taken when the tax-free amount matches the order's and the payment is either of the prepaid
    // kind or has no prepaid part. There is no amount to explain then, at most the note that the
    // rider collects.
    if ((type == TPaymentType::pytPrePaid || prepaid == 0) && sameTaxFree) {
        if (type != TPaymentType::pytPrePaid && !IsOrderClosed(AOrder.GetStatus())) {
            info.RiderPayVisible = true;
            info.RiderPayText = Text("text.Orders.Commons.descPriceWillCollectByRider");
        }
    } else if (prepaid > 0 && !sameTaxFree) {
        // Two amounts have to be named, so they go on a line of their own, which also raises
        // HeightPx to 102.
        info.SubLineVisible = true;
        info.SubLineText = AmountText(
            QStringLiteral("text.Orders.Commons.descIncludePrepaidPriceNTaxFreePayPrice"),
            {prepaid, taxFree});
    } else if (prepaid == 0) {
        // Nothing is prepaid here, but the tax-free amount differs from the order's, so only that
        // amount is named, beside its icon.
        info.RiderPayVisible = true;
        info.TaxFreeIconVisible = true;
        info.RiderPayText =
            AmountText(QStringLiteral("text.Orders.Commons.descIncludeTaxFreePayPrice"), {taxFree});
    } else {
        // This is the partly prepaid case with an unchanged tax-free amount, such as 5,000 prepaid
        // and 10,000 by card: only the 5,000 is named.
        info.RiderPayVisible = true;
        info.RiderPayText =
            AmountText(QStringLiteral("text.Orders.Commons.descIncludePrepaidPrice"), {prepaid});
    }
    info.PaymentIconIndex = PaymentIconIndex(type);
    info.PaymentText = PaymentText(type);
    // Must come after the branches above, because they decide SubLineVisible.
    info.HeightPx = info.SubLineVisible ? 102 : 78;
    return info;
}

// ---- Charge breakdown

TChargeSummary BuildChargeSummary(const TDelivery &ADelivery)
{
    TChargeSummary summary;
    // The VAT price only chooses the title; the amount is the total delivery price in both cases.
    summary.Title = ADelivery.GetVATPrice() != 0 ? Text("text.Commons.totalDeliveryPriceVatPrice")
                                                 : Text("text.Commons.totalDeliveryPrice");
    summary.Amount = CurrencyText(ADelivery.GetTotalDeliveryPrice());
    return summary;
}

QList<TChargeLine> BuildChargeLines(const TDelivery &ADelivery)
{
    QList<TChargeLine> lines;
    // This line is present for every delivery, even one without extra charges. The distance is
    // divided by 1000 before formatting, so 1,250 reads as 1.25.
    lines.append({FormatLocaleTexts(Text("formats.basicCharge"),
                                    {DecimalText(ADelivery.GetDeliveryDistance() / 1000.0, 2)}),
                  CurrencyText(ADelivery.BasicDistanceCharge())});
    std::int64_t others = 0;
    bool hasOthers = false;
    for (const TExtraCharge &charge : ADelivery.ExtraCharges()) {
        // These charges get no line of their own and are not added to the sum of the others
        // either.
        if (charge.ChargeType == QLatin1String("DISTANCE"))
            continue;
        if (HasOwnChargeLine(charge.ChargeType)) {
            // Lines keep the order of ExtraCharges and are not merged: the same type twice gives
            // two lines, and a charge of 0 is listed too.
            lines.append({LocaleText(QStringLiteral("messages.extraCharges.") + charge.ChargeType),
                          CurrencyText(charge.Charge)});
        } else {
            hasOthers = true;
            others += charge.Charge;
        }
    }
    // Other types of 1,000 and -300 end as one line of 700; a sum of 0 or less gives no line.
    if (hasOthers && others > 0)
        lines.append({Text("messages.extraCharges.ETC"), CurrencyText(others)});
    return lines;
}

// ---- Progress graphs

std::array<TGraphStep, kAgencyGraphSteps> AgencyGraphSteps(const TDelivery &ADelivery)
{
    const std::vector<const TDeliveryStatus *> entries = Entries(ADelivery, true);
    const double id = ADelivery.GetDeliveryId();
    // The positions are fixed by StepsOf, which takes index 1 as the allocation and index 2 as the
    // pickup. Allocation and reassignment share a step, and the later one counts: allocated 12:05
    // and changed 12:09 shows 12:09.
    const std::array<const TDeliveryStatus *, kAgencyGraphSteps> steps{
        LastEntry(entries, id, {DS::dsAccepted}),
        LastEntry(entries, id, {DS::dsAllocated, DS::dsAllocationChanged}),
        LastEntry(entries, id, {DS::dsPickupFinished}),
        LastEntry(entries, id, {DS::dsDropFinished})};
    const TDeliveryStatus *rejected = LastEntry(entries, id, {DS::dsRejected});
    const TDeliveryStatus *failed = LastEntry(entries, id, {DS::dsFailed});
    // A rejection is preferred to a failure whenever both exist, whichever came later.
    return StepsOf(steps, LastEntry(entries, id, {DS::dsCanceled}),
                   rejected != nullptr ? rejected : failed,
                   LastEntry(entries, id, {DS::dsAllocationCanceled}));
}

std::array<TGraphStep, kSelfGraphSteps> SelfGraphSteps(const TDelivery &ADelivery)
{
    const std::vector<const TDeliveryStatus *> entries = Entries(ADelivery, false);
    const double id = ADelivery.GetDeliveryId();
    const std::array<const TDeliveryStatus *, kSelfGraphSteps> steps{
        LastEntry(entries, id, {DS::dsAccepted}), LastEntry(entries, id, {DS::dsPickupFinished}),
        LastEntry(entries, id, {DS::dsDropFinished})};
    const TDeliveryStatus *rejected = LastEntry(entries, id, {DS::dsRejected});
    const TDeliveryStatus *failed = LastEntry(entries, id, {DS::dsFailed});
    // Self-delivery has no allocation step, so no allocation cancel is passed. StepsOf would
    // otherwise read index 1, the departure here, as an allocation.
    return StepsOf(steps, LastEntry(entries, id, {DS::dsCanceled}),
                   rejected != nullptr ? rejected : failed, nullptr);
}

TGraphStepView GraphStepView(const TGraphStep &AStep, bool ASelf)
{
    TGraphStepView view;
    // A step without a time gets an empty text, not midnight.
    const QString time = AStep.Time > 0
                             ? TConvertUtil::DateTimeToStr(AStep.Time, QStringLiteral("HH:mm"),
                                                           QLatin1Char('-'), QLatin1Char(':'))
                             : QString();
    switch (AStep.State) {
    case TGraphStepState::gssEmpty:
        break;
    case TGraphStepState::gssStopped:
        view.IconIndex = 1;
        if (!ASelf)
            view.TimeText = time;
        break;
    case TGraphStepState::gssDone:
        view.IconIndex = 0;
        view.TimeText = time;
        break;
    case TGraphStepState::gssDoneStopped:
        // The stop picture is shown, yet the time is that of the step reached, not of the cancel,
        // and it appears in both graphs.
        view.IconIndex = 1;
        view.TimeText = time;
        break;
    }
    return view;
}

TGraphLayout GraphLayout(int AWidth, int AStepCount)
{
    TGraphLayout layout;
    // The guard avoids a division by zero for a single step.
    const int pitch = AStepCount <= 1 ? 0 : 312 / (AStepCount - 1); // 104 (four steps), 156
    // Each position is scaled from its design value in one go, so rounding errors do not add up
    // from step to step. At a width of 624 the design value 44 becomes 66.
    const auto at = [AWidth](int ADesign) {
        return static_cast<int>(
            std::lround(static_cast<double>(AWidth) * ADesign / kGraphDesignWidth));
    };
    for (int i = 0; i < AStepCount; ++i) {
        // With four steps the icons sit at 44, 148, 252 and 356. An icon of 16 from 44 and a
        // caption of 56 from 24 share the centre 52, which is also where the line starts. The
        // line's 312 reach the last centre at 364.
        layout.IconLeft.append(at(44 + pitch * i));
        layout.CaptionLeft.append(at(24 + pitch * i));
    }
    layout.LineLeft = at(52);
    layout.LineWidth = at(312);
    return layout;
}

int ProgressLineWidth(const TGraphLayout &ALayout, int AEndStep, int AIconPx)
{
    if (AEndStep < 0 || AEndStep >= ALayout.IconLeft.size())
        return 1;
    // At the design width, step 2 gives 252 + 8 - 52 = 208. Step 0 would give 0, so the lower
    // bound keeps one pixel there.
    return std::max(1, ALayout.IconLeft.at(AEndStep) + AIconPx / 2 - ALayout.LineLeft);
}

// ---- Cancel box

TCancelInfo BuildCancelInfo(const TOrder &AOrder, const TDelivery &ADelivery)
{
    TCancelInfo info;
    QString prefix;
    QString fallback;
    switch (ADelivery.GetStatus()) {
    case DS::dsRejected:
        prefix = QStringLiteral("messages.deliveryRejected.");
        fallback = QStringLiteral("messages.deliveryRejected.NONE");
        break;
    case DS::dsFailed:
        prefix = QStringLiteral("messages.deliveryFailed.");
        fallback = QStringLiteral("messages.deliveryFailed.NONE");
        break;
    case DS::dsCanceled:
        prefix = QStringLiteral("messages.deliveryCanceled.");
        fallback = QStringLiteral("messages.deliveryCanceled.ETC");
        break;
    // Every other status, a canceled allocation included, leaves the box hidden.
    default:
        return info;
    }
    info.Visible = true;
    const QString reason = ADelivery.GetCancelTypeText();
    // A reason text that is not a plain key part (a dot, a blank) would address another key.
    const bool plainReason = !reason.isEmpty() && !reason.contains(QLatin1Char('.'))
                             && !reason.contains(QLatin1Char(' '));
    info.ReasonText = plainReason ? LocaleText(prefix + reason) : QString();
    // Catches both an unusable reason and a key whose lookup came back empty, so a visible box
    // asks for the general text of its status.
    if (info.ReasonText.isEmpty())
        info.ReasonText = LocaleText(fallback);
    info.ContractText = CancelContractText(AOrder);
    info.ContractVisible = !info.ContractText.isEmpty();
    return info;
}

QString CancelContractText(const TOrder &AOrder)
{
    const QString channel = AOrder.GetOrderAgencyId();
    if (AOrder.GetOrderType() != TOrdersOrderType::ootAcceptedOrder
        || (channel != QLatin1String("yogiyo_delivery")
            && channel != QLatin1String("halvo_delivery")))
        return {};
    const TOrderAgency *platform = OrderAgencies().GetOrderAgency(channel);
    // A channel that is not in the catalogue gives an empty text, which makes BuildCancelInfo hide
    // the contact line.
    if (platform == nullptr)
        return {};
    return FormatLocaleTexts(Text("text.Orders.CurrentOrders.CancelContract"),
                             {platform->AgencyName(), StringUtil().AsSeparatedPhoneNumber(
                                                          platform->GetOrderAgencyPhone())});
}

// ---- Agency box and compact line

TAgencyBoxView BuildAgencyBox(const TDelivery &ADelivery, const TOrder *AOrder)
{
    TAgencyBoxView view;
    AgencyLogoAndName(ADelivery, view.LogoIndex, view.Name);
    DelayBadge(ADelivery, view.DelayVisible, view.DelayText);
    const TDeliveryStatus *accepted =
        LastEntry(Entries(ADelivery, false), ADelivery.GetDeliveryId(), {DS::dsAccepted});
    // The null checks on AOrder and accepted also guard the pointers used just below, so they have
    // to stay part of this flag.
    view.ProgressVisible = ADelivery.IsShowProgressTime() && AOrder != nullptr
                           && AOrder->IsShowProgressTime() && accepted != nullptr;
    if (view.ProgressVisible)
        view.ProgressSince =
            AOrder->GetIsReservation() ? AOrder->GetOrderProceedAt() : accepted->GetChangedAt();
    return view;
}

QString ProgressMinutesText(TDateTime ASince, TDateTime ANow)
{
    return ElapsedMinutesText(SpanMs(ASince, ANow));
}

TCompactLineView BuildCompactLine(const TDelivery &ADelivery)
{
    TCompactLineView view;
    AgencyLogoAndName(ADelivery, view.LogoIndex, view.Name);
    const TDeliveriesAdditionType addition = ADelivery.GetAdditionType();
    view.AdditionVisible = addition != TDeliveriesAdditionType::datNone;
    // The text key ends in the wire name of the addition, so each new addition type needs a locale
    // entry under that name.
    if (view.AdditionVisible)
        view.AdditionText = LocaleText(
            QStringLiteral("text.Orders.Commons.additionTypes.shortTypes.") + EnumToWire(addition));
    DelayBadge(ADelivery, view.DelayVisible, view.DelayText);
    view.DelayLeftMarginPx = !view.AdditionVisible && view.DelayVisible ? 18 : 0;
    // The label and the currency pattern are joined before filling, so the one argument goes to
    // the placeholder in the currency part.
    view.PriceText = FormatLocaleTexts(Text("text.Orders.Commons.DeliveryPrice") + QLatin1Char(' ')
                                           + Text("formats.currency"),
                                       {GroupedDigits(ADelivery.GetTotalDeliveryPrice())});
    return view;
}
