/*
 * Order actions reach the delivery popups through these methods, and each hands its arguments to
 * the static Execute of one form class and returns the modal result unchanged. Nothing is checked
 * here, so whether a popup suits the order or delivery has to be settled by the caller or the
 * form. The class has no data members of its own, so calls do not depend on one another, and
 * OrderDeliveryPopups hands out the shared instance.
 */
#include "UOrderDeliveryPopups.h"

#include "UDeliveries.h"
#include "UFrmCancelDelivery.h"
#include "UFrmChangeDelivery.h"
#include "UFrmChangeToSelfDelivery.h"
#include "UFrmCreateAdditionDeliveries.h"
#include "UFrmRequestDelivery.h"
#include "UFrmRequestDeliveryAddition.h"
#include "UFrmResolveDelivery.h"
#include "UFrmShowDeliveryDetail.h"
#include "UFrmShowExtraCharge.h"
#include "UFrmShowRiderMessage.h"
#include "UOrders.h"

TModalResult TOrderDeliveryPopups::RequestDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                                   TDelivery &ADelivery)
{
    return TFrmRequestDelivery::Execute(ACaller, AOrder, ADelivery);
}

TModalResult TOrderDeliveryPopups::ChangeDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                                  TDelivery &ADelivery)
{
    return TFrmChangeDelivery::Execute(ACaller, AOrder, ADelivery);
}

TModalResult TOrderDeliveryPopups::CancelDelivery(TOrder &AOrder, TDelivery &ADelivery)
{
    return TFrmCancelDelivery::Execute(AOrder, ADelivery);
}

// Opens a different form from CancelDelivery; the choice between the two confirmations is the
// caller's, as neither method looks at the delivery.
TModalResult TOrderDeliveryPopups::CancelDeliveryForForDelivery(TOrder &AOrder,
                                                                TDelivery &ADelivery)
{
    return TFrmCancelDeliveryForForDelivery::Execute(AOrder, ADelivery);
}

TModalResult TOrderDeliveryPopups::ChangeToSelfDelivery(TOrder &AOrder, TDelivery &ADelivery)
{
    return TFrmChangeToSelfDelivery::Execute(AOrder, ADelivery);
}

TModalResult TOrderDeliveryPopups::ResolveDelivery(TOrder &AOrder, TDelivery &ADelivery)
{
    return TFrmResolveDelivery::Execute(AOrder, ADelivery);
}

TModalResult TOrderDeliveryPopups::ShowExtraCharge(TFendixFormAnalytic *ACaller, TOrder &AOrder)
{
    return TFrmShowExtraCharge::Execute(ACaller, AOrder);
}

TModalResult TOrderDeliveryPopups::CreateAdditionDeliveries(TOrder &AOrder, TDelivery &ADelivery)
{
    // The question gets just these three values, not the order or the delivery, so it has no
    // reference through which to change them.
    return TFrmCreateAdditionDeliveries::Execute(ADelivery.GetDeliveryAgencyId(),
                                                 AOrder.GetIsReservation(), AOrder.GetDropWishAt());
}

TModalResult TOrderDeliveryPopups::RequestDeliveryAddition(TOrder &AOrder, TDelivery &ADelivery)
{
    return TFrmRequestDeliveryAddition::Execute(AOrder, ADelivery);
}

TModalResult TOrderDeliveryPopups::ShowRiderMessage(const TOrder &AOrder, double ADeliveryId)
{
    return TFrmShowRiderMessage::Execute(AOrder, ADeliveryId);
}

TModalResult TOrderDeliveryPopups::ShowDeliveryDetail(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                                      TDelivery &ADelivery, bool AReadOnly)
{
    return TFrmShowDeliveryDetail::Execute(ACaller, AOrder, ADelivery, AReadOnly);
}

TOrderDeliveryPopups &OrderDeliveryPopups()
{
    // Built at the first call and kept until the process exits, so a reference taken earlier stays
    // valid while the program runs.
    static TOrderDeliveryPopups popups;
    return popups;
}
