#include "UProgramMain.h"

#include "UAppSettings.h"
#include "UAutoSignIns.h"
#include "UComPortLists.h"
#include "UConstants.h"
#include "UCredentialStores.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "UEnvironments.h"
#include "UEventQueues.h"
#include "UExceptionGuards.h"
#include "UFendixKitProgramHost.h"
#include "UFrmDownloadUpdates.h"
#include "UFrmExceptionHandler.h"
#include "UFrmLoginMain.h"
#include "UFrmMain.h"
#include "UFrmToastMessage.h"
#include "UFrmVirtualKeyboardMain.h"
#include "UHandOvers.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderLists.h"
#include "UPageFirstStart.h"
#include "UPressSettles.h"
#include "UProgramInitializers.h"
#include "UProgramRestarts.h"
#include "USingleInstances.h"
#include "USpoolReceiptPrinters.h"
#include "UStackTraces.h"
#include "UStartupReports.h"
#include "UStoreClientInfoHistories.h"
#include "USystemUtils.h"
#include "UTerminationSignals.h"
#include "UUpdateHandlers.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace {

// What the settings know of the signed-in user. The settings are read on printing and relay
// threads too, so they read a copy that the GUI thread renews.
class TSignedInUserSource final : public IAppSettingsUserSource
{
public:
    QString SignedInLoginId() const override
    {
        Renew();
        std::lock_guard lock(FLock);
        return FLoginId;
    }
    bool HasAgreedToPrivacyPolicy() const override
    {
        Renew();
        std::lock_guard lock(FLock);
        return FAgreed;
    }

private:
    void Renew() const
    {
        if (!WindowMessages::IsGuiThread())
            return;
        TUser *user = CurrentUser();
        const bool signedIn = user->LoggedIn();
        std::lock_guard lock(FLock);
        FLoginId = signedIn ? user->GetLoginId() : QString();
        FAgreed = signedIn
                  && user->userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptPrivacyPolicy);
    }

    mutable std::mutex FLock;
    mutable QString FLoginId;
    mutable bool FAgreed = false;
};

// The primary screen, copied on the GUI thread whenever it changes.
class TPrimaryScreenCopy final
{
public:
    void Renew()
    {
        std::optional<TPrimaryScreenInfo> info;
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            TPrimaryScreenInfo value;
            value.MonitorIndex = static_cast<int>(QGuiApplication::screens().indexOf(screen));
            value.Width = screen->geometry().width();
            value.Height = screen->geometry().height();
            info = value;
        }
        std::lock_guard lock(FLock);
        FInfo = info;
    }
    std::optional<TPrimaryScreenInfo> Get() const
    {
        std::lock_guard lock(FLock);
        return FInfo;
    }

private:
    mutable std::mutex FLock;
    std::optional<TPrimaryScreenInfo> FInfo;
};

TPrimaryScreenCopy &PrimaryScreenCopy()
{
    static TPrimaryScreenCopy copy;
    return copy;
}

// The sources the lower layers wait for.
void InstallProgramSources()
{
    SetAppSettingsUserSource(std::make_shared<TSignedInUserSource>());

    PrimaryScreenCopy().Renew();
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, qApp,
                     [] { PrimaryScreenCopy().Renew(); });
    SetPrimaryScreenSource([] { return PrimaryScreenCopy().Get(); });

    SetClientSettingDataSource([] {
        return QString::fromStdString(AppSettings().Default().ToJsonExceptPassword().dump(
            4, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    });

    TFendixKitProgramHost::TSettingReaders readers;
    readers.StyleName = [] { return AppSettings().Default().StyleName(); };
    readers.ScreenScale = [] { return AppSettings().Default().ScreenScale(); };
    readers.MonitorIndex = [] { return AppSettings().Default().MonitorIndex(); };
    readers.LowPerformanceMode = [] { return AppSettings().Default().LowPerformanceMode(); };
    readers.UseVirtualKeyboard = [] { return AppSettings().Default().UseVirtualKeyboard(); };
    readers.SendPatternData = [] { return AppSettings().Default().SendPatternData(); };
    ProgramKitHost().SetSettingReaders(std::move(readers));
    InstallKitHost(&ProgramKitHost());
    // Judges every press from the first on, and knows where the pointer stands.
    TPressSettle::Install();
    InstallOnScreenKeyboard();
}

} // namespace

void InstallOnScreenKeyboard()
{
    if (AppSettings().Default().UseVirtualKeyboard())
        InstallVirtualKeyboard();
}

void ApplyDevelopmentOptions(const TProgramOptions &AOptions)
{
    if (AOptions.ServerBase.isEmpty() && AOptions.CaFile.isEmpty()
        && AOptions.SerialPorts.isEmpty())
        return;
    if (!TEnvironment::IsDevelopmentTarget(Environment().CurrentTarget())) {
        LoggerHandler().Warn(QStringLiteral("PROGRAM_OPTION_REFUSED"),
                             QStringLiteral("--server, --ca-file and --serial-port are refused "
                                            "outside the development targets"));
        return;
    }
    if (!AOptions.SerialPorts.isEmpty())
        TComPortList::SetAdditionalPorts(AOptions.SerialPorts);
    if (!AOptions.CaFile.isEmpty())
        TCurlClient::SetExtraCaFile(AOptions.CaFile);
    const QUrl base(AOptions.ServerBase);
    if (!base.isValid() || base.host().isEmpty())
        return;
    const QString root = base.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
    OverrideServerEndpoint(kHostPresenter, root + QStringLiteral("/graphql"));
    OverrideServerEndpoint(kHostPresenterReadonly, root + QStringLiteral("/graphql"));
    OverrideServerEndpoint(QStringLiteral("host-socket"),
                           base.scheme() + QStringLiteral("://") + base.host());
    OverrideServerEndpoint(
        QStringLiteral("port-socket"),
        QString::number(base.port(base.scheme() == QLatin1String("http") ? 80 : 443)));
    OverrideServerEndpoint(QStringLiteral("path-socket"), QString());
    OverrideServerEndpoint(QStringLiteral("host-cloudfront"), root + QStringLiteral("/static"));
    for (const char *key :
         {"pellow-host", "address-service-host", "marvento-oauth-host", "marvento-client-host"})
        OverrideServerEndpoint(QString::fromLatin1(key), root);
    OverrideServerEndpoint(QStringLiteral("download-surtax-url"),
                           root + QStringLiteral("/static/surtax/"));
}

namespace {

bool RunLoginWindow(TLoginType AType)
{
    return TFrmLoginMain::Execute(AType, QString());
}

// A password digest kept by an older version signs in as well as the password does: it is
// used once to obtain a session token for the credential store and then erased.
void ConvertStoredPassword()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    const QString digest = settings.Password();
    if (digest.isEmpty())
        return;
    if (settings.AutoLogin() && !settings.UserId().isEmpty()) {
        QString content;
        TUser *user = CurrentUser();
        if (user->LogIn(settings.UserId(), digest, content))
            AutoSignIn::Remember(*user, CredentialStore());
    }
    settings.SetPassword(QString());
    settings.SaveSettingFile();
}

} // namespace

bool SignInAtStart()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    // For the whole run: a renewal of the session keeps the new token where the next start
    // looks for it.
    AutoSignIn::KeepRenewedSessions(*CurrentUser(), CredentialStore(), settings);
    ConvertStoredPassword();
    if (!settings.AccountCreated())
        return TPageFirstStart::Execute(TFirstStartType::fstFirstRun);
    if (!settings.AutoLogin())
        return RunLoginWindow(TLoginType::ltNormal);

    TUser *user = CurrentUser();
    if (!user->LoggedIn()) {
        const AutoSignIn::TResult result =
            AutoSignIn::SignIn(*user, CredentialStore(), settings.UserId());
        if (result != AutoSignIn::TResult::rSignedIn)
            return RunLoginWindow(TLoginType::ltNormal);
    }
    const TLoginType type = AutoSignIn::DecideLoginType(*user);
    if (type == TLoginType::ltAutoLogin)
        return true;
    if (type == TLoginType::ltNormal) {
        settings.SetAutoLogin(false);
        settings.SaveSettingFile();
        AutoSignIn::Forget(CredentialStore(), settings.UserId());
    }
    return RunLoginWindow(type);
}

namespace {

// The update gate: true lets the start go on. The download window checks the update host and,
// when an update is needed, installs it (checked against the signed manifest); then, or when
// that failed, the program ends.
bool PassUpdateGate()
{
    const TUpdateHandler handler(ProgramUpdateSettings());
    // mrOk lets the program start; mrCancel (failed or cancelled) and mrClose (the installer
    // runs) end it.
    return TFrmDownloadUpdates::Execute(handler, ProgramDataPath()) == ModalResults::mrOk;
}

} // namespace

void AnswerSecondStart()
{
    auto *main = qobject_cast<TFrmMain *>(TFendixFormBase::MainForm());
    if (main != nullptr && main->isVisible()) {
        main->AskForAttention();
        return;
    }
    // Before the main window shows (the login window, the first-start wizard, the update
    // window), or while it is hidden after a logout: the window the program shows.
    QWidget *window = QApplication::activeWindow();
    if (window == nullptr) {
        for (QWidget *candidate : QApplication::topLevelWidgets()) {
            if (candidate->isVisible() && candidate->windowType() != Qt::ToolTip
                && candidate->windowType() != Qt::Popup) {
                window = candidate;
                break;
            }
        }
    }
    if (window != nullptr)
        QApplication::alert(window, 0);
}

TProgramOptions ParseProgramOptions(const QStringList &AArguments)
{
    TProgramOptions options;
    for (const QString &argument : AArguments) {
        if (argument == QLatin1String("--restart"))
            options.Restart = true;
        else if (argument == QLatin1String("--skip-update"))
            options.SkipUpdate = true;
        else if (argument.startsWith(QLatin1String("--server=")))
            options.ServerBase = argument.mid(9);
        else if (argument.startsWith(QLatin1String("--ca-file=")))
            options.CaFile = argument.mid(10);
        else if (argument.startsWith(QLatin1String("--serial-port=")))
            options.SerialPorts << argument.mid(14);
        else if (argument == QLatin1String("--report-startup"))
            options.ReportStartup = true;
    }
    return options;
}

int RunProgram(int &AArgc, char **AArgv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    InstallStackTraceHooks();
    // An exception no handler caught reaches the exception window (or, off the GUI thread, the
    // terminate handler's fatal log entry) instead of ending the program unseen.
    TGuardedApplication<QApplication> app(AArgc, AArgv);
    TFrmExceptionHandler::Install();
    QApplication::setApplicationName(QStringLiteral("Dalvenor"));
    const TProgramOptions options = ParseProgramOptions(QApplication::arguments());
    if (options.ReportStartup) {
        StartupReport::Start(&sinceStart);
        StartupReport::Mark("application");
    }
    const QString title = LocaleText(QStringLiteral("applicationName"));
    QApplication::setApplicationDisplayName(title);
    // Qt's own dialogs (the save dialog's lists and side panel) in the program's language.
    InstallQtTranslations();

    TSingleInstance instance(ProgramDataPath());
    if (instance.Acquire(options.Restart ? kRestartWaitMs : 0)
        != TSingleInstance::TAcquireResult::arAcquired)
        return 0;
    // From now on a second start ends at once, and this program's window asks for attention.
    instance.OnActivateRequested = AnswerSecondStart;

    ProgramInitializer().InitializeResources();
    InstallProgramSources();
    ApplyDevelopmentOptions(options);
    // The first request's trusted certificates are ready by the time it is sent.
    TCurlClient::PrepareTrustStore();
    // While the GUI thread signs in (waiting for the server), a worker reads the font
    // configuration the first window's texts need: fontconfig's own start, tens of milliseconds
    // of parsing its files, which the window would otherwise wait for. Joined before this
    // returns, so nothing it touches is torn down under it.
    const std::jthread fontConfiguration([] { FcInit(); });
    StartupReport::Mark("resources");

    if (!options.SkipUpdate && !PassUpdateGate())
        return 0;
    SignInRoutes().Toast = [](QWidget *AOwner, TSignInToastKind AKind, const QString &AText) {
        TFrmToastMessage::ShowToast(AOwner, AText,
                                    AKind == TSignInToastKind::stkWarning ? TToastType::totWarning
                                                                          : TToastType::totInfo);
    };
    if (!SignInAtStart())
        return 0;
    StartupReport::Mark("signed-in");

    int result = 0;
    bool restart = false;
    {
        TFrmMain main;
        main.setWindowTitle(title);
        if (options.ReportStartup) {
            main.OnOrdersRescanned = [&main](double) {
                if (main.FullReadsDone() == 0)
                    return;
                StartupReport::Mark("board-built");
                main.repaint(); // painted before the figure is taken
                StartupReport::BoardPainted(main.CurrentOrders().Count());
            };
        }
        // The system's request to end takes the close path of the window's own close, without
        // its question.
        TTerminationSignals terminationSignals([&main](int) { main.CloseWithoutQuestion(); });
        StartupReport::Mark("window-built");
        main.show();
        result = QApplication::exec();
        restart = main.RestartRequested();
    }
    // The main window is gone first: its end releases the queue it may hold.
    // Events still queued are dropped; a worker's late answer finds the queue gone.
    FreeEventQueues();
    TFrmToastMessage::FreeToast();
    // The close waited for the server operations already; what still runs is given a last
    // bounded wait now that no window waits on it.
    WaitForGqlThreads();
    // Nor does a late answer of the spooler or of a print.
    SpoolerPool().Shutdown();
    ReceiptPool().Shutdown();
    if (restart) {
        RestartProgram(instance, MakeRestartCommand(QCoreApplication::applicationFilePath(),
                                                    QCoreApplication::arguments().mid(1),
                                                    QDir::currentPath()));
    }
    return result;
}
