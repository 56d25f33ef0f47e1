/*
 * Shows who carries a delivery and keeps a running count of minutes up to date. RefreshInfo clears
 * the box, stores the two pointers, fills the controls from BuildAgencyBox and starts the timer
 * only when progress is to be shown. From then on TickSecond recomputes the minutes from the
 * stored start time and the current clock, so a late or lost tick adds no error. ClearContents is
 * the common way back to the empty state, and LayOut places whichever of the right-hand parts are
 * showing.
 */
#include "UFrameDeliveryAgencyInfo.h"

#include "UAgencyLogoCollections.h"
#include "UDeliveries.h"
#include "UDeliveryInfoPresentations.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "ULoggers.h"
#include "USystemTimes.h"

#include <nlohmann/json.hpp>

#include <exception>

namespace {

// Design sizes at 96 DPI.
constexpr int kBoxLogoWidth = 32;
constexpr int kBoxLogoHeight = 32;
constexpr int kBoxSide = 12;
constexpr int kBoxGap = 8;
constexpr int kBoxBadgeHeight = 22;
constexpr int kBoxBadgePadding = 8;

} // namespace

TFrameDeliveryAgencyInfo::TFrameDeliveryAgencyInfo(QWidget *AParent) : TFendixFormBase(AParent)
{
    using FrameParts::Make;
    // Sets the period only; the timer starts in RefreshInfo, once there is a start time to count
    // from.
    tmrSecond.setInterval(kTickMs);
    connect(&tmrSecond, &QTimer::timeout, this, &TFrameDeliveryAgencyInfo::TickSecond);
    imgAgencyLogo = Make<TFendixImage>(this, "", "imgAgencyLogo");
    imgAgencyLogo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgAgencyLogo->SetImageIndex(-1);
    lblAgencyName = Make<TFendixLabel>(this, "labels-body2-medium-black", "lblAgencyName");
    lblAgencyName->SetEllipsis(true);
    panelDelayedMinute =
        Make<TFendixPanel>(this, "panels-delivery-delayed-red", "panelDelayedMinute");
    panelDelayedMinute->hide();
    // Shown only inside the delivery block (a quote has no acceptance to count from): on its
    // ground, which "panel-noborder" is not in the dark set.
    panelProgressTime = Make<TFendixPanel>(this, "panels-delivery-info", "panelProgressTime");
    lblProgressTime01 =
        Make<TFendixLabel>(panelProgressTime, "labels-captions-regular-grey", "lblProgressTime01");
    // The two outer labels carry fixed localised texts, so only the middle one, holding the
    // minutes, changes while the box counts.
    lblProgressTime01->SetTextLocaleId(
        QStringLiteral("text.Orders.CurrentOrders.overProgressTime01"));
    lblProgressTime02 =
        Make<TFendixLabel>(panelProgressTime, "labels-captions-medium-black", "lblProgressTime02");
    lblProgressTime03 =
        Make<TFendixLabel>(panelProgressTime, "labels-captions-regular-grey", "lblProgressTime03");
    lblProgressTime03->SetTextLocaleId(
        QStringLiteral("text.Orders.CurrentOrders.overProgressTime02"));
    panelProgressTime->hide();
    resize(416, kDesignHeight);
}

TFrameDeliveryAgencyInfo *TFrameDeliveryAgencyInfo::Attach(QWidget *AParent)
{
    auto *frame = CreateForm<TFrameDeliveryAgencyInfo>(AParent);
    frame->show();
    return frame;
}

// Stops the timer before the pointers go, and resets the progress state along with the controls.
// The data-updating flag is left as it is.
void TFrameDeliveryAgencyInfo::ClearContents()
{
    tmrSecond.stop();
    FOrder = nullptr;
    FDelivery = nullptr;
    FHasAcceptedAt = false;
    FProgressSince = 0;
    imgAgencyLogo->SetImageIndex(-1);
    lblAgencyName->SetText({});
    panelDelayedMinute->SetText({});
    panelDelayedMinute->hide();
    lblProgressTime02->SetText({});
    panelProgressTime->hide();
}

void TFrameDeliveryAgencyInfo::RefreshInfo(const TDelivery *ADelivery, const TOrder *AOrder)
{
    // Clearing first means that a null delivery leaves an empty box with the timer off, and that
    // nothing of the previous delivery remains if the new one has no delay or progress.
    ClearContents();
    if (ADelivery == nullptr)
        return;
    FDelivery = ADelivery;
    FOrder = AOrder;
    const TAgencyBoxView view = BuildAgencyBox(*ADelivery, AOrder);
    imgAgencyLogo->SetImageCollection(DeliveryAgencyLogoCollection());
    imgAgencyLogo->SetImageIndex(view.LogoIndex);
    lblAgencyName->SetText(view.Name);
    panelDelayedMinute->SetText(view.DelayText);
    panelDelayedMinute->setVisible(view.DelayVisible);
    // Kept apart from the panel's visibility because TickSecond tests both before it goes on
    // counting.
    FHasAcceptedAt = view.ProgressVisible;
    FProgressSince = view.ProgressSince;
    panelProgressTime->setVisible(view.ProgressVisible);
    if (view.ProgressVisible) {
        // Sets the minutes at once, since the first tick comes only after a full interval; LayOut
        // below also needs this text to measure the progress panel.
        lblProgressTime02->SetText(ProgressMinutesText(FProgressSince, SystemNow()));
        tmrSecond.start();
    }
    LayOut();
}

void TFrameDeliveryAgencyInfo::SetDataUpdating(bool AValue)
{
    // Only records the flag and may stop the timer. RefreshInfo does not consult the flag, so a
    // refresh during an update starts the timer again when progress is shown.
    FDataUpdating = AValue;
    if (AValue)
        tmrSecond.stop();
}

void TFrameDeliveryAgencyInfo::TickSecond()
{
    // Once one of these conditions fails, no later tick could do anything useful, so the timer is
    // stopped rather than left to run idle until the next RefreshInfo.
    if (FOrder == nullptr || FDelivery == nullptr || !FHasAcceptedAt
        || panelProgressTime->isHidden()) {
        tmrSecond.stop();
        return;
    }
    try {
        const QString minutes = ProgressMinutesText(FProgressSince, SystemNow());
        // The timer runs each second but the text counts minutes, so an unchanged text costs
        // neither a repaint nor a new layout. When it does change, say from one digit to two, the
        // panel's width changes and the name's room with it.
        if (minutes != lblProgressTime02->Text()) {
            lblProgressTime02->SetText(minutes);
            LayOut();
        }
    } catch (const std::exception &AError) {
        // Qt does not support exceptions leaving a slot, so they end here. Stopping the timer
        // first keeps a lasting failure from writing the same warning every second. FDelivery was
        // checked above, so its id can be read for the log entry.
        tmrSecond.stop();
        LoggerHandler().Warn(QStringLiteral("DELIVERY_PROGRESS_TICK_FAILED"),
                             QStringLiteral("the agency box stopped counting: ")
                                 + QString::fromUtf8(AError.what()),
                             nlohmann::ordered_json{{"deliveryId", FDelivery->GetDeliveryId()}});
    }
}

QString TFrameDeliveryAgencyInfo::AgencyName() const
{
    return lblAgencyName->Text();
}

int TFrameDeliveryAgencyInfo::LogoIndex() const
{
    return imgAgencyLogo->ImageIndex();
}

bool TFrameDeliveryAgencyInfo::DelayVisible() const
{
    return !panelDelayedMinute->isHidden();
}

QString TFrameDeliveryAgencyInfo::DelayText() const
{
    return panelDelayedMinute->Text();
}

bool TFrameDeliveryAgencyInfo::ProgressVisible() const
{
    return !panelProgressTime->isHidden();
}

QString TFrameDeliveryAgencyInfo::ProgressMinutes() const
{
    return lblProgressTime02->Text();
}

void TFrameDeliveryAgencyInfo::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

// Works from the right edge inwards and gives the name the remainder. At 416 x 48 and 96 DPI,
// right starts at 404. Label widths of 30, 20 and 40 with two spaces of 3 make a progress panel of
// 96 at x = 308, and right becomes 300. A delay badge of 56 then sits at x = 244, leaving right at
// 236.
void TFrameDeliveryAgencyInfo::LayOut()
{
    const int w = width();
    const int h = height();
    const int side = ScaledPixels(this, kBoxSide);
    const int gap = ScaledPixels(this, kBoxGap);
    const int logoWidth = ScaledPixels(this, kBoxLogoWidth);
    const int logoHeight = ScaledPixels(this, kBoxLogoHeight);
    imgAgencyLogo->setGeometry(side, (h - logoHeight) / 2, logoWidth, logoHeight);

    // The right end: the progress minutes, then the delay badge left of them.
    int right = w - side;
    if (!panelProgressTime->isHidden()) {
        const int w1 = FrameParts::TextWidth(lblProgressTime01);
        const int w2 = FrameParts::TextWidth(lblProgressTime02);
        const int w3 = FrameParts::TextWidth(lblProgressTime03);
        const int space = ScaledPixels(this, 3);
        const int total = w1 + w2 + w3 + 2 * space;
        panelProgressTime->setGeometry(right - total, 0, total, h);
        // These positions are relative to panelProgressTime, the labels' parent, so they start at
        // 0 and not at the panel's x.
        lblProgressTime01->setGeometry(0, 0, w1, h);
        lblProgressTime02->setGeometry(w1 + space, 0, w2, h);
        lblProgressTime03->setGeometry(w1 + w2 + 2 * space, 0, w3, h);
        right -= total + gap;
    }
    if (!panelDelayedMinute->isHidden()) {
        const int badge = FrameParts::TextWidth(panelDelayedMinute, panelDelayedMinute->Text())
                          + 2 * ScaledPixels(this, kBoxBadgePadding);
        const int badgeHeight = ScaledPixels(this, kBoxBadgeHeight);
        panelDelayedMinute->setGeometry(right - badge, (h - badgeHeight) / 2, badge, badgeHeight);
        right -= badge + gap;
    }
    const int nameLeft = side + logoWidth + gap;
    // With right at 236 and the name starting at 12 + 32 + 8 = 52, the name gets 184 px. When the
    // right-hand parts take all the room, the width stops at 0.
    lblAgencyName->setGeometry(nameLeft, 0, qMax(0, right - nameLeft), h);
}
