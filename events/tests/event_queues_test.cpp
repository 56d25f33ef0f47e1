/*
 * Checks three queues that hand work to the main window: a live-event queue that dispatches from
 * turns of the Qt event loop, a window-message queue that sends before its enqueue call returns,
 * and an id queue that sends its head when asked. The fixture's tests enqueue named events, pump
 * the event loop and compare the recorded names with the expected order. Its callbacks read
 * SignedIn and OnDispatch at call time, so a test changes the queue's surroundings by assigning
 * them before it pumps. The tests after the fixture use a window double and look at the messages
 * that reach it.
 */
#include "MainWindowDouble.h"
#include "UEventQueues.h"
#include "UTypes.Messages.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The live-event queue with a sign-in switch and a recording dispatch.
class SocketEventQueues : public ::testing::Test
{
protected:
    SocketEventQueues()
        : Queue(std::make_unique<TSocketIoQueueHandler>([this] { return SignedIn; },
                                                        [this](const TSocketIoEvent &AEvent) {
                                                            // The name is recorded before the test's handler
                                                            // runs, so a handler that throws, waits or destroys
                                                            // the queue still leaves its event in the list.
                                                            Dispatched.push_back(AEvent.Event());
                                                            // Calling an empty std::function throws, and several
                                                            // tests set no handler.
                                                            if (OnDispatch)
                                                                OnDispatch(AEvent);
                                                        }))
    {
    }
    ~SocketEventQueues() override
    {
        // OnDispatch may still refer to locals of the finished test body, so the queue goes first
        // and no further event may be dispatched; the loop then runs while the fixture's members
        // still exist.
        Queue.reset();
        Settle();
    }
    void Enqueue(const char *AEvent)
    {
        Queue->Enqueue(QStringLiteral("ORDER_INFO"), QString::fromLatin1(AEvent),
                       TJsonPayload::FromJson({{"orderId", 1}}));
    }
    // Runs the event loop until the queue has no dispatch turn scheduled.
    void Settle()
    {
        // Queue is null after a shutdown test, and a handler can reset it while this loop runs, so
        // it is tested anew on each check.
        ProcessEventsUntil([this] { return !Queue || !Queue->IsDraining(); });
        QCoreApplication::processEvents();
    }
    bool WaitForDispatched(size_t ACount)
    {
        // The count is a lower bound and the wait ends as soon as it is reached. A test that
        // expects nothing more has to call Settle afterwards and compare the whole list.
        return ProcessEventsUntil([&] { return Dispatched.size() >= ACount; });
    }

    bool SignedIn = true;
    std::vector<QString> Dispatched;
    std::function<void(const TSocketIoEvent &)> OnDispatch;
    // Declared after the members its callbacks use, so those are constructed before it.
    std::unique_ptr<TSocketIoQueueHandler> Queue;
};

std::vector<QString> Names(std::initializer_list<const char *> ANames)
{
    std::vector<QString> out;
    for (const char *name : ANames)
        out.push_back(QString::fromLatin1(name));
    return out;
}

TEST_F(SocketEventQueues, DispatchOneAtATimeInArrivalOrder)
{
    // Counts the handlers now running; a dispatch nested in another would raise it to 2.
    int depth = 0;
    OnDispatch = [&](const TSocketIoEvent &) {
        EXPECT_EQ(++depth, 1); // never inside another event's dispatch
        --depth;
    };
    for (const char *e : {"a", "b", "c", "d"})
        Enqueue(e);
    ASSERT_TRUE(WaitForDispatched(4));
    EXPECT_EQ(Dispatched, Names({"a", "b", "c", "d"}));
    EXPECT_EQ(Queue->Count(), 0);
}

TEST_F(SocketEventQueues, EventsQueuedDuringAPauseWaitForTheResumeInTheirOrder)
{
    Queue->SetCanProcessing(false);
    for (const char *e : {"a", "b", "c"})
        Enqueue(e);
    // Gives the paused queue its chance to dispatch wrongly; without running the loop the empty
    // list would prove nothing.
    Settle();
    EXPECT_TRUE(Dispatched.empty());
    EXPECT_EQ(Queue->Count(), 3);

    Queue->SetCanProcessing(true);
    ASSERT_TRUE(WaitForDispatched(3));
    EXPECT_EQ(Dispatched, Names({"a", "b", "c"}));
}

TEST_F(SocketEventQueues, APauseHoldsTheEventWhoseTurnIsScheduled)
{
    Enqueue("a"); // its dispatch turn is scheduled
    Enqueue("b");
    Queue->SetCanProcessing(false);
    Settle();
    EXPECT_TRUE(Dispatched.empty());
    EXPECT_EQ(Queue->Count(), 2); // back at the head, not lost

    Queue->SetCanProcessing(true);
    ASSERT_TRUE(WaitForDispatched(2));
    EXPECT_EQ(Dispatched, Names({"a", "b"}));
}

TEST_F(SocketEventQueues, AnEventHandlerThatPausesStopsTheNextEvent)
{
    OnDispatch = [&](const TSocketIoEvent &AEvent) {
        if (AEvent.Event() == QStringLiteral("reload"))
            Queue->SetCanProcessing(false); // a full reload starts
    };
    for (const char *e : {"reload", "x", "y"})
        Enqueue(e);
    ASSERT_TRUE(WaitForDispatched(1));
    // The wait above ends once "reload" is recorded, so the loop must run on to show that "x" and
    // "y" are really held.
    Settle();
    EXPECT_EQ(Dispatched, Names({"reload"}));
    Queue->SetCanProcessing(true);
    ASSERT_TRUE(WaitForDispatched(3));
    EXPECT_EQ(Dispatched, Names({"reload", "x", "y"}));
}

TEST_F(SocketEventQueues, EventsWaitWhileNobodyIsSignedInAndGoFirstAfterwards)
{
    SignedIn = false;
    Enqueue("early");
    Settle();
    EXPECT_TRUE(Dispatched.empty());
    // A plain flag wakes nobody: the queue sees the change when it next asks its callback.
    // Enqueuing "late" gets it going again, and "early" must come out ahead.
    SignedIn = true;
    Enqueue("late");
    ASSERT_TRUE(WaitForDispatched(2));
    EXPECT_EQ(Dispatched, Names({"early", "late"}));
}

TEST_F(SocketEventQueues, AClearAtAStoreSwitchDropsTheOldStoresEventsEvenTheOneDue)
{
    Enqueue("old-1"); // its dispatch turn is scheduled
    Enqueue("old-2");
    Queue->ClearQueue();
    // The count is 0 although a turn was already scheduled for "old-1", so the clear covers that
    // event too.
    EXPECT_EQ(Queue->Count(), 0);
    Enqueue("new-1");
    ASSERT_TRUE(WaitForDispatched(1));
    Settle();
    EXPECT_EQ(Dispatched, Names({"new-1"}));
}

TEST_F(SocketEventQueues, AStoreSwitchInsideAHandlerDropsTheEventsBehindIt)
{
    OnDispatch = [&](const TSocketIoEvent &AEvent) {
        // "switch" is already recorded when the clear runs, so it stays in the list while the two
        // events behind it go.
        if (AEvent.Event() == QStringLiteral("switch"))
            Queue->ClearQueue();
    };
    for (const char *e : {"switch", "old-1", "old-2"})
        Enqueue(e);
    ASSERT_TRUE(WaitForDispatched(1));
    Settle();
    // Shows that a queue cleared from inside its own dispatch still accepts and delivers events.
    Enqueue("new");
    ASSERT_TRUE(WaitForDispatched(2));
    EXPECT_EQ(Dispatched, Names({"switch", "new"}));
}

TEST_F(SocketEventQueues, AnEventQueuedByAHandlerIsDispatchedAfterIt)
{
    OnDispatch = [&](const TSocketIoEvent &AEvent) {
        if (AEvent.Event() == QStringLiteral("a"))
            Enqueue("from-handler");
    };
    Enqueue("a");
    ASSERT_TRUE(WaitForDispatched(2));
    EXPECT_EQ(Dispatched, Names({"a", "from-handler"}));
}

// A handler that opens a modal window runs a nested event loop; an event arriving meanwhile
// waits until that handler has returned, so two handlers never run inside each other.
TEST_F(SocketEventQueues, AnEventArrivingWhileAHandlerWaitsInANestedLoopWaitsForIt)
{
    int depth = 0;
    int deepest = 0;
    OnDispatch = [&](const TSocketIoEvent &AEvent) {
        deepest = std::max(deepest, ++depth);
        if (AEvent.Event() == QStringLiteral("modal")) {
            Enqueue("during");
            // This condition must not come true: the nested loop runs to its limit of 150, giving
            // "during" every chance to be dispatched too early.
            ProcessEventsUntil([&] { return Dispatched.size() >= 2; }, 150);
            EXPECT_EQ(Dispatched, Names({"modal"}));
        }
        --depth;
    };
    Enqueue("modal");
    ASSERT_TRUE(WaitForDispatched(2));
    EXPECT_EQ(Dispatched, Names({"modal", "during"}));
    EXPECT_EQ(deepest, 1);
}

// What the events of a burst ask for at the queue's end runs once the last of them has been
// dispatched, in the order asked; a pause ends the burst; asked while nothing is dispatched, it
// runs at once.
TEST_F(SocketEventQueues, WorkAskedForTheQueuesEndRunsAfterTheBurstsLastEvent)
{
    OnDispatch = [&](const TSocketIoEvent &AEvent) {
        const QString name = AEvent.Event();
        // The name is captured by value because the work runs after this handler has returned,
        // when the event reference may no longer be valid. The work writes to the same list as the
        // dispatch, which makes their relative order visible.
        Queue->AtQueueEnd([this, name] { Dispatched.push_back(QStringLiteral("end of ") + name); });
        if (name == QStringLiteral("pause"))
            Queue->SetCanProcessing(false);
    };
    for (const char *e : {"a", "b", "pause", "later"})
        Enqueue(e);
    // Six entries: three events up to the pause, then the three pieces of work they asked for.
    // "later" is still held, and the resume below adds it and its own end, making eight.
    ASSERT_TRUE(WaitForDispatched(6));
    Settle();
    EXPECT_EQ(Dispatched, Names({"a", "b", "pause", "end of a", "end of b", "end of pause"}));

    Queue->SetCanProcessing(true);
    ASSERT_TRUE(WaitForDispatched(8));
    EXPECT_EQ(Dispatched, Names({"a", "b", "pause", "end of a", "end of b", "end of pause", "later",
                                 "end of later"}));

    // No dispatch is under way, so the work has run by the time the call returns and the check
    // needs no event loop.
    Queue->AtQueueEnd([this] { Dispatched.push_back(QStringLiteral("at once")); });
    EXPECT_EQ(Dispatched.back(), QStringLiteral("at once"));
}

TEST_F(SocketEventQueues, AFailingHandlerLosesOnlyItsEvent)
{
    OnDispatch = [&](const TSocketIoEvent &AEvent) {
        // The queue has to catch this itself, since an exception must not pass through Qt's event
        // loop; "good" arriving shows that the drain went on.
        if (AEvent.Event() == QStringLiteral("bad"))
            throw std::runtime_error("handler failed");
    };
    for (const char *e : {"bad", "good"})
        Enqueue(e);
    ASSERT_TRUE(WaitForDispatched(2));
    EXPECT_EQ(Dispatched, Names({"bad", "good"}));
}

// Shutdown with events queued and one in a worker's hand: nothing waits, nothing more is
// dispatched, nothing is touched after the queue is gone (the sanitizers watch).
TEST_F(SocketEventQueues, ShutdownWithEventsQueuedNeitherWaitsNorDispatches)
{
    for (int i = 0; i < 50; ++i)
        Enqueue("e");
    // The loop has not run since the events were queued, so the queue is destroyed with its first
    // turn still due.
    Queue.reset();
    Settle();
    EXPECT_TRUE(Dispatched.empty());
}

TEST_F(SocketEventQueues, ShutdownFromInsideAHandlerEndsTheDrain)
{
    // The handler destroys the queue that is calling it. OnDispatch belongs to the fixture and
    // survives, but the queue must not use its own members once the handler returns; the other
    // four events are lost with it.
    OnDispatch = [&](const TSocketIoEvent &) { Queue.reset(); };
    for (int i = 0; i < 5; ++i)
        Enqueue("e");
    ASSERT_TRUE(WaitForDispatched(1));
    Settle();
    EXPECT_EQ(Dispatched.size(), 1u);
}

TEST(SocketEventQueue, SendsEachEventToTheMainWindowAndDropsItWithoutOne)
{
    // Built without a dispatch callback, so it takes its default route, a message to the main
    // window.
    TSocketIoQueueHandler queue([] { return true; });
    queue.Enqueue(QStringLiteral("NOTICE"), QStringLiteral("dropped"),
                  TJsonPayload::FromJson(nlohmann::ordered_json::object()));
    // The first event has to be used up before a window exists, otherwise it could reach the one
    // created below and the count of 1 would fail.
    ProcessEventsUntil([&] { return !queue.IsDraining(); }, 5000);

    TMainWindowDouble window;
    std::vector<TSocketEventParams> received;
    window.On<UmSocketEvent>([&](UmSocketEvent &AMessage) { received.push_back(AMessage); });
    queue.Enqueue(QStringLiteral("STORE_INFO"), QStringLiteral("STORE_CHANGED"),
                  TJsonPayload::FromJson({{"storeId", 7}}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].Namespace, QStringLiteral("STORE_INFO"));
    EXPECT_EQ(received[0].EventName, QStringLiteral("STORE_CHANGED"));
    EXPECT_EQ(received[0].Message.Dump(), "{\"storeId\":7}");
}

TEST(WindowMessageQueue, SendsInQueueOrderAndANestedMessageBeforeReturning)
{
    TMainWindowDouble window;
    TWindowsMessageQueueHandler queue;
    std::vector<double> order;
    window.On<UmRefreshOrders>([&](UmRefreshOrders &AMessage) {
        order.push_back(AMessage.OrderId);
        AMessage.QueryId = QStringLiteral("seen");
        // Nesting for id 1 alone ends the recursion: 1 is recorded, the inner call records 2 and
        // returns, then the outer handler finishes.
        if (AMessage.OrderId == 1) {
            UmRefreshOrders nested;
            nested.OrderId = 2;
            queue.EnqueueMessage(nested);
            EXPECT_EQ(order.back(), 2); // sent inside the nested call
            EXPECT_EQ(nested.QueryId, QStringLiteral("seen"));
        }
    });
    UmRefreshOrders first;
    first.OrderId = 1;
    queue.EnqueueMessage(first);
    EXPECT_EQ(order, (std::vector<double>{1, 2}));
    EXPECT_EQ(first.QueryId, QStringLiteral("seen")); // the handler saw the caller's record
    EXPECT_EQ(queue.Count(), 0);
}

TEST(PreDeliveryPossibleQueue, DequeueSendsTheHeadIdAndClearingSendsNothing)
{
    TMainWindowDouble window;
    std::vector<double> read;
    window.On<UmReadPreDeliveryPossible>(
        [&](UmReadPreDeliveryPossible &AMessage) { read.push_back(AMessage.OrderId); });
    TPreDeliveryPossibleQueueHandler queue;
    queue.Dequeue(); // empty: nothing
    EXPECT_TRUE(read.empty());
    for (double id : {11.0, 12.0})
        queue.Enqueue(id);
    EXPECT_TRUE(read.empty()); // adding sends nothing
    // Each call sends one id from the head, 11 and then 12.
    queue.Dequeue();
    queue.Dequeue();
    EXPECT_EQ(read, (std::vector<double>{11, 12}));

    for (double id : {1.0, 2.0, 3.0, 4.0, 5.0})
        queue.Enqueue(id);
    queue.ClearQueue();
    EXPECT_EQ(queue.Count(), 0);
    // Still the two ids read earlier, so none of the five cleared ones was sent.
    EXPECT_EQ(read.size(), 2u);
}

} // namespace
