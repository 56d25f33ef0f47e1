#include "SignInTestSupport.h"

#include "UAppSettings.Default.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "UFendixEdits.h"
#include "UFendixFormBases.h"
#include "UFendixKitProgramHost.h"
#include "UFrameLogin.h"
#include "UFrmLoginMain.h"
#include "ULocales.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

void SignInTest::SetUpTestSuite()
{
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
    PreviousScreens = InstallKitScreens(&Screens);
    TFendixKitProgramHost::TSettingReaders readers;
    readers.StyleName = [this] { return StyleName; };
    ProgramKitHost().SetSettingReaders(readers);
    InstallKitHost(&ProgramKitHost());
    TFendixFormBase::SetMainForm(nullptr);
    ResetSignInRoutes();
    SignInRoutes().Toast = [this](QWidget *, TSignInToastKind AKind, const QString &AText) {
        Toasts.append(TRecordedToast{AKind, AText});
    };
    Window.On<UmAccessTokenExpired>([](UmAccessTokenExpired &AMessage) -> TLResult {
        QString content;
        if (!CurrentUser()->GenerateAccessToken(content))
            return 0;
        AMessage.AccessToken = CurrentUser()->GetAccessToken();
        return 1;
    });
}

void SignInTest::TearDown()
{
    LoginWindow.reset();
    WaitForIdle();
    ResetSignInRoutes();
    TFendixFormBase::SetMainForm(nullptr);
    InstallKitScreens(PreviousScreens);
    CurrentUser()->ForceLogout();
}

TFrmLoginMain *SignInTest::OpenLoginWindow(TLoginType AType)
{
    LoginWindow.reset(TFendixFormBase::CreateForm<TFrmLoginMain>(AType, QString(), *Settings));
    LoginWindow->SetFocusDelayMs(0);
    LoginWindow->show();
    EXPECT_TRUE(ProcessEventsUntil(
        [&] { return LoginWindow->FrameLogin() && LoginWindow->FrameLogin()->isVisible(); }, 3000));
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

void ClickOn(QWidget *AWidget)
{
    ASSERT_TRUE(AWidget);
    ASSERT_TRUE(AWidget->isVisible()) << AWidget->metaObject()->className();
    QTest::mouseClick(AWidget, Qt::LeftButton, Qt::NoModifier, AWidget->rect().center());
}

namespace {

// Keys and the focus reach a window only while it is the active one.
void ActivateWindowOf(QWidget *AWidget)
{
    QWidget *window = AWidget->window();
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    ProcessEventsUntil([window] { return QApplication::activeWindow() == window; }, 2000);
}

} // namespace

void TypeInto(TFendixEdit *ABox, const QString &AText)
{
    ASSERT_TRUE(ABox);
    ActivateWindowOf(ABox);
    QLineEdit *inner = ABox->InnerEdit();
    inner->setFocus(Qt::TabFocusReason);
    inner->selectAll();
    QTest::keyClick(inner, Qt::Key_Delete);
    for (const QChar ch : AText) {
        if (ch.unicode() < 128) {
            QTest::keyClick(inner, ch.toLatin1());
            continue;
        }
        // A Korean syllable arrives as a key with its text, as a composed key does.
        QTest::sendKeyEvent(QTest::Press, inner, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, inner, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void LeaveBox(TFendixEdit *ABox)
{
    ASSERT_TRUE(ABox);
    ActivateWindowOf(ABox);
    ASSERT_EQ(QApplication::focusWidget(), ABox->InnerEdit()) << "the box has no focus to leave";
    // The focus goes to the window itself, as a click on its empty area leaves it.
    QWidget *window = ABox->window();
    window->setFocusPolicy(Qt::ClickFocus);
    window->setFocus(Qt::MouseFocusReason);
}

TUiScript::~TUiScript()
{
    delete FTimer;
}

TUiScript &TUiScript::Then(const QString &AName, std::function<bool()> AReady,
                           std::function<void()> AAct)
{
    FSteps.append(TStep{AName, std::move(AReady), std::move(AAct)});
    return *this;
}

void TUiScript::Start()
{
    if (!FTimer) {
        FTimer = new QTimer();
        QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] { Poll(); });
    }
    FStepStartedMs = QDateTime::currentMSecsSinceEpoch();
    FTimer->start(5);
}

void TUiScript::HandOverPolling()
{
    // A timer never fires again while its own timeout runs: the modal run an action starts is
    // polled by a fresh timer.
    QTimer *old = FTimer;
    FTimer = nullptr;
    Start();
    old->stop();
    old->deleteLater();
}

void TUiScript::Poll()
{
    // A step's action may run a modal loop of its own (a click that opens a popup): this timer
    // fires inside it, and the next steps, meant for that popup, go on there.
    if (!FStuck.isEmpty())
        return;
    if (Finished()) {
        // A modal window left running long after the last step would hold the test forever.
        if (QDateTime::currentMSecsSinceEpoch() - FStepStartedMs > FTimeoutMs) {
            FTimer->stop();
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TFendixFormBase *>(widget);
                    form && form->InModalRun()) {
                    ADD_FAILURE() << "a window stayed open after the last step: "
                                  << form->metaObject()->className();
                    Abandon();
                    break;
                }
        }
        return;
    }
    const TStep &step = FSteps[FNext];
    if (step.Ready()) {
        if (qEnvironmentVariableIsSet("DALVENOR_SCRIPT_TRACE"))
            std::fprintf(stderr, "step: %s\n", qPrintable(step.Name));
        ++FNext;
        HandOverPolling();
        step.Act();
        return;
    }
    if (QDateTime::currentMSecsSinceEpoch() - FStepStartedMs > FTimeoutMs) {
        FStuck = step.Name;
        ADD_FAILURE() << "the step \"" << step.Name.toStdString() << "\" never became ready";
        Abandon();
    }
}

void TUiScript::Abandon()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *form = qobject_cast<TFendixFormBase *>(widget); form && form->InModalRun())
            form->SetModalResult(ModalResults::mrCancel);
}

bool TUiScript::RunToEnd()
{
    if (!FTimer || !FTimer->isActive())
        Start();
    ProcessEventsUntil([this] { return Finished() || !FStuck.isEmpty(); },
                       FTimeoutMs * static_cast<int>(FSteps.size() + 1));
    return Finished();
}

QString ShotPath(const QString &AName)
{
    const QString dir = qEnvironmentVariable("DALVENOR_BINARY_DIR", QDir::tempPath());
    return QDir(dir).filePath(AName + QStringLiteral(".png"));
}
