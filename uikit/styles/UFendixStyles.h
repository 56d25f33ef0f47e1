#pragma once

#include "UComponentTypes.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

// Style sets: JSON documents of nested style items, each named by its style id. A nested item
// inherits every property it does not define from its enclosing items. Sets are parsed once,
// on the first lookup, from the program's "style_*" resources, and kept until the program ends.
//
// GUI thread only.

// A dotted key path split once, for lookups in a loop.
struct TStyleKey
{
    explicit TStyleKey(const QString &APath);
    QString Path;
    std::vector<std::string> Parts;
};

// One style item. Its getters look in the item first, then in its enclosing items (the first
// hit wins; a value found is final even when its type is wrong).
class TStyleItem final
{
public:
    TStyleItem(const TStyleItem *AParent, const QString &AId, const nlohmann::ordered_json *AObj);

    [[nodiscard]] QString Id() const { return FId; }
    [[nodiscard]] const TStyleItem *Parent() const { return FParent; }
    [[nodiscard]] const nlohmann::ordered_json &Object() const { return *FObj; }

    [[nodiscard]] bool ExistStyle(const QString &APath) const;
    [[nodiscard]] QString GetString(const QString &APath) const;
    [[nodiscard]] int GetInteger(const QString &APath) const;
    [[nodiscard]] double GetDouble(const QString &APath) const;
    [[nodiscard]] bool GetBoolean(const QString &APath) const;
    // "#RRGGBB"; anything unreadable gives black.
    [[nodiscard]] QColor GetColor(const QString &APath) const;
    [[nodiscard]] TFontStyles GetFontStyles(const QString &APath) const;
    [[nodiscard]] Qt::PenStyle GetPenStyle(const QString &APath) const;

    // The value at APath in this item or the nearest enclosing one; nullptr when none.
    [[nodiscard]] const nlohmann::ordered_json *Find(const QString &APath) const;
    [[nodiscard]] const nlohmann::ordered_json *Find(const TStyleKey &AKey) const;

    // The readings of one found value, as the getters make them.
    [[nodiscard]] static QString StringOf(const nlohmann::ordered_json &AValue);
    [[nodiscard]] static int IntegerOf(const nlohmann::ordered_json &AValue);
    [[nodiscard]] static double DoubleOf(const nlohmann::ordered_json &AValue);
    [[nodiscard]] static QColor ColorOf(const nlohmann::ordered_json &AValue);
    [[nodiscard]] static TFontStyles FontStylesOf(const nlohmann::ordered_json &AValue);
    [[nodiscard]] static Qt::PenStyle PenStyleOf(const nlohmann::ordered_json &AValue);

private:
    const TStyleItem *FParent;
    QString FId;
    const nlohmann::ordered_json *FObj; // owned by the set's document
};

// Reads a colour text: trimmed, lower-cased, every '#' removed, then three hexadecimal bytes
// red, green, blue. Any conversion error gives black.
[[nodiscard]] QColor ParseStyleColor(const QString &AText);

// One style set: the parsed document and the flat table of its items.
class TFendixStyle final
{
public:
    // Takes the document and parses it. Throws std::runtime_error on a style id that is not
    // unique in the document.
    [[nodiscard]] static std::unique_ptr<TFendixStyle> LoadStyle(nlohmann::ordered_json AObj);

    [[nodiscard]] const TStyleItem *GetStyleItem(const QString &AId) const;
    [[nodiscard]] QStringList Ids() const;
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }

private:
    TFendixStyle() = default;
    void ParseStyles(const nlohmann::ordered_json &AObj, const TStyleItem *AParent);

    nlohmann::ordered_json FObj;
    std::vector<std::unique_ptr<TStyleItem>> FItems;
    QHash<QString, const TStyleItem *> FIndex;
};

// The registry of style sets by lower-case name ("default", "dark").
class TFendixStyles final
{
public:
    // Loads every resource whose lower-cased name begins with "style_"; the set's name is the
    // rest of that name. Throws std::runtime_error when a resource does not parse.
    void LoadFromHost();
    // Registers a set directly (tests and tools).
    void AddStyle(const QString &ASetName, std::unique_ptr<TFendixStyle> AStyle);

    [[nodiscard]] const TFendixStyle *GetStyleSet(const QString &ASetName) const;
    // The item AId of set ASetName; nullptr when either is absent or the lookup fails.
    [[nodiscard]] const TStyleItem *GetStyle(const QString &ASetName, const QString &AId) const;
    [[nodiscard]] QStringList SetNames() const;

private:
    std::vector<std::pair<QString, std::unique_ptr<TFendixStyle>>> FStyleList;
};

// The registry, loaded on the first call. A failed load throws to the caller and is tried
// again on the next call.
[[nodiscard]] TFendixStyles &FendixStyles();
// Frees the registry (program end; tests that change the host's resources).
void FreeFendixStyles();

inline constexpr const char *kStyleLoadFailedMessage =
    "Style 을 불러오는 데 실패했습니다. 스타일 정의를 확인하여 주세요.";
