/*
 * Gathers facts about the machine and the program and sends them to the server as a GraphQL
 * mutation. The three public Create methods differ in the flags they pass to
 * DoCreateStoreClientInfoHistory, which builds the variables through BuildClientInfo and starts
 * the request. The facts come through IClientMachineFacts, so the gathering can be replaced
 * without touching the report. The settings text comes from a process-wide callback guarded by a
 * mutex, which has to be installed before a plain report if that report is to carry settings.
 */
#include "UStoreClientInfoHistories.h"

#include "UDataAccess.Endpoints.h"
#include "UDataAccess.GqlOperations.h"
#include "UDataAccess.GraphQLModules.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "USystemTimes.h"
#include "USystemUtils.h"
#include "UUsers.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkInterface>
#include <QSysInfo>

#include <cmath>
#include <mutex>

namespace {

using json = nlohmann::ordered_json;

const QString kQueryId = QStringLiteral("createStoreClientInfoHistory.gql");

// Guards the callback returned by SettingSource(), both when it is replaced and when it is copied
// out.
std::mutex gSettingSourceLock;
// Being a local static, the callback is constructed on first use, so it can be installed from
// another file's static initialisation. Callers must hold gSettingSourceLock while they use the
// reference.
std::function<QString()> &SettingSource()
{
    static std::function<QString()> source;
    return source;
}

// A /proc/meminfo value in bytes (the file gives kB); 0 when missing.
std::uint64_t MemInfoBytes(const char *AKey)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // The colon is part of the prefix so that a key matches the whole name and not a longer one
    // that merely starts with it.
    const QByteArray prefix = QByteArray(AKey) + ':';
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith(prefix)) {
            // For "MemTotal:       16384 kB" the rest is simplified to "16384 kB", the first part
            // is 16384 and the result is 16384 * 1024 = 16777216 bytes. Text that is not a number
            // converts to 0.
            const QList<QByteArray> parts = line.mid(prefix.size()).simplified().split(' ');
            return parts.isEmpty() ? 0 : parts.first().toULongLong() * 1024;
        }
    }
    return 0;
}

void LogReportFailure(const QString &AMessage, const QString &AOperationName,
                      const QString &AVariables, const TGqlErrors &AErrors)
{
    // Just the first error's message is added to the log text; an empty list must be ruled out
    // before GetError(0) is called.
    const QString detail = AErrors.IsEmpty() ? QString() : AErrors.GetError(0).Message;
    LoggerHandler().Warn(QStringLiteral("GQL_REQUEST_ERROR"), AMessage + detail,
                         CommonMetaData().MakeMetaData(
                             {CommonMetaData().GetGqlMetaData(AOperationName, AVariables, {})}));
}

} // namespace

void SetClientSettingDataSource(std::function<QString()> ASource)
{
    std::lock_guard lock(gSettingSourceLock);
    SettingSource() = std::move(ASource);
}

QString TClientMachineFacts::ClientVersion() const
{
    return SystemUtil().GetVersionString(QCoreApplication::applicationFilePath());
}

QString TClientMachineFacts::OsVersion() const
{
    // The system's name and its service-pack text, which this platform does not have.
    return QSysInfo::prettyProductName() + QLatin1Char(' ');
}

QString TClientMachineFacts::OsLocale() const
{
    return SystemUtil().GetCurrentLocaleName();
}

QString TClientMachineFacts::MacAddress() const
{
    for (const QNetworkInterface &adapter : QNetworkInterface::allInterfaces()) {
        QString address = adapter.hardwareAddress();
        if (address.isEmpty()
            || address.remove(QLatin1Char(':')).count(QLatin1Char('0')) == address.size())
            continue;
        // The address is read from the adapter again because the local copy has lost its colons in
        // the test above. "00:1A:2B:3C:4D:5E" becomes "00-1a-2b-3c-4d-5e".
        return adapter.hardwareAddress().toLower().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
    return {};
}

QString TClientMachineFacts::DeviceName() const
{
    return QSysInfo::machineHostName();
}

std::uint64_t TClientMachineFacts::PhysicalMemoryBytes() const
{
    return MemInfoBytes("MemTotal");
}

std::uint64_t TClientMachineFacts::AvailableMemoryBytes() const
{
    return MemInfoBytes("MemAvailable");
}

QString TClientMachineFacts::ClientSettingData() const
{
    // The callback is copied under the lock and called after the lock is released. std::mutex is
    // not recursive, so a callback that itself calls SetClientSettingDataSource would otherwise
    // deadlock, and a slow one would hold up the installer.
    std::function<QString()> source;
    {
        std::lock_guard lock(gSettingSourceLock);
        source = SettingSource();
    }
    return source ? source() : QString();
}

// ---------------------------------------------------------------------------------------------

TStoreClientInfoHistory::TStoreClientInfoHistory()
    : TFendixModelBase(QStringLiteral("UStoreClientInfoHistories.TStoreClientInfoHistory")),
      FFacts(std::make_unique<TClientMachineFacts>())
{
}

void TStoreClientInfoHistory::SetMachineFacts(std::unique_ptr<IClientMachineFacts> AFacts)
{
    // FFacts is never left null, which lets BuildClientInfo use it without a check. The previous
    // facts object is destroyed here.
    FFacts = AFacts ? std::move(AFacts) : std::make_unique<TClientMachineFacts>();
}

int TStoreClientInfoHistory::MemoryUnits(std::uint64_t ABytes)
{
    // 8 GiB is 8589934592 bytes, and divided by 1024768 that is about 8382.3, so 8382 is reported.
    // With the default rounding mode 2561920 bytes, exactly 2.5 units, gives 2. The division is
    // done in double so that the fraction survives until the rounding.
    return static_cast<int>(std::nearbyint(static_cast<double>(ABytes) / 1024768.0));
}

nlohmann::ordered_json TStoreClientInfoHistory::BuildClientInfo(int AStoreId, bool ALoggedIn,
                                                                bool ALoggedOut) const
{
    json variables = json::object();
    // One try block spans all the reads, so their order decides what survives a failure. If
    // MacAddress() throws, the store id, any sign-in or sign-out time, the version and the system
    // texts are already in variables, while the device name and everything after it are left out.
    try {
        // The store id is written before any machine fact is read, so a failing read cannot cost
        // the report its store.
        SetJsonPathValue(variables, QStringLiteral("data.storeId"), AStoreId);
        if (ALoggedIn)
            SetJsonPathDateTime(variables, QStringLiteral("data.loggedInAt"), SystemNow());
        if (ALoggedOut)
            SetJsonPathDateTime(variables, QStringLiteral("data.loggedOutAt"), SystemNow());
        SetJsonPathValue(variables, QStringLiteral("data.clientVersion"), FFacts->ClientVersion());
        SetJsonPathValue(variables, QStringLiteral("data.osVersion"), FFacts->OsVersion());
        SetJsonPathValue(variables, QStringLiteral("data.osLocale"), FFacts->OsLocale());
        // With no usable adapter the key is left out altogether instead of being sent as an empty
        // string.
        if (const QString mac = FFacts->MacAddress(); !mac.isEmpty())
            SetJsonPathValue(variables, QStringLiteral("data.macAddress"), mac);
        SetJsonPathValue(variables, QStringLiteral("data.deviceName"), FFacts->DeviceName());
        SetJsonPathValue(variables, QStringLiteral("data.physicalMemory"),
                         MemoryUnits(FFacts->PhysicalMemoryBytes()));
        SetJsonPathValue(variables, QStringLiteral("data.workingMemory"),
                         MemoryUnits(FFacts->AvailableMemoryBytes()));
        SetJsonPathValue(variables, QStringLiteral("data.applicationType"),
                         QStringLiteral("DESKTOP"));
        // Settings belong to the plain report alone, where neither flag is set. They are read
        // last, so a provider that throws costs nothing but the settings themselves.
        if (!ALoggedIn && !ALoggedOut) {
            if (const QString settings = FFacts->ClientSettingData(); !settings.isEmpty())
                SetJsonPathValue(variables, QStringLiteral("data.clientSettingData"), settings);
        }
    } catch (const std::exception &E) {
        // What was gathered so far is sent; the gap is said.
        LoggerHandler().Warn(QStringLiteral("CLIENT_INFO_INCOMPLETE"),
                             QStringLiteral("client info incomplete : ")
                                 + QString::fromUtf8(E.what()));
    } catch (...) {
        // Exceptions not derived from std::exception are caught too, so a failing fact does not
        // stop the report from being sent.
        LoggerHandler().Warn(QStringLiteral("CLIENT_INFO_INCOMPLETE"),
                             QStringLiteral("client info incomplete : unknown error"));
    }
    return variables;
}

void TStoreClientInfoHistory::DoCreateStoreClientInfoHistory(int AStoreId, bool ALoggedIn,
                                                             bool ALoggedOut,
                                                             std::function<void()> AOnAnswered)
{
    // The variables are complete before the request starts, so the times in them are those of the
    // call and not of the answer.
    const QString variables = GqlVariablesText(BuildClientInfo(AStoreId, ALoggedIn, ALoggedOut));
    // The access token is an argument and is therefore read during this call; a sign-out that
    // follows cannot change what was passed.
    GraphQLModule().MutationAsync(
        this, ServerEndpoint(kHostPresenter), CurrentUser()->GetAccessToken(), kQueryId, variables,
        [onAnswered = std::move(AOnAnswered)](TObject *, const QString &AQueryName,
                                              const QString &AVariables, bool ASucceed,
                                              const QString &, const TGqlErrors &AErrors) {
            // A failure is logged first and the callback runs afterwards in both cases, so a
            // caller waiting to finish a sign-out is not left hanging by a refused report.
            if (!ASucceed)
                LogReportFailure(QStringLiteral("error occured from GraphQL query. "), AQueryName,
                                 AVariables, AErrors);
            // The plain and sign-in reports pass no callback, and calling an empty std::function
            // would throw.
            if (onAnswered)
                onAnswered();
        });
}

void TStoreClientInfoHistory::CreateStoreClientInfoHistoryAtAsync(int AStoreId)
{
    // Neither flag is set, so the report carries no time, and the settings are included when there
    // are any.
    DoCreateStoreClientInfoHistory(AStoreId, false, false);
}

void TStoreClientInfoHistory::CreateStoreClientInfoHistoryAtLoggedInAsync(int AStoreId)
{
    DoCreateStoreClientInfoHistory(AStoreId, true, false);
}

void TStoreClientInfoHistory::CreateStoreClientInfoHistoryAtLoggedOutAsync(
    int AStoreId, std::function<void()> AOnAnswered)
{
    DoCreateStoreClientInfoHistory(AStoreId, false, true, std::move(AOnAnswered));
}

TStoreClientInfoHistory *StoreClientInfoHistory()
{
    // Created on the first call and kept until the program exits. The caller gets a borrowed
    // pointer and must not delete it.
    static const auto history = std::make_unique<TStoreClientInfoHistory>();
    return history.get();
}
