/*
 * Models a deposit row that may carry an "error" object beside its fields. The base class handles
 * the fields in the table, while ReadRowError and WriteRowError move the error between the JSON
 * and FErrorCode. FromJson and FromModel both clear the record first, so nothing of an earlier row
 * remains, apart from the alarm flags.
 */
#include "UStoreDeposits.h"

#include "UReplyValues.h"

void ReadRowError(const nlohmann::ordered_json &ARow, TErrorCode &AError)
{
    const auto *error = ReplyValues::NonNullMember(ARow, "error");
    // A missing or null "error" leaves AError untouched, so a caller that reuses the object has to
    // clear it beforehand.
    if (error == nullptr)
        return;
    AError.ErrorCode = ReplyValues::RequiredText(*error, "errorCode");
    AError.ErrorMessage = ReplyValues::RequiredText(*error, "message");
}

void WriteRowError(nlohmann::ordered_json &ARow, const TErrorCode &AError)
{
    // The code decides: an error with just a message is not written, although IsError counts it.
    if (AError.ErrorCode.isEmpty() || !ARow.is_object())
        return;
    ARow["error"] = {{"errorCode", AError.ErrorCode.toStdString()},
                     {"message", AError.ErrorMessage.toStdString()}};
}

TStoreDeposit::TStoreDeposit() : TFendixModelBase(ModelClass()) {}

const TModelClass &TStoreDeposit::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UStoreDeposits.TStoreDeposit"),
        {
            {kDeliveryAgencyId, "deliveryAgencyId", TFieldType::ftString},
            {kDeposit, "deposit", TFieldType::ftInteger},
            {kBank, "bank", TFieldType::ftString},
            {kAccountNumber, "accountNumber", TFieldType::ftString},
            {kDepositor, "depositor", TFieldType::ftString},
        });
    return modelClass;
}

bool TStoreDeposit::IsError() const
{
    return !FErrorCode.ErrorCode.isEmpty() || !FErrorCode.ErrorMessage.isEmpty();
}

void TStoreDeposit::Clear()
{
    TFendixModelBase::Clear();
    FErrorCode.Clear();
}

bool TStoreDeposit::FromJson(const json &AJson)
{
    // Needed before ReadRowError, which would otherwise leave the previous row's error in place
    // when the new row has none.
    Clear();
    const bool result = TFendixModelBase::FromJson(AJson);
    ReadRowError(AJson, FErrorCode);
    return result;
}

bool TStoreDeposit::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    // Because the record is emptied before anything is copied, AModel must not be this same
    // record.
    Clear();
    const bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    if (const auto *source = dynamic_cast<const TStoreDeposit *>(&AModel))
        FErrorCode = source->FErrorCode;
    return result;
}

nlohmann::ordered_json TStoreDeposit::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    WriteRowError(result, FErrorCode);
    return result;
}
