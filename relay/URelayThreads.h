#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>

// The threads of the library besides the reader. Each thread the library starts carries a name
// beginning with "tasquin-", so that a debugger (and a test) tells them from the host's.
namespace Tasquin {

// Names the calling thread "tasquin-" + AName (at most 15 characters in all).
void NameLibraryThread(std::string_view AName);

// Short-lived threads (the disconnect notices, the workers of TWorkQueue). Finished threads are
// joined when the next one starts; JoinAll joins the rest but the calling thread, which stays in
// the set until a later JoinAll or the destructor. Thread-safe.
class TThreadSet final
{
public:
    TThreadSet() = default;
    ~TThreadSet() { JoinAll(); }
    TThreadSet(const TThreadSet &) = delete;
    TThreadSet &operator=(const TThreadSet &) = delete;

    // False when no thread could be started (AWork did not run).
    [[nodiscard]] bool Start(std::function<void()> AWork);
    void JoinAll();

private:
    struct TEntry
    {
        std::thread Thread;
        bool IsDone = false; // under FLock
    };
    std::mutex FLock;
    std::list<TEntry> FEntries;
};

// Runs the work of incoming messages on at most AMaxWorkers threads, started as work arrives and
// ended when none is left to take. Work posted under one key runs one item after the other, in
// the order it was posted; work under different keys may run side by side. At most AMaxWaiting
// items wait: a flood is refused at the door instead of growing threads or memory. Thread-safe;
// a work item may post, and may call WaitIdle (which then does not wait for that item, nor for
// the items waiting behind its key, and starts a worker for work that no other worker is free
// for).
class TWorkQueue final
{
public:
    enum class TPost {
        psPosted,
        psFull,     // AMaxWaiting items wait already; AWork will not run
        psNoThread, // no worker runs and none could be started; AWork will not run
    };

    TWorkQueue(size_t AMaxWorkers, size_t AMaxWaiting);
    // Waits for the work in hand and joins the workers.
    ~TWorkQueue();
    TWorkQueue(const TWorkQueue &) = delete;
    TWorkQueue &operator=(const TWorkQueue &) = delete;

    // AWork must not throw.
    [[nodiscard]] TPost Post(std::string AKey, std::function<void()> AWork);
    // Waits until no item waits or runs, but the one the calling thread runs and the items
    // waiting behind its key (they cannot start before it returns), then joins the workers that
    // have ended.
    void WaitIdle();

private:
    struct TItem
    {
        std::string Key;
        std::function<void()> Work;
    };

    void RunWorker();
    // The first waiting item whose key is free; FWaiting.end() when there is none. FLock held.
    [[nodiscard]] std::deque<TItem>::iterator NextRunnable();
    // How many waiting items could start now, each key counted once. FLock held.
    [[nodiscard]] size_t RunnableCount() const;
    // Items running on the calling thread (0 or 1, more when an item waits on a nested queue).
    [[nodiscard]] size_t OwnRunning() const;
    // Whether an item the calling thread runs holds AKey.
    [[nodiscard]] bool IsHeldByOwnItem(const std::string &AKey) const;

    const size_t FMaxWorkers;
    const size_t FMaxWaiting;
    mutable std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TItem> FWaiting;
    std::unordered_set<std::string> FBusyKeys;
    size_t FWorkers = 0; // threads started and not yet ended
    size_t FRunning = 0; // items being run
    TThreadSet FThreads; // last: its destructor joins the workers before the rest goes
};

} // namespace Tasquin
