#pragma once

// The status history of an order and the look-ups of its latest entry of a status. GUI thread
// only (a fresh record may be filled on any thread).

#include "UFendixModel.Bases.h"
#include "UTypes.Orders.h"

class TOrderStatus : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    enum : int {
        kOrderStatusId,
        kOrderId,
        kStatus,
        kCreatedAt,
        kUpdatedAt,
        kChangedAt,
        kFieldCount
    };

    TOrderStatus();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] double GetOrderStatusId() const { return GetDouble(kOrderStatusId); }
    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    [[nodiscard]] TOrdersStatus GetStatus() const;
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    // When the order took this status.
    [[nodiscard]] TDateTime GetChangedAt() const { return GetDateTime(kChangedAt); }
};

class TOrderStatusList : public TFendixModelList<TOrderStatus>
{
public:
    // Among the entries of AOrderId (compared exactly) with AStatus, the one with the latest
    // "changedAt" (the first in list order on a tie); one not after date 0 is never returned.
    [[nodiscard]] TOrderStatus *GetLastOrderStatus(TOrdersStatus AStatus, double AOrderId) const;

    [[nodiscard]] TOrderStatus *GetLastOrderCreated(double AOrderId) const;
    [[nodiscard]] TOrderStatus *GetLastOrderAccepted(double AOrderId) const;
    [[nodiscard]] TOrderStatus *GetLastOrderPrepared(double AOrderId) const;
    [[nodiscard]] TOrderStatus *GetLastOrderCanceled(double AOrderId) const;
    [[nodiscard]] TOrderStatus *GetLastOrderFinished(double AOrderId) const;
};
