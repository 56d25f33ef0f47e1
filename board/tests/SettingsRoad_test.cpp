// The settings page in the signed-in main window on the stand-in: opened from the left menu and
// from an alarm on the tab it names, left for the board with the server told of the changed
// settings; the move to another monitor at the chosen program size.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "TestCaseNames.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixKitProgramHost.h"
#include "UFendixScreens.h"
#include "UFendixTabControls.h"
#include "UFendixToggleSwitches.h"
#include "UFrameCurrentOrders.h"
#include "UFrameLeftMenu.h"
#include "UFrameSettingsMain.h"
#include "UFrmAddressSimpleSearch.h"
#include "UFrmMain.h"
#include "UFrmVirtualKeyboardMain.h"
#include "ULeftMenuPresentations.h"
#include "UWindowMessageQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using GeneralSettings::TSettingsTab;

class SettingsRoad : public TMainWindowTest
{
protected:
    static int Reports()
    {
        return static_cast<int>(Variables("createStoreClientInfoHistory").size());
    }
    static TLResult OpenSettings(int ATab)
    {
        UmShowSettingsMenu open;
        open.Index = ATab;
        return WindowMessages::Send(open);
    }
    // The program's kit host reads the style set ASet and the program's size from *AChosen, as
    // the settings would, so that a test changes the size by changing *AChosen.
    static void ReadSizeFrom(const QString &ASet, const double *AChosen)
    {
        TFendixKitProgramHost::TSettingReaders readers;
        readers.StyleName = [ASet] { return ASet; };
        readers.ScreenScale = [AChosen] { return *AChosen; };
        ProgramKitHost().SetSettingReaders(std::move(readers));
    }
};

TEST_F(SettingsRoad, TheMenuAndAlarmsOpenThePageOnTheirTabAndLeavingWithChangesTellsTheServer)
{
    TFrmMain main;
    ShowDemoWindow(main);
    // The left menu's settings tab opens the page on its general tab.
    TFendixTabHeader *menu = main.LeftMenu()->TabHeader();
    menu->SetActiveTabIndex(LeftMenuTabIndex(TLeftMenuType::lmtSettings));
    TFrameSettingsMain *page = main.SettingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->ActiveTab(), TSettingsTab::stGeneral);
    EXPECT_EQ(menu->ActiveTabIndex(), LeftMenuTabIndex(TLeftMenuType::lmtSettings));

    // An alarm's click names its tab; the same page shows it.
    EXPECT_EQ(OpenSettings(5), 1);
    EXPECT_EQ(main.SettingsPage(), page);
    EXPECT_EQ(page->ActiveTab(), TSettingsTab::stWidget);

    // Nothing changed: the board comes back without a report.
    const int before = Reports();
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 1);
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
    EXPECT_FALSE(page->isVisible());

    // A change: leaving reports the settings to the server.
    EXPECT_EQ(OpenSettings(0), 1);
    const bool keyboard = AppSettings().Default().UseVirtualKeyboard();
    auto *toggle = page->findChild<TFendixToggleSwitch *>(QStringLiteral("toggleVirtualKeyboard"));
    ASSERT_NE(toggle, nullptr);
    ClickOn(toggle);
    EXPECT_TRUE(page->Edited());
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Reports() == before + 1; }, 10000)) << DumpLogs();
    EXPECT_EQ(Variables("createStoreClientInfoHistory").back()["data"]["storeId"], kBoardStoreId);
    const std::vector<QString> unhandled = UnhandledMessages();
    EXPECT_EQ(std::count(unhandled.begin(), unhandled.end(), QStringLiteral("UmShowSettingsMenu")),
              0);
    AppSettings().Default().SetUseVirtualKeyboard(keyboard);
    AppSettings().Default().SaveSettingFile();
}

TEST_F(SettingsRoad, AnotherMonitorTakesTheWindowAtTheChosenSizeOfItsOwnWorkArea)
{
    TScopedTestHost host;
    TTestScreens screens;
    // The second monitor doubles its pixels: its work area is in device-independent pixels
    // already, and the window's size follows that area, never the doubling once more.
    screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1040), 96},
                        TScreenInfo{QRect(1920, 0, 1280, 984), 192}};
    IFendixScreens *previous = InstallKitScreens(&screens);
    TFrmMain main;
    ShowDemoWindow(main);
    for (const double scale : {1.0, 0.7}) {
        host.Host.FScreenScale = scale;
        UmMonitorChanged moved;
        moved.Index = 1;
        WindowMessages::Send(moved);
        // The window system's frame, where it adds one, stays inside the area too.
        const int frame = main.frameGeometry().height() - main.height();
        EXPECT_NEAR(main.height(), std::min<long>(std::lround(scale * 984), 984 - frame), 2)
            << scale;
        EXPECT_GE(main.x(), 1920) << scale;
        EXPECT_LE(main.x() + main.width(), 1920 + 1280) << scale;
    }
    // A monitor that is gone: the primary one, remembered.
    UmMonitorChanged gone;
    gone.Index = 3;
    WindowMessages::Send(gone);
    EXPECT_LT(main.x() + main.width(), 1920 + 1);
    EXPECT_EQ(AppSettings().Default().MonitorIndex(), 0);
    InstallKitScreens(previous);
}

// A program size chosen in the settings and then taken back. Each size gives the window that
// part of the work area's height, in the shape the first start gave it, centred in the work area
// and bounded by it; the full size gives the window of the first start again, to the pixel. On a
// 5:4 screen the window's minimum is wider than the full size's design shape leaves room for:
// there the first start takes the whole work area, and so does the full size when it comes back.
struct TProgramSizeCase
{
    const char *Name;
    QRect WorkArea;
    QRect FirstStart;
};

std::string Shown(const QRect &ARect)
{
    return QStringLiteral("%1x%2 at %3,%4")
        .arg(ARect.width())
        .arg(ARect.height())
        .arg(ARect.left())
        .arg(ARect.top())
        .toStdString();
}

class ProgramSizeFit : public SettingsRoad, public ::testing::WithParamInterface<TProgramSizeCase>
{
};

TEST_P(ProgramSizeFit, EachSizeKeepsTheFirstStartsShapeAndTheFullSizeBringsItBack)
{
    const TProgramSizeCase &c = GetParam();
    TScopedTestHost host;
    TScopedScreen screen(c.WorkArea);
    SignIn();
    TFrmMain main;
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardComplete(main); }));
    ASSERT_EQ(Shown(main.geometry()), Shown(c.FirstStart));
    const QRect area = c.WorkArea;
    const auto choose = [&host](double AScale) {
        host.Host.FScreenScale = AScale;
        UmMonitorChanged changed;
        changed.Index = 0;
        WindowMessages::Send(changed);
    };
    for (const double scale : {0.5, 0.6, 0.7, 0.8, 0.9}) {
        choose(scale);
        const double height = scale * area.height();
        EXPECT_NEAR(main.height(), height, 1) << scale;
        const double shape = double(c.FirstStart.width()) / c.FirstStart.height();
        EXPECT_NEAR(main.width(), std::min(main.height() * shape, double(area.width())), 1)
            << scale;
        const QRect window = main.geometry();
        EXPECT_TRUE(area.contains(window)) << scale << " " << Shown(window);
        EXPECT_NEAR(window.left() - area.left(), area.right() - window.right(), 1) << scale;
        EXPECT_NEAR(window.top() - area.top(), area.bottom() - window.bottom(), 1) << scale;
        choose(1.0);
        EXPECT_EQ(Shown(main.geometry()), Shown(c.FirstStart)) << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(
    WorkAreas, ProgramSizeFit,
    ::testing::Values(
        TProgramSizeCase{"wide_1366x768", QRect(0, 0, 1366, 768), QRect(143, 0, 1080, 768)},
        TProgramSizeCase{"full_hd_1920x1080", QRect(0, 0, 1920, 1080), QRect(200, 0, 1519, 1080)},
        TProgramSizeCase{"five_by_four_below_a_top_bar", QRect(0, 30, 1280, 994),
                         QRect(0, 30, 1280, 994)}),
    NamedCase<TProgramSizeCase>);

// The on-screen keyboard follows the program's size as the alarms and the status popups do.
TEST_F(SettingsRoad, TheKeyboardFollowsTheProgramsSize)
{
    TScopedTestHost host;
    TScopedScreen screen(QRect(0, 0, 1366, 768));
    SignIn();
    const bool used = AppSettings().Default().UseVirtualKeyboard();
    AppSettings().Default().SetUseVirtualKeyboard(true);
    TFrmMain main;
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardComplete(main); }));
    const TFrmVirtualKeyboardMain &keyboard = VirtualKeyboard();
    const QSize full = keyboard.size();
    const auto choose = [&host](double AScale) {
        host.Host.FScreenScale = AScale;
        UmMonitorChanged changed;
        changed.Index = 0;
        WindowMessages::Send(changed);
    };
    choose(0.7);
    EXPECT_NEAR(keyboard.width(), full.width() * 0.7, 2);
    EXPECT_NEAR(keyboard.height(), full.height() * 0.7, 2);
    choose(1.0);
    EXPECT_NEAR(keyboard.width(), full.width(), 1);
    EXPECT_NEAR(keyboard.height(), full.height(), 1);
    AppSettings().Default().SetUseVirtualKeyboard(used);
}

// The simple address search, open while the program's size changes, follows it as the other
// popups do: its size goes with the scale, and it stays centred over the main window. Saved as
// "board_shot_simple_search_<70|100>_default.png" to be looked at.
TEST_F(SettingsRoad, TheSimpleAddressSearchFollowsTheProgramsSize)
{
    const QString set = QStringLiteral("default");
    TScopedProgramKitHost host([set] { return set; });
    double chosen = 1.0;
    ReadSizeFrom(set, &chosen);
    TScopedScreen screen(QRect(0, 0, 1366, 768));
    SignIn();
    TFrmMain main;
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardComplete(main); }));
    const auto choose = [&chosen](double AScale) {
        chosen = AScale;
        UmMonitorChanged changed;
        changed.Index = 0;
        WindowMessages::Send(changed);
    };
    const auto offCentre = [&main](const QWidget *APopup) {
        return APopup->frameGeometry().center() - main.frameGeometry().center();
    };
    bool came = false;
    WhenReady<TFrmAddressSimpleSearch>(
        PopupSettled<TFrmAddressSimpleSearch>, [&](TFrmAddressSimpleSearch *ASearch) {
            came = true;
            const QSize full = ASearch->size();
            const QPoint shownAt = offCentre(ASearch);
            for (const double scale : {0.7, 1.0}) {
                choose(scale);
                EXPECT_NEAR(ASearch->width(), full.width() * scale, 2) << scale;
                EXPECT_NEAR(ASearch->height(), full.height() * scale, 2) << scale;
                // The slide's lift, scaled with the rest, is all that stands it off the centre.
                EXPECT_NEAR(offCentre(ASearch).x(), shownAt.x() * scale, 2) << scale;
                EXPECT_NEAR(offCentre(ASearch).y(), shownAt.y() * scale, 2) << scale;
                // Its own layout follows: the close cross stays in its corner.
                EXPECT_TRUE(ASearch->rect().contains(ASearch->CloseButton()->geometry())) << scale;
                ShootWindow(QStringLiteral("board"),
                            QStringLiteral("simple_search_%1").arg(qRound(scale * 100)), set,
                            ASearch);
            }
            ASearch->SetModalResult(ModalResults::mrCancel);
        });
    TAddressSimpleSearch none;
    TFrmAddressSimpleSearch::ExecuteWith(&main, nullptr, none, false);
    EXPECT_TRUE(came);
}

// The window at 70 % and back at the full size on a 1366 x 768 screen, in both style sets:
// saved as "board_shot_program_size_<70|100>_<set>.png" to be looked at. Back at the full size
// every part of the window stands where it stood at the first start.
class ProgramSizeShots : public SettingsRoad, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ProgramSizeShots, SeventyPercentAndBackToTheFirstStartsWindow)
{
    const QString set = QString::fromLatin1(GetParam());
    TScopedProgramKitHost host([set] { return set; });
    double chosen = 1.0;
    ReadSizeFrom(set, &chosen);
    TScopedScreen screen(QRect(0, 0, 1366, 768));
    // The alarms slide in: their places are compared once they stand.
    TManualAnimationClock clock;
    Server->Control("demo.seed", {{"count", 12}});
    SignIn();
    TFrmMain main;
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardComplete(main); }));
    clock.Step(20, 100);
    const auto parts = [&main] {
        std::vector<std::pair<QWidget *, QRect>> shown;
        for (QWidget *w : main.findChildren<QWidget *>())
            if (w->isVisible())
                shown.emplace_back(w, w->geometry());
        return shown;
    };
    const auto firstStart = parts();
    const auto choose = [&chosen, &clock](double AScale) {
        chosen = AScale;
        UmMonitorChanged changed;
        changed.Index = 0;
        WindowMessages::Send(changed);
        clock.Step(20, 100);
    };
    choose(0.7);
    ShootWindow(QStringLiteral("board"), QStringLiteral("program_size_70"), set, &main);
    choose(1.0);
    ShootWindow(QStringLiteral("board"), QStringLiteral("program_size_100"), set, &main);
    const auto back = parts();
    ASSERT_EQ(back.size(), firstStart.size());
    for (std::size_t i = 0; i < back.size(); ++i)
        EXPECT_EQ(Shown(back[i].second), Shown(firstStart[i].second))
            << back[i].first->metaObject()->className() << " "
            << back[i].first->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sets, ProgramSizeShots, StyleSets(), StyleSetName);

} // namespace
