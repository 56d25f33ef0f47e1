// Every press acts on what staff aimed at, in the signed-in main window on the stand-in with
// input through its windows. A button that closes or replaces its page or popup, pressed twice
// fast (70 ms apart): the first press does its work once, and the second, which lands on whatever
// came under the finger (the board's cards, the page beneath, the title bar), reaches no widget;
// a press there once what came has stood reaches it. The first press after the focus went
// elsewhere and came back reaches what it was aimed at. And a press into a text box a moment
// after its page or popup came takes the focus at once: what is typed next lands in that box,
// never in the one that had the focus before.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "PressProbes.h"
#include "WindowTests.h"

#include "UConvertUtils.h"
#include "UDataAccess.GraphQLModules.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLinkLabels.h"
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
#include "UFrmComplexPayment.h"
#include "UFrmMain.h"
#include "UFrmPopupMessage.h"
#include "UFrmRejectOrder.h"
#include "UFrmToastMessage.h"
#include "UOrders.h"
#include "UPressSettles.h"
#include "USheetRules.h"
#include "USystemTimes.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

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
    // The press after the first comes once what came has stood (TPressSettle::kPressSettleMs
    // after it came), on purpose: it counts.
    bool OnceItStood = false;
};

void PrintTo(const TCloserCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Opens the order's detail page through the main window's message, and waits for its content.
void OpenDetail(TFrmMain &AMain, double AOrderId)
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

class ClosingDoublePress : public TMainWindowTest, public ::testing::WithParamInterface<TCloserCase>
{
protected:
    static bool Idle() { return GraphQLModule().RunningThreadCount() == 0; }

    // A reorder sheet of a finished demo order, paid by card, ready to be sent.
    static void FillASheet(TFrmMain &AMain)
    {
        ASSERT_NE(OpenReorderSheet(AMain), nullptr);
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

TEST_P(ClosingDoublePress, APressReachesNothingOfWhatCameUnderItUntilItStood)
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
    if (GetParam().OnceItStood) {
        // What came stood its moment: a press there now is aimed at it, and reaches it.
        kit.Step(TPressSettle::kPressSettleMs);
        QWindow *window = WindowOnTopAt(press->At());
        ASSERT_NE(window, nullptr);
        PressWindowAtOnce(window, press->At());
        ReleaseWindowAt(window, press->At());
        ProcessEventsFor(100);
        EXPECT_NE(probe.Reached, std::vector<std::string>{});
        TFrmToastMessage::FreeToast();
        return;
    }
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
    ::testing::Values(
        TCloserCase{"TheSheetsDeliveryRequest", TCloser::ckSheetsDeliveryRequest},
        TCloserCase{"TheModifyPagesSave", TCloser::ckModifyPagesSave},
        TCloserCase{"ThePickersChoice", TCloser::ckPickersChoice},
        TCloserCase{"TheDetailPagesBack", TCloser::ckDetailPagesBack},
        TCloserCase{"TheRejectPopupsConfirm", TCloser::ckRejectPopupsConfirm},
        TCloserCase{"AMessagePopupsOk", TCloser::ckMessagePopupsOk},
        TCloserCase{"TheSheetsDeliveryRequestThenAPressOnceItStood",
                    TCloser::ckSheetsDeliveryRequest, true},
        TCloserCase{"TheDetailPagesBackThenAPressOnceItStood", TCloser::ckDetailPagesBack, true},
        TCloserCase{"AMessagePopupsOkThenAPressOnceItStood", TCloser::ckMessagePopupsOk, true}),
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

// A press into a text box a moment after its page or popup came (0.1 to 0.7 s, before the place
// stood) chooses where the typing goes and nothing more: the box takes the focus at once, and
// the keys typed next land in it, never in the box that had the focus before. A press on a button
// that came just now acts on nothing, and the keys typed after it land in no box.
enum class TSurface {
    sfSheet,          // the order sheet "주문 접수" opens, the focus in its phone box
    sfComplexPayment, // the sheet's split payment popup, the focus in its prepaid box
    sfModifyPage      // an order's modify page
};

enum class TAim {
    amSheetsAmountBox,
    amSheetsAmountTitle,
    amSheetsCardButton,
    amCardPartBox,
    amCardPartTitle,
    amModifyMemo,
    amModifyDetailAddress
};

struct TBoxPressCase
{
    const char *Name;
    TSurface Surface;
    TAim Aim;
};

void PrintTo(const TBoxPressCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

const TBoxPressCase kBoxPressCases[] = {
    {"TheSheetsAmountBox", TSurface::sfSheet, TAim::amSheetsAmountBox},
    {"TheSheetsAmountTitle", TSurface::sfSheet, TAim::amSheetsAmountTitle},
    {"TheSheetsCardButton", TSurface::sfSheet, TAim::amSheetsCardButton},
    {"TheSplitsCardBox", TSurface::sfComplexPayment, TAim::amCardPartBox},
    {"TheSplitsCardTitle", TSurface::sfComplexPayment, TAim::amCardPartTitle},
    {"TheModifyPagesMemo", TSurface::sfModifyPage, TAim::amModifyMemo},
    {"TheModifyPagesDetailAddress", TSurface::sfModifyPage, TAim::amModifyDetailAddress},
};

// How long after its page or popup came the press goes down, in ms.
constexpr int kBoxPressDelaysMs[] = {100, 400, 700};

class PressIntoABox : public TMainWindowTest,
                      public ::testing::WithParamInterface<std::tuple<TBoxPressCase, int>>
{
protected:
    // The digits of every text box the program shows, by box.
    static std::map<const QWidget *, QString> BoxDigits()
    {
        std::map<const QWidget *, QString> digits;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (const TFendixEdit *box : top->findChildren<TFendixEdit *>())
                if (box->isVisible())
                    digits[box] = DigitsOf(box->Text());
            for (const TFendixMemoEdit *memo : top->findChildren<TFendixMemoEdit *>())
                if (memo->isVisible())
                    digits[memo] = DigitsOf(memo->Text());
        }
        return digits;
    }

    // What the press aims at, and the box it aims into (null: no box).
    struct TAimed
    {
        QWidget *At = nullptr;
        QWidget *Box = nullptr;
    };
    static TAimed Aimed(TAim AAim, QWidget *ASurface)
    {
        const auto named = [ASurface](const char *AName) {
            return ASurface->findChild<QWidget *>(QString::fromLatin1(AName));
        };
        switch (AAim) {
        case TAim::amSheetsAmountBox: {
            auto *editor = static_cast<TFrameCreateOrder *>(ASurface);
            return {editor->ProductPrice()->InnerEdit(), editor->ProductPrice()};
        }
        case TAim::amSheetsAmountTitle: {
            auto *editor = static_cast<TFrameCreateOrder *>(ASurface);
            return {named("lblTitleMenuPrice"), editor->ProductPrice()};
        }
        case TAim::amSheetsCardButton:
            return {static_cast<TFrameCreateOrder *>(ASurface)->Card(), nullptr};
        case TAim::amCardPartBox: {
            TFendixEdit *card = static_cast<TFrmComplexPaymnet *>(ASurface)->CardEdit();
            return {card->InnerEdit(), card};
        }
        case TAim::amCardPartTitle: {
            TFendixEdit *card = static_cast<TFrmComplexPaymnet *>(ASurface)->CardEdit();
            return {card->TitleLabelControl(), card};
        }
        case TAim::amModifyMemo: {
            TFendixMemoEdit *memo = static_cast<TFrameModifyOrder *>(ASurface)->Memo();
            return {memo->InnerMemo()->viewport(), memo};
        }
        case TAim::amModifyDetailAddress: {
            TFendixEdit *detail = static_cast<TFrameModifyOrder *>(ASurface)->DetailAddress();
            return {detail->InnerEdit(), detail};
        }
        }
        return {};
    }

    // Presses at the middle of what the case aims at, AfterMs after ASurface came, types two
    // digits and tells where they landed.
    static void PressAndType(TManualAnimationClock &AKit, QWidget *ASurface,
                             std::vector<std::string> &ASeen)
    {
        const auto &[c, afterMs] = GetParam();
        const TAimed aimed = Aimed(c.Aim, ASurface);
        if (aimed.At == nullptr || !aimed.At->isVisible()) {
            ASeen.push_back("nothing to press");
            return;
        }
        const std::map<const QWidget *, QString> before = BoxDigits();
        AKit.Step(afterMs);
        const QPoint at = aimed.At->mapToGlobal(aimed.At->rect().center());
        QWindow *window = WindowOnTopAt(at);
        if (window == nullptr) {
            ASeen.push_back("no window at the press");
            return;
        }
        PressWindowAtOnce(window, at);
        ReleaseWindowAt(window, at);
        QTest::keyClick(window, Qt::Key_5);
        QTest::keyClick(window, Qt::Key_9);
        ProcessEventsFor(20);
        for (const auto &[box, digits] : BoxDigits()) {
            const auto was = before.find(box);
            if (was == before.end())
                continue;
            if (box == aimed.Box) {
                if (!digits.contains(QStringLiteral("59"))
                    || was->second.contains(QStringLiteral("59")))
                    ASeen.push_back("the box pressed (" + box->objectName().toStdString()
                                    + ") holds " + digits.toStdString());
            } else if (digits != was->second) {
                ASeen.push_back("another box (" + box->objectName().toStdString() + ") holds "
                                + digits.toStdString());
            }
        }
    }

    static bool Idle() { return GraphQLModule().RunningThreadCount() == 0; }
};

TEST_P(PressIntoABox, TheKeysTypedNextLandInTheBoxPressedAndNowhereElse)
{
    TFrmMain main;
    ShowDemoWindow(main);
    // The kit's clock stands from here on: the press comes the case's time after what it lands
    // on came, however long the program took to read what it shows.
    TManualAnimationClock kit;
    kit.Driver.SetJumpToEnd(true);
    std::vector<std::string> seen;
    const TBoxPressCase c = std::get<0>(GetParam());
    switch (c.Surface) {
    case TSurface::sfSheet: {
        TFendixTabHeader *tabs = main.LeftMenu()->TabHeader();
        ClickOn(tabs, tabs->SlotRect(0).center().toPoint());
        TFrameCreateOrder *editor = nullptr;
        ASSERT_TRUE(ProcessEventsUntil([&] {
            editor =
                main.CreateOrdersPage() != nullptr ? main.CreateOrdersPage()->Editor() : nullptr;
            return editor != nullptr && main.IsTopPage(main.CreateOrdersPage())
                   && editor->Sheet() != nullptr && !editor->DataUpdating() && Idle();
        }));
        // The sheet put the focus into its phone box.
        ASSERT_EQ(QApplication::focusWidget(), editor->CustomerPhone()->InnerEdit());
        PressAndType(kit, editor, seen);
        break;
    }
    case TSurface::sfComplexPayment: {
        TFendixTabHeader *tabs = main.LeftMenu()->TabHeader();
        ClickOn(tabs, tabs->SlotRect(0).center().toPoint());
        ASSERT_TRUE(ProcessEventsUntil([&] {
            return main.CreateOrdersPage() != nullptr && main.CreateOrdersPage()->isVisible()
                   && main.CreateOrdersPage()->Editor()->Sheet() != nullptr;
        }));
        TFrameCreateOrder *editor = main.CreateOrdersPage()->Editor();
        TypeInto(editor->ProductPrice(), QStringLiteral("12000"));
        LeaveBox(editor->ProductPrice());
        ASSERT_TRUE(ProcessEventsUntil([editor] { return editor->PrePaid()->isEnabled(); }));
        ClickOn(editor->PrePaid());
        ASSERT_TRUE(ProcessEventsUntil([editor] { return editor->SplitPayment()->isEnabled(); }));
        bool came = false;
        WhenReady<TFrmComplexPaymnet>(PopupSettled<TFrmComplexPaymnet>,
                                      [&](TFrmComplexPaymnet *APopup) {
                                          came = true;
                                          // What the customer paid already, being typed.
                                          TypeInto(APopup->PrepaidEdit(), QStringLiteral("12000"));
                                          PressAndType(kit, APopup, seen);
                                          APopup->SetModalResult(ModalResults::mrCancel);
                                      });
        ClickOn(editor->SplitPayment());
        ASSERT_TRUE(came);
        break;
    }
    case TSurface::sfModifyPage: {
        const double orderId = DemoOrderId(main, QStringLiteral("DEMO-2"));
        OpenDetail(main, orderId);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        UmModifyOrderDetails modify;
        modify.OrderId = orderId;
        modify.ModifyType = TOrderModifyType::omtNormal;
        modify.ReadOrderFirst = true;
        WindowMessages::Send(modify);
        TFrameModifyOrder *page = nullptr;
        ASSERT_TRUE(ProcessEventsUntil([&] {
            page = main.ModifyOrderPage();
            return page != nullptr && main.IsTopPage(page) && page->Order() != nullptr
                   && !page->DataUpdating() && Idle();
        }));
        PressAndType(kit, page, seen);
        break;
    }
    }
    EXPECT_EQ(seen, std::vector<std::string>{}) << DumpLogs();
    TFrmToastMessage::FreeToast();
}

INSTANTIATE_TEST_SUITE_P(Boxes, PressIntoABox,
                         ::testing::Combine(::testing::ValuesIn(kBoxPressCases),
                                            ::testing::ValuesIn(kBoxPressDelaysMs)),
                         [](const ::testing::TestParamInfo<std::tuple<TBoxPressCase, int>> &AInfo) {
                             return std::string(std::get<0>(AInfo.param).Name) + "After"
                                    + std::to_string(std::get<1>(AInfo.param)) + "Ms";
                         });

} // namespace
