/*
 * Builds the JSON blocks that accompany a log entry and joins them with the program's own details
 * into one object. The Get methods make one named block each, mostly through Block, which turns an
 * exception into a shorter block; MakeMetaData then merges the blocks it is given. Messages,
 * payloads and the details of customers and riders are masked, shortened or left out while a block
 * is built, so a new member needs the same care. The user info provider is shared between threads
 * and sits behind a lock.
 */
#include "ULoggers.CommonMetadatas.h"

#include "UConvertUtils.h"
#include "UEnvironments.h"
#include "UJsonLimits.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"
#include "UStackTraces.h"
#include "USystemTimes.h"
#include "USystemUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSysInfo>

#include <boost/core/demangle.hpp>

#include <mutex>
#include <typeinfo>

namespace {

// Guards the pointer gProvider only; the provider's own methods run outside the lock.
std::mutex gProviderLock;
std::shared_ptr<const ILogUserInfoProvider> gProvider;

std::string Utf8(const QString &AText)
{
    return AText.toStdString();
}

// A text of a block: secrets hidden, cut to what a log entry keeps (so the handler's own
// scrubbing of the entry never parses a long text twice).
QString Scrubbed(const QString &AText)
{
    // Redacting comes before shortening: a secret cut in half might no longer be recognised, and
    // its first part would stay readable.
    return TLogSecrets::Shortened(TLogSecrets::RedactText(AText));
}

// Login IDs a GraphQL operation sends or receives keep only their first character in a log (a
// user recovering a forgotten ID must not find it there; the signed-in user's own ID stands in
// the user block). AText is JSON; any other text is left to the scrubbing.
void MaskLoginIds(nlohmann::ordered_json &AValue, int ADepth)
{
    // Bounds the recursion, and with it the stack used. The root is level 0, and each step into an
    // array item or a member adds one.
    if (ADepth > kMaxJsonDepth)
        return;
    if (AValue.is_array()) {
        for (auto &item : AValue)
            MaskLoginIds(item, ADepth + 1);
        return;
    }
    if (!AValue.is_object())
        return;
    for (auto it = AValue.begin(); it != AValue.end(); ++it) {
        // Masks a string under exactly this key at any level walked; a "loginId" that holds an
        // object or array is walked like other members. In {"input":{"loginId":"abc01"}} the walk
        // enters "input" and replaces "abc01" there.
        if (it.key() == "loginId" && it->is_string())
            *it =
                TLogSecrets::MaskName(QString::fromStdString(it->get<std::string>())).toStdString();
        else
            MaskLoginIds(*it, ADepth + 1);
    }
}

QString WithLoginIdsMasked(const QString &AText)
{
    // A cheap test first: without the word there is nothing to mask, and the text is spared
    // parsing and rewriting.
    if (!AText.contains(QLatin1String("loginId")))
        return AText;
    nlohmann::ordered_json value = ParseBoundedJson(AText.toStdString());
    // Text that could not be parsed comes back as a discarded value, which has to be sorted out
    // before the walk.
    if (value.is_discarded())
        return AText;
    MaskLoginIds(value, 0);
    // Indent -1 writes one compact line, so the original spacing is lost. The replace handler puts
    // U+FFFD in place of invalid UTF-8, where the default one would throw.
    return QString::fromStdString(
        value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// Runs AFill on a new block; an error keeps the members added so far.
template <typename F> TLogMetaData Block(const char *AKey, F AFill) noexcept
{
    TLogMetaData result;
    try {
        result.Key = QString::fromLatin1(AKey);
        result.Value = nlohmann::ordered_json::object();
        // AFill writes straight into the result and not into a copy, which is why a failure on the
        // third member still leaves the first two in the block.
        AFill(result.Value);
    } catch (...) {
        ReportLoggingFailure("a log metadata block was cut short");
    }
    return result;
}

// Physical memory in bytes from the kernel's table ("MemTotal", "MemAvailable"); -1 unknown.
qint64 MemoryBytes(const QByteArray &AName)
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The colon makes the whole name match, so a longer name that starts alike is not taken.
        if (line.startsWith(AName + ':')) {
            // "MemTotal:   16384 kB" is cut after the colon and simplified to "16384" and "kB";
            // the table counts in units of 1024 bytes, so the result is 16777216. A number that
            // cannot be read gives 0, not -1.
            const QList<QByteArray> parts = line.mid(AName.size() + 1).simplified().split(' ');
            return parts.value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

// An unknown amount becomes an empty text. A known one follows the system locale and may contain
// group separators, so it is meant for reading, not for parsing.
QString MemoryText(const QByteArray &AName)
{
    const qint64 bytes = MemoryBytes(AName);
    return bytes < 0 ? QString() : QLocale::system().toString(bytes);
}

// Translates Qt's names into the wording of the log; an architecture not listed, such as "arm64",
// is reported as "unknown".
QString ProcessorArchitecture()
{
    const QString arch = QSysInfo::currentCpuArchitecture();
    if (arch == QLatin1String("x86_64"))
        return QStringLiteral("x86 64");
    if (arch == QLatin1String("i386"))
        return QStringLiteral("x86 32");
    if (arch == QLatin1String("ia64"))
        return QStringLiteral("IA64");
    return QStringLiteral("unknown");
}

} // namespace

// Null switches the user details off. An entry being built at this moment keeps the old provider
// alive through its own pointer. If gProvider held the last reference, the old provider is
// destroyed under the lock, so its destructor must not call back into this function or UserInfo.
void SetLogUserInfoProvider(std::shared_ptr<const ILogUserInfoProvider> AProvider)
{
    std::lock_guard lock(gProviderLock);
    gProvider = std::move(AProvider);
}

nlohmann::ordered_json TCommonMetaData::UserInfo() const
{
    std::shared_ptr<const ILogUserInfoProvider> provider;
    {
        // Copied under the lock and used after it, so a slow provider holds up nobody else and one
        // that asks for log metadata itself does not block on this mutex.
        std::lock_guard lock(gProviderLock);
        provider = gProvider;
    }
    // Null means that no user is known and makes MakeMetaData leave the member out; an empty
    // object would be kept.
    if (!provider)
        return nullptr;
    std::optional<nlohmann::ordered_json> user = provider->UserJson();
    if (!user || !user->is_object())
        return nullptr;
    // Who signed in is told by the IDs only: the person's name, e-mail and phone, even masked,
    // stay out of the logs.
    nlohmann::ordered_json ids = nlohmann::ordered_json::object();
    // IDs that are missing or null are skipped, so a user with neither still gives an object,
    // perhaps with storeId alone.
    for (const char *key : {"userId", "loginId"})
        if (const auto it = user->find(key); it != user->end() && !it->is_null())
            ids[key] = *it;
    if (const std::optional<qint64> storeId = provider->CurrentStoreId())
        ids["storeId"] = *storeId;
    return ids;
}

// The common part and the caller's blocks have separate try blocks, so a failure in the first does
// not cost the second. Blocks are assigned in order: a repeated key replaces the earlier value,
// even a common one such as "clientVersion".
nlohmann::ordered_json
TCommonMetaData::MakeMetaData(const std::vector<TLogMetaData> &APairs) const noexcept
{
    nlohmann::ordered_json result = nlohmann::ordered_json::object();
    try {
        result["clientTarget"] = Utf8(Environment().CurrentTarget());
        // applicationFilePath needs an application object, and an entry may be logged before one
        // exists or after it has gone.
        const QString program =
            QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
        result["clientVersion"] = Utf8(SystemUtil().GetShortVersionString(program));
        result["loggedAt"] = TConvertUtil::DateTimeToUnix(SystemNow());
        // Its own try keeps a failing provider from cutting the common part short; only userInfo
        // is lost, and no failure is reported for it.
        try {
            nlohmann::ordered_json user = UserInfo();
            if (!user.is_null())
                result["userInfo"] = std::move(user);
        } catch (...) {
            // Left out when it cannot be built.
        }
    } catch (...) {
        ReportLoggingFailure("the common log metadata was cut short");
    }
    try {
        for (const TLogMetaData &pair : APairs) {
            // Skipping null also protects the common userInfo from being overwritten when
            // GetUserInformation has found no user.
            if (pair.Key.isEmpty() || pair.Value.is_null())
                continue;
            result[Utf8(pair.Key)] = pair.Value;
        }
    } catch (...) {
        ReportLoggingFailure("a log metadata block was left out");
    }
    return result;
}

TLogMetaData TCommonMetaData::MakeLogMetaData(const QString &AKey, nlohmann::ordered_json AValue)
{
    // Stores the value as given: unlike GetStringMetaData, this redacts nothing, so personal data
    // has to be masked by whoever builds AValue.
    return {AKey, std::move(AValue)};
}

TLogMetaData TCommonMetaData::GetExceptionMetaData(const std::exception &E) const noexcept
{
    return Block("exception", [&](nlohmann::ordered_json &AValue) {
        // typeid on a reference to a polymorphic class names the type actually thrown, so a
        // std::runtime_error passed as std::exception is still logged as "std::runtime_error".
        AValue["type"] = boost::core::demangle(typeid(E).name());
        AValue["message"] = Utf8(Scrubbed(QString::fromUtf8(E.what())));
        // An expected failure (a reply, the network, a file) names itself by type and message.
        AValue["stackTrace"] = IsProgrammerError(E) ? Utf8(GetExceptionStackTrace(E)) : "";
    });
}

// Meant to be called while an exception is being handled. It is rethrown here to regain its type;
// with no current exception, or a thrown value such as an int, the block says "unknown" with empty
// texts.
TLogMetaData TCommonMetaData::GetCurrentExceptionMetaData() const noexcept
{
    try {
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception &e) {
                return GetExceptionMetaData(e);
            } catch (...) {
                // Not a std::exception: described as unknown below.
            }
        }
    } catch (...) {
        ReportLoggingFailure("the current exception could not be described");
    }
    return Block("exception", [](nlohmann::ordered_json &AValue) {
        AValue["type"] = "unknown";
        AValue["message"] = "";
        AValue["stackTrace"] = "";
    });
}

TLogMetaData TCommonMetaData::GetGqlMetaData(const QString &AQueryName, const QString &AVariables,
                                             const QString &AResponse) const noexcept
{
    return Block("graphql", [&](nlohmann::ordered_json &AValue) {
        AValue["operationName"] = Utf8(AQueryName);
        // The text a store sends to a rider never stays in a log.
        const bool chat = AQueryName.startsWith(QLatin1String("sendDeliveryMessage"));
        // Login IDs are masked before Scrubbed shortens the text, because a shortened text would
        // no longer parse as JSON. Empty variables stay empty, so "***" shows that something was
        // sent.
        AValue["variables"] =
            chat && !AVariables.isEmpty() ? "***" : Utf8(Scrubbed(WithLoginIdsMasked(AVariables)));
        AValue["response"] = Utf8(Scrubbed(WithLoginIdsMasked(AResponse)));
    });
}

// The member names speak of Windows, but the values are Qt's for the running platform: on Linux
// "NTProductTypeString" holds the kernel type "linux". Two members without a counterpart stay
// empty.
TLogMetaData TCommonMetaData::GetSystemInformation() const noexcept
{
    return Block("systemInfo", [](nlohmann::ordered_json &AValue) {
        // USER is the usual variable on Unix and USERNAME on Windows; with neither set the name is
        // empty.
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = qEnvironmentVariable("USERNAME");
        AValue["LocalComputerName"] = Utf8(QSysInfo::machineHostName());
        AValue["LocalUserName"] = Utf8(user);
        AValue["WindowsVersionString"] = Utf8(QSysInfo::prettyProductName());
        AValue["WindowsEditionString"] = Utf8(QSysInfo::productType());
        AValue["WindowsProductString"] = Utf8(QSysInfo::prettyProductName());
        AValue["NTProductTypeString"] = Utf8(QSysInfo::kernelType());
        AValue["WindowsVersionNumber"] = Utf8(QSysInfo::kernelVersion());
        AValue["WindowsServicePackVersionString"] = "";
        AValue["WindowsReleaseName"] = Utf8(QSysInfo::productType());
        AValue["WindowsReleaseCodeName"] = "";
        AValue["WindowsReleaseVersion"] = Utf8(QSysInfo::productVersion());
        AValue["ProcessorArchitecture"] = Utf8(ProcessorArchitecture());
        AValue["OSVersionString"] =
            Utf8(QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
        // Both amounts come from /proc/meminfo and are empty where that file cannot be opened.
        // MemAvailable is the kernel's estimate of what programs can still get without swapping.
        AValue["TotalPhysicalMemory"] = Utf8(MemoryText("MemTotal"));
        AValue["FreePhysicalMemory"] = Utf8(MemoryText("MemAvailable"));
    });
}

TLogMetaData TCommonMetaData::GetUserInformation() const noexcept
{
    TLogMetaData result{QStringLiteral("userInfo"), nullptr};
    try {
        result.Value = UserInfo();
    } catch (...) {
        // Back to null, so that MakeMetaData skips the pair as it does when no user is known.
        result.Value = nullptr;
    }
    return result;
}

TLogMetaData TCommonMetaData::GetHalvoChangeDelivery(const QString &AOrderNo,
                                                     THalvoDeliveryStatus ADeliveryStatus,
                                                     const QString &ARiderKey,
                                                     const QString &ARiderName,
                                                     int ETA) const noexcept
{
    return Block("halvoChangeDelivery", [&](nlohmann::ordered_json &AValue) {
        AValue["OrderNo"] = Utf8(AOrderNo);
        AValue["DeliveryStatus"] = std::string(EnumToWireView(ADeliveryStatus));
        // The key is made from the rider's phone, the name is the rider's: neither is logged.
        AValue["RiderKey"] = ARiderKey.isEmpty() ? "" : "***";
        // An empty text still tells that no name was given, as opposed to one that is hidden.
        AValue["RiderName"] = ARiderName.isEmpty() ? "" : "***";
        // Written as a JSON string, so 15 appears as "15"; the numbers in GetHalvoNewOrder are
        // written the same way.
        AValue["ETA"] = std::to_string(ETA);
    });
}

TLogMetaData TCommonMetaData::GetHalvoNewOrder(
    const QString &AOrderNo, const QString &ARoadNameAddress, const QString &AAddress,
    const QString &AAddressDetail, const QString &APhoneNo, const QString &ALatitude,
    const QString &ALongitude, const QString &ATitle, int AQuantity, int AAmount, int APaymentType,
    const QString &Amemo) const noexcept
{
    return Block("halvoNewOrder", [&](nlohmann::ordered_json &AValue) {
        // Ids only: the customer's address, phone, position and memo, and what was ordered,
        // stay out of the log.
        AValue["OrderNo"] = Utf8(AOrderNo);
        AValue["Quantity"] = std::to_string(AQuantity);
        AValue["Amount"] = std::to_string(AAmount);
        AValue["PaymentType"] = std::to_string(APaymentType);
    });
}

TLogMetaData
TCommonMetaData::GetCidOrderInfo(const QString &ACidRoadAddress, const QString &ACidJibunAddress,
                                 const QString &ACidAddressDetail, const QString &ARoadAddress,
                                 const QString &AJibunAddress, const QString &AAddressDetail,
                                 TDeliveriesDeliveryType ADeliveryType) const noexcept
{
    return Block("cidOrderInfo", [&](nlohmann::ordered_json &AValue) {
        // Compares the full addresses, since different ones can look alike once masked. The match
        // is exact: one extra blank in any of the three parts gives false.
        AValue["isMatchAddress"] = ACidRoadAddress == ARoadAddress
                                   && ACidJibunAddress == AJibunAddress
                                   && ACidAddressDetail == AAddressDetail;
        AValue["CidRoadAddress"] = Utf8(TLogSecrets::MaskAddress(ACidRoadAddress));
        AValue["CidJibunAddress"] = Utf8(TLogSecrets::MaskAddress(ACidJibunAddress));
        AValue["CidAddressDetail"] = ACidAddressDetail.isEmpty() ? "" : "***";
        AValue["RoadAddress"] = Utf8(TLogSecrets::MaskAddress(ARoadAddress));
        AValue["JibunAddress"] = Utf8(TLogSecrets::MaskAddress(AJibunAddress));
        AValue["AddressDetail"] = AAddressDetail.isEmpty() ? "" : "***";
        // With any other delivery type the member is absent, not empty.
        if (ADeliveryType == TDeliveriesDeliveryType::ddtSelf)
            AValue["deliveryType"] = "self";
        else if (ADeliveryType == TDeliveriesDeliveryType::ddtAgency)
            AValue["deliveryType"] = "agency";
    });
}

TLogMetaData TCommonMetaData::GetAgencyInformation(const QString &ARequestedAgencyId,
                                                   TAgencyType AAgencyType) const noexcept
{
    return Block("agencyInfo", [&](nlohmann::ordered_json &AValue) {
        AValue["requestAgencyId"] = Utf8(ARequestedAgencyId);
        // Every type other than agtOrderAgency is logged as "DELIVERY".
        AValue["agencyType"] = AAgencyType == TAgencyType::agtOrderAgency ? "ORDER" : "DELIVERY";
    });
}

TLogMetaData TCommonMetaData::GetSocketErrorMetaData(const QString &ANamespace,
                                                     const QString &AMessage) const noexcept
{
    return Block("socket-error", [&](nlohmann::ordered_json &AValue) {
        AValue["namespace"] = Utf8(ANamespace);
        AValue["message"] = Utf8(Scrubbed(AMessage));
    });
}

TLogMetaData TCommonMetaData::GetSocketEventReceiveInfo(const QString &ANamespace,
                                                        const QString &AEvent,
                                                        const QString &AMessage) const noexcept
{
    return Block("socket-event-received", [&](nlohmann::ordered_json &AValue) {
        AValue["namespace"] = Utf8(ANamespace);
        AValue["event"] = Utf8(AEvent);
        // The payload is stored as one string and may be shortened, so a reader of the log cannot
        // count on parsing it.
        AValue["message"] = Utf8(Scrubbed(AMessage));
    });
}

TLogMetaData TCommonMetaData::GetSocketIoInformation(bool AWebSocketUpgrated) const noexcept
{
    return Block("socketio", [&](nlohmann::ordered_json &AValue) {
        AValue["webSocketUpgraded"] = AWebSocketUpgrated;
    });
}

// The key appears twice: "note" with the body "x" ends in the entry as "note":{"note":"x"}. An
// empty AKey makes MakeMetaData skip the pair.
TLogMetaData TCommonMetaData::GetStringMetaData(const QString &AKey,
                                                const QString &ABody) const noexcept
{
    TLogMetaData result = Block(
        "", [&](nlohmann::ordered_json &AValue) { AValue[Utf8(AKey)] = Utf8(Scrubbed(ABody)); });
    // Set afterwards because Block reads its key as Latin-1, which would spoil other characters.
    result.Key = AKey;
    return result;
}

TCommonMetaData &CommonMetaData()
{
    // Not destroyed, so entries logged while the program's static objects are torn down can still
    // use it.
    static auto *metaData = new TCommonMetaData();
    return *metaData;
}
