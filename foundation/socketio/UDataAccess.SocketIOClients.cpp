#include "UDataAccess.SocketIOClients.h"

#include "UDataAccess.SocketIOConnections.h"
#include "UGuiThreadCalls.h"
#include "ULifetimes.h"
#include "ULoggers.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QSslCertificate>
#include <QThread>

namespace {

// The I/O thread only runs non-blocking socket work, so it always ends promptly.
constexpr unsigned long kThreadStopWaitMs = 5000;

} // namespace

TSocketIoClient::TSocketIoClient(QObject *AOwner)
    : QObject(AOwner), FChannel(std::make_shared<TSocketIoChannel>())
{
    FThread = std::make_unique<QThread>();
    FThread->setObjectName(QStringLiteral("socket.io"));
    FWorker = new TSocketIoWorker(FChannel);
    FWorker->moveToThread(FThread.get());
    connect(FThread.get(), &QThread::finished, FWorker, &QObject::deleteLater);
    // The inbound wake runs on the I/O thread and queues one delivery on the GUI thread. The
    // client outlives its thread (the destructor clears the wakers and stops the thread first);
    // a delivery still queued when the client goes is dropped with the client's posted events.
    // The outbound wake runs on the GUI thread and queues the commands' turn on the I/O thread.
    FChannel->SetWakers([this] { CallLater(this, [this] { DeliverPending(); }); },
                        [w = FWorker] { CallLater(w, [w] { w->RunCommands(); }); });
    FThread->start();
}

TSocketIoClient::~TSocketIoClient()
{
    ++FGeneration;
    if (FState != csIdle) {
        LogStopped(true);
        FChannel->PutCommand(TSocketIoCommand::Of(TSocketIoCommand::ckClose));
    }
    StopThread();
}

void TSocketIoClient::StopThread()
{
    if (!FThread)
        return;
    // Commands still waiting are carried out first: the quit comes after their turn.
    FChannel->SetWakers({}, {});
    CallLater(FWorker, [w = FWorker] { w->RunCommands(); });
    CallLater(FWorker, [] { QThread::currentThread()->quit(); });
    if (!FThread->wait(kThreadStopWaitMs)) {
        // Never expected; a running QThread must not be destroyed, so it is left behind.
        LogSocketToFile(TLogLevel::llError, QStringLiteral("SOCKETIO_THREAD_STOP_FAILED"),
                        FName + QStringLiteral(" : socket thread did not stop in time."));
        (void)FThread.release();
    }
    FThread.reset();
    FWorker = nullptr;
}

void TSocketIoClient::LogStopped(bool AIsDataThreadStopped)
{
    // The keep-alive of Engine.IO 3 has a ping timer of its own, stopped with the connection.
    if (FSocketIoVersion == TSocketIoVersion::siv2)
        LogSocketToFile(TLogLevel::llDebug, QStringLiteral("SOCKETIO_THREAD_FORCE_TERMINATED"),
                        FName + QStringLiteral(" : ping thread has been force terimnated."));
    if (AIsDataThreadStopped)
        LogSocketToFile(TLogLevel::llDebug, QStringLiteral("SOCKETIO_THREAD_FORCE_TERMINATED"),
                        FName + QStringLiteral(" : data thread has been force terimnated."));
}

bool TSocketIoClient::SetCaCertificatesFile(const QString &APath)
{
    // Read here only to tell a file without certificates; a handshake reads the file again only
    // when the system's certificates did not lead to the server's.
    const bool hasCertificates = !QSslCertificate::fromPath(APath, QSsl::Pem).isEmpty();
    FExtraCaFile = hasCertificates ? APath : QString();
    return hasCertificates;
}

bool TSocketIoClient::Connect(const QString &AHost, const QString &APath, quint32 APort,
                              const QString &AAuthorization)
{
    if (FState != csIdle)
        FChannel->PutCommand(TSocketIoCommand::Of(TSocketIoCommand::ckClose));
    ++FGeneration;
    FState = csIdle;
    FWebSocketUpgraded = false;
    FSessionId.clear();
    FPingInterval = 25000;
    FPingTimeOut = 30000;

    auto config = std::make_shared<TSocketIoSessionConfig>();
    QString error;
    if (!MakeSocketIoEndpoint(AHost, APath, APort, AAuthorization, FSocketIoVersion, FUseSSL,
                              config->Endpoint, error)) {
        SetLastSocketError(error);
        return false;
    }
    FUseSSL = config->Endpoint.UseSsl;
    config->Generation = FGeneration;
    config->Name = FName;
    config->Version = FSocketIoVersion;
    config->ExtraCaFile = FExtraCaFile;
    config->HandshakeTimeoutMs = FConnectTimeOut;
    FState = csConnecting;
    TSocketIoCommand open = TSocketIoCommand::Of(TSocketIoCommand::ckOpen, FGeneration);
    open.Config = std::move(config);
    FChannel->PutCommand(std::move(open));
    return true;
}

bool TSocketIoClient::Connected() const
{
    return FState != csIdle;
}

void TSocketIoClient::Disconnect()
{
    ++FGeneration;
    if (FState != csIdle) {
        LogStopped(true);
        FChannel->PutCommand(TSocketIoCommand::Of(TSocketIoCommand::ckClose));
    }
    FState = csIdle;
    FWebSocketUpgraded = false;
    LogSocketToFile(TLogLevel::llInfo, QStringLiteral("SOCKETIO_DISCONNECTED"),
                    QStringLiteral("websocket disconnected."));
}

void TSocketIoClient::SendPacket(const QByteArray &AText)
{
    if (FState == csIdle) {
        LogEmitDropped(FName, QStringLiteral("the socket is not connected"));
        return;
    }
    // The frame is finished here. On an open connection it leaves from this thread at once,
    // without waking the I/O thread; otherwise the I/O thread writes it.
    QByteArray frame = EncodeFrame(AText, TWebSocketFrameKind::wfkText);
    switch (FChannel->WriteDirect(FGeneration, frame)) {
    case TSocketIoWire::drWritten:
        return;
    case TSocketIoWire::drFailed:
        // The write failed on an open connection; the I/O thread ends the session.
        LogEmitDropped(FName, QStringLiteral("the write failed"));
        [[fallthrough]];
    case TSocketIoWire::drWaiting:
        FChannel->PutCommand(TSocketIoCommand::Of(TSocketIoCommand::ckDrain, FGeneration));
        return;
    case TSocketIoWire::drNotTaken:
        break;
    }
    TSocketIoCommand send = TSocketIoCommand::Of(TSocketIoCommand::ckSend, FGeneration);
    send.Frame = std::move(frame);
    send.Name = FName;
    FChannel->PutCommand(std::move(send));
}

void TSocketIoClient::JoinNamespace(const QString &ANamespace, const QString &AToken)
{
    SendPacket(JoinNamespacePacket(ANamespace, AToken, FSocketIoVersion));
}

void TSocketIoClient::JoinRoom(const QString &ANamespace, qint64 ARoomId)
{
    Emit(ANamespace, QStringLiteral("ROOM_JOIN"), nlohmann::ordered_json{{"room", ARoomId}});
}

void TSocketIoClient::LeaveRoom(const QString &ANamespace, qint64 ARoomId)
{
    Emit(ANamespace, QStringLiteral("ROOM_LEAVE"), nlohmann::ordered_json{{"room", ARoomId}});
}

void TSocketIoClient::Emit(const QString &ANamespace, const QString &AEvent,
                           const QString &AMessage)
{
    const QByteArray text = AMessage.toUtf8();
    QString error;
    if (!IsPacketJson(text, &error)) {
        LogEmitDropped(FName, error);
        return;
    }
    SendPacket(EventPacketWithText(ANamespace, AEvent, text));
}

void TSocketIoClient::Emit(const QString &ANamespace, const QString &AEvent,
                           const nlohmann::ordered_json &AObject)
{
    QByteArray text;
    try {
        text = EventPacket(ANamespace, AEvent, AObject);
    } catch (const std::exception &e) {
        LogEmitDropped(FName, QString::fromUtf8(e.what()));
        return;
    }
    SendPacket(text);
}

QString TSocketIoClient::GetLastErrorMessage()
{
    return LastSocketError();
}

void TSocketIoClient::DeliverPending()
{
    if (FIsDelivering) {
        // A handler runs the event loop: what woke this call is taken once the current items
        // are delivered (the channel wakes no more until then).
        FIsDeliveryAsked = true;
        return;
    }
    FIsDelivering = true;
    FIsDeliveryAsked = false;
    // The channel outlives the client through this reference, so what was taken is counted off
    // and parsing resumes even when a handler below destroys the client.
    const std::shared_ptr<TSocketIoChannel> channel = FChannel;
    const TLifetimeToken self = TLifetimeToken::Of(this);
    // One batch, then back to the event loop (input, painting, timers) before the next one.
    bool hasMore = false;
    std::vector<TSocketIoInbound> items =
        channel->TakeInbound(TSocketIoChannel::kMaxTakenItems, hasMore);
    for (TSocketIoInbound &item : items) {
        if (!self.IsAlive())
            break;
        Deliver(item);
        // The event's data goes now unless its handler kept a copy.
        item.Data = TJsonPayload();
    }
    channel->CountOff(static_cast<int>(items.size()));
    channel->GiveBack(std::move(items));
    if (!self.IsAlive())
        return;
    FIsDelivering = false;
    if (hasMore || FIsDeliveryAsked)
        CallLater(this, [this] { DeliverPending(); });
}

void TSocketIoClient::Deliver(TSocketIoInbound &AItem)
{
    // Events already received (and those left out) are delivered even after Disconnect;
    // everything else of an older connection is stale.
    if (AItem.Generation != FGeneration && AItem.Kind != TSocketIoInbound::ikEvent
        && AItem.Kind != TSocketIoInbound::ikEventLeftOut)
        return;
    switch (AItem.Kind) {
    case TSocketIoInbound::ikUpgraded:
        FWebSocketUpgraded = true;
        break;
    case TSocketIoInbound::ikConnected:
        FState = csOpen;
        FSessionId = AItem.Open.Sid;
        FPingInterval = AItem.Open.PingIntervalMs;
        FPingTimeOut = AItem.Open.PingTimeoutMs;
        if (OnSocketIoConnected)
            OnSocketIoConnected(this);
        break;
    case TSocketIoInbound::ikNamespaceJoined:
        if (OnSocketIoNamespaceJoined)
            OnSocketIoNamespaceJoined(this, AItem.Namespace);
        break;
    case TSocketIoInbound::ikEvent:
        if (OnSocketIoEvent)
            OnSocketIoEvent(this, AItem.Namespace, AItem.EventName, AItem.Data);
        break;
    case TSocketIoInbound::ikEventLeftOut:
        if (OnSocketIoEventLeftOut)
            OnSocketIoEventLeftOut(this, AItem.Namespace, AItem.Message);
        break;
    case TSocketIoInbound::ikError:
        if (OnSocketIoError)
            OnSocketIoError(this, AItem.Namespace, AItem.Message);
        break;
    case TSocketIoInbound::ikWebSocketError:
        if (OnWebSocketError)
            OnWebSocketError(this, AItem.Message);
        break;
    case TSocketIoInbound::ikEnded:
        ReportEnded(AItem.Message);
        break;
    }
}

void TSocketIoClient::ReportEnded(const QString &AMessage)
{
    FState = csIdle;
    FWebSocketUpgraded = false;
    // The generation moves on so nothing more of this connection is taken for current.
    ++FGeneration;
    LogSocketToFile(TLogLevel::llDebug, QStringLiteral("SOCKETIO_DATA_THREAD_TERMINATED"),
                    AMessage);
    // The connection ended by itself; its keep-alive stops with it.
    LogStopped(false);
    UmSocketDisconnected message;
    message.Message = AMessage;
    WindowMessages::Send(message);
}
