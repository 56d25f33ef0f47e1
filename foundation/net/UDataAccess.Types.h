#pragma once

// Callback types of the GraphQL client.

#include "UTypes.Model.h"

#include <QString>

#include <functional>

// Completion of an asynchronous GraphQL operation, called on the main thread. ASender is the
// record (or list) that asked; AQueryName the definition's operation name.
using TOnGqlQueryCompletedRef =
    std::function<void(TObject *ASender, const QString &AQueryName, const QString &AVariables,
                       bool ASucceed, const QString &AContent, const TGqlErrors &AErrors)>;
