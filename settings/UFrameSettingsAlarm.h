#pragma once

// The alarm tab of the settings page: whether the delivery-status popups show, how loud the
// program's sounds are (five steps: the buttons or a click on the bar), from which deposit a
// second insufficient-deposit alarm comes (through its popup), and which event sounds play.
// Every change is written to the settings file at once; the players read the settings when they
// play. A sound switched on, and every volume change, is played for staff to hear. GUI thread
// only.

#include "USettingsParts.h"
#include "USettingsPopups.h"

#include <array>
#include <cstdint>

class TFendixButton;
class TFendixCheckBox;
class TFendixEdit;
class TFendixLabel;
class TFendixToggleSwitch;

// The volume bar: four segments over a track; a press anywhere on it reports its distance from
// the bar's left edge.
class TFrameVolumeBar final : public TFendixPanel
{
    Q_OBJECT
public:
    explicit TFrameVolumeBar(QWidget *AParent);
    // Lights the segments of AVolume.
    void ShowVolume(int AVolume);
    [[nodiscard]] TFendixPanel *Segment(int AIndex) const
    {
        return FSegments[static_cast<std::size_t>(AIndex)];
    }

signals:
    void PressedAt(int ADistancePx);

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    std::array<TFendixPanel *, 4> FSegments{};
};

class TFrameSettingsAlarm final : public TFrameSettingsTab
{
    Q_OBJECT
public:
    explicit TFrameSettingsAlarm(QWidget *AParent);

    void RefreshSettings(bool AApplyChanges) override;
    // Writes the volume and the twelve sound toggles, then the settings file.
    void SaveSettings() override;

    [[nodiscard]] int Volume() const { return FVolume; }
    // The twelve sound toggles in the order of AlarmSettings::SoundToggles.
    [[nodiscard]] TFendixToggleSwitch *SoundToggle(int AIndex) const
    {
        return FSoundToggles[static_cast<std::size_t>(AIndex)];
    }

    TFendixToggleSwitch *toggleEnableOrderDeliveryAlarm;
    TFendixButton *btnMinStatusVolume;
    TFendixButton *btnAddStatusVolume;
    TFrameVolumeBar *panelBackStatus;
    TFendixButton *btnInsufficientPrice;
    TFendixLabel *lblInsufficientPrice;

protected:
    int LayOut() override;

private:
    void SetVolume(int AVolume);
    void ShowVolume();
    void SoundToggled(int AIndex);
    void OrderDeliveryAlarmClicked();
    void InsufficientPriceClicked();

    int FVolume = 255;
    TFendixLabel *lblTitlePopup;
    TFendixLabel *lblTitleSounds;
    TSettingLine *lineOrderDeliveryAlarm;
    TSettingLine *lineVolume;
    TSettingLine *lineInsufficientPrice;
    std::array<TFendixToggleSwitch *, 12> FSoundToggles{};
    TSettingsColumn FColumn;
};

// "예치금 부족 알림": the amount under which a second alarm about the deposit comes, or none.
// The first alarm (under 10,000 won) is fixed and shown as such. "선택 완료" stores the amount
// ("sounds.additionalAlarmAmount", 0 for none) and ends with mrOk; "닫기" ends with mrCancel.
class TFrmSettingInsufficientDeposit final : public TSettingsPopup
{
    Q_OBJECT
public:
    explicit TFrmSettingInsufficientDeposit(const TCreateArgs &AArgs);

    // Opens the popup over the main form; true when an amount was stored.
    static bool Execute(TFendixFormAnalytic *ACaller);

    [[nodiscard]] bool IsValid() const { return FIsValid; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

    TFendixEdit *edtAdditionalDepositPrice;
    TFendixCheckBox *ckbAdditionalAlarm;
    TFendixLabel *lblError;
    TFendixLabel *lblAlarmCnt;
    TFendixLabel *lblAlarmPrice;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void ShowChecked();
    void ShowUnchecked(std::int64_t AAmount);
    void CheckChanged();
    void EditChanged();
    void Validate();
    void PlaceCheckBox();
    void Confirm();

    TFendixPanel *panelDefault;
    TFendixLabel *lblDefaultAmount;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
    bool FIsValid = false;
    bool FFilling = false;
};
