#pragma once

// One group of the current-order list (waiting receipt, stopped deliveries, receipted,
// allocated, picked up, reserved): a title and the cards of its orders stacked one under the
// other. The group is as tall as all its cards, but it owns only a pool of card frames: each
// pooled card is placed at the position of the order it shows, for the orders around the
// visible part of the list, and is moved and refilled as the list scrolls. The pool holds at
// least 14 cards and as many as the visible height needs (four above the first visible order
// and enough below to fill the view), and it only grows. A card that still shows an order the
// group places keeps it and is only moved; the others take the orders that have no card and are
// filled again. GUI thread only.

#include "UFendixFormBases.h"
#include "ULifetimes.h"

#include <vector>

class TFendixLabel;
class TFendixPanel;
class TFrameOrderDetail;
class TOrder;
class TOrderCardHeights;
class TOrderReferList;

class TFrameOrderGroup final : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kMinPoolSize = 14;
    static constexpr int kCardsAbove = 4;

    TFrameOrderGroup(QWidget *AParent, TOrderReferList *AOrderList);
    [[nodiscard]] static TFrameOrderGroup *Attach(QWidget *AParent, TOrderReferList *AOrderList);

    // The pool size a view of AViewportHeight device pixels needs at AScale.
    [[nodiscard]] static int PoolCapacity(int AViewportHeight, double AScale);

    // Sets the title (none when empty); the space above the first card follows from it.
    void Initialize(const QString &AName);
    // The tops, heights and bottoms of the cards and the group's height, each card's height as
    // AHeights keeps it.
    void CalculateSize(TOrderCardHeights &AHeights);
    // Grows the pool for the orders and the view's height, then places and refills the cards
    // with ATop the group coordinate at the top of the visible area. AVisibleOnly places only the
    // cards the view shows (a later call places the others).
    void RefreshOrders(int ATop, bool AForceRefresh, double ATargetOrderId, int AViewportHeight,
                       bool AVisibleOnly = false);
    // Adds one card to the pool when it holds fewer than ACapacity cards (cards made ahead,
    // while the program waits for the orders); true when it made one.
    bool GrowPool(int ACapacity);
    // Places the pooled cards; a card is refilled when forced, when it changes order, or when it
    // shows ATargetOrderId. A card whose order only moved is moved. AVisibleOnly: only the orders
    // that show in the view of the last RefreshOrders get a card.
    void RefreshFrames(bool AForceRefresh, double ATargetOrderId, bool AVisibleOnly = false);
    // Whether the card of the order at AIndex keeps the height the last CalculateSize gave it,
    // measured as AHeights keeps it now.
    [[nodiscard]] bool IsHeightKept(int AIndex, TOrderCardHeights &AHeights) const;
    // Fills again, where they stand, the placed cards showing AOrderId; nothing is moved.
    void RefillCardsOf(double AOrderId);
    // Stops every card's timer and forgets its order; empties the group's list.
    void ClearOrders();

    [[nodiscard]] int GroupHeight() const { return FGroupHeight; }
    [[nodiscard]] int PoolSize() const { return static_cast<int>(FFrameList.size()); }
    [[nodiscard]] TFrameOrderDetail *PoolCard(int AIndex) const { return FFrameList[AIndex]; }
    // The card showing order AIndex of the group, or null when none is placed for it.
    [[nodiscard]] TFrameOrderDetail *CardOfOrder(int AIndex) const;
    [[nodiscard]] QString Title() const;
    [[nodiscard]] bool IsTitleVisible() const;
    // Cards refilled since the count was last reset (benchmarks and tests).
    [[nodiscard]] int RefillCount() const { return FRefillCount; }
    void ResetRefillCount() { FRefillCount = 0; }

signals:
    // A card was created (the list forwards its drags and clicks).
    void CardCreated(TFrameOrderDetail *ACard);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    // A new pooled card, taking no space until it is placed.
    void AddPoolCard();
    // The space above the first card (under the title when the group has one), in pixels at
    // AScale.
    [[nodiscard]] int TopMargin(double AScale) const;

    TOrderReferList *FOrderList;
    // The view's height at the last RefreshOrders.
    int FViewportHeight = 0;
    TFendixPanel *FPanelGroup;
    TFendixLabel *FLblGroupTitle;
    int FTop = 0;
    int FGroupHeight = 0;
    int FMaxCount = 0;
    int FRefillCount = 0;
    std::vector<int> FTops;
    std::vector<int> FHeights;
    std::vector<int> FBottoms;
    std::vector<TFrameOrderDetail *> FFrameList;
    // What each pooled card shows: the order (the group list's reference, watched) and its index
    // in the group; none once the card leaves the placed ones.
    struct TPlacedOrder
    {
        TOrder *Order = nullptr;
        TLifetimeToken Alive;
        int Index = -1;
        // The order's id: a full read brings a new record of the same order, which the card
        // keeps showing.
        double OrderId = 0;
    };
    std::vector<TPlacedOrder> FPlaced;
    // Scratch of RefreshFrames, kept to spare the allocations.
    std::vector<int> FCardOfIndex;
    std::vector<char> FTaken;
};
