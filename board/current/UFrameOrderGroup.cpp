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
    const double scale = EffectiveScaleFactor(this);
    FLblGroupTitle->setVisible(!AName.isEmpty());
    FLblGroupTitle->SetText(AName);
    FTop = 0;
    FTopMargin = AName.isEmpty() ? qRound(16 * scale)
                                 : qRound(12 * scale) + qRound((kTitleHeightPx + 12) * scale);
}

void TFrameOrderGroup::CalculateSize()
{
    const double scale = EffectiveScaleFactor(this);
    const int n = FOrderList->Count();
    FTops.resize(n);
    FHeights.resize(n);
    FBottoms.resize(n);
    int top = FTopMargin;
    for (int i = 0; i < n; ++i) {
        FTops[i] = top;
        FHeights[i] = qRound(OrderCardHeight(*FOrderList->GetItem(i)) * scale);
        FBottoms[i] = top + FHeights[i];
        top = FBottoms[i];
    }
    FGroupHeight = n == 0 ? 0 : FBottoms.back();
    resize(width(), FGroupHeight);
    FPanelGroup->setGeometry(0, 0, width(), FGroupHeight);
}

void TFrameOrderGroup::RefreshOrders(int ATop, bool AForceRefresh, double ATargetOrderId,
                                     int AViewportHeight)
{
    const int n =
        std::min(FOrderList->Count(), PoolCapacity(AViewportHeight, EffectiveScaleFactor(this)));
    FMaxCount = std::max(FMaxCount, n);
    while (static_cast<int>(FFrameList.size()) < FMaxCount) {
        TFrameOrderDetail *card = TFrameOrderDetail::Attach(FPanelGroup);
        card->move(qRound(kCardLeftPx * EffectiveScaleFactor(this)), 0);
        card->setFixedHeight(0);
        FFrameList.push_back(card);
        FSlotOrder.push_back(-1);
        emit CardCreated(card);
    }
    FTop = ATop;
    RefreshFrames(AForceRefresh, ATargetOrderId);
}

void TFrameOrderGroup::RefreshFrames(bool AForceRefresh, double ATargetOrderId)
{
    const int n = std::min<int>(FOrderList->Count(), static_cast<int>(FTops.size()));
    for (int i = n; i < static_cast<int>(FFrameList.size()); ++i) {
        FFrameList[i]->setFixedHeight(0); // keeps its content, takes no space
        FSlotOrder[i] = -1;
    }
    if (n == 0 || FMaxCount == 0)
        return;
    const auto firstVisible = std::upper_bound(FBottoms.begin(), FBottoms.begin() + n, FTop);
    const int first = firstVisible == FBottoms.begin() + n
                          ? 0
                          : static_cast<int>(firstVisible - FBottoms.begin());
    const double scale = EffectiveScaleFactor(this);
    const int cardWidth = qMax(0, width() - qRound(kCardRightGapPx * scale));
    for (int j = std::max(0, first - kCardsAbove), steps = 0; steps < FMaxCount && j < n;
         ++j, ++steps) {
        const int slot = j % FMaxCount;
        TFrameOrderDetail *card = FFrameList[slot];
        const TOrder *shown = card->Order();
        const bool target =
            ATargetOrderId != 0 && shown != nullptr && shown->GetOrderId() == ATargetOrderId;
        if (!AForceRefresh && FSlotOrder[slot] == j && card->y() == FTops[j] && !target)
            continue;
        card->setGeometry(qRound(kCardLeftPx * scale), FTops[j], cardWidth, FHeights[j]);
        card->setFixedHeight(FHeights[j]);
        card->RefreshOrders(*FOrderList->GetItem(j), FOrderList);
        FSlotOrder[slot] = j;
        ++FRefillCount;
    }
}

void TFrameOrderGroup::ClearOrders()
{
    for (TFrameOrderDetail *card : FFrameList)
        card->ClearOrder();
    std::fill(FSlotOrder.begin(), FSlotOrder.end(), -1);
    FOrderList->Clear();
}

TFrameOrderDetail *TFrameOrderGroup::CardOfOrder(int AIndex) const
{
    for (std::size_t slot = 0; slot < FSlotOrder.size(); ++slot) {
        if (FSlotOrder[slot] == AIndex)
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
