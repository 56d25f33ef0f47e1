#pragma once

// The completed-order detail page: one finished or cancelled order, read-only but for the
// reorder (within three hours of the order's end), the rider's messages and the delivery photo,
// with the card and balance payments at the foot of the right column. The main window pushes it
// with the order-number title bar. Each show reads the order whole under a skeleton; only the
// reply of the last read is taken (a reply after the page was left or another read began is
// dropped). GUI thread only.

#include "UFendixFormBases.h"

#include <cstdint>
#include <memory>

class QScrollArea;
class TFendixButton;
class TFendixPanel;
class TFrameOrderDeliveriesInfo;
class TFrameOrderDeliveryInfo;
class TFrameOrderNonDeliveryInfo;
class TFrameOrderOrderInfo;
class TFrameOrderPaymentsInfo;
class TFrameSkeletonOrderDetail;
class TFrameTitleBarOrderInfo;
class TOrder;

class TFrameCompletedOrderDetailMain final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameCompletedOrderDetailMain(QWidget *AParent, std::uintptr_t AOwnerHandle);
    ~TFrameCompletedOrderDetailMain() override;
    [[nodiscard]] static TFrameCompletedOrderDetailMain *Attach(QWidget *AParent,
                                                                std::uintptr_t AOwnerHandle);

    // Reads order AOrderId and shows it; AReadOnly hides the reorder.
    void RefreshOrder(double AOrderId, bool AReadOnly);
    // Hides the title bar's identifiers window; the page may always be left.
    [[nodiscard]] bool CanRemoveFrame() override;

    [[nodiscard]] const TOrder &Order() const { return *FOrder; }
    [[nodiscard]] double OrderId() const;
    [[nodiscard]] bool ContentShown() const;
    [[nodiscard]] bool SkeletonShown() const;
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    [[nodiscard]] int RepliesShown() const { return FRepliesShown; }

    [[nodiscard]] TFrameOrderOrderInfo *OrderInfo() const { return FFrameOrderInfo; }
    [[nodiscard]] TFrameOrderDeliveryInfo *DeliveryInfo() const { return FFrameDeliveryInfo; }
    [[nodiscard]] TFrameOrderDeliveriesInfo *DeliveriesInfo() const { return FFrameDeliveriesInfo; }
    [[nodiscard]] TFrameOrderNonDeliveryInfo *NonDeliveryInfo() const
    {
        return FFrameNonDeliveryInfo;
    }
    [[nodiscard]] TFrameOrderPaymentsInfo *PaymentsInfo() const { return FFramePaymentsInfo; }
    [[nodiscard]] TFendixButton *ReorderButton() const { return btnReorder; }
    [[nodiscard]] TFendixButton *RiderMessageButton() const { return btnRiderMessage; }
    [[nodiscard]] TFendixButton *DropImageButton() const { return btnIsUntact; }
    // The title bar stacked with the page, when it is the order-number frame.
    [[nodiscard]] TFrameTitleBarOrderInfo *OrderTitleBar() const;

    void actReorderExecute();
    void actRiderMessageExecute();
    void actDropImageExecute();
    void actShowPaymentsExecute();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

private:
    void ClearContents();
    void ShowOrder();
    void OrderRead();
    void OrderNotRead();
    void AbandonRead();
    void SetWaitCursor(bool AOn);
    // The reorder is still allowed now; else the cannot-reorder popup, then the order again.
    [[nodiscard]] bool CheckReorderWindow();
    void LayOut();

    std::uintptr_t FOwnerHandle;
    std::unique_ptr<TOrder> FOrder;
    std::unique_ptr<TOrder> FReading;
    bool FReadOnly = false;
    bool FHasOrder = false;
    bool FWaitCursor = false;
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
    TFendixPanel *panelReorder;
    TFendixButton *btnReorder;
    TFendixButton *btnRiderMessage;
    TFendixButton *btnIsUntact;
    TFrameOrderPaymentsInfo *FFramePaymentsInfo;
};
