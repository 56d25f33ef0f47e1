// The board's read owed by a restored live-event connection, without a main window: after the
// read only the orders that arrived while the connection was down are announced, once each (never
// one a live event named); a read that fails is tried again after waits that double up to the
// longest; one read runs at a time, and single reads hold it back; a live event left out owes the
// same read, once for a burst.

#include "MainWindowTests.h"
#include "ManualDueClock.h"

#include "UDueTimers.h"
#include "UJsonPayloads.h"
#include "UMainRestorationReads.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr TDateTime kOneMinute = 1.0 / (24 * 60);

class MainRestorationRead : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        TMainRestorationRead::THost host;
        host.IsTerminating = [] { return false; };
        host.Orders = &Orders;
        host.BoardCounted = [this] { return Counted; };
        host.StoreGeneration = [] { return quint64{1}; };
        host.ConnectionJoined = [this] { return Joined; };
        host.Reconnecting = [this] { return Reconnecting; };
        host.SingleReadsRunning = [this] { return SingleReads; };
        host.ReadBoard = [this](std::function<void()> AOnSucceeded,
                                std::function<void()> AOnFailed) {
            Reads.push_back({std::move(AOnSucceeded), std::move(AOnFailed)});
        };
        host.Rescan = [this] { ++Rescans; };
        host.Announce = [this](const QString &AEvent, const TJsonPayload &APayload) {
            Announced.push_back(APayload.ToJson().at("orderId").get<double>());
            Events.push_back(AEvent);
        };
        Read = std::make_unique<TMainRestorationRead>(std::move(host));
    }

    void AddOrder(double AOrderId, TDateTime ACreatedAt)
    {
        auto *order = new TOrder();
        order->SetOrderId(AOrderId);
        order->SetCreatedAt(ACreatedAt);
        Orders.AddItem(order);
    }
    // The last read asked ends.
    void Answer(bool ASucceeded)
    {
        ASSERT_FALSE(Reads.empty());
        const std::pair<std::function<void()>, std::function<void()>> read = Reads.back();
        if (ASucceeded)
            read.first();
        else
            read.second();
    }

    TManualDueClock Clock;
    TOrderList Orders;
    bool Counted = true;
    bool Joined = true;
    bool Reconnecting = false;
    bool SingleReads = false;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> Reads;
    int Rescans = 0;
    std::vector<double> Announced;
    std::vector<QString> Events;
    std::unique_ptr<TMainRestorationRead> Read;
};

} // namespace

TEST_F(MainRestorationRead, OnlyTheOrdersThatArrivedWhileTheConnectionWasDownAreAnnouncedOnce)
{
    AddOrder(1, SystemNow() - 60 * kOneMinute); // on the board before the loss
    Read->Lost(true);
    AddOrder(2, SystemNow() - kOneMinute); // made while the connection was down
    Read->Restored();
    AddOrder(3, SystemNow() + kOneMinute); // made after the connection came back
    Read->Read();
    ASSERT_EQ(Reads.size(), 1U);
    Answer(true);
    EXPECT_EQ(Rescans, 1);
    EXPECT_EQ(Announced, std::vector<double>{2});
    ASSERT_EQ(Events.size(), 1U);
    EXPECT_TRUE(Events.front().startsWith(QStringLiteral("ORDER_CREATE_")))
        << Events.front().toStdString();
    EXPECT_FALSE(Read->IsOwed());

    // The next loss and restoration: nothing new arrived, nothing is announced again.
    Read->Lost(true);
    Read->Restored();
    Read->Read();
    ASSERT_EQ(Reads.size(), 2U);
    Answer(true);
    EXPECT_EQ(Announced, std::vector<double>{2});
}

TEST_F(MainRestorationRead, ALossBeforeTheReadAnsweredLeavesTheAnnouncementToTheNextRestoration)
{
    AddOrder(1, SystemNow() - 60 * kOneMinute);
    Read->Lost(true);
    AddOrder(2, SystemNow() - 2 * kOneMinute);
    Read->Restored();
    Read->Read();
    // Lost again while the read runs: the restoration under way is not a new one.
    Reconnecting = true;
    Read->Lost(false);
    Answer(true);
    EXPECT_TRUE(Announced.empty());
    EXPECT_TRUE(Read->IsOwed());

    Reconnecting = false;
    Read->Restored();
    Read->Read();
    ASSERT_EQ(Reads.size(), 2U);
    Answer(true);
    EXPECT_EQ(Announced, std::vector<double>{2});
}

// The connection is lost before the board's first read has brought the store's orders: the read
// after its return brings them all, and none is announced (each would sound, show its popup and
// print its receipts).
TEST_F(MainRestorationRead, ALossBeforeTheBoardsFirstReadAnnouncesNothing)
{
    Counted = false;
    Read->Lost(true);
    Counted = true;
    AddOrder(1, SystemNow() - 60 * kOneMinute);
    AddOrder(2, SystemNow() - kOneMinute);
    Read->Restored();
    Read->Read();
    ASSERT_EQ(Reads.size(), 1U);
    Answer(true);
    EXPECT_TRUE(Announced.empty());
    EXPECT_FALSE(Read->IsOwed());
}

TEST_F(MainRestorationRead, AFailedReadIsTriedAgainAfterWaitsThatDoubleUpToTheLongest)
{
    Read->Restored();
    Read->Read();
    std::vector<qint64> waits;
    for (int failure = 0; failure < 7; ++failure) {
        ASSERT_EQ(Reads.size(), static_cast<std::size_t>(failure + 1));
        Answer(false);
        ASSERT_TRUE(Read->Retry().IsActive());
        const qint64 wait = Read->Retry().DueAtMs() - Clock.NowMs();
        waits.push_back(wait);
        Clock.Advance(wait);
    }
    EXPECT_EQ(waits, (std::vector<qint64>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    EXPECT_EQ(Read->Failures(), 7);
    // The connection went meanwhile: the try that falls due reads nothing.
    Answer(false);
    Joined = false;
    Clock.Advance(Read->Retry().DueAtMs() - Clock.NowMs());
    EXPECT_EQ(Reads.size(), 8U);
    EXPECT_TRUE(Read->IsOwed());
}

TEST_F(MainRestorationRead, OneReadRunsAtATimeAndSingleReadsHoldItBack)
{
    Read->Restored();
    SingleReads = true;
    Read->Read();
    EXPECT_TRUE(Reads.empty());
    ASSERT_TRUE(Read->Retry().IsActive());
    SingleReads = false;
    Clock.Advance(Read->Retry().DueAtMs() - Clock.NowMs());
    ASSERT_EQ(Reads.size(), 1U);
    Read->Read();
    EXPECT_EQ(Reads.size(), 1U);

    // A later restoration while the earlier one's read runs: that read's end asks the later
    // one's.
    Read->Restored();
    Read->Read();
    EXPECT_EQ(Reads.size(), 1U);
    Answer(true);
    EXPECT_EQ(Reads.size(), 2U);
    EXPECT_TRUE(Read->IsOwed());
}

// An order a live event named came while connected, whether the event names it by number, by
// text or in a list, and whether or not the event is handled before the read ends: it is never
// announced as missed. An order no event named is; so is one an event named by an id as the
// event wrote it that is none (its double is the order's id, the id written is not).
TEST_F(MainRestorationRead, AnOrderALiveEventNamedIsNeverAnnounced)
{
    Read->Lost(true);
    const TDateTime before = SystemNow() - kOneMinute;
    for (double id = 1; id <= 5; ++id)
        AddOrder(id, before);
    Read->EventReceived(TJsonPayload::FromJson({{"orderId", 1}}));
    Read->EventReceived(TJsonPayload::FromJson({{"orderId", "2"}, {"storeId", 101}}));
    Read->EventReceived(TJsonPayload::FromJson({{"orderIds", {3, "9"}}}));
    // Names no order readably.
    Read->EventReceived(TJsonPayload::FromJson({{"orderId", "4.5"}}));
    Read->EventReceived(TJsonPayload::FromJson(nlohmann::ordered_json::array({4})));
    for (const char *written :
         {R"({"orderId":5.0000000000000001})", R"({"orderIds":[5.0000000000000001]})",
          R"({"orderIds":["5.0000000000000001", 5e-400, "x", null]})"}) {
        const std::optional<TJsonPayload> payload = TJsonPayload::Parse(written);
        ASSERT_TRUE(payload.has_value()) << written;
        Read->EventReceived(*payload);
    }
    Read->Restored();
    Read->Read();
    ASSERT_EQ(Reads.size(), 1U);
    Answer(true);
    EXPECT_EQ(Announced, (std::vector<double>{4, 5}));
}

// A live event left out: the board is noted and read after a short wait, in which the rest of a
// burst is left out too (one read for all); one left out while that read runs is read once more
// after it; the order it told of is announced. While the connection is being restored, its own
// read answers for it. A store entered again asks a read that was dropped with its reads again.
TEST_F(MainRestorationRead, AnEventLeftOutReadsTheBoardAgainOnceForABurst)
{
    AddOrder(1, SystemNow() - 60 * kOneMinute);
    Read->EventLeftOut();
    Read->EventLeftOut();
    EXPECT_TRUE(Read->IsOwed());
    EXPECT_TRUE(Reads.empty());
    ASSERT_TRUE(Read->Retry().IsActive());
    Clock.Advance(Read->Retry().DueAtMs() - Clock.NowMs());
    ASSERT_EQ(Reads.size(), 1U);
    Read->EventLeftOut();
    AddOrder(2, SystemNow() - kOneMinute); // the order the event told of
    Answer(true);
    ASSERT_EQ(Reads.size(), 2U);
    EXPECT_TRUE(Announced.empty());
    Answer(true);
    EXPECT_EQ(Announced, std::vector<double>{2});
    EXPECT_FALSE(Read->IsOwed());

    Reconnecting = true;
    Read->EventLeftOut();
    EXPECT_FALSE(Read->IsOwed());
    EXPECT_FALSE(Read->Retry().IsActive());

    Reconnecting = false;
    Read->EventLeftOut();
    Clock.Advance(Read->Retry().DueAtMs() - Clock.NowMs());
    ASSERT_EQ(Reads.size(), 3U);
    // The read is dropped with the store's reads (neither of its ends comes).
    Read->StoreEnteredAgain();
    Clock.Advance(0);
    EXPECT_EQ(Reads.size(), 4U);
    EXPECT_TRUE(Read->IsOwed());
}
