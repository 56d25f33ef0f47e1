/*
 * Turns drag distances into a glide that slows down. FollowDrag adds each move to the velocity,
 * and Advance cuts elapsed time into fixed steps, passing the distance from Step to AMoveBy.
 */
#include "UDragInertia.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// A step of at least 1 ms lets the loop in Advance finish.
TDragInertia::TDragInertia(TSlowing ASlowing, unsigned AStepMs)
    : FSlowing(ASlowing), FStepMs(std::max(1U, AStepMs))
{
}

int TDragInertia::Step(bool ACanScroll)
{
    const int end = FSlowing == TSlowing::ByTwo ? 3 : 5;
    if (!ACanScroll || std::abs(FVelocity) <= end) {
        FVelocity = 0;
        return 0;
    }
    // The distance is the velocity before slowing: from 10, ByTwo gives 10, 8, 6, 4, then 0.
    const int step = FVelocity;
    switch (FSlowing) {
    case TSlowing::ByTwo:
        FVelocity += FVelocity > 0 ? -2 : 2;
        break;
    case TSlowing::HalvedTruncated:
        FVelocity /= 2;
        break;
    case TSlowing::HalvedToEven:
        FVelocity = static_cast<int>(std::nearbyint(FVelocity * 0.5));
        break;
    }
    return step;
}

bool TDragInertia::Advance(quint32 AElapsedMs, const std::function<bool()> &ACanScroll,
                           const std::function<bool(int ADistance)> &AMoveBy)
{
    FPendingMs += AElapsedMs;
    // With 10 ms steps, 25 ms runs two and leaves 5 for the next call.
    while (FPendingMs >= FStepMs) {
        FPendingMs -= FStepMs;
        const int step = Step(ACanScroll());
        if (step == 0 || !AMoveBy(step)) {
            Stop();
            return false;
        }
    }
    return true;
}

bool TDragInertia::FollowDrag(int AGlobalY)
{
    if (!FDragging)
        return false;
    AddMove(AGlobalY - FPrevY);
    FPrevY = AGlobalY;
    return true;
}
