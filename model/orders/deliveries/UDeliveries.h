#pragma once

// One delivery of an order (the store's own rider or an agency's) with its status history, its
// rider messages and the agency's extra charges; the predicates and prices derived from it; and
// TDeliveryList, the order's deliveries with their counts, sums and display order. GUI thread
// only (a fresh record may be filled on any thread).

#include "UDeliveryMessages.h"
#include "UDeliveryStatuses.h"
#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UTypes.Accounts.h"
#include "UTypes.Orders.h"

#include <cstdint>
#include <memory>

class TDeliveryChargeTexts; // UDeliveries.cpp
class TOrderDropAddress;

// How an amount is paid, from its cash, card and prepaid parts: one part above 0 alone gives
// that kind, any other mix of non-zero parts pytComplex, all zero pytNone.
[[nodiscard]] TPaymentType PaymentTypeOf(std::int64_t ACash, std::int64_t ACard,
                                         std::int64_t APrepaid);

class TDelivery : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    static constexpr bool kReadsJsonStream = true;

    enum : int {
        kDeliveryId,
        kOrderId,
        kDeliveryAgencyId,
        kDeliveryAgencyDeliveryId,
        kDeliveryAgencyStoreId,
        kStatus,
        kDeliveryType,
        kDeliveryDistance,
        kDelayTime,
        kTotalDeliveryPrice,
        kDeliveryPrice,
        kTotalExtraCharge,
        kDriverPhone,
        kCancelReason,
        kPickupExpectedAt,
        kCreatedAt,
        kUpdatedAt,
        kCancelType,
        kHubPhone,
        kDriverName,
        kDropExpectedAt,
        kDropImageUrl,
        kParentDeliveryId,
        kAdditionType,
        kVATPrice,
        kAdditionReason,
        kCreateType,
        kTotalPayPrice,
        kActualPayPrice,
        kPrepaidPrice,
        kPaymentCardPrice,
        kPaymentCashPrice,
        kTaxFreePayPrice,
        kFieldCount
    };

    TDelivery();
    ~TDelivery() override;
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] double GetDeliveryId() const { return GetDouble(kDeliveryId); }
    void SetDeliveryId(double AValue) { SetDouble(kDeliveryId, AValue); }
    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    // Lower-case agency word ("marvento", "qorvan").
    [[nodiscard]] QString GetDeliveryAgencyId() const { return GetString(kDeliveryAgencyId); }
    void SetDeliveryAgencyId(const QString &AValue) { SetString(kDeliveryAgencyId, AValue); }
    [[nodiscard]] QString GetDeliveryAgencyDeliveryId() const
    {
        return GetString(kDeliveryAgencyDeliveryId);
    }
    void SetDeliveryAgencyDeliveryId(const QString &AValue)
    {
        SetString(kDeliveryAgencyDeliveryId, AValue);
    }
    [[nodiscard]] QString GetDeliveryAgencyStoreId() const
    {
        return GetString(kDeliveryAgencyStoreId);
    }
    void SetDeliveryAgencyStoreId(const QString &AValue)
    {
        SetString(kDeliveryAgencyStoreId, AValue);
    }
    [[nodiscard]] TDeliveriesStatus GetStatus() const;
    void SetStatus(TDeliveriesStatus AValue) { SetEnum(kStatus, AValue); }
    [[nodiscard]] TDeliveriesDeliveryType GetDeliveryType() const;
    void SetDeliveryType(TDeliveriesDeliveryType AValue) { SetEnum(kDeliveryType, AValue); }
    // Metres.
    [[nodiscard]] int GetDeliveryDistance() const { return GetInt(kDeliveryDistance); }
    void SetDeliveryDistance(int AValue) { SetInt(kDeliveryDistance, AValue); }
    // Minutes; 0: none.
    [[nodiscard]] int GetDelayTime() const { return GetInt(kDelayTime); }
    void SetDelayTime(int AValue) { SetInt(kDelayTime, AValue); }
    [[nodiscard]] std::int64_t GetTotalDeliveryPrice() const
    {
        return GetInt64(kTotalDeliveryPrice);
    }
    void SetTotalDeliveryPrice(std::int64_t AValue) { SetInt64(kTotalDeliveryPrice, AValue); }
    [[nodiscard]] std::int64_t GetDeliveryPrice() const { return GetInt64(kDeliveryPrice); }
    void SetDeliveryPrice(std::int64_t AValue) { SetInt64(kDeliveryPrice, AValue); }
    [[nodiscard]] std::int64_t GetTotalExtraCharge() const { return GetInt64(kTotalExtraCharge); }
    void SetTotalExtraCharge(std::int64_t AValue) { SetInt64(kTotalExtraCharge, AValue); }
    [[nodiscard]] QString GetDriverPhone() const { return GetString(kDriverPhone); }
    void SetDriverPhone(const QString &AValue) { SetString(kDriverPhone, AValue); }
    [[nodiscard]] QString GetCancelReason() const { return GetString(kCancelReason); }
    void SetCancelReason(const QString &AValue) { SetString(kCancelReason, AValue); }
    [[nodiscard]] TDateTime GetPickupExpectedAt() const { return GetDateTime(kPickupExpectedAt); }
    void SetPickupExpectedAt(TDateTime AValue) { SetDateTime(kPickupExpectedAt, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }
    [[nodiscard]] TDeliveriesCancelType GetCancelType() const;
    void SetCancelType(TDeliveriesCancelType AValue) { SetEnum(kCancelType, AValue); }
    // The cancel type's text exactly as received (new reasons included).
    [[nodiscard]] QString GetCancelTypeText() const { return GetString(kCancelType); }
    [[nodiscard]] QString GetHubPhone() const { return GetString(kHubPhone); }
    void SetHubPhone(const QString &AValue) { SetString(kHubPhone, AValue); }
    [[nodiscard]] QString GetDriverName() const { return GetString(kDriverName); }
    void SetDriverName(const QString &AValue) { SetString(kDriverName, AValue); }
    [[nodiscard]] TDateTime GetDropExpectedAt() const { return GetDateTime(kDropExpectedAt); }
    void SetDropExpectedAt(TDateTime AValue) { SetDateTime(kDropExpectedAt, AValue); }
    [[nodiscard]] QString GetDropImageUrl() const { return GetString(kDropImageUrl); }
    void SetDropImageUrl(const QString &AValue) { SetString(kDropImageUrl, AValue); }
    // The delivery an additional delivery adds to; 0 for a main delivery.
    [[nodiscard]] double GetParentDeliveryId() const { return GetDouble(kParentDeliveryId); }
    void SetParentDeliveryId(double AValue) { SetDouble(kParentDeliveryId, AValue); }
    // datNone: a main delivery.
    [[nodiscard]] TDeliveriesAdditionType GetAdditionType() const;
    void SetAdditionType(TDeliveriesAdditionType AValue) { SetEnum(kAdditionType, AValue); }
    [[nodiscard]] std::int64_t GetVATPrice() const { return GetInt64(kVATPrice); }
    void SetVATPrice(std::int64_t AValue) { SetInt64(kVATPrice, AValue); }
    [[nodiscard]] QString GetAdditionReason() const { return GetString(kAdditionReason); }
    void SetAdditionReason(const QString &AValue) { SetString(kAdditionReason, AValue); }
    [[nodiscard]] TDeliveriesCreateType GetCreateType() const;
    void SetCreateType(TDeliveriesCreateType AValue) { SetEnum(kCreateType, AValue); }
    [[nodiscard]] std::int64_t GetTotalPayPrice() const { return GetInt64(kTotalPayPrice); }
    void SetTotalPayPrice(std::int64_t AValue) { SetInt64(kTotalPayPrice, AValue); }
    [[nodiscard]] std::int64_t GetActualPayPrice() const { return GetInt64(kActualPayPrice); }
    void SetActualPayPrice(std::int64_t AValue) { SetInt64(kActualPayPrice, AValue); }
    [[nodiscard]] std::int64_t GetPrepaidPrice() const { return GetInt64(kPrepaidPrice); }
    void SetPrepaidPrice(std::int64_t AValue) { SetInt64(kPrepaidPrice, AValue); }
    [[nodiscard]] std::int64_t GetPaymentCardPrice() const { return GetInt64(kPaymentCardPrice); }
    void SetPaymentCardPrice(std::int64_t AValue) { SetInt64(kPaymentCardPrice, AValue); }
    [[nodiscard]] std::int64_t GetPaymentCashPrice() const { return GetInt64(kPaymentCashPrice); }
    void SetPaymentCashPrice(std::int64_t AValue) { SetInt64(kPaymentCashPrice, AValue); }
    [[nodiscard]] std::int64_t GetTaxFreePayPrice() const { return GetInt64(kTaxFreePayPrice); }
    void SetTaxFreePayPrice(std::int64_t AValue) { SetInt64(kTaxFreePayPrice, AValue); }

    // The agency's extra charges ("extraCharges": [{"type", "charge"}]), types as received.
    [[nodiscard]] const TExtraCharges &ExtraCharges() const { return FExtraCharges; }
    [[nodiscard]] TExtraCharges &ExtraCharges() { return FExtraCharges; }
    [[nodiscard]] TDeliveryStatusList &DeliveryStatuses() { return FDeliveryStatuses; }
    [[nodiscard]] const TDeliveryStatusList &DeliveryStatuses() const { return FDeliveryStatuses; }
    [[nodiscard]] TDeliveryMessageList &DeliveryMessages() { return FDeliveryMessages; }
    [[nodiscard]] const TDeliveryMessageList &DeliveryMessages() const { return FDeliveryMessages; }
    // A copy of the newest message (cleared when there is none); never written to JSON.
    [[nodiscard]] const TDeliveryMessage &LastMessage() const { return FLastMessage; }

    // Predicates over the status (its declared order).
    [[nodiscard]] bool IsBeforeAllocated() const;
    [[nodiscard]] bool IsBeforePickupFinished() const;
    [[nodiscard]] bool IsDeliveryCanceled() const;
    // No delivery behind it: id 0 and no status.
    [[nodiscard]] bool IsEmpty() const;
    [[nodiscard]] bool IsShowProgressTime() const;
    [[nodiscard]] bool CanShowDeliveryMessage() const;

    // Derived prices, summed in 64 bits.
    [[nodiscard]] std::int64_t TotalDeliveryPriceWithVAT() const;
    // What the rider collects at the door: card plus cash.
    [[nodiscard]] std::int64_t DefferedPrice() const;
    // The basic price plus the extra charges of type exactly "DISTANCE".
    [[nodiscard]] std::int64_t BasicDistanceCharge() const;
    [[nodiscard]] TPaymentType PaymentType() const;

    // FromJson (the base's) and MergeFromJson read through JsonChild and FinishJsonRead.
    bool MergeFromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    void Clear() override;
    void Renew() override;
    // The record now holds the state it was copied from (the order's copy of its current
    // delivery, after a read of the order): a reply to a request sent before is read only when
    // the server stamped it later than that state. Nothing changes when the state has no stamp.
    void TakeCopiedState();

    // Server operations; the delivery is the sender and receives the reply's delivery.
    void ReadDeliveryAsync(double ADeliveryId, int AStoreId, bool AMergeFromJson,
                           TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void ReadDeliveryAsync(const QString &AQueryId, double ADeliveryId, int AStoreId,
                           bool AMergeFromJson, TOnQueryCompletedRef AOnCompleted,
                           TOnQueryErrorRef AOnError);
    // The quote of an agency for the given order values, read into this delivery. Refusal:
    // {"DELIVERY_NOT_POSSIBLE", reason}.
    void ReadDeliveryPossibleAsync(int AStoreId, const QString &ADropJibunAddress,
                                   const QString &ADropRoadAddress,
                                   const QString &ADropAddressDetail, std::int64_t ATotalPayPrice,
                                   std::int64_t AActualPayPrice, std::int64_t APrepaidPrice,
                                   std::int64_t APaymentCashPrice, std::int64_t APaymentCardPrice,
                                   bool AIsUntact, bool AIsReservation, TDateTime APickupWishAt,
                                   TDateTime ADropWishAt, const QString &AOrderAgencyId,
                                   const TOrderDropAddress &AOrderDropAddress, bool AIsManual,
                                   double ADeliveryAdditionOrderId, bool AIsDeliveryAddition,
                                   TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // Refusals of the three requests: {"REQUEST_DELIVERY_REJECTED", reason}.
    void RequestDeliveryAsync(int AStoreId, double AOrderId, TDeliveriesDeliveryType ADeliveryType,
                              TDateTime APickupWishAt, bool AIsUntact, bool AIsManual,
                              TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    void ReRequestDeliveryAsync(int AStoreId, double AOrderId, double ADeliveryId,
                                TDeliveriesDeliveryType ADeliveryType, TDateTime APickupWishAt,
                                bool AIsUntact, bool AIsManual, TOnQueryCompletedRef AOnCompleted,
                                TOnQueryErrorRef AOnError);
    void RequestDeliveryAdditionAsync(int AStoreId, double AOrderId, TDateTime APickupWishAt,
                                      TDeliveriesAdditionType AAdditionType,
                                      const QString &AAdditionReason,
                                      TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // Cancels this delivery. Refusal: {"CANCEL_DELIVERY_REJECTED", reason}.
    void CancelDeliveryAsync(int AStoreId, TDeliveriesCancelRequestType ACancelType,
                             const QString &ACancelReason, TOnQueryCompletedRef AOnCompleted,
                             TOnQueryErrorRef AOnError);
    // Moves this self delivery on to AStatus (dsNone: the server's next status).
    void UpdateDeliveryStatusAsync(int AStoreId, TDeliveriesStatus AStatus,
                                   TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // The store's answer to the agency's extra charge. A refusal "INVALID_STATUS" gives one
    // error {"", "INVALID_STATUS", <the charge's current state>}.
    void AcceptExtraChargeAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                TOnQueryErrorRef AOnError);
    void RejectExtraChargeAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                TOnQueryErrorRef AOnError);

protected:
    [[nodiscard]] TJsonChild JsonChild(std::string_view AKey) override;
    bool FinishJsonRead(TJsonReadOutcome &AOutcome) override;
    void EndChildren() override;

private:
    // The defaults of a cleared delivery on its own fields.
    void AssignDefaults();
    void RefreshLastMessage();
    // Runs AOperation with the outcome rule ARule, the reply's delivery read into this record
    // when it is about ASubject.
    void RunRequest(const TGqlOperation &AOperation, const TOutcomeRule &ARule,
                    TReplySubject ASubject, TOnQueryCompletedRef AOnCompleted,
                    TOnQueryErrorRef AOnError);
    void RunExtraChargeAnswer(const QString &AQueryId, const QString &ALabel, int AStoreId,
                              TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

    TExtraCharges FExtraCharges;
    // The charges' texts as a read streams them, kept for the next read; made at the first.
    std::unique_ptr<TDeliveryChargeTexts> FChargeTexts;
    TDeliveryStatusList FDeliveryStatuses;
    TDeliveryMessageList FDeliveryMessages;
    TDeliveryMessage FLastMessage;
    TReplySequence FReplies;
};

class TDeliveryList : public TFendixModelList<TDelivery>
{
public:
    // The first delivery with exactly this id; nullptr when none.
    [[nodiscard]] TDelivery *GetDelivery(double ADeliveryId) const;

    // Deliveries with a parent, or the parent of another, or ACCEPTED to DROP_FINISHED.
    [[nodiscard]] int ActiveCount() const;
    // Waiting for a rider.
    [[nodiscard]] int WaitingCount() const;
    // Under way.
    [[nodiscard]] int InProgressCount() const;
    // Not self deliveries, ALLOCATED to DROP_FINISHED.
    [[nodiscard]] int AfterAllocatedCount() const;
    [[nodiscard]] int CompletedCount() const;
    [[nodiscard]] int CanceledCount() const;
    [[nodiscard]] int AdditionalCanceledCount() const;
    // Sums in 64 bits.
    [[nodiscard]] std::int64_t CompletedDeliveryPrice() const;
    [[nodiscard]] std::int64_t CurrentDeliveryPrice() const;
    [[nodiscard]] std::int64_t FinishedPayPrices() const;
    [[nodiscard]] std::int64_t TotalVatPrice() const;
    [[nodiscard]] bool HasAnyBeforePickupFinishedDeliveries() const;
    // False when an additional delivery has a status other than REJECTED and FAILED.
    [[nodiscard]] bool isOnlyOneDelivery() const;
    [[nodiscard]] bool IsBeforeAllocatedAllAdditionalDeliveries() const;
    [[nodiscard]] bool IsDeliveriesFinishedStatus() const;
    [[nodiscard]] bool CanDeleteDeliveryStatus() const;
    // The lowest status of the deliveries not cancelled, rejected or failed; dsNone when none.
    [[nodiscard]] TDeliveriesStatus MinimunStatus() const;
    // The display list (a view owning nothing): ended, waiting, under way, picked up, delivered,
    // newest first within each. Sorts this list by "createdAt" ascending first.
    [[nodiscard]] std::unique_ptr<TDeliveryList> GetListSortedByStatus();

private:
    [[nodiscard]] bool HasChildDelivery(double ADeliveryId) const;
};
