#pragma once

// The monitor popup of the general tab: one button per monitor of the machine (at most four),
// captioned with its number, the stored monitor chosen; while it is open each monitor shows its
// number in a small window of its own, so the store sees which is which. "선택 완료" stores the
// chosen monitor ("screen.monitor-index"), saves the settings file and ends with mrOk; "닫기"
// ends with mrCancel. GUI thread only.

#include "USettingsPopups.h"

#include <QPointer>

#include <vector>

// A monitor's number on that monitor, above the other windows, never activated.
class TFrmMonitorNumber final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrmMonitorNumber(int ANumber);
    [[nodiscard]] TFendixLabel *Number() const { return lblNumber; }

private:
    TFendixPanel *panelNumber;
    TFendixLabel *lblNumber;
};

class TFrmSelectMonitor final : public TSettingsPopup
{
    Q_OBJECT
public:
    explicit TFrmSelectMonitor(const TCreateArgs &AArgs);
    ~TFrmSelectMonitor() override;

    static bool Execute(TFendixFormAnalytic *ACaller);

    [[nodiscard]] const std::vector<TFendixButton *> &MonitorButtons() const { return FButtons; }
    [[nodiscard]] const std::vector<QPointer<TFrmMonitorNumber>> &NumberWindows() const
    {
        return FNumbers;
    }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

private:
    void Confirm();
    void CloseNumbers();

    TFendixPanel *panelMonitors;
    std::vector<TFendixButton *> FButtons;
    std::vector<QPointer<TFrmMonitorNumber>> FNumbers;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
};
