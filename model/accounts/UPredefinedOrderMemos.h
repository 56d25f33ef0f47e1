#pragma once

// The store's predefined order memos (texts it attaches to orders again and again) and their
// server operations. GUI thread only; the caller keeps a memo or list alive until one of the
// operation's callbacks has run.

#include "UFendixModel.Bases.h"

#include <QStringList>

#include <nlohmann/json.hpp>

#include <vector>

class TPredefinedOrderMemo : public TFendixModelBase
{
public:
    enum : int {
        kPredefinedOrderMemoId,
        kStoreId,
        kContent,
        kSort,
        kIsUntact,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TPredefinedOrderMemo();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetPredefinedOrderMemoId() const { return GetInt(kPredefinedOrderMemoId); }
    void SetPredefinedOrderMemoId(int AValue) { SetInt(kPredefinedOrderMemoId, AValue); }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] QString GetContent() const { return GetString(kContent); }
    void SetContent(const QString &AValue) { SetString(kContent, AValue); }
    [[nodiscard]] int GetSort() const { return GetInt(kSort); }
    void SetSort(int AValue) { SetInt(kSort, AValue); }
    // A memo that asks for a contact-free hand-over.
    [[nodiscard]] bool GetIsUntact() const { return GetBool(kIsUntact); }
    void SetIsUntact(bool AValue) { SetBool(kIsUntact, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }

    // The reply (the new memo with its id, sort and dates) is read into this memo.
    void CreatePredefinedOrderMemoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                        TOnQueryErrorRef AOnError);
    void ReadPredefinedOrderMemoAsync(int AMemoId, TOnQueryCompletedRef AOnCompleted,
                                      TOnQueryErrorRef AOnError);
    void UpdatePredefinedOrderMemoAsync(TOnQueryCompletedRef AOnCompleted,
                                        TOnQueryErrorRef AOnError);
    // On success the memo is flagged deleted before AOnCompleted runs.
    void DeletePredefinedOrderMemoAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                        TOnQueryErrorRef AOnError);

    // The variables of the operations above.
    [[nodiscard]] nlohmann::ordered_json CreateVariables(int AStoreId) const;
    [[nodiscard]] nlohmann::ordered_json UpdateVariables() const;
    [[nodiscard]] nlohmann::ordered_json DeleteVariables(int AStoreId) const;
};

class TPredefinedOrderMemoList : public TFendixModelList<TPredefinedOrderMemo>
{
public:
    // The reply replaces the list's content. AOrderFields with AAscend (same index) order the
    // reply on the server; a field without an AAscend entry is descending.
    void ReadPredefinedOrderMemosAsync(int AStoreId, const std::vector<int> &AMemoIds,
                                       const QStringList &AOrderFields,
                                       const std::vector<bool> &AAscend,
                                       TOnQueryCompletedRef AOnCompleted,
                                       TOnQueryErrorRef AOnError);
    // Sends every memo id of the store in the wanted order; the reply is not read.
    void UpdateSortOfPredefinedOrderMemosAsync(int AStoreId, const std::vector<int> &AMemoIds,
                                               TOnQueryCompletedRef AOnCompleted,
                                               TOnQueryErrorRef AOnError);

    [[nodiscard]] static nlohmann::ordered_json ReadVariables(int AStoreId,
                                                              const std::vector<int> &AMemoIds,
                                                              const QStringList &AOrderFields,
                                                              const std::vector<bool> &AAscend);
    [[nodiscard]] static nlohmann::ordered_json SortVariables(int AStoreId,
                                                              const std::vector<int> &AMemoIds);
};
