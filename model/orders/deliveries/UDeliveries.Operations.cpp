// The server operations of a delivery.

#include "UDeliveries.h"

#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UOrderDropAddress.h"
#include "UReplyValues.h"

namespace {

using json = nlohmann::ordered_json;
using ReplyValues::Member;
using ReplyValues::NonNullMember;
using ReplyValues::Text;

TGqlOperation DeliveryOperation(TGqlOperationKind AKind, const char *AQueryId, const char *ALabel)
{
    return MakeOrderOperation(AKind, QString::fromLatin1(AQueryId), QString::fromLatin1(ALabel));
}

// The variables the three requests share after their ids.
void WriteRequestVariables(json &AVariables, TDeliveriesDeliveryType ADeliveryType,
                           TDateTime APickupWishAt, bool AIsUntact, bool AIsManual)
{
    SetPath(AVariables, "conditions.deliveryType", EnumToWire(ADeliveryType));
    SetJsonPathDateTime(AVariables, QStringLiteral("conditions.pickupWishAt"), APickupWishAt);
    SetPath(AVariables, "conditions.isUntact", AIsUntact);
    // Written only when true: for a delivery that is not manual the key is left out, not sent as
    // false.
    if (AIsManual)
        SetPath(AVariables, "conditions.isManual", true);
}

QString ReplyText(const json &AResult)
{
    // The -1 gives one compact line and the false keeps non-ASCII text readable instead of
    // escaped. With the replace handler a broken UTF-8 byte becomes U+FFFD; the default handler
    // would throw while the log entry is being made.
    return QString::fromStdString(AResult.dump(-1, ' ', false, json::error_handler_t::replace));
}

} // namespace

void TDelivery::ReadDeliveryAsync(double ADeliveryId, int AStoreId, bool AMergeFromJson,
                                  TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    // The short form is the long one with the standard query; the callbacks are moved on, so they
    // must not be used here afterwards.
    ReadDeliveryAsync(QStringLiteral("delivery.gql"), ADeliveryId, AStoreId, AMergeFromJson,
                      std::move(AOnCompleted), std::move(AOnError));
}

// Asks for one delivery and reads the reply into this record. AQueryId lets a caller choose
// another query that takes the same two variables; AMergeFromJson selects a merge, in which a
// child list whose key did not come is kept (see FinishJsonRead).
void TDelivery::ReadDeliveryAsync(const QString &AQueryId, double ADeliveryId, int AStoreId,
                                  bool AMergeFromJson, TOnQueryCompletedRef AOnCompleted,
                                  TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokQuery, AQueryId,
                                          QStringLiteral("TDelivery.ReadDeliveryAsync"));
    SetPath(op.Variables, "conditions.deliveryId", ADeliveryId);
    SetPath(op.Variables, "conditions.storeId", AStoreId);
    // The reader gets the id asked for as the reply's subject and shares FReplies with the other
    // operations of this record, until Renew starts it afresh.
    RunGqlOperationAsync(
        this, op,
        TGqlReadResult(RecordReader(*this, FReplies, AMergeFromJson, {"deliveryId", ADeliveryId})),
        std::move(AOnCompleted), std::move(AOnError));
}

// Asks whether a delivery could be made for these prices and addresses and reads the quote into
// this record. Only an isPossible of true makes it a success; after a refusal the fields may have
// been filled all the same, so a caller must go by the outcome and not by the fields.
void TDelivery::ReadDeliveryPossibleAsync(
    int AStoreId, const QString &ADropJibunAddress, const QString &ADropRoadAddress,
    const QString &ADropAddressDetail, std::int64_t ATotalPayPrice, std::int64_t AActualPayPrice,
    std::int64_t APrepaidPrice, std::int64_t APaymentCashPrice, std::int64_t APaymentCardPrice,
    bool AIsUntact, bool AIsReservation, TDateTime APickupWishAt, TDateTime ADropWishAt,
    const QString &AOrderAgencyId, const TOrderDropAddress &AOrderDropAddress, bool AIsManual,
    double ADeliveryAdditionOrderId, bool AIsDeliveryAddition, TOnQueryCompletedRef AOnCompleted,
    TOnQueryErrorRef AOnError)
{
    TGqlOperation op = DeliveryOperation(TGqlOperationKind::gokQuery, "deliveryPossible.gql",
                                         "TDelivery.ReadDeliveryPossibleAsync");
    json &v = op.Variables;
    SetPath(v, "conditions.storeId", AStoreId);
    SetPath(v, "conditions.orderAgencyId", AOrderAgencyId);
    SetPath(v, "conditions.dropJibunAddress", ADropJibunAddress);
    SetPath(v, "conditions.dropRoadAddress", ADropRoadAddress);
    SetPath(v, "conditions.dropAddressDetail", ADropAddressDetail);
    SetPath(v, "conditions.totalPayPrice", ATotalPayPrice);
    SetPath(v, "conditions.actualPayPrice", AActualPayPrice);
    SetPath(v, "conditions.prepaidPrice", APrepaidPrice);
    SetPath(v, "conditions.paymentCashPrice", APaymentCashPrice);
    SetPath(v, "conditions.paymentCardPrice", APaymentCardPrice);
    SetPath(v, "conditions.isUntact", AIsUntact);
    SetPath(v, "conditions.isReservation", AIsReservation);
    SetJsonPathDateTime(v, QStringLiteral("conditions.pickupWishAt"), APickupWishAt);
    // For an order that is not a reservation ADropWishAt is ignored and the key does not appear.
    if (AIsReservation)
        SetJsonPathDateTime(v, QStringLiteral("conditions.dropWishAt"), ADropWishAt);
    if (AIsManual)
        SetPath(v, "conditions.isManual", true);
    // An id of 0 means no related order: the whole sameDeliveryAgencyInfo group is then left out
    // and AIsDeliveryAddition has no effect. With id 120045 and true, both keys are sent.
    if (ADeliveryAdditionOrderId > 0) {
        SetPath(v, "conditions.sameDeliveryAgencyInfo.orderId", ADeliveryAdditionOrderId);
        SetPath(v, "conditions.sameDeliveryAgencyInfo.isDeliveryAddition", AIsDeliveryAddition);
    }
    WriteDropAddressInfo(v, QStringLiteral("conditions.dropAddressInfo."), AOrderDropAddress);

    // The handler keeps its own copy of op, since it may run after this function has returned and
    // the refusal's log entry needs the operation. The reader is given no subject, as no delivery
    // id was asked for.
    RunGqlOperationAsync(
        this, op,
        [op, read = RecordReader(*this, FReplies)](const json &AResult, TGqlErrors &AErrors,
                                                   QString &AContent) {
            if (const json *isPossible = NonNullMember(AResult, "isPossible")) {
                // The quote's keys are the delivery's own.
                read(AResult);
                // Compared as lower-cased text, so "TRUE" counts as well as "true"; anything else
                // is a refusal.
                if (Text(*isPossible).toLower() == QLatin1String("true"))
                    return true;
                // A refusal without a reason still returns false below, but adds no
                // DELIVERY_NOT_POSSIBLE error and no log entry.
                if (const json *reason = NonNullMember(AResult, "reason")) {
                    SetRefusal(AErrors, QStringLiteral("DELIVERY_NOT_POSSIBLE"), Text(*reason));
                    LoggerHandler().Info(
                        QStringLiteral("DELIVERY_NOT_POSSIBLE"), Text(*reason),
                        CommonMetaData().MakeMetaData({GqlOperationMetaData(op, AContent)}));
                }
            }
            // Reached for each reply that was not a clear yes, also when isPossible is missing or
            // null. The delivery is read after the quote, so where both hold a key the delivery's
            // value is the one that stays.
            if (const json *delivery = Member(AResult, "delivery"))
                read(*delivery);
            return false;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// Common end of the new request, the repeated one, the addition and the cancellation. ARule
// decides how the reply is judged, the reader fills this record without merging, and ASubject
// names the id the reply is about.
void TDelivery::RunRequest(const TGqlOperation &AOperation, const TOutcomeRule &ARule,
                           TReplySubject ASubject, TOnQueryCompletedRef AOnCompleted,
                           TOnQueryErrorRef AOnError)
{
    RunGqlOperationAsync(
        this, AOperation,
        OutcomeReply(AOperation, ARule, RecordReader(*this, FReplies, false, ASubject)),
        std::move(AOnCompleted), std::move(AOnError));
}

void TDelivery::RequestDeliveryAsync(int AStoreId, double AOrderId,
                                     TDeliveriesDeliveryType ADeliveryType, TDateTime APickupWishAt,
                                     bool AIsUntact, bool AIsManual,
                                     TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = DeliveryOperation(TGqlOperationKind::gokMutation, "requestDelivery.gql",
                                         "TDelivery.RequestDeliveryAsync");
    SetPath(op.Variables, "conditions.storeId", AStoreId);
    SetPath(op.Variables, "conditions.orderId", AOrderId);
    WriteRequestVariables(op.Variables, ADeliveryType, APickupWishAt, AIsUntact, AIsManual);
    RunRequest(op, TOutcomeRule::Request(QStringLiteral("REQUEST_DELIVERY_REJECTED")),
               {"orderId", AOrderId}, std::move(AOnCompleted), std::move(AOnError));
}

// Differs from the first request in sending the id of the delivery to be repeated as well; the
// reply's subject stays the order id, not ADeliveryId.
void TDelivery::ReRequestDeliveryAsync(int AStoreId, double AOrderId, double ADeliveryId,
                                       TDeliveriesDeliveryType ADeliveryType,
                                       TDateTime APickupWishAt, bool AIsUntact, bool AIsManual,
                                       TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = DeliveryOperation(TGqlOperationKind::gokMutation, "reRequestDelivery.gql",
                                         "TDelivery.ReRequestDeliveryAsync");
    SetPath(op.Variables, "conditions.storeId", AStoreId);
    SetPath(op.Variables, "conditions.orderId", AOrderId);
    SetPath(op.Variables, "conditions.deliveryId", ADeliveryId);
    WriteRequestVariables(op.Variables, ADeliveryType, APickupWishAt, AIsUntact, AIsManual);
    RunRequest(op, TOutcomeRule::Request(QStringLiteral("REQUEST_DELIVERY_REJECTED")),
               {"orderId", AOrderId}, std::move(AOnCompleted), std::move(AOnError));
}

void TDelivery::RequestDeliveryAdditionAsync(int AStoreId, double AOrderId, TDateTime APickupWishAt,
                                             TDeliveriesAdditionType AAdditionType,
                                             const QString &AAdditionReason,
                                             TOnQueryCompletedRef AOnCompleted,
                                             TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        DeliveryOperation(TGqlOperationKind::gokMutation, "requestDeliveryAddition.gql",
                          "TDelivery.RequestDeliveryAdditionAsync");
    SetPath(op.Variables, "conditions.storeId", AStoreId);
    SetPath(op.Variables, "conditions.orderId", AOrderId);
    SetJsonPathDateTime(op.Variables, QStringLiteral("conditions.pickupWishAt"), APickupWishAt);
    SetPath(op.Variables, "conditions.additionType", EnumToWire(AAdditionType));
    SetPath(op.Variables, "conditions.additionReason", AAdditionReason);
    // The common request rule is taken and then changed on this copy: the refusal code stays
    // REQUEST_DELIVERY_REJECTED, while the log text names EXTRA_CHARGE_NOT_ACCEPTED. The other two
    // requests keep the rule as the factory gives it.
    TOutcomeRule rule = TOutcomeRule::Request(QStringLiteral("REQUEST_DELIVERY_REJECTED"));
    rule.LogText = QStringLiteral("error occured from GraphQL query.EXTRA_CHARGE_NOT_ACCEPTED");
    rule.LogsReason = false;
    RunRequest(op, rule, {"orderId", AOrderId}, std::move(AOnCompleted), std::move(AOnError));
}

// Works on the delivery this record holds: the id is read from the record, so it must have been
// filled before the call.
void TDelivery::CancelDeliveryAsync(int AStoreId, TDeliveriesCancelRequestType ACancelType,
                                    const QString &ACancelReason, TOnQueryCompletedRef AOnCompleted,
                                    TOnQueryErrorRef AOnError)
{
    TGqlOperation op = DeliveryOperation(TGqlOperationKind::gokMutation, "cancelDelivery.gql",
                                         "TDelivery.CancelDeliveryAsync");
    SetPath(op.Variables, "input.storeId", AStoreId);
    SetPath(op.Variables, "input.deliveryId", GetDeliveryId());
    SetPath(op.Variables, "input.cancelType", EnumToWire(ACancelType));
    SetPath(op.Variables, "input.cancelReason", ACancelReason);
    // Judged as an update, with the key "delivery" named, and not by the rule of the requests
    // above.
    RunRequest(op,
               TOutcomeRule::Update(QStringLiteral("CANCEL_DELIVERY_REJECTED"), "delivery",
                                    QStringLiteral("error occured from GraphQL query.")),
               {"deliveryId", GetDeliveryId()}, std::move(AOnCompleted), std::move(AOnError));
}

// Sends a new status for the delivery this record holds and reads the reply back into it. It goes
// past RunRequest, as it has no outcome rule and no rejection code of its own.
void TDelivery::UpdateDeliveryStatusAsync(int AStoreId, TDeliveriesStatus AStatus,
                                          TOnQueryCompletedRef AOnCompleted,
                                          TOnQueryErrorRef AOnError)
{
    TGqlOperation op = DeliveryOperation(TGqlOperationKind::gokMutation, "updateDeliveryStatus.gql",
                                         "TDelivery.UpdateDeliveryStatusAsync");
    SetPath(op.Variables, "input.storeId", AStoreId);
    SetPath(op.Variables, "input.deliveryId", GetDeliveryId());
    // With dsNone the status key is left out altogether, and only the two ids are sent.
    if (AStatus != TDeliveriesStatus::dsNone)
        SetPath(op.Variables, "input.status", EnumToWire(AStatus));
    RunGqlOperationAsync(
        this, op,
        TGqlReadResult(RecordReader(*this, FReplies, false, {"deliveryId", GetDeliveryId()})),
        std::move(AOnCompleted), std::move(AOnError));
}

// Sends the store's answer to an extra charge; the two callers differ only in query id and label.
// The reply is not read into this record, so its fields and charges stay as they were after either
// answer.
void TDelivery::RunExtraChargeAnswer(const QString &AQueryId, const QString &ALabel, int AStoreId,
                                     TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokMutation, AQueryId, ALabel);
    SetPath(op.Variables, "conditions.storeId", AStoreId);
    RunGqlOperationAsync(
        this, op,
        [op](const json &AResult, TGqlErrors &AErrors, QString &) {
            const json *isSuccess = NonNullMember(AResult, "isSuccess");
            // A missing or null isSuccess is handled like false.
            if (isSuccess != nullptr && Text(*isSuccess).toLower() == QLatin1String("true"))
                return true;
            const json *reason = NonNullMember(AResult, "reason");
            const bool invalidStatus =
                reason != nullptr && Text(*reason) == QLatin1String("INVALID_STATUS");
            if (invalidStatus) {
                // The consent window words its message from the charge's current state.
                const json *status = NonNullMember(AResult, "status");
                // Without the status there is nothing to word the message from, so a reply that
                // says INVALID_STATUS but omits it is treated as malformed.
                if (status == nullptr)
                    throw EConvertError(QStringLiteral("the reply holds no status"));
                // Earlier errors are dropped so that this one, with the status as its text, is the
                // only entry.
                AErrors.Clear();
                AErrors.AddError({}, QStringLiteral("INVALID_STATUS"), Text(*status), {});
            }
            // Each failed answer that gets this far is logged with the whole reply. The code is
            // joined to the text without a space, giving "query.INVALID_STATUS" at its end, and is
            // left off for any other reason.
            LogGqlRequestError(op,
                               QStringLiteral("error occured from GraphQL query.")
                                   + (invalidStatus ? QStringLiteral("INVALID_STATUS") : QString()),
                               ReplyText(AResult));
            return false;
        },
        std::move(AOnCompleted), std::move(AOnError));
}

void TDelivery::AcceptExtraChargeAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                       TOnQueryErrorRef AOnError)
{
    RunExtraChargeAnswer(QStringLiteral("acceptExtraCharge.gql"),
                         QStringLiteral("TDelivery.AcceptExtraCharge"), AStoreId,
                         std::move(AOnCompleted), std::move(AOnError));
}

void TDelivery::RejectExtraChargeAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                       TOnQueryErrorRef AOnError)
{
    RunExtraChargeAnswer(QStringLiteral("rejectExtraCharge.gql"),
                         QStringLiteral("TDelivery.RejectExtraCharge"), AStoreId,
                         std::move(AOnCompleted), std::move(AOnError));
}
