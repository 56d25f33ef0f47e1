// The main window's title bar without a main window: each button reaches its own step, the
// window buttons act on the window the bar stands in, the folded alarms' button keeps its room
// whether it shows or not, and the store's name keeps the room it reads in whole beside the
// banner strip.

#include "WindowTests.h"

#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPaint.h"
#include "UMainTitleBars.h"

#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

class MainTitleBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Window.resize(1366, 120);
        auto *column = new QVBoxLayout(&Window);
        column->setContentsMargins(0, 0, 0, 0);
        Bar = new TMainTitleBar(
            &Window, TMainTitleBar::THost{.GoBack = [this] { Steps.emplace_back("back"); },
                                          .UnfoldAlarms = [this] { Steps.emplace_back("unfold"); },
                                          .ShowNotices = [this] { Steps.emplace_back("notices"); },
                                          .Close = [this] { Steps.emplace_back("close"); }});
        column->addWidget(Bar);
        column->addStretch(1);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    void LaidOut()
    {
        Window.layout()->activate();
        QCoreApplication::processEvents();
    }
    // Where the pages' title area and the banner strip stand.
    std::vector<QRect> Rooms() const
    {
        return {Bar->PagesTitleArea()->geometry(), Bar->BannerStrip()->geometry()};
    }

    QWidget Window;
    TMainTitleBar *Bar = nullptr;
    std::vector<std::string> Steps;
};

TEST_F(MainTitleBar, EachButtonReachesItsOwnStep)
{
    Bar->BackButton()->show();
    Bar->ShowFoldedAlarms(true, 2);
    LaidOut();
    const struct
    {
        const char *Step;
        std::function<QWidget *()> Button;
    } cases[] = {
        {"back", [this] { return Bar->BackButton(); }},
        {"unfold", [this] { return Bar->FoldedAlarmsButton(); }},
        {"notices", [this] { return Bar->NotificationsButton(); }},
        {"close", [this] { return Bar->CloseButton(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Step);
        Steps.clear();
        ClickOn(c.Button());
        EXPECT_EQ(Steps, std::vector<std::string>{c.Step});
    }
}

TEST_F(MainTitleBar, TheWindowButtonsActOnTheWindowTheBarStandsIn)
{
    ClickOn(Bar->MaximizeButton());
    EXPECT_TRUE(Window.isMaximized());
    ClickOn(Bar->MaximizeButton());
    EXPECT_FALSE(Window.isMaximized());
    ClickOn(Bar->MinimizeButton());
    EXPECT_TRUE(Window.isMinimized());
    EXPECT_TRUE(Steps.empty());
}

TEST_F(MainTitleBar, TheFoldedAlarmsButtonMovesNothingAsItComesAndGoes)
{
    LaidOut();
    const std::vector<QRect> rooms = Rooms();
    Bar->ShowFoldedAlarms(true, 3);
    LaidOut();
    EXPECT_TRUE(Bar->FoldedAlarmsButton()->isVisible());
    EXPECT_EQ(Rooms(), rooms);
    Bar->ShowFoldedAlarms(false, 0);
    LaidOut();
    EXPECT_FALSE(Bar->FoldedAlarmsButton()->isVisible());
    EXPECT_EQ(Rooms(), rooms);
}

TEST_F(MainTitleBar, TheStoresNameReadsWholeAndTheBannerStripTakesWhatIsLeft)
{
    Window.resize(1000, 120);
    Bar->SetStoreText(QStringLiteral("달베노 치킨 본점"));
    LaidOut();
    const int stripBefore = Bar->BannerStrip()->width();
    const QString longName =
        QStringLiteral("달베노 브리스덱 치킨 앤 피자 서울 강남 논현 역삼 본점 · 128");
    Bar->SetStoreText(longName);
    LaidOut();
    const TFendixLabel *label = Bar->StoreLabel();
    EXPECT_GE(label->width(), int(std::ceil(MeasureText(label->GpFont(), longName).width())));
    // The strip holds no notice here and wants no more than its least width: the name's room
    // comes out of what the strip would leave to the pages' title area.
    EXPECT_LE(Bar->BannerStrip()->width(), stripBefore);
    Bar->SetStoreText(QStringLiteral("달베노 치킨 본점"));
    LaidOut();
    EXPECT_EQ(Bar->BannerStrip()->width(), stripBefore);
}

} // namespace
