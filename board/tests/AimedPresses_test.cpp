// Every press acts on what staff aimed at, in the signed-in main window on the stand-in with
// input through its windows. A button that closes or replaces its page or popup, pressed twice
// fast (70 ms apart): the first press does its work once, and the second, which lands on whatever
// came under the finger (the board's cards, the page beneath, the title bar), reaches no widget.
// And the first press after the focus went elsewhere and came back reaches what it was aimed at.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UConvertUtils.h"
#include "UDataAccess.GraphQLModules.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixMemoEdits.h"
#include "UFendixTabControls.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameCurrentOrders.h"
#include "UFrameEditOrderProducts.h"
#include "UFrameLeftMenu.h"
#include "UFrameModifyOrder.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderProductsPicker.h"
#include "UFrameTitleBarCurrentOrderDetail.h"
#include "UFrmMain.h"
#include "UFrmPopupMessage.h"
#include "UFrmRejectOrder.h"
#include "UFrmToastMessage.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UWindowMessageQueue.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// The widgets a press or a double click reaches while it lives (the window system's presses
// a window hands to its widgets; what the program sends itself is left out).
class TPressProbe final : public QObject
{
public:
    TPressProbe() { qApp->installEventFilter(this); }
    ~TPressProbe() override { qApp->removeEventFilter(this); }
    std::vector<std::string> Reached;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if ((AEvent->type() == QEvent::MouseButtonPress
             || AEvent->type() == QEvent::MouseButtonDblClick)
            && AWatched->isWidgetType() && AEvent->spontaneous())
            Reached.push_back(std::string(AWatched->metaObject()->className()) + " "
                              + AWatched->objectName().toStdString());
        return false;
    }
};

QPoint CentreOf(const QWidget *AWidget)
{
    return AWidget->mapToGlobal(AWidget->rect().center());
}

enum class TCloser {
    ckSheetsDeliveryRequest,
    ckModifyPagesSave,
    ckPickersChoice,
    ckDetailPagesBack,
    ckRejectPopupsConfirm,
    ckMessagePopupsOk
};

struct TCloserCase
{
    const char *Name;
    TCloser Closer;
};

void PrintTo(const TCloserCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class ClosingDoublePress : public TMainWindowTest, public ::testing::WithParamInterface<TCloserCase>
{
protected:
    static json ServerOrder(double AOrderId)
    {
        for (const json &order : Server->Control("orders"))
            if (order.value("orderId", 0.0) == AOrderId)
                return order;
        return json();
    }
    static void OpenDetail(TFrmMain &AMain, double AOrderId)
    {
        UmShowCurrentOrderDetail open;
        open.OrderId = AOrderId;
        WindowMessages::Send(open);
        ASSERT_TRUE(ProcessEventsUntil(
            [&] {
                return AMain.CurrentOrderDetailPage() != nullptr
                       && AMain.CurrentOrderDetailPage()->ContentShown();
            },
            10000));
    }
    static bool Idle() { return GraphQLModule().RunningThreadCount() == 0; }

    // A reorder sheet of a finished demo order, paid by card, ready to be sent.
    static void FillASheet(TFrmMain &AMain)
    {
        const double parentId = DemoOrderId(AMain, QStringLiteral("DEMO-2"));
        json parent = ServerOrder(parentId);
        const std::int64_t finishedAt = TConvertUtil::DateTimeToUnix(SystemNow()) - 3600 * 1000;
        parent["status"] = "FINISHED";
        parent["orderStatuses"] = json::array({{{"orderStatusId", 1},
                                                {"orderId", parentId},
                                                {"status", "FINISHED"},
                                                {"changedAt", finishedAt}}});
        TOrder order;
        ASSERT_TRUE(order.FromJson(parent));
        UmCreateReorder reorder;
        reorder.ParentOrderInstance = &order;
        reorder.ReorderType = TOrdersReorderType::ortMissoutProduct;
        reorder.ReorderReason = QStringLiteral("음료가 빠졌습니다");
        WindowMessages::Send(reorder);
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return AMain.CreateOrdersPage() != nullptr && AMain.IsTopPage(AMain.CreateOrdersPage());
        }));
        TFrameCreateOrder *editor = AMain.CreateOrdersPage()->Editor();
        ClickOn(editor->Confirm());
        TypeInto(editor->ProductPrice(), QStringLiteral("18000"));
        LeaveBox(editor->ProductPrice());
        ClickOn(editor->Card());
        ASSERT_TRUE(ProcessEventsUntil([&] { return editor->Primary()->isEnabled(); }, 10000));
    }

    // Runs the case's first press and waits for what it leads to: the double press, its second
    // press still to come, and the page that shows then.
    std::optional<TDoublePress> FirstPress(TFrmMain &AMain, const TFendixContentFrame *&APage)
    {
        switch (GetParam().Closer) {
        case TCloser::ckSheetsDeliveryRequest: {
            FillASheet(AMain);
            TDoublePress press(CentreOf(AMain.CreateOrdersPage()->Editor()->Primary()));
            press.First();
            APage = AMain.CurrentOrdersPage();
            if (!ProcessEventsUntil([&] { return AMain.IsTopPage(APage) && Idle(); }, 15000))
                return std::nullopt;
            return press;
        }
        case TCloser::ckModifyPagesSave: {
            const double orderId = DemoOrderId(AMain, QStringLiteral("DEMO-2"));
            OpenDetail(AMain, orderId);
            UmModifyOrderDetails modify;
            modify.OrderId = orderId;
            modify.ModifyType = TOrderModifyType::omtNormal;
            modify.ReadOrderFirst = true;
            WindowMessages::Send(modify);
            TFrameModifyOrder *page = nullptr;
            if (!ProcessEventsUntil([&] {
                    page = AMain.ModifyOrderPage();
                    return page != nullptr && AMain.IsTopPage(page) && page->Order() != nullptr
                           && !page->DataUpdating() && Idle();
                }))
                return std::nullopt;
            page->Memo()->InnerMemo()->setFocus(Qt::MouseFocusReason);
            QTest::keyClicks(page->Memo()->InnerMemo(), QStringLiteral("ring twice"));
            AMain.BackButton()->setFocus(Qt::TabFocusReason);
            if (!ProcessEventsUntil([&] { return page->Primary()->isEnabled(); }, 10000))
                return std::nullopt;
            TDoublePress press(CentreOf(page->Primary()));
            press.First();
            APage = AMain.CurrentOrderDetailPage();
            if (!ProcessEventsUntil([&] { return AMain.IsTopPage(APage) && Idle(); }, 10000))
                return std::nullopt;
            return press;
        }
        case TCloser::ckPickersChoice: {
            TFendixTabHeader *tabs = AMain.LeftMenu()->TabHeader();
            ClickOn(tabs, tabs->SlotRect(0).center().toPoint());
            if (!ProcessEventsUntil([&] { return AMain.CreateOrdersPage() != nullptr; }))
                return std::nullopt;
            ClickOn(AMain.CreateOrdersPage()->Editor()->ShowMenu());
            const auto filled = [&] {
                const TFrameContentOrderProducts *picker = AMain.OrderProductsPicker();
                return picker != nullptr && AMain.IsTopPage(picker) && !picker->Grid()->Loading()
                       && !picker->Grid()->PageProducts().isEmpty();
            };
            if (!ProcessEventsUntil(filled))
                return std::nullopt;
            AMain.OrderProductsPicker()->Grid()->ClickRow(0);
            TDoublePress press(CentreOf(AMain.OrderProductsPicker()->Editor()->FinishButton()));
            press.First();
            APage = AMain.CreateOrdersPage();
            if (!ProcessEventsUntil([&] { return AMain.IsTopPage(APage); }))
                return std::nullopt;
            return press;
        }
        case TCloser::ckDetailPagesBack: {
            OpenDetail(AMain, DemoOrderId(AMain, QStringLiteral("DEMO-2")));
            TDoublePress press(CentreOf(AMain.BackButton()));
            press.First();
            APage = AMain.CurrentOrdersPage();
            if (!ProcessEventsUntil([&] { return AMain.IsTopPage(APage); }))
                return std::nullopt;
            return press;
        }
        case TCloser::ckRejectPopupsConfirm: {
            OpenDetail(AMain, DemoOrderId(AMain, QStringLiteral("DEMO-11"))); // awaits acceptance
            std::optional<TDoublePress> press;
            WhenReady<TFrmRejectOrder>(
                [](TFrmRejectOrder *APopup) {
                    return PopupSettled(APopup) && !APopup->ReasonButtons().empty();
                },
                [&](TFrmRejectOrder *APopup) {
                    ClickOn(APopup->ReasonButtons()[2]);
                    press.emplace(CentreOf(APopup->ConfirmButton()));
                    press->First();
                });
            ClickOn(AMain.CurrentOrderDetailPage()->DetailTitleBar()->RejectButton());
            APage = AMain.CurrentOrdersPage();
            if (!press || !ProcessEventsUntil([&] { return AMain.IsTopPage(APage) && Idle(); }))
                return std::nullopt;
            return press;
        }
        case TCloser::ckMessagePopupsOk: {
            std::optional<TDoublePress> press;
            WhenReady<TFrmPopupMessage>(PopupSettled<TFrmPopupMessage>,
                                        [&](TFrmPopupMessage *APopup) {
                                            press.emplace(CentreOf(APopup->Button1()));
                                            press->First();
                                        });
            const int result =
                TFrmPopupMessage::ShowPopup(&AMain, nullptr, QStringLiteral("저장했습니다."),
                                            QString(), TPopupMsgType::pmtInfo);
            EXPECT_EQ(result, ModalResults::mrOk);
            APage = AMain.CurrentOrdersPage();
            return press;
        }
        }
        return std::nullopt;
    }
};

TEST_P(ClosingDoublePress, TheSecondPressReachesNothingOfWhatCameUnderIt)
{
    TFrmMain main;
    ShowDemoWindow(main);
    // The kit's clock stands from here on (what moves jumps to its end): the second press comes
    // a moment after the first, however long the first one's work took here.
    TManualAnimationClock kit;
    kit.Driver.SetJumpToEnd(true);
    const TFendixContentFrame *page = nullptr;
    std::optional<TDoublePress> press = FirstPress(main, page);
    ASSERT_TRUE(press.has_value()) << DumpLogs();
    ASSERT_TRUE(main.IsTopPage(page));
    const int pages = main.PageCount();

    TPressProbe probe;
    // A popup the second press opened would hold the test in its modal run: it is told and
    // closed.
    auto popup = std::make_shared<std::string>();
    WhenShown<TFendixPopupForm>(
        [popup](TFendixPopupForm *APopup) {
            *popup = APopup->metaObject()->className();
            APopup->SetModalResult(ModalResults::mrCancel);
        },
        2000);
    press->Second();
    ProcessEventsFor(100);
    EXPECT_EQ(probe.Reached, std::vector<std::string>{});
    // Nothing opened: the page the first press led to stays, with no popup over it.
    EXPECT_EQ(*popup, "");
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_EQ(main.PageCount(), pages);
    TFrmToastMessage::FreeToast();
}

INSTANTIATE_TEST_SUITE_P(
    Closers, ClosingDoublePress,
    ::testing::Values(TCloserCase{"TheSheetsDeliveryRequest", TCloser::ckSheetsDeliveryRequest},
                      TCloserCase{"TheModifyPagesSave", TCloser::ckModifyPagesSave},
                      TCloserCase{"ThePickersChoice", TCloser::ckPickersChoice},
                      TCloserCase{"TheDetailPagesBack", TCloser::ckDetailPagesBack},
                      TCloserCase{"TheRejectPopupsConfirm", TCloser::ckRejectPopupsConfirm},
                      TCloserCase{"AMessagePopupsOk", TCloser::ckMessagePopupsOk}),
    [](const ::testing::TestParamInfo<TCloserCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// Every press staff make counts once: the first press after the focus went elsewhere (to a popup
// that closed on its own button, to another program's window) reaches the card it was aimed at,
// at once.
enum class TFocusChange { fcPopupClosed, fcAnotherProgramInFront };

struct TFocusChangeCase
{
    const char *Name;
    TFocusChange Change;
};

void PrintTo(const TFocusChangeCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class FirstPressAfterAFocusChange : public TMainWindowTest,
                                    public ::testing::WithParamInterface<TFocusChangeCase>
{
};

TEST_P(FirstPressAfterAFocusChange, OpensTheCardItWasAimedAt)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TManualAnimationClock kit;
    kit.Driver.SetJumpToEnd(true);
    const double aimedAt = DemoOrderId(main, QStringLiteral("DEMO-2"));
    const TFrameOrderDetail *card = CardOf(main, aimedAt);
    ASSERT_NE(card, nullptr);
    // Left of the card's texts, away from where a popup stands.
    const QPoint at = card->mapToGlobal(QPoint(12, card->height() / 2));
    LetSettle(at);
    QWidget other;
    switch (GetParam().Change) {
    case TFocusChange::fcPopupClosed:
        WhenReady<TFrmPopupMessage>(PopupSettled<TFrmPopupMessage>, [](TFrmPopupMessage *APopup) {
            TFendixButton *ok = APopup->Button1();
            ClickWindowAt(APopup->windowHandle(), ok->mapTo(APopup, ok->rect().center()));
        });
        ASSERT_EQ(TFrmPopupMessage::ShowPopup(&main, nullptr, QStringLiteral("저장했습니다."),
                                              QString(), TPopupMsgType::pmtInfo),
                  ModalResults::mrOk);
        break;
    case TFocusChange::fcAnotherProgramInFront:
        ASSERT_TRUE(ToBackground(main, other));
        break;
    }
    QWindow *window = main.windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(at));
    EXPECT_TRUE(ProcessEventsUntil(
        [&] {
            const TFrameCurrentOrderDetailMain *detail = main.CurrentOrderDetailPage();
            return detail != nullptr && main.IsTopPage(detail) && detail->OrderId() == aimedAt;
        },
        10000))
        << DumpLogs();
}

INSTANTIATE_TEST_SUITE_P(Changes, FirstPressAfterAFocusChange,
                         ::testing::Values(TFocusChangeCase{"APopupClosedOnItsButton",
                                                            TFocusChange::fcPopupClosed},
                                           TFocusChangeCase{"AnotherProgramWasInFront",
                                                            TFocusChange::fcAnotherProgramInFront}),
                         [](const ::testing::TestParamInfo<TFocusChangeCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
