#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The JSON messages of the relay link: the writer of outgoing messages and the readers of the
// app's messages. No state: callable from any thread.
namespace Tasquin {

// Request codes of the outgoing messages, in the app's order.
enum class TRequestCode {
    RC_INIT_RELAY,
    RC_RTN_NEW_DELIVERY,
    RC_SET_ORDER_COMPLETED,
    RC_RIDER_STATUS,
    RC_PING
};
// Rider statuses of "RC_RIDER_STATUS", in the app's order.
enum class TDeliveryStatus { DS_RIDER_ASSIGNED, DS_PICKUP_COMPLETED, DS_DELIVERY_COMPLETED };
// What an incoming message asks for ("data.code").
enum class TCodeType { CT_NONE, CT_NEW_DELIVERY, CT_DONE_DELIVERY, CT_PING_REPLY };

inline constexpr std::string_view kDllVersion = "2.0.0";
// Deepest nesting of arrays and objects that an incoming message may have.
inline constexpr int kMaxJsonDepth = 16;

[[nodiscard]] std::string_view RequestCodeName(TRequestCode ACode);
// The status named by an integer from the host; nothing outside 0..2.
[[nodiscard]] std::optional<TDeliveryStatus> DeliveryStatusOf(int32_t AStatus);
[[nodiscard]] std::string_view DeliveryStatusName(TDeliveryStatus AStatus);

// Compact JSON object writer whose output is pure ASCII: the quote, backslash and slash are
// written \" \\ \/, the controls 8, 9, 10, 12, 13 as \b \t \n \f \r, every other character
// below 32 or above 127 as \u and four upper-case hexadecimal digits (UTF-16 units). Members
// keep the order they are added in. Strings are UTF-8; ill-formed bytes become U+FFFD.
class TJsonWriter final
{
public:
    TJsonWriter &Add(std::string_view AName, std::string_view AValue);
    // A text literal is text, never the Boolean it would convert to.
    TJsonWriter &Add(std::string_view AName, const char *AValue)
    {
        return Add(AName, std::string_view(AValue));
    }
    TJsonWriter &Add(std::string_view AName, int64_t AValue);
    TJsonWriter &Add(std::string_view AName, bool AValue);
    [[nodiscard]] std::string ToString() const { return FText + "}"; }

private:
    void AddName(std::string_view AName);
    std::string FText = "{";
};

// "YYYY-MM-DDTHH:NN:SSZ" of an instant in UTC.
[[nodiscard]] std::string FormatUtc(std::chrono::system_clock::time_point ANow);

[[nodiscard]] std::string BuildInitRelayMessage(std::string_view AKey, std::string_view AUtc,
                                                std::string_view AExeFileName);
[[nodiscard]] std::string BuildNewDeliveryReply(std::string_view AOrderNo, bool AAccepted);
[[nodiscard]] std::string BuildOrderCompletedMessage(std::string_view AOrderNo);
[[nodiscard]] std::string BuildRiderStatusMessage(std::string_view AOrderNo,
                                                  TDeliveryStatus AStatus,
                                                  std::string_view ARiderKey,
                                                  std::string_view ARiderName, int32_t AMinutes);
[[nodiscard]] std::string BuildPingMessage();

// A member read as text: a string unchanged, a number as its JSON text, true and false as
// "true" and "false"; missing, null, an array or an object give empty text.
[[nodiscard]] std::string JsonPairText(const nlohmann::json &AObject, std::string_view AName);
// A decimal integer text (optional sign, digits only, within 32 bits); nothing otherwise.
[[nodiscard]] std::optional<int32_t> ReadDecimalInt(std::string_view AText);

// An incoming text parsed as a JSON object, bounded in nesting; nothing when it is not one. A
// number that is no integer of 64 bits is kept as a string of the text it came as, so that
// JsonPairText gives that text.
[[nodiscard]] std::optional<nlohmann::json> ParseJsonObject(std::string_view AText);

// One message of the reader, sorted.
struct TIncomingMessage
{
    enum class TKind {
        imNotObject, // not a JSON object: dropped
        imNotOk,     // "rspCode" is not "200": dropped
        imNoData,    // no "data" object: dropped
        imData,      // Code tells what the data asks for
    };
    TKind Kind = TKind::imNotObject;
    TCodeType Code = TCodeType::CT_NONE;
    nlohmann::json Data;
};
[[nodiscard]] TIncomingMessage ReadIncomingMessage(std::string_view AText);

// A delivery request as the host receives it.
struct TNewDelivery
{
    std::string OrderNo, RoadNameAddress, Address, AddressDetail, PhoneNo, Latitude, Longitude,
        Title;
    int32_t Quantity = 1;
    int32_t Amount = 0;
    int32_t PaymentType = 0;
    std::string Memo;
};
// Why a delivery request is refused before it reaches the host: a short code for the trace.
struct TDeliveryRefusal
{
    std::string Reason;
};
// The request of a "CT_NEW_DELIVERY" data object, checked: order number present, a phone of 8 to
// 12 digits (dashes allowed), no text over its length limit or holding a NUL character. Missing
// quantity 1, amount 0, payment type 0 (unreadable ones too: an amount of 12000.5 is 0); the
// host judges the amount.
[[nodiscard]] std::variant<TNewDelivery, TDeliveryRefusal>
ReadNewDelivery(const nlohmann::json &AData);

struct TStatusChange
{
    std::string OrderNo;
    int32_t OrderStatus = 2;
};
// The change of a "CT_DONE_DELIVERY" data object; a missing or unreadable status gives 2.
[[nodiscard]] TStatusChange ReadStatusChange(const nlohmann::json &AData);

// The handshake reply: the sign key, or the result InitializeService returns.
struct THandshakeReply
{
    int32_t Result = 0; // 0 with a sign key, else a negative result or the app's reply code
    std::string SignKey;
};
[[nodiscard]] THandshakeReply ReadHandshakeReply(std::string_view AText);

} // namespace Tasquin
