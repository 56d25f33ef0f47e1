/*
 * Keeps the options chosen for an ordered product, one line per store option. The record rests on
 * a shared field table, and the list finds its lines by store option id: adding an option raises
 * the quantity of its line or appends a new one copied from the store option.
 */
#include "UOrderProductOptions.h"

#include "UStoreProductOptions.h"

#include <limits>
#include <memory>

TOrderProductOption::TOrderProductOption() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderProductOption::ModelClass()
{
    // Built once and shared by all records. Besides the line's own id, storeProductOptionId is
    // flagged as identity too, and unlike that id it is not marked fdJsonIgnore.
    static const TModelClass modelClass(
        QStringLiteral("UOrderProductOptions.TOrderProductOption"),
        {
            {kOrderProductOptionId, "orderProductOptionId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kOrderProductId, "orderProductId", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kGroup, "group", TFieldType::ftString},
            {kName, "name", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kUnitPrice, "unitPrice", TFieldType::ftInteger,
             TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kQuantity, "quantity", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kStoreProductOptionId, "storeProductOptionId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

bool TOrderProductOption::Equals(const TObject *AObj) const
{
    // The cast gives null for a null pointer as well as for another class, so both compare
    // unequal. The two timestamps are left out: lines that differ only in createdAt or updatedAt
    // are equal.
    const auto *other = dynamic_cast<const TOrderProductOption *>(AObj);
    return other != nullptr && other->GetOrderProductOptionId() == GetOrderProductOptionId()
           && other->GetOrderProductId() == GetOrderProductId() && other->GetGroup() == GetGroup()
           && other->GetName() == GetName() && other->GetUnitPrice() == GetUnitPrice()
           && other->GetQuantity() == GetQuantity()
           && other->GetStoreProductOptionId() == GetStoreProductOptionId();
}

bool TOrderProductOptionList::DeleteFromStoreProductOption(int AStoreProductOptionId)
{
    for (TOrderProductOption *option : *this) {
        // The loop ends with the deletion, as its iterators may not be used once the list has
        // changed. Only the first line with the id goes.
        if (option->GetStoreProductOptionId() == AStoreProductOptionId)
            return DeleteItem(option);
    }
    return false;
}

bool TOrderProductOptionList::ExistFromStoreProductOption(int AStoreProductOptionId) const
{
    for (const TOrderProductOption *option : *this) {
        if (option->GetStoreProductOptionId() == AStoreProductOptionId)
            return true;
    }
    return false;
}

// Adding the same option twice gives one line with quantity 2. A line already there keeps its name
// and unit price, even when the store option has changed since.
TOrderProductOption *
TOrderProductOptionList::AddFromStoreProductOption(const TStoreProductOption &AStoreProductOption)
{
    const int optionId = AStoreProductOption.GetStoreProductOptionId();
    for (TOrderProductOption *line : *this) {
        if (line->GetStoreProductOptionId() == optionId) {
            // A quantity the server sent at the largest int stays there.
            const int quantity = line->GetQuantity();
            // The bound is tested before adding because signed overflow is undefined behaviour.
            line->SetQuantity(quantity < std::numeric_limits<int>::max() ? quantity + 1 : quantity);
            return line;
        }
    }
    auto line = std::make_unique<TOrderProductOption>();
    line->SetStoreProductOptionId(optionId);
    line->SetName(AStoreProductOption.GetName());
    line->SetUnitPrice(AStoreProductOption.GetPrice());
    line->SetQuantity(1);
    // The line is complete before it joins the list, so nothing reacting to the addition meets a
    // half-filled one. The plain pointer is kept because release leaves the unique_ptr empty.
    TOrderProductOption *added = line.release();
    AddItem(added);
    return added;
}
