#include "UOrderActionSites.h"

#include "UCommonOrderActionsUIHandler.h"
#include "UOrderActionMessages.h"
#include "UOrders.h"

#include <utility>

namespace {

const QString kAcceptDeliveriesQuery = QStringLiteral("order_deliveries.gql");

// The site's busy state and its end, once: the first end frees the site, a later one does
// nothing.
struct TSiteBusy
{
    TOrderActionSite Site;
    std::shared_ptr<TOrder> Copy;
    bool Busy = false;

    void Begin()
    {
        if (Busy)
            return;
        Busy = true;
        if (Site.ShowBusy)
            Site.ShowBusy(*Copy, true);
    }
    void End()
    {
        if (!Busy)
            return;
        Busy = false;
        if (Site.ShowBusy)
            Site.ShowBusy(*Copy, false);
    }
    void ReadAgain(const QString &AQueryId, bool AForce) const
    {
        if (Site.ReadAgain)
            Site.ReadAgain(Copy->GetOrderId(), AQueryId, AForce);
    }
};

} // namespace

bool RunAcceptOrder(TOrderActionSite ASite, std::shared_ptr<TOrder> ACopy,
                    std::shared_ptr<TOrderActionMark> AMark)
{
    TFendixFormAnalytic *caller = ASite.Caller;
    const bool busyFromPress = ASite.BusyFromPress;
    auto busy = std::make_shared<TSiteBusy>(TSiteBusy{std::move(ASite), ACopy});
    const double orderId = ACopy->GetOrderId();
    TAcceptOrderCallbacks callbacks;
    callbacks.OnPopupConfirmed = [busy, orderId, AMark] {
        if (busy->Busy)
            return;
        busy->Begin();
        RefreshOrderWith(orderId, QStringLiteral("order.gql"));
    };
    callbacks.OnCompleted = [busy, orderId, AMark](TOrder &) {
        busy->End();
        RefreshOrderWith(orderId, kAcceptDeliveriesQuery, true);
        busy->ReadAgain(kAcceptDeliveriesQuery, true);
        RefreshStoreDeposit();
    };
    // The order may have been accepted, rejected or cancelled elsewhere: the board and the site
    // show it as the server has it, not as the popup left the copy.
    callbacks.OnAcceptFailed = [busy, orderId, AMark](TOrder &AOrder, const QString &,
                                                      const TGqlErrors &) {
        AOrder.DiscardChanges();
        busy->End();
        RefreshOrderWith(orderId, kAcceptDeliveriesQuery);
        busy->ReadAgain(kAcceptDeliveriesQuery, false);
    };
    callbacks.OnRequestDeliveryFailed =
        [busy, orderId, AMark](TOrder &, TDelivery &, const QString &, const TGqlErrors &) {
            busy->End();
            RefreshOrderWith(orderId, kAcceptDeliveriesQuery);
            busy->ReadAgain(kAcceptDeliveriesQuery, false);
        };
    // Closed without accepting: nothing changed on the server; a site busy since the press
    // shows the order afresh.
    callbacks.OnPopupAborted = [busy, AMark](TOrder &, TDelivery &) {
        if (!busy->Busy)
            return;
        busy->End();
        busy->ReadAgain(kAcceptDeliveriesQuery, false);
    };
    if (busyFromPress)
        busy->Begin();
    if (CommonOrderActionsUIHandler().HandleAcceptOrder(caller, std::move(ACopy),
                                                        std::move(callbacks)))
        return true;
    // A flow that refuses to start calls nothing back.
    busy->End();
    return false;
}
