#include "UOrderDetailPages.h"

#include "UFendixButtons.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameNotificationParts.h"
#include "UFrameOrderDeliveriesInfo.h"
#include "UFrameOrderDeliveryInfo.h"
#include "UFrameOrderNonDeliveryInfo.h"
#include "UFrameOrderOrderInfo.h"
#include "UFrameSkeletonOrderDetail.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UStores.h"
#include "UUsers.h"

#include <QHideEvent>
#include <QScrollArea>

namespace {

// Design pixels.
namespace OrderDetailPageDesign {
using OrderDetailLayout::kMargin;
using OrderDetailLayout::kRightWidth;
constexpr int kSectionSide = 8;
constexpr int kOptionHeight = 56;
constexpr int kOptionButtonHeight = 40;
constexpr int kOptionGap = 8;
} // namespace OrderDetailPageDesign

TFendixPanel *MakeBackgroundPanel(QWidget *AParent, const char *AName)
{
    auto *panel = new TFendixPanel(AParent);
    panel->setObjectName(QLatin1String(AName));
    panel->SetStyleId(QStringLiteral("panels-background"));
    return panel;
}

} // namespace

TOrderDetailPage::TOrderDetailPage(QWidget *AParent, std::uintptr_t AOwnerHandle,
                                   const char *AOptionRowName)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle), FOrder(std::make_unique<TOrder>())
{
    panelOrderDetailMain = MakeBackgroundPanel(this, "panelOrderDetailMain");
    panelContent = new QWidget(panelOrderDetailMain);
    panelContent->setObjectName(QStringLiteral("panelContent"));
    panelLeft = MakeBackgroundPanel(panelContent, "panelLeft");
    panelRight = MakeBackgroundPanel(panelContent, "panelRight");

    // The right column scrolls when its sections are taller than the page; the page's foot
    // stays at its foot.
    sbRight = new QScrollArea(panelRight);
    sbRight->setObjectName(QStringLiteral("sbRight"));
    panelRightColumn = new QWidget;
    panelRightColumn->setObjectName(QStringLiteral("panelRightColumn"));
    // The wheel scrolls it; a bar beside the sections would narrow them.
    SetScrollContent(sbRight, panelRightColumn);

    FFrameOrderInfo = TFrameOrderOrderInfo::Attach(panelLeft, this);
    FFrameDeliveryInfo = TFrameOrderDeliveryInfo::Attach(panelRightColumn, this);
    connect(FFrameDeliveryInfo, &TFrameOrderDeliveryInfo::HeightChanged, this,
            &TOrderDetailPage::LayOut);
    FFrameDeliveriesInfo = TFrameOrderDeliveriesInfo::Attach(panelRightColumn, this);
    connect(FFrameDeliveriesInfo, &TFrameOrderDeliveriesInfo::HeightChanged, this,
            &TOrderDetailPage::LayOut);
    FFrameNonDeliveryInfo = TFrameOrderNonDeliveryInfo::Attach(panelRightColumn, this);
    connect(FFrameNonDeliveryInfo, &TFrameOrderNonDeliveryInfo::HeightChanged, this,
            &TOrderDetailPage::LayOut);
    // Outside the scrolling sections: while they are higher than the column the row waits whole
    // above the page's foot instead of scrolling under it.
    panelOptions = MakeBackgroundPanel(panelRight, AOptionRowName);
}

void TOrderDetailPage::FinishPage()
{
    // Over everything the page made.
    FFrameSkeleton = TFrameSkeletonOrderDetail::Attach(panelOrderDetailMain);
    FFrameReadFailed = CreateForm<TFrameShowError>(panelOrderDetailMain);
    FFrameReadFailed->setObjectName(QStringLiteral("FrameReadFailed"));
    FFrameReadFailed->hide();
    panelContent->hide();
    FFrameDeliveryInfo->hide();
    FFrameDeliveriesInfo->hide();
    FFrameNonDeliveryInfo->hide();
    resize(kDesignWidth, kDesignHeight);
    ClearContents();
}

TOrderDetailPage::~TOrderDetailPage()
{
    FWaitCursor.Set(false);
}

TFendixButton *TOrderDetailPage::AddOptionButton(const char *AName, const char *AKey,
                                                 const char *ADesignText)
{
    auto *button = new TFendixButton(panelOptions);
    button->setObjectName(QLatin1String(AName));
    button->SetStyleId(QStringLiteral("buttons-outlined-medium-primary"));
    if (AKey != nullptr) {
        button->SetTextLocaleId(QLatin1String(AKey));
        button->SetText(LocaleText(QLatin1String(AKey)));
    } else if (ADesignText != nullptr) {
        button->SetText(QString::fromUtf8(ADesignText));
    }
    button->hide();
    FOptionButtons.push_back(button);
    return button;
}

void TOrderDetailPage::SetOptionRowVisible(bool AVisible)
{
    panelOptions->setVisible(AVisible);
}

double TOrderDetailPage::OrderId() const
{
    return FOrder->GetOrderId();
}

bool TOrderDetailPage::ContentShown() const
{
    return FHasOrder && !panelContent->isHidden();
}

bool TOrderDetailPage::SkeletonShown() const
{
    return FFrameSkeleton != nullptr && !FFrameSkeleton->isHidden();
}

bool TOrderDetailPage::ReadFailedShown() const
{
    return FFrameReadFailed != nullptr && !FFrameReadFailed->isHidden();
}

void TOrderDetailPage::ClearContents()
{
    FHasOrder = false;
    FFrameOrderInfo->HideContents();
    FFrameDeliveryInfo->HideContents();
    FFrameDeliveriesInfo->HideContents();
    FFrameNonDeliveryInfo->HideContents();
    for (TFendixButton *button : FOptionButtons)
        button->hide();
    panelOptions->hide();
}

void TOrderDetailPage::AbandonRead()
{
    // The model drops the reply of a record that is gone: an abandoned read never answers.
    FReading.reset();
    FWaitCursor.Set(false);
}

void TOrderDetailPage::hideEvent(QHideEvent *AEvent)
{
    TFendixContentFrame::hideEvent(AEvent);
    // Left (popped, or covered by another page), not merely in a hidden window: the order the
    // read would show is no longer looked at, and the next visit reads it again.
    if (isHidden() && FReading)
        AbandonRead();
}

void TOrderDetailPage::ReadOrder(double AOrderId, bool AReadOnly, std::function<void()> AShown)
{
    panelContent->hide();
    FFrameReadFailed->hide();
    FFrameSkeleton->ShowSkeleton();
    ClearContents();
    FReadOnly = AReadOnly;
    FOrder->Clear();
    FOrder->SetOrderId(AOrderId);

    AbandonRead();
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return;
    FReading = std::make_unique<TOrder>();
    ++FReadsStarted;
    FWaitCursor.Set(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The same read again, for the retry of a failed one.
    auto again = [this, AOrderId, AReadOnly, AShown] { ReadOrder(AOrderId, AReadOnly, AShown); };
    FReading->ReadOrderAsync(
        store->GetStoreId(), AOrderId, false,
        [this, alive, shown = std::move(AShown)](TObject *) {
            if (alive.IsAlive())
                OrderRead(shown);
        },
        [this, alive, again = std::move(again)](TObject *, int, const TGqlErrors &,
                                                const QString &) {
            if (alive.IsAlive())
                OrderNotRead(again);
        });
}

void TOrderDetailPage::OrderRead(const std::function<void()> &AShown)
{
    FOrder = std::move(FReading);
    FHasOrder = true;
    ++FRepliesShown;
    OrderTaken();
    // Shown before it is filled: a scroll box sized while hidden keeps its old inner width until
    // it shows, and the right column is laid out from that width.
    FFrameSkeleton->HideSkeleton();
    panelContent->show();
    ShowOrder();
    FWaitCursor.Set(false);
    if (AShown)
        AShown();
}

void TOrderDetailPage::OrderNotRead(std::function<void()> ARetry)
{
    FReading.reset();
    FWaitCursor.Set(false);
    // No skeleton waits for a read that ended: the page says what failed, and its retry (a
    // press of the staff, never on its own) reads the same order again.
    const QString key = QStringLiteral("errors.orders.read-error");
    FFrameSkeleton->HideSkeleton();
    FFrameReadFailed->setGeometry(rect());
    FFrameReadFailed->ShowReadFailed(key, std::move(ARetry));
    TFrmToastMessage::ShowToast(nullptr, LocaleText(key), TToastType::totWarning);
}

void TOrderDetailPage::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TOrderDetailPage::LayOut()
{
    using namespace OrderDetailPageDesign;
    panelOrderDetailMain->setGeometry(rect());
    panelContent->setGeometry(rect());
    if (SkeletonShown())
        FFrameSkeleton->setGeometry(rect());
    if (ReadFailedShown())
        FFrameReadFailed->setGeometry(rect());
    const int margin = ScaledPixels(this, kMargin);
    const int rightWidth = qMin(ScaledPixels(this, kRightWidth), width() / 2);
    const int columnHeight = qMax(0, height() - 2 * margin);
    panelLeft->setGeometry(margin, margin, qMax(0, width() - rightWidth - 3 * margin),
                           columnHeight);
    FFrameOrderInfo->setGeometry(panelLeft->rect());
    panelRight->setGeometry(width() - rightWidth - margin, margin, rightWidth, columnHeight);

    const int side = ScaledPixels(this, kSectionSide);
    const int footHeight = LayOutFoot(rightWidth, columnHeight, side);
    const int optionsHeight = panelOptions->isHidden() ? 0 : ScaledPixels(this, kOptionHeight);
    const int sectionsRoom = qMax(0, columnHeight - footHeight - optionsHeight);
    sbRight->setGeometry(0, 0, rightWidth, sectionsRoom);

    // The right column from the top: the single delivery, hall or packing progress, then the
    // option buttons right under them, or above the foot while the sections scroll.
    const int inner = qMax(0, sbRight->viewport()->width() - 2 * side);
    int y = 0;
    if (!FFrameDeliveryInfo->isHidden()) {
        FFrameDeliveryInfo->setGeometry(side, y, inner, FFrameDeliveryInfo->height());
        y += FFrameDeliveryInfo->height() + side;
    }
    if (!FFrameDeliveriesInfo->isHidden()) {
        FFrameDeliveriesInfo->setGeometry(0, y, inner + 2 * side, FFrameDeliveriesInfo->height());
        y += FFrameDeliveriesInfo->height() + side;
    }
    if (!FFrameNonDeliveryInfo->isHidden()) {
        const int h = ScaledPixels(this, FFrameNonDeliveryInfo->DesignHeight());
        FFrameNonDeliveryInfo->setGeometry(side, y, inner, h);
        y += h + side;
    }
    panelRightColumn->resize(sbRight->viewport()->width(), qMax(y, 1));
    if (!panelOptions->isHidden()) {
        const int h = optionsHeight;
        panelOptions->setGeometry(side, qMin(y, sectionsRoom), inner, h);
        std::vector<TFendixButton *> shown;
        for (TFendixButton *button : FOptionButtons)
            if (!button->isHidden())
                shown.push_back(button);
        const int gap = ScaledPixels(this, kOptionGap);
        const int count = static_cast<int>(shown.size());
        const int bw = count > 0 ? (inner - gap * (count - 1)) / count : 0;
        const int bh = ScaledPixels(this, kOptionButtonHeight);
        for (int i = 0; i < count; ++i)
            shown[i]->setGeometry(i * (bw + gap), (h - bh) / 2, qMax(0, bw), bh);
    }
}
