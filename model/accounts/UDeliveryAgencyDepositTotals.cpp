/*
 * Asks the server for the sum of a store's deposit transactions and keeps it in a one-field
 * record. The request method turns the agency, store, period and category set into the query's
 * variables, then passes a reader that fills the record from the reply. The category strings come
 * from DepositCategoryFilters, which the deposit history uses too, so both requests name a
 * category the same way.
 */
#include "UDeliveryAgencyDepositTotals.h"

#include "UConvertUtils.h"
#include "UDataAccess.GqlOperations.h"
#include "UDeliveryAgencyDepositHistories.h"
#include "UJsonUtils.h"
#include "UUsers.h"

TDeliveryAgencyDepositTotal::TDeliveryAgencyDepositTotal() : TFendixModelBase(ModelClass()) {}

const TModelClass &TDeliveryAgencyDepositTotal::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryAgencyDepositTotals.TDeliveryAgencyDepositTotal"),
        {
            {kDepositTotalTransaction, "depositTotalTransaction", TFieldType::ftDouble},
        });
    return modelClass;
}

void TDeliveryAgencyDepositTotal::DeliveryAgencyDepositTotalTransactionAsync(
    const QString &ADeliveryAgencyId, int AStoreId, TDateTime AFromDate, TDateTime AToDate,
    TDepositCategories ACategories, TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokQuery;
    op.QueryId = QStringLiteral("deliveryAgencyDepositTotalTransaction.gql");
    op.Token = CurrentUser()->GetAccessToken();
    op.Label =
        QStringLiteral("TDeliveryAgencyDepositTotal.DeliveryAgencyDepositTotalTransactionAsync");
    // The token is still sent, although the operation does not require a sign-in.
    op.RequiresSignIn = false;
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.deliveryAgencyId"),
                     ADeliveryAgencyId);
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    // The period goes as Unix times, cast to a 64-bit integer type that QVariant can hold.
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.startAt"),
                     QVariant(static_cast<qlonglong>(TConvertUtil::DateTimeToUnix(AFromDate))));
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.endAt"),
                     QVariant(static_cast<qlonglong>(TConvertUtil::DateTimeToUnix(AToDate))));
    // An empty set gives an empty array here, not a missing member.
    SetJsonPathArray(op.Variables, QStringLiteral("conditions.filters"),
                     DepositCategoryFilters(ACategories));
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult) {
            // An unreadable reply ends in an exception, not in a normal return.
            if (!ReadRecordWhole(*this, AResult))
                throw EConvertError(QStringLiteral("deposit total reply is not an object"));
        },
        std::move(AOnCompleted), std::move(AOnError));
}
