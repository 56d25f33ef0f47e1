/*
 * Checks the modal message popup: which buttons it lays out for a list of results, what ends it,
 * when it plays a sound and how its data list is built. Showing a popup blocks until it ends, so
 * each test first queues a step through WhenShown; the step runs on the open popup, checks it and
 * has to end it. The result then comes back from the blocking call. The fixture supplies the host,
 * styles, captions and parent form, while the last test needs no window at all.
 */
#include "NotificationTests.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrmPopupMessage.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace ModalResults;

class TPopupParentForm final : public TFendixFormAnalytic
{
public:
    TPopupParentForm() { resize(800, 600); }
};

// Gives null when no such popup is visible, which is how a test sees that the popup is gone after
// its call.
TFrmPopupMessage *OpenPopup()
{
    return VisibleTopLevel<TFrmPopupMessage>();
}

class PopupMessages : public ::testing::Test
{
protected:
    PopupMessages()
    {
        // Styles and captions have to be in the host before the first popup opens, since the tests
        // compare the style ids and texts its buttons then show.
        AddShippedStyles(Scope.Host);
        Scope.Host.FLocale.insert(QStringLiteral("text.Commons.Confirm"), QStringLiteral("확인"));
        Scope.Host.FLocale.insert(QStringLiteral("text.Commons.Cancel"), QStringLiteral("취소"));
        Scope.Host.FLocale.insert(QStringLiteral("text.Commons.Delete"), QStringLiteral("삭제"));
        // The key has to match the one CaptionKey returns for mrStopIntegration letter for letter;
        // otherwise the button would not find this caption.
        Scope.Host.FLocale.insert(QStringLiteral("text.Commons.stopIntegraion"),
                                  QStringLiteral("연동 중지"));
        Parent.move(50, 50);
        Parent.show();
    }

    // Runs AStep on the open popup inside ShowPopup's modal run; returns the popup's result.
    int Run(const QList<TModalResult> &AButtons, TModalResult AMain,
            std::function<void(TFrmPopupMessage *)> AStep,
            TPopupMsgType AType = TPopupMsgType::pmtInfo)
    {
        // Queued before ShowPopup because that call returns only once the popup has ended. A step
        // that leaves the popup open would keep the test waiting.
        WhenShown<TFrmPopupMessage>(std::move(AStep));
        return TFrmPopupMessage::ShowPopup(&Parent, &Parent, QStringLiteral("주문 삭제"),
                                           QStringLiteral("이 주문을 삭제할까요?"), AButtons, AMain,
                                           AType);
    }

    // Members are built in this order and destroyed in reverse, so the host exists before the
    // parent form and outlives it.
    TScopedTestHost Scope;
    TDesignSizeScreens Screens;
    TManualAnimationClock Clock;
    TPopupParentForm Parent;
    TRecordedSounds Sounds;
};

struct TLayoutCase
{
    const char *Name;
    QList<TModalResult> Buttons;
    TModalResult Main;
    // Expected: caption, style and geometry of btn01; btn02's when shown.
    QString Caption1;
    QString Style1;
    QRect Geometry1;
    // When false, the three fields below are left out of the case and stay empty; the test does
    // not read them.
    bool Shows2;
    QString Caption2;
    QString Style2;
    QRect Geometry2;
};

// PrintToStringParamName builds the test name from this output, so each Name has to be unique and
// made of letters, digits or underscores.
void PrintTo(const TLayoutCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

const QString kOutlined = QStringLiteral("buttons-outlined-large-primary");
const QString kDepressed = QStringLiteral("buttons-depressed-large-primary");

// Joins the fixture with the case parameter, so each case gets a fresh host, parent and popup.
class PopupMessageLayouts : public PopupMessages, public ::testing::WithParamInterface<TLayoutCase>
{
};

TEST_P(PopupMessageLayouts, LayOutTheirButtons)
{
    const TLayoutCase &c = GetParam();
    Run(c.Buttons, c.Main, [&](TFrmPopupMessage *APopup) {
        EXPECT_EQ(APopup->Title()->Text(), QStringLiteral("주문 삭제"));
        EXPECT_EQ(APopup->Description()->Text(), QStringLiteral("이 주문을 삭제할까요?"));
        EXPECT_EQ(APopup->size(), QSize(401, 224));
        EXPECT_EQ(APopup->Button1()->Text(), c.Caption1);
        EXPECT_EQ(APopup->Button1()->StyleId(), c.Style1);
        // The widths add up across the 401 pixel popup: one button takes 16 + 369 = 385, leaving
        // 16 on the right. Two buttons take 16 + 180 = 196, a gap of 9, then 205 + 180 = 385, the
        // same right edge.
        EXPECT_EQ(APopup->Button1()->geometry(), c.Geometry1);
        EXPECT_EQ(APopup->Button2()->isVisible(), c.Shows2);
        if (c.Shows2) {
            EXPECT_EQ(APopup->Button2()->Text(), c.Caption2);
            EXPECT_EQ(APopup->Button2()->StyleId(), c.Style2);
            EXPECT_EQ(APopup->Button2()->geometry(), c.Geometry2);
        }
        // Ends the popup without a click, so cases whose button has no result finish too. Run's
        // return value is not checked here.
        APopup->SetModalResult(mrIgnore);
    });
}

INSTANTIATE_TEST_SUITE_P(
    PopupMessages, PopupMessageLayouts,
    ::testing::Values(
        // One button spans the width, outlined even when it is the main one.
        TLayoutCase{"OneButton",
                    {mrOk},
                    mrOk,
                    QStringLiteral("확인"),
                    kOutlined,
                    QRect(16, 0, 369, 56),
                    false},
        // Two: the main one filled.
        TLayoutCase{"CancelAndDelete",
                    {mrCancel, mrDelete},
                    mrDelete,
                    QStringLiteral("취소"),
                    kOutlined,
                    QRect(16, 0, 180, 56),
                    true,
                    QStringLiteral("삭제"),
                    kDepressed,
                    QRect(205, 0, 180, 56)},
        // Two, neither the main one: both outlined.
        TLayoutCase{"NeitherIsMain",
                    {mrCancel, mrStopIntegration},
                    mrYes,
                    QStringLiteral("취소"),
                    kOutlined,
                    QRect(16, 0, 180, 56),
                    true,
                    QStringLiteral("연동 중지"),
                    kOutlined,
                    QRect(205, 0, 180, 56)},
        // Three or more: only the first, full width.
        TLayoutCase{"ThreeButtons",
                    {mrOk, mrCancel, mrDelete},
                    mrOk,
                    QStringLiteral("확인"),
                    kOutlined,
                    QRect(16, 0, 369, 56),
                    false},
        // None: the designed caption, no result of its own.
        TLayoutCase{
            "NoButtons", {}, mrOk, QStringLiteral("확인"), kOutlined, QRect(16, 0, 369, 56), false},
        // A result without a caption key keeps the designed caption.
        TLayoutCase{"UnknownResult",
                    {mrCancel, 555},
                    555,
                    QStringLiteral("취소"),
                    kOutlined,
                    QRect(16, 0, 180, 56),
                    true,
                    QStringLiteral("취소"),
                    kDepressed,
                    QRect(205, 0, 180, 56)}),
    ::testing::PrintToStringParamName());

TEST_F(PopupMessages, AButtonEndsThePopupWithItsModalResult)
{
    // Button2 carries the second result of the list, so the click has to return mrDelete.
    const int result = Run({mrCancel, mrDelete}, mrDelete,
                           [](TFrmPopupMessage *APopup) { ClickOn(APopup->Button2()); });
    EXPECT_EQ(result, mrDelete);
    EXPECT_EQ(OpenPopup(), nullptr); // freed by the call

    // Calls ShowPopup directly because Run always passes a button list; this shorter form takes
    // none and gives its first button mrOk.
    WhenShown<TFrmPopupMessage>([](TFrmPopupMessage *popup) {
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->Button1()->ModalResult(), mrOk);
        ClickOn(popup->Button1());
    });
    EXPECT_EQ(TFrmPopupMessage::ShowPopup(&Parent, &Parent, QStringLiteral("알림"),
                                          QStringLiteral("저장했습니다."), TPopupMsgType::pmtInfo),
              mrOk);
}

TEST_F(PopupMessages, TheDimmedAreaCancelsAndAnEmptyButtonArrayEndsOnlyThere)
{
    const int result = Run({}, mrOk, [](TFrmPopupMessage *APopup) {
        // The designed button has no result of its own: a click does not end the popup.
        ClickOn(APopup->Button1());
        // Shows that the later mrCancel comes from the dimmed area and not from the button. The
        // main result mrOk plays no part, as no button carries it.
        EXPECT_TRUE(APopup->isVisible());
        ClickDimming(APopup);
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(PopupMessages, AnErrorPlaysThePopupSoundAndAnInfoIsSilent)
{
    Run(
        {mrOk}, mrOk, [](TFrmPopupMessage *APopup) { APopup->SetModalResult(mrOk); },
        TPopupMsgType::pmtError);
    EXPECT_EQ(Sounds.Played, std::vector<TSoundEffectType>{TSoundEffectType::sftPopup});
    // Emptied so that the second popup is judged alone; without this the error's sound would still
    // be in the list.
    Sounds.Played.clear();
    // Leaves out the type, so Run's default pmtInfo applies.
    Run({mrOk}, mrOk, [](TFrmPopupMessage *APopup) { APopup->SetModalResult(mrOk); });
    EXPECT_TRUE(Sounds.Played.empty());
}

TEST_F(PopupMessages, AShortDataArrayKeepsTheDesignedTextsAndButtons)
{
    // Goes past ShowPopup to hand over only two values, where MakeData puts title, description,
    // main result and type ahead of the buttons. The short list is not applied even in part: the
    // title stays empty although one was passed.
    WhenShown<TFrmPopupMessage>([](TFrmPopupMessage *popup) {
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->Title()->Text().isEmpty());
        EXPECT_EQ(popup->Button1()->Text(), QStringLiteral("확인"));
        EXPECT_TRUE(popup->Button2()->isVisible());
        EXPECT_FALSE(popup->Button1()->ModalResultUse());
        // The designed button has no result in use, so the step sets one itself to end the popup.
        popup->SetModalResult(mrOk);
    });
    EXPECT_EQ(TFendixPopupForm::ExecuteWith<TFrmPopupMessage>(
                  &Parent, &Parent, {QStringLiteral("제목"), QStringLiteral("설명")}),
              mrOk);
}

TEST(PopupMessageData, CarriesTitleDescriptionMainTypeAndButtonsInOrder)
{
    // The expected list reads: title, description, main result 704 (mrStopIntegration), type 1
    // (pmtError), then the buttons in the given order, 2 (mrCancel) and 704. The main result
    // therefore appears twice, once as the choice and once as a button.
    EXPECT_EQ(TFrmPopupMessage::MakeData(QStringLiteral("t"), QStringLiteral("d"),
                                         {mrCancel, mrStopIntegration}, mrStopIntegration,
                                         TPopupMsgType::pmtError),
              (QVariantList{QStringLiteral("t"), QStringLiteral("d"), 704, 1, 2, 704}));
    EXPECT_EQ(TFrmPopupMessage::CaptionKey(mrStopIntegration),
              QStringLiteral("text.Commons.stopIntegraion"));
    EXPECT_EQ(TFrmPopupMessage::CaptionKey(mrTryAgain), QStringLiteral("text.Commons.TryAgain"));
    // A result with no caption gives an empty key instead of failing; the layout case with 555
    // shows such a button keeping its designed caption.
    EXPECT_TRUE(TFrmPopupMessage::CaptionKey(9).isEmpty());
}

} // namespace
