/*
 * Sorts the current orders onto six tabs and shows those of the active tab as a list, or a
 * skeleton, error or empty pane in its place. RefreshOrders reads each order's rules into arrays
 * parallel to the order list, then sets the tab texts, filters the active tab and redraws the
 * list. Each step uses the result of the one before, so their order matters. After a single read
 * the arrays are patched and the last filter is kept if it still holds. A tab change or sort click
 * filters nothing itself: it sends a request, and the choice takes effect at the next
 * RefreshOrders.
 */
#include "UFrameCurrentOrders.h"

#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTabControls.h"
#include "UFrameCurrentOrderList.h"
#include "UFrameNoOrder.h"
#include "ULocales.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UPressSettles.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QRandomGenerator>
#include <QtMath>

#include <algorithm>
#include <exception>

namespace {

constexpr int kTabsHeightPx = 48;
constexpr int kTabSizePx = 104;
constexpr int kFirstRetryMs = 30000;

// Design is the text a tab has from construction until the first refresh; SetTabTexts then
// replaces it with Run, followed by the count if there is one.
struct TTabKeys
{
    const char *Design;
    const char *Run;
};

// The position is the tab index, and the same number is used by CountedTab, IsShownOnTab and the
// counts. Moving an entry here alone would put a text over another tab's orders.
constexpr std::array<TTabKeys, kCurrentOrderTabCount> kTabKeys{{
    {"text.Commons.All", "text.Orders.Commons.statuses.all"},
    {"text.Commons.WaitingReceipt", "text.Orders.Commons.statuses.waitingReceipt"},
    {"text.Orders.CurrentOrders.WaitingAllocationRider", "text.Orders.Commons.statuses.receipted"},
    {"text.Commons.AllocationCompleted", "text.Orders.Commons.statuses.allocated"},
    {"text.Orders.CurrentOrders.PickupFinished", "text.Orders.Commons.statuses.pickupFinished"},
    {"text.Orders.Commons.Reservation", "text.Orders.Commons.statuses.reservation"},
}};

// A full read of the current orders, as a tab change, the sort button and the error pane ask.
void RequestFullRead()
{
    UmRefreshOrders message;
    message.OrderId = 0;
    message.ForceRefresh = false;
    WindowMessages::Send(message);
}

} // namespace

TCurrentOrderCounts CountCurrentOrders(const TOrderList &AOrders)
{
    // Orders that no rule counts have CountedTab 0 and land in counts[0], which the sum below
    // overwrites. Orders with tabs 1, 1, 3 and 0 give {3, 2, 0, 1, 0, 0}: the fourth is in no
    // figure.
    TCurrentOrderCounts counts{};
    for (int i = 0; i < AOrders.Count(); ++i)
        ++counts[TOrderBoardState::Of(*AOrders.GetItem(i)).CountedTab];
    counts[0] = counts[1] + counts[2] + counts[3] + counts[4] + counts[5];
    return counts;
}

// Showing is wider than counting. An order counted on tab 1 for which IsReceipted holds too is
// shown on tabs 1 and 2 but counted once, so a tab can show more orders than its text says.
bool IsShownOnTab(const TOrder &AOrder, const TOrderBoardState &AState, int ATab)
{
    // CountedTab 0 means that none of the five rules held, so such an order is missing from the
    // tab of all orders as well.
    if (ATab == 0)
        return AState.CountedTab != 0;
    if (ATab < 1 || ATab >= kCurrentOrderTabCount)
        return false;
    // The counted tab is the first rule that holds: a later tab's rule is false, an earlier
    // tab's rule may hold as well and is asked.
    bool holds = AState.CountedTab == ATab;
    // With CountedTab above ATab, the rule of ATab is already known to be false and holds stays
    // false. For CountedTab 1 and ATab 3 the answer is still open, so the order itself is asked.
    if (AState.CountedTab != 0 && AState.CountedTab < ATab) {
        switch (ATab) {
        case 2:
            holds = AOrder.IsReceipted();
            break;
        case 3:
            holds = AOrder.IsAllocatedStatus();
            break;
        case 4:
            holds = AOrder.IsPickupStatus();
            break;
        case 5:
            holds = AOrder.IsReservationStatus();
            break;
        default:
            break;
        }
    }
    // A reservation with DeliveryStopped is left off tab 5 but stays in its count and on tab 0.
    // The tab's text can therefore say 1 while its filter comes out empty.
    if (ATab == 5)
        return holds && !AState.DeliveryStopped;
    return holds;
}

bool IsShownOnTab(const TOrder &AOrder, int ATab)
{
    return IsShownOnTab(AOrder, TOrderBoardState::Of(AOrder), ATab);
}

// ---- Skeleton

TFrameSkeletonOrderList::TFrameSkeletonOrderList(QWidget *AParent) : TFendixFormBase(AParent)
{
    // The background goes in first, so FCards[0] is the background and FCards[1] to FCards[6] are
    // the cards; resizeEvent relies on this.
    auto *back = new TFendixPanel(this);
    back->SetStyleId(QStringLiteral("panels-background"));
    FCards.push_back(back);
    for (int i = 0; i < 6; ++i) {
        auto *card = new TFendixPanel(this);
        card->SetStyleId(QStringLiteral("panels-order-list"));
        for (int bar = 0; bar < 5; ++bar) {
            auto *shape = new TFendixPanel(card);
            shape->SetStyleId(QStringLiteral("panels-skeleton-item"));
        }
        FCards.push_back(card);
    }
}

void TFrameSkeletonOrderList::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    FCards[0]->setGeometry(0, 0, width(), height());
    // Five grey bars a card: time, status, address, its second line, payment.
    static constexpr int kBars[5][4] = {{16, 16, 80, 14},
                                        {16, 40, 110, 20},
                                        {180, 14, 320, 20},
                                        {180, 40, 220, 16},
                                        {180, 72, 260, 14}};
    for (int i = 1; i < static_cast<int>(FCards.size()); ++i) {
        TFendixPanel *card = FCards[i];
        // At scale 1 the cards start at y 16, 128, 240 and so on, each 110 high with a gap of 2.
        // The margins are 24 on the left and 22 on the right, and qMax keeps a narrow pane from
        // giving a negative width.
        card->setGeometry(ScaledPixels(this, 24),
                          ScaledPixels(this, 16) + (i - 1) * ScaledPixels(this, 112),
                          qMax(0, width() - ScaledPixels(this, 46)), ScaledPixels(this, 110));
        // The bars are not stored, so they are found again as direct children of the card. They
        // share one style, so it does not matter which bar takes which place.
        const QList<TFendixPanel *> bars =
            card->findChildren<TFendixPanel *>(QString(), Qt::FindDirectChildrenOnly);
        for (int b = 0; b < bars.size() && b < 5; ++b)
            bars[b]->setGeometry(ScaledPixels(this, kBars[b][0]), ScaledPixels(this, kBars[b][1]),
                                 ScaledPixels(this, kBars[b][2]), ScaledPixels(this, kBars[b][3]));
    }
}

// ---- Error pane

TFrameShowErrorOrderList::TFrameShowErrorOrderList(QWidget *AParent) : TFendixFormBase(AParent)
{
    auto *back = new TFendixPanel(this);
    back->SetStyleId(QStringLiteral("panels-background"));
    back->setObjectName(QStringLiteral("back"));
    FLblDesc01 = new TFendixLabel(this);
    FLblDesc01->SetStyleId(QStringLiteral("labels-subtitle1"));
    FLblDesc01->SetAlignment(TAlignment::taCenter);
    FLblDesc01->SetText(
        LocaleText(QStringLiteral("text.Orders.CurrentOrders.DescErrorRefreshOrderList01")));
    FLblDesc02 = new TFendixLabel(this);
    FLblDesc02->SetStyleId(QStringLiteral("labels-subtitle1"));
    FLblDesc02->SetAlignment(TAlignment::taCenter);
    FLblDesc02->SetText(
        LocaleText(QStringLiteral("text.Orders.CurrentOrders.DescErrorRefreshOrderList02")));
    FBtnRefreshOrderList = new TFendixButton(this);
    FBtnRefreshOrderList->SetStyleId(QStringLiteral("buttons-depressed-small-primary"));
    FBtnRefreshOrderList->SetText(
        LocaleText(QStringLiteral("text.Orders.CurrentOrders.ButtonRefreshOrderList")));
    connect(FBtnRefreshOrderList, &TFendixButton::Clicked, this,
            &TFrameShowErrorOrderList::RefreshClicked);
    // The timer is only set up here; showEvent starts it, so a pane that is created hidden asks
    // for nothing.
    FTmrRefresh.setInterval(kFirstRetryMs);
    connect(&FTmrRefresh, &QTimer::timeout, this, &TFrameShowErrorOrderList::RetryTimerFired);
}

void TFrameShowErrorOrderList::RefreshClicked()
{
    FTmrRefresh.stop();
    RequestFullRead();
}

// The first wait is 30000 ms, the second 60000 to 69999 ms. Firings 1 to 4 ask for a full read;
// the fifth brings FRetryCount to 5 and asks for nothing. The random part keeps several running
// programs from asking in step.
void TFrameShowErrorOrderList::RetryTimerFired()
{
    try {
        // A QTimer repeats until it is stopped, and setInterval on a running one starts it again.
        // Stopping first means the new interval is merely stored until the next showEvent; on the
        // fifth firing this stop is what ends the retries.
        FTmrRefresh.stop();
        FTmrRefresh.setInterval(FTmrRefresh.interval() + kFirstRetryMs
                                + static_cast<int>(QRandomGenerator::global()->bounded(10000)));
        ++FRetryCount;
        if (FRetryCount < 5)
            RefreshClicked();
    } catch (const std::exception &) {
        FTmrRefresh.stop();
    }
}

void TFrameShowErrorOrderList::showEvent(QShowEvent *AEvent)
{
    TFendixFormBase::showEvent(AEvent);
    FTmrRefresh.start();
}

void TFrameShowErrorOrderList::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    if (auto *back = findChild<TFendixPanel *>(QStringLiteral("back")))
        back->setGeometry(0, 0, width(), height());
    const int middle = height() / 2;
    FLblDesc01->setGeometry(0, middle - ScaledPixels(this, 60), width(), ScaledPixels(this, 26));
    FLblDesc02->setGeometry(0, middle - ScaledPixels(this, 32), width(), ScaledPixels(this, 26));
    FBtnRefreshOrderList->setGeometry((width() - ScaledPixels(this, 120)) / 2,
                                      middle + ScaledPixels(this, 8), ScaledPixels(this, 120),
                                      ScaledPixels(this, 36));
}

// ---- Page

TFrameCurrentOrders::TFrameCurrentOrders(QWidget *AParent, TOrderList *AOrders)
    : TFendixContentFrame(AParent), FOrders(AOrders)
{
    FPanelMain = new TFendixPanel(this);
    FPanelMain->SetStyleId(QStringLiteral("panels-background"));
    FPanelTabs = new TFendixPanel(this);
    FPanelTabs->SetStyleId(QStringLiteral("panels-background"));
    FTabFilters = new TFendixTabHeader(FPanelTabs);
    FTabFilters->SetStyleId(QStringLiteral("tabs-sub-navigation"));
    FTabFilters->SetTabSize(kTabSizePx);
    for (const TTabKeys &keys : kTabKeys) {
        TTabHeaderItem *tab = FTabFilters->Tabs().Add();
        tab->SetTextLocaleId(QLatin1String(keys.Design));
        tab->SetText(LocaleText(QLatin1String(keys.Design)));
    }
    // Set before TabChanged is connected, so building the page sends no request.
    FTabFilters->SetActiveTabIndex(0);
    connect(FTabFilters, &TFendixTabHeader::TabChanged, this, [this] { TabChanged(); });
    FBtnSort = new TFendixButton(FPanelTabs);
    FBtnSort->SetStyleId(QStringLiteral("buttons-noborder-regular"));
    FBtnSort->SetText(LocaleText(QStringLiteral("text.Orders.CompletedOrders.LatestOrder")));
    connect(FBtnSort, &TFendixButton::Clicked, this, &TFrameCurrentOrders::SortClicked);
    FBevelTabs = new TFendixPanel(FPanelTabs);
    FBevelTabs->SetStyleId(QStringLiteral("panels-outlined-grey"));

    // The four panes are all children of FPanelMain and each fills it, so what the user sees is
    // decided by show, hide and raise alone.
    FFrameError = CreateForm<TFrameShowErrorOrderList>(FPanelMain);
    FFrameError->hide();
    FFrameSkeleton = CreateForm<TFrameSkeletonOrderList>(FPanelMain);
    FFrameNoOrder = CreateForm<TFrameNoOrder>(FPanelMain);
    FFrameNoOrder->hide();
    FFrameCurrentOrderList = TFrameCurrentOrderList::Attach(FPanelMain);
    FFrameSkeleton->show();
}

// Defined here because the header only declares TOrderBoardState, and destroying the vector
// FStates needs the complete type.
TFrameCurrentOrders::~TFrameCurrentOrders() = default;

TFrameCurrentOrders *TFrameCurrentOrders::Create(QWidget *AParent, TOrderList *AOrders)
{
    auto *page = CreateForm<TFrameCurrentOrders>(AParent, AOrders);
    if (AParent != nullptr)
        page->setGeometry(0, 0, AParent->width(), AParent->height());
    page->show();
    return page;
}

// AIndex is not checked here: it has to be a tab index, 0 to 5.
QString TFrameCurrentOrders::TabText(int AIndex) const
{
    return FTabFilters->Tabs().Items(AIndex)->Text();
}

QString TFrameCurrentOrders::SortText() const
{
    return FBtnSort->Text();
}

// ResetFilters moves the tab itself, and the signal arrives here while SetActiveTabIndex is still
// running; FResetting keeps that from sending a request.
void TFrameCurrentOrders::TabChanged()
{
    if (!FResetting)
        RequestFullRead();
}

void TFrameCurrentOrders::SortClicked()
{
    // The new direction reaches the list with the next RefreshOrders. The two locale keys differ
    // by one letter: LastestOrder goes with ascending, LatestOrder with the default of newest
    // first.
    FOrderAscend = !FOrderAscend;
    FBtnSort->SetText(LocaleText(FOrderAscend
                                     ? QStringLiteral("text.Orders.CompletedOrders.LastestOrder")
                                     : QStringLiteral("text.Orders.CompletedOrders.LatestOrder")));
    RequestFullRead();
}

void TFrameCurrentOrders::ResetFilters()
{
    FResetting = true;
    FTabFilters->SetActiveTabIndex(0);
    FBtnSort->SetText(LocaleText(QStringLiteral("text.Orders.CompletedOrders.LatestOrder")));
    FOrderAscend = false;
    FResetting = false;
}

void TFrameCurrentOrders::SetTabTexts(const TCurrentOrderCounts *ACounts)
{
    // Null counts leave FShownCounts empty. An empty optional is unequal to any counts, so the
    // next refresh with orders writes the texts again even if the figures are the same as before.
    FShownCounts.reset();
    if (ACounts != nullptr)
        FShownCounts = *ACounts;
    bool changed = false;
    for (int i = 0; i < kCurrentOrderTabCount; ++i) {
        QString text = LocaleText(QLatin1String(kTabKeys[i].Run));
        if (ACounts != nullptr)
            text += QLatin1Char(' ') + QString::number((*ACounts)[i]);
        TTabHeaderItem *tab = FTabFilters->Tabs().Items(i);
        if (tab->Text() != text) {
            tab->SetText(text);
            changed = true;
        }
    }
    // Most refreshes change no count: the row is repainted only when a text changed.
    if (changed)
        FTabFilters->update();
}

void TFrameCurrentOrders::RefreshAdvertisement(const TAdvertisement *AAdvertisement)
{
    FFrameNoOrder->RefreshAdvertisement(AAdvertisement);
}

void TFrameCurrentOrders::ShowEmptyPane()
{
    // In the list's place: a press there now was aimed at the orders it showed.
    if (FFrameNoOrder->isHidden())
        TPressSettle::Came(FFrameNoOrder);
    FFrameCurrentOrderList->hide();
    FFrameNoOrder->show();
    // The skeleton may still be shown, as the paths that end here do not hide it; raising puts
    // this pane above it.
    FFrameNoOrder->raise();
    FFrameNoOrder->RefreshControls();
}

// Index i means the same order in FStates, FStatedOrders, FStatedIds and the list. These arrays
// have to be filled together, since ReadChangedStates and Filter use a place from one in another.
void TFrameCurrentOrders::ReadAllStates(const TOrderList &AOrders)
{
    const int count = AOrders.Count();
    FStates.resize(static_cast<std::size_t>(count));
    FStatedOrders.assign(AOrders.begin(), AOrders.end());
    FStatedIds.resize(static_cast<std::size_t>(count));
    FCounts.fill(0);
    for (int i = 0; i < count; ++i) {
        const TOrder *order = AOrders.GetItem(i);
        FStates[i] = TOrderBoardState::Of(*order);
        FStatedIds[i] = order->GetOrderId();
        // Here FCounts[0] holds the orders no tab counts, not the sum of the tabs.
        ++FCounts[FStates[i].CountedTab];
    }
}

// The pointer comparison comes before any kept pointer is followed: once it holds, each pointer in
// FStatedOrders is one the list holds now. An id that is not in the list changes nothing and still
// gives true.
bool TFrameCurrentOrders::ReadChangedStates(const TOrderList &AOrders,
                                            const std::vector<double> &AOrderIds,
                                            std::vector<std::size_t> &AChangedPlaces)
{
    // The same orders in the same places: a pointer comparison of the whole list (an order
    // added, taken off or replaced by a full read changes it).
    if (!std::equal(AOrders.begin(), AOrders.end(), FStatedOrders.begin(), FStatedOrders.end()))
        return false;
    for (const double id : AOrderIds) {
        // Every order with the id: the list may hold an id twice, and a full pass reads both.
        for (std::size_t i = 0; i < FStatedOrders.size(); ++i) {
            if (FStatedIds[i] != id)
                continue;
            // The old tab has to be taken off the count before FStates[i] is overwritten. An order
            // going from tab 1 to tab 2 lowers FCounts[1] and raises FCounts[2]. An id named twice
            // is read twice, and the counts still balance.
            --FCounts[FStates[i].CountedTab];
            FStates[i] = TOrderBoardState::Of(*FStatedOrders[i]);
            ++FCounts[FStates[i].CountedTab];
            AChangedPlaces.push_back(i);
        }
    }
    return true;
}

bool TFrameCurrentOrders::KeepFilter(const TOrderList &AOrders, int ATab,
                                     const std::vector<std::size_t> &AChangedPlaces)
{
    TOrderReferList &filtered = FFrameCurrentOrderList->FilteredOrders();
    // The filter can be kept only if it was made for this tab and a list of this length, and if
    // the list frame still holds as many filtered orders as were put there.
    if (FFilterTab != ATab || FFilterTook.size() != static_cast<std::size_t>(AOrders.Count())
        || static_cast<std::size_t>(filtered.Count()) != FFilteredPlaces.size())
        return false;
    // If tab 1 is active and the order at place 4 moves to tab 2, FFilterTook[4] is 1 but the tab
    // no longer shows it, so the filter is made again. On tab 0 the same move changes nothing, and
    // the filter stays.
    for (const std::size_t place : AChangedPlaces) {
        if (IsShownOnTab(*AOrders.GetItem(static_cast<int>(place)), FStates[place], ATab)
            != (FFilterTook[place] != 0))
            return false;
    }
    // The rules of the orders it took, as read now.
    std::vector<TOrderBoardState> &filteredStates = FFrameCurrentOrderList->FilteredStates();
    // An order that stays on the tab may still have new rules, so the states are copied again, in
    // the same order as the filtered orders they belong to.
    filteredStates.clear();
    for (const int place : FFilteredPlaces)
        filteredStates.push_back(FStates[static_cast<std::size_t>(place)]);
    return true;
}

// FStates must already match AOrders, place by place. The order of the list is kept; sorting is
// left to the list frame, which gets FOrderAscend.
void TFrameCurrentOrders::Filter(TOrderList &AOrders, int ATab, const TCurrentOrderCounts &ACounts)
{
    TOrderReferList &filtered = FFrameCurrentOrderList->FilteredOrders();
    std::vector<TOrderBoardState> &filteredStates = FFrameCurrentOrderList->FilteredStates();
    filtered.Clear();
    filteredStates.clear();
    FFilteredPlaces.clear();
    // Marked as not reusable until the loop is done, so that after the early return below
    // KeepFilter finds no filter to keep. A tab whose count is 0 stays empty without its orders
    // being asked.
    FFilterTab = -1;
    if (ATab < 0 || ATab >= kCurrentOrderTabCount || ACounts[ATab] <= 0)
        return;
    const int count = AOrders.Count();
    FFilterTook.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        TOrder *order = AOrders.GetItem(i);
        if (IsShownOnTab(*order, FStates[i], ATab)) {
            filtered.Add(order);
            filteredStates.push_back(FStates[i]);
            FFilterTook[i] = 1;
            FFilteredPlaces.push_back(i);
        }
    }
    FFilterTab = ATab;
}

void TFrameCurrentOrders::RefreshOrders(TOrderList *AOrders, double ATargetOrderId,
                                        const std::vector<double> &AChangedOrderIds)
{
    FOrders = AOrders;
    // Without a current store or a list, the tabs, panes and kept rules all stay as they were.
    if (CurrentUser()->CurrentStore() == nullptr || AOrders == nullptr)
        return;
    // With no orders the tab texts carry no numbers instead of zeros. The kept pointers are
    // dropped too, so the next list with orders fails the comparison in ReadChangedStates and is
    // read in full.
    if (AOrders->Count() == 0) {
        FStates.clear();
        FStatedOrders.clear();
        FStatedIds.clear();
        FCounts.fill(0);
        FFilterTab = -1;
        SetTabTexts(nullptr);
        FFrameCurrentOrderList->FilteredOrders().Clear();
        ShowEmptyPane();
        return;
    }
    FFrameNoOrder->hide();
    // Each order's rules are read once: the counts, the tab's filter and the list's groups share
    // them. After a single read only the changed orders' are read again, and the filter is kept
    // while none of them came to the tab or left it.
    std::vector<std::size_t> changedPlaces;
    // A target of 0 ends the test before ReadChangedStates runs, so after a full read nothing is
    // patched and changedPlaces stays empty.
    const bool isChangedOnly =
        ATargetOrderId != 0
        && ReadChangedStates(*AOrders,
                             AChangedOrderIds.empty() ? std::vector<double>{ATargetOrderId}
                                                      : AChangedOrderIds,
                             changedPlaces);
    if (!isChangedOnly)
        ReadAllStates(*AOrders);
    // The sum goes into a copy. FCounts[0] must keep the number of uncounted orders, because
    // ReadChangedStates adds to it and takes from it when an order enters or leaves tab 0.
    TCurrentOrderCounts counts = FCounts;
    counts[0] = counts[1] + counts[2] + counts[3] + counts[4] + counts[5];
    if (!isChangedOnly || FShownCounts != counts)
        SetTabTexts(&counts);
    const int tab = FTabFilters->ActiveTabIndex();
    // The range tests come first because they guard counts[tab]. A count of 0 goes to Filter,
    // which empties the list for it, so both ways give the same result.
    const bool isFilterKept = isChangedOnly && tab >= 0 && tab < kCurrentOrderTabCount
                              && counts[tab] > 0 && KeepFilter(*AOrders, tab, changedPlaces);
    if (!isFilterKept)
        Filter(*AOrders, tab, counts);
    if (FFrameCurrentOrderList->FilteredOrders().IsEmpty()) {
        // The list is not refreshed: it still learns which orders changed, whose cards it
        // measures again once it shows them (another tab may show them before a full read).
        FFrameCurrentOrderList->OrdersChanged(ATargetOrderId, AChangedOrderIds);
        ShowEmptyPane();
        return;
    }
    FFrameCurrentOrderList->show();
    // The list is redrawn before anything paints again, so the skeleton would never show in
    // between: it is only taken away (a full read shows it while the read runs).
    FFrameCurrentOrderList->RefreshOrders(FOrderAscend, tab, ATargetOrderId, AChangedOrderIds);
    HideSkeleton();
}

void TFrameCurrentOrders::RefreshOrderGroups(const std::vector<TOrderGroupType> &AGroups,
                                             double AOrderId)
{
    // An order that the active tab does not show has no card to redraw. No rules or counts are
    // read again here; a change of status has to come through RefreshOrders.
    if (FFrameCurrentOrderList->FilteredOrders().Exists(AOrderId))
        FFrameCurrentOrderList->RefreshOrderGroups(AGroups, AOrderId);
}

void TFrameCurrentOrders::ClearOrders()
{
    FFrameCurrentOrderList->ClearOrders();
    // The list's orders are gone, so the old filter must not count as kept, even when the next
    // refresh brings the same orders in the same places.
    FFilterTab = -1;
}

void TFrameCurrentOrders::PrepareCards()
{
    // isVisibleTo(this) asks whether the skeleton would show if the page did, so cards are also
    // prepared while the page itself is not on screen.
    if (!FFrameSkeleton->isVisibleTo(this))
        return;
    // Shown behind the skeleton, the list shows each card as it is made: the first fill then
    // only places and fills them.
    FFrameCurrentOrderList->show();
    FFrameSkeleton->raise();
    FFrameCurrentOrderList->PreparePools();
}

void TFrameCurrentOrders::ShowSkeleton()
{
    FFrameSkeleton->show();
    FFrameSkeleton->raise();
}

void TFrameCurrentOrders::HideSkeleton()
{
    FFrameSkeleton->hide();
}

void TFrameCurrentOrders::ShowError()
{
    // Showing a hidden pane triggers its showEvent, which starts the retry timer. If the pane is
    // already visible, this call does not start the timer again.
    FFrameError->show();
    FFrameError->raise();
}

void TFrameCurrentOrders::HideError()
{
    FFrameError->hide();
    // Hiding a widget does not stop its timer, so without this a retry would still be sent after
    // the error is gone.
    FFrameError->StopTimer();
}

void TFrameCurrentOrders::ResetErrorFrame()
{
    // Allows four more automatic retries after the count has run up.
    FFrameError->ResetRetryCount();
}

void TFrameCurrentOrders::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    // At scale 1 the row is 48 high: the tabs take 47, the bevel the last pixel at y 47, and the
    // panes start at 48. The six tabs are 624 wide together, and the sort button ends 16 before
    // the right edge.
    const int tabsHeight = ScaledPixels(this, kTabsHeightPx);
    FPanelTabs->setGeometry(0, 0, width(), tabsHeight);
    FTabFilters->setGeometry(0, 0, ScaledPixels(this, kTabSizePx) * kCurrentOrderTabCount,
                             tabsHeight - 1);
    FBtnSort->setGeometry(width() - ScaledPixels(this, 120), ScaledPixels(this, 6),
                          ScaledPixels(this, 104), tabsHeight - ScaledPixels(this, 12));
    FBevelTabs->setGeometry(0, tabsHeight - 1, width(), 1);
    FPanelMain->setGeometry(0, tabsHeight, width(), qMax(0, height() - tabsHeight));
    // Hidden panes are sized as well, so each one fits as soon as it is shown. The list type is
    // written out because the four pointers have different types and none could be deduced.
    for (QWidget *pane : std::initializer_list<QWidget *>{FFrameError, FFrameSkeleton,
                                                          FFrameNoOrder, FFrameCurrentOrderList})
        pane->setGeometry(0, 0, FPanelMain->width(), FPanelMain->height());
}
