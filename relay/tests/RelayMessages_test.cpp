/*
 * Checks the JSON side of the relay: the messages written to the app, the sorting of the app's
 * lines, and the reading of deliveries, status changes and handshake replies. Two tests take an
 * order along its whole path: ReadIncomingMessage reads the raw line, its Data is dumped to text,
 * ParseJsonObject reads that text again, and ReadNewDelivery gives either a TNewDelivery or a
 * TDeliveryRefusal. ValidDelivery supplies the accepted starting object, which a test changes in
 * one or two members, so that a different result comes from that change. The tests share no state
 * and run in any order.
 */
#include "Tasquin.h"
#include "URelayMessages.h"
#include "URelayText.h"

#include <gtest/gtest.h>

using namespace Tasquin;
using json = nlohmann::json;

TEST(RelayMessages, WriterEscapesToPureAscii)
{
    const std::string text = TJsonWriter()
                                 .Add("name", "김라이더")
                                 .Add("path", "C:\\a/b \"q\"")
                                 .Add("controls", std::string("\b\t\n\f\r\x01\x1f", 7))
                                 .Add("emoji", "\xF0\x9F\x98\x80")
                                 .ToString();
    EXPECT_EQ(text, R"({"name":"\uAE40\uB77C\uC774\uB354","path":"C:\\a\/b \"q\"",)"
                    R"("controls":"\b\t\n\f\r\u0001\u001F","emoji":"\uD83D\uDE00"})");
    for (const char ch : text)
        EXPECT_LT(static_cast<unsigned char>(ch), 128);
    // Reading the text back shows that the escapes stand for the original name and are not merely
    // ASCII.
    EXPECT_EQ(json::parse(text)["name"], "김라이더");
}

TEST(RelayMessages, OutgoingMessagesKeepTheirMemberOrder)
{
    // The order is visible only in the text: nlohmann::json sorts its members by name, so
    // comparing parsed objects would miss a swap. The builder adds requestCode and dllVersion
    // itself; the caller passes just the three values between them.
    EXPECT_EQ(BuildInitRelayMessage("key-1", "2024-01-24T05:30:00Z", "/opt/dalvenor"),
              R"({"requestCode":"RC_INIT_RELAY","key":"key-1","utc":"2024-01-24T05:30:00Z",)"
              R"("exeFileName":"\/opt\/dalvenor","dllVersion":"2.0.0"})");
    // The status goes out as a JSON boolean, not as the text "true".
    EXPECT_EQ(BuildNewDeliveryReply("B-1", true),
              R"({"requestCode":"RC_RTN_NEW_DELIVERY","orderNo":"B-1","status":true})");
    EXPECT_EQ(BuildOrderCompletedMessage("B-1"),
              R"({"requestCode":"RC_SET_ORDER_COMPLETED","orderNo":"B-1"})");
    // The status goes out as the name of its enum constant, so renaming the constant and its text
    // together would change the protocol. A negative arrival estimate is written as it is, neither
    // clamped nor refused.
    EXPECT_EQ(
        BuildRiderStatusMessage("B-1", TDeliveryStatus::DS_PICKUP_COMPLETED, "ab12", "Kim", -3),
        R"({"requestCode":"RC_RIDER_STATUS","orderNo":"B-1",)"
        R"("deliveryStatus":"DS_PICKUP_COMPLETED","riderKey":"ab12","riderName":"Kim",)"
        R"("estimatedTimeOfArrival":-3})");
    EXPECT_EQ(BuildPingMessage(), R"({"requestCode":"RC_PING"})");
}

TEST(RelayMessages, UtcOfALocalTimeNineHoursAhead)
{
    // 14:30 on 24 January 2024 in Seoul is 05:30 UTC.
    const auto instant = std::chrono::sys_days{std::chrono::year{2024} / 1 / 24}
                         + std::chrono::hours{5} + std::chrono::minutes{30};
    // The seconds are written even when they are zero, and the closing Z marks the time as UTC.
    EXPECT_EQ(FormatUtc(instant), "2024-01-24T05:30:00Z");
}

TEST(RelayMessages, RiderStatusOnlyFromZeroToTwo)
{
    EXPECT_EQ(DeliveryStatusOf(0), TDeliveryStatus::DS_RIDER_ASSIGNED);
    EXPECT_EQ(DeliveryStatusOf(2), TDeliveryStatus::DS_DELIVERY_COMPLETED);
    // The values just outside the range, -1 and 3, catch a bound that is off by one. The two
    // extremes catch a check that narrows the number before comparing it.
    for (const int32_t status : {-1, -3, 3, 4, INT32_MIN, INT32_MAX})
        EXPECT_FALSE(DeliveryStatusOf(status).has_value()) << status;
}

TEST(RelayMessages, MembersReadAsText)
{
    const json object =
        json::parse(R"({"s":"x","i":12,"n":-4,"f":12000.5,"t":true,"z":null,"a":[1],"o":{"k":1}})");
    // Scalars give their text. A null, a missing member, an array and an object all give the empty
    // text, so a caller cannot tell these four apart by the result.
    const std::pair<const char *, const char *> cases[] = {
        {"s", "x"}, {"i", "12"},     {"n", "-4"}, {"f", "12000.5"}, {"t", "true"},
        {"z", ""},  {"missing", ""}, {"a", ""},   {"o", ""}};
    for (const auto &[name, text] : cases)
        EXPECT_EQ(JsonPairText(object, name), text) << name;
}

TEST(RelayMessages, DecimalIntegers)
{
    EXPECT_EQ(ReadDecimalInt("12000"), 12000);
    EXPECT_EQ(ReadDecimalInt("-7"), -7);
    EXPECT_EQ(ReadDecimalInt("+7"), 7);
    // The whole text has to be one integer: a space at either end, a fraction, an exponent or a
    // second sign refuses it, and a number is not cut short at the first odd character. 2147483648
    // is one above INT32_MAX and gives no value instead of wrapping to a negative one.
    for (const char *text :
         {"", "12000.5", "1e3", " 1", "1 ", "0x10", "abc", "++1", "-", "2147483648", "99999999999"})
        EXPECT_FALSE(ReadDecimalInt(text).has_value()) << text;
}

TEST(RelayMessages, IncomingMessagesAreSorted)
{
    using TKind = TIncomingMessage::TKind;
    // The cases follow the order of the checks: a JSON object, then rspCode 200 as number or text,
    // then data as an object, then its code. The first check that fails decides the kind, so a 201
    // with readable data is imNotOk and its code stays CT_NONE. An unknown code is still imData,
    // which means Kind alone does not say that Code is usable.
    struct
    {
        const char *Text;
        TKind Kind;
        TCodeType Code;
    } const cases[] = {
        {"not json", TKind::imNotObject, TCodeType::CT_NONE},
        {"[1,2]", TKind::imNotObject, TCodeType::CT_NONE},
        {R"({"rspCode":"201","data":{"code":"CT_NEW_DELIVERY"}})", TKind::imNotOk,
         TCodeType::CT_NONE},
        {R"({"data":{"code":"CT_NEW_DELIVERY"}})", TKind::imNotOk, TCodeType::CT_NONE},
        {R"({"rspCode":"200","data":"CT_NEW_DELIVERY"})", TKind::imNoData, TCodeType::CT_NONE},
        {R"({"rspCode":200,"data":{"code":"CT_NEW_DELIVERY"}})", TKind::imData,
         TCodeType::CT_NEW_DELIVERY},
        {R"({"rspCode":"200","data":{"code":"CT_DONE_DELIVERY"}})", TKind::imData,
         TCodeType::CT_DONE_DELIVERY},
        {R"({"rspCode":"200","data":{"code":"CT_PING_REPLY"}})", TKind::imData,
         TCodeType::CT_PING_REPLY},
        {R"({"rspCode":"200","data":{"code":"CT_OTHER"}})", TKind::imData, TCodeType::CT_NONE},
    };
    for (const auto &testCase : cases) {
        const auto message = ReadIncomingMessage(testCase.Text);
        EXPECT_EQ(message.Kind, testCase.Kind) << testCase.Text;
        EXPECT_EQ(message.Code, testCase.Code) << testCase.Text;
    }
}

TEST(RelayMessages, DeeplyNestedTextIsNoMessage)
{
    // With the outer object and data around them, the 100 arrays make a text 102 levels deep. It
    // is well-formed JSON, so the refusal comes from its depth and not from its syntax.
    std::string deep = R"({"rspCode":"200","data":{"code":"CT_PING_REPLY","x":)";
    deep += std::string(100, '[') + std::string(100, ']') + "}}";
    EXPECT_EQ(ReadIncomingMessage(deep).Kind, TIncomingMessage::TKind::imNotObject);
    // Brackets inside strings do not count.
    const std::string quoted = R"({"rspCode":"200","data":{"code":"CT_PING_REPLY","x":")"
                               + std::string(100, '[') + R"("}})";
    EXPECT_EQ(ReadIncomingMessage(quoted).Kind, TIncomingMessage::TKind::imData);
}

namespace {

// Returns a new object on each call, so a test can change its copy freely. Numbers come in both
// forms on purpose of coverage: latitude and quantity as text, longitude and amount as JSON
// numbers, and the reader has to take either.
json ValidDelivery()
{
    return json{{"code", "CT_NEW_DELIVERY"},
                {"orderNo", "B20240124-0001"},
                {"roadNameAddress", "서울특별시 중구 세종대로 110"},
                {"address", "서울특별시 중구 태평로1가 31"},
                {"addressDetail", "3층"},
                {"phoneNo", "050-1234-5678"},
                {"latitude", "37.5663"},
                {"longitude", 126.9779},
                {"title", "김치찌개 외 1건"},
                {"quantity", "2"},
                {"amount", 18000},
                {"paymentType", "1"},
                {"memo", "문 앞에 놓아 주세요"}};
}

// One change to a valid delivery and the outcome expected from it. Because the rest of the object
// stays valid, a refusal can only come from the changed member.
struct TDeliveryCase
{
    const char *Name;
    // Edits the object in place: it sets one member or erases it.
    std::function<void(json &)> Change;
    const char *Refusal; // nullptr: accepted
};

// Names the case in test listings instead of printing its bytes.
[[maybe_unused]] void PrintTo(const TDeliveryCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Empty on purpose: it gives the parameterised test its own suite name and access to GetParam().
class RelayNewDelivery : public testing::TestWithParam<TDeliveryCase>
{
};

TEST(RelayMessages, ValidDeliveryReadsEveryMember)
{
    const auto read = ReadNewDelivery(ValidDelivery());
    // Has to hold before std::get below, which throws when the variant holds the refusal instead.
    ASSERT_TRUE(std::holds_alternative<TNewDelivery>(read));
    const auto &delivery = std::get<TNewDelivery>(read);
    EXPECT_EQ(delivery.OrderNo, "B20240124-0001");
    EXPECT_EQ(delivery.RoadNameAddress, "서울특별시 중구 세종대로 110");
    // Sent as a JSON number but kept as text, like the latitude, whereas the quantity sent as the
    // text "2" becomes an integer.
    EXPECT_EQ(delivery.Longitude, "126.9779");
    EXPECT_EQ(delivery.Quantity, 2);
    EXPECT_EQ(delivery.Amount, 18000);
    EXPECT_EQ(delivery.PaymentType, 1);
    EXPECT_EQ(delivery.Memo, "문 앞에 놓아 주세요");
}

TEST_P(RelayNewDelivery, IsCheckedBeforeTheHostSeesIt)
{
    json data = ValidDelivery();
    GetParam().Change(data);
    const auto read = ReadNewDelivery(data);
    // An accepted case ends here; going on would look for a refusal that does not exist.
    if (!GetParam().Refusal) {
        EXPECT_TRUE(std::holds_alternative<TNewDelivery>(read));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<TDeliveryRefusal>(read));
    // The full reason is compared, so a reworded refusal in the reader needs the same change in
    // the table of cases.
    EXPECT_EQ(std::get<TDeliveryRefusal>(read).Reason, GetParam().Refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RelayNewDelivery,
    testing::Values(
        TDeliveryCase{"DecimalAmount", [](json &A) { A["amount"] = 12000.5; }, nullptr},
        TDeliveryCase{"MissingAmount", [](json &A) { A.erase("amount"); }, nullptr},
        TDeliveryCase{"ZeroAmount", [](json &A) { A["amount"] = 0; }, nullptr},
        TDeliveryCase{"AmountAsText", [](json &A) { A["amount"] = "18000"; }, nullptr},
        TDeliveryCase{"PhoneWithoutDashes", [](json &A) { A["phoneNo"] = "01012345678"; }, nullptr},
        TDeliveryCase{"PhoneWithLetters", [](json &A) { A["phoneNo"] = "010-1234-567a"; },
                      "phoneNo not a phone number"},
        TDeliveryCase{"PhoneTooShort", [](json &A) { A["phoneNo"] = "123-4567"; },
                      "phoneNo not a phone number"},
        TDeliveryCase{"PhoneMissing", [](json &A) { A.erase("phoneNo"); },
                      "phoneNo not a phone number"},
        TDeliveryCase{"OrderNoMissing", [](json &A) { A.erase("orderNo"); }, "orderNo missing"},
        TDeliveryCase{"OrderNoTooLong", [](json &A) { A["orderNo"] = std::string(65, '9'); },
                      "orderNo longer than 64"},
        TDeliveryCase{"MemoOfKoreanAtLimit",
                      [](json &A) {
                          // Each of these syllables takes 3 bytes in UTF-8, so the memo is 3000
                          // bytes long and still accepted. The limit of 1000 therefore counts
                          // characters, not bytes; counting bytes would refuse Korean memos at a
                          // third of the allowed length.
                          std::string memo;
                          for (int i = 0; i < 1000; ++i)
                              memo += "가";
                          A["memo"] = memo;
                      },
                      nullptr},
        TDeliveryCase{"MemoTooLong", [](json &A) { A["memo"] = std::string(1001, 'm'); },
                      "memo longer than 1000"},
        TDeliveryCase{"NulInAddress", [](json &A) { A["address"] = std::string("abc\0def", 7); },
                      "address holds a NUL character"},
        TDeliveryCase{"QuantityMissing", [](json &A) { A.erase("quantity"); }, nullptr}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// The amount reaches the host as the decimal integer its text holds, anything else as 0: the
// host judges it (and refuses 0 with its own answer to the store), the library refuses nothing
// for it.
TEST(RelayMessages, AnAmountThatIsNoDecimalIntegerIsHandedOnAsZero)
{
    // Number and text follow one rule: 18000 and "18000" both give 18000. "12000.0" gives 0
    // although its value is whole, and 1e30 gives 0 because its text is no decimal integer. A
    // negative amount such as -500 passes unchanged, so the sign is left to the host as well.
    const std::pair<json, int32_t> cases[] = {
        {json(18000), 18000}, {json("18000"), 18000}, {json(12000.5), 0}, {json("12,000"), 0},
        {json("12000.0"), 0}, {json(nullptr), 0},     {json(true), 0},    {json(0), 0},
        {json("-500"), -500}, {json(1e30), 0},        {json::array(), 0},
    };
    for (const auto &[amount, expected] : cases) {
        json data = ValidDelivery();
        data["amount"] = amount;
        // As the reader of the app's lines keeps it: a number with a fraction as its text.
        const auto parsed = ParseJsonObject(data.dump());
        ASSERT_TRUE(parsed) << amount.dump();
        const auto read = ReadNewDelivery(*parsed);
        ASSERT_TRUE(std::holds_alternative<TNewDelivery>(read)) << amount.dump();
        EXPECT_EQ(std::get<TNewDelivery>(read).Amount, expected) << amount.dump();
    }
    json missing = ValidDelivery();
    missing.erase("amount");
    // std::get would throw on a refusal, so this line also shows that a delivery without an amount
    // is accepted.
    EXPECT_EQ(std::get<TNewDelivery>(ReadNewDelivery(missing)).Amount, 0);
}

// An order number the app sends as a JSON number reaches the host, and the answer, as the
// digits the app sent: a double would round it, so that two orders met under one number.
TEST(RelayMessages, NumbersAreReadAsTheTextTheyCameAs)
{
    // These are spellings that a numeric type would lose. 20240124000000000001 and the number
    // after it exceed the unsigned 64-bit maximum of 18446744073709551615, and as doubles, which
    // lie 4096 apart at that size, they would become equal. 1001.10 would lose its last zero, -0
    // its sign as an integer, and 1.5e3 its exponent.
    const char *const numbers[] = {"1024",
                                   "-7",
                                   "-0",
                                   "18446744073709551615",
                                   "20240124000000000001",
                                   "20240124000000000002",
                                   "-92233720368547758090",
                                   "1001.10",
                                   "1.5e3"};
    for (const std::string number : numbers) {
        const std::string text =
            std::string(R"({"rspCode":"200","data":{"code":"CT_NEW_DELIVERY",)") + R"("orderNo":)"
            + number + R"(,"phoneNo":"050-1234-5678","amount":18000,)"
            + R"("latitude":37.56630,"quantity":2.0}})";
        const auto message = ReadIncomingMessage(text);
        ASSERT_EQ(message.Kind, TIncomingMessage::TKind::imData) << text;
        // The work is handed on as text and read again there.
        const auto data = ParseJsonObject(message.Data.dump());
        ASSERT_TRUE(data) << text;
        // Checked on the parsed data first, so a failure shows whether the digits were lost in the
        // two parses or later, in ReadNewDelivery.
        EXPECT_EQ(JsonPairText(*data, "orderNo"), number) << text;
        const auto read = ReadNewDelivery(*data);
        ASSERT_TRUE(std::holds_alternative<TNewDelivery>(read)) << text;
        const auto &delivery = std::get<TNewDelivery>(read);
        EXPECT_EQ(delivery.OrderNo, number) << text;
        // The final zero survives; by way of a double the text would be 37.5663.
        EXPECT_EQ(delivery.Latitude, "37.56630") << text;
        EXPECT_EQ(delivery.Amount, 18000) << text;
        // A whole number written with a fraction is still no integer: the default.
        EXPECT_EQ(delivery.Quantity, 1) << text;
    }
}

// A line from the app with one bad value is the message, read with the rest of its values, as
// a browser reads it: a text cut between the two halves of an emoji (a lone half) and bytes that
// are no UTF-8 read as U+FFFD, a number beyond the doubles as the text it came as (an amount
// that is no decimal integer is then handed on as 0). Before, the whole line was no message.
TEST(RelayMessages, ALineWithOneBadValueIsReadWithTheRest)
{
    const std::string replacement = "\xEF\xBF\xBD";
    // Memo and Amount are pasted into the line as they stand, so Memo brings its own quotes. In
    // the case with raw bytes, C3 lacks its continuation byte and gives one U+FFFD, and the
    // bracket after it is kept. ED cannot be followed by A0, so ED, A0 and 80 are each ill-formed
    // alone and give three more.
    struct
    {
        const char *Name;
        std::string Memo;   // as written
        std::string Amount; // as written
        std::string ExpectedMemo;
        int32_t ExpectedAmount;
    } const cases[] = {
        {"a text cut after the high half of an emoji", R"("문 앞 \ud83d")", "18000",
         "문 앞 " + replacement, 18000},
        {"a low half alone", R"("\udc00!")", "18000", replacement + "!", 18000},
        {"a high half before another escape", R"("\ud83d\u0041")", "18000", replacement + "A",
         18000},
        {"bytes that are no UTF-8", "\"a\xC3(\xED\xA0\x80\"", "18000",
         "a" + replacement + "(" + replacement + replacement + replacement, 18000},
        {"an amount beyond the doubles", R"("m")", "1e400", "m", 0},
        {"both", R"("\ud83d")", "-1.5E+309", replacement, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string text =
            std::string(R"({"rspCode":"200","data":{"code":"CT_NEW_DELIVERY","orderNo":"B-1",)")
            + R"("phoneNo":"050-1234-5678","memo":)" + c.Memo + R"(,"amount":)" + c.Amount
            + R"(,"quantity":2}})";
        const auto message = ReadIncomingMessage(text);
        ASSERT_EQ(message.Kind, TIncomingMessage::TKind::imData);
        // The work is handed on as text and read again there.
        const auto data = ParseJsonObject(message.Data.dump());
        ASSERT_TRUE(data);
        const auto read = ReadNewDelivery(*data);
        ASSERT_TRUE(std::holds_alternative<TNewDelivery>(read));
        const auto &delivery = std::get<TNewDelivery>(read);
        EXPECT_EQ(delivery.OrderNo, "B-1");
        EXPECT_EQ(delivery.Memo, c.ExpectedMemo);
        EXPECT_EQ(delivery.Amount, c.ExpectedAmount);
        EXPECT_EQ(delivery.Quantity, 2);
        // An amount of 0 could also come from a number that was dropped. Comparing the member's
        // text shows that the spelling, such as -1.5E+309 with its capital E and plus sign, passed
        // through both parses.
        if (c.ExpectedAmount == 0)
            EXPECT_EQ(JsonPairText(*data, "amount"), c.Amount);
    }
    // The texts handed to the host decode by the same rule: each maximal ill-formed subsequence
    // is one U+FFFD.
    EXPECT_EQ(Utf8ToUtf16("\xE0\x80\x80|\xF0\x9F|\xC3"), u"\uFFFD\uFFFD\uFFFD|\uFFFD|\uFFFD");
    // Mending never makes a line that is no JSON a message.
    for (const std::string &text : {std::string(R"({"rspCode":"200","data":{"memo":"\ud83d}})"),
                                    std::string(R"({"rspCode":"200","data":{"a":1e400 1}})"),
                                    std::string("{\"rspCode\":\"200\",\xC3\"data\":{}}")})
        EXPECT_EQ(ReadIncomingMessage(text).Kind, TIncomingMessage::TKind::imNotObject) << text;
}

TEST(RelayMessages, MissingOrUnreadableNumbersTakeTheirDefaults)
{
    // One number is missing and one is unreadable; neither refuses the delivery. The quantity
    // falls back to 1 and the payment type to 0.
    json data = ValidDelivery();
    data.erase("quantity");
    data["paymentType"] = "card";
    const auto delivery = std::get<TNewDelivery>(ReadNewDelivery(data));
    EXPECT_EQ(delivery.Quantity, 1);
    EXPECT_EQ(delivery.PaymentType, 0);

    // A status change falls back to 2 when orderStatus is missing or is no number. A 7 is read as
    // 7, so this reader does not limit the range.
    EXPECT_EQ(ReadStatusChange(json{{"orderNo", "B-1"}}).OrderStatus, 2);
    EXPECT_EQ(ReadStatusChange(json{{"orderNo", "B-1"}, {"orderStatus", "x"}}).OrderStatus, 2);
    EXPECT_EQ(ReadStatusChange(json{{"orderNo", "B-1"}, {"orderStatus", 3}}).OrderStatus, 3);
    EXPECT_EQ(ReadStatusChange(json{{"orderNo", "B-1"}, {"orderStatus", "7"}}).OrderStatus, 7);
}

TEST(RelayMessages, HandshakeRepliesNeverLookLikeSuccess)
{
    using enum TInitializeResult;
    // Result 0 means success and needs both rspCode 200 and a signKey that is not empty. A reply
    // code of 0 must therefore not be passed through, or it would read as success: it becomes
    // irBadReplyCode, as do negative, missing and non-integer codes such as 200.0. Other positive
    // codes, here 401 and 500, are returned as they are, without looking for data.
    struct
    {
        const char *Text;
        int32_t Result;
    } const cases[] = {
        {R"({"rspCode":200,"data":{"signKey":"s1"}})", 0},
        {R"({"rspCode":"200","data":{"signKey":"s1"}})", 0},
        {R"({"rspCode":0,"data":{"signKey":"s1"}})", static_cast<int32_t>(irBadReplyCode)},
        {R"({"rspCode":-1})", static_cast<int32_t>(irBadReplyCode)},
        {R"({"rspCode":"-2"})", static_cast<int32_t>(irBadReplyCode)},
        {R"({"rspCode":"abc"})", static_cast<int32_t>(irBadReplyCode)},
        {R"({"rspCode":200.0,"data":{"signKey":"s1"}})", static_cast<int32_t>(irBadReplyCode)},
        {R"({"data":{"signKey":"s1"}})", static_cast<int32_t>(irBadReplyCode)},
        {R"({"rspCode":401})", 401},
        {R"({"rspCode":"500"})", 500},
        {R"({"rspCode":200})", static_cast<int32_t>(irNoSignKey)},
        {R"({"rspCode":200,"data":"x"})", static_cast<int32_t>(irNoSignKey)},
        {R"({"rspCode":200,"data":{"signKey":""}})", static_cast<int32_t>(irNoSignKey)},
        {R"({"rspCode":200,"data":{"signKey":null}})", static_cast<int32_t>(irNoSignKey)},
        {"[200]", static_cast<int32_t>(irBadReply)},
        {"rspCode 200", static_cast<int32_t>(irBadReply)},
    };
    for (const auto &testCase : cases) {
        const auto reply = ReadHandshakeReply(testCase.Text);
        EXPECT_EQ(reply.Result, testCase.Result) << testCase.Text;
        // Checks both directions: a success has a key, and a failure leaves none behind, even when
        // the reply carried one, as with rspCode 0.
        EXPECT_EQ(reply.SignKey.empty(), reply.Result != 0) << testCase.Text;
    }
}

} // namespace
