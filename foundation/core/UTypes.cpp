/*
 * Converts the shared value types to and from text and JSON. FloatToStrGeneral and TryStrToFloatC
 * carry numbers through text and the coordinate methods build on them, while JsonFloat chooses
 * between an integer and a rounded fraction for JSON. Server errors come in as a JSON array:
 * TGqlErrors::Initialize empties the list, ReadError flattens each element into four strings, and
 * the lookups then search one chosen field through the helpers at the top. TGraphqlObject reads
 * its fields key by key and writes them back. Nothing here keeps state between calls; results live
 * in the caller's objects.
 */
#include "UChecks.h"
#include "UTypes.Messages.h"
#include "UTypes.Model.h"

#include <charconv>
#include <cmath>

using json = nlohmann::ordered_json;

namespace {

QString Utf8View(std::string_view AText)
{
    return QString::fromUtf8(AText.data(), static_cast<qsizetype>(AText.size()));
}

// A JSON string is taken without quotes; anything else becomes its compact JSON text, so 42 gives
// "42" and null gives "null", not an empty string. Without the string test, dump() would put
// quotes around every text and the exact comparisons elsewhere would fail.
QString JsonText(const json &AValue)
{
    if (AValue.is_string())
        return QString::fromStdString(AValue.get_ref<const std::string &>());
    return QString::fromStdString(AValue.dump());
}

// The member pointer picks the field, so one loop serves code, category and message. An empty
// AText is not refused: it matches an error whose field was left empty.
bool HasField(const QList<TGqlError> &AErrors, QString TGqlError::*AField, const QString &AText)
{
    for (const TGqlError &error : AErrors) {
        if (error.*AField == AText)
            return true;
    }
    return false;
}

bool HasFieldContaining(const QList<TGqlError> &AErrors, QString TGqlError::*AField,
                        const QString &AText)
{
    // QString::contains finds an empty text in every string, so without this test an empty search
    // would match any non-empty error list.
    if (AText.isEmpty())
        return false;
    for (const TGqlError &error : AErrors) {
        if ((error.*AField).contains(AText, Qt::CaseSensitive))
            return true;
    }
    return false;
}

// Returns a copy, so changing it leaves the list alone. When nothing matches, the result is an
// error with four empty strings; a caller that must tell the two apart asks the matching Has
// method first.
TGqlError FirstWithField(const QList<TGqlError> &AErrors, QString TGqlError::*AField,
                         const QString &AText)
{
    for (const TGqlError &error : AErrors) {
        if (error.*AField == AText)
            return error;
    }
    return TGqlError{};
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString FloatToStrGeneral(double AValue)
{
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Also catches negative zero, which compares equal to 0.0 and would otherwise be written as
    // "-0".
    if (AValue == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    // Precision 15 drops the binary noise of a double: 0.1 + 0.2 comes out as "0.3". The general
    // format drops trailing zeros and turns to an exponent below 1e-4 or from 1e15 on, so 1e15
    // arrives here as "1e+15".
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), AValue, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    // "1e-06" -> "1E-6", "1e+20" -> "1E20"
    const auto e = text.find('e');
    if (e != std::string::npos) {
        std::string mantissa = text.substr(0, e);
        std::string exponent = text.substr(e + 1);
        bool negative = false;
        if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
            negative = exponent[0] == '-';
            exponent.erase(0, 1);
        }
        // Stops at the last digit, so an exponent never becomes empty: "06" turns into "6", and
        // "20" has no leading zero to lose.
        while (exponent.size() > 1 && exponent[0] == '0')
            exponent.erase(0, 1);
        text = mantissa + "E" + (negative ? "-" : "") + exponent;
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool TryStrToFloatC(QStringView AText, double &AValue)
{
    const QStringView trimmed = AText.trimmed();
    // The limit matches the buffer below, 64 characters and a closing zero, so the copy loop needs
    // no bounds test of its own.
    if (trimmed.isEmpty() || trimmed.size() > 64)
        return false;
    char buffer[65] = {};
    qsizetype length = 0;
    for (QChar ch : trimmed) {
        if (ch.unicode() > 0x7f)
            return false;
        buffer[length++] = static_cast<char>(ch.unicode());
    }
    const char *begin = buffer;
    const char *end = buffer + length;
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here. A lone "+"
    // then leaves nothing to parse and is refused.
    if (*begin == '+')
        ++begin;
    if (begin == end)
        return false;
    double value = 0.0;
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // All of the text has to be used up: "1,5" stops at the comma and fails. from_chars also reads
    // "inf" and "nan", which the last test refuses. AValue is written only after this point, so a
    // failed call leaves the caller's value as it was.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return false;
    AValue = value;
    return true;
}

double StrToFloatDefC(QStringView AText, double ADefault)
{
    double value = 0.0;
    return TryStrToFloatC(AText, value) ? value : ADefault;
}

json JsonFloat(double AValue)
{
    if (!std::isfinite(AValue))
        return json(nullptr);
    // Whole, and exact as an integer: from 2^53 on every double is whole, and an id read as such
    // (UFendixModel.JsonStream.cpp) must go back as that number, not as its 15-digit rounding.
    if (AValue == std::trunc(AValue) && AValue >= -kInt64End && AValue < kInt64End)
        return json(static_cast<std::int64_t>(AValue));
    // Starts exactly where the signed range above ends, so no whole value falls between the two
    // branches. Negative values never get here.
    if (AValue == std::trunc(AValue) && AValue >= kInt64End && AValue < 2 * kInt64End)
        return json(static_cast<std::uint64_t>(AValue));
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof(buffer), AValue, std::chars_format::general, 15);
    // Reading the 15-digit text back gives the double nearest to the shortened number, so
    // 0.30000000000000004 goes out as 0.3.
    double rounded = AValue;
    std::from_chars(buffer, written.ptr, rounded);
    // A value that is whole at 15 digits (114.99999999999999 is 115) has no fraction on the
    // wire.
    if (rounded == std::trunc(rounded) && std::fabs(rounded) < 9007199254740992.0)
        return json(static_cast<std::int64_t>(rounded));
    return json(rounded);
}

// ---------------------------------------------------------------------------------------------

QString CategoryLabel(TCategoryCode ACode)
{
    // A negative ordinal becomes a huge unsigned number in this cast, so the single upper bound
    // test also covers values below zero.
    const auto index = static_cast<std::size_t>(ACode);
    return index < kCategoryLabels.size() ? Utf8View(kCategoryLabels[index]) : QString();
}

QString WidgetMessageName(TWidgetMessageType AType)
{
    const auto index = static_cast<std::size_t>(AType);
    return index < kWidgetMessageNames.size() ? Utf8View(kWidgetMessageNames[index]) : QString();
}

int GoodsPriceDepositKindIndex(QStringView AKind)
{
    // Index 0 holds the empty string and doubles as the answer for an unknown kind, so the search
    // starts at 1: "GOODS_PRICE_REFUND" gives 2, while "" and "goods_price_refund" give 0.
    for (std::size_t i = 1; i < kGoodsPriceDepositKinds.size(); ++i) {
        const std::string_view kind = kGoodsPriceDepositKinds[i];
        if (AKind == QLatin1String(kind.data(), static_cast<qsizetype>(kind.size())))
            return static_cast<int>(i);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------

QString TCoordinate::ToString() const
{
    return FloatToStrGeneral(Latitude) + QLatin1Char(';') + FloatToStrGeneral(Longitude);
}

void TCoordinate::FromString(QStringView AValue)
{
    const QList<QStringView> parts = AValue.split(QLatin1Char(';'));
    // Both fields are set on every path, so no old position survives a bad text. "37.5" gives 0,0,
    // "abc;127" gives 0,127, and parts after the second are ignored.
    if (parts.size() < 2) {
        Latitude = 0.0;
        Longitude = 0.0;
        return;
    }
    Latitude = StrToFloatDefC(parts.at(0), 0.0);
    Longitude = StrToFloatDefC(parts.at(1), 0.0);
}

json TCoordinate::ToJson() const
{
    json result = json::object();
    result["latitude"] = FloatToStrGeneral(Latitude).toStdString();
    result["longitude"] = FloatToStrGeneral(Longitude).toStdString();
    return result;
}

// ---------------------------------------------------------------------------------------------

void TOrderHistoryExtraCharges::Add(const QString &AExtraChargeType)
{
    FExtraChargeList.append(TOrderHistoryExtraCharge{AExtraChargeType, 0, 0});
}

bool TOrderHistoryExtraCharges::Exist(const QString &AExtraChargeType) const
{
    for (const TOrderHistoryExtraCharge &charge : FExtraChargeList) {
        if (charge.ChargeType == AExtraChargeType)
            return true;
    }
    return false;
}

void TMapLocation::Clear()
{
    RoadAddress.clear();
    JibunAddress.clear();
    Coordinate = TCoordinate{};
    ChangeSearchType = false;
}

// ---------------------------------------------------------------------------------------------

TGqlError TGqlErrors::AddError(const QString &ACategory, const QString &ACode,
                               const QString &AMessage, const QString &AContent)
{
    // The caller receives a copy of the new entry; editing it does not change the one in the list.
    Errors.append(TGqlError::Create(ACategory, ACode, AMessage, AContent));
    return Errors.last();
}

bool TGqlErrors::HasCode(const QString &ACode) const
{
    return HasField(Errors, &TGqlError::Code, ACode);
}

bool TGqlErrors::HasCategory(const QString &ACategory) const
{
    return HasField(Errors, &TGqlError::Category, ACategory);
}

bool TGqlErrors::HasMessage(const QString &AMessage) const
{
    return HasField(Errors, &TGqlError::Message, AMessage);
}

bool TGqlErrors::HasCodeContains(const QString &AText) const
{
    return HasFieldContaining(Errors, &TGqlError::Code, AText);
}

bool TGqlErrors::HasCategoryContains(const QString &AText) const
{
    return HasFieldContaining(Errors, &TGqlError::Category, AText);
}

bool TGqlErrors::HasMessageContains(const QString &AText) const
{
    return HasFieldContaining(Errors, &TGqlError::Message, AText);
}

TGqlError TGqlErrors::GetError(int AIndex) const
{
    DALVENOR_CHECK(AIndex >= 0 && AIndex < Count(), return {});
    return Errors.at(AIndex);
}

TGqlError TGqlErrors::GetErrorByCode(const QString &ACode) const
{
    return FirstWithField(Errors, &TGqlError::Code, ACode);
}

TGqlError TGqlErrors::GetErrorByCategory(const QString &ACategory) const
{
    return FirstWithField(Errors, &TGqlError::Category, ACategory);
}

void TGqlErrors::Initialize(const json &AJson)
{
    // Cleared before the type test, so a reply without an error array also removes the errors of
    // an earlier one.
    Errors.clear();
    if (!AJson.is_array())
        return;
    Errors.reserve(static_cast<qsizetype>(AJson.size()));
    for (const json &element : AJson)
        Errors.append(ReadError(element));
}

TGqlError TGqlErrors::ReadError(const json &AElement)
{
    TGqlError error;
    if (AElement.is_object()) {
        const auto extensions = AElement.find("extensions");
        if (extensions != AElement.end() && extensions->is_object()) {
            // This code is only a first choice: a code in "convertedError", or an "errorCode" in
            // "exception", replaces it below.
            if (const auto code = extensions->find("code"); code != extensions->end())
                error.Code = JsonText(*code);
            const auto converted = extensions->find("convertedError");
            if (converted != extensions->end() && converted->is_object()) {
                if (const auto it = converted->find("category"); it != converted->end())
                    error.Category = JsonText(*it);
                // Once "convertedError" is an object, the element's own "message" and the
                // "exception" block are not consulted, even if this object lacks one of the three
                // keys.
                if (const auto it = converted->find("code"); it != converted->end())
                    error.Code = JsonText(*it);
                if (const auto it = converted->find("message"); it != converted->end())
                    error.Message = JsonText(*it);
            } else {
                // With {"message":"m","extensions":{"code":"A","exception":{"errorCode":"B"}}} the
                // result has Message "m" and Code "B". Without an "exception" object Code stays
                // "A".
                if (const auto it = AElement.find("message"); it != AElement.end())
                    error.Message = JsonText(*it);
                const auto exception = extensions->find("exception");
                if (exception != extensions->end() && exception->is_object()) {
                    if (const auto it = exception->find("category"); it != exception->end())
                        error.Category = JsonText(*it);
                    if (const auto it = exception->find("errorCode"); it != exception->end())
                        error.Code = JsonText(*it);
                }
            }
        }
    }
    // Set for every shape of element. One without an "extensions" object, or one that is not an
    // object at all, leaves the other three fields empty, and this text is then the only trace of
    // the error.
    error.Content = QString::fromStdString(AElement.dump());
    return error;
}

// ---------------------------------------------------------------------------------------------

void TGraphqlObject::FromJson(const json &AJson)
{
    if (!AJson.is_object())
        return;
    if (const auto it = AJson.find("queryId"); it != AJson.end())
        QueryId = JsonText(*it);
    if (const auto it = AJson.find("operationName"); it != AJson.end())
        OperationName = JsonText(*it);
    // The names are matched exactly and in upper case; "query" is treated like an unknown name.
    if (const auto it = AJson.find("objectType"); it != AJson.end()) {
        const QString type = JsonText(*it);
        if (type == QLatin1String("QUERY"))
            ObjectType = TGraphQlObjectType::gotQuery;
        else if (type == QLatin1String("MUTATION"))
            ObjectType = TGraphQlObjectType::gotMutation;
        else if (type == QLatin1String("FRAGMENT"))
            ObjectType = TGraphQlObjectType::gotFragment;
    }
    if (const auto it = AJson.find("resultTypeName"); it != AJson.end())
        ResultTypeName = JsonText(*it);
    if (const auto it = AJson.find("code"); it != AJson.end())
        Code = JsonText(*it);
    // The text "true" or the number 1 is ignored and leaves the flag as it was.
    if (const auto it = AJson.find("isAccessTokenRequired"); it != AJson.end() && it->is_boolean())
        IsAccessTokenRequired = it->get<bool>();
}

json TGraphqlObject::ToJson() const
{
    json result = json::object();
    result["queryId"] = QueryId.toStdString();
    result["operationName"] = OperationName.toStdString();
    switch (ObjectType) {
    case TGraphQlObjectType::gotQuery:
        result["objectType"] = "QUERY";
        break;
    case TGraphQlObjectType::gotMutation:
        result["objectType"] = "MUTATION";
        break;
    case TGraphQlObjectType::gotFragment:
        result["objectType"] = "FRAGMENT";
        break;
    // No key is written for an unknown type, so FromJson on a fresh object arrives at gotUnknown
    // again.
    case TGraphQlObjectType::gotUnknown:
        break;
    }
    result["resultTypeName"] = ResultTypeName.toStdString();
    result["code"] = Code.toStdString();
    result["isAccessTokenRequired"] = IsAccessTokenRequired;
    return result;
}
