/*
 * Looks up a store's candidates at the Yogiyo order agency and asks the server to map one of them
 * or change its mapping status. The list request fills the list from the reply's data array, and a
 * record then supplies its own agency ids and name to the mapping request. The three requests run
 * asynchronously and share one reply convention: isSuccess decides, and a refusal becomes a single
 * error built from code and msg. An unmapped store is held as the text "null", which is set on
 * reading and turned back into an empty string on sending.
 */
#include "UYogiyoStores.h"

#include "UDataAccess.GqlOperations.h"
#include "UEnumWire.h"
#include "UFendixModel.JsonStream.h"
#include "UJsonUtils.h"
#include "URecordOperations.h"
#include "UReplyValues.h"

TYogiyoStore::TYogiyoStore() : TFendixModelBase(ModelClass()) {}

const TModelClass &TYogiyoStore::ModelClass()
{
    // Built on the first call and shared by every record after that. The keys must match the
    // reply's spelling, and the field constants are what FieldAt and the getters look up.
    static const TModelClass modelClass(
        QStringLiteral("UYogiyoStores.TYogiyoStore"),
        {
            {kOrderAgencyStoreId, "orderAgencyStoreId", TFieldType::ftString},
            {kOrderAgencyStoreName, "orderAgencyStoreName", TFieldType::ftString},
            {kOrderAgencyMappingStatus, "orderAgencyMappingStatus", TFieldType::ftString},
            {kOrderAgencyMappedStoreId, "orderAgencyMappedStoreId", TFieldType::ftString},
        });
    return modelClass;
}

bool TYogiyoStore::FinishJsonRead(TJsonReadOutcome &AOutcome)
{
    // A store linked nowhere carries null there (or nothing), which reads as the text "null".
    if (AOutcome.HeaderRead) {
        TField *mapped = FieldAt(kOrderAgencyMappedStoreId);
        // Only a field left without a value is filled, so a mapped id that was read stays as it
        // is. The mapping request compares with this same text, so the two must change together.
        if (mapped != nullptr && !mapped->Value.isValid())
            mapped->AssignValue(TFieldValue(QStringLiteral("null")));
    }
    return TFendixModelBase::FinishJsonRead(AOutcome);
}

namespace {

using json = nlohmann::ordered_json;

bool IsSuccess(const json &AResult)
{
    // A missing or null isSuccess counts as failure. The text is lowered before comparing, so
    // "True" passes as well as "true".
    const json *isSuccess = ReplyValues::NonNullMember(AResult, "isSuccess");
    return isSuccess != nullptr
           && ReplyValues::Text(*isSuccess).toLower() == QStringLiteral("true");
}

// A refusal: the reply's message logged, and one error of its code and message.
bool Refused(const TGqlOperation &AOperation, const QString &ASeparator, const json &AResult,
             TGqlErrors &AErrors, QString &AContent)
{
    const json *msg = ReplyValues::NonNullMember(AResult, "msg");
    const json *code = ReplyValues::NonNullMember(AResult, "code");
    const QString message = msg ? ReplyValues::Text(*msg) : QString();
    // Without a msg nothing is logged, but the error below is still added, with an empty message.
    if (msg != nullptr)
        LogGqlRequestError(
            AOperation, QStringLiteral("error occured from GraphQL query") + ASeparator + message,
            AContent);
    // Cleared first, so the refusal is the only error the caller finds.
    AErrors.Clear();
    AErrors.AddError({}, code ? ReplyValues::Text(*code) : QString(), message, AContent);
    // The constant false lets a reply reader end with this call: the reason is recorded and the
    // reply is rejected in one expression.
    return false;
}

TGqlOperation YogiyoOperation(TGqlOperationKind AKind, const char *AQueryId, const char *ALabel)
{
    return MakeRecordOperation(AKind, QLatin1String(AQueryId), QLatin1String(ALabel));
}

} // namespace

void TYogiyoStore::RequestOrderAgencyYogiyoDeliveryMappingAsync(
    int AStoreId, const QString &ABusinessNumber, const QString &AOwnerName, const QString &APhone,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = YogiyoOperation(TGqlOperationKind::gokMutation,
                                       "requestOrderAgencyYogiyoDeliveryMapping.gql",
                                       "TYogiyoStore.RequestOrderAgencyYogiyoDeliveryMappingAsync");
    const QString mapped = GetOrderAgencyMappedStoreId();
    SetJsonPathValue(op.Variables, QStringLiteral("mappingInfoPayload.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("mappingInfoPayload.businessNumber"),
                     ABusinessNumber);
    SetJsonPathValue(op.Variables, QStringLiteral("mappingInfoPayload.phone"), APhone);
    SetJsonPathValue(op.Variables, QStringLiteral("mappingInfoPayload.ownerName"), AOwnerName);
    SetJsonPathValue(op.Variables, QStringLiteral("mappingInfoPayload.orderAgencyStoreId"),
                     GetOrderAgencyStoreId());
    SetJsonPathValue(op.Variables, QStringLiteral("mappingInfoPayload.orderAgencyStoreName"),
                     GetOrderAgencyStoreName());
    // The placeholder must not go out as an id: "null" is sent as an empty string, while a mapped
    // id such as "123" is sent unchanged.
    SetJsonPathValue(op.Variables, QStringLiteral("mappingInfoPayload.orderAgencyMappedStoreId"),
                     mapped == QStringLiteral("null") ? QString() : mapped);
    // The operation is captured by value because the reply can arrive after this method has
    // returned and its local is gone.
    RunGqlOperationAsync(
        this, op, TGqlReadReply([op](const json &AResult, TGqlErrors &AErrors, QString &AContent) {
            // Refused runs only when IsSuccess is false. An accepted reply changes no field here,
            // so the record keeps the mapping values it had before the request.
            return IsSuccess(AResult)
                   || Refused(op, QStringLiteral("."), AResult, AErrors, AContent);
        }),
        std::move(AOnCompleted), std::move(AOnError));
}

void TYogiyoStore::UpdateOrderAgencyYogiyoDeliveryMappingStatusAsync(
    int AStoreId, const QString &AOrderAgencyStoreId, TAgencyMappingStatus AStatus,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = YogiyoOperation(
        TGqlOperationKind::gokMutation, "updateOrderAgencyYogiyoDeliveryMappingStatus.gql",
        "TYogiyoStore.UpdateOrderAgencyYogiyoDeliveryMappingStatusAsync");
    // The agency store id comes from the parameter, not from this record, and the new status is
    // not written into the record on success.
    SetJsonPathValue(op.Variables, QStringLiteral("storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("orderAgencyStoreId"), AOrderAgencyStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("orderAgencyMappingStatus"), EnumToWire(AStatus));
    RunGqlOperationAsync(
        this, op, TGqlReadReply([op](const json &AResult, TGqlErrors &AErrors, QString &AContent) {
            return IsSuccess(AResult)
                   || Refused(op, QStringLiteral("."), AResult, AErrors, AContent);
        }),
        std::move(AOnCompleted), std::move(AOnError));
}

void TYogiyoStoreList::RequestYogiyoDeliveryStoresAsync(
    int AStoreId, const QString &ABusinessNumber, const QString &AOwnerName, const QString &APhone,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    // Stored before the request is sent, so the list holds the latest search values even when that
    // request is refused.
    FStoreId = AStoreId;
    FBusinessNumber = ABusinessNumber;
    FOwnerName = AOwnerName;
    FPhone = APhone;
    TGqlOperation op =
        YogiyoOperation(TGqlOperationKind::gokQuery, "requestYogiyoDeliveryStores.gql",
                        "TYogiyoStoreList.RequestYogiyoDeliveryStoresAsync");
    SetJsonPathValue(op.Variables, QStringLiteral("storeInfoPayload.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("storeInfoPayload.businessNumber"),
                     ABusinessNumber);
    SetJsonPathValue(op.Variables, QStringLiteral("storeInfoPayload.phone"), APhone);
    SetJsonPathValue(op.Variables, QStringLiteral("storeInfoPayload.ownerName"), AOwnerName);
    RunGqlOperationAsync(
        this, op,
        TGqlReadReply([this, op](const json &AResult, TGqlErrors &AErrors, QString &AContent) {
            const json *data = ReplyValues::NonNullMember(AResult, "data");
            // Success alone is not enough: isSuccess true with data null is refused too, while an
            // empty array is accepted as a result with no stores.
            if (!IsSuccess(AResult) || data == nullptr || !data->is_array())
                return Refused(op, QStringLiteral("requestYogiyoDeliveryStores.gql : "), AResult,
                               AErrors, AContent);
            // Read where the reply holds it (a copy would lose the numbers as written).
            FromReplyJson(*data);
            return true;
        }),
        std::move(AOnCompleted), std::move(AOnError));
}
