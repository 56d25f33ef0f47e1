#pragma once

// Rules of the record values (QVariant) that the record framework relies on.
//
// - Unassigned is an invalid QVariant; null is a QVariant holding nullptr.
// - Equality (change test): unassigned equals only unassigned; numbers of any numeric kind
//   compare by value (5 == 5.0; a date-time is its day number); strings by code units,
//   case-sensitively; booleans by truth value; values of different kinds are not equal.
// - Sameness (a field's Edited): as equality, and null is the same only as null.
// - Order (sorting): unassigned below everything; numbers by value; strings ordinally;
//   false before true; two kinds that do not compare raise EVariantError.
// - Typed reading: unassigned reads as 0, 0.0, "", false and the date-time 0.
// Numbers convert to and from text in the C locale.

#include "UTypes.Base.h"

#include <QVariant>

#include <cstdint>

enum class TVarKind { Unassigned, Null, Number, String, Boolean, Other };

[[nodiscard]] TVarKind VarKind(const QVariant &AValue);
[[nodiscard]] inline bool VarIsUnassigned(const QVariant &AValue)
{
    return !AValue.isValid();
}
[[nodiscard]] bool VarIsNullValue(const QVariant &AValue);
[[nodiscard]] QVariant VarNull();

[[nodiscard]] bool VarEquals(const QVariant &ALeft, const QVariant &ARight);
[[nodiscard]] bool VarSame(const QVariant &ALeft, const QVariant &ARight);
// <0, 0, >0; raises EVariantError for kinds that do not compare.
[[nodiscard]] int VarCompare(const QVariant &ALeft, const QVariant &ARight);

[[nodiscard]] int VarToInt(const QVariant &AValue);
[[nodiscard]] std::int64_t VarToInt64(const QVariant &AValue);
[[nodiscard]] double VarToDouble(const QVariant &AValue);
[[nodiscard]] QString VarToStr(const QVariant &AValue);
[[nodiscard]] bool VarToBool(const QVariant &AValue);
[[nodiscard]] inline TDateTime VarToDateTime(const QVariant &AValue)
{
    return VarToDouble(AValue);
}
// Date-times are held as their day number (a double).
[[nodiscard]] inline QVariant VarFromDateTime(TDateTime AValue)
{
    return QVariant(AValue);
}
