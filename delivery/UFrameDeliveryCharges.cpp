/*
 * Builds the charge breakdown from two kinds of frame. TFrameDeliveryChargeMain asks
 * BuildChargeSummary for its heading and, when open, BuildChargeLines for its rows, and passes
 * each row's texts to a TFrameDeliveryCharges taken from its pool. A click goes through SetOpened,
 * which refreshes from the stored delivery and then emits the signal. LayOut sets the frame's own
 * height from the number of rows in use, so a container can react to the signal by placing its
 * blocks again.
 */
#include "UFrameDeliveryCharges.h"

#include "UDeliveryInfoPresentations.h"
#include "UDeliveryPictures.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kSummaryHeight = 40;
constexpr int kChargeMarginHeight = 8;
constexpr int kFoldSide = 24;
constexpr int kChargeSidePadding = 12;

} // namespace

// ---- One line

TFrameDeliveryCharges::TFrameDeliveryCharges(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    lblType = Make<TFendixLabel>(this, "labels-captions-regular-grey", "lblType");
    lblType->SetEllipsis(true);
    lblCharge = Make<TFendixLabel>(this, "labels-captions-regular-black", "lblCharge");
    lblCharge->SetAlignment(TAlignment::taRightJustify);
    resize(320, kDesignHeight);
}

TFrameDeliveryCharges *TFrameDeliveryCharges::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameDeliveryCharges>(AParent);
    frame->show();
    return frame;
}

void TFrameDeliveryCharges::RefreshContents(const QString &ATypeText, const QString &AChargeText)
{
    lblType->SetText(ATypeText);
    lblCharge->SetText(AChargeText);
    // New texts bring no resize event of their own, yet the amount's width depends on its text, so
    // the layout is run directly. Null marks this call.
    resizeEvent(nullptr);
}

QString TFrameDeliveryCharges::TypeText() const
{
    return lblType->Text();
}

QString TFrameDeliveryCharges::ChargeText() const
{
    return lblCharge->Text();
}

void TFrameDeliveryCharges::resizeEvent(QResizeEvent *AEvent)
{
    // The null event of RefreshContents must not reach the base class; only a real one from Qt is
    // passed on.
    if (AEvent != nullptr)
        TFendixFormBase::resizeEvent(AEvent);
    const int pad = ScaledPixels(this, kChargeSidePadding);
    // The amount takes its text width but at most half the line, so a long amount cannot push the
    // type text out. At 320 px and 96 DPI an amount of 60 starts at 248, and the type runs from 12
    // to 236, which leaves a padding of 12 between them.
    const int chargeWidth = qMin(FrameParts::TextWidth(lblCharge), width() / 2);
    lblCharge->setGeometry(width() - pad - chargeWidth, 0, chargeWidth, height());
    lblType->setGeometry(pad, 0, qMax(0, width() - 3 * pad - chargeWidth), height());
}

// ---- The breakdown

TFrameDeliveryChargeMain::TFrameDeliveryChargeMain(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    panelSummary = Make<TFendixPanel>(this, "panels-delivery-extra-charges", "panelSummary");
    lblTitleDeliveryPrice =
        Make<TFendixLabel>(panelSummary, "labels-captions-medium-black", "lblTitleDeliveryPrice");
    lblTotalDeliveryPriceWithoutVat = Make<TFendixLabel>(
        panelSummary, "labels-captions-medium-black", "lblTotalDeliveryPriceWithoutVat");
    lblTotalDeliveryPriceWithoutVat->SetAlignment(TAlignment::taRightJustify);
    btnFold = Make<TFendixButton>(panelSummary, "buttons-noborder", "btnFold");
    btnFold->SetImageCollection(FoldPictures());
    btnFold->SetImageIndex(0);
    panelContents = Make<TFendixPanel>(this, "panels-delivery-extra-charges", "panelContents");
    bevelTop = Make<TFendixBevel>(panelContents, "bevels-grey", "bevelTop");
    panelContents->hide();
    connect(btnFold, &TFendixControl::Clicked, this, [this] { SetOpened(!FOpened); });
    connect(panelSummary, &TFendixControl::Clicked, this, [this] { SetOpened(!FOpened); });
    // The labels cover much of the summary panel and have a click signal of their own, so each is
    // connected too and a click on the text folds like one on the panel.
    connect(lblTitleDeliveryPrice, &TFendixLabel::Clicked, this, [this] { SetOpened(!FOpened); });
    connect(lblTotalDeliveryPriceWithoutVat, &TFendixLabel::Clicked, this,
            [this] { SetOpened(!FOpened); });
    resize(416, kSummaryHeight);
}

TFrameDeliveryChargeMain *TFrameDeliveryChargeMain::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameDeliveryChargeMain>(AParent);
    frame->show();
    return frame;
}

// Does not emit FrameFoldChanged, so a caller can set the fold state here without being notified.
// The pointer is kept for later clicks, which read the delivery again. Null changes nothing, not
// even the fold state.
void TFrameDeliveryChargeMain::RefreshContents(const TDelivery *ADelivery, bool AOpened)
{
    if (ADelivery == nullptr)
        return;
    FDelivery = ADelivery;
    FOpened = AOpened;
    const TChargeSummary summary = BuildChargeSummary(*ADelivery);
    lblTitleDeliveryPrice->SetText(summary.Title);
    lblTotalDeliveryPriceWithoutVat->SetText(summary.Amount);
    btnFold->SetImageIndex(FOpened ? 1 : 0);
    // Hides every pooled line first; the loop below shows again just those it fills. After going
    // from five rows to three, two frames stay hidden in the pool for later use.
    for (TFrameDeliveryCharges *line : FFrameList)
        line->hide();
    FFrameCount = 0;
    if (FOpened) {
        const QList<TChargeLine> lines = BuildChargeLines(*ADelivery);
        for (const TChargeLine &line : lines) {
            // The pool grows by one frame when the count reaches its size, so the index taken next
            // is always within the vector.
            if (FFrameCount >= static_cast<int>(FFrameList.size()))
                FFrameList.push_back(TFrameDeliveryCharges::Attach(panelContents));
            TFrameDeliveryCharges *frame = FFrameList[static_cast<std::size_t>(FFrameCount++)];
            frame->RefreshContents(line.TypeText, line.ChargeText);
            frame->show();
        }
    }
    panelContents->setVisible(FOpened);
    LayOut();
}

void TFrameDeliveryChargeMain::SetOpened(bool AValue)
{
    // Without a delivery there is nothing to build, so only the flag is kept; the next
    // RefreshContents with a delivery replaces it with its own argument.
    if (FDelivery != nullptr)
        RefreshContents(FDelivery, AValue);
    else
        FOpened = AValue;
    // Sent last so that receivers see the new height, and sent even when the state was already
    // AValue.
    emit FrameFoldChanged(this, FOpened);
}

QString TFrameDeliveryChargeMain::TitleText() const
{
    return lblTitleDeliveryPrice->Text();
}

QString TFrameDeliveryChargeMain::TotalText() const
{
    return lblTotalDeliveryPriceWithoutVat->Text();
}

int TFrameDeliveryChargeMain::DesignHeight() const
{
    if (!FOpened)
        return kSummaryHeight;
    // Mirrors the sum in LayOut, in unscaled units: three rows give 40 + 2 * 8 + 3 * 24 = 128. A
    // change to the vertical layout has to be made in both places.
    return kSummaryHeight + 2 * kChargeMarginHeight
           + FFrameCount * TFrameDeliveryCharges::kDesignHeight;
}

void TFrameDeliveryChargeMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameDeliveryChargeMain::LayOut()
{
    const int w = width();
    const int summary = ScaledPixels(this, kSummaryHeight);
    const int pad = ScaledPixels(this, kChargeSidePadding);
    const int fold = ScaledPixels(this, kFoldSide);
    panelSummary->setGeometry(0, 0, w, summary);
    btnFold->setGeometry(w - pad - fold, (summary - fold) / 2, fold, fold);
    const int totalWidth = FrameParts::TextWidth(lblTotalDeliveryPriceWithoutVat);
    // Positions run leftwards from the fold button. At 416 px and 96 DPI the button starts at 380
    // and the total ends at 376; a total of 70 starts at 306, and the title gets 376 - 70 - 24 =
    // 282 px from x = 12.
    const int totalRight = w - pad - fold - ScaledPixels(this, 4);
    lblTotalDeliveryPriceWithoutVat->setGeometry(totalRight - totalWidth, 0, totalWidth, summary);
    lblTitleDeliveryPrice->setGeometry(pad, 0, qMax(0, totalRight - totalWidth - 2 * pad), summary);

    const int margin = ScaledPixels(this, kChargeMarginHeight);
    const int lineHeight = ScaledPixels(this, TFrameDeliveryCharges::kDesignHeight);
    bevelTop->setGeometry(pad, 0, qMax(0, w - 2 * pad), qMax(1, ScaledPixels(this, 1)));
    int y = margin;
    for (int i = 0; i < FFrameCount; ++i) {
        FFrameList[static_cast<std::size_t>(i)]->setGeometry(0, y, w, lineHeight);
        y += lineHeight;
    }
    const int contents = FOpened ? y + margin : 0;
    panelContents->setGeometry(0, summary, w, contents);
    const int height = summary + contents;
    // Resizing brings another resizeEvent and so another LayOut. The second pass finds the height
    // already right and stops there; without the test the two would keep calling each other's work
    // for nothing.
    if (this->height() != height)
        resize(w, height);
}
