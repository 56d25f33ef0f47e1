// simdjson documents handed on as nlohmann's SAX events: the same events, in the same order and
// of the same kinds, as nlohmann's own parser gives for the text; a text read while another one
// is handed on leaves both intact; each caller's depth limit holds on a thread that reads with
// several.

#include "UJsonDocuments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TJsonValue = nlohmann::ordered_json;

// Writes every event down as one line; stops at the event numbered StopAt.
class TSaxEventLog
{
public:
    bool null() { return Note("null"); }
    bool boolean(bool AValue) { return Note(AValue ? "true" : "false"); }
    // The kind is part of the line: 7 is logged as unsigned and -7 as integer, so a right value
    // sent through the wrong event still fails the comparison.
    bool number_integer(TJsonValue::number_integer_t AValue)
    {
        return Note("integer " + std::to_string(AValue));
    }
    bool number_unsigned(TJsonValue::number_unsigned_t AValue)
    {
        return Note("unsigned " + std::to_string(AValue));
    }
    // The number's source text is ignored and the value printed again, so equal doubles give equal
    // lines however they were spelled.
    bool number_float(TJsonValue::number_float_t AValue, const TJsonValue::string_t &)
    {
        return Note("float " + TJsonValue(AValue).dump());
    }
    bool string(TJsonValue::string_t &AValue) { return Note("string " + AValue); }
    bool binary(TJsonValue::binary_t &) { return Note("binary"); }
    // The element count is left out of the line: nlohmann's text parser doesn't know it when an
    // object or array opens, so it can't be compared.
    bool start_object(std::size_t) { return Note("{"); }
    bool key(TJsonValue::string_t &AKey) { return Note("key " + AKey); }
    bool end_object() { return Note("}"); }
    bool start_array(std::size_t) { return Note("["); }
    bool end_array() { return Note("]"); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return Note("error");
    }

    std::vector<std::string> Lines;
    // The largest index there is, which no log reaches, so by default the walk is not stopped.
    std::size_t StopAt = static_cast<std::size_t>(-1);

private:
    // Returning false is how a SAX handler asks for the end. Events are numbered from 0, and the
    // one at StopAt is still logged before the stop.
    bool Note(std::string ALine)
    {
        Lines.push_back(std::move(ALine));
        return Lines.size() - 1 != StopAt;
    }
};

std::vector<std::string> DocumentEvents(const std::string &AText)
{
    TSaxEventLog log;
    std::string scratch;
    const simdjson::error_code error =
        WithJsonDocument(AText, false, 64, [&](simdjson::dom::element ARoot) {
            // The walk reports a stop as false, while WithJsonDocument hands on an error code, so
            // false becomes TAPE_ERROR to reach the check below.
            return SendJsonDocumentEvents(ARoot, log, scratch) ? simdjson::SUCCESS
                                                               : simdjson::TAPE_ERROR;
        });
    EXPECT_EQ(error, simdjson::SUCCESS) << simdjson::error_message(error);
    return log.Lines;
}

std::vector<std::string> NlohmannEvents(const std::string &AText)
{
    TSaxEventLog log;
    EXPECT_TRUE(TJsonValue::sax_parse(AText, &log));
    return log.Lines;
}

struct TEventCase
{
    const char *Name;
    std::string Text;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of TEventCase.
// Without it a failing case is printed as raw bytes.
void PrintTo(const TEventCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class JsonDocumentEvents : public ::testing::TestWithParam<TEventCase>
{
};

TEST_P(JsonDocumentEvents, AreNlohmannsEvents)
{
    const std::vector<std::string> events = DocumentEvents(GetParam().Text);
    EXPECT_EQ(events, NlohmannEvents(GetParam().Text));
    // Two empty logs would be equal too, so this shows that events were really sent.
    EXPECT_FALSE(events.empty());
}

// The integers sit on the borders between kinds: 9223372036854775808 is one past the signed
// maximum and fits only the unsigned kind. 2.0 and 1e2 stay floats although their values are
// whole, and both entries of a repeated key are sent.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonDocumentEvents,
    ::testing::Values(
        TEventCase{"NestedObjectsAndArrays",
                   R"({"a":[1,{"b":null,"c":[true,false]},[]],"d":{},"e":"x"})"},
        TEventCase{"DuplicateKeysInOrder", R"({"k":1,"j":2,"k":3})"},
        TEventCase{"IntegersOfEachKind",
                   "[0,7,-7,9223372036854775807,9223372036854775808,18446744073709551615,"
                   "-9223372036854775808]"},
        TEventCase{"Floats", "[1.5,-0.25,1e300,1E-300,4.9e-324,2.0,1e2]"},
        TEventCase{"EscapesAndEmoji",
                   R"(["a\"b\\c\/\b\f\n\r\t","\u0041\u00e9\u4e2d","\ud83d\ude00 😀","\u0000"])"},
        TEventCase{"EscapedKeys", R"({"\u006bey":1,"":2,"😀":3})"},
        TEventCase{"AScalarAtTheRoot", R"("text")"}),
    [](const ::testing::TestParamInfo<TEventCase> &AInfo) {
        // The name becomes part of the test's name, so each one must be unique and made of
        // letters, digits or underscores.
        return std::string(AInfo.param.Name);
    });

TEST(JsonDocuments, AHandlerThatStopsEndsTheWalk)
{
    TSaxEventLog log;
    log.StopAt = 2; // the first key's value
    std::string scratch;
    const simdjson::error_code error = WithJsonDocument(
        std::string(R"({"a":1,"b":2})"), false, 64, [&](simdjson::dom::element ARoot) {
            return SendJsonDocumentEvents(ARoot, log, scratch) ? simdjson::SUCCESS
                                                               : simdjson::TAPE_ERROR;
        });
    EXPECT_EQ(error, simdjson::TAPE_ERROR);
    // Nothing follows the refused event: no key b, and no closing brace for the open object
    // either.
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"{", "key a", "unsigned 1"}));
}

// Each level reads a text of its own while the levels above still hand theirs on: more levels
// than a thread keeps parsers for.
void ReadNested(int ALevel, int ALevels, std::vector<std::string> &ASeen)
{
    const std::string text = R"({"level":")" + std::to_string(ALevel) + R"("})";
    const simdjson::error_code error =
        WithJsonDocument(text, false, 64, [&](simdjson::dom::element ARoot) {
            // A view into this level's document and not a copy. If a deeper read reused the same
            // parser, its text would show up here in place of this level's number.
            const std::string_view before = ARoot["level"].get_string().value_unsafe();
            if (ALevel + 1 < ALevels)
                ReadNested(ALevel + 1, ALevels, ASeen);
            // The strings of this level's document are still its own.
            ASeen.push_back(std::string(before) + "="
                            + std::string(ARoot["level"].get_string().value_unsafe()));
            return simdjson::SUCCESS;
        });
    EXPECT_EQ(error, simdjson::SUCCESS);
}

TEST(JsonDocuments, ATextReadWhileAnotherIsHandedOnLeavesBothIntact)
{
    std::vector<std::string> seen;
    ReadNested(0, 7, seen);
    // Each level adds its line after the deeper ones have returned, so the innermost, 6, comes
    // first.
    EXPECT_EQ(seen, (std::vector<std::string>{"6=6", "5=5", "4=4", "3=3", "2=2", "1=1", "0=0"}));
}

TEST(JsonDocuments, EachDepthLimitHoldsOnOneThread)
{
    const auto parse = [&](const std::string &AText, int AMaxDepth) {
        return WithJsonDocument(AText, false, AMaxDepth,
                                [](simdjson::dom::element) { return simdjson::SUCCESS; });
    };
    // The second round runs when parsers for both limits may already be kept, so a reused one that
    // brought along the other limit would fail here.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(parse("[[[1]]]", 4), simdjson::SUCCESS);
        // The scalar counts as a level of its own: three arrays and the 1 inside need a limit of
        // 4.
        EXPECT_EQ(parse("[[[1]]]", 3), simdjson::DEPTH_ERROR);
        // An empty container at the limit is still read: readers count their own depth.
        EXPECT_EQ(parse("[[[]]]", 3), simdjson::SUCCESS);
        EXPECT_EQ(parse("[[[[]]]]", 3), simdjson::DEPTH_ERROR);
    }
}

TEST(JsonDocuments, ATextBeyondTheReusedParsersIsReadByAParserOfItsOwn)
{
    std::string text = "[";
    // Stops at the first size past the limit for reused parsers. Each object ends with a comma, so
    // the null after the loop is needed to keep the array valid.
    while (text.size() <= kReusedJsonParserBytes)
        text += R"({"name":"김민수","price":23000},)";
    text += "null]";
    std::size_t elements = 0;
    const simdjson::error_code error =
        WithJsonDocument(text, false, 64, [&](simdjson::dom::element ARoot) {
            elements = ARoot.get_array().value_unsafe().size();
            return simdjson::SUCCESS;
        });
    EXPECT_EQ(error, simdjson::SUCCESS);
    // One object with its comma takes 35 bytes in UTF-8, so dividing by 40 gives a lower bound on
    // the count that a text read only in part would miss.
    EXPECT_GT(elements, kReusedJsonParserBytes / 40);
}

TEST(JsonDocuments, RefusedTextsTellWhy)
{
    const auto parse = [](const std::string &AText) {
        return WithJsonDocument(AText, false, 64,
                                [](simdjson::dom::element) { return simdjson::SUCCESS; });
    };
    EXPECT_EQ(parse(""), simdjson::EMPTY);
    EXPECT_NE(parse(R"({"a":)"), simdjson::SUCCESS);
    // This is 2^64, one more than the largest unsigned value. It is refused here, while nlohmann's
    // parser would turn it into a float, so the event comparison above can't include it.
    EXPECT_EQ(parse("[18446744073709551616]"), simdjson::NUMBER_ERROR);
}

} // namespace
