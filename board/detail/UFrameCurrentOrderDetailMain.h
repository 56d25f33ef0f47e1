#pragma once

#include "UFendixBusyStates.h"
#include "UFendixFormBases.h"
#include "UFrameCurrentOrderActions.h"

#include <cstdint>
#include <memory>

class QScrollArea;
class TFendixButton;
class TFendixPanel;
class TFrameCurrentOrderActions;
class TFrameOrderDeliveriesInfo;
class TFrameOrderDeliveryInfo;
class TFrameOrderNonDeliveryInfo;
class TFrameOrderOrderInfo;
class TFrameSkeletonOrderDetail;
class TFrameTitleBarCurrentOrderDetail;
class TOrder;

// A window of a later build that a detail page would open: the log names it and the ids, nothing
// more (the order holds the customer's phone and address).
void LogOrderWindowNotBuilt(const char *ACode, const char *AWindow, double AOrderId,
                            double ADeliveryId);

// The current-order detail page: one order of the board in full, with everything the store can
// do with it. The main window pushes it over the board with its own title bar. It never patches
// its order: each refresh reads the order whole from the server, under a skeleton, and refills
// the sections. Only the reply of the last read for the order shown is taken: a reply that comes
// after the page was left, or after another read began, is dropped. GUI thread only.
class TFrameCurrentOrderDetailMain final : public TFendixContentFrame,
                                           public ICurrentOrderActionsHost
{
    Q_OBJECT
public:
    TFrameCurrentOrderDetailMain(QWidget *AParent, std::uintptr_t AOwnerHandle);
    ~TFrameCurrentOrderDetailMain() override;
    // Creates the page in AParent, filling it, shown.
    [[nodiscard]] static TFrameCurrentOrderDetailMain *Attach(QWidget *AParent,
                                                              std::uintptr_t AOwnerHandle);

    // Reads order AOrderId and shows it; AIsShowRiderMessage opens the rider's messages of
    // ADeliveryId once it is shown.
    void RefreshOrders(double AOrderId, double ADeliveryId, bool AIsShowRiderMessage,
                       bool AReadOnly);
    // Empties the page (no busy state, no section shown).
    void ClearContents();
    // The page may always be left; its sections hide first.
    [[nodiscard]] bool CanRemoveFrame() override;

    // Busy while an operation started from the page, its title bar, its sections or its action
    // bar runs: the actions wait. The page owns the one busy state they all share.
    [[nodiscard]] bool DataUpdating() const { return FBusy.IsBusy(); }
    void SetDataUpdating(bool AValue) { FBusy.SetBusy(AValue); }
    [[nodiscard]] const std::shared_ptr<TFendixBusyState> &BusyState() const
    {
        return FBusy.State();
    }

    // The order shown: its id from the start of a read on, its content once read.
    [[nodiscard]] const TOrder &Order() const { return *FOrder; }
    [[nodiscard]] double OrderId() const;
    // The content is shown (a read finished for the order asked last).
    [[nodiscard]] bool ContentShown() const;
    [[nodiscard]] bool SkeletonShown() const;
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    // Reads begun and replies taken, since the page was made.
    [[nodiscard]] int ReadsStarted() const { return FReadsStarted; }
    [[nodiscard]] int RepliesShown() const { return FRepliesShown; }

    [[nodiscard]] TFrameSkeletonOrderDetail *Skeleton() const { return FFrameSkeleton; }
    [[nodiscard]] TFrameOrderDeliveryInfo *DeliveryInfo() const { return FFrameDeliveryInfo; }
    [[nodiscard]] TFrameOrderDeliveriesInfo *DeliveriesInfo() const { return FFrameDeliveriesInfo; }
    [[nodiscard]] TFrameCurrentOrderActions *Actions() const { return FFrameActions; }
    [[nodiscard]] TFrameOrderOrderInfo *OrderInfo() const { return FFrameOrderInfo; }
    [[nodiscard]] TFrameOrderNonDeliveryInfo *NonDeliveryInfo() const
    {
        return FFrameNonDeliveryInfo;
    }
    [[nodiscard]] TFendixPanel *OrderInfoArea() const { return panelLeft; }
    [[nodiscard]] TFendixButton *CreateAdditionDeliveryButton() const
    {
        return btnCreateAdditionDelivery;
    }
    [[nodiscard]] TFendixButton *RiderMessageButton() const { return btnRiderMessage; }
    [[nodiscard]] TFendixButton *RequestDeliveryButton() const { return btnRequestDelivery; }
    // The title bar stacked with the page, when it is this page's kind.
    [[nodiscard]] TFrameTitleBarCurrentOrderDetail *DetailTitleBar() const;

    // The three delivery buttons' actions.
    void actRiderMessageExecute();
    void actRequestDeliveryExecute();
    void actCreateAdditionDeliveryExecute();
    void actReorderExecute();

    // The action bar's host.
    [[nodiscard]] TCurrentOrderActionsHostKind ActionsHostKind() const override;
    [[nodiscard]] TFendixFormAnalytic *ActionsCaller() override { return this; }
    void RefreshActionsHost(double AOrderId, bool AReadOnly) override;
    void CloseActionsHost(TModalResult AResult) override;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

private:
    void ShowOrder(bool AReadOnly);
    // The reply of FReading: only the read under way can answer (AbandonRead).
    void OrderRead(double ADeliveryId, bool AIsShowRiderMessage);
    void OrderNotRead();
    // Forgets the read under way: its reply will be dropped.
    void AbandonRead();
    void SetWaitCursor(bool AOn);
    void OpenRiderMessage(double ADeliveryId);
    void UpdateActionsEnabled();
    void LayOut();

    std::uintptr_t FOwnerHandle;
    std::unique_ptr<TOrder> FOrder;
    // The order being read; it becomes FOrder when its reply is taken.
    std::unique_ptr<TOrder> FReading;
    bool FReadOnly = false;
    TFendixBusyLink FBusy;
    bool FHasOrder = false;
    bool FWaitCursor = false;
    int FReadsStarted = 0;
    int FRepliesShown = 0;

    TFendixPanel *panelOrderDetailMain;
    TFrameSkeletonOrderDetail *FFrameSkeleton;
    QWidget *panelContent;
    TFendixPanel *panelLeft;
    TFendixPanel *panelRight;
    QScrollArea *sbRight;
    QWidget *panelRightColumn;
    TFrameOrderOrderInfo *FFrameOrderInfo;
    TFrameOrderDeliveryInfo *FFrameDeliveryInfo;
    TFrameOrderDeliveriesInfo *FFrameDeliveriesInfo;
    TFrameOrderNonDeliveryInfo *FFrameNonDeliveryInfo;
    TFendixPanel *panelDeliveryOption;
    TFendixButton *btnCreateAdditionDelivery;
    TFendixButton *btnRiderMessage;
    TFendixButton *btnRequestDelivery;
    TFrameCurrentOrderActions *FFrameActions;
    bool FExtraIsReorder = false;
};
