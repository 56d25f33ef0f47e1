#include "UMainSessionEnds.h"

#include "UAppSettings.h"
#include "UAutoSignIns.h"
#include "UCredentialStores.h"
#include "UEventQueues.h"
#include "UFendixFormBases.h"
#include "UFrmBlockInternalServerError.h"
#include "UFrmLogOutUserByRefreshTokenExpired.h"
#include "UFrmLoginMain.h"
#include "UFrmPopupMessage.h"
#include "UFrmShowCidCallOrders.h"
#include "UFrmWidget.h"
#include "UGuiThreadCalls.h"
#include "UHistoryHandlers.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UStoreClientInfoHistories.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// How often the end looks whether the server operations have ended, and how often a callback
// waiting for the modal runs to end looks whether they have.
constexpr int kCloseWaitStepMs = 20;
constexpr int kModalWatchStepMs = 20;

} // namespace

TMainSessionEnd::TMainSessionEnd(THost AHost) : FHost(std::move(AHost)) {}

TMainSessionEnd::~TMainSessionEnd() = default;

// ---- Close, logout and restart -------------------------------------------------------------

void TMainSessionEnd::CloseWithQuestion()
{
    if (FTerminating || FCloseQuestionOpen)
        return;
    FCloseQuestionOpen = true;
    const int answer = TFrmPopupMessage::ShowPopup(
        FHost.Window, nullptr, LocaleText(QStringLiteral("text.Commons.TitleCloseQuery")),
        QString(), {ModalResults::mrCancel, ModalResults::mrOk}, ModalResults::mrOk,
        TPopupMsgType::pmtInfo);
    FCloseQuestionOpen = false;
    if (answer == ModalResults::mrOk)
        CloseWithoutQuestion();
}

void TMainSessionEnd::CloseWithoutQuestion()
{
    if (FTerminating)
        return;
    const TLogOutParams params = CloseParams();
    UmLogOut logOut;
    static_cast<TLogOutParams &>(logOut) = params;
    WindowMessages::Send(logOut);
    UmCloseApplication close;
    static_cast<TLogOutParams &>(close) = params;
    if (close.StoreId == 0)
        close.StoreId = FLoggedOutStoreId;
    WindowMessages::Send(close);
    // Whatever a handler left undone, the program ends.
    Terminate();
}

TLogOutParams TMainSessionEnd::CloseParams() const
{
    TLogOutParams params;
    TUser *user = CurrentUser();
    if (user->LoggedIn() && user->CurrentStore()) {
        params.UserId = user->GetUserId();
        params.StoreId = FHost.CurrentStoreId();
    }
    params.ForceLogout = true;
    params.ExitAfterLogout = true;
    return params;
}

void TMainSessionEnd::Restart()
{
    if (FTerminating)
        return;
    FRestartRequested = true;
    CloseWithoutQuestion();
}

void TMainSessionEnd::LogOut(const TLogOutParams &AParams)
{
    if (FLoggingOut || FTerminating)
        return;
    TUser *user = CurrentUser();
    if (AParams.ForceLogout) {
        // The time of the logout goes with the token the user still has.
        if (AParams.StoreId > 0)
            StoreClientInfoHistory()->CreateStoreClientInfoHistoryAtLoggedOutAsync(AParams.StoreId);
        user->ForceLogout();
        LoggedOut(AParams);
        return;
    }
    // The server lets the user go first; until it answers the session goes on as it is.
    FLoggingOut = true;
    const TLifetimeToken alive = TLifetimeToken::Of(&FContext);
    const auto logOut = [this, alive, AParams] {
        if (!alive.IsAlive())
            return;
        CurrentUser()->LogOutAsync(
            [this, alive, AParams](TObject *) {
                if (!alive.IsAlive())
                    return;
                FLoggingOut = false;
                LoggedOut(AParams);
            },
            [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
                if (!alive.IsAlive())
                    return;
                FLoggingOut = false;
                FHost.WarningToast(QStringLiteral("text.Commons.FailLogout"));
            });
    };
    // The server refuses the user's token once it has let the user go: the time of the logout
    // is recorded first.
    if (AParams.StoreId > 0)
        StoreClientInfoHistory()->CreateStoreClientInfoHistoryAtLoggedOutAsync(AParams.StoreId,
                                                                               logOut);
    else
        logOut();
}

void TMainSessionEnd::LoggedOut(const TLogOutParams &AParams)
{
    StopSessionServices();
    FHost.ClearPopupsAndPages();
    FHost.LeaveStore(AParams.StoreId);
    CurrentUser()->SetCurrentStore(nullptr);
    ++FLogoutsDone;
    LoggerHandler().Info(QStringLiteral("MAINWINDOW_LOGGED_OUT"),
                         QStringLiteral("the user of store %1 logged out").arg(AParams.StoreId));
    if (AParams.ExitAfterLogout)
        return;
    // Signing in again is the user's own act: no automatic sign-in at the next start.
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetAutoLogin(false);
    settings.SetPassword(QString());
    settings.SaveSettingFile();
    AutoSignIn::Forget(CredentialStore(), settings.UserId());
    FLoggedOutStoreId = AParams.StoreId;
    FHost.Window->hide();
    // The login window runs after this message's sender has its answer.
    CallLater(&FContext, [this, AParams] { ShowLoginAfterLogout(AParams); });
}

void TMainSessionEnd::ShowLoginAfterLogout(const TLogOutParams &AParams)
{
    if (FTerminating)
        return;
    const std::function<bool()> *runLogin = FHost.RunLoginWindow;
    const bool signedIn = runLogin != nullptr && *runLogin
                              ? (*runLogin)()
                              : TFrmLoginMain::Execute(TLoginType::ltNormal, QString());
    if (FTerminating)
        return;
    if (signedIn && CurrentUser()->LoggedIn()) {
        // The store is chosen anew once the window shows.
        FLoggedOutStoreId = 0;
        FHost.ChooseStoreAnew();
        FHost.Window->show();
        return;
    }
    // The close goes on with the logout's record: the store logged out of is the next start's.
    UmCloseApplication close;
    static_cast<TLogOutParams &>(close) = AParams;
    close.ExitAfterLogout = true;
    WindowMessages::Send(close);
}

void TMainSessionEnd::StopSessionServices()
{
    // A logout: what a store change still awaits is dropped.
    FHost.ForgetStore();
    // Nothing of the session shows or sounds any more: its queued events, its status popups
    // with their counter, its rider messages.
    FlushEventQueues();
    FHost.EndSessionParts();
    CloseAllPopups();
    FrmWidget().DeactivateWidget();
}

void TMainSessionEnd::CloseApplication(const TLogOutParams &AParams)
{
    if (FTerminating)
        return;
    PrepareClose(AParams.StoreId);
    Terminate();
}

void TMainSessionEnd::EndProgram()
{
    UmCloseApplication close;
    static_cast<TLogOutParams &>(close) = CloseParams();
    close.ForceLogout = false;
    WindowMessages::Send(close);
}

void TMainSessionEnd::PrepareClose(int AStoreId)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    // The sheets stay in their cache files.
    FHost.ClearSheets();
    settings.SetIsNewbie(false);
    settings.SetUsedStoreId(AStoreId);
    HistoryHandlers().ClearHistories();
    settings.SaveSettingFile();
    FHost.LeaveStore(AStoreId);
    FHost.CloseLinks();
    FHost.Window->hide();
}

void TMainSessionEnd::Terminate()
{
    if (FTerminating)
        return;
    FTerminating = true;
    LoggerHandler().Info(QStringLiteral("MAINWINDOW_TERMINATE"),
                         QStringLiteral("the program ends"));
    FHost.FinishReconnection();
    // Answers nobody waits for any more are not waited for either.
    FHost.GiveUpRenewal();
    CallLater(&FContext, [this] { WaitForServerOperations(QDeadlineTimer(kCloseWaitMs)); });
}

void TMainSessionEnd::WaitForServerOperations(QDeadlineTimer ADeadline)
{
    const bool idle = !FHost.ServerOperationsRunning();
    if (!idle && !ADeadline.hasExpired()) {
        // The event loop goes on meanwhile: the answers being waited for arrive through it.
        QTimer::singleShot(kCloseWaitStepMs, &FContext,
                           [this, ADeadline] { WaitForServerOperations(ADeadline); });
        return;
    }
    if (!idle)
        LoggerHandler().Warn(QStringLiteral("MAINWINDOW_CLOSE_WAIT_OVER"),
                             QStringLiteral("server operations still ran when the program ended"));
    if (FHost.EndMessageLoop != nullptr && *FHost.EndMessageLoop)
        (*FHost.EndMessageLoop)();
}

// ---- Popups --------------------------------------------------------------------------------

void TMainSessionEnd::CloseAllPopups(std::function<void()> AOnAllModalClosed)
{
    // What an earlier close waits to run (the forced logout's popup) still runs: a later close,
    // with nothing of its own to run or with something, never drops it.
    if (AOnAllModalClosed && FOnAllModalClosed)
        FOnAllModalClosed = [earlier = std::move(FOnAllModalClosed),
                             later = std::move(AOnAllModalClosed)] {
            earlier();
            later();
        };
    else if (AOnAllModalClosed)
        FOnAllModalClosed = std::move(AOnAllModalClosed);
    // The call list is not modal: it goes first, its calls kept.
    if (TFrmShowCidCallOrders *calls = TFrmShowCidCallOrders::CidCallOrdersForm())
        calls->HideList();
    // From the last opened to the first; a popup that only its own buttons end stays.
    const QList<TFendixPopupForm *> popups = FHost.Window->findChildren<TFendixPopupForm *>();
    int open = 0;
    for (auto it = popups.crbegin(); it != popups.crend(); ++it) {
        if ((*it)->isVisible()) {
            ++open;
            (*it)->close();
        }
    }
    if (open == 0 && TFendixFormBase::ModalRunCount() == 0) {
        if (std::function<void()> callback = std::exchange(FOnAllModalClosed, {}))
            callback();
        return;
    }
    WhenNoModalRuns();
}

void TMainSessionEnd::WhenNoModalRuns()
{
    if (!FOnAllModalClosed)
        return;
    if (!FModalWatch) {
        FModalWatch = std::make_unique<QTimer>();
        FModalWatch->setInterval(kModalWatchStepMs);
        QObject::connect(FModalWatch.get(), &QTimer::timeout, FModalWatch.get(), [this] {
            // Every modal run has returned: the callback may open one of its own.
            if (TFendixFormBase::ModalRunCount() > 0 && !FTerminating)
                return;
            FModalWatch->stop();
            if (std::function<void()> callback = std::exchange(FOnAllModalClosed, {});
                callback && !FTerminating)
                callback();
        });
    }
    FModalWatch->start();
}

// ---- The server's refusals -----------------------------------------------------------------

void TMainSessionEnd::RefreshTokenExpired()
{
    TUser *user = CurrentUser();
    if (FTerminating || !user->LoggedIn() || !user->CurrentStore())
        return;
    // However many requests found the session over, staff are asked once.
    if (FForcedLogoutAsked)
        return;
    FForcedLogoutAsked = true;
    // No reconnection without a session.
    FHost.FinishReconnection();
    LoggerHandler().Warn(QStringLiteral("MAINWINDOW_SESSION_EXPIRED"),
                         QStringLiteral("the sign-in can no longer be renewed"));
    CloseAllPopups([this] {
        // Logged out or closed meanwhile: nothing is left to end.
        if (FTerminating || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
            return;
        if (TFrmLogOutUserByRefreshTokenExpired::ExecuteWith(FHost.Window) != ModalResults::mrOk)
            return;
        UmLogOut logOut;
        TUser *current = CurrentUser();
        logOut.UserId = current->GetUserId();
        logOut.StoreId = current->CurrentStoreId();
        logOut.ForceLogout = true;
        logOut.ExitAfterLogout = false;
        WindowMessages::Send(logOut);
    });
}

void TMainSessionEnd::ServerErrorLimitExceeded()
{
    if (FTerminating)
        return;
    if (TFrmBlockInternalServerError::ExecuteWith(FHost.Window) != ModalResults::mrOk
        || FTerminating)
        return;
    UmCloseApplication close;
    static_cast<TLogOutParams &>(close) = CloseParams();
    WindowMessages::Send(close);
}
