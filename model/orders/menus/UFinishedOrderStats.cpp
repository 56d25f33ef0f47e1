/*
 * Holds the sales figures of finished orders that the server reports for one store and period. The
 * top record has no fields of its own: it is made of five part records, each read from its own
 * object in the reply, and it passes clearing, copying, accepting and discarding on to them. The
 * delivery price part also owns a list of extra charge rows, from which it works out figures with
 * the distance charge moved to the delivery side. A request starts in ReadFinishedOrderStatAsync,
 * which clears the record, sends the query and leaves the reply to a reader bound to this record.
 */
#include "UFinishedOrderStats.h"

#include "UJsonUtils.h"
#include "UOrderAmounts.h"

namespace {

using json = nlohmann::ordered_json;

bool IsObjectMember(const json &AJson, const char *AKey)
{
    // On a value that is not an object, find gives end(), so an array or null reply reads as
    // having no such member instead of throwing. A member that is null counts as absent too.
    const auto it = AJson.find(AKey);
    return it != AJson.end() && it->is_object();
}

} // namespace

// ---------------------------------------------------------------------------------------------

TExtraChargeSummaryItem::TExtraChargeSummaryItem() : TFendixModelBase(ModelClass()) {}

const TModelClass &TExtraChargeSummaryItem::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UFinishedOrderStats.TExtraChargeSummaryItem"),
        {
            {kChargeType, "chargeType", TFieldType::ftString},
            {kCount, "count", TFieldType::ftInteger},
            {kCharge, "charge", TFieldType::ftInteger, TFieldFlag::fdInt64},
        });
    return modelClass;
}

TExtraChargeType TExtraChargeSummaryItem::GetChargeType() const
{
    return ServerEnum<TExtraChargeType>(FieldAt(kChargeType), "TExtraChargeSummaryItem.chargeType");
}

// Adds up every distance row, so a type given in several rows counts in full, and gives 0 when
// there is none. Rows of distance 1000, another type 500 and distance 300 give 1300.
std::int64_t TExtraChargeSummaryItems::DistanceCharges() const
{
    std::int64_t sum = 0;
    for (const TExtraChargeSummaryItem *row : *this) {
        if (row->GetChargeType() == TExtraChargeType::ectDistance)
            AddAmount(sum, row->GetCharge());
    }
    return sum;
}

std::int64_t TExtraChargeSummaryItems::DistanceCount() const
{
    // The sum is 64 bits wide, as the callers subtract it from a total in that width.
    std::int64_t sum = 0;
    for (const TExtraChargeSummaryItem *row : *this) {
        if (row->GetChargeType() == TExtraChargeType::ectDistance)
            sum += row->GetCount();
    }
    return sum;
}

// Gives the first row of the type only, unlike the distance sums above, which take in all of them;
// nullptr when no row has it.
TExtraChargeSummaryItem *TExtraChargeSummaryItems::GetExtraCharge(TExtraChargeType AType) const
{
    for (TExtraChargeSummaryItem *row : *this) {
        if (row->GetChargeType() == AType)
            return row;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------

TOrderSalesInfo::TOrderSalesInfo() : TFendixModelBase(ModelClass()) {}

const TModelClass &TOrderSalesInfo::ModelClass()
{
    // The sums are marked fdInt64 because an amount over many orders can pass 2,147,483,647, the
    // limit of a 32-bit integer; the counts are left as plain integers.
    static const TModelClass modelClass(
        QStringLiteral("UFinishedOrderStats.TOrderSalesInfo"),
        {
            {kCountOrder, "countOrder", TFieldType::ftInteger},
            {kCountPostpaidPrice, "countPostpaidPrice", TFieldType::ftInteger},
            {kSumPostpaidPrice, "sumPostpaidPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kCountPaymentCardPrice, "countPaymentCardPrice", TFieldType::ftInteger},
            {kSumPaymentCardPrice, "sumPaymentCardPrice", TFieldType::ftInteger,
             TFieldFlag::fdInt64},
            {kCountPaymentCashPrice, "countPaymentCashPrice", TFieldType::ftInteger},
            {kSumPaymentCashPrice, "sumPaymentCashPrice", TFieldType::ftInteger,
             TFieldFlag::fdInt64},
            {kCountPrepaidPrice, "countPrepaidPrice", TFieldType::ftInteger},
            {kSumPrepaidPrice, "sumPrepaidPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kCountPaymentMixedPrice, "countPaymentMixedPrice", TFieldType::ftInteger},
            {kSumPaymentMixedPrice, "sumPaymentMixedPrice", TFieldType::ftInteger,
             TFieldFlag::fdInt64},
            {kSumActualPayPrice, "sumActualPayPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kCountTaxFreePayPrice, "countTaxFreePayPrice", TFieldType::ftInteger},
            {kSumTaxFreePayPrice, "sumTaxFreePayPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kCountPostpaidPaymentCardInMixedPrice, "countPostpaidPaymentCardInMixedPrice",
             TFieldType::ftInteger},
            {kSumPostpaidPaymentCardInMixedPrice, "sumPostpaidPaymentCardInMixedPrice",
             TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kCountPrepaidPaymentCardInMixedPrice, "countPrepaidPaymentCardInMixedPrice",
             TFieldType::ftInteger},
            {kSumPrepaidPaymentCardInMixedPrice, "sumPrepaidPaymentCardInMixedPrice",
             TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kCountPostpaidPaymentCashInMixedPrice, "countPostpaidPaymentCashInMixedPrice",
             TFieldType::ftInteger},
            {kSumPostpaidPaymentCashInMixedPrice, "sumPostpaidPaymentCashInMixedPrice",
             TFieldType::ftInteger, TFieldFlag::fdInt64},
        });
    return modelClass;
}

// ---------------------------------------------------------------------------------------------

TDeliveryPriceInfo::TDeliveryPriceInfo() : TFendixModelBase(ModelClass()) {}

const TModelClass &TDeliveryPriceInfo::ModelClass()
{
    // The extra charge rows are not in this table. They live in FExtraCharges, so each method
    // below that reads, copies, writes or clears the record has to handle them beside the base
    // class.
    static const TModelClass modelClass(
        QStringLiteral("UFinishedOrderStats.TDeliveryPriceInfo"),
        {
            {kCountDeliveryPrice, "countDeliveryPrice", TFieldType::ftInteger},
            {kSumDeliveryPrice, "sumDeliveryPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kCountExtraCharge, "countExtraCharge", TFieldType::ftInteger},
            {kSumExtraCharge, "sumExtraCharge", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kSumVATPrice, "sumVATPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kCountCommission, "countCommission", TFieldType::ftInteger},
            {kSumCommission, "sumCommission", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kCountMaintenanceFee, "countMaintenanceFee", TFieldType::ftInteger},
            {kSumMaintenanceFee, "sumMaintenanceFee", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kSumTotalDeliveryPrice, "sumTotalDeliveryPrice", TFieldType::ftInteger,
             TFieldFlag::fdInt64},
        });
    return modelClass;
}

// Together with ExtraChargesWithoutDistance this moves the distance charge from one figure to the
// other and keeps their total. With delivery 30000, extras 10000 and distance rows of 4000, the
// two give 34000 and 6000, still 40000 in all.
std::int64_t TDeliveryPriceInfo::DeliveryChargesWithDistance() const
{
    return AddAmounts(GetSumDeliveryPrice(), FExtraCharges.DistanceCharges());
}

std::int64_t TDeliveryPriceInfo::ExtraChargeCountWithoutDistance() const
{
    // Widened before the subtraction, so the whole calculation is in 64 bits. With 12 extra
    // charges, 5 of them for distance, the result is 7.
    return std::int64_t{GetCountExtraCharge()} - FExtraCharges.DistanceCount();
}

std::int64_t TDeliveryPriceInfo::ExtraChargesWithoutDistance() const
{
    return SubtractAmounts(GetSumExtraCharge(), FExtraCharges.DistanceCharges());
}

bool TDeliveryPriceInfo::GetEdited() const
{
    // A change in a row alone makes the record edited, even when its own fields are untouched.
    return TFendixModelBase::GetEdited() || FExtraCharges.GetEdited();
}

bool TDeliveryPriceInfo::FromJson(const json &AJson)
{
    const bool result = TFendixModelBase::FromJson(AJson);
    // Cleared before the key is looked up, so a reply without an extraCharges array, or one whose
    // own fields failed to read, does not leave the rows of an earlier reply beside it.
    FExtraCharges.ClearList();
    const auto it = AJson.find("extraCharges");
    if (!result || it == AJson.end() || !it->is_array())
        return result;
    // An exception from the rows is turned into false here, while one from the base read above
    // goes on to the caller. The record's own fields have been read by now and are not put back.
    try {
        return FExtraCharges.FromJson(*it);
    } catch (const std::exception &) {
        return false;
    }
}

bool TDeliveryPriceInfo::MergeFromJson(const json &AJson)
{
    const bool result = TFendixModelBase::FromJson(AJson);
    // There is no ClearList in this method: when the reply has no extraCharges array, it returns
    // without touching the rows held.
    const auto it = AJson.find("extraCharges");
    if (!result || it == AJson.end() || !it->is_array())
        return result;
    try {
        return FExtraCharges.FromJson(*it);
    } catch (const std::exception &) {
        return false;
    }
}

bool TDeliveryPriceInfo::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    // A model of another class has no rows to give: the base copy stands, the rows here stay as
    // they are, and the result is still true.
    const auto *other = dynamic_cast<const TDeliveryPriceInfo *>(&AModel);
    if (other == nullptr)
        return true;
    try {
        // The rows are always copied whole, whatever AAssignOp says.
        return FExtraCharges.FromModel(other->FExtraCharges, TAssignOp::aoCopy);
    } catch (const std::exception &) {
        return false;
    }
}

nlohmann::ordered_json TDeliveryPriceInfo::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    // Indexing by key would turn a null value into an object and would throw on an array, so the
    // rows are added only to an object.
    if (result.is_object())
        result["extraCharges"] = FExtraCharges.ToJson();
    return result;
}

void TDeliveryPriceInfo::Clear()
{
    FExtraCharges.ClearList();
    TFendixModelBase::Clear();
}

void TDeliveryPriceInfo::AcceptChanges()
{
    TFendixModelBase::AcceptChanges();
    // GetEdited looks at the rows as well, so they have to be accepted together with the fields or
    // the record would go on counting as edited.
    FExtraCharges.AcceptChanges();
}

void TDeliveryPriceInfo::DiscardChanges()
{
    TFendixModelBase::DiscardChanges();
    // The rows go back along with the fields, so that the sums and the rows they are combined with
    // stay from the same state.
    FExtraCharges.DiscardChanges();
}

// ---------------------------------------------------------------------------------------------

TTotalInfo::TTotalInfo() : TFendixModelBase(ModelClass()) {}

const TModelClass &TTotalInfo::ModelClass()
{
    // The three totals are read as the server gives them; nothing here works them out from the
    // other parts.
    static const TModelClass modelClass(
        QStringLiteral("UFinishedOrderStats.TTotalInfo"),
        {
            {kTotalPaymentPrice, "totalPaymentPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kTotalDeliveryPrice, "totalDeliveryPrice", TFieldType::ftInteger, TFieldFlag::fdInt64},
            {kTotalRevenue, "totalRevenue", TFieldType::ftInteger, TFieldFlag::fdInt64},
        });
    return modelClass;
}

// ---------------------------------------------------------------------------------------------

TFinishedOrderStat::TFinishedOrderStat() : TFendixModelBase(ModelClass()) {}

const TModelClass &TFinishedOrderStat::ModelClass()
{
    // The field table is empty because all the data sits in the parts. The base class calls in the
    // methods below therefore have no fields of this record to handle.
    static const TModelClass modelClass(QStringLiteral("UFinishedOrderStats.TFinishedOrderStat"),
                                        {});
    return modelClass;
}

// Pairs each part with its key in the reply, as pointers to this object's own members, so the
// array must not outlive the object. A new part has to be added here, in the const overload and in
// ToJson, which writes the keys out itself.
std::array<TFinishedOrderStat::TPart, 5> TFinishedOrderStat::Parts()
{
    return {{{"deliveryOrder", &FDeliveryOrder},
             {"packingOrder", &FPackingOrder},
             {"hallOrder", &FHallOrder},
             {"deliveryPriceInfo", &FDeliveryPriceInfo},
             {"totalInfo", &FTotalInfo}}};
}

// Must list the parts in the same order as the overload above, since FromModel pairs the two
// arrays by position.
std::array<const TFendixModelBase *, 5> TFinishedOrderStat::Parts() const
{
    return {&FDeliveryOrder, &FPackingOrder, &FHallOrder, &FDeliveryPriceInfo, &FTotalInfo};
}

bool TFinishedOrderStat::GetEdited() const
{
    if (TFendixModelBase::GetEdited())
        return true;
    for (const TFendixModelBase *part : Parts()) {
        if (part->GetEdited())
            return true;
    }
    return false;
}

// Reads the parts for both FromJson and MergeFromJson; AResult brings in the outcome of the base
// read. For a reply with only hallOrder, a full read empties the other four parts, while a merge
// keeps them. A part that is present is cleared and read whole in either mode.
bool TFinishedOrderStat::ReadParts(const json &AJson, bool AMerge, bool AResult)
{
    for (const TPart &part : Parts()) {
        const bool present = IsObjectMember(AJson, part.Key);
        if (AMerge && !present)
            continue;
        // Clearing does not depend on AResult. Once a read has failed, later parts are no longer
        // read, but they are still emptied, so no old figures stand beside new ones.
        part.Record->Clear();
        // The member is known to exist here, so at() cannot throw for a missing key. Parts read
        // before a failure keep their new values.
        if (present && AResult)
            AResult = part.Record->FromJson(AJson.at(part.Key));
    }
    return AResult;
}

bool TFinishedOrderStat::FromJson(const json &AJson)
{
    // The base read is an argument, so it is finished before any part is touched.
    return ReadParts(AJson, false, TFendixModelBase::FromJson(AJson));
}

bool TFinishedOrderStat::MergeFromJson(const json &AJson)
{
    return ReadParts(AJson, true, TFendixModelBase::FromJson(AJson));
}

bool TFinishedOrderStat::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    const auto *other = dynamic_cast<const TFinishedOrderStat *>(&AModel);
    if (other == nullptr)
        return true;
    const auto sources = other->Parts();
    // The source is const and gives the array without keys, while this object gives the one with
    // them; the same index means the same part in both.
    const auto targets = Parts();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Stops at the first part that fails; the parts before it stay copied and the ones after
        // it keep their old values.
        if (!targets[i].Record->FromModel(*sources[i], AAssignOp))
            return false;
    }
    return true;
}

nlohmann::ordered_json TFinishedOrderStat::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    if (!result.is_object())
        return result;
    // An ordered_json keeps the order of insertion, so the parts are written in this order after
    // whatever the base class wrote.
    result["deliveryOrder"] = FDeliveryOrder.ToJson();
    result["packingOrder"] = FPackingOrder.ToJson();
    result["hallOrder"] = FHallOrder.ToJson();
    result["deliveryPriceInfo"] = FDeliveryPriceInfo.ToJson();
    result["totalInfo"] = FTotalInfo.ToJson();
    return result;
}

void TFinishedOrderStat::Clear()
{
    for (const TPart &part : Parts())
        part.Record->Clear();
    TFendixModelBase::Clear();
}

void TFinishedOrderStat::AcceptChanges()
{
    // The parts must follow, because GetEdited reports true while a single one of them is still
    // edited.
    TFendixModelBase::AcceptChanges();
    for (const TPart &part : Parts())
        part.Record->AcceptChanges();
}

void TFinishedOrderStat::DiscardChanges()
{
    TFendixModelBase::DiscardChanges();
    for (const TPart &part : Parts())
        part.Record->DiscardChanges();
}

void TFinishedOrderStat::ReadFinishedOrderStatAsync(int AStoreId, TDateTime AStartAt,
                                                    TDateTime AEndAt,
                                                    TOnQueryCompletedRef AOnCompleted,
                                                    TOnQueryErrorRef AOnError)
{
    // Cleared before the request goes out, so the figures of another store or period are not shown
    // while it runs. If the request fails, nothing here brings them back.
    Clear();
    TGqlOperation op = MakeOrderOperation(
        TGqlOperationKind::gokQuery, QStringLiteral("finishedOrderStat.gql"),
        QStringLiteral("TFinishedOrderStat.ReadFinishedOrderStatAsync"), kHostPresenterReadonly);
    SetJsonPathValue(op.Variables, QStringLiteral("storeId"), AStoreId);
    SetJsonPathDateTime(op.Variables, QStringLiteral("startAt"), AStartAt);
    SetJsonPathDateTime(op.Variables, QStringLiteral("endAt"), AEndAt);
    // The reader works on this object itself, and the reads of this record share the one FReplies.
    // Both callbacks are handed on unchanged.
    RunGqlOperationAsync(this, op, TGqlReadResult(RecordReader(*this, FReplies)),
                         std::move(AOnCompleted), std::move(AOnError));
}
