/*
 * Builds the process-wide log handler from a JSON configuration and hands log entries to its
 * loggers. The first call of LoggerHandler creates the handler, publishes it in gHandler and then
 * loads the configuration, where each element's namespace selects a factory in the registry. An
 * entry passes through Log, which scrubs it once and gives the same text to each logger;
 * TLoggerBase then drops what is below its own level and passes the rest to WriteEntry. The logger
 * list is copied on every change, so writers work on a snapshot without holding the lock. Failures
 * inside logging end in ReportLoggingFailure instead of reaching the code that logs.
 */
#include "ULoggers.h"

#include "UChecks.h"
#include "UEnvironments.h"
#include "ULoggers.LocalFileLoggers.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.ServerLoggers.h"

#include <QCoreApplication>
#include <QHash>
#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstdlib>
#include <shared_mutex>

namespace {

// The position of a name is its TLogLevel value, since both conversions below cast between index
// and level. A new level must therefore be added at the same place in both.
constexpr std::array<const char *, 7> kLevelNames = {"llReserved", "llTrace", "llDebug", "llInfo",
                                                     "llWarn",     "llError", "llFatal"};

// Registry of logger kinds; built-in kinds are present from the start.
class TLoggerRegistry final
{
public:
    TLoggerRegistry()
    {
        FKinds.insert(kLocalFileLoggerNamespace, [] {
            return std::static_pointer_cast<ILogger>(std::make_shared<TLocalFileLogger>());
        });
        FKinds.insert(kServerLoggerNamespace, [] {
            return std::static_pointer_cast<ILogger>(std::make_shared<TServerLogger>());
        });
    }

    // Registering a namespace again replaces its factory, the built-in kinds included. Loggers
    // already created are not affected.
    void Register(const QString &ANamespace, TLoggerFactory AFactory)
    {
        std::unique_lock lock(FLock);
        FKinds.insert(ANamespace, std::move(AFactory));
    }

    [[nodiscard]] TLoggerFactory Find(const QString &ANamespace) const
    {
        std::shared_lock lock(FLock);
        // Returns a copy, so the factory runs after the lock is released and may itself use the
        // registry. An unknown namespace gives an empty factory, which AddLogger tests for.
        return FKinds.value(ANamespace);
    }

private:
    mutable std::shared_mutex FLock;
    QHash<QString, TLoggerFactory> FKinds;
};

TLoggerRegistry &Registry()
{
    // Built on first use, so a kind can be registered during static initialisation of another
    // source file.
    static TLoggerRegistry registry;
    return registry;
}

std::mutex gSourceLock;
std::function<nlohmann::ordered_json()> gConfigurationSource;

// Declared ahead because LoggerHandler calls it before its definition further down.
nlohmann::ordered_json DefaultConfiguration();

// The handler is created once and deliberately never deleted: a thread that logs while the
// program ends must still find it. Its loggers are released when the application object ends,
// or at exit by TShutdownGuard when there is none.
std::atomic<TLoggerHandler *> gHandler{nullptr};
std::once_flag gHandlerOnce;

void ReleaseLoggers()
{
    // Reads gHandler directly instead of calling LoggerHandler, so that shutdown does not create a
    // handler that was never used. It may run twice, from the application object's end and from
    // the guard; the second run only swaps one empty list for another.
    if (TLoggerHandler *handler = gHandler.load())
        handler->ClearLoggers();
}

struct TShutdownGuard
{
    ~TShutdownGuard() { ReleaseLoggers(); }
};

// Reads a configuration value as plain text: the string "llWarn" comes back without quotes, while
// the number 4 becomes the text 4 through dump. LogDataText differs in that it keeps the quotes,
// because its result must stay JSON.
QString JsonText(const nlohmann::ordered_json &AValue)
{
    if (AValue.is_string())
        return QString::fromStdString(AValue.get<std::string>());
    return QString::fromStdString(
        AValue.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace

// Ignores case, so "LLWARN" matches index 4 and gives llWarn. The "ll" prefix is needed: "warn"
// matches nothing and falls back to llInfo, as does any other unknown text.
TLogLevel LogLevelFromName(const QString &AName)
{
    for (std::size_t i = 0; i < kLevelNames.size(); ++i) {
        if (AName.compare(QLatin1String(kLevelNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<TLogLevel>(i);
    }
    return TLogLevel::llInfo;
}

QString LogLevelName(TLogLevel ALevel)
{
    // A negative level turns into a huge unsigned index, so the single comparison below catches
    // values out of range on both sides and returns an empty name.
    const auto index = static_cast<std::size_t>(ALevel);
    return index < kLevelNames.size() ? QString::fromLatin1(kLevelNames[index]) : QString();
}

QString LogDataText(const nlohmann::ordered_json &AData)
{
    // Null means that the entry has no data, and an empty text tells the loggers so; dumping it
    // would give the word null instead.
    if (AData.is_null() || AData.is_discarded())
        return {};
    try {
        // With the replace handler, invalid UTF-8 becomes a replacement character. The default
        // handler would throw, and the entry would lose all its data.
        return QString::fromStdString(
            AData.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (...) {
        return {};
    }
}

// --- TLoggerBase --------------------------------------------------------------------------------

QString TLoggerBase::GetNamespace() const
{
    return FNamespace;
}
QString TLoggerBase::GetName() const
{
    return FName;
}
void TLoggerBase::SetNamespace(const QString &AValue)
{
    FNamespace = AValue;
}
void TLoggerBase::SetName(const QString &AValue)
{
    FName = AValue;
}

void TLoggerBase::Initialize(const QString &ANamespace, const QString &AName, TLogLevel ALevel,
                             const nlohmann::ordered_json &AProperties)
{
    FInitialized = true;
    FNamespace = ANamespace;
    FName = AName;
    FLevel = ALevel;
    // A missing or malformed properties value becomes an empty object, so derived loggers can
    // search it by key without checking its type first.
    FProperties = AProperties.is_object() ? AProperties : nlohmann::ordered_json::object();
}

void TLoggerBase::Dispatch(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                           const QString &AData)
{
    // The logger's level is the lowest one it writes: with llWarn (4), an llInfo entry (3) is
    // dropped while llWarn and llError (5) go on to WriteEntry.
    if (ALevel < FLevel)
        return;
    WriteEntry(ALevel, ACode, AMessage, AData);
}

void TLoggerBase::Trace(const QString &ACode, const QString &AMessage, const QString &AData)
{
    Dispatch(TLogLevel::llTrace, ACode, AMessage, AData);
}
void TLoggerBase::Debug(const QString &ACode, const QString &AMessage, const QString &AData)
{
    Dispatch(TLogLevel::llDebug, ACode, AMessage, AData);
}
void TLoggerBase::Info(const QString &ACode, const QString &AMessage, const QString &AData)
{
    Dispatch(TLogLevel::llInfo, ACode, AMessage, AData);
}
void TLoggerBase::Warn(const QString &ACode, const QString &AMessage, const QString &AData)
{
    Dispatch(TLogLevel::llWarn, ACode, AMessage, AData);
}
void TLoggerBase::Error(const QString &ACode, const QString &AMessage, const QString &AData)
{
    Dispatch(TLogLevel::llError, ACode, AMessage, AData);
}
void TLoggerBase::Fatal(const QString &ACode, const QString &AMessage, const QString &AData)
{
    Dispatch(TLogLevel::llFatal, ACode, AMessage, AData);
}

// The handler looks kinds up while it loads its configuration, on the first call of LoggerHandler.
// A kind registered after that is missing from the load, and its configured loggers are left out
// without a message.
void RegisterLoggerKind(const QString &ANamespace, TLoggerFactory AFactory)
{
    Registry().Register(ANamespace, std::move(AFactory));
}

// --- TLoggerHandler -----------------------------------------------------------------------------

TLoggerHandler::~TLoggerHandler()
{
    ClearLoggers();
}

// The returned list is not modified after it was published, so callers iterate it without the
// lock. It also keeps its loggers alive: one removed meanwhile may still receive the entry being
// written and is freed only when the last snapshot goes.
std::shared_ptr<const TLoggerHandler::TLoggerList> TLoggerHandler::Snapshot() const
{
    std::lock_guard lock(FLock);
    return FLoggers;
}

void TLoggerHandler::Replace(std::shared_ptr<const TLoggerList> AList)
{
    std::shared_ptr<const TLoggerList> old;
    {
        std::lock_guard lock(FLock);
        old = std::exchange(FLoggers, std::move(AList));
    }
    // The old list (and loggers only it held) is released outside the lock: a server logger
    // joins its sender when freed.
}

// Turns a level value back into the matching ILogger method. An entry with llReserved goes
// nowhere.
void WriteLogEntry(ILogger &ALogger, TLogLevel ALevel, const QString &ACode,
                   const QString &AMessage, const QString &AData)
{
    switch (ALevel) {
    case TLogLevel::llTrace:
        ALogger.Trace(ACode, AMessage, AData);
        break;
    case TLogLevel::llDebug:
        ALogger.Debug(ACode, AMessage, AData);
        break;
    case TLogLevel::llInfo:
        ALogger.Info(ACode, AMessage, AData);
        break;
    case TLogLevel::llWarn:
        ALogger.Warn(ACode, AMessage, AData);
        break;
    case TLogLevel::llError:
        ALogger.Error(ACode, AMessage, AData);
        break;
    case TLogLevel::llFatal:
        ALogger.Fatal(ACode, AMessage, AData);
        break;
    case TLogLevel::llReserved:
        break;
    }
}

void TLoggerHandler::Log(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                         nlohmann::ordered_json AData) noexcept
{
    try {
        const auto loggers = Snapshot();
        // Skips the cost of scrubbing when nobody listens. This is also the path of entries logged
        // after ReleaseLoggers has emptied the list.
        if (loggers->empty())
            return;
        // No logger sees a secret, a customer detail in the clear or an unbounded text.
        QString message = AMessage;
        // Works on the local copy of the message and on AData, which is taken by value for this
        // reason; the caller's own texts stay unchanged.
        TLogSecrets::ScrubEntry(message, AData);
        const QString data = LogDataText(AData);
        for (const auto &logger : *loggers) {
            try {
                WriteLogEntry(*logger, ALevel, ACode, message, data);
            } catch (...) {
                // A failing logger must not keep the entry from the others nor reach the caller.
                ReportLoggingFailure("a logger failed to write an entry");
            }
        }
    } catch (...) {
        ReportLoggingFailure("an entry could not be handed to the loggers");
    }
}

void TLoggerHandler::Trace(const QString &ACode, const QString &AMessage,
                           nlohmann::ordered_json AData) noexcept
{
    Log(TLogLevel::llTrace, ACode, AMessage, std::move(AData));
}
void TLoggerHandler::Debug(const QString &ACode, const QString &AMessage,
                           nlohmann::ordered_json AData) noexcept
{
    Log(TLogLevel::llDebug, ACode, AMessage, std::move(AData));
}
void TLoggerHandler::Info(const QString &ACode, const QString &AMessage,
                          nlohmann::ordered_json AData) noexcept
{
    Log(TLogLevel::llInfo, ACode, AMessage, std::move(AData));
}
void TLoggerHandler::Warn(const QString &ACode, const QString &AMessage,
                          nlohmann::ordered_json AData) noexcept
{
    Log(TLogLevel::llWarn, ACode, AMessage, std::move(AData));
}
void TLoggerHandler::Error(const QString &ACode, const QString &AMessage,
                           nlohmann::ordered_json AData) noexcept
{
    Log(TLogLevel::llError, ACode, AMessage, std::move(AData));
}
void TLoggerHandler::Fatal(const QString &ACode, const QString &AMessage,
                           nlohmann::ordered_json AData) noexcept
{
    Log(TLogLevel::llFatal, ACode, AMessage, std::move(AData));
}

void TLoggerHandler::AddLogger(const QString &ANamespace, const QString &AName, TLogLevel ALevel,
                               const nlohmann::ordered_json &AProperties)
{
    const TLoggerFactory factory = Registry().Find(ANamespace);
    if (!factory)
        return;
    std::shared_ptr<ILogger> logger = factory();
    if (!logger)
        return;
    // Initialised before it joins the list, so no other thread can log to a half-configured
    // logger. If this throws, the list stays as it was.
    logger->Initialize(ANamespace, AName, ALevel, AProperties);
    AddLogger(std::move(logger));
}

void TLoggerHandler::AddLogger(std::shared_ptr<ILogger> ALogger)
{
    if (!ALogger)
        return;
    std::lock_guard lock(FLock);
    // Changes a copy, never the published list, which other threads may be iterating. The old list
    // is released under the lock at the assignment below, but no logger is freed there, as the new
    // list holds them all.
    auto list = std::make_shared<TLoggerList>(*FLoggers);
    list->push_back(std::move(ALogger));
    FLoggers = std::move(list);
}

void TLoggerHandler::RemoveLogger(const QString &ANamespace, const QString &AName)
{
    std::shared_ptr<ILogger> removed;
    {
        std::lock_guard lock(FLock);
        auto list = std::make_shared<TLoggerList>(*FLoggers);
        for (auto it = list->begin(); it != list->end(); ++it) {
            if ((*it)->GetNamespace() == ANamespace && (*it)->GetName() == AName) {
                // Takes a reference before the old list is dropped two lines below. Without it the
                // logger could be freed while FLock is held, and its destructor may wait for a
                // sender to finish.
                removed = *it;
                list->erase(it);
                FLoggers = std::move(list);
                // Only the first match is removed; a second logger with the same namespace and
                // name stays.
                break;
            }
        }
    }
    // `removed` is released here, outside the lock.
}

std::shared_ptr<ILogger> TLoggerHandler::GetLogger(const QString &ANamespace) const
{
    const auto loggers = Snapshot();
    for (const auto &logger : *loggers) {
        if (logger->GetNamespace() == ANamespace)
            return logger;
    }
    // With no logger of the wanted namespace, the first local file logger stands in. The caller
    // gets null only when there is none of those either.
    for (const auto &logger : *loggers) {
        if (logger->GetNamespace() == kLocalFileLoggerNamespace)
            return logger;
    }
    return nullptr;
}

int TLoggerHandler::LoggerCount() const
{
    return static_cast<int>(Snapshot()->size());
}

// Adds to the loggers already present without clearing them. Anything but an array is ignored.
void TLoggerHandler::LoadLoggers(const nlohmann::ordered_json &ALoggers)
{
    try {
        if (!ALoggers.is_array())
            return;
        for (const auto &element : ALoggers) {
            try {
                if (!element.is_object())
                    continue;
                QString ns;
                // Without a namespace the empty text is looked up, and AddLogger adds nothing
                // unless a kind was registered under it.
                if (auto it = element.find("namespace"); it != element.end())
                    ns = JsonText(*it);
                QString name = QStringLiteral("unnamedLogger");
                if (auto it = element.find("name"); it != element.end())
                    name = JsonText(*it);
                TLogLevel level = TLogLevel::llInfo;
                // Levels are given by name. A number such as 4 becomes the text 4, matches no name
                // and gives llInfo.
                if (auto it = element.find("level"); it != element.end())
                    level = LogLevelFromName(JsonText(*it));
                nlohmann::ordered_json properties;
                if (auto it = element.find("properties"); it != element.end())
                    properties = *it;
                AddLogger(ns, name, level, properties);
            } catch (...) {
                // This element is skipped; the others still configure.
                ReportLoggingFailure("a logger configuration element was skipped");
            }
        }
    } catch (...) {
        ReportLoggingFailure("the logger configuration could not be read");
    }
}

void TLoggerHandler::ClearLoggers()
{
    Replace(std::make_shared<TLoggerList>());
}

// --- accessor -----------------------------------------------------------------------------------

void SetLoggerConfigurationSource(std::function<nlohmann::ordered_json()> ASource)
{
    // The source is read once, when LoggerHandler is first called, so it must be set before then;
    // a later change has no effect.
    std::lock_guard lock(gSourceLock);
    gConfigurationSource = std::move(ASource);
}

TLoggerHandler &LoggerHandler()
{
    if (TLoggerHandler *handler = gHandler.load())
        return *handler;
    std::call_once(gHandlerOnce, [] {
        auto *handler = new TLoggerHandler();
        static TShutdownGuard guard;
        // The server logger's sender may be posting over TLS: it must end while the TLS library
        // still stands. At exit the library's own clean-up can come before the guard above
        // (it registers later), so the loggers end with the application object.
        qAddPostRoutine(ReleaseLoggers);
        // Copied under the lock but called outside it, so a source may call
        // SetLoggerConfigurationSource without blocking on itself.
        std::function<nlohmann::ordered_json()> source;
        {
            std::lock_guard lock(gSourceLock);
            source = gConfigurationSource;
        }
        // Published before configuring: a logger that logs while it starts finds the handler
        // (with the loggers added so far) through the check above, not through call_once.
        gHandler.store(handler);
        // Follows the store above because the sink calls LoggerHandler: a check failing during the
        // load must find the published handler instead of entering this call_once again.
        InstallCheckLogging();
        try {
            handler->LoadLoggers(source ? source() : DefaultConfiguration());
        } catch (...) {
            ReportLoggingFailure("the logger configuration could not be loaded");
        }
    });
    return *gHandler.load();
}

namespace {

// The environment table's "loggers" value of the current target.
nlohmann::ordered_json DefaultConfiguration()
{
    const nlohmann::ordered_json *loggers = Environment().GetJsonValue(QStringLiteral("loggers"));
    return loggers ? *loggers : nlohmann::ordered_json();
}

} // namespace

// Must be called from a catch block: the bare throw raises the current exception again to read its
// text, and with none in flight it would end the program. It reports through qWarning, not through
// the handler whose work just failed.
void ReportLoggingFailure(const char *AWhere) noexcept
{
    QByteArray reason = "unknown error";
    try {
        throw;
    } catch (const std::exception &e) {
        reason = e.what();
    } catch (...) {
    }
    qWarning("logging failed: %s: %s", AWhere, reason.constData());
}

namespace {

// Gives a message such as "check failed: x > 0 at a.cpp:12". File and Condition are converted with
// their explicit sizes, so they need no terminating zero.
void LogCheckFailure(const TCheckFailure &AFailure)
{
    const QString where =
        QString::fromUtf8(AFailure.File.data(), static_cast<qsizetype>(AFailure.File.size()))
        + QLatin1Char(':') + QString::number(AFailure.Line);
    LoggerHandler().Error(QStringLiteral("CHECK_FAILED"),
                          QStringLiteral("check failed: ")
                              + QString::fromUtf8(AFailure.Condition.data(),
                                                  static_cast<qsizetype>(AFailure.Condition.size()))
                              + QStringLiteral(" at ") + where);
}

} // namespace

void InstallCheckLogging()
{
    InstallCheckSink(&LogCheckFailure);
}
