// What one GraphQL reply says (ReadGqlReply), read from the reply's text alone: the result as its
// text stands in the reply, the server's errors, and the one error that says why a reply failed.
// Every case reads as nlohmann's reading of the same reply reads (of duplicate keys the last
// counts), whichever parser reads it.

#include "TestCaseNames.h"
#include "UDataAccess.GraphQLModules.h"
#include "UJsonLimits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TReplyReadingCase
{
    const char *Name;
    int Status;
    std::string Text;
    bool Succeed;
    const char *Content;          // on success, the content exactly
    const char *ErrorCode;        // the first error's code; "" when there is none
    bool HasServerErrors;         // the reply carried a non-empty "errors" array
    const char *Throws = nullptr; // how the message of the exception begins
};

void PrintTo(const TReplyReadingCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// A reply whose result nests so that the whole reply nests ADepth levels.
std::string NestedResultReply(int ADepth)
{
    const auto levels = static_cast<std::size_t>(ADepth - 2);
    return R"({"data":{"menu":)" + std::string(levels, '[') + "1" + std::string(levels, ']') + "}}";
}

std::string NestedResult(int ADepth)
{
    const auto levels = static_cast<std::size_t>(ADepth - 2);
    return std::string(levels, '[') + "1" + std::string(levels, ']');
}

class GqlReplyReadingTest : public ::testing::TestWithParam<TReplyReadingCase>
{
};

TEST_P(GqlReplyReadingTest, ReadsWhatTheReplySays)
{
    const TReplyReadingCase &tc = GetParam();
    const QString text = QString::fromStdString(tc.Text);
    if (tc.Throws != nullptr) {
        try {
            (void)ReadGqlReply(text, tc.Status, QStringLiteral("menu"));
            ADD_FAILURE() << "no exception";
        } catch (const Exception &AError) {
            EXPECT_TRUE(AError.Message().startsWith(QString::fromUtf8(tc.Throws)))
                << AError.Message().left(200).toStdString();
        }
        return;
    }
    const TGqlReplyReading reading = ReadGqlReply(text, tc.Status, QStringLiteral("menu"));
    EXPECT_EQ(reading.Succeed, tc.Succeed);
    if (tc.Succeed)
        EXPECT_EQ(reading.Content.toStdString(), tc.Content);
    else
        EXPECT_EQ(reading.Content, text); // a failed reply hands on the whole reply
    EXPECT_EQ(reading.HasServerErrors, tc.HasServerErrors);
    if (*tc.ErrorCode == '\0') {
        EXPECT_TRUE(reading.Errors.IsEmpty());
    } else {
        ASSERT_FALSE(reading.Errors.IsEmpty());
        EXPECT_EQ(reading.Errors.GetError(0).Code.toStdString(), tc.ErrorCode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GqlReplyReadingTest,
    ::testing::Values(
        TReplyReadingCase{"TheResultAsItsTextStands", 200,
                          R"({"data":{"menu":[1, 2.50, "a\u0041", {"k" : null}]}})", true,
                          R"([1, 2.50, "a\u0041", {"k" : null}])", "", false},
        TReplyReadingCase{"AScalarAmidSpaces", 200, "{ \"data\" : { \"menu\" : 12 ,\n \"x\":1 } }",
                          true, "12", "", false},
        TReplyReadingCase{"AStringAtTheEnd", 201, R"({"data":{"x":1,"menu":"done" }})", true,
                          R"("done")", "", false},
        TReplyReadingCase{"ANullResult", 200, R"({"data":{"menu":null}})", true, "null", "", false},
        TReplyReadingCase{"EscapedKeys", 200, R"({"d\u0061ta":{"m\u0065nu":"x\"y"}})", true,
                          R"("x\"y")", "", false},
        TReplyReadingCase{"TheLastDataCounts", 200, R"({"data":{"menu":1},"data":{"menu":2}})",
                          true, "2", "", false},
        TReplyReadingCase{"TheLastResultKeyCounts", 200,
                          R"({"data":{"menu":1,"other":3,"menu":{"a":[]}}})", true, R"({"a":[]})",
                          "", false},
        TReplyReadingCase{"ALaterDataWithoutTheResult", 200,
                          R"({"data":{"menu":1},"data":{"other":2}})", false, "",
                          "INVALID_RESPONSE", false},
        TReplyReadingCase{"ALaterDataThatIsNull", 200, R"({"data":{"menu":1},"data":null})", false,
                          "", "INVALID_RESPONSE", false},
        TReplyReadingCase{"AnArrayReply", 200, R"([{"data":{"menu":1}}])", false, "",
                          "INVALID_RESPONSE", false},
        TReplyReadingCase{"ErrorsBesideTheResult", 200,
                          R"({"errors":[{"message":"no","extensions":{"code":"DENY"}}],)"
                          R"("data":{"menu":[]}})",
                          true, "[]", "DENY", true},
        TReplyReadingCase{"AnEmptyErrorList", 200, R"({"errors":[],"data":{"menu":1}})", true, "1",
                          "", false},
        TReplyReadingCase{"TheLastErrorsCount", 200,
                          R"({"errors":[{"message":"a","extensions":{"code":"A"}}],"errors":{}})",
                          false, "", "INVALID_RESPONSE", false},
        TReplyReadingCase{"ErrorsOfANotFound", 404,
                          R"({"errors":[{"message":"gone","extensions":{"code":"GONE"}}],)"
                          R"("data":{"menu":1}})",
                          false, "", "GONE", true},
        TReplyReadingCase{"IntegersBeyond64Bits", 200,
                          R"({"data":{"menu":[18446744073709551616]}})", true,
                          "[1.8446744073709552e+19]", "", false},
        TReplyReadingCase{"AByteOrderMark", 200,
                          "\xEF\xBB\xBF"
                          R"({"data":{"menu":1}})",
                          true, "1", "", false},
        TReplyReadingCase{"NestingBeyondTheLimit", 200, NestedResultReply(kMaxJsonDepth + 1), false,
                          "", "", false, "the reply nests deeper than 256 levels => "},
        TReplyReadingCase{"NotJson", 200, "<html>maintenance</html>", false, "", "", false,
                          "cannot parse json string => <html>"},
        TReplyReadingCase{"TrailingText", 200, R"({"data":{"menu":1}} x)", false, "", "", false,
                          "cannot parse json string => "},
        TReplyReadingCase{"NotJsonOfANotFound", 404, "<html>not here</html>", false, "",
                          "REQUEST_FAIL", false}),
    NamedCase<TReplyReadingCase>);

TEST(GqlReplyReading, AResultAtTheDepthLimitIsReadWhole)
{
    const TGqlReplyReading reading = ReadGqlReply(
        QString::fromStdString(NestedResultReply(kMaxJsonDepth)), 200, QStringLiteral("menu"));
    ASSERT_TRUE(reading.Succeed);
    EXPECT_EQ(reading.Content.toStdString(), NestedResult(kMaxJsonDepth));
}

TEST(GqlReplyReading, TheServerErrorsAreLoggedAsCompactJson)
{
    const TGqlReplyReading reading = ReadGqlReply(
        QString::fromUtf8(
            R"({"errors":[ {"message":"a", "n":1.50, "m":-0, "u":"\u00e9", "big":18446744073709551615,)"
            R"( "extensions":{"code":"X"}} ]})"),
        200, QStringLiteral("menu"));
    EXPECT_TRUE(reading.HasServerErrors);
    EXPECT_EQ(
        reading.ServerErrorsText,
        QString::fromUtf8(R"([{"message":"a","n":1.5,"m":0,"u":"é","big":18446744073709551615,)"
                          R"("extensions":{"code":"X"}}])"));
    EXPECT_EQ(reading.Errors.GetError(0).Code, QStringLiteral("X"));
}

} // namespace
