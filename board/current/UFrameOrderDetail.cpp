/*
 * Shows one order as a card and keeps it current between refreshes. RefreshOrders copies the
 * order, derives a view from the copy, puts the view into the controls and lays them out by what
 * is visible. A one-second timer then moves the counting texts and rejects an order whose time has
 * run out, while a second timer renews the time line at midnight. An event filter over the card
 * and its controls tells clicks from drags and notes which order was pressed, so a press that
 * scrolled the list or was meant for another order does nothing. Clicks and timers act only while
 * the card holds an order, which ClearOrder ends.
 */
#include "UFrameOrderDetail.h"

#include "UAgencyLogoCollections.h"
#include "UDueTimers.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameOrderDetailDeliveries.h"
#include "UFrameParts.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderActionMessages.h"
#include "UOrderActionRules.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtMath>

#include <cmath>
#include <exception>
#include <memory>
#include <utility>

namespace {

// Includes the 2 px left free under the outlined panel, which is 110 high on a card of this
// height.
constexpr int kCardHeightPx = 112;
constexpr int kStatusWidthPx = 162;
// Room taken from the order column, not the panel's own width: the agency panel is 136 wide, with
// 4 px free on each side.
constexpr int kAgencyWidthPx = 144;
// Likewise the button itself is 80 wide within these 88.
constexpr int kButtonWidthPx = 88;
constexpr int kRightMarginPx = 8;
constexpr int kTickMs = 1000;
constexpr double kDayMs = 24.0 * 60 * 60 * 1000;
// A press that moves this far along either axis is a drag, not a click.
constexpr int kDragThresholdPx = 5;

TFendixLabel *NewLabel(QWidget *AParent, const char *AStyle, bool AEllipsis = false)
{
    auto *label = new TFendixLabel(AParent);
    label->SetStyleId(QLatin1String(AStyle));
    label->SetEllipsis(AEllipsis);
    return label;
}

TFendixPanel *NewPanel(QWidget *AParent, const char *AStyle)
{
    auto *panel = new TFendixPanel(AParent);
    panel->SetStyleId(QLatin1String(AStyle));
    return panel;
}

TFendixImage *NewLogo(QWidget *AParent)
{
    auto *image = new TFendixImage(AParent);
    image->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    // -1 shows no picture until ApplyView sets the collection and the index.
    image->SetImageIndex(-1);
    return image;
}

} // namespace

TFrameOrderDetail::TFrameOrderDetail(QWidget *AParent)
    : TFendixFormBase(AParent), FOrder(std::make_unique<TOrder>()),
      FTmrDayChange(std::make_unique<TDueTimer>([this] { DayChanged(); }))
{
    FTmrSecond.setInterval(kTickMs);
    connect(&FTmrSecond, &QTimer::timeout, this, &TFrameOrderDetail::Tick);

    FPanelOrder = NewPanel(this, "panels-order-list");
    FPanelOrder->setObjectName(QStringLiteral("panelOrder"));
    FPanelStatus = NewPanel(FPanelOrder, "panels-order-list-inner");
    FPanelStatus->setObjectName(QStringLiteral("panelStatus"));
    FLblLoading = NewLabel(FPanelStatus, "labels-captions-regular-grey");
    FLblLoading->SetAlignment(TAlignment::taCenter);
    FLblLoading->SetText(QStringLiteral("…"));
    FLblTimeDesc = NewLabel(FPanelStatus, "labels-captions-regular-grey", true);
    FLblStatusDesc = NewLabel(FPanelStatus, "labels-body2-medium-black");
    FLblStatusDesc->setObjectName(QStringLiteral("lblStatusDesc"));
    FPanelReservation = NewPanel(FPanelStatus, "panels-reservation-indicator");
    FPanelReservation->SetText(QStringLiteral("예약"));
    FPanelHallpacking = NewPanel(FPanelStatus, "panels-hall-indicator");
    FPanelReorder = NewPanel(FPanelStatus, "panels-reservation-indicator");
    FLblProgressTime01 = NewLabel(FPanelStatus, "labels-captions-regular-grey");
    FLblProgressTime02 = NewLabel(FPanelStatus, "labels-captions-regular-black");
    FLblProgressTime03 = NewLabel(FPanelStatus, "labels-captions-regular-grey");

    FPanelOrderDetail = NewPanel(FPanelOrder, "panels-order-list-inner");
    FPanelOrderDetail->setObjectName(QStringLiteral("panelOrderDetail"));
    FLblAddress1 = NewLabel(FPanelOrderDetail, "labels-body2-medium-black", true);
    FLblAddress2 = NewLabel(FPanelOrderDetail, "labels-body1-regular-grey", true);
    FImgOrderAgencyIcon = NewLogo(FPanelOrderDetail);
    FLblPaymentType = NewLabel(FPanelOrderDetail, "labels-captions-regular-black");
    FLblOrderPrice = NewLabel(FPanelOrderDetail, "labels-captions-regular-black");
    FLblOrderProducts = NewLabel(FPanelOrderDetail, "labels-captions-regular-grey", true);
    FPanelProxyOrder = NewPanel(FPanelOrderDetail, "panels-delivery-delayed-red");
    FPanelProxyOrder->SetText(QStringLiteral("허브 대리 접수"));
    FLblCustomerPhone = NewLabel(FPanelOrderDetail, "labels-captions-regular-grey");
    FBtnExistRequest = new TFendixButton(FPanelOrderDetail);
    FBtnExistRequest->SetStyleId(QStringLiteral("buttons-customer-request"));
    FBtnExistRequest->SetText(QStringLiteral("요청사항"));
    // Serves as a badge only: it is disabled and no click is connected to it.
    FBtnExistRequest->setEnabled(false);
    FLblAlert = NewLabel(FPanelOrderDetail, "labels-captions-regular-red", true);

    FPanelRiderInfo = NewPanel(FPanelOrder, "panels-outlined-bright");
    FPanelRiderInfo->setObjectName(QStringLiteral("panelRiderInfo"));
    FImgDeliveryAgencyLogo = NewLogo(FPanelRiderInfo);
    FLblDeliveryAgencyName = NewLabel(FPanelRiderInfo, "labels-captions-regular-black", true);
    FLblRiderPhone = NewLabel(FPanelRiderInfo, "labels-captions-regular-grey", true);
    FLblDeliveryPrice = NewLabel(FPanelRiderInfo, "labels-captions-medium-grey", true);

    FBtnAction = new TFendixButton(FPanelOrder);
    FBtnAction->setObjectName(QStringLiteral("btnAction"));
    FBtnAction->SetStyleId(QStringLiteral("buttons-depressed-small-primary"));
    connect(FBtnAction, &TFendixButton::Clicked, this, [this] {
        // Taken out and cleared whatever follows, so one press answers for one click at most. A
        // click with no recorded press has nothing to compare and goes through.
        const std::optional<TButtonPress> press = std::exchange(FButtonPress, std::nullopt);
        if (!FHasOrder)
            return;
        const double orderId = FOrder->GetOrderId();
        // Read once, so the signal and RunAction get the same step even if a listener of the
        // signal refreshes the card.
        const TOrderCardAction action = FView.Button.Action;
        // A press that moved on into a drag scrolled the list; one made for another order or
        // another step than the card shows now was not meant for this: neither runs anything
        // (the store presses the button it sees again).
        if (press && (FScrolling || press->OrderId != orderId || press->Action != action))
            return;
        emit ActionRequested(orderId, action);
        RunAction(action);
    });
    // The action button is not among these controls: its click runs the order's step and must not
    // open the order as well.
    for (TFendixPanel *panel : {FPanelOrder, FPanelStatus, FPanelOrderDetail, FPanelRiderInfo})
        connect(panel, &TFendixPanel::Clicked, this, &TFrameOrderDetail::ClickCard);
    for (TFendixLabel *label : {FLblTimeDesc, FLblStatusDesc, FLblAddress1, FLblAddress2,
                                FLblOrderProducts, FLblCustomerPhone})
        connect(label, &TFendixLabel::Clicked, this, &TFrameOrderDetail::ClickCard);
    for (TFendixImage *image : {FImgOrderAgencyIcon, FImgDeliveryAgencyLogo})
        connect(image, &TFendixImage::Clicked, this, &TFrameOrderDetail::ClickCard);
    // Has to follow the creation of the controls, as only children that exist now get the filter.
    WatchPointer(this);
    // Sets the height only; the width is left as it is.
    resize(width(), qRound(kCardHeightPx * EffectiveScaleFactor(this)));
}

// Puts the filter on AWidget and its descendants at any depth, as they stand now. Controls added
// later need another call, which ApplyView makes for the deliveries strip.
void TFrameOrderDetail::WatchPointer(QWidget *AWidget)
{
    // Installing again moves the filter to the front; it is never installed twice.
    AWidget->installEventFilter(this);
    for (QWidget *child : AWidget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TFrameOrderDetail::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Presses are only noted and then passed on, so the controls still produce their own clicks.
    switch (AEvent->type()) {
    // The second press of a double click comes as a double click alone: a press all the same.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *event = static_cast<QMouseEvent *>(AEvent);
        if (event->button() == Qt::LeftButton) {
            // Screen coordinates, because the watched controls each have their own origin and the
            // card itself moves while the list scrolls under the pointer.
            FPressAt = event->globalPosition().toPoint();
            FLastMoveAt = FPressAt;
            // A new press forgets the last gesture. The drag mark has to last until here, since
            // the click handlers read it after the release.
            FScrolling = false;
            FButtonPress.reset();
            FPressedOrderId.reset();
            if (FHasOrder) {
                FPressedOrderId = FOrder->GetOrderId();
                // Remembers the step shown at the press. If the card is refilled before the
                // release, the click handler sees the difference and runs nothing.
                if (AWatched == FBtnAction)
                    FButtonPress = TButtonPress{FOrder->GetOrderId(), FView.Button.Action};
            }
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *event = static_cast<QMouseEvent *>(AEvent);
        // Moves without the left button held are hovering, not dragging.
        if (!(event->buttons() & Qt::LeftButton))
            break;
        const QPoint at = event->globalPosition().toPoint();
        // A move a child ignores climbs to its parent, and the filter sees it once more.
        if (at == FLastMoveAt)
            break;
        FLastMoveAt = at;
        // From a press at 100, 200 a move to 103, 204 is still a click, and one to 103, 205 starts
        // the drag. Once it has started, smaller distances count too, so dragging back to the
        // starting point is still reported.
        if (!FScrolling && qAbs(at.x() - FPressAt.x()) < kDragThresholdPx
            && qAbs(at.y() - FPressAt.y()) < kDragThresholdPx)
            break;
        FScrolling = true;
        emit DragMoved(at.y());
        break;
    }
    // A left release is reported after a plain click as well, so a listener can get DragReleased
    // with no DragMoved before it.
    case QEvent::MouseButtonRelease:
        // The click of this press comes after the release reaches the control, so the drag
        // state stays until the next press: a drag never opens the order.
        if (static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
            emit DragReleased();
        break;
    case QEvent::Wheel:
        emit WheelTurned(static_cast<QWheelEvent *>(AEvent)->angleDelta().y());
        // Returning true keeps the event from the control under the pointer; the turn is handed on
        // by the signal alone.
        return true;
    default:
        break;
    }
    // Moves and releases the card's controls leave climb no further than the card: the list
    // hears of them only through the card's drag signals.
    if (AWatched == this
        && (AEvent->type() == QEvent::MouseMove || AEvent->type() == QEvent::MouseButtonRelease)) {
        AEvent->accept();
        return true;
    }
    return TFendixFormBase::eventFilter(AWatched, AEvent);
}

// Defined here because the header's unique_ptr members need the complete types to delete them.
TFrameOrderDetail::~TFrameOrderDetail() = default;

TFrameOrderDetail *TFrameOrderDetail::Attach(QWidget *AParent)
{
    auto *card = CreateForm<TFrameOrderDetail>(AParent);
    card->show();
    return card;
}

void TFrameOrderDetail::ClickCard()
{
    // Filled with another order since the press: the store pressed the order it saw then.
    if (!FHasOrder || FScrolling
        || (FPressedOrderId.has_value() && *FPressedOrderId != FOrder->GetOrderId()))
        return;
    UmShowCurrentOrderDetail message;
    message.OrderId = FOrder->GetOrderId();
    message.DeliveryId = 0;
    message.QueryId.clear();
    message.IsShowRiderMessage = false;
    WindowMessages::Send(message);
}

void TFrameOrderDetail::RefreshOrders(const TOrder &AOrder, TOrderReferList *AOrderList)
{
    // Stopped first, so that no tick meant for the former order stays pending; it starts again
    // only if the new view counts.
    FTmrSecond.stop();
    // The card works on its own copy, so later changes to AOrder do not reach it until the next
    // refresh.
    FOrder->FromModel(AOrder, TAssignOp::aoCopy);
    FHasOrder = true;
    // A plain pointer that the card does not own: the list must stay alive until ClearOrder or a
    // refresh with another list.
    FOrderList = AOrderList;
    FView = BuildOrderCardView(*FOrder, TOrderCardContext::Current());
    ApplyView();
    if (FView.TimerOn)
        FTmrSecond.start(kTickMs);
    // Comes last, as it reads from the new view whether the time line depends on the day.
    WatchDayChange();
}

// Takes the card out of use without touching its controls, which keep their last texts. With
// FHasOrder false, clicks and timer calls return at once, and without a list the board's order is
// no longer reached.
void TFrameOrderDetail::ClearOrder()
{
    FTmrSecond.stop();
    FTmrDayChange->Stop();
    FHasOrder = false;
    FOrderList = nullptr;
}

void TFrameOrderDetail::SyncAutoRejected()
{
    if (FOrderList == nullptr || !FHasOrder)
        return;
    // The card's copy may be older than the board's order (a pooled card left unplaced keeps
    // counting down what it showed last): an order accepted or ended meanwhile is not rejected.
    TOrder *order = FOrderList->GetOrder(FOrder->GetOrderId());
    // The order may have left the list, or have moved past the created status; both leave it
    // untouched.
    if (order != nullptr && order->GetStatus() == TOrdersStatus::osCreated)
        MarkAutoRejected(*order);
}

TOrderCardTick TFrameOrderDetail::ComputeTick(TDateTime ANow)
{
    return TickOrderCard(*FOrder, FView.PresentType, FView, ANow);
}

void TFrameOrderDetail::Tick()
{
    if (!FHasOrder)
        return;
    // Qt's event loop does not carry exceptions, so one thrown by the tick has to be caught here.
    // It then ends the counting of this card alone.
    try {
        const TOrderCardTick tick = ComputeTick(SystemNow());
        if (tick.AutoReject) {
            // Stopped before anything else, so the rejection runs once. The card's copy is marked
            // first, then the board's order if it is still only created, and the order is
            // refreshed after both.
            FTmrSecond.stop();
            MarkAutoRejected(*FOrder);
            SyncAutoRejected();
            RefreshOrderWith(FOrder->GetOrderId(), QStringLiteral("order_statuses.gql"));
        }
        // The flags tell which texts this tick supplies; the other labels keep what they show.
        if (tick.HasTimeText) {
            FLblTimeDesc->SetText(tick.TimeText);
            SetStyle(FLblTimeDesc, tick.TimeStyle);
        }
        if (tick.HasStatusText) {
            FLblStatusDesc->SetText(tick.StatusText);
            // The status column is laid out for its text's width ("5분 9초" is narrower than
            // "5분 52초"): a count-down whose text changed width is laid out again.
            if (StatusTextWidth() != FLblStatusDesc->width())
                LayoutControls();
        }
        if (tick.HasProgress)
            FLblProgressTime02->SetText(tick.ProgressMinutes);
        // Setting the interval of a running QTimer begins its wait anew, so the next tick comes a
        // full second after this one's work. A timer stopped by the rejection stays stopped.
        if (FTmrSecond.isActive())
            FTmrSecond.setInterval(kTickMs);
    } catch (const std::exception &error) {
        // Only the order's id goes to the log: the order itself holds the customer's phone and
        // address.
        const double orderId = FOrder->GetOrderId();
        LoggerHandler().Info(
            QStringLiteral("TIMER_ERROR"),
            QStringLiteral("FrameName : UFrameOrderDetail, OrderId : %1, E.Message : %2")
                .arg(QString::number(orderId, 'f', 0), QString::fromUtf8(error.what())),
            nlohmann::ordered_json{{"frameName", "UFrameOrderDetail"},
                                   {"orderId", orderId},
                                   {"presentType", static_cast<int>(FView.PresentType)}});
        // After a failure the card holds no order and ignores clicks until the next RefreshOrders.
        // The day timer may still fall due, but DayChanged then returns at once.
        FTmrSecond.stop();
        FOrder->Clear();
        FHasOrder = false;
    }
}

void TFrameOrderDetail::WatchDayChange()
{
    if (!FHasOrder || !FView.TimeTextOfDay) {
        // A view whose time line does not depend on the day also ends the wait left by the order
        // before.
        FTmrDayChange->Stop();
        return;
    }
    // Days count in whole units of the local date-time. The due timer runs on the monotonic
    // clock: should the server's clock stand a little short of midnight when it falls due, the
    // line stays and the next wait is that short.
    const TDateTime now = SystemNow();
    // The fraction of the day is what has passed: at 18:00 it is 0.75, which leaves 0.25 x
    // 86,400,000 = 21,600,000 ms. Exactly at midnight the result is a whole day, not 0.
    const double toMidnightMs = (std::floor(now) + 1 - now) * kDayMs;
    // Rounded up, so that 0.4 ms left waits 1 ms; rounding down would give a wait of 0 and fall
    // due before midnight.
    FTmrDayChange->Start(static_cast<qint64>(std::ceil(toMidnightMs)));
}

void TFrameOrderDetail::DayChanged()
{
    if (!FHasOrder || !FView.TimeTextOfDay)
        return;
    // The view is updated together with the label, so FView goes on describing what the card
    // shows.
    FView.TimeText = AcceptedTimeText(*FOrder, SystemNow());
    FLblTimeDesc->SetText(FView.TimeText);
    // Arms the wait for the following midnight.
    WatchDayChange();
}

int TFrameOrderDetail::OrderAgencyLogoIndex() const
{
    return FImgOrderAgencyIcon->ImageIndex();
}

int TFrameOrderDetail::DeliveryAgencyLogoIndex() const
{
    // Asks only whether the logo is hidden within its panel, so the answer does not depend on the
    // card being on screen.
    return FImgDeliveryAgencyLogo->isVisibleTo(FPanelRiderInfo)
               ? FImgDeliveryAgencyLogo->ImageIndex()
               : -1;
}

QString TFrameOrderDetail::TimeText() const
{
    return FLblTimeDesc->Text();
}

QString TFrameOrderDetail::StatusText() const
{
    return FLblStatusDesc->Text();
}

QString TFrameOrderDetail::ProgressText() const
{
    // Measured against the card, so a label hidden along with one of its parents inside the card
    // gives an empty text too.
    return FLblProgressTime02->isVisibleTo(this) ? FLblProgressTime02->Text() : QString();
}

bool TFrameOrderDetail::IsButtonShown() const
{
    return FView.Button.Visible();
}

QString TFrameOrderDetail::ButtonText() const
{
    // The button keeps a text while hidden, so the view decides whether there is one to report.
    return FView.Button.Visible() ? FBtnAction->Text() : QString();
}

void TFrameOrderDetail::SetStyle(TFendixLabel *ALabel, const QString &AStyleId)
{
    // Tick comes here each second with a style that is mostly the same; the comparison spares
    // applying it again.
    if (ALabel->StyleId() == AStyleId)
        return;
    ALabel->SetStyleId(AStyleId);
    ApplyStyle(ALabel, {});
}

void TFrameOrderDetail::SetPanelStyle(TFendixPanel *APanel, const QString &AStyleId)
{
    if (APanel->StyleId() == AStyleId)
        return;
    APanel->SetStyleId(AStyleId);
    ApplyStyle(APanel, {});
}

// Writes FView into the controls, setting both the shown and the hidden state. A card is filled
// with one order after another, so a control left out here would keep the look of the former one.
// RefreshOrders must have built the view first.
void TFrameOrderDetail::ApplyView()
{
    const TOrderCardView &view = FView;
    // While the order is being processed the loading mark replaces the texts and badges of the
    // status column; the other columns stay as the view says.
    const bool processing = view.PresentType == TOrderPresentType::optProcessing;
    FLblLoading->setVisible(processing);
    for (QWidget *w : std::initializer_list<QWidget *>{FLblTimeDesc, FLblStatusDesc})
        w->setVisible(!processing);
    // Status column.
    FLblTimeDesc->SetText(view.TimeText);
    SetStyle(FLblTimeDesc, view.TimeStyle);
    FLblStatusDesc->SetText(view.StatusText);
    SetStyle(FLblStatusDesc, view.StatusStyle);
    FPanelReservation->setVisible(!processing && view.Reservation);
    FPanelHallpacking->setVisible(!processing && !view.HallPackingText.isEmpty());
    // Set even when the badge is hidden, so no text of an earlier order waits behind it.
    FPanelHallpacking->SetText(view.HallPackingText);
    SetPanelStyle(FPanelHallpacking, view.Hall ? QStringLiteral("panels-hall-indicator")
                                               : QStringLiteral("panels-packing-indicator"));
    FPanelReorder->setVisible(!processing && view.Reorder);
    FPanelReorder->SetText(LocaleText(QStringLiteral("text.Orders.CreateOrders.reorder")));
    for (TFendixLabel *label : {FLblProgressTime01, FLblProgressTime02, FLblProgressTime03})
        label->setVisible(!processing && view.ProgressVisible);
    FLblProgressTime01->SetText(
        LocaleText(QStringLiteral("text.Orders.CurrentOrders.overProgressTime01")));
    FLblProgressTime02->SetText(view.ProgressMinutes);
    FLblProgressTime03->SetText(
        LocaleText(QStringLiteral("text.Orders.CurrentOrders.overProgressTime02")));
    // Order column.
    FLblAddress1->SetText(view.AddressLine1);
    FLblAddress2->SetText(view.AddressLine2);
    FImgOrderAgencyIcon->SetImageCollection(OrderAgencyLogoCollection());
    // The index counts within the collection set just before; a negative one leaves the icon out,
    // and LayoutControls then gives it no room.
    FImgOrderAgencyIcon->SetImageIndex(view.OrderAgencyLogo);
    FLblPaymentType->setVisible(!view.PaymentText.isEmpty());
    FLblPaymentType->SetText(view.PaymentText);
    FLblOrderPrice->SetText(view.PriceText);
    FLblOrderProducts->SetText(view.ProductsText);
    FPanelProxyOrder->setVisible(view.ProxyBadge);
    FLblCustomerPhone->SetText(view.CustomerPhone);
    FBtnExistRequest->setVisible(view.RequestBadge);
    FLblAlert->SetText(view.AlertText);
    FLblAlert->setVisible(!view.AlertText.isEmpty());
    // Agency column.
    FPanelRiderInfo->setVisible(view.Agency.Visible);
    FImgDeliveryAgencyLogo->SetImageCollection(DeliveryAgencyLogoCollection());
    FImgDeliveryAgencyLogo->SetImageIndex(view.Agency.Visible ? view.Agency.LogoIndex : -1);
    // Hiding the logo matters to the layout as well: the agency name moves left into its place.
    FImgDeliveryAgencyLogo->setVisible(view.Agency.LogoIndex >= 0);
    FLblDeliveryAgencyName->SetText(view.Agency.Name);
    FLblRiderPhone->SetText(view.Agency.RiderPhone);
    FLblRiderPhone->setVisible(!view.Agency.RiderPhone.isEmpty());
    FLblDeliveryPrice->SetText(view.Agency.Price);
    SetStyle(FLblDeliveryPrice, view.Agency.PriceStyle);
    // Button.
    FBtnAction->setVisible(view.Button.Visible());
    FBtnAction->SetText(view.Button.Text);
    // A hidden button keeps its last style; the comparison catches up when it is shown again.
    if (view.Button.Visible() && FBtnAction->StyleId() != view.Button.StyleId) {
        FBtnAction->SetStyleId(view.Button.StyleId);
        ApplyStyle(FBtnAction, {});
    }
    // Outline.
    SetPanelStyle(FPanelOrder, view.Invalid ? QStringLiteral("panels-order-list-invalid")
                                            : QStringLiteral("panels-order-list"));
    // The outline and the two inner faces change together, as the inner panels cover most of the
    // outlined one.
    const QString inner = view.Invalid ? QStringLiteral("panels-order-list-invalid-inner")
                                       : QStringLiteral("panels-order-list-inner");
    for (TFendixPanel *panel : {FPanelStatus, FPanelOrderDetail})
        SetPanelStyle(panel, inner);
    // Deliveries strip.
    if (view.ShowDeliveries) {
        // Created the first time a view needs it, then hidden and shown again as orders change.
        // FPanelOrder is its parent.
        if (FFrameDeliveries == nullptr) {
            FFrameDeliveries = TFrameOrderDetailDeliveries::Attach(FPanelOrder);
            connect(FFrameDeliveries, &TFrameOrderDetailDeliveries::StripClicked, this,
                    &TFrameOrderDetail::ClickCard);
        }
        FFrameDeliveries->show();
        FFrameDeliveries->RefreshItems(FOrder.get());
        WatchPointer(FFrameDeliveries); // the strip's items grow with the deliveries
    } else if (FFrameDeliveries != nullptr) {
        FFrameDeliveries->hide();
    }
    // Has to come last, because the layout reads the visibility and measures the texts set above.
    LayoutControls();
}

void TFrameOrderDetail::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayoutControls();
}

// The status text's own width, capped to the column: at scale 1 the cap is 162 - 20 = 142. Tick
// compares this value with the label's width, so LayoutControls must use the same one, or each
// tick would lay the card out again.
int TFrameOrderDetail::StatusTextWidth() const
{
    const double scale = EffectiveScaleFactor(this);
    return qMin(FrameParts::TextWidth(FLblStatusDesc),
                qRound(kStatusWidthPx * scale) - qRound(20 * scale));
}

void TFrameOrderDetail::LayoutControls()
{
    const double scale = EffectiveScaleFactor(this);
    const auto px = [scale](int AValue) { return qRound(AValue * scale); };
    const int w = width();
    // Taken from the design height and not from height(): on a taller card the columns keep their
    // size and the extra room falls below them.
    const int rowHeight = px(kCardHeightPx - 2);
    FPanelOrder->setGeometry(0, 0, w, qMax(0, height() - px(2)));

    // The right edge still free. The button and the agency panel each take their room from it when
    // shown, and the order column gets the rest. On a card 800 wide with both, it goes from 792 to
    // 704 and then to 560, which leaves 560 - 163 = 397 for the order.
    int right = w - px(kRightMarginPx);
    if (FView.Button.Visible()) {
        right -= px(kButtonWidthPx);
        FBtnAction->setGeometry(right + px(4), (rowHeight - px(36)) / 2, px(80), px(36));
    }
    if (FView.Agency.Visible) {
        right -= px(kAgencyWidthPx);
        FPanelRiderInfo->setGeometry(right + px(4), px(12), px(kAgencyWidthPx - 8),
                                     rowHeight - px(24));
        const int inner = FPanelRiderInfo->width() - px(16);
        int nameLeft = px(8);
        if (FImgDeliveryAgencyLogo->isVisibleTo(FPanelRiderInfo)) {
            FImgDeliveryAgencyLogo->setGeometry(px(8), px(9), px(18), px(18));
            nameLeft += px(22);
        }
        // The right edge stays 8 px inside the panel with or without a logo: in a panel of 136 the
        // name runs from 30 or from 8, and ends at 128 both times.
        FLblDeliveryAgencyName->setGeometry(nameLeft, px(8), qMax(0, inner - nameLeft + px(8)),
                                            px(20));
        FLblRiderPhone->setGeometry(px(8), px(30), inner, px(18));
        FLblDeliveryPrice->setGeometry(px(8), FPanelRiderInfo->height() - px(26), inner, px(20));
    }

    // Status column.
    const int statusWidth = px(kStatusWidthPx);
    FPanelStatus->setGeometry(px(1), px(1), statusWidth, rowHeight - px(2));
    // The column stands in the card's rounded left corners, 1 px inside its border: its face is
    // rounded as they are, less that pixel, or it would paint over them.
    FPanelStatus->SetBorderRoundRadius(
        FPanelOrder->BorderRoundRadius() > 1 ? FPanelOrder->BorderRoundRadius() - 1 : 0);
    FLblLoading->setGeometry(0, 0, statusWidth, FPanelStatus->height());
    FLblTimeDesc->setGeometry(px(16), px(16), statusWidth - px(20), px(18));
    const int statusTextWidth = StatusTextWidth();
    FLblStatusDesc->setGeometry(px(16), px(38), statusTextWidth, px(24));
    // The badges start right after the status text, which is why Tick lays the card out again when
    // that text changes width.
    int x = px(16) + statusTextWidth + px(4);
    for (TFendixPanel *indicator : {FPanelReservation, FPanelHallpacking, FPanelReorder}) {
        // A hidden badge takes no room, so those shown stand next to each other without a hole.
        if (!indicator->isVisibleTo(FPanelStatus))
            continue;
        const int indicatorWidth =
            QFontMetrics(indicator->font()).horizontalAdvance(indicator->Text()) + px(12);
        indicator->setGeometry(x, px(40), indicatorWidth, px(20));
        x += indicatorWidth + px(4);
    }
    // The three labels read as one phrase with the minutes in the middle, so each starts where the
    // one before ends, plus 3 px.
    int progressX = px(16);
    for (TFendixLabel *label : {FLblProgressTime01, FLblProgressTime02, FLblProgressTime03}) {
        const int labelWidth = FrameParts::TextWidth(label);
        label->setGeometry(progressX, px(68), labelWidth, px(18));
        progressX += labelWidth + px(3);
    }

    // Order column.
    const int detailLeft = px(1) + statusWidth;
    // On a card narrower than its fixed columns the order column shrinks to 0 instead of going
    // negative.
    const int detailWidth = qMax(0, right - detailLeft);
    FPanelOrderDetail->setGeometry(detailLeft, px(1), detailWidth, rowHeight - px(2));
    // Leaves 8 px to the left of the texts and 16 px to the right.
    const int textWidth = qMax(0, detailWidth - px(24));
    FLblAddress1->setGeometry(px(8), px(12), textWidth, px(24));
    FLblAddress2->setGeometry(px(8), px(36), textWidth, px(20));
    int lineX = px(8);
    if (FImgOrderAgencyIcon->ImageIndex() >= 0) {
        FImgOrderAgencyIcon->setGeometry(lineX, px(62), px(16), px(16));
        // The icon's 16 px and a gap of 6.
        lineX += px(22);
    }
    for (TFendixLabel *label : {FLblPaymentType, FLblOrderPrice}) {
        // An order without a payment text hides that label, and the price moves left into its
        // place.
        if (!label->isVisibleTo(FPanelOrderDetail))
            continue;
        const int labelWidth = FrameParts::TextWidth(label);
        label->setGeometry(lineX, px(60), labelWidth, px(20));
        lineX += labelWidth + px(8);
    }
    // Adding the 8 px back keeps the right edge at 8 + textWidth wherever the label starts: with a
    // textWidth of 373 and a start at 150 it is 231 wide and ends at 381.
    FLblOrderProducts->setGeometry(lineX, px(60), qMax(0, textWidth - lineX + px(8)), px(20));
    // The third line begins at the left again: the proxy badge, the phone number, the request
    // badge and the alert, in that order.
    lineX = px(8);
    if (FPanelProxyOrder->isVisibleTo(FPanelOrderDetail)) {
        FPanelProxyOrder->setGeometry(lineX, px(84), px(84), px(20));
        lineX += px(92);
    }
    const int phoneWidth = FrameParts::TextWidth(FLblCustomerPhone);
    FLblCustomerPhone->setGeometry(lineX, px(84), phoneWidth, px(20));
    lineX += phoneWidth + px(8);
    if (FBtnExistRequest->isVisibleTo(FPanelOrderDetail)) {
        FBtnExistRequest->setGeometry(lineX, px(84), px(56), px(20));
        lineX += px(64);
    }
    // The alert gets what the line has left and is cut with an ellipsis when longer. Once nothing
    // is left its width is 0.
    FLblAlert->setGeometry(lineX, px(84), qMax(0, textWidth - lineX + px(8)), px(20));

    if (FFrameDeliveries != nullptr && FFrameDeliveries->isVisibleTo(FPanelOrder)) {
        // DesignHeight is in unscaled pixels, so it is scaled here. The strip stands on the
        // panel's lower edge and this method does not resize the card, so the room for it has to
        // come from the height the card was given.
        const int stripHeight = px(FFrameDeliveries->DesignHeight());
        FFrameDeliveries->setGeometry(px(2), FPanelOrder->height() - px(1) - stripHeight,
                                      qMax(0, w - px(4)), stripHeight);
    }
}
