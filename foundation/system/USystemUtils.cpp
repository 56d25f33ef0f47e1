/*
 * Answers questions about folders, locale, versions, file times, processes and windows. Special
 * folders are mapped to QStandardPaths, and version texts are built from compile-time values,
 * given only when the path asked about is the running executable. Lookups by name, path or title
 * scan a new snapshot in order and return the first match, so an id or handle can be out of date
 * by the time it is used. CompareVersions stands apart and orders dotted version texts part by
 * part.
 */
#include "USystemUtils.h"

#include "UProcessUtils.h"
#include "UProcesses.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace {

constexpr qsizetype kMaxWindowTitle = 255;

// The executable of AFilePath is the running program (or no path was given).
bool IsOwnExecutable(const QString &AFilePath)
{
    if (AFilePath.isEmpty())
        return true;
    // Canonical paths make two routes to the same file, such as a link and its target, compare
    // equal.
    const QString own = QFileInfo(CurrentExecutablePath()).canonicalFilePath();
    const QString given = QFileInfo(AFilePath).canonicalFilePath();
    // A missing file has an empty canonical path; without the first test it would match if the
    // program's own path could not be resolved either.
    return !given.isEmpty() && given == own;
}

} // namespace

QString TSystemUtil::GetSpecialFolderPath(TSpecialFolder AFolder) const
{
    // There is no default label, so a compiler with switch warnings can point out an enumerator
    // that was added without a case.
    switch (AFolder) {
    case TSpecialFolder::sfAppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case TSpecialFolder::sfDesktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case TSpecialFolder::sfFonts:
        return QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
    case TSpecialFolder::sfMyMusic:
        return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    case TSpecialFolder::sfMyPictures:
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    case TSpecialFolder::sfMyVideo:
        return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    case TSpecialFolder::sfDocuments:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Both menu folders map to the one per-user location for application launchers.
    case TSpecialFolder::sfPrograms:
    case TSpecialFolder::sfStartMenu:
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    case TSpecialFolder::sfStartup: {
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Without this test an unknown configuration folder would give "/autostart", a path at the
        // root of the file system.
        return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
    }
    // These folders have no counterpart in this mapping and give an empty path.
    case TSpecialFolder::sfFavorites:
    case TSpecialFolder::sfProgramFiles:
    case TSpecialFolder::sfRecent:
    case TSpecialFolder::sfWindows:
        break;
    }
    return {};
}

QString TSystemUtil::GetApplicationDataPath() const
{
    return GetSpecialFolderPath(TSpecialFolder::sfAppData);
}

QString TSystemUtil::GetCurrentLocaleName() const
{
    // Qt joins language and territory with an underscore; "ko_KR" becomes "ko-KR".
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString TSystemUtil::GetShortVersionString(const QString &AFilePath) const
{
    if (!IsOwnExecutable(AFilePath))
        return {};
    // Each arg call fills the lowest marker left, so the calls must stay in the order of the
    // version parts.
    return QStringLiteral("%1.%2.%3")
        .arg(DALVENOR_VERSION_MAJOR)
        .arg(DALVENOR_VERSION_MINOR)
        .arg(DALVENOR_VERSION_RELEASE);
}

QString TSystemUtil::GetVersionString(const QString &AFilePath) const
{
    if (!IsOwnExecutable(AFilePath))
        return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg(DALVENOR_VERSION_MAJOR)
        .arg(DALVENOR_VERSION_MINOR)
        .arg(DALVENOR_VERSION_RELEASE)
        .arg(DALVENOR_VERSION_BUILD);
}

QString TSystemUtil::GetInternetExplorerVersion() const
{
    // The Windows browser control this version names has no counterpart here: the pages that
    // need a browser run in QtWebEngine, from the module the program loads when one first opens.
    return {};
}

int TSystemUtil::GetInternetExplorerVersionValue() const
{
    // An empty version text has no leading number, so MajorVersionOf turns it into 0.
    return MajorVersionOf(GetInternetExplorerVersion());
}

int TSystemUtil::MajorVersionOf(const QString &AVersion)
{
    bool isNumber = false;
    // Takes the text before the first dot: "11.0.9600" gives 11. An empty text, a part that is not
    // a number or one too large for an int gives 0.
    const int major = AVersion.section(QLatin1Char('.'), 0, 0).toInt(&isNumber);
    return isNumber ? major : 0;
}

QDateTime TSystemUtil::GetFileLastWriteTime(const QString &AFileName) const
{
    const QFileInfo info(AFileName);
    if (!info.exists())
        return {};
    QDateTime time = info.lastModified().toLocalTime();
    const QTime clock = time.time();
    // Rounds down to an even second and drops the milliseconds: 13:05:07.250 becomes 13:05:06.000.
    // A time to be compared with this one needs the same rounding, or equal files can seem to
    // differ.
    time.setTime(QTime(clock.hour(), clock.minute(), clock.second() - clock.second() % 2));
    return time;
}

bool TSystemUtil::IsRunningProcess(const QString &AFileName) const
{
    return ProcessUtil().IsRunningProcess(AFileName);
}

TWindowHandle TSystemUtil::FindHandleBy(const QString &AFileName, const QString &AWindowText) const
{
    const QString name = AFileName.trimmed();
    const QList<TProcessEntry> processes = ProcessSnapshot();
    for (const TProcessEntry &process : processes) {
        // The first process with this name decides. Its result is returned even when it is 0, and
        // later processes of the same name are not tried.
        if (process.ExeName.compare(name, Qt::CaseInsensitive) == 0)
            return FindHandleBy(AWindowText, process.ProcessId);
    }
    return 0;
}

// Despite its name, AProcessName is matched against window titles; the process is chosen by
// AProcessId alone.
TWindowHandle TSystemUtil::FindHandleBy(const QString &AProcessName, qint64 AProcessId) const
{
    const QString title = AProcessName.trimmed();
    const QList<TTopLevelWindow> windows = TopLevelWindows();
    for (const TTopLevelWindow &window : windows) {
        // The window's title is cut to the limit before trimming, but the wanted text is not cut,
        // so a trimmed text of more than 255 characters matches nothing. Case matters here, and
        // hidden windows are passed over.
        if (window.ProcessId == AProcessId && window.Visible
            && window.Title.left(kMaxWindowTitle).trimmed() == title)
            return window.Handle;
    }
    return 0;
}

QString TSystemUtil::GetPathFromPID(qint64 AProcessId) const
{
    const std::optional<QString> path = ProcessExecutablePath(AProcessId);
    if (!path) {
        // The lookup gives no reason for its failure, so one is inferred: if the process still has
        // a /proc entry the path was unreadable (EACCES), otherwise there is no such process
        // (ESRCH). Callers must be ready for the exception, as no empty path is returned in its
        // place.
        const bool exists = QFileInfo::exists(QStringLiteral("/proc/%1").arg(AProcessId));
        const int error = exists ? EACCES : ESRCH;
        throw std::system_error(error, std::generic_category(),
                                "cannot read the executable path of process "
                                    + std::to_string(AProcessId));
    }
    return *path;
}

qint64 TSystemUtil::GetProcessIdByFilePath(const QString &AFullFilePath) const
{
    const QString fileName = QFileInfo(AFullFilePath).fileName();
    const QList<TProcessEntry> processes = ProcessSnapshot();
    for (const TProcessEntry &process : processes) {
        // The path is compared as given, without resolving links or relative parts, so callers
        // should pass it in the form the snapshot uses.
        if (process.ExeName.compare(fileName, Qt::CaseInsensitive) == 0
            && process.ExePath.compare(AFullFilePath, Qt::CaseInsensitive) == 0)
            return process.ProcessId;
    }
    return 0;
}

TWindowHandle TSystemUtil::GetMainWindowHandle(qint64 AProcessId) const
{
    const QList<TTopLevelWindow> windows = TopLevelWindows();
    for (const TTopLevelWindow &window : windows) {
        // Takes the first window listed for the process, whatever its title and whether or not it
        // is visible.
        if (window.ProcessId == AProcessId)
            return window.Handle;
    }
    return 0;
}

TSystemUtil &SystemUtil()
{
    // Function-local static: created once, thread-safely, on first use.
    static TSystemUtil instance;
    return instance;
}

std::optional<int> CompareVersions(const QString &ALeft, const QString &ARight)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    // Texts such as "", "1." or "1.2b" have no defined order, so the result is empty rather than
    // 0, which would mean equal.
    if (!pattern.match(ALeft).hasMatch() || !pattern.match(ARight).hasMatch())
        return std::nullopt;
    const QStringList left = ALeft.split(QLatin1Char('.'));
    const QStringList right = ARight.split(QLatin1Char('.'));
    // Runs to the end of the longer version, with missing parts read as 0, so "1.2" equals
    // "1.2.0".
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // Compared as digit strings without leading zeros, so no size of number overflows.
        auto part = [](const QStringList &AParts, qsizetype AIndex) {
            QString text = AIndex < AParts.size() ? AParts[AIndex] : QStringLiteral("0");
            // Keeps at least one digit: "007" becomes "7" and "000" becomes "0".
            while (text.size() > 1 && text.startsWith(QLatin1Char('0')))
                text.remove(0, 1);
            return text;
        };
        const QString a = part(left, i);
        const QString b = part(right, i);
        // Without leading zeros the longer digit string is the larger number. For "1.10" and "1.9"
        // the second parts have two digits and one, so the result is 1.
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        // At equal length, the order of the digit characters is also the order of the numbers.
        if (const int order = a.compare(b); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}
