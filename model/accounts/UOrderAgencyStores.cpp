/*
 * Manages the links between a store and its order agencies: creating and requesting a link,
 * changing its mapping status, obtaining a coupling code, and searching a list of links. Link
 * mutations share LinkOperation, which sets up the success check and the reply key, and their
 * replies overwrite the record the call was made on. The coupling code takes its own path, because
 * its reply holds a code and an expiry instead of a link. The list's queries are plain scans in
 * which the first match wins.
 */
#include "UOrderAgencyStores.h"

#include "UDataAccess.GqlOperations.h"
#include "UEnumWire.h"
#include "UJsonUtils.h"
#include "URecordOperations.h"
#include "UReplyValues.h"

#include <cmath>

TOrderAgencyStore::TOrderAgencyStore() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderAgencyStore::ModelClass()
{
    // The mapping status is held as text, the form in which it also travels; typed access goes
    // through an enum conversion.
    static const TModelClass modelClass(
        QStringLiteral("UOrderAgencyStores.TOrderAgencyStore"),
        {
            {kOrderAgencyId, "orderAgencyId", TFieldType::ftString},
            {kOrderAgencyStoreId, "orderAgencyStoreId", TFieldType::ftString},
            {kStoreId, "storeId", TFieldType::ftInteger},
            {kOrderAgencyStoreName, "orderAgencyStoreName", TFieldType::ftString},
            {kIsOpened, "isOpened", TFieldType::ftBoolean},
            {kMappingStatus, "mappingStatus", TFieldType::ftString},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

namespace {

using json = nlohmann::ordered_json;

// AFailureName has two roles: it names the failure and, by being non-null, switches on the
// isSuccess check. With nullptr neither is set. The result key is set in both cases, so a reply
// without an "orderAgencyStore" member needs it cleared by the caller.
TGqlOperation LinkOperation(TGqlOperationKind AKind, const char *AQueryId, const char *ALabel,
                            const char *AFailureName)
{
    TGqlOperation op = MakeRecordOperation(AKind, QLatin1String(AQueryId), QLatin1String(ALabel));
    op.ChecksIsSuccess = AFailureName != nullptr;
    op.ResultKey = QStringLiteral("orderAgencyStore");
    if (AFailureName != nullptr)
        op.FailureName = QLatin1String(AFailureName);
    return op;
}

// Gives the text sent for a status, so that both mutations below write it in the same form.
QString MappingStatusText(TAgencyMappingStatus AStatus)
{
    return EnumToWire(AStatus);
}

} // namespace

void TOrderAgencyStore::CreateOrderAgencyHalvoDeliveryMappingAsync(
    int AStoreId, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        LinkOperation(TGqlOperationKind::gokMutation, "createOrderAgencyHalvoDeliveryMapping.gql",
                      "TOrderAgencyStore.CreateOrderAgencyHalvoDeliveryMappingAsync",
                      "createOrderAgencyHalvoDeliveryMappingAsync");
    SetJsonPathValue(op.Variables, QStringLiteral("data.storeId"), AStoreId);
    // The link the server returns is read into this record, which must therefore stay alive until
    // the reply has been handled.
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// Everything goes under "data", since the request describes a link to be made, including the
// status it should start with. On success this record holds the link as the server returned it,
// not the arguments passed in.
void TOrderAgencyStore::RequestOrderAgencyStoreMappingAsync(
    int AStoreId, const QString &AOrderAgencyId, const QString &AOrderAgencyStoreId,
    const QString &AOwnerPhone, TAgencyMappingStatus AMappingStatus,
    TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        LinkOperation(TGqlOperationKind::gokMutation, "requestOrderAgencyStoreMapping.gql",
                      "TOrderAgencyStore.RequestOrderAgencyStoreMappingAsync",
                      "RequestOrderAgencyStoreMappingAsync");
    SetJsonPathValue(op.Variables, QStringLiteral("data.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("data.orderAgencyId"), AOrderAgencyId);
    SetJsonPathValue(op.Variables, QStringLiteral("data.orderAgencyStoreId"), AOrderAgencyStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("data.ownerPhone"), AOwnerPhone);
    SetJsonPathValue(op.Variables, QStringLiteral("data.mappingStatus"),
                     MappingStatusText(AMappingStatus));
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// The three ids go under "conditions" and select an existing link; the status alone goes under
// "data" as the change. Moving an id to "data" would alter the meaning of the request.
void TOrderAgencyStore::UpdateStoreMappingStatusToOrderAgencyAsync(
    int AStoreId, const QString &AOrderAgencyId, const QString &AOrderAgencyStoreId,
    TAgencyMappingStatus AMappingStatus, TOnQueryCompletedRef AOnCompleted,
    TOnQueryErrorRef AOnError)
{
    TGqlOperation op =
        LinkOperation(TGqlOperationKind::gokMutation, "updateStoreMappingStatusToOrderAgency.gql",
                      "TOrderAgencyStore.UpdateStoreMappingStatusToOrderAgencyAsync",
                      "UpdateStoreMappingStatusToOrderAgencyAsync");
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.orderAgencyId"), AOrderAgencyId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.orderAgencyStoreId"),
                     AOrderAgencyStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("data.mappingStatus"),
                     MappingStatusText(AMappingStatus));
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { ReadReplyInto(*this, AResult); },
        std::move(AOnCompleted), std::move(AOnError));
}

// The code and its expiry are kept in FCoupingCode and FExpiredTime, outside the model's field
// table, so the link's own fields are not touched by this call.
void TOrderAgencyStore::GenerateCouplingCodeAsync(int AStoreId, const QString &AOrderAgencyId,
                                                  TOnQueryCompletedRef AOnCompleted,
                                                  TOnQueryErrorRef AOnError)
{
    TGqlOperation op = LinkOperation(TGqlOperationKind::gokMutation, "generateCouplingCode.gql",
                                     "TOrderAgencyStore.GenerateCouplingCode", nullptr);
    // LinkOperation has set "orderAgencyStore", but this reply carries couplingCode and
    // expiredTime directly, so the key is cleared to hand the reader the whole result.
    op.ResultKey.clear();
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.orderAgencyId"), AOrderAgencyId);
    // The reader captures op by value because it runs after this method has returned, when the
    // local operation no longer exists. A TGqlReadReply is used because it can reject a reply by
    // returning false and also receives the content for the log.
    RunGqlOperationAsync(
        this, op, TGqlReadReply([this, op](const json &AResult, TGqlErrors &, QString &AContent) {
            // A null code is treated like a missing one: the reply is logged and rejected, and the
            // code and expiry from an earlier call stay in place.
            const json *code = ReplyValues::NonNullMember(AResult, "couplingCode");
            if (code == nullptr) {
                LogGqlRequestError(
                    op, QStringLiteral("error occured from GraphQL query(GenerateCouplingCode)."),
                    AContent);
                return false;
            }
            // The expiry is optional: its absence is no failure and ends as 0 below.
            const json *expired = ReplyValues::NonNullMember(AResult, "expiredTime");
            double ms = 0;
            if (expired != nullptr) {
                bool ok = false;
                ms = ReplyValues::Text(*expired).toDouble(&ok);
                if (!ok || !std::isfinite(ms))
                    throw EConvertError(QStringLiteral("expiredTime is not a number"));
            }
            // Both fields are assigned only after the expiry has been parsed, so a malformed
            // expiry throws without pairing a new code with an old time.
            FCoupingCode = ReplyValues::Text(*code);
            // Fractions of a millisecond are cut off, not rounded: 1700000000123.9 becomes
            // 1700000000123. A reply without an expiry sets 0, so the time of an earlier code does
            // not linger.
            FExpiredTime = expired != nullptr ? UnixMsToDateTime(std::trunc(ms)) : 0;
            return true;
        }),
        std::move(AOnCompleted), std::move(AOnError));
}

// ---- The list ---------------------------------------------------------------------------------

bool TOrderAgencyStoreList::Exists(const QString &AOrderAgencyId) const
{
    // A link in any mapping status counts here; ExistsIntegrated is the stricter question.
    return GetOrderAgencyStoreByOrderAgencyId(AOrderAgencyId) != nullptr;
}

// True only for a finished mapping: an agency whose links are all in some other status gives false
// here although Exists gives true.
bool TOrderAgencyStoreList::ExistsIntegrated(const QString &AOrderAgencyId) const
{
    return CountMappingDone(AOrderAgencyId) > 0;
}

// Agency and status must both match. With two amsDone links and one in another status for the same
// agency the result is 2; an unlisted agency gives 0.
int TOrderAgencyStoreList::CountMappingDone(const QString &AOrderAgencyId) const
{
    int count = 0;
    for (const TOrderAgencyStore *link : *this)
        if (link->GetOrderAgencyId() == AOrderAgencyId
            && link->GetMappingStatus() == TAgencyMappingStatus::amsDone)
            ++count;
    return count;
}

// The search uses the agency's id for the store, not the agency's own id. If two agencies used the
// same store id, the link earlier in the list would be returned; nullptr means no match.
TOrderAgencyStore *
TOrderAgencyStoreList::GetOrderAgencyStore(const QString &AOrderAgencyStoreId) const
{
    for (TOrderAgencyStore *link : *this)
        if (link->GetOrderAgencyStoreId() == AOrderAgencyStoreId)
            return link;
    return nullptr;
}

// Returns the first link of the agency whatever its status, so with several links it need not be
// the finished one. Callers that need a finished mapping have to check the status of the result.
TOrderAgencyStore *
TOrderAgencyStoreList::GetOrderAgencyStoreByOrderAgencyId(const QString &AOrderAgencyId) const
{
    for (TOrderAgencyStore *link : *this)
        if (link->GetOrderAgencyId() == AOrderAgencyId)
            return link;
    return nullptr;
}

// Asks for the agency's stores that fit the given business details and reads them into this list
// through FromReplyJson, so use a separate list if the present links must be kept.
void TOrderAgencyStoreList::RequestStoresFromOrderAgencyAsync(
    int AStoreId, const QString &AOrderAgencyId, const QString &ABusinessNumber,
    const QString &ABusinessName, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op = MakeRecordOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("requestStoresFromOrderAgency.gql"),
        QStringLiteral("TOrderAgencyStoreList.RequestStoresFromOrderAgencyAsync"));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.orderAgencyId"), AOrderAgencyId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.businessNumber"), ABusinessNumber);
    // The server receives this text under the key ownerName.
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.ownerName"), ABusinessName);
    RunGqlOperationAsync(
        this, op, [this](const json &AResult) { FromReplyJson(AResult); }, std::move(AOnCompleted),
        std::move(AOnError));
}
