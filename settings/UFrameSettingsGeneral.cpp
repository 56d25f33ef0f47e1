/*
 * Shows the screen and program settings and carries out each change as soon as it is clicked. Most
 * toggles have a side besides the settings file: a restart, a remembered session, an autostart
 * entry or the on-screen keyboard, and where that side can fail or be declined the handler puts
 * the toggle and the setting back. RefreshSettings copies the stored state into the controls,
 * while SaveSettings goes the other way for the toggles that need no further step to be stored.
 * Size and monitor are chosen in popups, and both end in ScreenChosen.
 */
#include "UFrameSettingsGeneral.h"

#include "UAppSettings.h"
#include "UAutoSignIns.h"
#include "UCredentialStores.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixToggleSwitches.h"
#include "UFrmPopupMessage.h"
#include "UFrmSelectMonitor.h"
#include "UFrmSetApplicationScale.h"
#include "UFrmToastMessage.h"
#include "UFrmVirtualKeyboardMain.h"
#include "UGeneralSettingRules.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UProgramAutoStarts.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QCoreApplication>

namespace {

constexpr int kGeneralSectionHeight = 32;
// Goes with the monitor line, the last of the screen section, to set the program section apart.
constexpr int kGeneralSectionGap = 24;

} // namespace

// The credential store and the program's path are held as functions and asked for at the click,
// not when the tab is built. The store's lambda spells out its reference return type, since a
// deduced one would drop the reference and return by value.
TFrameSettingsGeneral::TFrameSettingsGeneral(QWidget *AParent)
    : TFrameSettingsTab(AParent),
      CredentialStoreSource([]() -> ICredentialStore & { return CredentialStore(); }),
      ProgramFile([] { return QCoreApplication::applicationFilePath(); })
{
    setObjectName(QStringLiteral("FrameSettingsGeneral"));
    using namespace SettingsParts;
    lblTitleScreen =
        SectionTitle(this, "lblTitleScreen", "text.Settings.SettingsGeneral.TitleScreen", "화면");
    lineProgramSize =
        new TSettingLine(this, "lineProgramSize", "text.Settings.SettingsGeneral.TitleProgramSize",
                         "프로그램 화면 크기", nullptr, "(현재 설정: %s)");
    // The label belongs to the line; this pointer is an alias under its own object name, through
    // which RefreshSettings replaces the default text and its %s.
    lblCurrentSettingProgramSize = lineProgramSize->Desc();
    lblCurrentSettingProgramSize->setObjectName(QStringLiteral("lblCurrentSettingProgramSize"));
    btnProgramSize =
        LineButton(this, "btnProgramSize", "text.Settings.SettingsGeneral.Setting", "설정하기");
    lineProgramSize->SetControl(btnProgramSize, kLineButtonWidth, kLineButtonHeight);
    lineSelectMonitor = new TSettingLine(this, "lineSelectMonitor",
                                         "text.Settings.SettingsGeneral.TitleSelectMonitor",
                                         "모니터 선택", nullptr, "(현재 설정: %s)");
    lblCurrentSettingSelectMonitor = lineSelectMonitor->Desc();
    lblCurrentSettingSelectMonitor->setObjectName(QStringLiteral("lblCurrentSettingSelectMonitor"));
    btnSelectMonitor =
        LineButton(this, "btnSelectMonitor", "text.Settings.SettingsGeneral.Setting", "설정하기");
    lineSelectMonitor->SetControl(btnSelectMonitor, kLineButtonWidth, kLineButtonHeight);

    lblTitleProgram = SectionTitle(this, "lblTitleProgram",
                                   "text.Settings.SettingsGeneral.TitleProgram", "프로그램");
    lineAutoLogin = new TSettingLine(
        this, "lineAutoLogin", "text.Settings.SettingsGeneral.TitleAutoLogin", "자동 로그인",
        "text.Settings.SettingsGeneral.DescAutoLogin", "프로그램을 켜면 바로 로그인합니다.");
    toggleAutoLogin = Toggle(this, "toggleAutoLogin");
    lineAutoLogin->SetControl(toggleAutoLogin, kToggleWidth, kToggleHeight);
    lineProgramAutoExecute = new TSettingLine(
        this, "lineProgramAutoExecute", "text.Settings.SettingsGeneral.TitleProgramAutoExecute",
        "자동 실행", "text.Settings.SettingsGeneral.DescProgramAutoExecute",
        "컴퓨터에 로그인하면 프로그램을 자동으로 실행합니다.");
    toggleProgramAutoExecute = Toggle(this, "toggleProgramAutoExecute");
    lineProgramAutoExecute->SetControl(toggleProgramAutoExecute, kToggleWidth, kToggleHeight);
    lineVirtualKeyboard = new TSettingLine(
        this, "lineVirtualKeyboard", "text.Settings.SettingsGeneral.TitleVirtualKeyboard",
        "가상 키보드", "text.Settings.SettingsGeneral.DescVirtualKeyboard",
        "입력칸을 누르면 화면 키보드를 띄웁니다.");
    toggleVirtualKeyboard = Toggle(this, "toggleVirtualKeyboard");
    lineVirtualKeyboard->SetControl(toggleVirtualKeyboard, kToggleWidth, kToggleHeight);
    lineLowPerformanceMode = new TSettingLine(
        this, "lineLowPerformanceMode", "text.Settings.SettingsGeneral.TitleLowPerformanceMode",
        "저사양 모드", "text.Settings.SettingsGeneral.DescLowPerformanceMode",
        "움직임 효과를 제거하여 속도를 빠르게 합니다.(프로그램 재시작 필요)");
    toggleLowPerformanceMode = Toggle(this, "toggleLowPerformanceMode");
    lineLowPerformanceMode->SetControl(toggleLowPerformanceMode, kToggleWidth, kToggleHeight);
    // The last line of the tab has nothing below it to be divided from.
    lineLowPerformanceMode->SetRuleVisible(false);

    // LayOut places what is registered here, so a new line has to be added to the column as well
    // as created. The order follows the tab from top to bottom.
    FColumn.Add(lblTitleScreen, kGeneralSectionHeight);
    FColumn.Add(lineProgramSize, TSettingLine::kHeight);
    FColumn.Add(lineSelectMonitor, TSettingLine::kHeight, kGeneralSectionGap);
    FColumn.Add(lblTitleProgram, kGeneralSectionHeight);
    FColumn.Add(lineAutoLogin, TSettingLine::kHeight);
    FColumn.Add(lineProgramAutoExecute, TSettingLine::kHeight);
    FColumn.Add(lineVirtualKeyboard, TSettingLine::kHeight);
    FColumn.Add(lineLowPerformanceMode, TSettingLine::kHeight);

    // The toggle handlers read Checked() as the state the user has just asked for, so a handler
    // that backs out has to set the opposite.
    connect(toggleLowPerformanceMode, &TFendixControl::Clicked, this,
            &TFrameSettingsGeneral::LowPerformanceModeClicked);
    connect(toggleAutoLogin, &TFendixControl::Clicked, this,
            &TFrameSettingsGeneral::AutoLoginClicked);
    connect(toggleProgramAutoExecute, &TFendixControl::Clicked, this,
            &TFrameSettingsGeneral::ProgramAutoExecuteClicked);
    connect(toggleVirtualKeyboard, &TFendixControl::Clicked, this,
            &TFrameSettingsGeneral::VirtualKeyboardClicked);
    connect(btnProgramSize, &TFendixControl::Clicked, this,
            &TFrameSettingsGeneral::ProgramSizeClicked);
    connect(btnSelectMonitor, &TFendixControl::Clicked, this,
            &TFrameSettingsGeneral::SelectMonitorClicked);
}

// The column gets the width between the two side margins, clamped at 0 for a very narrow tab; the
// top margin is added once more as the bottom one.
int TFrameSettingsGeneral::LayOut()
{
    using namespace SettingsParts;
    return FColumn.Place(*this, Px(kTabTop), Px(kTabSide), std::max(0, width() - 2 * Px(kTabSide)))
           + Px(kTabTop);
}

// Fills the controls from the settings, with one exception: the autostart toggle asks the system.
// ScreenChosen also relies on this to renew the two current-value texts.
void TFrameSettingsGeneral::RefreshSettings(bool AApplyChanges)
{
    if (AApplyChanges)
        Initialize();
    TDefaultAppSetting &settings = AppSettings().Default();
    lblCurrentSettingProgramSize->SetText(
        GeneralSettings::CurrentProgramSizeText(settings.ScreenScale()));
    lblCurrentSettingSelectMonitor->SetText(
        GeneralSettings::CurrentMonitorText(settings.MonitorIndex()));
    toggleLowPerformanceMode->SetChecked(settings.LowPerformanceMode());
    toggleAutoLogin->SetChecked(settings.AutoLogin());
    toggleVirtualKeyboard->SetChecked(settings.UseVirtualKeyboard());
    // What the desktop will do, whatever the file says: the entry itself.
    toggleProgramAutoExecute->SetChecked(ProgramAutoStart::IsEnabled());
}

// Automatic sign-in is left out on purpose of this method's scope: its flag goes with a remembered
// session, which AutoLoginClicked handles. For autostart it stores the toggle's state but does not
// touch the entry itself.
void TFrameSettingsGeneral::SaveSettings()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetLowPerformanceMode(toggleLowPerformanceMode->Checked());
    settings.SetUseVirtualKeyboard(toggleVirtualKeyboard->Checked());
    settings.SetUseProgramAutoExecute(toggleProgramAutoExecute->Checked());
    settings.SaveSettingFile();
}

// Stores the new mode first and asks about the restart afterwards, so the file already holds it
// when the restart message goes out. The price is that a refusal has to undo both the toggle and
// the file.
void TFrameSettingsGeneral::LowPerformanceModeClicked()
{
    FEdited = true;
    TDefaultAppSetting &settings = AppSettings().Default();
    const bool wanted = toggleLowPerformanceMode->Checked();
    settings.SetLowPerformanceMode(wanted);
    settings.SaveSettingFile();
    const QString text =
        LocaleText(QStringLiteral("text.Settings.SettingsGeneral.DescRestartApplication01"))
        + QLatin1Char('\n')
        + LocaleText(QStringLiteral("text.Settings.SettingsGeneral.DescRestartApplication02"));
    const int result = TFrmPopupMessage::ShowPopup(
        SettingsParts::PopupParent(), this,
        LocaleText(QStringLiteral("text.Settings.SettingsGeneral.TitleRestartApplication")), text,
        {ModalResults::mrCancel, ModalResults::mrOk}, ModalResults::mrOk, TPopupMsgType::pmtInfo);
    // Only "확인" restarts: "취소", Esc and a press beside the question put the toggle back.
    if (result != ModalResults::mrOk) {
        // Switching on gives wanted = true, already saved; a refusal writes false again, so file,
        // settings and toggle agree on the old mode.
        toggleLowPerformanceMode->SetChecked(!wanted);
        settings.SetLowPerformanceMode(!wanted);
        settings.SaveSettingFile();
        return;
    }
    // The one restart of the program: log out, close and start again.
    WindowMessages::Send(UmRestartApplication());
}

// Keeps three things in step: the toggle, the stored flag with its user id, and the session in the
// credential store. Switching on sets the flag only after the session has been kept; switching off
// clears the flag and forgets the session.
void TFrameSettingsGeneral::AutoLoginClicked()
{
    FEdited = true;
    TDefaultAppSetting &settings = AppSettings().Default();
    ICredentialStore &store = CredentialStoreSource();
    const TUser *user = CurrentUser();
    const QString loginId = user->GetLoginId();
    // The session's refresh token is kept where the automatic sign-in looks for it; the settings
    // file never holds the password nor its digest.
    settings.SetPassword(QString());
    if (toggleAutoLogin->Checked()) {
        // An empty login id ends the test before Remember is called, so nothing is stored without
        // an id to find it by.
        if (loginId.isEmpty() || !AutoSignIn::Remember(*user, store)) {
            LoggerHandler().Warn(QStringLiteral("AUTO_LOGIN_NOT_REMEMBERED"),
                                 QStringLiteral("the session could not be kept for the automatic "
                                                "sign-in"));
            // Falls back to off in the toggle and in the file. The save is needed on this path
            // too, as the password cleared above would otherwise stay in the file until a later
            // save.
            toggleAutoLogin->SetChecked(false);
            settings.SetAutoLogin(false);
            settings.SaveSettingFile();
            SettingsParts::ToastKey("text.Settings.SettingsGeneral.errorAutoLogin",
                                    TToastType::totWarning);
            return;
        }
        // Stored along with the flag, and later the fallback for Forget when the current user has
        // no login id.
        settings.SetUserId(loginId);
        settings.SetAutoLogin(true);
    } else {
        settings.SetAutoLogin(false);
        // The current login id comes first and the stored one stands in when it is empty, so the
        // session can still be named for removal.
        AutoSignIn::Forget(store, loginId.isEmpty() ? settings.UserId() : loginId);
    }
    settings.SaveSettingFile();
}

// Tries the change, then reads back what the system reports and lets both toggle and setting
// follow that, not the click.
void TFrameSettingsGeneral::ProgramAutoExecuteClicked()
{
    FEdited = true;
    QString error;
    // The program's path is asked for only when switching on; the error text is used in the
    // warning if the call fails.
    const bool done = toggleProgramAutoExecute->Checked()
                          ? ProgramAutoStart::Enable(ProgramFile(), error)
                          : ProgramAutoStart::Disable(error);
    const bool enabled = ProgramAutoStart::IsEnabled();
    // If Enable fails and no entry exists, enabled is false: the toggle springs back and false is
    // saved. If Disable fails and the entry remains, both stay on.
    toggleProgramAutoExecute->SetChecked(enabled);
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUseProgramAutoExecute(enabled);
    settings.SaveSettingFile();
    // Placed after the save, so a failed attempt has its real state stored as well and differs
    // only in the log entry and the toast.
    if (done)
        return;
    LoggerHandler().Warn(QStringLiteral("PROGRAM_AUTO_EXECUTE_FAILED"),
                         QStringLiteral("the autostart entry %1 could not be changed: %2")
                             .arg(ProgramAutoStart::EntryPath(), error));
    SettingsParts::ToastKey("text.Settings.SettingsGeneral.errorProgramAutoExecute",
                            TToastType::totWarning);
}

// Switching on also installs the keyboard at once; switching off does no more here than store the
// flag.
void TFrameSettingsGeneral::VirtualKeyboardClicked()
{
    FEdited = true;
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUseVirtualKeyboard(toggleVirtualKeyboard->Checked());
    settings.SaveSettingFile();
    // The keyboard comes at the next entered box, without a restart.
    if (toggleVirtualKeyboard->Checked())
        InstallVirtualKeyboard();
}

void TFrameSettingsGeneral::ProgramSizeClicked()
{
    // A true result means a choice was made; otherwise nothing is sent and the tab stays unedited.
    if (TFrmSetApplicationScale::Execute(this))
        ScreenChosen();
}

void TFrameSettingsGeneral::SelectMonitorClicked()
{
    if (TFrmSelectMonitor::Execute(this))
        ScreenChosen();
}

// Shared end of both popups. It saves nothing and reads the monitor index from the settings, so
// the popup has to have stored its choice before it returns true.
void TFrameSettingsGeneral::ScreenChosen()
{
    FEdited = true;
    // Sent for a new program size too, then with the index unchanged, so a receiver cannot take
    // the message as proof that the monitor differs.
    UmMonitorChanged changed;
    changed.Index = AppSettings().Default().MonitorIndex();
    WindowMessages::Send(changed);
    RefreshSettings(false);
}
