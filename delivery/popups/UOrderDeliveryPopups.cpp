#include "UOrderDeliveryPopups.h"

#include "UFrmRequestDelivery.h"

TModalResult TOrderDeliveryPopups::RequestDelivery(TFendixFormAnalytic *ACaller, TOrder &AOrder,
                                                   TDelivery &ADelivery)
{
    return TFrmRequestDelivery::Execute(ACaller, AOrder, ADelivery);
}

TOrderDeliveryPopups &OrderDeliveryPopups()
{
    static TOrderDeliveryPopups popups;
    return popups;
}
