/*
 * Sends the store's yes or no to an extra charge on an order's current delivery and turns the
 * outcome into one toast. Both public calls go through Answer, which starts the request; its
 * success and failure callbacks meet in ShowToastMessage, which takes text and severity from
 * ExtraChargeToast, shows them and then runs the caller's completion. The helper holds no state,
 * so what an answer needs travels in the callbacks.
 */
#include "UExtraChargeHelpers.h"

#include "UDeliveries.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "UOrderActionMessages.h"
#include "UOrderOperations.h"
#include "UOrders.h"
#include "UTypes.Model.h"
#include "UUsers.h"

#include <nlohmann/json.hpp>

TExtraChargeToast ExtraChargeToast(bool ASucceeded, bool AAccept, const QString &ACode,
                                   const QString &AStatus)
{
    if (ASucceeded)
        return {LocaleText(QStringLiteral("errors.extra-charge.SuccessRequest")), false};
    if (ACode != QLatin1String("INVALID_STATUS"))
        return {LocaleText(AAccept ? QStringLiteral("errors.extra-charge.AcceptFail")
                                   : QStringLiteral("errors.extra-charge.RejectFail")),
                true};
    // With INVALID_STATUS the charge's state comes in AStatus: CREATED is looked up under the
    // prefix and shown as information, another state as a warning. A state without a text falls
    // back to ETC.
    QString text = LocaleTextWithCode(QStringLiteral("errors.extra-charge."), AStatus);
    if (text.isEmpty())
        text = LocaleText(QStringLiteral("errors.extra-charge.ETC"));
    return {text, AStatus != QLatin1String("CREATED")};
}

void TExtraChargeHelper::AcceptExtraChargeAsync(std::shared_ptr<TOrder> AOrder,
                                                TRefreshDeliveryPossible AOnCompleted)
{
    Answer(true, std::move(AOrder), std::move(AOnCompleted));
}

void TExtraChargeHelper::RejectExtraChargeAsync(std::shared_ptr<TOrder> AOrder,
                                                TRefreshDeliveryPossible AOnCompleted)
{
    Answer(false, std::move(AOrder), std::move(AOnCompleted));
}

void TExtraChargeHelper::Answer(bool AAccept, std::shared_ptr<TOrder> AOrder,
                                TRefreshDeliveryPossible AOnCompleted)
{
    if (!AOrder) {
        if (AOnCompleted)
            AOnCompleted();
        return;
    }
    TDelivery &delivery = AOrder->CurrentDelivery();
    // Both callbacks hold AOrder by value, because delivery is a reference taken from that order
    // and the answer may come after this function has returned.
    auto done = [AOrder, AAccept, AOnCompleted](TObject *) {
        ShowToastMessage(true, AAccept, AOnCompleted, {}, {});
    };
    auto failed = [AOrder, AAccept, AOnCompleted](TObject *, int, const TGqlErrors &AErrors,
                                                  const QString &) {
        const TGqlError first = AErrors.IsEmpty() ? TGqlError() : AErrors.GetError(0);
        LogOrderFailure(
            QStringLiteral("EXTRA_CHARGE_ANSWER_FAILED"), AOrder->GetOrderId(), AErrors,
            {{"accept", AAccept}, {"deliveryId", AOrder->CurrentDelivery().GetDeliveryId()}});
        // The message goes in as the status and stands before the code here, while
        // ExtraChargeToast takes the code first; both are strings, so a swap would still compile.
        ShowToastMessage(false, AAccept, AOnCompleted, first.Message, first.Code);
    };
    const int storeId = CurrentUser()->CurrentStoreId();
    if (AAccept)
        delivery.AcceptExtraChargeAsync(storeId, std::move(done), std::move(failed));
    else
        delivery.RejectExtraChargeAsync(storeId, std::move(done), std::move(failed));
}

void TExtraChargeHelper::ShowToastMessage(bool AIsRequestSuccess, bool AExtraChargeType,
                                          const TRefreshDeliveryPossible &AOnCompleted,
                                          const QString &ACurrentStatus, const QString &ACode)
{
    const TExtraChargeToast toast =
        ExtraChargeToast(AIsRequestSuccess, AExtraChargeType, ACode, ACurrentStatus);
    ShowOrderToastText(toast.Text, toast.Warning ? TToastType::totWarning : TToastType::totInfo);
    if (AOnCompleted)
        AOnCompleted();
}

TExtraChargeHelper &ExtraChargeHelper()
{
    static TExtraChargeHelper helper;
    return helper;
}
