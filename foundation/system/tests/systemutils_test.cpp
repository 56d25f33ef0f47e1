/*
 * Checks helpers for folder placeholders, data folders, version texts, file times and the locale
 * name. Expected folders are asked from Qt at run time, since they depend on the user and the
 * platform, while the other expectations are fixed values or patterns. Where a helper has no
 * answer, the tests expect an empty text, zero or an invalid date rather than an exception.
 */
#include "UConstants.h"
#include "USystemFolderConverters.h"
#include "USystemUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SystemFolderConverter, PlaceholdersAreReplacedByTheirFolders)
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Placeholder names are case-sensitive, and an unknown one is replaced by nothing:
    // "{:appdata}/Marvento/Logs" becomes "/Marvento/Logs". A name with a space is not taken for a
    // placeholder and stays as it is. Several placeholders in one text are each replaced, and the
    // "|" between paths is kept.
    const struct
    {
        QString Path;
        QString Expected;
    } cases[] = {
        {QStringLiteral("{:AppData}/Marvento/Logs"), appData + QStringLiteral("/Marvento/Logs")},
        {QStringLiteral("{:appdata}/Marvento/Logs"), QStringLiteral("/Marvento/Logs")},
        {QStringLiteral("{:AppData}/a|{:Documents}/b"),
         appData + QStringLiteral("/a|") + documents + QStringLiteral("/b")},
        {QStringLiteral("{:Unknown}/x"), QStringLiteral("/x")},
        {QStringLiteral("{:Windows}/x"), QStringLiteral("/x")},
        {QStringLiteral("{:App Data}/x"), QStringLiteral("{:App Data}/x")},
        {QStringLiteral("/var/log"), QStringLiteral("/var/log")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemFolderConverter().ConvertPath(c.Path), c.Expected) << c.Path.toStdString();
    EXPECT_EQ(SystemFolderConverter().ConvertSystemFolder(QStringLiteral("{:AppData}")), appData);
    // The argument has to be the whole placeholder with its braces; the bare name gives empty
    // text.
    EXPECT_TRUE(SystemFolderConverter().ConvertSystemFolder(QStringLiteral("AppData")).isEmpty());
}

TEST(SystemUtil, ApplicationDataFoldersComeFromTheStandardLocations)
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(SystemUtil().GetApplicationDataPath(), appData);
    EXPECT_EQ(AppDataPath(), appData);
    EXPECT_EQ(ProgramDataPath(), appData + QStringLiteral("/Marvento/Dalvenor"));
}

TEST(SystemUtil, VersionTextsDescribeTheRunningProgramOnly)
{
    const QString own = QCoreApplication::applicationFilePath();
    const QString shortVersion = SystemUtil().GetShortVersionString(own);
    // The anchors allow exactly three groups of digits, such as 1.2.3, with nothing before or
    // after.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(shortVersion).hasMatch())
        << shortVersion.toStdString();
    const QString version = SystemUtil().GetVersionString(own);
    EXPECT_TRUE(version.startsWith(shortVersion + QLatin1Char('.')));
    EXPECT_EQ(version.count(QLatin1Char('.')), 3);
    // For a program other than the running one there is no version, even if the file exists.
    EXPECT_TRUE(SystemUtil().GetShortVersionString(QStringLiteral("/bin/sh")).isEmpty());
}

TEST(SystemUtil, BrowserEngineMajorVersionIsTheFirstDottedPart)
{
    EXPECT_EQ(TSystemUtil::MajorVersionOf(QStringLiteral("11.0.9600.19507")), 11);
    EXPECT_EQ(TSystemUtil::MajorVersionOf(QStringLiteral("9")), 9);
    EXPECT_EQ(TSystemUtil::MajorVersionOf(QString()), 0);
    // A first part that is not a number gives 0, the same as an empty text.
    EXPECT_EQ(TSystemUtil::MajorVersionOf(QStringLiteral("x.1")), 0);
    EXPECT_EQ(SystemUtil().GetInternetExplorerVersionValue(), 0);
}

TEST(SystemUtil, FileLastWriteTimeHasTwoSecondPrecision)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("file.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime written(QDate(2026, 3, 14), QTime(13, 45, 27, 500));
    // setFileTime works only on an open file, so the time is set before close().
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    // The time is rounded down to an even second: 27.5 becomes 26, not 28.
    EXPECT_EQ(SystemUtil().GetFileLastWriteTime(path),
              QDateTime(QDate(2026, 3, 14), QTime(13, 45, 26)));
    // A missing file gives an invalid date, which callers can tell from a real time with
    // isValid().
    EXPECT_FALSE(SystemUtil().GetFileLastWriteTime(dir.filePath(QStringLiteral("none"))).isValid());
}

TEST(SystemUtil, LocaleNameUsesADash)
{
    // QLocale::name() would give a form such as en_US; the form expected here is en-US.
    EXPECT_FALSE(SystemUtil().GetCurrentLocaleName().contains(QLatin1Char('_')));
    EXPECT_FALSE(SystemUtil().GetCurrentLocaleName().isEmpty());
}
