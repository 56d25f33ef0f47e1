#include "UDeliveryAgencyDepositHistoryDetails.h"

TDeliveryAgencyDepositHistoryDetail::TDeliveryAgencyDepositHistoryDetail() : TFendixModelBase(ModelClass())
{
}

const TModelClass &TDeliveryAgencyDepositHistoryDetail::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryAgencyDepositHistoryDetails.TDeliveryAgencyDepositHistoryDetail"),
        {
            {kId, "id", ftInteger},
            {kCategory, "category", ftString},
            {kDeliveryAgencyDepositType, "type", ftString},
            {kTransactionAmount, "transactionAmount", ftDouble},
            {kBalanceAmount, "balanceAmount", ftDouble},
            {kOrderId, "orderId", ftDouble},
            {kDeliveryId, "deliveryId", ftDouble},
            {kMemo, "memo", ftString},
            {kCreatedAt, "createdAt", ftDateTime},
        });
    return modelClass;
}

void TDeliveryAgencyDepositHistoryDetail::SetCategory(TDepositCategory AValue)
{
    if (AValue == dcNone)
        SetValue(kCategory, QVariant());
    else
        SetEnum(kCategory, AValue);
}

void TDeliveryAgencyDepositHistoryDetail::SetDeliveryAgencyDepositType(TDeliveryAgencyDepositType AValue)
{
    if (AValue == dadtNone)
        SetValue(kDeliveryAgencyDepositType, QVariant());
    else
        SetEnum(kDeliveryAgencyDepositType, AValue);
}
