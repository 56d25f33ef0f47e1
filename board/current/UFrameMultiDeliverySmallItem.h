#pragma once

// One delivery of an order with several deliveries: the agency's logo and name and the
// delivery's status, 144 x 30 px, in the card's deliveries strip. Shows what it is given; the strip
// owns it. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Orders.h"

class TDelivery;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TOrder;

// The status text key and label style of a delivery in the strip.
struct TDeliveryItemStatus
{
    QString TextKey;
    QString StyleId;
};
[[nodiscard]] TDeliveryItemStatus DeliveryItemStatus(TDeliveriesStatus AStatus, bool AIsSelf);
// The agency name shown for a delivery: the catalogue's display name, with the catalogue's
// "unknown" agency shown as no agency.
[[nodiscard]] QString DeliveryItemAgencyName(const QString &ADeliveryAgencyId);

class TFrameMultiDeliverySmallItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameMultiDeliverySmallItem(QWidget *AParent);
    [[nodiscard]] static TFrameMultiDeliverySmallItem *Attach(QWidget *AParent);

    // Shows ADelivery of AOrder; either none empties the item.
    void RefreshItem(const TOrder *AOrder, const TDelivery *ADelivery);

    [[nodiscard]] QString AgencyNameText() const;
    [[nodiscard]] QString StatusText() const;
    [[nodiscard]] QString StatusStyleId() const;
    // The logo's index in the delivery agency logos; -1: none.
    [[nodiscard]] int LogoIndex() const;

signals:
    void ItemClicked();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixPanel *FPanelMain;
    TFendixImage *FImgLogo;
    TFendixLabel *FLblAgencyName;
    TFendixLabel *FLblStatus;
};
