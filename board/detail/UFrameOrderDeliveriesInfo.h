#pragma once

// The block of an order with several deliveries, in both detail pages: a title with the counts
// and the total delivery price, a page of at most two deliveries, the page turns, and the hint
// whom to call to cancel. Each delivery is an item with its status, a compact line and its
// progress graph, and its buttons: the detail popup, the rider chat, the drop photo and, for the
// store's own rider, the departure and the arrival.
//
// The block borrows the page's order (RefreshContents) until the next refresh. An item's
// actions work on their own copy of the order, mark the page busy while they run (the current
// page's busy state; the completed page has none) and end by asking the main window to read the
// order again. GUI thread only.

#include "UFendixFormBases.h"
#include "UOrderDeliveriesPresentations.h"

#include <QList>
#include <QPointer>

class TDelivery;
class TFendixButton;
class TFendixLabel;
class TFendixPagination;
class TFendixPanel;
class TFrameDeliveryAdditionalInfo;
class TFrameDeliveryCurrentStatus;
class TFrameSelfDeliveryCurrentStatus;
class TOrder;

class TFrameMultiDeliveryItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameMultiDeliveryItem(QWidget *AParent, TFendixFormAnalytic *AOwnerForm);
    [[nodiscard]] static TFrameMultiDeliveryItem *Attach(QWidget *AParent,
                                                         TFendixFormAnalytic *AOwnerForm);

    void RefreshItem(const TOrder *AOrder, const TDelivery *ADelivery, bool AReadOnly);
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    // Passed on to the current-order detail page when that is the owner.
    void SetDataUpdating(bool AValue);
    // The page is busy with something else: the item's actions wait.
    void SetPageBusy(bool AValue);
    // The item's height at its scale for what it shows.
    [[nodiscard]] int ItemHeight() const;

    [[nodiscard]] const TMultiDeliveryItemView &View() const { return FView; }
    [[nodiscard]] double DeliveryId() const;
    [[nodiscard]] TFendixLabel *StatusLabel() const { return lblStatus; }
    [[nodiscard]] TFendixButton *ActionButton() const { return btnAction; }
    [[nodiscard]] TFendixButton *DetailButton() const { return btnShowDetail; }
    [[nodiscard]] TFendixButton *RiderMessageButton() const { return btnRiderMessage; }
    [[nodiscard]] TFendixButton *DropImageButton() const { return btnIsUntact; }

    // The actions.
    void actDepartureExecute();
    void actArrivedExecute();
    void actShowDetailExecute();
    void actRiderMessageExecute();
    void actIsUntactExecute();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void RunSelfStep(TDeliveriesStatus AStatus);
    // The flow ended: not busy, the order read again (AGoBack: the page is left instead).
    void FlowEnded(double AOrderId, bool AGoBack = false);
    void UpdateEnabled();
    void LayOut();

    QPointer<TFendixFormAnalytic> FOwnerForm;
    const TOrder *FOrder = nullptr;
    const TDelivery *FDelivery = nullptr;
    bool FReadOnly = false;
    bool FDataUpdating = false;
    bool FPageBusy = false;
    TMultiDeliveryItemView FView;

    TFendixPanel *panelTitle;
    TFendixLabel *lblStatus;
    TFendixButton *btnShowDetail;
    TFendixButton *btnAction;
    TFendixButton *btnRiderMessage;
    TFendixButton *btnIsUntact;
    TFendixPanel *panelContent;
    TFrameDeliveryAdditionalInfo *FFrameAdditionalInfo;
    TFrameDeliveryCurrentStatus *FFrameAgencyGraph;
    TFrameSelfDeliveryCurrentStatus *FFrameSelfGraph;
};

class TFrameOrderDeliveriesInfo final : public TFendixFormBase
{
    Q_OBJECT
public:
    TFrameOrderDeliveriesInfo(QWidget *AParent, TFendixFormAnalytic *AOwnerForm);
    [[nodiscard]] static TFrameOrderDeliveriesInfo *Attach(QWidget *AParent,
                                                           TFendixFormAnalytic *AOwnerForm);

    // Shows AOrder's deliveries on page APageIndex (negative: the page shown now). AOrder stays
    // the caller's until the next refresh or HideContents.
    void RefreshContents(TOrder *AOrder, int APageIndex, bool AReadOnly);
    // Hides the block and forgets the order.
    void HideContents();
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    void SetDataUpdating(bool AValue);

    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    [[nodiscard]] int PageCount() const { return FPageCount; }
    // The items shown on the page, in order.
    [[nodiscard]] QList<TFrameMultiDeliveryItem *> VisibleItems() const;
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblDeliveryTitle; }
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblDeliveryCount; }
    [[nodiscard]] TFendixLabel *TotalLabel() const { return lblTotalDeliveryPrice; }
    [[nodiscard]] TFendixLabel *ContractLabel() const { return lblCancelContract; }
    [[nodiscard]] TFendixPagination *Pages() const { return pageDeliveries; }
    // The page turns show (more than one page).
    [[nodiscard]] bool PagesShown() const;

signals:
    // The block took a new height (the page lays out what lies below it).
    void HeightChanged();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    QPointer<TFendixFormAnalytic> FOwnerForm;
    TOrder *FOrder = nullptr;
    bool FReadOnly = false;
    bool FDataUpdating = false;
    int FPageIndex = 0;
    int FPageCount = 0;
    QList<TFrameMultiDeliveryItem *> FFrameList;

    TFendixPanel *panelTitle;
    TFendixLabel *lblDeliveryTitle;
    TFendixLabel *lblDeliveryCount;
    TFendixLabel *lblTotalDeliveryPrice;
    TFendixPanel *panelList;
    TFendixPanel *panelBottom;
    TFendixPanel *panelPages;
    TFendixPagination *pageDeliveries;
    TFendixPanel *panelCancelContract;
    TFendixLabel *lblCancelContract;
};
