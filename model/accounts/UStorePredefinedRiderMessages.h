#pragma once

// The store's predefined rider messages on the server, and the one-time move of the local store
// messages (UStoreMessages.h) to the server. GUI thread only; a caller keeps the record or list
// alive until one of the operation's callbacks has run.

#include "UFendixModel.Bases.h"

#include <QStringList>

#include <nlohmann/json.hpp>

class TStorePredefinedRiderMessage : public TFendixModelBase
{
public:
    enum : int {
        kStorePredefinedRiderMessageId,
        kStoreId,
        kContent,
        kSort,
        kCreatedAt,
        kUpdatedAt,
        kFieldCount
    };

    TStorePredefinedRiderMessage();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] int GetStorePredefinedRiderMessageId() const
    {
        return GetInt(kStorePredefinedRiderMessageId);
    }
    void SetStorePredefinedRiderMessageId(int AValue)
    {
        SetInt(kStorePredefinedRiderMessageId, AValue);
    }
    [[nodiscard]] int GetStoreId() const { return GetInt(kStoreId); }
    void SetStoreId(int AValue) { SetInt(kStoreId, AValue); }
    [[nodiscard]] QString GetContent() const { return GetString(kContent); }
    void SetContent(const QString &AValue) { SetString(kContent, AValue); }
    // The position among the store's messages, counted from 1.
    [[nodiscard]] int GetSort() const { return GetInt(kSort); }
    void SetSort(int AValue) { SetInt(kSort, AValue); }
    [[nodiscard]] TDateTime GetCreatedAt() const { return GetDateTime(kCreatedAt); }
    [[nodiscard]] TDateTime GetUpdatedAt() const { return GetDateTime(kUpdatedAt); }

    // Changes a message's text on the server; this record is not changed.
    void UpdateStorePredefinedRiderMessageAsync(int AStoreId, int AStorePredefinedRiderMessageId,
                                                const QString &AContent,
                                                TOnQueryCompletedRef AOnCompleted,
                                                TOnQueryErrorRef AOnError);
};

class TStorePredefinedRiderMessages : public TFendixModelList<TStorePredefinedRiderMessage>
{
public:
    // The reply replaces the content, sorted by "sort" ascending.
    void ReadStorePredefinedRiderMessagesAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                               TOnQueryErrorRef AOnError);
    // Creates the store's messages from AContents (sort = position from 1); the created messages
    // replace the content.
    void CreateStoreDefaultPredefinedRiderMessagesAsync(int AStoreId, const QStringList &AContents,
                                                        TOnQueryCompletedRef AOnCompleted,
                                                        TOnQueryErrorRef AOnError);

    [[nodiscard]] static nlohmann::ordered_json CreateVariables(int AStoreId,
                                                                const QStringList &AContents);
};

class TStorePredefinedRiderMessageHelper final
{
public:
    TStorePredefinedRiderMessageHelper() = delete;

    // Reads the store's messages into AMessages; when the server has none, uploads the local
    // store messages for AStoreId. Exactly one callback runs: AOnCompleted (sender nullptr) when
    // AMessages holds the store's messages, AOnReadError when the read failed, AOnMigrateError
    // when the upload failed. The local file is deleted only once the server holds the
    // messages; after a failure it stays for the next try. Without a store (AStoreId <= 0)
    // nothing is sent or deleted and AOnReadError gets "CLIENT_EXCEPTION".
    static void MigrateLocalToServer(TStorePredefinedRiderMessages *AMessages, int AStoreId,
                                     TOnQueryCompletedRef AOnCompleted,
                                     TOnQueryErrorRef AOnReadError,
                                     TOnQueryErrorRef AOnMigrateError);
};
