#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// One running program per user and data folder.
//
// The instance that holds the lock file in the data folder also listens on a local socket. A
// second start finds the lock held, tells the running instance through that socket (which asks
// the store for attention: AnswerSecondStart) and ends; it never ends another process. A start by
// the program itself ("--restart") waits for the old instance to let go of the lock, up to a
// time-out. A lock left by a process that has died is taken over. Every wait runs the GUI thread's
// event loop: nothing sleeps. A connection that sends no request line in time is dropped. The
// socket lets only this user connect, and a second start talks only to a socket of this user:
// the socket's name lies in the shared temporary folder. GUI thread.
class TSingleInstance final : public QObject
{
    Q_OBJECT
public:
    enum class TAcquireResult {
        arAcquired,   // this is the one instance now
        arForwarded,  // another instance runs and was asked to come forward
        arNotAcquired // the lock could not be taken (time-out, or an unusable folder)
    };

    explicit TSingleInstance(const QString &ADataFolder, QObject *AParent = nullptr);
    ~TSingleInstance() override;

    // Takes the lock. AWaitMs > 0 waits that long for another instance to end (restart); 0
    // does not wait: when another instance holds the lock, it is asked to come forward
    // (waiting at most AAskTimeoutMs for its answer); one that does not answer is ending, and its
    // lock is waited for as long again.
    TAcquireResult Acquire(int AWaitMs, int AAskTimeoutMs = 3000);
    // Lets go of the lock and stops listening (also done by the destructor).
    void Release();
    [[nodiscard]] bool IsAcquired() const { return FAcquired; }

    // The local socket's name for this data folder.
    [[nodiscard]] QString ServerName() const { return FServerName; }

    // Called when another start asked this instance to come forward.
    std::function<void()> OnActivateRequested;

    // How long a connection may take to send its request line before it is dropped.
    void SetRequestTimeoutMs(int AMs) { FRequestTimeoutMs = AMs; }
    static constexpr int kDefaultRequestTimeoutMs = 5000;

private:
    bool AskRunningInstance(int ATimeoutMs) const;
    // Tries to take the lock now and then every few milliseconds, for at most AWaitMs.
    bool WaitForLock(int AWaitMs);
    void Listen();
    void AcceptConnections();
    // Closes and frees AConnection once the current signal has been handled: never inside a
    // slot of the connection's own signal.
    void EndConnection(QLocalSocket *AConnection);

    QString FServerName;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer *FServer = nullptr;
    bool FAcquired = false;
    int FRequestTimeoutMs = kDefaultRequestTimeoutMs;
};
