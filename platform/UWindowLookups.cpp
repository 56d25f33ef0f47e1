/*
 * Keeps one replaceable function that lists the top-level windows and calls it on request.
 */
#include "UWindowLookups.h"

#include <mutex>

namespace {

std::mutex &SourceLock()
{
    static std::mutex lock;
    return lock;
}

TTopLevelWindowSource &Source()
{
    static TTopLevelWindowSource source;
    return source;
}

} // namespace

void SetTopLevelWindowSource(TTopLevelWindowSource ASource)
{
    const std::lock_guard<std::mutex> guard(SourceLock());
    Source() = std::move(ASource);
}

QList<TTopLevelWindow> TopLevelWindows()
{
    TTopLevelWindowSource source;
    {
        const std::lock_guard<std::mutex> guard(SourceLock());
        // Copied so that the source runs without the lock; a source that installs another one
        // would otherwise deadlock.
        source = Source();
    }
    return source ? source() : QList<TTopLevelWindow>();
}
