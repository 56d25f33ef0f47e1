#include "UDataAccess.SocketIOPackets.h"

#include "AllocationWatch.h"
#include "UDataAccess.SocketIOFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

using TJson = nlohmann::ordered_json;
using enum TSocketIoPacketKind;

// AText, and the same text made longer than kMaxDocumentEventBytes with blanks after its JSON,
// which sends it to the streaming reader.
QList<QByteArray> BothReaders(const QByteArray &text)
{
    return {text, text + QByteArray(kMaxDocumentEventBytes, ' ')};
}

} // namespace

TEST(EngineIoOpen, PingTimesAreReadAndAdjusted)
{
    struct TCase
    {
        const char *Json;
        int Interval;
        int Timeout;
        const char *Sid;
    };
    const std::vector<TCase> cases = {
        {R"({"sid":"abc","pingInterval":25000,"pingTimeout":20000})", 15000, 20000, "abc"},
        {R"({"sid":"abc","pingInterval":25000,"pingTimeout":60000})", 25000, 60000, "abc"},
        {R"({"sid":"s","pingInterval":"300","pingTimeout":"200"})", 300, 200, "s"},
        {R"({"sid":null,"pingInterval":null})", 25000, 30000, ""},
        {R"({"pingInterval":-5,"pingTimeout":1e30})", 25000, 30000, ""},
        {R"({"pingInterval":2.5e3,"pingTimeout":86400001})", 2500, 30000, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Json);
        const TSocketIoPacket packet = ParseSocketIoText(QByteArray("0") + c.Json);
        EXPECT_EQ(packet.Kind, spkOpen);
        EXPECT_EQ(packet.Open.PingIntervalMs, c.Interval);
        EXPECT_EQ(packet.Open.PingTimeoutMs, c.Timeout);
        EXPECT_EQ(packet.Open.Sid, QString::fromUtf8(c.Sid));
    }
}

TEST(EngineIoPackets, KindsAndPingPayload)
{
    struct TCase
    {
        const char *Text;
        TSocketIoPacketKind Kind;
    };
    for (const TCase &c :
         {TCase{"", spkIgnored}, TCase{"1", spkClose}, TCase{"2", spkPing}, TCase{"3", spkIgnored},
          TCase{"3probe", spkIgnored}, TCase{"5", spkIgnored}, TCase{"6", spkIgnored},
          TCase{"9", spkIgnored}, TCase{"4", spkIgnored}, TCase{"43/NOTICE,1[]", spkIgnored},
          TCase{"451-/NOTICE,[\"E\",{\"_placeholder\":true,\"num\":0}]", spkIgnored},
          TCase{"0", spkInvalid}, TCase{"0[1]", spkInvalid}, TCase{"0{\"sid\":", spkInvalid}})
        EXPECT_EQ(ParseSocketIoText(c.Text).Kind, c.Kind) << c.Text;
    EXPECT_EQ(ParseSocketIoText("2probe").PingPayload, "probe");
    EXPECT_TRUE(ParseSocketIoText("2").PingPayload.isEmpty());
}

TEST(SocketIoPackets, NamespaceConnect)
{
    TSocketIoPacket packet = ParseSocketIoText(R"(40/ORDER_INFO,{"sid":"x1"})");
    EXPECT_EQ(packet.Kind, spkNamespaceJoined);
    EXPECT_EQ(packet.Namespace, "ORDER_INFO");

    for (const char *text : {"40", "40/ORDER-INFO,{}", "40{\"sid\":\"a\"}", "40/,", "40/NOTICE"}) {
        SCOPED_TRACE(text);
        packet = ParseSocketIoText(text);
        EXPECT_EQ(packet.Kind, spkError);
        EXPECT_TRUE(packet.Namespace.isEmpty());
        EXPECT_EQ(packet.Message, kNamespaceParseErrorPrefix + QString::fromUtf8(text));
    }
}

TEST(SocketIoPackets, NamespaceDisconnect)
{
    const TSocketIoPacket packet = ParseSocketIoText("41/NOTICE,");
    EXPECT_EQ(packet.Kind, spkNamespaceDisconnected);
    EXPECT_EQ(packet.Namespace, "NOTICE");
    EXPECT_EQ(packet.Message, kNamespaceDisconnectedPrefix + "NOTICE");
}

TEST(SocketIoPackets, ErrorMessageIsReadAsJson)
{
    struct TCase
    {
        const char *Text;
        const char *Namespace;
        const char *Message;
    };
    const std::vector<TCase> cases = {
        {R"(44/ORDER_INFO,"expired token")", "ORDER_INFO", "expired token"},
        {R"(44/ORDER_INFO,{"message":"expired token"})", "ORDER_INFO", "expired token"},
        {R"(44/NOTICE,{"message":"만료된 토큰","data":{"code":1}})", "NOTICE", "만료된 토큰"},
        {R"(44/NOTICE,{"code":1})", "NOTICE", R"({"code":1})"},
        {R"(44{"message":"x, y"})", "", "x, y"},
        {"44/NOTICE,not json", "NOTICE", "not json"},
        {"44/NOTICE,", "NOTICE", ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        const TSocketIoPacket packet = ParseSocketIoText(QByteArray(c.Text));
        EXPECT_EQ(packet.Kind, spkError);
        EXPECT_EQ(packet.Namespace, QString::fromUtf8(c.Namespace));
        EXPECT_EQ(packet.Message, QString::fromUtf8(c.Message));
    }
}

TEST(SocketIoPackets, HostileErrorPayloadsGiveBoundedTexts)
{
    // Nested ten thousand levels deep (beyond the depth limit) and far longer than a log line.
    const QByteArray deepArray = QByteArray(10000, '[') + QByteArray(10000, ']');
    const QByteArray deepObject =
        QByteArray(10000, '{').replace("{", "{\"a\":") + "1" + QByteArray(10000, '}');
    const QByteArray longText = '"' + QByteArray(200'000, 'x') + '"';
    const QByteArray longObject = R"({"data":")" + QByteArray(100000, 'y') + R"("})";
    for (const QByteArray &payload : {deepArray, deepObject, longText, longObject}) {
        SCOPED_TRACE(payload.left(20).toStdString());
        const TSocketIoPacket packet = ParseSocketIoText("44/ORDER_INFO," + payload);
        EXPECT_EQ(packet.Kind, spkError);
        EXPECT_EQ(packet.Namespace, "ORDER_INFO");
        EXPECT_FALSE(packet.Message.isEmpty());
        EXPECT_LE(packet.Message.size(), kMaxPacketTextChars + 3);
    }
    // Longer than the text kept, shorter than the bytes looked at for it, and far longer.
    for (qsizetype length :
         {kMaxPacketTextChars + 1, 2 * kMaxPacketTextChars, 100 * kMaxPacketTextChars}) {
        SCOPED_TRACE(length);
        const TSocketIoPacket joined = ParseSocketIoText("40" + QByteArray(length, '/'));
        EXPECT_EQ(joined.Kind, spkError);
        EXPECT_EQ(joined.Message.size(),
                  kNamespaceParseErrorPrefix.size() + kMaxPacketTextChars + 3);
    }
}

TEST(SocketIoPackets, EventNameAndParsedData)
{
    struct TCase
    {
        const char *Text;
        const char *Namespace;
        const char *Name;
        TJson Data;
    };
    const std::vector<TCase> cases = {
        {R"(42/ORDER_INFO,["ORDER_CREATE_FOR_ORDER",{"orderId":1}])",
         "ORDER_INFO",
         "ORDER_CREATE_FOR_ORDER",
         {{"orderId", 1}}},
        // The namespace and a comma inside the data arrive unchanged.
        {R"(42/ORDER_INFO,["E",{"note":"ORDER_INFO,x","a":[1,2,{"b":null}]}])", "ORDER_INFO", "E",
         TJson::parse(R"({"note":"ORDER_INFO,x","a":[1,2,{"b":null}]})")},
        {R"(42/NOTICE,["공지",{"text":"한글 \"따옴표\" 끝한"}])",
         "NOTICE",
         "공지",
         {{"text", "한글 \"따옴표\" 끝한"}}},
        {"42/NOTICE,[ \"E\" , { \"a\" : 1 , \"b\" : [ true , false ] } ]", "NOTICE", "E",
         TJson::parse(R"({"a":1,"b":[true,false]})")},
        {R"(42/NOTICE,["E","text",3])", "NOTICE", "E", "text"},
        {R"(42/NOTICE,["E\u0041",-1.5e3])", "NOTICE", "EA", -1500.0},
        {R"(42/NOTICE,12["E",{}])", "NOTICE", "E", TJson::object()},
        {R"(42["E",{}])", "", "E", TJson::object()},
        {R"(42/NOTICE,["E"])", "NOTICE", "E", nullptr},
        {R"(42/NOTICE,["E",18446744073709551615])", "NOTICE", "E", 18446744073709551615ull},
        {R"(42/NOTICE,["E",-9223372036854775808])", "NOTICE", "E",
         std::numeric_limits<std::int64_t>::min()},
        // Integers beyond 64 bits become doubles, as the records' reader makes them.
        {R"(42/NOTICE,["E",{"id":123456789012345678901234567890}])", "NOTICE", "E",
         TJson::parse(R"({"id":123456789012345678901234567890})")},
        // Arguments after the data are read through (one beyond 64 bits too), not kept.
        {R"(42/NOTICE,["E",{"a":[1]},{"b":"x\ty"},[[]],null])", "NOTICE", "E",
         TJson::parse(R"({"a":[1]})")},
        {R"(42/NOTICE,["E",7,123456789012345678901234567890])", "NOTICE", "E", 7},
        {R"(42/NOTICE,["E\"q\u00e9\\",{"\u0041b":"\ud83d\ude00"}])", "NOTICE", "E\"q\u00e9\\",
         TJson::parse(R"({"Ab":"\ud83d\ude00"})")},
        // Every escape, the edges of the numbers, runs of brackets and literals.
        {R"(42/NOTICE,["E",{"\b\f\n\r\t\/\u0000\uFFFF":[-0.0,1E+2,1e-400,0.5e-3],)"
         R"("a name longer than a word":[[[],{}],{"":{}},true,false,null]}])",
         "NOTICE", "E",
         TJson::parse(R"({"\b\f\n\r\t\/\u0000\uFFFF":[-0.0,1E+2,1e-400,0.5e-3],)"
                      R"("a name longer than a word":[[[],{}],{"":{}},true,false,null]})")},
    };
    for (const TCase &c : cases) {
        for (const QByteArray &text : BothReaders(c.Text)) {
            SCOPED_TRACE(std::string(c.Text)
                         + (text.size() > kMaxDocumentEventBytes ? " (long)" : ""));
            const TSocketIoPacket packet = ParseSocketIoText(text);
            ASSERT_EQ(packet.Kind, spkEvent);
            EXPECT_EQ(packet.Namespace, QString::fromUtf8(c.Namespace));
            EXPECT_EQ(packet.EventName, QString::fromUtf8(c.Name));
            EXPECT_EQ(packet.Data.ToJson(), c.Data);
            // Numbers are written as they came (-1.5e3), which reads back to the same value.
            EXPECT_EQ(TJson::parse(packet.Data.Dump()), c.Data);
        }
    }
}

TEST(SocketIoPackets, ObjectsKeepPairOrderAndTheLastOfTwinNames)
{
    // Small objects and ones large enough for the indexed duplicate check.
    for (int names : {3, 40}) {
        SCOPED_TRACE(names);
        QByteArray object = "{";
        TJson expected = TJson::object();
        for (int i = names; i > 0; --i) {
            object += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
            expected["k" + std::to_string(i)] = i;
        }
        object += "\"k2\":\"twice\"}";
        expected["k2"] = "twice";
        TJson value;
        ASSERT_TRUE(ParsePacketJson(object, value));
        EXPECT_EQ(value.dump(), expected.dump());
    }
}

TEST(SocketIoPackets, JsonDepthLimit)
{
    auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    TJson value;
    EXPECT_TRUE(ParsePacketJson(nested(kMaxPacketJsonDepth), value));
    EXPECT_FALSE(ParsePacketJson(nested(kMaxPacketJsonDepth + 1), value));
    EXPECT_FALSE(ParsePacketJson(nested(100000), value));
    // The slow path for long integers keeps the same limit.
    const QByteArray deepWithLong = QByteArray(kMaxPacketJsonDepth + 1, '[')
                                    + "123456789012345678901234567890"
                                    + QByteArray(kMaxPacketJsonDepth + 1, ']');
    EXPECT_FALSE(ParsePacketJson(deepWithLong, value));
    EXPECT_FALSE(IsPacketJson(deepWithLong));
    EXPECT_TRUE(IsPacketJson(nested(kMaxPacketJsonDepth)));
    EXPECT_FALSE(IsPacketJson(nested(kMaxPacketJsonDepth + 1)));
    QString error;
    EXPECT_FALSE(IsPacketJson("{not json", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(SocketIoPackets, MalformedEventsAreInvalidNotEmptyEvents)
{
    for (const char *text :
         {R"(42/NOTICE,["E",{"a":])", R"(42/NOTICE,[1,{}])", R"(42/NOTICE,["E",{"a":1]])",
          R"(42/NOTICE,{"a":1})", "42/NOTICE", "42/NOTICE,", "42", R"(42/NOTICE,[])",
          R"(42/NOTICE,["E",1]x)", R"(42/NOTICE,12)", R"(42/NOTICE,["E",NaN])",
          // A fault in an argument after the data, or after the array, spoils the event.
          R"(42/NOTICE,["E",1,tru])", R"(42/NOTICE,["E",1,[1,]])", R"(42/NOTICE,["E",1,"\x"])",
          R"(42/NOTICE,["E",{"a" 1}])", R"(42/NOTICE,["E",[1 2]])", R"(42/NOTICE,["E"] ["F"])",
          R"(42/NOTICE,["E",{"a":1}}])", R"(42/NOTICE,["E",nulll])", R"(42/NOTICE,["E",-01])",
          R"(42/NOTICE,["E",{"a":1,}])", R"(42/NOTICE,["E",1,123456789012345678901234567890,x])",
          R"(42/NOTICE,[{"E":1}])", R"(42/NOTICE,[["E"]])",
          // Strings and numbers that are no JSON, and what is no JSON text at all.
          R"(42/NOTICE,["E","\u12"])", "42/NOTICE,[\"E\",\"a\tb\"]", R"(42/NOTICE,["E",1.])",
          R"(42/NOTICE,["E",1e])", R"(42/NOTICE,["E",+1])", R"(42/NOTICE,["E",.5])",
          R"(42/NOTICE,["E",-])", "42/NOTICE,\xEF\xBB\xBF[\"E\",1]",
          // A bad value in a text that is no JSON anyway.
          R"(42/NOTICE,["E","\ud800",])", R"(42/NOTICE,["E",1e400 1])",
          "42/NOTICE,[\"E\",\"\xC3\x28\"}"}) {
        for (const QByteArray &bytes : BothReaders(QByteArray(text))) {
            SCOPED_TRACE(std::string(text)
                         + (bytes.size() > kMaxDocumentEventBytes ? " (long)" : ""));
            const TSocketIoPacket packet = ParseSocketIoText(bytes);
            EXPECT_EQ(packet.Kind, spkInvalid);
            EXPECT_EQ(packet.Message, kInvalidPacketText);
        }
    }
    // A zero byte within the text, which one reader would take for its end.
    for (const QByteArray &bytes : BothReaders(QByteArray("42/NOTICE,[\"E\",1]\0\"x\"", 22)))
        EXPECT_EQ(ParseSocketIoText(bytes).Kind, spkInvalid);
    const QByteArray deep = "42/N,[\"E\"," + QByteArray(100000, '[') + "]";
    EXPECT_EQ(ParseSocketIoText(deep).Kind, spkInvalid);
}

// A live event with one bad value is the event, read with the rest of its values, by either
// reader: a text cut between the two halves of an emoji (a lone half) and bytes that are no UTF-8
// read as U+FFFD, a number beyond the doubles keeps its literal (its value infinite). Before, the
// event was no packet at all, and the connection ended with it.
TEST(BadValueEvents, AnEventWithOneBadValueIsReadWithTheRest)
{
    struct TCase
    {
        const char *Name;
        QByteArray Data;    // the event's data
        const char *Memo;   // what its "memo" reads as (UTF-8)
        const char *Amount; // its "amount" as written
        double AmountValue;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const TCase cases[] = {
        {"a text cut after the high half of an emoji",
         R"({"orderId":5,"memo":"치킨 \ud83d","amount":1.50})", "치킨 \xEF\xBF\xBD", "1.50", 1.5},
        {"a low half alone", R"({"orderId":5,"memo":"\udc00!","amount":2})", "\xEF\xBF\xBD!", "2",
         2},
        {"a high half before another escape", R"({"orderId":5,"memo":"\ud800\u0041","amount":2})",
         "\xEF\xBF\xBD"
         "A",
         "2", 2},
        {"bytes that are no UTF-8", "{\"orderId\":5,\"memo\":\"\xC3\x28\",\"amount\":2}",
         "\xEF\xBF\xBD(", "2", 2},
        {"a number beyond the doubles", R"({"orderId":5,"memo":"m","amount":1e400})", "m", "1e400",
         infinity},
        {"a negative one beside a lone half and a long integer",
         R"({"orderId":5,"memo":"\ud83d","amount":-1E+309,"more":[123456789012345678901234567890,2.50]})",
         "\xEF\xBF\xBD", "-1E+309", -infinity},
    };
    for (const TCase &c : cases) {
        for (const QByteArray &text : BothReaders(R"(42/ORDER_INFO,["E",)" + c.Data + "]")) {
            SCOPED_TRACE(std::string(c.Name)
                         + (text.size() > kMaxDocumentEventBytes ? " (long)" : ""));
            const TSocketIoPacket packet = ParseSocketIoText(text);
            ASSERT_EQ(packet.Kind, spkEvent);
            EXPECT_EQ(packet.EventName, QStringLiteral("E"));
            EXPECT_EQ(packet.Data.Find("orderId")->GetText(), QStringLiteral("5"));
            EXPECT_EQ(packet.Data.Find("memo")->GetString(), c.Memo);
            EXPECT_EQ(packet.Data.Find("amount")->GetNumberText(), c.Amount);
            EXPECT_EQ(packet.Data.Find("amount")->GetDouble(), c.AmountValue);
            if (const auto more = packet.Data.Find("more")) {
                EXPECT_EQ(more->At(0)->GetText(), QStringLiteral("123456789012345678901234567890"));
                EXPECT_EQ(more->At(1)->GetText(), QStringLiteral("2.50"));
            }
        }
    }
}

// The stream reader takes a string eight bytes at a time up to the first byte that needs a look.
// Whatever that byte begins (an escape, a character of several bytes, bytes that are no UTF-8, a
// control character, the closing quote) and wherever it stands, it reads what the document
// reader reads, or refuses the text as it does.
TEST(SocketIoPackets, ALongStringReadsAlikeWhereverItsEscapesAndCharactersStand)
{
    const std::vector<std::pair<const char *, QByteArray>> pieces = {
        {"an escaped quote", R"(\")"},
        {"an escaped backslash", R"(\\)"},
        {"a line feed", R"(\n)"},
        {"a code unit", R"(\u00e9)"},
        {"a surrogate pair", R"(\ud83d\ude00)"},
        {"a lone half", R"(\ud83d)"},
        {"a character of three bytes", "문"},
        {"bytes that are no UTF-8", "\xC3\x28"},
        {"a control character", "\x01"},
        {"a quote that ends the string early", "\""},
        {"an escape that is none", R"(\x)"},
    };
    for (const auto &[name, piece] : pieces) {
        for (int at = 0; at <= 17; ++at) {
            SCOPED_TRACE(std::string(name) + " after " + std::to_string(at) + " bytes");
            const QByteArray memo = QByteArray(at, 'a') + piece + QByteArray(20, 'b');
            const QList<QByteArray> texts =
                BothReaders(R"(42/N,["E",{"memo":")" + memo + R"(","n":1}])");
            const TSocketIoPacket document = ParseSocketIoText(texts[0]);
            const TSocketIoPacket stream = ParseSocketIoText(texts[1]);
            ASSERT_EQ(stream.Kind, document.Kind);
            if (document.Kind != spkEvent)
                continue;
            EXPECT_EQ(stream.Data.Find("memo")->GetString(),
                      document.Data.Find("memo")->GetString());
            EXPECT_EQ(stream.Data.Find("n")->GetText(), QStringLiteral("1"));
        }
    }
}

TEST(SocketIoPackets, EventDepthLimit)
{
    // The event's array is the first level. A container at the limit's level is an event only
    // while it is empty, in the data and in the arguments after it, whichever reader reads the
    // text: the document reader, or the stream reader of long texts and of texts holding an
    // integer beyond 64 bits.
    struct TCase
    {
        int Levels; // of brackets around Innermost, from the second level on
        const char *Innermost;
        bool IsEvent;
    };
    for (const bool isData : {true, false}) {
        for (const TCase &c : {
                 TCase{kMaxPacketJsonDepth - 1, "", true},
                 TCase{kMaxPacketJsonDepth - 2, "{}", true},
                 TCase{kMaxPacketJsonDepth - 3, R"({"a":[]})", true},
                 TCase{kMaxPacketJsonDepth - 2, "[1]", false},
                 TCase{kMaxPacketJsonDepth - 1, "1", false},
                 TCase{kMaxPacketJsonDepth - 2, R"({"a":[]})", false},
                 TCase{kMaxPacketJsonDepth, "", false},
             }) {
            SCOPED_TRACE(std::to_string(c.Levels) + c.Innermost + (isData ? " as data" : " after"));
            const QByteArray value =
                QByteArray(c.Levels, '[') + c.Innermost + QByteArray(c.Levels, ']');
            const QByteArray text = R"(42["E",)" + (isData ? value : "0," + value) + "]";
            const QByteArray withLong = R"(42["E",123456789012345678901234567890,)" + value + "]";
            for (const QByteArray &bytes : BothReaders(text) + BothReaders(withLong))
                EXPECT_EQ(ParseSocketIoText(bytes).Kind, c.IsEvent ? spkEvent : spkInvalid);
        }
    }
}

TEST(SocketIoPackets, EventsCutShortAreInvalidWhateverFollowsInTheBuffer)
{
    // A reader's buffer holds more after a message: closing brackets there complete nothing.
    for (const char *text :
         {R"(42["E",[1])", R"(42["E",{"a":[1])", R"(42["E",[[1])", R"(42["E",[1,2)", R"(42["E")"}) {
        for (const char padding : {']', '}', ' ', '\0'}) {
            SCOPED_TRACE(std::string(text) + " then " + padding);
            const size_t size = std::strlen(text);
            QByteArray buffer(qsizetype(size) + 64, padding);
            std::memcpy(buffer.data(), text, size);
            EXPECT_EQ(
                ParseSocketIoText(QByteArrayView(buffer.constData(), qsizetype(size)), true).Kind,
                spkInvalid);
        }
    }
}

TEST(SocketIoPackets, LargeEventsUseTheirOwnParser)
{
    // Above the size of the reused parser, and the reused one still works after it.
    const std::string text(1100 * 1024, 'x');
    const QByteArray large =
        QByteArray("42/N,[\"E\",{\"t\":\"") + QByteArray::fromStdString(text) + "\"}]";
    const TSocketIoPacket packet = ParseSocketIoText(large);
    ASSERT_EQ(packet.Kind, spkEvent);
    EXPECT_EQ(packet.Data.Find("t")->GetString(), text);
    EXPECT_EQ(ParseSocketIoText(R"(42/N,["E",1])").Data.ToJson(), 1);
}

// However its text is shaped, an event's parsed form takes at most a small multiple of the text:
// the nodes and texts of its values, nothing besides (a node takes 8 bytes and needs at least two
// characters). Reading it takes a little more for a moment (the stream reader's room for the
// string at hand); the reused document reader of the small events keeps its memory from one
// event to the next. A counted event whose reading would take more than kMaxEventFormTimesText
// times its text is refused before it is built.
TEST(SocketIoPackets, AnEventsParsedFormIsBoundedByItsTextWhateverItsShape)
{
    if (!TAllocationWatch::IsAvailable())
        GTEST_SKIP() << "counts through the sanitizer's allocator";
    struct TShape
    {
        const char *Name;
        QByteArray Element; // repeated with commas between, inside the data's array
        bool IsRefusedWhenCounted;
    };
    const std::vector<TShape> shapes = {
        {"nested empty arrays", "[]", false},
        {"zeros", "0", true},
        {"empty strings", "\"\"", false},
        {"empty objects", "{}", false},
        {"objects of empty names", "{\"\":0,\"\":0}", true},
        {"nesting to the limit",
         QByteArray(kMaxPacketJsonDepth - 2, '[') + QByteArray(kMaxPacketJsonDepth - 2, ']'), true},
        {"one long string", "\"" + QByteArray(64 * 1024, 's') + "\"", false},
        {"orders", R"({"orderId":5005,"memo":"문 앞에 두세요","paid":true,"at":1705000000000})",
         false},
    };
    constexpr double kMaxLiveTimesText = 9.5;
    constexpr double kMaxPeakTimesText = 12;
    // Read as a stream: the form, or nothing at all.
    constexpr double kMaxStreamPeakTimesText = kMaxEventFormTimesText + 0.5;
    for (const TShape &shape : shapes) {
        for (const qsizetype bytes :
             {2 * kMaxDocumentEventBytes, kMaxDocumentEventBytes / 2, kMinCountedEventBytes / 2}) {
            SCOPED_TRACE(std::string(shape.Name) + ", " + std::to_string(bytes) + " bytes");
            QByteArray text = "42/ORDER_INFO,[\"E\",[" + shape.Element;
            text.reserve(bytes + shape.Element.size() + 4);
            while (text.size() < bytes)
                text += ',' + shape.Element;
            text += "]]";
            // The reused document reader as a stream of such events leaves it.
            const bool isLong = text.size() > kMaxDocumentEventBytes;
            if (!isLong)
                (void)ParseSocketIoText(text);
            const TAllocationWatch watch;
            const TSocketIoPacket packet = ParseSocketIoText(text);
            const double live = double(watch.LiveBytes()) / double(text.size());
            const double peak = double(watch.PeakBytes()) / double(text.size());
            if (text.size() > kMinCountedEventBytes && shape.IsRefusedWhenCounted) {
                // Counting keeps nothing but the reader's room for a string.
                EXPECT_EQ(packet.Kind, spkRefused);
                EXPECT_TRUE(packet.Data.IsNull());
                EXPECT_EQ(packet.EventName, "E");
                EXPECT_LE(peak, kMaxStreamPeakTimesText);
                continue;
            }
            ASSERT_EQ(packet.Kind, spkEvent);
            EXPECT_LE(live, isLong ? double(kMaxEventFormTimesText) : kMaxLiveTimesText);
            EXPECT_LE(peak, isLong ? kMaxStreamPeakTimesText : kMaxPeakTimesText);
            EXPECT_LE(packet.Data.BlockBytes(), qint64(kMaxLiveTimesText * double(text.size())));
        }
    }
}

// An event of tiny values at the largest size the client takes: refused after its count, before
// anything of it is built, and said so; reading it costs a fraction of its size.
TEST(SocketIoPackets, ALargeEventOfTinyValuesIsRefusedBeforeItIsBuilt)
{
    struct TShape
    {
        const char *Name;
        QByteArray Element;
    };
    // Each value's node takes more than three times its share of the text (kMaxEventFormTimesText).
    const TShape shapes[] = {{"nested empty arrays", "[[]]"},
                             {"zeros", "0"},
                             {"objects of an empty name", "{\"\":0}"},
                             {"arrays of an empty string", "[\"\"]"}};
    constexpr double kMaxPeakTimesText = 4;
    for (const TShape &shape : shapes) {
        SCOPED_TRACE(shape.Name);
        const QByteArray head = "42/ORDER_INFO,[\"E\",[" + shape.Element;
        const qsizetype elements =
            (qsizetype(kMaxWebSocketMessageBytes) - head.size() - 2) / (shape.Element.size() + 1);
        QByteArray text;
        text.reserve(kMaxWebSocketMessageBytes);
        text += head;
        const QByteArray more = ',' + shape.Element;
        for (qsizetype i = 0; i < elements; ++i)
            text += more;
        text += "]]";
        ASSERT_LE(text.size(), kMaxWebSocketMessageBytes);
        ASSERT_GT(text.size(), kMaxWebSocketMessageBytes - 8);
        std::int64_t peak = 0;
        TSocketIoPacket packet;
        {
            const TAllocationWatch watch;
            packet = ParseSocketIoText(text, false, {nullptr, nullptr});
            peak = watch.PeakBytes();
        }
        EXPECT_EQ(packet.Kind, spkRefused);
        EXPECT_EQ(packet.Namespace, "ORDER_INFO");
        EXPECT_TRUE(packet.Data.IsNull());
        EXPECT_TRUE(packet.Message.contains(QString::number(text.size() - 14) + " bytes"))
            << packet.Message.toStdString();
        if (TAllocationWatch::IsAvailable()) {
            std::cout << "[ figures  ] " << shape.Name << ": " << text.size() << " bytes, peak +"
                      << peak << " (" << double(peak) / double(text.size()) << " times)\n";
            EXPECT_LE(double(peak), kMaxPeakTimesText * double(text.size()));
        }
    }
}

// An event's number keeps the text it was written in, whichever reader reads the event (the
// document reader, or the stream reader of long events and of events holding an integer beyond
// 64 bits): a text field shows the number as the server sent it.
TEST(SocketIoPackets, AnEventsNumberKeepsTheTextItWasWrittenIn)
{
    for (const char *literal : {"18446744073709551616", "1.50", "1e2", "-0",
                                "123456789012345678901234567890", "5005.0000000000000001"}) {
        SCOPED_TRACE(literal);
        const QByteArray text = R"(42/ORDER_INFO,["E",{"orderId":5005,"rate":-0.5,"orderNo":)"
                                + QByteArray(literal) + "}]";
        const QByteArray withLong = R"(42/ORDER_INFO,["E",{"orderId":5005,"orderNo":)"
                                    + QByteArray(literal) + "},123456789012345678901234567890]";
        for (const QByteArray &bytes : BothReaders(text) + BothReaders(withLong)) {
            const TSocketIoPacket packet = ParseSocketIoText(bytes);
            ASSERT_EQ(packet.Kind, spkEvent);
            EXPECT_EQ(packet.Data.Find("orderNo")->GetText(), QString::fromLatin1(literal));
            EXPECT_EQ(packet.Data.Find("orderId")->GetText(), QStringLiteral("5005"));
        }
    }
}

TEST(SocketIoPackets, ClientTexts)
{
    EXPECT_EQ(JoinNamespacePacket("NOTICE", "tok", TSocketIoVersion::siv4), "40/NOTICE,");
    EXPECT_EQ(JoinNamespacePacket("NOTICE", "tok", TSocketIoVersion::siv2),
              "40/NOTICE?authorization=bearer%20tok,");
    EXPECT_EQ(EventPacket("STORE_INFO", "ROOM_JOIN", {{"room", 15}}),
              R"(42/STORE_INFO,["ROOM_JOIN",{"room":15}])");
    EXPECT_EQ(QString::fromUtf8(EventPacket("N", "E", {{"b", "한글"}, {"a", 1}})),
              QStringLiteral(R"(42/N,["E",{"b":"한글","a":1}])"));
    EXPECT_EQ(EventPacketWithText("N", "E\"q", R"( {"a": 1} )"), R"(42/N,["E\"q", {"a": 1} ])");
    EXPECT_EQ(EventPacketWithText("", "E", "1"), R"(42["E",1])");
}

TEST(SocketIoEndpoint, PathUnderPrefix)
{
    struct TCase
    {
        const char *Prefix;
        const char *Path;
    };
    for (const TCase &c : {TCase{"/socket.io/", "/socket.io/"}, TCase{"", "/socket.io/"},
                           TCase{"/", "/socket.io/"}, TCase{"/api/", "/api/socket.io/"},
                           TCase{"api", "/api/socket.io/"}, TCase{"ws/", "/ws/socket.io/"}})
        EXPECT_EQ(SocketIoPath(QString::fromUtf8(c.Prefix)), QString::fromUtf8(c.Path)) << c.Prefix;
}

TEST(SocketIoEndpoint, HostSchemeDecidesTls)
{
    TSocketIoEndpoint endpoint;
    QString error;
    ASSERT_TRUE(MakeSocketIoEndpoint("https://h.example/", "", 443, "a.b-c_d",
                                     TSocketIoVersion::siv4, false, endpoint, error));
    EXPECT_EQ(endpoint.Host, "h.example");
    EXPECT_EQ(endpoint.Port, 443);
    EXPECT_TRUE(endpoint.UseSsl);
    EXPECT_EQ(endpoint.PathAndQuery,
              "/socket.io/?authorization=Bearer%20a.b-c_d&EIO=4&transport=websocket");
    EXPECT_EQ(endpoint.PathOnly, "/socket.io/");

    ASSERT_TRUE(MakeSocketIoEndpoint("http://127.0.0.1", "/api/", 8080, "t+/=&",
                                     TSocketIoVersion::siv2, true, endpoint, error));
    EXPECT_FALSE(endpoint.UseSsl);
    EXPECT_EQ(endpoint.Port, 8080);
    EXPECT_EQ(endpoint.PathAndQuery,
              "/api/socket.io/?authorization=Bearer%20t%2B%2F%3D%26&EIO=3&transport=websocket");
}

TEST(SocketIoEndpoint, UnusableHostsAndPortsAreRefused)
{
    struct TCase
    {
        const char *Host;
        quint32 Port;
    };
    for (const TCase &c :
         {TCase{"https://", 443}, TCase{"https://h/x", 443}, TCase{"https://ftp://h", 443},
          TCase{"h.example", 8080}, TCase{"https://h", 0}, TCase{"https://h", 70000},
          TCase{"https://a b", 443}}) {
        TSocketIoEndpoint endpoint;
        QString error;
        EXPECT_FALSE(MakeSocketIoEndpoint(QString::fromUtf8(c.Host), "", c.Port, "tok",
                                          TSocketIoVersion::siv4, true, endpoint, error))
            << c.Host << " " << c.Port;
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains("tok"));
    }
}
