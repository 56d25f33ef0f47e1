/*
 * Creates, changes, deletes and lists the groups of a store's menu through GraphQL operations, and
 * numbers them locally. A method fills an operation's variables from the record or its arguments,
 * then runs it with a reader that puts the reply back into the same record or list. The
 * asynchronous create, update and list read hand their object's FReplies to that reader; the
 * blocking update and the delete do not. Renumbering changes local records alone, so the changed
 * groups still have to be sent with an update.
 */
#include "UStoreProductGroups.h"

#include "UJsonLimits.h"
#include "UJsonUtils.h"

#include <algorithm>

namespace {

using json = nlohmann::ordered_json;

} // namespace

TStoreProductGroup::TStoreProductGroup() : TFendixModelBase(ModelClass()) {}

const TModelClass &TStoreProductGroup::ModelClass()
{
    // Of these fields, updatedAt alone lacks fdNotNull, so code that reads it must allow for a
    // group without one.
    static const TModelClass modelClass(
        QStringLiteral("UStoreProductGroups.TStoreProductGroup"),
        {
            {kStoreProductGroupId, "storeProductGroupId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kName, "name", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kSort, "sort", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kIsDefault, "isDefault", TFieldType::ftBoolean, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

void TStoreProductGroup::CreateStoreProductGroupAsync(int AStoreId,
                                                      TOnQueryCompletedRef AOnCreateCompleted,
                                                      TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokMutation, QStringLiteral("createStoreProductGroup.gql"),
        QStringLiteral("TStoreProductGroup.CreateStoreProductGroupAsync"));
    // The store comes from the argument; the record's own storeId is not consulted.
    SetJsonPathValue(op.Variables, QStringLiteral("storeProductGroup.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("storeProductGroup.name"), GetName());
    SetJsonPathValue(op.Variables, QStringLiteral("storeProductGroup.sort"), GetSort());
    RunGqlOperationAsync(this, op, TGqlReadResult(RecordReader(*this, FReplies)),
                         std::move(AOnCreateCompleted), std::move(AOnError));
}

TGqlOperation TStoreProductGroup::UpdateOperation() const
{
    // Shared by the asynchronous and the blocking update, so both send the same variables. Name
    // and sort both go out even when one of them changed, so a rename also writes the sort the
    // record holds at that moment.
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokMutation,
                                          QStringLiteral("updateStoreProductGroup.gql"),
                                          QStringLiteral("TStoreProductGroup.UpdateAsync"));
    // The id selects the group to change, so the record must already hold the one the server knows
    // it by.
    SetJsonPathValue(op.Variables, QStringLiteral("where.storeProductGroupId"),
                     GetStoreProductGroupId());
    SetJsonPathValue(op.Variables, QStringLiteral("storeProductGroup.name"), GetName());
    SetJsonPathValue(op.Variables, QStringLiteral("storeProductGroup.sort"), GetSort());
    return op;
}

void TStoreProductGroup::UpdateStoreProductGroupAsync(TOnQueryCompletedRef AOnUpdateCompleted,
                                                      TOnQueryErrorRef AOnError)
{
    // The values are taken now; edits made to the record while the request is under way are not
    // part of it.
    const TGqlOperation op = UpdateOperation();
    RunGqlOperationAsync(this, op, TGqlReadResult(RecordReader(*this, FReplies)),
                         std::move(AOnUpdateCompleted), std::move(AOnError));
}

bool TStoreProductGroup::UpdateStoreProductGroup(QString &AContent, TGqlErrors &AErrors)
{
    TGqlOperation op = UpdateOperation();
    // Replaces the asynchronous update's label, so that the two can be told apart.
    op.Label = QStringLiteral("TStoreProductGroup.UpdateStoreProductGroup");
    // The reply is read straight into the record without going through FReplies, which the
    // asynchronous calls on this record use.
    return RunGqlOperation(
        op, TGqlReadResult([this](const json &AResult) { ReadReplyInto(*this, AResult); }),
        AContent, AErrors);
}

void TStoreProductGroup::DeleteStoreProductGroupAsync(bool ADeleteMenuAlso,
                                                      TOnQueryCompletedRef AOnDeleteCompleted,
                                                      TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokMutation,
                                          QStringLiteral("deleteStoreProductGroup.gql"),
                                          QStringLiteral("TStoreProductGroup.DeleteAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("where.storeProductGroupId"),
                     GetStoreProductGroupId());
    // Sent when true and otherwise left out altogether, rather than sent as false.
    if (ADeleteMenuAlso)
        SetJsonPathValue(op.Variables, QStringLiteral("where.shouldDeleteProducts"), true);
    // The confirmation step captures this record, which is also passed as the first argument to
    // tie the request to its lifetime.
    RunGqlOperationAsync(this, op,
                         ConfirmedReply(op, QStringLiteral("DELETE_STORE_PRODUCT_GROUP_FAILED"),
                                        [this] { MarkDeleted(); }),
                         std::move(AOnDeleteCompleted), std::move(AOnError));
}

void TStoreProductGroupList::ReadStoreProductGroupsAsync(int AStoreId,
                                                         TOnQueryCompletedRef AOnCompleted,
                                                         TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokQuery, QStringLiteral("storeProductGroups.gql"),
                           QStringLiteral("TStoreProductGroupList.ReadAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("where.storeId"), AStoreId);
    // The order is asked of the server; nothing here sorts the reply.
    SetJsonPathPairArray(op.Variables, QStringLiteral("orderOption"), {QStringLiteral("sort")},
                         {QStringLiteral("asc")});
    RunGqlOperationAsync(this, op, TGqlReadResult(ListReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}

TStoreProductGroup *TStoreProductGroupList::GetStoreProductGroup(int AGroupId) const
{
    // The result points at the list's own item, so changing it changes the list's group.
    for (TStoreProductGroup *group : *this) {
        if (group->GetStoreProductGroupId() == AGroupId)
            return group;
    }
    return nullptr;
}

int TStoreProductGroupList::GetLastIndex() const
{
    // Starting from 0 covers an empty list and negative sorts: sorts 0, 1 and 4 give 5, while an
    // empty list gives 1, although renumbering starts at 0.
    int largest = 0;
    for (const TStoreProductGroup *group : *this)
        largest = std::max(largest, group->GetSort());
    return largest + 1;
}

void TStoreProductGroupList::RearrangeSort()
{
    // Equal sorts keep their list order, so that renumbering twice gives the same result.
    Sort([](TStoreProductGroup *ALeft, TStoreProductGroup *ARight) {
        // Three-way result: -1, 0 or 1, where the comparison on the right supplies the 0 or 1.
        return ALeft->GetSort() < ARight->GetSort() ? -1 : (ALeft->GetSort() > ARight->GetSort());
    });
    // For example, sorts 5, 2, 2 become 2, 0, 1: the two equal groups keep their order and the 5
    // goes last. A second run changes nothing.
    int index = 0;
    for (TStoreProductGroup *group : *this)
        group->SetSort(index++);
}
