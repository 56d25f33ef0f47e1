#pragma once

// The stand-in's demo store signed in without the main window, for the tests of windows that
// talk to the server themselves (the order popups, the delivery-possible box, the order sheet's
// quote): the stand-in shared by the suites of the process, the program's GraphQL endpoints and
// test CA pointed at it, and the fixture user signed in afresh with store 101 current. The
// server-synchronised clock follows the stand-in's. GUI thread only.

#include "TestServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

class TOrder;

#include <memory>
#include <string>
#include <vector>

class TStandInSession final
{
public:
    static constexpr int kStoreId = 101;

    TStandInSession();
    // Waits for the calls still running, signs out and puts the endpoints back.
    ~TStandInSession();
    TStandInSession(const TStandInSession &) = delete;
    TStandInSession &operator=(const TStandInSession &) = delete;

    // Resets the stand-in, points the endpoints at it and signs in; says why when it cannot.
    [[nodiscard]] ::testing::AssertionResult Start();
    [[nodiscard]] TTestServer &Server() { return *FServer; }

    // Replaces the stand-in's orders with AOrders (partial orders, times in minutes from now).
    void SeedOrders(const nlohmann::ordered_json &AOrders);
    // Order AOrderId read as the board reads it; null (and a failure) when it cannot be read.
    [[nodiscard]] std::unique_ptr<TOrder> ReadOrder(double AOrderId);
    // The stand-in's copy of order AOrderId (null when it has none).
    [[nodiscard]] nlohmann::ordered_json ServerOrder(double AOrderId);

    // The variables of every request of that operation the stand-in received, parsed, in order.
    [[nodiscard]] std::vector<nlohmann::ordered_json> Variables(const char *AOperationName);
    // The "SYNC_DATA" texts the program emitted, in order.
    [[nodiscard]] std::vector<std::string> SyncData();
    // Waits (bounded) until no GraphQL call runs.
    static bool WaitForIdle();

private:
    std::shared_ptr<TTestServer> FServer;
    bool FStarted = false;
};
