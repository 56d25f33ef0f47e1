#pragma once

// An agency's current delivery condition for the store: delay, extra charges, whether
// deliveries are taken, the hub's driving status and an error the agency reported. GUI thread
// only.

#include "UDeliveryExtraCharges.h"
#include "UFendixModel.Bases.h"
#include "UHubDrivingStatuses.h"

class TDeliveryCondition : public TFendixModelBase
{
public:
    enum : int {
        kDeliveryAgencyId,
        kDelayTime,
        kTotalExtraCharge,
        kPickupMinimumAt,
        kIsDeliveryPossible,
        kReason,
        kFieldCount
    };

    // Delivery counts as possible from creation until a row says otherwise.
    TDeliveryCondition();
    ~TDeliveryCondition() override;
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetDeliveryAgencyId() const { return GetString(kDeliveryAgencyId); }
    void SetDeliveryAgencyId(const QString &AValue) { SetString(kDeliveryAgencyId, AValue); }
    // Minutes.
    [[nodiscard]] int GetDelayTime() const { return GetInt(kDelayTime); }
    void SetDelayTime(int AValue) { SetInt(kDelayTime, AValue); }
    [[nodiscard]] int GetTotalExtraCharge() const { return GetInt(kTotalExtraCharge); }
    void SetTotalExtraCharge(int AValue) { SetInt(kTotalExtraCharge, AValue); }
    [[nodiscard]] TDateTime GetPickupMinimumAt() const { return GetDateTime(kPickupMinimumAt); }
    void SetPickupMinimumAt(TDateTime AValue) { SetDateTime(kPickupMinimumAt, AValue); }
    [[nodiscard]] bool GetIsDeliveryPossible() const { return GetBool(kIsDeliveryPossible); }
    void SetIsDeliveryPossible(bool AValue) { SetBool(kIsDeliveryPossible, AValue); }
    [[nodiscard]] QString GetReason() const { return GetString(kReason); }
    void SetReason(const QString &AValue) { SetString(kReason, AValue); }

    [[nodiscard]] TDeliveryExtraCharges &extraCharges() { return FExtraCharges; }
    [[nodiscard]] const TDeliveryExtraCharges &extraCharges() const { return FExtraCharges; }
    [[nodiscard]] THubDrivingStatus &hubDrivingStatus() { return FHubDrivingStatus; }
    [[nodiscard]] const THubDrivingStatus &hubDrivingStatus() const { return FHubDrivingStatus; }
    [[nodiscard]] const TErrorCode &error() const { return FErrorCode; }
    [[nodiscard]] TErrorCode &error() { return FErrorCode; }
    void SetError(const TErrorCode &AValue) { FErrorCode = AValue; }
    // Minutes from the reading time (server clock) to pickupMinimumAt; fixed when read.
    [[nodiscard]] int PickupMinimumMinute() const { return FPickupMinimumMinute; }
    // Sum of the RATE charges, in percent.
    [[nodiscard]] int TotalExtraChargeRate() const;

    [[nodiscard]] bool IsError() const;
    // The type of the first charge that is not DISTANCE; ectNone when there is none.
    [[nodiscard]] TExtraChargeType ExtraChargeExceptDistance() const;
    // Some charge has data type NONE: the store's own extra-charge setting applies.
    [[nodiscard]] bool IsApplyingSettingExtraCharge() const;

    // Clears and reads a condition row; a malformed "error" or hub "data" raises EConvertError.
    bool FromJson(const json &AJson) override;
    bool FromModel(const TFendixModelBase &AModel, TAssignOp AAssignOp) override;
    [[nodiscard]] json ToJson() const override;
    void Clear() override;

private:
    void UpdatePickupMinimumMinute();

    TDeliveryExtraCharges FExtraCharges;
    THubDrivingStatus FHubDrivingStatus;
    TErrorCode FErrorCode;
    int FPickupMinimumMinute = 0;
};
