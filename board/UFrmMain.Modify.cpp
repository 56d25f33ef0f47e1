// The modify-order page on the main window: the part that opens it for a current order and
// shows it again, made with the window's messages that reach it.

#include "UFrmMain.h"

#include "UFrameModifyOrder.h"
#include "UFrameStacks.h"
#include "UMainOrderModifications.h"

void TFrmMain::RegisterModifyMessages()
{
    FOrderModification = std::make_unique<TMainOrderModification>(TMainOrderModification::THost{
        .IsTerminating = [this] { return IsTerminating(); },
        .CurrentStoreId = [this] { return CurrentStoreId(); },
        .Orders = FCurrentOrders.get(),
        .Page =
            [this] {
                if (FPages.ModifyOrder == nullptr) {
                    FPages.ModifyOrder = TFrameModifyOrder::Attach(FPanelContentArea);
                    FPages.ModifyOrder->hide();
                }
                return FPages.ModifyOrder;
            },
        .PushPage = [this] { PushPage(nullptr, nullptr, FPages.ModifyOrder); },
        .PageOnTop = [this] { return IsTopPage(FPages.ModifyOrder); },
        .ReadFailed =
            [this] {
                ShowWarningToast(QStringLiteral("errors.orders.read-error"));
                GoBack();
            }});
    FReceiver.On<UmModifyOrderDetails>([this](UmModifyOrderDetails &AMsg) {
        FOrderModification->Open(AMsg.OrderId, AMsg.ReadOrderFirst, AMsg.ModifyType);
    });
    FReceiver.On<UmRefreshModifyOrder>(
        [this](UmRefreshModifyOrder &) { FOrderModification->Refresh(); });
}
