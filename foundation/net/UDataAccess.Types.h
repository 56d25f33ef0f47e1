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

// The request routine a request thread runs (the module's ExecuteRequest).
using TOnQueryThreadExecute = std::function<void(
    const QString &AUrl, const QString &AToken, const TGraphqlObject &AOperator,
    const QString &AVariables, bool &ASucceed, QString &AContent, TGqlErrors &AErrors)>;
