/*
 * Turns the tab's clicks into stored settings and restarts of the caller-ID boxes, then redraws
 * from what is stored. RefreshSettings decides which parts show from the use flag, the number of
 * configured boxes and the live connection state, and LayOut stacks whatever is not hidden. A row
 * edits a copy of its box's setting, writes it back by index and signals the tab, whose slot
 * restarts the boxes and refreshes. Handlers send the restart before the refresh, because the
 * refresh reads the connection state.
 */
#include "UFrameSettingsCID.h"

#include "UAppSettings.h"
#include "UCidDevicesHandlers.h"
#include "UCidSettingRules.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UFendixStyleApply.h"
#include "UFendixToggleSwitches.h"
#include "UFrmCidSetups.h"
#include "UFrmPopupMessage.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

namespace {

// Design sizes.
constexpr int kCidDescHeight = 120;
constexpr int kCidButtonWidth = 120;
// The whole step from a button row to what follows it, so it has to cover the button's height and
// the space below; LayOut adds no further gap.
constexpr int kCidButtonRow = 52;
constexpr int kCidErrorHeight = 24;
// With a row height of 100, the second row starts 116 design pixels below the first.
constexpr int kCidRowGap = 16;

// Sent on every refresh that finds the boxes connected, without first checking whether the warning
// is up.
void RemoveCidAlarm()
{
    UmRemoveAlarm remove;
    remove.AlarmId = QStringLiteral("ALARMID_CID_NOT_CONNECTED");
    remove.AlarmType = TAlarmType::atWarning;
    remove.Identifier = QStringLiteral("4");
    WindowMessages::Send(remove);
}

} // namespace

// ---- A box's row ------------------------------------------------------------------------------

TFrameCidSettingItem::TFrameCidSettingItem(QWidget *AParent) : TFendixPanel(AParent)
{
    setObjectName(QStringLiteral("FrameCidSettingItem"));
    SetStyleId(QStringLiteral("panels-outlined-dark"));
    lblConnection = SettingsParts::RowLabel(this, "lblConnection", "labels-captions-regular-grey");
    lblConnection->SetText(QStringLiteral("-"));
    lblName = SettingsParts::RowLabel(this, "lblName", "labels-body2-medium-black");
    lblStatus = SettingsParts::RowLabel(this, "lblStatus", "labels-captions-regular-black");
    btnChangeSetting = SettingsParts::LineButton(
        this, "btnChangeSetting", "text.Settings.SettingsCid.ChangeSetting", "설정 변경");
    connect(btnChangeSetting, &TFendixControl::Clicked, this, &TFrameCidSettingItem::ChangeSetting);
}

// Takes its own copy of the setting, so a later change starts from the row's values and not from a
// reference into the settings. The index addresses the box both in the settings and in the devices
// handler, so a row needs a new call here once boxes are added or deleted.
void TFrameCidSettingItem::RefreshContents(const TCidDeviceSetting &ASetting, int AIndex)
{
    FSetting.FromSetting(ASetting);
    FIndex = AIndex;
    lblConnection->SetText(CidSettings::ConnectionText(FSetting));
    lblName->SetText(CidSettings::DeviceNameText(FSetting));
    TCidDeviceHandlerBase *device = CidDevicesHandler().GetCidDeviceOfSetting(AIndex);
    // No device for this index counts as not connected, so the row shows red.
    FConnected = device != nullptr && device->Connected();
    lblStatus->SetStyleId(FConnected ? QStringLiteral("labels-captions-regular-green")
                                     : QStringLiteral("labels-captions-regular-red"));
    // The style id changes on a label already in use, so the style is applied again for the colour
    // to follow.
    ApplyStyle(lblStatus, {});
    lblStatus->SetText(LocaleText(FConnected
                                      ? QStringLiteral("text.Settings.SettingsCid.ConnectionNormal")
                                      : QStringLiteral("text.Settings.SettingsCid.NotConnected")));
}

void TFrameCidSettingItem::ChangeSetting()
{
    // The popup edits this copy; a cancelled change leaves both the row and the settings as they
    // were.
    TCidDeviceSetting copy;
    copy.FromSetting(FSetting);
    const TModalResult result = TCidSetup::Modify(SettingsParts::PopupCaller(), copy, FIndex);
    TDefaultAppSetting &settings = AppSettings().Default();
    // The count is read after the popup has closed: with one box left, index 1 fails the test and
    // nothing is written past the end.
    if (result == ModalResults::mrOk && FIndex < settings.CidDeviceCount()) {
        settings.GetCidDeviceSetting(FIndex).FromSetting(copy);
        settings.SaveSettingFile();
        SettingsParts::ToastKey("text.Settings.SettingsCid.CidConnectCompleted",
                                TToastType::totInfo);
    } else if (result == CidSettings::kDeleteDevice) {
        // Deletion needs a second yes. Any answer but mrDelete keeps the box, yet the signal at
        // the end still goes out.
        const int answer = TFrmPopupMessage::ShowPopup(
            SettingsParts::PopupParent(), SettingsParts::PopupCaller(),
            LocaleText(QStringLiteral("text.Settings.SettingsCid.TitleConfirmDeleteDevice")),
            LocaleText(QStringLiteral("text.Settings.SettingsCid.DescConfirmDeleteDevice")),
            {ModalResults::mrCancel, ModalResults::mrDelete}, ModalResults::mrDelete,
            TPopupMsgType::pmtInfo);
        if (answer == ModalResults::mrDelete) {
            settings.DeleteCidDeviceSetting(FIndex);
            settings.SaveSettingFile();
        }
    }
    // In every case: the popup let the boxes go, so they start again.
    emit RefreshCidSettings();
}

void TFrameCidSettingItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(20);
    const int button = px(SettingsParts::kLineButtonWidth);
    // What remains between the side margins, the button and a gap of 8, clamped because a very
    // narrow row would give a negative width.
    const int text = std::max(0, width() - 2 * side - button - px(8));
    // Lines of 20, 24 and 20 with gaps of 2 span 16 to 84 of the row's 100, which leaves 16 above
    // and below.
    lblConnection->setGeometry(side, px(16), text, px(20));
    lblName->setGeometry(side, px(38), text, px(24));
    lblStatus->setGeometry(side, px(64), text, px(20));
    btnChangeSetting->setGeometry(width() - side - button,
                                  (height() - px(SettingsParts::kLineButtonHeight)) / 2, button,
                                  px(SettingsParts::kLineButtonHeight));
}

// ---- The tab ----------------------------------------------------------------------------------

TFrameSettingsCID::TFrameSettingsCID(QWidget *AParent) : TFrameSettingsTab(AParent)
{
    setObjectName(QStringLiteral("FrameSettingsCID"));
    using namespace SettingsParts;
    lineUseCid = new TSettingLine(this, "lineUseCid", "text.Settings.SettingsCid.TitleUseCid",
                                  "CID 사용", "text.Settings.SettingsCid.DescUseCid",
                                  "전화가 오면 손님의 번호와 주소를 보여줍니다.");
    toggleUseCid = Toggle(this, "toggleUseCid");
    lineUseCid->SetControl(toggleUseCid, kToggleWidth, kToggleHeight);
    lblDescAdd = new TFendixLabel(this);
    lblDescAdd->setObjectName(QStringLiteral("lblDescAdd"));
    lblDescAdd->SetStyleId(QStringLiteral("labels-captions-regular-black"));
    lblDescAdd->SetMultiLine(true);
    QStringList lines;
    // The keys Desc01 to Desc05 become the lines of one label. Its height is the fixed
    // kCidDescHeight, so a longer text needs that constant checked too.
    for (int i = 1; i <= 5; ++i)
        lines << LocaleText(QStringLiteral("text.Settings.SettingsCid.Desc0%1").arg(i));
    lblDescAdd->SetText(lines.join(u'\n'));
    btnConnectDevice =
        LineButton(this, "btnConnectDevice", "text.Settings.SettingsCid.ConnectDevice", "연결하기");
    btnAddCidDevice = LineButton(this, "btnAddCidDevice", "text.Settings.SettingsCid.AddCidDevice",
                                 "CID 기기 추가");
    btnTryReconnect = LineButton(this, "btnTryReconnect", "text.Settings.SettingsCid.TryReconnect",
                                 "연결 재시도");
    lblError = RowLabel(this, "lblError", "labels-captions-regular-red");
    connect(toggleUseCid, &TFendixControl::Clicked, this, &TFrameSettingsCID::UseCidClicked);
    // Both buttons share one handler: RefreshSettings shows this one with no box configured and
    // the other with one box, so they never show together.
    connect(btnConnectDevice, &TFendixControl::Clicked, this, &TFrameSettingsCID::AddDevice);
    connect(btnAddCidDevice, &TFendixControl::Clicked, this, &TFrameSettingsCID::AddDevice);
    connect(btnTryReconnect, &TFendixControl::Clicked, this, &TFrameSettingsCID::TryReconnect);
}

// Walks down with y; a hidden part adds nothing, so what follows moves up. The result is the full
// content height, bottom margin included.
int TFrameSettingsCID::LayOut()
{
    using namespace SettingsParts;
    const int left = Px(kTabSide);
    const int width = std::max(0, this->width() - 2 * left);
    int y = Px(kTabTop);
    lineUseCid->setGeometry(left, y, width, Px(TSettingLine::kHeight));
    y += Px(TSettingLine::kHeight) + Px(16);
    const int buttonWidth = Px(kCidButtonWidth);
    const int buttonHeight = Px(kLineButtonHeight);
    // isHidden reports an explicit hide, whereas isVisible is also false while a parent is off
    // screen, which would leave the layout empty. The label answers for its button too, since
    // RefreshSettings gives both the same condition.
    if (!lblDescAdd->isHidden()) {
        lblDescAdd->setGeometry(left, y, width, Px(kCidDescHeight));
        y += Px(kCidDescHeight) + Px(8);
        btnConnectDevice->setGeometry(left, y, buttonWidth, buttonHeight);
        y += Px(kCidButtonRow);
    }
    if (!btnAddCidDevice->isHidden() || !btnTryReconnect->isHidden()) {
        // x moves on only past a shown button: at scale 1 the retry button sits 128 to the right
        // of the add button, or at the left edge when alone.
        int x = left;
        for (TFendixButton *button : {btnAddCidDevice, btnTryReconnect}) {
            if (button->isHidden())
                continue;
            button->setGeometry(x, y, buttonWidth, buttonHeight);
            x += buttonWidth + Px(8);
        }
        y += Px(kCidButtonRow);
    }
    if (!lblError->isHidden()) {
        lblError->setGeometry(left, y, width, Px(kCidErrorHeight));
        y += Px(kCidErrorHeight) + Px(8);
    }
    for (TFrameCidSettingItem *row : FFrameList) {
        if (row->isHidden())
            continue;
        // Aligned with the buttons above it.
        row->setGeometry(left, y, width, Px(TFrameCidSettingItem::kHeight));
        y += Px(TFrameCidSettingItem::kHeight) + Px(kCidRowGap);
    }
    return y + Px(kTabTop);
}

void TFrameSettingsCID::RefreshSettings(bool AApplyChanges)
{
    if (AApplyChanges)
        Initialize();
    TDefaultAppSetting &settings = AppSettings().Default();
    const bool use = settings.UseCid();
    toggleUseCid->SetChecked(use);
    // With caller-ID off the count is taken as 0, which hides the rows while the stored boxes stay
    // untouched.
    const int count = use ? settings.CidDeviceCount() : 0;
    lblDescAdd->setVisible(use && count == 0);
    btnConnectDevice->setVisible(use && count == 0);
    // In effect exactly one box, as two is the limit.
    btnAddCidDevice->setVisible(use && count > 0 && count < 2);
    const bool connected = CidDevicesHandler().Connected();
    btnTryReconnect->setVisible(use && count > 0 && !connected);
    if (use && count > 0 && connected)
        RemoveCidAlarm();
    lblError->SetText(QString());
    lblError->hide();
    // The rows are kept between refreshes; the surplus hides.
    while (static_cast<int>(FFrameList.size()) < count) {
        auto *row = new TFrameCidSettingItem(this);
        row->setObjectName(QStringLiteral("FrameCidSettingItem%1").arg(FFrameList.size() + 1));
        connect(row, &TFrameCidSettingItem::RefreshCidSettings, this,
                &TFrameSettingsCID::RefreshCidSettings);
        ApplyStyle(row, {});
        FFrameList.push_back(row);
    }
    for (int i = 0; i < static_cast<int>(FFrameList.size()); ++i) {
        TFrameCidSettingItem *row = FFrameList[static_cast<std::size_t>(i)];
        if (i < count) {
            row->RefreshContents(settings.GetCidDeviceSetting(i), i);
            row->show();
        } else {
            // Hidden and not deleted: this can run from a row's own signal, while that row's
            // ChangeSetting is still on the stack.
            row->hide();
        }
    }
    // Comes last, as LayOut reads the hidden states set above.
    Relayout();
}

// Covers just the use flag; a row stores its changed box itself.
void TFrameSettingsCID::SaveSettings()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUseCid(toggleUseCid->Checked());
    settings.SaveSettingFile();
}

void TFrameSettingsCID::UseCidClicked()
{
    // Stored before the restart message, so the new flag is already in the settings when the boxes
    // are restarted.
    SaveSettings();
    FEdited = true;
    WindowMessages::Send(UmReinitializeCid());
    RefreshSettings(false);
}

void TFrameSettingsCID::AddDevice()
{
    if (TCidSetup::Run(SettingsParts::PopupCaller()))
        FEdited = true;
    // Does not depend on the set-up's result: as after a row's popup, the boxes start again even
    // when nothing was added.
    if (AppSettings().Default().UseCid())
        WindowMessages::Send(UmReinitializeCid());
    RefreshSettings(false);
}

void TFrameSettingsCID::TryReconnect()
{
    if (!AppSettings().Default().UseCid())
        return;
    WindowMessages::Send(UmReinitializeCid());
    RefreshSettings(false);
    if (CidDevicesHandler().Connected()) {
        SettingsParts::ToastKey("text.Settings.SettingsCid.CidConnectCompleted",
                                TToastType::totInfo);
        return;
    }
    // Has to follow the refresh, which clears and hides this label.
    lblError->SetText(LocaleText(QStringLiteral("text.Settings.SettingsCid.ErrorReconnect")));
    lblError->show();
    // The refresh laid the tab out without the error line; this second pass moves the rows down by
    // its 24 plus 8 design pixels.
    Relayout();
}

// Runs for a row's signal whatever its popup ended with, so FEdited is set even after a cancelled
// change.
void TFrameSettingsCID::RefreshCidSettings()
{
    if (AppSettings().Default().UseCid())
        WindowMessages::Send(UmReinitializeCid());
    FEdited = true;
    SaveSettings();
    RefreshSettings(false);
}
