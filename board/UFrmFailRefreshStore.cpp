#include "UFrmFailRefreshStore.h"

TFrmFailRefreshStore::TFrmFailRefreshStore(const TCreateArgs &AArgs, TRetry ARetry)
    : TRetryNotice(AArgs, QStringLiteral("errors.RefreshStoreError.ErrorTitle")),
      FStoreId(AArgs.Data.value(0).toInt()), FRetry(std::move(ARetry))
{
    setObjectName(QStringLiteral("FrmFailRefreshStore"));
    setWindowTitle(QStringLiteral("매장 정보"));
}

bool TFrmFailRefreshStore::Execute(QWidget *AParentForm, int AStoreId, TRetry ARetry)
{
    return ExecuteMade(AParentForm, nullptr, {AStoreId},
                       [retry = std::move(ARetry)](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmFailRefreshStore(AArgs, retry);
                       })
           == ModalResults::mrOk;
}

void TFrmFailRefreshStore::showEvent(QShowEvent *AEvent)
{
    TRetryNotice::showEvent(AEvent);
    ShowDescription(QStringLiteral("errors.RefreshStoreError.ErrorSubTitle01"), false);
}

void TFrmFailRefreshStore::Reconnect()
{
    if (!FRetry)
        return;
    RunRetry([this](std::function<void(bool)> ADone) { FRetry(FStoreId, std::move(ADone)); },
             QStringLiteral("errors.RefreshStoreError.ErrorSubTitle02"));
}

void TFrmFailRefreshStore::CloseApplication()
{
    SetModalResult(ModalResults::mrCancel);
}
