#pragma once

// The popups of the delivery actions (request, change and cancel a delivery, carry it by the
// store itself, the resolve guide) as the order actions reach them: each is a modal popup opened
// with the order and one of its deliveries, performs its server operation itself and answers
// mrOk when it did. The program installs the popups it has; an action whose popup is not there
// yet is answered by a stand-in that logs which popup was asked for (ids only) and answers as
// if the store had closed it (mrCancel). GUI thread only.

#include "UComponentTypes.h"

class TDelivery;
class TFendixFormAnalytic;
class TOrder;

// Results of the popups that offer a follow-up action (the resolve guide, the delivery detail).
namespace ModalResults {
inline constexpr TModalResult mrRequestDeliveryAgain = 500;
inline constexpr TModalResult mrOrderCanceled = 502;
inline constexpr TModalResult mrHideOrder = 503;
inline constexpr TModalResult mrChangeToAgencyDelivery = 504;
inline constexpr TModalResult mrResolveDelivery = 505;
inline constexpr TModalResult mrModifyAndRequestDelivery = 506;
inline constexpr TModalResult mrCancelDelivery = 507;
} // namespace ModalResults

class IDeliveryPopups
{
public:
    virtual ~IDeliveryPopups() = default;
    // ACaller: the page the popup is opened from (none: the main window's).
    virtual TModalResult RequestDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                         TDelivery &ADelivery) = 0;
    virtual TModalResult ChangeDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                        TDelivery &ADelivery) = 0;
    // The cancel popups open without a caller.
    virtual TModalResult CancelDelivery(TOrder &AOrder, TDelivery &ADelivery) = 0;
    // The cancel of the last delivery of an agency's own order.
    virtual TModalResult CancelDeliveryForForDelivery(TOrder &AOrder, TDelivery &ADelivery) = 0;
    // Cancels the agency delivery and lets the store carry the order itself.
    virtual TModalResult ChangeToSelfDelivery(TOrder &AOrder, TDelivery &ADelivery) = 0;
    // The resolve guide: mrRequestDeliveryAgain, mrOrderCanceled, mrHideOrder,
    // mrModifyAndRequestDelivery, or any other result when an option did its work itself or
    // the guide was closed.
    virtual TModalResult ResolveDelivery(TOrder &AOrder, TDelivery &ADelivery) = 0;
};

// The installed popups, else the stand-ins.
[[nodiscard]] IDeliveryPopups &DeliveryPopups();
// Installs APopups (not owned; null puts the stand-ins back) and returns the previous ones.
IDeliveryPopups *InstallDeliveryPopups(IDeliveryPopups *APopups);
