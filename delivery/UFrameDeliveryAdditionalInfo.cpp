/*
 * Fills and places a one-line summary of a delivery. RefreshInfo has BuildCompactLine turn the
 * delivery into ready texts, a logo index and visibility flags, copies these into the child
 * controls and then calls LayOut. LayOut measures the current texts, so it runs after each refresh
 * as well as on each resize. The getters read back from the controls, so what they report is what
 * was last put on the line.
 */
#include "UFrameDeliveryAdditionalInfo.h"

#include "UAgencyLogoCollections.h"
#include "UDeliveryInfoPresentations.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kLineSide = 12;
constexpr int kLineGap = 6;
constexpr int kLineLogo = 24;
constexpr int kLineBadgeHeight = 22;
// Applied on both sides of a badge's text: at 96 DPI a 40 px text gives a badge 40 + 2 * 8 = 56 px
// wide.
constexpr int kLineBadgePadding = 8;

} // namespace

TFrameDeliveryAdditionalInfo::TFrameDeliveryAdditionalInfo(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    imgLogo = Make<TFendixImage>(this, "", "imgLogo");
    imgLogo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgLogo->SetImageIndex(-1);
    lblAgencyName = Make<TFendixLabel>(this, "labels-captions-medium-black", "lblAgencyName");
    lblAgencyName->SetEllipsis(true);
    lblDeliveryPrice = Make<TFendixLabel>(this, "labels-captions-regular-grey", "lblDeliveryPrice");
    panelAdditionType = Make<TFendixPanel>(this, "panels-addtional-delivery", "panelAdditionType");
    lblAdditionType =
        Make<TFendixLabel>(panelAdditionType, "labels-captions-medium-primary", "lblAdditionType");
    lblAdditionType->SetAlignment(TAlignment::taCenter);
    panelDelayedMinute =
        Make<TFendixPanel>(this, "panels-delivery-delayed-red", "panelDelayedMinute");
    // Both badges start hidden, so LayOut reserves no room for them until RefreshInfo shows them.
    panelAdditionType->hide();
    panelDelayedMinute->hide();
    // Comes after the controls are made, because a resize ends in LayOut, which uses them all.
    resize(416, kDesignHeight);
}

TFrameDeliveryAdditionalInfo *TFrameDeliveryAdditionalInfo::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameDeliveryAdditionalInfo>(AParent);
    frame->show();
    return frame;
}

// Null leaves the line exactly as it was, including texts and badges from an earlier delivery. The
// pointer is used only during the call.
void TFrameDeliveryAdditionalInfo::RefreshInfo(const TDelivery *ADelivery)
{
    if (ADelivery == nullptr)
        return;
    const TCompactLineView view = BuildCompactLine(*ADelivery);
    imgLogo->SetImageCollection(DeliveryAgencyLogoCollection());
    imgLogo->SetImageIndex(view.LogoIndex);
    lblAgencyName->SetText(view.Name);
    lblDeliveryPrice->SetText(view.PriceText);
    lblAdditionType->SetText(view.AdditionText);
    panelAdditionType->setVisible(view.AdditionVisible);
    panelDelayedMinute->SetText(view.DelayText);
    panelDelayedMinute->setVisible(view.DelayVisible);
    // Stored in 96 DPI units and scaled in LayOut, so the value stays valid if the scale changes.
    FDelayLeftMargin = view.DelayLeftMarginPx;
    LayOut();
}

QString TFrameDeliveryAdditionalInfo::AgencyName() const
{
    return lblAgencyName->Text();
}

QString TFrameDeliveryAdditionalInfo::PriceText() const
{
    return lblDeliveryPrice->Text();
}

bool TFrameDeliveryAdditionalInfo::AdditionVisible() const
{
    // isHidden tells whether the panel itself was hidden; isVisible would also be false while a
    // parent is not shown yet.
    return !panelAdditionType->isHidden();
}

QString TFrameDeliveryAdditionalInfo::AdditionText() const
{
    return lblAdditionType->Text();
}

bool TFrameDeliveryAdditionalInfo::DelayVisible() const
{
    return !panelDelayedMinute->isHidden();
}

QString TFrameDeliveryAdditionalInfo::DelayText() const
{
    return panelDelayedMinute->Text();
}

void TFrameDeliveryAdditionalInfo::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// Places the badges from the right edge inwards, then fits logo, name and price into what is left.
// At 416 x 40 and 96 DPI, right starts at 404. A delay badge of 56 with a margin of 4 moves it to
// 344, and an addition badge of 46 after the gap of 6 moves it to 292.
void TFrameDeliveryAdditionalInfo::LayOut()
{
    const int w = width();
    const int h = height();
    const int side = ScaledPixels(this, kLineSide);
    const int gap = ScaledPixels(this, kLineGap);
    const int badgeHeight = ScaledPixels(this, kLineBadgeHeight);
    const int padding = 2 * ScaledPixels(this, kLineBadgePadding);
    // The right end: the addition reason, then the delay badge.
    int right = w - side;
    if (!panelDelayedMinute->isHidden()) {
        const int badge =
            FrameParts::TextWidth(panelDelayedMinute, panelDelayedMinute->Text()) + padding;
        panelDelayedMinute->setGeometry(right - badge, (h - badgeHeight) / 2, badge, badgeHeight);
        right -= badge + ScaledPixels(this, FDelayLeftMargin);
    }
    if (!panelAdditionType->isHidden()) {
        const int badge = FrameParts::TextWidth(lblAdditionType) + padding;
        right -= gap;
        panelAdditionType->setGeometry(right - badge, (h - badgeHeight) / 2, badge, badgeHeight);
        lblAdditionType->setGeometry(0, 0, badge, badgeHeight);
        right -= badge;
    }
    const int logo = ScaledPixels(this, kLineLogo);
    imgLogo->setGeometry(side, (h - logo) / 2, logo, logo);
    const int nameLeft = side + logo + gap;
    const int priceWidth = FrameParts::TextWidth(lblDeliveryPrice);
    // The name gives way first, while the price keeps its full text width. With right at 292, a
    // name starting at 42 and a price of 50, the name gets at most 292 - 42 - 6 - 50 = 194 px; a
    // shorter name takes only its own width, so the price follows it directly. The lower bound of
    // 0 prevents a negative width on a narrow line.
    const int nameWidth =
        qMax(0, qMin(FrameParts::TextWidth(lblAgencyName), right - nameLeft - gap - priceWidth));
    lblAgencyName->setGeometry(nameLeft, 0, nameWidth, h);
    lblDeliveryPrice->setGeometry(nameLeft + nameWidth + gap, 0, priceWidth, h);
}
