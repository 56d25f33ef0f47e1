#pragma once

// The I/O-thread side of the Socket.IO client. TSocketIoWorker lives on the client's I/O thread
// and owns the connection in progress (TSocketIoSession) and the ones still closing; a session
// owns its socket, its frame and handshake readers and its keep-alive timers. Everything here
// runs on the I/O thread only; what the main thread must learn leaves as batches of
// TSocketIoInbound, in the order it happened.

#include "UDataAccess.SocketIOFrames.h"
#include "UDataAccess.SocketIOPackets.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum class TLogLevel : std::uint8_t;

class QTcpSocket;
class QTimer;

// One thing the main thread must hear about, in arrival order.
struct TSocketIoInbound
{
    enum TKind {
        ikUpgraded,        // the upgrade was accepted
        ikConnected,       // the Engine.IO open packet was handled (ping values, session id)
        ikNamespaceJoined, // Namespace
        ikEvent,           // Namespace, EventName, Data
        ikError,           // Namespace, Data = message
        ikWebSocketError,  // the upgrade failed; Data = message
        ikEnded,           // the connection ended by itself; Data = what ended it
    };
    TKind Kind = ikEvent;
    QString Namespace;
    QString EventName;
    QString Data;
    TEngineIoOpenPacket Open;
    qint64 Bytes = 0; // received bytes this item stands for (flow control)

    [[nodiscard]] static TSocketIoInbound Make(TKind AKind, QString ANamespace = {},
                                               QString AEventName = {}, QString AData = {},
                                               qint64 ABytes = 0)
    {
        TSocketIoInbound item;
        item.Kind = AKind;
        item.Namespace = std::move(ANamespace);
        item.EventName = std::move(AEventName);
        item.Data = std::move(AData);
        item.Bytes = ABytes;
        return item;
    }
};

// Flow control between the I/O thread and the main thread: the I/O thread stops reading while
// the main thread has more than the high-water mark still to deliver, so a slow main thread
// holds back the server through TCP instead of growing memory.
struct TSocketIoFlow
{
    static constexpr qint64 kHighWaterBytes = 2 * 1024 * 1024;
    static constexpr qint64 kLowWaterBytes = 512 * 1024;
    static constexpr int kHighWaterItems = 2048;
    static constexpr int kLowWaterItems = 512;

    std::atomic<qint64> PendingBytes{0};
    std::atomic<int> PendingItems{0};
    std::atomic<bool> IsPaused{false};

    [[nodiscard]] bool IsAboveHighWater() const
    {
        return PendingBytes.load() > kHighWaterBytes || PendingItems.load() > kHighWaterItems;
    }
    [[nodiscard]] bool IsBelowLowWater() const
    {
        return PendingBytes.load() <= kLowWaterBytes && PendingItems.load() <= kLowWaterItems;
    }
};

using TSocketIoBatchSink = std::function<void(quint64 AGeneration, std::vector<TSocketIoInbound>)>;

struct TSocketIoSessionConfig
{
    quint64 Generation = 0;
    QString Name; // the client's name, for log texts
    TSocketIoEndpoint Endpoint;
    TSocketIoVersion Version = TSocketIoVersion::siv4;
    QList<QSslCertificate> ExtraCaCertificates;
    int HandshakeTimeoutMs = 30000;
};

class TSocketIoSession final : public QObject
{
public:
    TSocketIoSession(TSocketIoSessionConfig AConfig, TSocketIoBatchSink ASink,
                     std::shared_ptr<TSocketIoFlow> AFlow, QObject *AParent);
    ~TSocketIoSession() override;

    void Start();
    // Sends one text message; before the upgrade it waits for it. False once the session
    // has ended or is closing.
    bool SendText(const QByteArray &AText);
    // Closes at the owner's request: Engine.IO close packet and close frame, then the socket;
    // nothing more is reported. The session deletes itself once the socket is closed.
    void Close();
    void ResumeReading();

    [[nodiscard]] quint64 Generation() const { return FConfig.Generation; }

private:
    enum TState { ssConnecting, ssUpgrading, ssOpen, ssClosing, ssEnded };

    void OnTransportReady();
    void OnReadyRead();
    void ReadAvailable(bool AIgnorePause);
    void DrainAndFail(const QString &AError);
    void ProcessChunk(const QByteArray &AChunk);
    bool ProcessFrames();
    void HandleText(const QByteArray &AText);
    void HandleServerClose(const QByteArray &APayload);
    void WriteFrame(QByteArrayView APayload, TWebSocketFrameKind AKind);
    void RestartWatchdog();
    void Add(TSocketIoInbound AItem);
    void Flush();
    // Ends the connection by itself: keeps AError as the last socket error, drops the socket
    // and reports the end.
    void Fail(const QString &AError);
    void Finish();

    TSocketIoSessionConfig FConfig;
    TSocketIoBatchSink FSink;
    std::shared_ptr<TSocketIoFlow> FFlow;
    QTcpSocket *FSocket = nullptr;
    QTimer *FHandshakeTimer = nullptr;
    QTimer *FWatchdog = nullptr;
    QTimer *FPingTimer = nullptr;
    QTimer *FCloseTimer = nullptr;
    TState FState = ssConnecting;
    TWebSocketKey FKey;
    TWebSocketHandshakeReader FHandshake;
    TWebSocketFrameReader FFrames;
    std::vector<QByteArray> FWaitingTexts;
    std::vector<TSocketIoInbound> FBatch;
    QString FTlsErrors;
    int FPingIntervalMs = 25000;
    int FPingTimeoutMs = 30000;
    bool FInReadLoop = false;
};

// Lives on the I/O thread; the client reaches it only through queued calls.
class TSocketIoWorker final : public QObject
{
public:
    TSocketIoWorker(TSocketIoBatchSink ASink, std::shared_ptr<TSocketIoFlow> AFlow);
    ~TSocketIoWorker() override;

    void Open(const TSocketIoSessionConfig &AConfig);
    void CloseCurrent();
    void Send(quint64 AGeneration, const QByteArray &AText, const QString &AName);
    void ResumeReading();

private:
    TSocketIoBatchSink FSink;
    std::shared_ptr<TSocketIoFlow> FFlow;
    QPointer<TSocketIoSession> FCurrent;
};

// The last socket error text, shared by every client, under its own lock. Any thread.
void SetLastSocketError(const QString &AText);
[[nodiscard]] QString LastSocketError();

// Writes one entry to the file logger only, with an empty data block. Any thread.
void LogSocketToFile(TLogLevel ALevel, const QString &ACode, const QString &AMessage);
