#include "UFrameCurrentOrderDetailMain.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrameOrderDeliveriesInfo.h"
#include "UFrameOrderDeliveryInfo.h"
#include "UFrameOrderNonDeliveryInfo.h"
#include "UFrameOrderOrderInfo.h"
#include "UFrameSkeletonOrderDetail.h"
#include "UFrameTitleBarCurrentOrderDetail.h"
#include "UFrmCreateReorder.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderDetailPresentations.h"
#include "UOrderNotificationHandlers.h"
#include "UOrders.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UTypes.Model.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QHideEvent>
#include <QScrollArea>

#include <nlohmann/json.hpp>

namespace {

// Design pixels.
namespace DetailPageDesign {
using OrderDetailLayout::kMargin;
using OrderDetailLayout::kRightWidth;
constexpr int kSectionSide = 8;
constexpr int kOptionHeight = 56;
constexpr int kOptionButtonHeight = 40;
constexpr int kOptionGap = 8;
} // namespace DetailPageDesign

TFendixButton *MakeOptionButton(QWidget *AParent, const char *AName)
{
    auto *button = new TFendixButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->SetStyleId(QStringLiteral("buttons-outlined-medium-primary"));
    button->hide();
    return button;
}

} // namespace

void LogOrderWindowNotBuilt(const char *ACode, const char *AWindow, double AOrderId,
                            double ADeliveryId)
{
    LoggerHandler().Info(QString::fromLatin1(ACode),
                         QStringLiteral("%1 was asked for order %2; not built yet")
                             .arg(QLatin1String(AWindow), IdText(AOrderId)),
                         nlohmann::ordered_json{{"popup", AWindow},
                                                {"orderId", AOrderId},
                                                {"deliveryId", ADeliveryId}});
}

TFrameCurrentOrderDetailMain::TFrameCurrentOrderDetailMain(QWidget *AParent,
                                                           std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle), FOrder(std::make_unique<TOrder>()),
      FBusy(this, [this](bool) { UpdateActionsEnabled(); })
{
    setObjectName(QStringLiteral("FrameCurrentOrderDetailMain"));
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

    // The right column scrolls when its sections are taller than the page; the action bar
    // stays at its foot.
    sbRight = new QScrollArea(panelRight);
    sbRight->setObjectName(QStringLiteral("sbRight"));
    sbRight->setFrameShape(QFrame::NoFrame);
    sbRight->setWidgetResizable(false);
    // The wheel scrolls it; a bar beside the sections would narrow them.
    sbRight->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbRight->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbRight->viewport()->setAutoFillBackground(false);
    panelRightColumn = new QWidget;
    panelRightColumn->setObjectName(QStringLiteral("panelRightColumn"));
    sbRight->setWidget(panelRightColumn);
    FFrameOrderInfo = TFrameOrderOrderInfo::Attach(panelLeft, this);
    FFrameOrderInfo->ShareBusyState(FBusy.State());
    FFrameDeliveryInfo = TFrameOrderDeliveryInfo::Attach(panelRightColumn, this);
    connect(FFrameDeliveryInfo, &TFrameOrderDeliveryInfo::HeightChanged, this,
            &TFrameCurrentOrderDetailMain::LayOut);
    FFrameDeliveryInfo->ShareBusyState(FBusy.State());

    FFrameDeliveriesInfo = TFrameOrderDeliveriesInfo::Attach(panelRightColumn, this);
    connect(FFrameDeliveriesInfo, &TFrameOrderDeliveriesInfo::HeightChanged, this,
            &TFrameCurrentOrderDetailMain::LayOut);

    FFrameNonDeliveryInfo = TFrameOrderNonDeliveryInfo::Attach(panelRightColumn, this);
    connect(FFrameNonDeliveryInfo, &TFrameOrderNonDeliveryInfo::HeightChanged, this,
            &TFrameCurrentOrderDetailMain::LayOut);

    panelDeliveryOption = new TFendixPanel(panelRightColumn);
    panelDeliveryOption->setObjectName(QStringLiteral("panelDeliveryOption"));
    panelDeliveryOption->SetStyleId(QStringLiteral("panels-background"));
    btnCreateAdditionDelivery = MakeOptionButton(panelDeliveryOption, "btnCreateAdditionDelivery");
    btnRiderMessage = MakeOptionButton(panelDeliveryOption, "btnRiderMessage");
    btnRiderMessage->SetText(QStringLiteral("라이더 메시지"));
    btnRequestDelivery = MakeOptionButton(panelDeliveryOption, "btnRequestDelivery");
    btnRequestDelivery->SetTextLocaleId(QStringLiteral("text.Orders.Commons.requestDelivery"));
    btnRequestDelivery->SetText(LocaleText(QStringLiteral("text.Orders.Commons.requestDelivery")));
    connect(btnCreateAdditionDelivery, &TFendixControl::Clicked, this, [this] {
        if (FExtraIsReorder)
            actReorderExecute();
        else
            actCreateAdditionDeliveryExecute();
    });
    connect(btnRiderMessage, &TFendixControl::Clicked, this,
            &TFrameCurrentOrderDetailMain::actRiderMessageExecute);
    connect(btnRequestDelivery, &TFendixControl::Clicked, this,
            &TFrameCurrentOrderDetailMain::actRequestDeliveryExecute);

    // Along the right column's foot.
    FFrameActions = TFrameCurrentOrderActions::Attach(panelRight, this);
    FFrameActions->ShareBusyState(FBusy.State());
    connect(FFrameActions, &TFrameCurrentOrderActions::HeightChanged, this,
            &TFrameCurrentOrderDetailMain::LayOut);

    FFrameSkeleton = TFrameSkeletonOrderDetail::Attach(panelOrderDetailMain);
    panelContent->hide();
    FFrameDeliveryInfo->hide();
    FFrameDeliveriesInfo->hide();
    FFrameNonDeliveryInfo->hide();
    resize(kDesignWidth, kDesignHeight);
    ClearContents();
}

TFrameCurrentOrderDetailMain::~TFrameCurrentOrderDetailMain()
{
    SetWaitCursor(false);
}

TFrameCurrentOrderDetailMain *TFrameCurrentOrderDetailMain::Attach(QWidget *AParent,
                                                                   std::uintptr_t AOwnerHandle)
{
    auto *page = CreateForm<TFrameCurrentOrderDetailMain>(AParent, AOwnerHandle);
    if (AParent)
        page->setGeometry(AParent->rect());
    page->show();
    return page;
}

TFrameTitleBarCurrentOrderDetail *TFrameCurrentOrderDetailMain::DetailTitleBar() const
{
    return qobject_cast<TFrameTitleBarCurrentOrderDetail *>(TitleBarArea());
}

double TFrameCurrentOrderDetailMain::OrderId() const
{
    return FOrder->GetOrderId();
}

bool TFrameCurrentOrderDetailMain::ContentShown() const
{
    return FHasOrder && !panelContent->isHidden();
}

bool TFrameCurrentOrderDetailMain::SkeletonShown() const
{
    return !FFrameSkeleton->isHidden();
}

void TFrameCurrentOrderDetailMain::ClearContents()
{
    SetDataUpdating(false);
    FHasOrder = false;
    FFrameOrderInfo->HideContents();
    FFrameDeliveryInfo->HideContents();
    FFrameDeliveriesInfo->HideContents();
    FFrameNonDeliveryInfo->HideContents();
    for (TFendixButton *button : {btnCreateAdditionDelivery, btnRiderMessage, btnRequestDelivery})
        button->hide();
    panelDeliveryOption->hide();
    FFrameActions->RefreshContents(nullptr, nullptr, true, false);
    FFrameActions->hide();
    if (TFrameTitleBarCurrentOrderDetail *title = DetailTitleBar())
        title->RefreshOrders(nullptr, false);
    UpdateActionsEnabled();
}

bool TFrameCurrentOrderDetailMain::CanRemoveFrame()
{
    FFrameOrderInfo->hide();
    FFrameDeliveryInfo->hide();
    FFrameDeliveriesInfo->hide();
    FFrameNonDeliveryInfo->hide();
    return true;
}

TCurrentOrderActionsHostKind TFrameCurrentOrderDetailMain::ActionsHostKind() const
{
    return TCurrentOrderActionsHostKind::ahkDetailPage;
}

void TFrameCurrentOrderDetailMain::RefreshActionsHost(double AOrderId, bool AReadOnly)
{
    RefreshOrders(AOrderId, 0, false, AReadOnly);
}

void TFrameCurrentOrderDetailMain::CloseActionsHost(TModalResult AResult)
{
    // A page is not closed by its bar.
    Q_UNUSED(AResult);
}

void TFrameCurrentOrderDetailMain::UpdateActionsEnabled()
{
    const bool ready = FHasOrder && !FBusy.IsBusy();
    for (TFendixButton *button : {btnCreateAdditionDelivery, btnRiderMessage, btnRequestDelivery})
        button->setEnabled(ready);
}

void TFrameCurrentOrderDetailMain::SetWaitCursor(bool AOn)
{
    if (AOn == FWaitCursor)
        return;
    FWaitCursor = AOn;
    if (AOn)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFrameCurrentOrderDetailMain::AbandonRead()
{
    // The model drops the reply of a record that is gone: an abandoned read never answers.
    FReading.reset();
    SetWaitCursor(false);
}

void TFrameCurrentOrderDetailMain::hideEvent(QHideEvent *AEvent)
{
    TFendixContentFrame::hideEvent(AEvent);
    // Left (popped, or covered by another page), not merely in a hidden window: the order the
    // read would show is no longer looked at, and the next visit reads it again.
    if (isHidden() && FReading)
        AbandonRead();
}

void TFrameCurrentOrderDetailMain::RefreshOrders(double AOrderId, double ADeliveryId,
                                                 bool AIsShowRiderMessage, bool AReadOnly)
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
    ++FReadsStarted;
    SetWaitCursor(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FReading->ReadOrderAsync(
        store->GetStoreId(), AOrderId, false,
        [this, alive, ADeliveryId, AIsShowRiderMessage](TObject *) {
            if (alive.IsAlive())
                OrderRead(ADeliveryId, AIsShowRiderMessage);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                OrderNotRead();
        });
}

void TFrameCurrentOrderDetailMain::OrderRead(double ADeliveryId, bool AIsShowRiderMessage)
{
    FOrder = std::move(FReading);
    FHasOrder = true;
    ++FRepliesShown;
    OrderNotificationHandler().SynchronizeCurrentOrder(*FOrder);
    // Shown before it is filled: a scroll box sized while hidden keeps its old inner width until
    // it shows, and the right column is laid out from that width.
    FFrameSkeleton->HideSkeleton();
    panelContent->show();
    ShowOrder(FReadOnly);

    // The open order popups take the fresh order and its current delivery.
    UmRefreshPopups popups;
    popups.ClassNames = {QStringLiteral("TFrmModifyOrderByAgency"),
                         QStringLiteral("TFrmChangeDelivery"),
                         QStringLiteral("TFrmChangeToSelfDelivery"),
                         QStringLiteral("TFrmResolveDelivery"),
                         QStringLiteral("TFrmHideOrder"),
                         QStringLiteral("TFrmCancelOrder"),
                         QStringLiteral("TFrmRejectOrder")};
    popups.Handle = 0;
    popups.Objects = {FOrder.get(), &FOrder->CurrentDelivery()};
    WindowMessages::Send(popups);
    SetWaitCursor(false);
    if (AIsShowRiderMessage)
        OpenRiderMessage(ADeliveryId);
}

void TFrameCurrentOrderDetailMain::OrderNotRead()
{
    FReading.reset();
    SetWaitCursor(false);
    // The skeleton stays until the next refresh.
    TFrmToastMessage::ShowToast(nullptr, LocaleText(QStringLiteral("errors.orders.read-error")),
                                TToastType::totWarning);
}

void TFrameCurrentOrderDetailMain::ShowOrder(bool AReadOnly)
{
    const TDetailPageView view = BuildDetailPageView(*FOrder, AReadOnly);
    FFrameOrderInfo->RefreshContents(FOrder.get(), AReadOnly);
    FFrameOrderInfo->show();
    if (view.ShowDeliveryInfo) {
        FFrameDeliveryInfo->RefreshContents(FOrder.get(), &FOrder->CurrentDelivery(), AReadOnly);
        FFrameDeliveryInfo->show();
    }
    if (view.ShowNonDeliveryInfo) {
        FFrameNonDeliveryInfo->RefreshContents(FOrder.get(), AReadOnly);
        FFrameNonDeliveryInfo->show();
    }
    if (view.ShowDeliveriesList) {
        FFrameDeliveriesInfo->show();
        FFrameDeliveriesInfo->RefreshContents(FOrder.get(), -1, AReadOnly);
    } else {
        FFrameDeliveriesInfo->HideContents();
    }
    btnRiderMessage->setVisible(view.ShowRiderMessage);
    btnRequestDelivery->setVisible(view.ShowRequestDelivery);
    FExtraIsReorder = view.ExtraButton == TDetailExtraButton::Reorder;
    btnCreateAdditionDelivery->setVisible(view.ExtraButton != TDetailExtraButton::None);
    if (view.ExtraButton != TDetailExtraButton::None) {
        const QString key = FExtraIsReorder
                                ? QStringLiteral("text.Orders.Commons.reorder")
                                : QStringLiteral("text.Orders.Commons.additionDelivery");
        btnCreateAdditionDelivery->SetTextLocaleId(key);
        btnCreateAdditionDelivery->SetText(LocaleText(key));
    }
    panelDeliveryOption->setVisible(view.ShowRiderMessage || view.ShowRequestDelivery
                                    || view.ExtraButton != TDetailExtraButton::None);
    FFrameActions->RefreshContents(FOrder.get(),
                                   view.ActionsWithDelivery ? &FOrder->CurrentDelivery() : nullptr,
                                   true, AReadOnly);
    FFrameActions->setVisible(view.ShowActions);
    if (TFrameTitleBarCurrentOrderDetail *title = DetailTitleBar())
        title->RefreshOrders(FOrder.get(), AReadOnly);
    UpdateActionsEnabled();
    LayOut();
}

void TFrameCurrentOrderDetailMain::actRiderMessageExecute()
{
    if (!FHasOrder || FBusy.IsBusy())
        return;
    const double deliveryId = FOrder->CurrentDelivery().GetDeliveryId();
    // The delivery's messages count as read from here on.
    UmUpdateNewRiderMessages read;
    read.DeliveryId = deliveryId;
    read.IsNew = false;
    WindowMessages::Send(read);
    OpenRiderMessage(deliveryId);
}

void TFrameCurrentOrderDetailMain::OpenRiderMessage(double ADeliveryId)
{
    if (ADeliveryId <= 0 || !FHasOrder)
        return;
    DeliveryPopups().ShowRiderMessage(*FOrder, ADeliveryId);
}

void TFrameCurrentOrderDetailMain::actRequestDeliveryExecute()
{
    if (!FHasOrder || FBusy.IsBusy())
        return;
    // The flow works on its own copy: this page reads the order again afterwards.
    std::shared_ptr<TOrder> order = OrderWorkingCopy(*FOrder);
    const double orderId = FOrder->GetOrderId();
    const auto refresh = [orderId] {
        UmRefreshCurrentOrderDetail detail;
        detail.OrderId = orderId;
        WindowMessages::Send(detail);
    };
    CommonOrderActionsUIHandler().HandleChangeDelivery(
        this, order, &order->CurrentDelivery(),
        [refresh](TOrder &, TDelivery &) {
            refresh();
            UmRefreshLeftMenu menu;
            menu.RefreshDeliveryCondition = false;
            menu.RefreshStoreDeposit = true;
            WindowMessages::Send(menu);
        },
        [refresh](TOrder &, TDelivery &) { refresh(); });
}

void TFrameCurrentOrderDetailMain::actCreateAdditionDeliveryExecute()
{
    if (!FHasOrder || FBusy.IsBusy())
        return;
    const TReorderRelation &relation = FOrder->ReorderRelation();
    const bool isReorder =
        relation.GetParentOrderId() > 0 && relation.GetReorderType() != TOrdersReorderType::ortNone;
    // The popups work on their own copy: this page reads the order again afterwards.
    std::shared_ptr<TOrder> order = OrderWorkingCopy(*FOrder);
    TDelivery &delivery = order->CurrentDelivery();
    const double orderId = order->GetOrderId();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // A reorder takes another rider at once; any other order asks first which of the two.
    const TModalResult choice = isReorder
                                    ? ModalResults::mrAdditionDelivery
                                    : DeliveryPopups().CreateAdditionDeliveries(*order, delivery);
    if (!alive.IsAlive())
        return;
    if (choice == ModalResults::mrReorderInstead) {
        if (FHasOrder)
            actReorderExecute();
        return;
    }
    if (choice != ModalResults::mrAdditionDelivery)
        return;
    if (DeliveryPopups().RequestDeliveryAddition(*order, delivery) == ModalResults::mrOk) {
        UmRefreshCurrentOrderDetail detail;
        detail.OrderId = orderId;
        WindowMessages::Send(detail);
    }
}

void TFrameCurrentOrderDetailMain::actReorderExecute()
{
    if (!FHasOrder || FBusy.IsBusy())
        return;
    TFrmCreateReorder::AskAndSendReorder(this, *FOrder);
}

void TFrameCurrentOrderDetailMain::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameCurrentOrderDetailMain::LayOut()
{
    panelOrderDetailMain->setGeometry(rect());
    panelContent->setGeometry(rect());
    if (!FFrameSkeleton->isHidden())
        FFrameSkeleton->setGeometry(rect());
    const int margin = ScaledPixels(this, DetailPageDesign::kMargin);
    const int rightWidth = qMin(ScaledPixels(this, DetailPageDesign::kRightWidth), width() / 2);
    const int columnHeight = qMax(0, height() - 2 * margin);
    panelLeft->setGeometry(margin, margin, qMax(0, width() - rightWidth - 3 * margin),
                           columnHeight);
    FFrameOrderInfo->setGeometry(panelLeft->rect());
    panelRight->setGeometry(width() - rightWidth - margin, margin, rightWidth, columnHeight);

    // The action bar keeps to the column's foot by itself.
    const int actionsHeight = FFrameActions->isHidden() ? 0 : FFrameActions->height();
    sbRight->setGeometry(0, 0, rightWidth, qMax(0, columnHeight - actionsHeight));

    // The right column from the top: the single delivery, hall or packing progress, the
    // delivery buttons.
    const int side = ScaledPixels(this, DetailPageDesign::kSectionSide);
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
    if (!panelDeliveryOption->isHidden()) {
        const int h = ScaledPixels(this, DetailPageDesign::kOptionHeight);
        panelDeliveryOption->setGeometry(side, y, inner, h);
        std::vector<TFendixButton *> shown;
        for (TFendixButton *button :
             {btnCreateAdditionDelivery, btnRiderMessage, btnRequestDelivery})
            if (!button->isHidden())
                shown.push_back(button);
        const int gap = ScaledPixels(this, DetailPageDesign::kOptionGap);
        const int count = static_cast<int>(shown.size());
        const int bw = count > 0 ? (inner - gap * (count - 1)) / count : 0;
        const int bh = ScaledPixels(this, DetailPageDesign::kOptionButtonHeight);
        for (int i = 0; i < count; ++i)
            shown[i]->setGeometry(i * (bw + gap), (h - bh) / 2, qMax(0, bw), bh);
        y += h;
    }
    panelRightColumn->resize(sbRight->viewport()->width(), qMax(y, 1));
}
