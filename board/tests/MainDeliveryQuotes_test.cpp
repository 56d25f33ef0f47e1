// The delivery quotes of the board's orders without a delivery, on the stand-in, without a main
// window: they are read one after another for the orders that need them and are still open, a
// new round drops what the old one's answers would start, and an order put on the board alone is
// quoted at once.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"

#include "UEventQueues.h"
#include "UMainDeliveryQuotes.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UPreDeliveryPossible.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr double kCreated = 7101;
constexpr double kAccepted = 7102;
constexpr double kFinished = 7103; // queued, but past the quote's use
constexpr double kQuoted = 7104;   // its quote is known: never queued

class MainDeliveryQuotes : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        AddOrder(kCreated, TOrdersStatus::osCreated);
        AddOrder(kAccepted, TOrdersStatus::osAccepted);
        AddOrder(kFinished, TOrdersStatus::osFinished);
        AddOrder(kQuoted, TOrdersStatus::osCreated)
            ->PreDeliveryPossible()
            .SetDeliveryAgencyId(QStringLiteral("qorvan"));
        TMainDeliveryQuotes::THost host;
        host.IsTerminating = [] { return false; };
        host.Orders = &Orders;
        host.Quoted = [this](double AOrderId) {
            // One read at a time: the next is asked only once this one has ended.
            ReadsWhenQuoted.push_back(static_cast<int>(Asked.size()));
            Quoted.push_back(AOrderId);
        };
        Quotes = std::make_unique<TMainDeliveryQuotes>(std::move(host));
        Main.On<UmReadPreDeliveryPossible>([this](UmReadPreDeliveryPossible &AMsg) {
            Asked.push_back(AMsg.OrderId);
            Quotes->Read(AMsg.OrderId);
        });
    }
    void TearDown() override
    {
        PreDeliveryPossibleQueueHandler().ClearQueue();
        TMainWindowTest::TearDown();
    }

    TOrder *AddOrder(double AOrderId, TOrdersStatus AStatus)
    {
        auto *order = new TOrder();
        order->SetOrderId(AOrderId);
        order->SetStatus(AStatus);
        Orders.AddItem(order);
        return order;
    }
    // Every read asked has ended and none waits in the queue.
    bool Settled(std::size_t AQuoted)
    {
        return ProcessEventsUntil([&] {
            return Quoted.size() >= AQuoted && PreDeliveryPossibleQueueHandler().Count() == 0;
        });
    }

    TMainWindowDouble Main;
    TOrderList Orders;
    std::unique_ptr<TMainDeliveryQuotes> Quotes;
    std::vector<double> Asked;
    std::vector<double> Quoted;
    std::vector<int> ReadsWhenQuoted;
};

} // namespace

TEST_F(MainDeliveryQuotes, TheOrdersThatNeedAQuoteAreReadOneAfterAnother)
{
    Quotes->QuoteMissing();
    ASSERT_TRUE(Settled(2)) << DumpLogs();
    EXPECT_EQ(Quoted, (std::vector<double>{kCreated, kAccepted}));
    EXPECT_EQ(ReadsWhenQuoted, (std::vector<int>{1, 2}));
    // The finished order is skipped without a read; the quoted one never asked for.
    EXPECT_EQ(Asked, (std::vector<double>{kCreated, kAccepted, kFinished}));
    EXPECT_EQ(Variables("preDeliveryPossible").size(), 2U);
}

TEST_F(MainDeliveryQuotes, TheAnswerOfAnOlderRoundStartsNothing)
{
    Quotes->QuoteMissing();
    ASSERT_EQ(Asked, std::vector<double>{kCreated});
    // While its quote is read the order is finished, and a new round begins: the new round
    // skips it, and the old round's answer fills it but neither shows nor starts anything.
    TOrder &created = *Orders.GetOrder(kCreated);
    created.SetStatus(TOrdersStatus::osFinished);
    Quotes->Clear();
    Quotes->QuoteMissing();
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return Quoted.size() >= 1 && PreDeliveryPossibleQueueHandler().Count() == 0
               && (created.PreDeliveryPossible().IsError()
                   || !created.PreDeliveryPossible().GetDeliveryAgencyId().isEmpty());
    })) << DumpLogs();
    EXPECT_EQ(Quoted, std::vector<double>{kAccepted});
    EXPECT_EQ(Asked, (std::vector<double>{kCreated, kCreated, kAccepted, kFinished}));
}

TEST_F(MainDeliveryQuotes, AnOrderPutOnTheBoardAloneIsQuotedAtOnce)
{
    Quotes->OrderAdded(*Orders.GetOrder(kQuoted));
    EXPECT_TRUE(Asked.empty());
    Quotes->OrderAdded(*Orders.GetOrder(kAccepted));
    EXPECT_EQ(Asked, std::vector<double>{kAccepted});
    ASSERT_TRUE(Settled(1)) << DumpLogs();
    EXPECT_EQ(Quoted, std::vector<double>{kAccepted});
}
