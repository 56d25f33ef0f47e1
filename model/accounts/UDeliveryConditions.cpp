/*
 * Keeps one agency's delivery condition as plain fields in the model base plus three parts of its
 * own: the extra charges, the hub's driving status and an error. FromJson, FromModel, ToJson and
 * Clear each handle the base fields through TFendixModelBase and the parts separately, so a new
 * part has to be added to all four. The minutes until pickup are not in the field table; they are
 * worked out from the pickup time and the clock whenever a row is read or copied.
 */
#include "UDeliveryConditions.h"

#include "UReplyValues.h"
#include "UStoreDeposits.h"
#include "USystemTimes.h"

#include <cmath>
#include <limits>

TDeliveryCondition::TDeliveryCondition() : TFendixModelBase(ModelClass())
{
    TDeliveryCondition::Clear();
}

TDeliveryCondition::~TDeliveryCondition() = default;

const TModelClass &TDeliveryCondition::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryConditions.TDeliveryCondition"),
        {
            {kDeliveryAgencyId, "deliveryAgencyId", TFieldType::ftString, TFieldFlag::fdNotNull},
            {kDelayTime, "delayTime", TFieldType::ftInteger},
            {kTotalExtraCharge, "totalExtraCharge", TFieldType::ftInteger},
            {kPickupMinimumAt, "pickupMinimumAt", TFieldType::ftDateTime},
            {kIsDeliveryPossible, "isDeliveryPossible", TFieldType::ftBoolean},
            {kReason, "reason", TFieldType::ftString},
        });
    return modelClass;
}

// The possible flag is written last so that its default of true stands after the base has cleared
// the fields.
void TDeliveryCondition::Clear()
{
    FExtraCharges.ClearList();
    FHubDrivingStatus.Clear();
    FErrorCode.Clear();
    TFendixModelBase::Clear();
    if (TField *field = FieldAt(kIsDeliveryPossible))
        field->AssignValue(QVariant(true));
}

// FIXED and NONE charges are skipped because their numbers are not percentages: RATE 10, FIXED 500
// and RATE 5 give 15.
int TDeliveryCondition::TotalExtraChargeRate() const
{
    int total = 0;
    for (const TDeliveryExtraCharge *charge : FExtraCharges) {
        if (charge->GetDataType() == TExtraChargeDataType::ecdtRate)
            total += charge->GetCharge();
    }
    return total;
}

// Either part is enough, so an error with a message but no code still counts.
bool TDeliveryCondition::IsError() const
{
    return !FErrorCode.ErrorCode.isEmpty() || !FErrorCode.ErrorMessage.isEmpty();
}

// List order decides between several such charges. A charge whose own type is ectNone also ends
// the search, so ectNone does not prove that the list holds only DISTANCE charges.
TExtraChargeType TDeliveryCondition::ExtraChargeExceptDistance() const
{
    for (const TDeliveryExtraCharge *charge : FExtraCharges) {
        if (charge->GetChargeType() != TExtraChargeType::ectDistance)
            return charge->GetChargeType();
    }
    return TExtraChargeType::ectNone;
}

bool TDeliveryCondition::IsApplyingSettingExtraCharge() const
{
    return FExtraCharges.SettingCharge() != nullptr;
}

// The difference is in days, and 1440 is the minutes in a day: a pickup 0.01 day ahead is 14.4 and
// gives 14, one already 0.25 day past gives -360. A pickup time of 0 or less is treated as not set
// and leaves the count alone.
void TDeliveryCondition::UpdatePickupMinimumMinute()
{
    const TDateTime pickupAt = GetPickupMinimumAt();
    if (pickupAt <= 0)
        return;
    // A time so far off that its minutes do not fit the count says nothing usable: the count
    // read last stays.
    const double minutes = std::nearbyint((pickupAt - SystemNow()) * 1440.0);
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined behaviour in C++.
    if (minutes >= static_cast<double>(std::numeric_limits<int>::min())
        && minutes <= static_cast<double>(std::numeric_limits<int>::max()))
        FPickupMinimumMinute = static_cast<int>(minutes);
}

bool TDeliveryCondition::FromJson(const json &AJson)
{
    Clear();
    const bool result = TFendixModelBase::FromJson(AJson);
    FExtraCharges.ClearList();
    // Anything but an array, null included, leaves the list empty instead of failing the row.
    if (const json *charges = ReplyValues::Member(AJson, "extraCharges");
        charges != nullptr && charges->is_array())
        FExtraCharges.FromJson(*charges);
    FHubDrivingStatus.Clear();
    if (const json *hub = ReplyValues::NonNullMember(AJson, "hubDrivingStatus"))
        FHubDrivingStatus.FromJson(*hub);
    ReadRowError(AJson, FErrorCode);
    if (ReplyValues::Member(AJson, "pickupMinimumAt") != nullptr)
        UpdatePickupMinimumMinute();
    // The result is the base's alone; the charges, hub and error have no say in it.
    return result;
}

bool TDeliveryCondition::FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp)
{
    if (!TFendixModelBase::FromModel(AModel, AAssignOp))
        return false;
    const auto *source = dynamic_cast<const TDeliveryCondition *>(&AModel);
    // A source of another class has no parts to copy, so taking over the base fields already
    // counts as success.
    if (source == nullptr)
        return true;
    // An exception while copying the charges becomes a plain false; by then the base fields have
    // been assigned.
    try {
        if (!FExtraCharges.FromModel(source->FExtraCharges, AAssignOp))
            return false;
    } catch (const std::exception &) {
        return false;
    }
    // The hub's fields only: its counts stay.
    if (!FHubDrivingStatus.TFendixModelBase::FromModel(source->FHubDrivingStatus, AAssignOp))
        return false;
    // The error is replaced whole, whatever AAssignOp says.
    FErrorCode = source->FErrorCode;
    // Counted afresh against the present clock, so the result can differ from the source's count.
    UpdatePickupMinimumMinute();
    return true;
}

nlohmann::ordered_json TDeliveryCondition::ToJson() const
{
    json result = TFendixModelBase::ToJson();
    // The parts are added by name, which needs an object; another kind of result is handed back as
    // it is.
    if (!result.is_object())
        return result;
    result["extraCharges"] = FExtraCharges.ToJson();
    result["hubDrivingStatus"] = FHubDrivingStatus.ToJson();
    WriteRowError(result, FErrorCode);
    return result;
}
