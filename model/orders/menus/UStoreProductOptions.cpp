/*
 * Declares the fields of a menu option and runs its server calls, for one record and for a list.
 * Each call builds an operation, fills its variables by dotted path and hands it to
 * RunGqlOperationAsync with a reader for the reply. Reading and saving one option both read the
 * reply into the same record through its FReplies, while deletion goes through ConfirmedReply and
 * only marks the record. The list has an FReplies of its own.
 */
#include "UStoreProductOptions.h"

#include "UJsonUtils.h"

namespace {

using json = nlohmann::ordered_json;

} // namespace

TStoreProductOption::TStoreProductOption() : TFendixModelBase(ModelClass()) {}

const TModelClass &TStoreProductOption::ModelClass()
{
    // Built on the first call and shared by every option. Price is an ftInteger with fdInt64
    // because its accessors use GetInt64 and SetInt64; keep the two in step.
    static const TModelClass modelClass(
        QStringLiteral("UStoreProductOptions.TStoreProductOption"),
        {
            {kStoreProductOptionId, "storeProductOptionId", TFieldType::ftInteger,
             TFieldFlag::fdIdentity | TFieldFlag::fdNotNull},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kName, "name", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kPrice, "price", TFieldType::ftInteger, TFieldFlag::fdNotNull | TFieldFlag::fdInt64},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime,
             TFieldFlag::fdNotNull | TFieldFlag::fdJsonIgnore},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime, TFieldFlag::fdJsonIgnore},
        });
    return modelClass;
}

void TStoreProductOption::ReadStoreProductOptionAsync(int AStoreId, int AOptionId,
                                                      TOnQueryCompletedRef AOnCompleted,
                                                      TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokQuery, QStringLiteral("storeProductOptions.gql"),
                           QStringLiteral("TStoreProductOption.ReadAsync"));
    // The filter takes an array even for a single id, since this is the same query document that
    // the list reads with.
    SetJsonPathIntegerArray(op.Variables, QStringLiteral("where.storeProductOptionId"),
                            {AOptionId});
    SetJsonPathValue(op.Variables, QStringLiteral("where.storeId"), AStoreId);
    // RecordReader is created here, when the request is made, and moves into the lambda; it is not
    // created when the reply arrives.
    RunGqlOperationAsync(
        this, op, TGqlReadResult([read = RecordReader(*this, FReplies)](const json &AResult) {
            // Calling front() on an empty array is undefined in nlohmann::json, so this check must
            // stay ahead of it. An id that matches nothing thus raises an error before the record
            // is touched.
            if (!AResult.is_array() || AResult.empty())
                throw EConvertError(QStringLiteral("the reply holds no option"));
            read(AResult.front());
        }),
        std::move(AOnCompleted), std::move(AOnError));
}

void TStoreProductOption::UpdateStoreProductOptionAsync(int AStoreId,
                                                        TOnQueryCompletedRef AOnCompleted,
                                                        TOnQueryErrorRef AOnError)
{
    const bool create = Added();
    // Added is tested first, so a new option is sent even if GetEdited is false.
    if (!create && !GetEdited()) {
        // Here the callback runs inside this call, before it returns, so callers must not count on
        // a later completion. An empty callback is allowed.
        if (AOnCompleted)
            AOnCompleted(this);
        return;
    }
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokMutation,
                                          create ? QStringLiteral("createStoreProductOption.gql")
                                                 : QStringLiteral("updateStoreProductOption.gql"),
                                          QStringLiteral("TStoreProductOption.UpdateAsync"));
    // AStoreId goes out only on creation; an update finds its option by id alone and ignores the
    // argument.
    if (create)
        SetJsonPathValue(op.Variables, QStringLiteral("input.storeId"), AStoreId);
    else
        SetJsonPathValue(op.Variables, QStringLiteral("where.storeProductOptionId"),
                         GetStoreProductOptionId());
    // Name and price are both sent whichever of them changed, so both must hold current values
    // before saving.
    SetJsonPathValue(op.Variables, QStringLiteral("input.name"), GetName());
    SetPath(op.Variables, "input.price", GetPrice());
    RunGqlOperationAsync(this, op, TGqlReadResult(RecordReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}

void TStoreProductOption::DeleteStoreProductOptionAsync(TOnQueryCompletedRef AOnCompleted,
                                                        TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeOrderOperation(TGqlOperationKind::gokMutation,
                                          QStringLiteral("deleteStoreProductOption.gql"),
                                          QStringLiteral("TStoreProductOption.DeleteAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("where.storeProductOptionId"),
                     GetStoreProductOptionId());
    RunGqlOperationAsync(this, op,
                         ConfirmedReply(op, QStringLiteral("DELETE_STORE_PRODUCT_OPTION_FAILED"),
                                        [this] { MarkDeleted(); }),
                         std::move(AOnCompleted), std::move(AOnError));
}

void TStoreProductOptionList::ReadStoreProductOptionsAsync(int AStoreId,
                                                           const QList<int> &AOptionIds,
                                                           TOnQueryCompletedRef AOnCompleted,
                                                           TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        MakeOrderOperation(TGqlOperationKind::gokQuery, QStringLiteral("storeProductOptions.gql"),
                           QStringLiteral("TStoreProductOptionList.ReadAsync"));
    // An empty id list drops the filter and so asks for all the store's options, not for none. A
    // caller with nothing to look up should not call this.
    if (!AOptionIds.isEmpty())
        SetJsonPathIntegerArray(op.Variables, QStringLiteral("where.storeProductOptionId"),
                                AOptionIds);
    SetJsonPathValue(op.Variables, QStringLiteral("where.storeId"), AStoreId);
    SetJsonPathPairArray(op.Variables, QStringLiteral("orderOption"),
                         {QStringLiteral("storeProductOptionId")}, {QStringLiteral("asc")});
    RunGqlOperationAsync(this, op, TGqlReadResult(ListReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}

TStoreProductOption *TStoreProductOptionList::GetStoreProductOption(int AOptionId) const
{
    // A linear scan that hands out the list's own element, not a copy. With ids 4, 7, 7 a search
    // for 7 returns the second element.
    for (TStoreProductOption *option : *this) {
        if (option->GetStoreProductOptionId() == AOptionId)
            return option;
    }
    return nullptr;
}
