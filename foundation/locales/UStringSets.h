#pragma once

#include <QString>
#include <QStringList>

// A plain set of strings (exact, case-sensitive). No lock of its own: a caller that shares it
// between threads guards it.
class TStringSet final
{
public:
    // True when AString was added, false when it was already there.
    bool Add(const QString &AString);
    [[nodiscard]] bool Has(const QString &AString) const;
    // True when AString was there.
    bool Delete(const QString &AString);
    void Clear();
    [[nodiscard]] qsizetype Count() const { return FSet.size(); }

private:
    QStringList FSet;
};
