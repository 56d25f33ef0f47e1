/*
 * Draws the placeholder as plain child panels: the constructor makes one bar for each row of the
 * two design tables, and a resize then places bar i by row i of its column's table. The bars
 * therefore get no geometry until the first resize, and a new bar needs only a new table row.
 * Showing it fits it to its parent, lifts it over its siblings and paints it at once.
 */
#include "UFrameSkeletonOrderDetail.h"

#include "UFendixPanels.h"
#include "UFendixScaling.h"

#include <QResizeEvent>

// Design pixels: the bars inside each column (left, top, width, height; a width of 0 runs to
// the column's right margin).
namespace DetailSkeletonDesign {
using OrderDetailLayout::kMargin;
using OrderDetailLayout::kRightWidth;
constexpr int kLeftBars[][4] = {{24, 24, 120, 24}, {24, 60, 220, 16}, {24, 92, 0, 20},
                                {24, 124, 0, 20},  {24, 172, 0, 56},  {24, 236, 0, 56},
                                {24, 300, 0, 56},  {24, 364, 0, 56}};
constexpr int kRightBars[][4] = {
    {24, 24, 140, 24}, {24, 60, 0, 16}, {24, 100, 0, 120}, {24, 236, 0, 40}};
} // namespace DetailSkeletonDesign

TFrameSkeletonOrderDetail::TFrameSkeletonOrderDetail(QWidget *AParent) : TFendixFormBase(AParent)
{
    setObjectName(QStringLiteral("FrameSkeletonOrderDetail"));
    // Created first, so it lies beneath the columns: later siblings stack above earlier ones.
    FBack = new TFendixPanel(this);
    FBack->SetStyleId(QStringLiteral("panels-background"));
    FLeft = new TFendixPanel(this);
    FLeft->SetStyleId(QStringLiteral("panels-order-list"));
    FRight = new TFendixPanel(this);
    FRight->SetStyleId(QStringLiteral("panels-order-list"));
    const auto makeBars = [](TFendixPanel *AColumn, std::vector<TFendixPanel *> &ABars,
                             std::size_t ACount) {
        for (std::size_t i = 0; i < ACount; ++i) {
            auto *bar = new TFendixPanel(AColumn);
            bar->SetStyleId(QStringLiteral("panels-skeleton-item"));
            ABars.push_back(bar);
        }
    };
    makeBars(FLeft, FLeftBars, std::size(DetailSkeletonDesign::kLeftBars));
    makeBars(FRight, FRightBars, std::size(DetailSkeletonDesign::kRightBars));
}

TFrameSkeletonOrderDetail *TFrameSkeletonOrderDetail::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameSkeletonOrderDetail>(AParent);
    frame->setGeometry(AParent->rect());
    frame->show();
    return frame;
}

void TFrameSkeletonOrderDetail::ShowSkeleton()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    show();
    raise();
    // Paints now instead of waiting for the event loop, so the bars show even if the caller goes
    // straight on with long work.
    repaint();
}

void TFrameSkeletonOrderDetail::HideSkeleton()
{
    hide();
}

void TFrameSkeletonOrderDetail::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const int margin = ScaledPixels(this, DetailSkeletonDesign::kMargin);
    // The right column takes at most half the page: at scale 1 a page 800 wide gives min(480, 400)
    // = 400, which leaves 800 - 400 - 3 * 16 = 352 for the left one.
    const int rightWidth = qMin(ScaledPixels(this, DetailSkeletonDesign::kRightWidth), width() / 2);
    FBack->setGeometry(rect());
    FLeft->setGeometry(margin, margin, qMax(0, width() - rightWidth - 3 * margin),
                       qMax(0, height() - 2 * margin));
    FRight->setGeometry(width() - rightWidth - margin, margin, rightWidth,
                        qMax(0, height() - 2 * margin));
    const auto place = [this](TFendixPanel *AColumn, const std::vector<TFendixPanel *> &ABars,
                              const int(*ADesign)[4]) {
        for (std::size_t i = 0; i < ABars.size(); ++i) {
            const int left = ScaledPixels(this, ADesign[i][0]);
            // A design width of 0 keeps the left margin on the right too: a column 480 wide gives
            // 480 - 2 * 24 = 432.
            const int width =
                ADesign[i][2] > 0 ? ScaledPixels(this, ADesign[i][2]) : AColumn->width() - 2 * left;
            ABars[i]->setGeometry(left, ScaledPixels(this, ADesign[i][1]), qMax(0, width),
                                  ScaledPixels(this, ADesign[i][3]));
        }
    };
    // Must follow the columns' own setGeometry, since the open-ended bars read the column's width.
    place(FLeft, FLeftBars, DetailSkeletonDesign::kLeftBars);
    place(FRight, FRightBars, DetailSkeletonDesign::kRightBars);
}
