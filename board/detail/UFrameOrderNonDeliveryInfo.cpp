/*
 * Shows the pickup state of one order: a title row with a text worked out against the clock, and
 * under it a line of three steps with icons, captions and times. RefreshContents clears the
 * section, keeps a plain pointer to the order, takes text and timer need from PickupStatus, then
 * hands the same order to the progress frame. While the timer runs, ticks renew the text alone.
 * Both frames place their children by hand in LayOut, after a refresh and on a resize. The section
 * also sets its own height from what is shown and signals a change of it.
 */
#include "UFrameOrderNonDeliveryInfo.h"

#include "UDeliveryPictures.h"
#include "UFendixBevels.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UOrderInfoPresentations.h"
#include "UOrders.h"
#include "USystemTimes.h"

#include <cmath>

namespace {

// Design sizes at 96 DPI.
constexpr int kPickupSide = 24;
constexpr int kPickupTitleHeight = 52;
constexpr int kPickupTitleRowTop = 14;
constexpr int kPickupRowHeight = 24;
constexpr int kPickupProgressHeight = 72;
constexpr int kPickupProgressMarginTop = 12;
constexpr int kPickupProgressMarginSide = 1;
constexpr int kPickupProgressMarginBottom = 12;
constexpr int kPickupStepIcon = 20;
constexpr int kPickupStepCaptionWidth = 60;
constexpr int kPickupStepCaptionTop = 26;
constexpr int kPickupStepTimeTop = 46;
constexpr int kPickupLineTop = 9;
constexpr int kPickupLineHeight = 2;
constexpr int kPickupPickupTickMs = 1000;

// Horizontal positions are fractions of a 416-wide design line.
int Across(int AWidth, int ADesign)
{
    // Scales a design position to the real width and rounds to the nearest pixel. At 416 wide the
    // value comes back unchanged; at 462 wide, 52 gives 462 * 52 / 416 = 57.75, so 58.
    return static_cast<int>(std::lround(AWidth * ADesign / 416.0));
}

} // namespace

// ---- The progress line

TFrameOrderCurrentStatus::TFrameOrderCurrentStatus(QWidget *AParent, QWidget *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    using FrameParts::Make;
    panelTimeline = Make<TFendixPanel>(this, "panels-delivery-info", "panelTimeline");
    lineDeliveryStatusBack =
        Make<TFendixBevel>(panelTimeline, "bevels-delivery-status-back", "lineDeliveryStatusBack");
    lineDeliveryCurrentStatus =
        Make<TFendixBevel>(panelTimeline, "bevels-delivery-status", "lineDeliveryCurrentStatus");
    static constexpr const char *kIconNames[] = {"imgRequestDelivery", "imgPrepared",
                                                 "imgFinished"};
    static constexpr const char *kCaptionNames[] = {"lblRequestDelivery", "lblPrepared",
                                                    "lblFinished"};
    static constexpr const char *kCaptionKeys[] = {"text.Orders.Commons.ReceiptOrder",
                                                   "text.Orders.CurrentOrders.Prepared02",
                                                   "text.Orders.CurrentOrders.Received"};
    static constexpr const char *kCaptionTexts[] = {"주문 접수", "준비 완료", "수령 완료"};
    static constexpr const char *kTimeNames[] = {"lblRequestDeliveryTime", "lblPreparedTime",
                                                 "lblFinishedTime"};
    // The name, key and text tables are read with the same index, so entry i of each must describe
    // the same step. That index is also the step number in TProgressSteps and FLastDone.
    for (int i = 0; i < 3; ++i) {
        FIcons[i] = Make<TFendixImage>(panelTimeline, "", kIconNames[i]);
        FIcons[i]->SetImageCollection(GraphStepPictures());
        FIcons[i]->SetImageDrawingType(TImageDrawingType::idtFitAspect);
        FCaptions[i] = FrameParts::Label(panelTimeline, "labels-captions-medium-black",
                                         kCaptionNames[i], kCaptionKeys[i], kCaptionTexts[i]);
        FCaptions[i]->SetAlignment(TAlignment::taCenter);
        FTimes[i] =
            Make<TFendixLabel>(panelTimeline, "labels-captions-regular-grey", kTimeNames[i]);
        FTimes[i]->SetAlignment(TAlignment::taCenter);
    }
    resize(416, kPickupProgressHeight);
    // Must come after the loop, because RefreshOrder and its LayOut use the icons, captions and
    // times without a null check.
    RefreshOrder(nullptr);
}

TFrameOrderCurrentStatus *TFrameOrderCurrentStatus::Attach(QWidget *AParent, QWidget *AOwnerForm)
{
    auto *frame = CreateForm<TFrameOrderCurrentStatus>(AParent, AOwnerForm);
    frame->show();
    return frame;
}

void TFrameOrderCurrentStatus::RefreshOrder(const TOrder *AOrder)
{
    FOrder = AOrder;
    // No order takes the same path with a default-made step set, so there is no separate code that
    // clears the line.
    const TProgressSteps steps = AOrder != nullptr ? ProgressSteps(*AOrder) : TProgressSteps{};
    for (int i = 0; i < 3; ++i) {
        FIcons[i]->SetImageIndex(steps.Icons[i]);
        FTimes[i]->SetText(steps.Times[i]);
        FTimes[i]->setVisible(!steps.Times[i].isEmpty());
    }
    // Set before LayOut, which uses it as an index into FIcons to find where the progress ends; it
    // must stay within 0 to 2.
    FLastDone = steps.LastDone;
    LayOut();
}

int TFrameOrderCurrentStatus::StepIcon(int AIndex) const
{
    return FIcons[AIndex]->ImageIndex();
}

QString TFrameOrderCurrentStatus::StepTime(int AIndex) const
{
    // isHidden asks for the label's own flag. isVisible would also be false while a parent is
    // hidden, and the answer would then depend on whether the section is on screen.
    return FTimes[AIndex]->isHidden() ? QString() : FTimes[AIndex]->Text();
}

int TFrameOrderCurrentStatus::ProgressWidth() const
{
    return lineDeliveryCurrentStatus->isHidden() ? 0 : lineDeliveryCurrentStatus->width();
}

void TFrameOrderCurrentStatus::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// Horizontal places follow the frame's width while icon sizes and vertical places follow the DPI,
// so a wider frame spreads the steps without enlarging them. Steps are 156 design units apart:
// icons at 44, 200 and 356, captions at 24, 180 and 336. At 416 wide and 96 DPI the first icon (44
// to 64) and its caption (24 to 84) share the centre 54.
void TFrameOrderCurrentStatus::LayOut()
{
    const int w = width();
    panelTimeline->setGeometry(rect());
    const int icon = ScaledPixels(this, kPickupStepIcon);
    const int captionWidth = Across(w, kPickupStepCaptionWidth);
    const int row = ScaledPixels(this, 18);
    for (int i = 0; i < 3; ++i) {
        FIcons[i]->setGeometry(Across(w, 44 + 156 * i), 0, icon, icon);
        const int captionLeft = Across(w, 24 + 156 * i);
        FCaptions[i]->setGeometry(captionLeft, ScaledPixels(this, kPickupStepCaptionTop),
                                  captionWidth, row);
        FTimes[i]->setGeometry(captionLeft, ScaledPixels(this, kPickupStepTimeTop), captionWidth,
                               row);
    }
    const int lineTop = ScaledPixels(this, kPickupLineTop);
    // At least one pixel, so that rounding at a small scale can't make the line vanish.
    const int lineHeight = qMax(1, ScaledPixels(this, kPickupLineHeight));
    const int start = Across(w, 52);
    lineDeliveryStatusBack->setGeometry(start, lineTop, Across(w, 312), lineHeight);
    // The progress runs to the centre of the last done step's icon.
    const int end = FIcons[FLastDone]->x() + icon / 2;
    // Nothing is drawn while the first step is the last one done. At 416 wide and 96 DPI, step 1
    // ends at 200 + 10 = 210 and gives 210 - 52 = 158 pixels; step 2 ends at 366 and gives 314.
    const int progress = FLastDone == 0 ? 0 : qMax(0, end - start);
    lineDeliveryCurrentStatus->setGeometry(start, lineTop, progress, lineHeight);
    lineDeliveryCurrentStatus->setVisible(progress > 0);
    // The icons stand on the lines.
    for (TFendixImage *image : FIcons)
        image->raise();
}

// ---- The section

TFrameOrderNonDeliveryInfo::TFrameOrderNonDeliveryInfo(QWidget *AParent, QWidget *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    using FrameParts::Make;
    panelMain = Make<TFendixPanel>(this, "panels-delivery-info", "panelMain");
    panelDelivery = Make<TFendixPanel>(panelMain, "panels-delivery-info", "panelDelivery");
    panelTitle = Make<TFendixPanel>(panelDelivery, "panels-delivery-info", "panelTitle");
    lblDeliveryTitle =
        FrameParts::Label(panelTitle, "labels-body1-medium-black", "lblDeliveryTitle",
                          "text.Orders.Commons.TitlePickupStatus", "픽업 현황");
    lblDeliveryStatusDesc =
        Make<TFendixLabel>(panelTitle, "labels-captions-medium-primary", "lblDeliveryStatusDesc");
    lblDeliveryStatusDesc->SetAlignment(TAlignment::taRightJustify);
    // Attach shows the new frame; the Reset at the end of this constructor hides it again. It must
    // exist by then, since Reset and LayOut both use it.
    FFrameStatus = TFrameOrderCurrentStatus::Attach(panelDelivery, this);
    tmrPickupWishAt.setInterval(kPickupPickupTickMs);
    connect(&tmrPickupWishAt, &QTimer::timeout, this, [this] { TickPickupWishAt(); });
    resize(464, kPickupTitleHeight);
    Reset();
}

TFrameOrderNonDeliveryInfo *TFrameOrderNonDeliveryInfo::Attach(QWidget *AParent,
                                                               QWidget *AOwnerForm)
{
    auto *frame = CreateForm<TFrameOrderNonDeliveryInfo>(AParent, AOwnerForm);
    frame->show();
    return frame;
}

// Brings the section back to its title row. The progress frame is hidden before LayOut, which
// reads that flag and drops the progress from the height.
void TFrameOrderNonDeliveryInfo::Reset()
{
    tmrPickupWishAt.stop();
    FOrder = nullptr;
    lblDeliveryStatusDesc->SetText({});
    FFrameStatus->RefreshOrder(nullptr);
    FFrameStatus->hide();
    LayOut();
}

// The reset lets go of the order and stops the timer, so a hidden section neither ticks nor keeps
// a pointer the page may outlive. It can still emit HeightChanged, as the height falls back to the
// title.
void TFrameOrderNonDeliveryInfo::HideContents()
{
    hide();
    Reset();
}

// The reset comes first even when one order replaces another. The design height then goes from 148
// to 52 and back to 148, so HeightChanged is emitted twice and a listener must cope with the short
// height in between.
void TFrameOrderNonDeliveryInfo::RefreshContents(const TOrder *AOrder, bool AReadOnly)
{
    Q_UNUSED(AReadOnly);
    Reset();
    if (AOrder == nullptr)
        return;
    FOrder = AOrder;
    const TPickupStatus status = PickupStatus(*AOrder, SystemNow());
    lblDeliveryStatusDesc->SetText(status.Text);
    // Whether the text needs the clock is decided here, once per refresh; a tick renews the text
    // without asking again.
    if (status.TimerOn)
        tmrPickupWishAt.start();
    FFrameStatus->RefreshOrder(AOrder);
    FFrameStatus->show();
    LayOut();
}

void TFrameOrderNonDeliveryInfo::TickPickupWishAt()
{
    // The method is public and can be called with no order shown, so it checks before it uses the
    // pointer.
    if (FOrder == nullptr) {
        tmrPickupWishAt.stop();
        return;
    }
    lblDeliveryStatusDesc->SetText(PickupStatus(*FOrder, SystemNow()).Text);
}

QString TFrameOrderNonDeliveryInfo::PickupText() const
{
    return lblDeliveryStatusDesc->Text();
}

void TFrameOrderNonDeliveryInfo::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameOrderNonDeliveryInfo::LayOut()
{
    const int w = width();
    const int side = ScaledPixels(this, kPickupSide);
    const int title = ScaledPixels(this, kPickupTitleHeight);
    const int row = ScaledPixels(this, kPickupRowHeight);
    const int top = ScaledPixels(this, kPickupTitleRowTop);
    panelTitle->setGeometry(0, 0, w, title);
    const int titleWidth = FrameParts::TextWidth(lblDeliveryTitle);
    lblDeliveryTitle->setGeometry(side, top, titleWidth, row);
    const int descLeft = side + titleWidth + ScaledPixels(this, 8);
    // The status text takes what the title leaves, up to the side margin, and is right-aligned in
    // it. qMax keeps the width from going negative in a narrow section.
    lblDeliveryStatusDesc->setGeometry(descLeft, top, qMax(0, w - side - descLeft), row);
    int design = kPickupTitleHeight;
    if (!FFrameStatus->isHidden()) {
        const int margin = ScaledPixels(this, kPickupProgressMarginSide);
        FFrameStatus->setGeometry(margin, title + ScaledPixels(this, kPickupProgressMarginTop),
                                  qMax(0, w - 2 * margin),
                                  ScaledPixels(this, kPickupProgressHeight));
        // With the progress shown the sum is 52 + 12 + 72 + 12 = 148 design pixels, without it 52.
        design += kPickupProgressMarginTop + kPickupProgressHeight + kPickupProgressMarginBottom;
    }
    const int h = ScaledPixels(this, design);
    panelMain->setGeometry(0, 0, w, h);
    panelDelivery->setGeometry(0, 0, w, h);
    if (design != FDesignHeight) {
        // Stored before the resize, because resizing can call LayOut again through resizeEvent.
        // The nested call then finds the same design height and neither resizes nor emits a second
        // time. The field starts at 0, so the first layout takes this branch too.
        FDesignHeight = design;
        if (height() != h)
            resize(w, h);
        emit HeightChanged();
    }
}
