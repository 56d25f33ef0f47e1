/*
 * Runs the reject popup: the constructor copies the order and starts reading the reasons,
 * ReasonsRead turns the answer into radio buttons, and Confirm sends the checked reason to the
 * server. The popup is busy during both requests, and their answers test a lifetime token before
 * they touch it, since it may be gone by then. RefreshOrderPopup keeps the copied order current
 * while the popup is open.
 */
#include "UFrmRejectOrder.h"

#include "UClientSyncMessages.h"
#include "UCommonOrderActionsUIHandler.h"
#include "UFendixButtons.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrameParts.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "UOrderActionMessages.h"
#include "UOrderActionRules.h"
#include "UOrderOperations.h"
#include "UOrders.h"
#include "URejectReasons.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

namespace {

// Design sizes at 96 DPI.
constexpr int kReasonSide = 24;
constexpr int kReasonFirstTop = 24;
constexpr int kReasonTop = 16;
constexpr int kReasonHeight = 36;
constexpr int kReasonGroup = 1;
const char *const kReasonProperty = "reason";

} // namespace

TFrmRejectOrder::TFrmRejectOrder(const TCreateArgs &AArgs, const TOrder *AOrder)
    : TOrderQuestionPopup(AArgs, "text.Orders.CurrentOrders.TitleRejectOrder",
                          "text.Commons.Cancel", "text.Orders.CurrentOrders.DoRejectOrder"),
      FOwnerHandle(HasOwnerHandle(AArgs.Data)), FReasons(std::make_unique<TRejectReasonList>())
{
    // Without an order FOrder stays null, HasOrder answers false and Confirm does nothing.
    if (AOrder != nullptr)
        FOrder = OrderWorkingCopy(*AOrder);
    AddDescription("lblDesc", "text.Orders.CurrentOrders.DescChooseRejectOrder");
    // Set before the read starts, because both of its handlers clear the busy state.
    SetDataUpdating(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FReasons->ReadAsync(
        [this, alive](TObject *) {
            if (alive.IsAlive())
                ReasonsRead();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // Without reasons there is nothing to choose from, so a failed read closes the popup
            // after a warning.
            SetDataUpdating(false);
            ShowOrderToast(QStringLiteral("errors.common.GENERAL"), TToastType::totWarning);
            SetModalResult(ModalResults::mrCancel);
        });
}

// Defaulted here and not in the header, where TRejectReasonList is only declared: the unique_ptr
// needs the complete type to delete it.
TFrmRejectOrder::~TFrmRejectOrder() = default;

TModalResult TFrmRejectOrder::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                      const QVariantList &AData)
{
    const TOrder *order = &AOrder;
    return ExecuteMade(ParentForm(), ACaller, AData,
                       [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmRejectOrder(AArgs, order);
                       });
}

void TFrmRejectOrder::ReasonsRead()
{
    SetDataUpdating(false);
    // The list holds plain pointers, so it is emptied right after the deletes and before new
    // buttons are added.
    for (TFendixButton *button : FButtonList)
        delete button;
    FButtonList.clear();
    int height = 0;
    for (int i = 0; i < FReasons->Count(); ++i) {
        const TRejectReason *reason = FReasons->GetItem(i);
        auto *button =
            FrameParts::Make<TFendixButton>(MiddleArea(), "buttons-tab-dropdown", "btnReason");
        button->setObjectName(QStringLiteral("btnReason%1").arg(i));
        button->SetButtonType(TFendixButtonType::fbtRadio);
        button->SetRadioGroup(kReasonGroup);
        button->SetContentAlignment(TAlignment::taLeftJustify);
        button->SetText(reason->GetReasonText());
        // The button shows the reason's text but carries its value as a property; SelectedReason
        // reads that value back for the server.
        button->setProperty(kReasonProperty, reason->GetReason());
        // Made after the form's creation sequence (a later read): styled like the rest.
        if (IsFormInitialized())
            ApplyStyle(button, {});
        button->show();
        // Adds up unscaled design sizes, in the same steps LayOutMiddle uses to place the buttons.
        // Five reasons give 24 + 36 + 4 * (16 + 36) = 268.
        height += (i == 0 ? kReasonFirstTop : kReasonTop) + kReasonHeight;
        FButtonList.push_back(button);
    }
    // Checking the first button means a reason is selected from the start; with an empty list
    // SelectedReason stays empty and Confirm returns early.
    if (!FButtonList.empty())
        FButtonList.front()->SetChecked(true);
    SetMiddleHeight(height);
}

QString TFrmRejectOrder::SelectedReason() const
{
    for (const TFendixButton *button : FButtonList)
        if (button->Checked())
            return button->property(kReasonProperty).toString();
    return {};
}

void TFrmRejectOrder::Confirm()
{
    const QString reason = SelectedReason();
    if (FOrder == nullptr || reason.isEmpty())
        return;
    SetDataUpdating(true);
    // Taken by value, so the handlers can use the id even when the popup and its order copy are
    // gone.
    const double orderId = FOrder->GetOrderId();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FOrder->RejectOrderAsync(
        CurrentUser()->CurrentStoreId(), orderId, reason,
        [this, alive, orderId](TObject *) {
            // Sent before the lifetime test: the server has rejected the order, so the message
            // goes out even if the popup no longer exists.
            TClientSyncData data;
            data.OrderId = orderId;
            SendClientSyncMessage(TClientSyncEvent::cseOrderCancelSucceed, data);
            if (!alive.IsAlive())
                return;
            SetDataUpdating(false);
            if (FOwnerHandle)
                WindowMessages::Send(UmGoBack());
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive, orderId](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            // Logged before the lifetime test too, so a failure is recorded without the popup.
            LogOrderFailure(QStringLiteral("ORDER_REJECT_FAILED"), orderId, AErrors);
            if (!alive.IsAlive())
                return;
            SetDataUpdating(false);
            const TOrderPopupFailure failure = RejectOrderFailure(AErrors);
            // The warning is shown in either case; ClosePopup decides whether the user can try
            // again here.
            if (failure.ClosePopup)
                SetModalResult(ModalResults::mrCancel);
            ShowOrderToastText(failure.ToastText, TToastType::totWarning);
        });
}

void TFrmRejectOrder::LayOutMiddle()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // Never negative, even when the area is narrower than both margins: 400 wide at 96 DPI gives
    // 352, 40 wide gives 0.
    const int width = qMax(0, MiddleArea()->width() - 2 * px(kReasonSide));
    int top = 0;
    for (std::size_t i = 0; i < FButtonList.size(); ++i) {
        top += px(i == 0 ? kReasonFirstTop : kReasonTop);
        FButtonList[i]->setGeometry(px(kReasonSide), top, width, px(kReasonHeight));
        top += px(kReasonHeight);
    }
}

void TFrmRejectOrder::RefreshOrderPopup(const QVariantList &, const QList<TObject *> &AObjects)
{
    if (FOrder == nullptr)
        return;
    if (!AObjects.isEmpty()) {
        // Looks at the first object alone; another type or another order's id leaves the copy as
        // it is. The state test below runs in every case, but while a request is running it leaves
        // the closing to that request's handlers.
        const auto *order = dynamic_cast<const TOrder *>(AObjects.first());
        if (order != nullptr && order->GetOrderId() == FOrder->GetOrderId())
            FOrder->FromModel(*order, TAssignOp::aoCopy);
    }
    // The order was accepted, rejected elsewhere or its time ran out: nothing to reject.
    if (!FOrder->IsNeedAccept() && !DataUpdating())
        SetModalResult(ModalResults::mrAbort);
}
