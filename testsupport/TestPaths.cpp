/*
 * Looks up the test folders, with the environment ahead of the configured values, and redirects
 * the user's folders.
 */
#include "TestPaths.h"

#include "TestPathsConfigured.h"

#include <QTemporaryDir>

QString TestSourceDir()
{
    return qEnvironmentVariable("DALVENOR_SOURCE_DIR", QString::fromUtf8(ConfiguredSourceDir()));
}

QString TestBinaryDir()
{
    return qEnvironmentVariable("DALVENOR_BINARY_DIR", QString::fromUtf8(ConfiguredBinaryDir()));
}

QString TestProgramFile()
{
    return QString::fromUtf8(ConfiguredProgramFile());
}

void UseOwnTestHome(const QTemporaryDir &AHome)
{
    if (!AHome.isValid())
        return;
    // XDG variables take precedence over HOME, so they are removed to make those folders follow
    // it.
    qputenv("HOME", AHome.path().toUtf8());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CACHE_HOME");
}
