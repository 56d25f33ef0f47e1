#pragma once

#include <QString>
#include <QStringList>

// The command-line switches of the program, compared exactly against every argument.
struct TProgramOptions
{
    bool Restart = false;    // "--restart": started by the program itself; waits for the old one
    bool SkipUpdate = false; // "--skip-update"
    // Development builds only (never in the production target): "--server=<https://host:port>"
    // points every server address at one local server, "--ca-file=<PEM>" trusts its test CA.
    QString ServerBase;
    QString CaFile;
    // "--report-startup": prints the steps of the start and "BOARD_PAINTED <orders> <ms since
    // start>" on the standard output (UStartupReports; the start-up figure reads them).
    bool ReportStartup = false;
};

[[nodiscard]] TProgramOptions ParseProgramOptions(const QStringList &AArguments);

// How long a restarted program waits for the old instance to end.
inline constexpr int kRestartWaitMs = 8000;

// Development targets only: points every server address at AOptions.ServerBase and trusts
// AOptions.CaFile; refused (logged) in any other target.
void ApplyDevelopmentOptions(const TProgramOptions &AOptions);

// Gives the forms the on-screen keyboard when the settings ask for it (the start does it): an
// edit box entered by touch or keys then brings it up.
void InstallOnScreenKeyboard();

// The sign-in of the start: the automatic sign-in when the settings ask for it, else the login
// window. True when a user is signed in and the main window may open.
bool SignInAtStart();

// The running program's answer when a second start asked it to come forward: the window in use
// (the main window, else the login window or the first-start wizard shown) flashes its taskbar
// button until it comes to the front. Nothing else changes: a window in front stays in front, a
// minimised one stays minimised, the page shown stays. GUI thread.
void AnswerSecondStart();

// The program's main block: from the first instruction to the end of the message loop.
int RunProgram(int &AArgc, char **AArgv);
