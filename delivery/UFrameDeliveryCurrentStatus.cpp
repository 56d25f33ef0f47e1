/*
 * Draws a delivery's progress as a row of steps, each with an icon, a caption and a time, over a
 * background line and a progress line. The base class does all the work; the two derived classes
 * only supply their step names and a flag that selects the source of the steps. RefreshOrders
 * empties the graph, fills it from the delivery and notes how far the progress reaches. LayOut
 * then turns that step into the length of the progress line.
 */
#include "UFrameDeliveryCurrentStatus.h"

#include "UDeliveryPictures.h"
#include "UFendixBevels.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"

#include <array>

namespace {

// Design rows at 96 DPI: the marks on the line, the captions, the times.
constexpr int kIconTop = 2;
constexpr int kLineThickness = 2;
constexpr int kCaptionTop = 22;
constexpr int kCaptionHeight = 16;
constexpr int kTimeTop = 38;
constexpr int kTimeHeight = 16;

} // namespace

// ASteps fixes the number of steps for the frame's lifetime, and the three lists are filled in
// step, so one index addresses the icon, caption and time of the same step. ASelf must fit ASteps,
// because RefreshOrders uses it to choose which steps to write into these lists.
TFrameDeliveryProgressGraph::TFrameDeliveryProgressGraph(QWidget *AParent,
                                                         const QList<TStepNames> &ASteps,
                                                         bool ASelf)
    : TFendixFormBase(AParent), FSelf(ASelf)
{
    using FrameParts::Make;
    lineDeliveryStatusBack =
        Make<TFendixBevel>(this, "bevels-delivery-status-back", "lineDeliveryStatusBack");
    lineDeliveryStatusBack->SetBorderWidth(kLineThickness);
    lineDeliveryCurrentStatus =
        Make<TFendixBevel>(this, "bevels-delivery-status", "lineDeliveryCurrentStatus");
    lineDeliveryCurrentStatus->SetBorderWidth(kLineThickness);
    for (const TStepNames &names : ASteps) {
        auto *icon = Make<TFendixImage>(this, "", names.Icon);
        icon->SetImageCollection(GraphStepPictures());
        icon->SetImageDrawingType(TImageDrawingType::idtFitAspect);
        icon->SetImageIndex(-1);
        FIcons.append(icon);
        auto *caption = Make<TFendixLabel>(this, "labels-captions-regular-grey", names.Caption);
        caption->SetAlignment(TAlignment::taCenter);
        // The caption is set once here; a refresh changes only icons and times.
        caption->SetText(QString::fromUtf8(names.CaptionText));
        FCaptions.append(caption);
        auto *time = Make<TFendixLabel>(this, "labels-captions-regular-grey", names.Time);
        time->SetAlignment(TAlignment::taCenter);
        FTimes.append(time);
    }
    resize(kGraphDesignWidth, kDesignHeight);
}

// Either pointer being null leaves an empty graph: captions and background line stay, while icons,
// times and the progress line go. The order is only tested for null here; the steps come from the
// delivery.
void TFrameDeliveryProgressGraph::RefreshOrders(const TOrder *AOrder, const TDelivery *ADelivery)
{
    FOrder = AOrder;
    FDelivery = ADelivery;
    // -1 means no progress, and LayOut hides the progress line for it. Resetting it first keeps an
    // earlier delivery's line from surviving a null refresh.
    FProgressEnd = -1;
    for (int i = 0; i < StepCount(); ++i) {
        FIcons[i]->SetImageIndex(-1);
        FTimes[i]->SetText({});
    }
    if (AOrder != nullptr && ADelivery != nullptr) {
        // A generic lambda, so that the results of both step functions can go through the same
        // code whatever their types. It indexes the lists by step, so the chosen function must not
        // return more steps than the constructor was given.
        const auto show = [this](const auto &ASteps) {
            for (std::size_t i = 0; i < ASteps.size(); ++i) {
                const TGraphStepView view = GraphStepView(ASteps[i], FSelf);
                FIcons[static_cast<int>(i)]->SetImageIndex(view.IconIndex);
                FTimes[static_cast<int>(i)]->SetText(view.TimeText);
            }
            FProgressEnd = ProgressEndStep(ASteps);
        };
        if (FSelf)
            show(SelfGraphSteps(*ADelivery));
        else
            show(AgencyGraphSteps(*ADelivery));
    }
    // The lines take their style again: the progress line's colour follows the style set.
    ApplyStyle(lineDeliveryCurrentStatus, {});
    // Needed although the frame's size is unchanged, because the progress line's width and
    // visibility depend on the FProgressEnd just set.
    LayOut();
}

void TFrameDeliveryProgressGraph::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    // Also while hidden: a page fills and sizes its blocks before it shows them, and Qt delivers
    // that size before the graph counts as visible.
    LayOut();
}

// Mixes two scales: horizontal positions come from GraphLayout and follow the frame's width, while
// icon size and rows follow the DPI.
void TFrameDeliveryProgressGraph::LayOut()
{
    const TGraphLayout layout = GraphLayout(width(), StepCount());
    const int icon = ScaledPixels(this, kGraphIconPx);
    // The captions widen with the frame: twice the design width gives captions twice as wide. The
    // times share this width and the same left edge, so both stay centred under their step.
    const int caption = qRound(static_cast<double>(width()) * kGraphCaptionPx / kGraphDesignWidth);
    const int iconTop = ScaledPixels(this, kIconTop);
    const int thickness = qMax(1, ScaledPixels(this, kLineThickness));
    // Centres the lines on the icons' middle. With an icon of 16 and a thickness of 2 at 96 DPI,
    // the line starts at 2 + (16 - 2) / 2 = 9. Both lines use this top and the same left edge, so
    // the progress line covers the start of the background one.
    const int lineTop = iconTop + (icon - thickness) / 2;
    lineDeliveryStatusBack->setGeometry(layout.LineLeft, lineTop, layout.LineWidth, thickness);
    lineDeliveryCurrentStatus->setGeometry(
        layout.LineLeft, lineTop, ProgressLineWidth(layout, FProgressEnd, icon), thickness);
    lineDeliveryCurrentStatus->setVisible(FProgressEnd >= 0);
    for (int i = 0; i < StepCount(); ++i) {
        FIcons[i]->setGeometry(layout.IconLeft.at(i), iconTop, icon, icon);
        // The lines run behind the icons, so each icon is raised above them.
        FIcons[i]->raise();
        FCaptions[i]->setGeometry(layout.CaptionLeft.at(i), ScaledPixels(this, kCaptionTop),
                                  caption, ScaledPixels(this, kCaptionHeight));
        FTimes[i]->setGeometry(layout.CaptionLeft.at(i), ScaledPixels(this, kTimeTop), caption,
                               ScaledPixels(this, kTimeHeight));
    }
}

// The four steps of an agency delivery: received, dispatched, picked up, completed. Their order
// has to match that of AgencyGraphSteps, since icons and times are assigned by position; false
// selects that function.
TFrameDeliveryCurrentStatus::TFrameDeliveryCurrentStatus(QWidget *AParent)
    : TFrameDeliveryProgressGraph(
        AParent,
        {{"imgAccepted", "lblDescAccepted", "접수", "lblTimeAccepted"},
         {"imgAllocated", "lblDescAllocated", "배차", "lblTimeAllocated"},
         {"imgPickupFinished", "lblDescPickupFinished", "픽업", "lblTimePickupFinished"},
         {"imgDropFinished", "lblDescDropFinished", "완료", "lblTimeDropFinished"}},
        false)
{
}

TFrameDeliveryCurrentStatus *TFrameDeliveryCurrentStatus::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameDeliveryCurrentStatus>(AParent);
    frame->show();
    return frame;
}

// The three steps of a self delivery: received, departed, arrived. Here true selects
// SelfGraphSteps, whose order these entries have to follow.
TFrameSelfDeliveryCurrentStatus::TFrameSelfDeliveryCurrentStatus(QWidget *AParent)
    : TFrameDeliveryProgressGraph(AParent,
                                  {{"imgAccepted", "lblAccepted", "접수", "lblTimeAccepted"},
                                   {"imgDeparture", "lblDepature", "출발", "lblTimeDeparture"},
                                   {"imgArrived", "lblArrived", "도착", "lblTimeArrived"}},
                                  true)
{
}

TFrameSelfDeliveryCurrentStatus *TFrameSelfDeliveryCurrentStatus::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameSelfDeliveryCurrentStatus>(AParent);
    frame->show();
    return frame;
}
