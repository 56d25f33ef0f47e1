/*
 * Turns a delivery into the logo, agency name and status caption of a strip item. Two free
 * functions hold the choices, one mapping a status to a locale key and a label style, the other
 * resolving the agency name, and RefreshItem puts their answers into the controls. It blanks those
 * controls first, so an item filled again keeps nothing of the delivery before. Positions are
 * computed in resizeEvent from the item's size alone, so new texts need no new layout. A click on
 * the panel or on a control over it leaves as the same signal.
 */
#include "UFrameMultiDeliverySmallItem.h"

#include "UAgencyLogoCollections.h"
#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "ULocales.h"

#include <QtMath>

namespace {

} // namespace

// Returns a locale key, not the text: RefreshItem passes it through LocaleText. AIsSelf changes
// the key for two statuses only, the finished pickup and the finished drop; a finished pickup
// gives DeliveryStatusDeparture with it and DeliveryStatusPickupFinished without, both in black.
TDeliveryItemStatus DeliveryItemStatus(TDeliveriesStatus AStatus, bool AIsSelf)
{
    using DS = TDeliveriesStatus;
    const QString black = QStringLiteral("labels-captions-medium-black");
    const QString red = QStringLiteral("labels-captions-medium-red");
    // The suffix is joined without a dot, so the keys are siblings such as
    // text.Orders.CurrentOrders.DeliveryStatusAccepted.
    const QString prefix = QStringLiteral("text.Orders.CurrentOrders.DeliveryStatus");
    switch (AStatus) {
    case DS::dsCreated:
    case DS::dsAccepted:
        return {prefix + QStringLiteral("Accepted"), black};
    case DS::dsAllocationCanceled:
        return {prefix + QStringLiteral("AllocationCanceled"), black};
    case DS::dsAllocated:
    case DS::dsCookRequested:
    case DS::dsArrived:
        return {prefix + QStringLiteral("Allocated"), black};
    case DS::dsAllocationChanged:
        return {prefix + QStringLiteral("AllocationChanged"), black};
    case DS::dsPickupFinished:
        return {prefix + (AIsSelf ? QStringLiteral("Departure") : QStringLiteral("PickupFinished")),
                black};
    case DS::dsDropFinished:
        return {prefix + (AIsSelf ? QStringLiteral("Arrived") : QStringLiteral("DropFinished")),
                QStringLiteral("labels-captions-medium-grey")};
    case DS::dsCanceled:
        return {prefix + QStringLiteral("Canceled"), red};
    case DS::dsRejected:
        return {prefix + QStringLiteral("Rejected"), red};
    // These share the red Failed caption below. They are named instead of caught by a default
    // label, so a compiler that checks enum coverage can point at a status added later.
    case DS::dsNone:
    case DS::dsAssigned:
    case DS::dsFailed:
        break;
    }
    return {prefix + QStringLiteral("Failed"), red};
}

QString DeliveryItemAgencyName(const QString &ADeliveryAgencyId)
{
    const TDeliveryAgency *agency = DeliveryAgencies().GetDeliveryAgency(ADeliveryAgencyId);
    const QString name = agency != nullptr ? agency->AgencyName() : QString();
    // The catalogue's placeholder is recognised by its display text, so the match needs AgencyName
    // to be in the language LocaleText answers in.
    if (agency == nullptr
        || name == LocaleText(QStringLiteral("agencies.deliveryAgencies.unknown")))
        return LocaleText(QStringLiteral("agencies.deliveryAgencies.none"));
    return name;
}

TFrameMultiDeliverySmallItem::TFrameMultiDeliverySmallItem(QWidget *AParent)
    : TFendixFormBase(AParent)
{
    FPanelMain = new TFendixPanel(this);
    FPanelMain->SetStyleId(QStringLiteral("panels-order-list-delivery-item"));
    FImgLogo = new TFendixImage(FPanelMain);
    FImgLogo->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    FImgLogo->SetImageIndex(-1);
    FLblAgencyName = new TFendixLabel(FPanelMain);
    FLblAgencyName->SetStyleId(QStringLiteral("labels-captions-regular-black"));
    FLblAgencyName->SetEllipsis(true);
    FLblStatus = new TFendixLabel(FPanelMain);
    FLblStatus->SetStyleId(QStringLiteral("labels-captions-medium-black"));
    FLblStatus->SetAlignment(TAlignment::taRightJustify);
    // The logo and labels lie over the panel and report their own clicks, so each is connected
    // beside it.
    connect(FPanelMain, &TFendixPanel::Clicked, this, &TFrameMultiDeliverySmallItem::ItemClicked);
    connect(FImgLogo, &TFendixImage::Clicked, this, &TFrameMultiDeliverySmallItem::ItemClicked);
    connect(FLblAgencyName, &TFendixLabel::Clicked, this,
            &TFrameMultiDeliverySmallItem::ItemClicked);
    connect(FLblStatus, &TFendixLabel::Clicked, this, &TFrameMultiDeliverySmallItem::ItemClicked);
    resize(ScaledPixels(this, 144), ScaledPixels(this, 30));
}

TFrameMultiDeliverySmallItem *TFrameMultiDeliverySmallItem::Attach(QWidget *AParent)
{
    auto *item = CreateForm<TFrameMultiDeliverySmallItem>(AParent);
    item->show();
    return item;
}

void TFrameMultiDeliverySmallItem::RefreshItem(const TOrder *AOrder, const TDelivery *ADelivery)
{
    // Blanked before the null test: a missing order or delivery leaves an empty item, not the last
    // delivery's data.
    FImgLogo->SetImageIndex(-1);
    FLblAgencyName->SetText({});
    FLblStatus->SetText({});
    if (AOrder == nullptr || ADelivery == nullptr)
        return;
    const TDeliveryAgency *agency =
        DeliveryAgencies().GetDeliveryAgency(ADelivery->GetDeliveryAgencyId());
    FImgLogo->SetImageCollection(DeliveryAgencyLogoCollection());
    // An agency missing from the catalogue leaves the logo out, while the name falls back to the
    // "none" text.
    FImgLogo->SetImageIndex(agency != nullptr ? agency->ImageIndex() : -1);
    FLblAgencyName->SetText(DeliveryItemAgencyName(ADelivery->GetDeliveryAgencyId()));
    const TDeliveryItemStatus status = DeliveryItemStatus(
        ADelivery->GetStatus(), ADelivery->GetDeliveryType() == TDeliveriesDeliveryType::ddtSelf);
    FLblStatus->SetText(LocaleText(status.TextKey));
    // Restyled only when the id differs, so refreshing an unchanged status costs no style work.
    if (FLblStatus->StyleId() != status.StyleId) {
        FLblStatus->SetStyleId(status.StyleId);
        ApplyStyle(FLblStatus, {});
    }
}

QString TFrameMultiDeliverySmallItem::AgencyNameText() const
{
    return FLblAgencyName->Text();
}

QString TFrameMultiDeliverySmallItem::StatusText() const
{
    return FLblStatus->Text();
}

int TFrameMultiDeliverySmallItem::LogoIndex() const
{
    return FImgLogo->ImageIndex();
}

QString TFrameMultiDeliverySmallItem::StatusStyleId() const
{
    return FLblStatus->StyleId();
}

void TFrameMultiDeliverySmallItem::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const int w = width();
    const int h = height();
    FPanelMain->setGeometry(0, 0, w, h);
    const int pad = ScaledPixels(this, 8);
    const int logo = ScaledPixels(this, 16);
    // At scale 1 and 144 x 30 the logo stands at 8, 7; the name runs from 28 to 86 and the status
    // from 86 to 135, as the divisions by 5 round down.
    FImgLogo->setGeometry(pad, (h - logo) / 2, logo, logo);
    const int nameLeft = pad + logo + ScaledPixels(this, 4);
    // The name ends where the status begins, at three fifths of the width; on a very narrow item
    // its width stops at 0 instead of going negative.
    FLblAgencyName->setGeometry(nameLeft, 0, qMax(0, w * 3 / 5 - nameLeft), h);
    FLblStatus->setGeometry(w * 3 / 5, 0, w * 2 / 5 - pad, h);
}
