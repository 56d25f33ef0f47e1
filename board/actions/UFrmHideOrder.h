#pragma once

// Removing an order from the store's list: the server handles it as a cancellation (with its
// receipt and sync message), the order platform shows the detailed cancel state. GUI thread only.

#include "UFrmCancelOrder.h"

class TFrmHideOrder final : public TOrderCancelPopup
{
    Q_OBJECT
public:
    TFrmHideOrder(const TCreateArgs &AArgs, const TOrder *AOrder);

    // Opens the popup over the main window for a copy of AOrder; AData as the cancel popup's.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                const QVariantList &AData = {});
    // The same as TFrmCancelOrder::CancelOrder.
    static void HideOrder(const TOrder *AOrder, double AOrderId, std::function<void()> AOnCompleted,
                          TOnCancelFailed AOnFailed);
};
