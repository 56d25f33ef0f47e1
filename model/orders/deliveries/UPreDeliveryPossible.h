#pragma once

// The server's pre-computed delivery quote of an order: whether the store's agency can take it,
// at what price and when. Each order owns one. GUI thread only (a fresh record may be filled on
// any thread).

#include "UDeliveryExtraCharges.h"
#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UTypes.Orders.h"

class TPreDeliveryPossible : public TFendixModelBase
{
public:
    static constexpr bool kReadsJsonStream = true;

    enum : int {
        kDeliveryAgencyId,
        kIsPossible,
        kReason,
        kDeliveryDistance,
        kTotalDeliveryPrice,
        kDeliveryPrice,
        kTotalExtraCharge,
        kDelayTime,
        kPickupMinimumAt,
        kPickupExpectedAt,
        kVATPrice,
        kDropExpectedAt,
        kFieldCount
    };

    TPreDeliveryPossible();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetDeliveryAgencyId() const { return GetString(kDeliveryAgencyId); }
    void SetDeliveryAgencyId(const QString &AValue) { SetString(kDeliveryAgencyId, AValue); }
    [[nodiscard]] bool GetIsPossible() const { return GetBool(kIsPossible); }
    void SetIsPossible(bool AValue) { SetBool(kIsPossible, AValue); }
    [[nodiscard]] QString GetReason() const { return GetString(kReason); }
    void SetReason(const QString &AValue) { SetString(kReason, AValue); }
    [[nodiscard]] int GetDeliveryDistance() const { return GetInt(kDeliveryDistance); }
    void SetDeliveryDistance(int AValue) { SetInt(kDeliveryDistance, AValue); }
    [[nodiscard]] std::int64_t GetTotalDeliveryPrice() const
    {
        return GetInt64(kTotalDeliveryPrice);
    }
    void SetTotalDeliveryPrice(std::int64_t AValue) { SetInt64(kTotalDeliveryPrice, AValue); }
    [[nodiscard]] std::int64_t GetDeliveryPrice() const { return GetInt64(kDeliveryPrice); }
    void SetDeliveryPrice(std::int64_t AValue) { SetInt64(kDeliveryPrice, AValue); }
    [[nodiscard]] std::int64_t GetTotalExtraCharge() const { return GetInt64(kTotalExtraCharge); }
    void SetTotalExtraCharge(std::int64_t AValue) { SetInt64(kTotalExtraCharge, AValue); }
    [[nodiscard]] int GetDelayTime() const { return GetInt(kDelayTime); }
    void SetDelayTime(int AValue) { SetInt(kDelayTime, AValue); }
    [[nodiscard]] TDateTime GetPickupMinimumAt() const { return GetDateTime(kPickupMinimumAt); }
    void SetPickupMinimumAt(TDateTime AValue) { SetDateTime(kPickupMinimumAt, AValue); }
    [[nodiscard]] TDateTime GetPickupExpectedAt() const { return GetDateTime(kPickupExpectedAt); }
    void SetPickupExpectedAt(TDateTime AValue) { SetDateTime(kPickupExpectedAt, AValue); }
    [[nodiscard]] std::int64_t GetVATPrice() const { return GetInt64(kVATPrice); }
    void SetVATPrice(std::int64_t AValue) { SetInt64(kVATPrice, AValue); }
    [[nodiscard]] TDateTime GetDropExpectedAt() const { return GetDateTime(kDropExpectedAt); }
    void SetDropExpectedAt(TDateTime AValue) { SetDateTime(kDropExpectedAt, AValue); }

    [[nodiscard]] TDeliveryExtraCharges &ExtraCharges() { return FExtraCharges; }
    [[nodiscard]] const TDeliveryExtraCharges &ExtraCharges() const { return FExtraCharges; }
    // The last read failed (cleared by a successful read and by Clear).
    [[nodiscard]] bool IsError() const { return FIsError; }
    void SetIsError(bool AValue) { FIsError = AValue; }

    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    void Clear() override;
    void Renew() override;
    // Exchanges the quote's values, charges and error mark with AOther's (the same order read
    // anew); the replies awaited stay with each record.
    void SwapContent(TPreDeliveryPossible &AOther);

    // Reads the quote of AOrderId. Not possible: the quote keeps its values, IsError is set and
    // AOnError gets the reply text (with its "reason").
    void ReadPreDeliveryPossibleAsync(int AStoreId, double AOrderId,
                                      TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

protected:
    [[nodiscard]] TJsonChild JsonChild(std::string_view AKey) override;
    bool FinishJsonRead(TJsonReadOutcome &AOutcome) override;
    void EndChildren() override { FExtraCharges.RetireAll(); }

private:
    TDeliveryExtraCharges FExtraCharges;
    bool FIsError = false;
    TReplySequence FReplies;
};
