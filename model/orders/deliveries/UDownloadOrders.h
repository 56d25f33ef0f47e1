#pragma once

// A download of the store's finished and cancelled orders of a period as a spreadsheet: the
// server answers with the name of the file it is going to produce, and the main window keeps the
// request until the file is announced. GUI thread only.

#include "UFendixModel.Bases.h"
#include "UOrderOperations.h"
#include "UTypes.Accounts.h"
#include "UTypes.Orders.h"

#include <QStringList>

#include <cstdint>
#include <vector>

class TDownloadOrder : public TFendixModelBase
{
public:
    enum : int { kDownloadFileName, kFieldCount };

    TDownloadOrder();
    [[nodiscard]] static const TModelClass &ModelClass();

    [[nodiscard]] QString GetDownloadFileName() const { return GetString(kDownloadFileName); }
    // The window that asked, told when the file is there; 0 when none.
    [[nodiscard]] std::uintptr_t RequestedHandle() const { return FRequestedHandle; }
    void SetRequestedHandle(std::uintptr_t AValue) { FRequestedHandle = AValue; }

    void Clear() override;

    // Asks for the file of the orders created in [AFromDate, AToDate] with the given statuses
    // (only FINISHED and CANCELED are sent), payment and delivery kinds (none: not filtered),
    // sorted by the first of AOrderFields (ascending when AAscend's first entry is true).
    void DownloadOrdersAsync(int AStoreId, const TOrdersStatuses &AOrderStatuses,
                             TDateTime AFromDate, TDateTime AToDate, TPaymentType APaymentType,
                             TDeliveriesDeliveryType ADeliveryType, const QStringList &AOrderFields,
                             const std::vector<bool> &AAscend, TOnQueryCompletedRef AOnCompleted,
                             TOnQueryErrorRef AOnError);

private:
    std::uintptr_t FRequestedHandle = 0;
    TReplySequence FReplies;
};
