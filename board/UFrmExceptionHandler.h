#pragma once

// The last resort for an exception nothing else caught. On the GUI thread the application
// object's guard (UExceptionGuards.h) hands it here: a fatal log entry with the exception's
// message and the stack recorded when it was thrown, then this window, which lets staff go on or
// restart the program (through the main window's restart, which leaves the store's rooms and
// saves the settings first; before there is a main window, by starting the program again with
// "--restart" and ending this one). What no guard catches (a thread's escaping exception, a
// noexcept violation) reaches the terminate handler, which writes the same fatal entry before
// the program ends.
//
// Customer data stays out: the window shows no exception text, the memo for staff's own notes
// is never kept, and the fatal entry masks phone numbers and e-mail addresses besides the log's
// own scrubbing. An exception while the window shows is logged and goes no further: it never
// opens a second window. The window is the GUI thread's; the handlers run on the thread that
// failed.

#include "UFendixFormBases.h"
#include "UProgramRestarts.h"

#include <QString>

#include <functional>

class TFendixButton;
class TFendixLabel;
class TFendixMemoEdit;
class TFendixPanel;

// The fatal entry's text: AMessage, CR LF, AStack, trimmed, with phone numbers and e-mail
// addresses masked and secrets redacted.
[[nodiscard]] QString ExceptionReportText(const QString &AMessage, const QString &AStack);

class TFrmExceptionHandler final : public TFendixPopupForm
{
    Q_OBJECT
public:
    // How a restart without a main window starts the program and ends this one (tests record
    // them): by default QProcess::startDetached and an immediate exit.
    struct TRestartHooks
    {
        TDetachedStarter Start;
        std::function<void()> Terminate;
    };

    // Data: [0] whether a main window owned the program then, [1] the exception's message,
    // [2] its stack text.
    explicit TFrmExceptionHandler(const TCreateArgs &AArgs);

    // Makes this the guard's handler of escaping exceptions and installs the terminate
    // handler; Uninstall takes both back (tests).
    static void Install();
    static void Uninstall();
    static void SetRestartHooks(TRestartHooks AHooks);

    // The guard's handler: inside its catch block, on the thread whose event it was (the window
    // itself always opens on the GUI thread).
    static void OnExceptionOccured();
    // The window is open.
    [[nodiscard]] static bool IsShowing();

    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixButton *RestartButton() const { return btnRestartApplication; }
    [[nodiscard]] TFendixMemoEdit *Memo() const { return memoLogs; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    // GUI thread.
    static void ShowWindow(const QString &AMessage, const QString &AStack);
    void actCloseExecute();
    void actRestartApplicationExecute();
    void amExceptionUpdate();

    bool FHasOwner = false;
    QString FStackTraces;
    bool FUpdating = false;
    bool FLogged = false;
    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixLabel *lblTitleReport;
    TFendixMemoEdit *memoLogs;
    TFendixButton *btnClose;
    TFendixButton *btnRestartApplication;
};
