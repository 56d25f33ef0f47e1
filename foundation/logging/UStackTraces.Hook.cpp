#include "UStackTraces.Hook.h"

#include <boost/stacktrace.hpp>

#include <array>
#include <atomic>
#include <cstdlib>
#include <typeinfo>

namespace {

constexpr std::size_t kKeptTraces = 8;
constexpr std::size_t kMaxFrames = 64;

struct TRecorded
{
    const void *Object = nullptr;
    std::shared_ptr<const boost::stacktrace::stacktrace> Trace;
};

struct TThreadTraces
{
    std::array<TRecorded, kKeptTraces> Entries;
    std::size_t Next = 0;
};

thread_local TThreadTraces tTraces;
thread_local bool tRecording = false;
std::atomic<bool> gEnabled{true};

} // namespace

void StackTraceHook::Record(void *AObject)
{
    if (tRecording || !gEnabled.load(std::memory_order_relaxed))
        return;
    tRecording = true;
    try {
        // Skips this function and the throw hook.
        auto trace = std::make_shared<const boost::stacktrace::stacktrace>(2, kMaxFrames);
        TRecorded &slot = tTraces.Entries[tTraces.Next];
        slot.Object = AObject;
        slot.Trace = std::move(trace);
        tTraces.Next = (tTraces.Next + 1) % kKeptTraces;
    } catch (...) {
        // No trace for this throw.
    }
    tRecording = false;
}

namespace StackTraceHook {

void SetEnabled(bool AEnabled)
{
    gEnabled.store(AEnabled);
}
bool IsEnabled()
{
    return gEnabled.load();
}

std::shared_ptr<const boost::stacktrace::stacktrace> Find(const void *AThrownObject)
{
    LinkThrowHook();
    for (const TRecorded &entry : tTraces.Entries) {
        if (entry.Object == AThrownObject && entry.Trace)
            return entry.Trace;
    }
    return nullptr;
}

} // namespace StackTraceHook
