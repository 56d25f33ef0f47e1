#pragma once

// The decisions of the delivery popups apart from their windows: whether a delivery is asked for
// again at once or cancelled by the store first, when the store's own rider picks the order up,
// the warnings of a refused cancel or change, and the cancellation-fee line. GUI thread only:
// the locale tables are read.

#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QString>

struct TGqlErrors;

// A delivery not under way yet (or already ended) is asked for again at once; any other is
// cancelled by the store first.
[[nodiscard]] bool IsRequestableAtOnce(TDeliveriesStatus AStatus);

// The cancel reasons the store gives the agency.
inline constexpr const char *kReasonChangeToAgency = "배달대행으로 전환";
inline constexpr const char *kReasonChangeToSelf = "자체 배달로 전환";
inline constexpr const char *kReasonCancelDelivery = "배달 취소 요청";

// How a switch to the store's own rider ended: done, failed for a reason another try may mend
// (the popup stays), or refused by the agency or the server (nothing changed; another try is
// pointless).
enum class TDeliveryChangeKind { dckDone = 0, dckFailed = 1, dckRejected = 2 };

// When the store's own rider is to pick the order up: ANow plus the store's prepare minutes, or
// plus 5 minutes when the store has none.
[[nodiscard]] TDateTime SelfPickupWishAt(TDateTime ANow, int APrepareMinutes);

// What a failed cancel of a delivery shows: for a refusal by the agency (an error of category
// CANCEL_DELIVERY_REJECTED) the text of its code followed by the closing sentence, else the plain
// failure; Rejected tells which.
enum class TDeliveryCancelPurpose {
    dcpChange, // the cancel before a switch between the agency and the store's rider
    dcpCancel  // the cancel the store asked for by itself
};
struct TDeliveryCancelFailure
{
    QString ToastText;
    bool Rejected = false;
};
[[nodiscard]] TDeliveryCancelFailure CancelDeliveryFailure(const TGqlErrors &AErrors,
                                                           TDeliveryCancelPurpose APurpose);

// What a failed request of the store's own rider shows: a delivery the agency had refused gets
// the refusal's text of the first error's code (Rejected), any other the creation error.
[[nodiscard]] TDeliveryCancelFailure SelfRequestFailure(const TGqlErrors &AErrors,
                                                        TDeliveriesStatus ADeliveryStatus);

// The cancel popup's line about the cancellation fee: never for a road shop (a store managed by
// itself or by its agency, which charges it none), else only while a rider is on the way.
[[nodiscard]] bool ShowsCancelFeeLine(bool AIsRoadShop, TDeliveriesStatus AStatus);
