/*
 * Reads and edits a store's predefined rider messages through GraphQL, and moves the messages kept
 * on disk to the server when the server has none. The list operations fill the list from the
 * reply, while the update of a single message discards it. The migration chains two requests: the
 * completion callback of the read decides whether an upload follows, and the local file is deleted
 * only on the two paths where the server has answered that it holds messages. The caller's list is
 * used across both requests and must outlive them.
 */
#include "UStorePredefinedRiderMessages.h"

#include "UJsonUtils.h"
#include "URecordOperations.h"
#include "UStoreMessages.h"

namespace {

using json = nlohmann::ordered_json;

} // namespace

TStorePredefinedRiderMessage::TStorePredefinedRiderMessage() : TFendixModelBase(ModelClass()) {}

const TModelClass &TStorePredefinedRiderMessage::ModelClass()
{
    // Built once, on the first call, and shared by the records after that. A row ties an enum
    // index, which the getters and setters use, to a JSON name, so a new field needs an enum value
    // and a row here.
    static const TModelClass modelClass(
        QStringLiteral("UStorePredefinedRiderMessages.TStorePredefinedRiderMessage"),
        {
            {kStorePredefinedRiderMessageId, "storePredefinedRiderMessageId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kContent, "content", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kSort, "sort", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

void TStorePredefinedRiderMessage::UpdateStorePredefinedRiderMessageAsync(
    int AStoreId, int AStorePredefinedRiderMessageId, const QString &AContent,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("updateStorePredefinedRiderMessage.gql"),
        QStringLiteral("TStorePredefinedRiderMessage.UpdateStorePredefinedRiderMessageAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storePredefinedRiderMessageId"),
                     AStorePredefinedRiderMessageId);
    SetJsonPathValue(op.Variables, QStringLiteral("data.content"), AContent);
    // The empty reader means the reply is not read into this record, so a caller that shows the
    // new text has to set it itself or read the list again.
    RunGqlOperationAsync(this, op, TGqlReadResult(), std::move(AOnCompleted), std::move(AOnError));
}

void TStorePredefinedRiderMessages::ReadStorePredefinedRiderMessagesAsync(
    int AStoreId, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("storePredefinedRiderMessages.gql"),
        QStringLiteral("TStorePredefinedRiderMessages.ReadStorePredefinedRiderMessagesAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult) {
            // The order matters: the records must be in the list before they can be sorted.
            FromReplyJson(AResult);
            Sort(QStringLiteral("sort"), true);
        },
        std::move(AOnCompleted), std::move(AOnError));
}

// For store 7 and the texts "a" and "b" this gives data.storeId 7 and the infos {content a, sort
// 1} and {content b, sort 2}. An empty AContents still produces the key, with an empty array.
json TStorePredefinedRiderMessages::CreateVariables(int AStoreId, const QStringList &AContents)
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("data.storeId"), AStoreId);
    json infos = json::array();
    for (qsizetype i = 0; i < AContents.size(); ++i)
        infos.push_back(
            {{"content", AContents[i].toStdString()}, {"sort", static_cast<int>(i) + 1}});
    SetJsonPathArray(variables, QStringLiteral("data.predefinedRiderMessageContentInfos"),
                     std::move(infos));
    return variables;
}

void TStorePredefinedRiderMessages::CreateStoreDefaultPredefinedRiderMessagesAsync(
    int AStoreId, const QStringList &AContents, TOnQueryCompletedRef AOnCompleted,
    TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokMutation,
        QStringLiteral("createStoreDefaultPredefinedRiderMessages.gql"),
        QStringLiteral(
            "TStorePredefinedRiderMessages.CreateStoreDefaultPredefinedRiderMessagesAsync"));
    op.Variables = CreateVariables(AStoreId, AContents);
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { FromReplyJson(AResult); }, std::move(AOnCompleted),
        std::move(AOnError));
}

void TStorePredefinedRiderMessageHelper::MigrateLocalToServer(
    TStorePredefinedRiderMessages *AMessages, int AStoreId, TOnQueryCompletedRef AOnCompleted,
    TOnQueryErrorRef AOnReadError, TOnQueryErrorRef AOnMigrateError)
{
    // Checked before AMessages is used. This refusal runs AOnReadError before the method returns,
    // unlike the answers to a request, and the sender it passes may be null.
    if (AMessages == nullptr || AStoreId <= 0) {
        if (AOnReadError) {
            TGqlErrors errors;
            errors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"),
                            QStringLiteral("no store to migrate for"), {});
            AOnReadError(AMessages, 0, errors, QString());
        }
        return;
    }
    AMessages->ReadStorePredefinedRiderMessagesAsync(
        AStoreId,
        [AMessages, AStoreId, onCompleted = AOnCompleted,
         onMigrateError = std::move(AOnMigrateError)](TObject *) {
            if (!AMessages->IsEmpty()) {
                // The server has the store's messages: the local copy has served its purpose.
                StoreMessages().ClearLocalData();
                if (onCompleted)
                    onCompleted(nullptr);
                return;
            }
            // The disk is read only when the shared list is empty, so messages already in memory
            // are uploaded as they stand there.
            TStoreMessageList &local = StoreMessages();
            if (local.IsEmpty())
                local.ReadStoreMessageList();
            // The list's order becomes the order on the server: after a fresh load, sorted by id,
            // the ids 4 and 9 get sort 1 and 2. If the list is still empty, the upload carries an
            // empty array.
            QStringList contents;
            for (const TStoreMessage *message : local)
                contents.append(message->GetStoreMessage());
            AMessages->CreateStoreDefaultPredefinedRiderMessagesAsync(
                AStoreId, contents,
                [onCompleted](TObject *) {
                    // Runs only after the upload succeeded. Deleting the file any earlier would
                    // lose the texts if the request failed.
                    StoreMessages().ClearLocalData();
                    if (onCompleted)
                        onCompleted(nullptr);
                },
                onMigrateError);
        },
        std::move(AOnReadError));
}
