/*
 * Prepares the program's data folder in two independent steps: one puts missing default files in
 * place, the other clears out delivery photos past their keeping time. Both work on the folder
 * fixed when the object is made and share no other state, so repeating either one only does what
 * is still left to do.
 */
#include "UProgramInitializers.h"

#include "UConstants.h"
#include "UConvertUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UResourceUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kPhotoKeepDays = 32;

} // namespace

TProgramInitializer::TProgramInitializer() : FDataFolder(ProgramDataPath()) {}

TProgramInitializer::TProgramInitializer(QString ADataFolder) : FDataFolder(std::move(ADataFolder))
{
}

bool TProgramInitializer::InitializeResources()
{
    const bool settings =
        WriteDefaultFile(QStringLiteral("appSettings.json"), QStringLiteral("json_appSettings"),
                         QStringLiteral("APPSETTING_CREATE_FAILED"),
                         QStringLiteral("failed to create default appSetting.json file. "));
    WriteDefaultFile(QStringLiteral("bookmark.json"), QStringLiteral("json_bookmark"),
                     QStringLiteral("BOOKMARK_CREATE_FAILED"),
                     QStringLiteral("failed to create default bookmark.json file. "));
    WriteDefaultFile(QStringLiteral("storeMessages.json"), QStringLiteral("json_storeMessages"),
                     QStringLiteral("STOREMESSAGE_CREATE_FAILED"),
                     QStringLiteral("failed to create default storeMessages.json file. "));
    return settings;
}

bool TProgramInitializer::WriteDefaultFile(const QString &AFileName, const QString &AResourceName,
                                           const QString &ALogCode, const QString &ALogPrefix)
{
    const QString path = QDir(FDataFolder).filePath(AFileName);
    // Whatever exists is kept, even an edited or empty file, so the user's settings survive each
    // start.
    if (QFileInfo::exists(path))
        return true;
    try {
        if (!QDir().mkpath(FDataFolder))
            throw std::runtime_error("the data folder cannot be made");
        const QString text = ResourceUtil().LoadStringResource(AResourceName);
        // An empty file written here would count as present at every later start and never be
        // replaced.
        if (text.isEmpty())
            throw std::runtime_error("the default text is missing");
        // The text goes to a temporary file that takes the final name only on commit, so a failure
        // leaves no half-written file for the check above to accept. A failed write also makes
        // commit return false, so that one test covers both.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(file.errorString().toStdString());
        file.write(text.toUtf8());
        if (!file.commit())
            throw std::runtime_error(file.errorString().toStdString());
        return true;
    } catch (const std::exception &e) {
        LoggerHandler().Warn(
            ALogCode, ALogPrefix + QString::fromUtf8(e.what()),
            (CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation(),
                                            CommonMetaData().GetExceptionMetaData(e)})));
        return false;
    }
}

bool TProgramInitializer::InitializeAccountData(int AStoreId, TDateTime ANow)
{
    const QDir folder(
        QDir(FDataFolder).filePath(QStringLiteral("Temps/%1/dropImage").arg(AStoreId)));
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        const QString extension = name.mid(dot);
        if (extension != QLatin1String(".jpg") && extension != QLatin1String(".jpeg")
            && extension != QLatin1String(".png"))
            continue;
        const int underscore = name.indexOf(QLatin1Char('_'));
        if (underscore < 0 || underscore > dot)
            continue;
        // For "12_2024-03-01.jpg" the underscore is at 2 and the dot at 13, so the 10 characters
        // from 3 are taken: "2024-03-01".
        const QString dateText = name.mid(underscore + 1, dot - underscore - 1);
        const TDateTime date = TConvertUtil::StrToDateTime(dateText, QStringLiteral("yyyy-MM-dd"));
        // Taken as a real date, zero would make the photo look far older than the limit and delete
        // it.
        if (date == 0)
            continue;
        // Rounded to whole days: a photo dated 1 March is 31.5 days old at noon on 1 April, which
        // rounds to 32, so it goes from that noon on.
        const double age = std::nearbyint(ANow - date); // ties to even
        if (age >= kPhotoKeepDays)
            QFile::remove(folder.filePath(name)); // a file in use stays until next time
    }
    return true;
}

TProgramInitializer &ProgramInitializer()
{
    static TProgramInitializer initializer;
    return initializer;
}
