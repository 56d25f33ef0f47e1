#include "UDragInertia.h"

#include <cstdlib>

int TDragInertia::Step(bool ACanScroll)
{
    if (!ACanScroll || std::abs(FVelocity) <= 3) {
        FVelocity = 0;
        return 0;
    }
    const int step = FVelocity;
    FVelocity += FVelocity > 0 ? -2 : 2;
    return step;
}

bool TDragInertia::FollowDrag(int AGlobalY)
{
    if (!FDragging)
        return false;
    AddMove(AGlobalY - FPrevY);
    FPrevY = AGlobalY;
    return true;
}
