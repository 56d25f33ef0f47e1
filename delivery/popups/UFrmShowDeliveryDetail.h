#pragma once

// One delivery of a multi-delivery order in full: the delivery block with its charges, the
// rider-chat and drop-photo buttons, and the order's action bar. The bar's delivery actions
// only close the popup with the action's result (mrRequestDeliveryAgain,
// mrChangeToAgencyDelivery, mrResolveDelivery, mrCancelDelivery), which the opener runs; the
// close button answers mrOk. The popup shows the opener's order and delivery, which stay alive
// while it runs, and after a step of the store's own rider taken in its bar its own copy of the
// order as the server answered it. Made, run and freed by each Execute. GUI thread only.

#include "UFrameCurrentOrderActions.h"
#include "UOrderPopupForms.h"

#include <memory>

class TDelivery;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFrameDeliveryDetailInfo;
class TOrder;

class TFrmShowDeliveryDetail final : public TOrderPopupForm, public ICurrentOrderActionsHost
{
    Q_OBJECT
public:
    TFrmShowDeliveryDetail(const TCreateArgs &AArgs, const TOrder *AOrder,
                           const TDelivery *ADelivery, bool AReadOnly);

    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                const TDelivery &ADelivery, bool AReadOnly);

    // Refills the popup from its order and delivery.
    void RefreshContent(bool AReadOnly);

    [[nodiscard]] TFrameCurrentOrderActions *Actions() const { return FFrameActions; }
    [[nodiscard]] TFrameDeliveryDetailInfo *DeliveryInfo() const { return FFrameDeliveryInfo; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixButton *RiderMessageButton() const { return btnRiderMessage; }
    [[nodiscard]] TFendixButton *DropImageButton() const { return btnIsUntact; }

    // The action bar's host.
    [[nodiscard]] TCurrentOrderActionsHostKind ActionsHostKind() const override;
    [[nodiscard]] TFendixFormAnalytic *ActionsCaller() override { return this; }
    void RefreshActionsHost(const TOrder &AOrder, bool AReadOnly) override;
    void CloseActionsHost(TModalResult AResult) override;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void Rearrange();
    void LayOut();

    // The opener's order and delivery, or, after a step of the store's rider, the popup's own
    // copy (FShownOrder) and its delivery.
    const TOrder *FOrder;
    const TDelivery *FDelivery;
    std::shared_ptr<TOrder> FShownOrder;
    bool FReadOnly = false;

    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixButton *btnClose;
    TFrameDeliveryDetailInfo *FFrameDeliveryInfo;
    TFendixPanel *panelDeliveryOption;
    TFendixButton *btnRiderMessage;
    TFendixButton *btnIsUntact;
    TFrameCurrentOrderActions *FFrameActions;
};
