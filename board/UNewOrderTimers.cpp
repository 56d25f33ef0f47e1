#include "UNewOrderTimers.h"

TNewOrderTimer::TNewOrderTimer(std::function<void()> AOnDue)
    : FOnDue(std::move(AOnDue)), FTimer([this] {
          // The next reminder is 60 s after this one, unless the recount that follows restarts
          // or stops it.
          FTimer.Start(kIntervalMs);
          if (FOnDue)
              FOnDue();
      })
{
}

void TNewOrderTimer::Recount(int APreviousCount, int ACount)
{
    if (ACount <= 0) {
        Stop();
        return;
    }
    if (ACount > APreviousCount || !IsActive())
        FTimer.Start(kIntervalMs);
}
