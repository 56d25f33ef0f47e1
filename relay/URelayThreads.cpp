#include "URelayThreads.h"

#include <pthread.h>

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

namespace Tasquin {

namespace {

// The work queues whose items the current thread is running, with each item's key.
thread_local std::vector<std::pair<const TWorkQueue *, std::string>> tRunningIn;

} // namespace

void NameLibraryThread(std::string_view AName)
{
    std::string name = "tasquin-";
    name.append(AName.substr(0, 15 - name.size()));
    pthread_setname_np(pthread_self(), name.c_str());
}

bool TThreadSet::Start(std::function<void()> AWork)
{
    std::list<TEntry> done;
    bool started = true;
    {
        std::lock_guard lock(FLock);
        for (auto it = FEntries.begin(); it != FEntries.end();) {
            const auto next = std::next(it);
            if (it->IsDone)
                done.splice(done.end(), FEntries, it);
            it = next;
        }
        FEntries.emplace_back();
        const auto entry = std::prev(FEntries.end());
        try {
            // The entry's node outlives the thread: whoever takes it out of the list joins the
            // thread before the node goes.
            entry->Thread = std::thread([this, entry, work = std::move(AWork)] {
                work();
                std::lock_guard doneLock(FLock);
                entry->IsDone = true;
            });
        } catch (const std::system_error &) {
            FEntries.erase(entry);
            started = false;
        }
    }
    for (auto &entry : done)
        entry.Thread.join();
    return started;
}

void TThreadSet::JoinAll()
{
    std::list<TEntry> taken;
    {
        std::lock_guard lock(FLock);
        for (auto it = FEntries.begin(); it != FEntries.end();) {
            const auto next = std::next(it);
            if (it->Thread.get_id() != std::this_thread::get_id())
                taken.splice(taken.end(), FEntries, it);
            it = next;
        }
    }
    for (auto &entry : taken)
        entry.Thread.join();
}

TWorkQueue::TWorkQueue(size_t AMaxWorkers, size_t AMaxWaiting)
    : FMaxWorkers(std::max<size_t>(AMaxWorkers, 1)), FMaxWaiting(std::max<size_t>(AMaxWaiting, 1))
{
}

TWorkQueue::~TWorkQueue()
{
    WaitIdle();
}

TWorkQueue::TPost TWorkQueue::Post(std::string AKey, std::function<void()> AWork)
{
    std::unique_lock lock(FLock);
    if (FWaiting.size() >= FMaxWaiting)
        return TPost::psFull;
    FWaiting.push_back(TItem{std::move(AKey), std::move(AWork)});
    // Workers between two items take the next runnable one themselves; start another only for
    // work that none of them will take.
    if (FWorkers >= FMaxWorkers || RunnableCount() <= FWorkers - FRunning)
        return TPost::psPosted;
    ++FWorkers;
    lock.unlock();
    if (FThreads.Start([this] { RunWorker(); }))
        return TPost::psPosted;
    lock.lock();
    --FWorkers;
    if (FWorkers > 0)
        return TPost::psPosted; // a running worker takes it when it is free
    FWaiting.pop_back();
    FChanged.notify_all();
    return TPost::psNoThread;
}

void TWorkQueue::RunWorker()
{
    NameLibraryThread("worker");
    std::unique_lock lock(FLock);
    for (;;) {
        const auto next = NextRunnable();
        if (next == FWaiting.end())
            break;
        TItem item = std::move(*next);
        FWaiting.erase(next);
        FBusyKeys.insert(item.Key);
        ++FRunning;
        lock.unlock();
        tRunningIn.emplace_back(this, item.Key);
        item.Work();
        tRunningIn.pop_back();
        item.Work = nullptr; // what the work holds goes before the queue hears it is done
        lock.lock();
        FBusyKeys.erase(item.Key);
        --FRunning;
        FChanged.notify_all();
    }
    --FWorkers;
    FChanged.notify_all();
}

std::deque<TWorkQueue::TItem>::iterator TWorkQueue::NextRunnable()
{
    return std::find_if(FWaiting.begin(), FWaiting.end(),
                        [this](const TItem &AItem) { return !FBusyKeys.contains(AItem.Key); });
}

size_t TWorkQueue::RunnableCount() const
{
    std::unordered_set<std::string_view> seen;
    size_t count = 0;
    for (const TItem &item : FWaiting) {
        if (!FBusyKeys.contains(item.Key) && seen.insert(item.Key).second)
            ++count;
    }
    return count;
}

size_t TWorkQueue::OwnRunning() const
{
    return static_cast<size_t>(
        std::count_if(tRunningIn.begin(), tRunningIn.end(),
                      [this](const auto &AEntry) { return AEntry.first == this; }));
}

bool TWorkQueue::IsHeldByOwnItem(const std::string &AKey) const
{
    return std::any_of(tRunningIn.begin(), tRunningIn.end(), [&](const auto &AEntry) {
        return AEntry.first == this && AEntry.second == AKey;
    });
}

void TWorkQueue::WaitIdle()
{
    const size_t own = OwnRunning();
    {
        std::unique_lock lock(FLock);
        // Items behind a key the calling thread holds cannot start before it returns: they are
        // not waited for (they run once the caller's item is done).
        const auto isIdle = [&] {
            return FRunning == own
                   && std::all_of(FWaiting.begin(), FWaiting.end(),
                                  [&](const TItem &AItem) { return IsHeldByOwnItem(AItem.Key); });
        };
        while (!isIdle()) {
            // The calling thread's worker takes nothing while it waits here: work that no other
            // worker is free for gets a worker of its own, or it would wait for this call for
            // ever (at most one worker past the bound for each item the calling thread runs).
            if (own > 0 && FWorkers < FMaxWorkers + own && RunnableCount() > FWorkers - FRunning) {
                ++FWorkers;
                lock.unlock();
                const bool started = FThreads.Start([this] { RunWorker(); });
                lock.lock();
                if (started)
                    continue;
                --FWorkers;
            }
            FChanged.wait(lock);
        }
    }
    FThreads.JoinAll();
}

} // namespace Tasquin
