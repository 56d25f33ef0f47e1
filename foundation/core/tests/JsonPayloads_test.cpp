// Payloads read in place: what a reader sees of a parsed text equals what the ordered JSON
// reader makes of it; look-ups, text forms and numbers follow the handlers' conventions; texts
// that are no JSON, or nest too deep, give nothing; several payloads share one block, which goes
// (with its release hook) when the last of them goes.

#include "UJsonPayloads.h"

#include <gtest/gtest.h>

#include <simdjson.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using TOrderedJsonValue = nlohmann::ordered_json;

TJsonPayload Read(const std::string &AText)
{
    std::optional<TJsonPayload> payload = TJsonPayload::Parse(AText);
    EXPECT_TRUE(payload.has_value()) << AText;
    return payload.value_or(TJsonPayload());
}

} // namespace

TEST(JsonPayloads, ReadsWhatTheOrderedReaderReads)
{
    for (const char *text : {
             R"({"orderId":1234,"storeId":15,"memo":"문 앞에 놓아 주세요","paid":true})",
             R"({"a":{"b":[1,-2,3.5,{"c":null}],"d":[]},"e":{},"f":"\"quoted\"\n"})",
             R"([1,[2,[3,[4]]],"x",false,null])",
             R"("just a string")",
             "12.0",
             "-9223372036854775808",
             "18446744073709551615",
             "123456789012345678901234567890",
             R"({"twice":1,"other":2,"twice":3})",
             "null",
             R"("t\u00e9xt\\ \"q\" \ud83d\ude00 \/\b\f\n\r\t")",
             R"({"":0,"a\"b":[[],{}],"long name beyond a word":"a string longer than a word"})",
             " [ -0 , 1e-400 , -1.5E+3 , true ] ",
             // More than 19 digits with a fraction, first or in an array.
             "3666666666666666666666666666666666666666666666666666666666.6",
             "[123456789012345678901.5,-1.00000000000000000000000000001]",
         }) {
        SCOPED_TRACE(text);
        const TOrderedJsonValue expected = TOrderedJsonValue::parse(text);
        const TJsonPayload payload = Read(text);
        EXPECT_EQ(payload.ToJson(), expected);
        // Dump keeps every pair; read back, it is the same value again.
        EXPECT_EQ(TOrderedJsonValue::parse(payload.Dump()), expected);
        EXPECT_EQ(TJsonPayload::FromJson(expected).ToJson(), expected);
    }
}

TEST(JsonPayloads, LookUpsAndTextForms)
{
    const TJsonPayload payload = Read(R"({"orderId":1234,"amount":12.0,"rate":0.5,"name":"배달",)"
                                      R"("none":null,"flag":true,"ids":[7,8,9],)"
                                      R"("before":{"price":1000},"twice":"first","twice":"last"})");
    ASSERT_TRUE(payload.IsObject());
    EXPECT_EQ(payload.Size(), 10);
    struct TCase
    {
        const char *Name;
        QString Text;
        double Number;
    };
    for (const TCase &c : {
             TCase{"orderId", QStringLiteral("1234"), 1234},
             TCase{"amount", QStringLiteral("12.0"), 12},
             TCase{"rate", QStringLiteral("0.5"), 0.5},
             TCase{"name", QStringLiteral("배달"), 0},
             TCase{"none", QStringLiteral("null"), 0},
             TCase{"flag", QStringLiteral("true"), 0},
             TCase{"ids", QStringLiteral("[7,8,9]"), 0},
             TCase{"before", QStringLiteral("{\"price\":1000}"), 0},
             TCase{"twice", QStringLiteral("last"), 0},
         }) {
        SCOPED_TRACE(c.Name);
        const std::optional<TJsonPayload> value = payload.Find(c.Name);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->GetText(), c.Text);
        EXPECT_EQ(value->GetDouble(), c.Number);
    }
    EXPECT_FALSE(payload.Find("missing").has_value());
    EXPECT_FALSE(payload.Find("orderI").has_value());
    EXPECT_TRUE(payload.Find("none")->IsNull());
    EXPECT_TRUE(payload.Find("flag")->GetBoolean());
    EXPECT_EQ(payload.Find("before")->Find("price")->GetDouble(), 1000);

    const TJsonPayload ids = *payload.Find("ids");
    EXPECT_EQ(ids.Size(), 3);
    EXPECT_EQ(ids.At(2)->GetDouble(), 9);
    EXPECT_FALSE(ids.At(3).has_value());
    EXPECT_FALSE(ids.At(-1).has_value());
    std::vector<double> read;
    for (const TJsonPayload &id : ids.Elements())
        read.push_back(id.GetDouble());
    EXPECT_EQ(read, (std::vector<double>{7, 8, 9}));
    // Members give every pair as sent.
    const auto members = payload.Members();
    ASSERT_EQ(members.size(), 10u);
    EXPECT_EQ(members[8].first, "twice");
    EXPECT_EQ(members[8].second.GetString(), "first");

    // Reading a value of another kind gives the neutral answer, never a failure.
    const TJsonPayload text = *payload.Find("name");
    EXPECT_FALSE(text.Find("x").has_value());
    EXPECT_FALSE(text.At(0).has_value());
    EXPECT_EQ(text.Size(), 0);
    EXPECT_FALSE(text.GetBoolean());
    EXPECT_TRUE(TJsonPayload().IsNull());
    EXPECT_EQ(TJsonPayload().GetText(), QStringLiteral("null"));
}

// A number's text is the text it was written in, wherever it stands (after other numbers, in
// an object or an array): what a text field of an event shows. Its value is the double nearest
// to it.
TEST(JsonPayloads, ANumberKeepsTheTextItWasWrittenIn)
{
    struct TCase
    {
        const char *Literal;
        double Value;
    };
    const TCase cases[] = {
        {"18446744073709551616", 18446744073709551616.0},
        {"1.50", 1.5},
        {"1e2", 100},
        {"-0", 0},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"5005.0000000000000001", 5005},
        {"-1.0E+2", -100},
        {"1e-400", 0},
        {"12", 12},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Literal);
        const std::string literal = c.Literal;
        const TJsonPayload payload =
            Read(R"({"a":-0.5,"b":[1,2.50,"-0 in a string",0],"text":)" + literal + "}");
        const std::optional<TJsonPayload> value = payload.Find("text");
        ASSERT_TRUE(value.has_value());
        EXPECT_TRUE(value->IsNumber());
        EXPECT_EQ(value->GetText(), QString::fromStdString(literal));
        EXPECT_EQ(value->GetNumberText(), literal);
        EXPECT_EQ(value->GetDouble(), c.Value);
        EXPECT_EQ(payload.Find("b")->At(1)->GetText(), QStringLiteral("2.50"));
        EXPECT_EQ(payload.Find("b")->At(3)->GetText(), QStringLiteral("0"));
        EXPECT_EQ(Read("[" + literal + "]").At(0)->GetText(), QString::fromStdString(literal));
        EXPECT_EQ(payload.Dump().find(literal) != std::string::npos, true);
    }
}

// Texts, names and whole numbers at the edge of what a node holds in its own eight bytes read back
// whole, and a name is found only by its own bytes, whether it stands in its node or beyond it.
TEST(JsonPayloads, ValuesAtTheEdgeOfANodesRoomReadBackWhole)
{
    const std::string text =
        R"({"":"","seven_b":"1234567","eight_by":"12345678","seven_c":"-","six_ab":0,)"
        R"("eight_bz":"한글","numbers":[72057594037927935,72057594037927936,)"
        R"(-36028797018963968,-36028797018963969,-9223372036854775808,18446744073709551615,)"
        R"(1234567,12345678,1.25e10,123456.78,-1.5]})";
    const TOrderedJsonValue expected = TOrderedJsonValue::parse(text);
    const TJsonPayload payload = Read(text);
    EXPECT_EQ(payload.ToJson(), expected);
    EXPECT_EQ(payload.Dump(), text);
    for (const auto &[name, value] : expected.items()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(payload.Find(name).has_value());
        EXPECT_EQ(payload.Find(name)->ToJson(), value);
    }
    // A name's bytes after its end count too: "six_ab" and a zero byte is another name.
    for (const std::string_view missing :
         {std::string_view("seven_"), std::string_view("seven_d"), std::string_view("eight_b"),
          std::string_view("eight_bx"), std::string_view("six_ab\0", 7),
          std::string_view("seven_b\0", 8)})
        EXPECT_FALSE(payload.Find(missing).has_value()) << missing;
    const TJsonPayload numbers = *payload.Find("numbers");
    const std::vector<std::string> literals = {"72057594037927935",
                                               "72057594037927936",
                                               "-36028797018963968",
                                               "-36028797018963969",
                                               "-9223372036854775808",
                                               "18446744073709551615",
                                               "1234567",
                                               "12345678",
                                               "1.25e10",
                                               "123456.78",
                                               "-1.5"};
    ASSERT_EQ(numbers.Size(), int(literals.size()));
    for (int i = 0; i < numbers.Size(); ++i)
        EXPECT_EQ(numbers.At(i)->GetNumberText(), literals[size_t(i)]);
}

// What a value takes is counted before it is built, from the reader's events or from simdjson's
// document: each count is exactly what the builder then puts in the block, so the block can be
// given that room and no more.
TEST(JsonPayloads, AValuesCountIsWhatItsPayloadTakes)
{
    for (const char *text : {
             R"({"orderId":5005,"memo":"문 앞에 두세요","paid":true,"at":1705000000000})",
             R"([0,-0,1.5,"1234567","12345678",72057594037927936,-36028797018963969,null,[],{}])",
             R"({"a long name of a pair":{"":[false,-0.0,1e-400,"x"]},"b":"\u00e9\n"})",
             "123456789012345678901234567890",
             R"("a text of more than seven bytes")",
         }) {
        SCOPED_TRACE(text);
        auto block = std::make_shared<TJsonPayloadBlock>();
        const std::optional<TJsonPayload> payload = TJsonPayload::Parse(text);
        ASSERT_TRUE(payload.has_value());
        TJsonPayloadCount fromEvents;
        ASSERT_TRUE(TOrderedJsonValue::sax_parse(std::string(text), &fromEvents));
        TJsonPayloadBuilder builder(block, 100);
        ASSERT_TRUE(TOrderedJsonValue::sax_parse(std::string(text), &builder));
        EXPECT_EQ(fromEvents.Nodes, block->Nodes().size());
        EXPECT_EQ(fromEvents.TextBytes, block->Texts().size());
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        if (parser.parse(std::string(text)).get(root) == simdjson::SUCCESS) {
            const TJsonPayloadCount fromDocument =
                TJsonPayloadCount::Of(root, ParsedJsonTokens(parser, text), 0);
            EXPECT_EQ(fromDocument.Nodes, block->Nodes().size());
            EXPECT_EQ(fromDocument.TextBytes, block->Texts().size());
        }
    }
}

TEST(JsonPayloads, RefusedTexts)
{
    auto nested = [](int depth) {
        return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
    };
    EXPECT_TRUE(TJsonPayload::Parse(nested(kMaxJsonDepth)).has_value());
    for (const std::string &text : {
             std::string(),
             std::string("{not json"),
             std::string(R"({"a":1} trailing)"),
             // Faults a reader that reads values only as they are asked for could miss.
             std::string("[1,2"),
             std::string("[[1]"),
             std::string("[1]]"),
             std::string(R"("a" 1)"),
             std::string(R"({"a" 1})"),
             std::string(R"({"a":1,})"),
             std::string("[tru]"),
             std::string("nulll"),
             std::string(R"(["a\x"])"),
             std::string("[-01]"),
             std::string("[1.]"),
             std::string(R"({"a":[1,{"b":2]}})"),
             nested(kMaxJsonDepth + 1),
             nested(100000),
             // The slow reader of long integers keeps the same limit.
             std::string(size_t(kMaxJsonDepth + 1), '[') + "123456789012345678901234567890"
                 + std::string(size_t(kMaxJsonDepth + 1), ']'),
         }) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_FALSE(TJsonPayload::Parse(text).has_value());
    }
}

TEST(JsonPayloads, PayloadsShareABlockThatGoesWithTheLastOfThem)
{
    auto block = std::make_shared<TJsonPayloadBlock>();
    std::vector<TJsonPayload> payloads;
    for (int i = 0; i < 3; ++i) {
        TJsonPayloadBuilder builder(block, 8);
        std::string name = "i";
        ASSERT_TRUE(builder.start_object(1) && builder.key(name) && builder.number_unsigned(i)
                    && builder.end_object());
        ASSERT_TRUE(builder.IsComplete());
        payloads.push_back(builder.Take());
    }
    // A value that fails half-way leaves nothing behind.
    {
        TJsonPayloadBuilder builder(block, 1);
        ASSERT_TRUE(builder.start_array(1));
        EXPECT_FALSE(builder.start_array(0)) << "deeper than its limit";
        builder.Abandon();
    }
    const size_t nodes = block->Nodes().size();
    EXPECT_EQ(nodes, 9u);
    std::int64_t released = -1;
    block->SetReleaseHook(100,
                          [&](std::int64_t ABytes, TJsonPayloadStorage) { released = ABytes; });
    block.reset();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(payloads[size_t(i)].Find("i")->GetDouble(), i);
    TJsonPayload last = payloads.back();
    payloads.clear();
    EXPECT_EQ(released, -1) << "one payload still holds the block";
    // Read and freed on another thread, as the GUI thread does with the I/O thread's payloads.
    std::thread([held = std::move(last)]() mutable {
        EXPECT_EQ(held.Find("i")->GetDouble(), 2);
        held = TJsonPayload();
    }).join();
    EXPECT_EQ(released, 100);
}
