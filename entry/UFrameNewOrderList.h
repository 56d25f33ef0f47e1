#pragma once

// The row of sheet tabs along the bottom of the create-orders page: a dashed add button at the
// start, the tabs after it, and two arrows that turn its pages. Its tabs are made as sheets come
// and kept (hidden) when fewer remain; a tab is reused by position. The row shows the list it is
// given (not owned) and tells the page what was pressed. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>

class TFendixButton;
class TFendixPanel;
class TFrameNewOrderItem;
class TOrder;
class TOrderList;

class TFrameNewOrderList final : public TFendixFormBase
{
    Q_OBJECT
public:
    // Design sizes: the row's height, and its tab area at the page's design width.
    static constexpr int kDesignHeight = 86;
    static constexpr int kItemsDesignWidth = 772;

    TFrameNewOrderList(QWidget *AParent, QWidget *AOwnerForm, TOrderList *ANewOrders);
    [[nodiscard]] static TFrameNewOrderList *Attach(QWidget *AParent, QWidget *AOwnerForm,
                                                    TOrderList *ANewOrders);

    // Shows ANewOrders with ASelectedOrder marked: on the selected sheet's page
    // (AMoveToSelectedPage) or on the page shown now.
    void RefreshNewOrderList(TOrderList *ANewOrders, TOrder *ASelectedOrder,
                             bool AMoveToSelectedPage);
    // The same on page APageIndex (-1: the selected sheet's page, -2: the page shown now).
    void RefreshNewOrderList(TOrderList *ANewOrders, TOrder *ASelectedOrder, int APageIndex);
    void RefreshCreatedTime();
    void NullifyOrder(const TOrder *ADeletedOrder);

    [[nodiscard]] int PageCount() const { return FPageCount; }
    [[nodiscard]] int PageIndex() const { return FPageIndex; }
    // The tabs made so far (also the hidden ones), in creation order.
    [[nodiscard]] const QList<TFrameNewOrderItem *> &Items() const { return FFrameList; }
    [[nodiscard]] TFendixButton *AddButton() const { return btnAddOrder; }
    [[nodiscard]] TFendixButton *PrevButton() const { return btnPrev; }
    [[nodiscard]] TFendixButton *NextButton() const { return btnNext; }
    [[nodiscard]] TFendixPanel *ItemsPanel() const { return panelItems; }

signals:
    void AddClicked();
    void TabClicked(TOrder *AOrder);
    void CloseClicked(TOrder *AOrder);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();
    void PlaceTabs();
    void UpdateActions();

    QWidget *FOwnerForm;
    TOrderList *FNewOrders;
    TOrder *FSelectedOrder = nullptr;
    QList<TFrameNewOrderItem *> FFrameList;
    int FPageCount = 0;
    int FPageIndex = 0;

    TFendixPanel *panelMain;
    TFendixPanel *panelItems;
    TFendixButton *btnAddOrder;
    TFendixButton *btnPrev;
    TFendixButton *btnNext;
};
