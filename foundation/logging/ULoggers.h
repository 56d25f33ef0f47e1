#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Levels of a log entry. A logger records an entry whose level is at or above its own.
enum class TLogLevel : std::uint8_t {
    llReserved = 0,
    llTrace = 1,
    llDebug = 2,
    llInfo = 3,
    llWarn = 4,
    llError = 5,
    llFatal = 6,
};

// "llWarn" -> llWarn, compared without regard to letter case; llInfo for any other text.
[[nodiscard]] TLogLevel LogLevelFromName(const QString &AName);
[[nodiscard]] QString LogLevelName(TLogLevel ALevel);

// One logger. The data text is the compact JSON text of the entry's data object, or empty.
// Implementations are called from any thread and must not throw.
class ILogger
{
public:
    virtual ~ILogger() = default;

    [[nodiscard]] virtual QString GetNamespace() const = 0;
    [[nodiscard]] virtual QString GetName() const = 0;
    virtual void SetNamespace(const QString &AValue) = 0;
    virtual void SetName(const QString &AValue) = 0;

    virtual void Trace(const QString &ACode, const QString &AMessage, const QString &AData) = 0;
    virtual void Debug(const QString &ACode, const QString &AMessage, const QString &AData) = 0;
    virtual void Info(const QString &ACode, const QString &AMessage, const QString &AData) = 0;
    virtual void Warn(const QString &ACode, const QString &AMessage, const QString &AData) = 0;
    virtual void Error(const QString &ACode, const QString &AMessage, const QString &AData) = 0;
    virtual void Fatal(const QString &ACode, const QString &AMessage, const QString &AData) = 0;

    virtual void Initialize(const QString &ANamespace, const QString &AName, TLogLevel ALevel,
                            const nlohmann::ordered_json &AProperties) = 0;
};

// Hands an entry to ALogger's method of ALevel; llReserved writes nothing.
void WriteLogEntry(ILogger &ALogger, TLogLevel ALevel, const QString &ACode,
                   const QString &AMessage, const QString &AData);

// Common state of the logger kinds: namespace, name, level and a copy of the configured
// properties. The six level methods all lead to WriteEntry.
class TLoggerBase : public ILogger
{
public:
    TLoggerBase() = default;

    [[nodiscard]] QString GetNamespace() const override;
    [[nodiscard]] QString GetName() const override;
    void SetNamespace(const QString &AValue) override;
    void SetName(const QString &AValue) override;

    void Trace(const QString &ACode, const QString &AMessage, const QString &AData) override;
    void Debug(const QString &ACode, const QString &AMessage, const QString &AData) override;
    void Info(const QString &ACode, const QString &AMessage, const QString &AData) override;
    void Warn(const QString &ACode, const QString &AMessage, const QString &AData) override;
    void Error(const QString &ACode, const QString &AMessage, const QString &AData) override;
    void Fatal(const QString &ACode, const QString &AMessage, const QString &AData) override;

    void Initialize(const QString &ANamespace, const QString &AName, TLogLevel ALevel,
                    const nlohmann::ordered_json &AProperties) override;

    [[nodiscard]] TLogLevel CurrentLevel() const { return FLevel; }
    [[nodiscard]] bool IsInitialized() const { return FInitialized; }
    [[nodiscard]] const nlohmann::ordered_json &Properties() const { return FProperties; }

protected:
    // Records one entry. Only called with a level at or above CurrentLevel().
    virtual void WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                            const QString &AData) = 0;

private:
    void Dispatch(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                  const QString &AData);

    bool FInitialized = false;
    QString FNamespace;
    QString FName;
    TLogLevel FLevel = TLogLevel::llInfo;
    nlohmann::ordered_json FProperties = nlohmann::ordered_json::object();
};

using TLoggerFactory = std::function<std::shared_ptr<ILogger>()>;

// Registry of logger kinds by qualified name. The file and the server logger are registered
// from the start; further kinds may be added before the loggers are configured.
void RegisterLoggerKind(const QString &ANamespace, TLoggerFactory AFactory);

inline const QString kLocalFileLoggerNamespace =
    QStringLiteral("ULoggers.LocalFileLoggers.TLocalFileLogger");
inline const QString kServerLoggerNamespace =
    QStringLiteral("ULoggers.ServerLoggers.TServerLogger");

// The fan-out of log entries to the configured loggers. Every log call may come from any thread,
// never throws, and takes over the data object.
class TLoggerHandler final
{
public:
    TLoggerHandler() = default;
    TLoggerHandler(const TLoggerHandler &) = delete;
    TLoggerHandler &operator=(const TLoggerHandler &) = delete;
    ~TLoggerHandler();

    void Log(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
             nlohmann::ordered_json AData = nullptr) noexcept;
    void Trace(const QString &ACode, const QString &AMessage,
               nlohmann::ordered_json AData = nullptr) noexcept;
    void Debug(const QString &ACode, const QString &AMessage,
               nlohmann::ordered_json AData = nullptr) noexcept;
    void Info(const QString &ACode, const QString &AMessage,
              nlohmann::ordered_json AData = nullptr) noexcept;
    void Warn(const QString &ACode, const QString &AMessage,
              nlohmann::ordered_json AData = nullptr) noexcept;
    void Error(const QString &ACode, const QString &AMessage,
               nlohmann::ordered_json AData = nullptr) noexcept;
    void Fatal(const QString &ACode, const QString &AMessage,
               nlohmann::ordered_json AData = nullptr) noexcept;

    // Creates a logger of the kind registered under ANamespace, initialises it and appends it.
    // An unknown kind adds nothing.
    void AddLogger(const QString &ANamespace, const QString &AName, TLogLevel ALevel,
                   const nlohmann::ordered_json &AProperties);
    // Appends a logger made elsewhere (tests, or kinds built by the caller).
    void AddLogger(std::shared_ptr<ILogger> ALogger);
    // Removes the first logger whose namespace and name equal the arguments (letter case counts).
    void RemoveLogger(const QString &ANamespace, const QString &AName);
    // The first logger of ANamespace, else the first file logger, else null.
    [[nodiscard]] std::shared_ptr<ILogger> GetLogger(const QString &ANamespace) const;
    [[nodiscard]] int LoggerCount() const;

    // Adds the loggers of a "loggers" array: objects with "namespace", "name", "level" and
    // "properties". Elements that are not objects or fail are skipped.
    void LoadLoggers(const nlohmann::ordered_json &ALoggers);
    // Releases every logger (the server logger's sender is stopped and joined).
    void ClearLoggers();

private:
    using TLoggerList = std::vector<std::shared_ptr<ILogger>>;
    [[nodiscard]] std::shared_ptr<const TLoggerList> Snapshot() const;
    void Replace(std::shared_ptr<const TLoggerList> AList);

    mutable std::mutex FLock; // guards FLoggers (the pointer, not the loggers)
    std::shared_ptr<const TLoggerList> FLoggers = std::make_shared<TLoggerList>();
};

// The program's logger handler, created thread-safely on first use with the loggers of the
// environment table's "loggers" value. Its loggers are released when the program ends; later
// log calls are dropped.
[[nodiscard]] TLoggerHandler &LoggerHandler();

// Where the handler's configuration comes from on first use. Defaults to the environment
// table's "loggers" value; the program or a test may set another source before the first log.
void SetLoggerConfigurationSource(std::function<nlohmann::ordered_json()> ASource);

// For logging's own failures, where logging through the loggers is what failed: reports AWhere
// and the exception being handled (call inside a catch block) to Qt's message handler, the one
// channel left. Never throws.
void ReportLoggingFailure(const char *AWhere) noexcept;

// Routes failed checks (UChecks.h) to the logger handler: error "CHECK_FAILED" with the
// condition, file and line. Installed when the handler is created; the program's start may call
// it earlier. Idempotent.
void InstallCheckLogging();

// Compact JSON text of a log data object (characters beyond ASCII unescaped; invalid UTF-8
// replaced, never thrown).
[[nodiscard]] QString LogDataText(const nlohmann::ordered_json &AData);
