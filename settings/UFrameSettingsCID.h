#pragma once

// The caller-ID tab of the settings page: caller-ID on and off, the configured boxes with their
// connection state, each with "설정 변경" (a change confirmed by a test call, or the box's
// deletion), the set-up of a new box (UFrmCidSetups.h) while fewer than two are configured,
// and "연결 재시도" while a box is not connected. Every change restarts the main window's boxes
// (UmReinitializeCid) and is written to the settings file at once. GUI thread only.

#include "UCidDeviceSettings.h"
#include "USettingsParts.h"

#include <vector>

// One configured box: its connection, brand and state, and "설정 변경".
class TFrameCidSettingItem final : public TFendixPanel
{
    Q_OBJECT
public:
    explicit TFrameCidSettingItem(QWidget *AParent);

    void RefreshContents(const TCidDeviceSetting &ASetting, int AIndex);
    [[nodiscard]] TFendixButton *ChangeButton() const { return btnChangeSetting; }
    [[nodiscard]] bool ShowsConnected() const { return FConnected; }

    static constexpr int kHeight = 100;

signals:
    // The box was changed or deleted (or its popup let the boxes go): the tab starts them
    // again and shows them afresh.
    void RefreshCidSettings();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ChangeSetting();

    TCidDeviceSetting FSetting;
    int FIndex = -1;
    bool FConnected = false;
    TFendixLabel *lblConnection;
    TFendixLabel *lblName;
    TFendixLabel *lblStatus;
    TFendixButton *btnChangeSetting;
};

class TFrameSettingsCID final : public TFrameSettingsTab
{
    Q_OBJECT
public:
    explicit TFrameSettingsCID(QWidget *AParent);

    void RefreshSettings(bool AApplyChanges) override;
    void SaveSettings() override;

    [[nodiscard]] const std::vector<TFrameCidSettingItem *> &Rows() const { return FFrameList; }

protected:
    int LayOut() override;

private:
    void UseCidClicked();
    void AddDevice();
    void TryReconnect();
    void RefreshCidSettings();

    TSettingLine *lineUseCid;
    TFendixToggleSwitch *toggleUseCid;
    // No box yet: what to prepare, and "연결하기".
    TFendixLabel *lblDescAdd;
    TFendixButton *btnConnectDevice;
    // Boxes: "CID 기기 추가", "연결 재시도", the reconnection's error, the rows.
    TFendixButton *btnAddCidDevice;
    TFendixButton *btnTryReconnect;
    TFendixLabel *lblError;
    std::vector<TFrameCidSettingItem *> FFrameList;
};
