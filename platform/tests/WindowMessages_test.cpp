/*
 * Tests how messages reach the main window's handlers by Send, which waits for an answer, and by
 * Post, which leaves delivery to the event loop. A TMainWindowDouble plays the main window while
 * it exists: it records arrivals and runs the handlers registered with On. The test thread is the
 * GUI thread, so a worker's message is handled when a test processes events. The tests of a
 * closing window destroy one double and create another, to see that nothing left in the queue
 * reaches it.
 */
#include "MainWindowDouble.h"
#include "UWindowMessageQueue.h"
#include "UWindowMessages.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

struct TTextParams
{
    std::string Text;
};
struct TCountParams
{
    int Count = 0;
};

// Messages of the tests' own, numbered like the program's.
struct UmAccessTokenExpired final
    : TWindowMessage<WindowMessageIds::UmAccessTokenExpired, TTextParams>
{
};
struct UmRefreshOrders final : TWindowMessage<WindowMessageIds::UmRefreshOrders, TCountParams>
{
};
struct UmServerErrorLimitExceeded final
    : TWindowMessage<WindowMessageIds::UmServerErrorLimitExceeded>
{
};
struct UmRefreshTokenExpired final : TWindowMessage<WindowMessageIds::UmRefreshTokenExpired>
{
};
struct UmSocketEmit final : TWindowMessage<WindowMessageIds::UmSocketEmit, TTextParams>
{
};
// A second type that claims a number already taken: a programmer error the receiver refuses.
struct TImpostor final : TWindowMessage<WindowMessageIds::UmRefreshOrders, TTextParams>
{
};

struct TNumberCase
{
    TMessageId Id;
    unsigned Expected;
    const char *Name;
};

} // namespace

TEST(WindowMessages, NumbersCountFromTheApplicationBaseAndKeepTheirNames)
{
    // The expected numbers are written out instead of taken from the table, so a changed constant
    // fails here. For example, offset 100 gives 0x8000 + 0x64 = 0x8064.
    const TNumberCase cases[] = {
        {WindowMessageIds::UmChangeCurrentStore, 0x8064, "UmChangeCurrentStore"},
        {WindowMessageIds::UmRefreshOrders, 0x8078, "UmRefreshOrders"},
        {WindowMessageIds::UmExcelDownloadFinished, 0x80AC, "UmExcelDownloadFinished"},
        {WindowMessageIds::UmShowStoreDepositMenu, 0x80CF, "UmShowStoreDepositMenu"},
        {WindowMessageIds::UmRefreshNotices, 0x8320, "UmRefreshNotices"},
        {WindowMessageIds::UmAddAlarm, 0x8384, "UmAddAlarm"},
        {WindowMessageIds::UmSocketDisconnected, 0x8398, "UmSocketDisconnected"},
        {WindowMessageIds::UmAccessTokenExpired, 0x83A4, "UmAccessTokenExpired"},
        {WindowMessageIds::UmRefreshTokenExpired, 0x83A5, "UmRefreshTokenExpired"},
        {WindowMessageIds::UmServerErrorLimitExceeded, 0x83AA, "UmServerErrorLimitExceeded"},
        {WindowMessageIds::UmStopFlashing, 0x83C1, "UmStopFlashing"},
        {WindowMessageIds::UmRefreshCurrentStore, 0x83E8, "UmRefreshCurrentStore"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.Id, c.Expected) << c.Name;
        EXPECT_EQ(MessageName(c.Id), c.Name);
    }
    // Offset 1 has no entry in the table, so it has no name.
    EXPECT_TRUE(MessageName(WM_APP + 1).empty());
    static_assert(UmRefreshOrders::Id == WM_APP + 120);
}

TEST(WindowMessages, SendWithoutMainWindowAnswersZero)
{
    ASSERT_FALSE(WindowMessages::HasMainWindow());
    EXPECT_EQ(WindowMessages::Send(UmRefreshTokenExpired{}), 0);
    EXPECT_FALSE(WindowMessages::Post(UmRefreshTokenExpired{}));
}

TEST(WindowMessages, SendOnTheGuiThreadIsADirectCallThatMayWriteBack)
{
    TMainWindowDouble window;
    // The handler gets the sender's own object by reference, which is how the new Text shows in
    // message once Send returns.
    window.On<UmAccessTokenExpired>([](UmAccessTokenExpired &AMessage) -> TLResult {
        AMessage.Text = "new-token";
        return 1;
    });
    UmAccessTokenExpired message;
    EXPECT_EQ(WindowMessages::Send(message), 1);
    EXPECT_EQ(message.Text, "new-token");
    ASSERT_EQ(window.Count(UmAccessTokenExpired::Id), 1);
    EXPECT_FALSE(window.Arrivals().front().IsPosted);
}

TEST(WindowMessages, AMessageWithoutAHandlerArrivesAndAnswersZero)
{
    TMainWindowDouble window;
    // The inner braces fill the parameter record in the base, so Count is 7.
    EXPECT_EQ(WindowMessages::Send(UmRefreshOrders{{7}}), 0);
    EXPECT_EQ(window.Count(UmRefreshOrders::Id), 1);
}

TEST(WindowMessages, AHandlerWithoutAnAnswerAnswersZero)
{
    TMainWindowDouble window;
    int seen = 0;
    // This handler returns nothing, so the zero answer comes from the receiver, while seen proves
    // that the handler ran.
    window.On<UmRefreshOrders>([&](UmRefreshOrders &AMessage) { seen = AMessage.Count; });
    EXPECT_EQ(WindowMessages::Send(UmRefreshOrders{{7}}), 0);
    EXPECT_EQ(seen, 7);
}

TEST(WindowMessages, ATypeClaimingAnotherMessagesNumberIsNotHandedToItsHandler)
{
    TMainWindowDouble window;
    int handled = 0;
    window.On<UmRefreshOrders>([&](UmRefreshOrders &) { ++handled; });
    // TImpostor shares its number with UmRefreshOrders but carries a string. Dispatch by number
    // alone would let the handler read that string as a count.
    EXPECT_EQ(WindowMessages::Send(TImpostor{{"not a count"}}), 0);
    EXPECT_EQ(handled, 0);
}

TEST(WindowMessages, SendFromAWorkerWaitsForTheGuiThreadsAnswer)
{
    TMainWindowDouble window;
    std::atomic<bool> handledOnGui{false};
    window.On<UmAccessTokenExpired>([&](UmAccessTokenExpired &AMessage) -> TLResult {
        handledOnGui = WindowMessages::IsGuiThread();
        AMessage.Text = "new-token";
        return 1;
    });
    UmAccessTokenExpired message;
    // Starts at -1, a value the handler does not return, so any other value means that Send has
    // come back.
    std::atomic<TLResult> answer{-1};
    std::thread worker([&] { answer = WindowMessages::Send(message); });
    // Events must be processed before the join: the worker waits in Send for this thread, and
    // joining first would leave both waiting.
    ASSERT_TRUE(ProcessEventsUntil([&] { return answer.load() != -1; }));
    worker.join();
    EXPECT_EQ(answer.load(), 1);
    EXPECT_TRUE(handledOnGui.load());
    EXPECT_EQ(message.Text, "new-token");
}

TEST(WindowMessages, AWaitingWorkerIsReleasedWhenTheMainWindowGoes)
{
    // Held by pointer so that the window can be destroyed in the middle of the test.
    auto window = std::make_unique<TMainWindowDouble>();
    int handled = 0;
    window->On<UmRefreshOrders>([&](UmRefreshOrders &) { ++handled; });
    std::atomic<TLResult> answer{-1};
    std::thread worker([&] { answer = WindowMessages::Send(UmRefreshOrders{}); });
    // Once a send is pending, the worker has found the window and is waiting. Closing the window
    // sooner could give the same zero merely because there was no window to send to.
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
    EXPECT_EQ(next.Count(UmRefreshOrders::Id), 0);
}

TEST(WindowMessages, PostIsDeliveredLaterByTheEventLoop)
{
    TMainWindowDouble window;
    EXPECT_TRUE(WindowMessages::Post(UmServerErrorLimitExceeded{}));
    // Even on the GUI thread, Post makes no direct call: nothing has arrived until events are
    // processed.
    EXPECT_EQ(window.Count(UmServerErrorLimitExceeded::Id), 0);
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return window.Count(UmServerErrorLimitExceeded::Id) == 1; }));
    EXPECT_EQ(window.PostedCount(UmServerErrorLimitExceeded::Id), 1);
}

TEST(WindowMessages, PostFromAWorkerArrivesOnTheGuiThread)
{
    TMainWindowDouble window;
    std::atomic<bool> onGui{false};
    window.On<UmRefreshTokenExpired>(
        [&](UmRefreshTokenExpired &) { onGui = WindowMessages::IsGuiThread(); });
    std::thread worker([] { WindowMessages::Post(UmRefreshTokenExpired{}); });
    // Post does not wait for the handler, so this worker can be joined before events are
    // processed, unlike one that sends.
    worker.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window.Count(UmRefreshTokenExpired::Id) == 1; }));
    EXPECT_TRUE(onGui.load());
}

TEST(WindowMessages, APostedCopyLivesUntilHandledAndQueuedPostsDropWithTheWindow)
{
    // Declared outside the window's block, so a handler that ran after the window went would still
    // leave its mark here.
    std::string seen;
    {
        TMainWindowDouble window;
        window.On<UmSocketEmit>([&](UmSocketEmit &AMessage) { seen = AMessage.Text; });
        {
            // The message is destroyed at the end of this block, before events are processed, so
            // the text the handler sees must come from the queued copy.
            UmSocketEmit message;
            message.Text = "payload";
            EXPECT_TRUE(WindowMessages::Post(message));
        }
        ASSERT_TRUE(ProcessEventsUntil([&] { return !seen.empty(); }));
        EXPECT_EQ(seen, "payload");

        seen.clear();
        // No events are processed between this post and the end of the block, so the message is
        // still queued when the window is destroyed.
        EXPECT_TRUE(WindowMessages::Post(UmSocketEmit{{"late"}}));
    }
    TMainWindowDouble other;
    ProcessEventsUntil([] { return false; }, 50);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(other.Count(UmSocketEmit::Id), 0);
}
