/*
 * Tests the two limits on reading JSON text, how deep it nests and how much memory its value may
 * take, and that reading an object of many names stays linear. The depth scan is tried alone
 * first. ParseBoundedJson then answers a refusal with a discarded value, while ReadBoundedJson
 * throws: std::runtime_error for a limit, nlohmann's parse_error for malformed text. Small
 * generators build the long inputs, and JsonReaderTest runs the same checks over three ways from
 * text to value.
 */
#include "AllocationWatch.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Nested(3) gives "[[[]]]", which is valid JSON. With braces, anything past one level is not JSON,
// since an object needs a name first, so such a text can test only a refusal.
std::string Nested(int ADepth, char AOpen = '[', char AClose = ']')
{
    return std::string(static_cast<std::size_t>(ADepth), AOpen)
           + std::string(static_cast<std::size_t>(ADepth), AClose);
}

struct DepthCase
{
    const char *Name;
    std::string Text;
    // Inclusive: a text exactly this deep is still accepted, so Nested(4) passes a limit of 4 and
    // Nested(5) does not.
    int MaxDepth;
    bool TooDeep;
};

class JsonDepthTest : public ::testing::TestWithParam<DepthCase>
{
};

TEST_P(JsonDepthTest, CountsOnlyTheBracketsOutsideStrings)
{
    EXPECT_EQ(JsonNestsDeeperThan(GetParam().Text, GetParam().MaxDepth), GetParam().TooDeep);
}

// The mixed case opens { [ { [ and so reaches 4 against a limit of 3. In the escaped backslash
// case the string closes after its two backslashes, so the brackets behind it count and reach 3
// against 2; a scan that took that quote for an escaped one would miss them. Five stray closers
// followed by two openers must not pass 2, whatever the closers did to the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonDepthTest,
    ::testing::Values(DepthCase{"AtTheLimit", Nested(4), 4, false},
                      DepthCase{"OneOverTheLimit", Nested(5), 4, true},
                      DepthCase{"ObjectsAndArraysMixed", R"({"a":[{"b":[1]}]})", 3, true},
                      DepthCase{"SiblingsDoNotAddUp", "[[1],[2],[3],[4],[5]]", 2, false},
                      DepthCase{"BracketsInsideStringsDoNotCount", R"(["[[[[{{{{"])", 1, false},
                      DepthCase{"AnEscapedQuoteDoesNotEndTheString", R"(["\"[[[["])", 1, false},
                      DepthCase{"AnEscapedBackslashEndsBeforeTheQuote", R"(["\\",[[1]]])", 2, true},
                      DepthCase{"UnbalancedClosersNeverDeepen", "]]]]][[", 2, false},
                      DepthCase{"AHundredThousandLevels", Nested(100000), kMaxJsonDepth, true},
                      DepthCase{"AnUnclosedRunOfOpeners", std::string(100000, '{'), kMaxJsonDepth,
                                true}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST(BoundedJson, ParsesWhatIsWithinTheLimit)
{
    const auto json = ParseBoundedJson(R"({"a":[1,{"b":"x"}]})");
    ASSERT_FALSE(json.is_discarded());
    EXPECT_EQ(json["a"][1]["b"], "x");
    // The limit itself still reads; the next test starts one level above it.
    EXPECT_FALSE(ParseBoundedJson(Nested(kMaxJsonDepth)).is_discarded());
}

TEST(BoundedJson, RefusesDeepNestingAndTextThatIsNotJsonWithoutThrowing)
{
    // In order: one level too deep, far too deep, an object cut off after its colon, bytes that
    // are not UTF-8, and no text at all.
    for (const std::string &text :
         {Nested(kMaxJsonDepth + 1), Nested(200000, '{', '}'), std::string("{\"a\":"),
          std::string("\xFF\xFE"), std::string()}) {
        // Only the first 20 characters go into a failure message, as these texts run to 400000.
        EXPECT_TRUE(ParseBoundedJson(text).is_discarded()) << text.substr(0, 20);
    }
}

TEST(BoundedJson, TheThrowingReaderSaysWhichLimitWasHit)
{
    EXPECT_EQ(ReadBoundedJson(R"({"a":[1]})")["a"][0], 1);
    // parse_error does not derive from std::runtime_error, so this catch takes only the limit's
    // refusal. The text is also malformed from its second brace on, so the depth has to be judged
    // before the syntax.
    try {
        (void)ReadBoundedJson(Nested(100000, '{', '}'));
        ADD_FAILURE() << "deep nesting was read";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("deeper than 256 levels"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW((void)ReadBoundedJson("{\"a\":"), nlohmann::ordered_json::parse_error);
}

// However a long text is shaped, the value read from it takes at most kMaxJsonFormBytes: a text
// whose value would take more is refused before it is built, and one within it is built into the
// room it needs (the JSON library's value takes 16 to 24 times the characters of such shapes).
TEST(BoundedJson, TheValueOfALongTextTakesABoundedRoomWhateverItsShape)
{
    // Without the allocator's counts the held and peak figures would say nothing about the limit.
    if (!TAllocationWatch::IsAvailable())
        GTEST_SKIP() << "counts through the sanitizer's allocator";
    struct TShape
    {
        const char *Name;
        std::string Element; // repeated with commas between, inside an array
    };
    // Each element repeats inside one outer array. That array adds a level of its own, so the
    // Nested element stays one level under the depth limit and only the memory limit can refuse
    // it.
    const std::vector<TShape> shapes = {
        {"empty arrays", "[]"},
        {"empty objects", "{}"},
        {"empty strings", "\"\""},
        {"zeros", "0"},
        {"nested empty arrays", "[[[[[[[[]]]]]]]]"},
        {"nesting near the limit", Nested(kMaxJsonDepth - 2)},
        {"objects of short names", R"({"a":0,"b":"","c":[]})"},
        {"long strings", "\"" + std::string(100, 's') + "\""},
    };
    constexpr double kMb = 1024.0 * 1024.0;
    const auto limit = static_cast<std::int64_t>(kMaxJsonFormBytes);
    for (const TShape &shape : shapes) {
        for (const std::size_t bytes : {std::size_t(2) << 20, std::size_t(15) << 20}) {
            SCOPED_TRACE(std::string(shape.Name) + ", " + std::to_string(bytes >> 20) + " MB");
            std::string text = "[" + shape.Element;
            // The loop stops at the first size of at least bytes, so the text can pass it by one
            // element, a comma and the closing bracket at most.
            text.reserve(bytes + shape.Element.size() + 2);
            while (text.size() < bytes)
                text += "," + shape.Element;
            text += "]";
            std::int64_t held = 0;
            std::int64_t peak = 0;
            bool isRead = false;
            {
                // The watch is declared before the value and so outlives it. Both figures are
                // taken while the value is alive and before dump(), whose own string would
                // otherwise raise the peak.
                const TAllocationWatch watch;
                const nlohmann::ordered_json value = ParseBoundedJson(text);
                held = watch.LiveBytes();
                peak = watch.PeakBytes();
                isRead = !value.is_discarded();
                if (isRead) {
                    // Comparing the bytes works because the shapes are written just as dump()
                    // writes them, without spaces.
                    EXPECT_EQ(value.dump(), text);
                }
            }
            std::printf("%-24s %4.1f MB of text: %s, %6.1f MB held, %6.1f MB at the peak\n",
                        shape.Name, double(text.size()) / kMb, isRead ? "read" : "refused",
                        double(held) / kMb, double(peak) / kMb);
            EXPECT_LE(held, limit);
            // Building may briefly need a quarter more than the finished value: a limit of 64 MB
            // would allow 80 MB here.
            EXPECT_LE(peak, limit + limit / 4);
            // 2 MB of every shape reads; the long strings' value is near their text's size.
            if (bytes < (std::size_t(4) << 20) || shape.Name == std::string("long strings")) {
                EXPECT_TRUE(isRead);
            }
        }
    }
}

// Replies as servers send them read beyond the one-pass size, and the throwing reader says which
// limit refused a text.
TEST(BoundedJson, OrdinaryLongRepliesReadAndTheThrowingReaderNamesTheRoomRefused)
{
    std::string reply = "[";
    // The loop ends on the size of the text, not on a count, and i only keeps the ids and names
    // distinct.
    for (int i = 0; reply.size() < (std::size_t(8) << 20); ++i)
        reply += (i == 0 ? "" : ",")
                 + (R"({"storeId":)" + std::to_string(1000 + i) + R"(,"storeName":"가게 이름 )"
                    + std::to_string(i)
                    + R"(","address":"서울특별시 강남구 테헤란로 123","open":true,"fee":3000})");
    reply += "]";
    const nlohmann::ordered_json value = ParseBoundedJson(reply);
    ASSERT_FALSE(value.is_discarded());
    EXPECT_EQ(value.dump(), reply);
    EXPECT_EQ(ReadBoundedJson(reply), value);

    // Three characters of text make one more empty array, so 15 MB hold about five million values,
    // and the room they need is refused although the nesting is only two deep.
    std::string amplified = "[[]";
    while (amplified.size() < (std::size_t(15) << 20))
        amplified += ",[]";
    amplified += "]";
    try {
        (void)ReadBoundedJson(amplified);
        ADD_FAILURE() << "an amplified text was read";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("more than 64 MB"), std::string::npos) << e.what();
    }
    // Without its last bracket the reply is within both limits but malformed, so the other
    // exception type is due.
    EXPECT_THROW((void)ReadBoundedJson(reply.substr(0, reply.size() - 1)),
                 nlohmann::ordered_json::parse_error);
}

// An object of ACount names ("n0" ...), each with its number as the value; every
// ADuplicateEvery-th name (when above 0) comes once more at the end with the value -1.
std::string ManyNames(int ACount, int ADuplicateEvery = 0)
{
    std::string text = "{";
    text.reserve(static_cast<std::size_t>(ACount) * 14);
    for (int i = 0; i < ACount; ++i)
        text += (i == 0 ? "\"n" : ",\"n") + std::to_string(i) + "\":" + std::to_string(i);
    // ManyNames(5, 3) ends in ,"n0":-1,"n3":-1 after the pairs n0 to n4. The test for above 0 also
    // keeps a step of 0 from looping forever.
    for (int i = 0; ADuplicateEvery > 0 && i < ACount; i += ADuplicateEvery)
        text += ",\"n" + std::to_string(i) + "\":-1";
    return text + "}";
}

// Processor time of this thread alone, so that a busy machine does not count against the bound on
// the reading.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

nlohmann::ordered_json ThroughTheDocument(const std::string &AText)
{
    // Stays discarded if the callback never runs, so a failed parse shows up in the callers'
    // is_object() checks although the returned code is dropped.
    nlohmann::ordered_json value = nlohmann::ordered_json::value_t::discarded;
    // simdjson reads in blocks beyond the end of the text, so it needs a copy with padding behind
    // it.
    const simdjson::padded_string padded(AText);
    (void)WithJsonDocument(std::string_view(padded.data(), padded.size()), true, kMaxJsonDepth + 1,
                           [&value](simdjson::dom::element ARoot) {
                               // The element is only a view into the parser's document, so the
                               // value is built here, inside the callback.
                               value = JsonDocumentValue(ARoot);
                               return simdjson::SUCCESS;
                           });
    return value;
}

struct ReaderCase
{
    const char *Name;
    std::function<nlohmann::ordered_json(const std::string &)> Read;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the
// parameter as raw bytes.
void PrintTo(const ReaderCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class JsonReaderTest : public ::testing::TestWithParam<ReaderCase>
{
};

// nlohmann's own reader looks every new name up among those before it.
TEST_P(JsonReaderTest, ReadsAnObjectOfManyNamesInLinearTime)
{
    const std::string text = ManyNames(160000);
    // The text is built before the clock starts, so only the reading is measured.
    const double start = ThreadCpuSeconds();
    const nlohmann::ordered_json value = GetParam().Read(text);
    const double seconds = ThreadCpuSeconds() - start;
    ASSERT_TRUE(value.is_object());
    EXPECT_EQ(value.size(), 160000u);
    EXPECT_EQ(value.back(), 159999);
    // A generous bound: the reading took some twenty seconds when it was quadratic.
    EXPECT_LT(seconds, 10.0);
}

// Of duplicate names the first keeps its place and takes the last value, in small objects and
// in those large enough for an index.
TEST_P(JsonReaderTest, KeepsTheFirstPlaceAndTheLastValueOfADuplicateName)
{
    for (const int names : {5, 40, 1000}) {
        const nlohmann::ordered_json value = GetParam().Read(ManyNames(names, 3));
        ASSERT_TRUE(value.is_object()) << names;
        ASSERT_EQ(value.size(), static_cast<std::size_t>(names));
        int i = 0;
        // Walks the pairs in stored order, so the place and the value are checked together: 5
        // names must give -1, 1, 2, -1, 4.
        for (auto it = value.begin(); it != value.end(); ++it, ++i) {
            EXPECT_EQ(it.key(), "n" + std::to_string(i));
            EXPECT_EQ(it.value(), i % 3 == 0 ? -1 : i) << names << " names, n" << i;
        }
    }
    // A duplicate may also replace a value of another kind, here an object by an array, and the
    // rule holds inside nested objects too.
    EXPECT_EQ(GetParam().Read(R"({"a":{"b":1},"a":[2],"c":{"x":1,"x":{"y":3}}})").dump(),
              R"({"a":[2],"c":{"x":{"y":3}}})");
}

INSTANTIATE_TEST_SUITE_P(
    Readers, JsonReaderTest,
    ::testing::Values(ReaderCase{"ParseBoundedJson",
                                 [](const std::string &AText) { return ParseBoundedJson(AText); }},
                      ReaderCase{"ReadBoundedJson",
                                 [](const std::string &AText) { return ReadBoundedJson(AText); }},
                      ReaderCase{"JsonDocumentValue", &ThroughTheDocument}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
