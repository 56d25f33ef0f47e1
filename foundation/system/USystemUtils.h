#pragma once

#include "UWindowLookups.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The special folders the program asks for. Folders this system does not have give empty paths.
enum class TSpecialFolder {
    sfAppData, // the user's roaming application data
    sfDesktop,
    sfFavorites,
    sfFonts,
    sfMyMusic,
    sfMyPictures,
    sfMyVideo,
    sfDocuments,
    sfProgramFiles,
    sfPrograms,
    sfRecent,
    sfStartMenu,
    sfStartup,
    sfWindows
};

// Special folders, version texts, locale name and process/window look-ups.
// Keeps no state; the window look-ups run on the GUI thread, everything else on any thread.
class TSystemUtil final
{
public:
    // The folder's path (not created); empty for a folder this system does not have.
    [[nodiscard]] QString GetSpecialFolderPath(TSpecialFolder AFolder) const;
    [[nodiscard]] QString GetApplicationDataPath() const;
    // The user's default locale as a BCP 47 name, such as "ko-KR".
    [[nodiscard]] QString GetCurrentLocaleName() const;
    // "major.minor.release" / "major.minor.release.build" of the program (set at build time)
    // when AFilePath is the running program's executable; empty for any other file.
    [[nodiscard]] QString GetShortVersionString(const QString &AFilePath) const;
    [[nodiscard]] QString GetVersionString(const QString &AFilePath) const;
    // Version text of the Windows browser control; always empty here (the pages that need a
    // browser use QtWebEngine).
    [[nodiscard]] QString GetInternetExplorerVersion() const;
    // The major number of GetInternetExplorerVersion; 0 when empty or not a number.
    [[nodiscard]] int GetInternetExplorerVersionValue() const;
    // The part of AVersion before the first "." as a number; 0 when empty or not a number.
    [[nodiscard]] static int MajorVersionOf(const QString &AVersion);
    // The file's last-write time, local, truncated to two seconds (a DOS date-time); invalid
    // when the file is not found.
    [[nodiscard]] QDateTime GetFileLastWriteTime(const QString &AFileName) const;

    // True when a process's executable name equals AFileName, trimmed, ignoring case.
    [[nodiscard]] bool IsRunningProcess(const QString &AFileName) const;
    // The first visible top-level window titled AWindowText (both trimmed, case-sensitive) of
    // the first process named AFileName (trimmed, ignoring case); 0 when none.
    [[nodiscard]] TWindowHandle FindHandleBy(const QString &AFileName,
                                             const QString &AWindowText) const;
    // The first visible top-level window of AProcessId titled AProcessName (both trimmed,
    // case-sensitive, title cut at 255 characters); 0 when none.
    [[nodiscard]] TWindowHandle FindHandleBy(const QString &AProcessName, qint64 AProcessId) const;
    // Full executable path of the process; throws std::system_error when it cannot be read.
    [[nodiscard]] QString GetPathFromPID(qint64 AProcessId) const;
    // The first process whose executable name is the file name of AFullFilePath (ignoring
    // case) and whose full path equals AFullFilePath ignoring case; 0 when none.
    [[nodiscard]] qint64 GetProcessIdByFilePath(const QString &AFullFilePath) const;
    // The first top-level window of the process; 0 when it has none.
    [[nodiscard]] TWindowHandle GetMainWindowHandle(qint64 AProcessId) const;
};

// The shared instance, created on first use (thread-safe).
[[nodiscard]] TSystemUtil &SystemUtil();

// Compares dotted versions number by number ("1.10" > "1.9"; missing parts count 0). Nothing
// when either is empty or holds anything but digits and dots.
[[nodiscard]] std::optional<int> CompareVersions(const QString &ALeft, const QString &ARight);
