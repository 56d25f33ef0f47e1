#include "UFrmFailRefreshStore.h"

#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

TFrmFailRefreshStore::TFrmFailRefreshStore(const TCreateArgs &AArgs)
    : TRetryNotice(AArgs, QStringLiteral("errors.RefreshStoreError.ErrorTitle")),
      FStoreId(AArgs.Data.value(0).toInt())
{
    setObjectName(QStringLiteral("FrmFailRefreshStore"));
    setWindowTitle(QStringLiteral("매장 정보"));
}

bool TFrmFailRefreshStore::Execute(QWidget *AParentForm, int AStoreId)
{
    return TFendixPopupForm::Execute<TFrmFailRefreshStore>(AParentForm, nullptr, {AStoreId});
}

void TFrmFailRefreshStore::showEvent(QShowEvent *AEvent)
{
    TRetryNotice::showEvent(AEvent);
    ShowDescription(QStringLiteral("errors.RefreshStoreError.ErrorSubTitle01"), false);
}

void TFrmFailRefreshStore::Reconnect()
{
    SetBusy(true);
    UmRefreshCurrentStore refresh;
    refresh.StoreId = FStoreId;
    refresh.ShowNotices = true;
    refresh.RejoinSocketRooms = true;
    refresh.RefreshOrders = true;
    refresh.RefreshLeftMenu = true;
    refresh.ReadAvailableDongs = true;
    refresh.ReadSurtaxPeriods = true;
    // 2: signed in again but not switched yet; the store must really be current before the
    // caller goes on.
    TLResult result = 2;
    for (int i = 0; i < kMaxSwitches && result == 2; ++i)
        result = WindowMessages::Send(refresh);
    SetBusy(false);
    if (result == 1) {
        SetModalResult(ModalResults::mrOk);
        return;
    }
    ShowDescription(QStringLiteral("errors.RefreshStoreError.ErrorSubTitle02"), true);
}

void TFrmFailRefreshStore::CloseApplication()
{
    SetModalResult(ModalResults::mrCancel);
}
