/*
 * Keeps unique strings in a plain list: Add refuses duplicates, so Delete can stop after removing
 * one match.
 */
#include "UStringSets.h"

bool TStringSet::Add(const QString &AString)
{
    if (FSet.contains(AString))
        return false;
    FSet.append(AString);
    return true;
}

bool TStringSet::Has(const QString &AString) const
{
    return FSet.contains(AString);
}

bool TStringSet::Delete(const QString &AString)
{
    return FSet.removeOne(AString);
}

void TStringSet::Clear()
{
    FSet.clear();
}
