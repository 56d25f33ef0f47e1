/*
 * Forwards two log folder lookups to the system utilities and adds nothing.
 */
#include "ULogPaths.h"

#include "UConstants.h"
#include "USystemFolderConverters.h"

QString LogAppDataPath()
{
    return AppDataPath();
}

QString ConvertLogPathPlaceholders(const QString &APath)
{
    return SystemFolderConverter().ConvertPath(APath);
}
