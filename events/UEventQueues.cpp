#include "UEventQueues.h"

#include "UChecks.h"
#include "UDeliveryStatusModalQueues.h"
#include "UFrmAlarmMessages.h"
#include "UFrmStatusMessage.h"
#include "UHistoryHandlers.h"
#include "ULoggers.h"
#include "USocketEvents.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Runs AWork; whatever it throws is logged ("<AWhat> failed", with the reason when it has one)
// and goes no further: the queue's other works still run.
template <class TWork> void RunLogged(const QString &AWhat, TWork &&AWork)
{
    try {
        AWork();
    } catch (const std::exception &AError) {
        LoggerHandler().Error(QStringLiteral("SOCKET_QUEUE"),
                              AWhat + QStringLiteral(" failed: ")
                                  + QString::fromUtf8(AError.what()));
    } catch (...) {
        LoggerHandler().Error(QStringLiteral("SOCKET_QUEUE"), AWhat + QStringLiteral(" failed"));
    }
}

} // namespace

TSocketIoQueueHandler::TSocketIoQueueHandler(TSignedIn ASignedIn, TDispatch ADispatch)
    : FSignedIn(std::move(ASignedIn)), FDispatch(std::move(ADispatch))
{
    if (!FSignedIn)
        FSignedIn = [] {
            const TUser *user = CurrentUser();
            return user && user->LoggedIn();
        };
    if (!FDispatch)
        FDispatch = [](const TSocketIoEvent &AEvent) {
            if (!WindowMessages::HasMainWindow())
                return;
            UmSocketEvent message;
            message.Namespace = AEvent.Namespace();
            message.EventName = AEvent.Event();
            message.Message = AEvent.Message();
            WindowMessages::Send(message);
        };
}

TSocketIoQueueHandler::~TSocketIoQueueHandler()
{
    FLifetime.Expire();
}

void TSocketIoQueueHandler::Enqueue(const QString &ANamespace, const QString &AEvent,
                                    const TJsonPayload &AMessage)
{
    DALVENOR_CHECK(WindowMessages::IsGuiThread(), return );
    FQueue.emplace_back(ANamespace, AEvent, AMessage);
    StartThread();
}

void TSocketIoQueueHandler::StartThread()
{
    if (FDraining || !FCanProcessing || FQueue.empty() || !FSignedIn())
        return;
    FDraining = true;
    // The turn's context goes with the queue, so it never runs on a queue that is gone.
    if (!CallLater(&FTurns, [this] { DispatchNext(); }))
        FDraining = false;
}

void TSocketIoQueueHandler::DispatchNext()
{
    // Paused, cleared or signed out since the turn was scheduled: the events wait.
    if (!FCanProcessing || FQueue.empty() || !FSignedIn()) {
        FDraining = false;
        RunQueueEnd();
        return;
    }
    const TSocketIoEvent event = std::move(FQueue.front());
    FQueue.pop_front();
    // The queue stays draining while the handler runs, so an event that arrives meanwhile waits
    // for it. A handler that clears, pauses or destroys this queue is safe: nothing of this
    // object is touched after the dispatch unless its lifetime goes on.
    const TLifetimeToken alive = FLifetime.Token();
    RunLogged(QStringLiteral("A live event's handler"), [&] { FDispatch(event); });
    if (alive.IsAlive()) {
        FDraining = false;
        StartThread();
        if (!FDraining)
            RunQueueEnd();
    }
}

void TSocketIoQueueHandler::AtQueueEnd(std::function<void()> AWork)
{
    DALVENOR_CHECK(WindowMessages::IsGuiThread(), return );
    if (!AWork)
        return;
    if (FDraining) {
        FAtQueueEnd.push_back(std::move(AWork));
        return;
    }
    AWork();
}

void TSocketIoQueueHandler::RunQueueEnd()
{
    // The queue is not draining now: a work that asks for another has it run at once.
    std::vector<std::function<void()>> works = std::exchange(FAtQueueEnd, {});
    for (std::function<void()> &work : works)
        RunLogged(QStringLiteral("The work after a burst of live events"), work);
}

void TSocketIoQueueHandler::ClearQueue()
{
    FQueue.clear();
}

void TSocketIoQueueHandler::SetCanProcessing(bool AValue)
{
    FCanProcessing = AValue;
    if (AValue)
        StartThread();
}

void TWindowsMessageQueueHandler::ProcessMessages()
{
    while (!FQueue.empty()) {
        std::function<void()> send = std::move(FQueue.front());
        FQueue.pop_front();
        send();
    }
}

void TPreDeliveryPossibleQueueHandler::Enqueue(double AOrderId)
{
    FQueue.push_back(AOrderId);
}

void TPreDeliveryPossibleQueueHandler::Dequeue()
{
    if (FQueue.empty())
        return;
    UmReadPreDeliveryPossible message;
    message.OrderId = FQueue.front();
    FQueue.pop_front();
    WindowMessages::Send(message);
}

void TPreDeliveryPossibleQueueHandler::ClearQueue()
{
    FQueue.clear();
}

bool TPreDeliveryPossibleQueueHandler::Holds(double AOrderId) const
{
    return std::find(FQueue.begin(), FQueue.end(), AOrderId) != FQueue.end();
}

namespace {
struct TProgramQueues
{
    std::unique_ptr<TSocketIoQueueHandler> Socket;
    std::unique_ptr<TWindowsMessageQueueHandler> Messages;
    std::unique_ptr<TPreDeliveryPossibleQueueHandler> PreDelivery;
};
TProgramQueues &ProgramQueues()
{
    static TProgramQueues queues;
    return queues;
}
} // namespace

TSocketIoQueueHandler &SocketIoQueueHandler()
{
    auto &q = ProgramQueues().Socket;
    if (!q)
        q = std::make_unique<TSocketIoQueueHandler>();
    return *q;
}

TWindowsMessageQueueHandler &WindowsMessageQueueHandler()
{
    auto &q = ProgramQueues().Messages;
    if (!q)
        q = std::make_unique<TWindowsMessageQueueHandler>();
    return *q;
}

TPreDeliveryPossibleQueueHandler &PreDeliveryPossibleQueueHandler()
{
    auto &q = ProgramQueues().PreDelivery;
    if (!q)
        q = std::make_unique<TPreDeliveryPossibleQueueHandler>();
    return *q;
}

void FlushEventQueues()
{
    TProgramQueues &queues = ProgramQueues();
    if (queues.Socket)
        queues.Socket->ClearQueue();
    if (queues.PreDelivery)
        queues.PreDelivery->ClearQueue();
    // Nothing of the old store shows or sounds any more: the waiting status popups, the one on
    // screen and a pending reservation reload go with it.
    DeliveryStatusModalQueueHandler().ClearQueue();
    TFrmStatusMessage::Discard();
    SocketEvent().ResetForStore();
}

void FreeEventQueues()
{
    TProgramQueues &queues = ProgramQueues();
    queues.Socket.reset();
    queues.Messages.reset();
    queues.PreDelivery.reset();
    DeliveryStatusModalQueueHandler().ClearQueue();
    TFrmStatusMessage::FreeStatus();
    TFrmAdditionalAlarmMessages::FreeFrame();
    // The history files still being written reach the disk before the program ends.
    HistoryHandlers().FlushFiles();
}
