/*
 * Fills and lays out a block listing an order's deliveries a page at a time, and runs the actions
 * started from each listed delivery. A refresh passes from the block to its reused items, each of
 * which turns its delivery into a view that decides the texts, buttons and graph shown, and ends
 * in a layout pass that derives heights from what is not hidden. Order and delivery pointers are
 * borrowed, so an action that takes time copies the order first and keeps only its id for
 * afterwards. Such an action sets the busy state, runs a popup or flow, then clears the state and
 * sends a message to read the order again or go back. Callbacks hold a lifetime token because the
 * item may be destroyed before they run.
 */
#include "UFrameOrderDeliveriesInfo.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryInfoPresentations.h"
#include "UDeliveryPictures.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameDeliveryAdditionalInfo.h"
#include "UFrameDeliveryCurrentStatus.h"
#include "UFrameParts.h"
#include "UFrmShowUntactImage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrders.h"
#include "USelfDeliveryStatusFlows.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <memory>

namespace {

// Design sizes at 96 DPI. An item.
constexpr int kItemTitleHeight = 44;
// Both graphs use this height, and ItemHeight and LayOut must go on adding up the same parts, or
// the last one is cut off.
constexpr int kItemGraphHeight = 86;
constexpr int kItemButtonHeight = 32;
constexpr int kItemButtonGap = 6;
constexpr int kItemSide = 16;
// The block.
constexpr int kBlockTitleHeight = 64;
constexpr int kBlockItemGap = 16;
constexpr int kBlockItemLeft = 22;
// Twice kBlockItemLeft (2 * 22 = 44), so that an item keeps the same margin on both sides; change
// the two together.
constexpr int kBlockItemNarrower = 44;
constexpr int kBlockPagesHeight = 52;
constexpr int kBlockContractHeight = 36;

// With a locale key the button keeps the key as well as its current text; without one it gets the
// fixed design text. It starts hidden, and LayOut gives hidden buttons no room. The name comes
// before the style here, the reverse of FrameParts::Make.
TFendixButton *ItemButton(QWidget *AParent, const char *AName, const char *AStyle, const char *AKey,
                          const char *ADesignText)
{
    auto *button = FrameParts::Make<TFendixButton>(AParent, AStyle, AName);
    if (AKey != nullptr)
        button->SetTextLocaleId(QLatin1String(AKey));
    button->SetText(AKey != nullptr ? LocaleText(QLatin1String(AKey))
                                    : QString::fromUtf8(ADesignText));
    button->hide();
    return button;
}

// A free function that takes only the id, so a callback can still ask for the read when its item
// no longer exists.
void AskOrderRead(double AOrderId)
{
    UmRefreshCurrentOrderDetail detail;
    detail.OrderId = AOrderId;
    WindowMessages::Send(detail);
}

} // namespace

// ---- An item

TFrameMultiDeliveryItem::TFrameMultiDeliveryItem(QWidget *AParent, TFendixFormAnalytic *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    using FrameParts::Make;
    panelTitle = Make<TFendixPanel>(this, "panels-background", "panelTitle");
    lblStatus = FrameParts::Label(panelTitle, "labels-body1-medium-black", "lblStatus");
    btnShowDetail = ItemButton(panelTitle, "btnShowDetail", "buttons-outlined-medium-primary",
                               nullptr, "상세보기");
    // The one button RefreshItem never hides; without this call it would stay hidden as ItemButton
    // left it.
    btnShowDetail->show();
    btnAction = ItemButton(panelTitle, "btnAction", "buttons-depressed-medium-primary",
                           "text.Orders.CurrentOrders.Start", nullptr);
    btnRiderMessage = ItemButton(panelTitle, "btnRiderMessage", "buttons-outlined-medium-primary",
                                 nullptr, "라이더 메시지");
    btnIsUntact = ItemButton(panelTitle, "btnIsUntact", "buttons-outlined-medium-primary",
                             "text.Orders.Commons.DropImage", nullptr);
    panelContent = Make<TFendixPanel>(this, "panels-background", "panelContent");
    FFrameAdditionalInfo = TFrameDeliveryAdditionalInfo::Attach(panelContent);
    FFrameAgencyGraph = TFrameDeliveryCurrentStatus::Attach(panelContent);
    FFrameSelfGraph = TFrameSelfDeliveryCurrentStatus::Attach(panelContent);

    connect(btnShowDetail, &TFendixButton::Clicked, this,
            &TFrameMultiDeliveryItem::actShowDetailExecute);
    connect(btnRiderMessage, &TFendixButton::Clicked, this,
            &TFrameMultiDeliveryItem::actRiderMessageExecute);
    connect(btnIsUntact, &TFendixButton::Clicked, this,
            &TFrameMultiDeliveryItem::actIsUntactExecute);
    // One button serves both steps. The action is looked up at the press, so RefreshItem can
    // change the step without reconnecting anything, and a view with no action makes the press do
    // nothing.
    connect(btnAction, &TFendixButton::Clicked, this, [this] {
        if (FView.Action == TMultiDeliveryAction::Departure)
            actDepartureExecute();
        else if (FView.Action == TMultiDeliveryAction::Arrived)
            actArrivedExecute();
    });
}

TFrameMultiDeliveryItem *TFrameMultiDeliveryItem::Attach(QWidget *AParent,
                                                         TFendixFormAnalytic *AOwnerForm)
{
    auto *item = CreateForm<TFrameMultiDeliveryItem>(AParent, AOwnerForm);
    item->show();
    return item;
}

// Returns 0 while the item shows no delivery.
double TFrameMultiDeliveryItem::DeliveryId() const
{
    return FDelivery != nullptr ? FDelivery->GetDeliveryId() : 0;
}

// Keeps both pointers without copying, so they must stay valid until the next call. Everything
// optional is hidden and the view reset first, so nothing of the previous delivery remains when
// either pointer is null or the new delivery shows fewer parts.
void TFrameMultiDeliveryItem::RefreshItem(const TOrder *AOrder, const TDelivery *ADelivery,
                                          bool AReadOnly)
{
    FOrder = AOrder;
    FDelivery = ADelivery;
    FReadOnly = AReadOnly;
    FView = TMultiDeliveryItemView();
    lblStatus->SetText(QString());
    FFrameAdditionalInfo->hide();
    FFrameAgencyGraph->hide();
    FFrameSelfGraph->hide();
    btnAction->hide();
    btnRiderMessage->hide();
    btnIsUntact->hide();
    if (FOrder != nullptr && FDelivery != nullptr) {
        FView = BuildMultiDeliveryItemView(*FDelivery, AReadOnly);
        lblStatus->SetText(LocaleText(FView.StatusKey));
        if (FView.Action != TMultiDeliveryAction::None) {
            const QString key = FView.Action == TMultiDeliveryAction::Departure
                                    ? QStringLiteral("text.Orders.CurrentOrders.Start")
                                    : QStringLiteral("text.Orders.CurrentOrders.Arrived");
            btnAction->SetTextLocaleId(key);
            btnAction->SetText(LocaleText(key));
            btnAction->show();
        }
        btnRiderMessage->setVisible(FView.ShowRiderMessage);
        btnIsUntact->setVisible(FView.ShowDropImage);
        // An item shows either the agency's line and graph or the store's own graph, never both
        // graphs.
        if (FView.ShowAgencyParts) {
            FFrameAdditionalInfo->RefreshInfo(FDelivery);
            FFrameAdditionalInfo->show();
            FFrameAgencyGraph->RefreshOrders(FOrder, FDelivery);
            FFrameAgencyGraph->show();
        } else {
            FFrameSelfGraph->RefreshOrders(FOrder, FDelivery);
            FFrameSelfGraph->show();
        }
    }
    UpdateEnabled();
    // The height must be set after the parts are shown or hidden, since ItemHeight reads that.
    // LayOut is called as well because a resize to the same size brings no resize event, though
    // the buttons may have changed.
    resize(width(), ItemHeight());
    LayOut();
}

int TFrameMultiDeliveryItem::ItemHeight() const
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    int height = px(kItemTitleHeight);
    // isHidden looks at the part's own flag. isVisible would also be false while any parent is
    // hidden, and the item would measure too short. With only the store's own graph the height is
    // 44 + 86 = 130 at 96 DPI.
    if (!FFrameAdditionalInfo->isHidden())
        height += px(TFrameDeliveryAdditionalInfo::kDesignHeight);
    if (!FFrameAgencyGraph->isHidden())
        height += px(kItemGraphHeight);
    if (!FFrameSelfGraph->isHidden())
        height += px(kItemGraphHeight);
    return height;
}

void TFrameMultiDeliveryItem::SetDataUpdating(bool AValue)
{
    // An unchanged value stops here, so the page's shared busy state is not touched again by an
    // item that had nothing running.
    if (AValue == FDataUpdating)
        return;
    FDataUpdating = AValue;
    // The cast gives null both for another kind of owner and for one already destroyed; the item
    // then keeps the busy state to itself.
    if (auto *page = qobject_cast<TFrameCurrentOrderDetailMain *>(FOwnerForm.data()))
        page->SetDataUpdating(AValue);
    UpdateEnabled();
}

// Kept apart from FDataUpdating so that the page becoming idle does not release an item whose own
// action still runs.
void TFrameMultiDeliveryItem::SetPageBusy(bool AValue)
{
    FPageBusy = AValue;
    UpdateEnabled();
}

// Only the step and detail buttons wait for idle. The rider message and photo buttons are left
// alone, and their handlers do not check the busy state either.
void TFrameMultiDeliveryItem::UpdateEnabled()
{
    const bool idle = FOrder != nullptr && !FDataUpdating && !FPageBusy;
    btnAction->setEnabled(idle);
    btnShowDetail->setEnabled(idle);
}

// AOrderId is the order the action began with; FOrder may be another one by now. With AGoBack no
// read is requested, even when the item has stopped showing that order: the call then only ends
// the busy state.
void TFrameMultiDeliveryItem::FlowEnded(double AOrderId, bool AGoBack)
{
    SetDataUpdating(false);
    if (AGoBack) {
        // Only from the page that still shows the order: the resolve guide opens once the
        // agency's hub phone is read, and staff may have moved on meanwhile.
        if (isVisible() && FOrder != nullptr && FOrder->GetOrderId() == AOrderId)
            WindowMessages::Send(UmGoBack{});
        return;
    }
    AskOrderRead(AOrderId);
}

// ---- The actions

void TFrameMultiDeliveryItem::actDepartureExecute()
{
    RunSelfStep(TDeliveriesStatus::dsPickupFinished);
}

void TFrameMultiDeliveryItem::actArrivedExecute()
{
    RunSelfStep(TDeliveriesStatus::dsDropFinished);
}

void TFrameMultiDeliveryItem::RunSelfStep(TDeliveriesStatus AStatus)
{
    // The buttons are disabled while busy, but the public action methods can also be called
    // directly, so the state is checked again here.
    if (FOrder == nullptr || FDelivery == nullptr || FDataUpdating || FPageBusy)
        return;
    // A read of the order meanwhile may list the delivery in another item: the mark still holds
    // a second press there until the step has ended.
    std::shared_ptr<TOrderActionMark> mark = TOrderActionMark::TakeForPress(
        FOrder->GetOrderId(), QStringLiteral("ORDER_DETAIL_ACTION_BUSY"),
        AStatus == TDeliveriesStatus::dsPickupFinished ? QStringLiteral("Departure")
                                                       : QStringLiteral("Arrival"));
    // No mark means the press is not to be carried out; leaving before SetDataUpdating keeps the
    // item from staying busy with nothing to end it.
    if (!mark)
        return;
    std::shared_ptr<TOrder> order = OrderWorkingCopy(*FOrder);
    // Looked up by id in the copy, because FDelivery belongs to the page's order, which may be
    // replaced while the flow runs.
    TDelivery *delivery = order->Deliveries().GetDelivery(FDelivery->GetDeliveryId());
    const double orderId = order->GetOrderId();
    // Must come before the flow starts: if the flow ended at once, its callback would clear the
    // state first and setting it afterwards would leave the item busy.
    SetDataUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The captured mark is held for as long as the callback exists. The flow's result is ignored,
    // so the order is read again whether the step succeeded or not. The token is tested before any
    // member is used.
    RunSelfDeliveryStatusFlow(order, delivery, AStatus, [this, alive, orderId, mark](bool) {
        if (alive.IsAlive())
            FlowEnded(orderId);
        else
            AskOrderRead(orderId);
    });
}

void TFrameMultiDeliveryItem::actRiderMessageExecute()
{
    if (FOrder == nullptr || FDelivery == nullptr)
        return;
    OpenRiderMessage(*FOrder, FDelivery->GetDeliveryId());
}

void TFrameMultiDeliveryItem::actIsUntactExecute()
{
    if (FOrder == nullptr || FDelivery == nullptr)
        return;
    // The photo popup opens over the form that holds this list.
    TFendixFormAnalytic *caller = nullptr;
    // Starts at the parent, so the item itself is never chosen, and stops at the nearest ancestor
    // that matches; with none the caller stays null.
    for (QWidget *w = parentWidget(); w != nullptr && caller == nullptr; w = w->parentWidget())
        caller = dynamic_cast<TFendixFormAnalytic *>(w);
    TFrmShowUntactImage::Execute(caller, FDelivery->GetDeliveryId(), FDelivery->GetDropImageUrl(),
                                 FDelivery->GetCreatedAt());
}

void TFrameMultiDeliveryItem::actShowDetailExecute()
{
    if (FOrder == nullptr || FDelivery == nullptr || FDataUpdating || FPageBusy)
        return;
    // The popup and the flow after it work on their own copy: the page may read its order again
    // meanwhile.
    std::shared_ptr<TOrder> order = OrderWorkingCopy(*FOrder);
    TDelivery *delivery = order->Deliveries().GetDelivery(FDelivery->GetDeliveryId());
    // Leaves before the busy state is set, so there is nothing to undo.
    if (delivery == nullptr)
        return;
    const double orderId = order->GetOrderId();
    TFendixFormAnalytic *caller = FOwnerForm.data();
    const bool readOnly = FReadOnly;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    SetDataUpdating(true);
    const TModalResult result =
        DeliveryPopups().ShowDeliveryDetail(caller, *order, *delivery, readOnly);
    // The item may have been destroyed while the popup was open, so no member may be touched
    // before this check. The popup's result is then dropped and no flow starts.
    if (!alive.IsAlive())
        return;
    // The common end of the flows below. If the item is gone, a normal end still asks for the
    // read, while a go-back does nothing, since there is no page left to leave from here.
    const auto ended = [this, alive, orderId](bool AGoBack) {
        if (alive.IsAlive())
            FlowEnded(orderId, AGoBack);
        else if (!AGoBack)
            AskOrderRead(orderId);
    };
    const auto done = [ended](TOrder &, TDelivery &) { ended(false); };
    TCommonOrderActionsUIHandler &flows = CommonOrderActionsUIHandler();
    bool started = false;
    switch (result) {
    case ModalResults::mrChangeToAgencyDelivery:
        started = flows.HandleChangeDelivery(caller, order, delivery, done, done);
        break;
    case ModalResults::mrResolveDelivery:
        // The only flow that can end by leaving the page: its middle callback passes true to
        // ended, the other two ask for a read like the rest.
        started = flows.HandleResolveDelivery(
            caller, order, delivery, done, [ended](TOrder &) { ended(true); }, done);
        break;
    case ModalResults::mrCancelDelivery:
        started = flows.HandleCancelDelivery(order, delivery, done, done);
        break;
    default:
        break;
    }
    // Covers a popup closed with any other result and a flow that did not start; the order is read
    // again then too. A flow that returns true must later call one of its callbacks, otherwise the
    // item stays busy.
    if (!started)
        FlowEnded(orderId);
}

// ---- Layout of an item

void TFrameMultiDeliveryItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameMultiDeliveryItem::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    panelTitle->setGeometry(0, 0, w, px(kItemTitleHeight));
    // The buttons from the right edge: detail, photo, chat, action.
    int right = w;
    const int top = (px(kItemTitleHeight) - px(kItemButtonHeight)) / 2;
    // Each shown button takes its text width plus 16 on either side, and the next one starts 6
    // further left. In a 600 wide item at 96 DPI, a single button with a 60 wide text is 92 wide
    // and starts at 508; right ends at 502 and the status label gets 496.
    for (TFendixButton *button : {btnShowDetail, btnIsUntact, btnRiderMessage, btnAction}) {
        if (button->isHidden())
            continue;
        const int bw = FrameParts::TextWidth(button, button->Text()) + px(2 * kItemSide);
        right -= bw;
        button->setGeometry(right, top, bw, px(kItemButtonHeight));
        right -= px(kItemButtonGap);
    }
    lblStatus->setGeometry(0, 0, qMax(0, right - px(kItemButtonGap)), px(kItemTitleHeight));
    int y = 0;
    // The parts below are children of this panel, so their y starts at 0 and not below the title.
    panelContent->setGeometry(0, px(kItemTitleHeight), w, qMax(0, height() - px(kItemTitleHeight)));
    if (!FFrameAdditionalInfo->isHidden()) {
        FFrameAdditionalInfo->setGeometry(0, y, w, px(TFrameDeliveryAdditionalInfo::kDesignHeight));
        y += px(TFrameDeliveryAdditionalInfo::kDesignHeight);
    }
    for (QWidget *graph :
         {static_cast<QWidget *>(FFrameAgencyGraph), static_cast<QWidget *>(FFrameSelfGraph)}) {
        if (graph->isHidden())
            continue;
        graph->setGeometry(0, y, w, px(kItemGraphHeight));
        y += px(kItemGraphHeight);
    }
}

// ---- The block

TFrameOrderDeliveriesInfo::TFrameOrderDeliveriesInfo(QWidget *AParent,
                                                     TFendixFormAnalytic *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    using FrameParts::Make;
    panelTitle = Make<TFendixPanel>(this, "panels-background", "panelTitle");
    lblDeliveryTitle = FrameParts::Label(panelTitle, "labels-subtitle1", "lblDeliveryTitle");
    lblDeliveryCount =
        FrameParts::Label(panelTitle, "labels-captions-regular-grey", "lblDeliveryCount");
    lblTotalDeliveryPrice =
        FrameParts::Label(panelTitle, "labels-body1-medium-black", "lblTotalDeliveryPrice");
    lblTotalDeliveryPrice->SetAlignment(TAlignment::taRightJustify);
    panelList = Make<TFendixPanel>(this, "panels-background", "panelList");
    panelBottom = Make<TFendixPanel>(this, "panels-background", "panelBottom");
    panelPages = Make<TFendixPanel>(panelBottom, "panels-background", "panelPages");
    pageDeliveries = new TFendixPagination(panelPages);
    pageDeliveries->setObjectName(QStringLiteral("pageDeliveries"));
    pageDeliveries->SetStyleIdPagingButton(QStringLiteral("buttons-pagination-paging"));
    pageDeliveries->SetStyleIdPagePanel(QStringLiteral("buttons-pagination-paging"));
    pageDeliveries->SetStyleIdPageNumber(QStringLiteral("buttons-pagination"));
    pageDeliveries->SetButtonWidth(32);
    pageDeliveries->SetButtonMargin(6);
    pageDeliveries->SetContentAlignment(TAlignment::taCenter);
    pageDeliveries->SetImageCollection(PagingPictures());
    pageDeliveries->SetImageIndexPrev(0);
    pageDeliveries->SetImageIndexPrevDisabled(0);
    pageDeliveries->SetImageIndexNext(1);
    pageDeliveries->SetImageIndexNextDisabled(1);
    pageDeliveries->SetImageIndexDot(2);
    panelCancelContract =
        Make<TFendixPanel>(panelBottom, "panels-background", "panelCancelContract");
    lblCancelContract =
        FrameParts::Label(panelCancelContract, "labels-captions-regular-grey", "lblCancelContract");
    lblCancelContract->SetAlignment(TAlignment::taCenter);
    // A page turn refills the block from the order it already holds, without a read from the
    // server. The index already shown is ignored.
    connect(pageDeliveries, &TFendixPagination::PageIndexChanged, this, [this](int APage) {
        if (FOrder != nullptr && APage != FPageIndex)
            RefreshContents(FOrder, APage, FReadOnly);
    });
}

TFrameOrderDeliveriesInfo *TFrameOrderDeliveriesInfo::Attach(QWidget *AParent,
                                                             TFendixFormAnalytic *AOwnerForm)
{
    auto *block = CreateForm<TFrameOrderDeliveriesInfo>(AParent, AOwnerForm);
    // Starts hidden, and RefreshContents shows only the panels inside, so the caller has to show
    // the block itself.
    block->hide();
    return block;
}

// Hides all panels and items, then shows again just what the order needs. A null order leaves the
// block at its title's height and keeps FPageIndex, so a later call with a negative index starts
// from the same page.
void TFrameOrderDeliveriesInfo::RefreshContents(TOrder *AOrder, int APageIndex, bool AReadOnly)
{
    FOrder = AOrder;
    FReadOnly = AReadOnly;
    panelList->hide();
    panelBottom->hide();
    panelPages->hide();
    panelCancelContract->hide();
    for (TFrameMultiDeliveryItem *item : FFrameList)
        item->hide();
    if (FOrder == nullptr) {
        LayOut();
        return;
    }
    const std::unique_ptr<TDeliveryList> list = FOrder->Deliveries().GetListSortedByStatus();
    const TDeliveriesTitle title = BuildDeliveriesTitle(*FOrder);
    lblDeliveryTitle->SetText(title.Title);
    lblDeliveryCount->SetText(title.Counts);
    lblTotalDeliveryPrice->SetText(title.Total);

    const TDeliveriesPage page =
        DeliveriesPage(list->Count(), APageIndex >= 0 ? APageIndex : FPageIndex);
    // Stores the page that DeliveriesPage returned and not the one asked for, as the two may
    // differ when the number of deliveries has changed.
    FPageIndex = page.PageIndex;
    FPageCount = page.PageCount;
    {
        // Keeps a PageIndexChanged raised by these two calls from starting another refill inside
        // this one.
        const QSignalBlocker quiet(pageDeliveries);
        pageDeliveries->SetPageCount(page.PageCount);
        pageDeliveries->SetPageIndex(page.PageIndex);
    }
    panelPages->setVisible(page.PageCount > 1);
    // Items are reused by their position on the page and created only when the page needs more
    // than exist; surplus ones stay hidden. With First 2 and Count 1, item 0 shows list entry 2.
    for (int i = 0; i < page.Count; ++i) {
        if (i >= FFrameList.size())
            FFrameList.append(TFrameMultiDeliveryItem::Attach(panelList, FOwnerForm.data()));
        TFrameMultiDeliveryItem *item = FFrameList[i];
        // A newly created item starts as not busy, so it has to be told when the page is.
        item->SetPageBusy(FDataUpdating);
        item->show();
        item->RefreshItem(FOrder, list->GetItem(page.First + i), AReadOnly);
    }
    panelList->show();
    const QString hint = CancelContractText(*FOrder);
    lblCancelContract->SetText(hint);
    panelCancelContract->setVisible(!hint.isEmpty());
    // Both children must be set before this line. isHidden is needed here: panelBottom is itself
    // still hidden, so isVisible would be false for both and the panel would never show.
    panelBottom->setVisible(!panelPages->isHidden() || !panelCancelContract->isHidden());
    LayOut();
}

void TFrameOrderDeliveriesInfo::HideContents()
{
    hide();
    RefreshContents(nullptr, -1, FReadOnly);
}

// The value is stored as well as passed on, so that items created by a later refresh receive it
// too.
void TFrameOrderDeliveriesInfo::SetDataUpdating(bool AValue)
{
    FDataUpdating = AValue;
    for (TFrameMultiDeliveryItem *item : FFrameList)
        item->SetPageBusy(AValue);
}

bool TFrameOrderDeliveriesInfo::PagesShown() const
{
    return !panelPages->isHidden() && !panelBottom->isHidden();
}

QList<TFrameMultiDeliveryItem *> TFrameOrderDeliveriesInfo::VisibleItems() const
{
    // Tests the items' own flag, so the answer is the same while the page around the block is not
    // on screen.
    QList<TFrameMultiDeliveryItem *> items;
    for (TFrameMultiDeliveryItem *item : FFrameList)
        if (!item->isHidden())
            items.append(item);
    return items;
}

void TFrameOrderDeliveriesInfo::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameOrderDeliveriesInfo::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    panelTitle->setGeometry(0, 0, w, px(kBlockTitleHeight));
    const int side = px(kBlockItemLeft);
    const int inner = qMax(0, w - 2 * side);
    // The total (with its VAT, the longer text) takes what the title's text leaves of the row.
    const int titleWidth = qMin(FrameParts::TextWidth(lblDeliveryTitle), inner / 2);
    const int totalLeft = side + titleWidth + px(8);
    lblDeliveryTitle->setGeometry(side, px(8), titleWidth, px(28));
    lblTotalDeliveryPrice->setGeometry(totalLeft, px(8), qMax(0, side + inner - totalLeft), px(28));
    lblDeliveryCount->setGeometry(side, px(36), inner, px(20));
    int top = 0;
    for (TFrameMultiDeliveryItem *item : FFrameList) {
        if (item->isHidden())
            continue;
        item->setGeometry(px(kBlockItemLeft), top, qMax(0, w - px(kBlockItemNarrower)),
                          item->ItemHeight());
        // The gap is added after the last item too, which separates the list from the bottom
        // panel. Two items of 130 give 2 * (130 + 16) = 292.
        top += item->ItemHeight() + px(kBlockItemGap);
    }
    panelList->setGeometry(0, px(kBlockTitleHeight), w, top);
    int bottom = 0;
    if (!panelPages->isHidden()) {
        panelPages->setGeometry(0, bottom, w, px(kBlockPagesHeight));
        // The 16 taken off are the 8 above and the 8 below the control, leaving it 36 of the 52.
        pageDeliveries->setGeometry(side, px(8), inner, px(kBlockPagesHeight - 16));
        bottom += px(kBlockPagesHeight);
    }
    if (!panelCancelContract->isHidden()) {
        panelCancelContract->setGeometry(0, bottom, w, px(kBlockContractHeight));
        lblCancelContract->setGeometry(side, 0, inner, px(kBlockContractHeight));
        bottom += px(kBlockContractHeight);
    }
    panelBottom->setGeometry(0, px(kBlockTitleHeight) + top, w, bottom);
    const int height = px(kBlockTitleHeight) + (panelList->isHidden() ? 0 : top)
                       + (panelBottom->isHidden() ? 0 : bottom);
    // The resize can bring LayOut back through resizeEvent; the height matches by then, so the
    // repetition stops there. The signal comes after the resize, so a receiver reads the new
    // height. With 292 of items and the page turns it is 64 + 292 + 52 = 408.
    if (height != this->height()) {
        resize(w, height);
        emit HeightChanged();
    }
}
