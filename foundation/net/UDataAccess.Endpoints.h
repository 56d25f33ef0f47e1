#pragma once

#include <QString>

// Server endpoints by their environment key ("host-presenter", "marvento-oauth-host", ...).
// The value comes from the environment table unless an override was installed for the key
// (the tests point the program at a stand-in server on a free port this way). Any thread.
[[nodiscard]] QString ServerEndpoint(const QString &AEnvironmentKey);

// Installs (or, with an empty URL, removes) an override for one key.
void OverrideServerEndpoint(const QString &AEnvironmentKey, const QString &AUrl);

// The environment keys of the GraphQL endpoints.
inline const QString kHostPresenter = QStringLiteral("host-presenter");
inline const QString kHostPresenterReadonly = QStringLiteral("host-presenter-readonly");
