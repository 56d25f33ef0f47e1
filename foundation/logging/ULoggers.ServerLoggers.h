#pragma once

#include "ULoggers.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One queued entry of the server logger.
class TServerLog final
{
public:
    TServerLog(TLogLevel ALevel, QString ACode, QString AMessage, QString AData);

    [[nodiscard]] TLogLevel Level() const { return FLevel; }
    [[nodiscard]] const QString &Code() const { return FCode; }
    [[nodiscard]] const QString &Message() const { return FMessage; }
    [[nodiscard]] const QString &Data() const { return FData; }

    // {"level": level x 10, "code", "message", "data": the data text parsed (left out when
    // empty or not JSON)}.
    [[nodiscard]] nlohmann::ordered_json ToJson() const;
    [[nodiscard]] QString ToJsonString() const;

private:
    TLogLevel FLevel;
    QString FCode;
    QString FMessage;
    QString FData;
};

// First-in first-out queue of entries, guarded by its own lock. The events fire outside it.
class TServerLogQueue final
{
public:
    using TOnServerLogQueueEvent =
        std::function<void(TServerLogQueue &ASender, const TServerLog &ALog)>;

    void Enqueue(std::unique_ptr<TServerLog> ALog);
    // The oldest entry, or null when the queue is empty. The caller owns it.
    [[nodiscard]] std::unique_ptr<TServerLog> Dequeue();
    [[nodiscard]] int Count() const;
    void ClearQueue();

    TOnServerLogQueueEvent OnEnqueued;
    TOnServerLogQueueEvent OnDequeued;

private:
    mutable std::mutex FLock;
    std::deque<std::unique_ptr<TServerLog>> FQueue;
};

// Owns the queue and the sender thread. The sender posts the entries one by one, in order, and
// ends when the queue is empty; the next entry starts a new sender. A failed post loses its
// entry. Destruction lets the sender drain for a short grace period, then aborts the post in
// flight and joins, so the program's end never hangs on an unreachable server.
class TServerLogHandler final
{
public:
    TServerLogHandler(QString AUrl, QString AApiKey);
    ~TServerLogHandler();
    TServerLogHandler(const TServerLogHandler &) = delete;
    TServerLogHandler &operator=(const TServerLogHandler &) = delete;

    void AppendLog(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                   const QString &AData);

    // How long destruction waits for the queue to drain before aborting (default 3000 ms).
    void SetShutdownGraceMs(int AMs) { FShutdownGraceMs = AMs; }
    // Sender threads started so far.
    [[nodiscard]] int SenderThreadStarts() const;
    [[nodiscard]] bool IsSending() const;
    // Waits until no sender runs and the queue is empty; false when ATimeoutMs passed first.
    bool WaitUntilIdle(int ATimeoutMs) const;
    [[nodiscard]] TServerLogQueue &Queue() { return FQueue; }

private:
    void StartSenderThread();
    void SenderBody();

    QString FUrl;
    QString FApiKey;
    TServerLogQueue FQueue;

    mutable std::mutex FThreadLock; // guards the fields below
    mutable std::condition_variable FIdle;
    std::thread FThread;
    bool FThreadRunning = false;
    int FThreadStarts = 0;
    bool FStopping = false;

    std::atomic<bool> FAbort{false}; // aborts the post in flight
    int FShutdownGraceMs = 3000;
};

// The logger kind "ULoggers.ServerLoggers.TServerLogger": properties "url" and "api-key".
class TServerLogger final : public TLoggerBase
{
public:
    TServerLogger() = default;
    ~TServerLogger() override;

    void Initialize(const QString &ANamespace, const QString &AName, TLogLevel ALevel,
                    const nlohmann::ordered_json &AProperties) override;

    [[nodiscard]] TServerLogHandler *Handler() const { return FHandler.get(); }
    [[nodiscard]] QString Url() const { return FUrl; }

protected:
    void WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                    const QString &AData) override;

private:
    QString FUrl;
    QString FApiKey;
    std::unique_ptr<TServerLogHandler> FHandler;
};
