/*
 * Fills the hide popup with its title, button captions and two lines of description and runs it
 * modally. The confirming itself is left to TOrderCancelPopup, and HideOrder hands its arguments
 * on to the cancel popup's request.
 */
#include "UFrmHideOrder.h"

TFrmHideOrder::TFrmHideOrder(const TCreateArgs &AArgs, const TOrder *AOrder)
    : TOrderCancelPopup(AArgs, AOrder, "text.Orders.CurrentOrders.TitleHideOrder",
                        "text.Commons.Cancel", "text.Orders.CurrentOrders.HideOrder")
{
    AddDescription("lblDesc01", "text.Orders.CurrentOrders.DescHideOrder01");
    AddDescription("lblDesc02", "text.Orders.CurrentOrders.DescHideOrder02");
}

TModalResult TFrmHideOrder::Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                    const QVariantList &AData)
{
    // The factory holds just a pointer to the caller's order, which stays valid because Execute
    // returns after ExecuteMade.
    const TOrder *order = &AOrder;
    return ExecuteMade(ParentForm(), ACaller, AData,
                       [order](const TCreateArgs &AArgs) -> TFendixPopupForm * {
                           return new TFrmHideOrder(AArgs, order);
                       });
}

void TFrmHideOrder::HideOrder(const TOrder *AOrder, double AOrderId,
                              std::function<void()> AOnCompleted, TOnCancelFailed AOnFailed)
{
    TFrmCancelOrder::CancelOrder(AOrder, AOrderId, std::move(AOnCompleted), std::move(AOnFailed));
}
