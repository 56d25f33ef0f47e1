/*
 * Describes one deposit transaction as a table of typed JSON fields, which the accessors address
 * by enum index. Category and type are held as strings and converted to and from enums on access,
 * and their setters store the "none" member as an empty value.
 */
#include "UDeliveryAgencyDepositHistoryDetails.h"

TDeliveryAgencyDepositHistoryDetail::TDeliveryAgencyDepositHistoryDetail()
    : TFendixModelBase(ModelClass())
{
}

const TModelClass &TDeliveryAgencyDepositHistoryDetail::ModelClass()
{
    // Order and delivery ids are doubles, which hold whole numbers exactly up to 2^53, far past
    // the range of a 32-bit int.
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryAgencyDepositHistoryDetails.TDeliveryAgencyDepositHistoryDetail"),
        {
            {kId, "id", TFieldType::ftInteger},
            {kCategory, "category", TFieldType::ftString},
            {kDeliveryAgencyDepositType, "type", TFieldType::ftString},
            {kTransactionAmount, "transactionAmount", TFieldType::ftDouble},
            {kBalanceAmount, "balanceAmount", TFieldType::ftDouble},
            {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdId},
            {kDeliveryId, "deliveryId", TFieldType::ftDouble, TFieldFlag::fdId},
            {kMemo, "memo", TFieldType::ftString},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

void TDeliveryAgencyDepositHistoryDetail::SetCategory(TDepositCategory AValue)
{
    // An invalid QVariant is stored here, so no wire string is ever set for dcNone.
    if (AValue == TDepositCategory::dcNone)
        SetValue(kCategory, QVariant());
    else
        SetEnum(kCategory, AValue);
}

void TDeliveryAgencyDepositHistoryDetail::SetDeliveryAgencyDepositType(
    TDeliveryAgencyDepositType AValue)
{
    if (AValue == TDeliveryAgencyDepositType::dadtNone)
        SetValue(kDeliveryAgencyDepositType, QVariant());
    else
        SetEnum(kDeliveryAgencyDepositType, AValue);
}
