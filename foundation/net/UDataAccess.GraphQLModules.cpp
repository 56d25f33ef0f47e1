#include "UDataAccess.GraphQLModules.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.GqlThreads.h"
#include "UHandOvers.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"
#include "UResourceUtils.h"
#include "UStackTraces.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QDateTime>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const QString kGraphqlResource = QStringLiteral("graphql");
const QString kUnknownErrorContent =
    QStringLiteral("알수 없는 오류가 발생했습니다. 관리자에게 문의하여 주십시오.");

constexpr int kServerErrorLimit = 6;
constexpr int kConnectTimeoutMs = 30000;
// No byte for this long ends a transfer: the read time-out.
constexpr long kReadTimeoutSeconds = 12;
// A bound on the whole call, so that a trickling reply cannot hold a worker forever.
constexpr int kTotalTimeoutMs = 120000;
constexpr int kWaitSliceMs = 1000;
constexpr int kWaitSlices = 3;
constexpr std::size_t kIdleHandleLimit = 16;
// Reply texts quoted in error messages and log lines are cut to this many characters.
constexpr qsizetype kMaxErrorTextChars = 2000;

// Easy handles kept between requests so that their connections (and TLS sessions) can serve a
// later request on any thread. A handle is used by one thread at a time.
class THandlePool final
{
public:
    CURL *Acquire()
    {
        {
            std::lock_guard lock(FLock);
            if (!FIdle.empty()) {
                CURL *handle = FIdle.back();
                FIdle.pop_back();
                curl_easy_reset(handle); // keeps the handle's live connections
                return handle;
            }
        }
        return curl_easy_init();
    }

    void Release(CURL *AHandle, bool AKeep)
    {
        if (!AHandle)
            return;
        if (AKeep) {
            std::lock_guard lock(FLock);
            if (FIdle.size() < kIdleHandleLimit) {
                FIdle.push_back(AHandle);
                return;
            }
        }
        curl_easy_cleanup(AHandle);
    }

private:
    std::mutex FLock;
    std::vector<CURL *> FIdle;
};

THandlePool &HandlePool()
{
    // Never destroyed: a request thread still running while the program ends may use it.
    static auto *pool = new THandlePool();
    return *pool;
}

struct TCollectedHeaders
{
    std::vector<std::pair<QByteArray, QByteArray>> Items;
};

size_t CollectHeader(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    auto *headers = static_cast<TCollectedHeaders *>(AUser);
    const QByteArray line = QByteArray(AData, static_cast<qsizetype>(ASize * ACount)).trimmed();
    if (line.startsWith("HTTP/"))
        headers->Items.clear(); // a new reply (after 100-continue) starts over
    else if (const qsizetype colon = line.indexOf(':'); colon > 0)
        headers->Items.emplace_back(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    return ASize * ACount;
}

QString DumpJson(const nlohmann::ordered_json &AValue)
{
    return QString::fromStdString(
        AValue.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

nlohmann::ordered_json LogData(const QString &AOperationName, const QString &AVariables,
                               const QString &AResponse)
{
    return CommonMetaData().MakeMetaData(
        {CommonMetaData().GetGqlMetaData(AOperationName, AVariables, AResponse)});
}

// Moves the server clock from a 2xx reply's "timestamp" header (Unix milliseconds). Only a
// finite time inside the window of plausible server times moves it: a broken or hostile peer
// cannot set the program's clock to NaN, infinity or another century. The window is absolute,
// not around the PC's time, because correcting a PC clock that is far off is the point.
void SynchronizeClock(const TCollectedHeaders &AHeaders)
{
    for (const auto &[name, value] : AHeaders.Items) {
        if (name.toLower() != "timestamp")
            continue;
        if (value.isEmpty())
            return;
        bool ok = false;
        const double ms = QString::fromLatin1(value).trimmed().toDouble(&ok);
        if (!ok || !IsPlausibleServerTimeMs(ms))
            return;
        try {
            SystemTime()->Synchrorize(UnixMsToDateTime(ms));
        } catch (...) {
            SystemTime()->Synchrorize(SystemTime()->LocalNow());
        }
        return;
    }
}

// The reply text as a bounded excerpt for error messages and log lines.
QString Excerpt(const QString &AText)
{
    return TLogSecrets::Shortened(AText, kMaxErrorTextChars);
}

// JSON whitespace after a token.
std::string_view WithoutTrailingSpace(std::string_view AText)
{
    while (!AText.empty()
           && (AText.back() == ' ' || AText.back() == '\t' || AText.back() == '\n'
               || AText.back() == '\r'))
        AText.remove_suffix(1);
    return AText;
}

// A value's text as it stands in the reply.
simdjson::error_code RawValueText(simdjson::ondemand::value &AValue, std::string_view &AText)
{
    simdjson::ondemand::json_type type{};
    if (const simdjson::error_code error = AValue.type().get(type))
        return error;
    simdjson::error_code error = simdjson::SUCCESS;
    if (type == simdjson::ondemand::json_type::object) {
        simdjson::ondemand::object object;
        error = AValue.get_object().get(object);
        if (!error)
            error = object.raw_json().get(AText);
    } else if (type == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::array array;
        error = AValue.get_array().get(array);
        if (!error)
            error = array.raw_json().get(AText);
    } else {
        AText = AValue.raw_json_token();
    }
    AText = WithoutTrailingSpace(AText);
    return error;
}

// Where "data".AResultKey stands in a reply that is valid JSON, found as nlohmann's reading of
// the reply finds it: of duplicate keys the last counts. AFound: the last "data" is an object
// holding the key.
simdjson::error_code FindResultText(const simdjson::padded_string &AReply,
                                    std::string_view AResultKey, bool &AFound,
                                    std::string_view &AResult)
{
    AFound = false;
    // Like the document parsers (UJsonDocuments.h), each thread keeps one for replies up to
    // kReusedJsonParserBytes: a fresh parser's memory costs more than the whole search.
    thread_local simdjson::ondemand::parser reused;
    std::optional<simdjson::ondemand::parser> own;
    simdjson::ondemand::parser &parser =
        AReply.size() <= kReusedJsonParserBytes ? reused : own.emplace();
    simdjson::ondemand::document document;
    if (const simdjson::error_code error = parser.iterate(AReply).get(document))
        return error;
    simdjson::ondemand::object root;
    if (const simdjson::error_code error = document.get_object().get(root))
        return error;
    for (auto rootField : root) {
        simdjson::ondemand::field field;
        std::string_view key;
        if (const simdjson::error_code error = std::move(rootField).get(field))
            return error;
        if (const simdjson::error_code error = field.unescaped_key().get(key))
            return error;
        if (key != "data")
            continue;
        AFound = false;
        simdjson::ondemand::json_type type{};
        if (const simdjson::error_code error = field.value().type().get(type))
            return error;
        if (type != simdjson::ondemand::json_type::object)
            continue;
        simdjson::ondemand::object data;
        if (const simdjson::error_code error = field.value().get_object().get(data))
            return error;
        for (auto dataField : data) {
            simdjson::ondemand::field member;
            if (const simdjson::error_code error = std::move(dataField).get(member))
                return error;
            if (const simdjson::error_code error = member.unescaped_key().get(key))
                return error;
            if (key != AResultKey)
                continue;
            if (const simdjson::error_code error = RawValueText(member.value(), AResult))
                return error;
            AFound = true;
        }
    }
    return simdjson::SUCCESS;
}

// Reads the reply from simdjson's document of it: "errors" from the document, the result as its
// text stands in the reply (nothing of it parsed or printed again). False when simdjson refuses
// the text (nlohmann's parser decides then: it also reads integers beyond 64 bits and a byte
// order mark, and says how a text that is not JSON fails). simdjson's depth limit refuses every
// text nesting deeper than kMaxJsonDepth (and a few at the limit, which nlohmann's parser reads).
bool ReadReplyDocument(std::string_view AText, bool AIsSuccessStatus, std::string_view AResultKey,
                       TGqlReplyReading &AReading)
{
    const simdjson::padded_string padded(AText);
    bool isParsed = false;
    const simdjson::error_code error = WithJsonDocument(
        std::string_view(padded.data(), padded.size()), true, kMaxJsonDepth,
        [&](simdjson::dom::element ARoot) {
            isParsed = true;
            simdjson::dom::object reply;
            if (ARoot.get_object().get(reply) != simdjson::SUCCESS)
                return simdjson::SUCCESS; // not an object: neither errors nor a result
            simdjson::dom::element errors;
            bool hasErrors = false;
            for (const simdjson::dom::key_value_pair field : reply) {
                if (field.key == "errors") {
                    errors = field.value;
                    hasErrors = true;
                }
            }
            simdjson::dom::array errorList;
            if (hasErrors && errors.get_array().get(errorList) == simdjson::SUCCESS
                && errorList.size() > 0) {
                const nlohmann::ordered_json list = JsonDocumentValue(errors);
                AReading.HasServerErrors = true;
                AReading.ServerErrorsText = DumpJson(list);
                AReading.Errors.Initialize(list);
            }
            if (!AIsSuccessStatus)
                return simdjson::SUCCESS;
            bool isFound = false;
            std::string_view result;
            if (const simdjson::error_code located =
                    FindResultText(padded, AResultKey, isFound, result))
                return located;
            if (isFound) {
                AReading.Content =
                    QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size()));
                AReading.Succeed = true; // the errors, if any, stay beside the result
            }
            return simdjson::SUCCESS;
        });
    return isParsed && error == simdjson::SUCCESS;
}

// The same from nlohmann's parse of the reply, for the texts simdjson refuses. Throws Exception
// for a reply nesting deeper than kMaxJsonDepth and for a 2xx reply that is not JSON.
void ReadParsedReply(const QString &AText, std::string_view AUtf8, bool AIsSuccessStatus,
                     const std::string &AResultKey, TGqlReplyReading &AReading)
{
    if (JsonNestsDeeperThan(AUtf8))
        throw Exception(
            QStringLiteral("the reply nests deeper than %1 levels => ").arg(kMaxJsonDepth)
            + Excerpt(AText));
    const nlohmann::ordered_json json = ParseBoundedJson(AUtf8);
    if (json.is_discarded() && AIsSuccessStatus)
        throw Exception(QStringLiteral("cannot parse json string => ") + Excerpt(AText));
    if (!json.is_object())
        return;
    const auto errors = json.find("errors");
    if (errors != json.end() && errors->is_array() && !errors->empty()) {
        AReading.HasServerErrors = true;
        AReading.ServerErrorsText = DumpJson(*errors);
        AReading.Errors.Initialize(*errors);
    }
    const auto data = json.find("data");
    if (AIsSuccessStatus && data != json.end() && data->is_object()) {
        const auto result = data->find(AResultKey);
        if (result != data->end()) {
            AReading.Content = DumpJson(*result);
            AReading.Succeed = true; // the errors, if any, stay beside the result
        }
    }
}

} // namespace

TGqlReplyReading ReadGqlReply(const QString &AText, int AStatusCode, const QString &AResultTypeName)
{
    // Only a 2xx reply can succeed; the others may still carry errors worth reading (an
    // expired token among them).
    const bool isSuccessStatus = AStatusCode >= 200 && AStatusCode <= 299;
    const QByteArray utf8 = AText.toUtf8();
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const std::string resultKey = AResultTypeName.toStdString();

    TGqlReplyReading reading;
    reading.Content = AText;
    if (!ReadReplyDocument(text, isSuccessStatus, resultKey, reading)) {
        reading = TGqlReplyReading();
        reading.Content = AText;
        ReadParsedReply(AText, text, isSuccessStatus, resultKey, reading);
    }
    if (!reading.Succeed && reading.Errors.IsEmpty()) {
        // A failed reply always says why, even when the server gave no error entry.
        if (isSuccessStatus)
            reading.Errors.AddError(
                {}, QStringLiteral("INVALID_RESPONSE"),
                QStringLiteral("the reply holds no result \"%1\"").arg(Excerpt(AResultTypeName)),
                {});
        else
            reading.Errors.AddError(
                {}, QStringLiteral("REQUEST_FAIL"),
                QStringLiteral("the server answered with HTTP status %1").arg(AStatusCode), {});
    }
    return reading;
}

bool IsPlausibleServerTimeMs(double AUnixMs)
{
    return std::isfinite(AUnixMs) && AUnixMs >= kEarliestServerTimeMs
           && AUnixMs < kLatestServerTimeMs;
}

QString ServerErrorReason(int AStatusCode)
{
    switch (AStatusCode) {
    case 500:
        return QStringLiteral("Internal Server Error");
    case 501:
        return QStringLiteral("Not Implemented");
    case 502:
        return QStringLiteral("Bad Gateway");
    case 503:
        return QStringLiteral("Service Unavailable");
    case 504:
        return QStringLiteral("Gateway Time-out");
    case 505:
        return QStringLiteral("HTTP Version not supported");
    default:
        return {};
    }
}

TGraphQLModule::TGraphQLModule() : FRegistry(std::make_shared<TRegistry>())
{
    // Every resource whose name is "graphql" in any letter case adds its definitions.
    for (const QString &name : ResourceUtil().ResourceNames()) {
        if (name.toLower() == kGraphqlResource)
            Load(ResourceUtil().LoadStringResource(name, true));
    }
}

TGraphQLModule::TGraphQLModule(const QString &ADefinitionsText)
    : FRegistry(std::make_shared<TRegistry>())
{
    Load(ADefinitionsText);
}

TGraphQLModule::~TGraphQLModule()
{
    WaitForThreads();
}

void TGraphQLModule::Load(const QString &ADefinitionsText)
{
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(ADefinitionsText.toStdString());
    } catch (const std::exception &) {
        return; // missing or not JSON: no definitions
    }
    if (!json.is_object())
        return;
    auto read = [&json](const char *AKey,
                        QHash<QString, std::shared_ptr<TGraphqlObject>> &ATarget) {
        const auto it = json.find(AKey);
        if (it == json.end() || !it->is_array())
            return;
        for (const auto &element : *it) {
            auto definition = std::make_shared<TGraphqlObject>();
            definition->FromJson(element);
            ATarget.insert(definition->QueryId.toLower(), definition);
        }
    };
    read("queries", FQueries);
    read("mutations", FMutations);
}

const TGraphqlObject *TGraphQLModule::FindQuery(const QString &AQueryId) const
{
    const auto it = FQueries.constFind(AQueryId.toLower());
    return it == FQueries.cend() ? nullptr : it.value().get();
}

const TGraphqlObject *TGraphQLModule::FindMutation(const QString &AQueryId) const
{
    const auto it = FMutations.constFind(AQueryId.toLower());
    return it == FMutations.cend() ? nullptr : it.value().get();
}

std::shared_ptr<const TGraphqlObject>
TGraphQLModule::Lookup(const QHash<QString, std::shared_ptr<TGraphqlObject>> &ADefinitions,
                       const QString &AQueryId, const QString &AMissingText) const
{
    const auto it = ADefinitions.constFind(AQueryId.toLower());
    if (it == ADefinitions.cend())
        throw Exception(AMissingText + AQueryId);
    return it.value();
}

bool TGraphQLModule::Query(const QString &AUrl, const QString &AToken, const QString &AQueryId,
                           const QString &AVariables, QString &AContent, TGqlErrors &AErrors)
{
    const auto definition =
        Lookup(FQueries, AQueryId, QStringLiteral("Cannot find GraphQL Query definition :"));
    bool succeed = false;
    ExecuteRequest(AUrl, AToken, *definition, AVariables, succeed, AContent, AErrors);
    return succeed;
}

bool TGraphQLModule::Mutation(const QString &AUrl, const QString &AToken, const QString &AQueryId,
                              const QString &AVariables, QString &AContent, TGqlErrors &AErrors)
{
    const auto definition =
        Lookup(FMutations, AQueryId, QStringLiteral("Cannot find GraphQL mutation definition :"));
    bool succeed = false;
    ExecuteRequest(AUrl, AToken, *definition, AVariables, succeed, AContent, AErrors);
    return succeed;
}

void TGraphQLModule::QueryAsync(TObject *AModel, const QString &AUrl, const QString &AToken,
                                const QString &AQueryId, const QString &AVariables,
                                TOnGqlQueryCompletedRef ACallback)
{
    StartThread(
        AModel, AUrl, AToken,
        Lookup(FQueries, AQueryId, QStringLiteral("Cannot find GraphQL query definition :")),
        AVariables, std::move(ACallback));
}

void TGraphQLModule::MutationAsync(TObject *AModel, const QString &AUrl, const QString &AToken,
                                   const QString &AQueryId, const QString &AVariables,
                                   TOnGqlQueryCompletedRef ACallback)
{
    StartThread(
        AModel, AUrl, AToken,
        Lookup(FMutations, AQueryId, QStringLiteral("Cannot find GraphQL mutation definition :")),
        AVariables, std::move(ACallback));
}

void TGraphQLModule::StartThread(TObject *AModel, const QString &AUrl, const QString &AToken,
                                 std::shared_ptr<const TGraphqlObject> AOperator,
                                 const QString &AVariables, TOnGqlQueryCompletedRef ACallback)
{
    // The definition is shared with the thread, not copied: the dictionaries never change.
    auto thread = std::make_shared<TGqlThread>(
        AModel, AUrl, AToken, std::move(AOperator), AVariables,
        [this](const QString &AUrlArg, const QString &ATokenArg, const TGraphqlObject &AOp,
               const QString &AVars, bool &ASucceed, QString &AContent, TGqlErrors &AErrors) {
            ExecuteRequest(AUrlArg, ATokenArg, AOp, AVars, ASucceed, AContent, AErrors);
        },
        std::move(ACallback));
    thread->Start(FRegistry);
}

QByteArray TGraphQLModule::BuildRequestBody(const TGraphqlObject &AOperator,
                                            const QString &AVariables)
{
    QString body = QStringLiteral("{ \"query\": \"") + EscapeGraphQLString(AOperator.Code)
                   + QStringLiteral("\"");
    if (!AOperator.OperationName.isEmpty())
        body += QStringLiteral(", \"operationName\":\"") + AOperator.OperationName
                + QStringLiteral("\"");
    if (!AVariables.isEmpty())
        body += QStringLiteral(", \"variables\": ") + AVariables;
    body += QStringLiteral(" }");
    return body.toUtf8();
}

void TGraphQLModule::ExecuteRequest(const QString &AUrl, const QString &AToken,
                                    const TGraphqlObject &AOperator, const QString &AVariables,
                                    bool &ASucceed, QString &AContent, TGqlErrors &AErrors)
{
    // A request renews an expired token at most once.
    ExecuteRequestOnce(AUrl, AToken, AOperator, AVariables, ASucceed, AContent, AErrors, 1);
}

void TGraphQLModule::ExecuteRequestOnce(const QString &AUrl, const QString &AToken,
                                        const TGraphqlObject &AOperator, const QString &AVariables,
                                        bool &ASucceed, QString &AContent, TGqlErrors &AErrors,
                                        int ARenewalsLeft)
{
    ASucceed = false;
    AErrors.Clear();

    if (AOperator.IsAccessTokenRequired && AToken.isEmpty()) {
        AErrors.AddError(QStringLiteral("REQUEST_FAIL"),
                         QStringLiteral("REQUEST_FAIL_ACCESSTOKEN_ISNULL"), {}, {});
        return;
    }
    if (FServerErrorCount.load() >= kServerErrorLimit) {
        WindowMessages::Post(UmServerErrorLimitExceeded{});
        AErrors.AddError(QStringLiteral("INTERNAL_SERVER_ERROR"),
                         QStringLiteral("INTERNAL_SERVER_ERROR_LIMIT_EXCEEDED"), {}, {});
        return;
    }

    try {
        QByteArray body;
        try {
            body = BuildRequestBody(AOperator, AVariables);
        } catch (const std::exception &e) {
            LoggerHandler().Error(
                QStringLiteral("GQL_CREATE_REQUEST_STREAM_ERROR"),
                QStringLiteral("create gql request stream error"),
                CommonMetaData().MakeMetaData(
                    {CommonMetaData().GetExceptionMetaData(e),
                     CommonMetaData().GetStringMetaData(QStringLiteral("body"), AVariables)}));
            body.clear();
        }

        const TGqlHttpReply reply = PostRequest(AUrl, AToken, body);

        if (!reply.Received) {
            AContent = reply.Text;
            AErrors.AddError({}, QStringLiteral("REQUEST_FAIL"), reply.Text, {});
            // The log gets the failure's first line: a refused connection is one line, not a
            // stack trace.
            const QString failure = reply.Text.section(QStringLiteral("\r\n"), 0, 0);
            LoggerHandler().Warn(QStringLiteral("GQL_REQEUST_FAILED"),
                                 QStringLiteral("failed to request GraphQL query. ")
                                     + Excerpt(failure),
                                 LogData(AOperator.OperationName, AVariables, failure));
            return;
        }

        AContent = reply.Text;
        if (reply.StatusCode >= 500) {
            const int count = ++FServerErrorCount;
            if (count >= kServerErrorLimit)
                WindowMessages::Post(UmServerErrorLimitExceeded{});
            AErrors.Clear();
            AErrors.AddError(QStringLiteral("INTERNAL_SERVER_ERROR"),
                             ServerErrorReason(reply.StatusCode), Excerpt(reply.Text), {});
            return;
        }
        FServerErrorCount = 0;

        TGqlReplyReading reading =
            ReadGqlReply(reply.Text, reply.StatusCode, AOperator.ResultTypeName);
        if (reading.HasServerErrors) {
            LoggerHandler().Warn(QStringLiteral("GQL_REQUEST_ERROR"),
                                 QStringLiteral("errors occured from GraphQL query. ")
                                     + Excerpt(reading.ServerErrorsText),
                                 LogData(AOperator.OperationName, AVariables, reply.Text));
            if (reading.Errors.HasCode(QStringLiteral("EXPIRED_TOKEN"))
                && WindowMessages::HasMainWindow()) {
                QString newToken;
                if (ARenewalsLeft > 0 && RenewAccessToken(AToken, newToken)) {
                    ExecuteRequestOnce(AUrl, newToken, AOperator, AVariables, ASucceed, AContent,
                                       AErrors, ARenewalsLeft - 1);
                    return;
                }
                AErrors.Clear();
                AErrors.AddError({}, QStringLiteral("TOKEN_REGENERATE_FAILED"),
                                 QStringLiteral("Failed to obtain a new access token."), {});
                ASucceed = false;
                return;
            }
        } else if (!reading.Succeed) {
            LoggerHandler().Warn(QStringLiteral("GQL_REQUEST_ERROR"),
                                 QStringLiteral("error occured from GraphQL query. ")
                                     + reading.Errors.GetError(0).Message,
                                 LogData(AOperator.OperationName, AVariables, reply.Text));
        }
        ASucceed = reading.Succeed;
        AContent = std::move(reading.Content);
        AErrors = std::move(reading.Errors);
    } catch (const std::exception &e) {
        ASucceed = false;
        AErrors.Clear();
        const QString message = dynamic_cast<const Exception *>(&e)
                                    ? static_cast<const Exception &>(e).Message()
                                    : QString::fromUtf8(e.what());
        AErrors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), message, kUnknownErrorContent);
        LoggerHandler().Error(
            QStringLiteral("GQL_REQUEST_CLIENT_ERROR"),
            QStringLiteral("a client error occured from GraphQL query. ") + Excerpt(message),
            CommonMetaData().MakeMetaData(
                {CommonMetaData().GetGqlMetaData(AOperator.OperationName, AVariables, AContent),
                 CommonMetaData().GetExceptionMetaData(e)}));
    }
}

TGqlHttpReply TGraphQLModule::PostRequest(const QString &AUrl, const QString &AToken,
                                          const QByteArray &ABody)
{
    TGqlHttpReply reply;
    if (FShuttingDown->load()) {
        reply.Text = QStringLiteral("the program is shutting down") + QStringLiteral("\r\n");
        return reply;
    }
    CURL *curl = HandlePool().Acquire();
    if (!curl) {
        reply.Text = QStringLiteral("cannot create an HTTP client\r\n") + CurrentStackTrace();
        return reply;
    }
    const bool reuse = FReuseConnections.load();
    TCurlClient::ConfigureHandle(curl, THttpTimeouts{kConnectTimeoutMs, kTotalTimeoutMs},
                                 FShuttingDown.get());
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kReadTimeoutSeconds);
    if (!reuse) {
        curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    }

    const QByteArray url = AUrl.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: */*");
    headers = curl_slist_append(headers, "Expect:");
    QByteArray authorization;
    if (!AToken.isEmpty()) {
        authorization = "Authorization: Bearer " + AToken.toUtf8();
        headers = curl_slist_append(headers, authorization.constData());
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, ABody.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(ABody.size()));

    TReplyBody responseBody(FMaxReplyBytes.load());
    responseBody.Attach(curl);
    TCollectedHeaders responseHeaders;
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CollectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &responseHeaders);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    if (code == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The handle must not keep pointers into this frame.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
    HandlePool().Release(curl, reuse && code == CURLE_OK);

    if (code != CURLE_OK) {
        QString message = QString::fromUtf8(curl_easy_strerror(code));
        if (responseBody.IsTooLarge(code))
            message = responseBody.TooLargeText();
        else if (errorBuffer[0] != '\0')
            message += QStringLiteral(": ") + QString::fromUtf8(errorBuffer);
        reply.StatusCode = -1;
        reply.Text = message + QStringLiteral("\r\n") + CurrentStackTrace();
        return reply;
    }
    reply.Received = true;
    reply.StatusCode = static_cast<int>(status);
    reply.Text = QString::fromUtf8(responseBody.Bytes);
    if (reply.StatusCode >= 200 && reply.StatusCode <= 299)
        SynchronizeClock(responseHeaders);
    return reply;
}

bool TGraphQLModule::RenewAccessToken(const QString &AExpiredToken, QString &ANewToken)
{
    auto askMainWindow = [this](QString &AToken) {
        UmAccessTokenExpired message;
        ++FRenewalCount;
        const TLResult answer = WindowMessages::Send(message);
        AToken = message.AccessToken;
        return answer == 1 && !message.AccessToken.isEmpty();
    };

    std::unique_lock lock(FRenewalLock);
    if (FRenewal.From == AExpiredToken && !AExpiredToken.isEmpty()) {
        if (FRenewal.InProgress) {
            if (TGuiCallGate::IsGuiThread()) {
                // The renewing worker waits for this thread: renew here instead of waiting.
                lock.unlock();
                return askMainWindow(ANewToken);
            }
            // Requests that found the token expired together share one renewal's outcome.
            FRenewalDone.wait(lock, [this] { return !FRenewal.InProgress; });
            if (FRenewal.From == AExpiredToken) {
                ANewToken = FRenewal.To;
                return FRenewal.Ok;
            }
        } else if (FRenewal.Ok) {
            ANewToken = FRenewal.To;
            return true;
        }
        // A renewal of this token that already failed is not the answer for a later request:
        // the main window is asked again.
    }
    FRenewal = TRenewal{AExpiredToken, {}, true, false};
    lock.unlock();

    QString token;
    const bool ok = askMainWindow(token);

    lock.lock();
    FRenewal.To = token;
    FRenewal.Ok = ok;
    FRenewal.InProgress = false;
    lock.unlock();
    FRenewalDone.notify_all();
    ANewToken = token;
    return ok;
}

void TGraphQLModule::WaitForThreads()
{
    *FShuttingDown = true;
    std::shared_ptr<TRegistry> registry = FRegistry;
    std::unique_lock lock(registry->Lock);
    if (registry->Released)
        return;
    registry->Released = true;
    // Wait for each thread from the last to the first, a bounded time each.
    const std::vector<std::shared_ptr<TGqlThread>> threads = registry->Threads;
    for (auto it = threads.rbegin(); it != threads.rend(); ++it) {
        const auto &thread = *it;
        for (int slice = 0; slice < kWaitSlices && !thread->IsTerminated(); ++slice)
            registry->Changed.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs),
                                       [&] { return thread->IsTerminated(); });
    }
}

int TGraphQLModule::RunningThreadCount() const
{
    std::lock_guard lock(FRegistry->Lock);
    return static_cast<int>(FRegistry->Threads.size());
}

TGraphQLModule &GraphQLModule()
{
    // Never destroyed: request threads still running while the program ends may use it.
    static auto *module = new TGraphQLModule();
    return *module;
}

void WaitForGqlThreads()
{
    GraphQLModule().WaitForThreads();
    // The program ends: no answer of any other work reaches the main thread any more.
    HandOverPool().Shutdown();
}
