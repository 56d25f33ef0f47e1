#pragma once

// The decisions of the order actions, apart from their windows: which warning a refused accept,
// delivery request, reject or cancellation shows and what follows it, and how long an order may
// still be accepted. GUI thread only: the locale tables are read.

#include "UComponentTypes.h"
#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QString>

#include <cstdint>

struct TGqlErrors;
class TDelivery;
class TOrder;

// The warning of a refused accept: the platform refused it ("ACCEPT_REJECTED"), or it failed.
[[nodiscard]] QString AcceptFailedToastKey(const TGqlErrors &AErrors);

// What a failed delivery request shows and what the popup that asked does next.
struct TDeliveryRequestFailure
{
    QString ToastKey;
    // 0: the popup that asked stays open; mrCancel: it closes (the request cannot succeed).
    TModalResult Result = 0;
    // The store's deposit ran out: the left menu reads the deposits again.
    bool RefreshDeposit = false;
};
[[nodiscard]] TDeliveryRequestFailure DeliveryRequestFailure(const TGqlErrors &AErrors);

// What a refused reject shows, and whether its popup closes (the platform refused the reject
// itself) or stays for another try.
struct TOrderPopupFailure
{
    QString ToastText;
    bool ClosePopup = false;
};
[[nodiscard]] TOrderPopupFailure RejectOrderFailure(const TGqlErrors &AErrors);
// The same for a refused cancellation (or hiding): an order that may no longer be cancelled
// closes the popup with both texts of that refusal in one toast.
[[nodiscard]] TOrderPopupFailure CancelOrderFailure(const TGqlErrors &AErrors);

// Milliseconds left until AOrder's acceptance window closes (its deadline counts from the
// order's proceed time, as on the card), at ANow.
[[nodiscard]] std::int64_t AcceptRemainingMs(const TOrder &AOrder, TDateTime ANow);
// What an order becomes locally once its acceptance window has closed, on the board's cards and
// in the order's detail alike, until the server's read confirms it.
void MarkAutoRejected(TOrder &AOrder);
// The accept popup closes at its tick once this little time is left.
inline constexpr std::int64_t kAcceptCloseMarginMs = 1000;

// ---- The request-delivery popup

// The key of the line under the popup's title: an order platform's order asks for the prepare
// and the drop minutes, any other order for the prepare minutes until the rider's pickup.
[[nodiscard]] QString RequestDeliveryDescKey(TOrdersOrderType AOrderType);

// The popup's second button: a delivery by the store's own rider already closes the popup
// ("cancel"); otherwise the button hands the order to the store's own rider ("self").
struct TRequestSecondaryButton
{
    QString TextKey;
    QString Tag;
};
[[nodiscard]] TRequestSecondaryButton RequestSecondaryButton(TDeliveriesDeliveryType AType);
inline constexpr const char *kRequestSecondarySelf = "self";
inline constexpr const char *kRequestSecondaryCancel = "cancel";

// A new delivery is requested for an order without deliveries or for a delivery that the server
// has not made yet (id 0 or less); any other delivery is requested again.
[[nodiscard]] bool RequestsNewDelivery(const TOrder &AOrder, const TDelivery &ADelivery);
// After an agency request made again, the new rider is told again that the goods are ready when
// the old one was told (APreparedNotifications: the order's notifications sent so far).
[[nodiscard]] bool ResendsPreparedNotification(bool ANewDelivery, bool AAgency,
                                               int APreparedNotifications);
// Only an accepted platform order tells the store's other PCs and prints its receipts after a
// successful request (the other kinds did both when they were created or accepted).
[[nodiscard]] bool RequestSyncsAndPrints(TOrdersOrderType AOrderType);
