#pragma once

// The compact line of one delivery in a multi-delivery list: the agency's logo, name and
// delivery price on the left, the addition reason and the delay badge at the right end. Shows a
// delivery it does not own and keeps no reference to it. GUI thread only.

#include "UFendixFormBases.h"

class TDelivery;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;

class TFrameDeliveryAdditionalInfo final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameDeliveryAdditionalInfo(QWidget *AParent);
    [[nodiscard]] static TFrameDeliveryAdditionalInfo *Attach(QWidget *AParent);

    void RefreshInfo(const TDelivery *ADelivery);

    [[nodiscard]] QString AgencyName() const;
    [[nodiscard]] QString PriceText() const;
    [[nodiscard]] bool AdditionVisible() const;
    [[nodiscard]] QString AdditionText() const;
    [[nodiscard]] bool DelayVisible() const;
    [[nodiscard]] QString DelayText() const;
    // The delay badge's left margin at 96 DPI.
    [[nodiscard]] int DelayLeftMargin() const { return FDelayLeftMargin; }

    static constexpr int kDesignHeight = 40;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    int FDelayLeftMargin = 0;
    TFendixImage *imgLogo;
    TFendixLabel *lblAgencyName;
    TFendixLabel *lblDeliveryPrice;
    TFendixPanel *panelAdditionType;
    TFendixLabel *lblAdditionType;
    TFendixPanel *panelDelayedMinute;
};
