#pragma once

#include <QPoint>

#include <functional>
#include <memory>
#include <vector>

// Animation settings of a control, the running animation actions and their queue.
// GUI thread only.

enum class TAnimationType { atNone, atSpreadCircle, atBrighten, atShake };
enum class TAnimationEasing { aeLinear, aeLogarithmically, aeExponentially };
enum class TAnimationActionType {
    aatNone,
    aatSpreadCircleIn,
    aatSpreadCircleOut,
    aatBrightenIn,
    aatBrightenOut,
    aatShake
};

// The eased progress (0..1) of a linear progress ALinear (0..1): linear keeps it, logarithmic
// starts fast (square root), exponential starts slow (square).
[[nodiscard]] double EaseProgress(TAnimationEasing AEasing, double ALinear);

// Colours here are 0xAARRGGBB.
using TGPColor = quint32;

// How one kind of feedback (click or hover) animates.
class TAnimationSetting final
{
public:
    TAnimationType AnimationType = TAnimationType::atNone;
    TAnimationEasing Easing = TAnimationEasing::aeLinear;
    quint32 Duration = 0; // ms
    TGPColor InStartColor = 0;
    TGPColor InEndColor = 0;
    TGPColor OutStartColor = 0;
    TGPColor OutEndColor = 0;
};

class TAnimationSettings final
{
public:
    TAnimationSettings();

    // Off until the form or code switches it on.
    bool Enabled = false;
    [[nodiscard]] TAnimationSetting &OnClick() { return FOnClick; }
    [[nodiscard]] TAnimationSetting &OnHover() { return FOnHover; }
    [[nodiscard]] const TAnimationSetting &OnClick() const { return FOnClick; }
    [[nodiscard]] const TAnimationSetting &OnHover() const { return FOnHover; }

    [[nodiscard]] static TAnimationActionType GetActionType(TAnimationType AAnimationType,
                                                            bool AIsInAction);

private:
    TAnimationSetting FOnClick;
    TAnimationSetting FOnHover;
};

class TAnimationActionInfo;
// Actions are shared: the queue and the code that made one may both hold it.
using IAnimationActionInfo = std::shared_ptr<TAnimationActionInfo>;
using TOnActionFinished = std::function<void(const IAnimationActionInfo &)>;

// One running animation: its progress (Delta 0..1) follows the elapsed Tick and the easing.
class TAnimationActionInfo final : public std::enable_shared_from_this<TAnimationActionInfo>
{
public:
    [[nodiscard]] static IAnimationActionInfo Create()
    {
        return std::make_shared<TAnimationActionInfo>();
    }

    [[nodiscard]] TGPColor GetDeltaColor() const;
    [[nodiscard]] QPoint GetDeltaPosition() const;

    [[nodiscard]] TAnimationActionType AnimationActionType() const { return FType; }
    [[nodiscard]] TAnimationEasing Easing() const { return FEasing; }
    [[nodiscard]] bool Permanent() const { return FPermanent; }
    [[nodiscard]] quint32 Duration() const { return FDuration; }
    [[nodiscard]] quint32 Tick() const { return FTick; }
    [[nodiscard]] bool DurationFinished() const { return FDurationFinished; }
    [[nodiscard]] QPoint StartPosition() const { return FStartPosition; }
    [[nodiscard]] QPoint EndPosition() const { return FEndPosition; }
    [[nodiscard]] TGPColor StartColor() const { return FStartColor; }
    [[nodiscard]] TGPColor EndColor() const { return FEndColor; }
    [[nodiscard]] double Delta() const { return FDelta; }

    void SetAnimationActionType(TAnimationActionType V) { FType = V; }
    void SetEasing(TAnimationEasing V) { FEasing = V; }
    void SetPermanent(bool V) { FPermanent = V; }
    void SetDuration(quint32 V) { FDuration = V; }
    // Advances the progress; at or past the duration fires OnAnimationFinished (every call).
    // A duration of 0 means finished at once.
    void SetTick(quint32 V);
    // Stores V and fires OnAnimationFinished when one is set.
    void SetDurationFinished(bool V);
    void SetStartPosition(const QPoint &V) { FStartPosition = V; }
    void SetEndPosition(const QPoint &V) { FEndPosition = V; }
    void SetStartColor(TGPColor V) { FStartColor = V; }
    void SetEndColor(TGPColor V) { FEndColor = V; }
    void SetDelta(double V) { FDelta = V; }

    TOnActionFinished OnAnimationFinished;

private:
    TAnimationActionType FType = TAnimationActionType::aatNone;
    TAnimationEasing FEasing = TAnimationEasing::aeLinear;
    bool FPermanent = false;
    quint32 FDuration = 0;
    quint32 FTick = 0;
    bool FDurationFinished = false;
    QPoint FStartPosition;
    QPoint FEndPosition;
    TGPColor FStartColor = 0;
    TGPColor FEndColor = 0;
    double FDelta = 0;
};

// The queued actions of one control, in order. Only the first one advances.
class TAnimationQueue final
{
public:
    using TOnQueueEvent = std::function<void(TAnimationQueue *, const IAnimationActionInfo &)>;

    ~TAnimationQueue();

    // Appends and fires OnEnqueued; an exception from the handler is logged and swallowed.
    void Enqueue(const IAnimationActionInfo &AItem);
    // Takes the first item (empty when none) and fires OnDequeued, also with an empty item.
    IAnimationActionInfo Dequeue();
    // Removes the first entry that is AItem itself, without an event.
    void Remove(const IAnimationActionInfo &AItem);
    [[nodiscard]] IAnimationActionInfo Get(int AIndex) const;
    [[nodiscard]] IAnimationActionInfo GetFirst() const;
    [[nodiscard]] int IndexOf(const IAnimationActionInfo &AItem) const;
    [[nodiscard]] int Count() const { return static_cast<int>(FArray.size()); }
    [[nodiscard]] bool HasType(TAnimationActionType AType) const;
    // Removes every queued action of AType, without events.
    void RemoveType(TAnimationActionType AType);
    void ClearQueue();

    TOnQueueEvent OnEnqueued;
    TOnQueueEvent OnDequeued;

private:
    std::vector<IAnimationActionInfo> FArray;
};

// A new action for setting S in direction In (true) or Out (false), as the controls make them.
[[nodiscard]] IAnimationActionInfo MakeAnimationAction(const TAnimationSetting &S, bool AIn,
                                                       const QPoint &AStart, const QPoint &AEnd);
