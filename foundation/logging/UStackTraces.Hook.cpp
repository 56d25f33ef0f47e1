#include "UStackTraces.Hook.h"

#include <boost/stacktrace.hpp>

#include <execinfo.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <typeinfo>

namespace {

constexpr std::size_t kKeptTraces = 8;
constexpr int kMaxFrames = 48;
// Frames of the recording itself: this function and the throw hook.
constexpr int kOwnFrames = 2;

// A throw's return addresses, nothing more: symbols are looked up only when a trace is asked
// for, so a throw that nobody reports costs one walk of the stack and no allocation.
struct TRecorded
{
    const void *Object = nullptr;
    // The hooks' generation when recorded: an entry of an earlier one is never looked up.
    unsigned Generation = 0;
    int FrameCount = 0;
    void *Frames[kMaxFrames];
};

struct TThreadTraces
{
    std::array<TRecorded, kKeptTraces> Entries;
    std::size_t Next = 0;
};

thread_local TThreadTraces tTraces;
thread_local bool tRecording = false;
std::atomic<bool> gEnabled{true};
// Moves on when the hooks are removed. Throws while they are off go unrecorded, and the runtime
// reuses a freed exception's memory: an entry recorded before may carry the address of such a
// throw, so lookups take only entries of the current generation.
std::atomic<unsigned> gGeneration{0};

} // namespace

void StackTraceHook::Record(void *AObject)
{
    if (tRecording)
        return;
    // The generation first, then the switch, the other order from SetEnabled(false): a thread
    // that loads the new generation sees the hooks off too and records nothing, and one that
    // still saw them on records under the old generation, which no lookup after the hooks come
    // back takes. The other way round, an entry of a throw while they were going off could count
    // as current, its address one the runtime may since have given to another exception.
    const unsigned generation = gGeneration.load(std::memory_order_acquire);
    if (!gEnabled.load(std::memory_order_acquire))
        return;
    tRecording = true;
    TRecorded &slot = tTraces.Entries[tTraces.Next];
    slot.Object = AObject;
    slot.Generation = generation;
    slot.FrameCount = backtrace(slot.Frames, kMaxFrames);
    tTraces.Next = (tTraces.Next + 1) % kKeptTraces;
    tRecording = false;
}

namespace StackTraceHook {

void SetEnabled(bool AEnabled)
{
    // The switch first, then the generation (Record loads them in the other order): no entry
    // under the new generation is one recorded while the hooks were going off.
    gEnabled.store(AEnabled, std::memory_order_release);
    if (!AEnabled)
        gGeneration.fetch_add(1, std::memory_order_acq_rel);
}
bool IsEnabled()
{
    return gEnabled.load();
}

std::shared_ptr<const boost::stacktrace::stacktrace> Find(const void *AThrownObject)
{
    LinkThrowHook();
    const unsigned generation = gGeneration.load(std::memory_order_relaxed);
    // Newest first: the runtime reuses a freed exception's memory, so an older entry may carry
    // the same address as the throw asked about.
    for (std::size_t age = 1; age <= kKeptTraces; ++age) {
        const TRecorded &entry = tTraces.Entries[(tTraces.Next + kKeptTraces - age) % kKeptTraces];
        if (entry.Object == AThrownObject && entry.Generation == generation
            && entry.FrameCount > kOwnFrames)
            return std::make_shared<const boost::stacktrace::stacktrace>(
                boost::stacktrace::stacktrace::from_dump(
                    entry.Frames + kOwnFrames,
                    sizeof(void *) * static_cast<std::size_t>(entry.FrameCount - kOwnFrames)));
    }
    return nullptr;
}

} // namespace StackTraceHook
