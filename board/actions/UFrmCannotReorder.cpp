/*
 * Shows a fixed notice that needs no order and sends no request; Confirm closes it with mrOk, and
 * Execute returns no result.
 */
#include "UFrmCannotReorder.h"

TFrmCannotReorder::TFrmCannotReorder(const TCreateArgs &AArgs)
    : TOrderQuestionPopup(AArgs, "text.Commons.CannotReorder", nullptr, "text.Commons.Confirm")
{
    AddDescription("lblDesc", "text.Commons.CannotReorderDesc");
}

void TFrmCannotReorder::Execute()
{
    ExecuteWith<TFrmCannotReorder>(MainForm(), nullptr);
}

void TFrmCannotReorder::Confirm()
{
    SetModalResult(ModalResults::mrOk);
}
