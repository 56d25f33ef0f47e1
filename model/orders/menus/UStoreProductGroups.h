#pragma once

// The groups of the store's own menu, under which its items are shown in a chosen order, with
// their server operations. GUI thread only, except UpdateStoreProductGroup (see there).

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"

class TStoreProductGroup : public TFendixModelBase
{
public:
    enum : int {
        kStoreProductGroupId,
        kStoreId,
        kName,
        kSort,
        kIsDefault,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TStoreProductGroup();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetStoreProductGroupId() const { return GetInt(kStoreProductGroupId); }
    void SetStoreProductGroupId(int AValue) { SetInt(kStoreProductGroupId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] QString GetName() const { return GetString(kName); }
    void SetName(const QString &AValue) { SetString(kName, AValue); }
    // The group's place in the menu, smallest first.
    [[nodiscard]] int GetSort() const { return GetInt(kSort); }
    void SetSort(int AValue) { SetInt(kSort, AValue); }
    // Set by the server only.
    [[nodiscard]] bool GetIsDefault() const { return GetBool(kIsDefault); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }

    // Creates the group from its name and sort (always sent).
    void CreateStoreProductGroupAsync(int AStoreId, TOnQueryCompletedRef AOnCreateCompleted,
                                      TOnQueryErrorRef AOnError);
    // Renames or moves the group (always sent).
    void UpdateStoreProductGroupAsync(TOnQueryCompletedRef AOnUpdateCompleted,
                                      TOnQueryErrorRef AOnError);
    // The same update on the calling thread, which it blocks until the reply came: for a worker
    // thread (the record must not be touched elsewhere meanwhile). No sign-in check. True when
    // the reply was read into the group; else AErrors as the module gave them, or one
    // "CLIENT_EXCEPTION".
    bool UpdateStoreProductGroup(QString &AContent, TGqlErrors &AErrors);
    // Deletes the group (with ADeleteMenuAlso, its items too) and marks it Deleted once the
    // server confirmed; a refusal is {"DELETE_STORE_PRODUCT_GROUP_FAILED", reason} and leaves
    // the record as it was.
    void DeleteStoreProductGroupAsync(bool ADeleteMenuAlso, TOnQueryCompletedRef AOnDeleteCompleted,
                                      TOnQueryErrorRef AOnError);

private:
    [[nodiscard]] TGqlOperation UpdateOperation() const;

    TReplySequence FReplies;
};

class TStoreProductGroupList : public TFendixModelList<TStoreProductGroup>
{
public:
    // All groups of the store, in sort order.
    void ReadStoreProductGroupsAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                     TOnQueryErrorRef AOnError);
    // The first visible group with that id; nullptr when none.
    [[nodiscard]] TStoreProductGroup *GetStoreProductGroup(int AGroupId) const;
    // The sort value for a new group: the largest visible sort (at least 0) plus 1.
    [[nodiscard]] int GetLastIndex() const;
    // Orders the visible groups by their sort and renumbers them 0, 1, 2, ...; a group whose
    // value changes becomes Edited (saving is the caller's business).
    void RearrangeSort();

private:
    TReplySequence FReplies;
};
