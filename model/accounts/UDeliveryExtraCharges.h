#pragma once

// The extra charges of an agency's delivery condition. GUI thread only.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

class TDeliveryExtraCharge : public TFendixModelBase
{
public:
    static constexpr bool kRecyclable = true;
    enum : int { kDataType, kChargeType, kCharge, kFieldCount };

    TDeliveryExtraCharge();
    [[nodiscard]] static const TModelClass &ModelClass();

    // NONE: the store's own extra-charge setting; FIXED: an amount; RATE: a percentage.
    [[nodiscard]] TExtraChargeDataType GetDataType() const
    {
        return GetEnum<TExtraChargeDataType>(kDataType);
    }
    void SetDataType(TExtraChargeDataType AValue) { SetEnum(kDataType, AValue); }
    [[nodiscard]] TExtraChargeType GetChargeType() const
    {
        return GetEnum<TExtraChargeType>(kChargeType);
    }
    void SetChargeType(TExtraChargeType AValue) { SetEnum(kChargeType, AValue); }
    // Won, or percent when the data type is RATE.
    [[nodiscard]] std::int64_t GetCharge() const { return GetInt64(kCharge); }
    void SetCharge(std::int64_t AValue) { SetInt64(kCharge, AValue); }
};

class TDeliveryExtraCharges : public TFendixModelList<TDeliveryExtraCharge>
{
public:
    // The first charge of that type whose data type is not NONE; nullptr when none.
    [[nodiscard]] TDeliveryExtraCharge *GetAdditionExtraCharge(TExtraChargeType AType) const;
    // The first charge of that type, whatever its data type; nullptr when none.
    [[nodiscard]] TDeliveryExtraCharge *GetExtraCharge(TExtraChargeType AType) const;
    // Some charge has a data type other than NONE.
    [[nodiscard]] bool HasAdditionCharge() const { return CountWithoutNone() > 0; }
    // The first charge whose data type is NONE; nullptr when none.
    [[nodiscard]] TDeliveryExtraCharge *SettingCharge() const;
    [[nodiscard]] int CountWithoutNone() const;
};
