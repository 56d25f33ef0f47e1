#pragma once

#include "ULoggers.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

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

// Owns the queue and its sender. The sender posts the entries one by one, in order, each once the
// previous one's reply came (on the HTTP transfer thread, so no thread waits for the log server),
// and ends when the queue is empty; the next entry starts a new sender. A failed post loses its
// entry. Destruction lets the sender drain for a short grace period, then aborts the post in
// flight and waits a bounded time for the sender to leave, so the program's end never hangs on
// an unreachable server (a reply that comes later finds the handler's state, which it shares,
// stopped).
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
    // Senders started so far.
    [[nodiscard]] int SenderThreadStarts() const;
    [[nodiscard]] bool IsSending() const;
    // Waits until no sender runs and the queue is empty; false when ATimeoutMs passed first.
    bool WaitUntilIdle(int ATimeoutMs) const;
    [[nodiscard]] TServerLogQueue &Queue();

private:
    struct TSender;
    void StartSenderThread();

    std::shared_ptr<TSender> FSender;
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
