#pragma once

// The strip under an order card that shows each of the order's deliveries, four to a row. Its
// items are pooled: a refresh places and refills them and creates one only when the order has
// more deliveries than ever before. GUI thread only.

#include "UFendixFormBases.h"

#include <vector>

class TFendixLabel;
class TFendixPanel;
class TFrameMultiDeliverySmallItem;
class TOrder;

class TFrameOrderDetailDeliveries final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderDetailDeliveries(QWidget *AParent);
    [[nodiscard]] static TFrameOrderDetailDeliveries *Attach(QWidget *AParent);

    // Shows the deliveries of AOrder (the card's own copy); the strip takes no height when the
    // order has only one delivery.
    void RefreshItems(TOrder *AOrder);

    [[nodiscard]] int ItemCount() const { return static_cast<int>(FFrameList.size()); }
    [[nodiscard]] TFrameMultiDeliverySmallItem *Item(int AIndex) const
    {
        return FFrameList[AIndex];
    }
    [[nodiscard]] int ShownCount() const { return FShownCount; }
    [[nodiscard]] QString CountText() const;
    // The strip's height at 96 DPI after the last refresh.
    [[nodiscard]] int DesignHeight() const { return FDesignHeight; }

signals:
    void StripClicked();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void PlaceItems();

    TFendixPanel *FPanelDeliveries;
    TFendixLabel *FLblDeliveryCount;
    QWidget *FPanelDeliveryList;
    std::vector<TFrameMultiDeliverySmallItem *> FFrameList;
    int FShownCount = 0;
    int FDesignHeight = 0;
};
