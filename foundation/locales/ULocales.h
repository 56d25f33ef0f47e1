#pragma once

#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class TResourceUtil;

// One locale table: a JSON object of nested objects whose leaves are texts, addressed by dotted
// paths ("text.Orders.Commons.PickupSoon"). A table from the resources is read at its first
// lookup (the program looks up one of the tables it ships), once for every thread; read-only
// after that: lookups may run on any thread. A lookup walks the table's ordered maps, so each
// path's text is remembered once found (under a lock of its own, at most 4096 of them).
class TLocaleItem final
{
public:
    // The table of the enciphered resource AResName of the program's resources.
    TLocaleItem(QString ALocale, QString AResName);
    // The table of the resource AResName of AResources.
    TLocaleItem(QString ALocale, QString AResName, const TResourceUtil &AResources);
    ~TLocaleItem();
    // Builds the table from the given JSON text (a text that does not parse gives no table).
    [[nodiscard]] static std::unique_ptr<TLocaleItem> FromText(QString ALocale, QString AResName,
                                                               const QString &ATableText);

    // The text at APath: a string as its text, a number or Boolean as its JSON text, anything
    // else (an object, an array, nothing) empty. A malformed path (an empty part) is logged as
    // a warning "UNKNOWN_LOCALE_VALUE" and gives empty text.
    [[nodiscard]] QString GetLocaleValue(const QString &APath) const;

    [[nodiscard]] const QString &Locale() const { return FLocale; }
    [[nodiscard]] const QString &ResName() const { return FResName; }
    [[nodiscard]] bool HasTable() const { return Table() != nullptr; }

private:
    TLocaleItem(QString ALocale, QString AResName, std::nullptr_t);
    void Parse(const QString &ATableText) const;
    // The table, read from FSource at the first call; nullptr when there is none.
    [[nodiscard]] const nlohmann::ordered_json *Table() const;

    QString FResName;
    QString FLocale;
    std::unique_ptr<TResourceUtil> FSource; // where the table is read; none for a given text
    mutable std::once_flag FRead;
    mutable std::optional<nlohmann::ordered_json> FObj;
    mutable std::mutex FTextsLock;
    // Path -> text of every lookup that gave its answer without an error, an empty text too
    // (a path that leads nowhere, even one with an empty part past where the walk stopped). A
    // path that raised the malformed-path warning is not kept: it is logged each time it is asked.
    mutable QHash<QString, QString> FTexts;
};

// Every locale table that ships with the program: one item per resource whose name begins with
// "locales_" (matched without regard to case), in the order the resources are listed. The
// current locale is always "kokr". Read-only after loading.
class TLocales final
{
public:
    // Loads the program's locale resources.
    TLocales();
    // Loads the locale resources of AResources.
    explicit TLocales(const TResourceUtil &AResources);

    // The item of CurrentLocaleName(), or nullptr when that table does not ship.
    [[nodiscard]] TLocaleItem *Current() const;
    [[nodiscard]] static QString CurrentLocaleName();
    // The first item whose locale equals ALocale exactly (case-sensitive), or nullptr.
    [[nodiscard]] TLocaleItem *GetLocaleItem(const QString &ALocale) const;
    [[nodiscard]] const std::vector<std::unique_ptr<TLocaleItem>> &Items() const { return FList; }

private:
    void Load(const TResourceUtil &AResources);

    std::vector<std::unique_ptr<TLocaleItem>> FList;
};

// The shared instance, created on first use (thread-safe); each table is read at its first lookup.
[[nodiscard]] TLocales &Locales();

// The current locale's text at APath; empty when there is no current table.
[[nodiscard]] QString LocaleText(const QString &APath);
// The text of the key APrefix + ACode, where ACode is a code of a server reply
// ("messages.deliveryRejected." + "INSUFFICIENT_DEPOSIT"). Empty when the code is not made of
// upper-case letters, digits and "_" only (a reply never reaches another part of the table) or
// the key has no text.
[[nodiscard]] QString LocaleTextWithCode(const QString &APrefix, const QString &ACode);

// Installs Qt's own translations of the current locale's language (the texts of Qt's dialogs,
// such as the save dialog's lists and side panel) from Qt's translations folder. Once per
// process, after the application object exists; false when they are not installed (Qt's texts
// then stay English).
bool InstallQtTranslations();
