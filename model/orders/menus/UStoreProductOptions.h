#pragma once

// The options of the store's own menu: what can be chosen with a menu item and adds to its
// price, with their server operations. GUI thread only.

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"

#include <QList>

class TStoreProductOption : public TFendixModelBase
{
public:
    enum : int {
        kStoreProductOptionId,
        kStoreId,
        kName,
        kPrice,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TStoreProductOption();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetStoreProductOptionId() const { return GetInt(kStoreProductOptionId); }
    void SetStoreProductOptionId(int AValue) { SetInt(kStoreProductOptionId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] QString GetName() const { return GetString(kName); }
    void SetName(const QString &AValue) { SetString(kName, AValue); }
    [[nodiscard]] std::int64_t GetPrice() const { return GetInt64(kPrice); }
    void SetPrice(std::int64_t AValue) { SetInt64(kPrice, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    void SetCreatedAt(TDateTime AValue) { SetDateTime(kCreatedAt, AValue); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }
    void SetUpdatedAt(TDateTime AValue) { SetDateTime(kUpdatedAt, AValue); }

    // A flag of the pickers: the option was chosen. Never sent nor read.
    [[nodiscard]] bool Selected() const { return FSelected; }
    void SetSelected(bool AValue) { FSelected = AValue; }

    // Reads one option (the first element of the reply's array).
    void ReadStoreProductOptionAsync(int AStoreId, int AOptionId, TOnQueryCompletedRef AOnCompleted,
                                     TOnQueryErrorRef AOnError);
    // Creates an Added option, updates an Edited one; anything else completes at once, unsent.
    void UpdateStoreProductOptionAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                       TOnQueryErrorRef AOnError);
    // Marks the option Deleted once the server confirmed the deletion; a refusal is
    // {"DELETE_STORE_PRODUCT_OPTION_FAILED", reason} and leaves the record as it was.
    void DeleteStoreProductOptionAsync(TOnQueryCompletedRef AOnCompleted,
                                       TOnQueryErrorRef AOnError);

private:
    bool FSelected = false;
    TReplySequence FReplies;
};

class TStoreProductOptionList : public TFendixModelList<TStoreProductOption>
{
public:
    // The store's options (all, or those of AOptionIds), by id.
    void ReadStoreProductOptionsAsync(int AStoreId, const QList<int> &AOptionIds,
                                      TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
    // The first visible option with that id; nullptr when none.
    [[nodiscard]] TStoreProductOption *GetStoreProductOption(int AOptionId) const;

private:
    TReplySequence FReplies;
};
