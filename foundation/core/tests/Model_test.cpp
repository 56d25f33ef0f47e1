#include "support/TestRecords.h"

#include "UConvertUtils.h"
#include "UFendixModel.JsonText.h"
#include "UJsonDocuments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

using json = nlohmann::ordered_json;

namespace {

struct TEventLog
{
    int Changed = 0;
    QString LastField;
    QVariant LastValue;

    void Attach(TFendixModelBase &ARecord)
    {
        ARecord.SetOnValueChanged(
            [this](TObject *, const QString &AFieldName, const QVariant &AValue) {
                ++Changed;
                LastField = AFieldName;
                LastValue = AValue;
            });
    }
};

} // namespace

TEST(ModelBase, FreshRecordIsAddedUneditedAndWritesNullForEveryWrittenField)
{
    TTestRecord record;
    EXPECT_TRUE(record.Added());
    EXPECT_FALSE(record.Edited());
    EXPECT_FALSE(record.Deleted());
    EXPECT_EQ(record.Namespace(), QStringLiteral("UTestRecords.TTestRecord"));
    for (const TField &field : record.Fields())
        EXPECT_TRUE(field.IsNull()) << field.FieldName().toStdString();
    EXPECT_EQ(record.ToJson().dump(),
              R"({"storeId":null,"orderId":null,"name":null,"isOpen":null,"createdAt":null,)"
              R"("location":null,"status":null,"lines":[]})");
    // Typed reads of unassigned values.
    EXPECT_EQ(record.StoreId(), 0);
    EXPECT_EQ(record.Name(), QString());
    EXPECT_FALSE(record.IsOpen());
    EXPECT_EQ(record.CreatedAt(), 0.0);
    EXPECT_EQ(record.Location(), TCoordinate{});
    EXPECT_EQ(record.Status(), TOrdersStatus::osNone);
}

TEST(ModelBase, SettingZeroOrEmptyOnAFreshRecordIsAnEdit)
{
    TTestRecord record;
    TEventLog log;
    log.Attach(record);
    record.SetStoreId(0);
    EXPECT_TRUE(record.Edited());
    EXPECT_EQ(log.Changed, 1);
    record.SetName(QString());
    EXPECT_EQ(log.Changed, 2);
    EXPECT_EQ(log.LastField, QStringLiteral("name"));
    EXPECT_TRUE(record.IsFieldEdited(QStringLiteral("name")));
}

TEST(ModelBase, ChangesAreJudgedAgainstTheBaseline)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(R"({"storeId": 5})")));
    TEventLog log;
    log.Attach(record);

    record.SetStoreId(6);
    EXPECT_TRUE(record.Edited());
    EXPECT_TRUE(record.IsFieldEdited(QStringLiteral("storeId")));
    EXPECT_EQ(log.Changed, 1);

    record.SetStoreId(6); // still differs from the baseline: raised again
    EXPECT_EQ(log.Changed, 2);

    record.SetStoreId(5); // back to the baseline: silent, the record stays edited
    EXPECT_EQ(log.Changed, 2);
    EXPECT_TRUE(record.Edited());
    EXPECT_FALSE(record.IsFieldEdited(QStringLiteral("storeId")));
    EXPECT_EQ(record.StoreId(), 5);

    // 5 and 5.0 are the same number.
    record.SetFieldValue(QStringLiteral("storeId"), QVariant(5.0));
    EXPECT_EQ(log.Changed, 2);
}

TEST(ModelBase, ABeforeChangeHandlerCanRefuse)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(R"({"name": "a"})")));
    TEventLog log;
    log.Attach(record);
    record.SetOnValueBeforeChange(
        [](TObject *, const QString &, const QVariant &, bool &Canceled) { Canceled = false; });
    record.SetName(QStringLiteral("b"));
    EXPECT_EQ(record.Name(), QStringLiteral("a"));
    EXPECT_FALSE(record.Edited());
    EXPECT_EQ(log.Changed, 0);
}

TEST(ModelBase, FromJsonTouchesOnlyTheKeysPresent)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(R"({"storeId": 1, "name": "kept"})")));
    ASSERT_TRUE(record.FromJson(json::parse(R"({"storeId": 2, "unknownKey": 3})")));
    EXPECT_EQ(record.StoreId(), 2);
    EXPECT_EQ(record.Name(), QStringLiteral("kept"));
    EXPECT_FALSE(record.Added());
    EXPECT_FALSE(record.Edited());
}

TEST(ModelBase, ADuplicateKeyIsAppliedTwiceTheLaterLast)
{
    TTestRecord record;
    json object = json::object();
    auto &pairs = object.get_ref<json::object_t &>();
    pairs.emplace_back("name", "first");
    pairs.emplace_back("name", "second");
    ASSERT_TRUE(record.FromJson(object));
    EXPECT_EQ(record.Name(), QStringLiteral("second"));
}

// Reading tolerance per kind: what a field holds after reading {"<key>": <value>} over a
// previous value.
TEST(ModelBase, FromJsonToleranceByKind)
{
    struct TCase
    {
        const char *Key;
        const char *Previous; // JSON value read first
        const char *Value;    // JSON value read next
        QVariant Expected;    // what the field then holds (invalid = unassigned)
    };
    const TCase cases[] = {
        {"storeId", "7", "true", QVariant(7)},
        {"storeId", "7", "\"abc\"", QVariant(7)},
        {"storeId", "7", "1e3", QVariant(1000)},
        {"storeId", "7", "{\"a\":1}", QVariant(7)},
        {"storeId", "7", "\"12\"", QVariant(12)},
        {"storeId", "7", "-2147483648", QVariant(-2147483648LL)},
        {"storeId", "7", "null", QVariant()},
        {"orderId", "7", "12.5", QVariant(12.5)},
        {"orderId", "7", "\"12.5\"", QVariant(12.5)},
        {"orderId", "7", "\"12,5\"", QVariant(7)},
        {"orderId", "7", "true", QVariant(7)},
        {"orderId", "7", "null", QVariant()},
        {"orderId", "7", "202401240001", QVariant(202401240001.0)},
        {"name", "\"x\"", "12", QVariant(QStringLiteral("12"))},
        {"name", "\"x\"", "12.5", QVariant(QStringLiteral("12.5"))},
        {"name", "\"x\"", "true", QVariant(QStringLiteral("true"))},
        {"name", "\"x\"", "null", QVariant()},
        {"isOpen", "true", "null", QVariant(false)},
        {"isOpen", "true", "\"true\"", QVariant(false)},
        {"isOpen", "true", "1", QVariant(false)},
        {"isOpen", "false", "true", QVariant(true)},
        {"createdAt", "0", "null", QVariant()},
        {"createdAt", "0", "\"null\"", QVariant()},
        {"createdAt", "0", "\"letters\"", QVariant(0.0)},
        {"createdAt", "0", "1.5", QVariant(0.0)},
        {"createdAt", "0", "\"\"", QVariant(0.0)},
        {"location", "null", "{\"latitude\": 37.5}", QVariant(QStringLiteral("37.5;0"))},
        {"location", "null", "{\"latitude\": \"37.5\", \"longitude\": 127.1}",
         QVariant(QStringLiteral("37.5;127.1"))},
        {"location", "{\"latitude\": 1}", "null", QVariant()},
        {"location", "null", "{}", QVariant(QStringLiteral("0;0"))},
        {"location", "null", "{\"longitude\": -5, \"latitude\": null}",
         QVariant(QStringLiteral("0;-5"))},
        {"location", "null", "{\"latitude\": 18446744073709551615, \"longitude\": 1.5e3}",
         QVariant(QStringLiteral("18446744073709551615;1500.0"))},
        {"location", "null",
         "{\"x\": {\"latitude\": 9}, \"latitude\": {\"a\": [1, \"b\"]}, \"longitude\": true}",
         QVariant(QStringLiteral("{\"a\":[1,\"b\"]};true"))},
    };
    for (const TCase &c : cases) {
        TTestRecord record;
        const std::string key = c.Key;
        ASSERT_TRUE(record.FromJson(json::parse("{\"" + key + "\":" + c.Previous + "}")));
        ASSERT_TRUE(record.FromJson(json::parse("{\"" + key + "\":" + c.Value + "}")))
            << key << " <- " << c.Value;
        const TField *field = record.GetField(QString::fromStdString(key));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(VarSame(field->Value, c.Expected)
                    && VarKind(field->Value) == VarKind(c.Expected))
            << key << " <- " << c.Value << ": got " << VarToStr(field->Value).toStdString();
        EXPECT_FALSE(field->Edited()) << "a read value is the baseline";
    }
}

namespace {

// A count of 32 bits and an amount of money of 64.
class TMoneyRecord : public TFendixModelBase
{
public:
    enum : int { kCount, kAmount, kFieldCount };
    TMoneyRecord() : TFendixModelBase(ModelClass()) {}
    static const TModelClass &ModelClass()
    {
        static const TModelClass modelClass(
            QStringLiteral("UTests.TMoneyRecord"),
            {
                {kCount, "count", TFieldType::ftInteger},
                {kAmount, "amount", TFieldType::ftInteger, TFieldFlag::fdInt64},
            });
        return modelClass;
    }
    [[nodiscard]] std::int64_t Amount() const { return GetInt64(kAmount); }
    void SetAmount(std::int64_t AValue) { SetInt64(kAmount, AValue); }
};

// An order's id, and a plain number beside it.
class TIdRecord : public TFendixModelBase
{
public:
    enum : int { kOrderId, kRate, kFieldCount };
    TIdRecord() : TFendixModelBase(ModelClass()) {}
    static const TModelClass &ModelClass()
    {
        static const TModelClass modelClass(
            QStringLiteral("UTests.TIdRecord"),
            {
                {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdId},
                {kRate, "rate", TFieldType::ftDouble},
            });
        return modelClass;
    }
};

// A record whose id is required.
class TRequiredIdRecord : public TFendixModelBase
{
public:
    enum : int { kOrderId, kFieldCount };
    TRequiredIdRecord() : TFendixModelBase(ModelClass()) {}
    static const TModelClass &ModelClass()
    {
        static const TModelClass modelClass(QStringLiteral("UTests.TRequiredIdRecord"),
                                            {
                                                {kOrderId, "orderId", TFieldType::ftDouble,
                                                 TFieldFlag::fdNotNull | TFieldFlag::fdId},
                                            });
        return modelClass;
    }
};

} // namespace

// An id field takes a whole number from 0 up whose double is that number and no other; anything
// a double would round (into another record's id), a fraction or a negative number fails the
// read and names the value. A plain double field takes what it takes.
TEST(ModelBase, IdFieldsTakeOnlyWholeNumbersADoubleHoldsExactly)
{
    struct TCase
    {
        const char *Name;
        const char *Value;
        bool Read;
        double Expected; // when read
    };
    const TCase cases[] = {
        {"Whole", "5005", true, 5005},
        {"WholeAsText", "\"5005\"", true, 5005},
        {"WholeWrittenWithAFraction", "5005.0", true, 5005},
        {"WholeWithAnExponent", "5.005e3", true, 5005},
        {"Zero", "0", true, 0},
        {"TwoToThe53", "9007199254740992", true, 9007199254740992.0},
        {"TwoToThe53PlusTwoIsExact", "9007199254740994", true, 9007199254740994.0},
        {"TwoToThe53PlusOneRoundsIntoTwoToThe53", "9007199254740993", false, 0},
        {"TwoToThe53PlusOneAsText", "\"9007199254740993\"", false, 0},
        {"TwoToThe53WithAnExponent", "9.007199254740992e15", false, 0},
        {"LargestUnsigned", "18446744073709551615", false, 0},
        {"Beyond64Bits", "18446744073709551616", false, 0},
        {"Fraction", "5005.5", false, 0},
        {"FractionAsText", "\"5005.5\"", false, 0},
        {"Negative", "-5005", false, 0},
        {"NegativeAsText", "\"-5005\"", false, 0},
        {"Huge", "1e300", false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TIdRecord record;
        const std::string text = std::string(R"({"rate": 2.5, "orderId": )") + c.Value + "}";
        for (const bool isText : {false, true}) {
            SCOPED_TRACE(isText ? "text" : "parsed value");
            ResetJsonReadProblem();
            EXPECT_EQ(isText ? ReadRecordJsonText(record, text, false)
                             : record.FromJson(json::parse(text)),
                      c.Read);
            const TField *field = record.GetField(QStringLiteral("orderId"));
            if (c.Read) {
                EXPECT_EQ(field->Value.ToDouble(), c.Expected);
                EXPECT_EQ(record.GetField(QStringLiteral("rate"))->Value.ToDouble(), 2.5);
                // Written back as the same number.
                EXPECT_EQ(record.ToJson().at("orderId").dump(),
                          std::to_string(static_cast<std::uint64_t>(c.Expected)));
                continue;
            }
            EXPECT_TRUE(field->IsNull());
            EXPECT_TRUE(JsonReadProblem().startsWith(
                QStringLiteral("UTests.TIdRecord: \"orderId\" cannot hold ")))
                << JsonReadProblem().toStdString();
        }
    }
    // A plain double field is no id: a fraction and a negative number are its values.
    TIdRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(R"({"orderId": 7, "rate": -5005.5})")));
    EXPECT_EQ(record.GetField(QStringLiteral("rate"))->Value.ToDouble(), -5005.5);
}

// A number an integer field can hold is stored whole; one it cannot hold (beyond its bits, a
// fraction) fails the read, clears the record and names the value: never a stale amount.
// A number read into a text field keeps the text it was written in, whichever parser reads the
// reply and whichever way (a record, a list read whole, element by element, or from the reply's
// parsed document): not the form a double prints.
TEST(ModelBase, ANumberReadIntoATextFieldKeepsItsWrittenText)
{
    const char *const numbers[] = {"18446744073709551616",           "1.50",    "1e2",  "-0",
                                   "123456789012345678901234567890", "-1.0E+2", "0.000"};
    for (const std::string number : numbers) {
        SCOPED_TRACE(number);
        const std::string record = R"({"storeId": 1, "name": )" + number + R"(, "orderId": 7.5})";
        for (const TJsonTextParser parser :
             {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann}) {
            TTestRecord read;
            ASSERT_TRUE(ReadRecordJsonText(read, record, false, parser));
            EXPECT_EQ(read.Name(), QString::fromStdString(number));
        }
        // In a list, after other numbers: each number's own text.
        const std::string list = R"([{"lineId": 1, "quantity": 2.0, "name": "a"},)"
                                 R"({"lineId": -0, "quantity": 3, "name": )"
                                 + number + "}]";
        for (const TJsonTextParser parser : {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann,
                                             TJsonTextParser::SimdjsonByElement}) {
            TTestLineList lines;
            ReadListJsonText(*lines.JsonTarget(), list, parser);
            ASSERT_EQ(lines.Count(), 2);
            EXPECT_EQ(lines.Items(1)->Name(), QString::fromStdString(number));
        }
        // From the parsed value of a reply whose literals are open: the record and the list.
        const TLiteralJson parsedRecord(record);
        const TLiteralJson parsedList(list);
        {
            const TJsonLiteralScope recordLiterals(parsedRecord);
            const TJsonLiteralScope listLiterals(parsedList);
            TTestRecord read;
            ASSERT_TRUE(read.FromJson(parsedRecord.Value()));
            EXPECT_EQ(read.Name(), QString::fromStdString(number));
            TTestLineList lines;
            ASSERT_TRUE(lines.FromJson(parsedList.Value()));
            EXPECT_EQ(lines.Items(1)->Name(), QString::fromStdString(number));
        }
        // From the reply's parsed document, each literal read off the reply's text at its token.
        TTestLineList lines;
        const std::string reply = R"({"data": {"lines": )" + list + "}}";
        const simdjson::error_code error = WithJsonDocument(
            reply, false, 64, [&](simdjson::dom::element ARoot, const TJsonTokens &ATokens) {
                const simdjson::dom::element parsed = ARoot["data"]["lines"].value_unsafe();
                const std::string_view text = std::string_view(reply).substr(reply.find('['));
                // The list's "[" is the reply's token 6: { "data" : { "lines" : [
                ReadListJsonValue(*lines.JsonTarget(), TJsonValueText(parsed, ATokens, 6, [text] {
                    return text.substr(0, text.size() - 2);
                }));
                return simdjson::SUCCESS;
            });
        // simdjson refuses integers beyond 64 bits: the reply is read from its text then.
        if (error == simdjson::NUMBER_ERROR)
            continue;
        ASSERT_EQ(error, simdjson::SUCCESS);
        ASSERT_EQ(lines.Count(), 2);
        EXPECT_EQ(lines.Items(1)->Name(), QString::fromStdString(number));
    }
}

// The literals of a parsed value belong to the values they stand for: of a name given twice the
// last value's (it is the one the value holds), in arrays and nested objects alike; a number the
// value gives back as written has none, and outside a scope no value has any.
TEST(ModelBase, AParsedValueKnowsTheLiteralsOfItsOwnNumbers)
{
    const TLiteralJson parsed(
        R"({"a": 1.50, "a": 2, "b": 2, "b": 1.50, "c": [-0, 0, 1e2, 18446744073709551616, 2.5],)"
        R"( "d": {"x": 1.50, "y": [7.0]}, "d": {"y": [8.00]}, "e": 1.5e1})");
    const auto &value = parsed.Value();
    const auto literalOf = [&](const TLiteralJson::json &ANumber) {
        return std::string(parsed.LiteralOf(ANumber));
    };
    EXPECT_EQ(literalOf(value["a"]), "");
    EXPECT_EQ(literalOf(value["b"]), "1.50");
    EXPECT_EQ(literalOf(value["c"][0]), "-0");
    EXPECT_EQ(literalOf(value["c"][1]), "");
    EXPECT_EQ(literalOf(value["c"][2]), "1e2");
    EXPECT_EQ(literalOf(value["c"][3]), "18446744073709551616");
    EXPECT_EQ(literalOf(value["c"][4]), ""); // 2.5 as its double writes it
    EXPECT_EQ(value["d"].size(), 1u);
    EXPECT_EQ(literalOf(value["d"]["y"][0]), "8.00");
    EXPECT_EQ(literalOf(value["e"]), "1.5e1");
    EXPECT_TRUE(parsed.GivesANameTwice());
    EXPECT_EQ(JsonLiteralOf(value["b"]), "");
    {
        const TJsonLiteralScope literals(parsed);
        EXPECT_EQ(JsonLiteralOf(value["b"]), "1.50");
        const TLiteralJson::json copy = value["b"];
        EXPECT_EQ(JsonLiteralOf(copy), ""); // another value
    }
    EXPECT_EQ(JsonLiteralOf(value["b"]), "");
    EXPECT_FALSE(TLiteralJson(R"({"a": 1.50, "b": [1.50]})").GivesANameTwice());
}

// The readers of single values a reply's reader judges itself (a stamp, the id a reply names, a
// count) take each number as written, as a record's field does: an id or a whole number written
// with a fraction a double loses, an id 2^53 + 1 that reads as 2^53, a "1e2" where digits alone
// count, and a number beyond the doubles are none, whatever double they round to.
TEST(ModelBase, TheReadersOfSingleValuesTakeTheNumberAsWritten)
{
    using TInt = std::optional<std::int64_t>;
    using TNumber = std::optional<double>;
    constexpr TNumber kNone = std::nullopt;
    struct TRow
    {
        const char *Value; // JSON text
        TNumber Id;
        TInt Integer; // a number only
        TInt IntegerOrText;
        TNumber Number;
    };
    const TRow rows[] = {
        {"5001", 5001, 5001, 5001, 5001},
        {"5001.0", 5001, std::nullopt, std::nullopt, 5001},
        {"5.001e3", 5001, std::nullopt, std::nullopt, 5001},
        {"1e2", 100, std::nullopt, std::nullopt, 100},
        {"5001.0000000000000001", kNone, std::nullopt, std::nullopt, 5001},
        {"7.0000000000000001", kNone, std::nullopt, std::nullopt, 7},
        {"-0", 0, 0, 0, 0},
        {"-5", kNone, -5, -5, -5},
        {"9007199254740992", 9007199254740992.0, 9007199254740992LL, 9007199254740992LL,
         9007199254740992.0},
        {"9007199254740993", kNone, 9007199254740993LL, 9007199254740993LL, 9007199254740992.0},
        {"9223372036854775807", kNone, 9223372036854775807LL, 9223372036854775807LL,
         9223372036854775807.0},
        {"12345678901234567890", kNone, std::nullopt, std::nullopt, 12345678901234567890.0},
        {"18446744073709551615", kNone, std::nullopt, std::nullopt, 18446744073709551616.0},
        {"18446744073709551616", kNone, std::nullopt, std::nullopt, 18446744073709551616.0},
        {"1e400", kNone, std::nullopt, std::nullopt, kNone},
        {"-1e400", kNone, std::nullopt, std::nullopt, kNone},
        {R"("5001")", 5001, std::nullopt, 5001, kNone},
        {R"(" 12 ")", 12, std::nullopt, 12, kNone},
        {R"("5001.0000000000000001")", kNone, std::nullopt, std::nullopt, kNone},
        {R"("1e2")", 100, std::nullopt, std::nullopt, kNone},
        {R"("x")", kNone, std::nullopt, std::nullopt, kNone},
        {"true", kNone, std::nullopt, std::nullopt, kNone},
        {"null", kNone, std::nullopt, std::nullopt, kNone},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Value);
        const TLiteralJson parsed(std::string(R"({"v": )") + row.Value + "}");
        const TJsonLiteralScope literals(parsed);
        const TLiteralJson::json &value = parsed.Value()["v"];
        EXPECT_EQ(JsonWrittenId(value), row.Id);
        EXPECT_EQ(JsonWrittenInteger(value), row.Integer);
        EXPECT_EQ(JsonWrittenInteger(value, true), row.IntegerOrText);
        EXPECT_EQ(JsonWrittenNumber(value), row.Number);
        if (value.is_number())
            EXPECT_EQ(JsonNumberText(value), row.Value);
    }
}

// An id is a whole number however it is written: one whose written number has a fraction fails
// the read even where its double is whole; one written with a fraction of zeros or an exponent
// is the whole number. Read from text, where the number's literal is at hand. The id is given a
// second time: the later value counts as if it alone had come (a word: no id, for an id that may
// be missing).
TEST(ModelBase, AnIdWithAWrittenFractionIsRefusedEvenWhereItsDoubleIsWhole)
{
    struct TCase
    {
        const char *Value;
        bool Read;
        double Expected;
    };
    const TCase cases[] = {
        {"5005.0000000000000001", false, 0},
        {"5.0050000000000000001e3", false, 0},
        {"\"5005.0000000000000001\"", false, 0},
        {"500500000000000000001e-17", false, 0},
        {"5005.000", true, 5005},
        {"5.005e3", true, 5005},
        {"500500e-2", true, 5005},
        {"\" 5005.000 \"", true, 5005},
        {"-0", true, 0},
        {"\"x\"", true, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Value);
        const std::string text =
            std::string(R"({"orderId": 7, "rate": 2.5, "orderId": )") + c.Value + "}";
        for (const TJsonTextParser parser :
             {TJsonTextParser::Simdjson, TJsonTextParser::Nlohmann}) {
            ResetJsonReadProblem();
            TIdRecord id;
            EXPECT_EQ(ReadRecordJsonText(id, text, false, parser), c.Read);
            if (c.Read)
                EXPECT_EQ(id.GetField(QStringLiteral("orderId"))->Value.ToDouble(), c.Expected);
            else
                EXPECT_TRUE(JsonReadProblem().contains(QStringLiteral("\"orderId\" cannot hold")))
                    << JsonReadProblem().toStdString();
        }
    }
}

// An id that is no number at all is no id: a record whose id is required cannot be read without
// one (it would stand under the id 0 beside every other such record), from text or from a parsed
// value; an id that may be missing keeps its value, as a double field does.
TEST(ModelBase, AnIdThatIsNoNumberRefusesTheRecordWhoseIdIsRequired)
{
    for (const std::string value :
         {"\"x\"", "\"\"", "true", "{}", "[5005]", R"({"phone": "010-1234-5678"})"}) {
        SCOPED_TRACE(value);
        for (const int road : {0, 1, 2}) {
            // Text by either parser, or a parsed value.
            const auto read = [&](TFendixModelBase &ARecord, const std::string &AText) {
                ResetJsonReadProblem();
                return road == 2 ? ARecord.FromJson(json::parse(AText))
                                 : ReadRecordJsonText(ARecord, AText, false,
                                                      road == 0 ? TJsonTextParser::Simdjson
                                                                : TJsonTextParser::Nlohmann);
            };
            const std::string text = R"({"orderId": )" + value + "}";
            TRequiredIdRecord required;
            EXPECT_FALSE(read(required, text)) << road;
            EXPECT_TRUE(JsonReadProblem().contains(QStringLiteral("\"orderId\" cannot hold")))
                << JsonReadProblem().toStdString();
            // The problem is logged: what an object or array holds stays out of it.
            EXPECT_FALSE(JsonReadProblem().contains(QStringLiteral("1234")))
                << JsonReadProblem().toStdString();
            TIdRecord optional;
            ASSERT_TRUE(read(optional, R"({"orderId": 7})"));
            ASSERT_TRUE(read(optional, text)) << road;
            EXPECT_EQ(optional.GetField(QStringLiteral("orderId"))->Value.ToDouble(), 7) << road;
        }
    }
}

TEST(ModelBase, IntegerFieldsHoldTheirBitsAndRefuseTheRest)
{
    struct TCase
    {
        const char *Name;
        const char *Key;
        const char *Value;
        bool Read;
        std::int64_t Expected; // when read
    };
    const TCase cases[] = {
        {"AmountBeyond32Bits", "amount", "5000000000", true, 5000000000LL},
        {"AmountAt64BitBounds", "amount", "-9223372036854775808", true,
         std::numeric_limits<std::int64_t>::min()},
        {"AmountAsText", "amount", "\"5000000000\"", true, 5000000000LL},
        {"AmountAsWholeFloat", "amount", "5e9", true, 5000000000LL},
        {"CountAt32BitBound", "count", "2147483647", true, 2147483647},
        {"CountBeyond32Bits", "count", "2147483648", false, 0},
        {"CountBelow32Bits", "count", "-2147483649", false, 0},
        {"CountAsTextBeyond32Bits", "count", "\"4294967296\"", false, 0},
        {"CountFraction", "count", "1.5", false, 0},
        {"AmountBeyond64Bits", "amount", "9223372036854775808", false, 0},
        {"AmountBelow64Bits", "amount", "-9223372036854775809", false, 0},
        {"AmountFraction", "amount", "\"12.5\"", false, 0},
        {"AmountAsTextBeyond64Bits", "amount", "\"99999999999999999999\"", false, 0},
        {"AmountBeyondEveryBit", "amount", "1e300", false, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TMoneyRecord record;
        ASSERT_TRUE(record.FromJson(json::parse(R"({"count": 7, "amount": 700})")));
        ResetJsonReadProblem();
        const std::string key = c.Key;
        const std::string text = "{\"" + key + "\":" + c.Value + "}";
        EXPECT_EQ(record.FromJson(json::parse(text)), c.Read);
        EXPECT_EQ(ReadRecordJsonText(record, text, false), c.Read);
        const TField *field = record.GetField(QString::fromStdString(key));
        if (c.Read) {
            EXPECT_EQ(field->Value.ToInt64(), c.Expected);
            EXPECT_EQ(record.ToJson()[key], c.Expected);
            EXPECT_TRUE(JsonReadProblem().isEmpty());
            continue;
        }
        // Nothing of the earlier read stays behind.
        EXPECT_TRUE(field->IsNull());
        EXPECT_TRUE(record.GetField(QStringLiteral("count"))->IsNull());
        EXPECT_TRUE(record.GetField(QStringLiteral("amount"))->IsNull());
        EXPECT_TRUE(JsonReadProblem().startsWith(QStringLiteral("UTests.TMoneyRecord: \"")
                                                 + QString::fromStdString(key)
                                                 + QStringLiteral("\" cannot hold ")))
            << JsonReadProblem().toStdString();
    }
}

TEST(ModelBase, AmountsSetInCodeKeepTheir64Bits)
{
    TMoneyRecord record;
    record.SetAmount(5000000000LL);
    EXPECT_EQ(record.Amount(), 5000000000LL);
    EXPECT_EQ(record.ToJson()["amount"], 5000000000LL);
    record.SetAmount(12);
    EXPECT_EQ(record.ToJsonString(), QStringLiteral(R"({"count":null,"amount":12})"));
}

TEST(ModelBase, DateTimeFromUnixMillisecondsAndBack)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(R"({"createdAt": 1706079909000})")));
    EXPECT_EQ(record.CreatedAt(), TConvertUtil::UnixToDateTime(1706079909000));
    EXPECT_EQ(record.ToJson()["createdAt"], 1706079909000);
    ASSERT_TRUE(record.FromJson(json::parse(R"({"createdAt": "1706079909000"})")));
    EXPECT_EQ(record.CreatedAt(), TConvertUtil::UnixToDateTime(1706079909000));

    ASSERT_TRUE(record.FromJson(json::parse(R"({"createdAt": "letters"})")));
    EXPECT_TRUE(record.ToJson()["createdAt"].is_null());
    record.SetCreatedAt(0);
    EXPECT_TRUE(record.ToJson()["createdAt"].is_null());
}

TEST(ModelBase, CoordinatesInAndOut)
{
    TTestRecord record;
    record.SetLocation(TCoordinate::Create(37.5, 127.1));
    EXPECT_EQ(record.ToJson()["location"].dump(), R"({"latitude":"37.5","longitude":"127.1"})");
    record.SetFieldValue(QStringLiteral("location"), QStringLiteral("37.5"));
    EXPECT_FALSE(record.ToJson().contains("location"));
    // A coordinate that is neither null nor an object fails the read and clears the record.
    record.SetName(QStringLiteral("gone"));
    EXPECT_FALSE(record.FromJson(json::parse(R"({"name": "x", "location": 5})")));
    EXPECT_TRUE(record.Added());
    EXPECT_TRUE(record.GetField(QStringLiteral("name"))->IsNull());
}

// The value a failed read names is cut short for the log, but never inside a character: a
// Korean address cut in the middle of a syllable would show a replacement character.
TEST(ModelBase, AnUnfitValueIsNamedWithWholeCharacters)
{
    struct TCase
    {
        const char *Name;
        const char *Value; // UTF-8, as it stands in the reply
    };
    const TCase cases[] = {
        {"HangulCutAfterTheFirstByte", "서울특별시강남구테헤란로역삼빌딩"},
        {"HangulCutAfterTheSecondByte", "ab서울특별시강남구테헤란로역삼빌딩"},
        {"HangulCutAtASyllableEnd", "a서울특별시강남구테헤란로역삼빌딩"},
        {"FourByteCharacterAtTheCut", "0123456789012345678901234567890123456🍕🍕🍕"},
        {"Ascii", "0123456789012345678901234567890123456789012345"},
        {"ShortHangul", "서울"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string value = c.Value;
        const std::string text = R"({"location": )" + json(value).dump() + "}";
        for (const bool isText : {false, true}) {
            SCOPED_TRACE(isText ? "text" : "parsed value");
            TTestRecord record;
            ResetJsonReadProblem();
            EXPECT_FALSE(isText ? ReadRecordJsonText(record, text, false)
                                : record.FromJson(json::parse(text)));
            const QString problem = JsonReadProblem();
            const QString prefix = QStringLiteral("UTestRecords.TTestRecord: \"location\" cannot "
                                                  "hold ");
            ASSERT_TRUE(problem.startsWith(prefix)) << problem.toStdString();
            EXPECT_FALSE(problem.contains(QChar::ReplacementCharacter)) << problem.toStdString();
            QString shown = problem.mid(prefix.size());
            const QString whole = QString::fromStdString(value);
            if (shown.endsWith(QStringLiteral("...")) && shown != whole) {
                shown.chop(3);
                EXPECT_TRUE(whole.startsWith(shown)) << shown.toStdString();
                EXPECT_GE(shown.toUtf8().size(), 37);
                EXPECT_LE(shown.toUtf8().size(), 40);
            } else {
                EXPECT_EQ(shown, whole);
            }
        }
    }
}

TEST(ModelBase, ToJsonLeavesOutIgnoredFieldsAndKeepsTableOrder)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(
        R"({"updatedAt": 1, "status": "ACCEPTED", "storeId": 3, "orderId": 5.0, "isOpen": true})")));
    EXPECT_EQ(record.Status(), TOrdersStatus::osAccepted);
    const json written = record.ToJson();
    EXPECT_FALSE(written.contains("updatedAt"));
    EXPECT_EQ(written.dump(),
              R"({"storeId":3,"orderId":5,"name":null,"isOpen":true,)"
              R"("createdAt":null,"location":null,"status":"ACCEPTED","lines":[]})");
    EXPECT_EQ(record.ToJsonString(), QString::fromStdString(written.dump()));
}

TEST(ModelBase, DoublesAreWrittenInTheGeneralForm)
{
    TTestRecord record;
    record.SetOrderId(0.1 + 0.2);
    EXPECT_EQ(record.ToJson()["orderId"].dump(), "0.3");
    record.SetOrderId(202401240001.0);
    EXPECT_EQ(record.ToJson()["orderId"].dump(), "202401240001");
}

TEST(ModelBase, FromJsonStringOfBadTextClearsAndFails)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJsonString(QStringLiteral(R"({"storeId": 9})")));
    EXPECT_EQ(record.StoreId(), 9);
    EXPECT_FALSE(record.FromJsonString(QStringLiteral("{not json")));
    EXPECT_TRUE(record.Added());
    EXPECT_EQ(record.GetFieldValue(QStringLiteral("storeId")), QVariant());
    EXPECT_FALSE(record.FromJsonString(QStringLiteral("[1,2]")));
}

TEST(ModelBase, ClearAcceptAndDiscard)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(R"({"storeId": 1, "name": "a"})")));
    record.SetName(QStringLiteral("b"));
    record.DiscardChanges();
    EXPECT_EQ(record.Name(), QStringLiteral("a"));
    EXPECT_FALSE(record.Edited());
    EXPECT_FALSE(record.Added());

    record.SetName(QStringLiteral("c"));
    record.MarkDeleted();
    record.AcceptChanges();
    EXPECT_EQ(record.GetField(QStringLiteral("name"))->OrgValue, QVariant(QStringLiteral("c")));
    EXPECT_FALSE(record.Edited());
    EXPECT_FALSE(record.Deleted());

    record.Clear();
    EXPECT_TRUE(record.Added());
    record.DiscardChanges();
    EXPECT_TRUE(record.Added());
}

TEST(ModelBase, FromModelCopyAndNew)
{
    TTestRecord source;
    ASSERT_TRUE(source.FromJson(json::parse(R"({"storeId": 1, "name": "a"})")));
    source.SetName(QStringLiteral("b"));

    TTestRecord copy;
    ASSERT_TRUE(copy.FromModel(source, TAssignOp::aoCopy));
    EXPECT_EQ(copy.Name(), QStringLiteral("b"));
    EXPECT_EQ(copy.GetField(QStringLiteral("name"))->OrgValue, QVariant(QStringLiteral("a")));
    EXPECT_FALSE(copy.Added());
    EXPECT_TRUE(copy.Edited());

    TTestRecord fresh;
    ASSERT_TRUE(fresh.FromJson(json::parse(R"({"storeId": 1})")));
    ASSERT_TRUE(fresh.FromModel(source, TAssignOp::aoNew));
    EXPECT_TRUE(fresh.Added());
    EXPECT_FALSE(fresh.Edited());
    EXPECT_FALSE(fresh.IsFieldEdited(QStringLiteral("storeId")));
    EXPECT_TRUE(fresh.IsFieldEdited(QStringLiteral("name")));
}

TEST(ModelBase, FromModelOfAnotherClassStopsAtTheFirstMissingField)
{
    static const TModelClass otherClass(QStringLiteral("UTests.TOther"),
                                        {
                                            {0, "storeId", TFieldType::ftInteger},
                                            {1, "missing", TFieldType::ftString},
                                            {2, "name", TFieldType::ftString},
                                        });
    TFendixModelBase other(otherClass);
    other.SetFieldValue(QStringLiteral("storeId"), 4);
    other.SetFieldValue(QStringLiteral("name"), QStringLiteral("not copied"));

    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(R"({"name": "kept"})")));
    EXPECT_TRUE(record.FromModel(other, TAssignOp::aoCopy));
    EXPECT_EQ(record.StoreId(), 4);
    EXPECT_EQ(record.Name(), QStringLiteral("kept"));
    EXPECT_FALSE(record.Added()); // flags untouched
}

TEST(ModelBase, ConstructionByNamespace)
{
    (void)TTestLine::ModelClass(); // registers the table
    TFendixModelBase known(QStringLiteral("UTestLines.TTestLine"));
    EXPECT_EQ(known.Fields().Count(), TTestLine::kFieldCount);

    TFendixModelBase unknown(QStringLiteral("UNowhere.TNothing"));
    EXPECT_EQ(unknown.Fields().Count(), 0);
    unknown.SetFieldValue(QStringLiteral("x"), 1);
    EXPECT_EQ(unknown.GetFieldValue(QStringLiteral("x")), QVariant());
    EXPECT_FALSE(unknown.GetFieldEdited(QStringLiteral("x")));
    EXPECT_EQ(unknown.ToJson().dump(), "{}");
}

TEST(ModelBase, FieldsAddedAtRunTimeReadAndWrite)
{
    TTestLine line;
    line.Fields().AddField(QStringLiteral("extra"), TFieldType::ftString);
    ASSERT_TRUE(line.FromJson(json::parse(R"({"extra": "e", "lineId": 3})")));
    EXPECT_EQ(line.GetFieldValue(QStringLiteral("extra")), QVariant(QStringLiteral("e")));
    EXPECT_EQ(line.LineId(), 3);
    EXPECT_EQ(line.ToJson().dump(), R"({"lineId":3,"name":null,"quantity":null,"extra":"e"})");
    EXPECT_TRUE(line.Fields().RemoveField(QStringLiteral("name")));
    EXPECT_EQ(line.Name(), QString());
    line.SetQuantity(2);
    EXPECT_EQ(line.Quantity(), 2);
    EXPECT_FALSE(line.Fields().RemoveField(QStringLiteral("name")));
}

TEST(ModelBase, FieldDisplayTextByKind)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(
        R"({"storeId": 12, "orderId": 2.5, "isOpen": true, "location": {"latitude": 1, "longitude": 2}})")));
    record.SetCreatedAt(EncodeDateTime(2024, 1, 24, 7, 5, 9));
    EXPECT_EQ(record.GetField(QStringLiteral("storeId"))->AsString(), QStringLiteral("12"));
    EXPECT_EQ(record.GetField(QStringLiteral("orderId"))->AsString(), QStringLiteral("2.5"));
    EXPECT_EQ(record.GetField(QStringLiteral("isOpen"))->AsString(), QStringLiteral("True"));
    EXPECT_EQ(record.GetField(QStringLiteral("createdAt"))->AsString(),
              QStringLiteral("2024-01-24 07:05:09"));
    EXPECT_EQ(record.GetField(QStringLiteral("location"))->AsString(), QStringLiteral("1, 2"));
}

TEST(ModelBase, ChildListChangesMarkTheParentEdited)
{
    TTestRecord record;
    ASSERT_TRUE(record.FromJson(json::parse(R"({"storeId": 1, "lines": [{"lineId": 1}]})")));
    EXPECT_FALSE(record.Edited());
    int childEvents = 0;
    record.SetOnChildListItemValueChanged(
        [&childEvents](TObject *, TModelState AState, const QString &, const QVariant &) {
            if (AState == TModelState::msEdited)
                ++childEvents;
        });
    record.Lines().Items(0)->SetQuantity(3);
    EXPECT_TRUE(record.Edited());
    EXPECT_EQ(childEvents, 1);
    record.DiscardChanges();
    EXPECT_FALSE(record.Edited());
    EXPECT_EQ(record.Lines().Items(0)->Quantity(), 0);
}

TEST(ModelBase, DestroyTellsTheOwnerBeforeTheRecordGoes)
{
    bool told = false;
    {
        TTestLine line;
        line.SetOnBeforeModelDestroy([&told](TObject *) { told = true; });
    }
    EXPECT_TRUE(told);
}

TEST(ModelBase, TableIndexMismatchIsRefused)
{
    EXPECT_THROW(TModelClass(QStringLiteral("UTests.TBad"), {{1, "a", TFieldType::ftInteger}}),
                 std::logic_error);
}

// A value a record takes whole (here a text field given an object) is read linearly in its
// names, however many a reply gives it.
TEST(ModelBase, AFieldGivenAnObjectOfManyNamesIsReadInLinearTime)
{
    std::string text = R"({"storeId": 5, "name": {)";
    text.reserve(160000 * 14);
    for (int i = 0; i < 160000; ++i)
        text += (i == 0 ? "\"n" : ",\"n") + std::to_string(i) + "\":" + std::to_string(i);
    text += R"(}, "isOpen": true})";
    TTestRecord record;
    timespec from{};
    timespec to{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &from);
    (void)record.FromJsonText(text);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &to);
    const double seconds = static_cast<double>(to.tv_sec - from.tv_sec)
                           + static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e9;
    EXPECT_EQ(record.StoreId(), 5);
    // A generous bound: the read took some twenty seconds when every name was looked up among
    // those before it.
    EXPECT_LT(seconds, 10.0);
}
