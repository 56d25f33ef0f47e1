#pragma once

// TOrder, the store's copy of one order: its header values, the children it owns (deliveries,
// lines, status history, payments, prepared notifications, timeline, delivery quote, drop
// address, reorder link), its current delivery and proceed time, a few values only this program
// keeps, the rules the board asks of it and its server operations.
//
// GUI thread only, like every record; the one exception is CreateHalvoOrder, which fills a
// fresh order on the calling (worker) thread and then reads only the channel-times snapshot
// given to the order and the server-synchronised clock.

#include "UDeliveries.h"
#include "UFendixModel.Bases.h"
#include "UOrderChannelTimes.h"
#include "UOrderDropAddress.h"
#include "UOrderOperations.h"
#include "UOrderPreparedNotificationHistories.h"
#include "UOrderProducts.h"
#include "UOrderStatuses.h"
#include "UOrderTimelines.h"
#include "UPayments.h"
#include "UPreDeliveryPossible.h"
#include "UReorderRelations.h"
#include "UTypes.Accounts.h"
#include "UTypes.Orders.h"

#include <cstdint>
#include <memory>

class TOrder : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    static constexpr bool kReadsJsonStream = true;

    enum : int {
        kOrderId,
        kOrderAgencyId,
        kOrderAgencyOrderId,
        kOrderAgencyDailyOrderId,
        kStatus,
        kActualPayPrice,
        kPrepaidPrice,
        kTotalPayPrice,
        kPrepaidMethod,
        kPaymentCashPrice,
        kPaymentCardPrice,
        kTaxFreePayPrice,
        kOrderAgencyStoreId,
        kStoreId,
        kOrdererName,
        kOrdererPhone,
        kReceiverName,
        kReceiverPhone,
        kStoreOrderMemo,
        kOrdererOrderMemo,
        kPickupLocation,
        kPickupJibunAddress,
        kPickupAddressDetail,
        kDropLocation,
        kDropJibunAddress,
        kDropRoadAddress,
        kDropAddressDetail,
        kCancelReason,
        kCancelType,
        kOrderType,
        kServeType,
        kOrderChannel,
        kPickupWishAt,
        kDropWishAt,
        kStoreDropExpectedAt,
        kIsReservation,
        kIsUntact,
        kIsMasked,
        kOrderAgencyOrderCreatedAt,
        kManageOrderAgencyId,
        kCreatedAt,
        kUpdatedAt,
        kOrderProceedAt,
        kFieldCount
    };

    TOrder();
    ~TOrder() override;
    [[nodiscard]] static const TModelClass &ModelClass();
    // How many orders have ended so far (any thread): lists that refer to orders they do not own
    // look for ended ones only when it changed.
    [[nodiscard]] static std::uint64_t EndedCount();

    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    [[nodiscard]] QString GetOrderAgencyId() const { return GetString(kOrderAgencyId); }
    void SetOrderAgencyId(const QString &AValue) { SetString(kOrderAgencyId, AValue); }
    [[nodiscard]] QString GetOrderAgencyOrderId() const { return GetString(kOrderAgencyOrderId); }
    void SetOrderAgencyOrderId(const QString &AValue) { SetString(kOrderAgencyOrderId, AValue); }
    [[nodiscard]] QString GetOrderAgencyDailyOrderId() const
    {
        return GetString(kOrderAgencyDailyOrderId);
    }
    void SetOrderAgencyDailyOrderId(const QString &AValue)
    {
        SetString(kOrderAgencyDailyOrderId, AValue);
    }
    [[nodiscard]] TOrdersStatus GetStatus() const;
    void SetStatus(TOrdersStatus AValue) { SetEnum(kStatus, AValue); }
    [[nodiscard]] std::int64_t GetActualPayPrice() const { return GetInt64(kActualPayPrice); }
    void SetActualPayPrice(std::int64_t AValue) { SetInt64(kActualPayPrice, AValue); }
    [[nodiscard]] std::int64_t GetPrepaidPrice() const { return GetInt64(kPrepaidPrice); }
    void SetPrepaidPrice(std::int64_t AValue) { SetInt64(kPrepaidPrice, AValue); }
    [[nodiscard]] std::int64_t GetTotalPayPrice() const { return GetInt64(kTotalPayPrice); }
    void SetTotalPayPrice(std::int64_t AValue) { SetInt64(kTotalPayPrice, AValue); }
    [[nodiscard]] TOrdersPrepaidMethod GetPrepaidMethod() const;
    void SetPrepaidMethod(TOrdersPrepaidMethod AValue) { SetEnum(kPrepaidMethod, AValue); }
    [[nodiscard]] std::int64_t GetPaymentCashPrice() const { return GetInt64(kPaymentCashPrice); }
    void SetPaymentCashPrice(std::int64_t AValue) { SetInt64(kPaymentCashPrice, AValue); }
    [[nodiscard]] std::int64_t GetPaymentCardPrice() const { return GetInt64(kPaymentCardPrice); }
    void SetPaymentCardPrice(std::int64_t AValue) { SetInt64(kPaymentCardPrice, AValue); }
    [[nodiscard]] std::int64_t GetTaxFreePayPrice() const { return GetInt64(kTaxFreePayPrice); }
    void SetTaxFreePayPrice(std::int64_t AValue) { SetInt64(kTaxFreePayPrice, AValue); }
    [[nodiscard]] QString GetOrderAgencyStoreId() const { return GetString(kOrderAgencyStoreId); }
    void SetOrderAgencyStoreId(const QString &AValue) { SetString(kOrderAgencyStoreId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] QString GetOrdererName() const { return GetString(kOrdererName); }
    void SetOrdererName(const QString &AValue) { SetString(kOrdererName, AValue); }
    [[nodiscard]] QString GetOrdererPhone() const { return GetString(kOrdererPhone); }
    void SetOrdererPhone(const QString &AValue) { SetString(kOrdererPhone, AValue); }
    [[nodiscard]] QString GetReceiverName() const { return GetString(kReceiverName); }
    void SetReceiverName(const QString &AValue) { SetString(kReceiverName, AValue); }
    [[nodiscard]] QString GetReceiverPhone() const { return GetString(kReceiverPhone); }
    void SetReceiverPhone(const QString &AValue) { SetString(kReceiverPhone, AValue); }
    [[nodiscard]] QString GetStoreOrderMemo() const { return GetString(kStoreOrderMemo); }
    void SetStoreOrderMemo(const QString &AValue) { SetString(kStoreOrderMemo, AValue); }
    [[nodiscard]] QString GetOrdererOrderMemo() const { return GetString(kOrdererOrderMemo); }
    void SetOrdererOrderMemo(const QString &AValue) { SetString(kOrdererOrderMemo, AValue); }
    [[nodiscard]] TCoordinate GetPickupLocation() const { return GetCoordinate(kPickupLocation); }
    void SetPickupLocation(const TCoordinate &AValue) { SetCoordinate(kPickupLocation, AValue); }
    [[nodiscard]] QString GetPickupJibunAddress() const { return GetString(kPickupJibunAddress); }
    void SetPickupJibunAddress(const QString &AValue) { SetString(kPickupJibunAddress, AValue); }
    [[nodiscard]] QString GetPickupAddressDetail() const { return GetString(kPickupAddressDetail); }
    void SetPickupAddressDetail(const QString &AValue) { SetString(kPickupAddressDetail, AValue); }
    [[nodiscard]] TCoordinate GetDropLocation() const { return GetCoordinate(kDropLocation); }
    void SetDropLocation(const TCoordinate &AValue) { SetCoordinate(kDropLocation, AValue); }
    [[nodiscard]] QString GetDropJibunAddress() const { return GetString(kDropJibunAddress); }
    void SetDropJibunAddress(const QString &AValue) { SetString(kDropJibunAddress, AValue); }
    [[nodiscard]] QString GetDropRoadAddress() const { return GetString(kDropRoadAddress); }
    void SetDropRoadAddress(const QString &AValue) { SetString(kDropRoadAddress, AValue); }
    [[nodiscard]] QString GetDropAddressDetail() const { return GetString(kDropAddressDetail); }
    void SetDropAddressDetail(const QString &AValue) { SetString(kDropAddressDetail, AValue); }
    [[nodiscard]] QString GetCancelReason() const { return GetString(kCancelReason); }
    void SetCancelReason(const QString &AValue) { SetString(kCancelReason, AValue); }
    [[nodiscard]] QString GetCancelType() const { return GetString(kCancelType); }
    void SetCancelType(const QString &AValue) { SetString(kCancelType, AValue); }
    [[nodiscard]] TOrdersOrderType GetOrderType() const;
    void SetOrderType(TOrdersOrderType AValue) { SetEnum(kOrderType, AValue); }
    [[nodiscard]] TOrdersServeType GetServeType() const;
    void SetServeType(TOrdersServeType AValue) { SetEnum(kServeType, AValue); }
    [[nodiscard]] QString GetOrderChannel() const { return GetString(kOrderChannel); }
    void SetOrderChannel(const QString &AValue) { SetString(kOrderChannel, AValue); }
    [[nodiscard]] TDateTime GetPickupWishAt() const { return GetDateTime(kPickupWishAt); }
    void SetPickupWishAt(TDateTime AValue) { SetDateTime(kPickupWishAt, AValue); }
    [[nodiscard]] TDateTime GetDropWishAt() const { return GetDateTime(kDropWishAt); }
    void SetDropWishAt(TDateTime AValue) { SetDateTime(kDropWishAt, AValue); }
    [[nodiscard]] TDateTime GetStoreDropExpectedAt() const
    {
        return GetDateTime(kStoreDropExpectedAt);
    }
    void SetStoreDropExpectedAt(TDateTime AValue) { SetDateTime(kStoreDropExpectedAt, AValue); }
    [[nodiscard]] bool GetIsReservation() const { return GetBool(kIsReservation); }
    void SetIsReservation(bool AValue) { SetBool(kIsReservation, AValue); }
    [[nodiscard]] bool GetIsUntact() const { return GetBool(kIsUntact); }
    void SetIsUntact(bool AValue) { SetBool(kIsUntact, AValue); }
    [[nodiscard]] bool GetIsMasked() const { return GetBool(kIsMasked); }
    void SetIsMasked(bool AValue) { SetBool(kIsMasked, AValue); }
    [[nodiscard]] TDateTime GetOrderAgencyOrderCreatedAt() const
    {
        return GetDateTime(kOrderAgencyOrderCreatedAt);
    }
    void SetOrderAgencyOrderCreatedAt(TDateTime AValue)
    {
        SetDateTime(kOrderAgencyOrderCreatedAt, AValue);
    }
    [[nodiscard]] QString GetManageOrderAgencyId() const { return GetString(kManageOrderAgencyId); }
    void SetManageOrderAgencyId(const QString &AValue) { SetString(kManageOrderAgencyId, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }
    [[nodiscard]] TDateTime GetOrderProceedAt() const { return GetDateTime(kOrderProceedAt); }

    // Owned children.
    [[nodiscard]] TDeliveryList &Deliveries()
    {
        KeepCurrentDelivery(); // the list may change through this reference
        return FDeliveries;
    }
    [[nodiscard]] const TDeliveryList &Deliveries() const { return FDeliveries; }
    [[nodiscard]] TOrderProductList &OrderProducts() { return FOrderProducts; }
    [[nodiscard]] const TOrderProductList &OrderProducts() const { return FOrderProducts; }
    [[nodiscard]] TOrderStatusList &OrderStatuses() { return FOrderStatuses; }
    [[nodiscard]] const TOrderStatusList &OrderStatuses() const { return FOrderStatuses; }
    [[nodiscard]] TPaymentList &Payments() { return FPayments; }
    [[nodiscard]] const TPaymentList &Payments() const { return FPayments; }
    [[nodiscard]] TOrderPreparedNotificationHistories &OrderPreparedNotificationHistories()
    {
        return FOrderPreparedNotificationHistories;
    }
    [[nodiscard]] const TOrderPreparedNotificationHistories &
    OrderPreparedNotificationHistories() const
    {
        return FOrderPreparedNotificationHistories;
    }
    [[nodiscard]] TOrderTimelines &OrderTimelines() { return FOrderTimelines; }
    [[nodiscard]] const TOrderTimelines &OrderTimelines() const { return FOrderTimelines; }
    [[nodiscard]] TPreDeliveryPossible &PreDeliveryPossible() { return FPreDeliveryPossible; }
    [[nodiscard]] const TPreDeliveryPossible &PreDeliveryPossible() const
    {
        return FPreDeliveryPossible;
    }
    [[nodiscard]] TOrderDropAddress &GetOrderDropAddress() { return FOrderDropAddress; }
    [[nodiscard]] const TOrderDropAddress &GetOrderDropAddress() const { return FOrderDropAddress; }
    [[nodiscard]] TReorderRelation &ReorderRelation() { return FReorderRelation; }
    [[nodiscard]] const TReorderRelation &ReorderRelation() const { return FReorderRelation; }
    // A copy of the newest main delivery (cleared when there is none), refreshed by every load
    // and copy; not an element of Deliveries(). The same object for the order's life.
    [[nodiscard]] const TDelivery &CurrentDelivery() const { return CurrentCopy(); }
    [[nodiscard]] TDelivery &CurrentDelivery() { return CurrentCopy(); }

    // Values only this program keeps (written to the local order cache, not to the server).
    [[nodiscard]] const QString &CacheFileName() const { return FCacheFileName; }
    void SetCacheFileName(const QString &AValue) { FCacheFileName = AValue; }
    [[nodiscard]] bool IsCidOrder() const { return FIsCidOrder; }
    void SetIsCidOrder(bool AValue) { FIsCidOrder = AValue; }
    [[nodiscard]] const QString &CidRoadAddress() const { return FCidRoadAddress; }
    void SetCidRoadAddress(const QString &AValue) { FCidRoadAddress = AValue; }
    [[nodiscard]] const QString &CidJibunAddress() const { return FCidJibunAddress; }
    void SetCidJibunAddress(const QString &AValue) { FCidJibunAddress = AValue; }
    [[nodiscard]] const QString &CidAddressDetail() const { return FCidAddressDetail; }
    void SetCidAddressDetail(const QString &AValue) { FCidAddressDetail = AValue; }
    [[nodiscard]] TAddressSearchType AddressSearchType() const { return FAddressSearchType; }
    void SetAddressSearchType(TAddressSearchType AValue) { FAddressSearchType = AValue; }
    // Order entry's copy of an order it has just created, until the board reads it again.
    [[nodiscard]] bool IsPreOrder() const { return FIsPreOrder; }
    void SetIsPreOrder(bool AValue) { FIsPreOrder = AValue; }
    // An action on the order is under way.
    [[nodiscard]] bool IsProcessing() const { return FIsProcessing; }
    void SetIsProcessing(bool AValue) { FIsProcessing = AValue; }

    // The channel times the rules use: the snapshot given here (any thread), else the live
    // catalogue on the GUI thread, else the defaults (display 0, reject 5).
    void SetChannelTimes(std::shared_ptr<const TOrderChannelTimesSnapshot> ASnapshot);
    [[nodiscard]] TOrderChannelTimes ChannelTimes() const;

    // FromJson (the base's) and MergeFromJson read through JsonChild and FinishJsonRead.
    bool MergeFromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    void Clear() override;
    void AcceptChanges() override;
    void DiscardChanges() override;
    void Renew() override;

    // A board read brought this order again, in ARead: the order takes what ARead holds (values,
    // children, local values, the current delivery refreshed in the same object) and ARead is
    // left with what the order held. The order stays the same object for whoever holds it, its
    // awaited replies included (those sent before the read count as older than it, unless their
    // stamp says otherwise). False, and nothing changes, when the order holds a later state
    // (its "updatedAt" against ARead's) or either has fields of its own.
    bool TakeRead(TOrder &ARead);
    // The copy a whole read of AOrder is read into (ReadRecordWhole): its values, baselines,
    // flags and local values, without the children. A read replaces a child whole (a list, or a
    // record cleared and read) or empties it wherever it touches it, and a merge leaves the
    // others alone; TakeContent takes only the children the read replaced, so a copy of the
    // others would only be made and freed again. The copy's child lists read into the spares of
    // AOrder's (the records its earlier whole reads ended), as a read in place would.
    void BeginWholeRead(TFendixModelBase &AOrder) override;
    // A whole read of this order, accepted, made in ARead (ReadRecordWhole): the order takes its
    // values, local values and the children the read replaced (those a merge did not bring stay
    // the same objects), and its current delivery is refreshed in the same object. The child
    // records it let go end (retired) and stay with its lists as spares for its next read.
    void TakeContent(TFendixModelBase &ARead) override;
    // Sets the proceed time from the creation or the reservation (with the live channel times on
    // the GUI thread: a record read on another thread had the defaults).
    void UpdateOrderProceedAt();

    // No orderer phone, no drop address texts, no lines, no amounts, no store memo and no
    // reservation: nothing the store wrote.
    [[nodiscard]] bool IsEmpty() const;

    // ---- Time rules and board predicates (UOrders.Rules.cpp); the clock is SystemNow.
    // Minutes since the proceed time, to the millisecond (never cut to whole minutes).
    [[nodiscard]] double ElapsedMinutes() const;
    // When a reservation is due: its wished drop time at the minute, less the display time.
    [[nodiscard]] TDateTime ReservationDisplayAt() const;
    // When the acceptance window closes: the proceed time plus the channel's reject time. Every
    // countdown and reminder of an unaccepted order counts to this one moment.
    [[nodiscard]] TDateTime AcceptDeadline() const;
    // Open: CREATED, ACCEPTED or PREPARED.
    [[nodiscard]] bool IsOpen() const;
    [[nodiscard]] bool IsNeedAccept() const;
    [[nodiscard]] bool IsAcceptExpired() const;
    [[nodiscard]] bool IsReservationProceedingOrder() const;
    [[nodiscard]] bool IsFutureReservationOrder() const;
    [[nodiscard]] bool IsInvalidStatusOrder() const;
    [[nodiscard]] bool IsShowProgressTime() const;
    [[nodiscard]] bool IsCanRequestDelivery() const;
    [[nodiscard]] bool IsDeliveryRequestFailed() const;
    [[nodiscard]] bool IsDeliveryCanceled() const;
    [[nodiscard]] bool IsReceipted() const;
    [[nodiscard]] bool IsAllocated() const;
    [[nodiscard]] bool IsPickupFinished() const;
    [[nodiscard]] bool IsSelfDeliveryCreated() const;
    [[nodiscard]] bool IsSelfDeliveryDeparted() const;
    [[nodiscard]] bool IsDeliveriesInAllocation() const;
    [[nodiscard]] bool IsDeliveriesInPickupFinished() const;
    [[nodiscard]] bool IsHallOrder() const;
    [[nodiscard]] bool IsPackingOrder() const;
    [[nodiscard]] bool IsWaitingReceiptStatus() const;
    [[nodiscard]] bool IsAllocatedStatus() const;
    [[nodiscard]] bool IsPickupStatus() const;
    [[nodiscard]] bool IsReservationStatus() const;
    [[nodiscard]] bool CanPrepareForNotification() const;
    // When the order reached its final status; 0 when it has not. Sorts OrderStatuses() by
    // "changedAt".
    [[nodiscard]] TDateTime orderClosedAt();
    [[nodiscard]] TPaymentType PaymentType() const;
    [[nodiscard]] QString GetRefinedDropAddress(TAddressType AType) const;
    [[nodiscard]] QString GetShortDropAddressMain(TAddressType AType) const;
    [[nodiscard]] QString GetShortDropAddressSub(TAddressType AType) const;

    // ---- Actions (UOrders.Operations.cpp). Refusals: {"ACCEPT_REJECTED" | "REJECT_REJECTED" |
    // "CANCEL_ORDER_FAILED" | "PREPARE_FAILED", reason}.
    void AcceptOrderAsync(int AStoreId, double AOrderId, TDateTime AStoreDropExpectedAt,
                          TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // ARejectType: the reason code of a reject reason ("SOLD_OUT").
    void RejectOrderAsync(int AStoreId, double AOrderId, const QString &ARejectType,
                          TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void CancelOrderAsync(int AStoreId, double AOrderId, TOnQueryCompletedRef AOnCompleted,
                          TOnQueryErrorRef AOnError);
    void PrepareOrderAsync(int AStoreId, double AOrderId, TOnQueryCompletedRef AOnCompleted,
                           TOnQueryErrorRef AOnError);
    void PrepareOrderForNotificationAsync(int AStoreId, double AOrderId,
                                          TOnQueryCompletedRef AOnCompleted,
                                          TOnQueryErrorRef AOnError);

    // ---- Creation from this record's values; the created order is read back into it.
    void CreateDeliveryOrderAsync(int AStoreId, TDeliveriesDeliveryType ADeliveryType,
                                  TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void CreatePackingOrderAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                 TOnQueryErrorRef AOnError);
    void CreateHallOrderAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                              TOnQueryErrorRef AOnError);
    void CreateDeliveryReorderAsync(double AParentOrderId, TOrdersReorderType AReorderType,
                                    const QString &AReorderReason, int AStoreId,
                                    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void CreatePackingReorderAsync(double AParentOrderId, TOrdersReorderType AReorderType,
                                   const QString &AReorderReason, int AStoreId,
                                   TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // GUI thread: copies what CreateHalvoOrder needs of the GUI thread's objects (the channel
    // times and the signed-in user's access token) into this record, before the record is
    // handed to a worker thread.
    void CaptureGuiState();
    // Any thread: the same state, captured on the GUI thread earlier (a worker that may not wait
    // for the GUI thread keeps what it needs from a capture made there).
    void UseCapturedGuiState(std::shared_ptr<const TOrderChannelTimesSnapshot> AChannelTimes,
                             const QString &AAccessToken);
    // Creates an order the relay library handed over, on the calling thread (a worker of the
    // relay binding), blocking until the reply is read; only this fresh record is touched.
    // True when the order exists on the server afterwards: created now (also when the reply
    // could not be read whole: the order id is then read when it can be, and AErrors holds
    // "CLIENT_EXCEPTION"), or created before (AErrors holds "DUPLICATED_ID"). False: not
    // created; AErrors and AContent as the server gave them.
    bool CreateHalvoOrder(int AStoreId, const QString &AOrderNo, const QString &ARoadNameAddress,
                          const QString &AAddress, const QString &AAddressDetail,
                          const QString &APhoneNo, const QString &ALatitude,
                          const QString &ALongitude, const QString &ATitle, int AQuantity,
                          int AAmount, int APaymentType, const QString &Amemo, QString &AContent,
                          TGqlErrors &AErrors);

    // ---- Updates of the modify page and the delivery popups (UOrders.Updates.cpp). Each sends
    // the record's current values of its part; the record changes only from the reply (a
    // refusal that carries the order reads it too). Refusals: {"UPDATE_ORDER_INFO_FAILED",
    // reason}; FirstErrorCode() reads the reason safely.
    // The orderer's phone, sent as orderer's and receiver's.
    void UpdateOrderPhoneInfoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                   TOnQueryErrorRef AOnError);
    // The three address texts, and the structured address when it holds one.
    void UpdateOrderDropInfoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                  TOnQueryErrorRef AOnError);
    // The lines with the payment split.
    void UpdateOrderPaymentInfoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                     TOnQueryErrorRef AOnError);
    void UpdateOrderStoreOrderMemoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                        TOnQueryErrorRef AOnError);
    // APickupWishAt, not the record's.
    void UpdateOrderPickupWishAtAsync(int AStoreId, TDateTime APickupWishAt,
                                      TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // Reads nothing from the record; the server answers with the order (no refusal form).
    void UpdateOrderStoreDropExpectedAtAsync(int AStoreId, double AOrderId,
                                             TDateTime AStoreDropExpectedAt,
                                             TOnQueryCompletedRef AOnCompleted,
                                             TOnQueryErrorRef AOnError);

    // ---- Reading one order ("order.gql", or AQueryId): replaced whole, or merged when
    // AMergeFromJson (children missing from the reply are kept).
    void ReadOrderAsync(int AStoreId, double AOrderId, bool AMergeFromJson,
                        TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void ReadOrderAsync(const QString &AQueryId, int AStoreId, double AOrderId, bool AMergeFromJson,
                        TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

protected:
    [[nodiscard]] TJsonChild JsonChild(std::string_view AKey) override;
    bool FinishJsonRead(TJsonReadOutcome &AOutcome) override;
    // Counts the order as ended (EndedCount).
    void EndChildren() override;

private:
    void UpdateCurrentDelivery();
    // The current delivery of the deliveries in their present order (UpdateCurrentDelivery
    // sorts them first).
    void ChooseCurrentDelivery();
    // The current delivery as the rules read it, without making the copy.
    [[nodiscard]] const TDelivery &CurrentView() const;
    // The copy, made when first asked for.
    [[nodiscard]] TDelivery &CurrentCopy() const;
    // Makes the copy of the delivery it stands for while FDeliveries still holds that delivery.
    void KeepCurrentDelivery() const;
    // The exchange of TakeRead and TakeContent: the fields, the local values and the children
    // of ARead.FReadChildren.
    void ExchangeContent(TOrder &ARead);
    // The values of AOrder that are no fields nor children (FromModel's and BeginWholeRead's).
    void CopyLocalValues(const TOrder &AOrder);
    // Hands the spares of this order's child lists to AOrder's lists; with AEndsRecords the
    // records this order's lists hold end first (retired) and go with them.
    void HandSparesTo(TOrder &AOrder, bool AEndsRecords);
    // The defaults of a cleared order on its own fields.
    void AssignDefaults();
    void ClearLocalValues();
    // The shared variable groups of the creations.
    void WritePaymentVariables(json &AVariables) const;
    void WriteDropAddressVariables(json &AVariables) const;
    void WriteReservationVariables(json &AVariables) const;
    void RunUpdate(const TGqlOperation &AOperation, TOnQueryCompletedRef AOnCompleted,
                   TOnQueryErrorRef AOnError);
    void RunCreation(TGqlOperation &AOperation, TOnQueryCompletedRef AOnCompleted,
                     TOnQueryErrorRef AOnError);
    // The structured road and lot forms of the drop address.
    [[nodiscard]] QString StructuredRoadAddress(bool AWithBuildingName) const;
    [[nodiscard]] QString StructuredJibunAddress(bool AWithBuildingName) const;
    [[nodiscard]] QString ShortDropAddress(TAddressType AType, bool AWithBuildingName) const;
    [[nodiscard]] bool IsSingleDelivery() const;
    // The order is the store's own ("self" its channel).
    [[nodiscard]] bool IsSelfChannel() const;

    // The current delivery. Orders of a board read are many and their copies mostly never
    // asked for: a read only notes the delivery (FCurrentSource), and the copy is made when
    // CurrentDelivery() is first called or before FDeliveries can change; from then on every
    // load and copy refreshes it in place. With neither, the order has no current delivery.
    mutable std::unique_ptr<TDelivery> FCurrentCopy;
    mutable const TDelivery *FCurrentSource = nullptr;
    TDeliveryList FDeliveries;
    TOrderStatusList FOrderStatuses;
    TPaymentList FPayments;
    TOrderProductList FOrderProducts;
    TOrderPreparedNotificationHistories FOrderPreparedNotificationHistories;
    TOrderTimelines FOrderTimelines;
    TPreDeliveryPossible FPreDeliveryPossible;
    TOrderDropAddress FOrderDropAddress;
    TReorderRelation FReorderRelation;

    QString FCacheFileName;
    bool FIsCidOrder = false;
    QString FCidRoadAddress;
    QString FCidJibunAddress;
    QString FCidAddressDetail;
    TAddressSearchType FAddressSearchType = TAddressSearchType::astNone;
    bool FIsPreOrder = false;
    bool FIsProcessing = false;
    // The children (bit: TChildSlot) the last read of this record replaced or emptied: all but
    // those a merge did not bring.
    std::uint32_t FReadChildren = 0;

    std::shared_ptr<const TOrderChannelTimesSnapshot> FChannelTimes;
    QString FCapturedAccessToken;
    bool FHasCapturedAccessToken = false;
    TReplySequence FReplies;
};
