#include "UDataAccess.SocketIOClients.h"

#include "UDataAccess.SocketIOConnections.h"
#include "ULifetimes.h"
#include "ULoggers.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QThread>

namespace {

// The I/O thread only runs non-blocking socket work, so it always ends promptly.
constexpr unsigned long kThreadStopWaitMs = 5000;

} // namespace

TSocketIoClient::TSocketIoClient(QObject *AOwner)
    : QObject(AOwner), FFlow(std::make_shared<TSocketIoFlow>())
{
    FThread = std::make_unique<QThread>();
    FThread->setObjectName(QStringLiteral("socket.io"));
    // Runs on the I/O thread: hands a batch to the GUI thread. The client outlives its thread
    // (its destructor stops the thread first), so the target is alive here; a batch still queued
    // when the client goes is dropped with the client's posted events.
    auto sink = [this](quint64 generation, std::vector<TSocketIoInbound> items) {
        QMetaObject::invokeMethod(
            this,
            [this, generation, items = std::move(items)]() mutable {
                Deliver(generation, std::move(items));
            },
            Qt::QueuedConnection);
    };
    FWorker = new TSocketIoWorker(sink, FFlow);
    FWorker->moveToThread(FThread.get());
    connect(FThread.get(), &QThread::finished, FWorker, &QObject::deleteLater);
    FThread->start();
}

TSocketIoClient::~TSocketIoClient()
{
    ++FGeneration;
    StopThread();
}

void TSocketIoClient::StopThread()
{
    if (!FThread)
        return;
    QMetaObject::invokeMethod(FWorker, [] { QThread::currentThread()->quit(); },
                              Qt::QueuedConnection);
    if (!FThread->wait(kThreadStopWaitMs)) {
        // Never expected; a running QThread must not be destroyed, so it is left behind.
        LogSocketToFile(TLogLevel::llError, QStringLiteral("SOCKETIO_THREAD_STOP_FAILED"),
                        FName + QStringLiteral(" : socket thread did not stop in time."));
        (void)FThread.release();
    }
    FThread.reset();
    FWorker = nullptr;
}

bool TSocketIoClient::SetCaCertificatesFile(const QString &APath)
{
    FExtraCaCertificates = QSslCertificate::fromPath(APath, QSsl::Pem);
    return !FExtraCaCertificates.isEmpty();
}

bool TSocketIoClient::Connect(const QString &AHost, const QString &APath, quint32 APort,
                              const QString &AAuthorization)
{
    if (FState != csIdle)
        QMetaObject::invokeMethod(FWorker, [w = FWorker] { w->CloseCurrent(); },
                                  Qt::QueuedConnection);
    ++FGeneration;
    FState = csIdle;
    FWebSocketUpgraded = false;
    FSessionId.clear();
    FPingInterval = 25000;
    FPingTimeOut = 30000;

    TSocketIoSessionConfig config;
    QString error;
    if (!MakeSocketIoEndpoint(AHost, APath, APort, AAuthorization, FSocketIoVersion, FUseSSL,
                              config.Endpoint, error)) {
        SetLastSocketError(error);
        return false;
    }
    FUseSSL = config.Endpoint.UseSsl;
    config.Generation = FGeneration;
    config.Name = FName;
    config.Version = FSocketIoVersion;
    config.ExtraCaCertificates = FExtraCaCertificates;
    FState = csConnecting;
    QMetaObject::invokeMethod(FWorker, [w = FWorker, config] { w->Open(config); },
                              Qt::QueuedConnection);
    return true;
}

bool TSocketIoClient::Connected() const
{
    return FState != csIdle;
}

void TSocketIoClient::Disconnect()
{
    ++FGeneration;
    if (FState != csIdle)
        QMetaObject::invokeMethod(FWorker, [w = FWorker] { w->CloseCurrent(); },
                                  Qt::QueuedConnection);
    FState = csIdle;
    FWebSocketUpgraded = false;
    LogSocketToFile(TLogLevel::llInfo, QStringLiteral("SOCKETIO_DISCONNECTED"),
                    QStringLiteral("websocket disconnected."));
}

void TSocketIoClient::Post(const QByteArray &AText)
{
    if (FState == csIdle) {
        LogSocketToFile(TLogLevel::llError, QStringLiteral("SOCKETIO_EMIT_FAILED"),
                        FName + QStringLiteral(" Emit Failed = the socket is not connected"));
        return;
    }
    QMetaObject::invokeMethod(
        FWorker,
        [w = FWorker, generation = FGeneration, text = AText, name = FName] {
            w->Send(generation, text, name);
        },
        Qt::QueuedConnection);
}

void TSocketIoClient::JoinNamespace(const QString &ANamespace, const QString &AToken)
{
    Post(JoinNamespacePacket(ANamespace, AToken, FSocketIoVersion));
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
    nlohmann::ordered_json value;
    try {
        value = nlohmann::ordered_json::parse(AMessage.toStdString());
    } catch (const std::exception &e) {
        LogSocketToFile(TLogLevel::llError, QStringLiteral("SOCKETIO_EMIT_FAILED"),
                        FName + QStringLiteral(" Emit Failed = ") + QString::fromUtf8(e.what()));
        return;
    }
    Emit(ANamespace, AEvent, value);
}

void TSocketIoClient::Emit(const QString &ANamespace, const QString &AEvent,
                           const nlohmann::ordered_json &AObject)
{
    QByteArray text;
    try {
        text = EventPacket(ANamespace, AEvent, AObject);
    } catch (const std::exception &e) {
        LogSocketToFile(TLogLevel::llError, QStringLiteral("SOCKETIO_EMIT_FAILED"),
                        FName + QStringLiteral(" Emit Failed = ") + QString::fromUtf8(e.what()));
        return;
    }
    Post(text);
}

QString TSocketIoClient::GetLastErrorMessage()
{
    return LastSocketError();
}

void TSocketIoClient::Deliver(quint64 AGeneration, std::vector<TSocketIoInbound> AItems)
{
    // Flow accounting first, so the I/O thread is resumed even when a handler below destroys
    // the client; the flow state outlives the client through this reference.
    const std::shared_ptr<TSocketIoFlow> flow = FFlow;
    qint64 bytes = 0;
    for (const TSocketIoInbound &item : AItems)
        bytes += item.Bytes;
    struct TDrain
    {
        TSocketIoFlow &Flow;
        qint64 Bytes;
        int Items;
        ~TDrain()
        {
            Flow.PendingBytes -= Bytes;
            Flow.PendingItems -= Items;
        }
    } drain{*flow, bytes, static_cast<int>(AItems.size())};

    // A handler may destroy this client; nothing of it is touched afterwards.
    const TLifetimeToken self = TLifetimeToken::Of(this);
    for (TSocketIoInbound &item : AItems) {
        if (!self.IsAlive())
            return;
        const bool isCurrent = AGeneration == FGeneration;
        // Events already received are delivered even after Disconnect; everything else of an
        // older connection is stale.
        if (!isCurrent && item.Kind != TSocketIoInbound::ikEvent)
            continue;
        switch (item.Kind) {
        case TSocketIoInbound::ikUpgraded:
            FWebSocketUpgraded = true;
            break;
        case TSocketIoInbound::ikConnected:
            FState = csOpen;
            FSessionId = item.Open.Sid;
            FPingInterval = item.Open.PingIntervalMs;
            FPingTimeOut = item.Open.PingTimeoutMs;
            if (OnSocketIoConnected)
                OnSocketIoConnected(this);
            break;
        case TSocketIoInbound::ikNamespaceJoined:
            if (OnSocketIoNamespaceJoined)
                OnSocketIoNamespaceJoined(this, item.Namespace);
            break;
        case TSocketIoInbound::ikEvent:
            if (OnSocketIoEvent)
                OnSocketIoEvent(this, item.Namespace, item.EventName, item.Data);
            break;
        case TSocketIoInbound::ikError:
            if (OnSocketIoError)
                OnSocketIoError(this, item.Namespace, item.Data);
            break;
        case TSocketIoInbound::ikWebSocketError:
            if (OnWebSocketError)
                OnWebSocketError(this, item.Data);
            break;
        case TSocketIoInbound::ikEnded:
            ReportEnded(item.Data);
            break;
        }
    }
    if (self.IsAlive() && flow->IsPaused.load() && flow->IsBelowLowWater()
        && flow->IsPaused.exchange(false))
        QMetaObject::invokeMethod(FWorker, [w = FWorker] { w->ResumeReading(); },
                                  Qt::QueuedConnection);
}

void TSocketIoClient::ReportEnded(const QString &AMessage)
{
    FState = csIdle;
    FWebSocketUpgraded = false;
    // The generation moves on so nothing more of this connection is taken for current.
    ++FGeneration;
    LogSocketToFile(TLogLevel::llDebug, QStringLiteral("SOCKETIO_DATA_THREAD_TERMINATED"),
                    AMessage);
    UmSocketDisconnected message;
    message.Message = AMessage;
    WindowMessages::Send(message);
}
