// The main window's settings page, and its move to another monitor with the program's size
// chosen there.

#include "UFrmMain.h"

#include "UAppSettings.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UFrameLeftMenu.h"
#include "UFrameSettingsMain.h"
#include "UFrmAddressSimpleSearch.h"
#include "UFrmAlarmMessages.h"
#include "UFrmStatusMessage.h"
#include "UFrmVirtualKeyboardMain.h"
#include "UTypes.Windows.h"

#include <algorithm>

void TFrmMain::RegisterSettingsMessages()
{
    FReceiver.On<UmShowSettingsMenu>(
        [this](UmShowSettingsMenu &AMsg) { return ShowSettingsMenu(AMsg.Index); });
    FReceiver.On<UmMonitorChanged>([this](UmMonitorChanged &AMsg) { MonitorChanged(AMsg.Index); });
}

TLResult TFrmMain::ShowSettingsMenu(int ATabIndex)
{
    if (IsTerminating())
        return 0;
    // Made once, on the first opening; it lives with the window.
    if (FPages.SettingsMain == nullptr)
        FPages.SettingsMain = TFrameSettingsMain::Attach(FPanelContentArea);
    // The page on top is asked first, unless it is the settings page itself.
    if (ShowMainPage(FPages.SettingsMain, false) == 0)
        return 0;
    FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtSettings);
    FPages.SettingsMain->Initialize();
    FPages.SettingsMain->RefreshSettings(ATabIndex, false);
    return 1;
}

void TFrmMain::MonitorChanged(int AMonitorIndex)
{
    if (IsTerminating())
        return;
    IFendixScreens &screens = KitScreens();
    if (screens.Count() == 0)
        return;
    const TScreenInfo target = ProgramMonitor(AMonitorIndex);
    if (AMonitorIndex < 0 || AMonitorIndex >= screens.Count()) {
        // A monitor that is gone: the primary one, remembered from now on.
        TDefaultAppSetting &settings = AppSettings().Default();
        settings.SetMonitorIndex(std::max(PrimaryMonitorIndex(), 0));
        settings.SaveSettingFile();
    }
    const double previous = EffectiveScaleFactor(this);
    TScreenInfo current;
    if (!screens.ScreenOf(this, current))
        current = target;
    // Work areas are in Qt's device-independent pixels, which already carry the monitor's own
    // scaling: the window's size follows the area and the chosen program size, never the
    // monitor's pixels per inch a second time.
    RearrangeScale(current.WorkArea, current.Dpi, target.WorkArea, target.Dpi);
    FitToArea(target.WorkArea);
    const double scale = EffectiveScaleFactor(this);
    FAlarmMessages->RearrangeAlarms(0, scale);
    TFrmStatusMessage::RearrangeScales(previous, scale);
    TFrmAddressSimpleSearch::RearrangeScales(previous, scale);
    if (AppSettings().Default().UseVirtualKeyboard())
        RearrangeVirtualKeyboardScale(previous, scale);
    FFrameLeftMenu->RefreshDeliveryAgencyFrames();
}
