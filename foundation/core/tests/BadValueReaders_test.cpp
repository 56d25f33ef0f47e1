// One bad value of an outside text costs only itself, whichever reader reads the text: a list
// of records (a board or a page of a reply, by either parser, whole or element by element), one
// record (a single order), a record of a reply whose value was parsed first (a mutation's reply),
// a parsed value (files, settings, logs) and a payload (live events). A text cut between the two
// halves of an emoji, bytes that are no UTF-8 and a number beyond the doubles no longer refuse the
// whole text: the text reads with U+FFFD where the bad part stood; a number keeps its literal,
// and a record that cannot hold it (an amount) is left out alone, with its line for the log.

#include "support/TestRecords.h"

#include "TestCaseNames.h"
#include "UFendixModel.JsonText.h"
#include "UJsonLimits.h"
#include "UJsonPayloads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace {

using json = nlohmann::ordered_json;

// The middle record of three has the bad value; the records around it stand as written.
struct TBadValueCase
{
    const char *Name;
    std::string NameJson;     // the record's "name" as written
    std::string QuantityJson; // its "quantity" (an integer field) as written
    // What its name reads as (UTF-8); nothing when the record cannot hold its quantity.
    std::optional<std::string> ExpectedName;
};

void PrintTo(const TBadValueCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

const std::string kReplacement = "\xEF\xBF\xBD";
const double kInfinity = std::numeric_limits<double>::infinity();

std::string BadRecord(const TBadValueCase &ACase)
{
    return R"({"lineId": 2, "name": )" + ACase.NameJson + R"(, "quantity": )" + ACase.QuantityJson
           + "}";
}

// The record after the bad one writes numbers a reader must still take as written.
std::string ListText(const TBadValueCase &ACase)
{
    return R"([{"lineId": 1, "name": "a", "quantity": 1}, )" + BadRecord(ACase)
           + R"(, {"lineId": 3, "name": 2.50, "quantity": 3.0}])";
}

// The quantity's value as a browser reads it, where the record cannot hold it.
double QuantityValue(const TBadValueCase &ACase)
{
    return ACase.QuantityJson.starts_with('-') ? -kInfinity : kInfinity;
}

class BadValueReadersTest : public ::testing::TestWithParam<TBadValueCase>
{
protected:
    void SetUp() override
    {
        ResetJsonReadProblem();
        (void)TakeJsonReadRefusals();
    }

    // The records of a list read, the bad one as the case says, the others whole.
    static void ExpectList(const TTestLineList &ALines, const TBadValueCase &ACase)
    {
        const TJsonReadRefusals refusals = TakeJsonReadRefusals();
        ASSERT_EQ(ALines.Count(), ACase.ExpectedName ? 3 : 2);
        EXPECT_EQ(ALines.Items(0)->Name(), QStringLiteral("a"));
        EXPECT_EQ(ALines.Items(ALines.Count() - 1)->Name(), QStringLiteral("2.50"));
        EXPECT_EQ(ALines.Items(ALines.Count() - 1)->Quantity(), 3);
        if (ACase.ExpectedName) {
            EXPECT_EQ(ALines.Items(1)->Name(), QString::fromStdString(*ACase.ExpectedName));
            EXPECT_EQ(ALines.Items(1)->Quantity(), 2);
            EXPECT_EQ(refusals.Count, 0);
        } else {
            // Left out with its own line for the log.
            ASSERT_EQ(refusals.Count, 1);
            EXPECT_TRUE(refusals.Texts[0].contains(QStringLiteral("\"quantity\" cannot hold")))
                << refusals.Texts[0].toStdString();
        }
    }

    // One record read on its own: read as the case says, or refused with the reason.
    static void ExpectRecord(bool AIsRead, const TTestLine &ALine, const TBadValueCase &ACase)
    {
        EXPECT_EQ(AIsRead, ACase.ExpectedName.has_value());
        if (ACase.ExpectedName) {
            EXPECT_EQ(ALine.Name(), QString::fromStdString(*ACase.ExpectedName));
            EXPECT_EQ(ALine.LineId(), 2);
        } else {
            EXPECT_TRUE(JsonReadProblem().contains(QStringLiteral("\"quantity\" cannot hold")))
                << JsonReadProblem().toStdString();
        }
    }
};

TEST_P(BadValueReadersTest, ABoardOrPageReadLeavesOutAtMostTheOneRecord)
{
    const TBadValueCase &tc = GetParam();
    for (const TJsonTextParser parser : {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann,
                                         TJsonTextParser::SimdjsonByElement}) {
        SCOPED_TRACE(static_cast<int>(parser));
        TTestLineList lines;
        ASSERT_NO_THROW(ReadListJsonText(*lines.JsonTarget(), ListText(tc), parser));
        ExpectList(lines, tc);
    }
}

TEST_P(BadValueReadersTest, ASingleRecordReadsOrIsRefusedAlone)
{
    const TBadValueCase &tc = GetParam();
    for (const TJsonTextParser parser : {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann}) {
        SCOPED_TRACE(static_cast<int>(parser));
        ResetJsonReadProblem();
        TTestLine line;
        const bool isRead = ReadRecordJsonText(line, BadRecord(tc), false, parser);
        ExpectRecord(isRead, line, tc);
    }
}

TEST_P(BadValueReadersTest, AMutationsReplyReadsItsRecordWithTheLiteralsOfItsNumbers)
{
    const TBadValueCase &tc = GetParam();
    const std::string reply = R"({"data": {"updateLine": )" + BadRecord(tc) + "}}";
    std::optional<TLiteralJson> parsed;
    ASSERT_NO_THROW(parsed.emplace(reply));
    const TJsonLiteralScope literals(*parsed);
    TTestLine line;
    const bool isRead = line.FromJson(parsed->Value()["data"]["updateLine"]);
    ExpectRecord(isRead, line, tc);
}

TEST_P(BadValueReadersTest, AParsedValueKeepsTheRestAndTheNumberBeyondTheDoubles)
{
    const TBadValueCase &tc = GetParam();
    const std::string text = ListText(tc);
    std::optional<json> read;
    ASSERT_NO_THROW(read = ReadBoundedJson(text));
    for (const json &value : {ParseBoundedJson(text), *read}) {
        ASSERT_FALSE(value.is_discarded());
        ASSERT_EQ(value.size(), 3u);
        EXPECT_EQ(value[2]["name"], 2.5);
        const json &bad = value[1];
        if (tc.ExpectedName && !tc.NameJson.starts_with('"')) {
            EXPECT_EQ(bad["name"].get<double>(), kInfinity); // its literal is TLiteralJson's
        } else if (tc.ExpectedName) {
            EXPECT_EQ(bad["name"], *tc.ExpectedName);
        } else {
            ASSERT_TRUE(bad["quantity"].is_number_float());
            EXPECT_EQ(bad["quantity"].get<double>(), QuantityValue(tc));
        }
    }
}

TEST_P(BadValueReadersTest, ALiveEventsPayloadKeepsTheRestAndTheNumberAsWritten)
{
    const TBadValueCase &tc = GetParam();
    const std::optional<TJsonPayload> payload = TJsonPayload::Parse(ListText(tc));
    ASSERT_TRUE(payload.has_value());
    ASSERT_EQ(payload->Size(), 3);
    EXPECT_EQ(payload->At(2)->Find("name")->GetText(), QStringLiteral("2.50"));
    const TJsonPayload bad = *payload->At(1);
    if (tc.ExpectedName) {
        EXPECT_EQ(bad.Find("name")->GetText(), QString::fromStdString(*tc.ExpectedName));
    } else {
        EXPECT_EQ(bad.Find("quantity")->GetNumberText(), tc.QuantityJson);
        EXPECT_EQ(bad.Find("quantity")->GetDouble(), QuantityValue(tc));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadValueReadersTest,
    ::testing::Values(
        TBadValueCase{"a text cut after the high half of an emoji", R"("치킨 \ud83d")", "2",
                      "치킨 " + kReplacement},
        TBadValueCase{"a low half alone", R"("\uDE00 x")", "2", kReplacement + " x"},
        TBadValueCase{"a high half before another escape", R"("\ud83d\u0041")", "2",
                      kReplacement + "A"},
        TBadValueCase{"a high half before a whole pair", R"("\ud83d\ud83d\ude00")", "2",
                      kReplacement + "\xF0\x9F\x98\x80"},
        TBadValueCase{"a byte that is no UTF-8", "\"a\xC3(b\"", "2", "a" + kReplacement + "(b"},
        TBadValueCase{"a surrogate written in UTF-8", "\"\xED\xA0\x80.\"", "2",
                      kReplacement + kReplacement + kReplacement + "."},
        TBadValueCase{"a character cut at the text's end", "\"\xEA\xB0\"", "2", kReplacement},
        TBadValueCase{"a number beyond the doubles in a text field", "1e400", "2", "1e400"},
        TBadValueCase{"a number beyond the doubles in an amount", R"("b")", "1e400", std::nullopt},
        TBadValueCase{"a negative one", R"("b")", "-1.5E+309", std::nullopt},
        TBadValueCase{"an amount of 400 digits", R"("b")", std::string(400, '9'), std::nullopt},
        TBadValueCase{"an amount of a huge exponent", R"("b")", "1e99999999999999999999",
                      std::nullopt},
        TBadValueCase{"a lone half beside a number beyond the doubles", R"("\ud83d")", "1e400",
                      std::nullopt}),
    NamedCase<TBadValueCase>);

// A number beyond the doubles in a field of doubles is no double: the field keeps what it held,
// as for any other value that is no number, and the record is read.
TEST(BadValueReaders, ADoubleFieldKeepsItsValueForANumberBeyondTheDoubles)
{
    for (const std::string &number :
         {std::string("1e400"), std::string("-1e400"), std::string(400, '9')}) {
        SCOPED_TRACE(number);
        const std::string text = R"({"storeId": 1, "orderId": )" + number + R"(, "name": "a"})";
        const auto expectKept = [&](TTestRecord &ARecord, bool AIsRead, double AHeld) {
            EXPECT_TRUE(AIsRead);
            EXPECT_EQ(ARecord.Name(), QStringLiteral("a"));
            EXPECT_EQ(ARecord.OrderId(), AHeld);
        };
        for (const TJsonTextParser parser :
             {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann}) {
            TTestRecord fresh;
            expectKept(fresh, ReadRecordJsonText(fresh, text, false, parser), 0);
            EXPECT_TRUE(fresh.GetField(QStringLiteral("orderId"))->IsNull());
            TTestRecord held;
            ASSERT_TRUE(ReadRecordJsonText(held, R"({"orderId": 7.5})", false, parser));
            expectKept(held, ReadRecordJsonText(held, text, true, parser), 7.5);
        }
        const TLiteralJson parsed(text);
        const TJsonLiteralScope literals(parsed);
        TTestRecord fromValue;
        expectKept(fromValue, fromValue.FromJson(parsed.Value()), 0);
    }
}

// Mending reads a bad value the way a browser does; it never makes a text JSON that is not.
TEST(BadValueReaders, ATextThatIsNoJsonStaysRefusedWhateverItHolds)
{
    for (const std::string &text : {
             std::string(R"([{"name": "\ud83d}])"),        // the string never ends
             std::string(R"([{"name": "\ud83d"}, 1e400)"), // nor the array
             std::string(R"([{"name": "\ud83d"} 1e400])"),
             std::string("[1e400 \xC3]"),
             std::string(R"([{"name": "\ud83d\x"}])"),
             std::string("[01e400]"),
             std::string("[1e400e5]"),
             std::string("[--1e400]"),
         }) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(ParseBoundedJson(text).is_discarded());
        EXPECT_FALSE(TJsonPayload::Parse(text).has_value());
        for (const TJsonTextParser parser :
             {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann}) {
            TTestLineList lines;
            EXPECT_THROW(ReadListJsonText(*lines.JsonTarget(), text, parser), EConvertError);
        }
    }
}

} // namespace
