#pragma once

// The general tab of the settings page: the program's size and monitor (each through its
// popup), the automatic sign-in, the start with the desktop session, the on-screen keyboard and
// the low-performance mode (which asks to restart the program). Every change is written to the
// settings file at once. GUI thread only.

#include "USettingsParts.h"

#include <functional>

class ICredentialStore;
class TFendixButton;
class TFendixLabel;
class TFendixToggleSwitch;

class TFrameSettingsGeneral final : public TFrameSettingsTab
{
    Q_OBJECT
public:
    explicit TFrameSettingsGeneral(QWidget *AParent);

    void RefreshSettings(bool AApplyChanges) override;
    void SaveSettings() override;

    // Where the automatic sign-in keeps its session (the program's store; tests give their own).
    std::function<ICredentialStore &()> CredentialStoreSource;
    // The program file the desktop starts (the running program's; tests give their own).
    std::function<QString()> ProgramFile;

    // The handlers of the controls (what a click runs).
    void LowPerformanceModeClicked();
    void AutoLoginClicked();
    void ProgramAutoExecuteClicked();
    void VirtualKeyboardClicked();
    void ProgramSizeClicked();
    void SelectMonitorClicked();

    TFendixToggleSwitch *toggleLowPerformanceMode;
    TFendixToggleSwitch *toggleAutoLogin;
    TFendixToggleSwitch *toggleVirtualKeyboard;
    TFendixToggleSwitch *toggleProgramAutoExecute;
    TFendixLabel *lblCurrentSettingProgramSize;
    TFendixLabel *lblCurrentSettingSelectMonitor;
    TFendixButton *btnProgramSize;
    TFendixButton *btnSelectMonitor;

protected:
    int LayOut() override;

private:
    // After a popup stored a size or a monitor: the main window moves and rescales.
    void ScreenChosen();

    TFendixLabel *lblTitleScreen;
    TFendixLabel *lblTitleProgram;
    TSettingLine *lineProgramSize;
    TSettingLine *lineSelectMonitor;
    TSettingLine *lineAutoLogin;
    TSettingLine *lineProgramAutoExecute;
    TSettingLine *lineVirtualKeyboard;
    TSettingLine *lineLowPerformanceMode;
    TSettingsColumn FColumn;
};
