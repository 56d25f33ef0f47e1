/*
 * Checks locale lookup at three levels: the process-wide Locales() and LocaleText(), TLocales
 * objects built over temporary folders, and single TLocaleItem objects made from literal JSON. The
 * logging tests attach a recording logger to the shared handler, run their lookups, and detach it
 * before they count its entries. Other tests parse the shipped tables directly and walk them
 * recursively to compare keys and texts. Expected texts are Korean, so the Korean table has to be
 * the current one. The last test installs Qt's translations for the whole process.
 */
#include "ULocales.h"

#include "ULoggers.h"
#include "UResourceUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Keeps the warnings logged during a test.
class TRecordingLogger final : public TLoggerBase
{
public:
    // The arguments of one WriteEntry call, copied so that they can be examined after the logger
    // is detached.
    struct TEntry
    {
        TLogLevel Level;
        QString Code;
        QString Message;
        QString Data;
    };

    // Returns a copy taken under the lock, so the caller can walk the entries without holding it.
    std::vector<TEntry> Entries() const
    {
        const std::lock_guard<std::mutex> guard(FLock);
        return FEntries;
    }

protected:
    void WriteEntry(TLogLevel ALevel, const QString &ACode, const QString &AMessage,
                    const QString &AData) override
    {
        // The same lock as in Entries(): an append may move the vector's storage, which must not
        // happen while it is being copied.
        const std::lock_guard<std::mutex> guard(FLock);
        FEntries.push_back({ALevel, ACode, AMessage, AData});
    }

private:
    // Mutable because the const Entries() has to lock it too.
    mutable std::mutex FLock;
    std::vector<TEntry> FEntries;
};

// Holds a string, a number, a boolean and an array below nested objects, so that one table serves
// each outcome of a lookup.
const QString kKoreanTable = QStringLiteral(R"({
    "text": {"Orders": {"Commons": {"PickupSoon": "곧 픽업", "Count": 3, "Flag": false,
                                    "List": ["a"]}}},
    "applicationName": "달베노르"
})");

} // namespace

TEST(Locales, ProgramTablesLoadAsKoreanAndEnglishItems)
{
    TLocales &locales = Locales();
    ASSERT_NE(locales.Current(), nullptr);
    EXPECT_EQ(locales.Current()->Locale(), QStringLiteral("kokr"));
    EXPECT_EQ(locales.Current()->ResName(), QStringLiteral("locales_kokr"));
    ASSERT_NE(locales.GetLocaleItem(QStringLiteral("enus")), nullptr);
    // Item names are matched with their letter case: "kokr" exists, "KOKR" finds nothing.
    EXPECT_EQ(locales.GetLocaleItem(QStringLiteral("KOKR")), nullptr);
    EXPECT_EQ(TLocales::CurrentLocaleName(), QStringLiteral("kokr"));
    EXPECT_EQ(locales.Current()->GetLocaleValue(QStringLiteral("text.Orders.Commons.PickupSoon")),
              QStringLiteral("곧 픽업"));
    EXPECT_EQ(LocaleText(QStringLiteral("applicationName")), QStringLiteral("달베노르"));
}

TEST(Locales, ResourcesAreFoundWhateverTheirLetterCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Copies of the shipped enciphered tables under upper-case names, plus an unrelated one.
    const QString names[][2] = {
        {QStringLiteral("locales_kokr"), QStringLiteral("LOCALES_KOKR")},
        {QStringLiteral("locales_enus"), QStringLiteral("LOCALES_ENUS")},
        {QStringLiteral("json_fendixDesktopClient"), QStringLiteral("json_fendixDesktopClient")}};
    // ResourceUtil() names the folder of the real tables; only the copies get other names, so the
    // shipped files stay as they are.
    for (const auto &name : names)
        ASSERT_TRUE(QFile::copy(ResourceUtil().Folder() + QLatin1Char('/') + name[0],
                                dir.filePath(name[1])));
    const TLocales locales{TResourceUtil(dir.path())};
    // Three files were copied but two items come out: the file without the "locales_" prefix is
    // not taken for a locale.
    ASSERT_EQ(locales.Items().size(), 2u);
    // "enus" comes before "kokr" although it was copied second: the items do not follow the order
    // of copying.
    EXPECT_EQ(locales.Items().at(0)->Locale(), QStringLiteral("enus"));
    EXPECT_EQ(locales.Items().at(1)->Locale(), QStringLiteral("kokr"));
    // The file is called LOCALES_KOKR on disk, yet the item reports its resource name in lower
    // case.
    EXPECT_EQ(locales.Items().at(1)->ResName(), QStringLiteral("locales_kokr"));
    ASSERT_NE(locales.Current(), nullptr);
    // A text that is found proves that the table is also opened under its upper-case name, not
    // merely listed.
    EXPECT_FALSE(locales.Current()->GetLocaleValue(QStringLiteral("applicationName")).isEmpty());
}

TEST(Locales, ATableIsReadAtItsFirstLookupAndKeptFromThen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &name : {QStringLiteral("locales_kokr"), QStringLiteral("locales_enus")})
        ASSERT_TRUE(
            QFile::copy(ResourceUtil().Folder() + QLatin1Char('/') + name, dir.filePath(name)));
    const TLocales locales{TResourceUtil(dir.path())};
    // Both items exist already, but neither table has been read. That is why removing a file after
    // this point still has an effect.
    ASSERT_EQ(locales.Items().size(), 2u);
    // A table gone before its first lookup gives no texts; the others are not touched by it.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("locales_enus"))));
    const TLocaleItem *english = locales.GetLocaleItem(QStringLiteral("enus"));
    ASSERT_NE(english, nullptr);
    // The item outlives its file: it is still found by name, but it has no table and its lookups
    // give empty texts.
    EXPECT_FALSE(english->HasTable());
    EXPECT_TRUE(english->GetLocaleValue(QStringLiteral("applicationName")).isEmpty());
    // This first lookup reads the Korean table. It has to come before the file is removed below,
    // or there would be nothing to keep.
    const QString name = locales.Current()->GetLocaleValue(QStringLiteral("applicationName"));
    EXPECT_EQ(name, QStringLiteral("달베노르"));
    // Once read, a table stays whatever happens to its file.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("locales_kokr"))));
    EXPECT_EQ(locales.Current()->GetLocaleValue(QStringLiteral("applicationName")), name);
}

TEST(Locales, LookupGivesTextsAndEmptyForEverythingElse)
{
    // Built from the literal table, so the expected texts do not depend on what the shipped tables
    // say.
    const auto item =
        TLocaleItem::FromText(QStringLiteral("kokr"), QStringLiteral("locales_kokr"), kKoreanTable);
    // Scalars come back as text: 3 gives "3" and false gives "false". An array, an object, a
    // missing key and a path that goes on below a string all give an empty text.
    const struct
    {
        const char *Path;
        QString Expected;
    } cases[] = {
        {"text.Orders.Commons.PickupSoon", QStringLiteral("곧 픽업")},
        {"text.Orders.Commons.Count", QStringLiteral("3")},
        {"text.Orders.Commons.Flag", QStringLiteral("false")},
        {"text.Orders.Commons.List", QString()},
        {"text.Orders", QString()},
        {"text.Orders.Commons.Missing", QString()},
        {"text.Orders.Commons.PickupSoon.Deeper", QString()},
        {"applicationName", QStringLiteral("달베노르")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(item->GetLocaleValue(QString::fromLatin1(c.Path)), c.Expected) << c.Path;
}

TEST(Locales, KeyOnlyInEnglishGivesEmptyTextFromTheCurrentLocale)
{
    const QString english = QStringLiteral(R"({"text": {"OnlyHere": "English only"}})");
    const auto korean =
        TLocaleItem::FromText(QStringLiteral("kokr"), QStringLiteral("locales_kokr"), kKoreanTable);
    const auto item =
        TLocaleItem::FromText(QStringLiteral("enus"), QStringLiteral("locales_enus"), english);
    EXPECT_EQ(item->GetLocaleValue(QStringLiteral("text.OnlyHere")),
              QStringLiteral("English only"));
    // A lookup does not fall back to another locale: the key exists in English, yet Korean answers
    // with an empty text. A key therefore has to be present in each table.
    EXPECT_TRUE(korean->GetLocaleValue(QStringLiteral("text.OnlyHere")).isEmpty());
}

TEST(Locales, TableThatDoesNotParseGivesEmptyTexts)
{
    // The JSON ends right after the key's colon, so parsing fails. The item is still created, and
    // the failure shows only as a missing table and empty texts.
    const auto item = TLocaleItem::FromText(QStringLiteral("kokr"), QStringLiteral("locales_kokr"),
                                            QStringLiteral("{\"text\": "));
    EXPECT_FALSE(item->HasTable());
    EXPECT_TRUE(item->GetLocaleValue(QStringLiteral("text")).isEmpty());
    // This constructor takes a resource name instead of the table's text; a resource that cannot
    // be found ends in the same state as one that does not parse.
    const TLocaleItem missing(QStringLiteral("xx"), QStringLiteral("locales_xx"));
    EXPECT_FALSE(missing.HasTable());
}

// The program's texts as its table holds them, also asked again (each path is looked up once)
// and for a path the table does not hold; a malformed path is logged every time it is asked.
TEST(Locales, TheProgramsTextsAreTheTablesAlsoWhenAskedAgain)
{
    auto logger = std::make_shared<TRecordingLogger>();
    // The group and name given here are the pair that RemoveLogger needs later. Trace level lets
    // the expected warnings through to the recorder.
    logger->Initialize(QStringLiteral("test"), QStringLiteral("recorder"), TLogLevel::llTrace, {});
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json(); });
    LoggerHandler().AddLogger(logger);
    const TLocaleItem *table = Locales().Current();
    ASSERT_NE(table, nullptr);
    // The same table read afresh, that has remembered nothing yet.
    const TLocaleItem fresh(table->Locale(), table->ResName());
    for (const char *path : {"applicationName", "text.Commons.DropFinished", "text.NoSuchKey"}) {
        const QString key = QString::fromLatin1(path);
        // The second round asks for a path that was answered before, so a remembered text has to
        // equal the one from the table, also when that text is empty.
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(LocaleText(key), fresh.GetLocaleValue(key)) << path;
    }
    // Two empty texts would satisfy the comparison above as well; this makes sure that a real text
    // was compared.
    EXPECT_FALSE(LocaleText(QStringLiteral("text.Commons.DropFinished")).isEmpty());
    for (int round = 0; round < 2; ++round)
        EXPECT_TRUE(LocaleText(QStringLiteral("text..Commons")).isEmpty());
    // Detached before the entries are counted, so later log lines cannot change the result. The
    // shared pointer held here keeps the recorder alive.
    LoggerHandler().RemoveLogger(QStringLiteral("test"), QStringLiteral("recorder"));
    int unknown = 0;
    for (const auto &entry : logger->Entries())
        unknown += entry.Code == QStringLiteral("UNKNOWN_LOCALE_VALUE") ? 1 : 0;
    // Two lookups of "text..Commons" give two entries. The well-formed but absent "text.NoSuchKey"
    // was asked during the same recording and must add none.
    EXPECT_EQ(unknown, 2);
}

TEST(Locales, MalformedPathIsLoggedAsAWarningAndGivesEmptyText)
{
    auto logger = std::make_shared<TRecordingLogger>();
    logger->Initialize(QStringLiteral("test"), QStringLiteral("recorder"), TLogLevel::llTrace, {});
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json(); });
    LoggerHandler().AddLogger(logger);

    const auto item =
        TLocaleItem::FromText(QStringLiteral("kokr"), QStringLiteral("locales_kokr"), kKoreanTable);
    // Two dots in a row leave an empty key in the middle of the path; the trailing dot in the next
    // lookup leaves one at the end. Both count as malformed, unlike a path that is merely absent.
    EXPECT_TRUE(item->GetLocaleValue(QStringLiteral("text..Orders")).isEmpty());
    EXPECT_TRUE(item->GetLocaleValue(QStringLiteral("text.Orders.")).isEmpty());
    LoggerHandler().RemoveLogger(QStringLiteral("test"), QStringLiteral("recorder"));

    const auto entries = logger->Entries();
    // Asserted, not just expected, because the at() calls below would throw on an empty list.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at(0).Level, TLogLevel::llWarn);
    EXPECT_EQ(entries.at(0).Code, QStringLiteral("UNKNOWN_LOCALE_VALUE"));
    EXPECT_TRUE(entries.at(0).Message.contains(QStringLiteral("text..Orders")));
    // The entry's data is itself JSON text; parse() throws if it is not, which fails the test.
    const auto data = nlohmann::ordered_json::parse(entries.at(0).Data.toStdString());
    EXPECT_TRUE(data.contains("exception"));
}

namespace {

// Adds the dotted path of each value that is not an object, arrays included: {"a": {"b": 1, "c":
// [2]}} gives "a.b" and "a.c". The outermost call passes an empty prefix, which keeps a dot from
// the start of the path. An empty object adds nothing.
void CollectLeafPaths(const nlohmann::ordered_json &ANode, const std::string &APrefix,
                      std::set<std::string> &APaths)
{
    if (!ANode.is_object()) {
        APaths.insert(APrefix);
        return;
    }
    for (const auto &[key, value] : ANode.items())
        CollectLeafPaths(value, APrefix.empty() ? key : APrefix + "." + key, APaths);
}

// Reads the table as a resource and parses it without TLocaleItem, so a table that is not valid
// JSON throws here instead of turning into empty texts.
std::set<std::string> ShippedLeafPaths(const char *AResName)
{
    std::set<std::string> paths;
    CollectLeafPaths(nlohmann::ordered_json::parse(
                         ResourceUtil().LoadStringResource(QLatin1String(AResName)).toStdString()),
                     {}, paths);
    return paths;
}

} // namespace

TEST(Locales, ShippedTablesHaveTheSameKeysAndTheKeysTheProgramAsksFor)
{
    const std::set<std::string> korean = ShippedLeafPaths("locales_kokr");
    // Equality finds a key that is missing on either side. With it established, checking the
    // required keys against the Korean set covers both tables.
    EXPECT_EQ(korean, ShippedLeafPaths("locales_enus"));
    const char *required[] = {
        "applicationName",
        "text.Commons.Version",
        "text.Commons.FailLogout",
        "text.Orders.Commons.PickupSoon",
        "text.Orders.Commons.PickupExpectedAt",
        "text.Orders.Commons.PickupExpectedApproximateMinutes",
        "text.Orders.Commons.MinutesBefore",
        "text.Orders.Commons.MinutesAfter",
        "text.Orders.CurrentOrders.overProgressTime03",
        "messages.extraCharges.titleExtraChargeApplied",
        "messages.deliveryFailed.NOT_FOUND_RESOURCE",
        "errors.orders.read-error",
        "errors.account.FailLogin",
        "formats.currency",
        "formats.minutes",
        "formats.longMinutesSeconds",
        "formats.DateTime",
        "agencies.deliveryAgencies.unknown",
        "agencies.orderAgencies.unknown",
        "errors.socketEventError.ORDER_INFO",
        "errors.socketEventError.NOTICE",
        "errors.socketEventError.STORE_INFO",
    };
    for (const char *key : required)
        EXPECT_TRUE(korean.count(key)) << key;
    // These names are completed with a prefix: "newOrder" is looked for as "text.widget.newOrder".
    for (const char *name : {"newOrder", "orderCancel", "orderCancelBeforeOneMin", "deliveryCancel",
                             "deliveryFail", "deliveryReject", "deliveryAgencyDisable",
                             "deliveryAgencyEnable", "clearExtracharge", "executeExtracharge",
                             "changeExtracharge", "delayExecute", "delayClear", "disconnectHalvo"})
        EXPECT_TRUE(korean.count(std::string("text.widget.") + name)) << name;
}

namespace {

// Walks like CollectLeafPaths but keeps strings only: numbers, booleans and arrays, with whatever
// strings they hold, are passed over. The path is kept for the failure message.
void CollectLeafTexts(const nlohmann::ordered_json &ANode, const std::string &APrefix,
                      std::vector<std::pair<std::string, QString>> &ATexts)
{
    if (ANode.is_string()) {
        ATexts.emplace_back(APrefix, QString::fromStdString(ANode.get<std::string>()));
        return;
    }
    if (ANode.is_object())
        for (const auto &[key, value] : ANode.items())
            CollectLeafTexts(value, APrefix.empty() ? key : APrefix + "." + key, ATexts);
}

} // namespace

// A text that names the program names it as the program names itself (its "applicationName"),
// never by a shortened name.
TEST(Locales, ShippedTextsNameTheProgramAsItNamesItself)
{
    for (const char *table : {"locales_kokr", "locales_enus"}) {
        const auto root = nlohmann::ordered_json::parse(
            ResourceUtil().LoadStringResource(QLatin1String(table)).toStdString());
        const QString name = QString::fromStdString(root.at("applicationName").get<std::string>());
        // At least two characters must remain after the cut below; a single one would turn up in
        // many unrelated texts.
        ASSERT_GT(name.size(), 2) << table;
        // The name without its last character: "달베노르" gives "달베노". The full name contains it too,
        // so each place found is compared with the full name.
        const QString shortened = name.left(name.size() - 1);
        std::vector<std::pair<std::string, QString>> texts;
        CollectLeafTexts(root, {}, texts);
        // Each search resumes one character after the last hit, so a text with several mentions is
        // checked at each of them. Near the end of a text mid() returns fewer characters, which
        // differ from the name and fail.
        for (const auto &[key, text] : texts)
            for (qsizetype at = text.indexOf(shortened); at >= 0;
                 at = text.indexOf(shortened, at + 1))
                EXPECT_EQ(text.mid(at, name.size()), name)
                    << table << " " << key << ": " << text.toStdString();
    }
}

// Qt's own dialogs (the save dialog's lists, its side panel and buttons) speak the program's
// language once Qt's translations are installed.
TEST(QtTranslations, QtsOwnDialogTextsSpeakTheProgramsLanguage)
{
    // Translators are installed on the application object, so one has to exist before this test
    // runs.
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    // Without a translator, translate() returns the source text. This holds only as long as
    // nothing earlier in the process has installed Qt's translations.
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("Name"));
    ASSERT_TRUE(InstallQtTranslations()) << "scripts/setup installs qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("이름"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Date Modified"),
              QStringLiteral("수정한 날짜"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Detail View"),
              QStringLiteral("자세히 보기"));
    // A repeated call has to report success as well, so callers need not know whether the
    // translations are already installed.
    EXPECT_TRUE(InstallQtTranslations()) << "once per process";
}
