#include "ULoggers.ServerLoggers.h"

#include "UDataAccess.RestApiModules.h"
#include "UJsonLimits.h"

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
        auto data = ParseBoundedJson(FData.toStdString());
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

// What the handler and its sender share; the sender keeps it alive while it runs.
struct TServerLogHandler::TSender
{
    TSender(QString AUrl, QString AApiKey) : Url(std::move(AUrl)), ApiKey(std::move(AApiKey)) {}

    // Posts the oldest entry and, once its reply came, the next (on the transfer thread), until
    // the queue is empty or the handler stops. No thread waits for the network meanwhile.
    static void SendNext(const std::shared_ptr<TSender> &ASender);

    const QString Url;
    const QString ApiKey;
    TServerLogQueue Queue;

    mutable std::mutex Lock; // guards the fields below
    mutable std::condition_variable Idle;
    bool Running = false;
    int Starts = 0;
    bool Stopping = false;

    std::atomic<bool> Abort{false}; // aborts the post in flight
};

void TServerLogHandler::TSender::SendNext(const std::shared_ptr<TSender> &ASender)
{
    std::unique_ptr<TServerLog> log;
    {
        std::lock_guard lock(ASender->Lock);
        // A sender decides to end only under this lock after finding the queue empty, so an
        // entry queued meanwhile starts a new one.
        if (!ASender->Stopping && ASender->Queue.Count() > 0)
            log = ASender->Queue.Dequeue();
        if (!log) {
            ASender->Running = false;
            ASender->Idle.notify_all();
            return;
        }
    }
    THttpRequest request;
    try {
        request.Method = THttpMethod::hmPost;
        request.Url = TRestApiModule::BuildUrl(ASender->Url, {}, {});
        request.Headers = {{"Accept", "*/*"},
                           {"Content-Type", "application/json"},
                           {"api-key", ASender->ApiKey.toUtf8()}};
        request.Body = log->ToJsonString().toUtf8();
        request.Abort = &ASender->Abort;
    } catch (...) {
        // An entry that cannot be written is lost like one the server refused.
        SendNext(ASender);
        return;
    }
    // The reply is not looked at: a failed entry is lost.
    TCurlClient::PerformAsync(std::move(request),
                              [ASender](THttpResponse &&) { SendNext(ASender); });
}

TServerLogHandler::TServerLogHandler(QString AUrl, QString AApiKey)
    : FSender(std::make_shared<TSender>(std::move(AUrl), std::move(AApiKey)))
{
    // The entry handed to OnEnqueued is not used: the sender takes whatever the queue holds.
    FSender->Queue.OnEnqueued = [this](TServerLogQueue &, const TServerLog &) {
        StartSenderThread();
    };
}

TServerLogHandler::~TServerLogHandler()
{
    std::unique_lock lock(FSender->Lock);
    FSender->Idle.wait_for(lock, std::chrono::milliseconds(FShutdownGraceMs),
                           [this] { return !FSender->Running; });
    FSender->Stopping = true;
    FSender->Abort.store(true);
    FSender->Idle.wait_for(lock, std::chrono::milliseconds(FShutdownGraceMs),
                           [this] { return !FSender->Running; });
    lock.unlock();
    FSender->Queue.OnEnqueued = nullptr;
    FSender->Queue.ClearQueue();
}

void TServerLogHandler::AppendLog(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                                  const QString &AData)
{
    FSender->Queue.Enqueue(std::make_unique<TServerLog>(ALevel, ACode, AMessage, AData));
}

TServerLogQueue &TServerLogHandler::Queue()
{
    return FSender->Queue;
}

void TServerLogHandler::StartSenderThread()
{
    {
        std::lock_guard lock(FSender->Lock);
        // A running sender decides to end only under this lock after finding the queue empty,
        // so it will also send the entry just queued.
        if (FSender->Running || FSender->Stopping)
            return;
        FSender->Running = true;
        ++FSender->Starts;
    }
    // Nothing comes back to the main thread: the sender's end is its Running flag, and an
    // entry it could not post is lost by design.
    TSender::SendNext(FSender);
}

int TServerLogHandler::SenderThreadStarts() const
{
    std::lock_guard lock(FSender->Lock);
    return FSender->Starts;
}

bool TServerLogHandler::IsSending() const
{
    std::lock_guard lock(FSender->Lock);
    return FSender->Running;
}

bool TServerLogHandler::WaitUntilIdle(int ATimeoutMs) const
{
    std::unique_lock lock(FSender->Lock);
    return FSender->Idle.wait_for(lock, std::chrono::milliseconds(ATimeoutMs), [this] {
        return !FSender->Running && FSender->Queue.Count() == 0;
    });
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
