#pragma once

#include <QtGlobal>

#include <functional>

// The glide of a list dragged with the mouse: a press begins the drag, each move while the left
// button is held adds its distance to the velocity, a release ends it; each step the list moves
// by the velocity, which then slows down as the list's kind says, until it is small enough to
// end (or the list cannot move), in pixels. The owner runs the steps on the kit's animation
// driver (Advance, from its AnimationTick). GUI thread only.
class TDragInertia final
{
public:
    // How the velocity slows down after each step, and where the glide ends.
    enum class TSlowing {
        ByTwo,           // 2 toward zero; ends at 3 or less
        HalvedTruncated, // halved toward zero; ends at 5 or less
        HalvedToEven,    // halved to the nearest whole pixel, a half to the even one; ends at 5
                         // or less
    };

    // The step of the glide unless the owner asks for another.
    static constexpr unsigned kStepMs = 10;

    explicit TDragInertia(TSlowing ASlowing = TSlowing::ByTwo, unsigned AStepMs = kStepMs);

    void AddMove(int ADy) { FVelocity += ADy; }
    // The drag, in the screen's vertical coordinate (the list itself may move under the mouse).
    void BeginDrag(int AGlobalY)
    {
        FDragging = true;
        FPrevY = AGlobalY;
    }
    // A move while the drag runs adds its distance; false when no drag runs (the move is not
    // the list's).
    bool FollowDrag(int AGlobalY);
    void EndDrag() { FDragging = false; }
    [[nodiscard]] bool IsDragging() const { return FDragging; }
    void Stop()
    {
        FVelocity = 0;
        FPendingMs = 0;
    }
    [[nodiscard]] int Velocity() const { return FVelocity; }
    // One step: the distance to move the list by (0: the glide has ended, the velocity is 0).
    [[nodiscard]] int Step(bool ACanScroll);
    // The steps that fall due in AElapsedMs, with the time left over from before: each asks
    // ACanScroll, then AMoveBy moves the list by the step's distance and answers whether it
    // moved (a list that could not move ends the glide). False once the glide has ended: the
    // owner leaves the driver.
    bool Advance(quint32 AElapsedMs, const std::function<bool()> &ACanScroll,
                 const std::function<bool(int ADistance)> &AMoveBy);

private:
    TSlowing FSlowing;
    unsigned FStepMs;
    int FVelocity = 0;
    bool FDragging = false;
    int FPrevY = 0;
    quint32 FPendingMs = 0; // the glide's time not yet stepped
};
