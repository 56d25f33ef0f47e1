#include "ULoggers.ServerLoggers.h"

#include "UDataAccess.RestApiModules.h"

#include <chrono>

// --- TServerLog ---------------------------------------------------------------------------------

TServerLog::TServerLog(TLogLevel ALevel, QString ACode, QString AMessage, QString AData)
    : FLevel(ALevel), FCode(std::move(ACode)), FMessage(std::move(AMessage)),
      FData(std::move(AData))
{
}

nlohmann::ordered_json TServerLog::ToJson() const
{
    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    result["level"] = static_cast<int>(FLevel) * 10;
    result["code"] = FCode.toStdString();
    result["message"] = FMessage.toStdString();
    if (!FData.isEmpty()) {
        auto data = nlohmann::ordered_json::parse(FData.toStdString(), nullptr, false);
        if (!data.is_discarded())
            result["data"] = std::move(data);
    }
    return result;
}

QString TServerLog::ToJsonString() const
{
    return QString::fromStdString(
        ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// --- TServerLogQueue ----------------------------------------------------------------------------

void TServerLogQueue::Enqueue(std::unique_ptr<TServerLog> ALog)
{
    if (!ALog)
        return;
    // The sender may take and free the entry at once, so the event gets a copy (its texts are
    // shared, not duplicated).
    const TServerLog copy = *ALog;
    {
        std::lock_guard lock(FLock);
        FQueue.push_back(std::move(ALog));
    }
    if (OnEnqueued)
        OnEnqueued(*this, copy);
}

std::unique_ptr<TServerLog> TServerLogQueue::Dequeue()
{
    std::unique_ptr<TServerLog> log;
    {
        std::lock_guard lock(FLock);
        if (FQueue.empty())
            return nullptr;
        log = std::move(FQueue.front());
        FQueue.pop_front();
    }
    if (OnDequeued)
        OnDequeued(*this, *log);
    return log;
}

int TServerLogQueue::Count() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(FQueue.size());
}

void TServerLogQueue::ClearQueue()
{
    std::deque<std::unique_ptr<TServerLog>> entries;
    {
        std::lock_guard lock(FLock);
        entries.swap(FQueue);
    }
}

// --- TServerLogHandler --------------------------------------------------------------------------

TServerLogHandler::TServerLogHandler(QString AUrl, QString AApiKey)
    : FUrl(std::move(AUrl)), FApiKey(std::move(AApiKey))
{
    // The entry handed to OnEnqueued is not used: the sender takes whatever the queue holds.
    FQueue.OnEnqueued = [this](TServerLogQueue &, const TServerLog &) { StartSenderThread(); };
}

TServerLogHandler::~TServerLogHandler()
{
    std::unique_lock lock(FThreadLock);
    FIdle.wait_for(lock, std::chrono::milliseconds(FShutdownGraceMs),
                   [this] { return !FThreadRunning; });
    FStopping = true;
    FAbort.store(true);
    std::thread thread = std::move(FThread);
    lock.unlock();
    if (thread.joinable())
        thread.join();
    FQueue.OnEnqueued = nullptr;
    FQueue.ClearQueue();
}

void TServerLogHandler::AppendLog(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                                  const QString &AData)
{
    FQueue.Enqueue(std::make_unique<TServerLog>(ALevel, ACode, AMessage, AData));
}

void TServerLogHandler::StartSenderThread()
{
    std::thread finished;
    {
        std::lock_guard lock(FThreadLock);
        // A running sender decides to end only under this lock after finding the queue empty,
        // so it will also send the entry just queued.
        if (FThreadRunning || FStopping)
            return;
        finished = std::move(FThread);
        FThreadRunning = true;
        ++FThreadStarts;
        try {
            FThread = std::thread([this] { SenderBody(); });
        } catch (...) {
            FThreadRunning = false; // the entry waits for the next log call
        }
    }
    if (finished.joinable())
        finished.join(); // it has left its body already
}

void TServerLogHandler::SenderBody()
{
    for (;;) {
        std::unique_ptr<TServerLog> log;
        {
            std::lock_guard lock(FThreadLock);
            if (FStopping || FQueue.Count() == 0) {
                FThreadRunning = false;
                FIdle.notify_all();
                return;
            }
        }
        try {
            log = FQueue.Dequeue();
            if (!log)
                continue;
            const TCustomHeaders headers = {{QStringLiteral("api-key"), FApiKey}};
            int status = 0;
            QString reply;
            // The reply is not looked at: a failed entry is lost.
            TRestApiModule::Execute(THttpMethod::hmPost, QStringLiteral("*/*"),
                                    QStringLiteral("application/json"),
                                    TRestApiModule::BuildUrl(FUrl, {}, {}), headers,
                                    log->ToJsonString(), status, reply, &FAbort);
        } catch (...) {
            // The entry in hand is lost; the rest still go.
        }
    }
}

int TServerLogHandler::SenderThreadStarts() const
{
    std::lock_guard lock(FThreadLock);
    return FThreadStarts;
}

bool TServerLogHandler::IsSending() const
{
    std::lock_guard lock(FThreadLock);
    return FThreadRunning;
}

bool TServerLogHandler::WaitUntilIdle(int ATimeoutMs) const
{
    std::unique_lock lock(FThreadLock);
    return FIdle.wait_for(lock, std::chrono::milliseconds(ATimeoutMs),
                          [this] { return !FThreadRunning && FQueue.Count() == 0; });
}

// --- TServerLogger ------------------------------------------------------------------------------

TServerLogger::~TServerLogger() = default;

void TServerLogger::Initialize(const QString &ANamespace, const QString &AName, TLogLevel ALevel,
                               const nlohmann::ordered_json &AProperties)
{
    TLoggerBase::Initialize(ANamespace, AName, ALevel, AProperties);
    const auto text = [this](const char *AKey) {
        const auto it = Properties().find(AKey);
        if (it == Properties().end())
            return QString();
        return it->is_string() ? QString::fromStdString(it->get<std::string>())
                               : QString::fromStdString(it->dump());
    };
    FUrl = text("url");
    FApiKey = text("api-key");
    FHandler = std::make_unique<TServerLogHandler>(FUrl, FApiKey);
}

void TServerLogger::WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                               const QString &AData)
{
    if (FHandler)
        FHandler->AppendLog(ALevel, ACode, AMessage, AData);
}
