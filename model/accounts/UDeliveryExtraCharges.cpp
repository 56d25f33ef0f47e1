/*
 * Defines the single extra charge and the searches over a list of them. Each search walks the list
 * from the front and returns the element itself, not a copy, so a change through the pointer
 * changes the list.
 */
#include "UDeliveryExtraCharges.h"

TDeliveryExtraCharge::TDeliveryExtraCharge() : TFendixModelBase(ModelClass()) {}

const TModelClass &TDeliveryExtraCharge::ModelClass()
{
    static const TModelClass modelClass(
        QStringLiteral("UDeliveryExtraCharges.TDeliveryExtraCharge"),
        {
            {kDataType, "dataType", TFieldType::ftString},
            {kChargeType, "type", TFieldType::ftString},
            {kCharge, "charge", TFieldType::ftInteger, TFieldFlag::fdInt64},
        });
    return modelClass;
}

// Differs from GetExtraCharge when the store's setting and an agency charge share a type: with
// DISTANCE/NONE followed by DISTANCE/FIXED, this returns the second and GetExtraCharge the first.
TDeliveryExtraCharge *TDeliveryExtraCharges::GetAdditionExtraCharge(TExtraChargeType AType) const
{
    for (TDeliveryExtraCharge *charge : *this) {
        if (charge->GetDataType() != TExtraChargeDataType::ecdtNone
            && charge->GetChargeType() == AType)
            return charge;
    }
    return nullptr;
}

TDeliveryExtraCharge *TDeliveryExtraCharges::GetExtraCharge(TExtraChargeType AType) const
{
    for (TDeliveryExtraCharge *charge : *this) {
        if (charge->GetChargeType() == AType)
            return charge;
    }
    return nullptr;
}

TDeliveryExtraCharge *TDeliveryExtraCharges::SettingCharge() const
{
    for (TDeliveryExtraCharge *charge : *this) {
        if (charge->GetDataType() == TExtraChargeDataType::ecdtNone)
            return charge;
    }
    return nullptr;
}

// HasAdditionCharge rests on this count, so a list holding just NONE charges has no addition.
int TDeliveryExtraCharges::CountWithoutNone() const
{
    int count = 0;
    for (const TDeliveryExtraCharge *charge : *this) {
        if (charge->GetDataType() != TExtraChargeDataType::ecdtNone)
            ++count;
    }
    return count;
}
