// Runs under Asia/Seoul and again under Europe/Berlin (daylight saving).

#include "support/TestZones.h"

#include "UConvertUtils.h"
#include "UJsonUtils.h"
#include "UVariantUtils.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

using json = nlohmann::ordered_json;

TEST(JsonPath, NestedObjectsAreMadeOnTheWayAndShared)
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("a.b.c"), 5);
    // The second path walks into the a and b made by the first call; making them anew would lose
    // c.
    SetJsonPathValue(variables, QStringLiteral("a.b.d"), QStringLiteral("x"));
    EXPECT_EQ(variables.dump(), R"({"a":{"b":{"c":5,"d":"x"}}})");
}

TEST(JsonPath, AValueInTheWayBecomesAnObject)
{
    json variables = json::parse(R"({"a": 1, "z": 0})");
    // The number 1 cannot hold a pair, so it is replaced by an object. The replaced pair goes to
    // the end, which is why z now comes first.
    SetJsonPathValue(variables, QStringLiteral("a.b"), true);
    EXPECT_EQ(variables.dump(), R"({"z":0,"a":{"b":true}})");
}

// ordered_json keeps the order of insertion, so removing a pair and adding it again shows in the
// dump. Code that compares written texts depends on this order.
TEST(JsonPath, AReplacedPairMovesToTheEnd)
{
    json variables = json::parse(R"({"a": 5, "b": 1})");
    SetJsonPathValue(variables, QStringLiteral("a"), 6);
    EXPECT_EQ(variables.dump(), R"({"b":1,"a":6})");
}

TEST(JsonPath, ValueKinds)
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("i"), QVariant(7));
    // Too large for 32 bits, so it shows that the value is not narrowed to int on the way.
    SetJsonPathValue(variables, QStringLiteral("l"), QVariant(qlonglong(202401240001)));
    // The sum is 0.30000000000000004, and dump() would write all of those digits. The expected 0.3
    // therefore means that the double is rounded before it is stored.
    SetJsonPathValue(variables, QStringLiteral("d"), QVariant(0.1 + 0.2));
    SetJsonPathValue(variables, QStringLiteral("b"), QVariant(false));
    SetJsonPathValue(variables, QStringLiteral("s"), QVariant(QStringLiteral("텍스트")));
    // An invalid QVariant and VarNull() both become an empty string, not a JSON null;
    // SetJsonPathNull is the call that writes null.
    SetJsonPathValue(variables, QStringLiteral("u"), QVariant());
    SetJsonPathValue(variables, QStringLiteral("n"), VarNull());
    EXPECT_EQ(variables.dump(),
              R"({"i":7,"l":202401240001,"d":0.3,"b":false,"s":"텍스트","u":"","n":""})");
}

TEST(JsonPath, PutUnlessPresentKeepsTheOldValue)
{
    json variables = json::parse(R"({"data": {"location": {"x": 1}}})");
    SetJsonPathObject(variables, QStringLiteral("data.location"), json::parse(R"({"y": 2})"));
    SetJsonPathNull(variables, QStringLiteral("data.location"));
    SetJsonPathArray(variables, QStringLiteral("data.location"), json::array({1}));
    EXPECT_EQ(variables.dump(), R"({"data":{"location":{"x":1}}})");
    SetJsonPathNull(variables, QStringLiteral("data.memo"));
    SetJsonPathArray(variables, QStringLiteral("data.ids"), json::array({1, 2}));
    EXPECT_EQ(variables.dump(), R"({"data":{"location":{"x":1},"memo":null,"ids":[1,2]}})");
}

TEST(JsonPath, Arrays)
{
    json variables = json::object();
    // An empty list is still written, as [], so the pair is present rather than left out.
    SetJsonPathStringArray(variables, QStringLiteral("where.statuses"), {});
    SetJsonPathIntegerArray(variables, QStringLiteral("where.ids"), {3, 1});
    // With no pairs to write, the result is an empty object and not an empty array.
    SetJsonPathPairArray(variables, QStringLiteral("order.none"), {}, {});
    // The two lists are matched by position: the first name and the first direction form one inner
    // array.
    SetJsonPathPairArray(variables, QStringLiteral("orderOption"),
                         {QStringLiteral("storeProductOptionId")}, {QStringLiteral("asc")});
    EXPECT_EQ(variables.dump(), R"({"where":{"statuses":[],"ids":[3,1]},"order":{},)"
                                R"("orderOption":[["storeProductOptionId","asc"]]})");
    // This call replaces what is there, unlike SetJsonPathArray, and the replaced pair moves
    // behind ids.
    SetJsonPathStringArray(variables, QStringLiteral("where.statuses"), {QStringLiteral("A")});
    EXPECT_EQ(variables["where"].dump(), R"({"ids":[3,1],"statuses":["A"]})");
}

TEST(JsonPath, EmptyPathsWriteNothing)
{
    json variables = json::object();
    SetJsonPathValue(variables, QString(), 1);
    // The last name is empty, so the call writes nothing, and no empty object a is left behind
    // either.
    SetJsonPathValue(variables, QStringLiteral("a."), 1);
    EXPECT_EQ(variables.dump(), "{}");
    // An empty name in the middle is taken as it is and becomes the key "".
    SetJsonPathValue(variables, QStringLiteral("a..b"), 1);
    EXPECT_EQ(variables.dump(), R"({"a":{"":{"b":1}}})");
}

TEST(JsonPath, AddOrReplacePairKinds)
{
    json object = json::object();
    AddOrReplacePair(object, QStringLiteral("s"), "text");
    AddOrReplacePair(object, QStringLiteral("d"), 2.5);
    AddOrReplacePair(object, QStringLiteral("i"), 3);
    // std::int64_t and qint64 can be different types, long and long long on 64-bit Linux, so both
    // calls have to resolve without ambiguity.
    AddOrReplacePair(object, QStringLiteral("l"), std::int64_t{4});
    AddOrReplacePair(object, QStringLiteral("q"), qint64{202401240001});
    AddOrReplacePair(object, QStringLiteral("b"), true);
    AddOrReplacePair(object, QStringLiteral("sa"), QStringList{QStringLiteral("x")});
    AddOrReplacePair(object, QStringLiteral("ia"), QList<int>{1, 2});
    // An empty name adds no pair, so the expected text has no "" key.
    AddOrReplacePair(object, QString(), 1);
    // Replaces the first pair of the test, which therefore moves from the front to the end.
    AddOrReplacePair(object, QStringLiteral("s"), QStringLiteral("again"));
    EXPECT_EQ(
        object.dump(),
        R"({"d":2.5,"i":3,"l":4,"q":202401240001,"b":true,"sa":["x"],"ia":[1,2],"s":"again"})");
}

// ---------------------------------------------------------------------------------------------
// Local time <-> Unix milliseconds with the offset of the moment

TEST(JsonTimes, WinterTimeRoundTrips)
{
    // 2024-01-01 00:00 UTC
    const double ms = 1704067200000.0;
    // Midnight UTC in winter is 01:00 in Berlin and 09:00 in Seoul, so both runs expect the same
    // milliseconds.
    const TDateTime local = EncodeDateTime(2024, 1, 1, IsBerlin() ? 1 : 9, 0);
    EXPECT_EQ(DateTimeToUnixMs(local), ms);
    // A TDateTime counts days, so 1e-9 is a little under a tenth of a millisecond.
    EXPECT_NEAR(UnixMsToDateTime(ms), local, 1e-9);

    json variables = json::object();
    SetJsonPathDateTime(variables, QStringLiteral("data.at"), local);
    // A QDateTime held in a QVariant has to end up as the same number as the TDateTime above it,
    // not as a text.
    SetJsonPathValue(variables, QStringLiteral("data.q"),
                     QVariant(QDateTime(QDate(2024, 1, 1), QTime(IsBerlin() ? 1 : 9, 0))));
    EXPECT_EQ(variables.dump(), R"({"data":{"at":1704067200000,"q":1704067200000}})");
}

TEST(JsonTimes, SummerTimeUsesTheOffsetOfTheMoment)
{
    // 2024-07-01 12:00 UTC: 14:00 in Berlin (summer time), 21:00 in Seoul.
    const double ms = 1719835200000.0;
    const TDateTime local = EncodeDateTime(2024, 7, 1, IsBerlin() ? 14 : 21, 0);
    EXPECT_EQ(DateTimeToUnixMs(local), ms);
    EXPECT_NEAR(UnixMsToDateTime(ms), local, 1e-9);
    // Half a millisecond is about 5.8e-9 days, far more than the tolerance of 1e-10, so a
    // conversion that drops the fraction fails here.
    EXPECT_NEAR(UnixMsToDateTime(ms + 0.5), local + 0.5 / 86400000.0, 1e-10);
}

// Converting a double to an integer type that cannot hold it is undefined in C++. Such times have
// to stay plain arithmetic: 1e300 ms divided by 86400000 is about 1.2e292 days, hence the bound of
// 1e290, and NaN and infinity pass through.
TEST(JsonTimes, TimesPastAnyDateStayWhatTheyAreWithoutAnUndefinedConversion)
{
    EXPECT_TRUE(std::isnan(UnixMsToDateTime(std::nan(""))));
    EXPECT_GT(UnixMsToDateTime(1e300), 1e290);
    EXPECT_LT(UnixMsToDateTime(-1e300), -1e290);
    EXPECT_TRUE(std::isinf(UnixMsToDateTime(HUGE_VAL)));
}

TEST(JsonTimes, DatesPastAnyTimeRaiseInsteadOfAnUndefinedConversion)
{
    // A date far past any calendar (a broken record's field) is no instant: it raises like a
    // date that is not finite, and the variable is left out.
    for (const double days : {1e20, -1e20, 1e300, -1e300, 2e11}) {
        EXPECT_THROW((void)DateTimeToUnixMs(days), EConvertError) << days;
        json variables = json::object();
        // The same date does not raise here: the setter absorbs the failure and writes no pair.
        SetJsonPathDateTime(variables, QStringLiteral("at"), days);
        EXPECT_FALSE(variables.contains("at")) << days;
    }
    // The last day of year 9999 still converts.
    const TDateTime last = EncodeDateTime(9999, 12, 31, 23, 59, 59);
    // The tolerance is 1e-6 days, about 86 ms, wider than above.
    EXPECT_NEAR(UnixMsToDateTime(DateTimeToUnixMs(last)), last, 1e-6);
}

// Clocks in Berlin jump from 02:00 to 03:00 in March and go back from 03:00 to 02:00 in October. A
// time in the gap has no instant and raises. A time in the overlap has two, 00:30 and 01:30 UTC
// for 02:30, and the later one is expected.
TEST(JsonTimes, GapAndOverlapOfDaylightSaving)
{
    if (!IsBerlin())
        GTEST_SKIP() << "no daylight saving in this zone";
    // 2024-03-31 02:30 does not exist in Berlin.
    EXPECT_THROW((void)DateTimeToUnixMs(EncodeDateTime(2024, 3, 31, 2, 30)), EConvertError);
    json variables = json::object();
    SetJsonPathDateTime(variables, QStringLiteral("at"), EncodeDateTime(2024, 3, 31, 2, 30));
    EXPECT_EQ(variables.dump(), "{}");
    // 2024-10-27 02:30 happens twice; standard time (UTC+1) counts: 01:30 UTC.
    EXPECT_EQ(DateTimeToUnixMs(EncodeDateTime(2024, 10, 27, 2, 30)), 1729992600000.0);
}

// ---------------------------------------------------------------------------------------------

TEST(EscapeGraphQL, ResultIsValidJsonStringContentForAnyText)
{
    // JSON allows none of the characters below 0x20 to stand raw in a string. The loop starts at
    // 0, so a zero character in the middle of a text is covered too.
    QString everyControl;
    for (char16_t c = 0; c < 0x20; ++c)
        everyControl += QChar(c);
    const QString cases[] = {
        QString(),
        QStringLiteral("query Store { store(id: $id) { name } }"),
        QStringLiteral("a\"b\\c\r\nd"),
        QStringLiteral("tab\there"),
        QStringLiteral("it's 한글 \u2028 \U0001F600"),
        everyControl + QStringLiteral("\x7f"),
        QStringLiteral("\\\\\"\"\\n"),
    };
    for (const QString &text : cases) {
        const QString escaped = EscapeGraphQLString(text);
        // The escaped text is pasted between quotes by hand, as in a request body. Parsing it
        // again shows both that nothing breaks out of the string and that the text comes back
        // unchanged.
        const std::string body = "{\"query\":\"" + escaped.toStdString() + "\",\"variables\":{}}";
        // Asserted, because parse() on the next line would throw on an invalid body.
        ASSERT_TRUE(json::accept(body)) << body;
        EXPECT_EQ(QString::fromStdString(json::parse(body)["query"].get<std::string>()), text);
    }
}

TEST(EscapeGraphQL, KnownReplacements)
{
    EXPECT_EQ(EscapeGraphQLString(QStringLiteral("a\"b\\c\nd\re")),
              QStringLiteral("a\\\"b\\\\c\\nd\\re"));
    EXPECT_EQ(EscapeGraphQLString(QStringLiteral("plain 'text'")), QStringLiteral("plain 'text'"));
    EXPECT_EQ(EscapeGraphQLString(QStringLiteral("\t\x01")), QStringLiteral("\\t\\u0001"));
}

TEST(BuildUrl, Cases)
{
    struct TCase
    {
        const char *Host;
        int Port;
        const char *Scheme;
        const char *Path;
        const char *Query;
        const char *Expected;
    };
    // With no scheme given, the port decides: 443 gives https, 80 http and 20 ftp. Only port 80 is
    // left out of these results. A scheme may carry a colon or slashes, a missing / or ? is
    // supplied, spaces in the path are dropped, and the ? stays even when the query is empty.
    const TCase cases[] = {
        {"h", 443, "", "/p", "?q", "https://h:443/p?q"},
        {"h", 443, "wss", "/p", "?q", "wss://h:443/p?q"},
        {"h", 80, "", "path", "query", "http://h/path?query"},
        {"h", 80, "http://", "/ p ", "", "http://h/p?"},
        {"h", 8080, "https:", "socket.io/", "?EIO=4", "https://h:8080/socket.io/?EIO=4"},
        {"127.0.0.1", 20, "", "", "", "ftp://127.0.0.1:20/?"},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(BuildUrl(QString::fromUtf8(c.Host), c.Port, QString::fromUtf8(c.Scheme),
                           QString::fromUtf8(c.Path), QString::fromUtf8(c.Query)),
                  QString::fromUtf8(c.Expected));
    }
    // Port 8080 decides no scheme, so an empty one raises; the table's 8080 row works because it
    // names https.
    try {
        (void)BuildUrl(QStringLiteral("h"), 8080, QString(), QString(), QString());
        FAIL();
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Unknown protocol."));
    }
    // A host that already carries a scheme is refused. Only the start of the message is compared,
    // as an example follows it.
    try {
        (void)BuildUrl(QStringLiteral("https://h"), 443, QString(), QString(), QString());
        FAIL();
    } catch (const Exception &error) {
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("Host must not contain protocol explanation. ex) ")));
    }
}

// ---------------------------------------------------------------------------------------------

TEST(JsonWriter, WritesASyncMessage)
{
    // This writer is reached through JsonUtil() and not owned by the test, so what one message
    // leaves in it would matter to the next.
    TJson &writer = JsonUtil()->Jsons();
    writer.BeginObject()
        .Add(QStringLiteral("eventName"), QStringLiteral("DELIVERY_REQUEST_SUCCEED"))
        .Add(QStringLiteral("orderId"), 202401240001.0)
        .Add(QStringLiteral("deliveryId"), std::int64_t{17})
        .Add(QStringLiteral("count"), 2)
        .Add(QStringLiteral("memo"), QStringLiteral("say \"hi\"\n"))
        .EndObject();
    // The order id was added as a double, yet it has to appear as a whole number, without a
    // fraction or an exponent.
    const QString text = writer.ToString(false);
    EXPECT_EQ(text,
              QStringLiteral(R"({"eventName":"DELIVERY_REQUEST_SUCCEED","orderId":202401240001,)"
                             R"("deliveryId":17,"count":2,"memo":"say \"hi\"\n"})"));
    EXPECT_TRUE(json::accept(text.toStdString()));
    // Once the finished text is taken, asking again gives an empty one, so a caller must keep the
    // first result.
    EXPECT_TRUE(JsonUtil()->Jsons().ToString(false).isEmpty());
}

TEST(JsonWriter, WholeNumbersPastFifteenDigitsAreWrittenExactly)
{
    // Ids of orders and deliveries of sixteen digits and more: another PC reads the same id.
    struct TCase
    {
        double Value;
        const char *Text;
    };
    // 9007199254740992 is 2^53, after which doubles lie 2 apart, so the next one ends in 4.
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds, and is still
    // written digit by digit. At 1e20 the exponent form takes over.
    const TCase cases[] = {
        {1234567890123457.0, "1234567890123457"},
        {9007199254740992.0, "9007199254740992"},
        {9007199254740994.0, "9007199254740994"},
        {-1234567890123457.0, "-1234567890123457"},
        {9223372036854775808.0, "9223372036854775808"},
        {12.5, "12.5"},
        {1e20, "1E20"},
    };
    for (const TCase &c : cases) {
        TJson writer;
        writer.BeginObject().Add(QStringLiteral("orderId"), c.Value).EndObject();
        EXPECT_EQ(writer.ToString(false).toStdString(),
                  std::string(R"({"orderId":)") + c.Text + "}");
    }
}

TEST(JsonWriter, NestingNullsAndDoubles)
{
    // Inside an array the calls take no key, inside an object they take one first. The writer
    // places the commas itself, also after a nested container is closed, and writes 0.1 + 0.2 as
    // 0.3.
    TJson writer;
    writer.BeginArray()
        .BeginObject()
        .BeginArray(QStringLiteral("items"))
        .Add(1.5)
        .Add(0.1 + 0.2)
        .AddNull()
        .Add(true)
        .EndArray()
        .AddNull(QStringLiteral("none"))
        .BeginObject(QStringLiteral("inner"))
        .EndObject()
        .EndObject()
        .BeginArray()
        .EndArray()
        .EndArray();
    EXPECT_EQ(writer.ToString(false),
              QStringLiteral(R"([{"items":[1.5,0.3,null,true],"none":null,"inner":{}},[]])"));
}

TEST(JsonWriter, OutOfOrderCallsRaise)
{
    // One writer goes through all the wrong calls, so the test also shows that a refused call
    // leaves its state as it was: the object opened below can still be closed after two refusals.
    TJson writer;
    EXPECT_THROW(writer.EndObject(), Exception);
    // A bare value cannot be the root; an object or an array has to be opened first.
    EXPECT_THROW(writer.Add(1), Exception);
    writer.BeginObject();
    EXPECT_THROW(writer.Add(1), Exception); // a pair needs a key
    // The innermost open container is an object, so only EndObject may close it.
    EXPECT_THROW(writer.EndArray(), Exception);
    writer.EndObject();
    EXPECT_THROW(writer.BeginObject(), Exception); // the root is closed
    // Clear forgets the closed root, so a new one may begin, and it may be of the other kind.
    writer.Clear();
    writer.BeginArray().EndArray();
    EXPECT_EQ(writer.ToString(), QStringLiteral("[]"));
}

TEST(JsonWriter, IndentationAppliesToWhatFollows)
{
    TJson writer;
    // The text is asked for while this object is still open. That call keeps what was written and
    // turns indentation on for the calls after it.
    writer.BeginObject();
    (void)writer.ToString(true);
    writer.Add(QStringLiteral("a"), 1).EndObject();
    // Passing false does not take the line breaks out again: they were written along with the
    // pair, not added when the text is read.
    EXPECT_EQ(writer.ToString(false), QStringLiteral("{\n  \"a\": 1\n}"));
}
