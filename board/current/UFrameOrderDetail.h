#pragma once

// One row of the current-order list: a 112 px card showing one order's status, address,
// payment, products, delivery agency and the store's next step, with a strip of deliveries
// under it when the order has several. A card belongs to a group's pool and shows whatever
// order the group gives it: every refresh rebuilds every column from the order alone, so a
// reused card keeps nothing of the order it showed before.
//
// The card keeps its own copy of the order. Its one-second timer keeps the countdown of an
// unaccepted order, the expected pickup and the progress minutes current; when the acceptance
// window closes it rejects the order on the board and asks the main window to read the order's
// statuses again. An accepted time on the time line is written again at each midnight of the
// server's clock (a due timer), so that a card left in place names yesterday once it is past.
//
// Its one button runs the order's next step (UFrameOrderDetail.Actions.cpp). A click anywhere
// else on the card asks the main window to open its order; a press that moves 5 px or more is
// a drag instead: the card passes the moves on (the list scrolls) and opens nothing. GUI thread
// only.

#include "UFendixFormBases.h"
#include "ULifetimes.h"
#include "UOrderCardPresentations.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class TDueTimer;
class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFrameOrderDetailDeliveries;
class TOrder;
class TOrderActionMark;
class TOrderReferList;

class TFrameOrderDetail : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderDetail(QWidget *AParent);
    ~TFrameOrderDetail() override;
    [[nodiscard]] static TFrameOrderDetail *Attach(QWidget *AParent);

    // Fills the card from a copy of AOrder; AOrderList is the group list the order came from
    // (not owned; may be null).
    void RefreshOrders(const TOrder &AOrder, TOrderReferList *AOrderList);
    // Stops the timer and forgets the order (the group's ClearOrders); the card keeps its
    // controls.
    void ClearOrder();
    // Copies the pre-order and processing flags of AOrder onto the same order in the group list.
    void SyncProcessing(const TOrder &AOrder);
    // Marks the same order in the group list as rejected while it still waits for acceptance.
    void SyncAutoRejected();

    // One tick of the one-second timer (the timer calls it; tests call it on a pinned clock).
    void Tick();

    // The card's copy of its order; null once cleared.
    [[nodiscard]] const TOrder *Order() const { return FHasOrder ? FOrder.get() : nullptr; }
    [[nodiscard]] TOrderPresentType PresentType() const { return FView.PresentType; }
    [[nodiscard]] const TOrderCardView &View() const { return FView; }
    [[nodiscard]] bool IsTimerActive() const { return FTmrSecond.isActive(); }
    [[nodiscard]] QString TimeText() const;
    [[nodiscard]] QString StatusText() const;
    [[nodiscard]] QString ProgressText() const;
    [[nodiscard]] bool IsButtonShown() const;
    [[nodiscard]] QString ButtonText() const;
    [[nodiscard]] TFrameOrderDetailDeliveries *Deliveries() const { return FFrameDeliveries; }
    // The card's height at 96 DPI for its current order.
    [[nodiscard]] int DesignHeight() const { return FView.HeightPx; }
    // The logos shown: the order agency's icon and the delivery agency's logo (-1: none).
    [[nodiscard]] int OrderAgencyLogoIndex() const;
    [[nodiscard]] int DeliveryAgencyLogoIndex() const;
    // True from a press that moved 5 px or more until the next press.
    [[nodiscard]] bool IsScrolling() const { return FScrolling; }

signals:
    // The card's button was pressed with its action.
    void ActionRequested(double AOrderId, TOrderCardAction AAction);
    // A drag that started on the card: the pointer's global Y, and the left button's release.
    void DragMoved(int AGlobalY);
    void DragReleased();
    // The mouse wheel turned over the card.
    void WheelTurned(int AWheelDelta);

protected:
    // The texts of one tick; a failure here stops the card's timer.
    [[nodiscard]] virtual TOrderCardTick ComputeTick(TDateTime ANow);
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void ApplyView();
    // The wait for the next midnight of the server's clock while the time line shows the
    // accepted time; at it the line is written again (and the wait starts for the next one).
    void WatchDayChange();
    void DayChanged();
    void SetStyle(TFendixLabel *ALabel, const QString &AStyleId);
    void SetPanelStyle(TFendixPanel *APanel, const QString &AStyleId);
    // The status line's width: its text's, at most the status column's.
    [[nodiscard]] int StatusTextWidth() const;
    void LayoutControls();
    void ClickCard();
    // The button's action on a working copy of the order (UFrameOrderDetail.Actions.cpp), run
    // by the order actions' one dispatch (RunOrderAction) as this card's site. Nothing while
    // the order's last action runs.
    void RunAction(TOrderCardAction AAction);
    // The board's own order an action works for, while it lasts.
    struct TBoardOrder
    {
        TOrder *Order = nullptr;
        TLifetimeToken Token;
    };
    [[nodiscard]] TBoardOrder BoardOrderOf(double AOrderId) const;
    // Presses, moves, releases and wheel turns on AWidget and its children reach the card.
    void WatchPointer(QWidget *AWidget);

    std::unique_ptr<TOrder> FOrder;
    bool FHasOrder = false;
    TOrderReferList *FOrderList = nullptr;
    TOrderCardView FView;
    QTimer FTmrSecond;
    std::unique_ptr<TDueTimer> FTmrDayChange;
    // What the button showed when the left button went down on it: its release runs the action
    // only while the card still shows that order and that action (the card may be filled again
    // in between). None once a click used it.
    struct TButtonPress
    {
        double OrderId = 0;
        TOrderCardAction Action = TOrderCardAction::ocaNone;
    };
    std::optional<TButtonPress> FButtonPress;
    // The order the card showed when the left button last went down on it: a click opens only
    // that order.
    std::optional<double> FPressedOrderId;
    // The drag state: where the left button went down (global) and whether it moved away. A
    // refill keeps it: a drag under way is never taken for a click.
    bool FScrolling = false;
    QPoint FPressAt;
    QPoint FLastMoveAt;

    TFendixPanel *FPanelOrder;
    // Status column.
    TFendixPanel *FPanelStatus;
    TFendixLabel *FLblLoading;
    TFendixLabel *FLblTimeDesc;
    TFendixLabel *FLblStatusDesc;
    TFendixPanel *FPanelReservation;
    TFendixPanel *FPanelHallpacking;
    TFendixPanel *FPanelReorder;
    TFendixLabel *FLblProgressTime01;
    TFendixLabel *FLblProgressTime02;
    TFendixLabel *FLblProgressTime03;
    // Order column.
    TFendixPanel *FPanelOrderDetail;
    TFendixLabel *FLblAddress1;
    TFendixLabel *FLblAddress2;
    TFendixImage *FImgOrderAgencyIcon;
    TFendixLabel *FLblPaymentType;
    TFendixLabel *FLblOrderPrice;
    TFendixLabel *FLblOrderProducts;
    TFendixPanel *FPanelProxyOrder;
    TFendixLabel *FLblCustomerPhone;
    TFendixButton *FBtnExistRequest;
    TFendixLabel *FLblAlert;
    // Agency column.
    TFendixPanel *FPanelRiderInfo;
    TFendixImage *FImgDeliveryAgencyLogo;
    TFendixLabel *FLblDeliveryAgencyName;
    TFendixLabel *FLblRiderPhone;
    TFendixLabel *FLblDeliveryPrice;
    // Button column.
    TFendixButton *FBtnAction;
    TFrameOrderDetailDeliveries *FFrameDeliveries = nullptr;
};
