#pragma once

// The completed-order detail page: one finished or cancelled order, read-only but for the
// reorder (within three hours of the order's end), the rider's messages and the delivery photo,
// with the card and balance payments at the foot of the right column. The main window pushes it
// with the order-number title bar. Each show reads the order whole (TOrderDetailPage). GUI
// thread only.

#include "UOrderDetailPages.h"

#include <cstdint>

class TFendixButton;
class TFrameOrderPaymentsInfo;
class TFrameTitleBarOrderInfo;

class TFrameCompletedOrderDetailMain final : public TOrderDetailPage
{
    Q_OBJECT
public:
    TFrameCompletedOrderDetailMain(QWidget *AParent, std::uintptr_t AOwnerHandle);
    [[nodiscard]] static TFrameCompletedOrderDetailMain *Attach(QWidget *AParent,
                                                                std::uintptr_t AOwnerHandle);

    // Reads order AOrderId and shows it; AReadOnly hides the reorder.
    void RefreshOrder(double AOrderId, bool AReadOnly);
    // Hides the title bar's identifiers window; the page may always be left.
    [[nodiscard]] bool CanRemoveFrame() override;
    void ClearContents() override;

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
    void ShowOrder() override;
    int LayOutFoot(int AWidth, int AHeight, int ASide) override;

private:
    // AOrder's reorder is still allowed now; else the cannot-reorder popup, then the page reads
    // the order it shows again.
    [[nodiscard]] bool CheckReorderWindow(const TOrder &AOrder);

    TFendixButton *btnReorder;
    TFendixButton *btnRiderMessage;
    TFendixButton *btnIsUntact;
    TFrameOrderPaymentsInfo *FFramePaymentsInfo = nullptr;
};
