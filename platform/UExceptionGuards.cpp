/*
 * Keeps one process-wide handler behind a mutex and runs it on the thread that caught the
 * exception.
 */
#include "UExceptionGuards.h"

#include <memory>
#include <mutex>

namespace {

std::mutex &HandlerLock()
{
    static std::mutex lock;
    return lock;
}

std::shared_ptr<TUnhandledExceptionHandler> &Handler()
{
    static std::shared_ptr<TUnhandledExceptionHandler> handler;
    return handler;
}

} // namespace

void SetUnhandledExceptionHandler(TUnhandledExceptionHandler AHandler)
{
    const std::lock_guard guard(HandlerLock());
    Handler() =
        AHandler ? std::make_shared<TUnhandledExceptionHandler>(std::move(AHandler)) : nullptr;
}

bool HasUnhandledExceptionHandler()
{
    const std::lock_guard guard(HandlerLock());
    return Handler() != nullptr;
}

bool HandleUnhandledException() noexcept
{
    std::shared_ptr<TUnhandledExceptionHandler> handler;
    {
        // Only the pointer is copied under the lock: a running handler can then replace or remove
        // itself without deadlock, and the copy keeps it alive until it returns.
        const std::lock_guard guard(HandlerLock());
        handler = Handler();
    }
    if (!handler)
        return false;
    try {
        (*handler)();
    } catch (...) {
        // The handler's own failure ends here: handing it on would start the same handler again.
    }
    // Also true when the handler threw, so notify does not rethrow.
    return true;
}
