#pragma once

// An order platform's menu compared with the store's own menu, entry by entry (what taking the
// platform's menu over would add, change or remove), and the operations that read that
// comparison and apply it. GUI thread only.

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UTypes.Orders.h"

// One entry of the comparison: an item or an option of the platform's menu.
class TOrderAgencyMenuEntry : public TFendixModelBase
{
public:
    enum : int { kName, kPrice, kStatus, kFieldCount };

    [[nodiscard]] QString GetName() const { return GetString(kName); }
    [[nodiscard]] std::int64_t GetPrice() const { return GetInt64(kPrice); }
    // A text outside the four wire strings (case counts) reads as oaspsSame.
    [[nodiscard]] TOrderAgencyStoreProductStatus GetStatus() const;

protected:
    explicit TOrderAgencyMenuEntry(const TModelClass &AModelClass) : TFendixModelBase(AModelClass)
    {
    }
    [[nodiscard]] static TModelClass MakeClass(const QString &ANamespace);
};

class TOrderAgencyStoreProduct : public TOrderAgencyMenuEntry
{
public:
    TOrderAgencyStoreProduct() : TOrderAgencyMenuEntry(ModelClass()) {}
    [[nodiscard]] static const TModelClass &ModelClass();
};

class TOrderAgencyStoreProductOption : public TOrderAgencyMenuEntry
{
public:
    TOrderAgencyStoreProductOption() : TOrderAgencyMenuEntry(ModelClass()) {}
    [[nodiscard]] static const TModelClass &ModelClass();
};

// The counts by status over the visible entries, walked on every call.
template <typename T> class TOrderAgencyMenuList : public TFendixModelList<T>
{
public:
    // Everything but oaspsRemove.
    [[nodiscard]] int ActiveCount() const
    {
        return TFendixModelList<T>::Count() - CountOf(TOrderAgencyStoreProductStatus::oaspsRemove);
    }
    [[nodiscard]] int AddedCount() const
    {
        return CountOf(TOrderAgencyStoreProductStatus::oaspsAdd);
    }
    [[nodiscard]] int ModifiedCount() const
    {
        return CountOf(TOrderAgencyStoreProductStatus::oaspsChange);
    }
    [[nodiscard]] int DeletedCount() const
    {
        return CountOf(TOrderAgencyStoreProductStatus::oaspsRemove);
    }
    [[nodiscard]] int NoChangesCount() const
    {
        return CountOf(TOrderAgencyStoreProductStatus::oaspsSame);
    }

private:
    [[nodiscard]] int CountOf(TOrderAgencyStoreProductStatus AStatus) const
    {
        int count = 0;
        for (const T *entry : *this)
            count += entry->GetStatus() == AStatus ? 1 : 0;
        return count;
    }
};

class TOrderAgencyStoreProductList : public TOrderAgencyMenuList<TOrderAgencyStoreProduct>
{
};

class TOrderAgencyStoreProductOptionList
    : public TOrderAgencyMenuList<TOrderAgencyStoreProductOption>
{
};

// The read and the synchronisation; both call back with no sender.
class TOrderAgencyStoreProductQueryInterface final
{
public:
    TOrderAgencyStoreProductQueryInterface() = delete;

    // Reads the comparison into the caller's two lists (a list whose key is missing from the
    // reply, or not an array, keeps its content). A missing list sends nothing and reports
    // "CLIENT_EXCEPTION" "model instance has not been initialized.". Both lists must live until
    // the read called back.
    static void ReadOrderAgencyStoreProductsAsync(const QString &AOrderAgencyId,
                                                  const QString &AOrderAgencyStoreId, int AStoreId,
                                                  TOrderAgencyStoreProductList *AProducts,
                                                  TOrderAgencyStoreProductOptionList *AOptions,
                                                  TOnQueryCompletedRef AOnCompleted,
                                                  TOnQueryErrorRef AOnError);
    // Applies the platform's menu to the store's menu. Completes only when the server confirmed
    // it; a refusal is {"SYNCHRONIZE_ORDER_AGENCY_STORE_PRODUCTS_FAILED", reason}.
    static void SynchronizeOrderAgencyStoreProductsAsync(const QString &AOrderAgencyId,
                                                         const QString &AOrderAgencyStoreId,
                                                         int AStoreId,
                                                         TOnQueryCompletedRef AOnCompleted,
                                                         TOnQueryErrorRef AOnError);
};
