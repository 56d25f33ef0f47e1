#pragma once

// The Yogiyo stores a store can be linked to: found by the store's landline, owner name and
// business number as registered at Yogiyo, then linked, or their link paused and resumed. The
// list keeps the parameters of its last search for the mapping popup. GUI thread.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"
#include "UTypes.Model.h"

#include <QString>

class TYogiyoStore : public TFendixModelBase
{
public:
    enum : int {
        kOrderAgencyStoreId,
        kOrderAgencyStoreName,
        kOrderAgencyMappingStatus,
        kOrderAgencyMappedStoreId,
        kFieldCount
    };

    TYogiyoStore();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetOrderAgencyStoreId() const { return GetString(kOrderAgencyStoreId); }
    [[nodiscard]] QString GetOrderAgencyStoreName() const
    {
        return GetString(kOrderAgencyStoreName);
    }
    [[nodiscard]] TAgencyMappingStatus GetOrderAgencyMappingStatus() const
    {
        return GetEnum<TAgencyMappingStatus>(kOrderAgencyMappingStatus);
    }
    void SetOrderAgencyMappingStatus(TAgencyMappingStatus AValue)
    {
        SetEnum(kOrderAgencyMappingStatus, AValue);
    }
    // "fendix" and this system's store id, a value beginning with "S", or "null".
    [[nodiscard]] QString GetOrderAgencyMappedStoreId() const
    {
        return GetString(kOrderAgencyMappedStoreId);
    }

    // Links this Yogiyo store to AStoreId ("isSuccess" true completes).
    void RequestOrderAgencyYogiyoDeliveryMappingAsync(int AStoreId, const QString &ABusinessNumber,
                                                      const QString &AOwnerName,
                                                      const QString &APhone,
                                                      TOnQueryCompletedRef AOnCompleted,
                                                      TOnQueryErrorRef AOnError);
    // Pauses or resumes the link of AOrderAgencyStoreId.
    void UpdateOrderAgencyYogiyoDeliveryMappingStatusAsync(int AStoreId,
                                                           const QString &AOrderAgencyStoreId,
                                                           TAgencyMappingStatus AStatus,
                                                           TOnQueryCompletedRef AOnCompleted,
                                                           TOnQueryErrorRef AOnError);

protected:
    bool FinishJsonRead(TJsonReadOutcome &AOutcome) override;
};

class TYogiyoStoreList : public TFendixModelList<TYogiyoStore>
{
public:
    // The stores found; the four parameters are kept in the list before the request goes.
    // A refusal reaches the error callback as one error: the reply's "code" and its "msg".
    void RequestYogiyoDeliveryStoresAsync(int AStoreId, const QString &ABusinessNumber,
                                          const QString &AOwnerName, const QString &APhone,
                                          TOnQueryCompletedRef AOnCompleted,
                                          TOnQueryErrorRef AOnError);

    [[nodiscard]] int StoreId() const { return FStoreId; }
    [[nodiscard]] QString BusinessNumber() const { return FBusinessNumber; }
    [[nodiscard]] QString Phone() const { return FPhone; }
    [[nodiscard]] QString OwnerName() const { return FOwnerName; }

private:
    int FStoreId = 0;
    QString FBusinessNumber;
    QString FPhone;
    QString FOwnerName;
};
