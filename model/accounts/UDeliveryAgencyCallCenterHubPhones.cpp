/*
 * Fetches one store's hub phone at an agency and puts it into a one-field record. ModelClass ties
 * the field index to its JSON member, and the constructor hands that table to the base. The read
 * method builds a query with the current user's token and passes a reader that fills this same
 * record from the reply.
 */
#include "UDeliveryAgencyCallCenterHubPhones.h"

#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "UUsers.h"

TDeliveryAgencyCallCenterHubPhone::TDeliveryAgencyCallCenterHubPhone()
    : TFendixModelBase(ModelClass())
{
}

const TModelClass &TDeliveryAgencyCallCenterHubPhone::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryAgencyCallCenterHubPhones.TDeliveryAgencyCallCenterHubPhone"),
        {
            {kCallCenterHubPhone, "callCenterHubPhone", TFieldType::ftString,
             TFieldFlag::fdNotNull},
        });
    return modelClass;
}

void TDeliveryAgencyCallCenterHubPhone::ReadDeliveryAgencyCallCenterHubPhoneAsync(
    int AStoreId, const QString &ADeliveryAgencyId, TOnQueryCompletedRef AOnCompleted,
    TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokQuery;
    op.QueryId = QStringLiteral("deliveryAgencyCallCenterHubPhone.gql");
    op.Token = CurrentUser()->GetAccessToken();
    op.Label =
        QStringLiteral("TDeliveryAgencyCallCenterHubPhone.ReadDeliveryAgencyCallCenterHubPhone");
    op.Variables = json::object();
    // Both ids go under the same "conditions" prefix, so they reach the query as members of one
    // object.
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.deliveryAgencyId"),
                     ADeliveryAgencyId);
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult) {
            // A false result becomes an exception, so the reader never returns normally for a
            // reply it could not read.
            if (!ReadRecordWhole(*this, AResult))
                throw EConvertError(QStringLiteral("call centre hub phone expected"));
        },
        std::move(AOnCompleted), std::move(AOnError));
}
