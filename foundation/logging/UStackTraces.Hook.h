#pragma once

#include <memory>

namespace boost::stacktrace {
class frame;
template <class Allocator> class basic_stacktrace;
using stacktrace = basic_stacktrace<std::allocator<frame>>;
} // namespace boost::stacktrace

// The recording behind UStackTraces.h: the trace recorded for a thrown object on this thread.
namespace StackTraceHook {
void SetEnabled(bool AEnabled);
[[nodiscard]] bool IsEnabled();
[[nodiscard]] std::shared_ptr<const boost::stacktrace::stacktrace> Find(const void *AThrownObject);
// Records the calling thread's stack for an object being thrown (called by the throw hook).
void Record(void *AObject);
void LinkThrowHook();
} // namespace StackTraceHook
