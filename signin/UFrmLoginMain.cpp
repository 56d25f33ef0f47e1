#include "UFrmLoginMain.h"

#include "UAppSettings.h"
#include "UEnvironments.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UFrameLogin.h"
#include "UGuiThreadCalls.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "USystemUtils.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace {

constexpr int kLoginWidth = 688;
constexpr int kLoginHeight = 468;
constexpr int kLeftWidth = 304;

void ScreenNotLinked(const QString &AScreen)
{
    LoggerHandler().Warn(QStringLiteral("SIGNIN_ROUTE_NOT_LINKED"),
                         QStringLiteral("%1 is not linked in this build").arg(AScreen));
}

} // namespace

TFrmLoginMain::TFrmLoginMain(TLoginType ALoginType, const QString &AMessageWith,
                             TDefaultAppSetting &ASettings)
    : FLoginType(ALoginType), FMessageWith(AMessageWith), FSettings(ASettings)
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
    lblVersionInfo = new TFendixLabel(panelLeft);
    lblVersionInfo->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    lblVersionInfo->setGeometry(24, kLoginHeight - 36, kLeftWidth - 48, 20);

    panelRight = new TFendixPanel(this);
    panelRight->SetStyleId(QStringLiteral("panels-background"));
    panelRight->setGeometry(kLeftWidth, 0, kLoginWidth - kLeftWidth, kLoginHeight);
    btnClose = new TFendixButton(panelRight);
    btnClose->SetStyleId(QStringLiteral("buttons-noborder"));
    btnClose->SetText(QStringLiteral("\u2715"));
    btnClose->setGeometry(kLoginWidth - kLeftWidth - 32 - 8, 8, 32, 32);
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    // The borderless window moves with a press that its controls leave to it.
    EnableDragBy(this);
    PlaceOnMonitor();
}

TFrmLoginMain::~TFrmLoginMain() = default;

bool TFrmLoginMain::Execute(TLoginType ALoginType, const QString &AMessageWith)
{
    std::unique_ptr<TFrmLoginMain> form(TFendixFormBase::CreateForm<TFrmLoginMain>(
        ALoginType, AMessageWith, AppSettings().Default()));
    const TModalResult result = form->ShowModal();
    form.reset();
    return MapResult(result);
}

bool TFrmLoginMain::MapResult(TModalResult AResult)
{
    if (AResult == mrLoginSignUp)
        return SignInRoutes().RunFirstStart(TFirstStartType::fstSignIn);
    if (AResult == mrLoginWithoutStoreUser)
        return SignInRoutes().RunFirstStart(TFirstStartType::fstCreateStoreOnly);
    return AResult == ModalResults::mrOk;
}

void TFrmLoginMain::PlaceOnMonitor()
{
    IFendixScreens &screens = KitScreens();
    const int index = FSettings.MonitorIndex();
    TScreenInfo monitor;
    if (index >= 0 && index < screens.Count()) {
        monitor = screens.Screen(index);
    } else {
        monitor = screens.Primary();
        if (index >= screens.Count()) {
            for (int i = 0; i < screens.Count(); ++i)
                if (screens.Screen(i).WorkArea == monitor.WorkArea)
                    FSettings.SetMonitorIndex(i);
            FSettings.SaveSettingFile();
        }
    }
    const QRect area = monitor.WorkArea;
    move(area.left() + qRound((area.width() - width()) / 2.0), area.top());
}

QString TFrmLoginMain::VersionText() const
{
    const QString version =
        SystemUtil().GetShortVersionString(QCoreApplication::applicationFilePath());
    const QString caption = LocaleText(QStringLiteral("text.Commons.Version"));
    const TEnvironment &environment = Environment();
    if (environment.CurrentTarget() == QLatin1String("production"))
        return caption + version;
    return caption + u' ' + environment.CurrentTarget() + u' ' + version + u'-'
           + environment.QcVersion();
}

void TFrmLoginMain::showEvent(QShowEvent *AEvent)
{
    TFendixVirtualKeyboardContainerForm::showEvent(AEvent);
    if (FFirstShowDone)
        return;
    FFirstShowDone = true;
    CreateFrames();
    lblVersionInfo->SetText(VersionText());
    QTimer::singleShot(FToastDelayMs, this, [this] {
        if (!FMessageWith.isEmpty())
            ShowSignInToast(this, TSignInToastKind::stkInformation, FMessageWith);
    });
    CallLater(this, [this] { FirstFrame(); });
}

void TFrmLoginMain::CreateFrames()
{
    // The frames are forms of their own: made once this window is scaled, they scale
    // themselves to it (made earlier, the window's scaling would reach them twice).
    FFrameLogin = TFendixFormBase::CreateForm<TFrameLogin>(panelRight, this, FSettings);
    FFrameLogin->SetFocusDelayMs(FFocusDelayMs);
    const double scale = EffectiveScaleFactor(panelRight);
    FFrameLogin->setGeometry(qRound(scale), 0, panelRight->width() - qRound(2 * scale),
                             panelRight->height() - qRound(scale));
    FFrameLogin->hide();
    btnClose->raise();
}

void TFrmLoginMain::FirstFrame()
{
    switch (FLoginType) {
    case TLoginType::ltNormal:
        ShowLogin();
        break;
    case TLoginType::ltLoggedInButNeedAgreeTerms:
        ShowLogin();
        FFrameLogin->ForceShowAgreeTerms();
        break;
    case TLoginType::ltNeedChangePassword:
        ShowChangeExpiredPassword();
        break;
    case TLoginType::ltAutoLogin:
        break;
    }
}

void TFrmLoginMain::ShowLogin()
{
    FFrameLogin->hide();
    FFrameLogin->ClearFrame();
    FFrameLogin->show();
}

void TFrmLoginMain::ShowChangeExpiredPassword()
{
    ScreenNotLinked(QStringLiteral("the change-expired-password frame"));
}

void TFrmLoginMain::ShowPassword01(bool AShowLoginId)
{
    Q_UNUSED(AShowLoginId);
    ScreenNotLinked(QStringLiteral("the forgotten-password frame"));
}

void TFrmLoginMain::ShowPassword02()
{
    ScreenNotLinked(QStringLiteral("the new-password frame"));
}

void TFrmLoginMain::ShowLoginId01()
{
    ScreenNotLinked(QStringLiteral("the forgotten-ID frame"));
}
