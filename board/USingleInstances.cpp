#include "USingleInstances.h"

#include "UGuiThreadCalls.h"
#include "ULoggers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray kActivateAnswer = QByteArrayLiteral("ok\n");
constexpr qsizetype kMaxRequestBytes = 64;
// Between two tries of the lock or of the running instance's socket.
constexpr int kRetryIntervalMs = 20;

// The other end of a connected socket runs as this process's user (as the kernel tells it). The
// socket's name lies in the shared temporary folder, where another user may have put one first.
bool PeerIsThisUser(const QLocalSocket &ASocket)
{
    const qintptr descriptor = ASocket.socketDescriptor();
    if (descriptor < 0)
        return false;
    struct ucred peer = {};
    socklen_t size = sizeof(peer);
    return ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
           && peer.uid == ::getuid();
}

} // namespace

TSingleInstance::TSingleInstance(const QString &ADataFolder, QObject *AParent) : QObject(AParent)
{
    const QString folder = QDir(ADataFolder).absolutePath();
    QDir().mkpath(folder);
    FServerName =
        QStringLiteral("Dalvenor-")
        + QString::fromLatin1(
            QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    FLock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("Dalvenor.lock")));
    // Held for the whole run: only a lock whose process has died is stale, never an old one.
    FLock->setStaleLockTime(0);
}

TSingleInstance::~TSingleInstance()
{
    Release();
}

TSingleInstance::TAcquireResult TSingleInstance::Acquire(int AWaitMs, int AAskTimeoutMs)
{
    if (FAcquired)
        return TAcquireResult::arAcquired;
    if (AWaitMs > 0) {
        // Restart: the old instance is on its way out; wait for it to let go.
        FAcquired = WaitForLock(AWaitMs);
    } else {
        FAcquired = FLock->tryLock(0);
        if (!FAcquired && FLock->error() == QLockFile::LockFailedError) {
            if (AskRunningInstance(AAskTimeoutMs))
                return TAcquireResult::arForwarded;
            // No answer: the running instance is ending (its event loop is over) and lets go of
            // the lock in a moment. This start then goes on in its place.
            FAcquired = WaitForLock(AAskTimeoutMs);
        }
    }
    if (!FAcquired)
        return TAcquireResult::arNotAcquired;
    Listen();
    return TAcquireResult::arAcquired;
}

void TSingleInstance::Release()
{
    if (FServer) {
        FServer->close();
        delete FServer;
        FServer = nullptr;
    }
    if (FAcquired) {
        FLock->unlock();
        FAcquired = false;
    }
}

bool TSingleInstance::WaitForLock(int AWaitMs)
{
    if (FLock->tryLock(0))
        return true;
    // The event loop runs meanwhile: the start stays responsive and nothing sleeps.
    QEventLoop loop;
    bool locked = false;
    QTimer retry;
    retry.setInterval(kRetryIntervalMs);
    QObject::connect(&retry, &QTimer::timeout, &loop, [&] {
        locked = FLock->tryLock(0);
        if (locked)
            loop.quit();
    });
    QTimer::singleShot(AWaitMs, &loop, &QEventLoop::quit);
    retry.start();
    loop.exec();
    return locked;
}

bool TSingleInstance::AskRunningInstance(int ATimeoutMs) const
{
    // The running instance listens from the moment it holds the lock; between the two steps a
    // connection can be refused, so it is tried again until the time-out. Everything waits in
    // the event loop.
    QEventLoop loop;
    QLocalSocket socket;
    QByteArray answer;
    bool answered = false;
    bool connected = false;
    QTimer retry;
    retry.setSingleShot(true);
    retry.setInterval(kRetryIntervalMs);
    QObject::connect(&retry, &QTimer::timeout, &loop, [&] { socket.connectToServer(FServerName); });
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] {
        connected = true;
        if (!PeerIsThisUser(socket)) {
            // Not this user's instance: it is told nothing, and its answer would mean nothing.
            LoggerHandler().Warn(QStringLiteral("SINGLE_INSTANCE_PEER_REFUSED"),
                                 QStringLiteral("the instance socket belongs to another user: ")
                                     + FServerName);
            loop.quit();
            return;
        }
        socket.write(kActivateRequest);
    });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        answer += socket.readAll();
        if (answer.size() >= kActivateAnswer.size()) {
            answered = answer.startsWith(kActivateAnswer);
            loop.quit();
        }
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, [&] {
        // Not listening yet: try again. Closed after it had connected: no answer comes.
        if (connected)
            loop.quit();
        else if (!retry.isActive())
            retry.start();
    });
    QTimer::singleShot(ATimeoutMs, &loop, &QEventLoop::quit);
    CallLater(&loop, [&] { socket.connectToServer(FServerName); });
    loop.exec();
    socket.disconnect(&loop);
    socket.abort();
    return answered;
}

void TSingleInstance::Listen()
{
    // A socket file left by a process that died would refuse the name.
    QLocalServer::removeServer(FServerName);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!FServer->listen(FServerName)) {
        LoggerHandler().Warn(QStringLiteral("SINGLE_INSTANCE_LISTEN_FAILED"),
                             QStringLiteral("a second start cannot reach this instance: ")
                                 + FServer->errorString());
        return;
    }
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnections);
}

void TSingleInstance::AcceptConnections()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A connection that never sends its line does not stay forever.
        auto *timeout = new QTimer(socket);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, this, [this, socket] { EndConnection(socket); });
        timeout->start(FRequestTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kMaxRequestBytes) {
                EndConnection(socket);
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(kMaxRequestBytes);
            if (line == kActivateRequest) {
                socket->write(kActivateAnswer);
                if (OnActivateRequested)
                    OnActivateRequested();
            }
            EndConnection(socket);
        });
    }
}

void TSingleInstance::EndConnection(QLocalSocket *AConnection)
{
    AConnection->disconnect(this);
    for (QTimer *timer : AConnection->findChildren<QTimer *>(Qt::FindDirectChildrenOnly))
        timer->stop();
    // Closed once the signal being handled has returned; what was written is sent first, and
    // the disconnected signal frees the socket.
    CallLater(AConnection, [AConnection] {
        if (AConnection->state() == QLocalSocket::UnconnectedState)
            AConnection->deleteLater();
        else
            AConnection->disconnectFromServer();
    });
}
