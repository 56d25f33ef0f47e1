/*
 * Lays out one option row: an optional lead widget, the name, and the price in a fixed column at
 * the right. Subclasses fill the labels through ShowNameAndPrice and name their lead through
 * SetLead; resizeEvent does all the placing.
 */
#include "UFrameProductOptionRow.h"

#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "ULocaleFormats.h"
#include "UStoreProductOptions.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kRowPad = 16;        // each side's room
constexpr int kRowPriceWidth = 96; // the price, right-aligned at the right side's room
constexpr int kRowLeadGap = 12;    // between a part ahead of the name and the name
constexpr int kRowNameGap = 8;     // between the name and the price

} // namespace

TFrameProductOptionRow::TFrameProductOptionRow(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-store-product-item", "panelMain");
    lblName = FrameParts::Label(panelMain, "labels-body2-medium-black", "lblName");
    lblName->SetEllipsis(true);
    lblPrice = FrameParts::Label(panelMain, "labels-body2-medium-grey", "lblPrice");
    lblPrice->SetAlignment(TAlignment::taRightJustify);
}

void TFrameProductOptionRow::ShowNameAndPrice(const TStoreProductOption &AOption)
{
    lblName->SetText(AOption.GetName());
    lblPrice->SetText(CurrencyText(AOption.GetPrice()));
}

// Only stores the widget and its unscaled width; it is placed at the next resize, so call this
// before the row gets its size.
void TFrameProductOptionRow::SetLead(QWidget *ALead, int ADesignWidth)
{
    FLead = ALead;
    FLeadWidth = ADesignWidth;
}

void TFrameProductOptionRow::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int h = height();
    panelMain->setGeometry(0, 0, w, h);
    const int pad = px(kRowPad);
    int nameLeft = pad;
    if (FLead != nullptr) {
        const int lead = px(FLeadWidth);
        FLead->setGeometry(pad, 0, lead, h);
        nameLeft = pad + lead + px(kRowLeadGap);
    }
    const int priceWidth = px(kRowPriceWidth);
    lblPrice->setGeometry(w - pad - priceWidth, 0, priceWidth, h);
    // The name gets what is left. At 96 DPI a row 400 wide without a lead gives 400 - 16 - 96 - 16
    // - 8 = 264, so it ends at 280, 8 short of the price.
    lblName->setGeometry(nameLeft, 0, qMax(0, w - nameLeft - priceWidth - pad - px(kRowNameGap)),
                         h);
}
