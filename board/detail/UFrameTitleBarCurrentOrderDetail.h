#pragma once

#include "UFendixFormBases.h"

#include <cstdint>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFrameTitleBarOrderInfo;
class TOrder;

// The title bar of the current-order detail page: the order's number and its one button, which
// rejects an order awaiting acceptance, cancels the store's own order or removes a platform's
// accepted order from the list; where none may be done it says so. It shows an order it does
// not own (the page keeps it alive while shown). The decisions are UOrderDetailPresentations'.
// GUI thread only.
class TFrameTitleBarCurrentOrderDetail final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameTitleBarCurrentOrderDetail(QWidget *AParent, std::uintptr_t AOwnerHandle);
    [[nodiscard]] static TFrameTitleBarCurrentOrderDetail *Attach(QWidget *AParent,
                                                                  std::uintptr_t AOwnerHandle);

    // Hides the button, the description and the number.
    void ClearContents();
    // AOrder null empties the bar; read-only shows the number only.
    void RefreshOrders(const TOrder *AOrder, bool AReadOnly);

    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    void SetDataUpdating(bool AValue);

    // The button's press (also its click).
    void ButtonActionExecute();

    [[nodiscard]] TFendixButton *RejectButton() const { return btnReject; }
    [[nodiscard]] TFendixLabel *Descriptions() const { return lblDescriptions; }
    // Where the order-number frame sits.
    [[nodiscard]] TFendixPanel *OrderInfoArea() const { return panelOrderInfo; }
    [[nodiscard]] const TOrder *Order() const { return FOrder; }
    [[nodiscard]] TFrameTitleBarOrderInfo *OrderNumber() const { return FFrameTitleBarOrderInfo; }

signals:
    // The bar's own cancellation began (true) or ended (false): the page is busy meanwhile.
    void DataUpdatingChanged(bool AValue);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();
    void UpdateButtonEnabled();
    void CancelAtOnce();
    void GoBack();

    std::uintptr_t FOwnerHandle;
    const TOrder *FOrder = nullptr;
    bool FDataUpdating = false;

    TFendixPanel *panelMain;
    TFendixPanel *panelOrderInfo;
    TFrameTitleBarOrderInfo *FFrameTitleBarOrderInfo;
    TFendixLabel *lblDescriptions;
    TFendixButton *btnReject;
    QWidget *panelMargin;
};
