#include "UFrameOrderGroup.h"

#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameOrderDetail.h"
#include "UOrderCardPresentations.h"
#include "UOrderLists.h"
#include "UOrders.h"

#include <QtMath>

#include <algorithm>

namespace {

constexpr int kCardLeftPx = 24;
constexpr int kCardRightGapPx = 46;
constexpr int kTitleHeightPx = 18;

} // namespace

TFrameOrderGroup::TFrameOrderGroup(QWidget *AParent, TOrderReferList *AOrderList)
    : TFendixFormBase(AParent), FOrderList(AOrderList)
{
    FPanelGroup = new TFendixPanel(this);
    FPanelGroup->SetStyleId(QStringLiteral("panels-background"));
    FLblGroupTitle = new TFendixLabel(FPanelGroup);
    FLblGroupTitle->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    FLblGroupTitle->hide();
}

TFrameOrderGroup *TFrameOrderGroup::Attach(QWidget *AParent, TOrderReferList *AOrderList)
{
    auto *group = CreateForm<TFrameOrderGroup>(AParent, AOrderList);
    group->show();
    return group;
}

int TFrameOrderGroup::PoolCapacity(int AViewportHeight, double AScale)
{
    const int cardHeight = qMax(1, qRound(112 * AScale));
    // The first visible card, the cards that fill the rest of the view and one more that may
    // show in part at its bottom.
    const int visible = (qMax(0, AViewportHeight) + cardHeight - 1) / cardHeight + 1;
    return qMax(kMinPoolSize, kCardsAbove + visible);
}

void TFrameOrderGroup::Initialize(const QString &AName)
{
    FLblGroupTitle->setVisible(!AName.isEmpty());
    FLblGroupTitle->SetText(AName);
    FTop = 0;
}

int TFrameOrderGroup::TopMargin(double AScale) const
{
    // Worked out at the scale of each layout: the group may be rescaled after it was named.
    return FLblGroupTitle->isHidden()
               ? qRound(16 * AScale)
               : qRound(12 * AScale) + qRound((kTitleHeightPx + 12) * AScale);
}

void TFrameOrderGroup::CalculateSize(TOrderCardHeights &AHeights)
{
    const double scale = EffectiveScaleFactor(this);
    const std::vector<TOrder *> &orders = FOrderList->Orders();
    const int n = static_cast<int>(orders.size());
    FTops.resize(n);
    FHeights.resize(n);
    FBottoms.resize(n);
    int top = TopMargin(scale);
    for (int i = 0; i < n; ++i) {
        FTops[i] = top;
        FHeights[i] = qRound(AHeights.Of(*orders[i]) * scale);
        FBottoms[i] = top + FHeights[i];
        top = FBottoms[i];
    }
    FGroupHeight = n == 0 ? 0 : FBottoms.back();
    resize(width(), FGroupHeight);
    FPanelGroup->setGeometry(0, 0, width(), FGroupHeight);
}

void TFrameOrderGroup::RefreshOrders(int ATop, bool AForceRefresh, double ATargetOrderId,
                                     int AViewportHeight, bool AVisibleOnly)
{
    FViewportHeight = AViewportHeight;
    const int n =
        std::min(FOrderList->Count(), PoolCapacity(AViewportHeight, EffectiveScaleFactor(this)));
    FMaxCount = std::max(FMaxCount, n);
    while (static_cast<int>(FFrameList.size()) < FMaxCount)
        AddPoolCard();
    FTop = ATop;
    RefreshFrames(AForceRefresh, ATargetOrderId, AVisibleOnly);
}

void TFrameOrderGroup::AddPoolCard()
{
    TFrameOrderDetail *card = TFrameOrderDetail::Attach(FPanelGroup);
    card->move(qRound(kCardLeftPx * EffectiveScaleFactor(this)), 0);
    card->setFixedHeight(0);
    FFrameList.push_back(card);
    FPlaced.emplace_back();
    emit CardCreated(card);
}

bool TFrameOrderGroup::GrowPool(int ACapacity)
{
    if (PoolSize() >= ACapacity)
        return false;
    AddPoolCard();
    return true;
}

void TFrameOrderGroup::RefreshFrames(bool AForceRefresh, double ATargetOrderId, bool AVisibleOnly)
{
    const int n = std::min<int>(FOrderList->Count(), static_cast<int>(FTops.size()));
    const int pool = static_cast<int>(FFrameList.size());
    // The orders that get a card: four above the first visible one and the ones after it, as
    // many as the pool holds.
    int start = 0;
    int end = 0;
    if (n > 0 && FMaxCount > 0) {
        const auto firstVisible = std::upper_bound(FBottoms.begin(), FBottoms.begin() + n, FTop);
        const int first = firstVisible == FBottoms.begin() + n
                              ? 0
                              : static_cast<int>(firstVisible - FBottoms.begin());
        start = std::max(0, first - kCardsAbove);
        end = std::min(n, start + FMaxCount);
        if (AVisibleOnly) {
            // From the first visible order to the last one whose top is above the view's bottom;
            // none when the whole group is above the view.
            const auto below =
                std::lower_bound(FTops.begin() + first, FTops.begin() + n, FTop + FViewportHeight);
            start = first;
            end = firstVisible == FBottoms.begin() + n
                      ? start
                      : std::min(end, static_cast<int>(below - FTops.begin()));
        }
    }
    const std::vector<TOrder *> &orders = FOrderList->Orders();
    // A card that still shows one of those orders keeps it (few cards: a plain search). A full
    // read brings every order as a new record: the card that showed the order's id keeps it, so
    // that the cards under the pointer stay where they are (a press held across the read still
    // ends on its card). A card showing the very record comes first.
    FCardOfIndex.assign(static_cast<std::size_t>(end - start), -1);
    FTaken.assign(static_cast<std::size_t>(pool), 0);
    for (int j = start; j < end; ++j) {
        const TOrder *order = orders[j];
        const double id = order->GetOrderId();
        int kept = -1;
        for (int slot = 0; slot < pool; ++slot) {
            const TPlacedOrder &placed = FPlaced[slot];
            if (FTaken[slot] || placed.Order == nullptr)
                continue;
            if (placed.Order == order && placed.Alive.IsAlive()) {
                kept = slot;
                break;
            }
            if (kept < 0 && placed.OrderId == id)
                kept = slot;
        }
        FCardOfIndex[j - start] = kept;
        if (kept >= 0)
            FTaken[kept] = 1;
    }
    const double scale = EffectiveScaleFactor(this);
    const int cardLeft = qRound(kCardLeftPx * scale);
    const int cardWidth = qMax(0, width() - qRound(kCardRightGapPx * scale));
    int nextFree = 0;
    for (int j = start; j < end; ++j) {
        TOrder *order = orders[j];
        int slot = FCardOfIndex[j - start];
        bool refill =
            AForceRefresh || (ATargetOrderId != 0 && order->GetOrderId() == ATargetOrderId);
        if (slot >= 0 && (FPlaced[slot].Order != order || !FPlaced[slot].Alive.IsAlive()))
            refill = true; // another record of the order it showed
        if (slot < 0) {
            while (FTaken[nextFree])
                ++nextFree;
            slot = nextFree;
            FTaken[slot] = 1;
            refill = true;
        }
        TFrameOrderDetail *card = FFrameList[slot];
        const QRect place(cardLeft, FTops[j], cardWidth, FHeights[j]);
        if (card->maximumHeight() != FHeights[j] || card->minimumHeight() != FHeights[j])
            card->setFixedHeight(FHeights[j]);
        if (card->geometry() != place)
            card->setGeometry(place);
        if (refill) {
            card->RefreshOrders(*order, FOrderList);
            ++FRefillCount;
        }
        FPlaced[slot] = {order, order->LifetimeToken(), j, order->GetOrderId()};
    }
    // The other cards take no space and keep their content; they are filled again before they
    // show an order.
    for (int slot = 0; slot < pool; ++slot) {
        if (FTaken[slot])
            continue;
        if (FFrameList[slot]->maximumHeight() != 0)
            FFrameList[slot]->setFixedHeight(0);
        FPlaced[slot] = {};
    }
}

bool TFrameOrderGroup::IsHeightKept(int AIndex, TOrderCardHeights &AHeights) const
{
    const std::vector<TOrder *> &orders = FOrderList->Orders();
    if (AIndex < 0 || AIndex >= static_cast<int>(orders.size()) || orders.size() != FHeights.size())
        return false;
    return qRound(AHeights.Of(*orders[AIndex]) * EffectiveScaleFactor(this)) == FHeights[AIndex];
}

void TFrameOrderGroup::RefillCardsOf(double AOrderId)
{
    for (std::size_t slot = 0; slot < FPlaced.size(); ++slot) {
        const TPlacedOrder &placed = FPlaced[slot];
        if (placed.Order == nullptr || !placed.Alive.IsAlive()
            || placed.Order->GetOrderId() != AOrderId)
            continue;
        FFrameList[slot]->RefreshOrders(*placed.Order, FOrderList);
        ++FRefillCount;
    }
}

void TFrameOrderGroup::ClearOrders()
{
    for (TFrameOrderDetail *card : FFrameList)
        card->ClearOrder();
    std::fill(FPlaced.begin(), FPlaced.end(), TPlacedOrder{});
    FOrderList->Clear();
}

TFrameOrderDetail *TFrameOrderGroup::CardOfOrder(int AIndex) const
{
    for (std::size_t slot = 0; slot < FPlaced.size(); ++slot) {
        if (FPlaced[slot].Index == AIndex)
            return FFrameList[slot];
    }
    return nullptr;
}

QString TFrameOrderGroup::Title() const
{
    return FLblGroupTitle->Text();
}

bool TFrameOrderGroup::IsTitleVisible() const
{
    return FLblGroupTitle->isVisibleTo(this) && FGroupHeight > 0;
}

void TFrameOrderGroup::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    const double scale = EffectiveScaleFactor(this);
    FPanelGroup->setGeometry(0, 0, width(), height());
    FLblGroupTitle->setGeometry(qRound(24 * scale), qRound(8 * scale),
                                qMax(0, width() - qRound(40 * scale)),
                                qRound(kTitleHeightPx * scale));
    const int cardWidth = qMax(0, width() - qRound(kCardRightGapPx * scale));
    for (TFrameOrderDetail *card : FFrameList)
        card->resize(cardWidth, card->height());
}
