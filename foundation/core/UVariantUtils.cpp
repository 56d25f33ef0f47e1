/*
 * Sorts a QVariant into one of six kinds and builds equality, ordering and typed reads on that
 * classification. VarKind comes first in VarEquals, VarCompare and the conversions, which then
 * switch on its result; both comparisons share CompareNumbers for numbers. Conversions never
 * report a failed read: unreadable input falls back to zero, false or text, while VarCompare
 * throws for kinds it cannot order. No state is kept between calls.
 */
#include "UVariantUtils.h"

#include <cmath>
#include <limits>

namespace {

bool IsIntegralType(int AType)
{
    switch (AType) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloatType(int AType)
{
    return AType == QMetaType::Double || AType == QMetaType::Float;
}

// Integers are compared as qlonglong because a double cannot tell all of them apart:
// 9007199254740993 and 9007199254740992 would come out equal. ULongLong takes the double path,
// since its upper half does not fit qlonglong.
int CompareNumbers(const QVariant &ALeft, const QVariant &ARight)
{
    const int left = ALeft.metaType().id();
    const int right = ARight.metaType().id();
    if (IsIntegralType(left) && IsIntegralType(right) && left != QMetaType::ULongLong
        && right != QMetaType::ULongLong) {
        const qlonglong a = ALeft.toLongLong();
        const qlonglong b = ARight.toLongLong();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const double a = ALeft.toDouble();
    const double b = ARight.toDouble();
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The pointer refers to the variant's own storage, so it must not outlive or survive a change of
// AValue. Callers dereference it unchecked because they have already seen TVarKind::String, which
// VarKind gives under the same type test.
const QString *StringData(const QVariant &AValue)
{
    return AValue.metaType().id() == QMetaType::QString
               ? static_cast<const QString *>(AValue.constData())
               : nullptr;
}

} // namespace

TVarKind VarKind(const QVariant &AValue)
{
    if (!AValue.isValid())
        return TVarKind::Unassigned;
    const int type = AValue.metaType().id();
    if (type == QMetaType::Nullptr)
        return TVarKind::Null;
    if (IsIntegralType(type) || IsFloatType(type))
        return TVarKind::Number;
    // A variant holding a null QString is still a String, not Null.
    if (type == QMetaType::QString)
        return TVarKind::String;
    if (type == QMetaType::Bool)
        return TVarKind::Boolean;
    return TVarKind::Other;
}

bool VarIsNullValue(const QVariant &AValue)
{
    return AValue.isValid() && AValue.metaType().id() == QMetaType::Nullptr;
}

QVariant VarNull()
{
    return QVariant::fromValue(nullptr);
}

bool VarEquals(const QVariant &ALeft, const QVariant &ARight)
{
    const TVarKind left = VarKind(ALeft);
    const TVarKind right = VarKind(ARight);
    // Past this point one switch on the left kind covers both values. No conversion is tried, so 1
    // differs from both "1" and true.
    if (left != right)
        return false;
    switch (left) {
    case TVarKind::Unassigned:
    case TVarKind::Null:
        return true;
    case TVarKind::Number:
        return CompareNumbers(ALeft, ARight) == 0;
    case TVarKind::String:
        return *StringData(ALeft) == *StringData(ARight);
    case TVarKind::Boolean:
        return ALeft.toBool() == ARight.toBool();
    case TVarKind::Other:
        return ALeft == ARight;
    }
    return false;
}

bool VarSame(const QVariant &ALeft, const QVariant &ARight)
{
    return VarEquals(ALeft, ARight);
}

int VarCompare(const QVariant &ALeft, const QVariant &ARight)
{
    const TVarKind left = VarKind(ALeft);
    const TVarKind right = VarKind(ARight);
    // Must precede the mismatch check below, so that unassigned sorts under any kind, Other
    // included, instead of throwing.
    if (left == TVarKind::Unassigned || right == TVarKind::Unassigned) {
        if (left == right)
            return 0;
        return left == TVarKind::Unassigned ? -1 : 1;
    }
    // Two Other values throw here even when VarEquals would call them equal. Null against a number
    // throws too.
    if (left != right || left == TVarKind::Other)
        throw EVariantError(QStringLiteral("Invalid variant type comparison"));
    switch (left) {
    case TVarKind::Null:
        return 0;
    case TVarKind::Number:
        return CompareNumbers(ALeft, ARight);
    case TVarKind::String: {
        const int result = StringData(ALeft)->compare(*StringData(ARight), Qt::CaseSensitive);
        // QString::compare promises only a sign, so the result is brought to -1, 0 or 1.
        return result < 0 ? -1 : (result > 0 ? 1 : 0);
    }
    case TVarKind::Boolean:
        return static_cast<int>(ALeft.toBool()) - static_cast<int>(ARight.toBool());
    default:
        break;
    }
    throw EVariantError(QStringLiteral("Invalid variant type comparison"));
}

std::int64_t VarToInt64(const QVariant &AValue)
{
    switch (VarKind(AValue)) {
    case TVarKind::Number: {
        const int type = AValue.metaType().id();
        if (IsFloatType(type)) {
            // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5
            // gives 4.
            const double value = std::nearbyint(AValue.toDouble());
            // Casting a double outside the int64 range is undefined, so the limit sits just under
            // 2^63 (about 9.223e18). NaN and infinities also read as 0.
            if (!std::isfinite(value) || std::fabs(value) > 9.2e18)
                return 0;
            return static_cast<std::int64_t>(value);
        }
        return AValue.toLongLong();
    }
    case TVarKind::String: {
        bool ok = false;
        // Only whole-number text is accepted: " 42 " gives 42, but "2.5" gives 0, although the
        // double 2.5 gives 2.
        const qlonglong value = StringData(AValue)->trimmed().toLongLong(&ok);
        return ok ? value : 0;
    }
    case TVarKind::Boolean:
        return AValue.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

int VarToInt(const QVariant &AValue)
{
    const std::int64_t value = VarToInt64(AValue);
    // Out-of-range values become 0 rather than the nearest limit: 3000000000 reads as 0 with a
    // 32-bit int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

double VarToDouble(const QVariant &AValue)
{
    switch (VarKind(AValue)) {
    case TVarKind::Number:
        return AValue.toDouble();
    case TVarKind::String:
        return StrToFloatDefC(*StringData(AValue), 0.0);
    case TVarKind::Boolean:
        return AValue.toBool() ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

QString VarToStr(const QVariant &AValue)
{
    switch (VarKind(AValue)) {
    case TVarKind::Unassigned:
    case TVarKind::Null:
        return {};
    case TVarKind::String:
        return *StringData(AValue);
    case TVarKind::Number:
        if (IsFloatType(AValue.metaType().id()))
            return FloatToStrGeneral(AValue.toDouble());
        return AValue.toString();
    case TVarKind::Boolean:
        return AValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TVarKind::Other:
        return AValue.toString();
    }
    return {};
}

bool VarToBool(const QVariant &AValue)
{
    switch (VarKind(AValue)) {
    case TVarKind::Boolean:
        return AValue.toBool();
    case TVarKind::Number:
        // Tested as a double, without rounding: 0.4 is true here although VarToInt64 reads it as
        // 0.
        return AValue.toDouble() != 0.0;
    case TVarKind::String:
        // Accepts the "True" that VarToStr writes. The text is not trimmed, and anything else, "1"
        // included, is false.
        return StringData(AValue)->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}
