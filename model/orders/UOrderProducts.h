#pragma once

// An order's lines (menu items, delivery tips, summaries, temporary amounts) with their options;
// a line's total follows its price, quantity and options. GUI thread only (a fresh record may be
// filled on any thread).

#include "UFendixModel.Bases.h"
#include "UOrderProductOptions.h"
#include "UTypes.Orders.h"

#include <cstdint>

class TStoreProduct;

class TOrderProduct : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    static constexpr bool kReadsJsonStream = true;

    enum : int {
        kOrderProductId,
        kOrderId,
        kName,
        kTotalPrice,
        kUnitPrice,
        kQuantity,
        kType,
        kStoreProductId,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TOrderProduct();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetOrderProductId() const { return GetInt(kOrderProductId); }
    void SetOrderProductId(int AValue) { SetInt(kOrderProductId, AValue); }
    [[nodiscard]] double GetOrderId() const { return GetDouble(kOrderId); }
    void SetOrderId(double AValue) { SetDouble(kOrderId, AValue); }
    [[nodiscard]] QString GetName() const { return GetString(kName); }
    void SetName(const QString &AValue) { SetString(kName, AValue); }
    [[nodiscard]] std::int64_t GetTotalPrice() const { return GetInt64(kTotalPrice); }
    void SetTotalPrice(std::int64_t AValue) { SetInt64(kTotalPrice, AValue); }
    [[nodiscard]] std::int64_t GetUnitPrice() const { return GetInt64(kUnitPrice); }
    // Stores the price, then the total.
    void SetUnitPrice(std::int64_t AValue);
    [[nodiscard]] int GetQuantity() const { return GetInt(kQuantity); }
    // Stores the quantity, then the total.
    void SetQuantity(int AValue);
    [[nodiscard]] TOrderProductsType GetProductType() const;
    void SetProductType(TOrderProductsType AValue) { SetEnum(kType, AValue); }
    [[nodiscard]] int GetStoreProductId() const { return GetInt(kStoreProductId); }
    void SetStoreProductId(int AValue) { SetInt(kStoreProductId, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }

    [[nodiscard]] TOrderProductOptionList &OrderProductOptions() { return FOrderProductOptions; }
    [[nodiscard]] const TOrderProductOptionList &OrderProductOptions() const
    {
        return FOrderProductOptions;
    }

    // quantity x unit price, plus each option's quantity x the line's quantity x its price; in
    // 64 bits, held at the nearer bound when it goes beyond them.
    [[nodiscard]] std::int64_t CalculateTotalPrice() const;
    [[nodiscard]] bool Equals(const TObject *AObj) const;

    void ChildListItemValueChanged(TObject *AModel, TModelState AState, const QString &AFieldName,
                                   const QVariant &ANewValue) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    void Clear() override;
    void AcceptChanges() override;
    void DiscardChanges() override;

protected:
    void EndChildren() override { FOrderProductOptions.RetireAll(); }
    // "orderProductOptions" replaces the options when it comes (absent or null: kept).
    [[nodiscard]] TJsonChild JsonChild(std::string_view AKey) override;
    bool FinishJsonRead(TJsonReadOutcome &AOutcome) override;

private:
    // Stores CalculateTotalPrice; a total beyond the 64-bit range is stored at the bound and
    // logged ("ORDER_PRICE_OUT_OF_RANGE"), never wrapped.
    void UpdateTotalPrice();
    // The exact total, wider than any stored amount.
    [[nodiscard]] __int128 ExactTotalPrice() const;

    TOrderProductOptionList FOrderProductOptions;
};

class TOrderProductList : public TFendixModelList<TOrderProduct>
{
public:
    // Adds a TEMPORARY line of quantity 1 whose unit price and total are APrice.
    TOrderProduct *AddPsuedoProduct(double AOrderId, const QString &AName, std::int64_t APrice);
    // One more unit of a menu item: the first line of that item without options gets
    // quantity + 1, else a new line (quantity 1, the item's name and price, type left empty) is
    // added. A line with options is never merged into.
    TOrderProduct *AddFromStoreProduct(const TStoreProduct &AStoreProduct);

    // Lines and sums over the visible lines; sums in 64 bits.
    [[nodiscard]] int MenuCount() const;
    [[nodiscard]] std::int64_t MenuPrice() const;
    [[nodiscard]] std::int64_t TotalPrice() const;
    [[nodiscard]] bool HasDeliveryTip() const;
    [[nodiscard]] std::int64_t TotalDeliveryTipPrice() const;
    [[nodiscard]] bool IsProductTypeAllSummary() const;
    [[nodiscard]] bool HasPsuedoProduct() const;
    // The first TEMPORARY line; nullptr when none.
    [[nodiscard]] TOrderProduct *PsuedoProduct() const;
    [[nodiscard]] std::int64_t TotalPriceExceptPsuedoProduct() const;
    [[nodiscard]] bool Equals(const TObject *AObj) const { return RecordListsEqual(*this, AObj); }
};
