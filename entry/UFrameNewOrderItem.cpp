/*
 * Draws one tab of the sheet row and turns presses on it into signals that carry the sheet.
 * RefreshContents takes the sheet together with its lifetime token, fills the texts and ends in
 * LayOut, which places the parts by the measured width of the time and badge texts.
 * RefreshCreatedTime renews the elapsed time alone, and lays out again because the badge follows
 * the time. Press handlers and the time refresh reach the sheet through Order(), which gives null
 * once the sheet is freed, so a late press emits nothing.
 */
#include "UFrameNewOrderItem.h"

#include "UAppSettings.h"
#include "UEntryPictures.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UNewOrderSheetPresentations.h"
#include "UOrders.h"
#include "USystemTimes.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kItemInner = 12;
constexpr int kItemTimeTop = 10;
constexpr int kItemLineHeight = 20;
constexpr int kItemBadgeHeight = 20;
constexpr int kItemBadgeGap = 6;
constexpr int kItemBadgePadding = 4;
constexpr int kItemAddressTop = 38;
constexpr int kItemClose = 16;
constexpr int kItemCloseTop = 10;

} // namespace

TFrameNewOrderItem::TFrameNewOrderItem(QWidget *AOwnerForm, QWidget *AParent)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-new-order-normal", "panelMain");
    lblOrderTime = FrameParts::Label(panelMain, "labels-captions-regular-grey", "lblOrderTime");
    panelOrderProperty =
        Make<TFendixPanel>(panelMain, "panels-reservation-indicator", "panelOrderProperty");
    lblOrderProperty =
        FrameParts::Label(panelOrderProperty, "labels-captions-medium-white", "lblOrderProperty");
    lblOrderProperty->SetAlignment(TAlignment::taCenter);
    lblOrderProperty->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    panelOrderProperty->hide();
    lblAddress = FrameParts::Label(panelMain, "labels-captions-medium-grey", "lblAddress");
    lblAddress->SetEllipsis(true);
    imgClose = Make<TFendixImage>(panelMain, nullptr, "imgClose");
    imgClose->SetImageCollection(EntryPictures());
    imgClose->SetImageIndex(EntryPicture::kTabClose);
    imgClose->setCursor(Qt::PointingHandCursor);

    // The sheet is looked up when the press comes, not when the handler is connected, since a tab
    // is given other sheets over its life. The labels and the badge lie over panelMain, so each is
    // connected to this same handler.
    const auto clicked = [this] {
        if (TOrder *sheet = Order())
            emit TabClicked(sheet);
    };
    connect(panelMain, &TFendixPanel::Clicked, this, clicked);
    for (TFendixLabel *label : {lblOrderTime, lblOrderProperty, lblAddress})
        connect(label, &TFendixLabel::Clicked, this, clicked);
    connect(panelOrderProperty, &TFendixPanel::Clicked, this, clicked);
    connect(imgClose, &TFendixImage::Clicked, this, [this] {
        if (TOrder *sheet = Order())
            emit CloseClicked(sheet);
    });
    resize(ScaledPixels(this, kDesignWidth), ScaledPixels(this, kDesignHeight));
}

TFrameNewOrderItem *TFrameNewOrderItem::Attach(QWidget *AOwnerForm, QWidget *AParent)
{
    auto *item = CreateForm<TFrameNewOrderItem>(AOwnerForm, AParent);
    item->show();
    return item;
}

// A style already set is not applied again, so repeated refreshes cost little. A widget that is no
// TFendixControl is left as it is.
void TFrameNewOrderItem::SetStyleOf(QWidget *AControl, const QString &AStyleId)
{
    auto *control = qobject_cast<TFendixControl *>(AControl);
    if (control == nullptr || control->StyleId() == AStyleId)
        return;
    control->SetStyleId(AStyleId);
    ApplyStyle(control, {});
}

// FOrder may still hold the address of a freed sheet; the token decides whether it may be handed
// out.
TOrder *TFrameNewOrderItem::Order() const
{
    return FOrder != nullptr && FOrderAlive.IsAlive() ? FOrder : nullptr;
}

void TFrameNewOrderItem::RefreshContents(TOrder *AOrder, bool ASelected)
{
    FOrder = AOrder;
    // Taken together with the pointer, so that Order() does not judge a new sheet by the token of
    // the one before.
    FOrderAlive = AOrder != nullptr ? AOrder->LifetimeToken() : TLifetimeToken::Of(nullptr);
    FSelected = ASelected;
    SetStyleOf(panelMain, ASelected ? QStringLiteral("panels-new-order-focused")
                                    : QStringLiteral("panels-new-order-normal"));
    if (AOrder == nullptr) {
        lblOrderTime->SetText({});
        lblAddress->SetText({});
        panelOrderProperty->hide();
        return;
    }
    // Works through Order(), so FOrder and its token must be set by now. It lays out too, but the
    // badge and address are set only after it, hence the LayOut at the end.
    RefreshCreatedTime();
    const TNewOrderBadge badge = NewOrderBadge(*AOrder);
    lblOrderProperty->SetText(badge.Text);
    // An empty badge text means no badge: the panel is hidden and keeps its last style.
    if (!badge.Text.isEmpty())
        SetStyleOf(panelOrderProperty, badge.StyleId);
    panelOrderProperty->setVisible(!badge.Text.isEmpty());
    const TNewOrderAddressLine line =
        NewOrderAddressLine(*AOrder, AppSettings().Default().MainAddressType());
    lblAddress->SetText(line.Text);
    SetStyleOf(lblAddress, line.StyleId);
    LayOut();
}

void TFrameNewOrderItem::RefreshCreatedTime()
{
    const TOrder *sheet = Order();
    if (sheet == nullptr)
        return;
    lblOrderTime->SetText(NewOrderElapsedText(sheet->GetCreatedAt(), SystemNow()));
    LayOut();
}

// Compares addresses only and reads nothing of the sheet, so it can be called while the sheet is
// being destroyed.
void TFrameNewOrderItem::NullifyOrder(const TOrder *ADeletedOrder)
{
    if (ADeletedOrder != nullptr && ADeletedOrder == FOrder)
        RefreshContents(nullptr, false);
}

void TFrameNewOrderItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// At design scale and 168 wide, the cross starts at 168 - 12 - 16 = 140. A time text 50 wide puts
// the badge at 12 + 50 + 6 = 68, and the address gets 168 - 24 = 144.
void TFrameNewOrderItem::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int inner = px(kItemInner);
    panelMain->setGeometry(rect());
    const int close = px(kItemClose);
    imgClose->setGeometry(w - inner - close, px(kItemCloseTop), close, close);
    const int timeWidth = FrameParts::TextWidth(lblOrderTime);
    lblOrderTime->setGeometry(inner, px(kItemTimeTop), timeWidth, px(kItemLineHeight));
    // The badge follows the time, as wide as its text and a little more.
    const int badgeWidth = FrameParts::TextWidth(lblOrderProperty) + px(kItemBadgePadding);
    panelOrderProperty->setGeometry(inner + timeWidth + px(kItemBadgeGap), px(kItemTimeTop),
                                    badgeWidth, px(kItemBadgeHeight));
    lblOrderProperty->setGeometry(0, 0, badgeWidth, px(kItemBadgeHeight));
    lblAddress->setGeometry(inner, px(kItemAddressTop), qMax(0, w - 2 * inner),
                            px(kItemLineHeight));
}
