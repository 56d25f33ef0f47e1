// The throw hook. Kept apart from everything that throws or includes the C++ ABI header, so its
// declaration of the runtime's throw entry matches the compiler's own (type info as void *).
#include "UStackTraces.Hook.h"

#include <dlfcn.h>

#include <cstdlib>
#include <typeinfo>

namespace {

using TCxaThrow = void (*)(void *, void *, void (*)(void *));

TCxaThrow RealCxaThrow()
{
    static const auto real = reinterpret_cast<TCxaThrow>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return real;
}

} // namespace

// Every C++ throw of the program passes here first (this definition in the executable takes
// precedence over the runtime's), records the stack and goes on to the runtime's own.
extern "C" void __cxa_throw(void *AObject, void *AType, void (*ADestructor)(void *))
{
    StackTraceHook::Record(AObject);
    const TCxaThrow real = RealCxaThrow();
    if (!real)
        std::abort();
    real(AObject, AType, ADestructor);
    std::abort(); // the runtime's throw never returns
}

// Referenced by the recording side so that linking either part links both.
void StackTraceHook::LinkThrowHook() {}
