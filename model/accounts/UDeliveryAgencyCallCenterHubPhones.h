#pragma once

// The phone number of a delivery agency call centre's hub for one store. GUI thread only.

#include "UFendixModel.Bases.h"

class TDeliveryAgencyCallCenterHubPhone : public TFendixModelBase
{
public:
    enum : int { kCallCenterHubPhone, kFieldCount };

    TDeliveryAgencyCallCenterHubPhone();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetCallCenterHubPhone() const { return GetString(kCallCenterHubPhone); }
    void SetCallCenterHubPhone(const QString &AValue) { SetString(kCallCenterHubPhone, AValue); }

    // Reads the hub phone of the store at that agency; the record is the callbacks' sender.
    void ReadDeliveryAgencyCallCenterHubPhoneAsync(int AStoreId, const QString &ADeliveryAgencyId,
                                                   TOnQueryCompletedRef AOnCompleted,
                                                   TOnQueryErrorRef AOnError);
};
