/*
 * Shows a list of sheets as a paged row of tabs and passes the tabs' presses on as its own
 * signals. A change of list, selection, page or width goes through RefreshNewOrderList, which adds
 * tabs where needed, gives each its sheet by position and settles the page; PlaceTabs then shows
 * that page's tabs and UpdateActions sets the arrows. The list and the selection are stored as
 * plain pointers and read again on a page turn or a resize. So the list must live as long as it is
 * set here, and NullifyOrder must be told of a deleted sheet.
 */
#include "UFrameNewOrderList.h"

#include "UEntryPictures.h"
#include "UFendixButtons.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameNewOrderItem.h"
#include "UFrameParts.h"
#include "UNewOrderSheetPresentations.h"
#include "UOrderLists.h"
#include "UOrders.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kRowAddLeft = 30;
constexpr int kRowAddWidth = 70;
constexpr int kRowTabGap = 8;
constexpr int kRowAddGap = 16;
constexpr int kRowTop = 8;
constexpr int kRowArrowWidth = 26;

} // namespace

TFrameNewOrderList::TFrameNewOrderList(QWidget *AParent, QWidget *AOwnerForm,
                                       TOrderList *ANewOrders)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm), FNewOrders(ANewOrders)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelItems = Make<TFendixPanel>(panelMain, "panels-background", "panelItems");
    btnAddOrder = Make<TFendixButton>(panelItems, "buttons-add-new-order", "btnAddOrder");
    btnAddOrder->SetBorderStyle(Qt::DashLine);
    btnAddOrder->SetImageCollection(EntryPictures());
    btnAddOrder->SetImageIndex(EntryPicture::kAdd);
    btnAddOrder->SetImageAlignment(TImageAlignment::iaCenter);
    btnPrev = Make<TFendixButton>(panelMain, "buttons-noborder", "btnPrev");
    btnPrev->SetImageCollection(EntryPictures());
    btnPrev->SetImageIndex(EntryPicture::kPrevious);
    btnPrev->SetImageAlignment(TImageAlignment::iaCenter);
    btnNext = Make<TFendixButton>(panelMain, "buttons-noborder", "btnNext");
    btnNext->SetImageCollection(EntryPictures());
    btnNext->SetImageIndex(EntryPicture::kNext);
    btnNext->SetImageAlignment(TImageAlignment::iaCenter);
    connect(btnAddOrder, &TFendixButton::Clicked, this, &TFrameNewOrderList::AddClicked);
    // Pages count from 0, so with three pages this arrow acts on 1 and 2, and the next arrow on 0
    // and 1.
    connect(btnPrev, &TFendixButton::Clicked, this, [this] {
        if (FPageIndex > 0)
            RefreshNewOrderList(FNewOrders, FSelectedOrder, FPageIndex - 1);
    });
    connect(btnNext, &TFendixButton::Clicked, this, [this] {
        if (FPageIndex < FPageCount - 1)
            RefreshNewOrderList(FNewOrders, FSelectedOrder, FPageIndex + 1);
    });
    resize(ScaledPixels(this, kItemsDesignWidth + 2 * kRowArrowWidth),
           ScaledPixels(this, kDesignHeight));
    UpdateActions();
}

TFrameNewOrderList *TFrameNewOrderList::Attach(QWidget *AParent, QWidget *AOwnerForm,
                                               TOrderList *ANewOrders)
{
    auto *row = CreateForm<TFrameNewOrderList>(AParent, AOwnerForm, ANewOrders);
    row->show();
    return row;
}

// The type of the third argument picks the overload: a bool comes here, an int goes to the page
// form. A page number must therefore be passed as an int, or it would be taken for true or false.
void TFrameNewOrderList::RefreshNewOrderList(TOrderList *ANewOrders, TOrder *ASelectedOrder,
                                             bool AMoveToSelectedPage)
{
    RefreshNewOrderList(ANewOrders, ASelectedOrder, AMoveToSelectedPage ? -1 : -2);
}

void TFrameNewOrderList::RefreshNewOrderList(TOrderList *ANewOrders, TOrder *ASelectedOrder,
                                             int APageIndex)
{
    FNewOrders = ANewOrders;
    FSelectedOrder = ASelectedOrder;
    const int count = FNewOrders != nullptr ? FNewOrders->Count() : 0;
    // Tabs are only added, never removed, and are connected once when made, so a reused tab does
    // not emit its signals twice.
    while (FFrameList.size() < count) {
        TFrameNewOrderItem *item = TFrameNewOrderItem::Attach(FOwnerForm, panelItems);
        connect(item, &TFrameNewOrderItem::TabClicked, this, &TFrameNewOrderList::TabClicked);
        connect(item, &TFrameNewOrderItem::CloseClicked, this, &TFrameNewOrderList::CloseClicked);
        FFrameList.append(item);
    }
    // Tabs past the end of the list are given null, so that they hold no pointer to a sheet that
    // has left it.
    for (int i = 0; i < FFrameList.size(); ++i) {
        TFrameNewOrderItem *item = FFrameList[i];
        if (i < count) {
            TOrder *sheet = FNewOrders->GetItem(i);
            item->RefreshContents(sheet, sheet == FSelectedOrder);
        } else {
            item->RefreshContents(nullptr, false);
        }
    }
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const TNewOrderPaging paging({panelItems->width(), px(kRowAddLeft), px(kRowAddWidth),
                                  px(TFrameNewOrderItem::kDesignWidth), px(kRowTabGap),
                                  px(kRowAddGap)},
                                 count);
    FPageCount = paging.PageCount();
    int page = APageIndex;
    // A selected sheet that is not in the list leaves the row on the page shown now, as does no
    // selection at all.
    if (page == -2)
        page = FPageIndex;
    else if (page == -1) {
        const int selected = FSelectedOrder != nullptr ? FNewOrders->IndexOf(FSelectedOrder) : -1;
        page = selected >= 0 ? paging.PageOf(selected) : FPageIndex;
    }
    // The page kept from before may lie past the end once sheets have gone.
    FPageIndex = paging.ClampPage(page);
    PlaceTabs();
    UpdateActions();
}

void TFrameNewOrderList::PlaceTabs()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int count = FNewOrders != nullptr ? FNewOrders->Count() : 0;
    // Must be built from the same sizes as in RefreshNewOrderList; otherwise FPageIndex would
    // belong to another division into pages than the one used to place the tabs.
    const TNewOrderPaging paging({panelItems->width(), px(kRowAddLeft), px(kRowAddWidth),
                                  px(TFrameNewOrderItem::kDesignWidth), px(kRowTabGap),
                                  px(kRowAddGap)},
                                 count);
    const int top = px(kRowTop);
    const int tabHeight = px(TFrameNewOrderItem::kDesignHeight);
    btnAddOrder->setGeometry(px(kRowAddLeft), top, px(kRowAddWidth), tabHeight);
    // The add button stands at the start of the row, so it belongs to the first page alone.
    btnAddOrder->setVisible(FPageIndex == 0);
    // Only the tabs of the page shown: a tab of the next page never shows cut at the row's end.
    for (int i = 0; i < FFrameList.size(); ++i) {
        const bool shown = i < count && paging.PageOf(i) == FPageIndex;
        if (shown)
            FFrameList[i]->setGeometry(paging.TabLeft(i, FPageIndex), top,
                                       px(TFrameNewOrderItem::kDesignWidth), tabHeight);
        FFrameList[i]->setVisible(shown);
    }
}

// Tabs of other pages are skipped; they get a fresh time from RefreshContents when their page is
// turned to. isHidden() looks at the tab's own flag, so the shown page is renewed even while the
// window itself is not visible.
void TFrameNewOrderList::RefreshCreatedTime()
{
    for (TFrameNewOrderItem *item : FFrameList)
        if (!item->isHidden())
            item->RefreshCreatedTime();
}

// Hidden tabs are told too, since those of other pages also hold sheets. The selection is cleared
// so that a later page turn or resize does not look up a deleted sheet.
void TFrameNewOrderList::NullifyOrder(const TOrder *ADeletedOrder)
{
    if (ADeletedOrder == FSelectedOrder)
        FSelectedOrder = nullptr;
    for (TFrameNewOrderItem *item : FFrameList)
        item->NullifyOrder(ADeletedOrder);
}

// Before the first refresh FPageCount is 0, so neither 0 > 0 nor 0 < -1 holds and both arrows are
// off.
void TFrameNewOrderList::UpdateActions()
{
    btnPrev->setEnabled(FPageIndex > 0);
    btnNext->setEnabled(FPageIndex < FPageCount - 1);
    btnAddOrder->setEnabled(true);
}

void TFrameNewOrderList::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameNewOrderList::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    panelMain->setGeometry(rect());
    const int arrow = px(kRowArrowWidth);
    const int itemsWidth = qMax(0, width() - 2 * arrow);
    // Set before the refresh below, because the paging reads the width of panelItems. At the
    // design width of 772 + 2 * 26 = 824 the tab area takes 772, and the arrows start at 772 and
    // 798.
    panelItems->setGeometry(0, 0, itemsWidth, height());
    const int top = px(kRowTop);
    const int tabHeight = px(TFrameNewOrderItem::kDesignHeight);
    btnPrev->setGeometry(itemsWidth, top, arrow, tabHeight);
    btnNext->setGeometry(itemsWidth + arrow, top, arrow, tabHeight);
    // The pages depend on the row's width: the selected sheet's page again.
    RefreshNewOrderList(FNewOrders, FSelectedOrder, -1);
}
