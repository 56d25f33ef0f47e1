/*
 * Shows an order's product lines as a scrolling list and lets them be edited on a working copy, so
 * the order itself changes only when Finish runs. SetOrder fills the copy; adding, deleting or
 * choosing options changes it, and Redraw and Recalculate then bring the line frames and totals up
 * to date. Choosing options first reads the store product asynchronously, and FLoading blocks
 * another selection and Finish until the reply is handled. The order is reached through Order(),
 * which checks its lifetime token, because it can be destroyed while this frame still points to
 * it. Line frames are pooled and reused, so a frame stands for an index and not for a fixed line.
 */
#include "UFrameEditOrderProducts.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameOrderProductItem.h"
#include "UFrameParts.h"
#include "UFrmConfirmChangedProducts.h"
#include "UFrmModifyPrice.h"
#include "UFrmSelectOrderProductOptions.h"
#include "UFrmToastMessage.h"
#include "UGuiThreadCalls.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UOrderProductsPickerRules.h"
#include "UOrders.h"
#include "UStoreProducts.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

namespace {

// Design sizes at 96 DPI.
constexpr int kEditSide = 16;
// The header's contents add up within this height: 16 above the title, 28 for the title, a gap of
// 12 and 28 for the totals make 84, leaving 12 below.
constexpr int kEditHeaderHeight = 96;
constexpr int kEditTitleTop = 16;
constexpr int kEditTitleHeight = 28;
constexpr int kEditTotalHeight = 28;
constexpr int kEditLineGap = 8;
constexpr int kEditScrollWidth = 8;
constexpr int kEditBottomHeight = 80;
constexpr int kEditFinishHeight = 52;

// The widget AChild is AParent or lies inside it.
bool Inside(const QWidget *AChild, const QWidget *AParent)
{
    // Climbs the parent chain, beginning with AChild itself. A null AChild gives false.
    for (const QWidget *w = AChild; w != nullptr; w = w->parentWidget())
        if (w == AParent)
            return true;
    return false;
}

} // namespace

TFrameEditOrderProducts::TFrameEditOrderProducts(QWidget *AParent, TFendixFormAnalytic *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm), FEditType(TEditType::edtSelect),
      FModifyType(TOrderModifyType::omtNone), FOrderProducts(std::make_unique<TOrderProductList>())
{
    using FrameParts::Make;
    setObjectName(QStringLiteral("FrameEditOrderProducts"));
    panelHeader = Make<TFendixPanel>(this, "panels-background", "panelHeader");
    lblTitle = FrameParts::Label(panelHeader, "labels-subtitle1", "lblTitle",
                                 "text.Orders.CreateOrders.SelectedMenu", "선택한 메뉴");
    lblTotalCount = FrameParts::Label(panelHeader, "labels-body2-medium-grey", "lblTotalCount");
    lblTotalPrice = FrameParts::Label(panelHeader, "labels-h2", "lblTotalPrice");
    lblTotalPrice->SetAlignment(TAlignment::taRightJustify);
    sbProducts = Make<TFendixPanel>(this, "panels-background", "sbProducts");
    // The filter lets a drag or the wheel scroll the list over its empty area; each line frame
    // gets the same filter when it is created.
    sbProducts->installEventFilter(this);
    sbVert = MakeScrollBar(this);
    connect(sbVert, &QScrollBar::valueChanged, this, [this](int AValue) {
        // ScrollTo stores the position before it moves the bar, so the signal caused by its own
        // setValue finds the values equal and does not scroll again.
        if (AValue != FScrollPosition)
            ScrollTo(AValue);
    });
    panelCover = Make<TFendixPanel>(this, "panels-background", "panelCover");
    panelCover->hide();
    panelBottom = Make<TFendixPanel>(this, "panels-background", "panelBottom");
    btnFinish = Make<TFendixButton>(panelBottom, "buttons-depressed-large-primary", "btnFinish");
    btnFinish->SetTextLocaleId(QStringLiteral("text.Orders.CreateOrders.SelectFinish"));
    btnFinish->SetText(QStringLiteral("선택 완료"));
    connect(btnFinish, &TFendixControl::Clicked, this, [this] { Finish(); });
}

// Defined in this file because destroying the unique_ptr members needs their complete types.
TFrameEditOrderProducts::~TFrameEditOrderProducts() = default;

void TFrameEditOrderProducts::ClearContents()
{
    // Replacing the list drops the old lines, so a product read still under way finds its line
    // gone when it returns. Only the state changes here; the frames follow at the next Redraw,
    // which SetOrder runs.
    FOrderProducts = std::make_unique<TOrderProductList>();
    FSelectedIndex = -1;
    FScrollPosition = 0;
    FLoading = false;
}

void TFrameEditOrderProducts::SetOrder(TOrder *AOrder, TEditType AEditType,
                                       TOrderModifyType AModifyType,
                                       const std::optional<TComplexSplit> &APaid)
{
    // Clearing comes first so that the selection, scroll position and loading flag of the previous
    // order do not carry over to the new one.
    ClearContents();
    FOrder = AOrder;
    // The token is taken together with the pointer. Order() tests it before handing the pointer
    // out, so FOrder should not be used directly elsewhere.
    FOrderAlive = AOrder != nullptr ? AOrder->LifetimeToken() : TLifetimeToken::Of(nullptr);
    FEditType = AEditType;
    FModifyType = AModifyType;
    FPaid = APaid;
    // Without an order, or with one that has no lines, the new empty list from ClearContents stays
    // in place.
    if (AOrder != nullptr && AOrder->OrderProducts().Count() > 0)
        FOrderProducts->FromModel(AOrder->OrderProducts(), TAssignOp::aoCopy);
    Recalculate();
    Redraw();
}

TOrder *TFrameEditOrderProducts::Order() const
{
    // The sheet may go while the picker shows (a logout, a caller-ID call replacing it).
    return FOrder != nullptr && FOrderAlive.IsAlive() ? FOrder : nullptr;
}

void TFrameEditOrderProducts::AddProduct(const TStoreProduct &AProduct)
{
    // The product goes into the working copy only; the order does not have it until Finish.
    FOrderProducts->AddFromStoreProduct(AProduct);
    Redraw();
    Recalculate();
}

void TFrameEditOrderProducts::Recalculate()
{
    // Both totals come from the working copy, so they run ahead of the order while there are
    // unfinished edits. The line frames also trigger this through their Recalculated signal,
    // without a redraw.
    lblTotalCount->SetText(
        AmountText(QStringLiteral("text.Orders.CreateOrders.OrderProductTotalCount"),
                   {FOrderProducts->Count()}));
    lblTotalPrice->SetText(CurrencyText(FOrderProducts->TotalPrice()));
}

void TFrameEditOrderProducts::Redraw()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // All pooled frames are hidden first, and the loop shows one for each line. After a deletion
    // the surplus frames stay hidden in the pool for later use.
    for (TFrameOrderProductItem *frame : FFrameOrderProductItemList)
        frame->hide();
    // The cover lies over the list while frames are resized and moved, so the steps in between are
    // not seen.
    panelCover->show();
    panelCover->raise();
    // Room for the scroll bar and a gap of 4 is kept even when the bar is hidden, so lines do not
    // change width when it appears.
    const int lineWidth = qMax(0, sbProducts->width() - px(kEditScrollWidth) - px(4));
    int running = 0;
    FLineTops.clear();
    for (int i = 0; i < FOrderProducts->Count(); ++i) {
        if (i >= FFrameOrderProductItemList.size()) {
            auto *frame = CreateForm<TFrameOrderProductItem>(sbProducts);
            frame->installEventFilter(this);
            // The handlers use the index sent with the signal. A captured one is not needed, as
            // RefreshProduct gives the frame its current index on each redraw.
            connect(frame, &TFrameOrderProductItem::SelectOrderProduct, this,
                    [this](int AIndex) { SelectOrderProduct(AIndex); });
            connect(frame, &TFrameOrderProductItem::DeleteOrderProduct, this,
                    [this](int AIndex) { DeleteOrderProduct(AIndex); });
            connect(frame, &TFrameOrderProductItem::DeleteOrderProductOption, this,
                    [this](int AIndex, TOrderProductOption *AOption) {
                        DeleteOrderProductOption(AIndex, AOption);
                    });
            connect(frame, &TFrameOrderProductItem::Recalculated, this, [this] { Recalculate(); });
            FFrameOrderProductItemList.append(frame);
        }
        TFrameOrderProductItem *frame = FFrameOrderProductItemList[i];
        TOrderProduct *line = FOrderProducts->GetItem(i);
        // The width is set before the refresh and the height is read after it, so any height
        // change made by the refresh counts for the next line's top.
        frame->resize(lineWidth, frame->height());
        frame->SetSelected(i == FSelectedIndex);
        frame->RefreshProduct(i, line, line->OrderProductOptions().Count() > 0);
        // Tops are kept in unscrolled coordinates. Frames of 60 and 80 pixels with a gap of 8 get
        // tops 0 and 68, and the content height becomes 156, the gap after the last line included.
        FLineTops.append(running);
        frame->show();
        running += frame->height() + px(kEditLineGap);
    }
    FContentHeight = running;
    const int box = sbProducts->height();
    sbVert->setVisible(FContentHeight > box);
    sbVert->SetPageSize(box);
    sbVert->SetMax(qMax(0, FContentHeight - 1));
    // Applies the old position again under the new limit. After lines were removed, position 90
    // with content 156 and a box of 100 becomes 56.
    ScrollTo(FScrollPosition);
    panelCover->hide();
}

void TFrameEditOrderProducts::ScrollTo(int APosition)
{
    // Content shorter than the box gives an upper limit of 0, which pins the list to the top.
    FScrollPosition = qBound(0, APosition, qMax(0, FContentHeight - sbProducts->height()));
    if (sbVert->value() != FScrollPosition)
        sbVert->setValue(FScrollPosition);
    PlaceLines();
}

void TFrameEditOrderProducts::PlaceLines()
{
    // Both sizes are checked because the pool can hold more frames than there are lines.
    for (int i = 0; i < FLineTops.size() && i < FFrameOrderProductItemList.size(); ++i) {
        TFrameOrderProductItem *frame = FFrameOrderProductItemList[i];
        frame->move(0, FLineTops[i] - FScrollPosition);
    }
}

QList<TFrameOrderProductItem *> TFrameEditOrderProducts::ShownLines() const
{
    QList<TFrameOrderProductItem *> shown;
    // isHidden tells whether the frame itself was hidden; isVisible would also be false for each
    // line while the page is not on screen.
    for (TFrameOrderProductItem *frame : FFrameOrderProductItemList)
        if (!frame->isHidden())
            shown.append(frame);
    return shown;
}

void TFrameEditOrderProducts::SelectOrderProduct(int AIndex)
{
    // A second selection is refused during a read, since it would replace the product the running
    // read is filling.
    if (AIndex < 0 || AIndex >= FOrderProducts->Count() || FLoading)
        return;
    // The line is marked before the read begins, and it stays marked even if it has no options or
    // the read fails.
    FSelectedIndex = AIndex;
    for (int i = 0; i < FFrameOrderProductItemList.size(); ++i)
        FFrameOrderProductItemList[i]->SetSelected(i == AIndex);
    TOrderProduct *line = FOrderProducts->GetItem(AIndex);
    // A line of no menu item (a delivery tip, a temporary amount) has no options to choose.
    if (line->GetStoreProductId() <= 0)
        return;
    FLoading = true;
    FReadProduct = std::make_unique<TStoreProduct>();
    TStoreProduct *product = FReadProduct.get();
    // The line is followed, not its place: a line deleted meanwhile moves the ones after it, and
    // a deleted line has no options to choose.
    const TLifetimeToken lineAlive = line->LifetimeToken();
    product->ReadStoreProductAsync(
        line->GetStoreProductId(),
        [this, product, line, lineAlive](TObject *) {
            // The chooser runs after the reply's own handling has returned.
            CallLater(this, [this, product, line, lineAlive] {
                // Cleared before the checks below, or a reply for a deleted line would return
                // early and leave the frame blocked.
                FLoading = false;
                // The reply counts only if its product is still the current one and its line is
                // both alive and in the list. The token is tested first because a new line could
                // occupy the address of a deleted one.
                if (product != FReadProduct.get() || !lineAlive.IsAlive()
                    || FOrderProducts->IndexOf(line) < 0)
                    return;
                if (product->OptionMappings().Count() > 0)
                    TFrmSelectOrderProductOptions::Execute(FOwnerForm, product->OptionMappings(),
                                                           *line);
                // Released only after the chooser is done, because the option mappings shown there
                // belong to this product.
                FReadProduct.reset();
                Redraw();
                Recalculate();
            });
        },
        [this](TObject *, int, const TGqlErrors &, const QString &) {
            // A failed read has to lift the block too, or neither a selection nor Finish would
            // work again.
            FLoading = false;
            TFrmToastMessage::ShowToast(
                nullptr, LocaleText(QStringLiteral("errors.store-product.read-error")),
                TToastType::totWarning);
        });
}

void TFrameEditOrderProducts::DeleteOrderProduct(int AIndex)
{
    if (AIndex < 0 || AIndex >= FOrderProducts->Count())
        return;
    // Deleting shifts the lines behind it, so a kept index could mark a different line.
    FSelectedIndex = -1;
    FOrderProducts->DeleteItem(FOrderProducts->GetItem(AIndex));
    Redraw();
    Recalculate();
}

void TFrameEditOrderProducts::DeleteOrderProductOption(int AIndex, TOrderProductOption *AOption)
{
    if (AIndex < 0 || AIndex >= FOrderProducts->Count() || AOption == nullptr)
        return;
    TOrderProduct *line = FOrderProducts->GetItem(AIndex);
    line->OrderProductOptions().DeleteItem(AOption);
    // The line stores its total, so it is computed again once the option is gone and before the
    // totals are shown.
    line->SetTotalPrice(line->CalculateTotalPrice());
    Redraw();
    Recalculate();
}

bool TFrameEditOrderProducts::CanRemoveFrame()
{
    const TOrder *order = Order();
    // With no live order or no difference there is nothing to lose, and the page may go without a
    // question. Otherwise the answer to the confirmation decides.
    if (order == nullptr || FOrderProducts->Equals(&order->OrderProducts()))
        return true;
    return TFrmConfirmChangedProducts::Execute(FOwnerForm);
}

void TFrameEditOrderProducts::Finish()
{
    TOrder *order = Order();
    // Finishing waits for a product read, because its chooser may still change a line.
    if (order == nullptr || FLoading)
        return;
    using namespace OrderProductsPicker;
    switch (FEditType) {
    case TEditType::edtCreate: {
        // The edited lines are put on the sheet first, then it is sent for saving, and only then
        // does the page go back and show the sheet again. Saving earlier would send it without the
        // edits.
        FinishSheet(*order, *FOrderProducts);
        UmSaveNewOrders save;
        save.Order = order;
        WindowMessages::Send(save);
        TOrder *sheet = order;
        WindowMessages::Send(UmGoBack());
        UmShowCreateOrders show;
        show.Order = sheet;
        show.MoveToSelectedPage = true;
        WindowMessages::Send(show);
        break;
    }
    case TEditType::edtModify: {
        // What the order was paid by as read: a price popup on the page may have changed it.
        const TComplexSplit paid = FPaid.value_or(PaidSplit(*order));
        // The price popup works on a separate copy, so cancelling it leaves both the order and the
        // working list as they were.
        TOrder copy;
        PrepareChangedOrderCopy(copy, *order, *FOrderProducts, paid);
        // The lifetime is checked after the popup closes, since the order may have gone while it
        // was open.
        if (!TFrmModifyPrice::Execute(FOwnerForm, copy, paid) || Order() != order)
            return;
        order->FromModel(copy, TAssignOp::aoCopy);
        // The working list is brought level with the order, so that CanRemoveFrame finds no
        // difference and asks nothing about edits just accepted.
        FOrderProducts->FromModel(copy.OrderProducts(), TAssignOp::aoCopy);
        // The id is read before going back, so the message that follows does not depend on the
        // order still being there.
        const double orderId = order->GetOrderId();
        WindowMessages::Send(UmGoBack());
        UmModifyOrderDetails modify;
        modify.OrderId = orderId;
        modify.ModifyType = FModifyType;
        WindowMessages::Send(modify);
        break;
    }
    case TEditType::edtSelect:
        break;
    }
}

void TFrameEditOrderProducts::wheelEvent(QWheelEvent *AEvent)
{
    // One usual wheel notch is 120, which scrolls 20 pixels; turning the wheel up lowers the
    // position.
    ScrollTo(FScrollPosition - AEvent->angleDelta().y() / 6);
    AEvent->accept();
}

bool TFrameEditOrderProducts::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        if (mouse->button() == Qt::LeftButton) {
            // Global coordinates are used because the line frames move under the pointer during
            // the drag. The press is not consumed, so a click still reaches the line.
            FDragStartY = qRound(mouse->globalPosition().y());
            FDragStartPosition = FScrollPosition;
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(AEvent);
        // The content follows the pointer: pressed at 500 with position 40, a move to 470 gives 40
        // + 30 = 70. A negative start means no drag is under way.
        if (FDragStartY >= 0 && (mouse->buttons() & Qt::LeftButton))
            ScrollTo(FDragStartPosition - (qRound(mouse->globalPosition().y()) - FDragStartY));
        break;
    }
    case QEvent::MouseButtonRelease:
        FDragStartY = -1;
        break;
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent *>(AEvent));
        // Reported as handled so that the same wheel turn is not passed on and scrolled a second
        // time.
        return true;
    default:
        break;
    }
    return TFendixFormBase::eventFilter(AWatched, AEvent);
}

bool TFrameEditOrderProducts::event(QEvent *AEvent)
{
    const bool handled = TFendixFormBase::event(AEvent);
    // A press outside the lines clears the selection.
    if (AEvent->type() == QEvent::Type(UmCloseDropDowns) && FSelectedIndex >= 0 && !FLoading) {
        const auto *close = static_cast<TCloseDropDownsEvent *>(AEvent);
        // A null Pressed counts as outside. A press on the empty part of the list is inside and
        // keeps the selection, and during a read the selection is left alone.
        if (close->Pressed == nullptr || !Inside(close->Pressed, sbProducts)) {
            FSelectedIndex = -1;
            Redraw();
        }
    }
    return handled;
}

void TFrameEditOrderProducts::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    // The layout must come first, because Redraw takes the line width and the visible height from
    // sbProducts.
    LayOut();
    Redraw();
}

void TFrameEditOrderProducts::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kEditSide);
    const int inner = qMax(0, width() - 2 * side);
    panelHeader->setGeometry(0, 0, width(), px(kEditHeaderHeight));
    lblTitle->setGeometry(side, px(kEditTitleTop), inner, px(kEditTitleHeight));
    const int totalTop = px(kEditTitleTop) + px(kEditTitleHeight) + px(12);
    lblTotalCount->setGeometry(side, totalTop, inner / 2, px(kEditTotalHeight));
    // The right label takes what the halving leaves, so no pixel is lost: an inner width of 301
    // splits into 150 and 151.
    lblTotalPrice->setGeometry(side + inner / 2, totalTop, inner - inner / 2, px(kEditTotalHeight));
    const int top = px(kEditHeaderHeight);
    const int bottom = px(kEditBottomHeight);
    const int box = qMax(0, height() - top - bottom);
    sbProducts->setGeometry(side, top, inner, box);
    sbVert->setGeometry(side + inner - px(kEditScrollWidth), top, px(kEditScrollWidth), box);
    // The bar overlaps the right edge of the list box, so it has to be raised to stay in front.
    sbVert->raise();
    panelCover->setGeometry(sbProducts->geometry());
    panelBottom->setGeometry(0, height() - bottom, width(), bottom);
    // Centred in the bottom panel: (80 - 52) / 2 leaves 14 above and below at 96 DPI.
    btnFinish->setGeometry(side, (bottom - px(kEditFinishHeight)) / 2, inner,
                           px(kEditFinishHeight));
}
