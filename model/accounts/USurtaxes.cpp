/*
 * Loads a store's download periods for the VAT report and tells whether the server's clock lies in
 * one of them. ReadSurtaxAsync fills the list when its reply arrives, and IsValidPeriod judges
 * whatever the list holds at that moment, so a new list allows nothing until a read has succeeded.
 */
#include "USurtaxes.h"

#include "UDataAccess.GqlOperations.h"
#include "UJsonUtils.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <cmath>
#include <memory>

TSurtax::TSurtax() : TFendixModelBase(ModelClass()) {}

const TModelClass &TSurtax::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("USurtaxes.TSurtax"),
        {
            {kVatReportDownloadPeriodId, "vatReportDownloadPeriodId", TFieldType::ftInteger,
             TFieldFlag::fdNotNull},
            {kStartAt, "startAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kEndAt, "endAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kCreatedAt, "createdAt", TFieldType::ftDateTime, TFieldFlag::fdNotNull},
            {kUpdatedAt, "updatedAt", TFieldType::ftDateTime},
        });
    return modelClass;
}

void TSurtaxList::ReadSurtaxAsync(int AStoreId, TOnQueryCompletedRef AOnCompleted,
                                  TOnQueryErrorRef AOnError)
{
    TGqlOperation op;
    op.Kind = TGqlOperationKind::gokQuery;
    op.QueryId = QStringLiteral("vatReportDownloadPeriods.gql");
    op.Token = CurrentUser()->GetAccessToken();
    op.Label = QStringLiteral("TSurtax.ReadSurtaxe");
    op.Variables = nlohmann::ordered_json::object();
    // The dotted path makes nested objects: store 7 is sent as {"conditions":{"storeId":7}}.
    SetJsonPathValue(op.Variables, QStringLiteral("conditions.storeId"), AStoreId);
    // Only the reply to the request sent last is read: one that answers after a later request
    // (another store's) would show the periods of a store no longer current.
    const std::uint64_t request = ++FRequestSerial;
    // With requests 1 and 2 under way, reply 1 finds FRequestSerial at 2 and leaves the list
    // alone.
    RunGqlOperationAsync(
        this, op,
        [this, request](const nlohmann::ordered_json &AResult) {
            if (request == FRequestSerial)
                FromReplyJson(AResult);
        },
        std::move(AOnCompleted), std::move(AOnError));
}

bool TSurtaxList::IsValidPeriod() const
{
    // Compared in whole milliseconds: the ends are inclusive to the millisecond.
    const auto ms = [](TDateTime AValue) { return std::llround(AValue * kMSecsPerDay); };
    // Read once, so that each period is compared with the same moment. Rounding removes
    // floating-point noise: half a day becomes exactly 43,200,000 ms on either side.
    const long long now = ms(SystemNow());
    for (const TSurtax *period : *this) {
        if (ms(period->GetStartAt()) <= now && now <= ms(period->GetEndAt()))
            return true;
    }
    // An empty list also ends here.
    return false;
}

TSurtaxList *Surtaxes()
{
    static const auto list = std::make_unique<TSurtaxList>();
    return list.get();
}
