#include "HeldNameLookups.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>

namespace {

constexpr std::string_view kHeldSuffix = ".held.test";

struct THeldLookupState
{
    std::mutex Lock;
    std::condition_variable Changed;
    bool IsHolding = false;
    int Begun = 0;   // lookups of held names since the holding began
    int Waiting = 0; // lookups of held names waiting now
};

THeldLookupState &HeldLookupState()
{
    static THeldLookupState state;
    return state;
}

bool IsHeldName(const char *AName)
{
    const std::string_view name(AName);
    return name.size() > kHeldSuffix.size()
           && name.substr(name.size() - kHeldSuffix.size()) == kHeldSuffix;
}

} // namespace

// Takes the place of the C library's lookup for the whole test program: the program's own
// definition comes first for libcurl too. Other names go on to the C library's.
extern "C" int getaddrinfo(const char *ANode, const char *AService, const struct addrinfo *AHints,
                           struct addrinfo **AResult)
{
    if (ANode != nullptr && IsHeldName(ANode)) {
        THeldLookupState &state = HeldLookupState();
        std::unique_lock lock(state.Lock);
        ++state.Begun;
        ++state.Waiting;
        state.Changed.notify_all();
        state.Changed.wait(lock, [&state] { return !state.IsHolding; });
        --state.Waiting;
        state.Changed.notify_all();
        return EAI_NONAME;
    }
    using TLookup =
        int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto next = reinterpret_cast<TLookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next != nullptr ? next(ANode, AService, AHints, AResult) : EAI_FAIL;
}

THeldNameLookups::THeldNameLookups()
{
    THeldLookupState &state = HeldLookupState();
    std::lock_guard lock(state.Lock);
    state.IsHolding = true;
    state.Begun = 0;
}

THeldNameLookups::~THeldNameLookups()
{
    Release();
}

bool THeldNameLookups::WaitForLookup(int ATimeoutMs) const
{
    THeldLookupState &state = HeldLookupState();
    std::unique_lock lock(state.Lock);
    return state.Changed.wait_for(lock, std::chrono::milliseconds(ATimeoutMs),
                                  [&state] { return state.Begun > 0; });
}

void THeldNameLookups::Release()
{
    THeldLookupState &state = HeldLookupState();
    std::unique_lock lock(state.Lock);
    state.IsHolding = false;
    state.Changed.notify_all();
    // The lookups it held have returned before a later holding begins.
    state.Changed.wait_for(lock, std::chrono::seconds(30), [&state] { return state.Waiting == 0; });
}
