// The main window's part of the order products picker: the three frames it stacks while an
// order's products are chosen, and the messages by which the group menu, the title bar and the
// content area reach one another.

#include "UFrmMain.h"

#include "UComplexPaymentRules.h"
#include "UFendixPanels.h"
#include "UFrameModifyOrder.h"
#include "UFrameOrderProductsPicker.h"
#include "UMainTitleBars.h"
#include "UOrders.h"
#include "UUsers.h"

#include <optional>

// Answers four messages for the products picker and builds, shows and refreshes its frames. A show
// request creates the frames on first use, puts them on the page stack, hands over the order and
// then sends a group refresh, which comes back to a handler registered here. The three refresh
// handlers act only while the picker is the top page.
void TFrmMain::RegisterProductPickerMessages()
{
    FReceiver.On<UmShowOrderProductsPicker>(
        [this](UmShowOrderProductsPicker &AMsg) { ShowOrderProductsPicker(AMsg); });
    FReceiver.On<UmRefreshOrderProductGroups>([this](UmRefreshOrderProductGroups &) {
        if (OrderProductsPickerOnTop())
            FPages.LeftMenuOrderProducts->RefreshStoreProductGroups();
    });
    FReceiver.On<UmRefreshOrderProductsLeftMenu>(
        [this](UmRefreshOrderProductsLeftMenu &AMsg) -> TLResult {
            // The answer is 1 even when the picker is not on top and nothing was refreshed.
            if (OrderProductsPickerOnTop())
                FPages.LeftMenuOrderProducts->RefreshContents(AMsg.GroupId, AMsg.Keyword, -1, true);
            return 1;
        });
    FReceiver.On<UmRefreshOrderProducts>([this](UmRefreshOrderProducts &AMsg) {
        if (!OrderProductsPickerOnTop())
            return;
        FPages.TitleBarOrderProducts->RefreshContents(AMsg.Keyword);
        FPages.ContentOrderProducts->RefreshContents(AMsg.GroupId, AMsg.GroupName, AMsg.Keyword);
    });
}

bool TFrmMain::OrderProductsPickerOnTop() const
{
    // The content frame stands for all three: MakeOrderProductsPicker assigns it last, so once it
    // is set the menu and title bar pointers are set too.
    return !IsTerminating() && CurrentUser()->CurrentStore() != nullptr
           && FPages.ContentOrderProducts != nullptr && IsTopPage(FPages.ContentOrderProducts);
}

void TFrmMain::MakeOrderProductsPicker()
{
    if (FPages.ContentOrderProducts != nullptr)
        return;
    const auto owner = static_cast<std::uintptr_t>(winId());
    FPages.LeftMenuOrderProducts = TFrameLeftMenuOrderProducts::Attach(FPanelLeftMenu);
    FPages.LeftMenuOrderProducts->hide();
    FPages.TitleBarOrderProducts =
        TFrameTitleBarOrderProducts::Attach(FTitleBar->PagesTitleArea(), owner);
    FPages.TitleBarOrderProducts->hide();
    FPages.ContentOrderProducts = TFrameContentOrderProducts::Attach(FPanelContentArea, owner);
    FPages.ContentOrderProducts->hide();
}

void TFrmMain::ShowOrderProductsPicker(const TOrderProductsPickerParams &AParams)
{
    // A null reference, a null order behind it or an object of another class all end as null here
    // and return below.
    TOrder *order =
        AParams.OrderRef != nullptr ? dynamic_cast<TOrder *>(*AParams.OrderRef) : nullptr;
    if (IsTerminating() || order == nullptr || CurrentUser()->CurrentStore() == nullptr)
        return;
    MakeOrderProductsPicker();
    FSheets->Select(order);
    // With the picker already on top, only the order is replaced; a second push would stack the
    // same frames twice.
    if (!IsTopPage(FPages.ContentOrderProducts)) {
        FPages.ContentOrderProducts->ClearContents();
        FPages.TitleBarOrderProducts->RefreshContents({});
        PushPage(FPages.LeftMenuOrderProducts, FPages.TitleBarOrderProducts,
                 FPages.ContentOrderProducts);
    }
    // An order being modified was paid as the modify page read it, whatever its price popup
    // changed since.
    std::optional<TComplexSplit> paid;
    const TFrameModifyOrder *modify = FPages.ModifyOrder;
    // With order 7 requested while the modify page holds order 9, paid stays empty.
    if (AParams.EditType == TEditType::edtModify && modify != nullptr
        && modify->OrgOrder() != nullptr && modify->OrgOrder()->GetOrderId() == order->GetOrderId())
        paid = PaidSplit(*modify->OrgOrder());
    FPages.ContentOrderProducts->SetOrder(order, AParams.EditType, AParams.ModifyType, paid);
    // Sent after the push, because the handler ignores it until the picker is on top.
    WindowMessages::Send(UmRefreshOrderProductGroups());
}
