#pragma once

// How many orders of a period reached each status, with their revenue, as the server counts
// them for the completed-orders page. GUI thread only.

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UTypes.Orders.h"

#include <cstdint>

class TOrderStatusesCount : public TFendixModelBase
{
public:
    enum : int { kStatus, kCount, kTotalRevenue, kFieldCount };

    TOrderStatusesCount();
    [[nodiscard]] static const TModelClass &ModelClass();

    // An order status's wire string, kept as text.
    [[nodiscard]] QString GetStatus() const { return GetString(kStatus); }
    void SetStatus(const QString &AValue) { SetString(kStatus, AValue); }
    [[nodiscard]] int GetCount() const { return GetInt(kCount); }
    void SetCount(int AValue) { SetInt(kCount, AValue); }
    [[nodiscard]] std::int64_t GetTotalRevenue() const { return GetInt64(kTotalRevenue); }
    void SetTotalRevenue(std::int64_t AValue) { SetInt64(kTotalRevenue, AValue); }
};

class TOrderStatusesCountList : public TFendixModelList<TOrderStatusesCount>
{
public:
    // Sums over the visible items, in 64 bits.
    [[nodiscard]] std::int64_t TotalCount() const;
    [[nodiscard]] std::int64_t TotalRevenue() const;
    // The count of the items whose status is exactly the wire string of AOrderStatus.
    [[nodiscard]] std::int64_t GetFiltterCount(TOrdersStatus AOrderStatus) const;

    // Replaces the items with the server's counts of FINISHED and CANCELED orders of the period
    // (AStatuses does not narrow them: the page picks with GetFiltterCount).
    void ReadOrderStatusesCountAsync(int AStoreId, TOrdersStatuses AStatuses, TDateTime AFromDate,
                                     TDateTime AToDate, TDeliveriesDeliveryType ADeliveryType,
                                     TPaymentType APaymentType, TOnQueryCompletedRef AOnCompleted,
                                     TOnQueryErrorRef AOnError);

private:
    TReplySequence FReplies;
};
