// The server operations of an order: the store's actions, creation and reading one order.

#include "UOrders.h"

#include "UFendixModel.JsonStream.h"
#include "UGuiThreadCalls.h"
#include "UJsonLimits.h"
#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"
#include "UReplyValues.h"
#include "UUsers.h"

namespace {

using json = nlohmann::ordered_json;

// "data.prepaidMethod" only for a card or cash payment made in advance.
void WritePrepaidMethod(json &AVariables, TOrdersPrepaidMethod AMethod)
{
    // For any other method the key is left out altogether; it is not sent as null or as a text of
    // its own.
    if (AMethod == TOrdersPrepaidMethod::opmCard || AMethod == TOrdersPrepaidMethod::opmCash)
        SetPath(AVariables, "data.prepaidMethod", EnumToWire(AMethod));
}

void WriteReorderHead(nlohmann::ordered_json &AVariables, double AParentOrderId,
                      TOrdersReorderType AReorderType, const QString &AReorderReason, int AStoreId)
{
    SetPath(AVariables, "data.parentOrderId", AParentOrderId);
    SetPath(AVariables, "data.reorderType", EnumToWire(AReorderType));
    SetPath(AVariables, "data.reorderReason", AReorderReason);
    SetPath(AVariables, "data.storeId", AStoreId);
}

// The variables of a packing order after its "data.storeId".
void WritePackingVariables(const TOrder &AOrder, nlohmann::ordered_json &AVariables)
{
    SetPath(AVariables, "data.ordererPhone", AOrder.GetOrdererPhone());
    SetPath(AVariables, "data.storeOrderMemo", AOrder.GetStoreOrderMemo());
    SetJsonPathArray(AVariables, QStringLiteral("data.orderProducts"),
                     AOrder.OrderProducts().ToJson());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Actions

void TOrder::AcceptOrderAsync(int AStoreId, double AOrderId, TDateTime AStoreDropExpectedAt,
                              TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    // The pattern of the store's actions: MakeOrderMutation gets the store and order ids, further
    // variables are added to op, and only then is op run, so a variable set after
    // RunGqlOperationAsync would come too late. The reader fills this same object from the reply
    // and is given the id of the order that was asked for.
    TGqlOperation op =
        MakeOrderMutation("acceptOrder.gql", "TOrder.AcceptOrderAsync", AStoreId, AOrderId);
    SetJsonPathDateTime(op.Variables, QStringLiteral("data.storeDropExpectedAt"),
                        AStoreDropExpectedAt);
    RunGqlOperationAsync(this, op,
                         OutcomeReply(op, TOutcomeRule::Accept(QStringLiteral("ACCEPT_REJECTED")),
                                      RecordReader(*this, FReplies, false, {"orderId", AOrderId})),
                         std::move(AOnCompleted), std::move(AOnError));
}

void TOrder::RejectOrderAsync(int AStoreId, double AOrderId, const QString &ARejectType,
                              TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderMutation("rejectOrder.gql", "TOrder.RejectOrderAsync", AStoreId, AOrderId);
    // Goes out as the text the caller gave; no list of known reject types is consulted here.
    SetPath(op.Variables, "data.rejectType", ARejectType);
    RunGqlOperationAsync(this, op,
                         OutcomeReply(op, TOutcomeRule::Reject(QStringLiteral("REJECT_REJECTED")),
                                      RecordReader(*this, FReplies, false, {"orderId", AOrderId})),
                         std::move(AOnCompleted), std::move(AOnError));
}

// Needs no variables beyond the two ids. The outcome is judged by the Update rule with its own
// code, so it cannot share the reply handling of accept or reject.
void TOrder::CancelOrderAsync(int AStoreId, double AOrderId, TOnQueryCompletedRef AOnCompleted,
                              TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderMutation("cancelOrder.gql", "TOrder.CancelOrderAsync", AStoreId, AOrderId);
    RunGqlOperationAsync(this, op,
                         OutcomeReply(op,
                                      TOutcomeRule::Update(QStringLiteral("CANCEL_ORDER_FAILED")),
                                      RecordReader(*this, FReplies, false, {"orderId", AOrderId})),
                         std::move(AOnCompleted), std::move(AOnError));
}

// The one action of this group whose reply goes straight to the record reader: there is no outcome
// rule, and so no failure code of its own, as the other four have.
void TOrder::PrepareOrderAsync(int AStoreId, double AOrderId, TOnQueryCompletedRef AOnCompleted,
                               TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderMutation("prepareOrder.gql", "TOrder.PrepareOrderAsync", AStoreId, AOrderId);
    RunGqlOperationAsync(
        this, op, TGqlReadResult(RecordReader(*this, FReplies, false, {"orderId", AOrderId})),
        std::move(AOnCompleted), std::move(AOnError));
}

// Differs from PrepareOrderAsync in its mutation and in judging the reply by the Flag rule. It
// does not ask CanPrepareForNotification() itself; a caller that wants that rule kept has to ask
// before calling.
void TOrder::PrepareOrderForNotificationAsync(int AStoreId, double AOrderId,
                                              TOnQueryCompletedRef AOnCompleted,
                                              TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderMutation("prepareOrderForNotification.gql",
                          "TOrder.PrepareOrderForNotificationAsync", AStoreId, AOrderId);
    RunGqlOperationAsync(this, op,
                         OutcomeReply(op, TOutcomeRule::Flag(QStringLiteral("PREPARE_FAILED")),
                                      RecordReader(*this, FReplies, false, {"orderId", AOrderId})),
                         std::move(AOnCompleted), std::move(AOnError));
}

// ---------------------------------------------------------------------------------------------
// Creation

void TOrder::WritePaymentVariables(json &AVariables) const
{
    // Shared by first orders and reorders, for delivery and for packing. The prices go out as they
    // stand in this order and are not added up or compared here, so they must already agree with
    // each other when a creation starts.
    SetPath(AVariables, "data.totalPayPrice", GetTotalPayPrice());
    WritePrepaidMethod(AVariables, GetPrepaidMethod());
    SetPath(AVariables, "data.prepaidPrice", GetPrepaidPrice());
    SetPath(AVariables, "data.actualPayPrice", GetActualPayPrice());
    SetPath(AVariables, "data.paymentCashPrice", GetPaymentCashPrice());
    SetPath(AVariables, "data.paymentCardPrice", GetPaymentCardPrice());
    SetPath(AVariables, "data.taxFreePayPrice", GetTaxFreePayPrice());
}

void TOrder::WriteDropAddressVariables(json &AVariables) const
{
    WriteDropAddressInfo(AVariables, QStringLiteral("data.dropAddressInfo."), FOrderDropAddress);
}

void TOrder::WriteReservationVariables(json &AVariables) const
{
    SetPath(AVariables, "data.isUntact", GetIsUntact());
    SetPath(AVariables, "data.isReservation", GetIsReservation());
    // The wish time belongs to a reservation only. For any other order the key data.dropWishAt is
    // absent, even when the field still holds a time.
    if (GetIsReservation())
        SetJsonPathDateTime(AVariables, QStringLiteral("data.dropWishAt"), GetDropWishAt());
}

// The common end of the creations that answer through callbacks. Unlike the actions it gives the
// reader no order id to go with the reply, because the new order gets its id from that reply. The
// reply is read into this object, which also supplied the variables.
void TOrder::RunCreation(TGqlOperation &AOperation, TOnQueryCompletedRef AOnCompleted,
                         TOnQueryErrorRef AOnError)
{
    RunGqlOperationAsync(this, AOperation, TGqlReadResult(RecordReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}

// Takes everything but the store id from this order's own fields, so address, orderer, prices and
// products must be filled in before the call. The helpers each add their own group of keys under
// "data.", and RunCreation comes last, when the variables are complete.
void TOrder::CreateDeliveryOrderAsync(int AStoreId, TDeliveriesDeliveryType,
                                      TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokMutation,
                                          QStringLiteral("createDeliveryOrder.gql"),
                                          QStringLiteral("TOrder.CreateDeliveryOrderAsync"));
    json &v = op.Variables;
    SetPath(v, "data.storeId", AStoreId);
    SetPath(v, "data.dropAddressDetail", GetDropAddressDetail());
    SetPath(v, "data.dropJibunAddress", GetDropJibunAddress());
    SetPath(v, "data.dropRoadAddress", GetDropRoadAddress());
    SetPath(v, "data.ordererName", GetOrdererName());
    SetPath(v, "data.ordererPhone", GetOrdererPhone());
    // A delivery order the store makes has its orderer as receiver.
    SetPath(v, "data.receiverName", GetOrdererName());
    SetPath(v, "data.receiverPhone", GetOrdererPhone());
    SetPath(v, "data.storeOrderMemo", GetStoreOrderMemo());
    SetPath(v, "data.ordererOrderMemo", GetOrdererOrderMemo());
    WritePaymentVariables(v);
    WriteReservationVariables(v);
    SetJsonPathArray(v, QStringLiteral("data.orderProducts"), FOrderProducts.ToJson());
    WriteDropAddressVariables(v);
    RunCreation(op, std::move(AOnCompleted), std::move(AOnError));
}

// Only the id of the parent order is passed on. Address, phone, prices and products come from this
// object, not from the parent, so the caller must have copied or entered them here first. AStoreId
// is written by WriteReorderHead and is not set again below.
void TOrder::CreateDeliveryReorderAsync(double AParentOrderId, TOrdersReorderType AReorderType,
                                        const QString &AReorderReason, int AStoreId,
                                        TOnQueryCompletedRef AOnCompleted,
                                        TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokMutation,
                                          QStringLiteral("createDeliveryReorder.gql"),
                                          QStringLiteral("TOrder.CreateDeliveryReorderAsync"));
    json &v = op.Variables;
    WriteReorderHead(v, AParentOrderId, AReorderType, AReorderReason, AStoreId);
    SetPath(v, "data.dropJibunAddress", GetDropJibunAddress());
    SetPath(v, "data.dropRoadAddress", GetDropRoadAddress());
    SetPath(v, "data.dropAddressDetail", GetDropAddressDetail());
    SetPath(v, "data.ordererPhone", GetOrdererPhone());
    SetPath(v, "data.receiverPhone", GetOrdererPhone());
    SetPath(v, "data.storeOrderMemo", GetStoreOrderMemo());
    WritePaymentVariables(v);
    WriteReservationVariables(v);
    SetJsonPathArray(v, QStringLiteral("data.orderProducts"), FOrderProducts.ToJson());
    WriteDropAddressVariables(v);
    RunCreation(op, std::move(AOnCompleted), std::move(AOnError));
}

// A packing order sends no drop address and no receiver. The store id is set before
// WritePackingVariables, which leaves it to its caller, since the reorder has it from
// WriteReorderHead instead.
void TOrder::CreatePackingOrderAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                     TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokMutation, QStringLiteral("createPackingOrder.gql"),
                           QStringLiteral("TOrder.CreatePackingOrder"));
    SetPath(op.Variables, "data.storeId", AStoreId);
    WritePackingVariables(*this, op.Variables);
    WritePaymentVariables(op.Variables);
    // Written for each packing order without a look at GetIsReservation(), unlike data.dropWishAt
    // of a delivery order.
    SetJsonPathDateTime(op.Variables, QStringLiteral("data.pickupWishAt"), GetPickupWishAt());
    RunCreation(op, std::move(AOnCompleted), std::move(AOnError));
}

// The same body as CreatePackingOrderAsync behind the reorder head; a field added to one packing
// mutation through WritePackingVariables reaches the other as well.
void TOrder::CreatePackingReorderAsync(double AParentOrderId, TOrdersReorderType AReorderType,
                                       const QString &AReorderReason, int AStoreId,
                                       TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokMutation,
                                          QStringLiteral("createPackingReorder.gql"),
                                          QStringLiteral("TOrder.CreatePackingReorder"));
    WriteReorderHead(op.Variables, AParentOrderId, AReorderType, AReorderReason, AStoreId);
    WritePackingVariables(*this, op.Variables);
    WritePaymentVariables(op.Variables);
    SetJsonPathDateTime(op.Variables, QStringLiteral("data.pickupWishAt"), GetPickupWishAt());
    RunCreation(op, std::move(AOnCompleted), std::move(AOnError));
}

// Writes its prices itself instead of calling WritePaymentVariables, which would send
// GetActualPayPrice(). With 5000 prepaid of a total of 12000, both data.prepaidPrice and
// data.actualPayPrice go out as 5000, whatever the order's own actual price says.
void TOrder::CreateHallOrderAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                  TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokMutation, QStringLiteral("createHallOrder.gql"),
                           QStringLiteral("TOrder.CreateHallOrder"));
    json &v = op.Variables;
    SetPath(v, "data.storeId", AStoreId);
    SetPath(v, "data.ordererPhone", GetOrdererPhone());
    SetPath(v, "data.storeOrderMemo", GetStoreOrderMemo());
    SetJsonPathArray(v, QStringLiteral("data.orderProducts"), FOrderProducts.ToJson());
    SetPath(v, "data.totalPayPrice", GetTotalPayPrice());
    WritePrepaidMethod(v, GetPrepaidMethod());
    SetPath(v, "data.prepaidPrice", GetPrepaidPrice());
    // A hall order is paid at the table: what was paid in advance is what was paid.
    SetPath(v, "data.actualPayPrice", GetPrepaidPrice());
    SetPath(v, "data.paymentCashPrice", GetPaymentCashPrice());
    SetPath(v, "data.taxFreePayPrice", GetTaxFreePayPrice());
    RunCreation(op, std::move(AOnCompleted), std::move(AOnError));
}

// To be called on the GUI thread, since it reads the current user, and before the order is used on
// another thread. The token is a copy taken now: a later login or a renewed token does not reach
// this order until it is captured again.
void TOrder::CaptureGuiState()
{
    FChannelTimes = TOrderChannelTimesSnapshot::Capture();
    FCapturedAccessToken = CurrentUser()->GetAccessToken();
    FHasCapturedAccessToken = true;
}

// Takes over values that were captured elsewhere, so that one capture can serve many orders and no
// GUI state is read here. The snapshot is shared and const, so orders holding the same one cannot
// change it for each other.
void TOrder::UseCapturedGuiState(std::shared_ptr<const TOrderChannelTimesSnapshot> AChannelTimes,
                                 const QString &AAccessToken)
{
    FChannelTimes = std::move(AChannelTimes);
    FCapturedAccessToken = AAccessToken;
    // Kept apart from the token's text: an empty token that was captured still counts as captured,
    // and CreateHalvoOrder then does not turn to the current user.
    FHasCapturedAccessToken = true;
}

// Creates the order within the call and answers whether the server has it. True covers three
// cases: created and read, created with a reply that could not be read, and refused as
// DUPLICATED_ID. Everything else is logged as an error and gives false. So true does not promise
// that this record was filled; AContent and AErrors, filled by the request, tell more. It may run
// off the GUI thread if the token was captured beforehand.
bool TOrder::CreateHalvoOrder(int AStoreId, const QString &AOrderNo,
                              const QString &ARoadNameAddress, const QString &AAddress,
                              const QString &AAddressDetail, const QString &APhoneNo,
                              const QString &ALatitude, const QString &ALongitude,
                              const QString &ATitle, int AQuantity, int AAmount, int APaymentType,
                              const QString &Amemo, QString &AContent, TGqlErrors &AErrors)
{
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokMutation;
    op.QueryId = QStringLiteral("createHalvoOrder.gql");
    op.Label = QStringLiteral("TOrder.CreateHalvoOrder");
    // The user record belongs to the GUI thread: off it, only the token captured there is used.
    if (FHasCapturedAccessToken)
        op.Token = FCapturedAccessToken;
    else if (TGuiCallGate::IsGuiThread())
        op.Token = CurrentUser()->GetAccessToken();
    // This operation is put together by hand, without MakeOrderOperation, so the variables have to
    // be made an object here before the paths are set.
    op.Variables = json::object();
    json &v = op.Variables;
    SetPath(v, "data.storeId", AStoreId);
    // These keys repeat the parameter names with their leading A, but they are part of the
    // request: renaming a parameter must not rename its key. The last one, data.AMemo, is already
    // spelt differently from Amemo.
    SetPath(v, "data.AOrderNo", AOrderNo);
    SetPath(v, "data.ARoadNameAddress", ARoadNameAddress);
    SetPath(v, "data.AAddress", AAddress);
    SetPath(v, "data.AAddressDetail", AAddressDetail);
    SetPath(v, "data.APhoneNo", APhoneNo);
    SetPath(v, "data.ATitle", ATitle);
    SetPath(v, "data.AQuantity", AQuantity);
    SetPath(v, "data.AAmount", AAmount);
    SetPath(v, "data.APaymentType", APaymentType);
    SetPath(v, "data.AMemo", Amemo);

    // A function rather than a value, so that the system information and the order's details are
    // gathered only on the paths that write a log line. It refers to the parameters and must not
    // outlive this call.
    const auto orderBlock = [&] {
        return CommonMetaData().MakeMetaData(
            {CommonMetaData().GetSystemInformation(),
             CommonMetaData().GetHalvoNewOrder(AOrderNo, ARoadNameAddress, AAddress, AAddressDetail,
                                               APhoneNo, ALatitude, ALongitude, ATitle, AQuantity,
                                               AAmount, APaymentType, Amemo)});
    };

    // Tells two failures apart that both leave created false. It stays false when the request
    // failed or the reply held no object, which means no order was made; it is true when an order
    // came back but could not be read. The reader sets it by reference, which works because
    // RunGqlOperation has finished with the reader when it returns.
    bool readFailed = false;
    const bool created = RunGqlOperation(
        op, TGqlReadResult([this, &readFailed](const json &AResult) {
            // A reply without an order in it (null, or no object) tells of none created: the
            // order is not taken as made, the app is told so and the store is shown it.
            if (!AResult.is_object())
                throw EConvertError(QStringLiteral("the reply holds no created order"));
            // Set before the reading and taken back after it, so that an exception thrown inside
            // FromJson counts as a failed read just like a false result.
            readFailed = true;
            // An order without its id would stand as the order 0.
            if (!FromJson(AResult) || !GivesItsIds(*this, AResult))
                throw EConvertError(QStringLiteral("cannot read the created order"));
            readFailed = false;
        }),
        AContent, AErrors);
    if (created) {
        LoggerHandler().Info(QStringLiteral("HALVO_DLL_NEWORDER"),
                             QStringLiteral("Halvo dll service has been created new order"),
                             orderBlock());
        return true;
    }
    if (readFailed) {
        // The server created the order; only its reply did not read. Keep its id when the reply
        // holds one, so that nobody creates the order a second time: read as the record reads
        // it, as it was written, so that a number that is no id (a fraction, one a double
        // rounds) is not kept as another order's.
        try {
            // Parses the raw reply text again, because the id has to be taken as it was written.
            // The scope object is not used by name, but it must live as long as the number's text
            // is being fetched below.
            const TLiteralJson reply(AContent.toStdString());
            const TJsonLiteralScope literals(reply);
            // Builds a small record text holding the id alone: an orderId of 123 becomes
            // {"orderId":123} and is read like any record. A missing or null id, or one given as a
            // string, is passed over, and the record then gets no id from here.
            if (const json *id = ReplyValues::NonNullMember(reply.Value(), "orderId");
                id != nullptr && id->is_number()) {
                (void)ReadRecordJsonText(*this, R"({"orderId":)" + JsonNumberText(*id) + "}", true);
                // 0 is no order's id either.
                if (!HoldsItsIds(*this))
                    FieldAt(kOrderId)->Clear();
            }
        } catch (const std::exception &) {
            // No JSON: no id to keep.
        }
        return true;
    }
    // The list may be empty even though the request failed; a default error then stands in, so
    // that the messages below can be built without asking for an entry that is not there.
    const TGqlError first = AErrors.Count() > 0 ? AErrors.GetError(0) : TGqlError();
    // Both log lines below take the reply's text from this redacted copy and not from AContent.
    const QString content = TLogSecrets::RedactText(AContent);
    // The server already knows this order, so the caller gets true and has no reason to send it
    // again; the log keeps it as a warning. The whole list is asked for the code, while the
    // message shows the first error, so the code in the log can be another one.
    if (AErrors.HasCode(QStringLiteral("DUPLICATED_ID"))) {
        LoggerHandler().Warn(
            QStringLiteral("HALVO_DLL_NEWORDER_FAILED"),
            QStringLiteral("creating new order from Halvo dll service was failed. code: ")
                + first.Code + QStringLiteral(", message: ") + first.Message
                + QStringLiteral(", content: ") + content,
            orderBlock());
        return true;
    }
    LoggerHandler().Error(
        QStringLiteral("HALVO_DLL_NEWORDER_FAILED"),
        QStringLiteral("creating new order from Halvo dll service was failed, code: ") + first.Code
            + QStringLiteral(", message: ") + first.Message + QStringLiteral(", content: ")
            + content,
        orderBlock());
    return false;
}

// ---------------------------------------------------------------------------------------------
// Reading one order

void TOrder::ReadOrderAsync(int AStoreId, double AOrderId, bool AMergeFromJson,
                            TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    // The plain form, bound to the standard query; all the work is done by the overload below.
    ReadOrderAsync(QStringLiteral("order.gql"), AStoreId, AOrderId, AMergeFromJson,
                   std::move(AOnCompleted), std::move(AOnError));
}

// Reads the order with a query of the caller's choice; an empty AQueryId falls back to order.gql.
// The variables of a query lie at the top level, "id" and "storeId", not under "data." as in the
// mutations. AMergeFromJson is handed to the reader, together with the id that was asked for.
void TOrder::ReadOrderAsync(const QString &AQueryId, int AStoreId, double AOrderId,
                            bool AMergeFromJson, TOnQueryCompletedRef AOnCompleted,
                            TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokQuery, AQueryId.isEmpty() ? QStringLiteral("order.gql") : AQueryId,
        QStringLiteral("TOrder.ReadAsync"), kHostPresenterReadonly);
    SetPath(op.Variables, "id", AOrderId);
    SetPath(op.Variables, "storeId", AStoreId);
    RunGqlOperationAsync(this, op,
                         RecordTextReader(*this, FReplies, AMergeFromJson, {"orderId", AOrderId}),
                         std::move(AOnCompleted), std::move(AOnError));
}
