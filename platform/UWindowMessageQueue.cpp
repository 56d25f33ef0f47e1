/*
 * Carries message envelopes from any thread to the one registered receiver. Registration swaps the
 * shared target and gate under gMutex; sending and posting copy that pair and hand the gate a
 * closure. On the GUI thread the closure asks TargetOf for the receiver again, and Dispatch then
 * picks the handler by message number.
 */
#include "UWindowMessageQueue.h"

#include "UChecks.h"
#include "UGuiThreadCalls.h"

#include <mutex>
#include <optional>

namespace {

// The registered receiver and the gate of its registration. Every registration change closes
// the old gate, which drops queued messages and releases waiting senders.
std::mutex gMutex;
TWindowMessageReceiver *gTarget = nullptr;
std::optional<TGuiCallGate> gGate;

struct TRegistration
{
    TWindowMessageReceiver *Target = nullptr;
    std::optional<TGuiCallGate> Gate;
};

TRegistration Current()
{
    // Target and gate are copied under one lock, so they belong to the same registration.
    std::lock_guard lock(gMutex);
    return TRegistration{gTarget, gGate};
}

void Replace(TWindowMessageReceiver *ATarget)
{
    std::optional<TGuiCallGate> old;
    {
        std::lock_guard lock(gMutex);
        old = std::move(gGate);
        gTarget = ATarget;
        if (ATarget)
            gGate.emplace();
        else
            gGate.reset();
    }
    // Closed after the lock is released, so nothing that closing sets off runs while gMutex is
    // held.
    if (old)
        old->Close();
}

// The registered receiver, when it is still the one the gate belongs to. GUI thread.
TWindowMessageReceiver *TargetOf(const TGuiCallGate &AGate)
{
    std::lock_guard lock(gMutex);
    return gGate && !gGate->IsClosed() && !AGate.IsClosed() ? gTarget : nullptr;
}

} // namespace

TWindowMessageReceiver::TWindowMessageReceiver()
{
    Replace(this);
}

TWindowMessageReceiver::~TWindowMessageReceiver()
{
    {
        std::lock_guard lock(gMutex);
        // A newer receiver has taken over; clearing the registration here would cut that one off.
        if (gTarget != this)
            return;
    }
    // Outside the block above because Replace takes the same non-recursive mutex.
    Replace(nullptr);
}

TLResult TWindowMessageReceiver::Dispatch(const WindowMessages::TEnvelope &AEnvelope)
{
    // Runs before the lookup, so messages without a handler are observed too.
    if (FObserver)
        FObserver(AEnvelope.Id, AEnvelope.IsPosted);
    const auto found = FHandlers.find(AEnvelope.Id);
    if (found == FHandlers.end())
        return 0;
    // Two message types declared with one number would meet here.
    DALVENOR_CHECK(found->second.RecordType == AEnvelope.RecordType, return 0);
    return found->second.Handle(AEnvelope.Record);
}

namespace WindowMessages {

bool IsGuiThread()
{
    return TGuiCallGate::IsGuiThread();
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

TLResult SendEnvelope(const TEnvelope &AEnvelope)
{
    const TRegistration reg = Current();
    if (!reg.Target || !reg.Gate)
        return 0;
    const TGuiCallGate gate = *reg.Gate;
    // Stays 0 when the gate closes before the closure runs or TargetOf finds no receiver.
    TLResult result = 0;
    // Capturing by reference relies on the caller waiting here: the envelope and result live on
    // its stack.
    gate.CallBlocking([&] {
        if (TWindowMessageReceiver *target = TargetOf(gate))
            result = target->Dispatch(AEnvelope);
    });
    return result;
}

bool PostEnvelope(TEnvelope AEnvelope, std::shared_ptr<void> AOwner)
{
    const TRegistration reg = Current();
    if (!reg.Target || !reg.Gate)
        return false;
    const TGuiCallGate gate = *reg.Gate;
    // The envelope holds only a raw pointer to the record; the captured owner keeps the record
    // alive for as long as the closure exists.
    return gate.CallQueued([gate, envelope = AEnvelope, owner = std::move(AOwner)] {
        if (TWindowMessageReceiver *target = TargetOf(gate))
            target->Dispatch(envelope);
    });
}

} // namespace WindowMessages
