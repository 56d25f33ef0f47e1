#include "UOrderDeliveryPopups.h"

#include "UDeliveries.h"
#include "UFrmCreateAdditionDeliveries.h"
#include "UFrmRequestDelivery.h"
#include "UFrmRequestDeliveryAddition.h"
#include "UFrmShowDeliveryDetail.h"
#include "UFrmShowRiderMessage.h"
#include "UOrders.h"

TModalResult TOrderDeliveryPopups::RequestDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                                   TDelivery &ADelivery)
{
    return TFrmRequestDelivery::Execute(ACaller, AOrder, ADelivery);
}

TModalResult TOrderDeliveryPopups::CreateAdditionDeliveries(TOrder &AOrder, TDelivery &ADelivery)
{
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
    static TOrderDeliveryPopups popups;
    return popups;
}
