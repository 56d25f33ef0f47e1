/*
 * Asks whether changed order lines may be dropped and turns the answer into a bool: Confirm closes
 * the popup with mrOk, and Execute returns false for any other result, so closing it otherwise
 * keeps the changes.
 */
#include "UFrmConfirmChangedProducts.h"

TFrmConfirmChangedProducts::TFrmConfirmChangedProducts(const TCreateArgs &AArgs)
    : TOrderQuestionPopup(AArgs, "text.Orders.CreateOrders.TitleConfirmChangedProduct",
                          "text.Commons.Cancel", "text.Commons.Confirm")
{
    AddDescription("lblDesc01", "text.Orders.CreateOrders.DescConfirmChangedProduct01");
    AddDescription("lblDesc02", "text.Orders.CreateOrders.DescConfirmChangedProduct02");
}

bool TFrmConfirmChangedProducts::Execute(TFendixFormAnalytic *ACaller)
{
    return ExecuteWith<TFrmConfirmChangedProducts>(MainForm(), ACaller) == ModalResults::mrOk;
}

void TFrmConfirmChangedProducts::Confirm()
{
    SetModalResult(ModalResults::mrOk);
}
