#pragma once

// The widget tab of the settings page: whether the floating widget stands in for the main window
// while that is not in front, and how it looks (the board's progress in it, always on top of
// other programs, the black theme). Switching the widget off switches the three look toggles off
// too. Every change is written to the settings file at once and the widget follows it at once.
// GUI thread only.

#include "USettingsParts.h"

class TFendixToggleSwitch;

class TFrameSettingsWidget final : public TFrameSettingsTab
{
    Q_OBJECT
public:
    explicit TFrameSettingsWidget(QWidget *AParent);

    void RefreshSettings(bool AApplyChanges) override;
    // Writes the four toggles: use, type (detail with the progress), always on top, the style.
    void SaveSettings() override;

    TFendixToggleSwitch *tgUseWidget;
    TFendixToggleSwitch *tgCurrentStatus;
    TFendixToggleSwitch *tgAlways;
    TFendixToggleSwitch *tgBlackThema;

protected:
    int LayOut() override;

private:
    void UseWidgetClicked();
    void LookClicked();
    // The widget shows the active delivery agency's condition and redraws.
    void RefreshWidget(bool AIsShowMainApplication);

    TSettingLine *lineUseWidget;
    TSettingLine *lineCurrentStatus;
    TSettingLine *lineAlways;
    TSettingLine *lineBlackThema;
    TSettingsColumn FColumn;
};
