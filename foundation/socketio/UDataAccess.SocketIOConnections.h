#pragma once

// The I/O-thread side of the Socket.IO client. TSocketIoWorker lives on the client's I/O thread
// and owns the connection in progress (TSocketIoSession) and the ones still closing; a session
// owns its socket, its frame and handshake readers and its keep-alive timers. Everything here
// runs on the I/O thread only, except TSocketIoChannel, the hand-over between that thread and
// the client's GUI thread.

#include "UDataAccess.SocketIOFrames.h"
#include "UDataAccess.SocketIOPackets.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

enum class TLogLevel : std::uint8_t;

class QTcpSocket;
class QTimer;

// One thing the GUI thread must hear about, in arrival order. The I/O thread parses each event
// once; its data travels parsed.
struct TSocketIoInbound
{
    enum TKind {
        ikUpgraded,        // the upgrade was accepted
        ikConnected,       // the Engine.IO open packet was handled (Open)
        ikNamespaceJoined, // Namespace
        ikEvent,           // Namespace, EventName, Data
        ikError,           // Namespace, Message
        ikWebSocketError,  // the upgrade failed; Message
        ikEnded,           // the connection ended by itself; Message = what ended it
    };
    TKind Kind = ikEvent;
    quint64 Generation = 0; // the connection it belongs to
    QString Namespace;
    QString EventName;
    nlohmann::ordered_json Data;
    QString Message;
    TEngineIoOpenPacket Open;
    qint64 Bytes = 0; // received bytes this item stands for (flow control)
};

struct TSocketIoSessionConfig
{
    quint64 Generation = 0;
    QString Name; // the client's name, for log texts
    TSocketIoEndpoint Endpoint;
    TSocketIoVersion Version = TSocketIoVersion::siv4;
    QList<QSslCertificate> ExtraCaCertificates;
    // From the start of the connect to the Engine.IO open packet.
    int HandshakeTimeoutMs = 30000;
};

// What the GUI thread asks of the I/O thread, carried out in the order asked.
struct TSocketIoCommand
{
    enum TKind {
        ckOpen,   // Config: close the current connection, open a new one
        ckClose,  // close the current connection at the owner's request
        ckSend,   // Frame (a whole client frame, already encoded) on connection Generation
        ckResume, // the GUI thread has caught up: read again
    };
    TKind Kind = ckSend;
    quint64 Generation = 0;
    QByteArray Frame;
    QString Name; // the client's name, for the log of a send that fails
    std::shared_ptr<const TSocketIoSessionConfig> Config;

    [[nodiscard]] static TSocketIoCommand Of(TKind kind, quint64 generation = 0)
    {
        TSocketIoCommand command;
        command.Kind = kind;
        command.Generation = generation;
        return command;
    }
};

// The hand-over between the I/O thread and the client's GUI thread, under one lock.
//
// Inbound: the I/O thread puts what it read; the GUI thread takes everything waiting in one go.
// The GUI side is woken only when the box turns non-empty after a take, so one wake carries all
// that arrived meanwhile, however many TCP segments brought it. While more than the high-water
// mark waits or is being delivered, the I/O thread stops reading (the server is held back
// through TCP); it reads again once the GUI thread has counted off enough to be below the
// low-water mark.
//
// Outbound: commands for the I/O thread, woken the same way.
class TSocketIoChannel final
{
public:
    static constexpr qint64 kHighWaterBytes = 2 * 1024 * 1024;
    static constexpr qint64 kLowWaterBytes = 512 * 1024;
    static constexpr int kHighWaterItems = 2048;
    static constexpr int kLowWaterItems = 512;

    using TWake = std::function<void()>;

    // Called outside the lock, from the thread that put: AInbound wakes the GUI side, AOutbound
    // the I/O side. Empty functions stop the waking (the client is going).
    void SetWakers(TWake inbound, TWake outbound);

    // I/O thread: moves AItems into the box. True when reading must pause.
    bool PutInbound(std::vector<TSocketIoInbound> &items);
    [[nodiscard]] bool IsReadingPaused() const { return FIsReadingPaused.load(); }
    // GUI thread: everything waiting, in order.
    [[nodiscard]] std::vector<TSocketIoInbound> TakeInbound();
    // GUI thread, after delivering taken items: counts them off. True when reading was paused
    // and may go on now; the caller then sends ckResume.
    bool CountOff(qint64 bytes, int items);

    void PutCommand(TSocketIoCommand command);
    [[nodiscard]] std::vector<TSocketIoCommand> TakeCommands();

    [[nodiscard]] qint64 PendingBytes() const;
    [[nodiscard]] int PendingItems() const;

private:
    mutable std::mutex FLock;
    std::vector<TSocketIoInbound> FInbox;
    bool FIsInboundWakePending = false;
    qint64 FPendingBytes = 0;
    int FPendingItems = 0;
    std::atomic<bool> FIsReadingPaused{false};
    std::vector<TSocketIoCommand> FCommands;
    bool FIsOutboundWakePending = false;
    TWake FInboundWake;
    TWake FOutboundWake;
};

class TSocketIoSession final : public QObject
{
public:
    // While the socket holds more unsent bytes than this (pongs the server does not read),
    // nothing more is read; reading goes on below the second mark.
    static constexpr qint64 kMaxUnsentBytes = 1024 * 1024;
    static constexpr qint64 kResumeUnsentBytes = 256 * 1024;

    TSocketIoSession(TSocketIoSessionConfig config, std::shared_ptr<TSocketIoChannel> channel,
                     QObject *parent);
    ~TSocketIoSession() override;

    void Start();
    // Sends one client frame; before the upgrade it waits for it. False once the session has
    // ended or is closing, or when the socket refuses the bytes.
    bool SendFrame(const QByteArray &frame);
    // Hands what waits in the socket's buffer to the system now, without blocking.
    void SendNow();
    // Closes at the owner's request: Engine.IO close packet and close frame, then the socket;
    // nothing more is reported. The session deletes itself once the socket is closed.
    void Close();
    void ResumeReading();

    [[nodiscard]] quint64 Generation() const { return FConfig.Generation; }

private:
    enum TState { ssConnecting, ssUpgrading, ssOpen, ssClosing, ssEnded };

    void OnTransportReady();
    void OnBytesWritten();
    void ReadAvailable(bool ignorePause);
    void DrainAndFail(const QString &error);
    void ProcessUpgrade();
    void ProcessFrames();
    void HandleText(QByteArrayView text);
    void HandleOpen(const TEngineIoOpenPacket &open);
    void HandleServerClose(QByteArrayView payload);
    void WriteFrame(QByteArrayView payload, TWebSocketFrameKind kind);
    [[nodiscard]] qint64 UnsentBytes() const;
    void RestartWatchdog();
    void Add(TSocketIoInbound item);
    void Flush();
    // Ends the connection by itself: keeps AError as the last socket error, sends a close frame
    // with ACloseCode when the WebSocket is up, drops the socket and reports the end.
    void Fail(const QString &error, quint16 closeCode = WebSocketCloseCode::kNormal);
    void Finish();

    TSocketIoSessionConfig FConfig;
    std::shared_ptr<TSocketIoChannel> FChannel;
    QTcpSocket *FSocket = nullptr;
    QTimer *FHandshakeTimer = nullptr;
    QTimer *FWatchdog = nullptr;
    QTimer *FPingTimer = nullptr;
    QTimer *FCloseTimer = nullptr;
    TState FState = ssConnecting;
    TWebSocketKey FKey;
    TWebSocketHandshakeReader FHandshake;
    TWebSocketFrameReader FFrames;
    std::vector<QByteArray> FWaitingFrames;
    std::vector<TSocketIoInbound> FBatch;
    QString FTlsErrors;
    int FPingIntervalMs = 25000;
    int FPingTimeoutMs = 30000;
    bool FIsEngineOpen = false;
    bool FHasSentClose = false;
    bool FIsOutputBlocked = false;
    bool FIsSocketGone = false; // the connection failed or the server closed it
    bool FInReadLoop = false;
};

// Lives on the I/O thread; the client reaches it only through the channel's commands.
class TSocketIoWorker final : public QObject
{
public:
    explicit TSocketIoWorker(std::shared_ptr<TSocketIoChannel> channel);
    ~TSocketIoWorker() override;

    // Carries out the commands waiting in the channel, in order.
    void RunCommands();

private:
    void Open(const TSocketIoSessionConfig &config);
    void CloseCurrent();

    std::shared_ptr<TSocketIoChannel> FChannel;
    QPointer<TSocketIoSession> FCurrent;
};

// The last socket error text, shared by every client, under its own lock. Any thread.
void SetLastSocketError(const QString &text);
[[nodiscard]] QString LastSocketError();

// Writes one entry to the file logger only, with an empty data block. Any thread.
void LogSocketToFile(TLogLevel level, const QString &code, const QString &message);
