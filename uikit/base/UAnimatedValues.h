#pragma once

#include "UAnimationDriver.h"
#include "UAnimations.h"

#include <functional>

// One animated number on the kit's one animation driver: from, to, duration and easing (popup
// fades and slides, the page wizard's slide, the on-screen keyboard's slide). Paint and layout
// read Value(): the current value while it runs, the final one when idle, so they need no
// animating branch.
//
// It joins the driver when started and leaves it when it finishes, is cancelled or destroyed:
// an owner holds it by value and is never ticked after its destruction. A duration of 0, or
// the driver's jump-to-end switch, finishes at once (never divides by the duration).
//
// The callbacks run on the GUI thread after the value has moved; they may destroy the owner
// (and with it this value). GUI thread only; not copyable.
class TAnimatedValue final : public IAnimationClient
{
public:
    using TOnEvent = std::function<void()>;

    TAnimatedValue() = default;
    ~TAnimatedValue() override;
    TAnimatedValue(const TAnimatedValue &) = delete;
    TAnimatedValue &operator=(const TAnimatedValue &) = delete;

    // (Re)starts from AFrom to ATo. Fires OnStep and OnFinished at once when ADurationMs is 0.
    void Start(double AFrom, double ATo, quint32 ADurationMs,
               TAnimationEasing AEasing = TAnimationEasing::aeLinear);
    // Jumps to the final value now; fires OnStep and OnFinished when it was running.
    void Finish();
    // Stops without events; Value() gives the final value from now on.
    void Cancel();

    [[nodiscard]] bool IsRunning() const { return FRunning; }
    // The current value while running, the final one when idle.
    [[nodiscard]] double Value() const;
    // The eased progress 0..1 (1 when idle).
    [[nodiscard]] double Progress() const;
    [[nodiscard]] quint32 ElapsedMs() const { return FElapsedMs; }
    [[nodiscard]] quint32 DurationMs() const { return FDurationMs; }
    [[nodiscard]] double From() const { return FFrom; }
    [[nodiscard]] double To() const { return FTo; }

    // After every step of the value (also the last one).
    TOnEvent OnStep;
    // Once, when the value has reached its end.
    TOnEvent OnFinished;

    void AnimationTick(quint32 AElapsedMs) override;

private:
    // Fires OnStep, then OnFinished when AFinished; stops when this value is destroyed inside.
    void Fire(bool AFinished);

    double FFrom = 0;
    double FTo = 0;
    quint32 FDurationMs = 0;
    quint32 FElapsedMs = 0;
    TAnimationEasing FEasing = TAnimationEasing::aeLinear;
    bool FRunning = false;
    bool *FDestroyed = nullptr; // set while callbacks run
};
