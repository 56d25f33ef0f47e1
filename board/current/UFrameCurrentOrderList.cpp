#include "UFrameCurrentOrderList.h"

#include "UAgencyLogoCollections.h"
#include "UConvertUtils.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderGroup.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UPressSettles.h"
#include "USystemTimes.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kScrollBarWidthPx = 52;
// Wheel delta for one pixel: a notch of 120 scrolls 20 px.
constexpr int kWheelDeltaPerPixel = 6;

int Index(TOrderGroupType AGroup)
{
    return static_cast<int>(AGroup);
}

} // namespace

TOrderBoardState TOrderBoardState::Of(const TOrder &AOrder)
{
    TOrderBoardState state;
    if (AOrder.IsWaitingReceiptStatus())
        state.CountedTab = 1;
    else if (AOrder.IsReceipted())
        state.CountedTab = 2;
    else if (AOrder.IsAllocatedStatus())
        state.CountedTab = 3;
    else if (AOrder.IsPickupStatus())
        state.CountedTab = 4;
    else if (AOrder.IsReservationStatus())
        state.CountedTab = 5;
    // A failed or cancelled delivery request makes an order wait for receipt: only such an order
    // needs the question.
    state.DeliveryStopped =
        state.CountedTab == 1 && (AOrder.IsDeliveryRequestFailed() || AOrder.IsDeliveryCanceled());
    return state;
}

std::optional<TOrderGroupType> OrderGroupOf(const TOrderBoardState &AState, const TOrder &AOrder,
                                            bool AAllTab, TDateTime AEndOfToday)
{
    // The groups test the counting rules in the same order, after the stopped deliveries.
    if (AState.DeliveryStopped)
        return TOrderGroupType::ogtResolve;
    switch (AState.CountedTab) {
    case 1:
        return TOrderGroupType::ogtWaitingReceipt;
    case 2:
        return TOrderGroupType::ogtReceipted;
    case 3:
        return TOrderGroupType::ogtAllocated;
    case 4:
        return TOrderGroupType::ogtPickuped;
    case 5:
        if (!AAllTab || AOrder.GetDropWishAt() < AEndOfToday)
            return TOrderGroupType::ogtReserved;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<TOrderGroupType> OrderGroupOf(const TOrder &AOrder, bool AAllTab,
                                            TDateTime AEndOfToday)
{
    return OrderGroupOf(TOrderBoardState::Of(AOrder), AOrder, AAllTab, AEndOfToday);
}

TDateTime EndOfToday(TDateTime ANow)
{
    return std::floor(ANow) + 1.0 - 1.0 / kSecsPerDay;
}

TFrameCurrentOrderList::TFrameCurrentOrderList(QWidget *AParent) : TFendixFormBase(AParent)
{
    FSbOrderList = new QWidget(this);
    FSbVert = MakeScrollBar(this, "");
    FSbVert->SetMax(0);
    connect(FSbVert, &QScrollBar::valueChanged, this, [this](int AValue) {
        if (!FMovingBar)
            ScrollTo(AValue);
    });
    FSbVert->installEventFilter(this);
    FTmrPrepare.setInterval(0);
    connect(&FTmrPrepare, &QTimer::timeout, this, &TFrameCurrentOrderList::PrepareNextCard);
    FTmrFillRest.setInterval(0);
    FTmrFillRest.setSingleShot(true);
    connect(&FTmrFillRest, &QTimer::timeout, this, [this] { PlaceCards(false, 0, false); });
    for (int i = 0; i < kGroupCount; ++i) {
        FGroups[i] = TFrameOrderGroup::Attach(FSbOrderList, &FLists[i]);
        FGroups[i]->Initialize({});
        WatchDrags(FGroups[i]);
        // A card tells its own drags apart from its clicks and passes them on.
        connect(FGroups[i], &TFrameOrderGroup::CardCreated, this, [this](TFrameOrderDetail *ACard) {
            connect(ACard, &TFrameOrderDetail::DragMoved, this, &TFrameCurrentOrderList::DragMove);
            connect(ACard, &TFrameOrderDetail::DragReleased, this,
                    &TFrameCurrentOrderList::DragRelease);
            connect(ACard, &TFrameOrderDetail::WheelTurned, this,
                    &TFrameCurrentOrderList::WheelScroll);
        });
    }
}

TFrameCurrentOrderList::~TFrameCurrentOrderList()
{
    TAnimationDriver::Instance().Leave(this);
}

TFrameCurrentOrderList *TFrameCurrentOrderList::Attach(QWidget *AParent)
{
    auto *list = CreateForm<TFrameCurrentOrderList>(AParent);
    list->hide();
    return list;
}

TFrameOrderGroup *TFrameCurrentOrderList::Group(TOrderGroupType AGroup) const
{
    return FGroups[Index(AGroup)];
}

TOrderReferList &TFrameCurrentOrderList::GroupList(TOrderGroupType AGroup)
{
    return FLists[Index(AGroup)];
}

bool TFrameCurrentOrderList::IsScrollBarShown() const
{
    return FSbVert->isVisibleTo(this);
}

int TFrameCurrentOrderList::ViewportHeight() const
{
    return FSbOrderList->height();
}

void TFrameCurrentOrderList::RefreshOrders(bool AOrderAscend, int ATabIndex, double ATargetOrderId,
                                           const std::vector<double> &AChangedOrderIds)
{
    // The cards still missing are made as the groups need them.
    FTmrPrepare.stop();
    // The cards the first fill left out are placed by this refresh's layout, unless it has none.
    const bool isFillingRest = FTmrFillRest.isActive();
    FTmrFillRest.stop();
    FFilled = true;

    // Another tab or sense shows other orders in every card: all are filled again.
    const bool sameView = ATabIndex == FTabIndex && AOrderAscend == FOrderAscend;
    FOrderAscend = AOrderAscend;
    FTabIndex = ATabIndex;
    const std::vector<double> changed = AChangedOrderIds.empty() && ATargetOrderId != 0
                                            ? std::vector<double>{ATargetOrderId}
                                            : AChangedOrderIds;
    OrdersChanged(ATargetOrderId, changed);
    const bool allTab = ATabIndex == 0;

    const TDateTime endOfToday = EndOfToday(SystemNow());
    const std::vector<TOrder *> &orders = FFilteredOrders.Orders();
    if (FFilteredStates.size() != orders.size()) {
        FFilteredStates.clear();
        for (const TOrder *order : orders)
            FFilteredStates.push_back(TOrderBoardState::Of(*order));
    }
    TRegroupResult regroup = TRegroupResult::rrRegroupNeeded;
    std::vector<std::pair<int, int>> inPlace;
    if (ATargetOrderId != 0 && sameView)
        regroup = RegroupChanged(changed, allTab, endOfToday, inPlace);
    if (regroup == TRegroupResult::rrRegroupNeeded)
        Regroup(allTab, endOfToday);
    // Read for this refresh only: the next one brings its own.
    FFilteredStates.clear();
    // What the view showed where before this refresh moved or filled anything: another tab or
    // sense is the store's own doing, and shows what they asked for.
    const std::vector<TShownCard> shownBefore = sameView ? ShownCards() : std::vector<TShownCard>();
    // Every changed order in its place with a card as tall as before: the groups, the layout and
    // the other cards stand; only the target's card is filled again.
    if (regroup == TRegroupResult::rrInPlace && !isFillingRest && AreTitlesShown(allTab)
        && std::all_of(inPlace.begin(), inPlace.end(), [this](const std::pair<int, int> &AAt) {
               return FGroups[AAt.first]->IsHeightKept(AAt.second, FCardHeights);
           })) {
        FFillVisibleFirst = false;
        for (TFrameOrderGroup *group : FGroups)
            group->RefillCardsOf(ATargetOrderId);
        NoteCame(shownBefore);
        return;
    }
    SetTitles(allTab);
    const bool refillAll = ATargetOrderId == 0 || !sameView;
    const bool visibleOnly = std::exchange(FFillVisibleFirst, false) && refillAll;
    Rearrange(true, refillAll, ATargetOrderId, visibleOnly);
    if (sameView)
        NoteCame(shownBefore);
    else
        TPressSettle::PointerStandsStill(this);
    if (visibleOnly)
        FTmrFillRest.start();
}

void TFrameCurrentOrderList::NoteCame(const std::vector<TShownCard> &ABefore)
{
    // A place of the view that shows another order now, or another step of the same, came under
    // the store's pointer by itself (new orders pushed the others down, an order the server
    // rejected left its place to the next, a group's title pushed them): a press there now was
    // aimed at what stood there before. Where the same order stood with the same step, a press
    // finds what it was aimed at.
    QRegion came;
    for (const TShownCard &now : ShownCards()) {
        QRegion place(now.Place);
        for (const TShownCard &before : ABefore)
            if (before.OrderId == now.OrderId && before.Action == now.Action)
                place -= before.Place;
        came += place;
    }
    came &= QRect(FSbOrderList->mapTo(this, QPoint(0, 0)), FSbOrderList->size());
    if (!came.isEmpty())
        TPressSettle::Came(came.translated(mapToGlobal(QPoint(0, 0))), this);
    TPressSettle::PointerStandsStill(this);
}

std::vector<TFrameCurrentOrderList::TShownCard> TFrameCurrentOrderList::ShownCards() const
{
    std::vector<TShownCard> shown;
    for (TFrameOrderGroup *group : FGroups)
        for (int i = 0; i < group->PoolSize(); ++i)
            if (TFrameOrderDetail *card = group->PoolCard(i);
                card->isVisible() && card->Order() != nullptr)
                shown.push_back({card->Order()->GetOrderId(), card->View().Button.Action,
                                 QRect(card->mapTo(this, QPoint(0, 0)), card->size())});
    return shown;
}

void TFrameCurrentOrderList::OrdersChanged(double ATargetOrderId,
                                           const std::vector<double> &AChangedOrderIds)
{
    // After a full read any order may have changed in place.
    if (ATargetOrderId == 0)
        FCardHeights.Clear();
    else if (AChangedOrderIds.empty())
        FCardHeights.Forget({ATargetOrderId});
    else
        FCardHeights.Forget(AChangedOrderIds);
}

namespace {

// Each group's title: the stopped deliveries always have one, the others on the all tab only
// (the waiting-receipt group never).
std::array<QString, TFrameCurrentOrderList::kGroupCount> GroupTitles(bool AAllTab)
{
    const auto title = [AAllTab](const char *AKey) {
        return AAllTab ? LocaleText(QLatin1String(AKey)) : QString();
    };
    std::array<QString, TFrameCurrentOrderList::kGroupCount> titles;
    titles[Index(TOrderGroupType::ogtResolve)] =
        LocaleText(QStringLiteral("text.Commons.StopDelivery"));
    titles[Index(TOrderGroupType::ogtReceipted)] = title("text.Orders.Commons.statuses.receipted");
    titles[Index(TOrderGroupType::ogtAllocated)] = title("text.Orders.Commons.statuses.allocated");
    titles[Index(TOrderGroupType::ogtPickuped)] =
        title("text.Orders.Commons.statuses.pickupFinished");
    titles[Index(TOrderGroupType::ogtReserved)] =
        title("text.Orders.Commons.statuses.groupNameReservation");
    return titles;
}

} // namespace

const std::array<QString, TFrameCurrentOrderList::kGroupCount> &
TFrameCurrentOrderList::GroupTitlesOf(bool AAllTab) const
{
    std::optional<std::array<QString, kGroupCount>> &titles = FGroupTitles[AAllTab ? 1 : 0];
    if (!titles)
        titles = GroupTitles(AAllTab);
    return *titles;
}

bool TFrameCurrentOrderList::AreTitlesShown(bool AAllTab) const
{
    const std::array<QString, kGroupCount> &titles = GroupTitlesOf(AAllTab);
    for (int i = 0; i < kGroupCount; ++i) {
        if (FGroups[i]->Title() != titles[i])
            return false;
    }
    return true;
}

void TFrameCurrentOrderList::SetTitles(bool AAllTab)
{
    const std::array<QString, kGroupCount> &titles = GroupTitlesOf(AAllTab);
    for (int i = 0; i < kGroupCount; ++i)
        FGroups[i]->Initialize(titles[i]);
}

void TFrameCurrentOrderList::Regroup(bool AAllTab, TDateTime AEndOfToday)
{
    for (TOrderReferList &list : FLists)
        list.Clear();
    FGroupedOrders.Clear();
    FGroupedIds.clear();
    FGroupedCount = 0;
    FGroupedEndOfToday = AEndOfToday;
    const std::vector<TOrder *> &orders = FFilteredOrders.Orders();
    for (std::size_t i = 0; i < orders.size(); ++i) {
        FGroupedOrders.Add(orders[i]);
        FGroupedIds.push_back(orders[i]->GetOrderId());
        if (const std::optional<TOrderGroupType> group =
                OrderGroupOf(FFilteredStates[i], *orders[i], AAllTab, AEndOfToday)) {
            FLists[Index(*group)].Add(orders[i]);
            ++FGroupedCount;
        }
    }
    for (int i = 0; i < kGroupCount; ++i) {
        if (i == Index(TOrderGroupType::ogtReserved))
            FLists[i].Sort(QStringLiteral("dropWishAt"), QStringLiteral("createdAt"), FOrderAscend);
        else
            FLists[i].Sort(QStringLiteral("orderProceedAt"), FOrderAscend);
    }
}

TOrderComparer TFrameCurrentOrderList::GroupOrder(int AGroup) const
{
    if (AGroup == Index(TOrderGroupType::ogtReserved))
        return TOrderComparer(QStringLiteral("dropWishAt"), QStringLiteral("createdAt"),
                              FOrderAscend);
    return TOrderComparer::OneField(QStringLiteral("orderProceedAt"), FOrderAscend);
}

TFrameCurrentOrderList::TRegroupResult
TFrameCurrentOrderList::RegroupChanged(const std::vector<double> &AChangedOrderIds, bool AAllTab,
                                       TDateTime AEndOfToday,
                                       std::vector<std::pair<int, int>> &AInPlace)
{
    // The same orders in the same places, none freed since (a freed one leaves the list of the
    // grouped orders, not their ids), and the same day.
    const std::vector<TOrder *> &orders = FFilteredOrders.Orders();
    if (FGroupedCount < 0 || AEndOfToday != FGroupedEndOfToday
        || FGroupedIds.size() != orders.size() || FGroupedOrders.Orders() != orders)
        return TRegroupResult::rrRegroupNeeded;
    int listed = 0;
    for (const TOrderReferList &list : FLists)
        listed += list.Count();
    if (listed != FGroupedCount)
        return TRegroupResult::rrRegroupNeeded;
    bool isMoved = false;
    // The sort keeps the filtered order among equal values: a place is its rank.
    const auto rankOf = [&orders](const TOrder *AOrder) {
        return std::find(orders.begin(), orders.end(), AOrder) - orders.begin();
    };
    for (std::size_t i = 0; i < orders.size(); ++i) {
        // An order's id changes only with a full read, which regroups.
        if (std::find(AChangedOrderIds.begin(), AChangedOrderIds.end(), FGroupedIds[i])
            == AChangedOrderIds.end())
            continue;
        TOrder *order = orders[i];
        const std::optional<TOrderGroupType> group =
            OrderGroupOf(FFilteredStates[i], *order, AAllTab, AEndOfToday);
        const int to = group ? Index(*group) : -1;
        int from = -1;
        std::size_t at = 0;
        for (int g = 0; g < kGroupCount && from < 0; ++g) {
            const std::vector<TOrder *> &list = FLists[g].Orders();
            const auto found = std::find(list.begin(), list.end(), order);
            if (found != list.end()) {
                from = g;
                at = static_cast<std::size_t>(found - list.begin());
            }
        }
        const auto precedesIn = [&](int AGroup) {
            return [comparer = GroupOrder(AGroup), &rankOf](const TOrder *AFirst,
                                                            const TOrder *ASecond) {
                const int compared = comparer.Compare(*AFirst, *ASecond);
                return compared < 0 || (compared == 0 && rankOf(AFirst) < rankOf(ASecond));
            };
        };
        if (from >= 0 && from == to) {
            // Its own values alone changed: it stands in its place when it still comes after
            // the order above it and before the one below.
            const std::vector<TOrder *> &list = FLists[from].Orders();
            const auto precedes = precedesIn(from);
            if ((at == 0 || precedes(list[at - 1], order))
                && (at + 1 == list.size() || precedes(order, list[at + 1]))) {
                AInPlace.emplace_back(from, static_cast<int>(at));
                continue;
            }
        }
        // Shown in no group before and after: nothing of the list changes.
        if (from < 0 && to < 0)
            continue;
        isMoved = true;
        if (from >= 0) {
            FLists[from].Remove(order);
            --FGroupedCount;
        }
        if (to >= 0) {
            // Where the sort would put it among the others, which stay sorted.
            const std::vector<TOrder *> &list = FLists[to].Orders();
            const auto place = std::lower_bound(list.begin(), list.end(), order, precedesIn(to));
            FLists[to].Insert(static_cast<int>(place - list.begin()), order);
            ++FGroupedCount;
        }
    }
    return isMoved ? TRegroupResult::rrMoved : TRegroupResult::rrInPlace;
}

void TFrameCurrentOrderList::LayoutBox()
{
    const int barWidth = qRound(kScrollBarWidthPx * EffectiveScaleFactor(this));
    // The bar keeps its room when hidden, so the cards never change width with it.
    FSbOrderList->setGeometry(0, 0, qMax(0, width() - barWidth), height());
    FSbVert->setGeometry(width() - barWidth, 0, barWidth, height());
}

void TFrameCurrentOrderList::RearrangeFrames(bool AForceRefresh, double ATargetOrderId)
{
    Rearrange(AForceRefresh, AForceRefresh, ATargetOrderId);
}

void TFrameCurrentOrderList::Rearrange(bool ALayout, bool ARefillAll, double ATargetOrderId,
                                       bool AVisibleOnly)
{
    if (ALayout)
        LayoutBox(); // a hidden list gets its resize event only when shown
    const int boxHeight = ViewportHeight();
    if (ALayout) {
        FTotalHeight = 0;
        for (TFrameOrderGroup *group : FGroups) {
            group->CalculateSize(FCardHeights);
            FTotalHeight += group->GroupHeight();
        }
        FMovingBar = true;
        FSbVert->setVisible(boxHeight < FTotalHeight);
        // Most refreshes keep the range: setting it again would repaint and re-lay the bar.
        if (FSbVert->Max() != FTotalHeight || FSbVert->PageSize() != qMax(0, boxHeight)) {
            FSbVert->SetPageSize(0);
            FSbVert->SetMax(FTotalHeight);
            FSbVert->SetPageSize(boxHeight);
        }
        if (FSbVert->PageSize() == 0)
            FSbVert->SetPosition(0);
        else if (FSbVert->Max() < FSbVert->PageSize() + FSbVert->Position())
            FSbVert->SetPosition(qMax(0, FSbVert->Max() - FSbVert->PageSize()));
        if (!IsScrollBarShown())
            FSbVert->SetPosition(0);
        FMovingBar = false;
        FAreaTop = FSbVert->Position();
        int top = -FAreaTop;
        for (TFrameOrderGroup *group : FGroups) {
            group->setGeometry(0, top, FSbOrderList->width(), group->GroupHeight());
            top += group->GroupHeight();
        }
    } else {
        FAreaTop = FSbVert->Position();
    }
    PlaceCards(ARefillAll, ATargetOrderId, AVisibleOnly);
    // After one order changed, the cards that moved or were filled again repaint their own
    // rectangles; a scroll or a refill of every card repaints the whole box at once.
    if (ARefillAll || !ALayout)
        FSbOrderList->update();
}

void TFrameCurrentOrderList::PlaceCards(bool ARefillAll, double ATargetOrderId, bool AVisibleOnly)
{
    const int boxHeight = ViewportHeight();
    int above = 0;
    for (TFrameOrderGroup *group : FGroups) {
        group->RefreshOrders(FAreaTop - above, ARefillAll, ATargetOrderId, boxHeight, AVisibleOnly);
        above += group->GroupHeight();
    }
}

void TFrameCurrentOrderList::RefreshOrderGroups(const std::vector<TOrderGroupType> &AGroups,
                                                double AOrderId)
{
    FCardHeights.Forget({AOrderId});
    // The cards stand where the last refresh or scroll placed them: only the order's own are
    // filled again.
    const std::vector<TShownCard> shownBefore = ShownCards();
    for (TOrderGroupType group : AGroups)
        Group(group)->RefillCardsOf(AOrderId);
    NoteCame(shownBefore);
}

void TFrameCurrentOrderList::ClearOrders()
{
    FTmrFillRest.stop();
    for (TFrameOrderGroup *group : FGroups)
        group->ClearOrders();
    FCardHeights.Clear();
    FGroupedOrders.Clear();
    FGroupedIds.clear();
    FGroupedCount = -1;
    // The main window replaces its orders after this: no reference may outlive them.
    FFilteredOrders.Clear();
}

void TFrameCurrentOrderList::PreparePools()
{
    if (FFilled)
        return;
    LayoutBox(); // the view's height sets the pools' size
    FFillVisibleFirst = true;
    FTmrPrepare.start();
}

void TFrameCurrentOrderList::PrepareNextCard()
{
    // The agency logos the cards draw are read from their files once, before the first card.
    if (!FLogosLoaded) {
        FLogosLoaded = true;
        (void)OrderAgencyLogoCollection();
        (void)DeliveryAgencyLogoCollection();
        return;
    }
    const int capacity =
        TFrameOrderGroup::PoolCapacity(ViewportHeight(), EffectiveScaleFactor(this));
    for (TFrameOrderGroup *group : FGroups) {
        if (group->GrowPool(capacity))
            return;
    }
    FTmrPrepare.stop();
}

void TFrameCurrentOrderList::ScrollTo(int APosition)
{
    if (!IsScrollBarShown() || FSbVert->Max() <= 0)
        return;
    // Called by the bar's own change as well as by code: the bar follows in both cases.
    FMovingBar = true;
    FSbVert->SetPosition(APosition);
    FMovingBar = false;
    const int delta = FAreaTop - FSbVert->Position();
    for (TFrameOrderGroup *group : FGroups)
        group->move(0, group->y() + delta);
    RearrangeFrames(false, 0);
    // The store scrolls: what comes under the pointer is theirs to press, and the hover look
    // goes with it.
    TPressSettle::PointerStandsStill(this);
}

int TFrameCurrentOrderList::ClampedMove(int AStep) const
{
    const int position = FSbVert->Position();
    const int boxHeight = ViewportHeight();
    if (position + boxHeight - AStep > FSbVert->Max())
        return FSbVert->Max() - (position + boxHeight);
    if (position - AStep < 0)
        return -position;
    return -AStep;
}

void TFrameCurrentOrderList::MoveBy(int AMove)
{
    FMovingBar = true;
    FSbVert->SetPosition(FSbVert->Position() + AMove);
    FMovingBar = false;
    const int delta = FAreaTop - FSbVert->Position();
    for (TFrameOrderGroup *group : FGroups)
        group->move(0, group->y() + delta);
    RearrangeFrames(false, 0);
    // The store scrolls: what comes under the pointer is theirs to press, and the hover look
    // goes with it.
    TPressSettle::PointerStandsStill(this);
}

void TFrameCurrentOrderList::WheelScroll(int AWheelDelta)
{
    if (!IsScrollBarShown() || FSbVert->Max() <= 0)
        return;
    // 20 px for a notch of 120. A high-resolution wheel or a touchpad sends a notch in several
    // smaller deltas: they add up, so every notch counts whatever pieces it comes in. A turn the
    // other way starts afresh.
    if ((FWheelRest < 0 && AWheelDelta > 0) || (FWheelRest > 0 && AWheelDelta < 0))
        FWheelRest = 0;
    FWheelRest += AWheelDelta;
    const int step = FWheelRest / kWheelDeltaPerPixel; // truncated toward zero
    FWheelRest -= step * kWheelDeltaPerPixel;
    if (step != 0)
        MoveBy(ClampedMove(step));
}

void TFrameCurrentOrderList::DragMove(int AY)
{
    if (!IsScrollBarShown()) {
        TAnimationDriver::Instance().Leave(this);
        return;
    }
    if (FPrevY == 0)
        FPrevY = AY;
    FInertia.AddMove(AY - FPrevY);
    FPrevY = AY;
    if (std::abs(FInertia.Velocity()) > 1 && !IsMomentumActive())
        TAnimationDriver::Instance().Join(this);
}

void TFrameCurrentOrderList::DragRelease()
{
    FPrevY = 0;
}

bool TFrameCurrentOrderList::IsMomentumActive() const
{
    return TAnimationDriver::Instance().IsJoined(this);
}

void TFrameCurrentOrderList::AnimationTick(quint32 AElapsedMs)
{
    if (!FInertia.Advance(
            AElapsedMs, [this] { return IsScrollBarShown(); },
            [this](int AStep) {
                MoveBy(ClampedMove(AStep));
                return true;
            }))
        TAnimationDriver::Instance().Leave(this);
}

void TFrameCurrentOrderList::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    // A taller view may need more pooled cards and a new scroll range.
    RearrangeFrames(true, 0);
    TPressSettle::PointerStandsStill(this);
}

void TFrameCurrentOrderList::wheelEvent(QWheelEvent *AEvent)
{
    WheelScroll(AEvent->angleDelta().y());
    AEvent->accept();
}

void TFrameCurrentOrderList::WatchDrags(QWidget *AWidget)
{
    AWidget->installEventFilter(this);
    for (QWidget *child : AWidget->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TFrameCurrentOrderList::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The scroll bar's own wheel would move 3 px a notch: it scrolls as the list does. Its
    // mouse moves are the bar's own (dragging the thumb), never a drag of the list.
    if (AWatched == FSbVert) {
        if (AEvent->type() != QEvent::Wheel)
            return TFendixFormBase::eventFilter(AWatched, AEvent);
        WheelScroll(static_cast<QWheelEvent *>(AEvent)->angleDelta().y());
        return true;
    }
    switch (AEvent->type()) {
    case QEvent::MouseMove: {
        auto *event = static_cast<QMouseEvent *>(AEvent);
        if (event->buttons() & Qt::LeftButton)
            DragMove(qRound(event->globalPosition().y()));
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
            DragRelease();
        break;
    case QEvent::Wheel:
        WheelScroll(static_cast<QWheelEvent *>(AEvent)->angleDelta().y());
        return true;
    default:
        break;
    }
    return TFendixFormBase::eventFilter(AWatched, AEvent);
}
