/*
 * Prepares each account test: it resets the shared test server, points the program's endpoints at
 * it, signs the user out and lets the window double renew an expired token. Operations report into
 * a TOutcome through its callbacks, and Wait runs the event loop until one of the two has been
 * called.
 */
#include "AccountsTestSupport.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

// The callback captures this alone, so the outcome must outlive the operation it is handed to.
TOnQueryCompletedRef TOutcome::OnCompleted()
{
    return [this](TObject *ASender) {
        Completed = true;
        Sender = ASender;
    };
}

TOnQueryErrorRef TOutcome::OnError()
{
    return
        [this](TObject *ASender, int AStatus, const TGqlErrors &AErrors, const QString &AContent) {
            Failed = true;
            Sender = ASender;
            Status = AStatus;
            Errors = AErrors;
            Content = AContent;
        };
}

void AccountsTest::SetUpTestSuite()
{
    Server = TTestServer::Shared();
}

void AccountsTest::TearDownTestSuite()
{
    // Requests are drained before the suite lets go of the server, so that those still running can
    // get their replies.
    WaitForRequestsToEnd();
    Server.reset();
}

void AccountsTest::SetUp()
{
    ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
    Server->Control("reset");
    TCurlClient::SetExtraCaFile(TTestServer::CaFile());
    OverrideServerEndpoint(kHostPresenter, Server->GraphqlUrl());
    OverrideServerEndpoint(QStringLiteral("marvento-oauth-host"), Server->BaseUrl());
    OverrideServerEndpoint(QStringLiteral("marvento-client-host"), Server->BaseUrl());
    GraphQLModule().ResetServerErrorCount();
    SystemTime()->SetTimeSpan(0);
    CurrentUser()->Clear();
    // A result of 1 says that AccessToken now holds the renewed token; 0 says that renewal failed
    // and the message is unchanged.
    Window.On<UmAccessTokenExpired>([](UmAccessTokenExpired &AMessage) -> TLResult {
        QString content;
        if (!CurrentUser()->GenerateAccessToken(content))
            return 0;
        AMessage.AccessToken = CurrentUser()->GetAccessToken();
        return 1;
    });
}

void AccountsTest::TearDown()
{
    // Comes first: a request still running would otherwise see the user and the endpoints change
    // under it.
    EXPECT_TRUE(WaitForRequestsToEnd()) << "a request of the test is still running";
    CurrentUser()->Clear();
    OverrideServerEndpoint(kHostPresenter, QString());
    OverrideServerEndpoint(QStringLiteral("marvento-oauth-host"), QString());
    OverrideServerEndpoint(QStringLiteral("marvento-client-host"), QString());
}

bool AccountsTest::Wait(const std::shared_ptr<TOutcome> &AOutcome)
{
    return ProcessEventsUntil([&] { return AOutcome->Done(); });
}

void AccountsTest::SignIn()
{
    QString content;
    ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content))
        << content.toStdString();
}

int AccountsTest::RequestCount(const char *APath)
{
    return static_cast<int>(Server->Control("requests", {{"path", APath}}).size());
}
