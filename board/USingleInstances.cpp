#include "USingleInstances.h"

#include "ULoggers.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray kActivateAnswer = QByteArrayLiteral("ok\n");
constexpr qsizetype kMaxRequestBytes = 64;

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
        FAcquired = FLock->tryLock(AWaitMs);
    } else {
        FAcquired = FLock->tryLock(0);
        if (!FAcquired && FLock->error() == QLockFile::LockFailedError) {
            return AskRunningInstance(AAskTimeoutMs) ? TAcquireResult::arForwarded
                                                     : TAcquireResult::arNotAcquired;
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

bool TSingleInstance::AskRunningInstance(int ATimeoutMs) const
{
    // The running instance listens from the moment it holds the lock; between the two steps a
    // connection can be refused, so it is tried again until the time-out.
    const QDeadlineTimer deadline(ATimeoutMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(FServerName);
        if (socket.waitForConnected(
                static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(kActivateRequest);
            socket.waitForBytesWritten(
                static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
            while (socket.bytesAvailable() < kActivateAnswer.size() && !deadline.hasExpired())
                socket.waitForReadyRead(
                    static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
            const bool answered = socket.readAll().startsWith(kActivateAnswer);
            socket.disconnectFromServer();
            return answered;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20); // start-up, before the event loop runs
    }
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > kMaxRequestBytes) {
                socket->disconnect(this);
                socket->deleteLater();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine(kMaxRequestBytes);
            socket->disconnect(this);
            if (line == kActivateRequest) {
                socket->write(kActivateAnswer);
                socket->flush();
                if (OnActivateRequested)
                    OnActivateRequested();
            }
            socket->disconnectFromServer();
        });
    }
}
