/*
 * Builds the question from the shared popup base and reduces its outcome to a bool. Confirm sets
 * mrOk, the one result for which Execute returns true; every other way of ending gives false.
 */
#include "UFrameFailCreateHalvoOrder.h"

TFrameFailCreateHalvoOrder::TFrameFailCreateHalvoOrder(const TCreateArgs &AArgs)
    : TOrderQuestionPopup(AArgs, "text.Commons.TitleFailCreateOrder", "text.Commons.CreateOrder",
                          "text.Commons.Confirm")
{
    setObjectName(QStringLiteral("FrameFailCreateHalvoOrder"));
    AddDescription("lblDesc", "text.Commons.ContentFailCreateOrder");
    AddDescription("lblDesc02", "text.Commons.ContentFailCreateOrder02");
}

bool TFrameFailCreateHalvoOrder::Execute()
{
    return ExecuteWith<TFrameFailCreateHalvoOrder>(MainForm(), nullptr) == ModalResults::mrOk;
}

void TFrameFailCreateHalvoOrder::Confirm()
{
    SetModalResult(ModalResults::mrOk);
}
