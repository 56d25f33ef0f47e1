#pragma once

#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UDataAccess.SocketIOClients.h"
#include "UTypes.Messages.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

// What a client raised on the GUI thread, in order.
struct TSocketRecord
{
    enum TKind { rkConnected, rkJoined, rkEvent, rkLeftOut, rkError, rkWebSocketError };
    TKind Kind = rkEvent;
    QString Namespace;
    QString EventName;
    QString Data; // an event's data as compact JSON text, an error's or a left-out's message
    bool IsOnGuiThread = false;
    nlohmann::ordered_json Json; // an event's data
};

inline const QStringList kNamespaces = {QStringLiteral("ORDER_INFO"), QStringLiteral("STORE_INFO"),
                                        QStringLiteral("NOTICE"), QStringLiteral("CLIENT_MESSAGE")};

// One client wired like the main window wires it: joins the four namespaces when connected and
// the room in each joined namespace; records everything it raises and every
// UmSocketDisconnected through a main-window double. GUI thread only. Made for the stand-in
// server, or for a plain or TLS server on a port (the hostile peer; WaitJoined needs the
// stand-in).
class TSocketIoHarness
{
public:
    explicit TSocketIoHarness(TTestServer &AServer);
    explicit TSocketIoHarness(quint16 APlainPort);
    // A TLS server on a port whose certificate the CA in the PEM file ACaFile signed.
    TSocketIoHarness(quint16 ATlsPort, const QString &ACaFile);
    ~TSocketIoHarness();

    // "https://127.0.0.1" or "http://127.0.0.1" for the server (kept when the server goes).
    [[nodiscard]] QString Host() const;
    bool Connect(const QString &AToken);
    // Waits until the four namespaces are joined and the server holds the room in each.
    bool WaitJoined();
    bool WaitEnded(size_t ACount = 1, int ATimeoutMs = 60000);
    [[nodiscard]] int Count(TSocketRecord::TKind AKind) const;
    [[nodiscard]] std::vector<TSocketRecord> Of(TSocketRecord::TKind AKind) const;

    TTestServer *Server = nullptr; // none for a plain server on a port
    bool IsPlain = false;
    int Port = 0;
    TMainWindowDouble Window;
    std::unique_ptr<TSocketIoClient> Client;
    std::vector<TSocketRecord> Records;
    std::vector<TSocketErrorParams> Ends;
    QString Token;
    qint64 RoomId = 15;
    bool IsAutoJoin = true;

private:
    TSocketIoHarness(TTestServer *AServer, bool AIsPlain, int APort);
};

// Every entry the client wrote to the (file) log, for tests that look for secrets in them.
struct TLoggedEntry
{
    QString Code;
    QString Message;
    QString Data;
};
void InstallLogCapture();
[[nodiscard]] std::vector<TLoggedEntry> LoggedEntries();
void ClearLoggedEntries();
