// A call that ends (its time-out, its abort flag) while its name lookup still runs is answered at
// once: neither a waiting caller nor the transfer thread, which every other transfer needs, waits
// for a lookup that a slow name server keeps running.

#include "UDataAccess.CurlClients.h"

#include "TestCaseNames.h"
#include "TestHttpServer.h"
#include "support/HeldNameLookups.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <ostream>
#include <thread>

namespace {

// Bounds the waits for answers that come at once when all is well.
constexpr auto kAnswerBound = std::chrono::seconds(20);

struct THeldLookupCase
{
    const char *Name;
    bool IsOnTransferThread; // PerformAsync, else Perform on a thread of the test's
    bool IsEndedByAbort;     // else by the connect time-out
};

void PrintTo(const THeldLookupCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class CurlHeldNameLookup : public ::testing::TestWithParam<THeldLookupCase>
{
};

TEST_P(CurlHeldNameLookup, TheCallIsAnsweredWhileItsLookupStillRuns)
{
    const THeldLookupCase tc = GetParam();
    THeldNameLookups held;
    std::atomic<bool> abort{false};
    THttpRequest request;
    request.Url = "http://" + QByteArray(tc.Name) + ".held.test:1/order";
    request.Abort = &abort;
    request.Timeouts =
        tc.IsEndedByAbort ? THttpTimeouts{120000, 120000} : THttpTimeouts{50, 120000};

    auto answer = std::make_shared<std::promise<THttpResponse>>();
    std::future<THttpResponse> answered = answer->get_future();
    std::thread waiting;
    if (tc.IsOnTransferThread) {
        TCurlClient::PerformAsync(request, [answer](THttpResponse &&AResponse) {
            answer->set_value(std::move(AResponse));
        });
    } else {
        waiting =
            std::thread([answer, request] { answer->set_value(TCurlClient::Perform(request)); });
    }
    ASSERT_TRUE(held.WaitForLookup(30000));
    if (tc.IsEndedByAbort)
        abort = true;

    // The lookup is still held: the answer comes all the same.
    const bool isAnswered = answered.wait_for(kAnswerBound) == std::future_status::ready;
    EXPECT_TRUE(isAnswered);
    if (isAnswered) {
        const THttpResponse response = answered.get();
        EXPECT_EQ(response.StatusCode, -1);
        EXPECT_EQ(response.IsAborted, tc.IsEndedByAbort) << response.ErrorText.toStdString();
        EXPECT_FALSE(response.ErrorText.isEmpty());
    }
    if (tc.IsOnTransferThread) {
        // Another transfer is not held up by the lookup either.
        TTestHttpServer server;
        THttpRequest other;
        other.Url = server.BaseUrl().toUtf8() + "/other";
        auto otherAnswer = std::make_shared<std::promise<int>>();
        std::future<int> otherAnswered = otherAnswer->get_future();
        TCurlClient::PerformAsync(other, [otherAnswer](THttpResponse &&AResponse) {
            otherAnswer->set_value(AResponse.StatusCode);
        });
        ASSERT_EQ(otherAnswered.wait_for(kAnswerBound), std::future_status::ready);
        EXPECT_EQ(otherAnswered.get(), 200);
    }
    held.Release();
    if (waiting.joinable())
        waiting.join();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, CurlHeldNameLookup,
    ::testing::Values(THeldLookupCase{"TransferThreadAbortFlag", true, true},
                      THeldLookupCase{"TransferThreadConnectTimeOut", true, false},
                      THeldLookupCase{"WaitingCallAbortFlag", false, true},
                      THeldLookupCase{"WaitingCallConnectTimeOut", false, false}),
    [](const auto &AInfo) { return NamedCase(AInfo); });

} // namespace
