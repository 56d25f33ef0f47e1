/*
 * Looks up server addresses by environment key, preferring an override set at run time over the
 * environment's own value.
 */
#include "UDataAccess.Endpoints.h"

#include "UEnvironments.h"

#include <QHash>

#include <mutex>

namespace {

std::mutex gLock;
QHash<QString, QString> &Overrides()
{
    static QHash<QString, QString> overrides;
    return overrides;
}

} // namespace

QString ServerEndpoint(const QString &AEnvironmentKey)
{
    {
        // The lock covers only the search of the overrides and is released before the environment
        // is read.
        std::lock_guard lock(gLock);
        const auto it = Overrides().constFind(AEnvironmentKey);
        if (it != Overrides().cend())
            return it.value();
    }
    return Environment().GetValue(AEnvironmentKey);
}

void OverrideServerEndpoint(const QString &AEnvironmentKey, const QString &AUrl)
{
    std::lock_guard lock(gLock);
    // An empty address removes the override, so the environment's value applies again.
    if (AUrl.isEmpty())
        Overrides().remove(AEnvironmentKey);
    else
        Overrides().insert(AEnvironmentKey, AUrl);
}
