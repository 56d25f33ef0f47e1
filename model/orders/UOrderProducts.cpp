/*
 * Holds the lines of an order and keeps each line's total in step with its price, quantity and
 * options. SetUnitPrice, SetQuantity and the change events of the options list end in
 * UpdateTotalPrice, which recomputes the total from the stored fields; SetTotalPrice only writes
 * its field, so that chain does not loop. The options are a child list of the line, so copying,
 * clearing, accepting, discarding and writing JSON each handle both the line's own fields and that
 * list. The list class builds new lines and sums the stored totals, choosing lines by type.
 */
#include "UOrderProducts.h"

#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UOrderAmounts.h"
#include "UOrderOperations.h"
#include "UStoreProducts.h"

#include <algorithm>
#include <limits>

namespace {

using json = nlohmann::ordered_json;

bool IsType(const TOrderProduct *AProduct, TOrderProductsType AType)
{
    return AProduct->GetProductType() == AType;
}

} // namespace

TOrderProduct::TOrderProduct() : TFendixModelBase(ModelClass())
{
    // Without this link a changed option would not reach ChildListItemValueChanged, and the line's
    // total would stay at its old value.
    FOrderProductOptions.SetOnListItemValueChanged(ChildListHandler());
}

const TModelClass &TOrderProduct::ModelClass()
{
    // Built once, on the first call, and shared by all lines. The entries follow the order of the
    // field enum, and the two prices carry fdInt64 because their accessors work in 64 bits.
    static const TModelClass modelClass(
        QStringLiteral("UOrderProducts.TOrderProduct"),
        {
            {kOrderProductId, "orderProductId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kOrderId, "orderId", TFieldType::ftDouble,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kName, "name", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kTotalPrice, "totalPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kUnitPrice, "unitPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kQuantity, "quantity", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kType, "type", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kStoreProductId, "storeProductId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

TOrderProductsType TOrderProduct::GetProductType() const
{
    return ServerEnum<TOrderProductsType>(FieldAt(kType), "TOrderProduct.type");
}

void TOrderProduct::SetUnitPrice(std::int64_t AValue)
{
    SetInt64(kUnitPrice, AValue);
    // Runs after the store, because the total is computed from the field and not from AValue.
    UpdateTotalPrice();
}

void TOrderProduct::SetQuantity(int AValue)
{
    SetInt(kQuantity, AValue);
    UpdateTotalPrice();
}

__int128 TOrderProduct::ExactTotalPrice() const
{
    // Each term is below 2^126 (32 x 32 x 64 bits) and the sum is held within 64 bits after each
    // one, so the 128-bit sum never overflows.
    constexpr __int128 low = std::numeric_limits<std::int64_t>::min();
    constexpr __int128 high = std::numeric_limits<std::int64_t>::max();
    const __int128 quantity = GetQuantity();
    // The quantity is already 128 bits wide, so the product is too. Quantity 2 at 5000 gives
    // 10000; an option of quantity 1 at 500 then adds 1 x 2 x 500, for 11000.
    __int128 total = quantity * GetUnitPrice();
    for (const TOrderProductOption *option : FOrderProductOptions) {
        total += __int128{option->GetQuantity()} * quantity * option->GetUnitPrice();
        // The limits lie one past the 64-bit range on each side, so a sum that ends out of range
        // still differs from its 64-bit clamped value, which is how UpdateTotalPrice notices it.
        total = std::clamp(total, low - 1, high + 1);
    }
    return total;
}

std::int64_t TOrderProduct::CalculateTotalPrice() const
{
    return static_cast<std::int64_t>(
        std::clamp<__int128>(ExactTotalPrice(), std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max()));
}

void TOrderProduct::UpdateTotalPrice()
{
    const std::int64_t total = CalculateTotalPrice();
    if (ExactTotalPrice() != total) {
        LoggerHandler().Warn(QStringLiteral("ORDER_PRICE_OUT_OF_RANGE"),
                             QStringLiteral("the total of an order line is out of range: ")
                                 + QString::number(total),
                             CommonMetaData().MakeMetaData());
    }
    SetTotalPrice(total);
}

bool TOrderProduct::Equals(const TObject *AObj) const
{
    // Null and objects of another class both give a null pointer here and so compare unequal. The
    // created and updated dates are not compared.
    const auto *other = dynamic_cast<const TOrderProduct *>(AObj);
    return other != nullptr && other->GetOrderProductId() == GetOrderProductId()
           && other->GetOrderId() == GetOrderId() && other->GetName() == GetName()
           && other->GetTotalPrice() == GetTotalPrice() && other->GetUnitPrice() == GetUnitPrice()
           && other->GetQuantity() == GetQuantity() && other->GetProductType() == GetProductType()
           && other->GetStoreProductId() == GetStoreProductId()
           && FOrderProductOptions.Equals(&other->FOrderProductOptions);
}

void TOrderProduct::ChildListItemValueChanged(TObject *AModel, TModelState AState,
                                              const QString &AFieldName, const QVariant &ANewValue)
{
    TFendixModelBase::ChildListItemValueChanged(AModel, AState, AFieldName, ANewValue);
    UpdateTotalPrice();
}

TJsonChild TOrderProduct::JsonChild(std::string_view AKey)
{
    // The index 0 given here is the one FinishJsonRead asks about, so the two must change
    // together.
    if (AKey == "orderProductOptions")
        return TJsonChild::ChildList(0, FOrderProductOptions);
    return {};
}

bool TOrderProduct::FinishJsonRead(TJsonReadOutcome &AOutcome)
{
    return AOutcome.HeaderRead && !AOutcome.IsFailed(0);
}

bool TOrderProduct::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    // The line's own fields are copied first; if that fails, the options stay untouched. A source
    // that is not a TOrderProduct still succeeds, with no options copied.
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    const auto *other = dynamic_cast<const TOrderProduct *>(&AModel);
    if (other == nullptr)
        return true;
    try {
        return FOrderProductOptions.FromModel(other->FOrderProductOptions, AAssignOp);
    } catch (const std::exception &) {
        return false;
    }
}

json TOrderProduct::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    if (!result.is_object())
        return result;
    // Only the JSON gets the substitute type; the record's own field keeps its value.
    if (GetProductType() == TOrderProductsType::optNone)
        result["type"] = "FOOD";
    result["orderProductOptions"] = FOrderProductOptions.ToJson();
    return result;
}

void TOrderProduct::Clear()
{
    FOrderProductOptions.ClearList();
    TFendixModelBase::Clear();
}

void TOrderProduct::AcceptChanges()
{
    TFendixModelBase::AcceptChanges();
    FOrderProductOptions.AcceptChanges();
}

void TOrderProduct::DiscardChanges()
{
    TFendixModelBase::DiscardChanges();
    FOrderProductOptions.DiscardChanges();
}

// ---------------------------------------------------------------------------------------------

TOrderProduct *TOrderProductList::AddPsuedoProduct(double AOrderId, const QString &AName,
                                                   std::int64_t APrice)
{
    auto *product = new TOrderProduct();
    product->SetOrderId(AOrderId);
    product->SetName(AName);
    product->SetQuantity(1);
    // The quantity is already 1 and there are no options, so this stores APrice as the total too:
    // 1 x 3000 is 3000.
    product->SetUnitPrice(APrice);
    product->SetTotalPrice(APrice);
    product->SetProductType(TOrderProductsType::optTemporary);
    product->SetStoreProductId(0);
    AddItem(product);
    return product;
}

TOrderProduct *TOrderProductList::AddFromStoreProduct(const TStoreProduct &AStoreProduct)
{
    const int productId = AStoreProduct.GetStoreProductId();
    for (TOrderProduct *line : *this) {
        // Options are charged per unit of the line, so one more unit on a line with options would
        // also charge another set of them.
        if (line->GetStoreProductId() == productId && line->OrderProductOptions().IsEmpty()) {
            // A quantity the server sent at the largest int stays there.
            const int quantity = line->GetQuantity();
            // The line keeps its own unit price, whatever the menu item costs now. At 4000 each,
            // going from 2 to 3 moves the total from 8000 to 12000.
            line->SetQuantity(quantity < std::numeric_limits<int>::max() ? quantity + 1 : quantity);
            return line;
        }
    }
    auto *line = new TOrderProduct();
    line->SetName(AStoreProduct.GetName());
    line->SetStoreProductId(productId);
    line->SetUnitPrice(AStoreProduct.GetPrice());
    line->SetQuantity(1);
    AddItem(line);
    return line;
}

int TOrderProductList::MenuCount() const
{
    int count = 0;
    // Counts lines, not units: a line of quantity 3 adds 1. Summary and temporary lines count as
    // well.
    for (const TOrderProduct *product : *this)
        count += IsType(product, TOrderProductsType::optDeliveryTip) ? 0 : 1;
    return count;
}

std::int64_t TOrderProductList::MenuPrice() const
{
    std::int64_t sum = 0;
    for (const TOrderProduct *product : *this) {
        // Works from the stored totals. Lines of 12000 and 3000 with a tip of 1000 give 15000
        // here, 1000 from TotalDeliveryTipPrice and 16000 from TotalPrice.
        if (!IsType(product, TOrderProductsType::optDeliveryTip))
            AddAmount(sum, product->GetTotalPrice());
    }
    return sum;
}

std::int64_t TOrderProductList::TotalPrice() const
{
    std::int64_t sum = 0;
    for (const TOrderProduct *product : *this)
        AddAmount(sum, product->GetTotalPrice());
    return sum;
}

bool TOrderProductList::HasDeliveryTip() const
{
    for (const TOrderProduct *product : *this) {
        if (IsType(product, TOrderProductsType::optDeliveryTip))
            return true;
    }
    return false;
}

std::int64_t TOrderProductList::TotalDeliveryTipPrice() const
{
    std::int64_t sum = 0;
    for (const TOrderProduct *product : *this) {
        if (IsType(product, TOrderProductsType::optDeliveryTip))
            AddAmount(sum, product->GetTotalPrice());
    }
    return sum;
}

bool TOrderProductList::IsProductTypeAllSummary() const
{
    // An empty list skips the loop and gives true, so a caller that needs at least one summary
    // line must check for that itself.
    for (const TOrderProduct *product : *this) {
        if (!IsType(product, TOrderProductsType::optSummary))
            return false;
    }
    return true;
}

bool TOrderProductList::HasPsuedoProduct() const
{
    return PsuedoProduct() != nullptr;
}

TOrderProduct *TOrderProductList::PsuedoProduct() const
{
    for (TOrderProduct *product : *this) {
        if (IsType(product, TOrderProductsType::optTemporary))
            return product;
    }
    return nullptr;
}

std::int64_t TOrderProductList::TotalPriceExceptPsuedoProduct() const
{
    std::int64_t sum = 0;
    for (const TOrderProduct *product : *this) {
        // Delivery tips stay in this sum; only temporary lines are left out.
        if (!IsType(product, TOrderProductsType::optTemporary))
            AddAmount(sum, product->GetTotalPrice());
    }
    return sum;
}
