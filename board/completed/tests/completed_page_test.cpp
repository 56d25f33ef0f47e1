/*
 * Seeds a session with JSON orders, opens the page on one of them and clicks its buttons, reading
 * the outcome from the widgets and from the reorder messages the fixture records. A popup runs
 * modally inside the click that opens it, so a test registers its WhenReady callback first and
 * then clicks; by the time the click returns, the popup has been handled and closed. Reads are
 * asynchronous, so the tests wait on the page's counters or state before checking it. Times are
 * minutes relative to the fixture's clock, negative for the past. The picture tests at the end
 * reuse the same fixture, once per style set.
 */
#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCompletedOrderDetailMain.h"
#include "UFrameNotificationParts.h"
#include "UFrameOrderPaymentsInfo.h"
#include "UFrmCannotReorder.h"
#include "UFrmCreateReorder.h"
#include "UHandOvers.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

// The completed-order page against the stand-in's finished orders, with real clicks: the order
// and its payments with their popup, the reorder inside and past its three hours on the pinned
// clock, and the reorder question itself; pictures of the page and its popups in both style
// sets on a small and a large window.

using namespace action_test;

namespace {

// Serves both as the id in the seeded JSON and as the id the page is asked for. It is a double
// like the ids of the page; whole numbers of this size are exact in a double, so comparing with
// EXPECT_EQ is sound.
constexpr double kOrderId = 6201;

// Builds a payment tied to delivery 8201, the one delivery FinishedOrder creates. That link is
// what lets a popup row show the rider's phone, so change the two ids together.
json PaymentJson(int AId, const char *AMethod, std::int64_t ACharge, double AMinutes,
                 bool ACanceled)
{
    // Approval, creation and update share this moment. A cancelled payment gets canceledAt 300000
    // ms, which is 5 minutes, later; an uncancelled one gets null.
    const auto at = UnixMs(MinutesFromNow(AMinutes));
    return {{"paymentId", AId},
            {"orderId", kOrderId},
            {"storeId", 101},
            {"deliveryAgencyId", "qorvan"},
            {"deliveryId", 8201},
            {"paymentMethod", AMethod},
            {"cardCompany", "신한카드"},
            {"cardNumber", "4518-42**-****-1004"},
            {"vanCompany", "KIS"},
            {"approvalNumber", "71234509"},
            {"approvalAt", at},
            {"instalment", 0},
            {"charge", ACharge},
            {"canceledAt", ACanceled ? json(at + 300000) : json()},
            {"cancelReason", nullptr},
            {"isCanceled", ACanceled},
            {"createdAt", at},
            {"updatedAt", at}};
}

// A delivery finished AFinishedMinutes ago, paid at the door by card.
json FinishedOrder(double AFinishedMinutes)
{
    // The other times hang on the finish. With -30 the order was created 80 minutes ago, accepted
    // 75 ago, its first payment approved 60 ago and cancelled 55 ago, the second approved 32 ago.
    // The delivery's card price equals the one charge that stands, 23500, which is why the page's
    // total is expected in the primary colour; changing one amount alone turns that check.
    return {
        {"orderId", kOrderId},
        {"orderAgencyId", "marvento"},
        {"orderAgencyOrderId", "B2K7-0412"},
        {"orderType", "FOR_ORDER"},
        {"status", "FINISHED"},
        {"serveType", "DELIVERY"},
        {"createdAt", UnixMs(MinutesFromNow(AFinishedMinutes - 50))},
        {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
        {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
        {"dropAddressDetail", "12층 1201호"},
        {"totalPayPrice", 23500},
        {"actualPayPrice", 23500},
        {"paymentCardPrice", 23500},
        {"orderProducts",
         json::array(
             {{{"name", "양념치킨"}, {"unitPrice", 20000}, {"quantity", 1}, {"totalPrice", 20000}},
              {{"name", "치즈볼"}, {"unitPrice", 3500}, {"quantity", 1}, {"totalPrice", 3500}}})},
        {"deliveries", json::array({{{"deliveryId", 8201},
                                     {"deliveryAgencyId", "qorvan"},
                                     {"deliveryType", "AGENCY"},
                                     {"status", "DROP_FINISHED"},
                                     {"driverPhone", "01055512345"},
                                     {"paymentCardPrice", 23500},
                                     {"totalDeliveryPrice", 4000}}})},
        {"payments", json::array({PaymentJson(1, "CARD", 23500, AFinishedMinutes - 30, true),
                                  PaymentJson(2, "CARD", 23500, AFinishedMinutes - 2, false)})},
        {"orderStatuses",
         json::array({{{"orderStatusId", 1},
                       {"status", "ACCEPTED"},
                       {"changedAt", UnixMs(MinutesFromNow(AFinishedMinutes - 45))}},
                      {{"orderStatusId", 2},
                       {"status", "FINISHED"},
                       {"changedAt", UnixMs(MinutesFromNow(AFinishedMinutes))}}})}};
}

// Cancels APopup when a step ends early (a failed assertion) without closing it: a broken step
// never leaves the test waiting on the modal run.
auto CancelUnlessClosed(TFendixPopupForm *APopup, const bool &AClosed)
{
    // The flag is captured by reference, so callers declare it before the guard: locals are
    // destroyed in reverse order, and the guard still reads a live flag. Callers set it to true
    // just before the click that closes the popup, so that the guard does not replace the popup's
    // own result with mrCancel.
    return qScopeGuard([APopup, &AClosed] {
        if (!AClosed)
            APopup->SetModalResult(ModalResults::mrCancel);
    });
}

// Holds the page under test and the reorder messages it caused. The page is attached on first use
// and kept for the rest of the test, so several reads can go through the same frame.
class CompletedPage : public OrderActionTest
{
protected:
    void SetUp() override
    {
        OrderActionTest::SetUp();
        // Stands at the receiving end of the reorder message and copies out what it carries. When
        // the parent instance is not a TOrder the cast gives null and the id is recorded as 0, so
        // the comparison with the expected id fails instead of the handler crashing.
        Main.On<UmCreateReorder>([this](UmCreateReorder &AMsg) {
            auto *parent = dynamic_cast<TOrder *>(AMsg.ParentOrderInstance);
            Reorders.push_back({parent != nullptr ? parent->GetOrderId() : 0, AMsg.ReorderType,
                                AMsg.ReorderReason});
        });
    }
    void TearDown() override
    {
        // The page goes before the base fixture's own teardown. A test that never opened one
        // leaves the pointer null, which delete accepts.
        delete Page;
        OrderActionTest::TearDown();
    }

    // The page on the main form, showing the order read from the stand-in.
    void OpenPage(bool AReadOnly = false)
    {
        if (Page == nullptr)
            Page = TFrameCompletedOrderDetailMain::Attach(MainForm->Back, 0);
        // The count is taken before the read starts and then has to grow. Waiting for visible
        // content would not do: on a second call the page may still show the earlier order and the
        // wait would end at once. A failed ASSERT here leaves this helper, not the calling test.
        const int shown = Page->RepliesShown();
        Page->RefreshOrder(kOrderId, AReadOnly);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Page->RepliesShown() > shown; }, 10000))
            << LogText().toStdString();
    }

    // Plain values rather than the message itself, so the checks after the click do not depend on
    // the parent order still being alive.
    struct TReorder
    {
        double ParentId;
        TOrdersReorderType Type;
        QString Reason;
    };
    std::vector<TReorder> Reorders;
    TFrameCompletedOrderDetailMain *Page = nullptr;
};

// The total shows that cancelled payments are left out: two charges of 23500 were seeded, one
// cancelled, and the page must say 23,500 and not 47,000. The popup must list both all the same.
TEST_F(CompletedPage, AFinishedOrderShowsItsSectionsAndPaymentsAndThePopupListsThem)
{
    Session.SeedOrders(json::array({FinishedOrder(-30)}));
    OpenPage();
    EXPECT_TRUE(Page->ContentShown());
    EXPECT_FALSE(Page->SkeletonShown());
    EXPECT_TRUE(Page->ReorderButton()->isVisible());
    EXPECT_FALSE(Page->DropImageButton()->isVisible());
    TFrameOrderPaymentsInfo *payments = Page->PaymentsInfo();
    ASSERT_TRUE(payments->isVisible());
    EXPECT_EQ(payments->TotalLabel()->Text(), QStringLiteral("23,500"));
    EXPECT_EQ(payments->KindLabel()->Text(), T("text.Commons.paymentPaidByCard"));
    // What the rider collected: the primary colour, not red.
    EXPECT_EQ(payments->TotalLabel()->StyleId(), QStringLiteral("labels-body2-medium-primary"));

    bool listed = false;
    // The checks in the callback run only if the popup really opens. The flag is set after the row
    // checks, so a popup that never came, or an ASSERT that left early, shows up as listed still
    // being false.
    WhenReady<TFrmShowPayments>(PopupSettled<TFrmShowPayments>, [&](TFrmShowPayments *APopup) {
        bool closed = false;
        const auto guard = CancelUnlessClosed(APopup, closed);
        const QList<TFrameShowPaymentItem *> rows = APopup->ShownRows();
        ASSERT_EQ(rows.size(), 2);
        // The JSON holds the cancelled payment first, approved 60 minutes ago, and the standing
        // one second, approved 32 minutes ago. Finding them the other way round proves the sorting
        // by approval time.
        EXPECT_EQ(rows[0]->KindLabel()->Text(), T("text.Orders.Commons.CardApproved"));
        EXPECT_EQ(rows[1]->KindLabel()->Text(), T("text.Orders.Commons.CardApprovalCanceled"));
        // The number comes from the delivery the payment names, seeded as 01055512345 and shown
        // with its dashes.
        EXPECT_EQ(rows[0]->RiderLabel()->Text(), QStringLiteral("010-5551-2345"));
        EXPECT_LT(rows[0]->y(), rows[1]->y());
        // Card rows are the high ones.
        EXPECT_EQ(rows[0]->height(), ScaledPixels(APopup, 132));
        listed = true;
        closed = true;
        ClickOn(APopup->findChild<TFendixButton *>(QStringLiteral("btnClose")));
    });
    ClickOn(payments->DetailButton());
    EXPECT_TRUE(listed);
}

// The page a balance history's delivery number opens (read-only) on an order whose read fails:
// no skeleton is left standing; the page says what failed, and its retry shows the order.
TEST_F(CompletedPage, AnOrderNotReadIsSaidAndItsRetryShowsIt)
{
    Session.SeedOrders(json::array({FinishedOrder(-30)}));
    // The failure is never withdrawn in this test, so the retry below relies on the first read
    // having used it up. The order itself stays seeded and is there for the second read.
    Session.Server().Control(
        "fail", {{"status", 502}, {"operationName", "order"}, {"body", "bad gateway"}});
    Page = TFrameCompletedOrderDetailMain::Attach(MainForm->Back, 0);
    Page->RefreshOrder(kOrderId, true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadFailedShown(); }, 10000))
        << LogText().toStdString();
    EXPECT_FALSE(Page->SkeletonShown());
    EXPECT_FALSE(Page->ContentShown());
    TFrameShowError *failed = Page->ReadFailedFrame();
    EXPECT_EQ(failed->MessageLabel()->Text(), T("errors.orders.read-error"));
    ASSERT_TRUE(failed->RetryButton()->isVisible());
    EXPECT_TRUE(StandsWhole(MainForm.get(), failed->RetryButton()));

    // Counted before the click, so that exactly one more afterwards proves the button starts a
    // single read and not two.
    const int started = Page->ReadsStarted();
    ClickOn(failed->RetryButton());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ContentShown(); }, 10000))
        << LogText().toStdString();
    EXPECT_EQ(Page->ReadsStarted(), started + 1);
    EXPECT_FALSE(Page->ReadFailedShown());
    EXPECT_FALSE(Page->SkeletonShown());
    // Nobody hands the id or the read-only flag to the page a second time; the retry has to repeat
    // those of the read that failed.
    EXPECT_EQ(Page->OrderId(), kOrderId);
    // Still the read-only page the link opened.
    EXPECT_TRUE(Page->ReadOnly());
    EXPECT_FALSE(Page->ReorderButton()->isVisible());
}

// The limit is 180 minutes and the order ended 179 ago. Because the clock does not run on by
// itself, the last minute cannot slip away while the popup is being clicked.
TEST_F(CompletedPage, AReorderInsideThreeHoursAsksTheReasonAndSendsIt)
{
    // Finished 2 h 59 min ago on the pinned clock.
    Session.SeedOrders(json::array({FinishedOrder(-179)}));
    OpenPage();
    bool asked = false;
    WhenReady<TFrmCreateReorder>(PopupSettled<TFrmCreateReorder>, [&](TFrmCreateReorder *APopup) {
        asked = true;
        bool closed = false;
        const auto guard = CancelUnlessClosed(APopup, closed);
        // The list of kinds opens at once; a kind without a reason leaves the memo shut.
        ASSERT_TRUE(APopup->TypeList()->isVisible());
        // Choosing a kind closes the list and writes its name into the box. Overload takes no
        // reason, so confirming goes through with an empty one, as the recorded message shows at
        // the end.
        ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortOverload));
        EXPECT_FALSE(APopup->TypeList()->isVisible());
        EXPECT_EQ(APopup->TypeBox()->Text(), T("text.Orders.Commons.reorderTypes.OVERLOAD"));
        EXPECT_FALSE(APopup->ReasonMemo()->isEnabled());
        closed = true;
        ClickOn(APopup->ConfirmButton());
    });
    ClickOn(Page->ReorderButton());
    ASSERT_TRUE(asked);
    ASSERT_EQ(Reorders.size(), 1u);
    EXPECT_EQ(Reorders[0].ParentId, kOrderId);
    EXPECT_EQ(Reorders[0].Type, TOrdersReorderType::ortOverload);
    EXPECT_TRUE(Reorders[0].Reason.isEmpty());
}

// At 181 minutes the check comes before the question, so the refusal opens in its place and no
// message is recorded.
TEST_F(CompletedPage, AReorderPastThreeHoursSaysSoAndReadsTheOrderAgain)
{
    Session.SeedOrders(json::array({FinishedOrder(-181)}));
    OpenPage();
    // Taken before the click, because the new read belongs to the refusal's handling and might be
    // answered before a later count.
    const int replies = Page->RepliesShown();
    EXPECT_TRUE(ClickInPopup<TFrmCannotReorder>(
        Page->ReorderButton(), [](TFrmCannotReorder *APopup) { return APopup->ConfirmButton(); }));
    EXPECT_EQ(VisibleTopLevel<TFrmCreateReorder>(), nullptr);
    EXPECT_TRUE(Reorders.empty());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->RepliesShown() > replies; }, 10000));
    EXPECT_EQ(Page->OrderId(), kOrderId);
}

TEST_F(CompletedPage, AReorderAnsweredPastThreeHoursIsRefused)
{
    // Asked at 2 h 59 min, answered past 3 h: the second check refuses it.
    Session.SeedOrders(json::array({FinishedOrder(-179)}));
    OpenPage();
    bool told = false;
    WhenReady<TFrmCreateReorder>(PopupSettled<TFrmCreateReorder>, [&](TFrmCreateReorder *APopup) {
        bool closed = false;
        const auto guard = CancelUnlessClosed(APopup, closed);
        ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortClaimProduct));
        // The order's timestamps were fixed when it was seeded, so moving the clock 2 minutes on
        // makes its age 179 + 2 = 181 minutes. This must happen after the question has opened, or
        // the first check would already refuse.
        Clock->Set(MinutesFromNow(2));
        // Registered from inside the question's callback and ahead of the confirming click, since
        // the refusal follows from that click. Both popups are finished when the outer click
        // returns, so told can be checked straight after it.
        WhenReady<TFrmCannotReorder>(PopupSettled<TFrmCannotReorder>,
                                     [&](TFrmCannotReorder *ACannot) {
                                         told = true;
                                         ClickOn(ACannot->ConfirmButton());
                                     });
        closed = true;
        ClickOn(APopup->ConfirmButton());
    });
    ClickOn(Page->ReorderButton());
    EXPECT_TRUE(told);
    EXPECT_TRUE(Reorders.empty());
}

// While the store answers the question the page may read an order again: still reading it, or
// showing another order whose three hours are over. The answer is for the order pressed on, and
// its own window decides.
TEST_F(CompletedPage, TheAnswerReordersTheOrderPressedOnWhateverThePageShowsMeanwhile)
{
    // This order ended 4 hours ago and the one pressed on 1 hour ago. If the page's current order
    // decided, the answer would be refused; if it were merely used as the parent, the message
    // would carry 6202.
    constexpr double kOtherOrderId = 6202;
    json other = FinishedOrder(-240);
    other["orderId"] = kOtherOrderId;
    struct TCase
    {
        // The first case confirms while its read may still be under way; the second waits until
        // the other order has been shown, so the page has truly changed underneath the question.
        const char *Name;
        double ReadMeanwhile;
        bool WaitForTheRead;
    };
    const TCase cases[] = {
        {"the same order still being read", kOrderId, false},
        {"another order past its three hours", kOtherOrderId, true},
    };
    for (const TCase &c : cases) {
        // The seeding and the opening are repeated for each case because the last one may have
        // left the page elsewhere, and the recorded messages are cleared so that one parent id is
        // expected per pass.
        Session.SeedOrders(json::array({FinishedOrder(-60), other}));
        OpenPage();
        Reorders.clear();
        int refused = 0;
        // No refusal is expected, yet one would open modally and hold the test. Counting and
        // closing it turns that into a failed check on refused.
        const TWindowWatch closeRefusals([&refused] {
            if (auto *cannot = VisibleTopLevel<TFrmCannotReorder>()) {
                ++refused;
                cannot->SetModalResult(ModalResults::mrOk);
            }
        });
        bool asked = false;
        WhenReady<TFrmCreateReorder>(
            PopupSettled<TFrmCreateReorder>, [&](TFrmCreateReorder *APopup) {
                asked = true;
                bool closed = false;
                const auto guard = CancelUnlessClosed(APopup, closed);
                ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortOverload));
                const int shown = Page->RepliesShown();
                Page->RefreshOrder(c.ReadMeanwhile, false);
                if (c.WaitForTheRead) {
                    ASSERT_TRUE(
                        ProcessEventsUntil([&] { return Page->RepliesShown() > shown; }, 10000));
                }
                closed = true;
                ClickOn(APopup->ConfirmButton());
            });
        ClickOn(Page->ReorderButton());
        ASSERT_TRUE(asked) << c.Name;
        EXPECT_EQ(refused, 0) << c.Name;
        std::vector<double> parents;
        for (const TReorder &reorder : Reorders)
            parents.push_back(reorder.ParentId);
        // Comparing whole lists checks the number of messages and their parent in one step: a
        // missing, doubled or wrongly addressed reorder fails alike.
        EXPECT_EQ(parents, std::vector<double>{kOrderId}) << c.Name;
        // A read left under way by the first case must end here, or its reply could be taken for
        // the one the next pass waits for.
        TStandInSession::WaitForIdle();
    }
}

// Runs the question without the page, calling Execute directly. The callback can look at params
// while the popup is open, and the final values are checked after Execute has returned.
TEST_F(CompletedPage, TheReorderQuestionAsksAReasonOnlyForMistakesAndOther)
{
    TReorderParams params;
    params.ReorderType = TOrdersReorderType::ortEtc; // reset when the popup shows
    bool checked = false;
    WhenReady<TFrmCreateReorder>(PopupSettled<TFrmCreateReorder>, [&](TFrmCreateReorder *APopup) {
        checked = true;
        bool closed = false;
        const auto guard = CancelUnlessClosed(APopup, closed);
        EXPECT_EQ(params.ReorderType, TOrdersReorderType::ortNone);
        EXPECT_EQ(APopup->CountLabel()->Text(), QStringLiteral("0/40"));
        EXPECT_FALSE(APopup->ConfirmButton()->isEnabled()); // nothing chosen yet
        ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortEtc));
        EXPECT_TRUE(APopup->ReasonMemo()->isEnabled());
        // Other without a reason: the error, and the popup stays.
        ClickOn(APopup->ConfirmButton());
        EXPECT_TRUE(APopup->ErrorLabel()->isVisible());
        EXPECT_TRUE(APopup->isVisible());
        // Five characters with the space, hence 5/40. Entering text is also what takes the error
        // away, without another confirm.
        APopup->ReasonMemo()->InnerMemo()->insertPlainText(QStringLiteral("반찬 빠짐"));
        EXPECT_FALSE(APopup->ErrorLabel()->isVisible());
        EXPECT_EQ(APopup->CountLabel()->Text(), QStringLiteral("5/40"));
        // Another kind without a reason empties and shuts the memo.
        ClickOn(APopup->TypeBox());
        ASSERT_TRUE(APopup->TypeList()->isVisible());
        ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortClaimProduct));
        EXPECT_FALSE(APopup->ReasonMemo()->isEnabled());
        EXPECT_TRUE(APopup->ReasonMemo()->Text().isEmpty());
        // Back to a store mistake: a reason of more than 40 characters stops at 40.
        ClickOn(APopup->TypeBox());
        ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortMistakeStore));
        // The memo was emptied by the kind chosen in between, so counting starts at 0 and 40 of
        // the 45 typed characters stay. Had the earlier text survived, the reason returned would
        // not be forty times the same letter.
        QTest::keyClicks(APopup->ReasonMemo()->InnerMemo(), QString(45, QLatin1Char('a')));
        EXPECT_EQ(APopup->ReasonMemo()->Text().size(), 40);
        EXPECT_EQ(APopup->CountLabel()->Text(), QStringLiteral("40/40"));
        closed = true;
        ClickOn(APopup->ConfirmButton());
    });
    EXPECT_EQ(TFrmCreateReorder::Execute(nullptr, params), ModalResults::mrOk);
    EXPECT_TRUE(checked);
    EXPECT_EQ(params.ReorderType, TOrdersReorderType::ortMistakeStore);
    EXPECT_EQ(params.ReorderReason, QString(40, QLatin1Char('a')));
}

// ---- Pictures

class CompletedShots : public CompletedPage, public ::testing::WithParamInterface<const char *>
{
protected:
    // The style name is set before the inherited setup runs, so that it is already in place when
    // the fixture builds its surroundings.
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        CompletedPage::SetUp();
    }

    // Takes five pictures of one window size: the failed read, the page, the payments popup, the
    // reorder list and the reorder error. ASize goes into the file names alone; the caller sizes
    // the window beforehand.
    void ShootAll(const QString &ASize)
    {
        const QString set = QString::fromLatin1(GetParam());
        // The page saying its read failed, with its retry.
        if (Page == nullptr)
            Page = TFrameCompletedOrderDetailMain::Attach(MainForm->Back, 0);
        // Asked for again on every call, since the OpenPage below needs a read that succeeds and
        // the failure has been spent by then.
        Session.Server().Control(
            "fail", {{"status", 502}, {"operationName", "order"}, {"body", "bad gateway"}});
        Page->RefreshOrder(kOrderId, true);
        ASSERT_TRUE(ProcessEventsUntil([&] { return Page->ReadFailedShown(); }, 10000));
        ShootWindow(QStringLiteral("completed"), QStringLiteral("read_failed_") + ASize, set,
                    MainForm.get());
        OpenPage();
        ShootWindow(QStringLiteral("completed"), QStringLiteral("page_") + ASize, set,
                    MainForm.get());
        WhenReady<TFrmShowPayments>(PopupSettled<TFrmShowPayments>, [&](TFrmShowPayments *APopup) {
            ShootWindow(QStringLiteral("completed"), QStringLiteral("payments_") + ASize, set,
                        APopup);
            APopup->SetModalResult(ModalResults::mrAbort);
        });
        ClickOn(Page->PaymentsInfo()->DetailButton());
        WhenReady<TFrmCreateReorder>(
            PopupSettled<TFrmCreateReorder>, [&](TFrmCreateReorder *APopup) {
                ShootWindow(QStringLiteral("completed"), QStringLiteral("reorder_list_") + ASize,
                            set, APopup);
                ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortEtc));
                // Confirming this kind without a reason keeps the popup open with its error
                // showing, which is the state to be pictured. The popup is then closed by its
                // result.
                ClickOn(APopup->ConfirmButton());
                ShootWindow(QStringLiteral("completed"), QStringLiteral("reorder_error_") + ASize,
                            set, APopup);
                APopup->SetModalResult(ModalResults::mrCancel);
            });
        ClickOn(Page->ReorderButton());
    }
};

TEST_P(CompletedShots, ThePageAndItsPopupsOnASmallAndALargeWindow)
{
    // Finished 30 minutes ago, well inside the three hours, so the reorder button opens the
    // question and not the refusal.
    Session.SeedOrders(json::array({FinishedOrder(-30)}));
    MainForm->resize(1024, 728);
    ShootAll(QStringLiteral("small"));
    // Scales by 3/2 with the page already attached, so the large pictures show an existing page
    // rescaled and not one built at the new size.
    ChangeScale(MainForm.get(), 3, 2);
    MainForm->resize(1920, 1080);
    ShootAll(QStringLiteral("large"));
}

// Runs the picture test once for each style set; the parameter becomes the style name and the set
// under which the pictures are stored.
INSTANTIATE_TEST_SUITE_P(Sets, CompletedShots, StyleSets(), StyleSetName);

} // namespace
