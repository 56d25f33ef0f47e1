// The reads of single orders of the board on the stand-in, without a main window: a new order is
// read whole and put on the board, asks made while its read runs are folded into one more read,
// an ask for an order an action works on waits for the action's own read, a failed read of a new
// order owes the board a full read, and nothing of a read forgotten by a store switch arrives.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"

#include "UMainSingleReads.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

class MainSingleReads : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        TMainSingleReads::THost host;
        host.IsTerminating = [] { return false; };
        host.Orders = &Orders;
        host.StoreGeneration = [] { return quint64{1}; };
        host.Recount = [this] { ++Recounts; };
        host.Replied = [this](double AOrderId) { Replied.push_back(AOrderId); };
        host.OrderAdded = [this](const TOrder &AOrder) { Added.push_back(AOrder.GetOrderId()); };
        host.NewOrderNotRead = [this] { ++FullReadsOwed; };
        host.Failed = [this] { ++Failures; };
        host.Ended = [this] { ++Ended; };
        Reads = std::make_unique<TMainSingleReads>(std::move(host));
    }
    // Every read asked has ended (AEnded of them since the test began).
    bool ReadsEnded(int AEnded)
    {
        return ProcessEventsUntil([&] { return Ended >= AEnded && !Reads->Running(); });
    }
    [[nodiscard]] static int ReadsOf(const char *AOperation, double AOrderId)
    {
        return static_cast<int>(std::ranges::count(RequestedIds(AOperation), AOrderId));
    }

    TMainWindowDouble Main;
    TOrderList Orders;
    std::unique_ptr<TMainSingleReads> Reads;
    int Recounts = 0;
    std::vector<double> Replied;
    std::vector<double> Added;
    int FullReadsOwed = 0;
    int Failures = 0;
    int Ended = 0;
};

} // namespace

TEST_F(MainSingleReads, AsksWhileANewOrdersReadRunsAreFoldedIntoOneMoreRead)
{
    const double id = PushOrder();
    // Not on the board yet: read whole, whatever part was asked.
    Reads->Read(id, QStringLiteral("order_statuses.gql"));
    Reads->Read(id, QStringLiteral("order_statuses.gql"));
    Reads->Read(id, QStringLiteral("order_deliveries.gql"));
    ASSERT_TRUE(ReadsEnded(2)) << DumpLogs();
    EXPECT_EQ(Added, std::vector<double>{id});
    ASSERT_NE(Orders.GetOrder(id), nullptr);
    // The first read and one more for the asks meanwhile: two parts asked, so the whole order.
    EXPECT_EQ(ReadsOf("order", id), 2);
    EXPECT_EQ(ReadsOf("orderStatuses", id), 0);
    EXPECT_EQ(Replied, (std::vector<double>{id, id}));
    EXPECT_EQ(Failures, 0);
}

TEST_F(MainSingleReads, AnAskForAnOrderAnActionWorksOnWaitsForTheActionsOwnRead)
{
    const double id = PushOrder();
    Reads->Read(id, {});
    ASSERT_TRUE(ReadsEnded(1)) << DumpLogs();
    TOrder &order = *Orders.GetOrder(id);
    order.SetIsProcessing(true);
    Reads->Read(id, QStringLiteral("order_deliveries.gql"));
    EXPECT_EQ(Recounts, 1);
    EXPECT_FALSE(Reads->Running());
    order.SetIsProcessing(false);
    // The action's read of its part covers the part asked meanwhile too.
    Reads->Read(id, QStringLiteral("order_statuses.gql"));
    ASSERT_TRUE(ReadsEnded(2)) << DumpLogs();
    EXPECT_EQ(ReadsOf("order", id), 2);
    EXPECT_EQ(ReadsOf("orderStatuses", id), 0);
    EXPECT_EQ(ReadsOf("orderDeliveries", id), 0);
    // Once held, the ask is not read again with the next one.
    Reads->Read(id, QStringLiteral("order_statuses.gql"));
    ASSERT_TRUE(ReadsEnded(3)) << DumpLogs();
    EXPECT_EQ(ReadsOf("orderStatuses", id), 1);
}

TEST_F(MainSingleReads, AFailedReadOfANewOrderAddsNothingAndOwesTheBoardAFullRead)
{
    constexpr double kUnknown = 987654321;
    Reads->Read(kUnknown, {});
    ASSERT_TRUE(ReadsEnded(1)) << DumpLogs();
    EXPECT_TRUE(Added.empty());
    EXPECT_EQ(Orders.Count(), 0);
    EXPECT_EQ(FullReadsOwed, 1);
    EXPECT_EQ(Failures, 1);
    EXPECT_EQ(Replied, std::vector<double>{0});
}

TEST_F(MainSingleReads, NothingOfAReadForgottenByAStoreSwitchArrives)
{
    const double id = PushOrder();
    Reads->Read(id, {});
    ASSERT_TRUE(Reads->Running());
    Reads->Clear();
    EXPECT_FALSE(Reads->Running());
    // The forgotten read's reply adds nothing; another read goes on as usual.
    const double other = PushOrder();
    Reads->Read(other, {});
    ASSERT_TRUE(ReadsEnded(1)) << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return ReadsOf("order", id) == 1; }));
    EXPECT_EQ(Added, std::vector<double>{other});
    EXPECT_EQ(Ended, 1);
}
