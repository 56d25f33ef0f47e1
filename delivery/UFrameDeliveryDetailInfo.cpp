/*
 * Holds the delivery block on a panel filling the form and insets it by margins. RefreshContents()
 * fills the block, whose fold and height signals pass through here; the block sets its own height,
 * this form its place and width.
 */
#include "UFrameDeliveryDetailInfo.h"

#include "UFendixScaling.h"
#include "UFrameOrderDeliveryInfo.h"

namespace {

// The block's margins at 96 DPI.
constexpr int kHostMarginLeft = 16;
constexpr int kHostMarginTop = 12;
constexpr int kHostMarginRight = 16;
constexpr int kHostMarginBottom = 16;

} // namespace

TFrameDeliveryDetailInfo::TFrameDeliveryDetailInfo(QWidget *AParent, QWidget *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    panelMain = new QWidget(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    FFrameDelivery = TFrameOrderDeliveryInfo::Attach(panelMain, AOwnerForm);
    // The fold signal is relayed signal to signal, so listeners need to know this form but not the
    // block inside it.
    connect(FFrameDelivery, &TFrameOrderDeliveryInfo::DeliveryChargeFoldChanged, this,
            &TFrameDeliveryDetailInfo::DeliveryChargeFoldChanged);
    connect(FFrameDelivery, &TFrameOrderDeliveryInfo::HeightChanged, this,
            &TFrameDeliveryDetailInfo::LayOut);
    resize(496, 400);
}

TFrameDeliveryDetailInfo *TFrameDeliveryDetailInfo::Attach(QWidget *AParent, QWidget *AOwnerForm)
{
    auto *frame = CreateForm<TFrameDeliveryDetailInfo>(AParent, AOwnerForm);
    frame->show();
    return frame;
}

void TFrameDeliveryDetailInfo::RefreshContents(const TOrder *AOrder, const TDelivery *ADelivery,
                                               bool AReadOnly)
{
    // Cleared before the null check, so a call without an order or a delivery leaves no contents
    // of an earlier one.
    FFrameDelivery->ClearContents();
    if (AOrder == nullptr || ADelivery == nullptr)
        return;
    FFrameDelivery->show();
    FFrameDelivery->RefreshContents(AOrder, ADelivery, AReadOnly);
    LayOut();
}

int TFrameDeliveryDetailInfo::GetHeight() const
{
    // Scaled margins are added to the block's present height: at 96 DPI a block of 300 gives 12 +
    // 300 + 16 = 328.
    return FFrameDelivery->height() + ScaledPixels(this, kHostMarginTop)
           + ScaledPixels(this, kHostMarginBottom);
}

void TFrameDeliveryDetailInfo::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    LayOut();
}

void TFrameDeliveryDetailInfo::LayOut()
{
    panelMain->setGeometry(rect());
    const int left = ScaledPixels(this, kHostMarginLeft);
    const int right = ScaledPixels(this, kHostMarginRight);
    // The block's own height is handed back unchanged.
    FFrameDelivery->setGeometry(left, ScaledPixels(this, kHostMarginTop),
                                qMax(0, width() - left - right), FFrameDelivery->height());
}
