#pragma once

// The status history of a delivery: one entry per status the delivery reached, and the look-ups
// of the latest entry of a kind. GUI thread only (a fresh record may be filled on any thread).

#include "UFendixModel.Bases.h"
#include "UTypes.Orders.h"

#include <memory>

class TDeliveryStatus : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    enum : int {
        kDeliveryStatusId,
        kDeliveryId,
        kStatus,
        kCreatedAt,
        kUpdatedAt,
        kChangedAt,
        kFieldCount
    };

    TDeliveryStatus();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] double GetDeliveryStatusId() const { return GetDouble(kDeliveryStatusId); }
    [[nodiscard]] double GetDeliveryId() const { return GetDouble(kDeliveryId); }
    [[nodiscard]] TDeliveriesStatus GetStatus() const;
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    // When the delivery reached this status.
    [[nodiscard]] TDateTime GetChangedAt() const { return GetDateTime(kChangedAt); }
};

using TDeliveriesStatuses = TEnumSet<TDeliveriesStatus>;

class TDeliveryStatusList : public TFendixModelList<TDeliveryStatus>
{
public:
    // Among the entries of ADeliveryId (compared exactly) whose status is in AStatuses, the one
    // with the latest "changedAt" (the first in list order on a tie); an entry whose "changedAt"
    // is not after date 0 is never returned. nullptr when none.
    [[nodiscard]] TDeliveryStatus *FindLastByStatuses(TDeliveriesStatuses AStatuses,
                                                      double ADeliveryId) const;

    [[nodiscard]] TDeliveryStatus *GetLastDeliveryAssigned(double ADeliveryId) const;
    [[nodiscard]] TDeliveryStatus *GetLastDeliveryAccepted(double ADeliveryId) const;
    [[nodiscard]] TDeliveryStatus *GetLastDeliveryAllocationCanceled(double ADeliveryId) const;
    // ALLOCATED or ALLOCATION_CHANGED.
    [[nodiscard]] TDeliveryStatus *GetLastDeliveryAllocated(double ADeliveryId) const;
    [[nodiscard]] TDeliveryStatus *GetLastDeliveryPickupFinished(double ADeliveryId) const;
    [[nodiscard]] TDeliveryStatus *GetLastDeliveryDropFinished(double ADeliveryId) const;
    [[nodiscard]] TDeliveryStatus *GetlastDeliveryCanceled(double ADeliveryId) const;
    [[nodiscard]] TDeliveryStatus *GetlastDeliveryRejected(double ADeliveryId) const;
    [[nodiscard]] TDeliveryStatus *GetlastDeliveryFailed(double ADeliveryId) const;

    // A view (owning nothing) of every ALLOCATION_CHANGED entry, whatever its delivery; the
    // entries stay this list's.
    [[nodiscard]] std::unique_ptr<TDeliveryStatusList> AllocationChangedList() const;
};
