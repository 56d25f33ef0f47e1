/*
 * Maps the status entries of orders to model fields and finds the latest entry of a given status.
 * The named look-ups each pass one fixed status to GetLastOrderStatus, which scans the whole list,
 * so the entries need no particular order and may belong to several orders.
 */
#include "UOrderStatuses.h"

#include "UOrderOperations.h"

TOrderStatus::TOrderStatus() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderStatus::ModelClass()
{
    // Both ids are declared as doubles to match GetDouble, and the status is kept as text that
    // GetStatus converts on each call.
    static const TModelClass modelClass(
        QStringLiteral("UOrderStatuses.TOrderStatus"),
        {
            {kOrderStatusId, "orderStatusId", TFieldType::ftDouble,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kOrderId, "orderId", TFieldType::ftDouble, TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kStatus, "status", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kChangedAt, "changedAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
        });
    return modelClass;
}

TOrdersStatus TOrderStatus::GetStatus() const
{
    return ServerEnum<TOrdersStatus>(FieldAt(kStatus), "TOrderStatus.status");
}

TOrderStatus *TOrderStatusList::GetLastOrderStatus(TOrdersStatus AStatus, double AOrderId) const
{
    TOrderStatus *best = nullptr;
    TDateTime bestAt = 0;
    for (TOrderStatus *entry : *this) {
        // The strict comparison keeps the earlier entry on a tie: with matches changed at 10:00,
        // 10:30 and 10:30, the second is returned. When nothing matches, best stays null, so
        // callers must check the result.
        if (entry->GetOrderId() == AOrderId && entry->GetStatus() == AStatus
            && entry->GetChangedAt() > bestAt) {
            best = entry;
            bestAt = entry->GetChangedAt();
        }
    }
    return best;
}

TOrderStatus *TOrderStatusList::GetLastOrderCreated(double AOrderId) const
{
    return GetLastOrderStatus(TOrdersStatus::osCreated, AOrderId);
}

TOrderStatus *TOrderStatusList::GetLastOrderAccepted(double AOrderId) const
{
    return GetLastOrderStatus(TOrdersStatus::osAccepted, AOrderId);
}

TOrderStatus *TOrderStatusList::GetLastOrderPrepared(double AOrderId) const
{
    return GetLastOrderStatus(TOrdersStatus::osPrepared, AOrderId);
}

TOrderStatus *TOrderStatusList::GetLastOrderCanceled(double AOrderId) const
{
    return GetLastOrderStatus(TOrdersStatus::osCanceled, AOrderId);
}

TOrderStatus *TOrderStatusList::GetLastOrderFinished(double AOrderId) const
{
    return GetLastOrderStatus(TOrdersStatus::osFinished, AOrderId);
}
