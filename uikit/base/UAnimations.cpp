/*
 * Supplies the default click and hover settings, turns elapsed time into eased colours and
 * positions, and keeps a control's actions in order. MakeAnimationAction builds an action from a
 * setting; SetTick then moves its delta, from which GetDeltaColor and GetDeltaPosition work out
 * what to show. Reaching the duration calls OnAnimationFinished. The queue does no ticking itself:
 * it stores shared pointers, and its owner drives the actions.
 */
#include "UAnimations.h"

#include "UComponentTypes.h"
#include "UFendixKitHost.h"

#include <algorithm>
#include <cmath>

namespace {

void Configure(TAnimationSetting &S, TAnimationType AType, TGPColor AInStart, TGPColor AInEnd,
               TGPColor AOutStart, TGPColor AOutEnd)
{
    S.AnimationType = AType;
    S.Easing = TAnimationEasing::aeExponentially;
    S.Duration = 150;
    S.InStartColor = AInStart;
    S.InEndColor = AInEnd;
    S.OutStartColor = AOutStart;
    S.OutEndColor = AOutEnd;
}

int Channel(TGPColor AColor, int AShift)
{
    return static_cast<int>((AColor >> AShift) & 0xFF);
}

} // namespace

double EaseProgress(TAnimationEasing AEasing, double ALinear)
{
    // Clamping keeps the square root away from negative input and the result within 0..1. For
    // 0.25, linear gives 0.25, logarithmic 0.5 and exponential 0.0625.
    const double p = std::clamp(ALinear, 0.0, 1.0);
    switch (AEasing) {
    case TAnimationEasing::aeLinear:
        break;
    case TAnimationEasing::aeLogarithmically:
        return std::sqrt(p);
    case TAnimationEasing::aeExponentially:
        return p * p;
    }
    return p;
}

TAnimationSettings::TAnimationSettings()
{
    // The click circle holds its colour on the way in and fades on the way out, where only alpha
    // changes, from 0x64 to 0. Hover raises alpha from 0 to 0x64 and then takes it back.
    Configure(FOnClick, TAnimationType::atSpreadCircle, 0x64D2D2D2, 0x64D2D2D2, 0x64D2D2D2,
              0x00D2D2D2);
    Configure(FOnHover, TAnimationType::atBrighten, 0x00FFFFFF, 0x64FFFFFF, 0x64FFFFFF, 0x00FFFFFF);
}

TAnimationActionType TAnimationSettings::GetActionType(TAnimationType AAnimationType,
                                                       bool AIsInAction)
{
    switch (AAnimationType) {
    case TAnimationType::atSpreadCircle:
        return AIsInAction ? TAnimationActionType::aatSpreadCircleIn
                           : TAnimationActionType::aatSpreadCircleOut;
    case TAnimationType::atBrighten:
        return AIsInAction ? TAnimationActionType::aatBrightenIn
                           : TAnimationActionType::aatBrightenOut;
    case TAnimationType::atShake:
        // Shaking has no direction, so AIsInAction makes no difference here.
        return TAnimationActionType::aatShake;
    case TAnimationType::atNone:
        break;
    }
    return TAnimationActionType::aatNone;
}

TGPColor TAnimationActionInfo::GetDeltaColor() const
{
    TGPColor result = 0;
    // Each byte is blended on its own, alpha included. From 0x00FFFFFF to 0x64FFFFFF at delta 0.5,
    // alpha becomes 0 + 100 * 0.5 = 50 (0x32), giving 0x32FFFFFF.
    for (int shift : {24, 16, 8, 0}) {
        const int start = Channel(FStartColor, shift);
        const int end = Channel(FEndColor, shift);
        // SetDelta accepts values outside 0..1; without the clamp such a result could spill into
        // the neighbouring channels.
        const int value = std::clamp(start + KitRound((end - start) * FDelta), 0, 255);
        result |= TGPColor(value) << shift;
    }
    return result;
}

QPoint TAnimationActionInfo::GetDeltaPosition() const
{
    return QPoint(FStartPosition.x() + KitRound((FEndPosition.x() - FStartPosition.x()) * FDelta),
                  FStartPosition.y() + KitRound((FEndPosition.y() - FStartPosition.y()) * FDelta));
}

void TAnimationActionInfo::SetTick(quint32 V)
{
    // V is the total elapsed time, not a step. With a duration of 150, a tick of 75 under
    // aeExponentially gives delta 0.25, and a tick of 200 is stored as 150 with delta 1.
    FTick = std::min(V, FDuration);
    // A duration of 0 has no progress to run through: it is final at once.
    FDelta = EaseProgress(FEasing, FDuration == 0 ? 1.0 : double(FTick) / double(FDuration));
    if (FTick >= FDuration)
        SetDurationFinished(true);
}

void TAnimationActionInfo::SetDurationFinished(bool V)
{
    FDurationFinished = V;
    if (OnAnimationFinished)
        OnAnimationFinished(shared_from_this());
}

TAnimationQueue::~TAnimationQueue()
{
    ClearQueue();
}

void TAnimationQueue::Enqueue(const IAnimationActionInfo &AItem)
{
    try {
        // The item goes in before the event, so the handler finds it in the queue, and it stays
        // there if the handler throws.
        FArray.push_back(AItem);
        if (OnEnqueued)
            OnEnqueued(this, AItem);
    } catch (const std::exception &e) {
        KitLogSwallowed(QStringLiteral("UIKIT_ANIMATION_ERROR"), QStringLiteral("Enqueue"), &e);
    } catch (...) {
        KitLogSwallowed(QStringLiteral("UIKIT_ANIMATION_ERROR"), QStringLiteral("Enqueue"),
                        nullptr);
    }
}

IAnimationActionInfo TAnimationQueue::Dequeue()
{
    IAnimationActionInfo item;
    if (!FArray.empty()) {
        // This copy keeps the action alive after its entry is erased, through the event and on to
        // the caller.
        item = FArray.front();
        FArray.erase(FArray.begin());
    }
    if (OnDequeued)
        OnDequeued(this, item);
    return item;
}

void TAnimationQueue::Remove(const IAnimationActionInfo &AItem)
{
    const auto it = std::find(FArray.begin(), FArray.end(), AItem);
    if (it != FArray.end())
        FArray.erase(it);
}

IAnimationActionInfo TAnimationQueue::Get(int AIndex) const
{
    // An index out of range gives an empty pointer, so callers must test the result before using
    // it.
    if (AIndex < 0 || AIndex >= Count())
        return {};
    return FArray[static_cast<size_t>(AIndex)];
}

IAnimationActionInfo TAnimationQueue::GetFirst() const
{
    return FArray.empty() ? IAnimationActionInfo() : FArray.front();
}

int TAnimationQueue::IndexOf(const IAnimationActionInfo &AItem) const
{
    // Compares pointers, not contents: two actions with equal settings are still different items.
    const auto it = std::find(FArray.begin(), FArray.end(), AItem);
    return it == FArray.end() ? -1 : static_cast<int>(it - FArray.begin());
}

bool TAnimationQueue::HasType(TAnimationActionType AType) const
{
    return std::any_of(FArray.begin(), FArray.end(), [AType](const IAnimationActionInfo &A) {
        // Entries are dereferenced without a test, here and in RemoveType, so queued items must
        // not be empty.
        return A->AnimationActionType() == AType;
    });
}

void TAnimationQueue::RemoveType(TAnimationActionType AType)
{
    // Walking backwards means an erase shifts only entries already checked, so neighbours of the
    // same type are both removed.
    for (int i = Count() - 1; i >= 0; --i)
        if (FArray[static_cast<size_t>(i)]->AnimationActionType() == AType)
            FArray.erase(FArray.begin() + i);
}

void TAnimationQueue::ClearQueue()
{
    // Drops only the queue's references and fires no OnDequeued; an action held elsewhere lives
    // on.
    FArray.clear();
}

IAnimationActionInfo MakeAnimationAction(const TAnimationSetting &S, bool AIn, const QPoint &AStart,
                                         const QPoint &AEnd)
{
    IAnimationActionInfo action = TAnimationActionInfo::Create();
    action->SetAnimationActionType(TAnimationSettings::GetActionType(S.AnimationType, AIn));
    action->SetEasing(S.Easing);
    // An action in the In direction is marked permanent, one in the Out direction is not.
    action->SetPermanent(AIn);
    // The duration must be set before SetTick: a new action has duration 0, and SetTick(0) would
    // then mark it finished at once. A setting whose own duration is 0 does return a finished
    // action, before the caller can attach a handler.
    action->SetDuration(S.Duration);
    action->SetTick(0);
    action->SetStartPosition(AStart);
    action->SetEndPosition(AEnd);
    action->SetStartColor(AIn ? S.InStartColor : S.OutStartColor);
    action->SetEndColor(AIn ? S.InEndColor : S.OutEndColor);
    return action;
}
