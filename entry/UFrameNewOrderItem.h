#pragma once

// One sheet's tab on the create-orders page: the time since the sheet was made, a badge
// (packing, reorder, reservation), the short address (or the packing sheet's phone, or "new
// order sheet") and a close cross, 168 x 70 at design size, marked when its sheet is the one in
// the editor. It shows the sheet it is given (not owned; NullifyOrder forgets it) and tells its
// row what was pressed. GUI thread only.

#include "UFendixFormBases.h"
#include "ULifetimes.h"

class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TOrder;

class TFrameNewOrderItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 168;
    static constexpr int kDesignHeight = 70;

    TFrameNewOrderItem(QWidget *AOwnerForm, QWidget *AParent);
    [[nodiscard]] static TFrameNewOrderItem *Attach(QWidget *AOwnerForm, QWidget *AParent);

    void RefreshContents(TOrder *AOrder, bool ASelected);
    void RefreshCreatedTime();
    void NullifyOrder(const TOrder *ADeletedOrder);

    // The sheet shown; null when none or when it has been freed.
    [[nodiscard]] TOrder *Order() const;
    [[nodiscard]] bool Selected() const { return FSelected; }
    [[nodiscard]] TFendixLabel *OrderTime() const { return lblOrderTime; }
    [[nodiscard]] TFendixPanel *OrderProperty() const { return panelOrderProperty; }
    [[nodiscard]] TFendixLabel *Address() const { return lblAddress; }
    [[nodiscard]] TFendixImage *CloseImage() const { return imgClose; }

signals:
    // The tab was pressed anywhere but on its close cross.
    void TabClicked(TOrder *AOrder);
    void CloseClicked(TOrder *AOrder);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();
    void SetStyleOf(QWidget *AControl, const QString &AStyleId);

    QWidget *FOwnerForm;
    TOrder *FOrder = nullptr;
    TLifetimeToken FOrderAlive = TLifetimeToken::Of(nullptr);
    bool FSelected = false;

    TFendixPanel *panelMain;
    TFendixLabel *lblOrderTime;
    TFendixPanel *panelOrderProperty;
    TFendixLabel *lblOrderProperty;
    TFendixLabel *lblAddress;
    TFendixImage *imgClose;
};
