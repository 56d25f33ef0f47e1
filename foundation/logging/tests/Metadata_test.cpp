/*
 * Checks which data reaches a log entry, in what order and how it is masked. One group of tests
 * builds JSON blocks through CommonMetaData(), with a fake signed-in user registered as the source
 * of the userInfo block. A second group calls TLogSecrets directly on plain texts, and a third
 * sends messages and data through a TLoggerHandler and reads back what a TMemoryLogger stored.
 * Tests that look for a hidden fragment usually also look for a harmless one that must survive, so
 * blanking a whole text would fail them. The user provider and the list of known secrets outlive a
 * single test, so the fixtures that set them also reset them.
 */
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"
#include "UTypes.Base.h"

#include "TestCaseNames.h"
#include "support/LogTestUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

// Plays the signed-in user. Its JSON carries a password digest, tokens, a name and a nested API
// key on purpose, so that the tests can prove they are dropped on the way to the log.
class FakeUser final : public ILogUserInfoProvider
{
public:
    std::optional<nlohmann::ordered_json> UserJson() const override
    {
        auto user = nlohmann::ordered_json::parse(R"({
            "userId": 7, "loginId": "store01", "password": "5ecd383164ed26566749e0da7ad133d0",
            "name": "Kim", "accessToken": "eyJ.secret", "refreshToken": "r-secret",
            "userTermsAgreements": [{"termsId": 1, "apiKey": "k"}]})");
        // Merges at the top level: a member of Extra replaces one of the same name ("name") and is
        // otherwise added ("email").
        user.update(Extra);
        return user;
    }
    // Starts as an empty object, not as null, because ordered_json::update throws when it is given
    // something that is no object.
    nlohmann::ordered_json Extra = nlohmann::ordered_json::object();
    std::optional<qint64> CurrentStoreId() const override { return StoreId; }
    std::optional<qint64> StoreId = 42;
};

// Registers FUser before each test and takes it out again afterwards, so no later test sees a user
// by accident. The provider is the same object that the tests hold, so changing FUser->StoreId or
// FUser->Extra in a test body shows in the next MakeMetaData call.
class MetadataTest : public ::testing::Test
{
protected:
    void SetUp() override { SetLogUserInfoProvider(FUser); }
    void TearDown() override { SetLogUserInfoProvider(nullptr); }
    std::shared_ptr<FakeUser> FUser = std::make_shared<FakeUser>();
};

// Returns the member names in the order they were inserted, which ordered_json keeps. Comparing
// the result with a vector therefore checks three things at once: no member is lacking, none is
// extra, and the order is right.
std::vector<std::string> Keys(const nlohmann::ordered_json &AObject)
{
    std::vector<std::string> keys;
    for (auto it = AObject.begin(); it != AObject.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

TEST_F(MetadataTest, BaseObjectHasTargetVersionTimeAndUserInThatOrder)
{
    const auto data = CommonMetaData().MakeMetaData();
    EXPECT_EQ(Keys(data),
              (std::vector<std::string>{"clientTarget", "clientVersion", "loggedAt", "userInfo"}));
    EXPECT_TRUE(data["loggedAt"].is_number_integer());
    // The bound has thirteen digits, so the time must be in milliseconds since 1970: a present-day
    // time in seconds has ten digits and would fail.
    EXPECT_GT(data["loggedAt"].get<std::int64_t>(), 1700000000000);
}

TEST_F(MetadataTest, UserInfoCarriesNoSecretAndEndsWithTheStoreId)
{
    // The copy is needed: operator[] returns a reference into the temporary that MakeMetaData
    // returned, and that temporary is gone after this line.
    const auto user = CommonMetaData().MakeMetaData()["userInfo"];
    // The exact list means that a member newly let through fails here too. storeId is not part of
    // UserJson; it comes from CurrentStoreId and is appended last.
    EXPECT_EQ(Keys(user), (std::vector<std::string>{"userId", "loginId", "storeId"}));
    EXPECT_EQ(user["storeId"], 42);
    // Searching the serialized text finds a secret under whatever member or depth it might turn
    // up. The digest is looked for by its first eight characters, so a shortened digest is caught
    // as well.
    const std::string text = user.dump();
    for (const char *secret : {"eyJ.secret", "r-secret", "5e884898"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(MetadataTest, UserInfoIsLeftOutWithoutAUserAndHasNoStoreWithoutAStore)
{
    // The user stays registered and only the store goes, so userInfo must still be built, without
    // a storeId member.
    FUser->StoreId.reset();
    EXPECT_FALSE(CommonMetaData().MakeMetaData()["userInfo"].contains("storeId"));
    SetLogUserInfoProvider(nullptr);
    EXPECT_FALSE(CommonMetaData().MakeMetaData().contains("userInfo"));
    // With no provider the block still comes back, but with a null value. MakeMetaData leaves out
    // blocks with a null value, which is why userInfo is absent above instead of being null.
    EXPECT_TRUE(CommonMetaData().GetUserInformation().Value.is_null());
}

TEST_F(MetadataTest, BlocksFollowInTheGivenOrderAndEmptyOnesAreSkipped)
{
    // Two of the four blocks must vanish: the one with an empty key, although it has a value, and
    // "gone", which has a key but a null value. The other two follow the common members in the
    // order given.
    const auto data = CommonMetaData().MakeMetaData(
        {CommonMetaData().GetStringMetaData(QStringLiteral("note"), QStringLiteral("hello")),
         TLogMetaData{QString(), {{"x", 1}}}, TLogMetaData{QStringLiteral("gone"), nullptr},
         CommonMetaData().GetSocketIoInformation(true)});
    EXPECT_EQ(Keys(data), (std::vector<std::string>{"clientTarget", "clientVersion", "loggedAt",
                                                    "userInfo", "note", "socketio"}));
    // GetStringMetaData uses its name twice, as the block's key and as the member inside it, so
    // the result reads {"note":{"note":"hello"}}.
    EXPECT_EQ(data["note"], nlohmann::ordered_json({{"note", "hello"}}));
    EXPECT_EQ(data["socketio"]["webSocketUpgraded"], true);
}

TEST_F(MetadataTest, ExceptionBlockNamesTypeMessageAndStackTrace)
{
    try {
        throw std::invalid_argument("x");
    } catch (const std::exception &e) {
        // The exception is caught as std::exception, so the type name expected below has to come
        // from the object's dynamic type and not from the type of the reference.
        const auto data = CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)});
        const auto &block = data["exception"];
        EXPECT_EQ(Keys(block), (std::vector<std::string>{"type", "message", "stackTrace"}));
        // A readable name is expected. GCC's typeid(e).name() alone would give the mangled
        // "St16invalid_argument".
        EXPECT_EQ(block["type"], "std::invalid_argument");
        EXPECT_EQ(block["message"], "x");
        EXPECT_FALSE(block["stackTrace"].get<std::string>().empty());
        EXPECT_EQ(Keys(data).back(), "exception");
    }
    try {
        throw 5;
    } catch (...) {
        // An int has no message and no std::exception base, so the type falls back to "unknown".
        // The call belongs inside the handler, because the current exception exists only while it
        // is being handled.
        EXPECT_EQ(CommonMetaData().GetCurrentExceptionMetaData().Value["type"], "unknown");
    }
}

// A stack trace is for a programmer's error; a failure the program expects (the network, a
// reply, a file) is named by its type and message alone.
TEST_F(MetadataTest, OnlyAProgrammersErrorCarriesAStackTrace)
{
    // One kind of failure: Throw raises it, and HasTrace tells whether its block must carry a
    // stack trace.
    struct TCase
    {
        const char *Name;
        std::function<void()> Throw;
        bool HasTrace;
    };
    // std::invalid_argument and std::out_of_range derive from std::logic_error; runtime_error and
    // system_error do not, nor does nlohmann's parse error, which derives from std::exception
    // directly. A new case must throw something derived from std::exception, as the loop below
    // catches nothing else.
    const std::vector<TCase> cases = {
        {"invalid argument", [] { throw std::invalid_argument("x"); }, true},
        {"out of range", [] { throw std::out_of_range("x"); }, true},
        {"index out of range", [] { throw EArgumentOutOfRangeException(QStringLiteral("x")); },
         true},
        {"runtime error", [] { throw std::runtime_error("x"); }, false},
        {"system error",
         [] { throw std::system_error(std::make_error_code(std::errc::connection_refused)); },
         false},
        {"reply that cannot be read", [] { throw EConvertError(QStringLiteral("x")); }, false},
        {"list that cannot be read", [] { throw EInvalidOperation(QStringLiteral("x")); }, false},
        {"JSON that does not parse",
         [] { [[maybe_unused]] const auto value = nlohmann::ordered_json::parse("{"); }, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            c.Throw();
            // FAIL returns from the test function, so the cases after one that throws nothing are
            // not run.
            FAIL() << "nothing thrown";
        } catch (const std::exception &e) {
            const auto block = CommonMetaData().GetExceptionMetaData(e).Value;
            // An expected failure keeps the stackTrace member as an empty string. Leaving the
            // member out would break this line, which reads it as a string in both situations.
            EXPECT_EQ(block["stackTrace"].get<std::string>().empty(), !c.HasTrace);
            EXPECT_FALSE(block["message"].get<std::string>().empty());
        }
    }
}

TEST_F(MetadataTest, GraphQlBlockRedactsTokensPasswordsAndCodes)
{
    // The secrets sit at different depths: password at the top of the variables, the two codes
    // inside "conditions", the tokens under data.login. Redaction therefore has to walk down into
    // nested objects.
    const auto block = CommonMetaData().GetGqlMetaData(
        QStringLiteral("login"),
        QStringLiteral("{\"loginId\":\"a\",\"password\":\"digest\",\"conditions\":{"
                       "\"verificationCode\":\"123456\",\"identityVerificationId\":\"iv-77\"}}"),
        QStringLiteral(
            "{\"data\":{\"login\":{\"accessToken\":\"tok\",\"refreshToken\":\"ref\"}}}"));
    EXPECT_EQ(block.Key, QStringLiteral("graphql"));
    EXPECT_EQ(block.Value["operationName"], "login");
    // variables and response are strings that hold JSON text, not nested objects. The conversion
    // to std::string throws if either becomes an object.
    const std::string variables = block.Value["variables"];
    const std::string response = block.Value["response"];
    EXPECT_NE(variables.find("\"loginId\":\"a\""), std::string::npos);
    for (const char *secret : {"digest", "123456", "iv-77"})
        EXPECT_EQ(variables.find(secret), std::string::npos) << secret;
    // The quotes belong to the search: a bare "ref" would also be found in the member name
    // refreshToken, which is allowed to stay.
    for (const char *secret : {"\"tok\"", "\"ref\""})
        EXPECT_EQ(response.find(secret), std::string::npos) << secret;
}

// A user recovering a forgotten ID sends and receives login IDs: only their first character
// reaches a log.
TEST_F(MetadataTest, GraphQlBlockShowsLoginIdsOnlyByTheirFirstCharacter)
{
    const auto block = CommonMetaData().GetGqlMetaData(
        QStringLiteral("findFullLoginId"),
        QStringLiteral("{\"conditions\":{\"loginId\":\"bad-id!\"}}"),
        QStringLiteral("{\"data\":{\"findFullLoginId\":[{\"loginId\":\"dalveno2\"},"
                       "{\"loginId\":\"zeta77\",\"lastLoginAt\":null}]}}"));
    // One dump covers the variables and the response together, so the ID that was sent and the two
    // that came back are checked in one search.
    const std::string text = block.Value.dump();
    for (const char *hidden : {"bad-id!", "dalveno2", "zeta77"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
    // The mask keeps the length: "dalveno2" has eight characters and becomes "d" with seven stars.
    EXPECT_NE(text.find("d*******"), std::string::npos);
    // A reply that is no JSON is scrubbed as text, as before.
    const auto broken = CommonMetaData().GetGqlMetaData(QStringLiteral("findLoginId"),
                                                        QStringLiteral("{\"loginId\":"), QString());
    // The text breaks off before any value, so there is nothing to hide and it must come back
    // unchanged. The response is an empty string here.
    EXPECT_EQ(broken.Value["variables"], "{\"loginId\":");
}

TEST_F(MetadataTest, GraphQlBlockMasksCustomerPhonesAndAddresses)
{
    // The coordinates are JSON numbers in this reply, while the delivery order test passes them as
    // strings; both forms must disappear.
    const auto block = CommonMetaData().GetGqlMetaData(
        QStringLiteral("storeCustomerAddress"),
        QStringLiteral("{\"conditions\":{\"customerPhone\":\"010-9876-5432\","
                       "\"addressSearchType\":\"SIMPLE\"}}"),
        QStringLiteral("{\"data\":{\"storeCustomerAddress\":{\"roadAddress\":"
                       "\"서울 강남구 테헤란로 123 4층\",\"detailAddress\":\"301호\","
                       "\"location\":{\"latitude\":37.5036,\"longitude\":127.0367}}}}"));
    const std::string variables = block.Value["variables"];
    const std::string response = block.Value["response"];
    EXPECT_EQ(variables.find("9876"), std::string::npos);
    EXPECT_NE(variables.find("010-****-5432"), std::string::npos);
    // A member whose name merely begins with "address" keeps its value when that value is no
    // address.
    EXPECT_NE(variables.find("\"addressSearchType\":\"SIMPLE\""), std::string::npos);
    EXPECT_EQ(response.find("테헤란로"), std::string::npos);
    // City and district stay readable, and the street part gives way to "***": "서울 강남구 테헤란로 123
    // 4층" begins with "서울 강남구 ***" afterwards.
    EXPECT_NE(response.find("서울 강남구 ***"), std::string::npos);
    EXPECT_EQ(response.find("301호"), std::string::npos);
    EXPECT_EQ(response.find("37.5036"), std::string::npos);
}

TEST_F(MetadataTest, GraphQlBlockHidesOrderCustomerNamesMemosAndFineAddressParts)
{
    // The order data is split into single members here, so the road name and the building number
    // must be hidden by member: neither stands in a full address that could be recognized by its
    // form. The variables hold memos and a name, and the response repeats such data under other
    // member names.
    const auto block = CommonMetaData().GetGqlMetaData(
        QStringLiteral("createDeliveryOrder"),
        QStringLiteral(
            "{\"data\":{\"ordererName\":\"김철수\",\"storeOrderMemo\":\"벨 누르지 마세요\","
            "\"AMemo\":\"문 앞\",\"dropAddressInfo\":{\"location\":{\"latitude\":\"37.5\"},"
            "\"siDo\":\"서울특별시\",\"roadName\":\"테헤란로\",\"mainBuildingNumber\":\"152\"}}}"),
        QStringLiteral("{\"receiverName\":\"이영희\",\"ordererOrderMemo\":\"맵게\","
                       "\"dropLocation\":{\"latitude\":\"37.5036\",\"longitude\":\"127.0367\"},"
                       "\"driverName\":\"박기사\"}"));
    // dump leaves UTF-8 as it is by default, so the Korean fragments can be searched for directly.
    // "37.5" is also the beginning of the response's "37.5036", so it covers both latitudes.
    const std::string text = block.Value.dump();
    for (const char *hidden :
         {"김철수", "벨 누르지", "문 앞", "37.5", "테헤란로", "152", "이영희", "맵게", "127.0367"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
    // The region stays readable; the rider's name is masked as every person's is.
    EXPECT_NE(text.find("서울특별시"), std::string::npos);
    EXPECT_EQ(text.find("박기사"), std::string::npos);
    EXPECT_NE(text.find("박**"), std::string::npos);
}

// A text with one fragment that must be gone after RedactText and one that must still be there.
// The strings are UTF-8 and are converted with fromUtf8 before use.
struct RedactCase
{
    const char *Text;
    const char *Hidden;
    const char *Kept;
};

class RedactTextTest : public ::testing::TestWithParam<RedactCase>
{
};

TEST_P(RedactTextTest, HidesSecretsInPlainText)
{
    // RedactText gets the text without any known secrets being registered by this test, so a value
    // has to be recognized by the name or scheme before it.
    const QString result = TLogSecrets::RedactText(QString::fromUtf8(GetParam().Text));
    EXPECT_FALSE(result.contains(QString::fromUtf8(GetParam().Hidden))) << result.toStdString();
    EXPECT_TRUE(result.contains(QString::fromUtf8(GetParam().Kept))) << result.toStdString();
}

// Where a secret value ends depends on the text around it. In
// "authorization=Bearer%20abc.def&EIO=4" it runs through the encoded space up to the "&", so EIO=4
// survives; in "password: hunter2, user: kim" it ends at the comma; in a reply cut short it runs
// to the end of the text, since no closing quote follows. The index goes into the test name beside
// the text, as names within one suite must be unique.
INSTANTIATE_TEST_SUITE_P(
    Texts, RedactTextTest,
    ::testing::Values(
        RedactCase{"GET /socket.io/?authorization=Bearer%20abc.def&EIO=4", "abc.def", "EIO=4"},
        RedactCase{"Authorization: Bearer abc.def failed", "abc.def", "failed"},
        RedactCase{"Authorization: Basic dXNlcjpwYXNz failed", "dXNlcjpwYXNz", "failed"},
        RedactCase{"x-api-key=K123 host=h", "K123", "host=h"},
        RedactCase{"password: hunter2, user: kim", "hunter2", "user: kim"},
        RedactCase{"[{\"token\":\"t1\",\"id\":3}]", "t1", "\"id\":3"},
        // A pair after a name that is no secret, inside a longer text.
        RedactCase{"login failed:password=hunter22 for kim", "hunter22", "for kim"},
        RedactCase{"GET /x?a=1&access_token=abc123&y=2", "abc123", "y=2"},
        // JSON pairs inside a text that is not JSON as a whole.
        RedactCase{"failed to request GraphQL query. {\"accessToken\":\"tok-1\",\"id\":3}", "tok-1",
                   "\"id\":3"},
        RedactCase{"reply: {\"data\":{\"loginUser\":{\"accessToken\":\"eyJ.cut\",\"x\":1",
                   "eyJ.cut", "loginUser"},
        // A reply cut short inside the secret value.
        RedactCase{"{\"data\":{\"loginUser\":{\"refreshToken\":\"r-cut-short", "r-cut-short",
                   "loginUser"},
        RedactCase{"{\"pin\": 1234, \"id\": 5", "1234", "\"id\": 5"},
        // Escaped JSON inside a text, with an escaped quote inside the secret.
        RedactCase{R"(body={\"password\":\"p\\\"w-tail\",\"id\":3})", "w-tail", R"(\"id\":3)"},
        // Secrets that the server echoes inside JSON string values.
        RedactCase{"{\"errors\":[{\"message\":\"token=tok-echo-99 is invalid\"}]}", "tok-echo-99",
                   "is invalid"},
        RedactCase{R"({"response":"{\"refreshToken\":\"ref-echo-77\",\"ok\":1}"})", "ref-echo-77",
                   R"(\"ok\":1)"},
        // A platform's coupling code in an abnormal reply.
        RedactCase{"{\"data\":{\"generateCouplingCode\":{\"couplingCode\":\"CPL-4821\",\"id\":3}}}",
                   "CPL-4821", "generateCouplingCode"},
        RedactCase{"couplingCode=CPL-4821 store=104", "CPL-4821", "store=104"}),
    [](const auto &AInfo) { return CaseName(AInfo.param.Text, AInfo.index); });

TEST(LogSecrets, MasksPhonesAddressesNamesAndEmails)
{
    // The separators stay and the middle group is starred. Without separators the first three and
    // last four digits stay, so "01012345678" gets four stars for its four middle digits.
    EXPECT_EQ(TLogSecrets::MaskPhone(QStringLiteral("010-1234-5678")),
              QStringLiteral("010-****-5678"));
    EXPECT_EQ(TLogSecrets::MaskPhone(QStringLiteral("01012345678")), QStringLiteral("010****5678"));
    EXPECT_EQ(TLogSecrets::MaskAddress(QStringLiteral("서울 강남구 테헤란로 123")),
              QStringLiteral("서울 강남구 ***"));
    // One star stands for each hidden character, and an empty name stays empty instead of turning
    // into stars.
    EXPECT_EQ(TLogSecrets::MaskName(QStringLiteral("김철수")), QStringLiteral("김**"));
    EXPECT_EQ(TLogSecrets::MaskName(QString()), QString());
    // Three stars replace the two letters "im", so unlike a masked name the result does not show
    // how long the hidden part was. The domain is kept.
    EXPECT_EQ(TLogSecrets::MaskEmail(QStringLiteral("kim@example.com")),
              QStringLiteral("k***@example.com"));
    // Without an "@" there is no domain to keep, so the whole text is replaced.
    EXPECT_EQ(TLogSecrets::MaskEmail(QStringLiteral("no-at-sign")), QStringLiteral("***"));
}

// A long text (an error page, a reply that is no JSON) is scrubbed whole, its last secret
// included, in one pass over it: before, each pair searched the whole text again and each
// syllable after a dot read the rest of its run again, which kept the thread that logs (often
// the GUI thread) busy for a minute.
TEST(LogSecrets, LongTextsOfManyPairsOrLongRunsAreScrubbedToTheEnd)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        const char *Hidden;
        const char *Kept;
    };
    // Each text is 200,000 characters or more before its tail: 40,000 pairs of six characters, or
    // 100,000 repeats of two. The secret stands at the very end, so a scan that gives up early
    // misses it. No time is measured; a scan that reads the text again for each pair shows up as a
    // very slow test.
    const TCase cases[] = {
        {"NamedPairs",
         QStringLiteral("k: v, ").repeated(40000) + QStringLiteral("password: pw-tail"), "pw-tail",
         "password: [redacted]"},
        {"QuotedPairs",
         QStringLiteral("\"a\":1,").repeated(40000) + QStringLiteral("\"token\":\"tok-tail\""),
         "tok-tail", "\"token\":\"[redacted]\""},
        {"AddressAfterALongDottedRun",
         QStringLiteral("가.").repeated(100000) + QStringLiteral(" 역삼로 12 앞"), "역삼로 12",
         "가. *** 앞"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString result = TLogSecrets::RedactText(c.Text);
        EXPECT_FALSE(result.contains(QString::fromUtf8(c.Hidden)));
        // endsWith also proves that the tail was not cut off. A failure prints only the last 40
        // characters, because the whole text would flood the output.
        EXPECT_TRUE(result.endsWith(QString::fromUtf8(c.Kept))) << result.right(40).toStdString();
    }
}

// The street part of an address is found in a run of syllables, digits and dots wherever the run
// starts.
TEST(LogSecrets, AddressesInDottedRunsAreMasked)
{
    struct TCase
    {
        const char *Name;
        QString Text;
        const char *Hidden;
        const char *Kept;
    };
    // The first three cases differ only in what opens the run: a syllable, a digit or a dot. In
    // each, "역삼로 12" must go while the floor "3층" after it stays. In the last one no number
    // follows the road name, so "*" as the hidden text demands that nothing is masked at all.
    const TCase cases[] = {
        {"RunStartsWithSyllables", QStringLiteral("배달 서울.강남.역삼로 12 3층"), "역삼로 12",
         "3층"},
        {"RunStartsWithADigit", QStringLiteral("배달 1.역삼로 12 3층"), "역삼로 12", "3층"},
        {"RunStartsWithADot", QStringLiteral("배달 .역삼로 12 3층"), "역삼로 12", "3층"},
        {"NoStreetNumber", QStringLiteral("서울.강남.역삼로 앞"), "*", "서울.강남.역삼로 앞"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString result = TLogSecrets::RedactText(c.Text);
        EXPECT_FALSE(result.contains(QString::fromUtf8(c.Hidden))) << result.toStdString();
        EXPECT_TRUE(result.contains(QString::fromUtf8(c.Kept))) << result.toStdString();
    }
}

// A text that holds half of a character (a message cut inside an emoji, say) is scrubbed like any
// other: the pattern search refused such a text and left every secret and phone in it as it was.
TEST(LogSecrets, ATextWithABrokenCharacterIsScrubbedAllTheSame)
{
    struct TCase
    {
        const char *Name;
        const char *Before; // the half character stands between Before and After
        const char *After;
        const char *Hidden;
        const char *Kept;
    };
    // Each case exercises a different way of finding a secret or personal data, since each could
    // fail separately on a text that is not valid UTF-16.
    const TCase cases[] = {
        {"NamedPair", "memo ", " password=pw-tail, ok", "pw-tail", "password=[redacted], ok"},
        {"QuotedPair", "{\"memo\":\"x", "\",\"accessToken\":\"tok-tail\"}", "tok-tail",
         "\"accessToken\":\"[redacted]\""},
        {"Bearer", "", " Authorization: Bearer abc.def failed", "abc.def", "failed"},
        {"Phone", "call ", " 010-1234-5678 now", "1234", "now"},
        {"Address", "", " 역삼로 12 앞", "역삼로 12", "*** 앞"},
    };
    // Side by side the two would form one emoji, U+1F355. Alone, the first is a high surrogate, as
    // left when a text is cut after it, and the second a low surrogate, as left when the cut falls
    // before it.
    for (const QChar half : {QChar(0xD83C), QChar(0xDF55)}) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.Name);
            // The half is inserted as a QChar because it cannot travel through UTF-8: fromUtf8
            // would turn it into a replacement character, and the text would be valid again.
            const QString text = QString::fromUtf8(c.Before) + half + QString::fromUtf8(c.After);
            const QString result = TLogSecrets::RedactText(text);
            EXPECT_FALSE(result.contains(QString::fromUtf8(c.Hidden))) << result.toStdString();
            EXPECT_TRUE(result.contains(QString::fromUtf8(c.Kept))) << result.toStdString();
        }
    }
}

TEST_F(MetadataTest, UserInfoTellsTheUserByIdsOnlyWithoutNameEmailOrPhone)
{
    // This replaces the name in the fake user's JSON and adds an email and a phone, none of which
    // may appear in userInfo, not even masked.
    FUser->Extra = {{"name", "김철수"}, {"email", "kim@example.com"}, {"phone", "010-1234-5678"}};
    const auto user = CommonMetaData().MakeMetaData()["userInfo"];
    EXPECT_EQ(Keys(user), (std::vector<std::string>{"userId", "loginId", "storeId"}));
    // The signed-in user's own login ID is written in full here, whereas login IDs inside a
    // GraphQL block are cut to their first character.
    EXPECT_EQ(user["loginId"], "store01");
    const std::string text = user.dump();
    for (const char *personal : {"김", "kim", "1234", "5678", "010"})
        EXPECT_EQ(text.find(personal), std::string::npos) << personal;
}

// Sends entries through a real handler into a logger that keeps them in memory, so the tests see
// the message and data as a logger receives them. Known secrets are shared by the whole process,
// hence the clearing after each test.
class LogScrubTest : public ::testing::Test
{
protected:
    void SetUp() override { FHandler.AddLogger(FMemory); }
    void TearDown() override { TLogSecrets::ClearKnownSecrets(); }

    // Logs one warning and returns the last stored entry by value. This relies on Warn having
    // delivered the entry to the logger before it returns.
    TMemoryLogger::TEntry LogOne(const QString &AMessage, nlohmann::ordered_json AData)
    {
        FHandler.Warn(QStringLiteral("C"), AMessage, std::move(AData));
        return FMemory->Entries().back();
    }

    TLoggerHandler FHandler;
    std::shared_ptr<TMemoryLogger> FMemory = std::make_shared<TMemoryLogger>();
};

TEST_F(LogScrubTest, TheSignedInUsersOwnSecretsAreHiddenByValueEverywhere)
{
    const QString access = QStringLiteral("eyJ.own-access-token");
    const QString refresh = QStringLiteral("own-refresh-0001");
    const QString digest = QStringLiteral("5ecd383164ed26566749e0da7ad133d073603d0d");
    // "short" is registered too, yet "short words stay" must survive below: a value that brief is
    // not searched for, as it would blank out ordinary words.
    TLogSecrets::AddKnownSecrets({access, refresh, digest, QStringLiteral("short")});
    // The secrets stand in free text with no telling name before them, and one is glued to a
    // preceding "x". They can therefore only be found by their value, in the message as well as in
    // the data.
    const auto entry = LogOne(QStringLiteral("server said ") + access + QStringLiteral(" expired"),
                              {{"note", ("digest " + digest + " and " + refresh).toStdString()},
                               {"list", {("x" + access).toStdString()}},
                               {"plain", "short words stay"}});
    for (const QString &secret : {access, refresh, digest}) {
        EXPECT_FALSE(entry.Message.contains(secret));
        EXPECT_FALSE(entry.Data.contains(secret)) << entry.Data.toStdString();
    }
    EXPECT_TRUE(entry.Message.contains(QStringLiteral("server said [redacted] expired")));
    EXPECT_TRUE(entry.Data.contains(QStringLiteral("short words stay")));

    // A renewal adds the new token; the one it replaced stays hidden.
    TLogSecrets::AddKnownSecrets({QStringLiteral("eyJ.renewed-access-token")});
    // Each token is replaced on its own and the words between them stay, so two known secrets in
    // one message give two markers.
    EXPECT_EQ(LogOne(access + QStringLiteral(" then eyJ.renewed-access-token"), nullptr).Message,
              QStringLiteral("[redacted] then [redacted]"));

    TLogSecrets::ClearKnownSecrets();
    // Once the list is cleared the same token passes through unchanged, which shows that the
    // earlier hiding came from the list and not from the look of the token.
    EXPECT_TRUE(LogOne(access, nullptr).Message.contains(access));
}

TEST_F(LogScrubTest, EveryEntryIsScrubbedWhateverItsCallerDid)
{
    // Covers the ways a raw secret can arrive: JSON inside the message, a name=value pair, a
    // member of a nested object, and JSON text held in a string value. None of them went through a
    // metadata function first.
    const auto entry = LogOne(QStringLiteral("reply {\"accessToken\":\"tok-raw\"} password=pw-raw"),
                              {{"block",
                                {{"refreshToken", "ref-raw"},
                                 {"customerPhone", "010-9876-5432"},
                                 {"text", "{\"verificationCode\":\"code-raw\"}"}}}});
    for (const char *secret : {"tok-raw", "pw-raw", "ref-raw", "9876", "code-raw"}) {
        EXPECT_FALSE(entry.Message.contains(QLatin1String(secret))) << secret;
        EXPECT_FALSE(entry.Data.contains(QLatin1String(secret))) << secret;
    }
}

// Personal data is masked by what it is, wherever it stands: a person's name by its member
// (any "...name" that does not name a thing), a phone, a business number, an account number or
// the street part of an address also by its form in any text. What is not personal stays.
struct TPersonalCase
{
    // Also serves as the test's name, so it must be unique and made of letters, digits or
    // underscores only.
    const char *Name;
    const char *Message;
    // Must be valid JSON even when the case is about the message alone: use "{}", because parse
    // throws on an empty string.
    const char *Data; // JSON
    // "*" here means that nothing may be masked: the test fails as soon as one star appears in the
    // output.
    const char *Hidden;
    const char *Kept;
};

// GoogleTest finds this function by argument lookup and prints the case's name in its reports,
// instead of the raw bytes of the struct.
void PrintTo(const TPersonalCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// Adds the parameter through WithParamInterface because LogScrubTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class PersonalDataTest : public LogScrubTest, public ::testing::WithParamInterface<TPersonalCase>
{
};

TEST_P(PersonalDataTest, IsMaskedByWhatItIs)
{
    const auto entry = LogOne(QString::fromUtf8(GetParam().Message),
                              nlohmann::ordered_json::parse(GetParam().Data));
    // Message and data are searched as one text. The line break between them keeps a fragment from
    // matching across the border.
    const QString all = entry.Message + QLatin1Char('\n') + entry.Data;
    EXPECT_FALSE(all.contains(QString::fromUtf8(GetParam().Hidden))) << all.toStdString();
    EXPECT_TRUE(all.contains(QString::fromUtf8(GetParam().Kept))) << all.toStdString();
}

// Cases come in opposing pairs, so widening a rule for one kind shows up in its neighbour. A
// person's "ownerName" is masked, but "bankName" and "storeName" stay. "02-345-6789" loses its
// middle group, but the digit groups of a UUID and the thirteen digits after "t=" do not count as
// a phone. A business number given by member keeps its first three digits, while an account number
// given by member is replaced entirely.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PersonalDataTest,
    ::testing::Values(
        // Names, by their member.
        TPersonalCase{"SearchName", "", R"({"variables":"{\"conditions\":{\"name\":\"김달베\"}}"})",
                      "달베", "김**"},
        TPersonalCase{"UserName", "", R"({"userName":"홍길동"})", "길동", "홍**"},
        TPersonalCase{"OwnerName", "", R"({"store":{"ownerName":"이사장","name":"x"}})", "사장",
                      "이**"},
        TPersonalCase{"RiderName", "", R"({"RiderName":"박기사"})", "기사", "박**"},
        TPersonalCase{"Depositor", "", R"({"deposit":{"depositor":"최예금"}})", "예금", "최**"},
        TPersonalCase{"AThingsNameStays", "",
                      R"({"operationName":"findLoginId","bankName":"신한은행"})", "[redacted]",
                      "findLoginId"},
        TPersonalCase{"AStoreNameStays", "", R"({"storeName":"달베노 치킨"})", "달*",
                      "달베노 치킨"},
        // Phones, by their form anywhere.
        TPersonalCase{"MobileInAMessage", "call 010-1234-5678 now", "{}", "1234", "now"},
        TPersonalCase{"AreaCodeInData", "", R"({"note":"가게 02-345-6789"})", "345", "6789"},
        TPersonalCase{"DigitsOnly", "reply for 01098765432.", "{}", "9876", "5432."},
        TPersonalCase{"SafeNumber", "", R"({"text":"050-1234-5678"})", "1234", "5678"},
        // Business and account numbers.
        TPersonalCase{"BusinessNumberInText", "사업자 123-45-67890 조회", "{}", "67890", "조회"},
        TPersonalCase{"BusinessNumberByMember", "", R"({"businessNumber":"1234567890"})", "4567890",
                      "123"},
        TPersonalCase{"AccountInText", "", R"({"message":"계좌 110-123-456789 확인"})", "456789",
                      "확인"},
        TPersonalCase{"AccountByMember", "", R"({"bankAccount":"110123456789"})", "110123456789",
                      "[redacted]"},
        // Addresses, by their form.
        TPersonalCase{"RoadAddress", "배달지 서울특별시 강남구 테헤란로 123 5층", "{}",
                      "테헤란로 123", "강남구"},
        TPersonalCase{"LotAddress", "", R"({"message":"역삼동 123-45 앞"})", "123-45", "앞"},
        TPersonalCase{"NumberedRoad", "", R"({"message":"테헤란로4길 12"})", "4길 12", "***"},
        // What is not personal.
        TPersonalCase{"DateAndTime", "at 2026-03-10 12:00:00", "{}", "*", "2026-03-10 12:00:00"},
        TPersonalCase{"IdsAndVersions", "order 6001 v1.4.0 at 127.0.0.1 t=1797297826203", "{}", "*",
                      "order 6001 v1.4.0 at 127.0.0.1 t=1797297826203"},
        TPersonalCase{"AnUuid", "", R"({"id":"12345678-1234-1234-1234-123456789012"})", "*",
                      "12345678-1234-1234-1234-123456789012"},
        TPersonalCase{"AMenuCount", "라면 2개, 치즈볼 3개", "{}", "*", "라면 2개, 치즈볼 3개"}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(LogScrubTest, LongTextsAreCutAndDeepDataIsBounded)
{
    const QString huge(20 * 1000 * 1000, QLatin1Char('e'));
    nlohmann::ordered_json deep = "bottom";
    // Wraps the value in 100,000 arrays, one inside the other. Moving it avoids copying the whole
    // nest at each step. Code that walked such data by unlimited recursion could run out of stack.
    for (int i = 0; i < 100000; ++i)
        deep = nlohmann::ordered_json::array({std::move(deep)});
    const auto entry = LogOne(QStringLiteral("errors: ") + huge,
                              {{"response", huge.toStdString()}, {"deep", std::move(deep)}});
    // The limit applies to the text that is kept; the extra 64 leave room for the closing note
    // that tells how many characters were dropped.
    EXPECT_LT(entry.Message.size(), TLogSecrets::kMaxLogTextChars + 64);
    EXPECT_TRUE(entry.Message.endsWith(QStringLiteral(" more characters)")));
    // The data holds a cut response as well as JSON punctuation and the remains of the nest, so
    // its bound is looser than that of the message.
    EXPECT_LT(entry.Data.size(), 3 * TLogSecrets::kMaxLogTextChars);
    // Where the depth limit is reached a marker takes the place of what lies deeper, so a reader
    // can tell that data was left out.
    EXPECT_TRUE(entry.Data.contains(QLatin1String(TLogSecrets::kTooDeep)));
}

TEST_F(MetadataTest, CallerIdBlockComparesAddressesBeforeMaskingThem)
{
    const QString road = QStringLiteral("서울 강남구 테헤란로 1");
    const QString jibun = QStringLiteral("서울 강남구 역삼동 1");
    const QString detail = QStringLiteral("101호");
    // The first three arguments are compared with the next three. They are equal here, so the
    // result is true, and ddtNone leaves deliveryType out altogether.
    auto block = CommonMetaData().GetCidOrderInfo(road, jibun, detail, road, jibun, detail,
                                                  TDeliveriesDeliveryType::ddtNone);
    EXPECT_EQ(block.Key, QStringLiteral("cidOrderInfo"));
    EXPECT_EQ(block.Value["isMatchAddress"], true);
    EXPECT_FALSE(block.Value.contains("deliveryType"));
    EXPECT_EQ(block.Value.dump().find("101"), std::string::npos);
    // Only the last number of the lot address differs, 1 against 2. Reduced to city and district
    // the two would read the same, so a comparison made after masking would wrongly report a
    // match.
    block = CommonMetaData().GetCidOrderInfo(road, jibun, detail, road,
                                             QStringLiteral("서울 강남구 역삼동 2"), detail,
                                             TDeliveriesDeliveryType::ddtSelf);
    EXPECT_EQ(block.Value["isMatchAddress"], false);
    EXPECT_EQ(block.Value["deliveryType"], "self");
}

TEST_F(MetadataTest, RelayOrderBlocksUseTheirWireTextsAndMaskTheCustomer)
{
    // The status is written as its wire text and the ETA as a string, so 15 becomes "15".
    auto change = CommonMetaData().GetHalvoChangeDelivery(
        QStringLiteral("A1"), THalvoDeliveryStatus::hdsPickupCompleted, QStringLiteral("r"),
        QStringLiteral("n"), 15);
    EXPECT_EQ(change.Value["DeliveryStatus"], "PICKUPCOMPLETED");
    EXPECT_EQ(change.Value["ETA"], "15");
    auto order = CommonMetaData().GetHalvoNewOrder(
        QStringLiteral("A1"), QStringLiteral("서울 강남구 테헤란로 1"),
        QStringLiteral("서울 강남구 역삼동 1"), QStringLiteral("101호"),
        QStringLiteral("010-1234-5678"), QStringLiteral("37.498095"), QStringLiteral("127.027610"),
        QStringLiteral("김밥"), 2, 8000, 1, QStringLiteral("문 앞"));
    EXPECT_EQ(order.Value["OrderNo"], "A1");
    EXPECT_EQ(order.Value["Amount"], "8000");
    // Ids only: nothing of the customer, masked or not.
    const std::string orderText = order.Value.dump();
    // "5678" is listed because a masked phone would still show its last four digits; this block
    // must not contain even that.
    for (const char *hidden :
         {"5678", "37.", "127.", "문 앞", "101호", "테헤란로", "역삼동", "김밥"})
        EXPECT_EQ(orderText.find(hidden), std::string::npos) << hidden;
    // The rider's key and name become a fixed "***", without the first letter that MaskName would
    // keep.
    EXPECT_EQ(change.Value["RiderKey"], "***");
    EXPECT_EQ(change.Value["RiderName"], "***");
    auto agency = CommonMetaData().GetAgencyInformation(QStringLiteral("marvento"),
                                                        TAgencyType::agtDeliveryAgency);
    EXPECT_EQ(agency.Value["agencyType"], "DELIVERY");
}

TEST_F(MetadataTest, SystemBlockListsItsMembers)
{
    const auto block = CommonMetaData().GetSystemInformation();
    EXPECT_EQ(block.Key, QStringLiteral("systemInfo"));
    // Pins the number of members, so adding or removing one means changing this count as well.
    EXPECT_EQ(block.Value.size(), 15u);
    EXPECT_FALSE(block.Value["TotalPhysicalMemory"].get<std::string>().empty());
}

TEST_F(MetadataTest, TheHandlerTakesTheObjectAndWritesItCompact)
{
    // Uses a handler of its own because the fixture supplies only the user, whose token must not
    // show up in the written text.
    TLoggerHandler handler;
    auto memory = std::make_shared<TMemoryLogger>();
    handler.AddLogger(memory);
    handler.Warn(QStringLiteral("C"), QStringLiteral("m"),
                 CommonMetaData().MakeMetaData({CommonMetaData().GetSocketIoInformation(false)}));
    // ASSERT instead of EXPECT, since the next line reads the first entry and must not run when
    // there is none.
    ASSERT_EQ(memory->Entries().size(), 1u);
    const QString text = memory->Entries()[0].Data;
    // No space follows the colon, which shows the compact form, and clientTarget comes first,
    // which shows that the handler keeps the order of the members.
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"clientTarget\":")));
    EXPECT_FALSE(text.contains(QStringLiteral("eyJ.secret")));
}

} // namespace
