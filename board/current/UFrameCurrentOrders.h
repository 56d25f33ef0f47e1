#pragma once

// The current-orders page: six status tabs with their counts, a sort button, and one pane at a
// time: the loading skeleton, the error pane with its retries, the empty pane, or the order
// list. The page never reads orders: the main window reads its current orders into its own
// list, hands it over with RefreshOrders, and the page counts, filters and passes the chosen
// orders to the list. Tab changes and the sort button ask the main window for a full read
// (UmRefreshOrders). GUI thread only.

#include "UFendixFormBases.h"
#include "UFrameNoOrder.h"
#include "UTypes.Orders.h"

#include <QTimer>

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFendixTabHeader;
class TAdvertisement;
class TFrameCurrentOrderList;
class TOrder;
class TOrderList;
struct TOrderBoardState;

// The six tabs: all, waiting receipt, receipted, allocated, picked up, reservations.
constexpr int kCurrentOrderTabCount = 6;
using TCurrentOrderCounts = std::array<int, kCurrentOrderTabCount>;

// Each order counted once, under the first of waiting receipt, receipted, allocated, picked up
// and reservation that holds; index 0 is the sum of the five.
[[nodiscard]] TCurrentOrderCounts CountCurrentOrders(const TOrderList &AOrders);
// Whether tab ATab (0..5) shows AOrder.
[[nodiscard]] bool IsShownOnTab(const TOrder &AOrder, int ATab);
// The same with the order's counting rules already read into AState.
[[nodiscard]] bool IsShownOnTab(const TOrder &AOrder, const TOrderBoardState &AState, int ATab);

// The loading placeholder: six outlined card shapes.
class TFrameSkeletonOrderList final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameSkeletonOrderList(QWidget *AParent);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    std::vector<TFendixPanel *> FCards;
};

// Shown when the full read failed: a message, a refresh button and automatic retries, each
// wait 30 to 40 s longer than the one before, at most four in a row.
class TFrameShowErrorOrderList final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameShowErrorOrderList(QWidget *AParent);

    void ResetRetryCount() { FRetryCount = 0; }
    void StopTimer() { FTmrRefresh.stop(); }
    // The refresh button: stops the timer and asks for a full read.
    void RefreshClicked();
    // One firing of the retry timer (the timer calls it).
    void RetryTimerFired();

    [[nodiscard]] int RetryCount() const { return FRetryCount; }
    [[nodiscard]] int RetryIntervalMs() const { return FTmrRefresh.interval(); }
    [[nodiscard]] bool IsRetryTimerActive() const { return FTmrRefresh.isActive(); }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixLabel *FLblDesc01;
    TFendixLabel *FLblDesc02;
    TFendixButton *FBtnRefreshOrderList;
    QTimer FTmrRefresh;
    int FRetryCount = 0;
};

class TFrameCurrentOrders final : public TFendixContentFrame
{
    Q_OBJECT
public:
    // AOrders: the main window's current orders (not owned; may be null until the first read).
    TFrameCurrentOrders(QWidget *AParent, TOrderList *AOrders);
    ~TFrameCurrentOrders() override;
    // Creates the page, runs its creation sequence and fills AParent with it.
    [[nodiscard]] static TFrameCurrentOrders *Create(QWidget *AParent, TOrderList *AOrders);

    // Recounts, refilters and redraws; ATargetOrderId: the order just read (0 after a full
    // read). AChangedOrderIds: every order whose content changed since the last refresh (empty:
    // the target alone). After a single read only the changed orders' rules are read again, as
    // long as the list holds the same orders in the same places as at the last refresh; else,
    // and after a full read, every order's. The tab texts change only with their counts, and
    // the tab's filter is kept while no changed order came to the tab or left it. What changes
    // with time alone (a reservation that comes due) waits for the next refresh that reads
    // every order, as the main window's figures do.
    void RefreshOrders(TOrderList *AOrders, double ATargetOrderId,
                       const std::vector<double> &AChangedOrderIds = {});
    // Redraws in place the card of AOrderId in the named groups when the list shows it.
    void RefreshOrderGroups(const std::vector<TOrderGroupType> &AGroups, double AOrderId);
    void ClearOrders();
    // While the first full read runs (the skeleton in front): the list, behind the skeleton,
    // makes its cards ahead (TFrameCurrentOrderList::PreparePools).
    void PrepareCards();
    // Tab 0, newest first; sends nothing.
    void ResetFilters();
    void ShowSkeleton();
    void HideSkeleton();
    void ShowError();
    void HideError();
    void ResetErrorFrame();

    [[nodiscard]] TFendixTabHeader *TabFilters() const { return FTabFilters; }
    [[nodiscard]] TFendixButton *SortButton() const { return FBtnSort; }
    [[nodiscard]] QString TabText(int AIndex) const;
    [[nodiscard]] QString SortText() const;
    [[nodiscard]] bool OrderAscend() const { return FOrderAscend; }
    // The sort button's click.
    void SortClicked();
    [[nodiscard]] TFrameCurrentOrderList *OrderList() const { return FFrameCurrentOrderList; }
    [[nodiscard]] TFrameShowErrorOrderList *ErrorPane() const { return FFrameError; }
    [[nodiscard]] TFrameSkeletonOrderList *SkeletonPane() const { return FFrameSkeleton; }
    [[nodiscard]] TFrameNoOrder *EmptyPane() const { return FFrameNoOrder; }
    // The board's advertisement (slot 9100) on the empty pane; none hides it.
    void RefreshAdvertisement(const TAdvertisement *AAdvertisement);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void TabChanged();
    void SetTabTexts(const TCurrentOrderCounts *ACounts);
    void ShowEmptyPane();

    TOrderList *FOrders;
    bool FOrderAscend = false;
    bool FResetting = false;
    TFendixPanel *FPanelMain;
    TFendixPanel *FPanelTabs;
    TFendixTabHeader *FTabFilters;
    TFendixButton *FBtnSort;
    TFendixPanel *FBevelTabs;
    TFrameShowErrorOrderList *FFrameError;
    TFrameSkeletonOrderList *FFrameSkeleton;
    TFrameNoOrder *FFrameNoOrder;
    TFrameCurrentOrderList *FFrameCurrentOrderList;
    // Reads every order's rules and counts them (FStates, FStatedOrders, FStatedIds, FCounts).
    void ReadAllStates(const TOrderList &AOrders);
    // Reads again the rules of the named orders only, their places in the list into
    // AChangedPlaces; false when the list no longer holds the orders it held at the last
    // refresh, in the same places (nothing is changed then).
    [[nodiscard]] bool ReadChangedStates(const TOrderList &AOrders,
                                         const std::vector<double> &AOrderIds,
                                         std::vector<std::size_t> &AChangedPlaces);
    // After only the orders at AChangedPlaces changed: true, with the list's filtered orders
    // and their rules as the filter of tab ATab gives them, when none of those orders came to
    // the tab or left it since the last filter; false leaves the filter to be made again.
    [[nodiscard]] bool KeepFilter(const TOrderList &AOrders, int ATab,
                                  const std::vector<std::size_t> &AChangedPlaces);
    // Filters the orders for tab ATab into the list's filtered orders.
    void Filter(TOrderList &AOrders, int ATab, const TCurrentOrderCounts &ACounts);

    // Each order's rules as the last refresh read them, the orders they were read from, in the
    // order of the list, and the counts of those rules.
    std::vector<TOrderBoardState> FStates;
    std::vector<const TOrder *> FStatedOrders;
    // Their ids as read then: an order's id changes only with a full read.
    std::vector<double> FStatedIds;
    TCurrentOrderCounts FCounts{};
    // The counts the tab texts show (none: the texts show no counts).
    std::optional<TCurrentOrderCounts> FShownCounts;
    // The last filter: its tab (-1: none to keep), whether it took each order of the list, and
    // the places in the list of those it took, in the list's order.
    int FFilterTab = -1;
    std::vector<char> FFilterTook;
    std::vector<int> FFilteredPlaces;
};
