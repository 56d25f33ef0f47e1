/*
 * Reads order counts and revenue per status from the server and adds them up for display.
 * ReadOrderStatusesCountAsync fills the list when its reply arrives; the sums walk whatever the
 * list holds at the time of the call, so they describe the new period only after the read
 * completes.
 */
#include "UOrderStatusesCount.h"

#include "UJsonUtils.h"
#include "UOrderAmounts.h"

TOrderStatusesCount::TOrderStatusesCount() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderStatusesCount::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UOrderStatusesCount.TOrderStatusesCount"),
        {
            {kStatus, "status", TFieldType::ftString},
            {kCount, "count", TFieldType::ftInteger},
            {kTotalRevenue, "totalRevenue", TFieldType::ftInteger, TFieldFlag::fdInt64},
        });
    return modelClass;
}

std::int64_t TOrderStatusesCountList::TotalCount() const
{
    std::int64_t sum = 0;
    // Each count is an int but is added in 64 bits, so many large counts do not overflow the sum.
    for (const TOrderStatusesCount *item : *this)
        sum += item->GetCount();
    return sum;
}

std::int64_t TOrderStatusesCountList::TotalRevenue() const
{
    std::int64_t sum = 0;
    for (const TOrderStatusesCount *item : *this)
        AddAmount(sum, item->GetTotalRevenue());
    return sum;
}

std::int64_t TOrderStatusesCountList::GetFiltterCount(TOrdersStatus AOrderStatus) const
{
    // Converted once, then compared as text. An item with a status text that matches no enum value
    // is missed here but still counts in TotalCount.
    const QString wire = EnumToWire(AOrderStatus);
    std::int64_t sum = 0;
    for (const TOrderStatusesCount *item : *this) {
        if (item->GetStatus() == wire)
            sum += item->GetCount();
    }
    return sum;
}

void TOrderStatusesCountList::ReadOrderStatusesCountAsync(int AStoreId, TOrdersStatuses,
                                                          TDateTime AFromDate, TDateTime AToDate,
                                                          TDeliveriesDeliveryType ADeliveryType,
                                                          TPaymentType APaymentType,
                                                          TOnQueryCompletedRef AOnCompleted,
                                                          TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("orderStatusesCount.gql"),
        QStringLiteral("TOrderStatusesCountList.ReadAsync"), kHostPresenterReadonly);
    // A reference into the operation, so the conditions set below travel with it; they must all be
    // in place before the run call.
    json &v = op.Variables;
    SetJsonPathValue(v, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathStringArray(
        v, QStringLiteral("conditions.orderStatus"),
        {EnumToWire(TOrdersStatus::osFinished), EnumToWire(TOrdersStatus::osCanceled)});
    SetJsonPathDateTime(v, QStringLiteral("conditions.createdAt.startAt"), AFromDate);
    SetJsonPathDateTime(v, QStringLiteral("conditions.createdAt.endAt"), AToDate);
    // A filter left at its none value is omitted from the variables instead of being sent as a
    // value.
    if (ADeliveryType != TDeliveriesDeliveryType::ddtNone)
        SetJsonPathValue(v, QStringLiteral("conditions.deliveryType"), EnumToWire(ADeliveryType));
    if (APaymentType != TPaymentType::pytNone)
        SetJsonPathValue(v, QStringLiteral("conditions.paymentMethod"), EnumToWire(APaymentType));
    // FReplies is a member, so successive reads of this list share one reply sequence.
    RunGqlOperationAsync(this, op, TGqlReadResult(ListReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}
