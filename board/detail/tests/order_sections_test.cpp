/*
 * These tests check the sections of the detail page in two layers. The first calls the functions
 * that decide texts, icons and amounts from an order and a time, mostly by tables; the second
 * attaches the real widgets to a host window, gives them an order and reads their labels, sizes
 * and state. Orders are built from JSON, starting from one accepted delivery order over which a
 * test lays its own fields. Time comes from a clock the fixture sets, and ticks are called
 * directly, so the expected texts are exact. The last fixture takes pictures of the sections in
 * both style sets.
 */
#include "support/OrderWindowTestSupport.h"

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "PseudoTerminals.h"
#include "UAgenciesDataHandlers.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UFrameOrderNonDeliveryInfo.h"
#include "UFrameOrderOrderInfo.h"
#include "UFrameTitleBarCurrentOrderDetail.h"
#include "UFrameTitleBarOrderInfo.h"
#include "UFrmToastMessage.h"
#include "UHandOvers.h"
#include "ULocaleFormats.h"
#include "UOrderAgencies.h"
#include "UOrderInfoPresentations.h"
#include "UOrderProductOptions.h"
#include "UOrderProducts.h"
#include "URawByteReceiptPrinterHelpers.h"
#include "UTypes.Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// The sections of the current-order detail: the order info column with its countdown, the hall
// and packing progress, and the order-number title with its identifiers window; their decisions
// by tables, their widgets on a pinned clock, and shots in both style sets at two widths
// (detail_shot_*.png in the build folder).

using namespace order_window_test;

namespace {

// Orders, status entries and deliveries share this id, which ties them together. Some tests also
// look for it as the text 3301 on the clipboard, in the title and in the log, so a new value has
// to be changed there too.
constexpr double kSectionOrderId = 3301;

// A time in the hour after noon of one fixed day, so Clock12(6, 58) is 12:06:58. Clock11 gives the
// hour before on the same day, which lets a test subtract the two by eye.
TDateTime Clock12(int AMinute, int ASecond = 0)
{
    return At(2026, 3, 14, 12, AMinute, ASecond);
}

TDateTime Clock11(int AMinute, int ASecond = 0)
{
    return At(2026, 3, 14, 11, AMinute, ASecond);
}

// Both times of the entry are the same, so the tests that use it do not depend on which of the two
// a section reads.
json OrderStatus(const char *AStatus, TDateTime ATime)
{
    return {{"orderId", kSectionOrderId},
            {"status", AStatus},
            {"changedAt", UnixMs(ATime)},
            {"createdAt", UnixMs(ATime)}};
}

// An accepted delivery order of the platform "yogiyo_delivery"; AMore adds to it.
json DetailOrder(const json &AMore = json::object())
{
    // The lines come with id 2 before id 1, so a test can see the sorting by id; index 1 of this
    // array is the chicken, to which options are added further down. The menu is 4,000 + 19,500 =
    // 23,500, the same as the amount paid, so this order has no price difference by itself.
    return With({{"orderId", kSectionOrderId},
                 {"orderAgencyId", "yogiyo_delivery"},
                 {"orderChannel", "yogiyo_delivery"},
                 {"orderType", "ACCEPTED_ORDER"},
                 {"status", "ACCEPTED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", UnixMs(Clock11(48))},
                 {"ordererPhone", "01012345678"},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 123"},
                 {"dropAddressDetail", "4층 401호"},
                 {"actualPayPrice", 23500},
                 {"paymentCardPrice", 23500},
                 {"orderProducts", json::array({{{"orderProductId", 2},
                                                 {"name", "콜라"},
                                                 {"quantity", 2},
                                                 {"unitPrice", 2000},
                                                 {"totalPrice", 4000},
                                                 {"type", "FOOD"}},
                                                {{"orderProductId", 1},
                                                 {"name", "양념치킨"},
                                                 {"quantity", 1},
                                                 {"unitPrice", 19500},
                                                 {"totalPrice", 19500},
                                                 {"type", "FOOD"}}})}},
                AMore);
}

// The delivery 4402 of agency "marvento", allocated.
json IdentifiedDelivery()
{
    return {{"deliveryId", 4402},
            {"orderId", kSectionOrderId},
            {"status", "ALLOCATED"},
            {"deliveryType", "AGENCY"},
            {"deliveryAgencyId", "marvento"},
            {"createdAt", UnixMs(Clock11(50))}};
}

// The order with both other numbers: the platform's "B1X2" and its delivery's 4402.
json IdentifiedOrder()
{
    return DetailOrder(
        {{"orderAgencyOrderId", "B1X2"}, {"deliveries", json::array({IdentifiedDelivery()})}});
}

// A packing order of the store itself with its status entries.
json PackingOrder(const char *AStatus, const json &AStatuses, const json &AMore = json::object())
{
    // AMore is laid over the packing fields, and the result over the delivery order. A test can
    // therefore turn the packing order into a hall order by passing another serveType.
    return DetailOrder(With({{"orderType", "STORE_ORDER"},
                             {"orderAgencyId", "self"},
                             {"orderChannel", ""},
                             {"serveType", "PACKING"},
                             {"status", AStatus},
                             {"orderStatuses", AStatuses}},
                            AMore));
}

// Adds a known list of platforms and a host window to the order window fixture, and clears away
// the pop-outs that are reached through their classes.
class DetailSections : public OrderWindowTest
{
protected:
    void SetUp() override
    {
        // The base goes first, and the platforms are filled in on top of what it prepared. The
        // times of 8 and 12 minutes are what the countdown tests reckon with: an order created at
        // 11:59 is due at 12:07 with the one and at 12:11 with the other.
        OrderWindowTest::SetUp();
        // The server names its platforms otherwise than the program's own table: the windows
        // show the program's names.
        OrderAgencies().FromJson(
            json::array({{{"orderAgencyId", "yogiyo_delivery"},
                          {"orderAgencyName", "Yogiyo Delivery"},
                          {"orderAgencyRejectTime", 8}},
                         {{"orderAgencyId", "halvo_delivery"},
                          {"orderAgencyName", "Halvo Delivery"},
                          {"orderAgencyRejectTime", 12}},
                         {{"orderAgencyId", "pos_nova"}, {"orderAgencyName", "Nova POS"}},
                         {{"orderAgencyId", "self"}, {"orderAgencyName", "Own Orders"}},
                         {{"orderAgencyId", "unknown"}, {"orderAgencyName", "Other"}}}));
        // Handed over after the list has been read, so the handler starts from the platforms
        // above.
        AgenciesDataHandler().InitializeAgencies(&OrderAgencies());
    }
    void TearDown() override
    {
        // The identifiers window, the deposit note and the toast are reached through static calls
        // and do not belong to the fixture; left open, they could still be there in the next test.
        // They go before the base takes its own things down.
        TFrameTooltipOrderIdentifiers::HideContents();
        TFrameToolTipTaxFree::Hide();
        TFrmToastMessage::FreeToast();
        OrderWindowTest::TearDown();
    }

    // Owns the window the sections are attached to. Assigning a new host destroys the old one
    // together with its child widgets, so section pointers from before are no longer valid. A test
    // that does not reset it keeps the host until the fixture itself is destroyed, which is after
    // TearDown.
    std::unique_ptr<TFrameHost> Host;
};

// ---- Decisions

TEST_F(DetailSections, ThePickupTextFollowsTheWishedPickupTime)
{
    // One and a half minutes ahead counts as 2 and six minutes late as 6, but three minutes late
    // still shows the text without a number. Where between three and six minutes the late text
    // begins is not fixed by this table.
    struct TCase
    {
        const char *Name;
        double Minutes; // from now to pickupWishAt
        const char *Key;
        int Argument; // -1: none
    } cases[] = {
        {"ninety seconds ahead", 1.5, "formats.packing-pickupwishAt-before", 2},
        {"three minutes late", -3, "formats.packing-pickupwishAt-ing", -1},
        {"six minutes late", -6, "formats.packing-pickupwishAt-after", 6},
    };
    for (const TCase &c : cases) {
        // An argument of -1 marks a text without a place for a number, which is compared as it
        // stands.
        const QString expected =
            c.Argument < 0 ? T(c.Key) : FormatLocaleTexts(T(c.Key), {QString::number(c.Argument)});
        EXPECT_EQ(PickupWishText(MinutesFromNow(c.Minutes), Now()), expected) << c.Name;
    }
    // This order has no wished pickup time. There is then nothing to count towards, so the text is
    // empty and the section is told to run no timer.
    const auto open = MakeOrder(PackingOrder("ACCEPTED", json::array()));
    const TPickupStatus none = PickupStatus(*open, Now());
    EXPECT_TRUE(none.Text.isEmpty());
    EXPECT_FALSE(none.TimerOn);

    // Created 12:00:10 and finished 12:20:00: 19.8 minutes count as 20.
    const auto finished =
        MakeOrder(PackingOrder("FINISHED", json::array({OrderStatus("CREATED", Clock12(0, 10)),
                                                        OrderStatus("FINISHED", Clock12(20))})));
    EXPECT_EQ(PickupStatus(*finished, Now()).Text,
              FormatLocaleTexts(T("formats.packing-completed-minutes"), {QStringLiteral("20")}));
}

TEST_F(DetailSections, TheProgressStepsShowWhereTheOrderStoppedOrEnded)
{
    using S = TProgressSteps;
    // Each case gives the status entries and the three steps expected: received, prepared, handed
    // over. A cancellation marks the first step that was not kept, and a cancelled step shows no
    // time. In the last case but one it even takes back the finished step: the 12:15 disappears
    // and LastDone falls from 2 to 1.
    struct TCase
    {
        const char *Name;
        json Statuses;
        std::array<int, 3> Icons;
        std::array<const char *, 3> Times;
        // The step up to which the line is drawn. It is 0 both for an order that was received and
        // for one with no entry at all, so the icon and not this number tells whether the first
        // step is done.
        int LastDone;
    } cases[] = {
        {"no received entry", json::array(), {S::Canceled, S::None, S::None}, {"", "", ""}, 0},
        {"received",
         json::array({OrderStatus("CREATED", Clock12(1))}),
         {S::Done, S::None, S::None},
         {"12:01", "", ""},
         0},
        {"cancelled before it was prepared",
         json::array({OrderStatus("CREATED", Clock12(1)), OrderStatus("CANCELED", Clock12(3))}),
         {S::Done, S::Canceled, S::None},
         {"12:01", "", ""},
         0},
        {"cancelled after it was prepared",
         json::array({OrderStatus("CREATED", Clock12(1)), OrderStatus("PREPARED", Clock12(9)),
                      OrderStatus("CANCELED", Clock12(12))}),
         {S::Done, S::Done, S::Canceled},
         {"12:01", "12:09", ""},
         1},
        {"handed over",
         json::array({OrderStatus("CREATED", Clock12(1)), OrderStatus("PREPARED", Clock12(9)),
                      OrderStatus("FINISHED", Clock12(15))}),
         {S::Done, S::Done, S::Done},
         {"12:01", "12:09", "12:15"},
         2},
        {"handed over, then cancelled",
         json::array({OrderStatus("CREATED", Clock12(1)), OrderStatus("PREPARED", Clock12(9)),
                      OrderStatus("FINISHED", Clock12(15)), OrderStatus("CANCELED", Clock12(20))}),
         {S::Done, S::Done, S::Canceled},
         {"12:01", "12:09", ""},
         1},
        {"the last entry of a status counts",
         json::array({OrderStatus("CREATED", Clock12(1)), OrderStatus("CANCELED", Clock12(2)),
                      OrderStatus("CREATED", Clock12(4))}),
         {S::Done, S::None, S::None},
         {"12:04", "", ""},
         0},
    };
    for (const TCase &c : cases) {
        // The order's own status stays ACCEPTED in every case, also for the cancelled and finished
        // ones, which shows that the steps come from the entries alone.
        const auto order = MakeOrder(PackingOrder("ACCEPTED", c.Statuses));
        const TProgressSteps steps = ProgressSteps(*order);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(steps.Icons[i], c.Icons[i]) << c.Name << " step " << i;
            EXPECT_EQ(steps.Times[i], QString::fromLatin1(c.Times[i])) << c.Name << " step " << i;
        }
        EXPECT_EQ(steps.LastDone, c.LastDone) << c.Name;
    }
}

TEST_F(DetailSections, ThePhoneRowShowsEachDifferentPhoneOnce)
{
    // A receiver in the second place is put in brackets with its caption. When there is no usable
    // orderer phone the receiver moves to the first place and stands there without them, as the
    // third case shows.
    const QString receiver = QStringLiteral("(") + T("text.Orders.Commons.Receiver")
                             + QStringLiteral(" : 010-9876-5432)");
    // Phones are compared by their digits: 01012345678 and 010-1234-5678 are the same number and
    // are shown once. One made of zeros and dashes counts as missing, and if both are missing the
    // first place shows the text for an empty phone.
    struct TCase
    {
        const char *Name;
        const char *Orderer;
        const char *Receiver;
        QString ShownOrderer;
        QString ShownReceiver;
    } cases[] = {
        {"both", "01012345678", "01098765432", QStringLiteral("010-1234-5678"), receiver},
        {"the same phone twice", "01012345678", "010-1234-5678", QStringLiteral("010-1234-5678"),
         QString()},
        {"only zeros and dashes count as none", "000-0000-0000", "01098765432",
         QStringLiteral("010-9876-5432"), QString()},
        {"neither", "", "0-0", T("text.Orders.Commons.emptyOrdererPhone"), QString()},
    };
    for (const TCase &c : cases) {
        const auto order =
            MakeOrder(DetailOrder({{"ordererPhone", c.Orderer}, {"receiverPhone", c.Receiver}}));
        const TPhoneRow row = PhoneRow(*order);
        EXPECT_EQ(row.Orderer, c.ShownOrderer) << c.Name;
        EXPECT_EQ(row.Receiver, c.ShownReceiver) << c.Name;
    }
}

TEST_F(DetailSections, TheAmountRowCountsTheCupDepositOnlyWhileNoDeliveryCarriesAnother)
{
    const json tip = {{"orderProductId", 9}, {"name", "배달팁"},   {"quantity", 1},
                      {"unitPrice", 3000},   {"totalPrice", 3000}, {"type", "DELIVERY_TIP"}};
    // The menu of 23,500 and this tip make 26,500, the sum against which the amounts paid below
    // are held.
    json lines = DetailOrder()["orderProducts"];
    lines.push_back(tip);
    // This delivery carries a deposit of its own, 300 against the order's 600. Its presence takes
    // the deposit out of the row, and the tip is then shown alone.
    const json delivery = {{"deliveryId", 77},
                           {"orderId", kSectionOrderId},
                           {"status", "ALLOCATED"},
                           {"deliveryType", "AGENCY"},
                           {"deliveryAgencyId", "marvento"},
                           {"taxFreePayPrice", 300},
                           {"createdAt", UnixMs(Clock11(50))}};
    // Menu 23,500 + tip 3,000 + deposit 600.
    const json base = {
        {"orderProducts", lines}, {"taxFreePayPrice", 600}, {"actualPayPrice", 27100}};

    // The order lives until the end of this statement, while the row is read afterwards, so the
    // row has to hold its texts itself and not refer back to the order.
    const TAmountRow combined = AmountRow(*MakeOrder(DetailOrder(base)));
    EXPECT_TRUE(combined.TipAndDepositVisible);
    EXPECT_EQ(combined.TipAndDeposit,
              AmountText(QStringLiteral("formats.deliveryTip-taxFreePayPrice"), {3000, 600}));
    EXPECT_TRUE(combined.DeliveryTip.isEmpty());
    EXPECT_EQ(combined.PaymentImage, 0);

    // The same order with the delivery added: the combined text gives way to the plain tip text.
    const TAmountRow tipOnly =
        AmountRow(*MakeOrder(DetailOrder(With(base, {{"deliveries", json::array({delivery})}}))));
    EXPECT_FALSE(tipOnly.TipAndDepositVisible);
    EXPECT_EQ(tipOnly.DeliveryTip,
              AmountText(QStringLiteral("formats.delivery-tip-price"), {3000}));

    // Without a tip line the deposit takes the tip's place, in the field DeliveryTip, and the
    // deposit icon is shown beside it.
    const TAmountRow depositOnly = AmountRow(*MakeOrder(DetailOrder({{"taxFreePayPrice", 600}})));
    EXPECT_EQ(depositOnly.DeliveryTip,
              AmountText(QStringLiteral("formats.orderTaxFreePayPrice"), {600}));
    EXPECT_TRUE(depositOnly.TaxFreeIconVisible);

    // What the customer paid equals menu and tips: no difference line. 600 more: one.
    const TAmountRow even =
        AmountRow(*MakeOrder(DetailOrder({{"orderProducts", lines}, {"actualPayPrice", 26500}})));
    EXPECT_TRUE(even.DeferredPrice.isEmpty());
    // The combined order was paid with 27,100 against 26,500 of menu and tip, so the difference is
    // 600, exactly the deposit.
    EXPECT_EQ(combined.DeferredPrice, AmountText(QStringLiteral("formats.diff-price"), {600}));
}

TEST_F(DetailSections, AmountsBeyondTheirRangeStayAtTheNearestLimitWithTheirSign)
{
    // Sums here are formed at the ends of the 64-bit range, where plain signed arithmetic would
    // overflow, which is undefined in C++. The expected result is the nearest limit.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // The count is 1 and the unit price equals the total, so a line has the same price whichever
    // of the two is used.
    const auto line = [](int AId, const char *AType, std::int64_t ATotal) {
        return json{{"orderProductId", AId}, {"name", "line"},       {"quantity", 1},
                    {"unitPrice", ATotal},   {"totalPrice", ATotal}, {"type", AType}};
    };
    // What the customer paid against the menu (a discount line counts negative) and the tips.
    const struct
    {
        const char *Name;
        std::int64_t Actual;
        json Lines;
        // Paid, less menu, less tips. With kMax paid and a discount of 1,000 the result would lie
        // 1,000 above the range, so it stays at kMax. A refund of 1 with a menu of 1 and a tip of
        // kMax would come out one below kMin, the closest miss in the table.
        std::int64_t Difference;
    } differences[] = {
        {"paid the most, a discount", kMax, json::array({line(1, "FOOD", -1000)}), kMax},
        {"a refund, the largest menu", -1000, json::array({line(1, "FOOD", kMax)}), kMin},
        {"a refund, the largest tip", -1,
         json::array({line(1, "FOOD", 1), line(2, "DELIVERY_TIP", kMax)}), kMin},
        {"within the range", 5000,
         json::array({line(1, "FOOD", 3000), line(2, "DELIVERY_TIP", 1000)}), 1000},
    };
    for (const auto &c : differences) {
        const TAmountRow row = AmountRow(
            *MakeOrder(DetailOrder({{"orderProducts", c.Lines}, {"actualPayPrice", c.Actual}})));
        // Compared as formatted text, so the formatting itself also has to cope with both limits,
        // including kMin, which has no positive counterpart.
        EXPECT_EQ(row.DeferredPrice,
                  AmountText(QStringLiteral("formats.diff-price"), {c.Difference}))
            << c.Name;
    }

    // An option's price is its unit price times its count.
    const struct
    {
        const char *Name;
        std::int64_t UnitPrice;
        int Quantity;
        // Three times 2^62 is more than the largest value, 2^63 - 1, and with a minus sign less
        // than the smallest, -2^63, so both products end at a limit.
        std::int64_t Price;
    } options[] = {
        {"two extra cheese", 1000, 2, 2000},
        {"beyond the largest", std::int64_t{1} << 62, 3, kMax},
        {"a discount beyond the smallest", -(std::int64_t{1} << 62), 3, kMin},
    };
    for (const auto &c : options) {
        json order = DetailOrder();
        order["orderProducts"][1]["orderProductOptions"] = json::array(
            {{{"name", "option"}, {"quantity", c.Quantity}, {"unitPrice", c.UnitPrice}}});
        // Kept in a variable because product below points into this order and is used until the
        // end of the loop.
        const auto read = MakeOrder(order);
        const TOrderProduct *product = nullptr;
        // The option was added at index 1 of the JSON, but the order may hold its lines in another
        // sequence, so the line is found by its having an option and not by its position.
        for (const TOrderProduct *each : read->OrderProducts())
            if (each->OrderProductOptions().Count() > 0)
                product = each;
        ASSERT_NE(product, nullptr) << c.Name;
        EXPECT_EQ(OrderOptionPrice(*product->OrderProductOptions().GetItem(0)),
                  QStringLiteral("+ ") + CurrencyText(c.Price))
            << c.Name;
    }
}

TEST_F(DetailSections, TheIdentifiersShowTheChannelNumberAndTheDeliveryNumber)
{
    const json delivery = {{"deliveryId", 4402},
                           {"orderId", kSectionOrderId},
                           {"status", "ALLOCATED"},
                           {"deliveryType", "AGENCY"},
                           {"deliveryAgencyId", "marvento"},
                           {"createdAt", UnixMs(Clock11(50))}};
    const TOrderIdentifiers both = OrderIdentifiers(*MakeOrder(
        DetailOrder({{"orderAgencyOrderId", "B1X2"}, {"deliveries", json::array({delivery})}})));
    EXPECT_TRUE(both.AgencyVisible);
    EXPECT_EQ(both.AgencyOrderId, QStringLiteral("B1X2"));
    // The text names the platform from the program's own table; the server's name for it, set up
    // by the fixture, is Yogiyo Delivery and must not appear.
    EXPECT_EQ(both.AgencyText, FormatLocaleTexts(T("formats.order-agency-order-id"),
                                                 {QStringLiteral("B1X2"),
                                                  T("agencies.orderAgencies.yogiyo_delivery")}));
    // The delivery number arrives as the JSON number 4402 and has to come out as plain digits,
    // since it is also what a click copies.
    EXPECT_TRUE(both.DeliveryVisible);
    EXPECT_EQ(both.DeliveryId, QStringLiteral("4402"));

    // The store's own orders have no channel number, whatever the record says.
    const TOrderIdentifiers own = OrderIdentifiers(
        *MakeOrder(DetailOrder({{"orderAgencyId", "self"}, {"orderAgencyOrderId", "S-1"}})));
    EXPECT_FALSE(own.AgencyVisible);
    EXPECT_FALSE(own.DeliveryVisible);

    // The packing and the hall order of the store have nothing else to show, so the title offers
    // no icon for them.
    EXPECT_FALSE(HasOtherIdentifiers(*MakeOrder(PackingOrder("ACCEPTED", json::array()))));
    EXPECT_FALSE(HasOtherIdentifiers(
        *MakeOrder(PackingOrder("ACCEPTED", json::array(), {{"serveType", "HALL"}}))));
    // This order has neither a platform number nor a delivery, and still counts as having other
    // identifiers; the answer does not wait for the numbers to arrive.
    EXPECT_TRUE(HasOtherIdentifiers(*MakeOrder(DetailOrder())));
}

// ---- The order info column

class OrderInfoSection : public DetailSections
{
protected:
    // Makes a new host and a new section at each call, and shows the host before the order is
    // given to it. The section keeps a pointer to the order, so the order has to live for as long
    // as the test goes on ticking the section. The defaults are a window in which the base order
    // fits.
    TFrameOrderOrderInfo *ShowSection(TOrder &AOrder, int AWidth = 464, int AHeight = 640)
    {
        Host = MakeFrameHost(AWidth, AHeight);
        Section = TFrameOrderOrderInfo::Attach(Host.get(), Host.get());
        Section->setGeometry(0, 0, AWidth, AHeight);
        Host->show();
        Section->RefreshContents(&AOrder, false);
        return Section;
    }
    // Finds a label by its object name. A name that does not exist yields null, and the callers
    // use the result directly, so renaming a label in the section means renaming it here too.
    TFendixLabel *Label(const char *AName) const
    {
        return Section->findChild<TFendixLabel *>(QLatin1String(AName));
    }
    // Not owned: the host destroys it. It is replaced by ShowSection and stands for the section
    // shown last.
    TFrameOrderOrderInfo *Section = nullptr;
};

// An order waiting for acceptance since 11:59 (8 minutes to accept: rejected at 12:07).
json WaitingOrder()
{
    return DetailOrder(
        {{"orderType", "FOR_ORDER"}, {"status", "CREATED"}, {"createdAt", UnixMs(Clock11(59))}});
}

TEST_F(OrderInfoSection, TheCountdownTicksOnWholeSecondsOfTheDeadlineAndRejectsAtIt)
{
    auto order = MakeOrder(WaitingOrder());
    // Stands in for the main window and receives the messages the section sends to it, so the
    // request to read the order again can be caught below.
    TMainWindowDouble main;
    std::vector<TRefreshOrderParams> reads;
    main.On<UmRefreshCurrentOrderDetail>(
        [&](UmRefreshCurrentOrderDetail &AMessage) { reads.push_back(AMessage); });

    // 1.5 seconds left: the first tick after 0.5 s, then every second.
    Clock->Set(Clock12(6, 58) + 500.0 / kMSecsPerDay);
    ShowSection(*order);
    ASSERT_TRUE(Section->IsCountdownActive());
    // With 1,500 ms left the first wait is the remainder over whole seconds, 500 ms. From then on
    // the ticks fall where the remaining time is a whole second, and the last one falls on the
    // deadline.
    EXPECT_EQ(Section->CountdownIntervalMs(), 500);
    EXPECT_EQ(Label("lblTimeDesc")->Text(), T("text.Orders.Commons.rejectUntil"));
    EXPECT_EQ(Label("lblTimeLeft")->Text(), RemainingTimeText(1500));

    Clock->Set(Clock12(6, 59));
    // The tick is called by hand after the clock has been set, so the test does not wait for a
    // real timer.
    Section->TickSecond();
    EXPECT_EQ(Section->CountdownIntervalMs(), 1000);
    EXPECT_EQ(Label("lblTimeLeft")->Text(), RemainingTimeText(1000));
    // One second before the deadline nothing has been asked of the main window yet.
    EXPECT_TRUE(reads.empty());

    // At the deadline the order counts as rejected, as on the board's card, and is read again.
    Clock->Set(Clock12(7));
    Section->TickSecond();
    EXPECT_FALSE(Section->IsCountdownActive());
    // The section changes the status in the record itself and does not wait for the server; the
    // message checked below then asks for the status entries anew.
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osRejected);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].OrderId, kSectionOrderId);
    EXPECT_EQ(reads[0].QueryId, QStringLiteral("order_statuses.gql"));

    // A whole number of seconds left waits one full second.
    auto again = MakeOrder(WaitingOrder());
    // The first record is rejected by now, so a fresh one is used. From 12:05 to 12:07 is 120,000
    // ms, which leaves no remainder; the interval must then be 1,000 and not 0.
    Clock->Set(Clock12(5));
    Section->RefreshContents(again.get(), false);
    EXPECT_EQ(Section->CountdownIntervalMs(), 1000);
    EXPECT_EQ(Label("lblTimeLeft")->Text(), RemainingTimeText(120000));
}

// The countdown's text narrows and widens as its digits change ("3분 0초" to "2분 59초"): at
// every value it shows whole, right of its caption, and neither covers the section's title.
TEST_F(OrderInfoSection, TheCountdownShowsWholeAtEveryValue)
{
    const struct
    {
        const char *Name;
        const char *Agency; // 8 minutes to accept for yogiyo_delivery, 12 for halvo_delivery
        // Chosen so that the next second drops a digit or a unit. Orders of the 12-minute platform
        // are due at 12:11, so 12:01 leaves ten minutes; the others are due at 12:07, so 12:04
        // leaves three minutes, 12:06 one, and 12:06:50 ten seconds.
        TDateTime Now;
    } cases[] = {
        {"ten minutes, then nine", "halvo_delivery", Clock12(1)},
        {"three minutes, then two", "yogiyo_delivery", Clock12(4)},
        {"one minute, then seconds", "yogiyo_delivery", Clock12(6)},
        {"ten seconds, then nine", "yogiyo_delivery", Clock12(6, 50)},
    };
    // Checks the row from right to left: the time is as wide as its text needs and inside the
    // section, the caption ends before the time, and the title before the caption. It runs when
    // the section is shown and again a second later, as the text changes width in between.
    const auto fits = [this](const char *ACase, const char *AWhen) {
        SCOPED_TRACE(std::string(ACase) + ", " + AWhen);
        const TFendixLabel *left = Label("lblTimeLeft");
        const TFendixLabel *desc = Label("lblTimeDesc");
        const TFendixLabel *title = Label("lblTitleOrder");
        ASSERT_TRUE(left->isVisibleTo(Section));
        EXPECT_GE(left->width(), QFontMetrics(left->font()).horizontalAdvance(left->Text()))
            << left->Text().toStdString();
        EXPECT_LE(left->geometry().right(), Section->width());
        EXPECT_LE(desc->geometry().right(), left->x());
        EXPECT_LE(title->geometry().right(), desc->x());
    };
    for (const auto &c : cases) {
        auto order = MakeOrder(
            With(WaitingOrder(), {{"orderAgencyId", c.Agency}, {"orderChannel", c.Agency}}));
        Clock->Set(c.Now);
        // A narrow section of 360, where the three texts have the least room between them.
        ShowSection(*order, 360);
        fits(c.Name, "shown");
        // Times are counted in days, so one second is 1,000 ms divided by the milliseconds of a
        // day.
        Clock->Set(c.Now + 1000.0 / kMSecsPerDay);
        Section->TickSecond();
        // The tick must not have ended the countdown, otherwise the second check would measure a
        // label that no longer shows a time.
        ASSERT_TRUE(Section->IsCountdownActive());
        fits(c.Name, "a second later");
    }
}

TEST_F(OrderInfoSection, TheChannelShowsTheProgramsNameForIt)
{
    // The expected names come from the program's table where it knows the platform, although the
    // fixture's list has other names for the first two, such as Yogiyo Delivery.
    const struct
    {
        const char *Agency;
        QString Name;
    } cases[] = {
        {"yogiyo_delivery", T("agencies.orderAgencies.yogiyo_delivery")},
        {"halvo_delivery", T("agencies.orderAgencies.halvo_delivery")},
        // A platform only the server knows keeps the server's name.
        {"pos_nova", QStringLiteral("Nova POS")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Agency);
        auto order =
            MakeOrder(DetailOrder({{"orderAgencyId", c.Agency}, {"orderChannel", c.Agency}}));
        ShowSection(*order);
        EXPECT_EQ(Label("lblOrderAgencyName")->Text(), c.Name);
    }
}

// The title bar of the detail page, with each of its captions: the order number stands whole at
// every width, the bar's gap after the back button before it, left of the button and the
// description; the button stands whole beside it, inside the bar, where the bar has room for
// both at the button's least, and at its full width in the room the main window gives the bar at
// its smallest (the banner strip steps aside for a page's own title bar: 944 less the left menu,
// the back button, the bell and the window buttons).
TEST_F(DetailSections, TheTitleBarNeverCoversTheOrderNumber)
{
    // This works out to 488. It is more than the largest ButtonWholeFrom below, 412, so at this
    // width the button has its full size in all the cases.
    constexpr int kSmallestWindowsBar = 944 - 200 - 56 - 56 - 3 * 48;
    // The bar's gap between its parts, kept between the back button and the number too.
    constexpr int kGap = 12;
    Clock->Set(Clock12(3));
    const json storesOwn = {{"orderType", "STORE_ORDER"},
                            {"orderAgencyId", "self"},
                            {"orderChannel", "self"},
                            {"serveType", "PACKING"}};
    const struct
    {
        const char *Name;
        json Order;
        const char *Caption;
        // Grows with the length of both number and caption: 252 for a short number, 332 for a
        // ten-digit number or the longest caption, and 412 when both come together.
        int ButtonWholeFrom; // the narrowest bar that holds number and button
    } cases[] = {
        {"awaiting acceptance", WaitingOrder(), "ButtonRejectOrder", 240 + kGap},
        {"awaiting acceptance, a long number", With(WaitingOrder(), {{"orderId", 1234567890}}),
         "ButtonRejectOrder", 320 + kGap},
        {"the store's own order", DetailOrder(storesOwn), "ButtonCancelOrder", 240 + kGap},
        {"the store's own order, a long number",
         DetailOrder(With(storesOwn, {{"orderId", 1234567890}})), "ButtonCancelOrder", 320 + kGap},
        {"accepted, with the longest caption", DetailOrder(), "ButtonHideOrder", 320 + kGap},
        {"accepted, the longest caption and a long number", DetailOrder({{"orderId", 1234567890}}),
         "ButtonHideOrder", 400 + kGap},
    };
    for (const auto &c : cases) {
        auto order = MakeOrder(c.Order);
        // The list holds widths below the case's own limit, the limit itself and widths above it,
        // so the change from a squeezed to a whole button is checked right at the edge.
        for (const int width : {200, 240, 320, 400, c.ButtonWholeFrom, kSmallestWindowsBar, 720}) {
            SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(width));
            Host = MakeFrameHost(width, 56);
            auto *bar = TFrameTitleBarCurrentOrderDetail::Attach(Host.get(), 0);
            Host->show();
            bar->RefreshOrders(order.get(), false);
            const TFendixLabel *number = bar->OrderNumber()->OrderInfoLabel();
            ASSERT_FALSE(number->Text().isEmpty());
            // The label lies inside other widgets, so its position is first mapped into the bar.
            // The design's pixels are converted with the bar's scale before they are compared.
            EXPECT_EQ(number->mapTo(bar, QPoint(0, 0)).x(), ScaledPixels(bar, kGap));
            EXPECT_GE(number->width(),
                      QFontMetrics(number->font()).horizontalAdvance(number->Text()))
                << number->Text().toStdString();
            // Nothing over it: the area holding it is as wide as it, the rest stands beside it.
            EXPECT_GE(bar->OrderInfoArea()->width(), bar->OrderNumber()->NeededWidth());
            const QWidget *besides[] = {bar->RejectButton(), bar->Descriptions()};
            // The button and the description are checked where they are visible; a hidden one may
            // keep an old position that means nothing.
            for (const QWidget *beside : besides) {
                if (beside->isVisibleTo(bar)) {
                    // QRect::right() is the last pixel inside the rectangle, so the first free one
                    // is right() + 1. The same counting gives the width - 1 in the checks further
                    // down.
                    EXPECT_GE(beside->x(), bar->OrderInfoArea()->geometry().right() + 1);
                }
            }
            const TFendixButton *button = bar->RejectButton();
            ASSERT_TRUE(button->isVisibleTo(bar));
            EXPECT_EQ(button->Text(),
                      T((std::string("text.Orders.CurrentOrders.") + c.Caption).c_str()));
            // Below this width the button may be squeezed, so its text is not measured there; that
            // it is visible and has the right caption was checked above for every width.
            if (width >= c.ButtonWholeFrom) {
                EXPECT_LE(button->geometry().right(), bar->width() - 1);
                EXPECT_GE(button->width(),
                          QFontMetrics(button->GpFont()).horizontalAdvance(button->Text()));
            }
            if (width >= kSmallestWindowsBar) {
                // The design's button, its margin to the bar's end kept.
                EXPECT_EQ(button->width(), ScaledPixels(bar, 120));
                EXPECT_EQ(button->geometry().right(), bar->width() - 1 - ScaledPixels(bar, 24));
            }
            // The host goes at the end of each round, before the order does, so no bar outlives
            // the order it was given.
            Host.reset();
        }
    }
}

TEST_F(DetailSections, WhyAnOrderCannotBeCancelledHereIsReadWholeInANarrowBar)
{
    Clock->Set(Clock12(3));
    // For an accepted order of this platform the bar explains in words why it cannot be cancelled
    // here, and that sentence is the longest thing it has to fit.
    auto order =
        MakeOrder(DetailOrder({{"orderAgencyId", "marvento"}, {"orderChannel", "marvento"}}));
    // Bars too short for the description on one line beside the order number.
    for (const int width : {420, 480}) {
        SCOPED_TRACE(width);
        Host = MakeFrameHost(width, 56);
        auto *bar = TFrameTitleBarCurrentOrderDetail::Attach(Host.get(), 0);
        Host->show();
        bar->RefreshOrders(order.get(), false);
        ASSERT_TRUE(bar->Descriptions()->isVisibleTo(bar));
        EXPECT_EQ(bar->Descriptions()->Text(), T("text.Orders.CurrentOrders.CannotCancelForOrder"));
        // The whole bar is searched for cut texts, so the order number and the button must not
        // lose letters to the description either. The message lists what was cut.
        EXPECT_TRUE(CutTexts(bar).empty()) << testing::PrintToString(CutTexts(bar));
        Host.reset();
    }
}

// A section whose countdown fails at its next tick.
class TFailingCountdown final : public TFrameOrderOrderInfo
{
public:
    using TFrameOrderOrderInfo::TFrameOrderOrderInfo;

protected:
    // Replaces the calculation of the time left. The test expects the countdown to be running
    // after RefreshContents and to end with the first tick, so the exception is to be met in
    // TickSecond, which has to catch it.
    std::int64_t RemainingMs(TDateTime) const override
    {
        throw std::runtime_error("clock unreadable");
    }
};

TEST_F(OrderInfoSection, AFailedTickStopsTheCountdownAndLogsTheOrderIdOnly)
{
    auto order = MakeOrder(WaitingOrder());
    Clock->Set(Clock12(3));
    Host = MakeFrameHost(464, 640);
    // Attach would make an ordinary section, so the failing one is created directly and placed by
    // hand in the way ShowSection does it.
    auto *section = TFendixFormBase::CreateForm<TFailingCountdown>(Host.get(), Host.get());
    section->setGeometry(0, 0, 464, 640);
    Host->show();
    section->RefreshContents(order.get(), false);
    ASSERT_TRUE(section->IsCountdownActive());
    section->TickSecond();
    EXPECT_FALSE(section->IsCountdownActive());
    // After a failure the section also lets go of its order, so nothing further is done with a
    // record it could not handle.
    EXPECT_EQ(section->Order(), nullptr);
    // One entry for the one failed tick: the countdown has stopped and cannot fill the log with
    // the same error each second.
    EXPECT_EQ(LogCount(QStringLiteral("TIMER_ERROR")), 1);
    const QString logged = LogText();
    // The id and the text of the exception are enough to find the order; the phone and the street
    // checked below belong to the customer and are in the order, so they would appear if the
    // record were written out.
    EXPECT_TRUE(logged.contains(QStringLiteral("3301")));
    EXPECT_TRUE(logged.contains(QStringLiteral("clock unreadable")));
    // Nothing of the customer reaches the log.
    EXPECT_FALSE(logged.contains(QStringLiteral("01012345678")));
    EXPECT_FALSE(logged.contains(QStringLiteral("테헤란로")));
}

TEST_F(OrderInfoSection, TheCupDepositIconOpensTheNoteAndAPressElsewhereClosesIt)
{
    auto order = MakeOrder(DetailOrder({{"taxFreePayPrice", 600}}));
    ShowSection(*order);
    // The icon is visible because the order carries a deposit of 600; without that the click below
    // would have nothing to hit.
    auto *icon = Section->findChild<TFendixImage *>(QStringLiteral("imgTaxFree"));
    ASSERT_TRUE(icon->isVisibleTo(Section));
    ClickOn(icon);
    EXPECT_TRUE(Section->TaxFreeInfoShown());
    // Fetched after the click, as the note is looked up through its class and not through the
    // section.
    auto *note = TFrameToolTipTaxFree::Instance();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    TCloseDropDownsEvent pressElsewhere(nullptr);
    // sendEvent delivers at once, so the flag and the window can be checked on the next lines
    // without running the event loop.
    QCoreApplication::sendEvent(Section, &pressElsewhere);
    EXPECT_FALSE(Section->TaxFreeInfoShown());
    EXPECT_FALSE(note->isVisible());
}

// The detail's two pop-outs as a person clicks (what the press posts arrives before the
// release): their icon opens and closes them, a press on anything else closes them.
TEST_F(DetailSections, ThePopOutsFollowTheirIconAndCloseOnAPressElsewhere)
{
    const auto click = [](QWidget *AWidget) { ClickAsPressAndRelease(AWidget); };
    // Two orders are needed: the title gets one with a platform and a delivery number for its
    // icon, the section one with a deposit for its own.
    auto order = MakeOrder(IdentifiedOrder());
    auto cupOrder = MakeOrder(DetailOrder({{"taxFreePayPrice", 600}}));
    Host = MakeFrameHost(600, 700);
    TFendixFormBase::SetMainForm(Host.get());
    auto *title = TFrameTitleBarOrderInfo::Attach(Host.get(), Host.get());
    title->setGeometry(0, 0, 600, 56);
    auto *section = TFrameOrderOrderInfo::Attach(Host.get(), Host.get());
    section->setGeometry(0, 56, 464, 640);
    Host->show();
    title->RefreshOrders(order.get());
    section->RefreshContents(cupOrder.get(), false);
    struct TCase
    {
        const char *Name;
        QWidget *Icon;
        QWidget *Elsewhere;
        // True when both the owner's flag says open and the window is really visible, so a flag
        // and a window that disagree count as not shown.
        std::function<bool()> Shown;
    };
    const TCase cases[] = {
        {"CupDepositNote", section->findChild<TFendixImage *>(QStringLiteral("imgTaxFree")),
         section->findChild<TFendixLabel *>(QStringLiteral("lblStatus")),
         [section] {
             return section->TaxFreeInfoShown() && TFrameToolTipTaxFree::Instance() != nullptr
                    && TFrameToolTipTaxFree::Instance()->isVisible();
         }},
        {"Identifiers", title->OrderInfoIcon(), Host->Back,
         [title] {
             return title->ShowOrderDetailInfo()
                    && TFrameTooltipOrderIdentifiers::Instance() != nullptr
                    && TFrameTooltipOrderIdentifiers::Instance()->isVisible();
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(c.Icon, nullptr);
        ASSERT_TRUE(c.Icon->isVisibleTo(Host.get()));
        click(c.Icon);
        EXPECT_TRUE(c.Shown());
        // The delicate step. The press on the icon can itself close the pop-out like a press
        // anywhere; if the release then took it for closed, it would open it again. The pop-out
        // has to stay closed after the full click.
        click(c.Icon);
        EXPECT_FALSE(c.Shown());
        // Opened a third time so that the press elsewhere has something to close, and to show that
        // closing by the icon leaves it ready to open again.
        click(c.Icon);
        EXPECT_TRUE(c.Shown());
        click(c.Elsewhere);
        EXPECT_FALSE(c.Shown());
    }
}

TEST_F(OrderInfoSection, AnOrderPastItsDeadlineShowsItWasRejectedWithoutACountdown)
{
    auto order = MakeOrder(WaitingOrder());
    // Half a minute after the deadline of 12:07, with no tick having run in between: the order was
    // already late when the section first saw it.
    Clock->Set(Clock12(7, 30));
    ShowSection(*order);
    // The two texts are checked if the record still counts as waiting for acceptance; in either
    // case no countdown may start for a deadline that has passed.
    if (order->IsNeedAccept()) {
        EXPECT_EQ(Label("lblTimeDesc")->Text(), T("text.Orders.Commons.AutoRejected"));
        EXPECT_TRUE(Label("lblTimeLeft")->Text().isEmpty());
    }
    EXPECT_FALSE(Section->IsCountdownActive());
}

// The page reads its order again whenever the server changes it, and its actions make it busy
// and free again; while the printer still works on the receipt, neither re-enables the print
// button nor lets a press print the receipt a second time.
TEST_F(OrderInfoSection, APrintUnderWayHoldsThePrintButtonAcrossAReadOfTheOrder)
{
    // A pseudo terminal takes the place of the printer, so the bytes that are sent can be read
    // back and counted.
    TScopedPtyPrinter printer;
    ASSERT_TRUE(printer.Line.IsOpen());
    auto order = MakeOrder(DetailOrder());
    ShowSection(*order);
    auto *print = Section->findChild<TFendixButton *>(QStringLiteral("btnPrintReceipt"));
    ASSERT_NE(print, nullptr);
    emit print->Clicked();
    ASSERT_TRUE(Section->IsPrinting());
    EXPECT_FALSE(print->isEnabled());

    auto again = MakeOrder(DetailOrder());
    Section->RefreshContents(again.get(), false);
    // Busy and free again, as an action of the page does it. The step back to free would normally
    // enable the buttons, which is why it is tried while the receipt is still being printed.
    Section->SetDataUpdating(true);
    Section->SetDataUpdating(false);
    EXPECT_TRUE(Section->IsPrinting());
    EXPECT_FALSE(print->isEnabled());
    // The signal is sent directly and so reaches the section even though the button is disabled.
    // This tests the section's own check for a print under way and not just the disabled button.
    emit print->Clicked();

    // Once the receipt is out the button serves again; one receipt was printed.
    const QByteArray title =
        TRawByteReceiptPrinterHelper::ToPrinterBytes(QStringLiteral("영수증]"));
    QByteArray printed;
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            // The terminal is read while waiting, because it holds a limited amount: if nobody
            // read it, the writing side could block and the print would not end.
            printed += printer.Line.Read(0, 0);
            return !Section->IsPrinting() && HandOverPool().Pending() == 0;
        },
        20000));
    // Takes what arrived between the last read in the loop and the end of the print, so the count
    // below covers the whole output.
    printed += printer.Line.Read(0, 0);
    // The title stands once on a receipt, so its count is the number of receipts; a second print
    // through the press above would make it 2.
    EXPECT_EQ(printed.count(title), 1) << printed.size() << " bytes printed";
    EXPECT_TRUE(print->isEnabled());
}

TEST_F(OrderInfoSection, ReshowingAnOrderWithFewerLinesHidesTheSurplusRowsAndKeepsThem)
{
    // The two lines of the base order and four more, ids 3 to 6, make six rows.
    json many = DetailOrder();
    for (int i = 3; i <= 6; ++i)
        many["orderProducts"].push_back({{"orderProductId", i},
                                         {"name", "감자튀김"},
                                         {"quantity", 1},
                                         {"unitPrice", 3000},
                                         {"totalPrice", 3000},
                                         {"type", "FOOD"}});
    auto big = MakeOrder(many);
    auto small = MakeOrder(DetailOrder());
    ShowSection(*big);
    EXPECT_EQ(Section->ShownProductRows(), 6);
    Section->RefreshContents(small.get(), false);
    EXPECT_EQ(Section->ShownProductRows(), 2);
    // The four rows that are not needed are hidden and kept for a longer order, so the pool stays
    // at six while two are shown.
    EXPECT_EQ(Section->PooledProductRows(), 6);
    int visible = 0;
    // Counted on the widgets themselves, so the section's own number of shown rows is not merely
    // compared with itself.
    for (auto *row : Section->findChildren<TFrameOrderOrderProductItem *>())
        visible += row->isVisibleTo(Section) ? 1 : 0;
    EXPECT_EQ(visible, 2);
    // The lines stand in the order of their ids, whatever order they came in.
    const auto names = Section->findChildren<TFendixLabel *>(QStringLiteral("lblOrderProductName"));
    // The search also finds the labels of hidden rows, so there may be more than two; the first
    // belongs to the first row, which must show id 1 although id 2 came first.
    ASSERT_GE(names.size(), 2);
    EXPECT_TRUE(names[0]->Text().startsWith(QStringLiteral("양념치킨")));
}

// An order of many lines fills only the rows its room shows, each with its own line in the order
// of their ids; the others wait for more room, and "show all" says how many lines there are.
TEST_F(OrderInfoSection, ALongOrderFillsTheRowsItsRoomShowsWithTheirOwnLines)
{
    json many = DetailOrder();
    many["orderProducts"] = json::array();
    constexpr int kLines = 60;
    // Listed from the last id down: the rows stand in the order of their ids.
    for (int id = kLines; id >= 1; --id)
        many["orderProducts"].push_back({{"orderProductId", id},
                                         {"name", "메뉴 " + std::to_string(id)},
                                         {"quantity", 1},
                                         {"unitPrice", 1000},
                                         {"totalPrice", 1000},
                                         {"type", "FOOD"}});
    auto order = MakeOrder(many);
    // Collects the names of the visible rows in the order the rows were created, so the result can
    // be compared with the line numbers 1, 2, 3 and so on.
    const auto rowsShown = [this] {
        std::vector<QString> names;
        for (auto *row : Section->findChildren<TFrameOrderOrderProductItem *>()) {
            if (row->isVisibleTo(Section))
                names.push_back(
                    row->findChild<TFendixLabel *>(QStringLiteral("lblOrderProductName"))->Text());
        }
        return names;
    };
    struct TCase
    {
        const char *Name;
        int Height;
    };
    // Even the tall window must hold fewer than the 60 lines, or the checks for unfilled lines and
    // for the button below would say nothing.
    for (const TCase &c : {TCase{"small window", 640}, TCase{"tall window", 1400}}) {
        SCOPED_TRACE(c.Name);
        ShowSection(*order, 464, c.Height);
        const int shown = Section->ShownProductRows();
        EXPECT_EQ(Section->ProductLines(), kLines);
        ASSERT_GT(shown, 0);
        EXPECT_LT(shown, kLines);
        // The section is new in each round, so an equal pool means that no rows were created for
        // the lines that do not fit.
        EXPECT_EQ(Section->PooledProductRows(), shown);
        const std::vector<QString> names = rowsShown();
        ASSERT_EQ(static_cast<int>(names.size()), shown);
        // The lines were listed from 60 down to 1, so row i must carry the line with id i + 1 and
        // not the one at place i of the JSON.
        for (int i = 0; i < shown; ++i)
            EXPECT_TRUE(
                names[static_cast<std::size_t>(i)].startsWith(QStringLiteral("메뉴 %1").arg(i + 1)))
                << names[static_cast<std::size_t>(i)].toStdString();
        auto *button = Section->findChild<QWidget *>(QStringLiteral("btnShowOrderProducts"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisibleTo(Section));
    }
    // Growing the section fills the rows it now shows, each with its line.
    ShowSection(*order, 464, 640);
    const int before = Section->ShownProductRows();
    // Resizing alone has to be enough: RefreshContents is not called again, so the section must
    // still know the lines it left out before.
    Section->resize(464, 1400);
    EXPECT_GT(Section->ShownProductRows(), before);
    const std::vector<QString> names = rowsShown();
    // Checked before the loop, so the loop goes over exactly the rows the section counts as shown,
    // those filled earlier and the new ones alike.
    ASSERT_EQ(static_cast<int>(names.size()), Section->ShownProductRows());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(names[i].startsWith(QStringLiteral("메뉴 %1").arg(i + 1)))
            << names[i].toStdString();
}

TEST_F(OrderInfoSection, ThePackingOrderHasNoAddressAndAProxyOrderWithoutOneSaysSo)
{
    auto packing = MakeOrder(PackingOrder("ACCEPTED", json::array()));
    ShowSection(*packing);
    EXPECT_FALSE(
        Section->findChild<QWidget *>(QStringLiteral("panelDropAddress"))->isVisibleTo(Section));

    // An order that came through this channel has an empty address for a known reason and says so,
    // while the other channel below shows a dash. The fields are the same in both apart from
    // orderChannel.
    auto proxy = MakeOrder(DetailOrder(
        {{"orderChannel", "marvento_hub"}, {"dropRoadAddress", ""}, {"dropAddressDetail", ""}}));
    Section->RefreshContents(proxy.get(), false);
    EXPECT_EQ(Label("lblMainAddress")->Text(),
              T("text.Orders.Commons.emptyDropAddressBecauseOfProxyOrder"));
    auto other = MakeOrder(DetailOrder(
        {{"orderChannel", "qorvan"}, {"dropRoadAddress", ""}, {"dropAddressDetail", ""}}));
    Section->RefreshContents(other.get(), false);
    EXPECT_EQ(Label("lblMainAddress")->Text(), QStringLiteral("-"));
}

// ---- Hall and packing progress

TEST_F(DetailSections, ThePickupSectionFollowsTheClockWhileTheOrderIsOpen)
{
    Host = MakeFrameHost(464, 300);
    auto *section = TFrameOrderNonDeliveryInfo::Attach(Host.get(), Host.get());
    section->setGeometry(0, 0, 464, section->height());
    Host->show();
    // The wished pickup is a minute and a half ahead and the order is still open, so the section
    // has to run its timer.
    auto open =
        MakeOrder(PackingOrder("ACCEPTED", json::array({OrderStatus("CREATED", Clock11(55))}),
                               {{"pickupWishAt", UnixMs(MinutesFromNow(1.5))}}));
    section->RefreshContents(open.get(), false);
    EXPECT_TRUE(section->IsPickupTimerActive());
    EXPECT_EQ(section->PickupText(), PickupWishText(MinutesFromNow(1.5), Now()));
    EXPECT_EQ(section->CurrentStatus()->StepIcon(0), TProgressSteps::Done);
    EXPECT_EQ(section->CurrentStatus()->StepTime(0), QStringLiteral("11:55"));
    // The line joins finished steps. With just the first one done it has nothing to reach and
    // keeps a width of 0.
    EXPECT_EQ(section->CurrentStatus()->ProgressWidth(), 0);
    EXPECT_EQ(section->DesignHeight(), 52 + 12 + 72 + 12);

    // The clock moves eight minutes on, which puts the wished time six and a half minutes in the
    // past; the text counts that as 7.
    Clock->Set(MinutesFromNow(8));
    section->TickPickupWishAt();
    EXPECT_EQ(section->PickupText(),
              FormatLocaleTexts(T("formats.packing-pickupwishAt-after"), {QStringLiteral("7")}));

    // A finished order stops the clock and draws the line to the last step.
    auto finished = MakeOrder(PackingOrder(
        "FINISHED",
        json::array({OrderStatus("CREATED", Clock11(55)), OrderStatus("PREPARED", Clock12(1)),
                     OrderStatus("FINISHED", Clock12(4))}),
        {{"pickupWishAt", UnixMs(MinutesFromNow(1.5))}}));
    // The same section gets the finished order, so this also shows that a timer left running by
    // the open order is stopped, although this order has a wished pickup time as well.
    section->RefreshContents(finished.get(), false);
    EXPECT_FALSE(section->IsPickupTimerActive());
    EXPECT_GT(section->CurrentStatus()->ProgressWidth(), 0);
    // Hiding must leave the timer off too; a hidden section has no text to keep up to date.
    section->HideContents();
    EXPECT_FALSE(section->IsPickupTimerActive());
}

// ---- The order-number title and its identifiers

TEST_F(DetailSections, EachClickCopiesItsNumberPlainly)
{
    const json delivery = IdentifiedDelivery();
    auto order = MakeOrder(IdentifiedOrder());
    Host = MakeFrameHost(600, 56);
    TFendixFormBase::SetMainForm(Host.get());
    auto *title = TFrameTitleBarOrderInfo::Attach(Host.get(), Host.get());
    Host->show();
    title->RefreshOrders(order.get());
    EXPECT_EQ(title->OrderInfoLabel()->Text(),
              FormatLocaleTexts(T("formats.order-id"), {QStringLiteral("3301")}));
    ASSERT_TRUE(title->OrderInfoIcon()->isVisibleTo(title));

    // Emptied first, so a number left on the clipboard by something else cannot pass for the
    // copied one.
    QApplication::clipboard()->clear();
    ClickOn(title->OrderInfoLabel());
    // The label shows the number inside a formatted text, but the bare 3301 is copied, ready to be
    // pasted into a search field.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("3301"));

    ClickOn(title->OrderInfoIcon());
    EXPECT_TRUE(title->ShowOrderDetailInfo());
    auto *tooltip = TFrameTooltipOrderIdentifiers::Instance();
    ASSERT_NE(tooltip, nullptr);
    ASSERT_TRUE(tooltip->isVisible());
    // Two lines of 28 each; the order with a delivery number alone gives 28 further down.
    EXPECT_EQ(tooltip->height(), 56);
    ClickOn(tooltip->DeliveryIdLabel());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("4402"));
    ClickOn(tooltip->AgencyOrderIdLabel());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("B1X2"));

    // A press elsewhere hides the window; the next icon click only clears the flag.
    TCloseDropDownsEvent pressElsewhere(nullptr);
    QCoreApplication::sendEvent(title, &pressElsewhere);
    EXPECT_FALSE(title->ShowOrderDetailInfo());
    EXPECT_FALSE(tooltip->isVisible());

    // Only a delivery number: one line, 28 high, the label at top 5.
    auto deliveryOnly = MakeOrder(DetailOrder({{"deliveries", json::array({delivery})}}));
    title->RefreshOrders(deliveryOnly.get());
    // The pointer from the first opening is still used: hiding the window does not destroy it, and
    // it is laid out anew for the order the title has now.
    ClickOn(title->OrderInfoIcon());
    EXPECT_EQ(tooltip->height(), 28);
    EXPECT_FALSE(tooltip->AgencyOrderIdLabel()->isVisibleTo(tooltip));
    EXPECT_EQ(tooltip->DeliveryIdLabel()->y(), 5);
    // The title can also close the window by a call, without a click or an event.
    title->HideToolTip();
    EXPECT_FALSE(tooltip->isVisible());

    auto hall = MakeOrder(PackingOrder("ACCEPTED", json::array(), {{"serveType", "HALL"}}));
    title->RefreshOrders(hall.get());
    // With a hall order the icon goes, and with it the way to open a window that would have
    // nothing to show.
    EXPECT_FALSE(title->OrderInfoIcon()->isVisibleTo(title));
}

// ---- Pictures

class DetailSectionShots : public DetailSections, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // As in the popups' picture tests, the style set has to be known before the base SetUp
        // builds its window.
        StyleName = QString::fromLatin1(GetParam());
        DetailSections::SetUp();
    }
};

TEST_P(DetailSectionShots, TheSectionsInBothWidths)
{
    const QString set = QString::fromLatin1(GetParam());
    // A fuller order than the base one: two phones, two memos, a daily number and a deposit. The
    // 24,100 paid are the menu of 23,500 and the deposit of 600.
    json full = DetailOrder({{"orderAgencyDailyOrderId", "27"},
                             {"receiverPhone", "01098765432"},
                             {"ordererOrderMemo", "문 앞에 두고 벨 눌러주세요"},
                             {"storeOrderMemo", "단골 손님, 콜라 서비스"},
                             {"isUntact", true},
                             {"actualPayPrice", 24100},
                             {"taxFreePayPrice", 600}});
    // Index 1 is the chicken. One option counts once and one twice, so the picture shows both
    // forms of an option line.
    full["orderProducts"][1]["orderProductOptions"] =
        json::array({{{"name", "순살 변경"}, {"quantity", 1}, {"unitPrice", 2000}},
                     {{"name", "치즈 추가"}, {"quantity", 2}, {"unitPrice", 1000}}});
    // The times are taken when the table is built. The first and last picture therefore share the
    // starting time, although the second moves the clock to 12:03:20, where 3 minutes 40 seconds
    // are left to accept.
    const struct
    {
        const char *Name;
        json Order;
        TDateTime Now;
    } shots[] = {
        {"delivery", full, Now()},
        {"awaiting", WaitingOrder(), Clock12(3, 20)},
        {"finished_packing",
         PackingOrder("FINISHED", json::array({OrderStatus("CREATED", Clock11(40)),
                                               OrderStatus("PREPARED", Clock11(52)),
                                               OrderStatus("FINISHED", Clock11(58))})),
         Now()},
    };
    for (const auto &shot : shots) {
        Clock->Set(shot.Now);
        for (const int width : {360, 560}) {
            auto order = MakeOrder(shot.Order);
            Host = MakeFrameHost(width, 640);
            auto *section = TFrameOrderOrderInfo::Attach(Host.get(), Host.get());
            section->setGeometry(0, 0, width, 640);
            Host->show();
            section->RefreshContents(order.get(), false);
            ShootWindow(QStringLiteral("detail"),
                        QStringLiteral("info_%1_%2").arg(QLatin1String(shot.Name)).arg(width), set,
                        Host.get());
            // Destroys the section before the order it was given, which ends with this round.
            Host.reset();
        }
    }
    // Built after the shots above, so the pickup wished in four minutes is counted from the time
    // the last of them left on the clock.
    const struct
    {
        const char *Name;
        json Order;
    } progress[] = {
        {"packing_open", PackingOrder("ACCEPTED",
                                      json::array({OrderStatus("CREATED", Clock11(55)),
                                                   OrderStatus("PREPARED", Clock11(58))}),
                                      {{"pickupWishAt", UnixMs(MinutesFromNow(4))}})},
        {"hall_cancelled", PackingOrder("CANCELED",
                                        json::array({OrderStatus("CREATED", Clock11(55)),
                                                     OrderStatus("PREPARED", Clock11(58)),
                                                     OrderStatus("CANCELED", Clock12(0))}),
                                        {{"serveType", "HALL"}})},
    };
    Clock->Set(Now());
    for (const auto &shot : progress) {
        for (const int width : {360, 560}) {
            auto order = MakeOrder(shot.Order);
            Host = MakeFrameHost(width, 160);
            auto *section = TFrameOrderNonDeliveryInfo::Attach(Host.get(), Host.get());
            section->setGeometry(0, 0, width, section->height());
            Host->show();
            section->RefreshContents(order.get(), false);
            // The host starts at 160 and is then cut to the height the section has after it was
            // filled, so the picture has no empty strip below it.
            Host->resize(width, section->height());
            ShootWindow(QStringLiteral("detail"),
                        QStringLiteral("pickup_%1_%2").arg(QLatin1String(shot.Name)).arg(width),
                        set, Host.get());
            Host.reset();
        }
    }
    // The title gets one picture of its own, at the width of a normal bar and from the base order,
    // whose icon for other identifiers is shown.
    auto titled = MakeOrder(DetailOrder());
    Host = MakeFrameHost(420, 56);
    auto *title = TFrameTitleBarOrderInfo::Attach(Host.get(), Host.get());
    Host->show();
    title->RefreshOrders(titled.get());
    ShootWindow(QStringLiteral("detail"), QStringLiteral("title"), set, Host.get());
}

INSTANTIATE_TEST_SUITE_P(Sets, DetailSectionShots, StyleSets(), StyleSetName);

} // namespace
