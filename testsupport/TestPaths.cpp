#include "TestPaths.h"

#include "TestPathsConfigured.h"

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
