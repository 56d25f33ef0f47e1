#pragma once

#include "CapturingLogger.h"
#include "MainWindowDouble.h"
#include "TestServer.h"
#include "UDataAccess.GraphQLModules.h"

#include <QString>

// The generated (plain) GraphQL definitions of the build.
[[nodiscard]] QString GeneratedDefinitionsText();

// Signs the fixture user in through the module (synchronous loginUser) and returns the tokens.
struct TTokens
{
    QString AccessToken;
    QString RefreshToken;
};
[[nodiscard]] TTokens SignInFixtureUser(TGraphQLModule &AModule, const QString &AUrl);
