/*
 * Checks what the delivery blocks of the order window show: texts, visibility, icon indexes,
 * margins and line positions. Rows of plain JSON are laid over one base order and its single
 * delivery, turned into an order object, and passed to the presentation functions, whose returned
 * view values are compared with the row's expectations. Rules that need no order, such as the day
 * prefix and the graph's geometry, are called directly with numbers. The expected minute counts
 * and dates hold only while Now() is noon on 14 March 2026, the day that the time helper here also
 * uses.
 */
#include "support/OrderWindowTestSupport.h"

#include "UAgenciesDataHandlers.h"
#include "UDeliveryInfoPresentations.h"
#include "UOrderAgencies.h"
#include "UTimeTextHelpers.h"

#include <gtest/gtest.h>

// The delivery blocks' decisions as tables over plain orders and deliveries.

using namespace order_window_test;

namespace {

// Shared by the base delivery and by its status entries, so that the entries carry the id of the
// delivery they are attached to. Change it here only, never in one of the two places.
constexpr double kDeliveryId = 7;

// An accepted order with one agency delivery of AStatus; ADelivery adds members to the delivery,
// AOrder to the order.
json OrderWith(const char *AStatus, const json &ADelivery = json::object(),
               const json &AOrder = json::object())
{
    // ADelivery comes second so that its members win over these defaults. Rows rely on that to
    // turn the AGENCY delivery into a SELF one or to swap the agency id, and not just to add new
    // members.
    json delivery = With({{"deliveryId", kDeliveryId},
                          {"orderId", 1},
                          {"status", AStatus},
                          {"deliveryType", "AGENCY"},
                          {"deliveryAgencyId", "marvento"},
                          {"createdAt", UnixMs(At(2026, 3, 14, 11, 40))}},
                         ADelivery);
    // AOrder overrides the order in the same way, for example with status FINISHED; that is the
    // order's own status, separate from AStatus. json::array keeps the single delivery wrapped in
    // an array, since plain braces around one json value can be taken as a copy of that value.
    return With({{"orderId", 1},
                 {"orderAgencyId", "self"},
                 {"orderType", "STORE_ORDER"},
                 {"status", "ACCEPTED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", UnixMs(At(2026, 3, 14, 11, 38))},
                 {"deliveries", json::array({delivery})}},
                AOrder);
}

// Builds a deliveryStatuses array in the order given, without sorting. The tables list their
// entries from oldest to newest, and new rows should do the same.
json Entries(std::initializer_list<std::pair<const char *, TDateTime>> AEntries)
{
    json entries = json::array();
    for (const auto &[status, time] : AEntries)
        entries.push_back(StatusEntry(kDeliveryId, status, time));
    return entries;
}

// A time on the calendar day of Now(). Expected texts without a day prefix depend on this date
// staying the same as that of Now().
TDateTime Today(int AHour, int AMinute, int ASecond = 0)
{
    return At(2026, 3, 14, AHour, AMinute, ASecond);
}

// Adds nothing to its base; the separate name makes these tests a suite of their own, which can be
// picked with a test filter.
class DeliveryPresentations : public OrderWindowTest
{
};

// The delivery type is decided before the status: the SELF row has PICKUP_FINISHED and still reads
// as a self delivery. A drop needs both entries to give a duration: 11:30:10 to 11:42:00 is 11 min
// 50 s, shown as 12, and without the pickup entry the text is empty. A pickup at 11:50 gives 10
// minutes at noon, while one at 12:00 gives no text instead of a zero.
TEST_F(DeliveryPresentations, StatusLineFollowsTheDeliveryKindAndStatus)
{
    struct TCase
    {
        const char *Name;
        const char *Status;
        // Laid over the base delivery. Rows that change nothing use json::object(), because {}
        // would make a null json and not an empty object.
        json Delivery;
        QString Text;
        bool PickupVisible;
        // The expected time stands apart from the label in Text. 12:25 today is shown as it is,
        // while 00:10 on the 15th gets its day in front.
        QString PickupText;
    };
    // (Cancelled, unassigned and rejected read in the alert colour; checked below.)
    const QList<TCase> cases{
        {"self delivery",
         "PICKUP_FINISHED",
         {{"deliveryType", "SELF"}},
         T("text.Orders.Commons.SelfDelivery"),
         false,
         {}},
        {"delivered: minutes from pickup to drop, rounded up",
         "DROP_FINISHED",
         {{"deliveryStatuses",
           Entries({{"PICKUP_FINISHED", Today(11, 30, 10)}, {"DROP_FINISHED", Today(11, 42)}})}},
         QStringLiteral("12분 만에 배달 완료"),
         false,
         {}},
        {"delivered without a pickup entry",
         "DROP_FINISHED",
         {{"deliveryStatuses", Entries({{"DROP_FINISHED", Today(11, 42)}})}},
         {},
         false,
         {}},
        {"picked up ten minutes ago",
         "PICKUP_FINISHED",
         {{"deliveryStatuses", Entries({{"PICKUP_FINISHED", Today(11, 50)}})}},
         QStringLiteral("픽업 후 10분"),
         false,
         {}},
        {"picked up just now shows nothing",
         "PICKUP_FINISHED",
         {{"deliveryStatuses", Entries({{"PICKUP_FINISHED", Today(12, 0)}})}},
         {},
         false,
         {}},
        {"cancelled", "CANCELED", json::object(), T("text.Commons.DeliveryCanceled"), false, {}},
        {"unassigned",
         "ALLOCATION_CANCELED",
         json::object(),
         T("text.Commons.AllocationCanceled"),
         false,
         {}},
        {"rejected", "REJECTED", json::object(), T("text.Commons.DeliveryRejected"), false, {}},
        {"failed shows nothing", "FAILED", json::object(), {}, false, {}},
        {"allocated: today's expected pickup",
         "ALLOCATED",
         {{"pickupExpectedAt", UnixMs(Today(12, 25))}},
         T("text.Orders.Commons.RiderPickupMinimumAt"),
         true,
         QStringLiteral("12:25")},
        {"accepted: tomorrow's pickup carries its day",
         "ACCEPTED",
         {{"pickupExpectedAt", UnixMs(At(2026, 3, 15, 0, 10))}},
         T("text.Orders.Commons.RiderPickupMinimumAt"),
         true,
         QStringLiteral("15일 00:10")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The order stays in a named variable for the whole pass because the delivery handed over
        // by reference below is reached through it.
        const auto order = MakeOrder(OrderWith(c.Status, c.Delivery));
        const TDeliveryStatusLine line =
            BuildDeliveryStatusLine(*order, *order->Deliveries().GetItem(0), Now());
        EXPECT_EQ(line.Text, c.Text);
        EXPECT_EQ(line.PickupVisible, c.PickupVisible);
        EXPECT_EQ(line.PickupText, c.PickupText);
        // The alert flag is worked out from the status instead of having a column, so every row
        // outside these three statuses also checks that the flag is false. A new status that
        // should alert has to be added to this condition.
        const QString status = QString::fromLatin1(c.Status);
        EXPECT_EQ(line.Alert, status == QLatin1String("CANCELED")
                                  || status == QLatin1String("REJECTED")
                                  || status == QLatin1String("ALLOCATION_CANCELED"));
    }
}

// The prefix depends on the calendar date and not on the time between the two values. 23:50 to
// 00:20 is only 30 minutes but crosses into a new day and gives "01일 00:20", while 12:00 to 23:59
// on one day gets no prefix. 14 February seen from 14 March has the same day number, so a check of
// the day alone would wrongly drop the prefix.
TEST_F(DeliveryPresentations, TheDayPrefixComparesWholeDates)
{
    struct TCase
    {
        const char *Name;
        TDateTime Value;
        // Rows bring their own current time, since the month and year ends cannot be reached from
        // the fixed Now().
        TDateTime Now;
        QString Text;
    };
    const QList<TCase> cases{
        {"later today", At(2026, 3, 14, 23, 59), At(2026, 3, 14, 12, 0), QStringLiteral("23:59")},
        {"same day of the month a month ago", At(2026, 2, 14, 12, 30), At(2026, 3, 14, 12, 0),
         QStringLiteral("14일 12:30")},
        {"same date a year ago", At(2025, 3, 14, 12, 30), At(2026, 3, 14, 12, 0),
         QStringLiteral("14일 12:30")},
        {"over the year's end", At(2027, 1, 1, 0, 20), At(2026, 12, 31, 23, 50),
         QStringLiteral("01일 00:20")},
        {"over a month's end", At(2026, 2, 1, 9, 5), At(2026, 1, 31, 22, 0),
         QStringLiteral("01일 09:05")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DayPrefixedTime(c.Value, c.Now), c.Text);
    }
}

// Three conditions have to hold together: an agency delivery, a fitting status, and a name or a
// phone to show. ALLOCATED, ACCEPTED and also CANCELED pass the status check; CREATED and REJECTED
// do not. The PICKUP_FINISHED agency row is hidden only because neither name nor phone is known.
TEST_F(DeliveryPresentations, RiderLineShowsForAgencyDeliveriesUnderWayOnly)
{
    struct TCase
    {
        const char *Name;
        const char *Status;
        const char *Type;
        const char *Driver;
        const char *Phone;
        bool Visible;
        // Separate from Visible because a phone alone is enough for the line. It is false in the
        // hidden rows too, even where the delivery has a driver name.
        bool NameVisible;
        // Grouping depends on the area code: 01012345678 splits 3-4-4, while 0212345678 starts
        // with the two-digit 02 and splits 2-4-4. Hidden rows expect no phone text, although some
        // of them have a number.
        QString PhoneText;
    };
    const QList<TCase> cases{
        {"allocated with both", "ALLOCATED", "AGENCY", "김라이더", "01012345678", true, true,
         QStringLiteral("010-1234-5678")},
        {"accepted, phone only", "ACCEPTED", "AGENCY", "", "0212345678", true, false,
         QStringLiteral("02-1234-5678")},
        {"cancelled keeps the rider", "CANCELED", "AGENCY", "김라이더", "", true, true, {}},
        {"neither known", "PICKUP_FINISHED", "AGENCY", "", "", false, false, {}},
        {"created is too early", "CREATED", "AGENCY", "김라이더", "01012345678", false, false, {}},
        {"rejected is past it", "REJECTED", "AGENCY", "김라이더", "01012345678", false, false, {}},
        {"self delivery", "PICKUP_FINISHED", "SELF", "김라이더", "01012345678", false, false, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order = MakeOrder(OrderWith(
            c.Status,
            {{"deliveryType", c.Type}, {"driverName", c.Driver}, {"driverPhone", c.Phone}}));
        const TRiderLine line = BuildRiderLine(*order->Deliveries().GetItem(0));
        EXPECT_EQ(line.Visible, c.Visible);
        EXPECT_EQ(line.NameVisible, c.NameVisible);
        EXPECT_EQ(line.Phone, c.PhoneText);
    }
}

// The panel compares how the amount is split, not just its total: an order of 15,000 in cash
// against a delivery with 15,000 prepaid still shows it. The price is the prepaid part plus what
// is left to collect, so 5,000 + 10,000 reads 15,000 and 3,000 + 7,000 reads 10,000. The hint on
// what the rider collects disappears once the order is finished or the whole amount is prepaid.
TEST_F(DeliveryPresentations, PricePanelShowsWhatTheRiderCollectsWhenItDiffersFromTheOrder)
{
    struct TCase
    {
        const char *Name;
        json Order;
        json Delivery;
        bool Visible;
        QString Price;
        QString RiderPay; // empty: hidden
        // Set only in the row where the deposit is named in the rider's text: 9,100 on the order
        // against 10,000 at the door, a difference equal to the 900 deposit. When a prepaid part
        // is involved as well, both amounts move to the sub line and the icon stays off.
        bool TaxFreeIcon;
        QString SubLine; // empty: hidden
        // In these rows 0 goes with a card amount, 1 with cash, 2 with a fully prepaid amount and
        // 3 with a prepaid part plus a remainder, whether that remainder is card or cash.
        int Icon;
        // The panel is 78 px high without the sub line and 102 with it, so the extra line accounts
        // for 24 px. Changing one of the numbers means checking the other.
        int Height;
    };
    const QList<TCase> cases{
        {"same amounts: no panel",
         {{"paymentCardPrice", 18000}},
         {{"paymentCardPrice", 18000}},
         false,
         {},
         {},
         false,
         {},
         -1,
         78},
        {"card changed on an open order",
         {{"paymentCardPrice", 18000}},
         {{"paymentCardPrice", 20000}},
         true,
         QStringLiteral("20,000원"),
         T("text.Orders.Commons.descPriceWillCollectByRider"),
         false,
         {},
         0,
         78},
        {"card changed on a finished order",
         {{"paymentCardPrice", 18000}, {"status", "FINISHED"}},
         {{"paymentCardPrice", 20000}},
         true,
         QStringLiteral("20,000원"),
         {},
         false,
         {},
         0,
         78},
        {"paid before: nothing to collect",
         {{"paymentCashPrice", 15000}},
         {{"prepaidPrice", 15000}},
         true,
         QStringLiteral("15,000원"),
         {},
         false,
         {},
         2,
         78},
        {"prepaid part and a new cup deposit",
         {{"paymentCashPrice", 15000}},
         {{"prepaidPrice", 5000}, {"paymentCashPrice", 10000}, {"taxFreePayPrice", 600}},
         true,
         QStringLiteral("15,000원"),
         {},
         false,
         QStringLiteral("선결제 5,000원, 컵 보증금 600원이 반영된 금액입니다."),
         3,
         102},
        {"a new cup deposit at the door",
         {{"paymentCashPrice", 9100}},
         {{"paymentCashPrice", 10000}, {"taxFreePayPrice", 900}},
         true,
         QStringLiteral("10,000원"),
         QStringLiteral("컵 보증금 900원이 포함된 금액입니다."),
         true,
         {},
         1,
         78},
        {"a prepaid part of a mixed payment",
         {{"paymentCardPrice", 10000}},
         {{"prepaidPrice", 3000}, {"paymentCardPrice", 7000}},
         true,
         QStringLiteral("10,000원"),
         QStringLiteral("선결제 3,000원이 빠진 금액입니다."),
         false,
         {},
         3,
         78},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The row lists the order before the delivery, but OrderWith takes the delivery first.
        // Both are json, so the compiler would not notice a swap.
        const auto order = MakeOrder(OrderWith("ALLOCATED", c.Delivery, c.Order));
        const TDeliveryPriceInfo info = BuildPriceInfo(*order, *order->Deliveries().GetItem(0));
        EXPECT_EQ(info.Visible, c.Visible);
        // For a hidden panel only the flag matters. The remaining columns of such a row, its -1
        // and 78 included, are never compared.
        if (!c.Visible)
            continue;
        EXPECT_EQ(info.PriceText, c.Price);
        EXPECT_EQ(info.RiderPayVisible, !c.RiderPay.isEmpty());
        EXPECT_EQ(info.RiderPayText, c.RiderPay);
        EXPECT_EQ(info.TaxFreeIconVisible, c.TaxFreeIcon);
        EXPECT_EQ(info.SubLineVisible, !c.SubLine.isEmpty());
        EXPECT_EQ(info.SubLineText, c.SubLine);
        EXPECT_EQ(info.PaymentIconIndex, c.Icon);
        EXPECT_EQ(info.HeightPx, c.Height);
    }
}

// Distance charges are folded into the basic line: 3,500 + 500 gives 4,000. Weather and admin
// charges get their own lines, while promotion, peak time and ETC are summed into one other line,
// for example 300 + 200 = 500. That line is left out when its sum is 0.
TEST_F(DeliveryPresentations, ChargeLinesGroupTheExtraChargesWithoutALineOfTheirOwn)
{
    using TLines = QList<std::pair<QString, QString>>;
    struct TCase
    {
        const char *Name;
        json Charges;
        // Pairs of label and amount, in display order with the basic line first.
        TLines Lines;
    };
    const QString basic = QStringLiteral("기본 요금 (1.8km)");
    const QList<TCase> cases{
        {"distance charges only make the basic line",
         json::array({{{"type", "DISTANCE"}, {"charge", 500}}}),
         {{basic, QStringLiteral("4,000원")}}},
        {"weather, and promotion with peak time as other",
         json::array({{{"type", "WEATHER"}, {"charge", 500}},
                      {{"type", "PROMOTION"}, {"charge", 300}},
                      {{"type", "PEAK_TIME"}, {"charge", 200}}}),
         {{QStringLiteral("기본 요금 (1.8km)"), QStringLiteral("3,500원")},
          {QStringLiteral("기상 할증"), QStringLiteral("500원")},
          {QStringLiteral("기타 할증"), QStringLiteral("500원")}}},
        {"other types summing to 0 make no line",
         json::array(
             {{{"type", "PROMOTION"}, {"charge", 0}}, {{"type", "ADMIN"}, {"charge", 200}}}),
         {{basic, QStringLiteral("3,500원")},
          {QStringLiteral("관리자 할증"), QStringLiteral("200원")}}},
        {"an ETC entry is an other type",
         json::array({{{"type", "ETC"}, {"charge", 300}}}),
         {{basic, QStringLiteral("3,500원")},
          {QStringLiteral("기타 할증"), QStringLiteral("300원")}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The total stays at 4,300 while the charges vary from row to row, so it does not match
        // the sum of the expected lines (4,000 in the first row, 4,500 in the second). The lines
        // must therefore come from deliveryPrice and the charges, not from the total. 1,800 m
        // gives the 1.8km in the label.
        const auto order = MakeOrder(OrderWith("ALLOCATED", {{"deliveryDistance", 1800},
                                                             {"deliveryPrice", 3500},
                                                             {"totalDeliveryPrice", 4300},
                                                             {"extraCharges", c.Charges}}));
        const QList<TChargeLine> lines = BuildChargeLines(*order->Deliveries().GetItem(0));
        // Copying into pairs lets one comparison cover the texts, the number of lines and their
        // order.
        TLines got;
        for (const TChargeLine &line : lines)
            got.append({line.TypeText, line.ChargeText});
        EXPECT_EQ(got, c.Lines);
    }
    // A VAT amount changes only the title. The 390 is not added to the amount, which stays at
    // 4,300.
    const auto withVat =
        MakeOrder(OrderWith("ALLOCATED", {{"totalDeliveryPrice", 4300}, {"VATPrice", 390}}));
    EXPECT_EQ(BuildChargeSummary(*withVat->Deliveries().GetItem(0)).Title,
              T("text.Commons.totalDeliveryPriceVatPrice"));
    EXPECT_EQ(BuildChargeSummary(*withVat->Deliveries().GetItem(0)).Amount,
              QStringLiteral("4,300원"));
    // This delivery has neither a total nor a VAT amount, so just the title is checked.
    const auto withoutVat = MakeOrder(OrderWith("ALLOCATED"));
    EXPECT_EQ(BuildChargeSummary(*withoutVat->Deliveries().GetItem(0)).Title,
              T("text.Commons.totalDeliveryPrice"));
}

// The four steps stand for acceptance, allocation, pickup and drop. A cancellation stops the first
// step not yet done, so after an allocation it lands on step 2; after the drop there is none left,
// and the last step becomes gssDoneStopped and keeps the drop's time. A rejection takes over step
// 0 with its own time, even if an acceptance came earlier. An unassignment stops step 1 until a
// later allocation replaces it, here at 10:12 instead of 10:08.
TEST_F(DeliveryPresentations, AgencyGraphStepsFollowTheStatusEntries)
{
    using S = TGraphStepState;
    struct TCase
    {
        const char *Name;
        json Entries;
        std::array<S, 4> States;
        // 0 stands for a step without a time.
        std::array<TDateTime, 4> Times;
        // Index of the last step reached, where the progress line ends. A gssDoneStopped step
        // counts as reached and a gssStopped one does not; -1 means that no step was reached.
        int End;
    };
    // The names give the minutes past ten, so t12 is 10:12.
    const TDateTime t0 = Today(10, 0), t5 = Today(10, 5), t8 = Today(10, 8), t10 = Today(10, 10),
                    t12 = Today(10, 12), t30 = Today(10, 30), t40 = Today(10, 40),
                    t50 = Today(10, 50);
    const QList<TCase> cases{
        {"allocated, then cancelled",
         Entries({{"ACCEPTED", t0}, {"ALLOCATED", t5}, {"CANCELED", t10}}),
         {S::gssDone, S::gssDone, S::gssStopped, S::gssEmpty},
         {t0, t5, t10, 0},
         1},
        {"delivered",
         Entries({{"ACCEPTED", t0},
                  {"ALLOCATION_CHANGED", t5},
                  {"PICKUP_FINISHED", t30},
                  {"DROP_FINISHED", t40}}),
         {S::gssDone, S::gssDone, S::gssDone, S::gssDone},
         {t0, t5, t30, t40},
         3},
        {"cancelled after it was delivered",
         Entries({{"ACCEPTED", t0},
                  {"ALLOCATED", t5},
                  {"PICKUP_FINISHED", t30},
                  {"DROP_FINISHED", t40},
                  {"CANCELED", t50}}),
         {S::gssDone, S::gssDone, S::gssDone, S::gssDoneStopped},
         {t0, t5, t30, t40},
         3},
        {"rejected",
         Entries({{"ACCEPTED", t0}, {"REJECTED", t5}}),
         {S::gssStopped, S::gssEmpty, S::gssEmpty, S::gssEmpty},
         {t5, 0, 0, 0},
         -1},
        {"failed",
         Entries({{"FAILED", t8}}),
         {S::gssStopped, S::gssEmpty, S::gssEmpty, S::gssEmpty},
         {t8, 0, 0, 0},
         -1},
        {"rider unassigned after the allocation",
         Entries({{"ACCEPTED", t0}, {"ALLOCATED", t5}, {"ALLOCATION_CANCELED", t8}}),
         {S::gssDone, S::gssStopped, S::gssEmpty, S::gssEmpty},
         {t0, t8, 0, 0},
         0},
        {"allocated again after an unassignment",
         Entries({{"ACCEPTED", t0},
                  {"ALLOCATED", t5},
                  {"ALLOCATION_CANCELED", t8},
                  {"ALLOCATED", t12}}),
         {S::gssDone, S::gssDone, S::gssEmpty, S::gssEmpty},
         {t0, t12, 0, 0},
         1},
        {"no entries",
         json::array(),
         {S::gssEmpty, S::gssEmpty, S::gssEmpty, S::gssEmpty},
         {0, 0, 0, 0},
         -1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // The delivery's own status stays ALLOCATED in all rows, even in the delivered one, so the
        // expected steps can come only from the entries.
        const auto order = MakeOrder(OrderWith("ALLOCATED", {{"deliveryStatuses", c.Entries}}));
        const auto steps = AgencyGraphSteps(*order->Deliveries().GetItem(0));
        // The loop bound also indexes the row's arrays of four. If kAgencyGraphSteps grows, those
        // arrays have to grow with it, or the loop reads past their end.
        for (int i = 0; i < kAgencyGraphSteps; ++i) {
            EXPECT_EQ(steps[i].State, c.States[i]) << "step " << i;
            // Both sides go through UnixMs, so a missing time, written as 0 in the table, gets the
            // same conversion as the step's own value.
            EXPECT_EQ(UnixMs(steps[i].Time), UnixMs(c.Times[i])) << "step " << i;
        }
        EXPECT_EQ(ProgressEndStep(steps), c.End);
    }
}

// The self graph has no allocation step: acceptance is followed directly by departure
// (PICKUP_FINISHED) and arrival (DROP_FINISHED). A cancellation follows the same rule as in the
// agency graph, so without a departure it stops step 1 and leaves step 2 empty. Only the states
// are compared here, not the times.
TEST_F(DeliveryPresentations, SelfGraphStepsAndHowStepsShow)
{
    using S = TGraphStepState;
    struct TCase
    {
        const char *Name;
        json Entries;
        std::array<S, 3> States;
    };
    const TDateTime t0 = Today(10, 0), t20 = Today(10, 20), t30 = Today(10, 30),
                    t40 = Today(10, 40);
    const QList<TCase> cases{
        {"cancelled after departure",
         Entries({{"ACCEPTED", t0}, {"PICKUP_FINISHED", t20}, {"CANCELED", t30}}),
         {S::gssDone, S::gssDone, S::gssStopped}},
        {"arrived",
         Entries({{"ACCEPTED", t0}, {"PICKUP_FINISHED", t20}, {"DROP_FINISHED", t30}}),
         {S::gssDone, S::gssDone, S::gssDone}},
        {"cancelled after arrival",
         Entries({{"ACCEPTED", t0},
                  {"PICKUP_FINISHED", t20},
                  {"DROP_FINISHED", t30},
                  {"CANCELED", t40}}),
         {S::gssDone, S::gssDone, S::gssDoneStopped}},
        {"cancelled before departure",
         Entries({{"ACCEPTED", t0}, {"CANCELED", t30}}),
         {S::gssDone, S::gssStopped, S::gssEmpty}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order = MakeOrder(OrderWith(
            "PICKUP_FINISHED", {{"deliveryType", "SELF"}, {"deliveryStatuses", c.Entries}}));
        const auto steps = SelfGraphSteps(*order->Deliveries().GetItem(0));
        for (int i = 0; i < kSelfGraphSteps; ++i)
            EXPECT_EQ(steps[i].State, c.States[i]) << "step " << i;
    }

    // How a step shows: the self graph shows a stopped step without its time.
    struct TView
    {
        TGraphStep Step;
        bool Self;
        // -1 is no icon, 0 the done icon and 1 the stopped one, which a gssDoneStopped step gets
        // as well.
        int Icon;
        // Empty for a gssEmpty step even though the first row gives it a time, and for a stopped
        // step whose time is 0. Hiding the time in the self graph concerns the stopped step; a
        // done one still shows 10:20 there.
        QString Time;
    };
    const QList<TView> views{
        {{S::gssEmpty, t0}, false, -1, {}},
        {{S::gssStopped, t30}, false, 1, QStringLiteral("10:30")},
        {{S::gssStopped, t30}, true, 1, {}},
        {{S::gssDone, t20}, true, 0, QStringLiteral("10:20")},
        {{S::gssDoneStopped, t40}, false, 1, QStringLiteral("10:40")},
        {{S::gssStopped, 0}, false, 1, {}},
    };
    for (const TView &v : views) {
        const TGraphStepView view = GraphStepView(v.Step, v.Self);
        EXPECT_EQ(view.IconIndex, v.Icon);
        EXPECT_EQ(view.TimeText, v.Time);
    }
}

// Positions scale with the width: 624 is 1.5 times 416, so the first icon moves from 44 to 66 and
// the line's left end from 52 to 78. The outer icons sit at the same places for three and four
// steps; only the gaps between them change, from 104 to 156 at 416 px.
TEST_F(DeliveryPresentations, GraphLayoutKeepsItsRatiosAtAnyWidth)
{
    struct TCase
    {
        int Width;
        int Steps;
        QList<int> Icons;
        QList<int> Captions;
        int LineLeft;
        // Covers the full span from the first step to the last, while the progress line drawn over
        // it can end earlier.
        int LineWidth;
        int ProgressToSecond; // the progress line's width when it ends under step 1
    };
    const QList<TCase> cases{
        {416, 4, {44, 148, 252, 356}, {24, 128, 232, 336}, 52, 312, 104},
        {624, 4, {66, 222, 378, 534}, {36, 192, 348, 504}, 78, 468, 152},
        {416, 3, {44, 200, 356}, {24, 180, 336}, 52, 312, 156},
        {624, 3, {66, 300, 534}, {36, 270, 504}, 78, 468, 230},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " px, " << c.Steps << " steps");
        const TGraphLayout layout = GraphLayout(c.Width, c.Steps);
        EXPECT_EQ(layout.IconLeft, c.Icons);
        EXPECT_EQ(layout.CaptionLeft, c.Captions);
        EXPECT_EQ(layout.LineLeft, c.LineLeft);
        EXPECT_EQ(layout.LineWidth, c.LineWidth);
        // The 16 enters unscaled, which is why the progress width does not grow by exactly 1.5.
        // The expected values equal the icon's left plus half of 16, minus LineLeft: 148 + 8 - 52
        // = 104, but 222 + 8 - 78 = 152 and not 156.
        EXPECT_EQ(ProgressLineWidth(layout, 1, 16), c.ProgressToSecond);
        // Without a step reached the width is 1, not 0 or a negative number.
        EXPECT_EQ(ProgressLineWidth(layout, -1, 16), 1);
    }
}

// The status picks the group of messages and the cancel type picks the text within it. A type
// without a text falls back to NONE for rejected and failed deliveries, but to ETC for cancelled
// ones. The dotted type matters because dots separate the parts of a text key, so it must not be
// pasted into one.
TEST_F(DeliveryPresentations, CancelReasonFallsBackAndNamesThePlatformsContract)
{
    // Both agencies get a phone number, so the missing contract line for the second one is not due
    // to a missing number. The name given for the first is just its id again, while the expected
    // line shows a readable name, which therefore does not come from this field.
    OrderAgencies().FromJson(json::array({{{"orderAgencyId", "yogiyo_delivery"},
                                           {"orderAgencyName", "yogiyo_delivery"},
                                           {"orderAgencyPhone", "16000000"}},
                                          {{"orderAgencyId", "marvento"},
                                           {"orderAgencyName", "marvento"},
                                           {"orderAgencyPhone", "15990000"}}}));
    // Runs after FromJson so that the handler is set up from a list that already holds both
    // agencies.
    AgenciesDataHandler().InitializeAgencies(&OrderAgencies());
    struct TCase
    {
        const char *Name;
        const char *Status;
        const char *CancelType;
        json Order;
        bool Visible;
        QString Reason;
        QString Contract; // empty: hidden
    };
    // Shared by the two platform rows, which then differ only in orderAgencyId; that id alone
    // decides whether the contract line shows.
    const json accepted = {{"orderType", "ACCEPTED_ORDER"}};
    const QList<TCase> cases{
        {"rejected for a known reason",
         "REJECTED",
         "OVER_CAPACITY",
         json::object(),
         true,
         T("messages.deliveryRejected.OVER_CAPACITY"),
         {}},
        {"rejected for a reason without a text",
         "REJECTED",
         "A_REASON_NOT_KNOWN_YET",
         json::object(),
         true,
         T("messages.deliveryRejected.NONE"),
         {}},
        {"failed without a reason",
         "FAILED",
         "",
         json::object(),
         true,
         T("messages.deliveryFailed.NONE"),
         {}},
        {"cancelled by the store",
         "CANCELED",
         "CANCEL_BY_STORE",
         json::object(),
         true,
         T("messages.deliveryCanceled.CANCEL_BY_STORE"),
         {}},
        {"a reason that is not a key part",
         "CANCELED",
         "CANCEL_BY_STORE.x",
         json::object(),
         true,
         T("messages.deliveryCanceled.ETC"),
         {}},
        {"cancelled order of the delivery platform", "CANCELED", "CANCEL_BY_CUSTOMER",
         With(accepted, {{"orderAgencyId", "yogiyo_delivery"}}), true,
         T("messages.deliveryCanceled.CANCEL_BY_CUSTOMER"),
         QStringLiteral("요기요 배달 고객센터(1600-0000)로 문의해 주세요.")},
        {"the same from another platform",
         "CANCELED",
         "CANCEL_BY_CUSTOMER",
         With(accepted, {{"orderAgencyId", "marvento"}}),
         true,
         T("messages.deliveryCanceled.CANCEL_BY_CUSTOMER"),
         {}},
        {"a delivery under way has no reason", "ALLOCATED", "", json::object(), false, {}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const auto order = MakeOrder(OrderWith(c.Status, {{"cancelType", c.CancelType}}, c.Order));
        const TCancelInfo info = BuildCancelInfo(*order, *order->Deliveries().GetItem(0));
        EXPECT_EQ(info.Visible, c.Visible);
        EXPECT_EQ(info.ReasonText, c.Reason);
        // Guards against a missing message: if T gave an empty text for a key and the block did
        // the same, the comparison above would still pass.
        EXPECT_FALSE(c.Visible && info.ReasonText.isEmpty());
        EXPECT_EQ(info.ContractVisible, !c.Contract.isEmpty());
        EXPECT_EQ(info.ContractText, c.Contract);
    }
}

TEST_F(DeliveryPresentations, AgencyBoxAndCompactLine)
{
    // A quote (no order): logo, name and delay, no progress.
    const auto quoted = MakeOrder(OrderWith("CREATED", {{"delayTime", 7}}));
    // The null order stands for a quote, and the box must cope with it: everything but the
    // progress comes from the delivery.
    const TAgencyBoxView quote = BuildAgencyBox(*quoted->Deliveries().GetItem(0), nullptr);
    EXPECT_EQ(quote.Name, T("agencies.deliveryAgencies.marvento"));
    // Checks only that a logo was found, not which one, so reordering the logo images does not
    // break the test.
    EXPECT_GE(quote.LogoIndex, 0);
    EXPECT_TRUE(quote.DelayVisible);
    EXPECT_EQ(quote.DelayText, QStringLiteral("7분 지연"));
    EXPECT_FALSE(quote.ProgressVisible);

    // Accepted at 11:48: twelve minutes at noon; a reservation counts from its proceed time.
    const json accepted = {{"deliveryStatuses", Entries({{"ACCEPTED", Today(11, 48)}})}};
    const auto order = MakeOrder(OrderWith("ALLOCATED", accepted));
    const TAgencyBoxView box = BuildAgencyBox(*order->Deliveries().GetItem(0), order.get());
    // ASSERT and not EXPECT, because ProgressSince is meaningful only when the progress is shown.
    ASSERT_TRUE(box.ProgressVisible);
    EXPECT_EQ(ProgressMinutesText(box.ProgressSince, Now()), QStringLiteral("12분"));
    // This delivery has no delayTime, unlike the quote above with its 7 minutes.
    EXPECT_FALSE(BuildAgencyBox(*order->Deliveries().GetItem(0), order.get()).DelayVisible);
    // An agency id that is not known must still give a readable name instead of an empty one.
    const auto unknown = MakeOrder(OrderWith("ALLOCATED", {{"deliveryAgencyId", "nobody"}}));
    EXPECT_EQ(BuildAgencyBox(*unknown->Deliveries().GetItem(0), nullptr).Name,
              T("agencies.deliveryAgencies.unknown"));

    struct TCase
    {
        const char *Name;
        json Delivery;
        bool Addition;
        QString AdditionText;
        bool Delay;
        // 18 px applies only when the delay follows no addition text. With an addition in front of
        // it, or with no delay at all, the margin is 0.
        int Margin;
    };
    const QList<TCase> cases{
        {"an addition for goods that did not fit, delayed",
         {{"additionType", "OVERLOAD"}, {"delayTime", 5}},
         true,
         QStringLiteral("부피 초과"),
         true,
         0},
        {"the main delivery, delayed", {{"delayTime", 5}}, false, {}, true, 18},
        {"the main delivery on time", json::object(), false, {}, false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Despite its name, line holds the order. The row's members are merged over the price of
        // 4,000, so all rows share one price text unless a row sets its own total.
        const auto line =
            MakeOrder(OrderWith("ALLOCATED", With({{"totalDeliveryPrice", 4000}}, c.Delivery)));
        const TCompactLineView view = BuildCompactLine(*line->Deliveries().GetItem(0));
        EXPECT_EQ(view.AdditionVisible, c.Addition);
        EXPECT_EQ(view.AdditionText, c.AdditionText);
        EXPECT_EQ(view.DelayVisible, c.Delay);
        EXPECT_EQ(view.DelayLeftMarginPx, c.Margin);
        EXPECT_EQ(view.PriceText, QStringLiteral("배달비 4,000원"));
    }
}

} // namespace
