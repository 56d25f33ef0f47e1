#pragma once

// The caller-ID set-up: popups over the main window, each ending with the code of the next one
// (UCidSettingRules.h). Detection finds the boxes on the machine (ports of printers are not
// probed); a found box, or one set by hand, is confirmed by a real call to the store's line,
// which the popup's own test device must receive before the box can be stored. The change
// popups of a configured box work the same way and can delete it. GUI thread only.

#include "UCidDeviceSettings.h"
#include "UCidSettingRules.h"
#include "UFendixPanels.h"
#include "USettingsPopups.h"

#include <memory>
#include <vector>

class TCidDeviceHandlerBase;
class TFendixDropDownItemBox;
class TFendixRadio;

// What the popups of one set-up share: the boxes found (a popup may empty it and add an empty
// one for the set-up by hand).
struct TCidSetupState
{
    std::vector<TCidDeviceSetting> Found;
};

class TCidSetup final
{
public:
    // Runs the set-up from detection; true when a box was stored.
    static bool Run(TFendixFormAnalytic *ACaller);
    // Opens the change popup of configured box AIndex on ASetting (a copy): 1 changed (ASetting
    // holds the change), kDeleteDevice, or another result.
    static TModalResult Modify(TFendixFormAnalytic *ACaller, TCidDeviceSetting &ASetting,
                               int AIndex);
};

// The base of the set-up's popups: the run's state.
class TCidSetupPopup : public TSettingsPopup
{
    Q_OBJECT
public:
    // Opens the popup of AStep over the main form and returns its result.
    static TModalResult Open(CidSettings::TCidStep AStep, TCidSetupState &AState,
                             TFendixFormAnalytic *ACaller);

protected:
    TCidSetupPopup(const TCreateArgs &AArgs, TCidSetupState &AState, const char *AName,
                   int AContentHeight, const char *ATitleKey, const char *ATitleDesign);
    // Empties the found boxes and adds one empty box for the set-up by hand.
    void StartManual();

    TCidSetupState &FState;
};

// 650: the detection, until it answers or staff cancel.
class TFrmDetectingCidDevices final : public TCidSetupPopup
{
    Q_OBJECT
public:
    TFrmDetectingCidDevices(const TCreateArgs &AArgs, TCidSetupState &AState);
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] bool Detecting() const { return FDetecting; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void Cancel();

    TFendixButton *btnCancel;
    bool FStarted = false;
    bool FDetecting = false;
};

// A found box with its radio.
class TFrameSelectCidDeviceSettingItem final : public TFendixPanel
{
    Q_OBJECT
public:
    TFrameSelectCidDeviceSettingItem(QWidget *AParent, const TCidDeviceSetting &ASetting,
                                     int AIndex);
    void SetSelected(bool AValue);

signals:
    void Chosen(int AIndex);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    int FIndex;
    TFendixRadio *radSelect;
    TFendixLabel *lblConnection;
    TFendixLabel *lblName;
};

// 651: the boxes found, one to choose.
class TFrmSelectDetectedCidDevice final : public TCidSetupPopup
{
    Q_OBJECT
public:
    TFrmSelectDetectedCidDevice(const TCreateArgs &AArgs, TCidSetupState &AState);
    [[nodiscard]] const std::vector<TFrameSelectCidDeviceSettingItem *> &Rows() const
    {
        return FFrameList;
    }
    [[nodiscard]] int SelectedIndex() const { return FSelectedIndex; }
    [[nodiscard]] TFendixButton *NextButton() const { return btnNext; }
    [[nodiscard]] TFendixButton *ManualButton() const { return btnManual; }

private:
    void Select(int AIndex);
    void Next();

    std::vector<TFrameSelectCidDeviceSettingItem *> FFrameList;
    int FSelectedIndex = -1;
    TFendixButton *btnNext;
    TFendixButton *btnManual;
};

// 652: nothing found.
class TFrmCidDeviceNotDetected final : public TCidSetupPopup
{
    Q_OBJECT
public:
    TFrmCidDeviceNotDetected(const TCreateArgs &AArgs, TCidSetupState &AState);
    [[nodiscard]] TFendixButton *ManualButton() const { return btnManual; }
    [[nodiscard]] TFendixButton *RetryButton() const { return btnRetry; }

private:
    TFendixButton *btnManual;
    TFendixButton *btnRetry;
};

// The popups that confirm a serial box by a test call: the found box (brand and speed to
// choose), the box set by hand (port too) and the change of a configured box (port, brand and
// speed preset, and its deletion).
class TCidComTestPopup : public TSettingsPopup
{
    Q_OBJECT
public:
    enum class TMode { cmFound, cmManual, cmModify };

    TCidComTestPopup(const TCreateArgs &AArgs, TMode AMode, TCidDeviceSetting &ASetting,
                     int AIndex);
    ~TCidComTestPopup() override;

    [[nodiscard]] TFendixDropDownItemBox *PortBox() const { return dropPort; }
    [[nodiscard]] TFendixDropDownItemBox *BrandBox() const { return dropBrand; }
    [[nodiscard]] TFendixDropDownItemBox *RateBox() const { return dropBaudRate; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *DeleteButton() const { return btnDelete; }
    [[nodiscard]] bool Received() const { return FReceived; }
    [[nodiscard]] TCidDeviceHandlerBase *TestDevice() const { return FDevice.get(); }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    // A choice changed: the test starts again with what is chosen.
    void ChoiceChanged();
    void SetReceived(bool AValue);
    void Confirm();

    TMode FMode;
    TCidDeviceSetting &FSetting;
    std::unique_ptr<TCidDeviceHandlerBase> FDevice;
    bool FReceived = false;
    bool FShown = false;
    TFendixDropDownItemBox *dropPort = nullptr;
    TFendixDropDownItemBox *dropBrand;
    TFendixDropDownItemBox *dropBaudRate;
    TFendixLabel *lblCallStatus;
    TFendixButton *btnConfirm;
    TFendixButton *btnDelete = nullptr;
};

// The popups that confirm the USB box by a test call: the found box, and the change of a
// configured one (which can delete it).
class TCidUsbTestPopup : public TSettingsPopup
{
    Q_OBJECT
public:
    TCidUsbTestPopup(const TCreateArgs &AArgs, bool AModify, TCidDeviceSetting &ASetting);
    ~TCidUsbTestPopup() override;
    [[nodiscard]] bool Received() const { return FReceived; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    bool FModify;
    TCidDeviceSetting &FSetting;
    std::unique_ptr<TCidDeviceHandlerBase> FDevice;
    bool FReceived = false;
    bool FShown = false;
    TFendixLabel *lblCallStatus;
    TFendixButton *btnConfirm;
};
