/*
 * Gives the order tests a signed-in user, a controllable server and callbacks they can wait for.
 * The suite setup installs the log capture and takes the shared server; each test's setup then
 * resets that server, points both endpoints at it and signs in. A test starts an asynchronous read
 * with the callbacks of a TProbe and runs the event loop until one has reported. Requests and log
 * entries produced by the setup itself are left out of what a test sees, and teardown waits for
 * running requests before it signs out.
 */
#include "OrdersTestSupport.h"

#include "UConvertUtils.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GraphQLModules.h"
#include "UOrderAgencies.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTime>

namespace orders_test {

TDateTime At(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond, int AMs)
{
    const QDate date(AYear, AMonth, ADay);
    // Whole days since 30 December 1899 plus the time as a fraction of a day. At(2020, 1, 1, 12,
    // 0) gives 43831 days and 43200000 ms, which is 43831.5.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date))
           + (((AHour * 60.0 + AMinute) * 60.0 + ASecond) * 1000.0 + AMs) / kMSecsPerDay;
}

std::int64_t UnixMs(TDateTime ADateTime)
{
    return TConvertUtil::DateTimeToUnix(ADateTime);
}

void UseOrderChannels(bool AWithUnknown)
{
    json channels = json::array({
        {{"orderAgencyId", "marvento"},
         {"orderAgencyRejectTime", 8},
         {"reservedOrderDisplayTime", 30}},
        {{"orderAgencyId", "slow"}, {"orderAgencyRejectTime", 0}, {"reservedOrderDisplayTime", 60}},
    });
    if (AWithUnknown)
        channels.push_back({{"orderAgencyId", "unknown"},
                            {"orderAgencyRejectTime", 5},
                            {"reservedOrderDisplayTime", 0}});
    OrderAgencies().FromJson(channels);
}

TOnQueryCompletedRef TProbe::OnCompleted()
{
    // The callback captures the probe by address, so the probe must stay in place until the
    // operation has ended.
    return [this](TObject *ASender) {
        ++Completions;
        Sender = ASender;
    };
}

TOnQueryErrorRef TProbe::OnError()
{
    return [this](TObject *ASender, int, const TGqlErrors &AErrors, const QString &AContent) {
        ++Errors;
        Sender = ASender;
        ErrorList = AErrors;
        Content = AContent;
    };
}

bool TProbe::Wait()
{
    // Either callback ends the wait, and the result is false if none ran in time. A second
    // callback is not waited for.
    return ProcessEventsUntil([this] { return Calls() > 0; });
}

QString TProbe::FirstCategory() const
{
    // Without errors this is an empty string, so a test's comparison fails instead of reading past
    // the list.
    return ErrorList.Count() > 0 ? ErrorList.GetError(0).Category : QString();
}

QString TProbe::FirstCode() const
{
    return ErrorList.Count() > 0 ? ErrorList.GetError(0).Code : QString();
}

json DeliveryJson(double ADeliveryId, const char *AStatus, std::int64_t ACreatedAtMs,
                  const json &AExtra)
{
    json delivery = {{"deliveryId", ADeliveryId}, {"status", AStatus}, {"createdAt", ACreatedAtMs}};
    // Extras are applied last and win over the arguments: a "status" in AExtra replaces AStatus
    // but keeps its place in the object.
    for (auto it = AExtra.begin(); it != AExtra.end(); ++it)
        delivery[it.key()] = it.value();
    return delivery;
}

// ---------------------------------------------------------------------------------------------

void OrdersServerTest::SetUpTestSuite()
{
    // Static, so the directory outlives the suite and is removed only when the process exits;
    // later suites reuse the same path.
    static QTemporaryDir appData;
    qputenv("XDG_DATA_HOME", appData.path().toUtf8());
    Logs = std::make_unique<TScopedCapturingLogger>();
    Server = TTestServer::Shared();
}

void OrdersServerTest::TearDownTestSuite()
{
    // Not WaitForGqlThreads: that shuts the module down for the rest of the process, and
    // further suites of the executable still need it.
    WaitForIdle();
    Server.reset();
    Logs.reset();
}

void OrdersServerTest::SetUp()
{
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
    Server->Control("reset");
    TCurlClient::SetExtraCaFile(TTestServer::CaFile());
    // Both endpoints must point at the test server before LogIn, which would otherwise go
    // elsewhere.
    OverrideServerEndpoint(kHostPresenter, Server->GraphqlUrl());
    OverrideServerEndpoint(kHostPresenterReadonly, Server->GraphqlUrl());
    QString content;
    ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content))
        << content.toStdString();
    // Drops the requests recorded during sign-in, so that OnlyVariablesText counts just those of
    // the test.
    Server->Control("requests", {{"clear", true}});
    UseOrderChannels();
    // Taken last, so LogsOf skips entries written by earlier tests and by this setup.
    FLogStart = Logs->Logger().Entries().size();
}

void OrdersServerTest::TearDown()
{
    // Requests still running need the user and the endpoints, so both are withdrawn only once the
    // module is idle.
    WaitForIdle();
    CurrentUser()->ForceLogout();
    OverrideServerEndpoint(kHostPresenter, QString());
    OverrideServerEndpoint(kHostPresenterReadonly, QString());
}

std::vector<std::string> OrdersServerTest::VariablesTexts(const std::string &AOperation)
{
    std::vector<std::string> texts;
    // An entry that is not a string becomes an empty text, which keeps the count and the positions
    // true to the requests.
    for (const auto &text : Server->Control("gqlVariables", {{"operationName", AOperation}}))
        texts.push_back(text.is_string() ? text.get<std::string>() : std::string());
    return texts;
}

std::string OrdersServerTest::OnlyVariablesText(const std::string &AOperation)
{
    const auto texts = VariablesTexts(AOperation);
    EXPECT_EQ(texts.size(), 1u) << AOperation;
    // The size check does not stop the test: with no request the result is empty, with several it
    // is the last one, and the test is marked failed either way.
    return texts.empty() ? std::string() : texts.back();
}

void OrdersServerTest::AnswerNext(const std::string &AOperation, const json &AResult)
{
    // The "fail" command also serves successful answers, since it takes any status and body.
    // AnswerNext("x", 5) sends {"data":{"x":5}}.
    Server->Control("fail", {{"operationName", AOperation},
                             {"status", 200},
                             {"contentType", "application/json"},
                             {"body", json{{"data", json{{AOperation, AResult}}}}.dump()}});
}

void OrdersServerTest::AnswerNextText(const std::string &AOperation, const std::string &AResultKey,
                                      const std::string &AResult)
{
    // The body is joined as text and neither part is escaped, so AResult must itself be valid JSON
    // if the reply is to parse. Key "x" with text 1.50 sends {"data":{"x":1.50}}, keeping the
    // trailing zero.
    Server->Control("fail", {{"operationName", AOperation},
                             {"status", 200},
                             {"contentType", "application/json"},
                             {"body", R"({"data":{")" + AResultKey + "\":" + AResult + "}}"}});
}

void OrdersServerTest::HoldNext(const std::string &AOperation)
{
    Server->Control("delay", {{"operationName", AOperation}, {"hold", true}});
}

bool OrdersServerTest::WaitUntilHeld()
{
    // Waits for exactly one held request; with two held at once the condition stays false.
    return ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; });
}

void OrdersServerTest::ReleaseHeld()
{
    Server->Control("release");
}

json OrdersServerTest::ServerOrder(double AOrderId)
{
    for (const auto &order : Server->Control("orders")) {
        // Ids are compared as exact doubles. An unknown id falls through to a null json.
        if (order["orderId"].get<double>() == AOrderId)
            return order;
    }
    return json();
}

std::vector<TCapturingLogger::TEntry> OrdersServerTest::LogsOf(const QString &ACode) const
{
    std::vector<TCapturingLogger::TEntry> result;
    const auto entries = Logs->Logger().Entries();
    for (std::size_t i = FLogStart; i < entries.size(); ++i) {
        if (entries[i].Code == ACode)
            result.push_back(entries[i]);
    }
    return result;
}

TProbe OrdersServerTest::ReadBoard(TOrderList &ABoard, std::vector<TOrdersStatus> AStatuses)
{
    TProbe probe;
    // The window spans 2020 to the start of 2040. Unlike ReadOrder, this does not expect a
    // completion, so tests of failing reads can inspect the probe's errors.
    ABoard.ReadAsync(kStoreId, AStatuses, At(2020, 1, 1, 0, 0), At(2040, 1, 1, 0, 0), 0, 0,
                     probe.OnCompleted(), probe.OnError());
    EXPECT_TRUE(probe.Wait());
    return probe;
}

std::unique_ptr<TOrder> OrdersServerTest::ReadOrder(double AOrderId)
{
    auto order = std::make_unique<TOrder>();
    TProbe probe;
    order->ReadOrderAsync(kStoreId, AOrderId, false, probe.OnCompleted(), probe.OnError());
    EXPECT_TRUE(probe.Wait());
    // A failed read marks the test failed and prints the first error code, yet the caller still
    // gets a non-null order.
    EXPECT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    return order;
}

std::unique_ptr<TDelivery> OrdersServerTest::ReadDelivery(double ADeliveryId)
{
    auto delivery = std::make_unique<TDelivery>();
    TProbe probe;
    delivery->ReadDeliveryAsync(ADeliveryId, kStoreId, false, probe.OnCompleted(), probe.OnError());
    EXPECT_TRUE(probe.Wait());
    EXPECT_EQ(probe.Completions, 1) << probe.FirstCode().toStdString();
    return delivery;
}

bool OrdersServerTest::WaitForIdle()
{
    // Counts the threads of the whole module, not just those started through this fixture.
    return ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
}

std::vector<double> Ids(const TOrderReferList &AList)
{
    std::vector<double> ids;
    for (const TOrder *order : AList.Orders())
        ids.push_back(order->GetOrderId());
    return ids;
}

} // namespace orders_test
