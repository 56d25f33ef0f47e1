// What one GraphQL reply says (ReadGqlReply), read from the reply's text alone: the result as its
// text stands in the reply, the server's errors, and the one error that says why a reply failed.
// Every case reads as nlohmann's reading of the same reply reads (of duplicate keys the last
// counts), whichever parser reads it.

#include "AllocationWatch.h"
#include "TestCaseNames.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.GraphQLModules.h"
#include "UJsonDocuments.h"
#include "UJsonLimits.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace {

// One row feeds both parameterised tests below. Throws outranks the other expectations: where it
// is set, the first test looks only at the exception and the second returns at once, so Succeed,
// Content and ErrorCode of such a row are never compared.
struct TReplyReadingCase
{
    const char *Name;
    // The status weighs as much as the text. A 404 fails even with the result in place
    // (ErrorsOfANotFound), and text that is no JSON throws at 200 but is reported as REQUEST_FAIL
    // at 404.
    int Status;
    // Holds raw bytes, which need not be valid UTF-8, and may be computed, as in the row that
    // nests too deep.
    std::string Text;
    bool Succeed;
    // Not always a literal piece of Text: a lone surrogate or a broken byte is expected as U+FFFD.
    // On a failed row it is not compared, because the reading then holds the whole reply.
    const char *Content;          // on success, the content exactly
    // Must not be null, since the test looks at its first character to choose between "no errors
    // at all" and "this code comes first".
    const char *ErrorCode;        // the first error's code; "" when there is none
    bool HasServerErrors;         // the reply carried a non-empty "errors" array
    // Null means that no exception is expected. Only the beginning is compared, because the
    // message goes on with text of the reply.
    const char *Throws = nullptr; // how the message of the exception begins
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of the struct;
// without it a failing case would be printed as the raw bytes of the row.
void PrintTo(const TReplyReadingCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// A reply whose result nests so that the whole reply nests ADepth levels.
std::string NestedResultReply(int ADepth)
{
    // The outer object and the "data" object take two of the levels, the arrays the rest: a depth
    // of 5 gives {"data":{"menu":[[[1]]]}}. ADepth must be at least 2, because a negative
    // difference would turn into a huge unsigned count.
    const auto levels = static_cast<std::size_t>(ADepth - 2);
    return R"({"data":{"menu":)" + std::string(levels, '[') + "1" + std::string(levels, ']') + "}}";
}

// The result alone out of NestedResultReply. ADepth is again the depth of the whole reply, not of
// this text, so that both helpers take the same argument: 5 gives [[[1]]].
std::string NestedResult(int ADepth)
{
    const auto levels = static_cast<std::size_t>(ADepth - 2);
    return std::string(levels, '[') + "1" + std::string(levels, ']');
}

// Has no state of its own; it ties the row type to the two tests, so that a row added to the table
// runs through both of them.
class GqlReplyReadingTest : public ::testing::TestWithParam<TReplyReadingCase>
{
};

TEST_P(GqlReplyReadingTest, ReadsWhatTheReplySays)
{
    const TReplyReadingCase &tc = GetParam();
    // The conversion to QString already replaces bytes that are not UTF-8, so this test sees such
    // a row repaired. HandsTheSameResultToAReader passes the same row on as raw bytes.
    const QString text = QString::fromStdString(tc.Text);
    // Text that cannot be read leaves ReadGqlReply as an exception, not as an entry in Errors, so
    // there is no reading to check and the case ends here.
    if (tc.Throws != nullptr) {
        try {
            (void)ReadGqlReply(text, tc.Status, QStringLiteral("menu"));
            // Records the failure and goes on to the return below, so a reading that wrongly
            // succeeds is reported once.
            ADD_FAILURE() << "no exception";
        } catch (const Exception &AError) {
            // The message can hold the reply's text, hence the prefix comparison and the cut to
            // 200 characters in the failure output.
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
    // Checked apart from Succeed, because the two are independent: a reply with both errors and a
    // result succeeds and still reports its errors.
    EXPECT_EQ(reading.HasServerErrors, tc.HasServerErrors);
    // An empty code stands for an empty list, not for an error without a code.
    if (*tc.ErrorCode == '\0') {
        EXPECT_TRUE(reading.Errors.IsEmpty());
    } else {
        // Has to stop the test here, since the next line reads the first element of the list.
        ASSERT_FALSE(reading.Errors.IsEmpty());
        EXPECT_EQ(reading.Errors.GetError(0).Code.toStdString(), tc.ErrorCode);
    }
}

// The same replies read with a result reader: it gets the same result once, on success only,
// with the errors read beside it; as the reply's parsed element where simdjson parsed the reply,
// with the result's first token, where a result that is a number has its literal. Read in place
// (spare bytes after the reply, holding what would spoil the reply if they were read as part of
// it) it is read as the copied reply is.
TEST_P(GqlReplyReadingTest, HandsTheSameResultToAReader)
{
    const TReplyReadingCase &tc = GetParam();
    if (tc.Throws != nullptr)
        return;
    // Both passes must meet the same expectations; only the memory behind the reply and the last
    // argument of the call matter to the difference.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "read in place" : "read from a copy");
        QByteArray buffer = QByteArray::fromStdString(tc.Text);
        // The room must be reserved before the view below is taken. Were the later append to
        // reallocate the buffer, the view would point at freed memory.
        buffer.reserve(buffer.size() + kHttpReplySpareBytes);
        // Its length is fixed here, before the spare bytes are filled, so the quotes appended next
        // lie just past the end of the reply.
        const std::string_view text(buffer.constData(), static_cast<std::size_t>(buffer.size()));
        // One byte fewer than the spare room, since QByteArray puts its terminating zero after
        // them and the two together fill it exactly. A parser that ran past the view would meet a
        // quote and open a string there.
        buffer.append(QByteArray(kHttpReplySpareBytes - 1, '"'));
        // Declared inside the loop, so the count of one below holds for each pass by itself.
        int handed = 0;
        std::string handedText;
        nlohmann::ordered_json handedValue;
        bool handedErrors = false;
        bool isParsed = false;
        std::string firstLiteral;
        // The reader runs before ReadGqlReply returns, which is why its lambda may capture these
        // locals by reference and the checks can follow directly.
        const TGqlReplyReading reading = ReadGqlReply(
            text, tc.Status, QStringLiteral("menu"),
            [&](const TGqlReplyReading &AReading, const TJsonValueText &AResult) {
                ++handed;
                handedText = std::string(AResult.Text());
                // A null element means that the reply came without a parsed form for the result.
                // Its text is then parsed here, so both ways end in a value that can be compared
                // with the expected one.
                handedValue = AResult.Parsed() != nullptr ? JsonDocumentValue(*AResult.Parsed())
                                                          : ParseBoundedJson(AResult.Text());
                handedErrors = AReading.HasServerErrors;
                isParsed = AResult.Parsed() != nullptr;
                // The tokens are asked for only together with a parsed element. The literal
                // matters only for numbers, which is why the check below also tests is_number.
                if (isParsed)
                    firstLiteral = AResult.Tokens().NumberLiteral(AResult.FirstToken());
            },
            inPlace);
        EXPECT_EQ(reading.Succeed, tc.Succeed);
        EXPECT_EQ(reading.HasServerErrors, tc.HasServerErrors);
        if (!tc.Succeed) {
            // A failed reply must not reach the reader at all, not even with an empty result.
            EXPECT_EQ(handed, 0);
            continue;
        }
        EXPECT_EQ(handed, 1);
        // With a reader the result goes to the reader alone; without one, as in the test above,
        // Content holds it.
        EXPECT_TRUE(reading.Content.isEmpty());
        // What the reader saw, not what the reading says afterwards. In the row
        // ErrorsAfterTheResult the errors stand behind the data, so they must have been read
        // before the reader was called.
        EXPECT_EQ(handedErrors, tc.HasServerErrors);
        // Compares values, so that a parsed element belonging to another part of the reply is
        // noticed even where the text handed over is right.
        EXPECT_EQ(handedValue, ParseBoundedJson(std::string_view(tc.Content)));
        EXPECT_EQ(handedText, tc.Content);
        // A parsed value loses how a number was written, the literal keeps it: for
        // ANumberAfterOtherParts it must be -0.0e1, with sign, fraction and exponent.
        if (isParsed && handedValue.is_number())
            EXPECT_EQ(firstLiteral, tc.Content);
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
        TReplyReadingCase{"ANumberAfterOtherParts", 200,
                          R"({"extensions":{"cost":[1,2.5]},"data":{"x":[3,{"y":-4}],"menu":0},)"
                          R"("data":{"x":[],"menu": -0.0e1 ,"z":{}}})",
                          true, "-0.0e1", "", false},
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
                          "[18446744073709551616]", "", false},
        TReplyReadingCase{"AnIntegerBeyond64BitsBesideTheResult", 200,
                          R"({"data":{"menu":[1.50, -0,1e2 ]},"extensions":{"cost":)"
                          R"(123456789012345678901234567890}})",
                          true, "[1.50, -0,1e2 ]", "", false},
        // One bad value costs only itself: a text cut between the halves of an emoji reads
        // with U+FFFD, bytes that are no UTF-8 too, a number beyond the doubles as written.
        TReplyReadingCase{"ALoneHalfInTheResult", 200,
                          R"({"data":{"menu":[{"memo":"치킨 \ud83d"},{"memo":"\udc00b"}]}})", true,
                          R"([{"memo":"치킨 \ufffd"},{"memo":"\ufffdb"}])", "", false},
        TReplyReadingCase{"ALoneHalfPassedOver", 200,
                          R"({"errors":[{"message":"\ud83d","extensions":{"code":"E"}}],)"
                          R"("data":{"menu":1,"x\udc00":2}})",
                          true, "1", "E", true},
        TReplyReadingCase{"BytesThatAreNoUtf8InTheResult", 200, "{\"data\":{\"menu\":\"a\xC3(b\"}}",
                          true, "\"a\xEF\xBF\xBD(b\"", "", false},
        TReplyReadingCase{
            "ANumberBeyondTheDoublesInTheResult", 200,
            R"({"data":{"menu":[{"amount":1e400},{"amount":-1E309, "memo":"\ud83d"}]}})", true,
            R"([{"amount":1e400},{"amount":-1E309, "memo":"\ufffd"}])", "", false},
        TReplyReadingCase{"ANumberBeyondTheDoublesInAnError", 200,
                          R"({"errors":[{"n":1e400,"extensions":{"code":"E"}}],"data":{"menu":2}})",
                          true, "2", "E", true},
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
                          "REQUEST_FAIL", false},
        // Where the errors and the result stand, and what only looks like them.
        TReplyReadingCase{"ErrorsAfterTheResult", 200,
                          R"({"data":{"menu":[1]},"errors":[{"extensions":{"code":"LATE"}}]})",
                          true, "[1]", "LATE", true},
        TReplyReadingCase{"TheLastErrorListCounts", 200,
                          R"({"errors":[{"extensions":{"code":"A"}}],"data":{"menu":1},)"
                          R"("errors":[{"extensions":{"code":"B"}}]})",
                          true, "1", "B", true},
        TReplyReadingCase{"ErrorsThatAreNoList", 200,
                          R"({"errors":{"extensions":{"code":"X"}},"data":{"menu":1}})", true, "1",
                          "", false},
        TReplyReadingCase{"ErrorsAndDataFurtherIn", 200,
                          R"({"errors":[{"data":{"menu":2},"extensions":{"code":"E"}}],)"
                          R"("data":{"errors":[{"extensions":{"code":"X"}}],"menu":{"data":3}}})",
                          true, R"({"data":3})", "E", true},
        TReplyReadingCase{"NoResultKey", 200, R"({"data":{"menus":1,"Menu":2}})", false, "",
                          "INVALID_RESPONSE", false},
        TReplyReadingCase{"DataThatIsAList", 200, R"({"data":[{"menu":1}]})", false, "",
                          "INVALID_RESPONSE", false},
        TReplyReadingCase{"AnEscapedErrorsKey", 400,
                          R"({"\u0065rrors":[{"extensions":{"code":"E"}}]})", false, "", "E", true},
        // A reply is JSON as a whole, also where nothing is read: the parts passed over count.
        TReplyReadingCase{"ABrokenListPassedOver", 200, R"({"data":{"menu":1},"x":[1,,2]})", false,
                          "", "", false, "cannot parse json string => "},
        TReplyReadingCase{"ABrokenListInTheResult", 200, R"({"data":{"menu":[1 2]}})", false, "",
                          "", false, "cannot parse json string => "},
        TReplyReadingCase{"ABrokenWordBesideTheResult", 200, R"({"data":{"menu":1,"x":tru}})",
                          false, "", "", false, "cannot parse json string => "},
        TReplyReadingCase{"ABrokenNumberInAnError", 200,
                          R"({"errors":[{"n":1.}],"data":{"menu":1}})", false, "", "", false,
                          "cannot parse json string => "},
        TReplyReadingCase{"ABadEscapeInAKeyPassedOver", 200, R"({"data":{"menu":1},"\x":2})", false,
                          "", "", false, "cannot parse json string => "},
        TReplyReadingCase{"AControlCharacterInTheResult", 200, "{\"data\":{\"menu\":\"a\tb\"}}",
                          false, "", "", false, "cannot parse json string => "},
        TReplyReadingCase{"BracketsThatDoNotMatch", 200, R"({"data":{"menu":[1}}})", false, "", "",
                          false, "cannot parse json string => "},
        TReplyReadingCase{"ASecondObject", 200, R"({"data":{"menu":1}}{})", false, "", "", false,
                          "cannot parse json string => "},
        TReplyReadingCase{"AnUnfinishedReply", 200, R"({"data":{"menu":1})", false, "", "", false,
                          "cannot parse json string => "}),
    NamedCase<TReplyReadingCase>);

// Together with the row NestingBeyondTheLimit this pins the limit as inclusive: a reply of exactly
// kMaxJsonDepth levels is read, one level more throws.
TEST(GqlReplyReading, AResultAtTheDepthLimitIsReadWhole)
{
    const TGqlReplyReading reading = ReadGqlReply(
        QString::fromStdString(NestedResultReply(kMaxJsonDepth)), 200, QStringLiteral("menu"));
    // A failed reading would hold the whole reply in Content, so comparing it with the result
    // would only add a very long second failure.
    ASSERT_TRUE(reading.Succeed);
    EXPECT_EQ(reading.Content.toStdString(), NestedResult(kMaxJsonDepth));
}

// Result keys are read whatever their letters and length, with a reader or without.
TEST(GqlReplyReading, FindsAResultKeyOfAnyLettersAndLength)
{
    // The three keys take 6, 100 and 102 bytes in UTF-8, for 2, 100 and 101 characters, so a
    // mix-up of bytes and characters shows.
    const QString longKey = QStringLiteral("r").repeated(100);
    for (const QString &key : {QStringLiteral("메뉴"), longKey, longKey + QStringLiteral("é")}) {
        SCOPED_TRACE(key.toStdString());
        // Puts a decoy first: the key without its last letter, with the value 1, then the key
        // itself with [2]. For the third key the decoy is exactly the second key. A lookup that
        // compares only a prefix, or a shortened key, would return 1.
        const QByteArray reply = R"({"data":{")" + key.left(key.size() - 1).toUtf8() + R"(":1,")"
                                 + key.toUtf8() + R"(":[2]}})";
        const std::string_view text(reply.constData(), static_cast<std::size_t>(reply.size()));
        const TGqlReplyReading reading = ReadGqlReply(text, 200, key);
        ASSERT_TRUE(reading.Succeed);
        EXPECT_EQ(reading.Content, QStringLiteral("[2]"));
        std::string handed;
        // The same lookup on the path that hands the result over, which has to pass the decoy by
        // as well.
        EXPECT_TRUE(ReadGqlReply(text, 200, key,
                                 [&](const TGqlReplyReading &, const TJsonValueText &AResult) {
                                     handed = std::string(AResult.Text());
                                 })
                        .Succeed);
        EXPECT_EQ(handed, "[2]");
    }
}

TEST(GqlReplyReading, TheServerErrorsAreLoggedAsCompactJson)
{
    // The reply has no "data", so only the error side counts here. Its number 18446744073709551615
    // is the largest unsigned 64-bit integer.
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

// Shapes of reply that cost far more than their bytes when every element or name is kept and
// looked up one by one: the reading stays linear and keeps a bounded error list.

// ACount empty error objects (3 bytes each), after APrefix members of the reply.
std::string ManyEmptyErrors(int ACount, const std::string &APrefix = {})
{
    // APrefix has to end with a comma, as "errors" follows it directly. A count of 3 without a
    // prefix gives {"errors":[{},{},{}]}.
    std::string text = "{" + APrefix + R"("errors":[)";
    text.reserve(text.size() + static_cast<std::size_t>(ACount) * 3 + 16);
    for (int i = 0; i < ACount; ++i)
        text += i == 0 ? "{}" : ",{}";
    return text + "]}";
}

// An object of ACount names ("n0" ... ), each with the value 0.
std::string ManyNames(int ACount)
{
    // The names all differ, so none is dropped as a duplicate: a count of 3 gives
    // {"n0":0,"n1":0,"n2":0}.
    std::string text = "{";
    // Eleven bytes fit a member with a five-digit number, such as ,"n12345":0. This is only an
    // estimate; the string still grows by itself for longer names.
    text.reserve(static_cast<std::size_t>(ACount) * 11);
    for (int i = 0; i < ACount; ++i)
        text += (i == 0 ? "\"n" : ",\"n") + std::to_string(i) + "\":0";
    return text + "}";
}

// simdjson refuses an integer beyond 64 bits: a reply holding one is read by the second reader.
const std::string kToTheSecondReader = R"("big":123456789012345678901234567890,)";

// Counts the processor time of the calling thread only, so a busy machine or other threads do not
// fail the test. It can measure a reading only while that work stays on the calling thread.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct TCostlyReplyCase
{
    const char *Name;
    int Status;
    // A function, not a string, so that the large reply is built when its case runs and not for
    // all cases while the tests are being registered.
    std::function<std::string()> Text;
    // The number in the reply, which may be far above the number of errors the reading keeps.
    int ServerErrors; // elements of the reply's error list
    bool Succeed;
};

void PrintTo(const TCostlyReplyCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class GqlReplyCostTest : public ::testing::TestWithParam<TCostlyReplyCase>
{
};

TEST_P(GqlReplyCostTest, StaysLinearAndKeepsABoundedErrorList)
{
    const TCostlyReplyCase &tc = GetParam();
    // Built before the watch and the clock start, so that the cost of making the reply is not
    // charged to reading it.
    const std::string text = tc.Text();
    double cpuSeconds = 0;
    std::int64_t peakBytes = 0;
    {
        const TAllocationWatch watch;
        const double start = ThreadCpuSeconds();
        const TGqlReplyReading reading = ReadGqlReply(text, tc.Status, QStringLiteral("menu"));
        cpuSeconds = ThreadCpuSeconds() - start;
        // Time and memory are both taken before the checks below, whose own work would otherwise
        // be measured too.
        peakBytes = watch.PeakBytes();
        EXPECT_EQ(reading.Succeed, tc.Succeed);
        // Counting goes on after the list is full: a million errors are reported as a million,
        // though few are kept.
        EXPECT_EQ(reading.ServerErrorCount, tc.ServerErrors);
        // The kept errors are capped at kMaxKeptGqlErrors, and a failed reading has at least one
        // error to say why. A million errors give the cap, a single error gives 1, and a
        // successful reply without errors gives 0.
        EXPECT_EQ(reading.Errors.Count(),
                  std::max(std::min(tc.ServerErrors, kMaxKeptGqlErrors), tc.Succeed ? 0 : 1));
        // The three extra characters are the "..." that ends a text cut short.
        EXPECT_LE(reading.ServerErrorsText.size(), kMaxGqlErrorsTextChars + 3);
    }
    // Generous bounds: a reading that keeps every error, or looks names up one by one, takes
    // some hundred times the bytes and over ten seconds for these replies.
    EXPECT_LT(cpuSeconds, 10.0) << text.size() << " bytes";
    // Where allocations cannot be watched the peak says nothing, so only the time bound applies.
    if (TAllocationWatch::IsAvailable()) {
        // The bound grows with the reply: a million empty errors are 3,000,012 bytes, which allows
        // about 137 million bytes at the peak.
        EXPECT_LT(peakBytes, 40 * static_cast<std::int64_t>(text.size()) + 16 * 1024 * 1024)
            << text.size() << " bytes";
    }
}

// Two shapes, many list elements and many names in one object, each run through the first parser
// and the second reader, since a bound kept by one says nothing about the other.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GqlReplyCostTest,
    ::testing::Values(
        TCostlyReplyCase{"AMillionEmptyErrors", 200, [] { return ManyEmptyErrors(1000000); },
                         1000000, false},
        TCostlyReplyCase{"AMillionEmptyErrorsOfAForbidden", 403,
                         [] { return ManyEmptyErrors(1000000); }, 1000000, false},
        TCostlyReplyCase{"AMillionEmptyErrorsForTheSecondReader", 200,
                         [] { return ManyEmptyErrors(1000000, kToTheSecondReader); }, 1000000,
                         false},
        TCostlyReplyCase{"AMillionEmptyErrorsAfterAByteOrderMark", 200,
                         [] { return "\xEF\xBB\xBF" + ManyEmptyErrors(1000000); }, 1000000, false},
        TCostlyReplyCase{"AnErrorOf160000Names", 200,
                         [] { return R"({"errors":[)" + ManyNames(160000) + "]}"; }, 1, false},
        TCostlyReplyCase{
            "AnErrorOf160000NamesForTheSecondReader", 200,
            [] { return "{" + kToTheSecondReader + R"("errors":[)" + ManyNames(160000) + "]}"; }, 1,
            false},
        TCostlyReplyCase{"AResultOf160000Names", 200,
                         [] { return R"({"data":{"menu":)" + ManyNames(160000) + "}}"; }, 0, true},
        TCostlyReplyCase{"AReplyOf160000NamesForTheSecondReader", 200,
                         [] {
                             // Makes the reply's own object wide as well as the result: 160000
                             // names stand beside "data" and 160000 more inside "menu".
                             std::string names = ManyNames(160000);
                             // Takes off the closing brace, so that further members can follow in
                             // the same object; the last "}}" of the text closes it again.
                             names.pop_back();
                             return names + R"(,)" + kToTheSecondReader + R"("data":{"menu":)"
                                    + ManyNames(160000) + "}}";
                         },
                         0, true}),
    NamedCase<TCostlyReplyCase>);

TEST(GqlReplyReading, ALongErrorListKeepsItsFirstErrorsInOrderAndCountsTheRest)
{
    std::string text = R"({"errors":[)";
    // Gives the codes E0 to E249 in order, so a kept error shows which position it came from. The
    // std::string in the middle is needed for the concatenation, since two literals cannot be
    // added.
    for (int i = 0; i < 250; ++i)
        text += (i ? "," : "") + std::string(R"({"extensions":{"code":"E)") + std::to_string(i)
                + R"("}})";
    text += "]}";
    // The second reply is the same list with the oversized integer put in front: substr(1) drops
    // the opening brace, which is written again before the prefix. Both readers must therefore
    // keep the same errors.
    for (const std::string &reply : {text, "{" + kToTheSecondReader + text.substr(1)}) {
        const TGqlReplyReading reading = ReadGqlReply(reply, 400, QStringLiteral("menu"));
        EXPECT_EQ(reading.ServerErrorCount, 250);
        // Holds only while kMaxKeptGqlErrors is at most 250; if the cap is raised above that, the
        // list built here has to grow too. It also guards the loop below against reading past the
        // kept errors.
        ASSERT_EQ(reading.Errors.Count(), kMaxKeptGqlErrors);
        for (int i = 0; i < kMaxKeptGqlErrors; ++i)
            EXPECT_EQ(reading.Errors.GetError(i).Code, QStringLiteral("E%1").arg(i));
        EXPECT_TRUE(reading.ServerErrorsText.startsWith(QStringLiteral(R"([{"extensions")")));
        EXPECT_TRUE(reading.ServerErrorsText.endsWith(QStringLiteral("...")));
    }
}

} // namespace
