// The main window's new-order sheets: the list of sheets in writing and the one selected, the
// create-orders page that shows them, their cache files, the sheet of a reorder, and the left
// menu's count of sheets being written.

#include "UFrmMain.h"

#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameLeftMenu.h"
#include "UFrameStacks.h"
#include "UFrmToastMessage.h"
#include "UHalvoOrders.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UNewOrderSheetCaches.h"
#include "UNewOrderSheetPresentations.h"
#include "UOrderCreationRules.h"
#include "UOrderLists.h"
#include "UOrderStatuses.h"
#include "UOrders.h"
#include "UStores.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <QApplication>

#include <nlohmann/json.hpp>

#include <algorithm>

// Binds the window's sheet messages to the methods below. Much of the work travels as messages
// even inside this file: removing a sheet sends the message that deletes its cache file, and
// showing the page sends the one that fills it. The handlers therefore run nested in their
// callers, and each checks the list and the selection for itself. Order pointers arrive as a base
// type, and a failed cast gives null.
void TFrmMain::RegisterSheetMessages()
{
    FReceiver.On<UmShowCreateOrderMenu>(
        [this](UmShowCreateOrderMenu &) { return ShowCreateOrderMenu(); });
    FReceiver.On<UmShowCreateOrders>([this](UmShowCreateOrders &AMsg) {
        ShowCreateOrders(dynamic_cast<TOrder *>(AMsg.Order), AMsg.MoveToSelectedPage);
    });
    FReceiver.On<UmRemoveNewOrder>(
        [this](UmRemoveNewOrder &AMsg) { RemoveNewOrder(dynamic_cast<TOrder *>(AMsg.Order)); });
    FReceiver.On<UmSaveNewOrders>([this](UmSaveNewOrders &AMsg) {
        SaveOrderSheet(dynamic_cast<TOrder *>(AMsg.Order));
        WindowMessages::Send(UmRefreshLeftMenu());
    });
    FReceiver.On<UmDeleteSavedNewOrder>([this](UmDeleteSavedNewOrder &AMsg) {
        const auto *sheet = dynamic_cast<const TOrder *>(AMsg.Order);
        if (sheet == nullptr)
            return;
        // A store id of 0 stands for the current store; RemoveNewOrder relies on this, as it sets
        // no id.
        const int storeId = AMsg.StoreId != 0 ? AMsg.StoreId : CurrentStoreId();
        FSheetCache->Delete(storeId, *sheet);
        // A sheet let go while its order was made may have come back from its file since (the
        // store was entered again): the order exists, so that sheet goes as well.
        if (storeId != CurrentStoreId() || sheet->CacheFileName().isEmpty()
            || FNewOrders->Contains(sheet))
            return;
        const auto restored =
            std::find_if(FNewOrders->begin(), FNewOrders->end(), [sheet](const TOrder *AOther) {
                return AOther->CacheFileName() == sheet->CacheFileName();
            });
        // The restored sheet is in the list, so the delete message RemoveNewOrder sends for it
        // ends at the Contains check above, and the nesting stops after one round.
        if (restored != FNewOrders->end())
            RemoveNewOrder(*restored);
    });
    FReceiver.On<UmRefreshNewOrderList>([this](UmRefreshNewOrderList &) {
        if (FFrameCreateOrdersMain != nullptr)
            FFrameCreateOrdersMain->RefreshNewOrderList(false);
    });
    FReceiver.On<UmCreateReorder>([this](UmCreateReorder &AMsg) { CreateReorderSheet(AMsg); });
}

// The selection is a plain pointer, so it counts only while its token is alive and the list still
// holds the sheet. The token is asked first, because a new sheet could stand at a freed one's
// address. Read the selection through here, not from the field.
TOrder *TFrmMain::SelectedSheet() const
{
    return FSelectedOrder != nullptr && FSelectedOrderAlive.IsAlive()
                   && FNewOrders->Contains(FSelectedOrder)
               ? FSelectedOrder
               : nullptr;
}

// Pointer and token change together; setting one without the other would make SelectedSheet judge
// the wrong sheet.
void TFrmMain::SelectSheet(TOrder *ASheet)
{
    FSelectedOrder = ASheet;
    FSelectedOrderAlive = ASheet != nullptr ? ASheet->LifetimeToken() : TLifetimeToken::Of(nullptr);
}

// The smart pointer gives the sheet up to the list; the caller gets a pointer it must not delete.
// The new sheet is not selected here.
TOrder *TFrmMain::AddNewOrderSheet()
{
    TOrder *sheet = NewOrderSheet().release();
    FNewOrders->AddItem(sheet);
    return sheet;
}

void TFrmMain::MakeCreateOrdersPage()
{
    if (FFrameCreateOrdersMain != nullptr)
        return;
    // The page works on the window's own two lists, not on copies. It starts hidden, since
    // ShowCreateOrders and CreateReorderSheet may make it while another page is on top.
    FFrameCreateOrdersMain =
        TFrameCreateOrdersMain::Attach(FPanelContentArea, FNewOrders.get(), FCurrentOrders.get());
    FFrameCreateOrdersMain->hide();
}

TLResult TFrmMain::ShowCreateOrderMenu()
{
    return ShowCreateOrderPageWith(nullptr);
}

// Answers 0 when the program is ending or the page on top will not be left, and 1 otherwise, also
// without a store, where only the menu tab changes. A null sheet leaves the selection as it was.
TLResult TFrmMain::ShowCreateOrderPageWith(TOrder *ASheet)
{
    if (FTerminating)
        return 0;
    // Chosen even where the page cannot come on top now: it opens on the sheet later.
    if (ASheet != nullptr && FNewOrders->Contains(ASheet))
        SelectSheet(ASheet);
    if (!IsTopPage(FFrameCreateOrdersMain) && !FrameStack().CanRemoveFrame())
        return 0;
    FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtCreateOrder);
    if (!CurrentUser()->CurrentStore())
        return 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cached sheets come back before the count is taken, so a blank sheet is added only when there
    // was nothing to restore.
    RestoreCachedOrderSheets();
    MakeCreateOrdersPage();
    FFrameCreateOrdersMain->RefreshStoreOrderMemos();
    if (FNewOrders->Count() == 0)
        AddNewOrderSheet();
    const TLResult shown = ShowMainPage(FFrameCreateOrdersMain, false);
    // Given back before the result is looked at, because Qt stacks override cursors and a refused
    // page would otherwise leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    if (shown == 0)
        return 0;
    // The sheet's page of the tab row is turned to only on the page on top, as it is now.
    UmShowCreateOrders show;
    show.Order = ASheet;
    show.MoveToSelectedPage = ASheet != nullptr;
    WindowMessages::Send(show);
    WindowMessages::Send(UmRefreshLeftMenu());
    return 1;
}

// Selects the given sheet even when the page is not on top, so that a later opening finds it. With
// no valid selection it falls back to the first sheet, adding a blank one to an empty list.
void TFrmMain::ShowCreateOrders(TOrder *ASheet, bool AMoveToSelectedPage)
{
    if (FTerminating)
        return;
    if (ASheet != nullptr && FNewOrders->Contains(ASheet))
        SelectSheet(ASheet);
    MakeCreateOrdersPage();
    if (!IsTopPage(FFrameCreateOrdersMain))
        return;
    if (SelectedSheet() == nullptr) {
        if (FNewOrders->Count() == 0)
            AddNewOrderSheet();
        SelectSheet(FNewOrders->First());
    }
    FFrameCreateOrdersMain->RefreshContents(SelectedSheet(), AMoveToSelectedPage);
}

// The cache file goes first, while the sheet can still name it. A sheet that is not in the list
// still has its file deleted, and then the method ends at the index check.
void TFrmMain::RemoveNewOrder(TOrder *ASheet)
{
    if (ASheet == nullptr)
        return;
    UmDeleteSavedNewOrder deleteFile;
    deleteFile.Order = ASheet;
    WindowMessages::Send(deleteFile);
    const int index = FNewOrders->IndexOf(ASheet);
    if (index < 0)
        return;
    if (SelectedSheet() == ASheet) {
        const int count = FNewOrders->Count();
        // The next sheet takes over the selection, or the previous one when the last goes. With
        // three sheets, removing index 1 selects index 2, and removing index 2 selects index 3 - 2
        // = 1. Removing the only sheet selects none. The indexes still count the sheet being
        // removed, so this must precede DeleteItem.
        if (index + 1 < count)
            SelectSheet(FNewOrders->GetItem(index + 1));
        else
            SelectSheet(count >= 2 ? FNewOrders->GetItem(count - 2) : nullptr);
    }
    FNewOrders->DeleteItem(ASheet);
    FNewOrders->AcceptChanges();
    if (FTerminating)
        return;
    if (IsTopPage(FFrameCreateOrdersMain)) {
        UmShowCreateOrders show;
        show.Order = SelectedSheet();
        show.MoveToSelectedPage = false;
        WindowMessages::Send(show);
    } else {
        WindowMessages::Send(UmRefreshLeftMenu());
    }
}

void TFrmMain::SaveOrderSheet(TOrder *ASheet)
{
    // A sheet outside the list, one not worth caching, or a window without a store is passed over
    // silently.
    if (ASheet == nullptr || !FNewOrders->Contains(ASheet) || !SheetWorthCaching(*ASheet)
        || CurrentStoreId() == 0)
        return;
    try {
        FSheetCache->Write(CurrentStoreId(), *ASheet, SystemNow());
        // A successful write rearms the warning: after failure, failure, success, failure, staff
        // see a toast for the first and the last failure, while the log gets all three.
        FSheetCacheFailed = false;
    } catch (const std::exception &AError) {
        // The sheet stays in memory; staff learn once that it will not survive a restart.
        LoggerHandler().Warn(QStringLiteral("CACHE_ORDER_ERROR"),
                             QStringLiteral("An error occured while caching new orders.")
                                 + QString::fromUtf8(AError.what()),
                             nlohmann::ordered_json{{"storeId", CurrentStoreId()}});
        if (!FSheetCacheFailed)
            TFrmToastMessage::ShowToast(this,
                                        LocaleText(QStringLiteral("errors.orders.cache-failed")),
                                        TToastType::totWarning);
        FSheetCacheFailed = true;
    }
}

void TFrmMain::RestoreCachedOrderSheets()
{
    if (CurrentStoreId() == 0)
        return;
    FSheetCache->Restore(CurrentStoreId(), *FNewOrders, SystemNow());
    WindowMessages::Send(UmRefreshLeftMenu());
}

// Selection and editors let go of the sheets before the list is cleared. No delete message is
// sent, so the cache files are left for RestoreCachedOrderSheets.
void TFrmMain::ClearOrderSheets()
{
    SelectSheet(nullptr);
    if (FFrameCreateOrdersMain != nullptr)
        FFrameCreateOrdersMain->Editor()->ClearEditors();
    FNewOrders->ClearList();
}

int TFrmMain::SheetsBeingWrittenCount() const
{
    return SheetsBeingWritten(*FNewOrders);
}

void TFrmMain::CreateReorderSheet(const TReorderParams &AParams)
{
    auto *parent = dynamic_cast<TOrder *>(AParams.ParentOrderInstance);
    if (FTerminating || parent == nullptr)
        return;
    MakeCreateOrdersPage();
    parent->SetIsUntact(false);
    parent->SetIsReservation(false);
    // A single blank sheet, such as the one an empty page starts with, gives way to the reorder
    // instead of staying beside it.
    if (FNewOrders->Count() == 1 && FNewOrders->First()->IsEmpty()) {
        SelectSheet(nullptr);
        FNewOrders->ClearList();
    }
    TOrder *sheet = AddNewOrderSheet();
    sheet->FromModel(*parent, TAssignOp::aoCopy);
    // These values are set after the copy, which would otherwise overwrite them with the parent's.
    sheet->SetOrderType(TOrdersOrderType::ootStoreOrder);
    sheet->SetOrderAgencyId(QStringLiteral("self"));
    sheet->SetCreatedAt(SystemNow());
    // The copy must not keep the parent's file name: the delete handler takes two sheets with the
    // same name for the same order.
    sheet->SetCacheFileName({});
    // A memo of nothing but spaces counts as none and does not replace what the copy brought.
    if (const QString memo = parent->GetOrdererOrderMemo().trimmed(); !memo.isEmpty())
        sheet->SetStoreOrderMemo(memo);
    TReorderRelation &link = sheet->ReorderRelation();
    link.SetParentOrderId(parent->GetOrderId());
    link.SetReorderType(AParams.ReorderType);
    link.SetReorderReason(AParams.ReorderReason);
    link.SetLimitReorderTime(ReorderLimitOf(*parent));
    // The parent's deliveries, payments and statuses belong to that order alone; the new one
    // starts without them.
    sheet->Deliveries().ClearList();
    sheet->CurrentDelivery().Clear();
    sheet->Payments().ClearList();
    sheet->OrderStatuses().ClearList();
    WindowMessages::Send(UmRefreshLeftMenu());
    // The callback runs once the popups are closed, and the sheet may be gone by then. The token
    // tells, without touching the sheet.
    const TLifetimeToken alive = sheet->LifetimeToken();
    CloseAllPopups([this, sheet, alive] {
        if (!alive.IsAlive())
            return;
        UmSaveNewOrders save;
        save.Order = sheet;
        WindowMessages::Send(save);
        ShowCreateOrderPageWith(sheet);
    });
}

void TFrmMain::OpenRelayOrderSheet(const THalvoNewOrder &AOrder)
{
    // What came over that the sheet can take; staff complete the address and the products.
    TOrder *sheet = AddNewOrderSheet();
    sheet->SetOrderAgencyOrderId(AOrder.OrderAgencyOrderId);
    sheet->SetCreatedAt(SystemNow());
    sheet->SetOrdererPhone(AOrder.OrdererPhone);
    // The amount goes to the field of its payment type and always to the price actually paid. Type
    // 1 with 15000 sets card price and paid price to 15000; a type other than 0, 1 or 2 sets the
    // paid price only.
    switch (AOrder.PaymentType) {
    case 0:
        sheet->SetPrepaidPrice(AOrder.Amount);
        break;
    case 1:
        sheet->SetPaymentCardPrice(AOrder.Amount);
        break;
    case 2:
        sheet->SetPaymentCashPrice(AOrder.Amount);
        break;
    default:
        break;
    }
    sheet->SetActualPayPrice(AOrder.Amount);
    sheet->SetStoreOrderMemo(AOrder.OrdererOrderMemo);
    MakeCreateOrdersPage();
    UmSaveNewOrders save;
    save.Order = sheet;
    WindowMessages::Send(save);
    ShowCreateOrderPageWith(sheet);
}
