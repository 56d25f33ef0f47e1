/*
 * Shows an order's several deliveries as a strip: a count caption on the left and small items in
 * rows of four beside it. A refresh sets the strip's height from the number of deliveries, fills a
 * pool of item widgets that is reused between refreshes, then places them; a resize only places
 * them again. Clicks on the panel, the caption or an item all leave through the one StripClicked
 * signal.
 */
#include "UFrameOrderDetailDeliveries.h"

#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameMultiDeliverySmallItem.h"
#include "ULocales.h"
#include "UOrderCardPresentations.h"
#include "UOrders.h"
#include "UTimeTextHelpers.h"

#include <QtMath>

namespace {

// Width at 96 DPI of the caption column; the caption starts 16 px in, which leaves it 80 px.
constexpr int kTitleWidthPx = 96;

} // namespace

TFrameOrderDetailDeliveries::TFrameOrderDetailDeliveries(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    FPanelDeliveries = new TFendixPanel(this);
    FPanelDeliveries->SetStyleId(QStringLiteral("panels-order-list-inner"));
    FLblDeliveryCount = new TFendixLabel(FPanelDeliveries);
    FLblDeliveryCount->SetStyleId(QStringLiteral("labels-captions-regular-black"));
    FPanelDeliveryList = new QWidget(FPanelDeliveries);
    connect(FPanelDeliveries, &TFendixPanel::Clicked, this,
            &TFrameOrderDetailDeliveries::StripClicked);
    connect(FLblDeliveryCount, &TFendixLabel::Clicked, this,
            &TFrameOrderDetailDeliveries::StripClicked);
}

TFrameOrderDetailDeliveries *TFrameOrderDetailDeliveries::Attach(QWidget *AParent)
{
    auto *strip = CreateForm<TFrameOrderDetailDeliveries>(AParent);
    strip->show();
    return strip;
}

QString TFrameOrderDetailDeliveries::CountText() const
{
    return FLblDeliveryCount->Text();
}

void TFrameOrderDetailDeliveries::RefreshItems(TOrder *AOrder)
{
    // A null order leaves the strip as it was, height included.
    if (AOrder == nullptr)
        return;
    // The strip collapses to no height here, while its items and their count stay for a later
    // refresh.
    if (AOrder->Deliveries().isOnlyOneDelivery()) {
        FDesignHeight = 0;
        setFixedHeight(0);
        return;
    }
    const std::unique_ptr<TDeliveryList> shown = AOrder->Deliveries().GetListSortedByStatus();
    const int n = shown->Count();
    FDesignHeight = DeliveriesStripHeight(n);
    setFixedHeight(ScaledPixels(this, FDesignHeight));
    // The pool only grows, and each item is connected once, on creation, so a reused item does not
    // signal a click twice.
    while (static_cast<int>(FFrameList.size()) < n) {
        auto *item = TFrameMultiDeliverySmallItem::Attach(FPanelDeliveryList);
        connect(item, &TFrameMultiDeliverySmallItem::ItemClicked, this,
                &TFrameOrderDetailDeliveries::StripClicked);
        FFrameList.push_back(item);
    }
    for (int i = 0; i < n; ++i) {
        FFrameList[i]->show();
        FFrameList[i]->RefreshItem(AOrder, shown->GetItem(i));
    }
    for (int i = n; i < static_cast<int>(FFrameList.size()); ++i)
        FFrameList[i]->hide();
    // Raised only after the pool has grown: a resize during the refresh runs PlaceItems, which
    // indexes the pool up to this count.
    FShownCount = n;
    FLblDeliveryCount->SetText(FormatLocaleText(
        LocaleText(QStringLiteral("text.Orders.CurrentOrders.DeliveryCount")), {n}));
    // Needed even after setFixedHeight, since an unchanged size brings no resize event.
    PlaceItems();
}

void TFrameOrderDetailDeliveries::PlaceItems()
{
    const int titleWidth = ScaledPixels(this, kTitleWidthPx);
    FPanelDeliveries->setGeometry(0, 0, width(), height());
    FLblDeliveryCount->setGeometry(ScaledPixels(this, 16), 0, titleWidth - ScaledPixels(this, 16),
                                   ScaledPixels(this, 30));
    FPanelDeliveryList->setGeometry(titleWidth, ScaledPixels(this, 4),
                                    qMax(0, width() - titleWidth),
                                    qMax(0, height() - ScaledPixels(this, 4)));
    const int gap = ScaledPixels(this, 8);
    // A list 800 px wide with a gap of 8 gives items of 192 px.
    const int itemWidth = FPanelDeliveryList->width() / 4 - gap;
    for (int i = 0; i < FShownCount; ++i) {
        const int column = i % 4;
        const int row = i / 4;
        // Item 5 lands in column 1, row 1. A very narrow strip makes itemWidth negative, hence the
        // floor of 0.
        FFrameList[i]->setGeometry(column * gap + itemWidth * column, row * ScaledPixels(this, 38),
                                   qMax(0, itemWidth), ScaledPixels(this, 30));
    }
}

void TFrameOrderDetailDeliveries::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    PlaceItems();
}
