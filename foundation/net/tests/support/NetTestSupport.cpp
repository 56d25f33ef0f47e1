/*
 * Gives tests the GraphQL definitions read from the test binary directory and a signed-in user's
 * token pair, throwing when either cannot be had.
 */
#include "NetTestSupport.h"

#include "TestPaths.h"

#include <QFile>

#include <nlohmann/json.hpp>

#include <stdexcept>

QString GeneratedDefinitionsText()
{
    const QString path = TestBinaryDir() + QStringLiteral("/resources/graphql/graphql.json");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the generated GraphQL definitions are missing: "
                                 + path.toStdString());
    return QString::fromUtf8(file.readAll());
}

TTokens SignInFixtureUser(TGraphQLModule &AModule, const QString &AUrl)
{
    QString content;
    TGqlErrors errors;
    // The two-argument arg() fills %1 and %2 in one pass; values go in unescaped, so they must
    // need no JSON escaping.
    const QString variables = QStringLiteral(R"({"loginId":"%1","password":"%2"})")
                                  .arg(kFixtureLoginId, kFixturePasswordDigest);
    if (!AModule.Mutation(AUrl, {}, QStringLiteral("loginUser.gql"), variables, content, errors))
        throw std::runtime_error("sign-in failed: " + content.toStdString());
    const auto json = nlohmann::ordered_json::parse(content.toStdString());
    // at() and get() throw on a missing or non-string token, so a null never becomes an empty one.
    return TTokens{QString::fromStdString(json.at("accessToken").get<std::string>()),
                   QString::fromStdString(json.at("refreshToken").get<std::string>())};
}
