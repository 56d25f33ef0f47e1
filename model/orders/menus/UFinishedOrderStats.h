#pragma once

// The statistics of a period's finished orders as the server computes them: sales by serve
// kind, the deliveries' costs with the extra charges by kind, and the totals. GUI thread only.

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UTypes.Accounts.h"

#include <array>
#include <cstdint>

// One kind of extra charge of the period.
class TExtraChargeSummaryItem : public TFendixModelBase
{
public:
    enum : int { kChargeType, kCount, kCharge, kFieldCount };

    TExtraChargeSummaryItem();
    [[nodiscard]] static const TModelClass &ModelClass();

    // A text outside the sixteen wire strings (case counts) reads as ectNone.
    [[nodiscard]] TExtraChargeType GetChargeType() const;
    void SetChargeType(TExtraChargeType AValue) { SetEnum(kChargeType, AValue); }
    [[nodiscard]] int GetCount() const { return GetInt(kCount); }
    void SetCount(int AValue) { SetInt(kCount, AValue); }
    [[nodiscard]] std::int64_t GetCharge() const { return GetInt64(kCharge); }
    void SetCharge(int AValue) { SetInt(kCharge, AValue); }
};

class TExtraChargeSummaryItems : public TFendixModelList<TExtraChargeSummaryItem>
{
public:
    // Sums over every visible distance row, in 64 bits.
    [[nodiscard]] std::int64_t DistanceCharges() const;
    [[nodiscard]] std::int64_t DistanceCount() const;
    // The first visible row of that kind; nullptr when none.
    [[nodiscard]] TExtraChargeSummaryItem *GetExtraCharge(TExtraChargeType AType) const;
    [[nodiscard]] bool Has(TExtraChargeType AType) const
    {
        return GetExtraCharge(AType) != nullptr;
    }
};

// Finished orders of one serve kind: count* fields count orders, sum* fields add their amounts.
class TOrderSalesInfo : public TFendixModelBase
{
public:
    enum : int {
        kCountOrder,
        kCountPostpaidPrice,
        kSumPostpaidPrice,
        kCountPaymentCardPrice,
        kSumPaymentCardPrice,
        kCountPaymentCashPrice,
        kSumPaymentCashPrice,
        kCountPrepaidPrice,
        kSumPrepaidPrice,
        kCountPaymentMixedPrice,
        kSumPaymentMixedPrice,
        kSumActualPayPrice,
        kCountTaxFreePayPrice,
        kSumTaxFreePayPrice,
        kCountPostpaidPaymentCardInMixedPrice,
        kSumPostpaidPaymentCardInMixedPrice,
        kCountPrepaidPaymentCardInMixedPrice,
        kSumPrepaidPaymentCardInMixedPrice,
        kCountPostpaidPaymentCashInMixedPrice,
        kSumPostpaidPaymentCashInMixedPrice,
        kFieldCount
    };

    TOrderSalesInfo();
    [[nodiscard]] static const TModelClass &ModelClass();

    // Every field by its index (k... above).
    [[nodiscard]] std::int64_t Value(int AIndex) const { return GetInt64(AIndex); }
    void SetValue(int AIndex, std::int64_t AValue) { SetInt64(AIndex, AValue); }
    [[nodiscard]] int GetCountOrder() const { return GetInt(kCountOrder); }
    [[nodiscard]] std::int64_t GetSumActualPayPrice() const { return GetInt64(kSumActualPayPrice); }
};

class TDeliveryPriceInfo : public TFendixModelBase
{
public:
    enum : int {
        kCountDeliveryPrice,
        kSumDeliveryPrice,
        kCountExtraCharge,
        kSumExtraCharge,
        kSumVATPrice,
        kCountCommission,
        kSumCommission,
        kCountMaintenanceFee,
        kSumMaintenanceFee,
        kSumTotalDeliveryPrice,
        kFieldCount
    };

    TDeliveryPriceInfo();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] std::int64_t Value(int AIndex) const { return GetInt64(AIndex); }
    void SetValue(int AIndex, std::int64_t AValue) { SetInt64(AIndex, AValue); }
    [[nodiscard]] int GetCountDeliveryPrice() const { return GetInt(kCountDeliveryPrice); }
    [[nodiscard]] std::int64_t GetSumDeliveryPrice() const { return GetInt64(kSumDeliveryPrice); }
    [[nodiscard]] int GetCountExtraCharge() const { return GetInt(kCountExtraCharge); }
    [[nodiscard]] std::int64_t GetSumExtraCharge() const { return GetInt64(kSumExtraCharge); }
    [[nodiscard]] TExtraChargeSummaryItems &ExtraCharges() { return FExtraCharges; }
    [[nodiscard]] const TExtraChargeSummaryItems &ExtraCharges() const { return FExtraCharges; }

    // The statistics page's fold of the distance charges into the delivery charges: the
    // delivery charges with them, and the extra charges (count and amount) without them.
    [[nodiscard]] std::int64_t DeliveryChargesWithDistance() const;
    [[nodiscard]] std::int64_t ExtraChargeCountWithoutDistance() const;
    [[nodiscard]] std::int64_t ExtraChargesWithoutDistance() const;

    [[nodiscard]] bool GetEdited() const override;
    bool MergeFromJson(const json &AJson) override;
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    // The fields and the rows: a cleared record never shows an earlier period's extra charges.
    void Clear() override;
    void AcceptChanges() override;
    void DiscardChanges() override;

private:
    TExtraChargeSummaryItems FExtraCharges;
};

class TTotalInfo : public TFendixModelBase
{
public:
    enum : int { kTotalPaymentPrice, kTotalDeliveryPrice, kTotalRevenue, kFieldCount };

    TTotalInfo();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] std::int64_t GetTotalPaymentPrice() const { return GetInt64(kTotalPaymentPrice); }
    [[nodiscard]] std::int64_t GetTotalDeliveryPrice() const
    {
        return GetInt64(kTotalDeliveryPrice);
    }
    [[nodiscard]] std::int64_t GetTotalRevenue() const { return GetInt64(kTotalRevenue); }
};

class TFinishedOrderStat : public TFendixModelBase
{
public:
    TFinishedOrderStat();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] TOrderSalesInfo &DeliveryOrder() { return FDeliveryOrder; }
    [[nodiscard]] TOrderSalesInfo &PackingOrder() { return FPackingOrder; }
    [[nodiscard]] TOrderSalesInfo &HallOrder() { return FHallOrder; }
    [[nodiscard]] TDeliveryPriceInfo &DeliveryPriceInfo() { return FDeliveryPriceInfo; }
    [[nodiscard]] TTotalInfo &TotalInfo() { return FTotalInfo; }

    [[nodiscard]] bool GetEdited() const override;
    // Each part is cleared and read when its key holds an object; else it stays cleared.
    bool FromJson(const json &AJson) override;
    // Only parts whose key holds an object are cleared and read; the others keep their values.
    bool MergeFromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    void Clear() override;
    void AcceptChanges() override;
    void DiscardChanges() override;

    // Clears the record, then reads the store's statistics of the period [AStartAt, AEndAt]
    // (local times, sent as Unix ms).
    void ReadFinishedOrderStatAsync(int AStoreId, TDateTime AStartAt, TDateTime AEndAt,
                                    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);

private:
    struct TPart
    {
        const char *Key;
        TFendixModelBase *Record;
    };
    [[nodiscard]] std::array<TPart, 5> Parts();
    [[nodiscard]] std::array<const TFendixModelBase *, 5> Parts() const;
    bool ReadParts(const json &AJson, bool AMerge, bool AResult);

    TOrderSalesInfo FDeliveryOrder;
    TOrderSalesInfo FPackingOrder;
    TOrderSalesInfo FHallOrder;
    TDeliveryPriceInfo FDeliveryPriceInfo;
    TTotalInfo FTotalInfo;
    TReplySequence FReplies;
};
