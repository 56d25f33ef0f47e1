#include "URelayThreads.h"

#include <system_error>

namespace Tasquin {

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

} // namespace Tasquin
