/*
 * Puts a fixed question to the user and closes with mrOk on confirm; Execute compares with that
 * value alone, so closing in any other way keeps the changes.
 */
#include "UFrmDiscardOrderChanges.h"

TFrmDiscardOrderChanges::TFrmDiscardOrderChanges(const TCreateArgs &AArgs)
    : TOrderQuestionPopup(AArgs, "text.Orders.CreateOrders.TitleDiscardChanges",
                          "text.Commons.Cancel", "text.Commons.Confirm")
{
    AddDescription("lblDesc", "text.Orders.CreateOrders.DescDiscardChanges");
}

bool TFrmDiscardOrderChanges::Execute(TFendixFormAnalytic *ACaller)
{
    return ExecuteWith<TFrmDiscardOrderChanges>(MainForm(), ACaller) == ModalResults::mrOk;
}

void TFrmDiscardOrderChanges::Confirm()
{
    SetModalResult(ModalResults::mrOk);
}
