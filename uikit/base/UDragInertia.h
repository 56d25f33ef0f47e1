#pragma once

// The coasting of a list dragged with the mouse: a press begins the drag, each move while the
// left button is held adds its distance to the velocity, a release ends it; each step of kStepMs
// the list moves by the velocity, which loses 2 toward zero, until it is 3 or less (or the list
// cannot move), in pixels. The owner runs the steps on the kit's animation driver.
class TDragInertia final
{
public:
    // One step of the coasting.
    static constexpr unsigned kStepMs = 10;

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
    void Stop() { FVelocity = 0; }
    [[nodiscard]] int Velocity() const { return FVelocity; }
    // The distance of one step (0: the coasting has ended, the velocity is 0).
    [[nodiscard]] int Step(bool ACanScroll);

private:
    int FVelocity = 0;
    bool FDragging = false;
    int FPrevY = 0;
};
