#include "MainWindowDouble.h"
#include "UWindowMessageQueue.h"
#include "UWindowMessages.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

struct TNumberCase
{
    TMessageId Id;
    unsigned Expected;
    const char *Name;
};

} // namespace

TEST(WindowMessages, NumbersCountFromTheApplicationBase)
{
    const TNumberCase cases[] = {
        {UmChangeCurrentStore, 0x8064, "UmChangeCurrentStore"},
        {UmRefreshOrders, 0x8078, "UmRefreshOrders"},
        {UmShowStoreDepositMenu, 0x80CF, "UmShowStoreDepositMenu"},
        {UmRefreshNotices, 0x8320, "UmRefreshNotices"},
        {UmAddAlarm, 0x8384, "UmAddAlarm"},
        {UmSocketDisconnected, 0x8398, "UmSocketDisconnected"},
        {UmAccessTokenExpired, 0x83A4, "UmAccessTokenExpired"},
        {UmRefreshTokenExpired, 0x83A5, "UmRefreshTokenExpired"},
        {UmServerErrorLimitExceeded, 0x83AA, "UmServerErrorLimitExceeded"},
        {UmStopFlashing, 0x83C1, "UmStopFlashing"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.Id, c.Expected) << c.Name;
        EXPECT_EQ(MessageName(c.Id), c.Name);
    }
    EXPECT_TRUE(MessageName(WM_APP + 1).empty());
}

TEST(WindowMessages, SendWithoutMainWindowAnswersZero)
{
    ASSERT_FALSE(WindowMessages::HasMainWindow());
    EXPECT_EQ(WindowMessages::SendMessage(UmGoBack), 0);
    EXPECT_FALSE(WindowMessages::PostMessage(UmGoBack));
}

TEST(WindowMessages, SendOnTheGuiThreadIsADirectCall)
{
    TMainWindowDouble window;
    int record = 41;
    window.OnMessage = [](const TWindowMessage &m) { ++*m.Params<int>(); };
    window.OnAccessTokenExpired = [](const TWindowMessage &) -> TLResult { return 1; };
    EXPECT_EQ(WindowMessages::SendMessage(UmAccessTokenExpired, &record), 1);
    EXPECT_EQ(record, 42);
    ASSERT_EQ(window.Count(UmAccessTokenExpired), 1);
    EXPECT_FALSE(window.Messages().front().IsPosted);
}

TEST(WindowMessages, SendFromAWorkerWaitsForTheGuiThreadsAnswer)
{
    TMainWindowDouble window;
    std::string record;
    std::atomic<bool> handledOnGui{false};
    window.OnAccessTokenExpired = [&](const TWindowMessage &m) -> TLResult {
        handledOnGui = WindowMessages::IsGuiThread();
        *m.Params<std::string>() = "new-token";
        return 1;
    };
    std::atomic<TLResult> answer{-1};
    std::thread worker(
        [&] { answer = WindowMessages::SendMessage(UmAccessTokenExpired, &record); });
    ASSERT_TRUE(ProcessEventsUntil([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), 1);
    EXPECT_TRUE(handledOnGui.load());
    EXPECT_EQ(record, "new-token");
}

TEST(WindowMessages, AWaitingWorkerIsReleasedWhenTheMainWindowGoes)
{
    auto window = std::make_unique<TMainWindowDouble>();
    int handled = 0;
    window->OnMessage = [&](const TWindowMessage &) { ++handled; };
    std::atomic<TLResult> answer{-1};
    std::thread worker([&] {
        int record = 0;
        answer = WindowMessages::SendMessage(UmRefreshOrders, &record);
    });
    while (WindowMessages::PendingSends() == 0)
        QThread::yieldCurrentThread();
    // The hand-over is queued but the GUI thread has not run it: the window closes first.
    window.reset();
    worker.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(WindowMessages::PendingSends(), 0);
    // The queued hand-over runs later and must not reach anything.
    TMainWindowDouble next;
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(next.Count(UmRefreshOrders), 0);
}

TEST(WindowMessages, PostIsDeliveredLaterByTheEventLoop)
{
    TMainWindowDouble window;
    EXPECT_TRUE(WindowMessages::PostMessage(UmServerErrorLimitExceeded));
    EXPECT_EQ(window.Count(UmServerErrorLimitExceeded), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Count(UmServerErrorLimitExceeded) == 1; }));
    EXPECT_EQ(window.PostedCount(UmServerErrorLimitExceeded), 1);
}

TEST(WindowMessages, PostFromAWorkerArrivesOnTheGuiThread)
{
    TMainWindowDouble window;
    std::atomic<bool> onGui{false};
    window.OnMessage = [&](const TWindowMessage &) { onGui = WindowMessages::IsGuiThread(); };
    std::thread worker([] { WindowMessages::PostMessage(UmRefreshTokenExpired); });
    worker.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Count(UmRefreshTokenExpired) == 1; }));
    EXPECT_TRUE(onGui.load());
}

TEST(WindowMessages, AnOwnedRecordLivesUntilHandledAndQueuedPostsDropWithTheWindow)
{
    std::string seen;
    {
        TMainWindowDouble window;
        window.OnMessage = [&](const TWindowMessage &m) { seen = *m.Params<std::string>(); };
        EXPECT_TRUE(WindowMessages::PostMessageWith(UmSocketEmit, std::string("payload")));
        ASSERT_TRUE(ProcessEventsUntil([&] { return !seen.empty(); }));
        EXPECT_EQ(seen, "payload");

        seen.clear();
        EXPECT_TRUE(WindowMessages::PostMessageWith(UmSocketEmit, std::string("late")));
    }
    TMainWindowDouble other;
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(other.Count(UmSocketEmit), 0);
}
