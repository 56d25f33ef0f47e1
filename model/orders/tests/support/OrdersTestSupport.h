#pragma once

// Shared pieces of the order tests: the order channels the rules read, a pinned clock, a probe
// for the operations' callbacks, JSON builders of orders and deliveries, and the stand-in
// server fixture (one per suite, reset before each test, fixture user signed in).

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UFendixModel.Bases.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UTypes.Model.h"

#include <QString>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orders_test {

using json = nlohmann::ordered_json;

constexpr int kStoreId = 101;

// A local date-time from its parts (TZ of the test run).
[[nodiscard]] TDateTime At(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond = 0,
                           int AMs = 0);
// Unix ms of a local date-time, as the records write them.
[[nodiscard]] std::int64_t UnixMs(TDateTime ADateTime);

// Replaces the order channel catalogue with: "marvento" (reject 8, display 30), "slow" (reject
// stored 0, display 60), "unknown" (reject 5, display 0). With AWithUnknown false, no "unknown".
void UseOrderChannels(bool AWithUnknown = true);

// What an operation's callbacks reported. Exactly one should run.
struct TProbe
{
    int Completions = 0;
    int Errors = 0;
    TObject *Sender = nullptr;
    TGqlErrors ErrorList;
    QString Content;

    [[nodiscard]] TOnQueryCompletedRef OnCompleted();
    [[nodiscard]] TOnQueryErrorRef OnError();
    [[nodiscard]] int Calls() const { return Completions + Errors; }
    // Runs the event loop until a callback ran (bounded).
    bool Wait();
    [[nodiscard]] QString FirstCategory() const;
    [[nodiscard]] QString FirstCode() const;
};

// A delivery object: id, status, createdAt (Unix ms) and the given extra members.
[[nodiscard]] json DeliveryJson(double ADeliveryId, const char *AStatus, std::int64_t ACreatedAtMs,
                                const json &AExtra = json::object());

class OrdersServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The variables texts of the requests named AOperation, exactly as sent, in order.
    std::vector<std::string> VariablesTexts(const std::string &AOperation);
    // The variables text of the only request named AOperation since the test began.
    std::string OnlyVariablesText(const std::string &AOperation);
    // The next request of AOperation is answered with a 200 carrying AResult as its result.
    void AnswerNext(const std::string &AOperation, const json &AResult);
    // The same with the result under AResultKey written as the text AResult, as the server
    // writes it (numbers a parsed value would round, a name given twice).
    void AnswerNextText(const std::string &AOperation, const std::string &AResultKey,
                        const std::string &AResult);
    // The next request of AOperation waits at the stand-in, before it changes anything there,
    // until ReleaseHeld.
    void HoldNext(const std::string &AOperation);
    // Runs the event loop until a held request waits at the stand-in (bounded).
    static bool WaitUntilHeld();
    void ReleaseHeld();
    // The stand-in's current data of one order.
    json ServerOrder(double AOrderId);
    // Log entries of ACode written since the test began.
    [[nodiscard]] std::vector<TCapturingLogger::TEntry> LogsOf(const QString &ACode) const;
    // Runs the event loop until no request thread is left (bounded).
    static bool WaitForIdle();
    // The board's read of the store's orders of AStatuses (the open ones when none are given),
    // created in any year, into ABoard; what its callbacks reported once it ended.
    TProbe ReadBoard(TOrderList &ABoard, std::vector<TOrdersStatus> AStatuses = {
                                             TOrdersStatus::osCreated, TOrdersStatus::osAccepted,
                                             TOrdersStatus::osPrepared});
    // Records holding the stand-in's order AOrderId and delivery ADeliveryId.
    std::unique_ptr<TOrder> ReadOrder(double AOrderId);
    std::unique_ptr<TDelivery> ReadDelivery(double ADeliveryId);

    inline static std::shared_ptr<TTestServer> Server;
    inline static std::unique_ptr<TScopedCapturingLogger> Logs;
    std::size_t FLogStart = 0;
    TMainWindowDouble Window;
};

// The ids of a refer list's orders, in the list's order.
[[nodiscard]] std::vector<double> Ids(const TOrderReferList &AList);

} // namespace orders_test
