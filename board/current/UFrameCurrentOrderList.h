#pragma once

// The order list of the current-orders page: the orders the page chose, sorted into six groups
// stacked in one scrolled area with its own vertical scroll bar. Scrolling (bar, wheel, or a
// drag with momentum) moves the groups and lets each reassign its pooled cards. GUI thread
// only.

#include "UAnimationDriver.h"
#include "UDragInertia.h"
#include "UFendixFormBases.h"
#include "UOrderCardPresentations.h"
#include "UOrderLists.h"
#include "UTypes.Orders.h"

#include <QRect>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TFendixScrollBar;
class TFrameOrderDetail;
class TFrameOrderGroup;

// Where the board's rules put one order, read once a refresh: the page's tab counts, its tab
// filter and the list's groups all come from it, so that no rule is asked twice.
struct TOrderBoardState
{
    // The tab the order is counted under (1 waiting receipt, 2 receipted, 3 allocated, 4 picked
    // up, 5 reservation): the first of those rules that holds; 0 when none does.
    int CountedTab = 0;
    // Its delivery request failed or its delivery was cancelled.
    bool DeliveryStopped = false;

    [[nodiscard]] static TOrderBoardState Of(const TOrder &AOrder);
};

// The group an order goes to, or none when it is shown in no group. On the all-orders tab a
// reservation shows only when its wished drop time is before AEndOfToday.
[[nodiscard]] std::optional<TOrderGroupType> OrderGroupOf(const TOrder &AOrder, bool AAllTab,
                                                          TDateTime AEndOfToday);
// The same with the order's rules already read into AState.
[[nodiscard]] std::optional<TOrderGroupType> OrderGroupOf(const TOrderBoardState &AState,
                                                          const TOrder &AOrder, bool AAllTab,
                                                          TDateTime AEndOfToday);
// 23:59:59 of the day of ANow.
[[nodiscard]] TDateTime EndOfToday(TDateTime ANow);

class TFrameCurrentOrderList final : public TFendixFormBase, public IAnimationClient
{
    Q_OBJECT
public:
    static constexpr int kGroupCount = 6;

    explicit TFrameCurrentOrderList(QWidget *AParent);
    ~TFrameCurrentOrderList() override;
    [[nodiscard]] static TFrameCurrentOrderList *Attach(QWidget *AParent);

    // The orders the page chose, filled by the page before each RefreshOrders.
    [[nodiscard]] TOrderReferList &FilteredOrders() { return FFilteredOrders; }
    // The rules of each filtered order as the page read them, in the same order; the list reads
    // them itself when the page left them out (or they no longer match the orders).
    [[nodiscard]] std::vector<TOrderBoardState> &FilteredStates() { return FFilteredStates; }

    // Regroups, sorts and redraws. ATabIndex is the page's active tab (0: all). ATargetOrderId:
    // the one order that changed since the last refresh (0: any may have, as after a full
    // read); AChangedOrderIds, when given, every order that changed (the target among them).
    // With a target, only the cards that now show another order and the target's card are
    // filled again; cards that only moved are moved. The groups are kept as they are when the
    // same orders are shown and every changed one stays in its group and its place there; only
    // the changed orders' cards are measured again. When, besides, their cards keep their
    // heights, nothing is laid out or placed again: the target's card alone is filled again.
    void RefreshOrders(bool AOrderAscend, int ATabIndex, double ATargetOrderId,
                       const std::vector<double> &AChangedOrderIds = {});
    // The orders changed while the page showed no list (as RefreshOrders takes them): their
    // cards are measured again when the list shows them.
    void OrdersChanged(double ATargetOrderId, const std::vector<double> &AChangedOrderIds = {});
    // Lays out the groups (measured again when forced) and lets each place its cards; forced,
    // every placed card is filled again.
    void RearrangeFrames(bool AForceRefresh, double ATargetOrderId);
    // Redraws in place the card of AOrderId in each named group (its height is measured again
    // at the next layout).
    void RefreshOrderGroups(const std::vector<TOrderGroupType> &AGroups, double AOrderId);
    // Stops the cards' timers and forgets every order reference.
    void ClearOrders();
    // Before the list is filled the first time (the first full read runs): makes the groups'
    // pooled cards ahead, one card each time the program is idle, up to the pools a full view
    // needs, the topmost group first. The first refresh ends it.
    // The first refresh after it places and fills only the cards the view shows; the groups'
    // other cards follow once the program is idle (the start shows the board sooner).
    void PreparePools();
    [[nodiscard]] bool IsPreparingPools() const { return FTmrPrepare.isActive(); }
    // The cards left out of the first fill are still to be placed.
    [[nodiscard]] bool IsFillingRest() const { return FTmrFillRest.isActive(); }

    // Scrolling, as the scroll bar, the mouse wheel and a drag drive it.
    void ScrollTo(int APosition);
    void WheelScroll(int AWheelDelta);
    void DragMove(int AY);
    void DragRelease();
    // A step of the drag's glide, every 10 ms of the kit's animation driver.
    void AnimationTick(quint32 AElapsedMs) override;

    [[nodiscard]] TFrameOrderGroup *Group(TOrderGroupType AGroup) const;
    [[nodiscard]] TOrderReferList &GroupList(TOrderGroupType AGroup);
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return FSbVert; }
    [[nodiscard]] int AreaTop() const { return FAreaTop; }
    [[nodiscard]] int TotalHeight() const { return FTotalHeight; }
    [[nodiscard]] bool IsScrollBarShown() const;
    // The visible area's height.
    [[nodiscard]] int ViewportHeight() const;
    // The list glides on after a drag.
    [[nodiscard]] bool IsMomentumActive() const;
    [[nodiscard]] const TDragInertia &Inertia() const { return FInertia; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // A card shown now: its order, the step its button offers and its place in the list.
    struct TShownCard
    {
        double OrderId;
        TOrderCardAction Action;
        QRect Place;
    };
    [[nodiscard]] std::vector<TShownCard> ShownCards() const;
    // After the list's orders changed under a still pointer: the places that show another order
    // or step than ABefore came just now.
    void NoteCame(const std::vector<TShownCard> &ABefore);
    // ALayout measures the groups again; ARefillAll fills every placed card again; AVisibleOnly
    // places only the cards the view shows.
    void Rearrange(bool ALayout, bool ARefillAll, double ATargetOrderId, bool AVisibleOnly = false);
    // Each group places its cards for the current scroll position.
    void PlaceCards(bool ARefillAll, double ATargetOrderId, bool AVisibleOnly);
    void LayoutBox();
    // One card of PreparePools; stops when every pool is full.
    void PrepareNextCard();
    void MoveBy(int AMove);
    [[nodiscard]] int ClampedMove(int AStep) const;
    void WatchDrags(QWidget *AWidget);
    // Sorts the filtered orders into the groups.
    void Regroup(bool AAllTab, TDateTime AEndOfToday);
    // What RegroupChanged did.
    enum class TRegroupResult {
        rrRegroupNeeded, // the same orders are no longer shown in the same places
        rrMoved,         // some changed order left its group or its place there
        rrInPlace        // every changed order stands where it stood
    };
    // After only the orders with AChangedOrderIds changed: moves each of them that left its
    // group or its place there to where Regroup would put it. rrRegroupNeeded, with the groups
    // left as they may be, when the same orders are no longer shown in the same places (Regroup
    // then). AInPlace receives the group and the index of each changed order left in place.
    [[nodiscard]] TRegroupResult RegroupChanged(const std::vector<double> &AChangedOrderIds,
                                                bool AAllTab, TDateTime AEndOfToday,
                                                std::vector<std::pair<int, int>> &AInPlace);
    // The group titles for the all tab (or another): true when every group shows its title
    // already.
    [[nodiscard]] bool AreTitlesShown(bool AAllTab) const;
    void SetTitles(bool AAllTab);
    // The titles for the all tab (or another), looked up once: the locale's texts stay.
    [[nodiscard]] const std::array<QString, kGroupCount> &GroupTitlesOf(bool AAllTab) const;
    // The order of group AGroup's sort.
    [[nodiscard]] TOrderComparer GroupOrder(int AGroup) const;

    mutable std::array<std::optional<std::array<QString, kGroupCount>>, 2> FGroupTitles;
    QWidget *FSbOrderList;
    TFendixScrollBar *FSbVert;
    TDragInertia FInertia{TDragInertia::TSlowing::HalvedToEven};
    QTimer FTmrPrepare;
    QTimer FTmrFillRest;
    bool FFilled = false;
    // Set by PreparePools: the first refresh fills the view's cards first.
    bool FFillVisibleFirst = false;
    bool FLogosLoaded = false;
    bool FOrderAscend = false;
    // The tab of the last refresh (-1: none yet); another tab fills every card again.
    int FTabIndex = -1;
    int FAreaTop = 0;
    int FTotalHeight = 0;
    int FPrevY = 0;
    // Wheel delta not yet turned into whole pixels.
    int FWheelRest = 0;
    bool FMovingBar = false;
    TOrderReferList FFilteredOrders;
    std::vector<TOrderBoardState> FFilteredStates;
    std::array<TOrderReferList, kGroupCount> FLists;
    std::array<TFrameOrderGroup *, kGroupCount> FGroups{};
    TOrderCardHeights FCardHeights;
    // What the last Regroup sorted: the filtered orders (those freed since drop out) and their
    // ids, how many it put in groups and the end of the day it read the reservations by.
    TOrderReferList FGroupedOrders;
    std::vector<double> FGroupedIds;
    int FGroupedCount = -1;
    TDateTime FGroupedEndOfToday = 0;
};
