#pragma once

// The delivery block hosted with its margins (left 16, top 12, right 16, bottom 16) inside the
// delivery detail popup; passes the block's fold event on. GUI thread only.

#include "UFendixFormBases.h"

class TDelivery;
class TFrameDeliveryChargeMain;
class TFrameOrderDeliveryInfo;
class TOrder;

class TFrameDeliveryDetailInfo final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameDeliveryDetailInfo(QWidget *AParent, QWidget *AOwnerForm);
    [[nodiscard]] static TFrameDeliveryDetailInfo *Attach(QWidget *AParent, QWidget *AOwnerForm);

    // Clears the block, then shows it with ADelivery of AOrder when both are given.
    void RefreshContents(const TOrder *AOrder, const TDelivery *ADelivery, bool AReadOnly);
    // The hosted block's outer height (its height and margins), in pixels.
    [[nodiscard]] int GetHeight() const;
    [[nodiscard]] TFrameOrderDeliveryInfo *Block() const { return FFrameDelivery; }

signals:
    void DeliveryChargeFoldChanged(TFrameDeliveryChargeMain *ASender, bool AOpened);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    QWidget *FOwnerForm;
    QWidget *panelMain;
    TFrameOrderDeliveryInfo *FFrameDelivery;
};
