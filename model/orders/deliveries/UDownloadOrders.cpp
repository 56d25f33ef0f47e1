/*
 * Asks the server to prepare a file of a store's orders and keeps the file name it answers with.
 * DownloadOrdersAsync turns its arguments into query conditions, leaving out those that should not
 * filter, and the reply is read into this same record. The handle of the asking window is held
 * beside the field, so it has to be set separately and is lost on Clear.
 */
#include "UDownloadOrders.h"

#include "UJsonUtils.h"

TDownloadOrder::TDownloadOrder() : TFendixModelBase(ModelClass()) {}

const TModelClass &TDownloadOrder::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDownloadOrders.TDownloadOrder"),
        {
            {kDownloadFileName, "downloadFileName", TFieldType::ftString, TFieldFlag::fdNotNull},
        });
    return modelClass;
}

void TDownloadOrder::Clear()
{
    // Not a model field, so the base Clear would leave the old window's handle in place.
    FRequestedHandle = 0;
    TFendixModelBase::Clear();
}

void TDownloadOrder::DownloadOrdersAsync(
    int AStoreId, const TOrdersStatuses &AOrderStatuses, TDateTime AFromDate, TDateTime AToDate,
    TPaymentType APaymentType, TDeliveriesDeliveryType ADeliveryType,
    const QStringList &AOrderFields, const std::vector<bool> &AAscend,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokQuery, QStringLiteral("downloadOrders.gql"),
                           QStringLiteral("TDownloadOrder.DownloadOrdersAsync"));
    nlohmann::ordered_json &v = op.Variables;
    // An empty set adds no status condition. Otherwise the texts go in a fixed order, whatever the
    // set holds: finished and cancelled together give FINISHED, CANCELED.
    if (!AOrderStatuses.IsEmpty()) {
        QStringList statuses;
        if (AOrderStatuses.Contains(TOrdersStatus::osFinished))
            statuses << QStringLiteral("FINISHED");
        if (AOrderStatuses.Contains(TOrdersStatus::osCanceled))
            statuses << QStringLiteral("CANCELED");
        SetJsonPathStringArray(v, QStringLiteral("conditions.orderStatus"), statuses);
    }
    SetJsonPathValue(v, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathDateTime(v, QStringLiteral("conditions.createdAt.startAt"), AFromDate);
    SetJsonPathDateTime(v, QStringLiteral("conditions.createdAt.endAt"), AToDate);
    // The none value of either kind means no filter, so its key is left out and not sent as a
    // value.
    if (ADeliveryType != TDeliveriesDeliveryType::ddtNone)
        SetJsonPathValue(v, QStringLiteral("conditions.deliveryType"), EnumToWire(ADeliveryType));
    if (APaymentType != TPaymentType::pytNone)
        SetJsonPathValue(v, QStringLiteral("conditions.paymentMethod"), EnumToWire(APaymentType));
    if (!AOrderFields.isEmpty()) {
        // Only the first field is sent; a field without a direction descends.
        const bool ascend = !AAscend.empty() && AAscend.front();
        // The condition is a pair of field and direction: fields "createdAt", "storeId" with
        // directions true, false send "createdAt", "ASC".
        SetJsonPathStringArray(
            v, QStringLiteral("conditions.orderOption"),
            {AOrderFields.front(), ascend ? QStringLiteral("ASC") : QStringLiteral("DESC")});
    }
    RunGqlOperationAsync(this, op, TGqlReadResult(RecordReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}
