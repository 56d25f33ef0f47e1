#include "UFrmAcceptOrder.h"

#include "UDeliveries.h"
#include "UDeliveryPictures.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameHandleDeliveryPossibleMain.h"
#include "UFrameParts.h"
#include "UOrderActionRules.h"
#include "UOrders.h"
#include "USystemTimes.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kAcceptWidth = 360;
constexpr int kAcceptSide = 16;
constexpr int kAcceptTitleHeight = 112;
constexpr int kAcceptTitleTop = 24;
constexpr int kAcceptTitleLineHeight = 28;
constexpr int kAcceptDescTop = 60;
constexpr int kAcceptDescHeight = 44;
constexpr int kAcceptCloseSide = 32;
constexpr int kAcceptButtonsHeight = 72;
constexpr int kAcceptButtonHeight = 56;
constexpr int kAcceptButtonGap = 8;
constexpr int kAcceptTickMs = 1000;

} // namespace

TFrmAcceptOrder::TFrmAcceptOrder(const TCreateArgs &AArgs, TOrder *AOrder)
    : TOrderPopupForm(AArgs), FOrder(AOrder), FTimeOverOrder(std::make_unique<TOrder>()),
      FDelivery(std::make_unique<TDelivery>()), tmrAcceptTimer([this] { Tick(); })
{
    using FrameParts::Make;
    if (FOrder != nullptr)
        FTimeOverOrder->FromModel(*FOrder, TAssignOp::aoCopy);
    resize(kAcceptWidth, kAcceptTitleHeight + kAcceptButtonsHeight);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    lblTitle = FrameParts::Label(panelTitle, "labels-subtitle1", "lblTitle", nullptr, "주문 수락");
    lblTitle->SetAlignment(TAlignment::taCenter);
    lblDesc = FrameParts::Label(panelTitle, "labels-captions-regular-grey", "lblDesc",
                                "text.Orders.Commons.DescPrepareProductUntilPickupExpectedAt");
    lblDesc->SetAlignment(TAlignment::taCenter);
    lblDesc->SetMultiLine(true);
    lblDesc->SetVerticalAlignment(TVerticalAlignment::tlTop);
    btnClose = Make<TFendixButton>(panelTitle, "buttons-noborder", "btnClose");
    btnClose->SetImageCollection(NoticePictures());
    btnClose->SetImageIndex(2);
    btnClose->SetImageAlignment(TImageAlignment::iaCenter);

    panelButtons = Make<TFendixPanel>(panelMain, "panels-background", "panelButtons");
    btnSelfDelivery =
        Make<TFendixButton>(panelButtons, "buttons-outlined-large-primary", "btnSelfDelivery");
    btnSelfDelivery->SetTextLocaleId(QStringLiteral("text.Orders.CurrentOrders.SelfDelivery"));
    btnSelfDelivery->SetText(QStringLiteral("직접 배달"));
    btnConfirm = Make<TFendixButton>(panelButtons, "buttons-depressed-large-primary", "btnConfirm");
    btnConfirm->SetTextLocaleId(QStringLiteral("text.Orders.CurrentOrders.RequestDelivery"));
    btnConfirm->SetText(QStringLiteral("배달 요청"));

    FFrameDeliveryPossible = TFrameHandleDeliveryPossibleMain::Attach(panelMain, this);
    connect(FFrameDeliveryPossible, &TFrameHandleDeliveryPossibleMain::RearrangeContents, this,
            &TFrmAcceptOrder::Rearrange);
    connect(FFrameDeliveryPossible, &TFrameHandleDeliveryPossibleMain::DataUpdatingChanged, this,
            &TFrmAcceptOrder::SetDataUpdating);
    connect(btnConfirm, &TFendixButton::Clicked, this, [this] { Accept(false); });
    connect(btnSelfDelivery, &TFendixButton::Clicked, this, [this] { Accept(true); });
    // The countdown goes on: the popup refuses to close while its quote is read, and the
    // platform's deadline still closes it then.
    connect(btnClose, &TFendixButton::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    // A press on the popup's ground or its texts moves it.
    for (QWidget *handle : {static_cast<QWidget *>(panelMain), static_cast<QWidget *>(lblTitle),
                            static_cast<QWidget *>(lblDesc)})
        EnableDragBy(handle);
    // The slide-in ends: the popup takes its place in the middle of the main window.
    connect(this, &TFendixPopupForm::TransitionInFinished, this, &TFrmAcceptOrder::Rearrange);

    UpdateActions();
}

TFrmAcceptOrder::~TFrmAcceptOrder()
{
    // The box forgets the order and the delivery before they go.
    if (FFrameDeliveryPossible != nullptr)
        FFrameDeliveryPossible->ClearContents();
}

bool TFrmAcceptOrder::Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder)
{
    TOrder *order = &AOrder;
    return ExecuteMade(ParentForm(), ACaller, {},
                       [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmAcceptOrder(AArgs, order);
                       })
           == ModalResults::mrOk;
}

void TFrmAcceptOrder::showEvent(QShowEvent *AEvent)
{
    TOrderPopupForm::showEvent(AEvent);
    if (FStarted)
        return;
    FStarted = true;
    RefreshOrderPopup({}, {});
    tmrAcceptTimer.Start(kAcceptTickMs);
}

void TFrmAcceptOrder::RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects)
{
    Q_UNUSED(AData);
    if (FOrder != nullptr && !AObjects.isEmpty()) {
        const auto *order = dynamic_cast<const TOrder *>(AObjects.first());
        if (order != nullptr && order->GetOrderId() == FOrder->GetOrderId()) {
            FOrder->FromModel(*order, TAssignOp::aoCopy);
            FTimeOverOrder->FromModel(*FOrder, TAssignOp::aoCopy);
        }
    }
    FDelivery->Clear();
    // The countdown goes on: a new quote is no new acceptance window.
    FFrameDeliveryPossible->RefreshContents(FOrder, FDelivery.get());
    Rearrange();
}

void TFrmAcceptOrder::Tick()
{
    const std::int64_t remaining = AcceptRemainingMs(*FTimeOverOrder, SystemNow());
    if (remaining > kAcceptCloseMarginMs) {
        tmrAcceptTimer.Start(kAcceptTickMs);
        return;
    }
    // The platform rejects the order now: the popup closes as cancelled, a quote still being
    // read included.
    tmrAcceptTimer.Stop();
    FFrameDeliveryPossible->ClearContents();
    SetDataUpdating(false);
    SetModalResult(ModalResults::mrCancel);
}

void TFrmAcceptOrder::Accept(bool ASelfDelivery)
{
    if (FOrder == nullptr || DataUpdating())
        return;
    if (!ASelfDelivery && !FFrameDeliveryPossible->DeliveryPossible())
        return;
    FOrder->SetPickupWishAt(FFrameDeliveryPossible->GetSelectedPickupWishAt());
    FOrder->SetStoreDropExpectedAt(FFrameDeliveryPossible->GetSelectedStoreDropExpectedAt());
    FOrder->SetStatus(TOrdersStatus::osAccepted);
    FOrder->CurrentDelivery().SetDeliveryType(ASelfDelivery ? TDeliveriesDeliveryType::ddtSelf
                                                            : TDeliveriesDeliveryType::ddtAgency);
    tmrAcceptTimer.Stop();
    SetModalResult(ModalResults::mrOk);
}

void TFrmAcceptOrder::UpdateActions()
{
    const bool ready = FOrder != nullptr && !DataUpdating();
    btnConfirm->setEnabled(ready && FFrameDeliveryPossible != nullptr
                           && FFrameDeliveryPossible->DeliveryPossible());
    btnSelfDelivery->setEnabled(ready);
}

void TFrmAcceptOrder::Rearrange()
{
    UpdateActions();
    const int height = ScaledPixels(this, kAcceptTitleHeight)
                       + ScaledPixels(this, FFrameDeliveryPossible->DesignHeight())
                       + ScaledPixels(this, kAcceptButtonsHeight);
    if (height != this->height())
        resize(width(), height);
    else
        LayOut();
    // Centred on the main window's height, once the slide-in does not move it any more.
    QWidget *main = ParentForm();
    if (main != nullptr && isVisible() && !IsTransitionRunning()) {
        const int top = main->mapToGlobal(QPoint(0, 0)).y();
        move(x(), top + qRound((main->height() - height) / 2.0));
    }
}

void TFrmAcceptOrder::resizeEvent(QResizeEvent *AEvent)
{
    TOrderPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmAcceptOrder::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kAcceptSide);
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kAcceptTitleHeight));
    lblTitle->setGeometry(side, px(kAcceptTitleTop), w - 2 * side, px(kAcceptTitleLineHeight));
    lblDesc->setGeometry(side, px(kAcceptDescTop), w - 2 * side, px(kAcceptDescHeight));
    btnClose->setGeometry(w - px(kAcceptSide / 2) - px(kAcceptCloseSide), px(kAcceptSide / 2),
                          px(kAcceptCloseSide), px(kAcceptCloseSide));
    const int buttons = px(kAcceptButtonsHeight);
    const int boxTop = px(kAcceptTitleHeight);
    FFrameDeliveryPossible->setGeometry(0, boxTop, w, qMax(0, height() - boxTop - buttons));
    panelButtons->setGeometry(0, height() - buttons, w, buttons);
    const int half = (w - 2 * side - px(kAcceptButtonGap)) / 2;
    btnSelfDelivery->setGeometry(side, 0, half, px(kAcceptButtonHeight));
    btnConfirm->setGeometry(side + half + px(kAcceptButtonGap), 0, half, px(kAcceptButtonHeight));
}
