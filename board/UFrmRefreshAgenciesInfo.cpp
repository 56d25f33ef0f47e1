/*
 * Ties a retry popup to the two agency lists the program needs. Execute builds it with the
 * caller's read, Reconnect hands that read to RunRetry, and CloseApplication gives up by sending
 * UmCloseApplication. FClosingProgram is shared by CloseApplication and closeEvent: once it is
 * set, closing is let through even though a list is still missing.
 */
#include "UFrmRefreshAgenciesInfo.h"

#include "UDeliveryAgencies.h"
#include "UFendixButtons.h"
#include "UGuiThreadCalls.h"
#include "UOrderAgencies.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QCloseEvent>

TFrmRefreshAgenciesInfo::TFrmRefreshAgenciesInfo(const TCreateArgs &AArgs, TRetry ARetry)
    : TRetryNotice(AArgs, QStringLiteral("text.Commons.TitleErrorLoadAgencies")),
      FRetry(std::move(ARetry))
{
    setObjectName(QStringLiteral("FrmRefreshAgenciesInfo"));
    setWindowTitle(QStringLiteral("업체 정보"));
}

bool TFrmRefreshAgenciesInfo::Execute(TRetry ARetry)
{
    return ExecuteMade(nullptr, nullptr, {},
                       [retry = std::move(ARetry)](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           // The maker passes a copy of the retry and keeps its own, so it stays
                           // usable if it is called again.
                           return new TFrmRefreshAgenciesInfo(AArgs, retry);
                       })
           == ModalResults::mrOk;
}

bool TFrmRefreshAgenciesInfo::ListsLoaded()
{
    return OrderAgencies().Initialized() && DeliveryAgencies().Initialized();
}

void TFrmRefreshAgenciesInfo::showEvent(QShowEvent *AEvent)
{
    TRetryNotice::showEvent(AEvent);
    ShowDescription(QStringLiteral("text.Commons.DescErrorLoadAgencies"), false);
}

void TFrmRefreshAgenciesInfo::Reconnect()
{
    RunRetry(FRetry, QStringLiteral("text.Commons.DescReconnectFailed"));
}

void TFrmRefreshAgenciesInfo::CloseApplication()
{
    if (FClosingProgram)
        return;
    // Set before the message and the modal result: a second call returns early, and closeEvent no
    // longer turns the close back into another CloseApplication.
    FClosingProgram = true;
    UmCloseApplication close;
    const TUser *user = CurrentUser();
    // With no login or no chosen store, both ids keep their defaults and the close is still asked
    // for.
    if (user->LoggedIn() && user->CurrentStore()) {
        close.UserId = user->GetUserId();
        close.StoreId = user->CurrentStoreId();
    }
    close.ForceLogout = false;
    close.ExitAfterLogout = true;
    WindowMessages::Send(close);
    SetModalResult(ModalResults::mrCancel);
}

void TFrmRefreshAgenciesInfo::closeEvent(QCloseEvent *AEvent)
{
    if (FClosingProgram || ListsLoaded()) {
        TRetryNotice::closeEvent(AEvent);
        return;
    }
    // Without the lists the program cannot go on: this close closes the program (after the
    // refused close has returned).
    AEvent->ignore();
    CallLater(this, [this] { CloseApplication(); });
}
