#pragma once

// The sum of a store's deposit transactions at an agency for a period and categories.
// GUI thread only.

#include "UFendixModel.Bases.h"
#include "UTypes.Accounts.h"

class TDeliveryAgencyDepositTotal : public TFendixModelBase
{
public:
    enum : int { kDepositTotalTransaction, kFieldCount };

    TDeliveryAgencyDepositTotal();
    [[nodiscard]] static const TModelClass &ModelClass();

    // May be negative.
    [[nodiscard]] double GetDepositTotalTransaction() const
    {
        return GetDouble(kDepositTotalTransaction);
    }

    void DeliveryAgencyDepositTotalTransactionAsync(const QString &ADeliveryAgencyId, int AStoreId,
                                                    TDateTime AFromDate, TDateTime AToDate,
                                                    TDepositCategories ACategories,
                                                    TOnQueryCompletedRef AOnCompleted,
                                                    TOnQueryErrorRef AOnError);
};
