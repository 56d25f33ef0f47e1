#pragma once

// Helpers for the texts the program sends: operation variables set at dotted JSON paths, the
// escaped operation text of a request body, Unix-millisecond times, server URLs and the shared
// fluent JSON text writer. The path setters and conversions keep no state and may run on any
// thread; the shared writer (JsonUtil) is for the GUI thread only.
//
// Numbers are written in the C locale ('.'), doubles with up to 15 significant digits.

#include "UTypes.Base.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Dotted paths. "a.b.c" walks (or makes) the objects "a" and "b" and writes "c". A value of
// another kind in the way is replaced by an object; an object already there keeps its pairs.
// An empty path or an empty last key writes nothing. Nothing here raises: a failure leaves the
// pair missing.

// Writes AValue at the path, replacing a pair already there (the new pair goes to the end):
// 32/64-bit integers, floats and doubles as numbers, booleans as true/false, a QDateTime as
// Unix milliseconds (local offset of the moment), strings and every other kind as a JSON string
// of the value's text (unassigned and null give ""). TDateTime values are plain doubles: write
// them with SetJsonPathDateTime.
void SetJsonPathValue(nlohmann::ordered_json &AJson, const QString &APath, const QVariant &AValue);
// Writes a local date-time as Unix milliseconds (DateTimeToUnixMs), replacing a pair.
void SetJsonPathDateTime(nlohmann::ordered_json &AJson, const QString &APath, TDateTime AValue);
// Put the value at the path unless the last key is already there (then the old pair stays).
void SetJsonPathObject(nlohmann::ordered_json &AJson, const QString &APath,
                       nlohmann::ordered_json AObject);
void SetJsonPathNull(nlohmann::ordered_json &AJson, const QString &APath);
void SetJsonPathArray(nlohmann::ordered_json &AJson, const QString &APath,
                      nlohmann::ordered_json AArray);
// Arrays of strings or integers, replacing a pair already there; no values give [].
void SetJsonPathStringArray(nlohmann::ordered_json &AJson, const QString &APath,
                            const QStringList &AValues);
void SetJsonPathIntegerArray(nlohmann::ordered_json &AJson, const QString &APath,
                             const QList<int> &AValues);
// [[AKeys[0], AValues[0]], ...] unless the last key is already there; empty AKeys writes
// nothing (the objects on the way are made all the same).
void SetJsonPathPairArray(nlohmann::ordered_json &AJson, const QString &APath,
                          const QStringList &AKeys, const QStringList &AValues);

// One pair of the object itself, replacing (and moving to the end) a pair of that name. An
// empty key or a value that is not an object appends nothing.
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey, const QString &AValue);
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey, const char *AValue);
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey, double AValue);
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey, int AValue);
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey, long AValue);
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey, long long AValue);
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey, bool AValue);
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey,
                      const QStringList &AValues);
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey,
                      const QList<int> &AValues);
void AddOrReplaceDateTimePair(nlohmann::ordered_json &AJson, const QString &AKey, TDateTime AValue);
// The general form: replaces (moving to the end) or appends a ready JSON value.
void AddOrReplacePair(nlohmann::ordered_json &AJson, const QString &AKey,
                      nlohmann::ordered_json AValue);

// ---------------------------------------------------------------------------------------------
// Local time <-> Unix milliseconds through the local offset in force at that moment (daylight
// saving included). An ambiguous local time counts as standard time; a local time that does not
// exist (in a daylight-saving gap) raises EConvertError. The result is rounded to the
// millisecond (ties to even).
[[nodiscard]] double DateTimeToUnixMs(TDateTime ADateTime);
// No rounding.
[[nodiscard]] TDateTime UnixMsToDateTime(double AMs);

// The text escaped as the content of a JSON string: backslash, double quote, CR, LF, tab and
// every other control character; any text gives valid JSON string content.
[[nodiscard]] QString EscapeGraphQLString(const QString &AText);

// scheme + "://" + host + (":" + port unless http on 80) + "/" + path + "?" + query. An empty
// scheme follows from the port (20 ftp, 80 http, 443 https, 587 smtp; other ports raise
// "Unknown protocol."); a host with "://" raises.
[[nodiscard]] QString BuildUrl(const QString &AHost, int APort, const QString &AScheme,
                               const QString &APath, const QString &AQuery);

// ---------------------------------------------------------------------------------------------

// A fluent writer of compact JSON text: every call writes the next token and returns the
// writer. Calls out of order (closing what is not open, a pair outside an object, an element
// outside an array) raise Exception.
class TJson final
{
public:
    TJson() = default;

    TJson &Add(const QString &AValue);
    TJson &Add(const char *AValue) { return Add(QString::fromUtf8(AValue)); }
    TJson &Add(int AValue) { return AddRaw(QString::number(AValue)); }
    TJson &Add(unsigned AValue) { return AddRaw(QString::number(AValue)); }
    TJson &Add(long long AValue) { return AddRaw(QString::number(AValue)); }
    TJson &Add(unsigned long long AValue) { return AddRaw(QString::number(AValue)); }
    TJson &Add(long AValue) { return AddRaw(QString::number(AValue)); }
    TJson &Add(unsigned long AValue) { return AddRaw(QString::number(AValue)); }
    TJson &Add(float AValue) { return Add(static_cast<double>(AValue)); }
    TJson &Add(double AValue);
    TJson &Add(bool AValue)
    {
        return AddRaw(AValue ? QStringLiteral("true") : QStringLiteral("false"));
    }
    TJson &Add(QChar AValue) { return Add(QString(AValue)); }
    TJson &Add(std::uint8_t AValue) { return AddRaw(QString::number(AValue)); }
    TJson &Add(const QUuid &AValue) { return Add(AValue.toString(QUuid::WithBraces).toUpper()); }
    // Binary bytes as base-64 text.
    TJson &Add(const QByteArray &AValue) { return Add(QString::fromLatin1(AValue.toBase64())); }
    TJson &Add(const QVariant &AValue);
    // A local date-time as "yyyy-MM-ddTHH:mm:ss.zzz".
    TJson &AddDateTime(TDateTime AValue);

    template <typename TValue> TJson &Add(const QString &AKey, const TValue &AValue)
    {
        WriteKey(AKey);
        return Add(AValue);
    }
    TJson &Add(const QString &AKey, const char *AValue)
    {
        WriteKey(AKey);
        return Add(AValue);
    }
    TJson &AddDateTime(const QString &AKey, TDateTime AValue)
    {
        WriteKey(AKey);
        return AddDateTime(AValue);
    }

    TJson &AddNull();
    TJson &AddNull(const QString &AKey);
    TJson &AddUndefined();
    TJson &AddUndefined(const QString &AKey);

    TJson &BeginObject();
    TJson &BeginObject(const QString &AKey);
    TJson &BeginArray();
    TJson &BeginArray(const QString &AKey);
    TJson &EndObject();
    TJson &EndArray();

    // Drops the text and the nesting when something was begun.
    TJson &Clear();
    // The text so far; AIndented switches indentation on or off for what is written after.
    [[nodiscard]] QString ToString(bool AIndented = false);

private:
    struct TLevel
    {
        bool IsObject = false;
        int Count = 0;
        bool KeyPending = false;
    };

    TJson &AddRaw(const QString &AToken);
    void WriteKey(const QString &AKey);
    void BeforeValue();
    void Open(bool AIsObject);
    void Close(bool AIsObject);
    void NewLine(int ALevel);

    QString FText;
    std::vector<TLevel> FLevels;
    bool FStarted = false;
    bool FIndented = false;
};

// Holder of the program's one shared writer.
class TJsonUtil final
{
public:
    TJsonUtil();
    // The shared writer, emptied. A caller that keeps writing after another caller obtained it
    // writes into the other's text.
    TJson &Jsons();

private:
    std::unique_ptr<TJson> FJson;
};

// The shared holder, made on first use; GUI thread only.
[[nodiscard]] TJsonUtil *JsonUtil();
