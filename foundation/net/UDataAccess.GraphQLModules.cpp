#include "UDataAccess.GraphQLModules.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.GqlThreads.h"
#include "UGuiThreadCalls.h"
#include "UHandOvers.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"
#include "UResourceUtils.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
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

// The answer a synchronous request waits for.
struct TAwaitedRenewal
{
    std::mutex Lock;
    std::condition_variable Changed;
    bool Done = false;
    bool Ok = false;
    QString Token;
};
constexpr int kConnectTimeoutMs = 30000;
// No byte for this long ends a transfer: the read time-out.
constexpr int kReadTimeoutSeconds = 12;
// A bound on the whole call, so that a trickling reply cannot keep a request open forever.
constexpr int kTotalTimeoutMs = 120000;
constexpr int kWaitSliceMs = 1000;
constexpr int kWaitSlices = 3;
// Reply texts quoted in error messages and log lines are cut to this many characters.
constexpr qsizetype kMaxErrorTextChars = 2000;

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
void SynchronizeClock(const THttpResponse &AResponse)
{
    // THttpResponse keeps header names lower-case; the first "timestamp" counts.
    const QByteArray value = AResponse.Header(QByteArrayLiteral("timestamp")).trimmed();
    if (value.isEmpty())
        return;
    // Every reply carries the header: it is read without the locale machinery of a text's
    // conversion.
    const char *first = value.constData() + (value.startsWith('+') ? 1 : 0);
    const char *last = value.constData() + value.size();
    double ms = 0;
    const auto [end, error] = std::from_chars(first, last, ms);
    if (error != std::errc() || end != last || !IsPlausibleServerTimeMs(ms))
        return;
    try {
        SystemTime()->Synchrorize(UnixMsToDateTime(ms));
    } catch (...) {
        SystemTime()->Synchrorize(SystemTime()->LocalNow());
    }
}

// The reply text as a bounded excerpt for error messages and log lines.
QString Excerpt(const QString &AText)
{
    return TLogSecrets::Shortened(AText, kMaxErrorTextChars);
}

QString Excerpt(std::string_view AUtf8)
{
    // No more of a long text is decoded than the excerpt can show.
    constexpr auto kMaxBytes = static_cast<std::size_t>(4 * kMaxErrorTextChars);
    if (AUtf8.size() <= kMaxBytes)
        return Excerpt(QString::fromUtf8(AUtf8.data(), static_cast<qsizetype>(AUtf8.size())));
    QString head =
        QString::fromUtf8(AUtf8.data(), static_cast<qsizetype>(kMaxBytes)).left(kMaxErrorTextChars);
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1); // never split a character
    return head + QStringLiteral(" ... (%1 bytes in all)").arg(AUtf8.size());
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

// An on-demand parser for a reply of ASize bytes. Like the document parsers (UJsonDocuments.h),
// each thread keeps one for replies up to kReusedJsonParserBytes (a fresh parser's memory costs
// more than a whole reading); a larger reply gets one of its own in AOwn.
simdjson::ondemand::parser &OnDemandParser(std::size_t ASize,
                                           std::optional<simdjson::ondemand::parser> &AOwn)
{
    thread_local simdjson::ondemand::parser reused;
    return ASize <= kReusedJsonParserBytes ? reused : AOwn.emplace();
}

// Where "data".AResultKey stands in a reply that is valid JSON, found as nlohmann's reading of
// the reply finds it: of duplicate keys the last counts. AFound: the last "data" is an object
// holding the key.
simdjson::error_code FindResultText(simdjson::padded_string_view AReply,
                                    std::string_view AResultKey, bool &AFound,
                                    std::string_view &AResult)
{
    AFound = false;
    std::optional<simdjson::ondemand::parser> own;
    simdjson::ondemand::parser &parser = OnDemandParser(AReply.size(), own);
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

// The same in the reply's parsed document, with the result's first token among the reply's
// (TJsonTokens): only the tokens of what stands before the result are counted.
bool FindResultElement(simdjson::dom::object AReply, std::string_view AResultKey,
                       simdjson::dom::element &AResult, std::uint32_t &AToken)
{
    // The members before the one at AIndex and that member's name and colon: its value's first
    // token counted from the object's opening bracket.
    const auto tokensBefore = [](simdjson::dom::object AObject, std::size_t AIndex) {
        std::uint32_t tokens = 1; // {
        std::size_t index = 0;
        for (const simdjson::dom::key_value_pair member : AObject) {
            tokens += (index > 0 ? 1 : 0) + 2; // (,) "name" :
            if (index++ == AIndex)
                break;
            tokens += JsonTokenCount(member.value);
        }
        return tokens;
    };
    // The last "data" counts, and in it the last member of the name.
    std::size_t dataIndex = 0;
    simdjson::dom::element data;
    std::size_t index = 0;
    bool hasData = false;
    for (const simdjson::dom::key_value_pair field : AReply) {
        if (field.key == "data") {
            data = field.value;
            dataIndex = index;
            hasData = true;
        }
        ++index;
    }
    simdjson::dom::object dataObject;
    if (!hasData || data.get_object().get(dataObject) != simdjson::SUCCESS)
        return false;
    std::size_t resultIndex = 0;
    bool isFound = false;
    index = 0;
    for (const simdjson::dom::key_value_pair member : dataObject) {
        if (member.key == AResultKey) {
            AResult = member.value;
            resultIndex = index;
            isFound = true;
        }
        ++index;
    }
    if (isFound)
        AToken = tokensBefore(AReply, dataIndex) + tokensBefore(dataObject, resultIndex);
    return isFound;
}

// The server's error list as a reading keeps it: the first kMaxKeptGqlErrors elements, the count
// of all, and the start of the list's compact text.
class TErrorList final
{
public:
    // Whether the next element is wanted as a value; when not, Skip() counts it.
    [[nodiscard]] bool WantsValue() const
    {
        return FErrors.Count() < kMaxKeptGqlErrors || FText.size() < kMaxGqlErrorsTextChars;
    }
    void Add(const nlohmann::ordered_json &AElement)
    {
        ++FCount;
        ++FAdded;
        if (FErrors.Count() < kMaxKeptGqlErrors)
            FErrors.Errors.append(TGqlErrors::ReadError(AElement));
        FText += FText.isEmpty() ? QStringLiteral("[") : QStringLiteral(",");
        FText += DumpJson(AElement);
    }
    void Skip() { ++FCount; }

    // Puts the list into the reading (an empty list is no list).
    void Into(TGqlReplyReading &AReading)
    {
        if (FCount == 0)
            return;
        FText += FAdded == FCount ? QStringLiteral("]") : QStringLiteral(",...");
        if (FText.size() > kMaxGqlErrorsTextChars) {
            FText.truncate(kMaxGqlErrorsTextChars);
            FText += QStringLiteral("...");
        }
        AReading.HasServerErrors = true;
        AReading.ServerErrorCount = FCount;
        AReading.Errors = std::move(FErrors);
        AReading.ServerErrorsText = std::move(FText);
    }

private:
    TGqlErrors FErrors;
    int FCount = 0;
    int FAdded = 0;
    QString FText;
};

// Walks AValue whole with the on-demand parser, checking every part of it as the document parser
// would (on-demand reading checks only what it is asked for), and hands it to ABuilder as
// nlohmann's events when one is given. ADepth: the containers open around it. A container as deep
// as the document parser's limit, or nearly, is refused: that parser decides such a text.
simdjson::error_code WalkValue(simdjson::ondemand::value AValue, int ADepth,
                               TJsonValueBuilder *ABuilder, std::string &AScratch)
{
    using simdjson::ondemand::json_type;
    json_type type{};
    if (const simdjson::error_code error = AValue.type().get(type))
        return error;
    // An event the builder refuses ends the walk as a refused text.
    const auto put = [](bool AAccepted) {
        return AAccepted ? simdjson::SUCCESS : simdjson::TAPE_ERROR;
    };
    switch (type) {
    case json_type::array: {
        if (ADepth + 2 >= kMaxJsonDepth)
            return simdjson::DEPTH_ERROR;
        simdjson::ondemand::array array;
        if (const simdjson::error_code error = AValue.get_array().get(array))
            return error;
        if (ABuilder != nullptr && !ABuilder->start_array(std::size_t(-1)))
            return simdjson::TAPE_ERROR;
        for (auto element : array) {
            simdjson::ondemand::value child;
            if (const simdjson::error_code error = std::move(element).get(child))
                return error;
            if (const simdjson::error_code error = WalkValue(child, ADepth + 1, ABuilder, AScratch))
                return error;
        }
        return ABuilder != nullptr ? put(ABuilder->end_array()) : simdjson::SUCCESS;
    }
    case json_type::object: {
        if (ADepth + 2 >= kMaxJsonDepth)
            return simdjson::DEPTH_ERROR;
        simdjson::ondemand::object object;
        if (const simdjson::error_code error = AValue.get_object().get(object))
            return error;
        if (ABuilder != nullptr && !ABuilder->start_object(std::size_t(-1)))
            return simdjson::TAPE_ERROR;
        for (auto member : object) {
            simdjson::ondemand::field field;
            std::string_view key;
            if (const simdjson::error_code error = std::move(member).get(field))
                return error;
            // Unescaped even when nobody reads it: that checks its escapes.
            if (const simdjson::error_code error = field.unescaped_key().get(key))
                return error;
            if (ABuilder != nullptr && !ABuilder->key(AScratch.assign(key)))
                return simdjson::TAPE_ERROR;
            if (const simdjson::error_code error =
                    WalkValue(field.value(), ADepth + 1, ABuilder, AScratch))
                return error;
        }
        return ABuilder != nullptr ? put(ABuilder->end_object()) : simdjson::SUCCESS;
    }
    case json_type::number: {
        // Checked as the document parser checks numbers (an integer beyond 64 bits is refused,
        // as there), then read once more by its kind, which moves past it (checking does not),
        // and handed on as the document's events hand numbers on (SendJsonDocumentEvents).
        simdjson::ondemand::number number;
        if (const simdjson::error_code error = AValue.get_number().get(number))
            return error;
        switch (number.get_number_type()) {
        case simdjson::ondemand::number_type::signed_integer: {
            std::int64_t value = 0;
            if (const simdjson::error_code error = AValue.get_int64().get(value))
                return error;
            if (ABuilder == nullptr)
                return simdjson::SUCCESS;
            return put(value >= 0 ? ABuilder->number_unsigned(static_cast<std::uint64_t>(value))
                                  : ABuilder->number_integer(value));
        }
        case simdjson::ondemand::number_type::unsigned_integer: {
            std::uint64_t value = 0;
            if (const simdjson::error_code error = AValue.get_uint64().get(value))
                return error;
            return ABuilder != nullptr ? put(ABuilder->number_unsigned(value)) : simdjson::SUCCESS;
        }
        case simdjson::ondemand::number_type::floating_point_number: {
            double value = 0;
            if (const simdjson::error_code error = AValue.get_double().get(value))
                return error;
            static const nlohmann::ordered_json::string_t noLiteral;
            return ABuilder != nullptr ? put(ABuilder->number_float(value, noLiteral))
                                       : simdjson::SUCCESS;
        }
        }
        return simdjson::NUMBER_ERROR;
    }
    case json_type::string: {
        std::string_view text;
        if (const simdjson::error_code error = AValue.get_string().get(text))
            return error;
        return ABuilder != nullptr ? put(ABuilder->string(AScratch.assign(text)))
                                   : simdjson::SUCCESS;
    }
    case json_type::boolean: {
        bool value = false;
        if (const simdjson::error_code error = AValue.get_bool().get(value))
            return error;
        return ABuilder != nullptr ? put(ABuilder->boolean(value)) : simdjson::SUCCESS;
    }
    case json_type::null: {
        bool isNull = false;
        if (const simdjson::error_code error = AValue.is_null().get(isNull))
            return error;
        if (!isNull)
            return simdjson::N_ATOM_ERROR;
        return ABuilder != nullptr ? put(ABuilder->null()) : simdjson::SUCCESS;
    }
    }
    return simdjson::TAPE_ERROR;
}

// Reads a reply without a result reader in one pass of the on-demand parser: its errors as the
// document reading keeps them, and the result's text as it stands in the reply (the last "data",
// and in it the last AResultKey, counts). Every part of the text is checked on the way, so a text
// read here is one the document parser reads alike. False when the pass refuses the text (not
// JSON, not an object, an integer beyond 64 bits, nesting near the depth limit): the document
// reading decides then, from a fresh reading.
bool ReadReplyOnce(simdjson::padded_string_view APadded, bool AIsSuccessStatus,
                   std::string_view AResultKey, TGqlReplyReading &AReading)
{
    std::optional<simdjson::ondemand::parser> own;
    simdjson::ondemand::parser &parser = OnDemandParser(APadded.size(), own);
    simdjson::ondemand::document document;
    if (parser.iterate(APadded).get(document) != simdjson::SUCCESS)
        return false;
    simdjson::ondemand::object root;
    if (document.get_object().get(root) != simdjson::SUCCESS)
        return false;
    std::string scratch;
    std::optional<TErrorList> errors; // of the last "errors", when that is an array
    bool isFound = false;
    std::string_view result;
    for (auto rootMember : root) {
        simdjson::ondemand::field field;
        std::string_view key;
        if (std::move(rootMember).get(field) != simdjson::SUCCESS
            || field.unescaped_key().get(key) != simdjson::SUCCESS)
            return false;
        simdjson::ondemand::value value = field.value();
        simdjson::ondemand::json_type type{};
        if (value.type().get(type) != simdjson::SUCCESS)
            return false;
        if (key == "errors") {
            errors.reset(); // a later "errors" replaces an earlier one
            if (type == simdjson::ondemand::json_type::array) {
                simdjson::ondemand::array array;
                if (value.get_array().get(array) != simdjson::SUCCESS)
                    return false;
                errors.emplace();
                for (auto item : array) {
                    simdjson::ondemand::value element;
                    if (std::move(item).get(element) != simdjson::SUCCESS)
                        return false;
                    if (!errors->WantsValue()) {
                        if (WalkValue(element, 2, nullptr, scratch) != simdjson::SUCCESS)
                            return false;
                        errors->Skip();
                        continue;
                    }
                    nlohmann::ordered_json kept;
                    TJsonValueBuilder builder(kept, kMaxJsonDepth + 1);
                    if (WalkValue(element, 2, &builder, scratch) != simdjson::SUCCESS)
                        return false;
                    errors->Add(kept);
                }
                continue;
            }
        } else if (key == "data" && AIsSuccessStatus) {
            isFound = false; // so does a later "data"
            if (type == simdjson::ondemand::json_type::object) {
                simdjson::ondemand::object data;
                if (value.get_object().get(data) != simdjson::SUCCESS)
                    return false;
                for (auto dataMember : data) {
                    simdjson::ondemand::field member;
                    std::string_view name;
                    if (std::move(dataMember).get(member) != simdjson::SUCCESS
                        || member.unescaped_key().get(name) != simdjson::SUCCESS)
                        return false;
                    simdjson::ondemand::value memberValue = member.value();
                    const char *start = memberValue.raw_json_token().data();
                    if (WalkValue(memberValue, 2, nullptr, scratch) != simdjson::SUCCESS)
                        return false;
                    if (name != AResultKey)
                        continue;
                    // The value ends where the token after it starts (a "," or the "}").
                    const char *end = nullptr;
                    if (document.current_location().get(end) != simdjson::SUCCESS || end < start)
                        return false;
                    result = WithoutTrailingSpace(
                        std::string_view(start, static_cast<std::size_t>(end - start)));
                    isFound = true;
                }
                continue;
            }
        }
        if (WalkValue(value, 1, nullptr, scratch) != simdjson::SUCCESS)
            return false;
    }
    // Nothing but the reply's object: the pass ends at the text's end.
    const char *rest = nullptr;
    if (document.current_location().get(rest) != simdjson::OUT_OF_BOUNDS)
        return false;
    if (errors)
        errors->Into(AReading);
    if (isFound) {
        AReading.Content = QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size()));
        AReading.Succeed = true; // the errors, if any, stay beside the result
    }
    return true;
}

// Reads the reply from simdjson's document of it: "errors" from the document, the result as its
// text stands in the reply (nothing of it parsed or printed again). False when simdjson refuses
// the text (nlohmann's parser decides then: it also reads integers beyond 64 bits, and says how
// a text that is not JSON fails). simdjson's depth limit refuses every text nesting deeper than
// kMaxJsonDepth (and a few at the limit, which nlohmann's parser reads).
// With AReadResult the result is handed to it as the document's element.
bool ReadReplyDocument(simdjson::padded_string_view APadded, bool AIsSuccessStatus,
                       std::string_view AResultKey, TGqlReplyReading &AReading,
                       const TGqlResultRead *AReadResult = nullptr)
{
    bool isParsed = false;
    const simdjson::error_code error = WithJsonDocument(
        std::string_view(APadded.data(), APadded.size()), true, kMaxJsonDepth,
        [&](simdjson::dom::element ARoot, const TJsonTokens &ATokens) {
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
            simdjson::dom::array errorArray;
            if (hasErrors && errors.get_array().get(errorArray) == simdjson::SUCCESS) {
                TErrorList list;
                for (const simdjson::dom::element element : errorArray) {
                    if (list.WantsValue())
                        list.Add(JsonDocumentValue(element));
                    else
                        list.Skip();
                }
                list.Into(AReading);
            }
            if (!AIsSuccessStatus)
                return simdjson::SUCCESS;
            if (AReadResult != nullptr) {
                simdjson::dom::element element;
                std::uint32_t firstToken = 0;
                if (!FindResultElement(reply, AResultKey, element, firstToken))
                    return simdjson::SUCCESS;
                AReading.Succeed = true;
                // The text only for a reader that asks for it (one more scan of the reply).
                (*AReadResult)(
                    AReading, TJsonValueText(element, ATokens, firstToken, [APadded, AResultKey] {
                        bool isFound = false;
                        std::string_view text;
                        if (FindResultText(APadded, AResultKey, isFound, text) != simdjson::SUCCESS)
                            return std::string_view();
                        return text;
                    }));
                return simdjson::SUCCESS;
            }
            bool isFound = false;
            std::string_view result;
            if (const simdjson::error_code located =
                    FindResultText(APadded, AResultKey, isFound, result))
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

// The reply through nlohmann's SAX parser, for the texts simdjson refuses: only the kept errors
// are built as values, everything else is passed over (the result too: whether it came is
// noted, its text is taken as it stands in the reply), so the reading costs what the text costs
// to scan whatever it holds. Of duplicate names the last counts, as in nlohmann's reading of the
// whole reply.
class TReplyEvents final
{
public:
    using TJson = nlohmann::ordered_json;

    TReplyEvents(std::string_view AResultKey, bool AIsSuccessStatus)
        : FResultKey(AResultKey), FIsSuccessStatus(AIsSuccessStatus)
    {
    }

    bool null() { return Scalar(TJson(nullptr)); }
    bool boolean(bool AValue) { return Scalar(TJson(AValue)); }
    bool number_integer(TJson::number_integer_t AValue) { return Scalar(TJson(AValue)); }
    bool number_unsigned(TJson::number_unsigned_t AValue) { return Scalar(TJson(AValue)); }
    bool number_float(TJson::number_float_t AValue, const TJson::string_t &)
    {
        return Scalar(TJson(AValue));
    }
    bool string(TJson::string_t &AValue) { return Scalar(TJson(std::move(AValue))); }
    bool binary(TJson::binary_t &) { return false; }
    bool key(TJson::string_t &AName)
    {
        if (FBuilder)
            return FBuilder->key(AName);
        if (FDepth == 1)
            FRootKey = std::move(AName);
        else if (FDepth == 2 && FIsInData)
            FDataKey = std::move(AName);
        return true;
    }
    bool start_object(std::size_t AElements) { return StartContainer(true, AElements); }
    bool start_array(std::size_t AElements) { return StartContainer(false, AElements); }
    bool end_object() { return EndContainer(true); }
    bool end_array() { return EndContainer(false); }
    template <class TException>
    bool parse_error(std::size_t, const std::string &, const TException &)
    {
        return false;
    }

    // After a parse that succeeded: the errors, and whether the result came (AReading.Succeed).
    void Into(TGqlReplyReading &AReading)
    {
        FErrors.Into(AReading);
        if (FHasResult)
            AReading.Succeed = true; // the errors, if any, stay beside the result
    }

private:
    // Whether a value that starts now at FDepth is an error of the reply's; notes where the
    // result came.
    bool IsErrorValue(bool AIsObject, bool AIsArray)
    {
        if (FDepth == 1) {
            if (FRootKey == "errors") {
                FErrors = TErrorList(); // a later "errors" replaces an earlier one
                FIsInErrors = AIsArray;
            } else if (FRootKey == "data") {
                FHasResult = false; // so does a later "data"
                FIsInData = AIsObject && FIsSuccessStatus;
            }
        } else if (FDepth == 2 && FIsInErrors) {
            return true;
        } else if (FDepth == 2 && FIsInData && FDataKey == FResultKey) {
            FHasResult = true;
        }
        return false;
    }

    bool Scalar(TJson &&AValue)
    {
        if (FBuilder)
            return Forward(AValue);
        if (IsErrorValue(false, false)) {
            if (FErrors.WantsValue())
                FErrors.Add(AValue);
            else
                FErrors.Skip();
        }
        return true;
    }

    bool StartContainer(bool AIsObject, std::size_t AElements)
    {
        if (!FBuilder && IsErrorValue(AIsObject, !AIsObject)) {
            if (FErrors.WantsValue()) {
                FBuilt = TJson();
                FBuilder = std::make_unique<TJsonValueBuilder>(FBuilt, kMaxJsonDepth + 1);
                FBuildDepth = FDepth;
            } else {
                FErrors.Skip(); // passed over
            }
        }
        ++FDepth;
        if (FBuilder)
            return AIsObject ? FBuilder->start_object(AElements) : FBuilder->start_array(AElements);
        return true;
    }

    bool EndContainer(bool AIsObject)
    {
        --FDepth;
        if (FBuilder) {
            if (!(AIsObject ? FBuilder->end_object() : FBuilder->end_array()))
                return false;
            if (FDepth == FBuildDepth)
                Built();
            return true;
        }
        if (FDepth == 1) {
            FIsInErrors = false;
            FIsInData = false;
        }
        return true;
    }

    template <class TValue> bool Forward(TValue &AValue)
    {
        // The builder takes scalars through Put only; its events are those of the value.
        TJson value = std::move(AValue);
        if (value.is_null())
            return FBuilder->null();
        if (value.is_boolean())
            return FBuilder->boolean(value.get<bool>());
        if (value.is_number_unsigned())
            return FBuilder->number_unsigned(value.get<TJson::number_unsigned_t>());
        if (value.is_number_integer())
            return FBuilder->number_integer(value.get<TJson::number_integer_t>());
        if (value.is_number_float()) {
            static const TJson::string_t noLiteral;
            return FBuilder->number_float(value.get<TJson::number_float_t>(), noLiteral);
        }
        return FBuilder->string(value.get_ref<TJson::string_t &>());
    }

    void Built()
    {
        FErrors.Add(FBuilt);
        FBuilder.reset();
    }

    const std::string FResultKey;
    const bool FIsSuccessStatus;
    int FDepth = 0; // containers open in the text
    std::string FRootKey;
    std::string FDataKey;
    bool FIsInErrors = false; // directly inside the root's "errors" array
    bool FIsInData = false;   // directly inside the root's "data" object
    TErrorList FErrors;
    bool FHasResult = false;
    // The error being built and the depth it started at.
    std::unique_ptr<TJsonValueBuilder> FBuilder;
    TJson FBuilt;
    int FBuildDepth = 0;
};

// Reads the reply with TReplyEvents; on success the result's text, as it stands in the reply,
// goes to AResult (numbers as they were written: an integer beyond 64 bits, which simdjson
// refuses, is not printed again as a double). A reply nlohmann's parser refuses for a lone half
// of a surrogate pair, bytes that are no UTF-8 or a number beyond the doubles is read mended
// (UJsonTextMends.h; AMend keeps the mended text, in which AResult then stands). Throws
// Exception for a reply nesting deeper than kMaxJsonDepth and for a 2xx reply that is not JSON.
void ReadParsedReply(simdjson::padded_string_view APadded, bool AIsSuccessStatus,
                     std::string_view AResultKey, TGqlReplyReading &AReading,
                     std::string_view &AResult, std::optional<TJsonTextMend> &AMend)
{
    const std::string_view text(APadded.data(), APadded.size());
    if (JsonNestsDeeperThan(text))
        throw Exception(
            QStringLiteral("the reply nests deeper than %1 levels => ").arg(kMaxJsonDepth)
            + Excerpt(text));
    const auto parse = [&](TReplyEvents &AEvents) {
        try {
            return AMend ? AMend->SaxParse(AEvents)
                         : nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &AEvents);
        } catch (const std::bad_alloc &) {
            throw;
        } catch (const std::exception &) {
            return false;
        }
    };
    AMend.reset();
    std::optional<TReplyEvents> events(std::in_place, AResultKey, AIsSuccessStatus);
    bool isParsed = parse(*events);
    if (!isParsed) {
        AMend = TJsonTextMend::Of(text);
        if (AMend) {
            events.emplace(AResultKey, AIsSuccessStatus);
            isParsed = parse(*events);
        }
    }
    if (!isParsed) {
        if (AIsSuccessStatus)
            throw Exception(QStringLiteral("cannot parse json string => ") + Excerpt(text));
        return;
    }
    events->Into(AReading);
    if (!AReading.Succeed)
        return;
    // Found as nlohmann's reading found it: the on-demand parser checks no number it passes.
    const simdjson::padded_string_view found =
        AMend ? simdjson::padded_string_view(AMend->Text().data(), AMend->Text().size(),
                                             AMend->Text().size() + kJsonTextMendPaddingBytes)
              : APadded;
    bool isFound = false;
    if (FindResultText(found, AResultKey, isFound, AResult) != simdjson::SUCCESS || !isFound)
        throw Exception(QStringLiteral("cannot find the result in => ") + Excerpt(text));
}

// A UTF-8 byte order mark, which nlohmann's parser passes over and simdjson refuses.
std::string_view WithoutByteOrderMark(std::string_view AText)
{
    if (AText.size() >= 3 && AText.substr(0, 3) == "\xEF\xBB\xBF")
        AText.remove_prefix(3);
    return AText;
}

} // namespace

TGqlReplyReading ReadGqlReply(const QString &AText, int AStatusCode, const QString &AResultTypeName)
{
    const QByteArray utf8 = AText.toUtf8();
    return ReadGqlReply(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
                        AStatusCode, AResultTypeName);
}

namespace {

// Result keys are short ASCII names: their UTF-8 is written into a buffer on the stack.
constexpr std::size_t kShortKeyBytes = 64;

std::string_view Utf8Key(const QString &AName, std::array<char, kShortKeyBytes> &ABuffer,
                         std::string &ALongKey)
{
    const auto size = static_cast<std::size_t>(AName.size());
    if (size <= ABuffer.size() && std::all_of(AName.cbegin(), AName.cend(), [](QChar AChar) {
            return AChar.unicode() < 0x80;
        })) {
        std::transform(AName.cbegin(), AName.cend(), ABuffer.begin(),
                       [](QChar AChar) { return static_cast<char>(AChar.unicode()); });
        return {ABuffer.data(), size};
    }
    ALongKey = AName.toStdString();
    return ALongKey;
}

TGqlReplyReading ReadReply(std::string_view AUtf8, int AStatusCode, const QString &AResultTypeName,
                           const TGqlResultRead *AReadResult, bool AHasSpareBytes = false)
{
    // Only a 2xx reply can succeed; the others may still carry errors worth reading (an
    // expired token among them).
    const bool isSuccessStatus = AStatusCode >= 200 && AStatusCode <= 299;
    const std::string_view text = WithoutByteOrderMark(AUtf8);
    std::array<char, kShortKeyBytes> keyBuffer{};
    std::string longKey;
    const std::string_view resultKey = Utf8Key(AResultTypeName, keyBuffer, longKey);
    // simdjson reads SIMDJSON_PADDING bytes past the text: a reply without them is copied.
    std::optional<simdjson::padded_string> copy;
    if (!AHasSpareBytes)
        copy.emplace(text);
    const simdjson::padded_string_view padded =
        copy ? simdjson::padded_string_view(*copy)
             : simdjson::padded_string_view(text.data(), text.size(),
                                            text.size() + simdjson::SIMDJSON_PADDING);

    TGqlReplyReading reading;
    const bool isRead =
        (AReadResult == nullptr && ReadReplyOnce(padded, isSuccessStatus, resultKey, reading))
        || ReadReplyDocument(padded, isSuccessStatus, resultKey, reading, AReadResult);
    // The mended reply, when it needed one: the result's text stands in it.
    std::optional<TJsonTextMend> mend;
    if (!isRead) {
        reading = TGqlReplyReading();
        std::string_view result;
        ReadParsedReply(padded, isSuccessStatus, resultKey, reading, result, mend);
        if (reading.Succeed && AReadResult != nullptr)
            (*AReadResult)(reading, TJsonValueText(result));
        else if (reading.Succeed)
            reading.Content =
                QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size()));
    }
    if (!reading.Succeed) {
        reading.Content = QString::fromUtf8(AUtf8.data(), static_cast<qsizetype>(AUtf8.size()));
        // A failed reply always says why, even when the server gave no error entry.
        if (reading.Errors.IsEmpty()) {
            if (isSuccessStatus)
                reading.Errors.AddError({}, QStringLiteral("INVALID_RESPONSE"),
                                        QStringLiteral("the reply holds no result \"%1\"")
                                            .arg(Excerpt(AResultTypeName)),
                                        {});
            else
                reading.Errors.AddError(
                    {}, QStringLiteral("REQUEST_FAIL"),
                    QStringLiteral("the server answered with HTTP status %1").arg(AStatusCode), {});
        }
    }
    return reading;
}

} // namespace

TGqlReplyReading ReadGqlReply(std::string_view AUtf8, int AStatusCode,
                              const QString &AResultTypeName)
{
    return ReadReply(AUtf8, AStatusCode, AResultTypeName, nullptr);
}

TGqlReplyReading ReadGqlReply(std::string_view AUtf8, int AStatusCode,
                              const QString &AResultTypeName, const TGqlResultRead &AReadResult,
                              bool AHasSpareBytes)
{
    static_assert(kHttpReplySpareBytes >= simdjson::SIMDJSON_PADDING);
    return ReadReply(AUtf8, AStatusCode, AResultTypeName, &AReadResult, AHasSpareBytes);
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

TGraphQLModule::TGraphQLModule()
    : FRegistry(std::make_shared<TRegistry>()), FAlive(FLifetime.Token())
{
    // Every resource whose name is "graphql" in any letter case adds its definitions.
    for (const QString &name : ResourceUtil().ResourceNames()) {
        if (name.toLower() == kGraphqlResource)
            Load(ResourceUtil().LoadStringResource(name, true));
    }
}

TGraphQLModule::TGraphQLModule(const QString &ADefinitionsText)
    : FRegistry(std::make_shared<TRegistry>()), FAlive(FLifetime.Token())
{
    Load(ADefinitionsText);
}

TGraphQLModule::~TGraphQLModule()
{
    FLifetime.Expire();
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
    auto read = [this, &json](const char *AKey,
                              QHash<QString, std::shared_ptr<TGraphqlObject>> &ATarget) {
        const auto it = json.find(AKey);
        if (it == json.end() || !it->is_array())
            return;
        for (const auto &element : *it) {
            auto definition = std::make_shared<TGraphqlObject>();
            definition->FromJson(element);
            ATarget.insert(definition->QueryId.toLower(), definition);
            FBodyStarts.insert(definition.get(), RequestBodyStart(*definition));
        }
    };
    read("queries", FQueries);
    read("mutations", FMutations);
    // Of ids that differ in letter case only, the one kept by lower-case id is found either way
    // (made afresh: a later resource may have replaced a definition).
    FQueriesAsWritten.clear();
    FMutationsAsWritten.clear();
    for (const auto &definition : std::as_const(FQueries))
        FQueriesAsWritten.insert(definition->QueryId, definition);
    for (const auto &definition : std::as_const(FMutations))
        FMutationsAsWritten.insert(definition->QueryId, definition);
}

const TGraphqlObject *TGraphQLModule::FindQuery(const QString &AQueryId) const
{
    const std::shared_ptr<TGraphqlObject> *found = Find(FQueries, FQueriesAsWritten, AQueryId);
    return found ? found->get() : nullptr;
}

const TGraphqlObject *TGraphQLModule::FindMutation(const QString &AQueryId) const
{
    const std::shared_ptr<TGraphqlObject> *found = Find(FMutations, FMutationsAsWritten, AQueryId);
    return found ? found->get() : nullptr;
}

const std::shared_ptr<TGraphqlObject> *
TGraphQLModule::Find(const QHash<QString, std::shared_ptr<TGraphqlObject>> &ADefinitions,
                     const QHash<QString, std::shared_ptr<TGraphqlObject>> &AAsWritten,
                     const QString &AQueryId)
{
    if (const auto it = AAsWritten.constFind(AQueryId); it != AAsWritten.cend())
        return &it.value();
    const auto it = ADefinitions.constFind(AQueryId.toLower());
    return it == ADefinitions.cend() ? nullptr : &it.value();
}

std::shared_ptr<const TGraphqlObject>
TGraphQLModule::Lookup(const QHash<QString, std::shared_ptr<TGraphqlObject>> &ADefinitions,
                       const QHash<QString, std::shared_ptr<TGraphqlObject>> &AAsWritten,
                       const QString &AQueryId, const QString &AMissingText)
{
    const std::shared_ptr<TGraphqlObject> *found = Find(ADefinitions, AAsWritten, AQueryId);
    if (!found)
        throw Exception(AMissingText + AQueryId);
    return *found; // shared: a request keeps its definition through a reload of the module
}

bool TGraphQLModule::Query(const QString &AUrl, const QString &AToken, const QString &AQueryId,
                           const QString &AVariables, QString &AContent, TGqlErrors &AErrors)
{
    const auto definition = Lookup(FQueries, FQueriesAsWritten, AQueryId,
                                   QStringLiteral("Cannot find GraphQL Query definition :"));
    bool succeed = false;
    ExecuteRequest(AUrl, AToken, *definition, AVariables, succeed, AContent, AErrors);
    return succeed;
}

bool TGraphQLModule::Mutation(const QString &AUrl, const QString &AToken, const QString &AQueryId,
                              const QString &AVariables, QString &AContent, TGqlErrors &AErrors)
{
    const auto definition = Lookup(FMutations, FMutationsAsWritten, AQueryId,
                                   QStringLiteral("Cannot find GraphQL mutation definition :"));
    bool succeed = false;
    ExecuteRequest(AUrl, AToken, *definition, AVariables, succeed, AContent, AErrors);
    return succeed;
}

void TGraphQLModule::QueryAsync(TObject *AModel, const QString &AUrl, const QString &AToken,
                                const QString &AQueryId, const QString &AVariables,
                                TOnGqlQueryCompletedRef ACallback,
                                TGqlResultTextReader AReadResultText)
{
    StartThread(AModel, AUrl, AToken,
                Lookup(FQueries, FQueriesAsWritten, AQueryId,
                       QStringLiteral("Cannot find GraphQL query definition :")),
                AVariables, std::move(ACallback), std::move(AReadResultText));
}

void TGraphQLModule::MutationAsync(TObject *AModel, const QString &AUrl, const QString &AToken,
                                   const QString &AQueryId, const QString &AVariables,
                                   TOnGqlQueryCompletedRef ACallback,
                                   TGqlResultTextReader AReadResultText)
{
    StartThread(AModel, AUrl, AToken,
                Lookup(FMutations, FMutationsAsWritten, AQueryId,
                       QStringLiteral("Cannot find GraphQL mutation definition :")),
                AVariables, std::move(ACallback), std::move(AReadResultText));
}

void TGraphQLModule::StartThread(TObject *AModel, const QString &AUrl, const QString &AToken,
                                 std::shared_ptr<const TGraphqlObject> AOperator,
                                 const QString &AVariables, TOnGqlQueryCompletedRef ACallback,
                                 TGqlResultTextReader AReadResultText)
{
    // The definition is shared with the request, not copied: the dictionaries never change.
    auto thread =
        std::make_shared<TGqlThread>(this, AModel, AUrl, AToken, std::move(AOperator), AVariables,
                                     std::move(ACallback), std::move(AReadResultText));
    thread->Start(FRegistry);
}

QByteArray TGraphQLModule::BuildRequestBody(const TGraphqlObject &AOperator,
                                            const QString &AVariables)
{
    return RequestBodyStart(AOperator) + RequestBodyEnd(AVariables);
}

QByteArray TGraphQLModule::RequestBodyStart(const TGraphqlObject &AOperator)
{
    QString start = QStringLiteral("{ \"query\": \"") + EscapeGraphQLString(AOperator.Code)
                    + QStringLiteral("\"");
    if (!AOperator.OperationName.isEmpty())
        start += QStringLiteral(", \"operationName\":\"") + AOperator.OperationName
                 + QStringLiteral("\"");
    return start.toUtf8();
}

QByteArray TGraphQLModule::RequestBodyEnd(const QString &AVariables)
{
    if (AVariables.isEmpty())
        return QByteArrayLiteral(" }");
    return ", \"variables\": " + AVariables.toUtf8() + " }";
}

bool TGraphQLModule::MaySend(const TGraphqlObject &AOperator, const QString &AToken,
                             TGqlErrors &AErrors)
{
    if (AOperator.IsAccessTokenRequired && AToken.isEmpty()) {
        AErrors.AddError(QStringLiteral("REQUEST_FAIL"),
                         QStringLiteral("REQUEST_FAIL_ACCESSTOKEN_ISNULL"), {}, {});
        return false;
    }
    if (FServerErrorCount.load() >= kServerErrorLimit) {
        WindowMessages::Post(UmServerErrorLimitExceeded{});
        AErrors.AddError(QStringLiteral("INTERNAL_SERVER_ERROR"),
                         QStringLiteral("INTERNAL_SERVER_ERROR_LIMIT_EXCEEDED"), {}, {});
        return false;
    }
    return true;
}

bool TGraphQLModule::MakeRequest(const QString &AUrl, const QString &AToken,
                                 const TGraphqlObject &AOperator, const QString &AVariables,
                                 THttpRequest &ARequest, TGqlOutcome &AOutcome)
{
    if (FShuttingDown->load()) {
        AOutcome.Content = QStringLiteral("the program is shutting down\r\n");
        AOutcome.Errors.AddError({}, QStringLiteral("REQUEST_FAIL"), AOutcome.Content, {});
        return false;
    }
    try {
        // The start of a definition's body never changes: it is made once, when it is loaded.
        const auto start = FBodyStarts.constFind(&AOperator);
        ARequest.Body = (start != FBodyStarts.cend() ? start.value() : RequestBodyStart(AOperator))
                        + RequestBodyEnd(AVariables);
    } catch (const std::exception &e) {
        LoggerHandler().Error(
            QStringLiteral("GQL_CREATE_REQUEST_STREAM_ERROR"),
            QStringLiteral("create gql request stream error"),
            CommonMetaData().MakeMetaData(
                {CommonMetaData().GetExceptionMetaData(e),
                 CommonMetaData().GetStringMetaData(QStringLiteral("body"), AVariables)}));
        ARequest.Body.clear();
    }
    ARequest.Method = THttpMethod::hmPost;
    ARequest.Url = AUrl.toUtf8();
    ARequest.Headers.reserve(3);
    // Literals: the same headers on every request, none of them copied.
    ARequest.Headers.emplace_back(QByteArrayLiteral("Content-Type"),
                                  QByteArrayLiteral("application/json"));
    ARequest.Headers.emplace_back(QByteArrayLiteral("Accept"), QByteArrayLiteral("*/*"));
    if (!AToken.isEmpty())
        ARequest.Headers.emplace_back(QByteArrayLiteral("Authorization"),
                                      "Bearer " + AToken.toUtf8());
    ARequest.Timeouts = THttpTimeouts{kConnectTimeoutMs, kTotalTimeoutMs};
    ARequest.StallSeconds = kReadTimeoutSeconds;
    ARequest.MaxReplyBytes = FMaxReplyBytes.load();
    ARequest.Abort = FShuttingDown.get();
    ARequest.IsFreshConnection = !FReuseConnections.load();
    return true;
}

void TGraphQLModule::Interpret(const THttpResponse &AResponse, const TGraphqlObject &AOperator,
                               const QString &AVariables, TGqlOutcome &AOutcome,
                               const TGqlResultTextReader &AReadResultText)
{
    AOutcome = TGqlOutcome();
    if (AResponse.StatusCode < 0) {
        // No reply: the failure's text. A network failure is expected, not a programmer's error:
        // it carries no stack trace, whose first symbolisation in a process takes hundreds of
        // milliseconds and tens of megabytes.
        AOutcome.Content = AResponse.ErrorText;
        AOutcome.Errors.AddError({}, QStringLiteral("REQUEST_FAIL"), AOutcome.Content, {});
        // The log gets the failure's first line: a refused connection is one line, not a stack
        // trace.
        const QString failure = AResponse.ErrorText.section(QStringLiteral("\r\n"), 0, 0);
        LoggerHandler().Warn(QStringLiteral("GQL_REQEUST_FAILED"),
                             QStringLiteral("failed to request GraphQL query. ") + Excerpt(failure),
                             LogData(AOperator.OperationName, AVariables, failure));
        return;
    }
    const std::string_view body(AResponse.Body.constData(),
                                static_cast<std::size_t>(AResponse.Body.size()));
    try {
        if (AResponse.IsSuccess())
            SynchronizeClock(AResponse);
        if (AResponse.StatusCode >= 500) {
            const int count = ++FServerErrorCount;
            if (count >= kServerErrorLimit)
                WindowMessages::Post(UmServerErrorLimitExceeded{});
            AOutcome.Content = QString::fromUtf8(AResponse.Body);
            AOutcome.Errors.AddError(QStringLiteral("INTERNAL_SERVER_ERROR"),
                                     ServerErrorReason(AResponse.StatusCode),
                                     Excerpt(AOutcome.Content), {});
            return;
        }
        FServerErrorCount = 0;

        // A request whose token expired is sent again with a new one: its result is not read.
        const bool canRenew = WindowMessages::HasMainWindow();
        const auto renewsToken = [canRenew](const TGqlReplyReading &AReading) {
            return canRenew && AReading.HasServerErrors
                   && AReading.Errors.HasCode(QStringLiteral("EXPIRED_TOKEN"));
        };
        // The result is read where the reply is parsed, from the reply's document.
        TGqlReplyReading reading =
            AReadResultText ? ReadGqlReply(
                body, AResponse.StatusCode, AOperator.ResultTypeName,
                [&](const TGqlReplyReading &AReading, const TJsonValueText &AResult) {
                    if (!renewsToken(AReading))
                        AReadResultText(AResult);
                },
                AResponse.HasSpareBytes())
                            : ReadReply(body, AResponse.StatusCode, AOperator.ResultTypeName,
                                        nullptr, AResponse.HasSpareBytes());
        if (reading.HasServerErrors) {
            QString message = QStringLiteral("errors occured from GraphQL query. ")
                              + Excerpt(reading.ServerErrorsText);
            if (reading.ServerErrorCount > reading.Errors.Count())
                message += QStringLiteral(" (%1 errors, the first %2 kept)")
                               .arg(reading.ServerErrorCount)
                               .arg(reading.Errors.Count());
            LoggerHandler().Warn(
                QStringLiteral("GQL_REQUEST_ERROR"), message,
                LogData(AOperator.OperationName, AVariables,
                        reading.Succeed ? QString::fromUtf8(AResponse.Body) : reading.Content));
            if (renewsToken(reading)) {
                AOutcome.IsTokenExpired = true;
                return;
            }
        } else if (!reading.Succeed) {
            LoggerHandler().Warn(QStringLiteral("GQL_REQUEST_ERROR"),
                                 QStringLiteral("error occured from GraphQL query. ")
                                     + reading.Errors.GetError(0).Message,
                                 LogData(AOperator.OperationName, AVariables, reading.Content));
        }
        AOutcome.Succeed = reading.Succeed;
        AOutcome.Content = std::move(reading.Content);
        AOutcome.Errors = std::move(reading.Errors);
    } catch (const std::exception &e) {
        AOutcome = TGqlOutcome();
        AOutcome.Content = QString::fromUtf8(AResponse.Body);
        const QString message = dynamic_cast<const Exception *>(&e)
                                    ? static_cast<const Exception &>(e).Message()
                                    : QString::fromUtf8(e.what());
        AOutcome.Errors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), message,
                                 kUnknownErrorContent);
        LoggerHandler().Error(QStringLiteral("GQL_REQUEST_CLIENT_ERROR"),
                              QStringLiteral("a client error occured from GraphQL query. ")
                                  + Excerpt(message),
                              CommonMetaData().MakeMetaData(
                                  {CommonMetaData().GetGqlMetaData(AOperator.OperationName,
                                                                   AVariables, AOutcome.Content),
                                   CommonMetaData().GetExceptionMetaData(e)}));
    }
}

void TGraphQLModule::RefuseRenewal(TGqlOutcome &AOutcome)
{
    AOutcome.IsTokenExpired = false;
    AOutcome.Succeed = false;
    AOutcome.Errors.Clear();
    AOutcome.Errors.AddError({}, QStringLiteral("TOKEN_REGENERATE_FAILED"),
                             QStringLiteral("Failed to obtain a new access token."), {});
}

void TGraphQLModule::ExecuteRequest(const QString &AUrl, const QString &AToken,
                                    const TGraphqlObject &AOperator, const QString &AVariables,
                                    bool &ASucceed, QString &AContent, TGqlErrors &AErrors)
{
    const std::uint64_t madeAt = RenewalMark();
    QString token = AToken;
    TGqlOutcome outcome;
    for (int renewals = 0;; ++renewals) {
        outcome = TGqlOutcome();
        if (!MaySend(AOperator, token, outcome.Errors))
            break;
        THttpRequest request;
        if (!MakeRequest(AUrl, token, AOperator, AVariables, request, outcome))
            break;
        Interpret(TCurlClient::Perform(request), AOperator, AVariables, outcome);
        if (!outcome.IsTokenExpired)
            break;
        QString newToken;
        if (renewals >= kMaxTokenRenewals || !RenewAccessToken(token, madeAt, newToken)) {
            RefuseRenewal(outcome);
            break;
        }
        token = newToken;
    }
    ASucceed = outcome.Succeed;
    AContent = std::move(outcome.Content);
    AErrors = std::move(outcome.Errors);
}

std::uint64_t TGraphQLModule::RenewalMark()
{
    std::lock_guard lock(FRenewalLock);
    return FRenewalsFinished;
}

bool TGraphQLModule::RenewAccessToken(const QString &AExpiredToken, std::uint64_t AMadeAt,
                                      QString &ANewToken)
{
    auto awaited = std::make_shared<TAwaitedRenewal>();
    const TJoinedRenewal joined =
        JoinRenewal(AExpiredToken, AMadeAt, [awaited](bool ARenewed, const QString &AToken) {
            {
                std::lock_guard lock(awaited->Lock);
                awaited->Done = true;
                awaited->Ok = ARenewed;
                awaited->Token = AToken;
            }
            awaited->Changed.notify_all();
        });
    std::unique_lock lock(awaited->Lock);
    if (joined.Serial != 0 && !awaited->Done) {
        if (TGuiCallGate::IsGuiThread()) {
            // The renewal is answered on this very thread: waiting for it here would mean running
            // the main thread's events inside a caller that does not expect them (a popup could
            // close under it). This request is refused; the renewal goes on for the others, and
            // the next request finds its token.
            LoggerHandler().Warn(QStringLiteral("GQL_RENEWAL_NOT_AWAITED"),
                                 QStringLiteral("a request waiting on the main thread met a token "
                                                "renewal under way and was refused"));
            return false;
        }
        awaited->Changed.wait_until(lock, joined.Deadline, [&] { return awaited->Done; });
        if (!awaited->Done) {
            // Past the renewal's deadline it is refused, for every request waiting for it.
            lock.unlock();
            FinishRenewal(joined.Serial, false, {});
            lock.lock();
        }
    }
    ANewToken = awaited->Token;
    return awaited->Done && awaited->Ok && !ANewToken.isEmpty();
}

void TGraphQLModule::RenewAccessTokenAsync(const QString &AExpiredToken, TRenewalAnswer AAnswer)
{
    RenewAccessTokenAsync(AExpiredToken, RenewalMark(), std::move(AAnswer));
}

void TGraphQLModule::RenewAccessTokenAsync(const QString &AExpiredToken, std::uint64_t AMadeAt,
                                           TRenewalAnswer AAnswer)
{
    JoinRenewal(AExpiredToken, AMadeAt, std::move(AAnswer));
}

TGraphQLModule::TJoinedRenewal TGraphQLModule::JoinRenewal(const QString &AExpiredToken,
                                                           std::uint64_t AMadeAt,
                                                           TRenewalAnswer AAnswer)
{
    const auto answer = [&AAnswer](bool ARenewed, const QString &AToken) {
        try {
            AAnswer(ARenewed, AToken);
        } catch (...) {
            // An answer that throws ends its own request only.
        }
    };
    // A request sent without a token (the renewal itself among them) has none to renew: were
    // it renewed, an "EXPIRED_TOKEN" answer to the renewal would start another without end.
    if (AExpiredToken.isEmpty()) {
        answer(false, {});
        return {};
    }
    std::unique_lock lock(FRenewalLock);
    // Nobody renews anything once the program ends. The end is looked at under the lock: the
    // shutdown raises it before it looks for a renewal under way under the same lock, so a
    // renewal either is found and refused there or never starts.
    if (FShuttingDown->load()) {
        lock.unlock();
        answer(false, {});
        return {};
    }
    if (FRenewal.InProgress && std::chrono::steady_clock::now() >= FRenewal.Deadline) {
        // Nobody answered in time: refused, and asked afresh.
        const std::uint64_t stale = FRenewal.Serial;
        lock.unlock();
        FinishRenewal(stale, false, {});
        lock.lock();
    }
    if (FRenewal.InProgress) {
        FRenewal.Waiters.push_back(std::move(AAnswer));
        return {FRenewal.Serial, FRenewal.Deadline};
    }
    if (FRenewalsFinished > AMadeAt && !FRenewal.Ok) {
        lock.unlock();
        answer(false, {}); // refused after this request was made: the refusal is its answer
        return {};
    }
    if (FRenewal.Ok && FRenewal.From == AExpiredToken) {
        const QString token = FRenewal.To;
        lock.unlock();
        answer(true, token);
        return {};
    }
    const std::uint64_t serial = FRenewal.Serial + 1;
    const int limitMs = FRenewalLimitMs.load();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    FRenewal = TRenewal{AExpiredToken, {}, true, false, serial, deadline, {}};
    FRenewal.Waiters.push_back(std::move(AAnswer));
    lock.unlock();
    EndRenewalAtDeadline(serial, limitMs);
    AskMainWindow(serial, AExpiredToken);
    return {serial, deadline};
}

void TGraphQLModule::EndRenewalAtDeadline(std::uint64_t ASerial, int ALimitMs)
{
    // The requests that wait for the renewal without a thread of their own (asynchronous ones,
    // the live-event connection) are answered at its deadline even when nothing else comes to
    // notice it: a timer on the main thread ends it then.
    QCoreApplication *app = QCoreApplication::instance();
    CallLater(app, [this, alive = FAlive, app, ASerial, ALimitMs] {
        if (!alive.IsAlive())
            return;
        QTimer::singleShot(ALimitMs, app, [this, alive, ASerial] {
            if (alive.IsAlive() && FinishRenewal(ASerial, false, {}))
                LoggerHandler().Warn(QStringLiteral("GQL_RENEWAL_TIMED_OUT"),
                                     QStringLiteral("the access token renewal got no answer in "
                                                    "time and counts as refused"));
        });
    });
}

void TGraphQLModule::AskMainWindow(std::uint64_t ASerial, const QString &AExpiredToken)
{
    UmAccessTokenExpired message;
    message.ExpiredToken = AExpiredToken;
    // The main window renews without holding its thread and answers through OnRenewed (its
    // answer 2, "under way"); a worker waits in Send only until the renewal has begun.
    message.OnRenewed = [this, ASerial](bool ARenewed, const QString &AAccessToken) {
        FinishRenewal(ASerial, ARenewed, AAccessToken);
    };
    ++FRenewalCount;
    TLResult answer = 0;
    try {
        answer = WindowMessages::Send(message);
    } catch (...) {
        answer = 0; // a renewal that threw is a refused one; the waiters must not wait forever
    }
    if (answer != 2)
        FinishRenewal(ASerial, answer == 1 && !message.AccessToken.isEmpty(),
                      answer == 1 ? message.AccessToken : QString());
}

bool TGraphQLModule::FinishRenewal(std::uint64_t ASerial, bool ARenewed, const QString &AToken)
{
    std::vector<TRenewalAnswer> waiters;
    {
        std::lock_guard lock(FRenewalLock);
        if (FRenewal.Serial != ASerial || !FRenewal.InProgress)
            return false; // ended already (its deadline passed, or it was answered twice)
        FRenewal.InProgress = false;
        FRenewal.Ok = ARenewed && !AToken.isEmpty();
        FRenewal.To = FRenewal.Ok ? AToken : QString();
        ++FRenewalsFinished;
        waiters = std::exchange(FRenewal.Waiters, {});
    }
    const QString token = ARenewed ? AToken : QString();
    for (const TRenewalAnswer &waiter : waiters) {
        try {
            waiter(ARenewed && !token.isEmpty(), token);
        } catch (...) {
            // One waiter's failure does not keep the others waiting.
        }
    }
    return true;
}

void TGraphQLModule::WaitForThreads()
{
    *FShuttingDown = true;
    // A renewal under way is refused: nobody waits for it while the program ends.
    std::uint64_t renewing = 0;
    {
        std::lock_guard lock(FRenewalLock);
        if (FRenewal.InProgress)
            renewing = FRenewal.Serial;
    }
    if (renewing != 0)
        FinishRenewal(renewing, false, {});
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
