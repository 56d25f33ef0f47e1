/*
 * Wires a socket client for tests so that what it raises can be read back from plain lists. The
 * three public constructors end in one private constructor, which installs the log capture and
 * sets callbacks that append to Records, while disconnect messages go to Ends. With IsAutoJoin on,
 * a connect leads to namespace joins and each join to a room join. The Wait methods run the event
 * loop until these lists, or the server's own view, reach the wanted state. Log entries go to a
 * separate process-wide list guarded by a mutex.
 */
#include "SocketIoTestSupport.h"

#include "ULoggers.h"

#include <QCoreApplication>
#include <QThread>

namespace {

std::mutex gLogLock;
std::vector<TLoggedEntry> gLogged;

// Keeps code, message and data of an entry and drops its level. The lock lets entries arrive from
// a thread other than the one reading them.
class TCaptureLogger final : public TLoggerBase
{
protected:
    void WriteEntry(TLogLevel, const QString &ACode, const QString &AMessage,
                    const QString &AData) override
    {
        std::lock_guard guard(gLogLock);
        gLogged.push_back({ACode, AMessage, AData});
    }
};

// Needs a living QCoreApplication, because its thread is the one compared against.
bool IsGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

void InstallLogCapture()
{
    static std::once_flag once;
    // Every harness asks for the capture, but a second logger would record each entry twice, so
    // the setup runs once per process.
    std::call_once(once, [] {
        SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
        auto logger = std::make_shared<TCaptureLogger>();
        logger->Initialize(kLocalFileLoggerNamespace, QStringLiteral("capture"), TLogLevel::llTrace,
                           nlohmann::ordered_json::object());
        LoggerHandler().AddLogger(logger);
    });
}

std::vector<TLoggedEntry> LoggedEntries()
{
    std::lock_guard guard(gLogLock);
    // Returns a copy made under the lock, so a test can loop over it while logging goes on.
    return gLogged;
}

void ClearLoggedEntries()
{
    std::lock_guard guard(gLogLock);
    gLogged.clear();
}

TSocketIoHarness::TSocketIoHarness(quint16 APlainPort) : TSocketIoHarness(nullptr, true, APlainPort)
{
}

TSocketIoHarness::TSocketIoHarness(quint16 ATlsPort, const QString &ACaFile)
    : TSocketIoHarness(nullptr, false, ATlsPort)
{
    Client->SetCaCertificatesFile(ACaFile);
}

TSocketIoHarness::TSocketIoHarness(TTestServer &AServer)
    : TSocketIoHarness(&AServer, AServer.IsPlain(), AServer.Port())
{
}

TSocketIoHarness::TSocketIoHarness(TTestServer *AServer, bool AIsPlain, int APort)
    : Server(AServer), IsPlain(AIsPlain), Port(APort), Client(std::make_unique<TSocketIoClient>())
{
    InstallLogCapture();
    Window.On<UmSocketDisconnected>(
        [this](UmSocketDisconnected &AMessage) { Ends.push_back(AMessage); });
    Client->SetName(QStringLiteral("Socket"));
    Client->SetSocketIoVersion(TSocketIoVersion::siv4);
    Client->SetCaCertificatesFile(TTestServer::CaFile());
    Client->OnSocketIoConnected = [this](TSocketIoClient *sender) {
        Records.push_back({TSocketRecord::rkConnected, {}, {}, {}, IsGuiThread(), {}});
        if (IsAutoJoin)
            for (const QString &ns : kNamespaces)
                sender->JoinNamespace(ns, Token);
    };
    Client->OnSocketIoNamespaceJoined = [this](TSocketIoClient *sender, const QString &ns) {
        Records.push_back({TSocketRecord::rkJoined, ns, {}, {}, IsGuiThread(), {}});
        if (IsAutoJoin)
            sender->JoinRoom(ns, RoomId);
    };
    Client->OnSocketIoEvent = [this](TSocketIoClient *, const QString &ns, const QString &name,
                                     const TJsonPayload &data) {
        const QString text = QString::fromStdString(data.Dump());
        Records.push_back({TSocketRecord::rkEvent, ns, name, text, IsGuiThread(), data.ToJson()});
    };
    Client->OnSocketIoEventLeftOut = [this](TSocketIoClient *, const QString &ns,
                                            const QString &text) {
        Records.push_back({TSocketRecord::rkLeftOut, ns, {}, text, IsGuiThread(), {}});
    };
    Client->OnSocketIoError = [this](TSocketIoClient *, const QString &ns, const QString &text) {
        Records.push_back({TSocketRecord::rkError, ns, {}, text, IsGuiThread(), {}});
    };
    Client->OnWebSocketError = [this](TSocketIoClient *, const QString &text) {
        Records.push_back({TSocketRecord::rkWebSocketError, {}, {}, text, IsGuiThread(), {}});
    };
}

TSocketIoHarness::~TSocketIoHarness()
{
    // Members die in reverse order of declaration, so Records and Ends would go before Client.
    // Resetting the client first keeps them alive for callbacks raised during its teardown.
    Client.reset();
}

QString TSocketIoHarness::Host() const
{
    return IsPlain ? QStringLiteral("http://127.0.0.1") : QStringLiteral("https://127.0.0.1");
}

bool TSocketIoHarness::Connect(const QString &AToken)
{
    // Stored before connecting, because the connected callback reads Token when it joins the
    // namespaces.
    Token = AToken;
    return Client->Connect(Host(), QString(), static_cast<quint32>(Port), AToken);
}

bool TSocketIoHarness::WaitJoined()
{
    if (!Server)
        return false;
    if (!ProcessEventsUntil([this] { return Count(TSocketRecord::rkJoined) >= 4; }))
        return false;
    // A local join does not show that the server holds the room yet, so the server is asked as
    // well. Room ids are compared as text: with RoomId 15, four "15" entries over all listed
    // clients end the wait.
    return ProcessEventsUntil([this] {
        const auto clients = Server->Control("socketio.clients");
        int withRoom = 0;
        for (const auto &c : clients)
            for (const auto &room : c["rooms"])
                if (room == std::to_string(RoomId))
                    ++withRoom;
        return withRoom >= 4;
    });
}

bool TSocketIoHarness::WaitEnded(size_t ACount, int ATimeoutMs)
{
    // Ends is not emptied here, so waiting for a second disconnect takes an ACount of 2.
    return ProcessEventsUntil([this, ACount] { return Ends.size() >= ACount; }, ATimeoutMs);
}

int TSocketIoHarness::Count(TSocketRecord::TKind AKind) const
{
    int n = 0;
    for (const TSocketRecord &r : Records)
        n += r.Kind == AKind ? 1 : 0;
    return n;
}

std::vector<TSocketRecord> TSocketIoHarness::Of(TSocketRecord::TKind AKind) const
{
    std::vector<TSocketRecord> list;
    for (const TSocketRecord &r : Records)
        if (r.Kind == AKind)
            list.push_back(r);
    return list;
}
