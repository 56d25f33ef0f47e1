#pragma once

// The popups of the delivery actions (request, change and cancel a delivery, carry it by the
// store itself, the resolve guide, the extra charge) as the order actions reach them: each is a
// modal popup opened with the order and one of its deliveries, performs its server operation
// itself and answers mrOk when it did. The program installs the popups it has; an action whose
// popup is not there yet is answered by a stand-in that logs which popup was asked for (ids only)
// and answers as if the store had closed it (mrCancel). GUI thread only.

#include "UComponentTypes.h"

class TDelivery;
class TFendixFormAnalytic;
class TOrder;

// Results of the popups that offer a follow-up action (the resolve guide, the delivery detail),
// and the outcomes of a change or cancel beyond done (mrOk) and closed (mrCancel).
namespace ModalResults {
// The order cancel of the resolve guide was refused: the order may no longer be cancelled.
inline constexpr TModalResult mrOrderCancelRefused = 401;
inline constexpr TModalResult mrRequestDeliveryAgain = 500;
inline constexpr TModalResult mrOrderCanceled = 502;
inline constexpr TModalResult mrHideOrder = 503;
inline constexpr TModalResult mrChangeToAgencyDelivery = 504;
inline constexpr TModalResult mrResolveDelivery = 505;
inline constexpr TModalResult mrModifyAndRequestDelivery = 506;
inline constexpr TModalResult mrCancelDelivery = 507;
// The agency or the server refused the cancel or the change of a delivery: nothing changed (the
// toast said why). Never a success: the opener's completion does not run.
inline constexpr TModalResult mrDeliveryActionRejected = 508;
// The choice of an additional delivery: another rider, or a new order sheet instead.
inline constexpr TModalResult mrAdditionDelivery = 670;
inline constexpr TModalResult mrReorderInstead = 671;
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
    // The question whether the store accepts the agency's extra charge on the order's current
    // delivery: mrOk when it agreed, mrCancel when it refused (it cannot be closed otherwise).
    virtual TModalResult ShowExtraCharge(TFendixFormAnalytic *ACaller, TOrder &AOrder) = 0;
    // Asks whether AOrder (its current delivery ADelivery) gets another rider
    // (mrAdditionDelivery) or a new order sheet made from it (mrReorderInstead); mrCancel else.
    virtual TModalResult CreateAdditionDeliveries(TOrder &AOrder, TDelivery &ADelivery) = 0;
    // Requests another rider for AOrder beside ADelivery; mrOk when requested.
    virtual TModalResult RequestDeliveryAddition(TOrder &AOrder, TDelivery &ADelivery) = 0;
    // The chat with the rider of delivery ADeliveryId of AOrder.
    virtual TModalResult ShowRiderMessage(const TOrder &AOrder, double ADeliveryId) = 0;
    // One delivery of a multi-delivery order in full, with the order's action bar:
    // mrRequestDeliveryAgain, mrChangeToAgencyDelivery, mrResolveDelivery, mrCancelDelivery for
    // the action chosen, any other result when closed.
    virtual TModalResult ShowDeliveryDetail(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                            TDelivery &ADelivery, bool AReadOnly) = 0;
};

// What answers while no popups are installed (code without the main window, such as tests of
// the order actions): each popup asked for is written to the log ("DELIVERY_POPUP_NOT_INSTALLED",
// ids only) and answered mrCancel. Test doubles derive from it and take over the popups they
// script.
class TDeliveryPopupStandIns : public IDeliveryPopups
{
public:
    TModalResult RequestDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                 TDelivery &ADelivery) override;
    TModalResult ChangeDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                TDelivery &ADelivery) override;
    TModalResult CancelDelivery(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult CancelDeliveryForForDelivery(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult ChangeToSelfDelivery(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult ResolveDelivery(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult ShowExtraCharge(TFendixFormAnalytic *ACaller, TOrder &AOrder) override;
    TModalResult CreateAdditionDeliveries(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult RequestDeliveryAddition(TOrder &AOrder, TDelivery &ADelivery) override;
    TModalResult ShowRiderMessage(const TOrder &AOrder, double ADeliveryId) override;
    TModalResult ShowDeliveryDetail(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                    TDelivery &ADelivery, bool AReadOnly) override;

protected:
    static TModalResult NotInstalled(const char *APopup, const TOrder &AOrder,
                                     const TDelivery &ADelivery);
    static TModalResult NotInstalled(const char *APopup, double AOrderId, double ADeliveryId);
};

// The rider chat of delivery ADeliveryId of AOrder as every order window opens it: the delivery
// first leaves the unread rider-message list (UmUpdateNewRiderMessages), then the chat runs.
TModalResult OpenRiderMessage(const TOrder &AOrder, double ADeliveryId);

// The installed popups, else the stand-ins.
[[nodiscard]] IDeliveryPopups &DeliveryPopups();
// Installs APopups (not owned; null puts the stand-ins back) and returns the previous ones.
IDeliveryPopups *InstallDeliveryPopups(IDeliveryPopups *APopups);
// The popups installed now; null while the stand-ins answer.
[[nodiscard]] IDeliveryPopups *InstalledDeliveryPopups();
