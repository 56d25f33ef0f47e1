// The settings page in the signed-in main window on the stand-in: opened from the left menu and
// from an alarm on the tab it names, left for the board with the server told of the changed
// settings; the move to another monitor at the chosen program size.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UFendixScreens.h"
#include "UFendixTabControls.h"
#include "UFendixToggleSwitches.h"
#include "UFrameCurrentOrders.h"
#include "UFrameLeftMenu.h"
#include "UFrameSettingsMain.h"
#include "UFrmMain.h"
#include "ULeftMenuPresentations.h"
#include "UWindowMessageQueue.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace
