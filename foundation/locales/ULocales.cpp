/*
 * Finds the locale resources, reads each table when it is first needed and answers lookups by
 * dotted path. LocaleText asks the shared TLocales for its current item, whose GetLocaleValue
 * tries the remembered texts, then has Table() load the JSON once and FindValue walk it. Failures
 * end in empty text, so callers cannot tell a missing key from an empty one. The Qt translations
 * are installed separately, using the same locale name.
 */
#include "ULocales.h"

#include "UResourceUtils.h"

#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

#include <mutex>
#include <stdexcept>

namespace {

const QString kLocalePrefix = QStringLiteral("locales_");
const QString kCurrentLocaleName = QStringLiteral("kokr");
// Texts an item remembers: bounded, as paths may end in a server's code.
constexpr int kMaxRememberedTexts = 4096;

class TMalformedLocalePath final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A lookup that failed on a malformed path: a warning with the exception data block.
void LogUnknownLocaleValue(const std::exception &AError)
{
    LoggerHandler().Warn(
        QStringLiteral("UNKNOWN_LOCALE_VALUE"), QString::fromUtf8(AError.what()),
        CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(AError)}));
}

// The value at the dotted path, or nullptr; throws TMalformedLocalePath for an empty part.
const nlohmann::ordered_json *FindValue(const nlohmann::ordered_json &ARoot, const QString &APath)
{
    const QStringList parts = APath.split(QLatin1Char('.'));
    const nlohmann::ordered_json *node = &ARoot;
    for (const QString &part : parts) {
        // Checked only when the walk gets this far: "missing..x" ends at the unknown first part
        // without an error, while an empty path is one empty part and throws.
        if (part.isEmpty())
            throw TMalformedLocalePath("malformed locale path \"" + APath.toStdString() + "\"");
        if (!node->is_object())
            return nullptr;
        const auto it = node->find(part.toStdString());
        if (it == node->end())
            return nullptr;
        // Points into ARoot without copying, so the result lives only as long as the table.
        node = &*it;
    }
    return node;
}

} // namespace

// The nullptr_t parameter only selects this constructor, which leaves FSource empty; the table
// then has to come from Parse.
TLocaleItem::TLocaleItem(QString ALocale, QString AResName, std::nullptr_t)
    : FResName(std::move(AResName)), FLocale(std::move(ALocale))
{
}

TLocaleItem::TLocaleItem(QString ALocale, QString AResName)
    : TLocaleItem(std::move(ALocale), std::move(AResName), ResourceUtil())
{
}

TLocaleItem::TLocaleItem(QString ALocale, QString AResName, const TResourceUtil &AResources)
    : TLocaleItem(std::move(ALocale), std::move(AResName), nullptr)
{
    // The item keeps its own copy because the read happens later, at the first lookup.
    FSource = std::make_unique<TResourceUtil>(AResources);
}

// Defined here because the header only declares TResourceUtil, and unique_ptr needs the complete
// type to delete it.
TLocaleItem::~TLocaleItem() = default;

std::unique_ptr<TLocaleItem> TLocaleItem::FromText(QString ALocale, QString AResName,
                                                   const QString &ATableText)
{
    // Uses new directly because make_unique cannot reach the private constructor.
    std::unique_ptr<TLocaleItem> item(
        new TLocaleItem(std::move(ALocale), std::move(AResName), nullptr));
    item->Parse(ATableText);
    return item;
}

const nlohmann::ordered_json *TLocaleItem::Table() const
{
    // Threads arriving during the first read wait for it. If loading throws, the flag stays unset
    // and the next call tries again; a text that does not parse counts as done.
    std::call_once(FRead, [this] {
        if (FSource)
            Parse(FSource->LoadStringResource(FResName, true));
    });
    return FObj ? &*FObj : nullptr;
}

void TLocaleItem::Parse(const QString &ATableText) const
{
    try {
        // Invalid JSON, an empty text included, throws here and leaves FObj without a value, which
        // Table() reports as nullptr.
        FObj = nlohmann::ordered_json::parse(ATableText.toStdString());
    } catch (const std::exception &) {
        FObj.reset();
    }
}

QString TLocaleItem::GetLocaleValue(const QString &APath) const
{
    {
        // The lock covers only this search, not the table walk. Two threads may therefore work out
        // the same path at once, which is harmless as both store the same text.
        const std::lock_guard guard(FTextsLock);
        if (const auto found = FTexts.constFind(APath); found != FTexts.cend())
            return *found;
    }
    const nlohmann::ordered_json *table = Table();
    if (!table)
        return {};
    QString text;
    try {
        const nlohmann::ordered_json *value = FindValue(*table, APath);
        // Strings are taken by value because dump() would put quotes around them; numbers and
        // Booleans have none, so true gives "true".
        if (value && value->is_string())
            text = QString::fromStdString(value->get<std::string>());
        else if (value && (value->is_number() || value->is_boolean()))
            text = QString::fromStdString(value->dump());
    } catch (const std::exception &error) {
        // A malformed path is not remembered: it is logged every time it is asked.
        LogUnknownLocaleValue(error);
        return {};
    }
    const std::lock_guard guard(FTextsLock);
    // Nothing is evicted: once the limit is reached, new paths still get their answer but walk the
    // table each time.
    if (FTexts.size() < kMaxRememberedTexts)
        FTexts.insert(APath, text);
    return text;
}

TLocales::TLocales()
{
    Load(ResourceUtil());
}

TLocales::TLocales(const TResourceUtil &AResources)
{
    Load(AResources);
}

void TLocales::Load(const TResourceUtil &AResources)
{
    const QStringList names = AResources.ResourceNames();
    for (const QString &name : names) {
        // The lower-cased name serves for the prefix test, the locale and the later load:
        // "Locales_KOKR" gives resource "locales_kokr" and locale "kokr".
        const QString resName = name.toLower();
        if (!resName.startsWith(kLocalePrefix))
            continue;
        FList.push_back(
            std::make_unique<TLocaleItem>(resName.mid(kLocalePrefix.size()), resName, AResources));
    }
}

TLocaleItem *TLocales::Current() const
{
    return GetLocaleItem(CurrentLocaleName());
}

QString TLocales::CurrentLocaleName()
{
    return kCurrentLocaleName;
}

// The returned pointer stays owned by FList, so callers must not delete it.
TLocaleItem *TLocales::GetLocaleItem(const QString &ALocale) const
{
    for (const auto &item : FList) {
        if (item->Locale() == ALocale)
            return item.get();
    }
    return nullptr;
}

TLocales &Locales()
{
    // Function-local static: created once, thread-safely, on first use.
    static TLocales instance;
    return instance;
}

QString LocaleText(const QString &APath)
{
    const TLocaleItem *current = Locales().Current();
    return current ? current->GetLocaleValue(APath) : QString();
}

QString LocaleTextWithCode(const QString &APrefix, const QString &ACode)
{
    // Without a code the prefix alone would be looked up, and its trailing dot makes an empty path
    // part.
    if (ACode.isEmpty())
        return {};
    for (const QChar c : ACode) {
        const char16_t u = c.unicode();
        // Refusing the dot matters most: a code such as "A.B" would step one level deeper into the
        // table.
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'))
            return {};
    }
    return LocaleText(APrefix + ACode);
}

bool InstallQtTranslations()
{
    // Qt names its translation files by the language alone ("qtbase_ko.qm").
    static const bool installed = [] {
        // The application object is the parent, so an installed translator lives until the
        // application is destroyed. The static result also keeps a failure: later calls do not try
        // again.
        auto *translator = new QTranslator(QCoreApplication::instance());
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // "kokr" is cut to "ko", giving "qtbase_ko". Installation is tried only after a successful
        // load.
        if (!translator->load(QStringLiteral("qtbase_") + kCurrentLocaleName.left(2), folder)
            || !QCoreApplication::installTranslator(translator)) {
            LoggerHandler().Warn(QStringLiteral("QT_TRANSLATIONS_NOT_FOUND"), folder);
            delete translator;
            return false;
        }
        return true;
    }();
    return installed;
}
