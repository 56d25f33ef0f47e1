// The main window's part of the order products picker: the three frames it stacks while an
// order's products are chosen, and the messages by which the group menu, the title bar and the
// content area reach one another.

#include "UFrmMain.h"

#include "UFendixPanels.h"
#include "UFrameOrderProductsPicker.h"
#include "UOrders.h"
#include "UUsers.h"

void TFrmMain::RegisterProductPickerMessages()
{
    FReceiver.On<UmShowOrderProductsPicker>(
        [this](UmShowOrderProductsPicker &AMsg) { ShowOrderProductsPicker(AMsg); });
    FReceiver.On<UmRefreshOrderProductGroups>([this](UmRefreshOrderProductGroups &) {
        if (OrderProductsPickerOnTop())
            FFrameLeftMenuOrderProducts->RefreshStoreProductGroups();
    });
    FReceiver.On<UmRefreshOrderProductsLeftMenu>(
        [this](UmRefreshOrderProductsLeftMenu &AMsg) -> TLResult {
            if (OrderProductsPickerOnTop())
                FFrameLeftMenuOrderProducts->RefreshContents(AMsg.GroupId, AMsg.Keyword, -1, true);
            return 1;
        });
    FReceiver.On<UmRefreshOrderProducts>([this](UmRefreshOrderProducts &AMsg) {
        if (!OrderProductsPickerOnTop())
            return;
        FFrameTitleBarOrderProducts->RefreshContents(AMsg.Keyword);
        FFrameContentOrderProducts->RefreshContents(AMsg.GroupId, AMsg.GroupName, AMsg.Keyword);
    });
}

bool TFrmMain::OrderProductsPickerOnTop() const
{
    return !FTerminating && CurrentUser()->CurrentStore() != nullptr
           && FFrameContentOrderProducts != nullptr && IsTopPage(FFrameContentOrderProducts);
}

void TFrmMain::MakeOrderProductsPicker()
{
    if (FFrameContentOrderProducts != nullptr)
        return;
    const auto owner = static_cast<std::uintptr_t>(winId());
    FFrameLeftMenuOrderProducts = TFrameLeftMenuOrderProducts::Attach(FPanelLeftMenu);
    FFrameLeftMenuOrderProducts->hide();
    FFrameTitleBarOrderProducts = TFrameTitleBarOrderProducts::Attach(FPanelTitleBarArea, owner);
    FFrameTitleBarOrderProducts->hide();
    FFrameContentOrderProducts = TFrameContentOrderProducts::Attach(FPanelContentArea, owner);
    FFrameContentOrderProducts->hide();
}

void TFrmMain::ShowOrderProductsPicker(const TOrderProductsPickerParams &AParams)
{
    TOrder *order =
        AParams.OrderRef != nullptr ? dynamic_cast<TOrder *>(*AParams.OrderRef) : nullptr;
    if (FTerminating || order == nullptr || CurrentUser()->CurrentStore() == nullptr)
        return;
    MakeOrderProductsPicker();
    FSheets->Select(order);
    if (!IsTopPage(FFrameContentOrderProducts)) {
        FFrameContentOrderProducts->ClearContents();
        FFrameTitleBarOrderProducts->RefreshContents({});
        PushPage(FFrameLeftMenuOrderProducts, FFrameTitleBarOrderProducts,
                 FFrameContentOrderProducts);
    }
    FFrameContentOrderProducts->SetOrder(order, AParams.EditType, AParams.ModifyType);
    WindowMessages::Send(UmRefreshOrderProductGroups());
}
