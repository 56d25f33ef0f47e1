/*
 * Shows one order's delivery in a popup: the delivery's details, a row with the rider message and
 * drop picture buttons, and the order's action bar. Showing the popup runs RefreshContent, which
 * fills the parts and hides those with nothing to show; Rearrange then adds up the heights of the
 * remaining parts and LayOut places them top to bottom. The order and delivery start as the
 * opener's own objects, held by plain pointer. After an action, RefreshActionsHost can switch both
 * pointers to a copy the popup owns, and the same refresh runs again.
 */
#include "UFrmShowDeliveryDetail.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UDeliveries.h"
#include "UDeliveryPictures.h"
#include "UDeliveryPopups.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameDeliveryCharges.h"
#include "UFrameDeliveryDetailInfo.h"
#include "UFrameParts.h"
#include "UFrmShowUntactImage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrders.h"

#include <QShowEvent>

#include <memory>
#include <utility>

namespace {

// Design sizes at 96 DPI.
constexpr int kDetailWidth = 480;
constexpr int kDetailSide = 16;
constexpr int kDetailTitleHeight = 56;
constexpr int kDetailCloseSide = 32;
// The row holds the 36 high buttons with 8 above and 8 below: 8 + 36 + 8 = 52. LayOut writes the 8
// out itself, so a change here has to be matched there.
constexpr int kDetailOptionHeight = 52;
constexpr int kDetailOptionButtonHeight = 36;
constexpr int kDetailActionsTop = 4;

} // namespace

// Keeps the two pointers without copying, so the opener's objects must stay alive while they are
// shown. Only builds the parts and their connections; the contents are filled in by showEvent.
TFrmShowDeliveryDetail::TFrmShowDeliveryDetail(const TCreateArgs &AArgs, const TOrder *AOrder,
                                               const TDelivery *ADelivery, bool AReadOnly)
    : TOrderPopupForm(AArgs), FOrder(AOrder), FDelivery(ADelivery), FReadOnly(AReadOnly)
{
    using FrameParts::Make;
    // The height of 400 is provisional: the first show reaches Rearrange, which asks for the
    // height the contents need.
    resize(kDetailWidth, 400);
    panelMain = Make<TFendixPanel>(this, "panels-background", "panelMain");
    panelTitle = Make<TFendixPanel>(panelMain, "panels-background", "panelTitle");
    lblTitle = FrameParts::Label(panelTitle, "labels-subtitle1", "lblTitle",
                                 "text.Orders.Commons.TitleDeliveryInfo", "배달 정보");
    lblTitle->SetAlignment(TAlignment::taCenter);
    btnClose = Make<TFendixButton>(panelTitle, "buttons-noborder", "btnClose");
    btnClose->SetImageCollection(NoticePictures());
    btnClose->SetImageIndex(2);
    btnClose->SetImageAlignment(TImageAlignment::iaCenter);
    EnableDragBy(panelTitle);
    // The label covers most of the title panel, so it has to take drags as well as the panel
    // behind it.
    EnableDragBy(lblTitle);

    FFrameDeliveryInfo = TFrameDeliveryDetailInfo::Attach(panelMain, this);
    connect(FFrameDeliveryInfo, &TFrameDeliveryDetailInfo::DeliveryChargeFoldChanged, this,
            [this] { Rearrange(); });

    panelDeliveryOption = Make<TFendixPanel>(panelMain, "panels-background", "panelDeliveryOption");
    btnRiderMessage = Make<TFendixButton>(panelDeliveryOption, "buttons-outlined-medium-primary",
                                          "btnRiderMessage");
    btnRiderMessage->SetText(QStringLiteral("라이더 메시지"));
    btnIsUntact =
        Make<TFendixButton>(panelDeliveryOption, "buttons-outlined-medium-primary", "btnIsUntact");
    btnIsUntact->SetTextLocaleId(QStringLiteral("text.Orders.Commons.DropImage"));
    btnIsUntact->SetText(QStringLiteral("배달 사진"));

    FFrameActions = TFrameCurrentOrderActions::Attach(panelMain, this);
    // The height passed by the signal is ignored because Rearrange reads DesignHeight itself.
    connect(FFrameActions, &TFrameCurrentOrderActions::HeightChanged, this,
            [this](int) { Rearrange(); });

    // A click does nothing while the popup or its action bar is updating data, so the popup is not
    // closed under a running action.
    connect(btnClose, &TFendixButton::Clicked, this, [this] {
        if (!DataUpdating() && !FFrameActions->DataUpdating())
            SetModalResult(ModalResults::mrOk);
    });
    // The pointers are read at the click, not captured here, so after RefreshActionsHost the
    // button works on the copy shown then.
    connect(btnRiderMessage, &TFendixButton::Clicked, this, [this] {
        if (FOrder != nullptr && FDelivery != nullptr)
            OpenRiderMessage(*FOrder, FDelivery->GetDeliveryId());
    });
    connect(btnIsUntact, &TFendixButton::Clicked, this, [this] {
        if (FOrder != nullptr && FDelivery != nullptr)
            TFrmShowUntactImage::Execute(this, FDelivery->GetDeliveryId(),
                                         FDelivery->GetDropImageUrl(), FDelivery->GetCreatedAt());
    });
    connect(this, &TFendixPopupForm::TransitionInFinished, this,
            &TFrmShowDeliveryDetail::Rearrange);
}

TModalResult TFrmShowDeliveryDetail::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                             const TDelivery &ADelivery, bool AReadOnly)
{
    const TOrder *order = &AOrder;
    const TDelivery *delivery = &ADelivery;
    // The popup is built inside the callback from these two pointers, so both referenced objects
    // have to outlive the modal run.
    return ExecuteMade(
        ParentForm(), ACaller, {},
        [order, delivery, AReadOnly](const TCreateArgs &AArgs) -> TFendixPopupForm * {
            return new TFrmShowDeliveryDetail(AArgs, order, delivery, AReadOnly);
        });
}

void TFrmShowDeliveryDetail::showEvent(QShowEvent *AEvent)
{
    TOrderPopupForm::showEvent(AEvent);
    RefreshContent(FReadOnly);
}

void TFrmShowDeliveryDetail::RefreshContent(bool AReadOnly)
{
    // Remembered so that a later showEvent fills the popup with the mode last asked for, not the
    // one given at construction.
    FReadOnly = AReadOnly;
    // Without an order or a delivery only the title bar remains, and Rearrange asks for its height
    // alone (56 at 96 DPI).
    if (FOrder == nullptr || FDelivery == nullptr) {
        FFrameDeliveryInfo->hide();
        panelDeliveryOption->hide();
        FFrameActions->hide();
        Rearrange();
        return;
    }
    FFrameDeliveryInfo->show();
    FFrameDeliveryInfo->RefreshContents(FOrder, FDelivery, AReadOnly);
    btnRiderMessage->setVisible(FDelivery->CanShowDeliveryMessage());
    btnIsUntact->setVisible(!FDelivery->GetDropImageUrl().isEmpty());
    // isHidden reads each button's own flag. isVisible would also be false while the panel itself
    // is hidden, so a row hidden once would never come back.
    panelDeliveryOption->setVisible(!btnRiderMessage->isHidden() || !btnIsUntact->isHidden());
    FFrameActions->show();
    FFrameActions->RefreshContents(FOrder, FDelivery, false, AReadOnly);
    Rearrange();
}

TCurrentOrderActionsHostKind TFrmShowDeliveryDetail::ActionsHostKind() const
{
    return TCurrentOrderActionsHostKind::ahkDeliveryDetail;
}

void TFrmShowDeliveryDetail::RefreshActionsHost(const TOrder &AOrder, bool AReadOnly)
{
    // The action worked on a copy of the order that now holds the server's answer: the popup
    // shows its delivery from a copy of that from here on, so that a step done is not offered
    // again (the opener reads the order again once the popup has closed). The copy shown before
    // goes only once the popup's parts show the new one.
    const std::shared_ptr<TOrder> previous = FShownOrder;
    // An answer for another order leaves the shown pair as it is; the contents are still refreshed
    // below with the new read-only mode.
    if (FOrder != nullptr && FDelivery != nullptr && AOrder.GetOrderId() == FOrder->GetOrderId()) {
        std::shared_ptr<TOrder> shown = OrderWorkingCopy(AOrder);
        // The same delivery object the action picked in its copy: the order's current delivery
        // or the one of its list. The answer went into that object only, and a copy of an order
        // takes its current delivery from the list again: the answered one is copied over it.
        const double deliveryId = FDelivery->GetDeliveryId();
        const TDelivery *delivery = nullptr;
        // Compared by address, not by id, since the list may hold a delivery with the same id as
        // the current one.
        if (FDelivery == &FOrder->CurrentDelivery()) {
            shown->CurrentDelivery().FromModel(AOrder.CurrentDelivery(), TAssignOp::aoCopy);
            delivery = &shown->CurrentDelivery();
        } else {
            delivery = shown->Deliveries().GetDelivery(deliveryId);
        }
        // When the list has no delivery with that id, the new copy is dropped and the former pair
        // stays. Otherwise the owner and both pointers change together, so that the delivery
        // always belongs to the order shown.
        if (delivery != nullptr) {
            FShownOrder = std::move(shown);
            FOrder = FShownOrder.get();
            FDelivery = delivery;
        }
    }
    RefreshContent(AReadOnly);
}

// Ends the popup with the action's own result and, unlike the close button, without checking for a
// running update.
void TFrmShowDeliveryDetail::CloseActionsHost(TModalResult AResult)
{
    SetModalResult(AResult);
}

// GetHeight is added as it is, while DesignHeight is in design units and has to be scaled. At 96
// DPI, with details 300 high, the button row shown and actions of 100: 56 + 300 + 52 + 4 + 100 +
// 16 = 528. An action bar of height 0 adds no margins either. A part added here needs the same
// condition and height in LayOut.
void TFrmShowDeliveryDetail::Rearrange()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    int height = px(kDetailTitleHeight);
    if (!FFrameDeliveryInfo->isHidden())
        height += FFrameDeliveryInfo->GetHeight();
    if (!panelDeliveryOption->isHidden())
        height += px(kDetailOptionHeight);
    if (!FFrameActions->isHidden() && FFrameActions->DesignHeight() > 0)
        height += px(kDetailActionsTop) + px(FFrameActions->DesignHeight()) + px(kDetailSide);
    FitHeight(height, [this] { LayOut(); });
}

void TFrmShowDeliveryDetail::resizeEvent(QResizeEvent *AEvent)
{
    TOrderPopupForm::resizeEvent(AEvent);
    LayOut();
}

void TFrmShowDeliveryDetail::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int w = width();
    const int side = px(kDetailSide);
    panelMain->setGeometry(rect());
    panelTitle->setGeometry(0, 0, w, px(kDetailTitleHeight));
    lblTitle->setGeometry(side, px(14), w - 2 * side, px(28));
    btnClose->setGeometry(w - side / 2 - px(kDetailCloseSide), side / 2, px(kDetailCloseSide),
                          px(kDetailCloseSide));
    int y = px(kDetailTitleHeight);
    if (!FFrameDeliveryInfo->isHidden()) {
        FFrameDeliveryInfo->setGeometry(0, y, w, FFrameDeliveryInfo->GetHeight());
        y += FFrameDeliveryInfo->GetHeight();
    }
    if (!panelDeliveryOption->isHidden()) {
        panelDeliveryOption->setGeometry(0, y, w, px(kDetailOptionHeight));
        // At 96 DPI and width 480 each half is (480 - 32 - 8) / 2 = 220, so the buttons start at
        // 16 and 244 and the second ends at 464, the right margin.
        const int half = (w - 2 * side - px(8)) / 2;
        int x = side;
        for (TFendixButton *button : {btnRiderMessage, btnIsUntact}) {
            // A hidden button takes no place: a lone picture button moves to the left slot and
            // keeps its half width.
            if (button->isHidden())
                continue;
            button->setGeometry(x, px(8), half, px(kDetailOptionButtonHeight));
            x += half + px(8);
        }
    }
    // The action bar keeps to the popup's foot by itself (inside the side margins).
}
