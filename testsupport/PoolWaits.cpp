#include "PoolWaits.h"

#include "EventWaits.h"
#include "UHandOvers.h"
#include "ULifetimes.h"

#include <memory>

bool PoolWorkAnswers(const std::function<bool()> &AOtherAnswered, int ATimeoutMs)
{
    // Shared: when the pool's workers are held, the answer may come after this returned.
    const auto answered = std::make_shared<bool>(false);
    HandOverPool().Run(
        TLifetimeToken(), [] { return 1; }, [answered](int) { *answered = true; },
        [](const TWorkError &) {});
    ProcessEventsUntil([&] { return *answered || AOtherAnswered(); }, ATimeoutMs);
    return *answered;
}
