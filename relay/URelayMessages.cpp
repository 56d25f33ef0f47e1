/*
 * Builds the JSON texts sent to the order app and turns received ones into typed results. A
 * received text passes a nesting check and the parser, with one more attempt on a mended copy if
 * the parser refuses it; the message's data object is then read field by field. Fields come out as
 * text first and become integers in a second step, so a number may arrive quoted or bare. Bad
 * input is reported through empty values, result kinds or refusals. No state is kept between
 * calls.
 */
#include "URelayMessages.h"

#include "Tasquin.h"
#include "URelayText.h"

#include <array>
#include <charconv>
#include <ctime>

namespace Tasquin {

namespace {

using json = nlohmann::json;

// Longest texts of a delivery request, in UTF-16 units as the host receives them.
constexpr size_t kMaxOrderNoUnits = 64;
constexpr size_t kMaxAddressUnits = 300;
constexpr size_t kMaxPhoneUnits = 20;
constexpr size_t kMaxCoordinateUnits = 32;
constexpr size_t kMaxTitleUnits = 300;
constexpr size_t kMaxMemoUnits = 1000;
// These count digits only, while kMaxPhoneUnits counts the hyphens too.
constexpr size_t kMinPhoneDigits = 8;
constexpr size_t kMaxPhoneDigits = 12;

void AppendEscaped(std::string &AOut, std::string_view AValue)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    AOut += '"';
    for (const char16_t unit : Utf8ToUtf16(AValue)) {
        switch (unit) {
        case u'"':
            AOut += "\\\"";
            break;
        case u'\\':
            AOut += "\\\\";
            break;
        case u'/':
            AOut += "\\/";
            break;
        case 8:
            AOut += "\\b";
            break;
        case 9:
            AOut += "\\t";
            break;
        case 10:
            AOut += "\\n";
            break;
        case 12:
            AOut += "\\f";
            break;
        case 13:
            AOut += "\\r";
            break;
        default:
            if (unit < 32 || unit > 127) {
                AOut += "\\u";
                AOut += kHex[(unit >> 12) & 0xF];
                AOut += kHex[(unit >> 8) & 0xF];
                AOut += kHex[(unit >> 4) & 0xF];
                AOut += kHex[unit & 0xF];
            } else {
                AOut += static_cast<char>(unit);
            }
        }
    }
    AOut += '"';
}

// True when no array or object in the text nests deeper than AMaxDepth (strings are skipped).
bool NestingWithin(std::string_view AText, int AMaxDepth)
{
    // Brackets are counted, not matched; whether they balance is left to the parser. With a limit
    // of 1, "[[1]]" fails at its second bracket.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char ch : AText) {
        if (inString) {
            // The flag lasts for one character, so the second backslash of a pair does not escape
            // the quote after it.
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > AMaxDepth)
                return false;
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return true;
}

// The document as json::parse builds it, but a number that is no integer of 64 bits (a
// fraction, an exponent, more digits than 64 bits hold, -0) is kept as the text it came as: as a
// double it would be rounded, and an order number of 20 digits would reach the host, and its
// answer, as another number, shared with the next order.
class TNumberTextDomParser final : public nlohmann::detail::json_sax_dom_parser<json>
{
public:
    using json_sax_dom_parser::json_sax_dom_parser;

    // This hides the base method rather than overriding it. It is called because json::sax_parse
    // is a template on the handler's type, so the parser must be passed as this class. The copy is
    // needed because the base's string() takes a non-const reference.
    bool number_float(number_float_t, const string_t &AText)
    {
        string_t text = AText;
        return string(text);
    }
    // nlohmann's reader gives an integer written without a sign as number_unsigned: a 0 here was
    // written -0, which only its text keeps.
    bool number_integer(number_integer_t AValue)
    {
        if (AValue != 0)
            return json_sax_dom_parser::number_integer(AValue);
        string_t text = "-0";
        return string(text);
    }
};

// The UTF-16 code unit four hexadecimal digits at AAt of AText write; -1 when they are none.
int EscapedUnitAt(std::string_view AText, size_t AAt)
{
    // All four characters must be hexadecimal: for "12G4" the conversion stops at the G and the
    // result is -1.
    if (AAt + 4 > AText.size())
        return -1;
    unsigned int unit = 0;
    const auto result = std::from_chars(AText.data() + AAt, AText.data() + AAt + 4, unit, 16);
    return result.ec == std::errc() && result.ptr == AText.data() + AAt + 4 ? int(unit) : -1;
}

// Only gathers the run of bytes that may belong to a number; IsOutOfRangeNumber judges its form,
// so a run such as "1-2" is collected whole and then left alone.
bool IsNumberByte(char AChar)
{
    return (AChar >= '0' && AChar <= '9') || AChar == '-' || AChar == '+' || AChar == '.'
           || AChar == 'e' || AChar == 'E';
}

// Whether ALiteral is a JSON number literal that no double holds (std::from_chars finds it out
// of range): the JSON reader refuses one beyond the doubles.
bool IsOutOfRangeNumber(std::string_view ALiteral)
{
    // The JSON form is checked first because std::from_chars also takes texts that JSON forbids,
    // and quoting one of those would make bad JSON valid. 1e999 is true, 1e5 is false, and 01e999
    // is false because the scan stops after the leading zero.
    size_t at = ALiteral.starts_with('-') ? 1 : 0;
    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    const auto digits = [&] {
        const size_t from = at;
        while (at < ALiteral.size() && ALiteral[at] >= '0' && ALiteral[at] <= '9')
            ++at;
        return at - from;
    };
    if (at < ALiteral.size() && ALiteral[at] == '0')
        ++at;
    else if (digits() == 0)
        return false;
    // The comma operator steps over the point before the digits are counted, so "1." is refused.
    if (at < ALiteral.size() && ALiteral[at] == '.' && (++at, digits() == 0))
        return false;
    if (at < ALiteral.size() && (ALiteral[at] == 'e' || ALiteral[at] == 'E')) {
        ++at;
        if (at < ALiteral.size() && (ALiteral[at] == '+' || ALiteral[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    double value = 0;
    return at == ALiteral.size()
           && std::from_chars(ALiteral.data(), ALiteral.data() + ALiteral.size(), value).ec
                  == std::errc::result_out_of_range;
}

// AText as a browser reads a text the JSON reader refuses whole for one bad value: a lone half
// of a UTF-16 surrogate pair written as an escape (a text cut between the two halves of an
// emoji) and each maximal ill-formed subsequence of UTF-8 read as U+FFFD, a number beyond the
// doubles kept as the text of its literal, as the reader keeps every number that is no integer.
// Nothing when it holds none of them.
std::optional<std::string> MendedJsonText(std::string_view AText)
{
    // Everything before copied is already in out, replaced where needed. Each replacement first
    // copies the untouched stretch since the last one, so replacements must come in ascending
    // order.
    std::string out;
    size_t copied = 0;
    bool isChanged = false;
    const auto replace = [&](size_t AFrom, size_t ATo, std::string_view AWith) {
        out.append(AText.substr(copied, AFrom - copied));
        out.append(AWith);
        copied = ATo;
        isChanged = true;
    };
    bool inString = false;
    size_t at = 0;
    while (at < AText.size()) {
        const auto byte = static_cast<unsigned char>(AText[at]);
        // Checked inside and outside strings alike. The loop advances by the character's length or
        // by the ill-formed length, so one of them must be above zero.
        if (byte >= 0x80) {
            size_t illFormed = 0;
            const size_t length = Utf8CharacterAt(AText, at, illFormed);
            if (length == 0)
                replace(at, at + illFormed, "\xEF\xBF\xBD");
            at += length > 0 ? length : illFormed;
        } else if (inString && byte == '\\' && at + 1 < AText.size() && AText[at + 1] == 'u') {
            const int unit = EscapedUnitAt(AText, at + 2);
            const bool isHigh = unit >= 0xD800 && unit <= 0xDBFF;
            if (isHigh && AText.substr(at + 6, 2) == "\\u") {
                const int low = EscapedUnitAt(AText, at + 8);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    at += 12; // a whole pair
                    continue;
                }
            }
            if (isHigh || (unit >= 0xDC00 && unit <= 0xDFFF))
                replace(at, at + 6, "\\ufffd");
            // An escape without four hexadecimal digits is stepped over unchanged, which leaves
            // the parser to refuse it.
            at += unit >= 0 ? 6 : 2;
        } else if (inString && byte == '\\') {
            // Skipping the escaped character keeps an escaped quote from ending the string. A byte
            // of 0x80 or above is not skipped, so that the next pass checks it as UTF-8.
            at += at + 1 < AText.size() && static_cast<unsigned char>(AText[at + 1]) < 0x80 ? 2 : 1;
        } else if (byte == '"') {
            inString = !inString;
            ++at;
        } else if (!inString && (byte == '-' || (byte >= '0' && byte <= '9'))) {
            size_t end = at + 1;
            while (end < AText.size() && IsNumberByte(AText[end]))
                ++end;
            const std::string_view literal = AText.substr(at, end - at);
            // Quoting turns the literal into a string value, so 1e999 is later read as the text
            // "1e999".
            if (IsOutOfRangeNumber(literal))
                replace(at, end, '"' + std::string(literal) + '"');
            at = end;
        } else {
            ++at;
        }
    }
    // With nothing replaced, a second parse would fail just like the first, so the caller is told
    // not to try.
    if (!isChanged)
        return std::nullopt;
    out.append(AText.substr(copied));
    return out;
}

// The object of AText as TNumberTextDomParser builds it; nothing when AText is none.
std::optional<json> ReadJsonObject(std::string_view AText)
{
    json value;
    // The false turns exceptions off; a syntax error then shows in the result of sax_parse and in
    // is_errored.
    TNumberTextDomParser reader(value, false);
    if (!json::sax_parse(AText, &reader) || reader.is_errored() || !value.is_object())
        return std::nullopt;
    return value;
}

size_t Utf16Length(std::string_view AText)
{
    return Utf8ToUtf16(AText).size();
}

bool IsPhonePattern(std::string_view APhone)
{
    // Hyphens may stand anywhere and are not counted. "010-1234-5678" has 11 digits and passes,
    // "555-0100" has 7 and fails, and a plus sign or blank fails at once.
    size_t digits = 0;
    for (const char ch : APhone) {
        if (ch >= '0' && ch <= '9')
            ++digits;
        else if (ch != '-')
            return false;
    }
    return digits >= kMinPhoneDigits && digits <= kMaxPhoneDigits;
}

} // namespace

std::string_view RequestCodeName(TRequestCode ACode)
{
    // The enumerator's value is the index, so the names must keep the enumerators' order and a new
    // code needs its name here.
    static constexpr std::array<std::string_view, 5> kNames = {
        "RC_INIT_RELAY", "RC_RTN_NEW_DELIVERY", "RC_SET_ORDER_COMPLETED", "RC_RIDER_STATUS",
        "RC_PING"};
    return kNames[static_cast<size_t>(ACode)];
}

std::optional<TDeliveryStatus> DeliveryStatusOf(int32_t AStatus)
{
    // The bounds match the three names in DeliveryStatusName, which indexes its table without a
    // check of its own; a new status must extend both.
    if (AStatus < 0 || AStatus > 2)
        return std::nullopt;
    return static_cast<TDeliveryStatus>(AStatus);
}

std::string_view DeliveryStatusName(TDeliveryStatus AStatus)
{
    static constexpr std::array<std::string_view, 3> kNames = {
        "DS_RIDER_ASSIGNED", "DS_PICKUP_COMPLETED", "DS_DELIVERY_COMPLETED"};
    return kNames[static_cast<size_t>(AStatus)];
}

void TJsonWriter::AddName(std::string_view AName)
{
    // Relies on FText being at most one character long before the first pair; from then on a comma
    // goes before each name.
    if (FText.size() > 1)
        FText += ',';
    AppendEscaped(FText, AName);
    FText += ':';
}

TJsonWriter &TJsonWriter::Add(std::string_view AName, std::string_view AValue)
{
    AddName(AName);
    AppendEscaped(FText, AValue);
    return *this;
}

TJsonWriter &TJsonWriter::Add(std::string_view AName, int64_t AValue)
{
    AddName(AName);
    FText += std::to_string(AValue);
    return *this;
}

// Among these three overloads an int32_t converts equally well to int64_t and bool, which is
// ambiguous; hence the cast in BuildRiderStatusMessage. A string literal would choose bool over
// string_view, so text must be passed as a string or string_view.
TJsonWriter &TJsonWriter::Add(std::string_view AName, bool AValue)
{
    AddName(AName);
    FText += AValue ? "true" : "false";
    return *this;
}

std::string FormatUtc(std::chrono::system_clock::time_point ANow)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(ANow);
    std::tm parts{};
    // Breaks the time down in UTC, which the literal Z in the format states. The re-entrant form
    // fills a local buffer, so threads do not share one.
    gmtime_r(&seconds, &parts);
    std::array<char, 32> text{};
    const size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(text.data(), length);
}

std::string BuildInitRelayMessage(std::string_view AKey, std::string_view AUtc,
                                  std::string_view AExeFileName)
{
    return TJsonWriter()
        .Add("requestCode", RequestCodeName(TRequestCode::RC_INIT_RELAY))
        .Add("key", AKey)
        .Add("utc", AUtc)
        .Add("exeFileName", AExeFileName)
        .Add("dllVersion", kDllVersion)
        .ToString();
}

std::string BuildNewDeliveryReply(std::string_view AOrderNo, bool AAccepted)
{
    return TJsonWriter()
        .Add("requestCode", RequestCodeName(TRequestCode::RC_RTN_NEW_DELIVERY))
        .Add("orderNo", AOrderNo)
        .Add("status", AAccepted)
        .ToString();
}

std::string BuildOrderCompletedMessage(std::string_view AOrderNo)
{
    return TJsonWriter()
        .Add("requestCode", RequestCodeName(TRequestCode::RC_SET_ORDER_COMPLETED))
        .Add("orderNo", AOrderNo)
        .ToString();
}

// The status goes out as its name, not its number; a raw number from the host has to pass
// DeliveryStatusOf first.
std::string BuildRiderStatusMessage(std::string_view AOrderNo, TDeliveryStatus AStatus,
                                    std::string_view ARiderKey, std::string_view ARiderName,
                                    int32_t AMinutes)
{
    return TJsonWriter()
        .Add("requestCode", RequestCodeName(TRequestCode::RC_RIDER_STATUS))
        .Add("orderNo", AOrderNo)
        .Add("deliveryStatus", DeliveryStatusName(AStatus))
        .Add("riderKey", ARiderKey)
        .Add("riderName", ARiderName)
        .Add("estimatedTimeOfArrival", static_cast<int64_t>(AMinutes))
        .ToString();
}

std::string BuildPingMessage()
{
    return TJsonWriter().Add("requestCode", RequestCodeName(TRequestCode::RC_PING)).ToString();
}

// Gives 12345 and "12345" the same text, and true becomes "true". A missing name, null, an array
// and an object all give an empty text, so callers cannot tell these from an empty string.
std::string JsonPairText(const json &AObject, std::string_view AName)
{
    if (!AObject.is_object())
        return {};
    const auto it = AObject.find(AName);
    if (it == AObject.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number() || it->is_boolean())
        return it->dump();
    return {};
}

std::optional<int32_t> ReadDecimalInt(std::string_view AText)
{
    // std::from_chars takes no plus sign, so one is removed here: "+5" reads as 5, while "++5" is
    // refused.
    if (!AText.empty() && AText.front() == '+')
        AText.remove_prefix(1);
    if (AText.empty() || AText.front() == '+')
        return std::nullopt;
    int32_t value = 0;
    // The whole text must be used up: "12.5" stops at the point and gives nothing, as does
    // 2147483648, which is one too many for int32_t.
    const auto [end, error] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
    if (error != std::errc() || end != AText.data() + AText.size())
        return std::nullopt;
    return value;
}

std::optional<json> ParseJsonObject(std::string_view AText)
{
    // Checked before parsing, so deep nesting never reaches the parser. The mended text needs no
    // second check, since mending adds no brackets.
    if (!NestingWithin(AText, kMaxJsonDepth))
        return std::nullopt;
    if (std::optional<json> value = ReadJsonObject(AText))
        return value;
    // One bad value costs only itself, not the line.
    const std::optional<std::string> mended = MendedJsonText(AText);
    return mended ? ReadJsonObject(*mended) : std::nullopt;
}

TIncomingMessage ReadIncomingMessage(std::string_view AText)
{
    TIncomingMessage message;
    auto object = ParseJsonObject(AText);
    if (!object)
        return message;
    // Compared as text, so 200 and "200" both pass, while 200.0 keeps its written form and does
    // not.
    if (JsonPairText(*object, "rspCode") != "200") {
        message.Kind = TIncomingMessage::TKind::imNotOk;
        return message;
    }
    const auto data = object->find("data");
    if (data == object->end() || !data->is_object()) {
        message.Kind = TIncomingMessage::TKind::imNoData;
        return message;
    }
    message.Kind = TIncomingMessage::TKind::imData;
    // An unknown code still counts as imData and leaves Code at its initial value.
    const std::string code = JsonPairText(*data, "code");
    if (code == "CT_NEW_DELIVERY")
        message.Code = TCodeType::CT_NEW_DELIVERY;
    else if (code == "CT_DONE_DELIVERY")
        message.Code = TCodeType::CT_DONE_DELIVERY;
    else if (code == "CT_PING_REPLY")
        message.Code = TCodeType::CT_PING_REPLY;
    // Moved only after the code has been read, because data points into object and is emptied
    // here.
    message.Data = std::move(*data);
    return message;
}

// Fills every field first and then checks them in a fixed order, so a refusal names the first
// field that fails. Numbers never cause a refusal, since they fall back to defaults.
std::variant<TNewDelivery, TDeliveryRefusal> ReadNewDelivery(const json &AData)
{
    TNewDelivery delivery;
    delivery.OrderNo = JsonPairText(AData, "orderNo");
    delivery.RoadNameAddress = JsonPairText(AData, "roadNameAddress");
    delivery.Address = JsonPairText(AData, "address");
    delivery.AddressDetail = JsonPairText(AData, "addressDetail");
    delivery.PhoneNo = JsonPairText(AData, "phoneNo");
    delivery.Latitude = JsonPairText(AData, "latitude");
    delivery.Longitude = JsonPairText(AData, "longitude");
    delivery.Title = JsonPairText(AData, "title");
    delivery.Memo = JsonPairText(AData, "memo");
    // Missing, fractional or too large for int32_t becomes 1; a zero or negative quantity is kept
    // as sent.
    delivery.Quantity = ReadDecimalInt(JsonPairText(AData, "quantity")).value_or(1);
    // Missing, or no decimal integer (12000.5, "12,000"): 0, which the host refuses as no
    // amount, with its own answer to the store.
    delivery.Amount = ReadDecimalInt(JsonPairText(AData, "amount")).value_or(0);
    delivery.PaymentType = ReadDecimalInt(JsonPairText(AData, "paymentType")).value_or(0);

    // The entries refer to the texts inside delivery, so delivery must stay in place, and not be
    // moved from, until the loop is done.
    const struct
    {
        const std::string &Text;
        size_t MaxUnits;
        const char *Name;
    } texts[] = {{delivery.OrderNo, kMaxOrderNoUnits, "orderNo"},
                 {delivery.RoadNameAddress, kMaxAddressUnits, "roadNameAddress"},
                 {delivery.Address, kMaxAddressUnits, "address"},
                 {delivery.AddressDetail, kMaxAddressUnits, "addressDetail"},
                 {delivery.PhoneNo, kMaxPhoneUnits, "phoneNo"},
                 {delivery.Latitude, kMaxCoordinateUnits, "latitude"},
                 {delivery.Longitude, kMaxCoordinateUnits, "longitude"},
                 {delivery.Title, kMaxTitleUnits, "title"},
                 {delivery.Memo, kMaxMemoUnits, "memo"}};
    for (const auto &text : texts) {
        if (text.Text.find('\0') != std::string::npos)
            return TDeliveryRefusal{std::string(text.Name) + " holds a NUL character"};
        // The limit itself is allowed: a title of 300 units passes and one of 301 is refused. An
        // emoji beyond U+FFFF counts as two units.
        if (Utf16Length(text.Text) > text.MaxUnits)
            return TDeliveryRefusal{std::string(text.Name) + " longer than "
                                    + std::to_string(text.MaxUnits)};
    }
    // Only orderNo and phoneNo are required; an empty phoneNo fails the digit count below, and the
    // other texts may be empty.
    if (delivery.OrderNo.empty())
        return TDeliveryRefusal{"orderNo missing"};
    if (!IsPhonePattern(delivery.PhoneNo))
        return TDeliveryRefusal{"phoneNo not a phone number"};
    return delivery;
}

TStatusChange ReadStatusChange(const json &AData)
{
    TStatusChange change;
    change.OrderNo = JsonPairText(AData, "orderNo");
    // A missing or unreadable status becomes 2. Other integers pass through without a range check,
    // and an absent order number stays empty.
    change.OrderStatus = ReadDecimalInt(JsonPairText(AData, "orderStatus")).value_or(2);
    return change;
}

// The number returned is either one of the TInitializeResult values or the app's own reply code; a
// sign key comes only with irConnected.
THandshakeReply ReadHandshakeReply(std::string_view AText)
{
    using enum TInitializeResult;
    const auto object = ParseJsonObject(AText);
    if (!object)
        return {static_cast<int32_t>(irBadReply), {}};
    const auto code = ReadDecimalInt(JsonPairText(*object, "rspCode"));
    // Zero and negative codes are reported as irBadReplyCode, so only a positive code is passed on
    // as the app's own.
    if (!code || *code <= 0)
        return {static_cast<int32_t>(irBadReplyCode), {}};
    // A reply code of 404, for example, is returned as 404 with an empty key.
    if (*code != 200)
        return {*code, {}};
    const auto data = object->find("data");
    // A data value that is no object also gives an empty text through JsonPairText, so it ends as
    // irNoSignKey like a missing key.
    const std::string signKey = data != object->end() ? JsonPairText(*data, "signKey") : "";
    if (signKey.empty())
        return {static_cast<int32_t>(irNoSignKey), {}};
    return {static_cast<int32_t>(irConnected), signKey};
}

} // namespace Tasquin
