/*
 * Moves a number between two ends as the shared driver ticks it, and reports each move through
 * callbacks. Start joins the driver, whose ticks reach AnimationTick; that adds the elapsed time
 * and hands over to Fire. State is settled before Fire, because a callback may restart or destroy
 * the object.
 */
#include "UAnimatedValues.h"

#include <algorithm>

TAnimatedValue::~TAnimatedValue()
{
    TAnimationDriver::Instance().Leave(this);
    if (FDestroyed)
        *FDestroyed = true;
}

void TAnimatedValue::Start(double AFrom, double ATo, quint32 ADurationMs, TAnimationEasing AEasing)
{
    FFrom = AFrom;
    FTo = ATo;
    FDurationMs = ADurationMs;
    FElapsedMs = 0;
    FEasing = AEasing;
    if (ADurationMs == 0) {
        FRunning = false;
        TAnimationDriver::Instance().Leave(this);
        Fire(true);
        return;
    }
    FRunning = true;
    // With the jump switch on, joining runs the value to its end (and fires) right here.
    TAnimationDriver::Instance().Join(this);
}

void TAnimatedValue::Finish()
{
    if (!FRunning)
        return;
    FElapsedMs = FDurationMs;
    FRunning = false;
    TAnimationDriver::Instance().Leave(this);
    Fire(true);
}

void TAnimatedValue::Cancel()
{
    FRunning = false;
    FElapsedMs = FDurationMs;
    TAnimationDriver::Instance().Leave(this);
}

double TAnimatedValue::Progress() const
{
    if (!FRunning || FDurationMs == 0)
        return 1.0;
    return EaseProgress(FEasing, double(FElapsedMs) / double(FDurationMs));
}

double TAnimatedValue::Value() const
{
    if (!FRunning)
        return FTo;
    // From 0 to 100 in 200 ms with aeExponentially: after 100 ms the progress is 0.5 * 0.5 = 0.25,
    // so the value is 25.
    return FFrom + (FTo - FFrom) * Progress();
}

void TAnimatedValue::AnimationTick(quint32 AElapsedMs)
{
    if (!FRunning) {
        TAnimationDriver::Instance().Leave(this);
        return;
    }
    // The 64-bit sum cannot wrap before it is capped at the duration.
    const quint64 next = quint64(FElapsedMs) + AElapsedMs;
    FElapsedMs = static_cast<quint32>(std::min<quint64>(next, FDurationMs));
    const bool finished = FElapsedMs >= FDurationMs;
    // Leaving comes before Fire, so that a Start made inside a callback stays joined.
    if (finished) {
        FRunning = false;
        TAnimationDriver::Instance().Leave(this);
    }
    Fire(finished);
}

void TAnimatedValue::Fire(bool AFinished)
{
    // The destructor sets this stack flag through FDestroyed, so it can be read after the object
    // is gone. A nested Fire passes the news on to the outer call's flag.
    bool destroyed = false;
    bool *outer = FDestroyed;
    FDestroyed = &destroyed;
    if (OnStep) {
        // Calling a copy keeps the function alive even if the callback destroys or replaces the
        // member.
        const TOnEvent step = OnStep;
        step();
    }
    if (!destroyed && AFinished && OnFinished) {
        const TOnEvent finished = OnFinished;
        finished();
    }
    if (destroyed) {
        if (outer)
            *outer = true;
        return;
    }
    FDestroyed = outer;
}
