/*
 * Holds the status entries of deliveries and answers which entry of a given kind came last. The
 * named look-ups hold no logic of their own: each passes a fixed status set to FindLastByStatuses,
 * which scans the whole list once. The list may mix deliveries and needs no particular order,
 * since the scan filters by delivery id and compares times itself. Nothing here changes the list
 * or its entries, and the pointers returned are the list's own records.
 */
#include "UDeliveryStatuses.h"

#include "UOrderOperations.h"

TDeliveryStatus::TDeliveryStatus() : TFendixModelBase(ModelClass()) {}

const TModelClass &TDeliveryStatus::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryStatuses.TDeliveryStatus"),
        {
            {kDeliveryStatusId, "deliveryStatusId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kDeliveryId, "deliveryId", TFieldType::ftDouble,
             TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kStatus, "status", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kChangedAt, "changedAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
        });
    return modelClass;
}

TDeliveriesStatus TDeliveryStatus::GetStatus() const
{
    // Converted from the stored text on each call, so a scan over the list repeats the conversion
    // for every entry it tests.
    return ServerEnum<TDeliveriesStatus>(FieldAt(kStatus), "TDeliveryStatus.status");
}

TDeliveryStatus *TDeliveryStatusList::FindLastByStatuses(TDeliveriesStatuses AStatuses,
                                                         double ADeliveryId) const
{
    TDeliveryStatus *best = nullptr;
    // Date 0 is the starting bar, which an entry has to exceed to be found at all.
    TDateTime bestAt = 0;
    for (TDeliveryStatus *entry : *this) {
        // The id is tested first, so the status text of another delivery's entry is not even
        // converted.
        if (entry->GetDeliveryId() != ADeliveryId || !AStatuses.Contains(entry->GetStatus()))
            continue;
        // Strictly later, so a tie keeps the earlier entry in the list: with times 10, 12, 12 the
        // second entry replaces the first and the third does not replace the second.
        if (entry->GetChangedAt() > bestAt) {
            best = entry;
            bestAt = entry->GetChangedAt();
        }
    }
    return best;
}

TDeliveryStatus *TDeliveryStatusList::GetLastDeliveryAssigned(double ADeliveryId) const
{
    return FindLastByStatuses({TDeliveriesStatus::dsAssigned}, ADeliveryId);
}

TDeliveryStatus *TDeliveryStatusList::GetLastDeliveryAccepted(double ADeliveryId) const
{
    return FindLastByStatuses({TDeliveriesStatus::dsAccepted}, ADeliveryId);
}

TDeliveryStatus *TDeliveryStatusList::GetLastDeliveryAllocationCanceled(double ADeliveryId) const
{
    return FindLastByStatuses({TDeliveriesStatus::dsAllocationCanceled}, ADeliveryId);
}

TDeliveryStatus *TDeliveryStatusList::GetLastDeliveryAllocated(double ADeliveryId) const
{
    // A changed allocation counts as an allocation too: with ALLOCATED at 10 and
    // ALLOCATION_CHANGED at 12, the entry of 12 is returned.
    return FindLastByStatuses(
        {TDeliveriesStatus::dsAllocated, TDeliveriesStatus::dsAllocationChanged}, ADeliveryId);
}

TDeliveryStatus *TDeliveryStatusList::GetLastDeliveryPickupFinished(double ADeliveryId) const
{
    return FindLastByStatuses({TDeliveriesStatus::dsPickupFinished}, ADeliveryId);
}

TDeliveryStatus *TDeliveryStatusList::GetLastDeliveryDropFinished(double ADeliveryId) const
{
    return FindLastByStatuses({TDeliveriesStatus::dsDropFinished}, ADeliveryId);
}

TDeliveryStatus *TDeliveryStatusList::GetlastDeliveryCanceled(double ADeliveryId) const
{
    return FindLastByStatuses({TDeliveriesStatus::dsCanceled}, ADeliveryId);
}

TDeliveryStatus *TDeliveryStatusList::GetlastDeliveryRejected(double ADeliveryId) const
{
    return FindLastByStatuses({TDeliveriesStatus::dsRejected}, ADeliveryId);
}

TDeliveryStatus *TDeliveryStatusList::GetlastDeliveryFailed(double ADeliveryId) const
{
    return FindLastByStatuses({TDeliveriesStatus::dsFailed}, ADeliveryId);
}

std::unique_ptr<TDeliveryStatusList> TDeliveryStatusList::AllocationChangedList() const
{
    auto view = std::make_unique<TDeliveryStatusList>();
    // Keeps the list order and does not filter by delivery. Without a match the caller gets an
    // empty view, not nullptr.
    for (TDeliveryStatus *entry : *this) {
        if (entry->GetStatus() == TDeliveriesStatus::dsAllocationChanged)
            view->Add(entry);
    }
    return view;
}
