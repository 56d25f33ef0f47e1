#pragma once

#include "UFendixBusyStates.h"
#include "UFendixFormBases.h"

#include <cstdint>
#include <memory>
#include <utility>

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

    // The busy state: the page's once shared, else the bar's own. Busy holds back the button;
    // the bar's own cancellation sets it while it runs.
    [[nodiscard]] bool DataUpdating() const { return FBusy.IsBusy(); }
    void SetDataUpdating(bool AValue) { FBusy.SetBusy(AValue); }
    void ShareBusyState(std::shared_ptr<TFendixBusyState> AState)
    {
        FBusy.Share(std::move(AState));
    }

    // The button's press (also its click).
    void ButtonActionExecute();

    [[nodiscard]] TFendixButton *RejectButton() const { return btnReject; }
    [[nodiscard]] TFendixLabel *Descriptions() const { return lblDescriptions; }
    // Where the order-number frame sits.
    [[nodiscard]] TFendixPanel *OrderInfoArea() const { return panelOrderInfo; }
    [[nodiscard]] const TOrder *Order() const { return FOrder; }
    [[nodiscard]] TFrameTitleBarOrderInfo *OrderNumber() const { return FFrameTitleBarOrderInfo; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();
    void UpdateButtonEnabled();
    void CancelAtOnce();
    // The order shown or being read under the bar.
    [[nodiscard]] double ShownOrderId() const;
    void GoBack();

    std::uintptr_t FOwnerHandle;
    const TOrder *FOrder = nullptr;
    // The id of the last order shown; kept while the page reads that order again.
    double FShownOrderId = 0;
    TFendixBusyLink FBusy;

    TFendixPanel *panelMain;
    TFendixPanel *panelOrderInfo;
    TFrameTitleBarOrderInfo *FFrameTitleBarOrderInfo;
    TFendixLabel *lblDescriptions;
    TFendixButton *btnReject;
    QWidget *panelMargin;
};
