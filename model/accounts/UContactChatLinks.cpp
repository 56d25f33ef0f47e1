/*
 * Reads one store's chat address with the current user's access token and gives it out only when
 * it passes the https check.
 */
#include "UContactChatLinks.h"

#include "UAdvertisementHandler.h"
#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "UUsers.h"

TContactChatLink::TContactChatLink() : TFendixModelBase(ModelClass()) {}

const TModelClass &TContactChatLink::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UContactChatLinks.TContactChatLink"),
        {
            {kUrl, "url", TFieldType::ftString, TFieldFlag::fdNotNull},
        });
    return modelClass;
}

// The field keeps what the server sent and the check runs on each call, so callers cannot tell a
// refused address from a missing one; both are empty.
QString TContactChatLink::GetUrl() const
{
    const QString url = GetString(kUrl);
    return IsHttpsUrl(url) ? url : QString();
}

void TContactChatLink::ReadContactChatLinkAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                                TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokQuery;
    op.QueryId = QStringLiteral("contactChatLink.gql");
    op.Token = CurrentUser()->GetAccessToken();
    op.Label = QStringLiteral("TContactChatLink.ReadContactChatLink");
    op.Variables = json::object();
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    RunGqlOperationAsync(
        this, op,
        [this](const json &AResult) {
            // This reader returns nothing, so an exception is its way to report a reply that does
            // not fit the record.
            if (!ReadRecordWhole(*this, AResult))
                throw EConvertError(QStringLiteral("contact chat link expected"));
        },
        std::move(AOnCompleted), std::move(AOnError));
}
