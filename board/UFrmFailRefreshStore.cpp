/*
 * Offers to retry a failed store entry and turns the outcome into a bool. Execute sends the store
 * id through the creation data, the constructor reads it back as element 0, and Reconnect passes
 * it to the caller's retry.
 */
#include "UFrmFailRefreshStore.h"

#include "UFendixButtons.h"
#include "ULocales.h"

TFrmFailRefreshStore::TFrmFailRefreshStore(const TCreateArgs &AArgs, TRetry ARetry,
                                           bool AKeepsStore)
    : TRetryNotice(AArgs, QStringLiteral("errors.RefreshStoreError.ErrorTitle")),
      FStoreId(AArgs.Data.value(0).toInt()), FRetry(std::move(ARetry))
{
    setObjectName(QStringLiteral("FrmFailRefreshStore"));
    setWindowTitle(QStringLiteral("매장 정보"));
    if (AKeepsStore) {
        btnCloseApplication->SetTextLocaleId(QStringLiteral("text.Commons.Cancel"));
        btnCloseApplication->SetText(LocaleText(QStringLiteral("text.Commons.Cancel")));
    }
}

bool TFrmFailRefreshStore::Execute(QWidget *AParentForm, int AStoreId, TRetry ARetry,
                                   bool AKeepsStore)
{
    return ExecuteMade(AParentForm, nullptr, {AStoreId},
                       [retry = std::move(ARetry),
                        AKeepsStore](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmFailRefreshStore(AArgs, retry, AKeepsStore);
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
    // Calling an empty std::function would throw, so without a retry the press does nothing.
    if (!FRetry)
        return;
    RunRetry([this](std::function<void(bool)> ADone) { FRetry(FStoreId, std::move(ADone)); },
             QStringLiteral("errors.RefreshStoreError.ErrorSubTitle02"));
}

void TFrmFailRefreshStore::CloseApplication()
{
    // Execute turns this into false whichever text the button carries; ending the program or
    // keeping the current store is left to the caller.
    SetModalResult(ModalResults::mrCancel);
}
