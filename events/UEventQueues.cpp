#include "UEventQueues.h"

#include "UChecks.h"
#include "UHandOvers.h"
#include "ULoggers.h"
#include "USocketEvents.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <memory>
#include <utility>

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
    std::lock_guard guard(FShared->Lock);
    FShared->Queue.clear();
    ++FShared->Generation;
}

void TSocketIoQueueHandler::Enqueue(const QString &ANamespace, const QString &AEvent,
                                    const QString &AMessage)
{
    DALVENOR_CHECK(WindowMessages::IsGuiThread(), return );
    {
        std::lock_guard guard(FShared->Lock);
        FShared->Queue.push_back(std::make_unique<TSocketIoEvent>(ANamespace, AEvent, AMessage));
    }
    StartThread();
}

void TSocketIoQueueHandler::StartThread()
{
    if (FDraining || !FCanProcessing.load() || Count() == 0 || !FSignedIn())
        return;
    FDraining = true;
    // The worker only takes the head event; the GUI thread dispatches it in the answer.
    HandOverPool().Run(
        FLifetime.Token(),
        [shared = FShared]() -> TTaken {
            std::lock_guard guard(shared->Lock);
            TTaken taken;
            taken.Generation = shared->Generation;
            if (!shared->Queue.empty()) {
                taken.Event = std::shared_ptr<TSocketIoEvent>(shared->Queue.front().release());
                shared->Queue.pop_front();
            }
            return taken;
        },
        [this](TTaken ATaken) { Delivered(std::move(ATaken)); },
        [this](const TWorkError &AError) {
            FDraining = false;
            LoggerHandler().Error(
                QStringLiteral("SOCKET_QUEUE"),
                QStringLiteral("Taking a live event failed: %1").arg(AError.Message));
            StartThread();
        });
}

void TSocketIoQueueHandler::Delivered(TTaken ATaken)
{
    if (!ATaken.Event) {
        FDraining = false;
        return;
    }
    bool flushed = false;
    {
        std::lock_guard guard(FShared->Lock);
        flushed = ATaken.Generation != FShared->Generation;
        if (!flushed && (!FCanProcessing.load() || !FSignedIn())) {
            // Paused (or signed out) meanwhile: it stays first in line.
            FShared->Queue.push_front(std::make_unique<TSocketIoEvent>(*ATaken.Event));
            FDraining = false;
            return;
        }
    }
    if (flushed) {
        // Flushed while in the worker's hand: the old store's event is dropped, and events
        // queued after the flush go on.
        FDraining = false;
        StartThread();
        return;
    }
    // The queue stays draining while the handler runs: an event that arrives meanwhile (in the
    // event loop of a modal window the handler opened) waits until the handler has returned, so
    // handlers never overlap. A handler that flushes, pauses or destroys this queue is safe:
    // nothing of this object is touched after the dispatch unless its lifetime goes on.
    const TLifetimeToken alive = FLifetime.Token();
    try {
        FDispatch(*ATaken.Event);
    } catch (const std::exception &AError) {
        LoggerHandler().Error(QStringLiteral("SOCKET_QUEUE"),
                              QStringLiteral("A live event's handler failed: %1")
                                  .arg(QString::fromUtf8(AError.what())));
    } catch (...) {
        LoggerHandler().Error(QStringLiteral("SOCKET_QUEUE"),
                              QStringLiteral("A live event's handler failed"));
    }
    if (alive.IsAlive()) {
        FDraining = false;
        StartThread();
    }
}

void TSocketIoQueueHandler::ClearQueue()
{
    std::lock_guard guard(FShared->Lock);
    FShared->Queue.clear();
}

void TSocketIoQueueHandler::Flush()
{
    std::lock_guard guard(FShared->Lock);
    FShared->Queue.clear();
    ++FShared->Generation;
}

void TSocketIoQueueHandler::SetCanProcessing(bool AValue)
{
    FCanProcessing.store(AValue);
    if (AValue)
        StartThread();
}

int TSocketIoQueueHandler::Count() const
{
    std::lock_guard guard(FShared->Lock);
    return static_cast<int>(FShared->Queue.size());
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
        queues.Socket->Flush();
    if (queues.PreDelivery)
        queues.PreDelivery->ClearQueue();
}

void FreeEventQueues()
{
    TProgramQueues &queues = ProgramQueues();
    queues.Socket.reset();
    queues.Messages.reset();
    queues.PreDelivery.reset();
    FreeSocketEvent();
}
