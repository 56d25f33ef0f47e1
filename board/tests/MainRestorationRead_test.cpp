// The board's read owed by a restored live-event connection, without a main window: after the
// read only the orders that arrived while the connection was down are announced, once each (never
// one a live event named); a read that fails is tried again after waits that double up to the
// longest; one read runs at a time, and single reads hold it back; a live event left out owes the
// same read, quietly, once for a burst and at a bounded rate however often such events come, and
// the live events a read held go before the next read.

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

#include <algorithm>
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
        host.ReadBoard = [this](std::function<void()> AOnSucceeded, std::function<void()> AOnFailed,
                                bool AQuiet) {
            Reads.push_back({std::move(AOnSucceeded), std::move(AOnFailed)});
            Quiet.push_back(AQuiet);
        };
        // Live events the last read held wait for their handling while LiveEventsWaiting.
        host.AfterLiveEvents = [this](std::function<void()> AWork) {
            if (LiveEventsWaiting)
                AfterLiveEvents.push_back(std::move(AWork));
            else
                AWork();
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
    // The clock moves to the end of AWait's wait (none: no move).
    void AdvanceTo(const TDueTimer &AWait)
    {
        if (AWait.IsActive())
            Clock.Advance(std::max<qint64>(0, AWait.DueAtMs() - Clock.NowMs()));
    }
    // The live events waiting have been handled.
    void HandleLiveEvents()
    {
        LiveEventsWaiting = false;
        for (std::function<void()> &work : std::exchange(AfterLiveEvents, {}))
            work();
    }
    // A live event left out every APeriodMs (0: one at the start) for AForMs of the program's
    // clock, each read answered as soon as it is asked; the moments the reads were asked, from
    // the start.
    std::vector<qint64> LeftOutStream(qint64 APeriodMs, qint64 AForMs, bool AReadsFail)
    {
        constexpr qint64 kStepMs = 10;
        const qint64 start = Clock.NowMs();
        std::vector<qint64> asked;
        for (qint64 at = 0; at < AForMs; at += kStepMs) {
            if (APeriodMs > 0 ? at % APeriodMs == 0 : at == 0)
                Read->EventLeftOut();
            Clock.Advance(kStepMs);
            while (asked.size() < Reads.size()) {
                asked.push_back(Clock.NowMs() - start);
                const auto read = Reads[asked.size() - 1];
                if (AReadsFail)
                    read.second();
                else
                    read.first();
            }
        }
        return asked;
    }

    TManualDueClock Clock;
    TOrderList Orders;
    bool Counted = true;
    bool Joined = true;
    bool Reconnecting = false;
    bool SingleReads = false;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> Reads;
    std::vector<bool> Quiet;
    bool LiveEventsWaiting = false;
    std::vector<std::function<void()>> AfterLiveEvents;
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
    Clock.Advance(0);
    EXPECT_EQ(Reads.size(), 2U);
    EXPECT_TRUE(Read->IsOwed());
    // Neither is quiet: a restored connection's read shows the board being read.
    EXPECT_EQ(Quiet, (std::vector<bool>{false, false}));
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

// A live event left out: the board is noted and read quietly after a short wait, in which the
// rest of a burst is left out too (one read for all); one left out while that read runs is read
// once more after it, once its window has passed; the order it told of is announced a moment
// after the read. While the connection is being restored, its own read answers for it. A store
// entered again asks a read that was dropped with its reads again.
TEST_F(MainRestorationRead, AnEventLeftOutReadsTheBoardAgainOnceForABurst)
{
    AddOrder(1, SystemNow() - 60 * kOneMinute);
    Read->EventLeftOut();
    Read->EventLeftOut();
    EXPECT_TRUE(Read->IsOwed());
    EXPECT_TRUE(Reads.empty());
    ASSERT_TRUE(Read->Retry().IsActive());
    AdvanceTo(Read->Retry());
    ASSERT_EQ(Reads.size(), 1U);
    Read->EventLeftOut();
    AddOrder(2, SystemNow() - kOneMinute); // the order the event told of
    Answer(true);
    EXPECT_EQ(Reads.size(), 1U);
    AdvanceTo(Read->Retry());
    ASSERT_EQ(Reads.size(), 2U);
    Answer(true);
    EXPECT_TRUE(Announced.empty());
    AdvanceTo(Read->Announcement());
    EXPECT_EQ(Announced, std::vector<double>{2});
    EXPECT_FALSE(Read->IsOwed());
    EXPECT_EQ(Quiet, (std::vector<bool>{true, true}));

    Reconnecting = true;
    Read->EventLeftOut();
    EXPECT_FALSE(Read->IsOwed());
    EXPECT_FALSE(Read->Retry().IsActive());

    Reconnecting = false;
    Read->EventLeftOut();
    AdvanceTo(Read->Retry());
    ASSERT_EQ(Reads.size(), 3U);
    // The read is dropped with the store's reads (neither of its ends comes).
    Read->StoreEnteredAgain();
    Clock.Advance(0);
    EXPECT_EQ(Reads.size(), 4U);
    EXPECT_TRUE(Read->IsOwed());
}

// Left-out events at a steady rate for a minute: the reads they owe gather over a window that
// grows while they keep coming (at most one read a window, ten seconds at the most), whatever
// the rate; with every read failing, the waits after the failures are those of the failures
// alone (an event left out never cuts one short).
struct TLeftOutRateCase
{
    const char *Name;
    qint64 PeriodMs;
    bool ReadsFail;
};

void PrintTo(const TLeftOutRateCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainRestorationReadRate : public MainRestorationRead,
                                public ::testing::WithParamInterface<TLeftOutRateCase>
{
};

TEST_P(MainRestorationReadRate, ReadsOwedToLeftOutEventsStayWithinTheirBound)
{
    constexpr qint64 kMinuteMs = 60000;
    const TLeftOutRateCase &c = GetParam();
    const std::vector<qint64> asked = LeftOutStream(c.PeriodMs, kMinuteMs, c.ReadsFail);
    ASSERT_FALSE(asked.empty());
    RecordProperty("reads", static_cast<int>(asked.size()));
    if (c.ReadsFail) {
        // As with a single event: 1, 2, 4, 8, 16 seconds between the tries.
        std::vector<qint64> gaps;
        for (std::size_t i = 1; i < asked.size(); ++i)
            gaps.push_back(asked[i] - asked[i - 1]);
        EXPECT_EQ(gaps, (std::vector<qint64>{1000, 2000, 4000, 8000, 16000}));
        EXPECT_EQ(Read->Failures(), static_cast<int>(asked.size()));
        return;
    }
    // The window doubles from 200 ms with each read up to 10 s: one read in each.
    qint64 windowMs = TMainRestorationRead::kLeftOutFirstWindowMs;
    for (std::size_t i = 1; i < asked.size(); ++i) {
        windowMs = std::min(TMainRestorationRead::kLeftOutMaxWindowMs, windowMs * 2);
        EXPECT_GE(asked[i] - asked[i - 1], windowMs) << "read " << i;
    }
    EXPECT_LE(asked.size(), 10U);
    // The last half minute: one read in ten seconds at the most.
    EXPECT_LE(std::ranges::count_if(asked, [](qint64 AAt) { return AAt >= kMinuteMs / 2; }), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, MainRestorationReadRate,
    ::testing::Values(TLeftOutRateCase{"TenASecond", 100, false},
                      TLeftOutRateCase{"OneASecond", 1000, false},
                      TLeftOutRateCase{"OneInFiveSeconds", 5000, false},
                      TLeftOutRateCase{"TenASecondEveryReadFailing", 100, true},
                      TLeftOutRateCase{"OneASecondEveryReadFailing", 1000, true},
                      TLeftOutRateCase{"OneInFiveSecondsEveryReadFailing", 5000, true}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// Once left-out events stop for a while, the next one is read after the first short window.
TEST_F(MainRestorationRead, TheWindowFallsBackOnceLeftOutEventsStop)
{
    (void)LeftOutStream(1000, 60000, false);
    EXPECT_EQ(Read->LeftOutWindowMs(), TMainRestorationRead::kLeftOutMaxWindowMs);
    // The read the last of them owe; then none for a while.
    AdvanceTo(Read->Retry());
    Answer(true);
    EXPECT_FALSE(Read->IsOwed());
    Clock.Advance(TMainRestorationRead::kLeftOutCalmMs);
    const std::size_t reads = Reads.size();
    Read->EventLeftOut();
    ASSERT_TRUE(Read->Retry().IsActive());
    EXPECT_EQ(Read->Retry().DueAtMs() - Clock.NowMs(), TMainRestorationRead::kLeftOutFirstWindowMs);
    AdvanceTo(Read->Retry());
    EXPECT_EQ(Reads.size(), reads + 1);
}

// Reads take longer than the gap between left-out events: the read under way answers every
// event left out during it with one read after it, and that read begins only once the live
// events it held have been handled.
TEST_F(MainRestorationRead, AReadUnderWayAbsorbsTheEventsLeftOutDuringItAndTheLiveEventsGoFirst)
{
    Read->EventLeftOut();
    AdvanceTo(Read->Retry());
    ASSERT_EQ(Reads.size(), 1U);
    for (int i = 0; i < 5; ++i) {
        Clock.Advance(300);
        Read->EventLeftOut();
    }
    LiveEventsWaiting = true;
    Answer(true);
    AdvanceTo(Read->Retry());
    EXPECT_EQ(Reads.size(), 1U);
    EXPECT_EQ(AfterLiveEvents.size(), 1U);
    // More events left out while the live events are handled wait for the same read.
    Read->EventLeftOut();
    EXPECT_FALSE(Read->Retry().IsActive());
    HandleLiveEvents();
    ASSERT_EQ(Reads.size(), 2U);
    Answer(true);
    Clock.Advance(60000);
    EXPECT_EQ(Reads.size(), 2U);
    EXPECT_FALSE(Read->IsOwed());
}

// An order the board first shows through a read owed to a left-out event, which no live event
// named, is announced once, a moment after the read, whatever its creation time says (the
// server's clock may be ahead of ours); one whose own event comes in that moment is not.
struct TFirstSeenCase
{
    const char *Name;
    // Its creation time against our clock, in seconds.
    double CreatedInSeconds;
    // Its own event arrives just after the read.
    bool ToldAfterTheRead;
    std::vector<double> Announced;
};

void PrintTo(const TFirstSeenCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainRestorationReadFirstSeen : public MainRestorationRead,
                                     public ::testing::WithParamInterface<TFirstSeenCase>
{
};

TEST_P(MainRestorationReadFirstSeen, AnOrderFirstSeenByAReadOwedToALeftOutEventIsAnnouncedOnce)
{
    const TFirstSeenCase &c = GetParam();
    constexpr double kOrder = 7;
    constexpr TDateTime kSecond = kOneMinute / 60;
    AddOrder(1, SystemNow() - 60 * kOneMinute);
    Read->EventLeftOut();
    AddOrder(kOrder, SystemNow() + c.CreatedInSeconds * kSecond);
    AdvanceTo(Read->Retry());
    ASSERT_EQ(Reads.size(), 1U);
    Answer(true);
    if (c.ToldAfterTheRead)
        Read->EventReceived(TJsonPayload::FromJson({{"orderId", kOrder}}));
    AdvanceTo(Read->Announcement());
    EXPECT_EQ(Announced, c.Announced);
    // Later reads owed to left-out events announce it no more.
    for (int i = 0; i < 2; ++i) {
        Read->EventLeftOut();
        AdvanceTo(Read->Retry());
        Answer(true);
        AdvanceTo(Read->Announcement());
    }
    EXPECT_EQ(Reads.size(), 3U);
    EXPECT_EQ(Announced, c.Announced);
}

INSTANTIATE_TEST_SUITE_P(Orders, MainRestorationReadFirstSeen,
                         ::testing::Values(TFirstSeenCase{"MadeBeforeTheEvent", -1, false, {7}},
                                           TFirstSeenCase{"TheServersClockAhead", 3, false, {7}},
                                           TFirstSeenCase{
                                               "ItsOwnEventCameAfterTheRead", -1, true, {}}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });
