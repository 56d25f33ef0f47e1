#include "UFrameTitleBarCurrentOrderDetail.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrameTitleBarOrderInfo.h"
#include "UFrmCancelOrder.h"
#include "UFrmHideOrder.h"
#include "UFrmRejectOrder.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "UOrderActionRules.h"
#include "UOrderDetailPages.h"
#include "UOrderDetailPresentations.h"
#include "UOrders.h"
#include "UTypes.Messages.h"
#include "UTypes.Model.h"
#include "UWindowMessageQueue.h"

#include <QFontMetrics>
#include <QVariant>

// Design pixels.
namespace DetailTitleBarDesign {
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 40;
// Each side of the button's caption where the bar is short of room.
constexpr int kButtonPadding = 12;
constexpr int kMarginWidth = 24;
} // namespace DetailTitleBarDesign

TFrameTitleBarCurrentOrderDetail::TFrameTitleBarCurrentOrderDetail(QWidget *AParent,
                                                                   std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle),
      FBusy(this, [this](bool) { UpdateButtonEnabled(); })
{
    setObjectName(QStringLiteral("FrameTitleBarCurrentOrderDetail"));
    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-background"));
    // The bar moves the window like a caption.
    EnableDragBy(panelMain);
    panelOrderInfo = new TFendixPanel(panelMain);
    panelOrderInfo->setObjectName(QStringLiteral("panelOrderInfo"));
    panelOrderInfo->SetStyleId(QStringLiteral("panels-background"));
    FFrameTitleBarOrderInfo = TFrameTitleBarOrderInfo::Attach(panelOrderInfo, AParent);
    lblDescriptions = new TFendixLabel(panelMain);
    lblDescriptions->setObjectName(QStringLiteral("lblDescriptions"));
    lblDescriptions->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    lblDescriptions->SetAlignment(TAlignment::taRightJustify);
    lblDescriptions->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblDescriptions->SetEllipsis(true);
    EnableDragBy(lblDescriptions);
    btnReject = new TFendixButton(panelMain);
    btnReject->setObjectName(QStringLiteral("btnReject"));
    btnReject->SetStyleId(QStringLiteral("buttons-outlined-small-negative"));
    panelMargin = new QWidget(panelMain);
    panelMargin->setObjectName(QStringLiteral("panelMargin"));
    connect(btnReject, &TFendixControl::Clicked, this,
            &TFrameTitleBarCurrentOrderDetail::ButtonActionExecute);
    ClearContents();
}

TFrameTitleBarCurrentOrderDetail *
TFrameTitleBarCurrentOrderDetail::Attach(QWidget *AParent, std::uintptr_t AOwnerHandle)
{
    auto *frame = CreateForm<TFrameTitleBarCurrentOrderDetail>(AParent, AOwnerHandle);
    if (AParent)
        frame->setGeometry(AParent->rect());
    frame->show();
    return frame;
}

void TFrameTitleBarCurrentOrderDetail::ClearContents()
{
    FOrder = nullptr;
    btnReject->hide();
    lblDescriptions->hide();
    lblDescriptions->SetText(QString());
    panelOrderInfo->hide();
    FFrameTitleBarOrderInfo->RefreshOrders(nullptr);
    UpdateButtonEnabled();
}

void TFrameTitleBarCurrentOrderDetail::RefreshOrders(const TOrder *AOrder, bool AReadOnly)
{
    ClearContents();
    FOrder = AOrder;
    if (AOrder != nullptr)
        FShownOrderId = AOrder->GetOrderId();
    const TDetailTitleBarView view = BuildDetailTitleBarView(AOrder, AReadOnly);
    panelOrderInfo->setVisible(view.ShowOrderNumber);
    if (view.ShowOrderNumber)
        FFrameTitleBarOrderInfo->RefreshOrders(AOrder);
    switch (view.Button) {
    case TDetailTitleButton::Reject:
        btnReject->SetText(
            LocaleText(QStringLiteral("text.Orders.CurrentOrders.ButtonRejectOrder")));
        break;
    case TDetailTitleButton::Cancel:
        btnReject->SetText(
            LocaleText(QStringLiteral("text.Orders.CurrentOrders.ButtonCancelOrder")));
        break;
    case TDetailTitleButton::Hide:
        btnReject->SetText(LocaleText(QStringLiteral("text.Orders.CurrentOrders.ButtonHideOrder")));
        break;
    case TDetailTitleButton::None:
        break;
    }
    btnReject->setVisible(view.Button != TDetailTitleButton::None);
    if (view.ShowCannotCancel) {
        lblDescriptions->SetText(
            LocaleText(QStringLiteral("text.Orders.CurrentOrders.CannotCancelForOrder")));
        lblDescriptions->show();
    }
    UpdateButtonEnabled();
    LayOut();
}

void TFrameTitleBarCurrentOrderDetail::UpdateButtonEnabled()
{
    btnReject->setEnabled(FOrder != nullptr && !FBusy.IsBusy());
}

void TFrameTitleBarCurrentOrderDetail::ButtonActionExecute()
{
    if (FOrder == nullptr || FBusy.IsBusy() || btnReject->isHidden())
        return;
    const QVariantList owner{QVariant::fromValue<qulonglong>(FOwnerHandle)};
    // The popups' caller is the page under the bar.
    TFendixFormAnalytic *caller = ContentArea() != nullptr ? ContentArea() : this;
    // The popups work on copies: the page may read the order again while one is open.
    switch (DetailTitleAction(*FOrder)) {
    case TDetailTitleAction::RejectPopup:
        TFrmRejectOrder::Execute(caller, *FOrder, owner);
        return;
    case TDetailTitleAction::CancelPopup:
        if (TFrmCancelOrder::Execute(caller, *FOrder, owner) == ModalResults::mrOk)
            GoBack();
        return;
    case TDetailTitleAction::HidePopup:
        if (TFrmHideOrder::Execute(caller, *FOrder, owner) == ModalResults::mrOk)
            GoBack();
        return;
    case TDetailTitleAction::CancelAtOnce:
        CancelAtOnce();
        return;
    case TDetailTitleAction::None:
        return;
    }
}

void TFrameTitleBarCurrentOrderDetail::CancelAtOnce()
{
    const double orderId = FOrder->GetOrderId();
    // A read of the order meanwhile ends the busy state: the mark still holds a second press.
    std::shared_ptr<TOrderActionMark> mark = TOrderActionMark::TakeForPress(
        orderId, QStringLiteral("ORDER_DETAIL_ACTION_BUSY"), QStringLiteral("CancelAtOnce"));
    if (!mark)
        return;
    SetDataUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The answer concerns the bar only while it still shows the order: once the store left it or
    // opened another one, what is on show stays.
    const auto stillShown = [this, alive, orderId] {
        return alive.IsAlive() && isVisible() && ShownOrderId() == orderId;
    };
    TFrmCancelOrder::CancelOrder(
        FOrder, orderId,
        [this, stillShown, mark] {
            if (!stillShown())
                return;
            SetDataUpdating(false);
            GoBack();
        },
        [this, stillShown, mark](const QString &, const TGqlErrors &AErrors) {
            if (stillShown())
                SetDataUpdating(false);
            TFrmToastMessage::ShowToast(nullptr, CancelOrderFailure(AErrors).ToastText,
                                        TToastType::totWarning);
        });
}

double TFrameTitleBarCurrentOrderDetail::ShownOrderId() const
{
    // The page under the bar knows the order it reads before the bar is given it.
    if (const auto *page = dynamic_cast<const TOrderDetailPage *>(ContentArea()))
        return page->OrderId();
    return FShownOrderId;
}

void TFrameTitleBarCurrentOrderDetail::GoBack()
{
    // The owner is the main window, the only receiver of the message.
    if (FOwnerHandle != 0)
        WindowMessages::Send(UmGoBack());
}

void TFrameTitleBarCurrentOrderDetail::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameTitleBarCurrentOrderDetail::LayOut()
{
    using namespace DetailTitleBarDesign;
    panelMain->setGeometry(rect());
    const int h = height();
    const int gap = ScaledPixels(this, kTitleBarGap);
    // The order number keeps its whole width, whatever the window's. What the bar lacks comes
    // off the button first, down to its caption with a little padding, then off the margin on
    // the right; the description takes what is left between them, on two lines where one is
    // too short, and only then cut short with an ellipsis.
    const int number = panelOrderInfo->isHidden() ? 0 : FFrameTitleBarOrderInfo->NeededWidth();
    int margin = ScaledPixels(this, kMarginWidth);
    int buttonWidth = 0;
    if (!btnReject->isHidden()) {
        const int full = ScaledPixels(this, kButtonWidth);
        const int least =
            qMin(full, QFontMetrics(btnReject->GpFont()).horizontalAdvance(btnReject->Text())
                           + 2 * ScaledPixels(this, kButtonPadding));
        const int room = width() - number - gap - margin;
        buttonWidth = qBound(least, room, full);
        margin = qMax(0, qMin(margin, width() - number - gap - buttonWidth));
    }
    int right = width() - margin;
    panelMargin->setGeometry(right, 0, margin, h);
    if (!btnReject->isHidden()) {
        const int bh = ScaledPixels(this, kButtonHeight);
        // Past the number even where the bar is too narrow for both.
        const int left = qMax(right - buttonWidth, number + gap);
        btnReject->setGeometry(left, (h - bh) / 2, buttonWidth, bh);
        right = left - gap;
    }
    int descWidth = 0;
    if (!lblDescriptions->isHidden()) {
        const int oneLine = FrameParts::TextWidth(lblDescriptions);
        const int room = qMax(0, right - number - gap);
        // Too long for one line, it takes two (the bar holds two of its captions) before
        // anything is cut.
        lblDescriptions->SetMultiLine(oneLine > room);
        descWidth = qMin(oneLine, room);
    }
    const int infoWidth = qMax(number, right - descWidth);
    panelOrderInfo->setGeometry(0, 0, infoWidth, h);
    if (!lblDescriptions->isHidden())
        lblDescriptions->setGeometry(infoWidth, 0, descWidth, h);
}
