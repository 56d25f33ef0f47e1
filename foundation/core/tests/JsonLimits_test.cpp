#include "UJsonLimits.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string Nested(int ADepth, char AOpen = '[', char AClose = ']')
{
    return std::string(static_cast<std::size_t>(ADepth), AOpen)
           + std::string(static_cast<std::size_t>(ADepth), AClose);
}

struct DepthCase
{
    const char *Name;
    std::string Text;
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
    EXPECT_FALSE(ParseBoundedJson(Nested(kMaxJsonDepth)).is_discarded());
}

TEST(BoundedJson, RefusesDeepNestingAndTextThatIsNotJsonWithoutThrowing)
{
    for (const std::string &text :
         {Nested(kMaxJsonDepth + 1), Nested(200000, '{', '}'), std::string("{\"a\":"),
          std::string("\xFF\xFE"), std::string()}) {
        EXPECT_TRUE(ParseBoundedJson(text).is_discarded()) << text.substr(0, 20);
    }
}

TEST(BoundedJson, TheThrowingReaderSaysWhichLimitWasHit)
{
    EXPECT_EQ(ReadBoundedJson(R"({"a":[1]})")["a"][0], 1);
    try {
        (void)ReadBoundedJson(Nested(100000, '{', '}'));
        ADD_FAILURE() << "deep nesting was read";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("deeper than 256 levels"), std::string::npos)
            << e.what();
    }
    EXPECT_THROW((void)ReadBoundedJson("{\"a\":"), nlohmann::ordered_json::parse_error);
}

} // namespace
