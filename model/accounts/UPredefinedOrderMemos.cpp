/*
 * Builds the variables of the memo operations and sends each one through RunGqlOperationAsync. An
 * operation starts in MakeRecordOperation, gets its variables, and is then sent with a reader for
 * the reply. A memo's create, read and update replies go back into the same memo, a delete only
 * flags it, and the list is refilled by its own read. Variables are copied out of the memo before
 * sending, so a setter called while the request runs does not change what was asked, and a
 * successful reply may overwrite what it set.
 */
#include "UPredefinedOrderMemos.h"

#include "UJsonUtils.h"
#include "URecordOperations.h"

namespace {

using json = nlohmann::ordered_json;

// Keeps the order and any duplicates, which matters to SortVariables, where the position carries
// the meaning: {9, 4, 7} becomes [9,4,7].
json IdArray(const std::vector<int> &AIds)
{
    // Starts as an explicit array because a default-constructed json is null, which is what an
    // empty AIds would otherwise return.
    json result = json::array();
    for (const int id : AIds)
        result.push_back(id);
    return result;
}

} // namespace

TPredefinedOrderMemo::TPredefinedOrderMemo() : TFendixModelBase(ModelClass()) {}

const TModelClass &TPredefinedOrderMemo::ModelClass()
{
    // Built on the first call and shared by all memos. Each row ties an enum index, which the
    // getters and setters use, to its JSON name and type, so a new field needs both an enum value
    // before kFieldCount and a row here. Only updatedAt lacks fdNotNull.
    static const TModelClass modelClass(
        QStringLiteral("UPredefinedOrderMemos.TPredefinedOrderMemo"),
        {
            {kPredefinedOrderMemoId, "predefinedOrderMemoId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kContent, "content", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kSort, "sort", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kIsUntact, "isUntact", TFieldType::ftBoolean, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

// The store comes from AStoreId, not from the memo's own store id field. The memo's id and sort
// are not sent, since the reply supplies them. For store 12 and the text "Ring twice" this sets
// data.storeId to 12, data.content to that text and data.isUntact to the flag.
json TPredefinedOrderMemo::CreateVariables(int AStoreId) const
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("data.storeId"), AStoreId);
    SetJsonPathValue(variables, QStringLiteral("data.content"), GetContent());
    SetJsonPathValue(variables, QStringLiteral("data.isUntact"), GetIsUntact());
    return variables;
}

// The memo's id selects the record, so it must already be set, by a create, a read or the setter.
// Only the text and the untact flag are sent: a changed sort or store id stays local, and the
// order is changed through the list's sort operation.
json TPredefinedOrderMemo::UpdateVariables() const
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("conditions.predefinedOrderMemoId"),
                     GetPredefinedOrderMemoId());
    SetJsonPathValue(variables, QStringLiteral("data.content"), GetContent());
    SetJsonPathValue(variables, QStringLiteral("data.isUntact"), GetIsUntact());
    return variables;
}

// Names the memo by store and id together, unlike an update, which sends the id alone.
json TPredefinedOrderMemo::DeleteVariables(int AStoreId) const
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(variables, QStringLiteral("conditions.predefinedOrderMemoId"),
                     GetPredefinedOrderMemoId());
    return variables;
}

void TPredefinedOrderMemo::CreatePredefinedOrderMemoAsync(int AStoreId,
                                                          TOnQueryCompletedRef AOnCompleted,
                                                          TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("createPredefinedOrderMemo.gql"),
        QStringLiteral("TPredefinedOrderMemo.CreatePredefinedOrderMemoAsync"));
    op.Variables = CreateVariables(AStoreId);
    // ReadReplyInto takes the reply whole or throws, so a refused reply leaves the memo as it was,
    // without a new id.
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

void TPredefinedOrderMemo::ReadPredefinedOrderMemoAsync(int AMemoId,
                                                        TOnQueryCompletedRef AOnCompleted,
                                                        TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeRecordOperation(TGqlOperationKind::gokQuery, QStringLiteral("predefinedOrderMemo.gql"),
                            QStringLiteral("TPredefinedOrderMemo.ReadPredefinedOrderMemoAsync"));
    // The id asked for is AMemoId; the id this memo holds plays no part and is replaced by the
    // reply's.
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.predefinedOrderMemoId"), AMemoId);
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

void TPredefinedOrderMemo::UpdatePredefinedOrderMemoAsync(TOnQueryCompletedRef AOnCompleted,
                                                          TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("updatePredefinedOrderMemo.gql"),
        QStringLiteral("TPredefinedOrderMemo.UpdatePredefinedOrderMemoAsync"));
    op.Variables = UpdateVariables();
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

void TPredefinedOrderMemo::DeletePredefinedOrderMemoAsync(int AStoreId,
                                                          TOnQueryCompletedRef AOnCompleted,
                                                          TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("deletePredefinedOrderMemo.gql"),
        QStringLiteral("TPredefinedOrderMemo.DeletePredefinedOrderMemoAsync"));
    op.Variables = DeleteVariables(AStoreId);
    // The reply's content is ignored: that the reader runs at all is what marks the memo as
    // deleted.
    RunGqlOperationAsync(
        this, op, [this](const json &) { MarkDeleted(); }, std::move(AOnCompleted),
        std::move(AOnError));
}

json TPredefinedOrderMemoList::ReadVariables(int AStoreId, const std::vector<int> &AMemoIds,
                                             const QStringList &AOrderFields,
                                             const std::vector<bool> &AAscend)
{
    json variables = json::object();
    // An empty AMemoIds leaves the condition out instead of sending an empty array, so the store
    // id alone then narrows the request.
    if (!AMemoIds.empty())
        SetJsonPathArray(variables, QStringLiteral("conditions.predefinedOrderMemoIds"),
                         IdArray(AMemoIds));
    SetJsonPathValue(variables, QStringLiteral("conditions.storeId"), AStoreId);
    // This operation takes the lower-case direction words. Without fields no orderOption is sent,
    // and AAscend is then ignored.
    if (!AOrderFields.isEmpty())
        SetJsonPathArray(variables, QStringLiteral("conditions.orderOption"),
                         OrderOptionArray(AOrderFields, AAscend, "asc", "desc"));
    return variables;
}

// The wanted order is expressed only by the position of each id; no sort numbers are sent. With an
// empty AMemoIds just the store id goes out.
json TPredefinedOrderMemoList::SortVariables(int AStoreId, const std::vector<int> &AMemoIds)
{
    json variables = json::object();
    SetJsonPathValue(variables, QStringLiteral("conditions.storeId"), AStoreId);
    if (!AMemoIds.empty())
        SetJsonPathArray(variables, QStringLiteral("data.predefinedOrderMemoIds"),
                         IdArray(AMemoIds));
    return variables;
}

void TPredefinedOrderMemoList::ReadPredefinedOrderMemosAsync(
    int AStoreId, const std::vector<int> &AMemoIds, const QStringList &AOrderFields,
    const std::vector<bool> &AAscend, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("predefinedOrderMemos.gql"),
        QStringLiteral("TPredefinedOrderMemoList.ReadPredefinedOrderMemosAsync"));
    op.Variables = ReadVariables(AStoreId, AMemoIds, AOrderFields, AAscend);
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { FromReplyJson(AResult); }, std::move(AOnCompleted),
        std::move(AOnError));
}

void TPredefinedOrderMemoList::UpdateSortOfPredefinedOrderMemosAsync(
    int AStoreId, const std::vector<int> &AMemoIds, TOnQueryCompletedRef AOnCompleted,
    TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("updateSortOfPredefinedOrderMemos.gql"),
        QStringLiteral("TPredefinedOrderMemoList.UpdateSortOfPredefinedOrderMemosAsync"));
    op.Variables = SortVariables(AStoreId, AMemoIds);
    // The empty TGqlReadResult means nothing is read back, so the memos held here keep their
    // former sort values and places until the list is read again.
    RunGqlOperationAsync(this, op, TGqlReadResult(), std::move(AOnCompleted), std::move(AOnError));
}
