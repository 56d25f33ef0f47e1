#pragma once

// The coasting of a list dragged with the mouse: each move adds its distance to the velocity; each
// step of kStepMs the list moves by the velocity, which loses 2 toward zero, until it is 3 or less
// (or the list cannot move), in pixels. The owner runs the steps on the kit's animation driver.
class TDragInertia final
{
public:
    // One step of the coasting.
    static constexpr unsigned kStepMs = 10;

    void AddMove(int ADy) { FVelocity += ADy; }
    void Stop() { FVelocity = 0; }
    [[nodiscard]] int Velocity() const { return FVelocity; }
    // The distance of one step (0: the coasting has ended, the velocity is 0).
    [[nodiscard]] int Step(bool ACanScroll);

private:
    int FVelocity = 0;
};
