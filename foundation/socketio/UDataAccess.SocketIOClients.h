#pragma once

// TSocketIoClient: the program's client for the live-event server (Socket.IO over WebSocket,
// Engine.IO 4 or 3).
//
// Threads: the client object belongs to the GUI thread and every public method is called there.
// It owns one I/O thread, started with the client and stopped (bounded wait) when the client
// goes; that thread owns the socket and every connection flag. Public methods hand commands to
// it and never wait for the network. An emit is a finished frame: on an open connection, plain
// or TLS, the GUI thread writes it into the connection's wire itself, without waking the I/O
// thread (TSocketIoWire: the write side under a lock of its own, frames whole and in order);
// otherwise, and whatever the system does not take at once, the I/O thread writes. Whatever the
// connection brings (connected, namespace joined, events, errors, the end of the connection)
// reaches the GUI thread in arrival order, in batches of a bounded size between which the GUI
// thread returns to its event loop; the I/O thread parses each event once, so its handler
// receives the data parsed, and never waits for the GUI thread. A stream of small events is
// gathered for a moment so that one wake of the GUI thread carries many; a lone event is handed
// over at once. While events wait for the GUI thread, the I/O thread goes on reading, so pings
// are still answered and watched: beyond a bounded backlog of parsed events it keeps the next
// ones as text, and when even those reach their bound the program cannot keep up: the client
// ends the connection itself (logged as "SOCKETIO_EVENTS_OVERFLOW") and reports it like any
// other end, and the owner connects again and reads the server's state afresh. An event read
// but left out (too costly to read) is told in its place among the events
// (OnSocketIoEventLeftOut): what it told is missing until the owner reads the server's state.
//
// The end of a connection that the owner did not ask for (a drop, a close by the server, the ping
// watchdog, a refused namespace, a failed connect) is reported to the main window as
// UmSocketDisconnected with a TSocketErrorParams; Disconnect() and destruction report nothing.

#include "UDataAccess.SocketIOPackets.h"
#include "UJsonPayloads.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QThread;
class TSocketIoChannel;
class TSocketIoWorker;
struct TSocketIoInbound;

class TSocketIoClient;

using TOnSocketIoConnected = std::function<void(TSocketIoClient *ASender)>;
using TOnSocketIoNamespaceJoined =
    std::function<void(TSocketIoClient *ASender, const QString &ANamespace)>;
// AData is the event's first argument, parsed (null when the event has none), read in place. A
// handler that keeps it (a copy) keeps the memory of the read that brought it, and the client
// counts that memory as backlog until the copy goes: keep it only until the event is handled.
using TOnSocketIoEvent = std::function<void(TSocketIoClient *ASender, const QString &ANamespace,
                                            const QString &AEventName, const TJsonPayload &AData)>;
using TOnSocketIoError = std::function<void(TSocketIoClient *ASender, const QString &ANamespace,
                                            const QString &AMessage)>;
// An event of ANamespace was received but left out (AMessage says why, e.g. too costly to read):
// it is not delivered, and what it told is missing until the server's state is read again.
using TOnSocketIoEventLeftOut = std::function<void(
    TSocketIoClient *ASender, const QString &ANamespace, const QString &AMessage)>;
// The upgrade was refused or its answer could not be read.
using TOnWebSocketError = std::function<void(TSocketIoClient *ASender, const QString &AMessage)>;

class TSocketIoClient final : public QObject
{
    Q_OBJECT

public:
    explicit TSocketIoClient(QObject *AOwner = nullptr);
    ~TSocketIoClient() override;

    TSocketIoClient(const TSocketIoClient &) = delete;
    TSocketIoClient &operator=(const TSocketIoClient &) = delete;

    // Prefixes the client's log texts ("Socket").
    [[nodiscard]] QString Name() const { return FName; }
    void SetName(const QString &AName) { FName = AName; }

    [[nodiscard]] TSocketIoVersion SocketIoVersion() const { return FSocketIoVersion; }
    void SetSocketIoVersion(TSocketIoVersion AVersion) { FSocketIoVersion = AVersion; }

    // CA certificates (PEM file) trusted besides the system's, e.g. the stand-in server's test
    // CA. Certificate and host name are always verified. False when the file holds none.
    bool SetCaCertificatesFile(const QString &APath);

    // How long a connection may take from Connect to the server's open packet (TCP, TLS, the
    // upgrade and the open packet together) before it ends as failed; 30000 by default.
    [[nodiscard]] int ConnectTimeOut() const { return FConnectTimeOut; }
    void SetConnectTimeOut(int AMilliseconds) { FConnectTimeOut = AMilliseconds; }

    // From the last open packet; 25000 and 30000 after each Connect until then.
    [[nodiscard]] int PingInterval() const { return FPingInterval; }
    [[nodiscard]] int PingTimeOut() const { return FPingTimeOut; }
    [[nodiscard]] QString SessionId() const { return FSessionId; }
    [[nodiscard]] bool UseSSL() const { return FUseSSL; }
    [[nodiscard]] bool WebSocketUpgraded() const { return FWebSocketUpgraded; }

    TOnSocketIoConnected OnSocketIoConnected;
    TOnSocketIoNamespaceJoined OnSocketIoNamespaceJoined;
    TOnSocketIoEvent OnSocketIoEvent;
    TOnSocketIoError OnSocketIoError;
    TOnSocketIoEventLeftOut OnSocketIoEventLeftOut;
    TOnWebSocketError OnWebSocketError;

    // Starts connecting to AHost ("https://..." or "http://..."), the path prefix APath and
    // APort with the access token; the upgrade and the open packet follow on the I/O thread.
    // False (with GetLastErrorMessage) when host or port cannot be used; a connection that
    // fails later is reported as UmSocketDisconnected. A connection still up is closed first.
    bool Connect(const QString &AHost, const QString &APath, quint32 APort,
                 const QString &AAuthorization);
    // True from Connect until the connection ends or Disconnect.
    [[nodiscard]] bool Connected() const;
    // Closes at the owner's request; nothing is reported. Events already received are still
    // delivered.
    void Disconnect();

    void JoinNamespace(const QString &ANamespace, const QString &AToken);
    void JoinRoom(const QString &ANamespace, qint64 ARoomId);
    void LeaveRoom(const QString &ANamespace, qint64 ARoomId);
    // AMessage must be JSON text; it is sent as it is. Otherwise nothing is sent and the failure
    // is logged.
    void Emit(const QString &ANamespace, const QString &AEvent, const QString &AMessage);
    void Emit(const QString &ANamespace, const QString &AEvent,
              const nlohmann::ordered_json &AObject);

    // The last socket error text, shared by every client. Any thread.
    [[nodiscard]] static QString GetLastErrorMessage();

private:
    enum TConnectionState { csIdle, csConnecting, csOpen };

    void DeliverPending();
    void Deliver(TSocketIoInbound &AItem);
    void ReportEnded(const QString &AMessage);
    void SendPacket(const QByteArray &AText);
    // The debug entries of a connection stopped by the owner or ended by itself.
    void LogStopped(bool AIsDataThreadStopped);
    void StopThread();

    QString FName;
    TSocketIoVersion FSocketIoVersion = TSocketIoVersion::siv4;
    QString FExtraCaFile; // empty: the system's certificates alone
    int FConnectTimeOut = 30000;
    int FPingInterval = 25000;
    int FPingTimeOut = 30000;
    QString FSessionId;
    bool FUseSSL = false;
    bool FWebSocketUpgraded = false;
    TConnectionState FState = csIdle;
    // Raised by Connect and Disconnect; reports of an older connection are dropped.
    quint64 FGeneration = 0;
    std::shared_ptr<TSocketIoChannel> FChannel;
    std::unique_ptr<QThread> FThread;
    TSocketIoWorker *FWorker = nullptr; // lives on FThread, deleted there when it finishes
    // Set while DeliverPending runs: a handler's nested event loop must not deliver later items
    // before the rest of the current ones.
    bool FIsDelivering = false;
    // A delivery was asked for while one ran (from a handler's nested event loop).
    bool FIsDeliveryAsked = false;
};
