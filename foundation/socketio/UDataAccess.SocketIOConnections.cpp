#include "UDataAccess.SocketIOConnections.h"

#include "ULoggers.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <mutex>

namespace {

constexpr qint64 kReadChunkBytes = 64 * 1024;
// What Qt buffers for us while reading is paused; TCP holds back the rest.
constexpr qint64 kSocketReadBufferBytes = 256 * 1024;
constexpr size_t kMaxBatchItems = 256;
// How long a closing connection waits for the server's answer to its close frame.
constexpr int kCloseWaitMs = 1000;

std::mutex &LastErrorLock()
{
    static std::mutex lock;
    return lock;
}

QString &LastErrorText()
{
    static QString text;
    return text;
}

QString CloseCodeText(const QByteArray &APayload)
{
    if (APayload.size() < 2)
        return QStringLiteral("The server closed the connection");
    const int code = (quint8(APayload[0]) << 8) | quint8(APayload[1]);
    QString text = QStringLiteral("The server closed the connection (%1").arg(code);
    const QByteArray reason = APayload.mid(2);
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + QString::fromUtf8(reason);
    return text + QLatin1Char(')');
}

} // namespace

void SetLastSocketError(const QString &AText)
{
    std::lock_guard guard(LastErrorLock());
    LastErrorText() = AText;
}

QString LastSocketError()
{
    std::lock_guard guard(LastErrorLock());
    return LastErrorText();
}

void LogSocketToFile(TLogLevel ALevel, const QString &ACode, const QString &AMessage)
{
    const std::shared_ptr<ILogger> logger = LoggerHandler().GetLogger(kLocalFileLoggerNamespace);
    if (!logger)
        return;
    switch (ALevel) {
    case TLogLevel::llTrace:
        logger->Trace(ACode, AMessage, QString());
        break;
    case TLogLevel::llDebug:
        logger->Debug(ACode, AMessage, QString());
        break;
    case TLogLevel::llWarn:
        logger->Warn(ACode, AMessage, QString());
        break;
    case TLogLevel::llError:
        logger->Error(ACode, AMessage, QString());
        break;
    case TLogLevel::llFatal:
        logger->Fatal(ACode, AMessage, QString());
        break;
    default: logger->Info(ACode, AMessage, QString()); break;
    }
}

TSocketIoSession::TSocketIoSession(TSocketIoSessionConfig AConfig, TSocketIoBatchSink ASink,
                                   std::shared_ptr<TSocketIoFlow> AFlow, QObject *AParent)
    : QObject(AParent), FConfig(std::move(AConfig)), FSink(std::move(ASink)),
      FFlow(std::move(AFlow))
{
}

TSocketIoSession::~TSocketIoSession()
{
    if (FSocket)
        FSocket->abort();
}

void TSocketIoSession::Start()
{
    const TSocketIoEndpoint &endpoint = FConfig.Endpoint;
    FHandshakeTimer = new QTimer(this);
    FHandshakeTimer->setSingleShot(true);
    connect(FHandshakeTimer, &QTimer::timeout, this,
            [this] { Fail(QStringLiteral("Timed out while connecting to the socket server")); });
    FWatchdog = new QTimer(this);
    FWatchdog->setSingleShot(true);
    connect(FWatchdog, &QTimer::timeout, this, [this] { Fail(QStringLiteral("ping timeout")); });

    if (endpoint.UseSsl) {
        auto *ssl = new QSslSocket(this);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (!FConfig.ExtraCaCertificates.isEmpty())
            tls.setCaCertificates(QSslConfiguration::systemCaCertificates()
                                  + FConfig.ExtraCaCertificates);
        ssl->setSslConfiguration(tls);
        ssl->setPeerVerifyName(endpoint.Host);
        connect(ssl, &QSslSocket::encrypted, this, &TSocketIoSession::OnTransportReady);
        connect(ssl, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errors) {
            QStringList texts;
            for (const QSslError &error : errors)
                texts << error.errorString();
            FTlsErrors = texts.join(QStringLiteral("; "));
        });
        FSocket = ssl;
    } else {
        FSocket = new QTcpSocket(this);
        connect(FSocket, &QTcpSocket::connected, this, &TSocketIoSession::OnTransportReady);
    }
    FSocket->setReadBufferSize(kSocketReadBufferBytes);
    connect(FSocket, &QTcpSocket::readyRead, this, &TSocketIoSession::OnReadyRead);
    connect(FSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (FState == ssClosing) {
            Finish();
            return;
        }
        QString text = FSocket->errorString();
        if (!FTlsErrors.isEmpty())
            text = FTlsErrors;
        DrainAndFail(text);
    });
    connect(FSocket, &QTcpSocket::disconnected, this, [this] {
        if (FState == ssClosing) {
            Finish();
            return;
        }
        DrainAndFail(QStringLiteral("The remote host closed the connection"));
    });

    FHandshakeTimer->start(FConfig.HandshakeTimeoutMs);
    if (endpoint.UseSsl)
        static_cast<QSslSocket *>(FSocket)->connectToHostEncrypted(endpoint.Host, endpoint.Port);
    else
        FSocket->connectToHost(endpoint.Host, endpoint.Port);
}

void TSocketIoSession::OnTransportReady()
{
    if (FState != ssConnecting)
        return;
    FState = ssUpgrading;
    FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    FKey = MakeWebSocketKey();
    FSocket->write(
        BuildUpgradeRequest(FConfig.Endpoint.Host, FConfig.Endpoint.PathAndQuery, FKey.Key));
}

void TSocketIoSession::OnReadyRead()
{
    ReadAvailable(false);
}

void TSocketIoSession::ReadAvailable(bool AIgnorePause)
{
    if (FInReadLoop)
        return;
    FInReadLoop = true;
    while ((FState == ssUpgrading || FState == ssOpen || FState == ssClosing)
           && (AIgnorePause || !FFlow->IsPaused.load()) && FSocket->bytesAvailable() > 0)
        ProcessChunk(FSocket->read(kReadChunkBytes));
    FInReadLoop = false;
    Flush();
}

void TSocketIoSession::DrainAndFail(const QString &AError)
{
    // What the server sent before the connection went is still delivered.
    ReadAvailable(true);
    Fail(AError);
}

void TSocketIoSession::ResumeReading()
{
    OnReadyRead();
}

void TSocketIoSession::ProcessChunk(const QByteArray &AChunk)
{
    if (FState != ssUpgrading) {
        FFrames.Append(AChunk);
        ProcessFrames();
        return;
    }
    FHandshake.Append(AChunk);
    switch (FHandshake.Parse()) {
    case TWebSocketHandshakeReader::hsNeedMore:
        return;
    case TWebSocketHandshakeReader::hsError: {
        const QString error = FHandshake.ErrorText();
        Add(TSocketIoInbound::Make(TSocketIoInbound::ikWebSocketError, {}, {}, error));
        Fail(error);
        return;
    }
    case TWebSocketHandshakeReader::hsComplete:
        break;
    }
    const QString error = CheckHandshakeHeaders(FHandshake.Lines(), FKey.ExpectedAccept);
    if (!error.isEmpty()) {
        Add(TSocketIoInbound::Make(TSocketIoInbound::ikWebSocketError, {}, {}, error));
        Fail(error);
        return;
    }
    FState = ssOpen;
    FHandshakeTimer->stop();
    SetLastSocketError(QString());
    Add(TSocketIoInbound::Make(TSocketIoInbound::ikUpgraded));
    for (const QByteArray &text : FWaitingTexts)
        WriteFrame(text, TWebSocketFrameKind::wfkText);
    FWaitingTexts.clear();
    FFrames.Append(FHandshake.TakeRemainder());
    ProcessFrames();
}

bool TSocketIoSession::ProcessFrames()
{
    TWebSocketMessage message;
    while (FState == ssOpen || FState == ssClosing) {
        switch (FFrames.Next(message)) {
        case TWebSocketFrameReader::rsNeedMore:
            return true;
        case TWebSocketFrameReader::rsError:
            Fail(FFrames.ErrorText());
            return false;
        case TWebSocketFrameReader::rsMessage:
            break;
        }
        switch (message.Kind) {
        case TWebSocketFrameKind::wfkClose:
            HandleServerClose(message.Payload);
            return false;
        case TWebSocketFrameKind::wfkPing:
            if (FState == ssOpen)
                WriteFrame(message.Payload, TWebSocketFrameKind::wfkPong);
            break;
        case TWebSocketFrameKind::wfkPong:
        case TWebSocketFrameKind::wfkContinuation:
            break;
        case TWebSocketFrameKind::wfkText:
        case TWebSocketFrameKind::wfkBinary:
            if (FState == ssOpen)
                HandleText(message.Payload);
            break;
        }
    }
    return false;
}

void TSocketIoSession::HandleText(const QByteArray &AText)
{
    TSocketIoPacket packet = ParseSocketIoText(AText);
    switch (packet.Kind) {
    case TSocketIoPacketKind::spkIgnored:
        return;
    case TSocketIoPacketKind::spkOpen: {
        FPingIntervalMs = packet.Open.PingIntervalMs;
        FPingTimeoutMs = packet.Open.PingTimeoutMs;
        TSocketIoInbound item = TSocketIoInbound::Make(TSocketIoInbound::ikConnected);
        item.Open = packet.Open;
        Add(std::move(item));
        if (FConfig.Version == TSocketIoVersion::siv4) {
            RestartWatchdog();
        } else {
            WriteFrame(QByteArrayView("2"), TWebSocketFrameKind::wfkText);
            if (!FPingTimer) {
                FPingTimer = new QTimer(this);
                connect(FPingTimer, &QTimer::timeout, this, [this] {
                    if (FState == ssOpen)
                        WriteFrame(QByteArrayView("2"), TWebSocketFrameKind::wfkText);
                });
            }
            FPingTimer->start(FPingIntervalMs);
        }
        return;
    }
    case TSocketIoPacketKind::spkPing:
        if (FConfig.Version == TSocketIoVersion::siv4) {
            WriteFrame(QByteArrayView("3"), TWebSocketFrameKind::wfkText);
            RestartWatchdog();
        }
        return;
    case TSocketIoPacketKind::spkNamespaceJoined:
        Add(TSocketIoInbound::Make(TSocketIoInbound::ikNamespaceJoined, std::move(packet.Namespace)));
        return;
    case TSocketIoPacketKind::spkError: {
        SetLastSocketError(packet.Message);
        const bool isConnectError = AText.startsWith("44");
        const QString message = packet.Message;
        Add(TSocketIoInbound::Make(TSocketIoInbound::ikError, std::move(packet.Namespace), {},
                                   std::move(packet.Message), AText.size()));
        // A refused namespace ends the connection; the owner renews what it must and
        // connects again.
        if (isConnectError)
            Fail(message);
        return;
    }
    case TSocketIoPacketKind::spkNamespaceDisconnected:
        // The server stopped one namespace: its events would stop without a word, so the
        // connection ends and the owner connects again.
        Fail(packet.Message);
        return;
    case TSocketIoPacketKind::spkEvent:
        Add(TSocketIoInbound::Make(TSocketIoInbound::ikEvent, std::move(packet.Namespace),
                                   std::move(packet.EventName), std::move(packet.Data),
                                   AText.size()));
        return;
    }
}

void TSocketIoSession::HandleServerClose(const QByteArray &APayload)
{
    if (FState == ssClosing) {
        Finish();
        return;
    }
    // Answer the close with the server's status code, then end like any other drop so the
    // owner reconnects.
    WriteFrame(APayload.left(2), TWebSocketFrameKind::wfkClose);
    FSocket->flush();
    Fail(CloseCodeText(APayload));
}

void TSocketIoSession::WriteFrame(QByteArrayView APayload, TWebSocketFrameKind AKind)
{
    FSocket->write(EncodeFrame(APayload, AKind));
}

void TSocketIoSession::RestartWatchdog()
{
    // Each value is at most a day, so the sum fits.
    FWatchdog->start(FPingIntervalMs + FPingTimeoutMs);
}

bool TSocketIoSession::SendText(const QByteArray &AText)
{
    switch (FState) {
    case ssOpen:
        WriteFrame(AText, TWebSocketFrameKind::wfkText);
        return true;
    case ssConnecting:
    case ssUpgrading:
        FWaitingTexts.push_back(AText);
        return true;
    case ssClosing:
    case ssEnded:
        return false;
    }
    return false;
}

void TSocketIoSession::Add(TSocketIoInbound AItem)
{
    FBatch.push_back(std::move(AItem));
    if (FBatch.size() >= kMaxBatchItems)
        Flush();
}

void TSocketIoSession::Flush()
{
    if (FBatch.empty())
        return;
    qint64 bytes = 0;
    for (const TSocketIoInbound &item : FBatch)
        bytes += item.Bytes;
    FFlow->PendingItems += static_cast<int>(FBatch.size());
    FFlow->PendingBytes += bytes;
    // Set before the batch leaves, so the main thread sees it when it has delivered the batch.
    if (FFlow->IsAboveHighWater())
        FFlow->IsPaused = true;
    std::vector<TSocketIoInbound> batch;
    batch.swap(FBatch);
    FSink(FConfig.Generation, std::move(batch));
}

void TSocketIoSession::Fail(const QString &AError)
{
    if (FState == ssEnded || FState == ssClosing)
        return;
    const bool wasOpen = FState == ssOpen;
    FState = ssEnded;
    SetLastSocketError(AError);
    FHandshakeTimer->stop();
    FWatchdog->stop();
    if (FPingTimer)
        FPingTimer->stop();
    // A close frame just written still leaves; the socket closes once it is out.
    FSocket->disconnectFromHost();
    TSocketIoInbound ended = TSocketIoInbound::Make(TSocketIoInbound::ikEnded);
    ended.Data = wasOpen ? FConfig.Name + QStringLiteral(" : WebSocket data thread has terminated!")
                         : AError;
    Add(std::move(ended));
    Flush();
    deleteLater();
}

void TSocketIoSession::Close()
{
    if (FState == ssEnded || FState == ssClosing)
        return;
    const bool wasOpen = FState == ssOpen;
    FState = ssClosing;
    FBatch.clear();
    FHandshakeTimer->stop();
    FWatchdog->stop();
    if (FPingTimer)
        FPingTimer->stop();
    if (!wasOpen) {
        Finish();
        return;
    }
    WriteFrame(QByteArrayView("1"), TWebSocketFrameKind::wfkText);
    WriteFrame(QByteArrayView("\x03\xE8", 2),
               TWebSocketFrameKind::wfkClose); // 1000, normal closure
    FCloseTimer = new QTimer(this);
    FCloseTimer->setSingleShot(true);
    connect(FCloseTimer, &QTimer::timeout, this, &TSocketIoSession::Finish);
    FCloseTimer->start(kCloseWaitMs);
}

void TSocketIoSession::Finish()
{
    if (FState == ssEnded)
        return;
    FState = ssEnded;
    if (FCloseTimer)
        FCloseTimer->stop();
    FSocket->abort();
    deleteLater();
}

TSocketIoWorker::TSocketIoWorker(TSocketIoBatchSink ASink, std::shared_ptr<TSocketIoFlow> AFlow)
    : FSink(std::move(ASink)), FFlow(std::move(AFlow))
{
}

TSocketIoWorker::~TSocketIoWorker() = default;

void TSocketIoWorker::Open(const TSocketIoSessionConfig &AConfig)
{
    CloseCurrent();
    FCurrent = new TSocketIoSession(AConfig, FSink, FFlow, this);
    FCurrent->Start();
}

void TSocketIoWorker::CloseCurrent()
{
    if (FCurrent)
        FCurrent->Close();
    FCurrent = nullptr;
}

void TSocketIoWorker::Send(quint64 AGeneration, const QByteArray &AText, const QString &AName)
{
    if (FCurrent && FCurrent->Generation() == AGeneration && FCurrent->SendText(AText))
        return;
    LogSocketToFile(TLogLevel::llError, QStringLiteral("SOCKETIO_EMIT_FAILED"),
                    AName + QStringLiteral(" Emit Failed = the connection is not open"));
}

void TSocketIoWorker::ResumeReading()
{
    if (FCurrent)
        FCurrent->ResumeReading();
}
