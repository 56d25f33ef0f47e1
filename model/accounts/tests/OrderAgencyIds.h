#pragma once

#include "UOrderAgencies.h"

#include <QStringList>

// The order agency ids of a list, in list order.
inline QStringList OrderIds(const TOrderAgencyList &AList)
{
    QStringList ids;
    for (const TOrderAgency *agency : AList)
        ids << agency->GetOrderAgencyId();
    return ids;
}
