#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "HangingSpoolers.h"
#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "PseudoTerminals.h"
#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrmCancelOrder.h"
#include "UFrmHideOrder.h"
#include "UFrmRejectOrder.h"
#include "UHandOvers.h"
#include "ULocales.h"
#include "UOrderReceiptPrints.h"
#include "UOrders.h"
#include "URawByteReceiptPrinterHelpers.h"
#include "UReceiptPrinterHelpers.h"
#include "USpoolReceiptPrinters.h"
#include "USystemTimes.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

// The popups that end an order from the store's side, against the stand-in: rejecting with each
// reason, a refused or failed reject, a reject popup whose order stopped waiting, cancelling and
// hiding with their refusals, and the cancellation receipt.

using namespace action_test;

namespace {

// Builds a delivery order still waiting with status CREATED. The entries of AMore are laid over
// these values, so a test names only what differs: {"status", "ACCEPTED"} turns the same order
// into one that can be cancelled.
json EndOrder(double AId, const json &AMore = json::object())
{
    return With({{"orderId", AId},
                 {"orderAgencyId", "marvento"},
                 {"orderType", "FOR_ORDER"},
                 {"status", "CREATED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", -1},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층"},
                 {"totalPayPrice", 18000},
                 {"actualPayPrice", 18000},
                 {"prepaidPrice", 18000},
                 {"orderProducts", json::array({{{"name", "양념치킨"},
                                                 {"unitPrice", 18000},
                                                 {"quantity", 1},
                                                 {"totalPrice", 18000}}})}},
                AMore);
}

// The expected message is compared as plain text, so key order and the missing spaces count. The
// id is a double, but arg writes a whole number without decimals: 7001 gives
// {"eventName":"ORDER_CANCEL_SUCCEED","orderId":7001} for that event.
QString SyncOf(const char *AEvent, double AOrderId)
{
    return QStringLiteral(R"({"eventName":"%1","orderId":%2})")
        .arg(QLatin1String(AEvent))
        .arg(AOrderId);
}

using OrderEndPopups = OrderActionTest;

TEST_F(OrderEndPopups, ARejectSendsTheChosenReason)
{
    // reasons, texts and the popup's ReasonButtons share one index. Entry 2, for example, is
    // BUSY_STORE, is shown as "매장 바쁨" and is used to reject order 7003. A new reason has to be
    // added at the same place in both arrays, and the counts of 5 have to follow.
    const char *const reasons[] = {"CHANGE_CUSTOMER_MIND", "CLOSE_STORE", "BUSY_STORE", "SOLD_OUT",
                                   "ETC"};
    const char *const texts[] = {"고객 변심", "매장 운영 안함", "매장 바쁨", "재료 소진",
                                 "기타 사유"};
    json orders = json::array();
    for (int i = 0; i < 5; ++i)
        orders.push_back(EndOrder(7001 + i));
    // All five orders are seeded before the first round, so each round rejects an order of its own
    // that no earlier round has touched.
    const auto first = SeedAndRead(orders, 7001);
    for (int i = 0; i < 5; ++i) {
        const double id = 7001 + i;
        auto order = MakeOrder(EndOrder(id));
        // Set first thing in the callback, so it shows that the callback ran. A failed ASSERT in
        // there marks the test as failed but leaves only the lambda, not the test body.
        bool opened = false;
        WhenReady<TFrmRejectOrder>(PopupSettled<TFrmRejectOrder>, [&](TFrmRejectOrder *APopup) {
            opened = true;
            ASSERT_EQ(APopup->ReasonButtons().size(), 5u);
            for (int r = 0; r < 5; ++r)
                EXPECT_EQ(APopup->ReasonButtons()[r]->Text(), QString::fromUtf8(texts[r]));
            // The first reason is chosen when the popup opens.
            EXPECT_EQ(APopup->SelectedReason(), QLatin1String(reasons[0]));
            // In round 0 this presses the reason that is already chosen, which must keep it chosen
            // and not clear it.
            ClickOn(APopup->ReasonButtons()[i]);
            EXPECT_EQ(APopup->SelectedReason(), QLatin1String(reasons[i]));
            ClickOn(APopup->ConfirmButton());
        });
        // The first is opened by a page that goes back after a reject (its window as data).
        const QVariantList data = i == 0 ? QVariantList{77} : QVariantList{};
        EXPECT_EQ(TFrmRejectOrder::Execute(nullptr, *order, data), ModalResults::mrOk)
            << reasons[i];
        EXPECT_TRUE(opened);
        // Neither the recorded calls nor SyncMessages are emptied between rounds. Round i
        // therefore expects i + 1 of each and looks at the last one; a reject sent twice in one
        // round would break the count.
        const auto rejects = Session.Variables("rejectOrder");
        ASSERT_EQ(rejects.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(rejects.back()["conditions"]["orderId"].get<double>(), id);
        EXPECT_EQ(rejects.back()["data"]["rejectType"], reasons[i]);
        EXPECT_EQ(ServerOrder(id)["status"], "REJECTED");
        ASSERT_EQ(SyncMessages.size(), static_cast<std::size_t>(i + 1));
        EXPECT_EQ(SyncMessages.back(), SyncOf("ORDER_CANCEL_SUCCEED", id));
    }
    // Five rejects, but only round 0 handed over {77}, so exactly one go-back is expected.
    EXPECT_EQ(GoBacks, 1);
}

// The same order goes through the popup twice. That works because neither the refusal nor the
// failure changes it on the server, where it is still CREATED at the end.
TEST_F(OrderEndPopups, ARejectThePlatformRefusesClosesAndAFailedOneStays)
{
    const auto order = SeedAndRead(json::array({EndOrder(7001)}), 7001);
    Session.Server().Control("refuse",
                             {{"operation", "rejectOrder"}, {"reason", "ALREADY_ACCEPTED"}});
    WhenReady<TFrmRejectOrder>(PopupSettled<TFrmRejectOrder>,
                               [](TFrmRejectOrder *APopup) { ClickOn(APopup->ConfirmButton()); });
    EXPECT_EQ(TFrmRejectOrder::Execute(nullptr, *order), ModalResults::mrCancel);
    EXPECT_EQ(Toast(), T("errors.orders.reject-rejected"));

    // A failed call keeps the popup for another try.
    Session.Server().Control("fail", {{"operationName", "rejectOrder"}, {"status", 500}});
    bool stayed = false;
    WhenReady<TFrmRejectOrder>(PopupSettled<TFrmRejectOrder>,
                               [](TFrmRejectOrder *APopup) { ClickOn(APopup->ConfirmButton()); });
    // A second wait for the same popup, which must act only after the failed call has come back.
    // PopupSettled alone already holds before the press, so the error toast is required too. The
    // toast left by the refusal above has a different text and cannot satisfy the condition early.
    WhenReady<TFrmRejectOrder>(
        [](TFrmRejectOrder *APopup) {
            return PopupSettled(APopup) && Toast() == T("errors.orders.reject-error");
        },
        [&](TFrmRejectOrder *APopup) {
            stayed = APopup->isVisible();
            ClickOn(APopup->CancelButton());
        });
    // The result is mrCancel as it was for the refusal, but here it comes from the Cancel button.
    // The stayed flag is what tells the two apart.
    EXPECT_EQ(TFrmRejectOrder::Execute(nullptr, *order), ModalResults::mrCancel);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(SyncMessages.empty());
    EXPECT_EQ(ServerOrder(7001)["status"], "CREATED");
}

TEST_F(OrderEndPopups, ARejectPopupClosesOnceItsOrderStopsWaiting)
{
    // The popup asks the server nothing: the clock stays where the test pinned it.
    SystemTime()->SetTimeSpan(0);
    // This order is built locally and never seeded, so its creation time is given as a real Unix
    // time in milliseconds instead of the plain -1 of EndOrder.
    const auto order = MakeOrder(EndOrder(7001, {{"createdAt", UnixMs(MinutesFromNow(-1))}}));
    // Both records are ACCEPTED and differ in their id, so only the id can explain why 7002 leaves
    // the popup open while 7001 closes it.
    const auto accepted = MakeOrder(EndOrder(7001, {{"status", "ACCEPTED"}}));
    const auto other = MakeOrder(EndOrder(7002, {{"status", "ACCEPTED"}}));
    bool stayedForOther = false;
    WhenReady<TFrmRejectOrder>(PopupSettled<TFrmRejectOrder>, [&](TFrmRejectOrder *APopup) {
        // Another order's record changes nothing.
        APopup->RefreshOrderPopup({}, {other.get()});
        stayedForOther = APopup->isVisible();
        APopup->RefreshOrderPopup({}, {accepted.get()});
    });
    // mrAbort sets this ending apart from a store that pressed Cancel (mrCancel) and from a reject
    // that went through (mrOk).
    EXPECT_EQ(TFrmRejectOrder::Execute(nullptr, *order), ModalResults::mrAbort);
    EXPECT_TRUE(stayedForOther);
    EXPECT_TRUE(Session.Variables("rejectOrder").empty());
}

TEST_F(OrderEndPopups, ACancellationEndsTheOrderAndItsDelivery)
{
    const json delivery = json::array(
        {{{"deliveryId", 8101}, {"status", "ALLOCATED"}, {"deliveryAgencyId", "qorvan"}}});
    const auto order = SeedAndRead(
        json::array({EndOrder(7001, {{"status", "ACCEPTED"}, {"deliveries", delivery}})}), 7001);
    bool descShown = false;
    WhenReady<TFrmCancelOrder>(PopupSettled<TFrmCancelOrder>, [&](TFrmCancelOrder *APopup) {
        // The label has to be read while the popup is open: a Qt widget does not count as visible
        // once its window is hidden.
        descShown = APopup->findChild<TFendixLabel *>(QStringLiteral("lblDesc"))->isVisible();
        ClickOn(APopup->ConfirmButton());
    });
    // The same data made the reject popup send a go-back; the cancel popup must not, which GoBacks
    // shows below.
    EXPECT_EQ(TFrmCancelOrder::Execute(nullptr, *order, {77}), ModalResults::mrOk);
    EXPECT_TRUE(descShown);
    const auto cancels = Session.Variables("cancelOrder");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0]["conditions"]["orderId"].get<double>(), 7001);
    // The single cancelOrder call ends both the order and its delivery 8101, which was still
    // ALLOCATED when the popup opened.
    const json server = ServerOrder(7001);
    EXPECT_EQ(server["status"], "CANCELED");
    EXPECT_EQ(server["deliveries"][0]["status"], "CANCELED");
    ASSERT_EQ(SyncMessages.size(), 1u);
    EXPECT_EQ(SyncMessages[0], SyncOf("ORDER_CANCEL_SUCCEED", 7001));
    ASSERT_EQ(LeftMenus.size(), 1u);
    EXPECT_TRUE(LeftMenus[0].RefreshStoreDeposit);
    EXPECT_FALSE(LeftMenus[0].RefreshDeliveryCondition);
    // The opener goes back itself.
    EXPECT_EQ(GoBacks, 0);

    // A hall order has no delivery to cancel: no line about one.
    const auto hall = MakeOrder(EndOrder(7002, {{"status", "ACCEPTED"}, {"serveType", "HALL"}}));
    // Starts as true so that the check for false below fails if the callback never ran.
    bool hallDesc = true;
    WhenReady<TFrmCancelOrder>(PopupSettled<TFrmCancelOrder>, [&](TFrmCancelOrder *APopup) {
        hallDesc = APopup->findChild<TFendixLabel *>(QStringLiteral("lblDesc"))->isVisible();
        ClickOn(APopup->CancelButton());
    });
    EXPECT_EQ(TFrmCancelOrder::Execute(nullptr, *hall), ModalResults::mrCancel);
    EXPECT_FALSE(hallDesc);
}

TEST_F(OrderEndPopups, ACancellationThatCannotBeDoneClosesWithBothTextsAndAFailureStays)
{
    const auto order = SeedAndRead(json::array({EndOrder(7001, {{"status", "FINISHED"}})}), 7001);
    WhenReady<TFrmCancelOrder>(PopupSettled<TFrmCancelOrder>,
                               [](TFrmCancelOrder *APopup) { ClickOn(APopup->ConfirmButton()); });
    EXPECT_EQ(TFrmCancelOrder::Execute(nullptr, *order), ModalResults::mrCancel);
    EXPECT_EQ(Toast(), T("messages.failed-cancel-order.INVALID_STATUS")
                           + T("messages.failed-cancel-order.failed-cancel-order"));

    // A failed call stays, and refuses to close while it runs.
    const auto open = SeedAndRead(json::array({EndOrder(7002, {{"status", "ACCEPTED"}})}), 7002);
    // The delay keeps the call running while the callback checks the busy popup; the status 500
    // arrives after that.
    Session.Server().Control("delay", {{"operationName", "cancelOrder"}, {"delayMs", 300}});
    Session.Server().Control("fail", {{"operationName", "cancelOrder"}, {"status", 500}});
    bool refusedToClose = false;
    WhenReady<TFrmCancelOrder>(PopupSettled<TFrmCancelOrder>, [&](TFrmCancelOrder *APopup) {
        ClickOn(APopup->ConfirmButton());
        EXPECT_TRUE(APopup->DataUpdating());
        EXPECT_FALSE(APopup->CancelButton()->isEnabled());
        // Esc is a way out that does not go through the disabled Cancel button, so it is tried
        // separately.
        PressKey(APopup, Qt::Key_Escape);
        refusedToClose = APopup->isVisible();
    });
    // Waits until the failure has been reported. The popup is then no longer busy, and Cancel
    // closes it.
    WhenReady<TFrmCancelOrder>(
        [](TFrmCancelOrder *APopup) {
            return PopupSettled(APopup) && Toast() == T("errors.orders.cannot-cancel");
        },
        [](TFrmCancelOrder *APopup) { ClickOn(APopup->CancelButton()); });
    EXPECT_EQ(TFrmCancelOrder::Execute(nullptr, *open), ModalResults::mrCancel);
    EXPECT_TRUE(refusedToClose);
    EXPECT_EQ(ServerOrder(7002)["status"], "ACCEPTED");
    EXPECT_TRUE(SyncMessages.empty());
}

TEST_F(OrderEndPopups, HidingCancelsAndPrintsTheCancellationReceipt)
{
    // Has to be open before the popup runs, because the receipt is sent to it as a result of the
    // cancellation.
    TScopedPtyPrinter printer;
    ASSERT_TRUE(printer.Line.IsOpen());
    const auto order = SeedAndRead(json::array({EndOrder(7001, {{"status", "ACCEPTED"}})}), 7001);
    WhenReady<TFrmHideOrder>(PopupSettled<TFrmHideOrder>, [](TFrmHideOrder *APopup) {
        EXPECT_TRUE(APopup->findChild<TFendixLabel *>(QStringLiteral("lblDesc01"))->isVisible());
        EXPECT_TRUE(APopup->findChild<TFendixLabel *>(QStringLiteral("lblDesc02"))->isVisible());
        ClickOn(APopup->ConfirmButton());
    });
    EXPECT_EQ(TFrmHideOrder::Execute(nullptr, *order), ModalResults::mrOk);
    EXPECT_EQ(Session.Variables("cancelOrder").size(), 1u);
    EXPECT_EQ(ServerOrder(7001)["status"], "CANCELED");
    ASSERT_EQ(SyncMessages.size(), 1u);
    EXPECT_EQ(SyncMessages[0], SyncOf("ORDER_CANCEL_SUCCEED", 7001));
    // The cancellation receipt reaches the printer after the popup has closed.
    const QByteArray receipt = printer.Line.Read(5000, 300);
    // The printer receives encoded bytes and not a QString, so the title is put through the same
    // conversion before it is searched for.
    EXPECT_TRUE(receipt.contains(
        TRawByteReceiptPrinterHelper::ToPrinterBytes(QStringLiteral("[취소 영수증]"))))
        << receipt.size();
    // Both pools must be empty before the test ends, so that no job is still using the printer
    // when it goes out of scope. It also means the alarms are checked after the printing is over.
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return HandOverPool().Pending() == 0 && ReceiptPool().Pending() == 0; }, 10000));
    EXPECT_TRUE(Alarms.empty());
}

// A receipt asked of a printer stuck in the spooler and of one that prints: once the stuck one has
// not answered for its time, the main window gets the printer alarm once; the receipt's answer
// (offline) raises no second one.
TEST(OrderReceiptPrints, AStuckPrinterBesideAWorkingOneRaisesOneAlarm)
{
    // There is no fixture behind this test, so it makes its own clock and main window.
    TManualDueClock clock;
    TMainWindowDouble main;
    TScopedPtyPrinter printer;
    ASSERT_TRUE(printer.Line.IsOpen());
    AppSettings().Default().GetPrinterDeviceSetting(1).SetSettings(
        TReceiptPrinterType::rptSpool, QStringLiteral("주방 프린터"), QString(), 0, 8, 1,
        TParityBitType::pbtNone, {TReceiptType::rctKitchen});
    const TPrinterTimings timings = ReceiptPrinterHelper().Timings();
    // Only the reply wait and the pause are cut to zero. PrinterAnswerMs keeps its value, because
    // the clock is moved by exactly that amount further down.
    TPrinterTimings quick = timings;
    quick.SerialReplyWaitMs = 0;
    quick.PauseAfterPrinterMs = 0;
    ReceiptPrinterHelper().SetTimings(quick);
    // The helper is shared, so without this the tests that follow would run with the shortened
    // timings. The guard refers to timings, which is declared earlier and so outlives it.
    const auto restore = qScopeGuard([&timings] { ReceiptPrinterHelper().SetTimings(timings); });
    THangingSpooler spooler(TReceiptPrintResultType::rprtSuccess, 0);
    // Jobs are held by printer name, so this must be the name given to device 1 above.
    spooler.HoldJobsOf(QStringLiteral("주방 프린터"));

    const TOrder order;
    bool ended = false;
    PrintOrderReceiptsInBackground(order, false, true, [&ended] { ended = true; });
    QByteArray received;
    // Waits until both printers are where they should be: bytes have come out of the working one
    // and one job is held for the other. The reads are short so that events are processed between
    // them.
    ASSERT_TRUE(ProcessEventsUntil([&] {
        received += printer.Line.Read(5, 5);
        return !received.isEmpty() && spooler.JobsHeld() == 1;
    }));
    // The working printer has printed, yet the whole request is not over while the other one has
    // not answered.
    EXPECT_FALSE(ended);
    ASSERT_TRUE(GuiThreadAnswers()); // the dispatcher knows the stuck job began
    // Lets the answer time run out without really waiting for it.
    clock.Advance(ReceiptPrinterHelper().Timings().PrinterAnswerMs);
    ASSERT_TRUE(ProcessEventsUntil([&ended] { return ended; }));
    EXPECT_EQ(main.Count(UmAddAlarm::Id), 1);
}

} // namespace
