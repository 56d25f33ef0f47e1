/*
 * Builds the program's data folder path on an application-data path looked up once.
 */
#include "UConstants.h"

#include "USystemUtils.h"

#include <QDir>

const QString &AppDataPath()
{
    static const QString path = SystemUtil().GetApplicationDataPath();
    return path;
}

QString ProgramDataPath()
{
    return QDir(AppDataPath()).filePath(QStringLiteral("Marvento/Dalvenor"));
}
