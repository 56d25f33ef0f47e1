#include "UOrderDeliveryPopups.h"

#include "UFrmCancelDelivery.h"
#include "UFrmChangeDelivery.h"
#include "UFrmChangeToSelfDelivery.h"
#include "UFrmRequestDelivery.h"
#include "UFrmResolveDelivery.h"
#include "UFrmShowExtraCharge.h"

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

TOrderDeliveryPopups &OrderDeliveryPopups()
{
    static TOrderDeliveryPopups popups;
    return popups;
}
