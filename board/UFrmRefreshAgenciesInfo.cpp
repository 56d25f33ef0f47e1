#include "UFrmRefreshAgenciesInfo.h"

#include "UDeliveryAgencies.h"
#include "UFendixButtons.h"
#include "UGuiThreadCalls.h"
#include "UOrderAgencies.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QCloseEvent>

TFrmRefreshAgenciesInfo::TFrmRefreshAgenciesInfo(const TCreateArgs &AArgs)
    : TRetryNotice(AArgs, QStringLiteral("text.Commons.TitleErrorLoadAgencies"))
{
    setObjectName(QStringLiteral("FrmRefreshAgenciesInfo"));
    setWindowTitle(QStringLiteral("업체 정보"));
}

bool TFrmRefreshAgenciesInfo::Execute()
{
    return TFendixPopupForm::Execute<TFrmRefreshAgenciesInfo>(nullptr, nullptr);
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
    SetBusy(true);
    // Both are read again, whichever fails.
    const bool orderAgencies = OrderAgencies().Initialize();
    const bool deliveryAgencies = DeliveryAgencies().Initialize();
    SetBusy(false);
    if (orderAgencies && deliveryAgencies) {
        SetModalResult(ModalResults::mrOk);
        return;
    }
    ShowDescription(QStringLiteral("text.Commons.DescReconnectFailed"), true);
}

void TFrmRefreshAgenciesInfo::CloseApplication()
{
    if (FClosingProgram)
        return;
    FClosingProgram = true;
    UmCloseApplication close;
    const TUser *user = CurrentUser();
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
