// The updates of an order that already exists: phone, drop address, lines and payment, memo,
// pickup time and the promised drop time.

#include "UOrders.h"
#include "UConvertUtils.h"
#include "UJsonUtils.h"

// Shared last step of the updates that address this order by its own id. The operation must hold
// its variables before this call, since nothing is added to it here. The reader gets the same
// order id and the order's FReplies, so the reply is tied to this record, and the two callbacks
// are moved on and must not be used by the caller afterwards.
void TOrder::RunUpdate(const TGqlOperation &AOperation, TOnQueryCompletedRef AOnCompleted,
                       TOnQueryErrorRef AOnError)
{
    RunGqlOperationAsync(
        this, AOperation,
        OutcomeReply(AOperation, TOutcomeRule::Update(QStringLiteral("UPDATE_ORDER_INFO_FAILED")),
                     RecordReader(*this, FReplies, false, {"orderId", GetOrderId()})),
        std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderPhoneInfoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                       TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderMutation(
        "updateOrderPhoneInfo.gql", "TOrder.UpdateOrderPhoneInfoAsync", AStoreId, GetOrderId());
    // Both variables carry the orderer's phone; the order's own receiverPhone field is not read
    // for this update.
    SetPath(op.Variables, "data.ordererPhone", GetOrdererPhone());
    SetPath(op.Variables, "data.receiverPhone", GetOrdererPhone());
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderDropInfoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                      TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderMutation("updateOrderDropInfo.gql",
                                         "TOrder.UpdateOrderDropInfoAsync", AStoreId, GetOrderId());
    SetPath(op.Variables, "data.dropJibunAddress", GetDropJibunAddress());
    SetPath(op.Variables, "data.dropRoadAddress", GetDropRoadAddress());
    SetPath(op.Variables, "data.dropAddressDetail", GetDropAddressDetail());
    WriteDropAddressVariables(op.Variables);
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderPaymentInfoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                         TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderMutation(
        "updateOrderPaymentInfo.gql", "TOrder.UpdateOrderPaymentInfoAsync", AStoreId, GetOrderId());
    // The lines go out as the whole list in its JSON form, not as a set of differences, so
    // FOrderProducts must be complete before this call.
    SetJsonPathArray(op.Variables, QStringLiteral("data.orderProducts"), FOrderProducts.ToJson());
    WritePaymentVariables(op.Variables);
    SetPath(op.Variables, "data.isUntact", GetIsUntact());
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderStoreOrderMemoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                            TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderMutation("updateOrderStoreOrderMemo.gql", "TOrder.UpdateOrderStoreOrderMemoAsync",
                          AStoreId, GetOrderId());
    SetPath(op.Variables, "data.storeOrderMemo", GetStoreOrderMemo());
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

// The wished time comes from the parameter and the order's own pickupWishAt is not set here. Code
// that needs the new value must wait for the completion callback instead of reading the field
// right after the call.
void TOrder::UpdateOrderPickupWishAtAsync(int AStoreId, TDateTime APickupWishAt,
                                          TOnQueryCompletedRef AOnCompleted,
                                          TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderMutation("updateOrderPickupWishAt.gql", "TOrder.UpdateOrderPickupWishAtAsync",
                          AStoreId, GetOrderId());
    SetJsonPathDateTime(op.Variables, QStringLiteral("data.pickupWishAt"), APickupWishAt);
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

// Unlike the other updates, this one takes the order id from its caller. The same AOrderId goes
// into the mutation and into the reader, which must agree, and that is why it does not use
// RunUpdate, whose reader is bound to GetOrderId(). It also runs without the update outcome rule
// and its error code.
void TOrder::UpdateOrderStoreDropExpectedAtAsync(int AStoreId, double AOrderId,
                                                 TDateTime AStoreDropExpectedAt,
                                                 TOnQueryCompletedRef AOnCompleted,
                                                 TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderMutation("updateOrderStoreDropExpectedAt.gql",
                          "TOrder.UpdateOrderStoreDropExpectedAt", AStoreId, AOrderId);
    // The time is sent as a whole number of Unix milliseconds; the cast picks the 64-bit integer
    // type that the variable is written with.
    SetPath(op.Variables, "data.storeDropExpectedAt",
            static_cast<qlonglong>(TConvertUtil::DateTimeToUnix(AStoreDropExpectedAt)));
    RunGqlOperationAsync(
        this, op, TGqlReadResult(RecordReader(*this, FReplies, false, {"orderId", AOrderId})),
        std::move(AOnCompleted), std::move(AOnError));
}
