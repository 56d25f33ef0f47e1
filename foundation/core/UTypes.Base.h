#pragma once

// The program's basic vocabulary: date-time values, the root object and the exceptions, numbers
// as text in the C locale and the small value records every layer shares. Holds no state.

#include "ULifetimes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>

// Date-times are local wall-clock values counted in days since 1899-12-30 00:00; the fraction
// is the time of day. Unix time 0 is day 25569 (UTC).
using TDateTime = double;

constexpr TDateTime kUnixDateDelta = 25569.0;
constexpr double kSecsPerDay = 86400.0;
constexpr double kMSecsPerDay = 86400000.0;

// 2^63, exact as a double: the first whole number a signed 64-bit integer no longer holds.
constexpr double kInt64End = 9223372036854775808.0;
// A time's milliseconds held within +-kTimeMsLimit (4e18: some hundred million years either way)
// fit a signed 64-bit integer, and so does the difference of any two of them.
constexpr double kTimeMsLimit = 4.0e18;

// Root of the program's non-Qt objects (records and record lists). Senders of the record
// callbacks are TObject pointers; a receiver casts them to the class it expects.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;

    // Expires when this object is destroyed; code that may outlive the object (a reply arriving
    // later) keeps the token and checks it before touching the object. GUI thread only.
    [[nodiscard]] TLifetimeToken LifetimeToken() const { return FLifetime.Token(); }

protected:
    // Ends the object's life without freeing it (a record kept for reuse): every token handed out
    // so far expires, as it would at destruction.
    void EndLifetime() { FLifetime.Expire(); }

private:
    TLifetime FLifetime;
};

// Base of the program's exceptions: a message in UTF-16 and a class name for the log.
class Exception : public std::exception
{
public:
    explicit Exception(QString AMessage) : FMessage(std::move(AMessage)), FUtf8(FMessage.toUtf8())
    {
    }
    [[nodiscard]] const QString &Message() const { return FMessage; }
    [[nodiscard]] const char *what() const noexcept override { return FUtf8.constData(); }
    [[nodiscard]] virtual const char *ClassName() const { return "Exception"; }

private:
    QString FMessage;
    QByteArray FUtf8;
};

class EInvalidOperation : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] const char *ClassName() const override { return "EInvalidOperation"; }
};

class EArgumentOutOfRangeException : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] const char *ClassName() const override { return "EArgumentOutOfRangeException"; }
};

class EConvertError : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] const char *ClassName() const override { return "EConvertError"; }
};

class EVariantError : public Exception
{
public:
    using Exception::Exception;
    [[nodiscard]] const char *ClassName() const override { return "EVariantError"; }
};

// General format: up to 15 significant digits, '.' as decimal point, no fraction for an
// integral value ("37.5", "127", "1E-5" style exponent only for very small or large values).
[[nodiscard]] QString FloatToStrGeneral(double AValue);

// Parses a decimal number with '.' as decimal point; leading and trailing blanks are allowed.
[[nodiscard]] bool TryStrToFloatC(QStringView AText, double &AValue);

[[nodiscard]] double StrToFloatDefC(QStringView AText, double ADefault);

// A JSON number in the general form: an integral value (below 2^64 in magnitude) as that integer
// exactly, any other value rounded to 15 significant digits. Not finite -> null.
[[nodiscard]] nlohmann::ordered_json JsonFloat(double AValue);

using TArrayInteger = QList<int>;

using TArrayString = QStringList;

// A map position. Its text form is "latitude;longitude", numbers in the C locale.
struct TCoordinate
{
    double Latitude = 0.0;
    double Longitude = 0.0;

    [[nodiscard]] static TCoordinate Create(double ALatitude, double ALongitude)
    {
        return TCoordinate{ALatitude, ALongitude};
    }
    // Latitude text, ";", longitude text; each in the general number format.
    [[nodiscard]] QString ToString() const;
    // Splits at ";": fewer than two parts give 0,0; a part that does not parse gives 0.
    void FromString(QStringView AValue);
    // {"latitude": "<text>", "longitude": "<text>"}: both numbers as JSON strings.
    [[nodiscard]] nlohmann::ordered_json ToJson() const;

    bool operator==(const TCoordinate &) const = default;
};

// One named block of log metadata.
struct TLogMetaData
{
    QString Key;
    nlohmann::ordered_json Value = nlohmann::ordered_json::object();
};
