/*
 * Runs the set-up of a caller ID box as a chain of popups, and the change of one already
 * configured. The popups of a set-up share one TCidSetupState: detection fills its list, the
 * selection or the manual way cuts it down to a single entry, and the test popup edits that entry
 * in place. A popup ends either with the next step or with a final result, and TCidSetup::Run
 * keeps opening popups until it gets a final one. Both test popups accept a box only after a call
 * has come in through it, and they release the device when they are destroyed.
 */
#include "UFrmCidSetups.h"

#include "UAppSettings.h"
#include "UCidDevices.h"
#include "UCidDevicesHandlers.h"
#include "UComPortLists.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixRadio.h"
#include "UFendixScaling.h"
#include "UFendixStyleApply.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USettingsParts.h"

#include <QCloseEvent>

#include <functional>
#include <map>

using CidSettings::TCidStep;

namespace {

// Design sizes.
constexpr int kCidWidth = 472;
// A row is 36 high and the next one starts 52 further down, which leaves a gap of 16.
constexpr int kCidRowHeight = 36;
constexpr int kCidRowPitch = 52;
constexpr int kCidBoxHeight = 56;

// The configured boxes, as free copies.
std::vector<TCidDeviceSetting> ConfiguredBoxes()
{
    // Works on copies, so callers can compare against the configured boxes without touching the
    // stored entries.
    TDefaultAppSetting &settings = AppSettings().Default();
    std::vector<TCidDeviceSetting> boxes;
    for (int i = 0; i < settings.CidDeviceCount(); ++i) {
        TCidDeviceSetting copy;
        copy.FromSetting(settings.GetCidDeviceSetting(i));
        boxes.push_back(copy);
    }
    return boxes;
}

// The ports configured for receipt printers.
QStringList PrinterPorts()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    QStringList ports;
    for (int i = 0; i < settings.PrinterCount(); ++i) {
        const TPrinterDeviceSetting printer = settings.GetPrinterDeviceSetting(i);
        // Only a serial printer occupies a port that a box could want, so the other types are left
        // out.
        if (printer.PrinterType() == TReceiptPrinterType::rptSerial)
            ports << printer.Port();
    }
    return ports;
}

// Fills a drop-down whose items carry a value beside their text; the popups read and select by
// that value. No item is selected here.
TFendixDropDownItemBox *Choices(QWidget *AParent, const char *AName, const char *ATitleKey,
                                const QList<std::pair<QString, QVariant>> &AItems)
{
    auto *box = new TFendixDropDownItemBox(AParent);
    box->setObjectName(QLatin1String(AName));
    box->SetStyleId(QStringLiteral("dropdownboxes"));
    box->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    box->SetTitleLabel(LocaleText(QLatin1String(ATitleKey)));
    box->SetShowHintLabel(false);
    for (const auto &[text, value] : AItems) {
        TDropDownCollectionItem *item = box->Items().Add();
        item->SetText(text);
        item->SetData(value);
    }
    return box;
}

// Selects the first item with this value. If none matches, the selection stays as it was: a stored
// port that is not offered leaves the port box without a choice, and the test then waits for one.
void SelectData(TFendixDropDownItemBox *ABox, const QVariant &AValue)
{
    for (int i = 0; i < ABox->Items().Count(); ++i) {
        if (ABox->Items().Items(i)->Data() == AValue) {
            ABox->SetSelectedIndex(i);
            return;
        }
    }
}

// Shows whether the test call has come in. The style changes with the text, so the label turns
// from grey to black when it has.
void ShowCallState(TFendixLabel *ALabel, bool AReceived)
{
    ALabel->SetStyleId(AReceived ? QStringLiteral("labels-captions-medium-black")
                                 : QStringLiteral("labels-captions-regular-grey"));
    ApplyStyle(ALabel, {});
    ALabel->SetText(
        LocaleText(AReceived ? QStringLiteral("text.Settings.SettingsCid.DescCallStatusNormal")
                             : QStringLiteral("text.Settings.SettingsCid.DescCallToCidPhone")));
}

} // namespace

// ---- The runs ---------------------------------------------------------------------------------

bool TCidSetup::Run(TFendixFormAnalytic *ACaller)
{
    // The configured boxes are disconnected first, so that they do not hold their ports while the
    // set-up looks for devices. Nothing in this method connects them again.
    CidDevicesHandler().DisconnectAllDevices();
    TCidSetupState state;
    // Steps and final results share one TModalResult, so a step's value must not equal one of the
    // ModalResults used here. A run may go csDetect, csSelectDetected, csTestUsb and then mrOk.
    TModalResult step = static_cast<TModalResult>(TCidStep::csDetect);
    bool stored = false;
    for (;;) {
        // For a step, continue goes round the outer loop with the popup's answer as the next step.
        // A value that is no step falls out of the switch and reaches the break, which ends the
        // loop.
        switch (static_cast<TCidStep>(step)) {
        case TCidStep::csDetect:
        case TCidStep::csSelectDetected:
        case TCidStep::csNotDetected:
        case TCidStep::csTestCom:
        case TCidStep::csTestUsb:
        case TCidStep::csManual:
            step = TCidSetupPopup::Open(static_cast<TCidStep>(step), state, ACaller);
            continue;
        }
        break;
    }
    // Nothing is stored before this point, so a cancelled set-up leaves the settings as they were.
    if (step == ModalResults::mrOk && !state.Found.empty()) {
        TDefaultAppSetting &settings = AppSettings().Default();
        // The index equals the count, one past the last entry, so an existing box is not
        // overwritten: with two boxes configured this asks for index 2.
        settings.GetCidDeviceSetting(settings.CidDeviceCount()).FromSetting(state.Found.front());
        settings.SaveSettingFile();
        SettingsParts::ToastKey("text.Settings.SettingsCid.CidConnectCompleted",
                                TToastType::totInfo);
        stored = true;
    }
    return stored;
}

// The popup edits ASetting in place, and saving it is left to the caller. The result tells what to
// do: mrOk for a confirmed change, CidSettings::kDeleteDevice to remove the box, mrAbort to leave
// things alone.
TModalResult TCidSetup::Modify(TFendixFormAnalytic *ACaller, TCidDeviceSetting &ASetting,
                               int AIndex)
{
    if (ASetting.ConnectType() == TCidConnectType::cctUsb)
        return TSettingsPopup::Open(ACaller,
                                    [&ASetting](const TFendixPopupForm::TCreateArgs &AArgs) {
                                        return new TCidUsbTestPopup(AArgs, true, ASetting);
                                    });
    // Any type but USB is treated as serial. AIndex goes along so that the popup can tell
    // FreePorts which configured box is being changed.
    return TSettingsPopup::Open(
        ACaller, [&ASetting, AIndex](const TFendixPopupForm::TCreateArgs &AArgs) {
            return new TCidComTestPopup(AArgs, TCidComTestPopup::TMode::cmModify, ASetting, AIndex);
        });
}

// ---- The set-up's popups ----------------------------------------------------------------------

TCidSetupPopup::TCidSetupPopup(const TCreateArgs &AArgs, TCidSetupState &AState, const char *AName,
                               int AContentHeight, const char *ATitleKey, const char *ATitleDesign)
    : TSettingsPopup(AArgs, AName, kCidWidth, AContentHeight, ATitleKey, ATitleDesign),
      FState(AState)
{
}

// Looks up the maker for a step and opens its popup over ACaller. The test popups get a reference
// to Found.front(), so their changes land in the entry that TCidSetup::Run stores.
TModalResult TCidSetupPopup::Open(TCidStep AStep, TCidSetupState &AState,
                                  TFendixFormAnalytic *ACaller)
{
    using TMaker = std::function<TFendixPopupForm *(const TCreateArgs &, TCidSetupState &)>;
    // Built on the first call and kept, which also keeps the reference taken by the lambda below
    // valid while the popup is made. The index -1 stands for a box that is not configured yet.
    static const std::map<TCidStep, TMaker> kPopups = {
        {TCidStep::csDetect, &MakeWith<TFrmDetectingCidDevices, TCidSetupState>},
        {TCidStep::csSelectDetected, &MakeWith<TFrmSelectDetectedCidDevice, TCidSetupState>},
        {TCidStep::csNotDetected, &MakeWith<TFrmCidDeviceNotDetected, TCidSetupState>},
        {TCidStep::csTestCom,
         [](const TCreateArgs &A, TCidSetupState &S) -> TFendixPopupForm * {
             return new TCidComTestPopup(A, TCidComTestPopup::TMode::cmFound, S.Found.front(), -1);
         }},
        {TCidStep::csTestUsb,
         [](const TCreateArgs &A, TCidSetupState &S) -> TFendixPopupForm * {
             return new TCidUsbTestPopup(A, false, S.Found.front());
         }},
        {TCidStep::csManual,
         [](const TCreateArgs &A, TCidSetupState &S) -> TFendixPopupForm * {
             return new TCidComTestPopup(A, TCidComTestPopup::TMode::cmManual, S.Found.front(), -1);
         }},
    };
    const auto found = kPopups.find(AStep);
    // The test popups work on the first box found; without one there is nothing to test.
    const bool needsBox =
        AStep == TCidStep::csTestCom || AStep == TCidStep::csTestUsb || AStep == TCidStep::csManual;
    // Ending here with mrAbort also protects the lambdas above, since front() on an empty vector
    // is undefined.
    if (found == kPopups.end() || (needsBox && AState.Found.empty()))
        return ModalResults::mrAbort;
    const TMaker &make = found->second;
    return TSettingsPopup::Open(
        ACaller, [&make, &AState](const TCreateArgs &AArgs) { return make(AArgs, AState); });
}

// Leaves exactly one blank setting for the manual popup to fill. Boxes found earlier are dropped,
// as Found.front() would otherwise be one of them.
void TCidSetupPopup::StartManual()
{
    FState.Found.clear();
    FState.Found.emplace_back();
}

// ---- 650 --------------------------------------------------------------------------------------

TFrmDetectingCidDevices::TFrmDetectingCidDevices(const TCreateArgs &AArgs, TCidSetupState &AState)
    : TCidSetupPopup(AArgs, AState, "FrmDetectingCidDevices", 48,
                     "text.Settings.SettingsCid.TitleDetecting", "CID 기기 검색 중…")
{
    AddText("lblDesc", "text.Settings.SettingsCid.DescDetecting",
            "연결된 CID 기기를 찾고 있어요. 잠시만 기다려주세요.", 0, 40);
    btnCancel = AddButton("btnCancel", "text.Commons.Cancel", "취소", false);
    connect(btnCancel, &TFendixControl::Clicked, this, &TFrmDetectingCidDevices::Cancel);
}

// Starts the detection on the first show only, since a popup can be shown more than once.
// FDetecting tells whether an answer is still awaited; Cancel and closeEvent go by it too.
void TFrmDetectingCidDevices::showEvent(QShowEvent *AEvent)
{
    TCidSetupPopup::showEvent(AEvent);
    if (FStarted)
        return;
    FStarted = true;
    FDetecting = true;
    TCidDevicesHandler &handler = CidDevicesHandler();
    handler.DetectDeviceSettingsAsync(
        handler.MultiCid(),
        [this, alive = TLifetimeToken::Of(this)](TCidDevicesHandler *,
                                                 const std::vector<TCidDeviceSetting> &AResult) {
            // The token is asked first, because FDetecting belongs to a popup that may be gone.
            // With FDetecting already false the search was cancelled, and its late answer must not
            // end the popup a second time.
            if (!alive.IsAlive() || !FDetecting)
                return;
            // Cleared before End, since closeEvent refuses to close while it is set.
            FDetecting = false;
            // Boxes that are already configured are filtered out, so a search that finds nothing
            // but those leads to the "not detected" popup.
            FState.Found = CidSettings::NewDevices(AResult, ConfiguredBoxes());
            End(static_cast<TModalResult>(FState.Found.empty() ? TCidStep::csNotDetected
                                                               : TCidStep::csSelectDetected));
        });
}

// Does nothing once the answer has come, because the popup is then ending with a step of its own.
// As in the answer's callback, FDetecting is cleared before End so that the close goes through.
void TFrmDetectingCidDevices::Cancel()
{
    if (!FDetecting)
        return;
    CidDevicesHandler().CancelDetect();
    FDetecting = false;
    End(ModalResults::mrAbort);
}

void TFrmDetectingCidDevices::closeEvent(QCloseEvent *AEvent)
{
    // Not while the detection runs: "취소" stops it.
    if (FDetecting) {
        AEvent->ignore();
        return;
    }
    TCidSetupPopup::closeEvent(AEvent);
}

// ---- 651 --------------------------------------------------------------------------------------

TFrameSelectCidDeviceSettingItem::TFrameSelectCidDeviceSettingItem(
    QWidget *AParent, const TCidDeviceSetting &ASetting, int AIndex)
    : TFendixPanel(AParent), FIndex(AIndex)
{
    // The row takes its texts from the setting but keeps only the index, which it hands back
    // through Chosen. Names count from 1, so index 0 is FrameSelectCidDeviceSettingItem1.
    setObjectName(QStringLiteral("FrameSelectCidDeviceSettingItem%1").arg(AIndex + 1));
    SetStyleId(QStringLiteral("panels-outlined-dark"));
    setCursor(Qt::PointingHandCursor);
    radSelect = new TFendixRadio(this);
    radSelect->SetStyleId(QStringLiteral("radio"));
    radSelect->SetShowText(false);
    radSelect->SetGroup(QStringLiteral("cidDevices"));
    lblConnection = new TFendixLabel(this);
    lblConnection->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    lblConnection->SetText(CidSettings::ConnectionText(ASetting));
    lblName = new TFendixLabel(this);
    lblName->SetStyleId(QStringLiteral("labels-body2-medium-black"));
    lblName->SetEllipsis(true);
    lblName->SetText(CidSettings::DeviceNameText(ASetting));
    // A press on the panel, the radio or a label means the same. The row does not mark itself; it
    // reports its index and the popup's Select sets the marks in the whole list.
    for (TFendixControl *control : std::initializer_list<TFendixControl *>{this, radSelect})
        connect(control, &TFendixControl::Clicked, this, [this] { emit Chosen(FIndex); });
    for (TFendixLabel *label : {lblConnection, lblName})
        connect(label, &TFendixLabel::Clicked, this, [this] { emit Chosen(FIndex); });
}

// Sets the radio and the outline together, so call this instead of checking the radio directly.
void TFrameSelectCidDeviceSettingItem::SetSelected(bool AValue)
{
    radSelect->SetChecked(AValue);
    SetStyleId(AValue ? QStringLiteral("panels-outlined-primary")
                      : QStringLiteral("panels-outlined-dark"));
    ApplyStyle(this, {});
}

void TFrameSelectCidDeviceSettingItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // The radio is centred in the height. At scale 1 it spans 8 to 32, the connection 40 to 160,
    // and the name runs from 164 to 8 before the right edge, hence the 172; a row narrower than
    // that gives the name no width.
    radSelect->setGeometry(px(8), (height() - px(24)) / 2, px(24), px(24));
    lblConnection->setGeometry(px(40), 0, px(120), height());
    lblName->setGeometry(px(164), 0, std::max(0, width() - px(172)), height());
}

TFrmSelectDetectedCidDevice::TFrmSelectDetectedCidDevice(const TCreateArgs &AArgs,
                                                         TCidSetupState &AState)
    : TCidSetupPopup(AArgs, AState, "FrmSelectDetectedCidDevice",
                     32 + static_cast<int>(AState.Found.size()) * kCidRowPitch,
                     "text.Settings.SettingsCid.TitleSelectDevice", "연결할 기기 선택")
{
    // The popup's height was worked out from Found before this body runs, so the list must be
    // complete when the popup is made: three boxes give 32 + 3 * 52 = 188.
    AddText("lblDesc", "text.Settings.SettingsCid.DescSelectDevice",
            "찾은 기기 중 연결할 기기를 선택해주세요.", 0, 24);
    for (int i = 0; i < static_cast<int>(FState.Found.size()); ++i) {
        auto *row = new TFrameSelectCidDeviceSettingItem(
            panelContent, FState.Found[static_cast<std::size_t>(i)], i);
        // Row i starts at 32 + i * 52, below the description. The third of three starts at 136 and
        // ends at 172, inside the 188.
        row->setGeometry(0, 32 + i * kCidRowPitch, ContentWidth(), kCidRowHeight);
        connect(row, &TFrameSelectCidDeviceSettingItem::Chosen, this,
                &TFrmSelectDetectedCidDevice::Select);
        FFrameList.push_back(row);
    }
    TFendixButton *cancel = AddButton("btnCancel", "text.Commons.Cancel", "취소", false);
    TFendixButton *retry =
        AddButton("btnRetry", "text.Settings.SettingsCid.DetectAgain", "다시 검색", false);
    btnManual =
        AddButton("btnManual", "text.Settings.SettingsCid.ConnectManually", "수동 연결", false);
    btnNext = AddButton("btnNext", "text.Commons.Next", "다음", true);
    connect(cancel, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrAbort); });
    connect(retry, &TFendixControl::Clicked, this, [this] {
        // The old results go before the new search, so that nothing from this round is left if it
        // is cancelled.
        FState.Found.clear();
        End(static_cast<TModalResult>(TCidStep::csDetect));
    });
    connect(btnManual, &TFendixControl::Clicked, this, [this] {
        StartManual();
        End(static_cast<TModalResult>(TCidStep::csManual));
    });
    connect(btnNext, &TFendixControl::Clicked, this, &TFrmSelectDetectedCidDevice::Next);
    // Comes last because Select switches btnNext, which has to exist by now. The first box is
    // chosen to begin with; -1 for an empty list leaves the button disabled.
    Select(FFrameList.empty() ? -1 : 0);
}

// Goes through the whole list, so that the earlier choice loses its mark. With -1 no row matches
// and there is nothing to go on with.
void TFrmSelectDetectedCidDevice::Select(int AIndex)
{
    FSelectedIndex = AIndex;
    for (int i = 0; i < static_cast<int>(FFrameList.size()); ++i)
        FFrameList[static_cast<std::size_t>(i)]->SetSelected(i == AIndex);
    btnNext->setEnabled(AIndex >= 0);
}

// Cuts the list down to the chosen box and goes on to the test that fits its connection.
void TFrmSelectDetectedCidDevice::Next()
{
    if (FSelectedIndex < 0 || FSelectedIndex >= static_cast<int>(FState.Found.size()))
        return;
    // The copy has to be made before clear(), which destroys the entry it is taken from.
    TCidDeviceSetting chosen;
    chosen.FromSetting(FState.Found[static_cast<std::size_t>(FSelectedIndex)]);
    FState.Found.clear();
    FState.Found.push_back(chosen);
    switch (chosen.ConnectType()) {
    case TCidConnectType::cctCom:
        End(static_cast<TModalResult>(TCidStep::csTestCom));
        break;
    case TCidConnectType::cctUsb:
        End(static_cast<TModalResult>(TCidStep::csTestUsb));
        break;
    // There is no test for another kind of connection, so the set-up ends without storing
    // anything.
    default:
        End(ModalResults::mrAbort);
        break;
    }
}

// ---- 652 --------------------------------------------------------------------------------------

TFrmCidDeviceNotDetected::TFrmCidDeviceNotDetected(const TCreateArgs &AArgs, TCidSetupState &AState)
    : TCidSetupPopup(AArgs, AState, "FrmCidDeviceNotDetected", 72,
                     "text.Settings.SettingsCid.TitleNotDetected",
                     "기기가 검색되지 않았어요. 다시 검색해보시겠어요?")
{
    AddText("lblDesc", "text.Settings.SettingsCid.DescNotDetected",
            "기기의 드라이버가 설치되었는지, 선이 제대로 연결되었는지 확인해주세요.", 0, 64);
    TFendixButton *close = AddButton("btnClose", "text.Commons.Close", "닫기", false);
    btnManual =
        AddButton("btnManual", "text.Settings.SettingsCid.ConnectManually", "수동 연결", false);
    btnRetry = AddButton("btnRetry", "text.Settings.SettingsCid.DetectAgain", "다시 검색", true);
    connect(close, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrAbort); });
    connect(btnManual, &TFendixControl::Clicked, this, [this] {
        // The manual popup needs an entry in Found and the list is empty here; without
        // StartManual, Open would answer mrAbort.
        StartManual();
        End(static_cast<TModalResult>(TCidStep::csManual));
    });
    connect(btnRetry, &TFendixControl::Clicked, this, [this] {
        FState.Found.clear();
        End(static_cast<TModalResult>(TCidStep::csDetect));
    });
}

// ---- Serial test popups -----------------------------------------------------------------------

namespace {

// The title for a mode. A found box leaves the switch and gets the test call's title from the last
// line.
const char *ComTitleKey(TCidComTestPopup::TMode AMode)
{
    switch (AMode) {
    case TCidComTestPopup::TMode::cmManual:
        return "text.Settings.SettingsCid.TitleManual";
    case TCidComTestPopup::TMode::cmModify:
        return "text.Settings.SettingsCid.TitleModify";
    case TCidComTestPopup::TMode::cmFound:
        break;
    }
    return "text.Settings.SettingsCid.TitleTestCall";
}

// Has to match the tops the constructor works out. A found box has no port box and needs 56 + 8 +
// 48 = 112; the other two modes need 64 more, 176.
int ComContentHeight(TCidComTestPopup::TMode AMode)
{
    // The port's box, then brand and speed, then the call's state.
    return (AMode == TCidComTestPopup::TMode::cmFound ? 0 : kCidBoxHeight + 8) + kCidBoxHeight + 8
           + 48;
}

} // namespace

TCidComTestPopup::TCidComTestPopup(const TCreateArgs &AArgs, TMode AMode,
                                   TCidDeviceSetting &ASetting, int AIndex)
    : TSettingsPopup(AArgs, "CidComTestPopup", kCidWidth, ComContentHeight(AMode),
                     ComTitleKey(AMode), nullptr),
      FMode(AMode), FSetting(ASetting)
{
    // Replaces the common name given to the base, so that the three modes can be told apart by
    // object name.
    setObjectName(AMode == TMode::cmFound    ? QStringLiteral("FrmTestComCidDevice")
                  : AMode == TMode::cmManual ? QStringLiteral("FrmSetCidManual")
                                             : QStringLiteral("FrmModifyComDevice"));
    int top = 0;
    // Brand and speed share a row with a gap of 12. For a content width of 424 each gets (424 -
    // 12) / 2 = 206, and the speed starts at 218.
    const int half = (ContentWidth() - 12) / 2;
    // A found box keeps the port it was detected on, so it gets no port choice and dropPort stays
    // null; the other methods check for that.
    if (AMode != TMode::cmFound) {
        QList<std::pair<QString, QVariant>> ports;
        // The list is made from the ports present, the configured boxes and the printers' ports.
        // When a configured box is changed its index goes along, so that FreePorts knows which
        // entry is its own; a manual set-up passes -1.
        const QStringList free =
            CidSettings::FreePorts(TComPortList::Search(), ConfiguredBoxes(),
                                   AMode == TMode::cmModify ? AIndex : -1, PrinterPorts());
        for (const QString &port : free)
            ports.append({port, port});
        dropPort = Choices(panelContent, "dropPort", "text.Settings.SettingsCid.Port", ports);
        dropPort->setGeometry(0, top, ContentWidth(), kCidBoxHeight);
        top += kCidBoxHeight + 8;
    }
    QList<std::pair<QString, QVariant>> brands;
    // The brand is stored as an int, the form in which showEvent looks it up and ChoiceChanged
    // reads it back.
    for (const CidSettings::TBrand &brand : CidSettings::SerialBrands())
        brands.append({brand.Text, static_cast<int>(brand.Type)});
    dropBrand = Choices(panelContent, "dropBrand", "text.Settings.SettingsCid.Brand", brands);
    dropBrand->setGeometry(0, top, half, kCidBoxHeight);
    QList<std::pair<QString, QVariant>> rates;
    for (const int rate : SerialPortSettings::OfferedBaudRates())
        rates.append({QString::number(rate), rate});
    dropBaudRate =
        Choices(panelContent, "dropBaudRate", "text.Settings.SettingsCid.BaudRate", rates);
    dropBaudRate->setGeometry(half + 12, top, half, kCidBoxHeight);
    top += kCidBoxHeight + 8;
    lblCallStatus = AddPopupLabel(
        panelContent, "lblCallStatus", QStringLiteral("labels-captions-regular-grey"), QString(),
        QRect(0, top, ContentWidth(), 40), TAlignment::taLeftJustify, true);
    ShowCallState(lblCallStatus, false);

    TFendixButton *cancel = AddButton("btnCancel", "text.Commons.Cancel", "취소", false);
    connect(cancel, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrAbort); });
    if (AMode == TMode::cmModify) {
        btnDelete =
            AddButton("btnDelete", "text.Settings.SettingsCid.DeleteDevice", "기기 삭제", false);
        // The popup deletes nothing itself; it ends with a result of its own that the caller acts
        // on.
        connect(btnDelete, &TFendixControl::Clicked, this,
                [this] { End(CidSettings::kDeleteDevice); });
    }
    btnConfirm = AddButton("btnConfirm",
                           AMode == TMode::cmModify ? "text.Settings.SettingsCid.ModifyCompleted"
                                                    : "text.Commons.Confirm",
                           AMode == TMode::cmModify ? "변경 완료" : "확인", true);
    // Stays disabled until SetReceived(true), that is, until a test call has come in.
    btnConfirm->setEnabled(false);
    connect(btnConfirm, &TFendixControl::Clicked, this, &TCidComTestPopup::Confirm);
    for (TFendixDropDownItemBox *box : {dropPort, dropBrand, dropBaudRate}) {
        if (box != nullptr)
            connect(box, &TFendixDropDownItemBox::DropDownItemSelected, this,
                    [this] { ChoiceChanged(); });
    }
}

// Lets go of the port however the popup ends, whether by confirming, cancelling or closing.
TCidComTestPopup::~TCidComTestPopup()
{
    if (FDevice)
        FDevice->Disconnect();
}

// Prepares the first test on the first show; later shows leave the choices and a running test
// alone.
void TCidComTestPopup::showEvent(QShowEvent *AEvent)
{
    TSettingsPopup::showEvent(AEvent);
    if (FShown)
        return;
    FShown = true;
    // The configured boxes let go of their ports for the test.
    CidDevicesHandler().DisconnectAllDevices();
    // The stored choices, as if staff had made them: the test starts once all are made.
    if (dropPort != nullptr && !FSetting.Port().isEmpty())
        SelectData(dropPort, FSetting.Port());
    // A new setting has no speed yet, and 0 is not a usable one, so 9600 is chosen to begin with.
    SelectData(dropBrand, static_cast<int>(FSetting.DeviceType()));
    SelectData(dropBaudRate, FSetting.BaudRate() == 0 ? 9600 : FSetting.BaudRate());
    // Called once after the selections, so the test starts from the finished set of choices.
    ChoiceChanged();
}

// Starts the test over with the present choices. The old device goes first, because it may hold
// the very port the new one is about to open.
void TCidComTestPopup::ChoiceChanged()
{
    if (FDevice) {
        FDevice->Disconnect();
        FDevice.reset();
    }
    // A call that came in under the old choices proves nothing about the new ones, so "확인" is
    // disabled again until another arrives.
    SetReceived(false);
    const TDropDownCollectionItem *brand = dropBrand->SelectedItem();
    const TDropDownCollectionItem *rate = dropBaudRate->SelectedItem();
    const QString port =
        dropPort != nullptr
            ? (dropPort->SelectedItem() ? dropPort->SelectedItem()->Data().toString() : QString())
            : FSetting.Port();
    // With a choice still open there is nothing to test; the next selection brings us back here.
    if (brand == nullptr || rate == nullptr || port.isEmpty())
        return;
    const auto type = static_cast<TCidDeviceType>(brand->Data().toInt());
    FDevice = MakeCidDevice(type, FSetting.DeviceName(), TCidConnectType::cctCom,
                            CidDevicesHandler().Timings());
    if (!FDevice)
        return;
    FDevice->SetPort(port);
    FDevice->SetBaudRate(rate->Data().toInt());
    // Set before Connect, so that an early call is not missed. The token is checked before any
    // member is touched, in case the popup has gone.
    FDevice->OnCallReceived = [this, alive = TLifetimeToken::Of(this)](TCidDeviceHandlerBase *, int,
                                                                       const QString &) {
        if (!alive.IsAlive())
            return;
        SetReceived(true);
        SettingsParts::ToastKey("text.Settings.SettingsCid.CidTestSucceed", TToastType::totInfo);
    };
    FDevice->Connect();
}

// Keeps the flag, the label and the button in step; setting FReceived alone would leave the button
// behind.
void TCidComTestPopup::SetReceived(bool AValue)
{
    FReceived = AValue;
    ShowCallState(lblCallStatus, AValue);
    btnConfirm->setEnabled(AValue);
}

// Writes the tested choices into the setting. The selected items are used without a null check:
// FReceived is only true for a test that ChoiceChanged started, and that needs a brand, a speed
// and a port.
void TCidComTestPopup::Confirm()
{
    if (!FReceived)
        return;
    const auto type = static_cast<TCidDeviceType>(dropBrand->SelectedItem()->Data().toInt());
    // Compared before the switch, since SetDeviceType would make the two equal.
    const bool brandChanged = type != FSetting.DeviceType();
    FSetting.SetConnectType(TCidConnectType::cctCom);
    switch (FMode) {
    case TMode::cmFound:
        // A found box keeps its detected name as long as the brand is the same; another brand
        // replaces it with the brand's text.
        if (brandChanged) {
            FSetting.SetDeviceType(type);
            FSetting.SetDeviceName(CidSettings::BrandText(type));
        }
        break;
    case TMode::cmManual:
        // The setting started blank, so type and name are written in any case.
        FSetting.SetDeviceType(type);
        FSetting.SetDeviceName(CidSettings::BrandText(type));
        break;
    case TMode::cmModify:
        // For a configured box a new brand empties the name, because the old one belonged to the
        // other device; with the same brand the name stays.
        if (brandChanged) {
            FSetting.SetDeviceType(type);
            FSetting.SetDeviceName(QString());
        }
        break;
    }
    if (dropPort != nullptr)
        FSetting.SetPort(dropPort->SelectedItem()->Data().toString());
    FSetting.SetBaudRate(dropBaudRate->SelectedItem()->Data().toInt());
    End(ModalResults::mrOk);
}

// ---- USB test popups --------------------------------------------------------------------------

TCidUsbTestPopup::TCidUsbTestPopup(const TCreateArgs &AArgs, bool AModify,
                                   TCidDeviceSetting &ASetting)
    : TSettingsPopup(AArgs, AModify ? "FrmModifyUsbDevice" : "FrmTestUsbCidDevice", kCidWidth, 72,
                     AModify ? "text.Settings.SettingsCid.TitleModify"
                             : "text.Settings.SettingsCid.TitleTestCall",
                     nullptr),
      FModify(AModify), FSetting(ASetting)
{
    // A USB box has nothing to choose, so the popup names the connection and the device and waits
    // for a call.
    TFendixLabel *device =
        AddPopupLabel(panelContent, "lblDevice", QStringLiteral("labels-body2-medium-black"),
                      QString(), QRect(0, 0, ContentWidth(), 24), TAlignment::taLeftJustify);
    device->SetText(CidSettings::ConnectionText(ASetting) + QStringLiteral("  ")
                    + CidSettings::DeviceNameText(ASetting));
    lblCallStatus =
        AddPopupLabel(panelContent, "lblCallStatus", QStringLiteral("labels-captions-regular-grey"),
                      QString(), QRect(0, 28, ContentWidth(), 40), TAlignment::taLeftJustify, true);
    ShowCallState(lblCallStatus, false);
    if (AModify) {
        TFendixButton *remove =
            AddButton("btnDelete", "text.Settings.SettingsCid.DeleteDevice", "기기 삭제", false);
        connect(remove, &TFendixControl::Clicked, this,
                [this] { End(CidSettings::kDeleteDevice); });
        // Here the button reads "닫기" and stays enabled, so staff can leave without a test. The
        // result still tells the difference: mrOk after a call has come in, mrAbort otherwise.
        btnConfirm = AddButton("btnClose", "text.Commons.Close", "닫기", true);
        connect(btnConfirm, &TFendixControl::Clicked, this,
                [this] { End(FReceived ? ModalResults::mrOk : ModalResults::mrAbort); });
    } else {
        TFendixButton *cancel = AddButton("btnCancel", "text.Commons.Cancel", "취소", false);
        connect(cancel, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrAbort); });
        btnConfirm = AddButton("btnConfirm", "text.Commons.Confirm", "확인", true);
        // A new box, unlike one being changed, cannot be confirmed before its call has come in.
        btnConfirm->setEnabled(false);
        connect(btnConfirm, &TFendixControl::Clicked, this, [this] {
            if (FReceived)
                End(ModalResults::mrOk);
        });
    }
}

// Disconnects the test device on every way out of the popup.
TCidUsbTestPopup::~TCidUsbTestPopup()
{
    if (FDevice)
        FDevice->Disconnect();
}

void TCidUsbTestPopup::showEvent(QShowEvent *AEvent)
{
    TSettingsPopup::showEvent(AEvent);
    if (FShown)
        return;
    FShown = true;
    TCidDevicesHandler &handler = CidDevicesHandler();
    // The configured boxes are disconnected before the test device is made, so that they do not
    // compete with it for the call.
    handler.DisconnectAllDevices();
    // The test covers this one type and needs the handler's MultiCid. Otherwise no device is made,
    // no call can arrive, and the popup can only be left by cancelling, closing or deleting.
    if (FSetting.DeviceType() != TCidDeviceType::cdtSeonPo || handler.MultiCid() == nullptr)
        return;
    FDevice = MakeCidDevice(TCidDeviceType::cdtSeonPo, FSetting.DeviceName(),
                            TCidConnectType::cctUsb, handler.Timings());
    // The device gets the handler's MultiCid before Connect.
    if (auto *usb = dynamic_cast<TSeonPoCidDeviceHandler *>(FDevice.get()))
        usb->Initialize(handler.MultiCid());
    // Unlike the serial popup there is no way back to "not received": nothing can be changed here,
    // so one call settles the test.
    FDevice->OnCallReceived = [this, alive = TLifetimeToken::Of(this)](TCidDeviceHandlerBase *, int,
                                                                       const QString &) {
        if (!alive.IsAlive())
            return;
        FReceived = true;
        ShowCallState(lblCallStatus, true);
        btnConfirm->setEnabled(true);
        SettingsParts::ToastKey("text.Settings.SettingsCid.CidTestSucceed", TToastType::totInfo);
    };
    FDevice->Connect();
}
