#pragma once

// Everything a record holds, as text, for tests that compare a record before and after
// something that must not change it: two records of the same class give the same text only when
// every field's value and baseline (kind and value) and every flag is the same.

#include "UFendixModel.Bases.h"

#include <string>

[[nodiscard]] std::string RecordSnapshot(const TFendixModelBase &ARecord);

// The RecordSnapshot of every raw record of a list (deleted ones too), with the visible and raw
// counts.
template <typename TList> [[nodiscard]] std::string RawRecordsSnapshot(const TList &AList)
{
    std::string text =
        "[" + std::to_string(AList.Count()) + " of " + std::to_string(AList.RawCount()) + ":";
    for (int i = 0; i < AList.RawCount(); ++i)
        text += "{" + RecordSnapshot(*AList.GetRawItem(i)) + "}";
    return text + "]";
}
