/*
 * Runs the order-action flows: each opens a modal popup, acts on its result and reports the
 * outcome through the caller's callbacks. The delivery popup flows finish before they return,
 * while accepting, resolving and the extra charge may go on after it, when a server answer
 * arrives. A true result therefore says only that the flow was taken on, not that it succeeded.
 * The lambdas waiting for answers share ownership of the order. The marks at the end keep one set
 * of order ids in work; the flows take no mark themselves, so a screen does that before it starts
 * one.
 */
#include "UCommonOrderActionsUIHandler.h"

#include "UClientSyncMessages.h"
#include "UDeliveries.h"
#include "UDeliveryAgencyCallCenterHubPhones.h"
#include "UDeliveryAgencyStores.h"
#include "UDeliveryPopups.h"
#include "UExtraChargeHelpers.h"
#include "UFrmAcceptOrder.h"
#include "UFrmHideOrder.h"
#include "UFrmToastMessage.h"
#include "ULoggers.h"
#include "UOrderActionMessages.h"
#include "UOrderActionRules.h"
#include "UOrderReceiptPrints.h"
#include "UOrders.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QApplication>

#include <nlohmann/json.hpp>

#include <set>

namespace {

using json = nlohmann::ordered_json;

// A step of a flow that failed, with the ids and the first code only.
void LogFlowFailure(const QString &ACode, const TOrder &AOrder, const TGqlErrors &AErrors)
{
    // The delivery id is read when the failure is logged, so it is that of the order's current
    // delivery at that moment.
    LogOrderFailure(ACode, AOrder.GetOrderId(), AErrors,
                    json{{"deliveryId", AOrder.CurrentDelivery().GetDeliveryId()}});
}

// Calling an empty std::function throws std::bad_function_call; going through this helper is what
// lets callers leave callbacks out.
template <class F, class... A> void Call(const F &ACallback, A &&...AArgs)
{
    if (ACallback)
        ACallback(std::forward<A>(AArgs)...);
}

// Opens the request popup (or the change popup) and reports its outcome.
bool RunDeliveryPopup(bool AChange, TFendixFormAnalytic *ACaller,
                      const std::shared_ptr<TOrder> &AOrder, TDelivery *ADelivery,
                      const TOnProcessDeliveryCompleted &AOnCompleted,
                      const TOnProcessDeliveryCanceled &AOnCanceled)
{
    if (!AOrder || ADelivery == nullptr)
        return false;
    IDeliveryPopups &popups = DeliveryPopups();
    const TModalResult result = AChange ? popups.ChangeDelivery(ACaller, *AOrder, *ADelivery)
                                        : popups.RequestDelivery(ACaller, *AOrder, *ADelivery);
    // Any result other than mrOk counts as cancelled, so exactly one of the two callbacks is
    // called once the popup has opened.
    if (result == ModalResults::mrOk)
        Call(AOnCompleted, *AOrder, *ADelivery);
    else
        Call(AOnCanceled, *AOrder, *ADelivery);
    return true;
}

} // namespace

// ---- Accept

bool TCommonOrderActionsUIHandler::HandleAcceptOrder(TFendixFormAnalytic *ACaller,
                                                     std::shared_ptr<TOrder> AOrder,
                                                     TAcceptOrderCallbacks ACallbacks)
{
    // An order with no active delivery or with one goes on; two or more are refused, because the
    // steps below work on the current delivery alone.
    if (!AOrder || AOrder->Deliveries().ActiveCount() > 1)
        return false;
    const double orderId = AOrder->GetOrderId();
    // Read before the popup opens, unlike the choices kept further down, so the delivery request
    // carries the value the order had at the start.
    const bool isUntact = AOrder->GetIsUntact();
    // Leaving the popup still answers true: the flow did start, and OnPopupAborted has told the
    // caller how it ended.
    if (!TFrmAcceptOrder::Execute(ACaller, *AOrder)) {
        Call(ACallbacks.OnPopupAborted, *AOrder, AOrder->CurrentDelivery());
        return true;
    }
    // The popup wrote the store's choice into the order; the accept's answer replaces the
    // order, so the choice is kept here first.
    const TDateTime pickupWishAt = AOrder->GetPickupWishAt();
    // The drop time goes out with the accept itself; the pickup time and the delivery type wait
    // for the delivery request that follows it.
    const TDateTime storeDropExpectedAt = AOrder->GetStoreDropExpectedAt();
    const TDeliveriesDeliveryType deliveryType = AOrder->CurrentDelivery().GetDeliveryType();
    // Must come before ACallbacks is moved from below, and runs before anything is sent to the
    // server.
    Call(ACallbacks.OnPopupConfirmed);
    const int storeId = CurrentUser()->CurrentStoreId();
    // One shared set serves all the lambdas, whichever of them ends the flow; copying a lambda
    // then copies a pointer and not five callbacks.
    auto callbacks = std::make_shared<TAcceptOrderCallbacks>(std::move(ACallbacks));

    // The steps are defined in reverse, since each captures the ones that follow it. They run as
    // accept, then accepted, then the delivery request, then requested or requestFailed; a refused
    // accept goes to acceptFailed and ends there.
    auto requested = [AOrder, orderId, callbacks](TObject *) {
        TClientSyncData data;
        data.OrderId = orderId;
        // Read when the answer arrives, not captured beforehand like orderId, because the accept's
        // answer has replaced the order's contents in between.
        data.DeliveryId = AOrder->CurrentDelivery().GetDeliveryId();
        SendClientSyncMessage(TClientSyncEvent::cseDeliveryRequestSucceed, data);
        Call(callbacks->OnCompleted, *AOrder);
    };
    // The order is accepted by now and only its delivery request failed, so the caller hears of it
    // through a callback other than OnAcceptFailed. Capturing this means the handler must outlive
    // the request, which the function-local static at the end does.
    auto requestFailed = [this, AOrder, orderId, callbacks](
                             TObject *, int, const TGqlErrors &AErrors, const QString &AContent) {
        LogFlowFailure(QStringLiteral("ORDER_DELIVERY_REQUEST_FAILED"), *AOrder, AErrors);
        TDelivery &delivery = AOrder->CurrentDelivery();
        // The returned modal result is dropped: the accept popup has closed already, so there is
        // no window left to keep open or close.
        HandleRequestDeliveryFailed(*AOrder, delivery, AContent, AErrors, nullptr);
        TClientSyncData data;
        data.OrderId = orderId;
        SendClientSyncMessage(TClientSyncEvent::cseDeliveryRequestFailed, data);
        Call(callbacks->OnRequestDeliveryFailed, *AOrder, delivery, AContent, AErrors);
    };
    auto accepted = [AOrder, storeId, orderId, deliveryType, pickupWishAt, isUntact, requested,
                     requestFailed](TObject *) {
        // The receipt prints on its own; the rider is asked for at once.
        PrintOrderReceiptsInBackground(*AOrder, false, true);
        // Sends the values kept from the popup, not those now in the order, which came with the
        // accept's answer.
        AOrder->CurrentDelivery().RequestDeliveryAsync(storeId, orderId, deliveryType, pickupWishAt,
                                                       isUntact, false, requested, requestFailed);
    };
    auto acceptFailed = [AOrder, callbacks](TObject *, int, const TGqlErrors &AErrors,
                                            const QString &AContent) {
        LogFlowFailure(QStringLiteral("ORDER_ACCEPT_FAILED"), *AOrder, AErrors);
        // Unlike a failed delivery request, a failed accept sends no sync message to the other
        // PCs.
        ShowOrderToast(AcceptFailedToastKey(AErrors), TToastType::totWarning);
        Call(callbacks->OnAcceptFailed, *AOrder, AContent, AErrors);
    };
    AOrder->AcceptOrderAsync(storeId, orderId, storeDropExpectedAt, accepted, acceptFailed);
    return true;
}

// ---- Delivery popups

bool TCommonOrderActionsUIHandler::HandleRequestDelivery(TFendixFormAnalytic *ACaller,
                                                         std::shared_ptr<TOrder> AOrder,
                                                         TDelivery *ADelivery,
                                                         TOnProcessDeliveryCompleted AOnCompleted,
                                                         TOnProcessDeliveryCanceled AOnCanceled)
{
    return RunDeliveryPopup(false, ACaller, AOrder, ADelivery, AOnCompleted, AOnCanceled);
}

bool TCommonOrderActionsUIHandler::HandleChangeDelivery(TFendixFormAnalytic *ACaller,
                                                        std::shared_ptr<TOrder> AOrder,
                                                        TDelivery *ADelivery,
                                                        TOnProcessDeliveryCompleted AOnCompleted,
                                                        TOnProcessDeliveryCanceled AOnCanceled)
{
    return RunDeliveryPopup(true, ACaller, AOrder, ADelivery, AOnCompleted, AOnCanceled);
}

bool TCommonOrderActionsUIHandler::HandleCancelDelivery(std::shared_ptr<TOrder> AOrder,
                                                        TDelivery *ADelivery,
                                                        TOnProcessDeliveryCompleted AOnCompleted,
                                                        TOnProcessDeliveryCanceled AOnCanceled)
{
    if (!AOrder || ADelivery == nullptr)
        return false;
    IDeliveryPopups &popups = DeliveryPopups();
    const TOrdersOrderType type = AOrder->GetOrderType();
    if (type == TOrdersOrderType::ootForDelivery || type == TOrdersOrderType::ootAdminForDelivery) {
        // An agency's own order: whatever the popup answers, the screen reads the order again.
        const TDeliveryList &deliveries = AOrder->Deliveries();
        // True when ADelivery is the only one not cancelled yet. With 3 deliveries and 2
        // cancelled, 3 == 2 + 1 picks the popup for the last one; with 1 cancelled, 3 is not 2 and
        // the plain cancel popup opens. This counts on ADelivery itself not being cancelled.
        const bool last = deliveries.Count() == deliveries.CanceledCount() + 1;
        const TModalResult result = last ? popups.CancelDeliveryForForDelivery(*AOrder, *ADelivery)
                                         : popups.CancelDelivery(*AOrder, *ADelivery);
        if (result == ModalResults::mrDeliveryActionRejected)
            Call(AOnCanceled, *AOrder, *ADelivery);
        else
            Call(AOnCompleted, *AOrder, *ADelivery);
        return true;
    }
    // A delivery with an addition type gets the cancel popup; one with datNone is offered a change
    // to self delivery instead. Here only mrOk completes, unlike the branch above, where only a
    // rejection does not.
    const TModalResult result = ADelivery->GetAdditionType() != TDeliveriesAdditionType::datNone
                                    ? popups.CancelDelivery(*AOrder, *ADelivery)
                                    : popups.ChangeToSelfDelivery(*AOrder, *ADelivery);
    if (result == ModalResults::mrOk)
        Call(AOnCompleted, *AOrder, *ADelivery);
    else
        Call(AOnCanceled, *AOrder, *ADelivery);
    return true;
}

// ---- Resolve

bool TCommonOrderActionsUIHandler::HandleResolveDelivery(TFendixFormAnalytic *ACaller,
                                                         std::shared_ptr<TOrder> AOrder,
                                                         TDelivery *ADelivery,
                                                         TOnProcessDeliveryCompleted AOnCompleted,
                                                         TOnProcessOrderCompleted AOnCancelOrder,
                                                         TOnProcessDeliveryCanceled AOnCanceled)
{
    if (!AOrder || ADelivery == nullptr)
        return false;
    Q_UNUSED(ACaller); // the resolve guide and the popups it leads to open without a caller
    // The common last step of every path below, run exactly once per flow. The capture keeps the
    // order alive but not ADelivery, so that pointer has to stay valid until the guide has closed,
    // as a delivery inside this order does while the order keeps it.
    auto open = [AOrder, ADelivery, AOnCompleted, AOnCancelOrder, AOnCanceled] {
        // Undoes the wait cursor set below before a modal popup opens. Qt stacks override cursors,
        // so each set needs exactly one restore.
        QApplication::restoreOverrideCursor();
        IDeliveryPopups &popups = DeliveryPopups();
        const TModalResult result = popups.ResolveDelivery(*AOrder, *ADelivery);
        switch (result) {
        case ModalResults::mrRequestDeliveryAgain:
            // The request popup opens on the same order and delivery, and its own result decides
            // the outcome.
            if (popups.RequestDelivery(nullptr, *AOrder, *ADelivery) == ModalResults::mrOk)
                Call(AOnCompleted, *AOrder, *ADelivery);
            else
                Call(AOnCanceled, *AOrder, *ADelivery);
            return;
        case ModalResults::mrOrderCanceled:
            Call(AOnCancelOrder, *AOrder);
            return;
        case ModalResults::mrHideOrder:
            // A confirmed hide is reported through the same callback as a cancelled order; leaving
            // the hide popup counts as cancelled.
            if (TFrmHideOrder::Execute(nullptr, *AOrder) == ModalResults::mrOk)
                Call(AOnCancelOrder, *AOrder);
            else
                Call(AOnCanceled, *AOrder, *ADelivery);
            return;
        case ModalResults::mrDeliveryActionRejected:
            // The agency refused the switch: nothing changed.
            Call(AOnCanceled, *AOrder, *ADelivery);
            return;
        case ModalResults::mrModifyAndRequestDelivery: {
            // The modify page takes over, reading the order again first; the screen that asked
            // is told the flow ended here, so that it never stays busy waiting for it.
            UmModifyOrderDetails modify;
            modify.OrderId = AOrder->GetOrderId();
            modify.ModifyType = TOrderModifyType::omtRequestDeliveryImmediatly;
            modify.ReadOrderFirst = true;
            WindowMessages::Send(modify);
            Call(AOnCanceled, *AOrder, *ADelivery);
            return;
        }
        // Every result not named above is reported as completed, so a new result of the guide that
        // means something else needs a case of its own.
        default:
            Call(AOnCompleted, *AOrder, *ADelivery);
            return;
        }
    };

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString agencyId = ADelivery->GetDeliveryAgencyId();
    TStore *store = CurrentUser()->CurrentStore();
    // Null when there is no current store, when the delivery names no agency, or when the store
    // has no contract with that agency.
    const TDeliveryAgencyStore *agencyStore =
        store != nullptr && !agencyId.isEmpty()
            ? store->DeliveryAgencyStores().GetDeliveryAgencyStore(agencyId)
            : nullptr;
    // Without a contract there is nowhere to keep a phone, so the guide opens at once and the flow
    // ends before this method returns.
    if (agencyStore == nullptr) {
        open();
        return true;
    }
    // The guide shows the agency's call-centre hub: read it into the contract first. The read
    // has a record of its own; its answer is copied into the contract if that is still there.
    auto phone = std::make_shared<TDeliveryAgencyCallCenterHubPhone>();
    const int storeId = AOrder->GetStoreId();
    // Looks the contract up again by agency id instead of holding agencyStore, since that pointer
    // may no longer be valid when the answer arrives.
    auto keep = [phone, agencyId] {
        if (TStore *current = CurrentUser()->CurrentStore())
            if (TDeliveryAgencyStore *contract =
                    current->DeliveryAgencyStores().GetDeliveryAgencyStore(agencyId))
                contract->DeliveryAgencyCallCenterHubPhone().FromModel(*phone, TAssignOp::aoCopy);
    };
    // Both answers end in open: a failed read still shows the guide and still restores the cursor.
    // After a good read, keep has to run first, or the guide would open before the contract has
    // the new phone. The lambdas hold phone, which keeps the record alive during the read.
    phone->ReadDeliveryAgencyCallCenterHubPhoneAsync(
        storeId, agencyId,
        [phone, keep, open](TObject *) {
            keep();
            open();
        },
        [phone, open](TObject *, int, const TGqlErrors &, const QString &) { open(); });
    return true;
}

// ---- Extra charge

bool TCommonOrderActionsUIHandler::HandleExtraCharge(
    TFendixFormAnalytic *ACaller, std::shared_ptr<TOrder> AOrder,
    std::function<void(TDateTime APickupWishAt)> AOnReloadQuote, TDateTime APickupWishAt)
{
    if (!AOrder)
        return false;
    // Anything but mrOk, closing the question included, is sent to the server as a refusal; there
    // is no way out that sends nothing.
    const bool agreed = DeliveryPopups().ShowExtraCharge(ACaller, *AOrder) == ModalResults::mrOk;
    // Fixes the pickup time at the moment of the call and lets AOnReloadQuote be empty, as the
    // helper gets a filled function either way.
    TRefreshDeliveryPossible reload = [AOnReloadQuote, APickupWishAt] {
        Call(AOnReloadQuote, APickupWishAt);
    };
    // Both arguments are moved into the helper, so neither AOrder nor reload may be used after
    // this point.
    if (agreed)
        ExtraChargeHelper().AcceptExtraChargeAsync(std::move(AOrder), std::move(reload));
    else
        ExtraChargeHelper().RejectExtraChargeAsync(std::move(AOrder), std::move(reload));
    return true;
}

// ---- Failed request

TModalResult TCommonOrderActionsUIHandler::HandleRequestDeliveryFailed(const TOrder &AOrder,
                                                                       const TDelivery &ADelivery,
                                                                       const QString &AContent,
                                                                       const TGqlErrors &AErrors,
                                                                       TFendixFormAnalytic *ACaller)
{
    Q_UNUSED(ADelivery);
    Q_UNUSED(AContent);
    Q_UNUSED(ACaller);
    // The error rules decide everything in one place: which toast to show, whether the deposit is
    // read again, and the modal result for the popup that asked. This method only carries that
    // out.
    const TDeliveryRequestFailure failure = DeliveryRequestFailure(AErrors);
    ShowOrderToast(failure.ToastKey, TToastType::totWarning);
    if (failure.RefreshDeposit)
        RefreshStoreDeposit();
    // In the accept flow this is the second record of the same failure: LogFlowFailure has already
    // written ORDER_DELIVERY_REQUEST_FAILED with the delivery id, and this one adds the toast that
    // was shown.
    LogOrderFailure(QStringLiteral("ORDER_DELIVERY_REQUEST_REFUSED"), AOrder.GetOrderId(), AErrors,
                    json{{"toast", failure.ToastKey.toStdString()}});
    return failure.Result;
}

// ---- Marks

namespace {

// The ids of the orders in work, shared by all marks and created on first use. Nothing locks the
// set, which is why marks belong to one thread. Whole-number ids compare exactly as doubles, so
// they work as keys.
std::set<double> &TakenMarks()
{
    static std::set<double> taken;
    return taken;
}

} // namespace

std::shared_ptr<TOrderActionMark> TOrderActionMark::Take(double AOrderId)
{
    // The insert is both test and claim: for id 42 the first call adds it and gets a mark, and a
    // second call finds it there and gets null until the first mark is gone.
    if (!TakenMarks().insert(AOrderId).second)
        return nullptr;
    // The constructor is private, so std::make_shared could not reach it; making marks only here
    // ensures that each one has its id in the set.
    return std::shared_ptr<TOrderActionMark>(new TOrderActionMark(AOrderId));
}

std::shared_ptr<TOrderActionMark>
TOrderActionMark::TakeForPress(double AOrderId, const QString &ABusyCode, const QString &AAction)
{
    std::shared_ptr<TOrderActionMark> mark = Take(AOrderId);
    if (!mark)
        LoggerHandler().Info(ABusyCode,
                             QStringLiteral("order %1 is being worked on; %2 is ignored")
                                 .arg(IdText(AOrderId), AAction),
                             json{{"orderId", AOrderId}});
    return mark;
}

// Only looks and claims nothing. An action that means to start must go by the result of Take.
bool TOrderActionMark::IsTaken(double AOrderId)
{
    return TakenMarks().contains(AOrderId);
}

// Runs when the last shared pointer to the mark goes, which frees the order for the next action. A
// caller that drops the result of Take at once therefore holds nothing.
TOrderActionMark::~TOrderActionMark()
{
    TakenMarks().erase(FOrderId);
}

TCommonOrderActionsUIHandler &CommonOrderActionsUIHandler()
{
    static TCommonOrderActionsUIHandler handler;
    return handler;
}

QString IdText(double AId)
{
    // Format 'f' with no decimals writes all the digits: 1234567 gives "1234567", where
    // QString::number's default format would give "1.23457e+06".
    return QString::number(AId, 'f', 0);
}

std::shared_ptr<TOrder> OrderWorkingCopy(const TOrder &AOrder)
{
    // A delivery pointer taken from AOrder still points into the screen's order, so a flow on the
    // copy needs the delivery looked up in the copy.
    auto copy = std::make_shared<TOrder>();
    copy->FromModel(AOrder, TAssignOp::aoCopy);
    return copy;
}
