/*
 * Runs the real login window against a local test server and records what comes of it. The suite
 * steps point the process's data folder at a temporary one and take hold of the shared server;
 * SetUp then resets that server, redirects the endpoints to it and logs the current user out, so
 * tests don't inherit each other's state. A test opens the window, logs in through its frame and
 * then asks the server which requests arrived. Logins run asynchronously, so the helpers process
 * events until a condition holds.
 */
#include "SignInTestSupport.h"

#include "UAppSettings.Default.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "UFendixEdits.h"
#include "UFrameLogin.h"
#include "UFrmLoginMain.h"
#include "ULocales.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

void SignInTest::SetUpTestSuite()
{
    // Static, because the environment variable names this folder for the rest of the process, and
    // a QTemporaryDir deletes its folder when destroyed.
    static QTemporaryDir appData;
    qputenv("XDG_DATA_HOME", appData.path().toUtf8());
    // The automatic sign-in's tokens go to a file in that folder, never to a desktop keyring.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    Logs = std::make_unique<TScopedCapturingLogger>();
    Server = TTestServer::Shared();
}

void SignInTest::TearDownTestSuite()
{
    // Not WaitForGqlThreads: that shuts the module down for the rest of the process.
    WaitForIdle();
    Server.reset();
    Logs.reset();
}

bool SignInTest::WaitForIdle()
{
    return ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
}

void SignInTest::SetUp()
{
    // A fatal failure here ends SetUp and skips the test body, but gtest still runs TearDown,
    // which therefore has to cope with a window that was never opened.
    ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
    Server->Control("reset");
    ASSERT_TRUE(Dir.isValid());
    TCurlClient::SetExtraCaFile(TTestServer::CaFile());
    OverrideServerEndpoint(kHostPresenter, Server->GraphqlUrl());
    // The agency program's account service, served by the stand-in too.
    OverrideServerEndpoint(QStringLiteral("marvento-oauth-host"), Server->BaseUrl());
    OverrideServerEndpoint(QStringLiteral("marvento-client-host"), Server->BaseUrl());
    CurrentUser()->Clear();
    CurrentUser()->ForceLogout();
    Settings =
        std::make_unique<TDefaultAppSetting>(Dir.filePath(QStringLiteral("appSettings.json")));
    TFendixFormBase::SetMainForm(nullptr);
    ResetSignInRoutes();
    // The route holds this fixture's address, so TearDown resets the routes before the fixture is
    // destroyed.
    SignInRoutes().Toast = [this](QWidget *, TSignInToastKind AKind, const QString &AText) {
        Toasts.append(TRecordedToast{AKind, AText});
    };
    Window.On<UmAccessTokenExpired>([](UmAccessTokenExpired &AMessage) -> TLResult {
        QString content;
        // Returning 0 reports that no new token could be made; 1 tells the sender to read it from
        // the message.
        if (!CurrentUser()->GenerateAccessToken(content))
            return 0;
        AMessage.AccessToken = CurrentUser()->GetAccessToken();
        return 1;
    });
}

void SignInTest::TearDown()
{
    // The window goes first, while the settings and routes it works with still exist; operations
    // still running are then waited out before the logout.
    LoginWindow.reset();
    WaitForIdle();
    ResetSignInRoutes();
    TFendixFormBase::SetMainForm(nullptr);
    CurrentUser()->ForceLogout();
}

TFrmLoginMain *SignInTest::OpenLoginWindow(TLoginType AType)
{
    LoginWindow.reset(TFendixFormBase::CreateForm<TFrmLoginMain>(AType, QString(), *Settings));
    LoginWindow->SetFocusDelayMs(0);
    LoginWindow->show();
    // A failed wait is recorded but doesn't stop the test, so the window is returned even if its
    // frame never showed.
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return LoginWindow->FrameLogin() && LoginWindow->FrameLogin()->isVisible(); }));
    return LoginWindow.get();
}

void SignInTest::TypeAndLogIn(const QString &ALoginId, const QString &APassword)
{
    TFrameLogin *frame = LoginWindow->FrameLogin();
    frame->edtLoginId->SetText(ALoginId);
    frame->edtPassword->SetText(APassword);
    frame->Login();
    EXPECT_TRUE(ProcessEventsUntil([&] { return !frame->LoggingIn(); }));
}

int SignInTest::RequestCount(const QString &AOperationName)
{
    int count = 0;
    for (const auto &request : Server->Control("requests", {{"path", "/graphql"}})) {
        // Parsing without exceptions turns a malformed body into a discarded value, which is no
        // object and so isn't counted. Two bodies naming the operation and one broken body give 2.
        const auto body =
            nlohmann::ordered_json::parse(request.value("body", std::string("{}")), nullptr, false);
        if (body.is_object()
            && body.value("operationName", std::string()) == AOperationName.toStdString())
            ++count;
    }
    return count;
}

QString SignInTest::LastAgreements()
{
    // Each match overwrites the one before, so the latest request wins; without a match the string
    // stays null.
    QString last;
    for (const auto &request : Server->Control("requests", {{"path", "/graphql"}})) {
        const auto body =
            nlohmann::ordered_json::parse(request.value("body", std::string("{}")), nullptr, false);
        if (body.is_object()
            && body.value("operationName", std::string()) == "updateUserAgreements")
            last = QString::fromStdString(body["variables"]["data"].dump());
    }
    return last;
}

bool SignInTest::HasToast(const QString &ALocaleKey) const
{
    const QString text = LocaleText(ALocaleKey);
    for (const TRecordedToast &toast : Toasts)
        if (toast.Text == text)
            return true;
    return false;
}

QList<nlohmann::ordered_json> SignInTest::Variables(const QString &AOperationName)
{
    QList<nlohmann::ordered_json> all;
    for (const auto &text :
         Server->Control("gqlVariables", {{"operationName", AOperationName.toStdString()}}))
        all.append(nlohmann::ordered_json::parse(text.get<std::string>(), nullptr, false));
    return all;
}

void SignInTest::SetIdentityStatus(const QString &APhone, const char *AStatus)
{
    Server->Control("identityVerification", {{"phone", APhone.toStdString()}, {"status", AStatus}});
}

void SignInTest::SetScreenSize(const QSize &ASize)
{
    Screens.Screens.FScreens = {TScreenInfo{QRect(QPoint(0, 0), ASize), 96}};
}
