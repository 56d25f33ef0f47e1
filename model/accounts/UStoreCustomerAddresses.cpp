/*
 * Holds one customer's address record and fills it from a GraphQL query by store and phone number.
 * ReadStoreCustomerAddressAsync builds the operation and hands it over with two callbacks: one
 * reads the reply into this record, the other handles an error. Both put the requested phone on
 * the record and both capture this, so the record has to outlive the request. Two outcome flags
 * are kept beside the model's fields, and Clear, FromJson and FromModel each treat them separately
 * after the base class has done its part. Log output passes through MaskedForLog first.
 */
#include "UStoreCustomerAddresses.h"

#include "UJsonUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"
#include "URecordOperations.h"

namespace {

using json = nlohmann::ordered_json;

const QString kLabel = QStringLiteral("TStoreCustomerAddress.ReadStoreCustomerAddressAsync");

} // namespace

TStoreCustomerAddress::TStoreCustomerAddress() : TFendixModelBase(ModelClass()) {}

const TModelClass &TStoreCustomerAddress::ModelClass()
{
    // Each row ties an enum index to its JSON name and type. The type has to agree with the
    // accessors in the header: the id is ftDouble because it is read with GetDouble, the store id
    // ftInteger because it is read with GetInt. The table is built once and shared by all records.
    static const TModelClass modelClass(
        QStringLiteral("UStoreCustomerAddresses.TStoreCustomerAddress"),
        {
            {kStoreCustomerAddressId, "storeCustomerAddressId", TFieldType::ftDouble,
             TFieldFlag::fdNotNull | TFieldFlag::fdId},
            {kStoreId, "storeId", TFieldType::ftInteger, TFieldFlag::fdNotNull},
            {kPhone, "phone", TFieldType::ftString},
            {kJibunAddress, "jibunAddress", TFieldType::ftString},
            {kRoadAddress, "roadAddress", TFieldType::ftString},
            {kDetailAddress, "detailAddress", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kBuildingName, "buildingName", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kLocation, "location", TFieldType::ftCoordinate, TFieldFlag::fdNotNull},
        });
    return modelClass;
}

void TStoreCustomerAddress::Clear()
{
    TFendixModelBase::Clear();
    // The flags are not in the field table, so they are reset by hand; otherwise a reused record
    // would still show the outcome of its last lookup.
    FNotFound = false;
    FErrorOccured = false;
}

bool TStoreCustomerAddress::FromJson(const json &AJson)
{
    const bool result = TFendixModelBase::FromJson(AJson);
    if (AJson.is_object()) {
        // A missing flag, or one of another type such as the string "true", leaves the current
        // value as it is. The type test also keeps get<bool>() from throwing.
        if (const auto it = AJson.find("notFound"); it != AJson.end() && it->is_boolean())
            FNotFound = it->get<bool>();
        if (const auto it = AJson.find("errorOccured"); it != AJson.end() && it->is_boolean())
            FErrorOccured = it->get<bool>();
    }
    return result;
}

bool TStoreCustomerAddress::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    const bool result = TFendixModelBase::FromModel(AModel, AAssignOp);
    // Another kind of model has no such flags, so the cast fails and this record keeps its own.
    // For the same type the flags are copied whatever AAssignOp says.
    if (const auto *source = dynamic_cast<const TStoreCustomerAddress *>(&AModel)) {
        FNotFound = source->FNotFound;
        FErrorOccured = source->FErrorOccured;
    }
    return result;
}

// The value is taken by copy and redacted in place, so the caller's request variables or reply
// keep their real contents.
json TStoreCustomerAddress::MaskedForLog(json AValue)
{
    TLogSecrets::RedactSecretMembers(AValue);
    return AValue;
}

void TStoreCustomerAddress::ReadStoreCustomerAddressAsync(int AStoreId, const QString &APhoneNumber,
                                                          TOnQueryCompletedRef AOnCompleted,
                                                          TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(TGqlOperationKind::gokQuery,
                                           QStringLiteral("storeCustomerAddress.gql"), kLabel);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.phone"), APhoneNumber);
    // The reader runs after this method has returned, so it captures its own copy of the variables
    // for the log entry.
    const json variables = op.Variables;
    // The read reports its own failure: the shared report would log the customer's phone and
    // address in the clear.
    TGqlReadReply read = [this, APhoneNumber, variables](const json &AResult, TGqlErrors &AErrors,
                                                         QString &AContent) {
        // Set before the reply is read, so the record names the requested phone even when
        // ReadReplyInto raises.
        SetPhone(APhoneNumber);
        try {
            ReadReplyInto(*this, AResult);
            return true;
        } catch (const std::exception &e) {
            const QString message = RecordExceptionText(e);
            // Variables and reply are masked before they become text. The reply is dumped with the
            // replace handler because invalid UTF-8 in it would otherwise throw from inside this
            // catch block.
            LoggerHandler().Warn(QStringLiteral("MODEL_GQL_ERROR"),
                                 QStringLiteral("Exception occurred at ") + kLabel
                                     + QStringLiteral(" : ") + message,
                                 CommonMetaData().MakeMetaData(
                                     {CommonMetaData().GetGqlMetaData(
                                          QStringLiteral("storeCustomerAddress"),
                                          QString::fromStdString(MaskedForLog(variables).dump()),
                                          QString::fromStdString(MaskedForLog(AResult).dump(
                                              -1, ' ', false, json::error_handler_t::replace))),
                                      CommonMetaData().GetExceptionMetaData(e)}));
            // Earlier entries are dropped, so the caller sees a single CLIENT_EXCEPTION with the
            // same message as the log. Returning false marks the read as failed.
            AErrors.Clear();
            AErrors.AddError({}, QStringLiteral("CLIENT_EXCEPTION"), message, {});
            Q_UNUSED(AContent);
            return false;
        }
    };
    RunGqlOperationAsync(
        this, op, std::move(read), std::move(AOnCompleted),
        [this, APhoneNumber, onError = std::move(AOnError)](
            TObject *ASender, int AStatus, const TGqlErrors &AErrors, const QString &AContent) {
            // The phone is set here as well, so this path does not depend on the reader having
            // run, and it is in place before the caller's handler looks at the record.
            SetPhone(APhoneNumber);
            // The handler is optional; an empty one is skipped, since calling it would throw.
            if (onError)
                onError(ASender, AStatus, AErrors, AContent);
        });
}
