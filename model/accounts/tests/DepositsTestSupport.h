#pragma once

// Shared by the deposit, withdrawal, verification, history and client-report tests: one
// stand-in server per test suite (reset before each test), the fixture user signed in, callbacks
// captured, and a logger that keeps every entry.

#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "ULoggers.h"
#include "USystemTimes.h"
#include "UUsers.h"
#include "support/RequestsToEnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace DepositsTest {

using json = nlohmann::ordered_json;

// The fixture user of the stand-in and the SHA-256 of its password.
inline const QString kLoginId = QStringLiteral("store01");
inline const QString kPasswordDigest =
    QStringLiteral("fe6b8c6dc4602d8229a7b2b3f7c2f4da7ab9055e23b12ae00db0dd201351b6c2");

// What one asynchronous operation answered.
struct TOutcome
{
    bool Done = false;
    bool Completed = false;
    int Calls = 0;
    TObject *Sender = nullptr;
    TGqlErrors Errors;
    QString Content;

    [[nodiscard]] QString FirstCode() const
    {
        return Errors.IsEmpty() ? QString() : Errors.GetError(0).Code;
    }
};

struct TCallbacks
{
    std::shared_ptr<TOutcome> Outcome = std::make_shared<TOutcome>();
    TOnQueryCompletedRef OnCompleted = [o = Outcome](TObject *ASender) {
        o->Done = true;
        o->Completed = true;
        o->Calls++;
        o->Sender = ASender;
    };
    TOnQueryErrorRef OnError = [o = Outcome](TObject *ASender, int, const TGqlErrors &AErrors,
                                             const QString &AContent) {
        o->Done = true;
        o->Calls++;
        o->Sender = ASender;
        o->Errors = AErrors;
        o->Content = AContent;
    };

    // Waits (bounded) for the answer and returns it.
    const TOutcome &Wait() const
    {
        EXPECT_TRUE(ProcessEventsUntil([o = Outcome] { return o->Done; })) << "no answer in time";
        return *Outcome;
    }
};

class TCapturingLogger final : public TLoggerBase
{
public:
    struct TEntry
    {
        TLogLevel Level;
        QString Code;
        QString Message;
        QString Data;
    };
    [[nodiscard]] std::vector<TEntry> Entries() const
    {
        std::lock_guard lock(FLock);
        return FEntries;
    }
    [[nodiscard]] QString AllText() const
    {
        QString text;
        for (const auto &entry : Entries())
            text += entry.Code + QLatin1Char(' ') + entry.Message + QLatin1Char(' ') + entry.Data
                    + QLatin1Char('\n');
        return text;
    }
    [[nodiscard]] int Count(const QString &ACode) const
    {
        int count = 0;
        for (const auto &entry : Entries())
            count += entry.Code == ACode ? 1 : 0;
        return count;
    }
    void ClearEntries()
    {
        std::lock_guard lock(FLock);
        FEntries.clear();
    }

protected:
    void WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                    const QString &AData) override
    {
        std::lock_guard lock(FLock);
        FEntries.push_back({ALevel, ACode, AMessage, AData});
    }

private:
    mutable std::mutex FLock;
    std::vector<TEntry> FEntries;
};

// One stand-in for the suite; each test starts from the fixtures with the user signed in and a
// capturing logger installed, and ends once its requests did, signed out.
class TServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FServer = TTestServer::Shared(); }
    static void TearDownTestSuite()
    {
        // Let the requests still running end; the module itself lives on for later suites.
        WaitForRequestsToEnd();
        FServer.reset();
    }

    void SetUp() override
    {
        ASSERT_TRUE(FServer->IsRunning()) << FServer->Error().toStdString();
        FServer->Control("reset");
        TCurlClient::SetExtraCaFile(TTestServer::CaFile());
        OverrideServerEndpoint(kHostPresenter, FServer->GraphqlUrl());
        GraphQLModule().ResetServerErrorCount();
        SystemTime()->SetTimeSpan(0);
        FLogger = std::make_shared<TCapturingLogger>();
        FLogger->Initialize(QStringLiteral("Tests.TCapturingLogger"), QStringLiteral("deposits"),
                            TLogLevel::llTrace, json::object());
        SetLoggerConfigurationSource([] { return json::array(); });
        LoggerHandler().AddLogger(FLogger);
        SignIn();
    }
    void TearDown() override
    {
        EXPECT_TRUE(WaitForRequestsToEnd()) << "a request of the test is still running";
        CurrentUser()->ForceLogout();
        OverrideServerEndpoint(kHostPresenter, QString());
        LoggerHandler().RemoveLogger(QStringLiteral("Tests.TCapturingLogger"),
                                     QStringLiteral("deposits"));
    }

    void SignIn()
    {
        QString content;
        ASSERT_TRUE(CurrentUser()->LogIn(kLoginId, kPasswordDigest, content))
            << content.toStdString();
    }

    static TTestServer &Server() { return *FServer; }
    TCapturingLogger &Logs() { return *FLogger; }

    // The next request of that operation fails with an HTTP status (5xx: the transport failed).
    void FailNext(const std::string &AOperationName, int AStatus = 502)
    {
        Server().Control(
            "fail",
            {{"status", AStatus}, {"operationName", AOperationName}, {"body", "bad gateway"}});
    }
    // The next request of that operation is answered with this result (a 200 reply).
    void ScriptReply(const std::string &AOperationName, const json &AResult)
    {
        json body = {{"data", {{AOperationName, AResult}}}};
        Server().Control("fail", {{"status", 200},
                                  {"operationName", AOperationName},
                                  {"contentType", "application/json"},
                                  {"body", body.dump()}});
    }
    // The variables the stand-in received with the last request of that operation.
    json LastVariables(const std::string &AOperationName)
    {
        const json requests = Server().Control("requests", {{"path", "/graphql"}});
        json found;
        for (const json &request : requests) {
            const json body = json::parse(request.at("body").get<std::string>(), nullptr, false);
            if (body.is_object() && body.value("operationName", std::string()) == AOperationName)
                found = body.value("variables", json());
        }
        return found;
    }

private:
    static inline std::shared_ptr<TTestServer> FServer;
    std::shared_ptr<TCapturingLogger> FLogger;
};

} // namespace DepositsTest
