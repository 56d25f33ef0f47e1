// The end of the main window's signed-in period: logout, close and restart, the popups closed on
// the way, and the server's refusals.

#include "UFrmMain.h"

#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameOrderProductsPicker.h"
#include "UFrameStacks.h"
#include "UFrameTitleBarCurrentOrderDetail.h"

#include "UAppSettings.h"
#include "UAutoSignIns.h"
#include "UCredentialStores.h"
#include "UDataAccess.GraphQLModules.h"
#include "UDataAccess.SocketIOClients.h"
#include "UDueTimers.h"
#include "UEventQueues.h"
#include "UFrameCurrentOrders.h"
#include "UFrmAlarmMessages.h"
#include "UFrmBlockInternalServerError.h"
#include "UFrmLogOutUserByRefreshTokenExpired.h"
#include "UFrmLoginMain.h"
#include "UFrmPopupMessage.h"
#include "UFrmReconnectSocket.h"
#include "UFrmResynchronizeInformation.h"
#include "UFrmShowCidCallOrders.h"
#include "UFrmToastMessage.h"
#include "UFrmWidget.h"
#include "UGuiThreadCalls.h"
#include "UHandOvers.h"
#include "UHistoryHandlers.h"
#include "UJsonUtils.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UMainNotices.h"
#include "UMainRelayLinks.h"
#include "UMainTokenRenewals.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UPageSessions.h"
#include "USocketReconnections.h"
#include "UStoreClientInfoHistories.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <QCloseEvent>
#include <QLayout>
#include <QTimer>

#include <algorithm>

namespace {

// How often the close looks whether the server operations have ended, and how often a callback
// waiting for the modal runs to end looks whether they have.
constexpr int kCloseWaitStepMs = 20;
constexpr int kModalWatchStepMs = 20;

} // namespace

void TFrmMain::RegisterSessionMessages()
{
    FReceiver.On<UmSocketDisconnected>(
        [this](UmSocketDisconnected &AMsg) { FLiveEvents->ConnectionLost(&AMsg); });
    FReceiver.On<UmLogOut>([this](UmLogOut &AMsg) { LogOut(AMsg); });
    FReceiver.On<UmCloseApplication>([this](UmCloseApplication &AMsg) { CloseApplication(AMsg); });
    FReceiver.On<UmRestartApplication>([this](UmRestartApplication &) { RestartApplication(); });
    FReceiver.On<UmAccessTokenExpired>(
        [this](UmAccessTokenExpired &AMsg) { return FTokenRenewal->Expired(AMsg); });
    FReceiver.On<UmRefreshTokenExpired>([this](UmRefreshTokenExpired &) { RefreshTokenExpired(); });
    FReceiver.On<UmServerErrorLimitExceeded>(
        [this](UmServerErrorLimitExceeded &) { ServerErrorLimitExceeded(); });
    FReceiver.On<UmCloseChildForms>([this](UmCloseChildForms &) { CloseAllPopups(); });
}

// ---- Close, logout and restart -------------------------------------------------------------

void TFrmMain::closeEvent(QCloseEvent *AEvent)
{
    // The window never just closes: the window system's close (its button, Alt+F4) takes the
    // program's close path, which asks first and ends the message loop itself.
    AEvent->ignore();
    if (!FTerminating)
        CallLater(this, [this] { actCloseExecute(); });
}

void TFrmMain::actCloseExecute()
{
    if (FTerminating || FCloseQuestionOpen)
        return;
    FCloseQuestionOpen = true;
    const int answer = TFrmPopupMessage::ShowPopup(
        this, nullptr, LocaleText(QStringLiteral("text.Commons.TitleCloseQuery")), QString(),
        {ModalResults::mrCancel, ModalResults::mrOk}, ModalResults::mrOk, TPopupMsgType::pmtInfo);
    FCloseQuestionOpen = false;
    if (answer == ModalResults::mrOk)
        CloseWithoutQuestion();
}

void TFrmMain::CloseWithoutQuestion()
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

TLogOutParams TFrmMain::CloseParams() const
{
    TLogOutParams params;
    TUser *user = CurrentUser();
    if (user->LoggedIn() && user->CurrentStore()) {
        params.UserId = user->GetUserId();
        params.StoreId = CurrentStoreId();
    }
    params.ForceLogout = true;
    params.ExitAfterLogout = true;
    return params;
}

void TFrmMain::RestartApplication()
{
    if (FTerminating)
        return;
    FRestartRequested = true;
    CloseWithoutQuestion();
}

void TFrmMain::LogOut(const TLogOutParams &AParams)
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
    const TLifetimeToken alive = TLifetimeToken::Of(this);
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
                ShowWarningToast(QStringLiteral("text.Commons.FailLogout"));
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

void TFrmMain::LoggedOut(const TLogOutParams &AParams)
{
    StopSessionServices();
    ClearPopupsAndPages();
    FLiveEvents->LeaveAndDisconnect(AParams.StoreId);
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
    hide();
    // The login window runs after this message's sender has its answer.
    CallLater(this, [this, AParams] { ShowLoginAfterLogout(AParams); });
}

void TFrmMain::ShowLoginAfterLogout(const TLogOutParams &AParams)
{
    if (FTerminating)
        return;
    const bool signedIn =
        RunLoginWindow ? RunLoginWindow() : TFrmLoginMain::Execute(TLoginType::ltNormal, QString());
    if (FTerminating)
        return;
    if (signedIn && CurrentUser()->LoggedIn()) {
        // The store is chosen anew once the window shows.
        FLoggedOutStoreId = 0;
        FStoreChosen = false;
        show();
        return;
    }
    // The close goes on with the logout's record: the store logged out of is the next start's.
    UmCloseApplication close;
    static_cast<TLogOutParams &>(close) = AParams;
    close.ExitAfterLogout = true;
    WindowMessages::Send(close);
}

void TFrmMain::StopSessionServices()
{
    // A logout: what a store change still awaits is dropped.
    ++FSignInSerial;
    FStoreChanges->Forget();
    ClearStoreData();
    // Nothing of the session shows or sounds any more: its queued events, its status popups
    // with their counter, its rider messages.
    FlushEventQueues();
    FMainNotices->ForgetRiderMessages();
    FRelayLink->EndSession();
    FCallerIdCalls->Stop();
    CloseAllPopups();
    FrmWidget().DeactivateWidget();
}

void TFrmMain::ClearPopupsAndPages()
{
    // The alarms and their counter would otherwise stay over the login window.
    FAlarmMessages->ClearAlarm();
    FreePageFrames();
    GlobalSession().ClearCurrentSession();
}

void TFrmMain::FreePageFrames()
{
    // The board page is made anew: the next store starts on a page of its own, not on the
    // leftovers of the last one.
    TFrameCurrentOrders *old = FCurrentOrdersPage;
    FrameStack().ClearStack();
    FCurrentOrdersPage = TFrameCurrentOrders::Create(FPanelContentArea, FCurrentOrders.get());
    old->hide();
    old->deleteLater();
    // The create-orders page is made anew on its next use.
    if (FPages.CreateOrdersMain != nullptr) {
        TFrameCreateOrdersMain *page = std::exchange(FPages.CreateOrdersMain, nullptr);
        page->DisableTimer();
        page->hide();
        page->deleteLater();
    }
    // The products picker stays (it is made once) but forgets the last store's order.
    if (FPages.ContentOrderProducts != nullptr) {
        FPages.ContentOrderProducts->SetOrder(nullptr, TEditType::edtSelect,
                                              TOrderModifyType::omtNone);
        FPages.ContentOrderProducts->ClearContents();
    }
    // The detail page stays (it is made once) but shows nothing of the last store.
    if (FPages.CurrentOrderDetailMain != nullptr) {
        FPages.TitleBarCurrentOrderDetail->ClearContents();
        FPages.CurrentOrderDetailMain->ClearContents();
    }
    InitializePages();
    UpdateTitleBar();
}

void TFrmMain::CloseApplication(const TLogOutParams &AParams)
{
    if (FTerminating)
        return;
    PrepareClose(AParams.StoreId);
    Terminate();
}

void TFrmMain::EndProgram()
{
    UmCloseApplication close;
    static_cast<TLogOutParams &>(close) = CloseParams();
    close.ForceLogout = false;
    WindowMessages::Send(close);
}

void TFrmMain::PrepareClose(int AStoreId)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    // The sheets stay in their cache files.
    FSheets->Clear();
    settings.SetIsNewbie(false);
    settings.SetUsedStoreId(AStoreId);
    HistoryHandlers().ClearHistories();
    settings.SaveSettingFile();
    FLiveEvents->LeaveAndDisconnect(AStoreId);
    FRelayLink->Disconnect();
    FCallerIdCalls->Stop();
    hide();
}

void TFrmMain::Terminate()
{
    if (FTerminating)
        return;
    FTerminating = true;
    LoggerHandler().Info(QStringLiteral("MAINWINDOW_TERMINATE"),
                         QStringLiteral("the program ends"));
    FLiveEvents->Reconnection().Finish();
    // Answers nobody waits for any more are not waited for either.
    FTokenRenewal->GiveUp();
    CallLater(this, [this] { WaitForServerOperations(QDeadlineTimer(kCloseWaitMs)); });
}

void TFrmMain::WaitForServerOperations(QDeadlineTimer ADeadline)
{
    const bool idle = GraphQLModule().RunningThreadCount() == 0 && HandOverPool().Pending() == 0;
    if (!idle && !ADeadline.hasExpired()) {
        // The event loop goes on meanwhile: the answers being waited for arrive through it.
        QTimer::singleShot(kCloseWaitStepMs, this,
                           [this, ADeadline] { WaitForServerOperations(ADeadline); });
        return;
    }
    if (!idle)
        LoggerHandler().Warn(QStringLiteral("MAINWINDOW_CLOSE_WAIT_OVER"),
                             QStringLiteral("server operations still ran when the program ended"));
    if (EndMessageLoop)
        EndMessageLoop();
}

// ---- Popups --------------------------------------------------------------------------------

void TFrmMain::CloseAllPopups(std::function<void()> AOnAllModalClosed)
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
    const QList<TFendixPopupForm *> popups = findChildren<TFendixPopupForm *>();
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

void TFrmMain::WhenNoModalRuns()
{
    if (!FOnAllModalClosed)
        return;
    if (!FModalWatch) {
        FModalWatch = new QTimer(this);
        FModalWatch->setInterval(kModalWatchStepMs);
        connect(FModalWatch, &QTimer::timeout, this, [this] {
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

// ---- The server's refusals ------------------------------------------------

void TFrmMain::RefreshTokenExpired()
{
    TUser *user = CurrentUser();
    if (FTerminating || !user->LoggedIn() || !user->CurrentStore())
        return;
    // However many requests found the session over, staff are asked once.
    if (FForcedLogoutAsked)
        return;
    FForcedLogoutAsked = true;
    // No reconnection without a session.
    FLiveEvents->Reconnection().Finish();
    LoggerHandler().Warn(QStringLiteral("MAINWINDOW_SESSION_EXPIRED"),
                         QStringLiteral("the sign-in can no longer be renewed"));
    CloseAllPopups([this] {
        // Logged out or closed meanwhile: nothing is left to end.
        if (FTerminating || !CurrentUser()->LoggedIn() || !CurrentUser()->CurrentStore())
            return;
        if (TFrmLogOutUserByRefreshTokenExpired::ExecuteWith(this) != ModalResults::mrOk)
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

void TFrmMain::ServerErrorLimitExceeded()
{
    if (FTerminating)
        return;
    if (TFrmBlockInternalServerError::ExecuteWith(this) != ModalResults::mrOk || FTerminating)
        return;
    UmCloseApplication close;
    static_cast<TLogOutParams &>(close) = CloseParams();
    WindowMessages::Send(close);
}
