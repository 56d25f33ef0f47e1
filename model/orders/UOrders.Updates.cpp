// The updates of an order that already exists: phone, drop address, lines and payment, memo,
// pickup time and the promised drop time.

#include "UOrders.h"
#include "UConvertUtils.h"
#include "UJsonUtils.h"

namespace {

using json = nlohmann::ordered_json;

// An update on "host-presenter" with "conditions.storeId" and "conditions.orderId".
TGqlOperation UpdateOperation(const char *AQueryId, const char *ALabel, int AStoreId,
                              double AOrderId)
{
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokMutation, QString::fromLatin1(AQueryId), QString::fromLatin1(ALabel));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.orderId"), AOrderId);
    return op;
}

} // namespace

void TOrder::RunUpdate(const TGqlOperation &AOperation, TOnQueryCompletedRef AOnCompleted,
                       TOnQueryErrorRef AOnError)
{
    RunGqlOperationAsync(
        this, AOperation,
        OutcomeReply(AOperation, TOutcomeRule::Update(QStringLiteral("UPDATE_ORDER_INFO_FAILED")),
                     RecordReader(*this, FReplies)),
        std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderPhoneInfoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                       TOnQueryErrorRef AOnError)
{
    TGqlOperation op = UpdateOperation("updateOrderPhoneInfo.gql",
                                       "TOrder.UpdateOrderPhoneInfoAsync", AStoreId, GetOrderId());
    SetJsonPathValue(op.Variables, QStringLiteral("data.ordererPhone"), GetOrdererPhone());
    SetJsonPathValue(op.Variables, QStringLiteral("data.receiverPhone"), GetOrdererPhone());
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderDropInfoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                      TOnQueryErrorRef AOnError)
{
    TGqlOperation op = UpdateOperation("updateOrderDropInfo.gql", "TOrder.UpdateOrderDropInfoAsync",
                                       AStoreId, GetOrderId());
    SetJsonPathValue(op.Variables, QStringLiteral("data.dropJibunAddress"), GetDropJibunAddress());
    SetJsonPathValue(op.Variables, QStringLiteral("data.dropRoadAddress"), GetDropRoadAddress());
    SetJsonPathValue(op.Variables, QStringLiteral("data.dropAddressDetail"),
                     GetDropAddressDetail());
    WriteDropAddressVariables(op.Variables);
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderPaymentInfoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                         TOnQueryErrorRef AOnError)
{
    TGqlOperation op = UpdateOperation(
        "updateOrderPaymentInfo.gql", "TOrder.UpdateOrderPaymentInfoAsync", AStoreId, GetOrderId());
    SetJsonPathArray(op.Variables, QStringLiteral("data.orderProducts"), FOrderProducts.ToJson());
    WritePaymentVariables(op.Variables);
    SetJsonPathValue(op.Variables, QStringLiteral("data.isUntact"), GetIsUntact());
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderStoreOrderMemoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                            TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UpdateOperation("updateOrderStoreOrderMemo.gql", "TOrder.UpdateOrderStoreOrderMemoAsync",
                        AStoreId, GetOrderId());
    SetJsonPathValue(op.Variables, QStringLiteral("data.storeOrderMemo"), GetStoreOrderMemo());
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderPickupWishAtAsync(int AStoreId, TDateTime APickupWishAt,
                                          TOnQueryCompletedRef AOnCompleted,
                                          TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        UpdateOperation("updateOrderPickupWishAt.gql", "TOrder.UpdateOrderPickupWishAtAsync",
                        AStoreId, GetOrderId());
    SetJsonPathDateTime(op.Variables, QStringLiteral("data.pickupWishAt"), APickupWishAt);
    RunUpdate(op, std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::UpdateOrderStoreDropExpectedAtAsync(int AStoreId, double AOrderId,
                                                 TDateTime AStoreDropExpectedAt,
                                                 TOnQueryCompletedRef AOnCompleted,
                                                 TOnQueryErrorRef AOnError)
{
    TGqlOperation op = UpdateOperation("updateOrderStoreDropExpectedAt.gql",
                                       "TOrder.UpdateOrderStoreDropExpectedAt", AStoreId, AOrderId);
    SetJsonPathValue(op.Variables, QStringLiteral("data.storeDropExpectedAt"),
                     static_cast<qlonglong>(TConvertUtil::DateTimeToUnix(AStoreDropExpectedAt)));
    RunGqlOperationAsync(this, op, TGqlReadResult(RecordReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}
