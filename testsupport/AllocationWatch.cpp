/*
 * The sanitizer's allocator hooks keep two process-wide counters: gLive follows the bytes
 * allocated and freed, and gPeak is raised whenever gLive passes it. The hooks go in once and stay
 * in; a watch only notes gLive as its base and reports both counters relative to it.
 */
#include "AllocationWatch.h"

#include <atomic>
#include <cstddef>
#include <mutex>

// The sanitizer runtime's allocator interface; weak, so that a build without it links too.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*AMallocHook)(const volatile void *,
                                                                  std::size_t),
                                              void (*AFreeHook)(const volatile void *))
    __attribute__((weak));
std::size_t __sanitizer_get_allocated_size(const volatile void *APointer) __attribute__((weak));
}

namespace {

std::atomic<std::int64_t> gLive{0};
std::atomic<std::int64_t> gPeak{0};

void OnMalloc(const volatile void *, std::size_t ASize)
{
    const std::int64_t live = gLive.fetch_add(static_cast<std::int64_t>(ASize)) + ASize;
    std::int64_t peak = gPeak.load(std::memory_order_relaxed);
    // Raises the peak without a lock: a failed exchange reloads peak, so the loop ends once this
    // value is stored or another thread's is at least as large.
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
}

void OnFree(const volatile void *APointer)
{
    if (APointer != nullptr)
        gLive.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(APointer)));
}

void InstallHooks()
{
    static std::once_flag once;
    std::call_once(once, [] { __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree); });
}

} // namespace

TAllocationWatch::TAllocationWatch()
{
    if (!IsAvailable())
        return;
    InstallHooks();
    FBase = gLive.load();
    // The peak restarts from the base: with 500 bytes live now and 800 at most later, PeakBytes
    // gives 300.
    gPeak.store(FBase);
}

TAllocationWatch::~TAllocationWatch() = default;

bool TAllocationWatch::IsAvailable()
{
    return __sanitizer_install_malloc_and_free_hooks != nullptr
           && __sanitizer_get_allocated_size != nullptr;
}

std::int64_t TAllocationWatch::PeakBytes() const
{
    return IsAvailable() ? gPeak.load() - FBase : 0;
}

std::int64_t TAllocationWatch::LiveBytes() const
{
    return IsAvailable() ? gLive.load() - FBase : 0;
}
