/*
 * Runs each piece of work on its own detached thread, then queues its delivery through one gate
 * shared by all calls; work that throws a std::exception is logged and never delivered.
 */
#include "UDataAccess.WorkerCalls.h"

#include "UGuiThreadCalls.h"
#include "ULoggers.h"

#include <memory>
#include <thread>

namespace {

const TGuiCallGate &DeliveryGate()
{
    static const TGuiCallGate gate;
    return gate;
}

} // namespace

void RunOnWorkerThenGui(TObject *ACaller, std::function<void()> AWork,
                        std::function<void()> ADeliver)
{
    // An empty guard also counts as expired, so this flag keeps deliveries without a caller from
    // being dropped.
    const bool hasCaller = ACaller != nullptr;
    std::weak_ptr<const void> guard =
        hasCaller ? ACaller->LifeGuard() : std::weak_ptr<const void>();
    const TGuiCallGate gate = DeliveryGate();
    std::thread([work = std::move(AWork), deliver = std::move(ADeliver), guard, hasCaller, gate] {
        try {
            if (work)
                work();
        } catch (const std::exception &e) {
            LoggerHandler().Error(QStringLiteral("WORKER_CALL_ERROR"), QString::fromUtf8(e.what()));
            return;
        }
        gate.CallQueued([deliver, guard, hasCaller] {
            // Checked when the delivery runs, not when it is queued, since the caller may be
            // destroyed in between.
            if (hasCaller && guard.expired())
                return;
            if (deliver)
                deliver();
        });
    }).detach();
}

void StopWorkerDeliveries()
{
    DeliveryGate().Close();
}
