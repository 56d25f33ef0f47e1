#include "support/NetTestSupport.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GqlOperations.h"
#include "UHandOvers.h"
#include "UJsonDocuments.h"

#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace {

using json = nlohmann::ordered_json;

class TRecord final : public TObject
{
public:
    json Read;
};

struct TOutcome
{
    bool Completed = false;
    bool Failed = false;
    TGqlErrors Errors;
    QString Content;
};

// The record-operation convention over the program's own definitions (the singleton module),
// against the suite's stand-in (reset before each test).
class GqlOperationsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Server = TTestServer::Shared(); }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
        Server->Control("reset");
        TCurlClient::SetExtraCaFile(TTestServer::CaFile());
        OverrideServerEndpoint(kHostPresenter, Server->GraphqlUrl());
        GraphQLModule().ResetServerErrorCount();
        SetGqlSignedInCheck([this] { return SignedIn; });
    }
    // Not WaitForGqlThreads: that shuts the module and the hand-over pool down for the rest of
    // the process.
    void TearDown() override
    {
        EXPECT_TRUE(ProcessEventsUntil([] {
            return GraphQLModule().RunningThreadCount() == 0 && HandOverPool().Pending() == 0;
        })) << "a request of the test is still running";
        SetGqlSignedInCheck({});
        OverrideServerEndpoint(kHostPresenter, QString());
    }

    std::shared_ptr<TOutcome> Run(const TGqlOperation &AOperation)
    {
        return Run(AOperation,
                   TGqlReadResult([this](const json &AResult) { Record.Read = AResult; }));
    }
    // Runs the operation with the read form ARead and waits for its outcome.
    template <typename TRead>
    std::shared_ptr<TOutcome> Run(const TGqlOperation &AOperation, TRead ARead)
    {
        auto outcome = std::make_shared<TOutcome>();
        RunGqlOperationAsync(
            &Record, AOperation, std::move(ARead),
            [outcome](TObject *) { outcome->Completed = true; },
            [outcome](TObject *, int AStatus, const TGqlErrors &AErrors, const QString &AContent) {
                EXPECT_EQ(AStatus, 0);
                outcome->Failed = true;
                outcome->Errors = AErrors;
                outcome->Content = AContent;
            });
        EXPECT_TRUE(ProcessEventsUntil([&] { return outcome->Completed || outcome->Failed; }));
        return outcome;
    }

    static TGqlOperation Terms(bool ARequiresSignIn)
    {
        TGqlOperation op;
        op.QueryId = QStringLiteral("termsAndPolicies.gql");
        op.Label = QStringLiteral("TTest.Terms");
        op.RequiresSignIn = ARequiresSignIn;
        return op;
    }

    inline static std::shared_ptr<TTestServer> Server;
    TScopedCapturingLogger Logs;
    TRecord Record;
    bool SignedIn = false;
};

TEST_F(GqlOperationsTest, TheReplyIsReadOnlyWhileSignedInWhenTheOperationNeedsIt)
{
    auto refused = Run(Terms(true));
    EXPECT_TRUE(refused->Failed);
    EXPECT_TRUE(Record.Read.is_null());

    auto beforeSignIn = Run(Terms(false));
    EXPECT_TRUE(beforeSignIn->Completed);
    EXPECT_EQ(Record.Read.size(), 4u);

    SignedIn = true;
    Record.Read = nullptr;
    EXPECT_TRUE(Run(Terms(true))->Completed);
    EXPECT_EQ(Record.Read.size(), 4u);
}

TEST_F(GqlOperationsTest, IsSuccessDecidesAMutationAndTheReasonBecomesTheCode)
{
    SignedIn = true;
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokMutation;
    op.QueryId = QStringLiteral("updateStore.gql");
    op.Token = QStringLiteral("any");
    op.Label = QStringLiteral("TTest.Update");
    op.ChecksIsSuccess = true;
    op.ResultKey = QStringLiteral("store");
    op.FailureName = QStringLiteral("updateStore");
    struct TCase
    {
        const char *Result;
        bool Succeeds;
        const char *Code;
    };
    const TCase cases[] = {
        {R"({"isSuccess":true,"store":{"storeId":5}})", true, ""},
        {R"({"isSuccess":"True"})", true, ""},
        {R"({"isSuccess":false,"reason":"STORE_CLOSED"})", false, "STORE_CLOSED"},
        // A reason the server wrote as a number is its code as written.
        {R"({"isSuccess":false,"reason":1.50})", false, "1.50"},
        {R"({"isSuccess":null})", false, ""},
        {R"({"store":{"storeId":5}})", false, ""},
    };
    for (const auto &c : cases) {
        Record.Read = nullptr;
        Server->Control("fail",
                        {{"status", 200},
                         {"body", std::string(R"({"data":{"updateStore":)") + c.Result + "}}"}});
        auto outcome = Run(op);
        EXPECT_EQ(outcome->Completed, c.Succeeds) << c.Result;
        if (c.Succeeds && std::string(c.Result).find("store") != std::string::npos) {
            EXPECT_EQ(Record.Read, json({{"storeId", 5}})) << c.Result;
        }
        if (*c.Code) {
            EXPECT_TRUE(outcome->Errors.HasCode(QString::fromLatin1(c.Code))) << c.Result;
        }
    }
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("GQL_REQUEST_ERROR")), 4);
    EXPECT_TRUE(Logs.Logger().AllText().contains(
        QStringLiteral("error occured from GraphQL query(updateStore). Message = STORE_CLOSED")));
}

TEST_F(GqlOperationsTest, AReadThatThrowsIsLoggedAndReportedAsAClientException)
{
    auto outcome =
        Run(Terms(false),
            TGqlReadResult([](const json &) { throw Exception(QStringLiteral("bad shape")); }));
    ASSERT_TRUE(outcome->Failed);
    ASSERT_EQ(outcome->Errors.Count(), 1);
    EXPECT_EQ(outcome->Errors.GetError(0).Code, QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(outcome->Errors.GetError(0).Message, QStringLiteral("bad shape"));
    EXPECT_TRUE(outcome->Content.startsWith(QLatin1Char('[')));
    EXPECT_TRUE(Logs.Logger().AllText().contains(
        QStringLiteral("MODEL_GQL_ERROR Exception occurred at TTest.Terms : bad shape")));
}

// The text form reads the result's bytes as they came (64-bit integers and Korean text exact) on
// the thread that read the reply; only the step it returns runs on the main thread. What fails
// in the first step is reported on the main thread as a read that throws, with the result.
TEST_F(GqlOperationsTest, TheTextFormReadsTheResultAwayFromTheMainThread)
{
    const std::string result = R"([{"amount":9007199254740993,"name":"김밥 천국"}])";
    struct TSeen
    {
        std::string Text;
        nlohmann::ordered_json Parsed; // the reply's parsed element of the result
        QThread *PreparedOn = nullptr;
        QThread *AppliedOn = nullptr;
    };
    for (const bool fails : {false, true}) {
        Server->Control(
            "fail", {{"status", 200}, {"body", R"({"data":{"termsAndPolicies":)" + result + "}}"}});
        auto seen = std::make_shared<TSeen>();
        TGqlReadText read{[seen, fails](const TJsonValueText &AResult) -> std::function<void()> {
            seen->Text = std::string(AResult.Text());
            if (AResult.Parsed() != nullptr)
                seen->Parsed = JsonDocumentValue(*AResult.Parsed());
            seen->PreparedOn = QThread::currentThread();
            if (fails)
                throw Exception(QStringLiteral("bad shape"));
            return [seen] { seen->AppliedOn = QThread::currentThread(); };
        }};
        auto outcome = Run(Terms(false), std::move(read));
        EXPECT_EQ(seen->Text, result);
        // The reply was parsed once: the result comes as its element too, the same value.
        EXPECT_EQ(seen->Parsed, nlohmann::ordered_json::parse(result));
        EXPECT_NE(seen->PreparedOn, nullptr);
        EXPECT_NE(seen->PreparedOn, QThread::currentThread());
        if (!fails) {
            EXPECT_TRUE(outcome->Completed);
            EXPECT_EQ(seen->AppliedOn, QThread::currentThread());
            continue;
        }
        ASSERT_TRUE(outcome->Failed);
        EXPECT_EQ(seen->AppliedOn, nullptr);
        ASSERT_EQ(outcome->Errors.Count(), 1);
        EXPECT_EQ(outcome->Errors.GetError(0).Code, QStringLiteral("CLIENT_EXCEPTION"));
        EXPECT_EQ(outcome->Content, QString::fromStdString(result));
        EXPECT_TRUE(Logs.Logger().AllText().contains(
            QStringLiteral("MODEL_GQL_ERROR Exception occurred at TTest.Terms : bad shape")));
    }
}

// A small reply is read where it arrived, on the transfer thread (no trip through another
// thread); a large one on the hand-over pool, so that reading it holds no other transfer up.
// Neither is read on the main thread.
TEST_F(GqlOperationsTest, ASmallReplyIsReadOnTheTransferThreadAndALargeOneOnThePool)
{
    struct TSizeCase
    {
        const char *Name;
        std::size_t ResultBytes;
        bool IsReadOnTransferThread;
    };
    for (const TSizeCase tc : {TSizeCase{"small", 200, true}, TSizeCase{"large", 300000, false}}) {
        std::string result = "[";
        while (result.size() < tc.ResultBytes)
            result += R"({"termsAndPolicyId":1,"contents":"\uae40\ubc25 \ucc9c\uad6d"},)";
        result.back() = ']';
        Server->Control(
            "fail", {{"status", 200}, {"body", R"({"data":{"termsAndPolicies":)" + result + "}}"}});
        struct TSeen
        {
            std::size_t Bytes = 0;
            bool IsTransferThread = false;
            QThread *ReadOn = nullptr;
        };
        auto seen = std::make_shared<TSeen>();
        TGqlReadText read{[seen](const TJsonValueText &AResult) -> std::function<void()> {
            seen->Bytes = AResult.Text().size();
            seen->IsTransferThread = TCurlClient::IsTransferThread();
            seen->ReadOn = QThread::currentThread();
            return [] {};
        }};
        const auto outcome = Run(Terms(false), std::move(read));
        EXPECT_TRUE(outcome->Completed) << tc.Name;
        EXPECT_EQ(seen->Bytes, result.size()) << tc.Name;
        EXPECT_EQ(seen->IsTransferThread, tc.IsReadOnTransferThread) << tc.Name;
        EXPECT_NE(seen->ReadOn, nullptr) << tc.Name;
        EXPECT_NE(seen->ReadOn, QThread::currentThread()) << tc.Name;
    }
}

// A request on a kept connection that finds the transfer thread idle (nothing ended for a while,
// so it sleeps long) is sent by its sender; the server holds it: the request's time-out still ends
// it (a thread left asleep would answer only after a minute, past the test's bound).
TEST_F(GqlOperationsTest, AHeldRequestOnAKeptConnectionEndsAtItsTimeOutWhenTheThreadWasIdle)
{
    const auto post = [](const THttpTimeouts &ATimeouts) {
        THttpRequest request;
        request.Method = THttpMethod::hmPost;
        request.Url = Server->GraphqlUrl().toUtf8();
        request.Headers = {{"Content-Type", "application/json"}};
        request.Body = R"({"query":"query termsAndPolicies { termsAndPolicies { contents } }"})";
        request.Timeouts = ATimeouts;
        auto done = std::make_shared<std::promise<THttpResponse>>();
        std::future<THttpResponse> answer = done->get_future();
        TCurlClient::PerformAsync(std::move(request), [done](THttpResponse &&AResponse) {
            done->set_value(std::move(AResponse));
        });
        return answer;
    };
    std::future<THttpResponse> opening = post(THttpTimeouts{});
    ASSERT_EQ(opening.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_TRUE(opening.get().IsSuccess());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // the thread goes idle
    Server->Control("delay", {{"hold", true}});
    std::future<THttpResponse> held = post(THttpTimeouts{5000, 300});
    ASSERT_EQ(held.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const THttpResponse response = held.get();
    EXPECT_EQ(response.StatusCode, -1);
    EXPECT_FALSE(response.IsAborted);
    EXPECT_FALSE(response.ErrorText.isEmpty());
    Server->Control("release");
}

TEST_F(GqlOperationsTest, TheSynchronousFormReportsItsResult)
{
    QString content;
    TGqlErrors errors;
    json read;
    EXPECT_TRUE(RunGqlOperation(
        Terms(false), [&](const json &AResult) { read = AResult; }, content, errors));
    EXPECT_EQ(read.size(), 4u);
    EXPECT_FALSE(RunGqlOperation(
        Terms(false), [](const json &) { throw Exception(QStringLiteral("no")); }, content,
        errors));
    EXPECT_EQ(errors.GetError(0).Code, QStringLiteral("CLIENT_EXCEPTION"));
}

} // namespace
