#include "UWindowMessageQueue.h"

#include "UGuiThreadCalls.h"

#include <mutex>
#include <optional>

namespace {

// The registered window and the gate of its registration. Every registration change closes the
// old gate, which drops queued messages and releases waiting senders.
std::mutex gMutex;
IMainWindowTarget *gTarget = nullptr;
std::optional<TGuiCallGate> gGate;

struct TRegistration
{
    IMainWindowTarget *Target = nullptr;
    std::optional<TGuiCallGate> Gate;
};

TRegistration Current()
{
    std::lock_guard lock(gMutex);
    return TRegistration{gTarget, gGate};
}

void Replace(IMainWindowTarget *ATarget)
{
    std::optional<TGuiCallGate> old;
    {
        std::lock_guard lock(gMutex);
        old = std::move(gGate);
        gTarget = ATarget;
        gGate.reset();
        if (ATarget)
            gGate.emplace();
    }
    if (old)
        old->Close();
}

// The registered window, when it is still the one the gate belongs to. GUI thread.
IMainWindowTarget *TargetOf(const TGuiCallGate &AGate)
{
    std::lock_guard lock(gMutex);
    return gGate && !gGate->IsClosed() && !AGate.IsClosed() ? gTarget : nullptr;
}

} // namespace

namespace WindowMessages {

bool IsGuiThread()
{
    return TGuiCallGate::IsGuiThread();
}

void SetMainWindow(IMainWindowTarget *ATarget)
{
    Replace(ATarget);
}

void ClearMainWindow(IMainWindowTarget *ATarget)
{
    {
        std::lock_guard lock(gMutex);
        if (gTarget != ATarget)
            return;
    }
    Replace(nullptr);
}

bool HasMainWindow()
{
    std::lock_guard lock(gMutex);
    return gTarget != nullptr;
}

int PendingSends()
{
    const TRegistration reg = Current();
    return reg.Gate ? reg.Gate->WaitingCalls() : 0;
}

TLResult SendMessage(TMessageId AMsg, TWParam AWParam, TLParam ALParam)
{
    const TRegistration reg = Current();
    if (!reg.Target || !reg.Gate)
        return 0;
    const TWindowMessage message{AMsg, AWParam, ALParam, false};
    const TGuiCallGate gate = *reg.Gate;
    TLResult result = 0;
    gate.CallBlocking([&] {
        if (IMainWindowTarget *target = TargetOf(gate))
            result = target->HandleWindowMessage(message);
    });
    return result;
}

bool PostMessageOwned(TMessageId AMsg, std::shared_ptr<void> AParams, TLParam ALParam)
{
    const TRegistration reg = Current();
    if (!reg.Target || !reg.Gate)
        return false;
    const TWindowMessage message{AMsg, reinterpret_cast<TWParam>(AParams.get()), ALParam, true};
    const TGuiCallGate gate = *reg.Gate;
    return gate.CallQueued([gate, message, owned = std::move(AParams)] {
        if (IMainWindowTarget *target = TargetOf(gate))
            target->HandleWindowMessage(message);
    });
}

bool PostMessage(TMessageId AMsg, TWParam AWParam, TLParam ALParam)
{
    const TRegistration reg = Current();
    if (!reg.Target || !reg.Gate)
        return false;
    const TWindowMessage message{AMsg, AWParam, ALParam, true};
    const TGuiCallGate gate = *reg.Gate;
    return gate.CallQueued([gate, message] {
        if (IMainWindowTarget *target = TargetOf(gate))
            target->HandleWindowMessage(message);
    });
}

} // namespace WindowMessages
