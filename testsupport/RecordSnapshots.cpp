/*
 * Turns a record into one line of text, its flags first and then each field's value and baseline,
 * so that two states can be compared as strings.
 */
#include "RecordSnapshots.h"

#include <cstdio>

namespace {

std::string ValueText(const TFieldValue &AValue)
{
    // The kind's number leads, so a text "1" and a double 1 stay different.
    std::string text = std::to_string(static_cast<int>(AValue.Kind())) + ":";
    switch (AValue.Kind()) {
    case TFieldValue::TKind::Unassigned:
    case TFieldValue::TKind::Null:
        return text;
    case TFieldValue::TKind::Double: {
        char number[32];
        // Seventeen significant digits tell any two different doubles apart: 0.1 gives
        // 0.10000000000000001.
        std::snprintf(number, sizeof(number), "%.17g", AValue.ToDouble());
        return text + number;
    }
    default:
        return text + AValue.ToString().toStdString();
    }
}

} // namespace

std::string RecordSnapshot(const TFendixModelBase &ARecord)
{
    std::string text = ARecord.Namespace().toStdString() + " flags "
                       + std::to_string(ARecord.Added()) + std::to_string(ARecord.Edited())
                       + std::to_string(ARecord.Deleted()) + ";";
    for (const TField &field : ARecord.Fields())
        text += " " + field.FieldName().toStdString() + "=" + ValueText(field.Value) + "/"
                + ValueText(field.OrgValue);
    return text;
}
