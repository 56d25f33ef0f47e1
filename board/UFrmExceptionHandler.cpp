#include "UFrmExceptionHandler.h"

#include "UExceptionGuards.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UGuiThreadCalls.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"
#include "UStackTraces.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace {

// Design sizes at 96 DPI.
constexpr int kExceptionWidth = 420;
constexpr int kExceptionHeight = 400;
constexpr int kExceptionSide = 24;
constexpr int kExceptionTitleTop = 28;
constexpr int kExceptionTitleHeight = 28;
constexpr int kExceptionDescTop = 64;
constexpr int kExceptionDescHeight = 44;
constexpr int kExceptionReportTop = 120;
constexpr int kExceptionReportHeight = 20;
constexpr int kExceptionMemoTop = 144;
constexpr int kExceptionMemoHeight = 160;
constexpr int kExceptionButtonHeight = 56;
constexpr int kExceptionButtonGap = 8;
constexpr int kExceptionBottom = 16;

bool &Showing()
{
    static bool showing = false;
    return showing;
}

std::mutex &HooksLock()
{
    static std::mutex lock;
    return lock;
}

TFrmExceptionHandler::TRestartHooks &Hooks()
{
    static TFrmExceptionHandler::TRestartHooks hooks;
    return hooks;
}

std::terminate_handler &PreviousTerminate()
{
    static std::terminate_handler previous = nullptr;
    return previous;
}

// The exception being handled: its message and the stack recorded when it was thrown (else the
// stack of this call). Inside a catch block or a terminate handler.
void DescribeCurrentException(QString &AMessage, QString &AStack)
{
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        AMessage = QStringLiteral("the program ended without an exception");
        AStack = CurrentStackTrace();
        return;
    }
    try {
        std::rethrow_exception(current);
    } catch (const std::exception &e) {
        AMessage = QString::fromUtf8(e.what());
        AStack = GetCurrentExceptionStackTrace();
    } catch (...) {
        AMessage = QStringLiteral("unknown exception");
        AStack = GetCurrentExceptionStackTrace();
    }
    if (AStack.isEmpty())
        AStack = CurrentStackTrace();
}

void LogFatal(const QString &AMessage, const QString &AStack)
{
    LoggerHandler().Fatal(QStringLiteral("UNHANDLED_EXCEPTION"),
                          ExceptionReportText(AMessage, AStack),
                          CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation()}));
}

[[noreturn]] void TerminateHandler()
{
    // A second failure inside this handler ends the program at once.
    static std::atomic<bool> entered{false};
    if (!entered.exchange(true)) {
        QString message;
        QString stack;
        DescribeCurrentException(message, stack);
        LogFatal(message, stack);
    }
    std::abort();
}

} // namespace

QString ExceptionReportText(const QString &AMessage, const QString &AStack)
{
    // One line per frame, each ended by CR LF as the message is.
    QString stack = AStack;
    stack.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stack.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QString text = (AMessage + QStringLiteral("\r\n") + stack).trimmed();
    // Telephone numbers (mobile, area and representative numbers, with or without separators)
    // and e-mail addresses a message may quote from a record or a reply.
    static const QRegularExpression kPhone(
        QStringLiteral("(?<![0-9])(01[016789]|0[2-9][0-9]?|1[5-9][0-9]{2})[- .]?[0-9]{3,4}[- "
                       ".]?[0-9]{4}(?![0-9])"));
    static const QRegularExpression kEmail(
        QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"));
    for (const QRegularExpression *pattern : {&kPhone, &kEmail}) {
        QString masked;
        qsizetype at = 0;
        QRegularExpressionMatchIterator it = pattern->globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            masked += text.mid(at, match.capturedStart() - at);
            masked += pattern == &kPhone ? TLogSecrets::MaskPhone(match.captured())
                                         : TLogSecrets::MaskEmail(match.captured());
            at = match.capturedEnd();
        }
        text = masked + text.mid(at);
    }
    return TLogSecrets::RedactText(text);
}

TFrmExceptionHandler::TFrmExceptionHandler(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmExceptionHandler"));
    const QVariantList &data = Data();
    FHasOwner = !data.isEmpty() && data[0].toBool();
    if (data.size() >= 3)
        FStackTraces = data[1].toString() + QStringLiteral("\r\n") + data[2].toString();

    panelMain = AddPopupPanel(this, kExceptionWidth, kExceptionHeight);
    const int inner = kExceptionWidth - 2 * kExceptionSide;
    lblTitle =
        AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-subtitle1"),
                      QStringLiteral("text.Commons.TitleExceptionOccured"),
                      QRect(kExceptionSide, kExceptionTitleTop, inner, kExceptionTitleHeight),
                      TAlignment::taLeftJustify, false, this);
    lblDesc = AddPopupLabel(panelMain, "lblDesc", QStringLiteral("labels-captions-regular-black"),
                            QStringLiteral("text.Commons.DescExceptionOccured"),
                            QRect(kExceptionSide, kExceptionDescTop, inner, kExceptionDescHeight),
                            TAlignment::taLeftJustify, true, this);
    lblTitleReport =
        AddPopupLabel(panelMain, "lblTitleReport", QStringLiteral("labels-captions-medium-black"),
                      QStringLiteral("text.Commons.TitleReportException"),
                      QRect(kExceptionSide, kExceptionReportTop, inner, kExceptionReportHeight),
                      TAlignment::taLeftJustify, false, this);
    memoLogs = new TFendixMemoEdit(panelMain);
    memoLogs->setObjectName(QStringLiteral("memoLogs"));
    memoLogs->SetStyleId(QStringLiteral("edits-memo"));
    memoLogs->SetShowHintLabel(false);
    memoLogs->setGeometry(kExceptionSide, kExceptionMemoTop, inner, kExceptionMemoHeight);

    const int buttonTop = kExceptionHeight - kExceptionBottom - kExceptionButtonHeight;
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panelMain, QRect(kExceptionSide, buttonTop, inner, kExceptionButtonHeight),
        kExceptionButtonGap, "btnClose", QStringLiteral("text.Commons.Close"),
        "btnRestartApplication", QStringLiteral("text.Commons.RestartApplication"));
    btnClose = buttons.Second;
    btnRestartApplication = buttons.Main;
    connect(btnClose, &TFendixControl::Clicked, this, &TFrmExceptionHandler::actCloseExecute);
    connect(btnRestartApplication, &TFendixControl::Clicked, this,
            &TFrmExceptionHandler::actRestartApplicationExecute);
}

void TFrmExceptionHandler::Install()
{
    SetUnhandledExceptionHandler(&TFrmExceptionHandler::OnExceptionOccured);
    const std::terminate_handler previous = std::set_terminate(&TerminateHandler);
    if (previous != &TerminateHandler)
        PreviousTerminate() = previous;
}

void TFrmExceptionHandler::Uninstall()
{
    SetUnhandledExceptionHandler({});
    if (std::get_terminate() == &TerminateHandler)
        std::set_terminate(PreviousTerminate());
}

void TFrmExceptionHandler::SetRestartHooks(TRestartHooks AHooks)
{
    const std::lock_guard guard(HooksLock());
    Hooks() = std::move(AHooks);
}

bool TFrmExceptionHandler::IsShowing()
{
    return Showing();
}

void TFrmExceptionHandler::OnExceptionOccured()
{
    QString message;
    QString stack;
    DescribeCurrentException(message, stack);
    LogFatal(message, stack);
    if (!WindowMessages::IsGuiThread()) {
        // The guard of a thread with an event loop of its own (the live connection's): windows
        // belong to the GUI thread, so the window opens there, and this thread goes on.
        CallLater(QCoreApplication::instance(), [message, stack] { ShowWindow(message, stack); });
        return;
    }
    ShowWindow(message, stack);
}

void TFrmExceptionHandler::ShowWindow(const QString &AMessage, const QString &AStack)
{
    // A failure of the window's own (or of anything that runs while it is open) is only logged:
    // another window over it would fail the same way, again and again.
    if (Showing())
        return;
    Showing() = true;
    struct TShowingEnd
    {
        ~TShowingEnd() { Showing() = false; }
    } showingEnd;
    const bool hasOwner = WindowMessages::HasMainWindow();
    TFendixPopupForm::ExecuteWith<TFrmExceptionHandler>(MainForm(), nullptr,
                                                        {hasOwner, AMessage, AStack});
}

void TFrmExceptionHandler::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    if (FLogged)
        return;
    FLogged = true;
    // The fatal entry was written before the window opened; the memo takes staff's notes only.
    FUpdating = true;
    memoLogs->SetText(QString());
    FUpdating = false;
    amExceptionUpdate();
    if (memoLogs->isVisible() && memoLogs->isEnabled())
        memoLogs->InnerMemo()->setFocus();
}

void TFrmExceptionHandler::amExceptionUpdate()
{
    btnClose->setEnabled(!FUpdating);
    btnRestartApplication->setEnabled(!FUpdating);
}

void TFrmExceptionHandler::closeEvent(QCloseEvent *AEvent)
{
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

void TFrmExceptionHandler::actCloseExecute()
{
    SetModalResult(ModalResults::mrCancel);
}

void TFrmExceptionHandler::actRestartApplicationExecute()
{
    SetModalResult(ModalResults::mrOk);
    if (FHasOwner && WindowMessages::HasMainWindow()) {
        // Logout, the rooms left, the settings saved, then the new start (after this window).
        WindowMessages::Post(UmRestartApplication());
        return;
    }
    TRestartHooks hooks;
    {
        const std::lock_guard guard(HooksLock());
        hooks = Hooks();
    }
    const TRestartCommand command =
        MakeRestartCommand(QCoreApplication::applicationFilePath(),
                           QCoreApplication::arguments().mid(1), QDir::currentPath());
    const bool started = hooks.Start ? hooks.Start(command)
                                     : QProcess::startDetached(command.Program, command.Arguments,
                                                               command.WorkingDirectory);
    if (!started) {
        // Ending now would leave the store with no program at all: this one goes on instead.
        LoggerHandler().Error(QStringLiteral("RESTART_FAILED"),
                              QStringLiteral("the program could not be started again: ")
                                  + command.Program);
        return;
    }
    // Nothing of a store is open yet: the program ends here, and the new one waits for this
    // one's single-instance lock.
    if (hooks.Terminate)
        hooks.Terminate();
    else
        std::_Exit(0);
}
