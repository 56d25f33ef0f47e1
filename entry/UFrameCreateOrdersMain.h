#pragma once

// The create-orders page: the sheet editor above the row of sheet tabs. The sheets are the main
// window's (its list of new-order sheets); the page only shows them, one in the editor, and asks
// the main window for every change of the list (a sheet shown, added or closed). A one-second
// timer keeps the tabs' elapsed times current while the page is shown.
//
// While a sheet's order is being created the page is busy: the tabs, the add button and leaving
// the page wait, and a sheet the main window asks it to show meanwhile is shown once the
// creation's answer came. The page, its tabs and the editor keep each sheet's lifetime beside
// it: a sheet freed by its owner is never touched again. GUI thread only.

#include "UFendixFormBases.h"
#include "ULifetimes.h"

#include <memory>

class TDueTimer;
class TFrameCreateOrder;
class TFrameNewOrderList;
class TOrder;
class TOrderList;

class TFrameCreateOrdersMain final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameCreateOrdersMain(QWidget *AParent, TOrderList *ANewOrders, TOrderList *ACurrentOrders);
    ~TFrameCreateOrdersMain() override;
    // Creates the page client-aligned in AParent.
    [[nodiscard]] static TFrameCreateOrdersMain *Attach(QWidget *AParent, TOrderList *ANewOrders,
                                                        TOrderList *ACurrentOrders);

    // Shows AOrder in the editor when it is one of the sheets (else keeps the sheet shown, else
    // takes the first) and redraws the tabs (on the shown sheet's page with
    // AMoveToSelectedOrderPage). The elapsed times run from the first call.
    void RefreshContents(TOrder *AOrder, bool AMoveToSelectedOrderPage);
    // Redraws the tabs on the page shown now (or the selected sheet's page).
    void RefreshNewOrderList(bool AMoveToSelectedOrderPage);
    // Reads the store's predefined memos into the editor.
    void RefreshStoreOrderMemos();
    // Stops the elapsed times (the page leaves the frame stack).
    void DisableTimer();
    // One second of the elapsed times (the timer runs it; tests too).
    void RefreshCreatedTime();

    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }
    // The busy flag, passed to the editor.
    void SetDataUpdating(bool AValue);
    // A busy page may not be left.
    [[nodiscard]] bool CanRemoveFrame() override;

    [[nodiscard]] TOrder *SelectedOrder() const;
    [[nodiscard]] TFrameCreateOrder *Editor() const { return FFrameCreateOrder; }
    [[nodiscard]] TFrameNewOrderList *Tabs() const { return FFrameNewOrderList; }
    [[nodiscard]] bool TimerRunning() const;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void AddSheet();
    void TabClicked(TOrder *AOrder);
    void CloseClicked(TOrder *AOrder);
    void LayOut();

    TOrderList *FNewOrders;
    TOrderList *FCurrentOrders;
    TOrder *FSelectedOrder = nullptr;
    TLifetimeToken FSelectedAlive = TLifetimeToken::Of(nullptr);
    TFrameCreateOrder *FFrameCreateOrder = nullptr;
    TFrameNewOrderList *FFrameNewOrderList = nullptr;
    bool FDataUpdating = false;
    // A sheet asked for while busy: shown once the page is not busy any more.
    bool FRefreshPending = false;
    TOrder *FPendingOrder = nullptr;
    bool FPendingMoveToPage = false;
    std::unique_ptr<TDueTimer> tmrCreatedTime;
};
