/*
 * Shows a precomputed view of an order as two buttons, a notice and a red strip, and turns a press
 * into a message, a popup result or a dispatched order operation. RefreshContents stores the
 * host's order and delivery pointers, obtains FView and copies it to the controls; enabling and
 * press handling then work from FView and the busy state. RunAction tests a press against both
 * before it picks the path. A changed design height moves the bar along its parent's bottom edge
 * and is announced through HeightChanged, so the host can lay out what lies above.
 */
#include "UFrameCurrentOrderActions.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryPictures.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrderActionMessages.h"
#include "UOrderActionSites.h"
#include "UOrders.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QEvent>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using A = TCurrentOrderAction;

// Design sizes at 96 DPI; LayoutControls passes each through ScaledPixels before use.
constexpr int kMarginPx = 16;
constexpr int kButtonHeightPx = 48;
constexpr int kGapPx = 8;
constexpr int kIconPx = 16;

// The delivery of ACopy that stands for ADelivery of AOrder (the order's current delivery is an
// object of its own, not an element of its list).
TDelivery *DeliveryIn(TOrder &ACopy, const TOrder &AOrder, const TDelivery *ADelivery)
{
    if (ADelivery == nullptr)
        return nullptr;
    // Identity is tested before the id, so the current delivery maps to the copy's current
    // delivery even when the list holds an entry with the same id.
    if (ADelivery == &AOrder.CurrentDelivery())
        return &ACopy.CurrentDelivery();
    if (TDelivery *delivery = ACopy.Deliveries().GetDelivery(ADelivery->GetDeliveryId()))
        return delivery;
    // Last try by id, for a delivery that is neither the current object nor in the copied list.
    // With no match the result is null and the operation is started without a delivery.
    return ACopy.CurrentDelivery().GetDeliveryId() == ADelivery->GetDeliveryId()
               ? &ACopy.CurrentDelivery()
               : nullptr;
}

} // namespace

// The busy callback ends in UpdateEnabled, which uses both buttons, so no busy change may reach it
// before the body has created them.
TFrameCurrentOrderActions::TFrameCurrentOrderActions(QWidget *AParent,
                                                     ICurrentOrderActionsHost *AHost)
    : TFendixFormBase(AParent), FHost(AHost), FBusy(this, [this](bool) { UpdateEnabled(); })
{
    using FrameParts::Make;
    panelActionsMain = Make<TFendixPanel>(this, "panels-background", "panelActionsMain");

    panelActionDesc = Make<TFendixPanel>(panelActionsMain, "panels-background", "panelActionDesc");
    imgError = Make<TFendixImage>(panelActionDesc, "", "imgError");
    imgError->SetImageCollection(NoticePictures());
    imgError->SetImageIndex(0);
    lblActionDesc = FrameParts::Label(
        panelActionDesc, "labels-captions-medium-red", "lblActionDesc",
        "text.Orders.CurrentOrders.AcceptTimeExpired", "수락 가능한 시간이 지났습니다.");
    lblActionDesc->SetVerticalAlignment(TVerticalAlignment::tlCenter);

    panelActionButtons =
        Make<TFendixPanel>(panelActionsMain, "panels-background", "panelActionButtons");
    btnSecondary = Make<TFendixButton>(panelActionButtons, kActionStyleOutlined, "btnSecondary");
    btnPrimary = Make<TFendixButton>(panelActionButtons, kActionStyleFilled, "btnPrimary");
    panelAlert = Make<TFendixPanel>(panelActionButtons, "panels-background", "panelAlert");
    imgAlert = Make<TFendixImage>(panelAlert, "", "imgAlert");
    imgAlert->SetImageCollection(NoticePictures());
    imgAlert->SetImageIndex(3);
    lblAlert = FrameParts::Label(panelAlert, "labels-captions-regular-black", "lblAlert",
                                 "text.Orders.CurrentOrders.AlertCancelMessageAfterAllocate",
                                 "배차 후에는 배달을 취소할 수 없습니다.");
    lblAlert->SetMultiLine(true);
    lblAlert->SetVerticalAlignment(TVerticalAlignment::tlCenter);

    // The action is read from FView at the moment of the click, so one connection serves whatever
    // action the button shows after later refreshes.
    connect(btnPrimary, &TFendixButton::Clicked, this, [this] { RunAction(FView.Primary.Action); });
    connect(btnSecondary, &TFendixButton::Clicked, this,
            [this] { RunAction(FView.Secondary.Action); });
    // Everything starts hidden at height 0, in step with FDesignHeight, so the first refresh that
    // shows a strip counts as a height change and is signalled.
    ClearContents();
    resize(width(), 0);
}

TFrameCurrentOrderActions::~TFrameCurrentOrderActions() = default;

TFrameCurrentOrderActions *TFrameCurrentOrderActions::Attach(QWidget *AParent,
                                                             ICurrentOrderActionsHost *AHost)
{
    auto *bar = CreateForm<TFrameCurrentOrderActions>(AParent, AHost);
    if (AParent != nullptr) {
        // The filter lets the bar see its parent's resizes. FollowParent places it at once, since
        // a parent that already has its size may send no resize event.
        AParent->installEventFilter(bar);
        bar->FollowParent();
    }
    bar->show();
    return bar;
}

bool TFrameCurrentOrderActions::IsDetailPage() const
{
    // Without a host the bar counts as a detail page, so the popup branch of RunAction is entered
    // only when there is a host to close.
    return FHost == nullptr
           || FHost->ActionsHostKind() == TCurrentOrderActionsHostKind::ahkDetailPage;
}

// Leaves FDesignHeight alone on purpose of order: RefreshContents calls this first and still needs
// the old height to compare with the new one.
void TFrameCurrentOrderActions::ClearContents()
{
    FOrder = nullptr;
    FDelivery = nullptr;
    FView = TCurrentOrderActionsView{};
    for (QWidget *w : std::initializer_list<QWidget *>{panelActionDesc, panelActionButtons,
                                                       panelAlert, btnPrimary, btnSecondary})
        w->hide();
}

void TFrameCurrentOrderActions::RefreshContents(const TOrder *AOrder, const TDelivery *ADelivery,
                                                bool AShowModifyButton, bool AReadOnly)
{
    ClearContents();
    FReadOnly = AReadOnly;
    FOrder = AOrder;
    FDelivery = ADelivery;
    // Read-only or without an order, FView stays at its defaults: both actions are coaNone and
    // both strips are off, which gives height 0 below.
    if (FOrder != nullptr && !FReadOnly) {
        const TCurrentOrderActionsContext context = TCurrentOrderActionsContext::Current(
            FHost != nullptr ? FHost->ActionsHostKind()
                             : TCurrentOrderActionsHostKind::ahkDetailPage);
        FView = BuildCurrentOrderActionsView(*FOrder, FDelivery, AShowModifyButton, context);
    }
    ApplyButton(btnPrimary, FView.Primary);
    ApplyButton(btnSecondary, FView.Secondary);
    panelAlert->setVisible(FView.AlertVisible);
    panelActionDesc->setVisible(FView.DescVisible);
    panelActionButtons->setVisible(FView.ButtonsVisible);
    UpdateEnabled();

    // Both strips give 36 + 72 = 108, the buttons alone 72, nothing 0.
    const int height = (FView.DescVisible ? kDescStripHeightPx : 0)
                       + (FView.ButtonsVisible ? kButtonStripHeightPx : 0);
    // The height is stored first because FollowParent reads it. The signal comes after the move,
    // so a listener that asks for height() gets the new one.
    if (height != FDesignHeight) {
        FDesignHeight = height;
        FollowParent();
        emit HeightChanged(FDesignHeight);
    }
    // Needed even at an unchanged height: the notice may have taken the place of a button, and
    // then no resize event comes to arrange the controls again.
    LayoutControls();
}

void TFrameCurrentOrderActions::ApplyButton(TFendixButton *AButton,
                                            const TCurrentOrderActionButton &AChoice)
{
    AButton->setVisible(AChoice.Visible());
    // A hidden button keeps its old caption and style; both are set again when it is next shown.
    if (!AChoice.Visible())
        return;
    AButton->SetText(LocaleText(AChoice.CaptionKey));
    // The style is applied only when its id changes, so a refresh with the same kind of button
    // leaves it untouched.
    if (AButton->StyleId() != AChoice.StyleId) {
        AButton->SetStyleId(AChoice.StyleId);
        ApplyStyle(AButton, {});
    }
}

bool TFrameCurrentOrderActions::IsEnabledAction(TCurrentOrderAction AAction) const
{
    if (AAction == A::coaNone)
        return false;
    // The popup's change button only closes the popup: it is never held back.
    if (AAction == A::actChangeDelivery)
        return true;
    return FOrder != nullptr && !FBusy.IsBusy();
}

// Called for a busy change and for a new view, since either can change the answer of
// IsEnabledAction.
void TFrameCurrentOrderActions::UpdateEnabled()
{
    btnPrimary->setEnabled(IsEnabledAction(FView.Primary.Action));
    btnSecondary->setEnabled(IsEnabledAction(FView.Secondary.Action));
}

// ---- Layout

void TFrameCurrentOrderActions::FollowParent()
{
    // The bar is aligned to the bottom: 108 scaled pixels in a parent 800 high put its top at y
    // 692.
    const int height = ScaledPixels(this, FDesignHeight);
    if (QWidget *parent = parentWidget())
        setGeometry(0, parent->height() - height, parent->width(), height);
    else
        resize(width(), height);
}

bool TFrameCurrentOrderActions::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Only the parent's resize matters here; the event still goes on to the base class.
    if (AWatched == parentWidget() && AEvent->type() == QEvent::Resize)
        FollowParent();
    return TFendixFormBase::eventFilter(AWatched, AEvent);
}

void TFrameCurrentOrderActions::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    // Qt sends a resize event only when the size really changes, so RefreshContents also calls the
    // layout itself.
    LayoutControls();
}

void TFrameCurrentOrderActions::LayoutControls()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    panelActionsMain->setGeometry(rect());
    int y = 0;
    // isVisibleTo ignores whether the bar itself is on screen, so the layout is also right when it
    // runs before the bar or its page is shown.
    if (panelActionDesc->isVisibleTo(this)) {
        const int h = px(kDescStripHeightPx);
        panelActionDesc->setGeometry(0, y, w, h);
        const int icon = px(kIconPx);
        imgError->setGeometry(px(kMarginPx), (h - icon) / 2, icon, icon);
        const int left = px(kMarginPx) + icon + px(6);
        lblActionDesc->setGeometry(left, 0, qMax(0, w - left - px(kMarginPx)), h);
        y += h;
    }
    if (!panelActionButtons->isVisibleTo(this))
        return;
    const int h = px(kButtonStripHeightPx);
    panelActionButtons->setGeometry(0, y, w, h);
    // The notice, the secondary and the primary button share the width, left to right.
    std::vector<QWidget *> shown;
    for (QWidget *item : std::initializer_list<QWidget *>{panelAlert, btnSecondary, btnPrimary})
        if (item->isVisibleTo(panelActionButtons))
            shown.push_back(item);
    // Also keeps the division by count below away from zero.
    if (shown.empty())
        return;
    const int count = static_cast<int>(shown.size());
    // Two items in a width of 400 at scale 1: 400 - 32 - 8 = 360, so each is 180 wide and they
    // start at x 16 and 204. A remainder of the division stays unused at the right.
    const int inner = qMax(0, w - 2 * px(kMarginPx) - (count - 1) * px(kGapPx));
    const int itemWidth = inner / count;
    const int top = (h - px(kButtonHeightPx)) / 2;
    int x = px(kMarginPx);
    for (QWidget *item : shown) {
        item->setGeometry(x, top, itemWidth, px(kButtonHeightPx));
        x += itemWidth + px(kGapPx);
    }
    const int icon = px(kIconPx);
    imgAlert->setGeometry(0, (px(kButtonHeightPx) - icon) / 2, icon, icon);
    // Positions are relative to panelAlert, which has the item width when shown: with 180 the text
    // starts at 22 and is 158 wide.
    lblAlert->setGeometry(icon + px(6), 0, qMax(0, itemWidth - icon - px(6)), px(kButtonHeightPx));
}

// ---- The actions

void TFrameCurrentOrderActions::RunAction(TCurrentOrderAction AAction)
{
    // RunAction is public and can be called without a click, so the action must belong to one of
    // the current buttons and be enabled at this moment.
    if (AAction == A::coaNone
        || (AAction != FView.Primary.Action && AAction != FView.Secondary.Action)
        || !IsEnabledAction(AAction))
        return;
    // In the delivery popup most buttons only tell the popup's opener what to do.
    if (!IsDetailPage()) {
        switch (AAction) {
        case A::actRequestDelivery:
            FHost->CloseActionsHost(ModalResults::mrRequestDeliveryAgain);
            return;
        case A::actResolveDelivery:
            FHost->CloseActionsHost(ModalResults::mrResolveDelivery);
            return;
        case A::actCancelDelivery:
            FHost->CloseActionsHost(ModalResults::mrCancelDelivery);
            return;
        case A::actChangeDelivery:
            FHost->CloseActionsHost(ModalResults::mrChangeToAgencyDelivery);
            return;
        // Actions without a popup result, such as actAccept or actModify, go on below and run from
        // the popup just as on the page.
        default:
            break;
        }
    }
    // Modifying only sends a message, so it goes ahead of the mark and takes none.
    if (AAction == A::actModify) {
        ModifyOrder();
        return;
    }
    // Nothing starts while an action on the order (here or on its card) has not ended.
    std::shared_ptr<TOrderActionMark> mark = TOrderActionMark::TakeForPress(
        FOrder->GetOrderId(), QStringLiteral("ORDER_DETAIL_ACTION_BUSY"),
        CurrentOrderActionName(AAction));
    // No mark means the order is already held by another action, and the press ends here.
    // Otherwise the mark moves on with the operation, and this method keeps no share of it.
    if (!mark)
        return;
    RunOrderOperation(AAction, std::move(mark));
}

void TFrameCurrentOrderActions::ModifyOrder()
{
    // Only the order id travels, not the pointer, because FOrder belongs to the host and may be
    // replaced at the next refresh.
    UmModifyOrderDetails message;
    message.OrderId = FOrder->GetOrderId();
    message.ModifyType = TOrderModifyType::omtNormal;
    message.ReadOrderFirst = true;
    WindowMessages::Send(message);
}

void TFrameCurrentOrderActions::RunOrderOperation(TCurrentOrderAction AAction,
                                                  std::shared_ptr<TOrderActionMark> AMark)
{
    TOrderActionKind kind = TOrderActionKind::oakAccept;
    switch (AAction) {
    case A::actAccept:
        kind = TOrderActionKind::oakAccept;
        break;
    case A::actRequestDelivery:
        kind = TOrderActionKind::oakRequestDelivery;
        break;
    case A::actResolveDelivery:
        kind = TOrderActionKind::oakResolveDelivery;
        break;
    case A::actCancelDelivery:
        kind = TOrderActionKind::oakCancelDelivery;
        break;
    case A::actDepature:
        kind = TOrderActionKind::oakDeparture;
        break;
    case A::actArrived:
        kind = TOrderActionKind::oakArrival;
        break;
    case A::actPrepared:
        kind = TOrderActionKind::oakPrepared;
        break;
    // An action without an operation kind, such as actChangeDelivery on the detail page, stops
    // here, and this method's hold on the mark ends with the parameter.
    default:
        return;
    }
    // FOrder is valid only until the next RefreshContents, and an operation can outlast that. The
    // delivery must therefore be looked up inside the copy, never passed on as FDelivery.
    std::shared_ptr<TOrder> copy = OrderWorkingCopy(*FOrder);
    TDelivery *delivery = DeliveryIn(*copy, *FOrder, FDelivery);
    // The callbacks below may run after the bar is gone; those that use this test the token before
    // they touch a member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TOrderActionSite site;
    site.Caller = FHost->ActionsCaller();
    site.BusyFromPress = true;
    // The bar's busy state is the page's: it holds every button of the page while a popup is
    // open and the server works; it is only ended while the bar lives.
    site.ShowBusy = [this, alive](TOrder &, bool ABusy) {
        if (alive.IsAlive())
            SetDataUpdating(ABusy);
    };
    // Captures nothing of the bar, so it needs no lifetime test.
    site.ReadAgain = [](double AOrderId, const QString &AQueryId, bool AForce) {
        RefreshOrderDetailWith(AOrderId, AQueryId, AForce);
    };
    // FReadOnly is read when the callback runs, not when the button was pressed.
    site.RefreshHost = [this, alive](const TOrder &ACopy) {
        if (alive.IsAlive())
            FHost->RefreshActionsHost(ACopy, FReadOnly);
    };
    // The order is gone from the store's work: back to where the store came from, if the page
    // still shows it. The resolve guide opens once the agency's hub phone is read, so staff may
    // have left the page or opened another order meanwhile: that stays on show.
    const double orderId = FOrder->GetOrderId();
    site.Leave = [this, alive, orderId] {
        if (alive.IsAlive() && isVisible() && FOrder != nullptr && FOrder->GetOrderId() == orderId)
            WindowMessages::Send(UmGoBack{});
    };
    // The raw delivery pointer points into the copy, so it stays valid only as long as the copy
    // handed over with it is kept.
    RunOrderAction(kind, std::move(site), std::move(copy), delivery, std::move(AMark));
}
