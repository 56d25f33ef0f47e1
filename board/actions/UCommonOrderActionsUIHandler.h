#pragma once

// The order-action flows several screens share (the board's cards, the detail page's action bar,
// the delivery popups and order entry): accepting an order (the accept popup, the accept, the
// receipt print, the delivery request, the sync message), requesting, changing and cancelling a
// delivery, resolving one that failed, answering an extra charge, and the warning of a failed
// delivery request. The handler
// opens the popups, runs the server operations and tells the caller the outcome through the
// callbacks; it never redraws a screen itself.
//
// A flow works on the caller's working copy of the order, which it keeps alive until its last
// callback has run; every callback may be empty. A flow that refuses to start (no order, or
// more than one active delivery for an accept) calls nothing and answers false. Logs carry ids
// only. GUI thread only: the popups are modal and the server answers arrive on this thread.

#include "UComponentTypes.h"
#include "UTypes.Base.h"

#include <QString>

#include <functional>
#include <memory>

struct TGqlErrors;
class TDelivery;
class TFendixFormAnalytic;
class TOrder;

using TOnPopupConfirmed = std::function<void()>;
using TOnProcessOrderCompleted = std::function<void(TOrder &AOrder)>;
using TOnProcessDeliveryCompleted = std::function<void(TOrder &AOrder, TDelivery &ADelivery)>;
using TOnProcessDeliveryCanceled = std::function<void(TOrder &AOrder, TDelivery &ADelivery)>;
using TOnProcessPopupAborted = std::function<void(TOrder &AOrder, TDelivery &ADelivery)>;
using TOnProcessOrderFailed =
    std::function<void(TOrder &AOrder, const QString &AContent, const TGqlErrors &AErrors)>;
using TOnProcessDeliveryFailed = std::function<void(
    TOrder &AOrder, TDelivery &ADelivery, const QString &AContent, const TGqlErrors &AErrors)>;

struct TAcceptOrderCallbacks
{
    TOnPopupConfirmed OnPopupConfirmed;
    TOnProcessOrderCompleted OnCompleted;
    TOnProcessOrderFailed OnAcceptFailed;
    TOnProcessDeliveryFailed OnRequestDeliveryFailed;
    TOnProcessPopupAborted OnPopupAborted;
};

class TCommonOrderActionsUIHandler final
{
public:
    // The accept popup; once confirmed the accept, then at once the receipt print (in the
    // background: the request does not wait for it) and the delivery request of the chosen
    // kind, and the sync message of the request's outcome.
    bool HandleAcceptOrder(TFendixFormAnalytic *ACaller, std::shared_ptr<TOrder> AOrder,
                           TAcceptOrderCallbacks ACallbacks);
    // The request-delivery and change-delivery popups: OnCompleted after mrOk, else OnCanceled
    // (also after a change the agency refused).
    bool HandleRequestDelivery(TFendixFormAnalytic *ACaller, std::shared_ptr<TOrder> AOrder,
                               TDelivery *ADelivery, TOnProcessDeliveryCompleted AOnCompleted,
                               TOnProcessDeliveryCanceled AOnCanceled);
    bool HandleChangeDelivery(TFendixFormAnalytic *ACaller, std::shared_ptr<TOrder> AOrder,
                              TDelivery *ADelivery, TOnProcessDeliveryCompleted AOnCompleted,
                              TOnProcessDeliveryCanceled AOnCanceled);
    // The cancel popup that fits the order and the delivery: OnCompleted after the cancel (for
    // an agency's own order also after the store closed the popup, since the order is read
    // again), OnCanceled otherwise; a cancel the agency refused is never reported as completed.
    // Without either record it refuses: no popup, no callback, false.
    bool HandleCancelDelivery(std::shared_ptr<TOrder> AOrder, TDelivery *ADelivery,
                              TOnProcessDeliveryCompleted AOnCompleted,
                              TOnProcessDeliveryCanceled AOnCanceled);
    // The resolve guide (after reading the agency's call-centre hub phone when the store has a
    // contract with the delivery's agency) and the action chosen in it. Modifying the order
    // with a new request opens the modify page and ends the flow as cancelled here, and so does
    // a switch to the store's own rider that the agency refused.
    bool HandleResolveDelivery(TFendixFormAnalytic *ACaller, std::shared_ptr<TOrder> AOrder,
                               TDelivery *ADelivery, TOnProcessDeliveryCompleted AOnCompleted,
                               TOnProcessOrderCompleted AOnCancelOrder,
                               TOnProcessDeliveryCanceled AOnCanceled);
    // The question whether the store accepts the agency's extra charge on the order's current
    // delivery, then the answer to the server (accept, or refuse) with its toast; once answered,
    // AOnReloadQuote(APickupWishAt) reads the delivery quote again. Without an order it refuses.
    bool HandleExtraCharge(TFendixFormAnalytic *ACaller, std::shared_ptr<TOrder> AOrder,
                           std::function<void(TDateTime APickupWishAt)> AOnReloadQuote,
                           TDateTime APickupWishAt);
    // The warning of a failed delivery request; answers 0 (the popup that asked stays open) or
    // mrCancel (it closes).
    TModalResult HandleRequestDeliveryFailed(const TOrder &AOrder, const TDelivery &ADelivery,
                                             const QString &AContent, const TGqlErrors &AErrors,
                                             TFendixFormAnalytic *ACaller);
};

// Marks an order as worked on by an action of a screen for as long as the mark lives (the
// action's callbacks hold it): a second press while the action runs starts nothing, even on a
// card that shows the order again after a read. GUI thread only.
class TOrderActionMark final
{
public:
    // The mark of AOrderId; null when an action holds it already.
    [[nodiscard]] static std::shared_ptr<TOrderActionMark> Take(double AOrderId);
    // The same for an action a screen starts (AAction names it); when an action holds the mark
    // already, the ignored press is logged at info level with ABusyCode.
    [[nodiscard]] static std::shared_ptr<TOrderActionMark>
    TakeForPress(double AOrderId, const QString &ABusyCode, const QString &AAction);
    [[nodiscard]] static bool IsTaken(double AOrderId);
    ~TOrderActionMark();
    TOrderActionMark(const TOrderActionMark &) = delete;
    TOrderActionMark &operator=(const TOrderActionMark &) = delete;

private:
    explicit TOrderActionMark(double AOrderId) : FOrderId(AOrderId) {}
    double FOrderId;
};

// A server id (a whole number carried as a double) as logs and messages write it.
[[nodiscard]] QString IdText(double AId);

// A screen's own copy of AOrder for one action: the flow works on it (its popups write into it)
// and its callbacks keep it alive, so the screen's order is never touched by a late answer.
[[nodiscard]] std::shared_ptr<TOrder> OrderWorkingCopy(const TOrder &AOrder);

// The program's handler (it keeps no state between flows).
[[nodiscard]] TCommonOrderActionsUIHandler &CommonOrderActionsUIHandler();
