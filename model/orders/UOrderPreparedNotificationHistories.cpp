/*
 * Describes the notification record through one field table: each row ties an enum member used by
 * the accessors to a name, type and flags.
 */
#include "UOrderPreparedNotificationHistories.h"

TOrderPreparedNotificationHistory::TOrderPreparedNotificationHistory()
    : TFendixModelBase(ModelClass())
{
}

const TModelClass &TOrderPreparedNotificationHistory::ModelClass()
{
    // Built once on the first call, which C++ guards across threads.
    static const TModelClass modelClass(
        QStringLiteral("UOrderPreparedNotificationHistories.TOrderPreparedNotificationHistory"),
        {
            {kOrderPreparedNotificationHistoryId, "orderPreparedNotificationHistoryId",
             TFieldType::ftInteger, TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
        });
    return modelClass;
}
