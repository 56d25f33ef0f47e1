/*
 * Builds the login window and switches the frames on its right side. The constructor makes the
 * panels and the close cross; the first show makes the frames and queues FirstFrame, which picks
 * one by login type. The Show methods use the frames without a null check, so they may be called
 * only after that first show: each hides all frames, resets its own and passes it to ShowFrame.
 * The window owns the list of found login IDs, which the search fills and the two login ID frames
 * are given. Execute hands the window and the wizard to the sign-in flow as callbacks.
 */
#include "UFrmLoginMain.h"

#include "UAppSettings.h"
#include "UEnvironments.h"
#include "UFendixEdits.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UForgotLoginIds.h"
#include "UFrameChangeExpiredPassword.h"
#include "UFrameForgotLoginId.h"
#include "UFrameForgotPassword.h"
#include "UFrameLogin.h"
#include "UGuiThreadCalls.h"
#include "ULocales.h"
#include "UPageFirstStart.h"
#include "UPressSettles.h"
#include "USignInControls.h"
#include "USystemUtils.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace {

constexpr int kLoginWidth = 688;
constexpr int kLoginHeight = 468;
constexpr int kLeftWidth = 304;

} // namespace

TFrmLoginMain::TFrmLoginMain(TLoginType ALoginType, const QString &AMessageWith,
                             TDefaultAppSetting &ASettings)
    : FLoginType(ALoginType), FMessageWith(AMessageWith), FSettings(ASettings),
      FForgotLoginIds(std::make_unique<TForgotLoginIdList>())
{
    setWindowFlag(Qt::FramelessWindowHint);
    resize(kLoginWidth, kLoginHeight);

    panelLeft = new TFendixPanel(this);
    panelLeft->SetStyleId(QStringLiteral("panels-page-wizard-top"));
    panelLeft->setGeometry(0, 0, kLeftWidth, kLoginHeight);
    lblBrand = new TFendixLabel(panelLeft);
    lblBrand->SetStyleId(QStringLiteral("labels-h0"));
    lblBrand->SetTextLocaleId(QStringLiteral("applicationName"));
    lblBrand->SetAlignment(TAlignment::taCenter);
    lblBrand->setGeometry(0, 180, kLeftWidth, 60);
    // Left without text here; the first show fills it from VersionText.
    lblVersionInfo = new TFendixLabel(panelLeft);
    lblVersionInfo->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    lblVersionInfo->setGeometry(24, kLoginHeight - 36, kLeftWidth - 48, 20);

    panelRight = new TFendixPanel(this);
    panelRight->SetStyleId(QStringLiteral("panels-background"));
    // The right panel takes the remaining 688 - 304 = 384, so the cross below stands at x = 384 -
    // 32 - 8 = 344, 8 from the top and right edges.
    panelRight->setGeometry(kLeftWidth, 0, kLoginWidth - kLeftWidth, kLoginHeight);
    // The kit's close cross: on the window's own background, its square only under the pointer.
    btnClose = AddPopupCloseButton(panelRight, "btnClose",
                                   QRect(kLoginWidth - kLeftWidth - 32 - 8, 8, 32, 32));
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    // The borderless window moves with a press that its controls leave to it.
    EnableDragBy(this);
    PlaceOnMonitor();
}

// Defined here because the header only forward-declares TForgotLoginIdList, and unique_ptr needs
// the complete type to delete it.
TFrmLoginMain::~TFrmLoginMain() = default;

bool TFrmLoginMain::Execute(TLoginType ALoginType, const QString &AMessageWith)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    return RunSignInFlow(TSignInStep::Login(ALoginType, AMessageWith), Windows(settings));
}

TModalResult TFrmLoginMain::Run(TLoginType ALoginType, const QString &AMessageWith,
                                TDefaultAppSetting &ASettings)
{
    // The window lives for this call only: its result is taken first, then the pointer deletes it,
    // so it is gone before the flow opens the next one.
    std::unique_ptr<TFrmLoginMain> form(
        TFendixFormBase::CreateForm<TFrmLoginMain>(ALoginType, AMessageWith, ASettings));
    return form->ShowModal();
}

TSignInWindows TFrmLoginMain::Windows(TDefaultAppSetting &ASettings)
{
    TSignInWindows windows;
    // Both callbacks hold ASettings by reference, so the settings must outlive the returned
    // object.
    windows.RunLogin = [&ASettings](TLoginType AType, const QString &AMessage) {
        return Run(AType, AMessage, ASettings);
    };
    windows.RunWizard = [&ASettings](TFirstStartType AType) {
        return TPageFirstStart::Run(AType, ASettings);
    };
    return windows;
}

void TFrmLoginMain::PlaceOnMonitor()
{
    const IFendixScreens &screens = KitScreens();
    const int index = FSettings.MonitorIndex();
    const QRect area = ProgramMonitor(index).WorkArea;
    // Indexes count from 0: with two screens, 1 is still valid and 2 counts as gone. If no primary
    // monitor is found either (a negative index), the stored choice is kept.
    if (index >= screens.Count()) {
        // The chosen monitor is gone: the primary one, remembered from now on.
        if (const int primary = PrimaryMonitorIndex(); primary >= 0)
            FSettings.SetMonitorIndex(primary);
        FSettings.SaveSettingFile();
    }
    // Only x comes from the centred rectangle; the window stands at the top of the work area. A
    // window 688 wide on an area 1920 wide starting at 0 gets x = (1920 - 688) / 2 = 616.
    move(CentredIn(area, size()).x(), area.top());
}

QString TFrmLoginMain::VersionText() const
{
    const QString version =
        SystemUtil().GetShortVersionString(QCoreApplication::applicationFilePath());
    const QString caption = LocaleText(QStringLiteral("text.Commons.Version"));
    const TEnvironment &environment = Environment();
    // With caption "V", version "1.2", target "qa" and QC version "3", production gives "V1.2" and
    // the other target "V qa 1.2-3". Production adds no space of its own after the caption.
    if (environment.CurrentTarget() == QLatin1String("production"))
        return caption + version;
    return caption + u' ' + environment.CurrentTarget() + u' ' + version + u'-'
           + environment.QcVersion();
}

void TFrmLoginMain::showEvent(QShowEvent *AEvent)
{
    TFendixVirtualKeyboardContainerForm::showEvent(AEvent);
    // Later shows must stop here, or they would make a second set of frames and go back to the
    // first one.
    if (FFirstShowDone)
        return;
    FFirstShowDone = true;
    // Centred again at the size the window has now: it was placed when made, at its design
    // width, before the screen's scaling made it wider.
    PlaceOnMonitor();
    CreateFrames();
    lblVersionInfo->SetText(VersionText());
    // With this window as context, the timer's call is dropped if the window is destroyed before
    // the delay ends.
    QTimer::singleShot(FToastDelayMs, this, [this] {
        if (!FMessageWith.isEmpty())
            ShowSignInToast(this, TSignInToastKind::stkInformation, FMessageWith);
    });
    // FirstFrame uses the frame pointers unchecked, so it has to be queued after CreateFrames.
    CallLater(this, [this] { FirstFrame(); });
}

void TFrmLoginMain::CreateFrames()
{
    // The frames are forms of their own: made once this window is scaled, they scale
    // themselves to it (made earlier, the window's scaling would reach them twice).
    FFrameLogin = TFendixFormBase::CreateForm<TFrameLogin>(panelRight, this, FSettings);
    FFrameLogin->SetFocusDelayMs(FFocusDelayMs);
    FFramePassword01 = TFendixFormBase::CreateForm<TFrameForgotPassword01>(panelRight, this);
    FFramePassword02 = TFendixFormBase::CreateForm<TFrameForgotPassword02>(panelRight, this);
    FFrameLoginId01 = TFendixFormBase::CreateForm<TFrameForgotLoginId01>(panelRight, this);
    FFrameLoginId02 = TFendixFormBase::CreateForm<TFrameForgotLoginId02>(panelRight, this);
    FFrameChangeExpiredPassword =
        TFendixFormBase::CreateForm<TFrameChangeExpiredPassword>(panelRight, this, FSettings);
    // Leaves one scaled pixel free at the left, right and bottom. At scale 1 the 384 x 468 panel
    // gives x 1, width 382 and height 467; at scale 2, a 768 x 936 panel gives x 2, width 764 and
    // height 934.
    const double scale = EffectiveScaleFactor(panelRight);
    const QRect area(qRound(scale), 0, panelRight->width() - qRound(2 * scale),
                     panelRight->height() - qRound(scale));
    for (QWidget *frame : std::initializer_list<QWidget *>{
             FFrameLogin, FFramePassword01, FFramePassword02, FFrameLoginId01, FFrameLoginId02,
             FFrameChangeExpiredPassword}) {
        frame->setGeometry(area);
        frame->hide();
    }
    // The frames were added to the panel after the cross and would cover it.
    btnClose->raise();
}

void TFrmLoginMain::HideFrames()
{
    // The pointers are null until CreateFrames has run, hence the check on each.
    for (QWidget *frame : std::initializer_list<QWidget *>{
             FFrameLogin, FFramePassword01, FFramePassword02, FFrameLoginId01, FFrameLoginId02,
             FFrameChangeExpiredPassword})
        if (frame)
            frame->hide();
}

void TFrmLoginMain::ShowFrame(QWidget *AFrame)
{
    // False for the very first frame and when the same frame is shown again: in both cases no
    // other frame was under the pointer.
    const bool replaced = FFrameShown != nullptr && FFrameShown != AFrame;
    FFrameShown = AFrame;
    AFrame->show();
    // Another frame came where the one a press left stood: a press on it now (the second of a
    // double press on the link or button that led here) was aimed at the frame before. The
    // close cross stood there all along.
    if (replaced && isVisible()) {
        // Screen coordinates give the frame and the cross a common origin, so that one area can be
        // cut out of the other.
        const auto onScreen = [](const QWidget *AWidget) {
            return QRegion(QRect(AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size()));
        };
        TPressSettle::Came(onScreen(AFrame) - onScreen(btnClose), this);
        TPressSettle::CameUnderLastPress();
    }
}

void TFrmLoginMain::FirstFrame()
{
    switch (FLoginType) {
    case TLoginType::ltNormal:
        ShowLogin();
        break;
    // The terms come second because ShowLogin clears the login frame.
    case TLoginType::ltLoggedInButNeedAgreeTerms:
        ShowLogin();
        FFrameLogin->ForceShowAgreeTerms();
        break;
    case TLoginType::ltNeedChangePassword:
        ShowChangeExpiredPassword();
        break;
    // No frame is shown for this type; the right panel keeps only its close cross.
    case TLoginType::ltAutoLogin:
        break;
    }
}

void TFrmLoginMain::ShowLogin()
{
    HideFrames();
    FFrameLogin->ClearFrame();
    ShowFrame(FFrameLogin);
}

void TFrmLoginMain::ShowChangeExpiredPassword()
{
    HideFrames();
    FFrameChangeExpiredPassword->Clear();
    ShowFrame(FFrameChangeExpiredPassword);
}

void TFrmLoginMain::ShowPassword01(bool AShowLoginId)
{
    HideFrames();
    // Hiding the login frame does not empty its box, so the ID typed there can still be carried
    // over; otherwise the box starts empty.
    FFramePassword01->Clear(AShowLoginId ? FFrameLogin->edtLoginId->Text() : QString());
    ShowFrame(FFramePassword01);
    // A hidden widget cannot hold the focus, so the box gets it only once its frame is shown.
    FocusBox(FFramePassword01->edtLoginId);
}

void TFrmLoginMain::ShowPassword02()
{
    HideFrames();
    FFramePassword02->Clear();
    ShowFrame(FFramePassword02);
    FocusBox(FFramePassword02->edtNewPassword);
}

void TFrmLoginMain::ShowLoginId01()
{
    HideFrames();
    FFrameLoginId01->Clear();
    ShowFrame(FFrameLoginId01);
    FocusBox(FFrameLoginId01->edtUserName);
    // The frame gets a plain pointer; the list still belongs to this window.
    FFrameLoginId01->RefreshInfo(FForgotLoginIds.get());
}

void TFrmLoginMain::ShowLoginId02(const QString &AUserPhone, const QString &AUserName)
{
    HideFrames();
    FFrameLoginId02->Reset();
    ShowFrame(FFrameLoginId02);
    // The same list object that FindMaskedLoginIdListAsync fills, together with the number and
    // name that were searched for.
    FFrameLoginId02->RefreshInfo(FForgotLoginIds.get(), AUserPhone, AUserName);
}

void TFrmLoginMain::FindMaskedLoginIdListAsync(const QString &AUsername, const QString &AUserPhone,
                                               TOnQueryErrorRef AOnError,
                                               TOnQueryCompletedRef AOnCompleted)
{
    // Emptied before the search starts, so a failed one leaves no IDs of an earlier name or
    // number. Mind the order below: the list takes the completion callback first, this method the
    // error callback.
    FForgotLoginIds->ClearList();
    FForgotLoginIds->FindMaskedLoginIdListAsync(AUsername, AUserPhone, std::move(AOnCompleted),
                                                std::move(AOnError));
}
