#pragma once

// Shared set-up of the store-record tests: a private application-data folder, the stand-in
// server (one per test suite, reset before each test) with the endpoints pointed at it and the
// fixture user signed in, the capturing logger and a probe for the operations' callbacks.

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "ULoggers.h"
#include "UUsers.h"
#include "support/RequestsToEnd.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace records_test {

using json = nlohmann::ordered_json;

inline const QString kLoginId = QStringLiteral("store01");
inline const QString kPasswordDigest =
    QStringLiteral("fe6b8c6dc4602d8229a7b2b3f7c2f4da7ab9055e23b12ae00db0dd201351b6c2");
constexpr int kStoreId = 101;

// Points the user's data folder at a private temporary folder. Call before anything asks for it
// (the namespace-scope initialiser kAppData below does).
inline bool UsePrivateAppData()
{
    static QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    return dir.isValid();
}

// The test program's data folder, set up before any test runs.
inline const bool kAppData = UsePrivateAppData();

// What an operation's callbacks reported.
struct TProbe
{
    int Calls = 0;
    bool Completed = false;
    TObject *Sender = nullptr;
    int Status = 0;
    TGqlErrors Errors;
    QString Content;

    [[nodiscard]] TOnQueryCompletedRef OnCompleted()
    {
        return [this](TObject *ASender) {
            ++Calls;
            Completed = true;
            Sender = ASender;
        };
    }
    [[nodiscard]] TOnQueryErrorRef OnError()
    {
        return [this](TObject *ASender, int AStatus, const TGqlErrors &AErrors,
                      const QString &AContent) {
            ++Calls;
            Completed = false;
            Sender = ASender;
            Status = AStatus;
            Errors = AErrors;
            Content = AContent;
        };
    }
    [[nodiscard]] TOnRestApiCompletedRef OnRestCompleted()
    {
        return [this](TObject *ASender, const QString &AResult) {
            ++Calls;
            Completed = true;
            Sender = ASender;
            Content = AResult;
        };
    }
    [[nodiscard]] TOnRestApiErrorRef OnRestError()
    {
        return [this](TObject *ASender, int AStatus, const QString &AResponse) {
            ++Calls;
            Completed = false;
            Sender = ASender;
            Status = AStatus;
            Content = AResponse;
        };
    }
    // Runs the event loop until a callback ran (bounded); true when one did.
    bool Wait()
    {
        return ProcessEventsUntil([this] { return Calls > 0; });
    }
    [[nodiscard]] QString FirstCode() const
    {
        return Errors.Count() > 0 ? Errors.GetError(0).Code : QString();
    }
};

class RecordsServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Server = TTestServer::Shared();
        Logs = std::make_unique<TScopedCapturingLogger>();
    }
    static void TearDownTestSuite()
    {
        WaitForRequestsToEnd();
        Logs.reset();
        Server.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
        Server->Control("reset");
        TCurlClient::SetExtraCaFile(TTestServer::CaFile());
        PointAt(Server->BaseUrl());
        QString content;
        ASSERT_TRUE(CurrentUser()->LogIn(kLoginId, kPasswordDigest, content))
            << content.toStdString();
        Server->Control("requests", {{"clear", true}});
    }

    void TearDown() override
    {
        EXPECT_TRUE(WaitForRequestsToEnd()) << "a request of the test is still running";
        CurrentUser()->ForceLogout();
        PointAt(QString());
    }

    // Points every endpoint these records use at ABaseUrl (empty: back to the environment's).
    static void PointAt(const QString &ABaseUrl)
    {
        OverrideServerEndpoint(
            kHostPresenter, ABaseUrl.isEmpty() ? QString() : ABaseUrl + QStringLiteral("/graphql"));
        OverrideServerEndpoint(QStringLiteral("pellow-host"), ABaseUrl);
        OverrideServerEndpoint(QStringLiteral("host-cloudfront"),
                               ABaseUrl.isEmpty() ? QString()
                                                  : ABaseUrl + QStringLiteral("/static"));
        OverrideServerEndpoint(QStringLiteral("marvento-oauth-host"), ABaseUrl);
        OverrideServerEndpoint(QStringLiteral("marvento-client-host"), ABaseUrl);
    }

    // A loopback port nobody listens on: requests fail before any reply.
    static QString DeadBaseUrl() { return QStringLiteral("https://127.0.0.1:9"); }

    // The variables of the GraphQL requests that named AOperation, in order.
    std::vector<json> VariablesOf(const std::string &AOperation)
    {
        std::vector<json> result;
        for (const auto &request : Server->Control("requests", {{"path", "/graphql"}})) {
            const auto body = json::parse(request["body"].get<std::string>());
            if (body.value("operationName", "") == AOperation)
                result.push_back(body.contains("variables") ? body["variables"] : json());
        }
        return result;
    }

    // The next request named AOperation answers with a 500 (the request never reaches the
    // resolver).
    void FailNext(const std::string &AOperation, int AStatus = 500)
    {
        Server->Control("fail", {{"operationName", AOperation}, {"status", AStatus}});
    }

    // The next GraphQL request of AOperation is answered with a 200 carrying AResult as its
    // result.
    void AnswerNext(const std::string &AOperation, const json &AResult)
    {
        AnswerNextText(AOperation, json{{"data", json{{AOperation, AResult}}}}.dump());
    }
    // The same with the whole reply's text as written (numbers a parsed value would print
    // otherwise: "1e2", "1.50", integers beyond 64 bits).
    void AnswerNextText(const std::string &AOperation, const std::string &AReply)
    {
        Server->Control("fail", {{"operationName", AOperation},
                                 {"status", 200},
                                 {"contentType", "application/json"},
                                 {"body", AReply}});
    }

    inline static std::shared_ptr<TTestServer> Server;
    inline static std::unique_ptr<TScopedCapturingLogger> Logs;
    // The log text written since ASince entries (see LogCount).
    static QString LogTextSince(std::size_t ASince)
    {
        QString text;
        const auto entries = Logs->Logger().Entries();
        for (std::size_t i = ASince; i < entries.size(); ++i)
            text += entries[i].Code + QLatin1Char(' ') + entries[i].Message + QLatin1Char(' ')
                    + entries[i].Data + QLatin1Char('\n');
        return text;
    }
    static std::size_t LogCount() { return Logs->Logger().Entries().size(); }
    TMainWindowDouble Window;
};

} // namespace records_test
