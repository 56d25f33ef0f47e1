#include "UFrameCompletedOrderDetailMain.h"

#include "UCompletedOrderPresentations.h"
#include "UDeliveries.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameOrderDeliveriesInfo.h"
#include "UFrameOrderDeliveryInfo.h"
#include "UFrameOrderNonDeliveryInfo.h"
#include "UFrameOrderOrderInfo.h"
#include "UFrameOrderPaymentsInfo.h"
#include "UFrameSkeletonOrderDetail.h"
#include "UFrameTitleBarOrderInfo.h"
#include "UFrmCannotReorder.h"
#include "UFrmCreateReorder.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QHideEvent>
#include <QScrollArea>

namespace {

// Design pixels.
namespace CompletedPageDesign {
using OrderDetailLayout::kMargin;
using OrderDetailLayout::kRightWidth;
constexpr int kSectionSide = 8;
constexpr int kReorderHeight = 56;
constexpr int kReorderButtonHeight = 40;
constexpr int kReorderGap = 8;
} // namespace CompletedPageDesign

TFendixButton *MakeReorderPanelButton(QWidget *AParent, const char *AName, const char *AKey,
                                      const char *ADesignText)
{
    auto *button = new TFendixButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetStyleId(QStringLiteral("buttons-outlined-medium-primary"));
    if (AKey != nullptr)
        button->SetTextLocaleId(QLatin1String(AKey));
    button->SetText(AKey != nullptr ? LocaleText(QLatin1String(AKey))
                                    : QString::fromUtf8(ADesignText));
    button->hide();
    return button;
}

} // namespace

TFrameCompletedOrderDetailMain::TFrameCompletedOrderDetailMain(QWidget *AParent,
                                                               std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle), FOrder(std::make_unique<TOrder>())
{
    setObjectName(QStringLiteral("FrameCompletedOrderDetailMain"));
    panelOrderDetailMain = new TFendixPanel(this);
    panelOrderDetailMain->setObjectName(QStringLiteral("panelOrderDetailMain"));
    panelOrderDetailMain->SetStyleId(QStringLiteral("panels-background"));
    panelContent = new QWidget(panelOrderDetailMain);
    panelContent->setObjectName(QStringLiteral("panelContent"));
    panelLeft = new TFendixPanel(panelContent);
    panelLeft->setObjectName(QStringLiteral("panelLeft"));
    panelLeft->SetStyleId(QStringLiteral("panels-background"));
    panelRight = new TFendixPanel(panelContent);
    panelRight->setObjectName(QStringLiteral("panelRight"));
    panelRight->SetStyleId(QStringLiteral("panels-background"));

    // The right column scrolls by the wheel when its sections are taller than the page; the
    // payments stay at its foot.
    sbRight = new QScrollArea(panelRight);
    sbRight->setObjectName(QStringLiteral("sbRight"));
    sbRight->setFrameShape(QFrame::NoFrame);
    sbRight->setWidgetResizable(false);
    sbRight->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbRight->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbRight->viewport()->setAutoFillBackground(false);
    panelRightColumn = new QWidget;
    panelRightColumn->setObjectName(QStringLiteral("panelRightColumn"));
    sbRight->setWidget(panelRightColumn);

    FFrameOrderInfo = TFrameOrderOrderInfo::Attach(panelLeft, this);
    FFrameDeliveryInfo = TFrameOrderDeliveryInfo::Attach(panelRightColumn, this);
    connect(FFrameDeliveryInfo, &TFrameOrderDeliveryInfo::HeightChanged, this,
            &TFrameCompletedOrderDetailMain::LayOut);
    FFrameDeliveriesInfo = TFrameOrderDeliveriesInfo::Attach(panelRightColumn, this);
    connect(FFrameDeliveriesInfo, &TFrameOrderDeliveriesInfo::HeightChanged, this,
            &TFrameCompletedOrderDetailMain::LayOut);
    FFrameNonDeliveryInfo = TFrameOrderNonDeliveryInfo::Attach(panelRightColumn, this);
    connect(FFrameNonDeliveryInfo, &TFrameOrderNonDeliveryInfo::HeightChanged, this,
            &TFrameCompletedOrderDetailMain::LayOut);

    panelReorder = new TFendixPanel(panelRightColumn);
    panelReorder->setObjectName(QStringLiteral("panelReorder"));
    panelReorder->SetStyleId(QStringLiteral("panels-background"));
    btnReorder =
        MakeReorderPanelButton(panelReorder, "btnReorder", "text.Orders.Commons.reorder", nullptr);
    btnRiderMessage =
        MakeReorderPanelButton(panelReorder, "btnRiderMessage", nullptr, "라이더 메시지");
    btnIsUntact = MakeReorderPanelButton(panelReorder, "btnIsUntact",
                                         "text.Orders.Commons.DropImage", nullptr);
    connect(btnReorder, &TFendixControl::Clicked, this,
            &TFrameCompletedOrderDetailMain::actReorderExecute);
    connect(btnRiderMessage, &TFendixControl::Clicked, this,
            &TFrameCompletedOrderDetailMain::actRiderMessageExecute);
    connect(btnIsUntact, &TFendixControl::Clicked, this,
            &TFrameCompletedOrderDetailMain::actDropImageExecute);

    FFramePaymentsInfo = TFrameOrderPaymentsInfo::Attach(panelRight);
    connect(FFramePaymentsInfo, &TFrameOrderPaymentsInfo::ShowPaymentsDetail, this,
            &TFrameCompletedOrderDetailMain::actShowPaymentsExecute);

    FFrameSkeleton = TFrameSkeletonOrderDetail::Attach(panelOrderDetailMain);
    panelContent->hide();
    resize(kDesignWidth, kDesignHeight);
    ClearContents();
}

TFrameCompletedOrderDetailMain::~TFrameCompletedOrderDetailMain()
{
    SetWaitCursor(false);
}

TFrameCompletedOrderDetailMain *TFrameCompletedOrderDetailMain::Attach(QWidget *AParent,
                                                                       std::uintptr_t AOwnerHandle)
{
    auto *page = CreateForm<TFrameCompletedOrderDetailMain>(AParent, AOwnerHandle);
    if (AParent)
        page->setGeometry(AParent->rect());
    page->show();
    return page;
}

TFrameTitleBarOrderInfo *TFrameCompletedOrderDetailMain::OrderTitleBar() const
{
    return qobject_cast<TFrameTitleBarOrderInfo *>(TitleBarArea());
}

double TFrameCompletedOrderDetailMain::OrderId() const
{
    return FOrder->GetOrderId();
}

bool TFrameCompletedOrderDetailMain::ContentShown() const
{
    return FHasOrder && !panelContent->isHidden();
}

bool TFrameCompletedOrderDetailMain::SkeletonShown() const
{
    return !FFrameSkeleton->isHidden();
}

bool TFrameCompletedOrderDetailMain::CanRemoveFrame()
{
    if (TFrameTitleBarOrderInfo *title = OrderTitleBar())
        title->HideToolTip();
    return TFendixContentFrame::CanRemoveFrame();
}

void TFrameCompletedOrderDetailMain::ClearContents()
{
    FHasOrder = false;
    FFrameOrderInfo->HideContents();
    FFrameDeliveryInfo->HideContents();
    FFrameDeliveriesInfo->HideContents();
    FFrameNonDeliveryInfo->HideContents();
    FFramePaymentsInfo->HideContents();
    for (TFendixButton *button : {btnReorder, btnRiderMessage, btnIsUntact})
        button->hide();
    panelReorder->hide();
    if (TFrameTitleBarOrderInfo *title = OrderTitleBar())
        title->RefreshOrders(nullptr);
}

void TFrameCompletedOrderDetailMain::SetWaitCursor(bool AOn)
{
    if (AOn == FWaitCursor)
        return;
    FWaitCursor = AOn;
    if (AOn)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFrameCompletedOrderDetailMain::AbandonRead()
{
    // The model drops the reply of a record that is gone.
    FReading.reset();
    SetWaitCursor(false);
}

void TFrameCompletedOrderDetailMain::hideEvent(QHideEvent *AEvent)
{
    TFendixContentFrame::hideEvent(AEvent);
    if (isHidden() && FReading)
        AbandonRead();
}

void TFrameCompletedOrderDetailMain::RefreshOrder(double AOrderId, bool AReadOnly)
{
    panelContent->hide();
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
    SetWaitCursor(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FReading->ReadOrderAsync(
        store->GetStoreId(), AOrderId, false,
        [this, alive](TObject *) {
            if (alive.IsAlive())
                OrderRead();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                OrderNotRead();
        });
}

void TFrameCompletedOrderDetailMain::OrderRead()
{
    FOrder = std::move(FReading);
    FHasOrder = true;
    ++FRepliesShown;
    FFrameSkeleton->HideSkeleton();
    panelContent->show();
    ShowOrder();
    SetWaitCursor(false);
}

void TFrameCompletedOrderDetailMain::OrderNotRead()
{
    FReading.reset();
    SetWaitCursor(false);
    // The skeleton stays until the next refresh.
    TFrmToastMessage::ShowToast(nullptr, LocaleText(QStringLiteral("errors.orders.read-error")),
                                TToastType::totWarning);
}

void TFrameCompletedOrderDetailMain::ShowOrder()
{
    const TCompletedDetailView view = BuildCompletedDetailView(*FOrder, FReadOnly);
    FFrameOrderInfo->RefreshContents(FOrder.get(), FReadOnly);
    FFrameOrderInfo->show();
    if (TFrameTitleBarOrderInfo *title = OrderTitleBar())
        title->RefreshOrders(FOrder.get());
    if (view.ShowDeliveryInfo) {
        FFrameDeliveryInfo->RefreshContents(FOrder.get(), &FOrder->CurrentDelivery(), true);
        FFrameDeliveryInfo->show();
    }
    if (view.ShowNonDeliveryInfo) {
        FFrameNonDeliveryInfo->RefreshContents(FOrder.get(), true);
        FFrameNonDeliveryInfo->show();
    }
    if (view.ShowDeliveriesList) {
        FFrameDeliveriesInfo->show();
        FFrameDeliveriesInfo->RefreshContents(FOrder.get(), -1, true);
    } else {
        FFrameDeliveriesInfo->HideContents();
    }
    btnRiderMessage->setVisible(view.ShowRiderMessage);
    btnIsUntact->setVisible(view.ShowDropImage);
    btnReorder->setVisible(view.ShowReorder);
    panelReorder->setVisible(view.ShowRiderMessage || view.ShowDropImage || view.ShowReorder);
    if (view.ShowPayments) {
        FFramePaymentsInfo->RefreshContents(FOrder.get());
        FFramePaymentsInfo->show();
    }
    LayOut();
}

bool TFrameCompletedOrderDetailMain::CheckReorderWindow()
{
    if (ReorderWindowOpen(*FOrder, SystemNow()))
        return true;
    const double orderId = FOrder->GetOrderId();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TFrmCannotReorder::Execute();
    if (alive.IsAlive())
        RefreshOrder(orderId, false);
    return false;
}

void TFrameCompletedOrderDetailMain::actReorderExecute()
{
    if (!FHasOrder || !CheckReorderWindow())
        return;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TFrmCreateReorder::AskAndSendReorder(this, *FOrder, [this, alive] {
        return alive.IsAlive() && FHasOrder && CheckReorderWindow();
    });
}

void TFrameCompletedOrderDetailMain::actRiderMessageExecute()
{
    if (!FHasOrder)
        return;
    const double deliveryId = FOrder->CurrentDelivery().GetDeliveryId();
    OpenRiderMessage(*FOrder, deliveryId);
}

void TFrameCompletedOrderDetailMain::actDropImageExecute()
{
    if (!FHasOrder)
        return;
    LogOrderWindowNotBuilt("ORDER_POPUP_NOT_BUILT", "TFrmShowUntactImage", FOrder->GetOrderId(),
                           FOrder->CurrentDelivery().GetDeliveryId());
}

void TFrameCompletedOrderDetailMain::actShowPaymentsExecute()
{
    if (FHasOrder)
        TFrmShowPayments::Execute(this, *FOrder);
}

void TFrameCompletedOrderDetailMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameCompletedOrderDetailMain::LayOut()
{
    using namespace CompletedPageDesign;
    panelOrderDetailMain->setGeometry(rect());
    panelContent->setGeometry(rect());
    if (!FFrameSkeleton->isHidden())
        FFrameSkeleton->setGeometry(rect());
    const int margin = ScaledPixels(this, kMargin);
    const int rightWidth = qMin(ScaledPixels(this, kRightWidth), width() / 2);
    const int columnHeight = qMax(0, height() - 2 * margin);
    panelLeft->setGeometry(margin, margin, qMax(0, width() - rightWidth - 3 * margin),
                           columnHeight);
    FFrameOrderInfo->setGeometry(panelLeft->rect());
    panelRight->setGeometry(width() - rightWidth - margin, margin, rightWidth, columnHeight);

    const int side = ScaledPixels(this, kSectionSide);
    const int paymentsHeight = FFramePaymentsInfo->isHidden()
                                   ? 0
                                   : ScaledPixels(this, TFrameOrderPaymentsInfo::DesignHeight());
    if (!FFramePaymentsInfo->isHidden())
        FFramePaymentsInfo->setGeometry(side, columnHeight - paymentsHeight, rightWidth - 2 * side,
                                        paymentsHeight);
    sbRight->setGeometry(0, 0, rightWidth,
                         qMax(0, columnHeight - paymentsHeight - (paymentsHeight > 0 ? side : 0)));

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
    if (!panelReorder->isHidden()) {
        const int h = ScaledPixels(this, kReorderHeight);
        panelReorder->setGeometry(side, y, inner, h);
        std::vector<TFendixButton *> shown;
        for (TFendixButton *button : {btnReorder, btnRiderMessage, btnIsUntact})
            if (!button->isHidden())
                shown.push_back(button);
        const int gap = ScaledPixels(this, kReorderGap);
        const int count = static_cast<int>(shown.size());
        const int bw = count > 0 ? (inner - gap * (count - 1)) / count : 0;
        const int bh = ScaledPixels(this, kReorderButtonHeight);
        for (int i = 0; i < count; ++i)
            shown[i]->setGeometry(i * (bw + gap), (h - bh) / 2, qMax(0, bw), bh);
        y += h;
    }
    panelRightColumn->resize(sbRight->viewport()->width(), qMax(y, 1));
}
