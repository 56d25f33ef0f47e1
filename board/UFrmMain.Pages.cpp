// The main window's pages: the frame stack that shows one page at a time in the content area,
// the back button, the current-order detail page over the board, the create-orders page, the
// completed-orders, sales and balance history pages, and the refreshes a page gets when it comes
// back to the top.

#include "UFrmMain.h"

#include "UFendixButtons.h"
#include "UFendixGlyphButtons.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFrameCompletedOrderDetailMain.h"
#include "UFrameCompletedOrdersMain.h"
#include "UFrameContentDepositHistories.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameCurrentOrders.h"
#include "UFrameDetailSalesMain.h"
#include "UFrameDownloadExcel.h"
#include "UFrameEditOrderProducts.h"
#include "UFrameLeftMenu.h"
#include "UFrameManageStores.h"
#include "UFrameModifyOrder.h"
#include "UFrameOrderProductsPicker.h"
#include "UFrameSettingsMain.h"
#include "UFrameStacks.h"
#include "UFrameTitleBarCurrentOrderDetail.h"
#include "UFrameTitleBarOrderInfo.h"
#include "UFrmStatusMessage.h"
#include "UGuiThreadCalls.h"
#include "UMainTitleBars.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UProductTableParts.h"
#include "UStoreClientInfoHistories.h"
#include "UUsers.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace {

// Tells the status popup shown to stand clear of a page's foot buttons again when they show.
class TFootShowWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show)
            CallLater(this, [] { TFrmStatusMessage::FollowPage(); });
        return QObject::eventFilter(AWatched, AEvent);
    }
};

} // namespace

void TFrmMain::InitializePages()
{
    TFrameStack &stack = FrameStack();
    // No default left menu or title bar yet: the left area keeps its panel, the title area the
    // store's name. An empty stack shows the board.
    stack.Initialize(this, FPanelLeftMenu, FTitleBar->PagesTitleArea(), FPanelContentArea, nullptr,
                     nullptr, FCurrentOrdersPage);
    stack.OnBeforeRemoveFrame = [this](TFrameSet *ASet, bool &ACanRemove) {
        BeforeRemovePage(ASet, ACanRemove);
    };
    stack.OnAfterRemoveFrame = [this](TFrameSet *ATop) { AfterRemovePage(ATop); };
}

void TFrmMain::RegisterPageMessages()
{
    FReceiver.On<UmShowCurrentOrderDetail>(
        [this](UmShowCurrentOrderDetail &AMsg) { ShowCurrentOrderDetail(AMsg); });
    FReceiver.On<UmRefreshCurrentOrderDetail>(
        [this](UmRefreshCurrentOrderDetail &AMsg) { RefreshCurrentOrderDetail(AMsg.OrderId); });
    FReceiver.On<UmShowCompletedOrderDetail>([this](UmShowCompletedOrderDetail &AMsg) {
        ShowCompletedOrderDetail(AMsg.OrderId, false);
    });
    FReceiver.On<UmShowCompletedOrderById>(
        [this](UmShowCompletedOrderById &AMsg) { ShowCompletedOrderDetail(AMsg.OrderId, true); });
    FReceiver.On<UmGoBack>([this](UmGoBack &) {
        if (!FTitleBar->BackButton()->isHidden())
            GoBack();
    });
    FReceiver.On<UmShowCreateOrderMenu>(
        [this](UmShowCreateOrderMenu &) { return ShowCreateOrderMenu(); });
    FReceiver.On<UmShowCreateOrders>([this](UmShowCreateOrders &AMsg) {
        ShowCreateOrders(dynamic_cast<TOrder *>(AMsg.Order), AMsg.MoveToSelectedPage);
    });
    FReceiver.On<UmRefreshNewOrderList>([this](UmRefreshNewOrderList &) {
        if (FPages.CreateOrdersMain != nullptr)
            FPages.CreateOrdersMain->RefreshNewOrderList(false);
    });
    FReceiver.On<UmShowCompletedOrderMenu>(
        [this](UmShowCompletedOrderMenu &AMsg) { return ShowCompletedOrderMenu(AMsg.Index); });
    FReceiver.On<UmShowStoreDepositMenu>(
        [this](UmShowStoreDepositMenu &AMsg) { return ShowStoreDepositMenu(AMsg.Day); });
    FReceiver.On<UmShowDetailSales>([this](UmShowDetailSales &AMsg) { ShowDetailSales(AMsg); });
    FReceiver.On<UmExcelDownloadFinished>([this](UmExcelDownloadFinished &AMsg) {
        // Only the control that asked hears the answer; a control that is gone hears nothing.
        if (FPages.CompletedOrdersMain != nullptr
            && FPages.CompletedOrdersMain->DownloadExcel()->Handle() == AMsg.RequestedHandle)
            FPages.CompletedOrdersMain->DownloadExcel()->ExcelDownloadFinished(AMsg);
    });
}

TFendixContentFrame *TFrmMain::TopPage() const
{
    const TFrameSet *top = FrameStack().LastFrame();
    return top ? top->ContentArea() : nullptr;
}

bool TFrmMain::IsTopPage(const TFendixContentFrame *APage) const
{
    return APage != nullptr && TopPage() == APage;
}

bool TFrmMain::BoardShown() const
{
    // An empty stack shows the board.
    return PageCount() == 0 || IsTopPage(FCurrentOrdersPage);
}

int TFrmMain::PageCount() const
{
    return FrameStack().Count();
}

TLResult TFrmMain::ShowMainPage(TFendixContentFrame *AMainPage, bool AAskWhenOnTop)
{
    if (IsTerminating() || AMainPage == nullptr)
        return 0;
    // Every page on top is asked before it goes, a page met for the first time too: nothing
    // typed on it is lost.
    TFrameStack &stack = FrameStack();
    if ((AAskWhenOnTop || !IsTopPage(AMainPage)) && !stack.CanRemoveFrame())
        return 0;
    if (!CurrentUser()->CurrentStore())
        return 0;
    stack.ClearStack();
    stack.StackFrame(nullptr, nullptr, AMainPage);
    UpdateTitleBar();
    return 1;
}

void TFrmMain::PushPage(TFendixContentFrame *ALeft, TFendixContentFrame *ATitleBar,
                        TFendixContentFrame *AContent)
{
    if (IsTopPage(AContent))
        return;
    FrameStack().StackFrame(ALeft, ATitleBar, AContent);
    UpdateTitleBar();
}

bool TFrmMain::GoBack()
{
    const bool popped = FrameStack().RemoveLastFrame();
    UpdateTitleBar();
    return popped;
}

void TFrmMain::UpdateTitleBar()
{
    FTitleBar->BackButton()->setVisible(FrameStack().Count() > 1);
    // A page with a title bar of its own (a detail page's number and its button, the product
    // pages' search) takes the banner strip's room too: the strip shows beside the store's name
    // only. The page's bar then has room for its whole content at the window's smallest.
    const TFrameSet *top = FrameStack().LastFrame();
    FTitleBar->BannerStrip()->setVisible(top == nullptr || top->TitleBarArea() == nullptr);
    // A status popup shown follows the page to its foot buttons, once the page is laid out and
    // whenever they show (a detail page shows its action bar once its order is read).
    CallLater(this, [] { TFrmStatusMessage::FollowPage(); });
    const QString watchName = QStringLiteral("FootShowWatch");
    QObject *watch = findChild<QObject *>(watchName, Qt::FindDirectChildrenOnly);
    if (watch == nullptr) {
        watch = new TFootShowWatch(this);
        watch->setObjectName(watchName);
    }
    for (QWidget *button : FootButtons())
        if (button != nullptr)
            button->installEventFilter(watch);
}

void TFrmMain::BeforeRemovePage(TFrameSet *AFrameSet, bool &ACanRemove)
{
    // Each page decides for itself (unsaved input, a sheet being entered).
    TFendixContentFrame *content = AFrameSet ? AFrameSet->ContentArea() : nullptr;
    ACanRemove = content == nullptr || content->CanRemoveFrame();
    // The sheets' elapsed times run only while their page is shown.
    if (content != nullptr && content == FPages.CreateOrdersMain && ACanRemove)
        FPages.CreateOrdersMain->DisableTimer();
    // Changed settings reach the server as the store's client information.
    if (ACanRemove && content != nullptr && content == FPages.SettingsMain
        && FPages.SettingsMain->Edited() && CurrentStoreId() > 0)
        TStoreClientInfoHistory().CreateStoreClientInfoHistoryAtAsync(CurrentStoreId());
}

void TFrmMain::AfterRemovePage(TFrameSet *ANewTop)
{
    TFendixContentFrame *content = ANewTop ? ANewTop->ContentArea() : nullptr;
    if (content != nullptr && content == FPages.CurrentOrderDetailMain) {
        if (FPages.CurrentOrderDetailMain->OrderId() > 0) {
            UmRefreshCurrentOrderDetail detail;
            detail.OrderId = FPages.CurrentOrderDetailMain->OrderId();
            WindowMessages::Send(detail);
        }
    } else if (content != nullptr && content == FCurrentOrdersPage) {
        // Back on the board: every current order is read again.
        UmRefreshOrders orders;
        orders.OrderId = 0;
        orders.ForceRefresh = false;
        WindowMessages::Send(orders);
    } else if (content != nullptr && content == FPages.ManageStores) {
        FPages.ManageStores->ShownAgain();
    }
    FContents->verticalScrollBar()->setRange(0, 0);
    FContents->verticalScrollBar()->setValue(0);
}

void TFrmMain::MakeCurrentOrderDetailPage()
{
    if (FPages.CurrentOrderDetailMain != nullptr)
        return;
    const auto owner = static_cast<std::uintptr_t>(winId());
    FPages.TitleBarCurrentOrderDetail =
        TFrameTitleBarCurrentOrderDetail::Attach(FTitleBar->PagesTitleArea(), owner);
    FPages.TitleBarCurrentOrderDetail->hide();
    FPages.CurrentOrderDetailMain = TFrameCurrentOrderDetailMain::Attach(FPanelContentArea, owner);
    FPages.CurrentOrderDetailMain->hide();
    FPages.TitleBarCurrentOrderDetail->ShareBusyState(FPages.CurrentOrderDetailMain->BusyState());
}

void TFrmMain::ShowCurrentOrderDetail(const TRefreshOrderParams &AParams)
{
    if (IsTerminating() || !CurrentUser()->CurrentStore())
        return;
    // The detail always lies over the board. The board replaces another page only once that
    // page lets itself be left, as for any main page: an alarm's click never costs staff what
    // they were typing.
    if (!IsTopPage(FCurrentOrdersPage) && !IsTopPage(FPages.CurrentOrderDetailMain)
        && ShowMainPage(FCurrentOrdersPage) == 0)
        return;
    if (FFrameLeftMenu != nullptr)
        FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtCurrentOrder);
    MakeCurrentOrderDetailPage();
    // The page clears itself as its read starts (RefreshOrders); its title bar is cleared here,
    // before the page is pushed and can reach it.
    FPages.TitleBarCurrentOrderDetail->ClearContents();
    PushPage(nullptr, FPages.TitleBarCurrentOrderDetail, FPages.CurrentOrderDetailMain);
    FPages.CurrentOrderDetailMain->RefreshOrders(AParams.OrderId, AParams.DeliveryId,
                                                 AParams.IsShowRiderMessage, false);
}

void TFrmMain::RefreshCurrentOrderDetail(double AOrderId)
{
    if (IsTerminating() || !IsTopPage(FPages.CurrentOrderDetailMain))
        return;
    const double shown = FPages.CurrentOrderDetailMain->OrderId();
    const double id = AOrderId == 0 ? shown : AOrderId;
    if (id > 0 && id == shown)
        FPages.CurrentOrderDetailMain->RefreshOrders(id, 0, false, false);
}

void TFrmMain::ShowCompletedOrderDetail(double AOrderId, bool AReadOnly)
{
    if (IsTerminating() || AOrderId <= 0 || !CurrentUser()->CurrentStore())
        return;
    // The detail lies over the completed-orders page that opened it, else over the board; a
    // read-only detail lies over whatever page opened it.
    if (!AReadOnly && !IsTopPage(FCurrentOrdersPage) && !IsTopPage(FPages.CompletedOrderDetailMain)
        && !IsTopPage(FPages.CompletedOrdersMain) && ShowMainPage(FCurrentOrdersPage) == 0)
        return;
    if (FPages.CompletedOrderDetailMain == nullptr) {
        const auto owner = static_cast<std::uintptr_t>(winId());
        FPages.TitleBarOrderInfo =
            TFrameTitleBarOrderInfo::Attach(FTitleBar->PagesTitleArea(), this);
        FPages.TitleBarOrderInfo->hide();
        FPages.CompletedOrderDetailMain =
            TFrameCompletedOrderDetailMain::Attach(FPanelContentArea, owner);
        FPages.CompletedOrderDetailMain->hide();
    }
    FPages.TitleBarOrderInfo->RefreshOrders(nullptr);
    PushPage(nullptr, FPages.TitleBarOrderInfo, FPages.CompletedOrderDetailMain);
    FPages.CompletedOrderDetailMain->RefreshOrder(AOrderId, AReadOnly);
}

std::vector<QWidget *> TFrmMain::FootButtons() const
{
    if (IsTopPage(CurrentOrderDetailPage()))
        return {CurrentOrderDetailPage()->Actions()};
    if (IsTopPage(CreateOrdersPage()))
        return {CreateOrdersPage()->Editor()->Primary(), CreateOrdersPage()->Editor()->Secondary()};
    if (IsTopPage(ModifyOrderPage()))
        return {ModifyOrderPage()->Primary(), ModifyOrderPage()->Secondary()};
    // The grid's pager and the lines' "선택 완료".
    if (OrderProductsPickerOnTop())
        return {OrderProductsPicker()->Grid()->Pagination(),
                OrderProductsPicker()->Editor()->FinishButton()};
    return {};
}

int TFrmMain::FootKeptFree(int ALeft, int ARight) const
{
    QRect foot; // screen coordinates
    for (const QWidget *button : FootButtons())
        if (button != nullptr && button->isVisible() && button->height() > 0)
            foot |= QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
    if (foot.isEmpty() || foot.right() < ALeft || foot.left() >= ARight)
        return 0;
    const QRect frame = frameGeometry();
    return std::max(0, frame.top() + frame.height() - foot.top());
}

// ---- The create-orders page ----------------------------------------------------------------

void TFrmMain::MakeCreateOrdersPage()
{
    if (FPages.CreateOrdersMain != nullptr)
        return;
    FPages.CreateOrdersMain =
        TFrameCreateOrdersMain::Attach(FPanelContentArea, &FSheets->Sheets(), FCurrentOrders.get());
    FPages.CreateOrdersMain->hide();
}

TLResult TFrmMain::ShowCreateOrderMenu()
{
    return ShowCreateOrderPageWith(nullptr);
}

TLResult TFrmMain::ShowCreateOrderPageWith(TOrder *ASheet)
{
    if (IsTerminating())
        return 0;
    // Chosen even where the page cannot come on top now: it opens on the sheet later.
    if (ASheet != nullptr && FSheets->Sheets().Contains(ASheet))
        FSheets->Select(ASheet);
    if (!IsTopPage(FPages.CreateOrdersMain) && !FrameStack().CanRemoveFrame())
        return 0;
    FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtCreateOrder);
    if (!CurrentUser()->CurrentStore())
        return 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FSheets->Restore();
    MakeCreateOrdersPage();
    FPages.CreateOrdersMain->RefreshStoreOrderMemos();
    if (FSheets->Sheets().Count() == 0)
        FSheets->Add();
    const TLResult shown = ShowMainPage(FPages.CreateOrdersMain, false);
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

void TFrmMain::ShowCreateOrders(TOrder *ASheet, bool AMoveToSelectedPage)
{
    if (IsTerminating())
        return;
    if (ASheet != nullptr && FSheets->Sheets().Contains(ASheet))
        FSheets->Select(ASheet);
    MakeCreateOrdersPage();
    if (!IsTopPage(FPages.CreateOrdersMain))
        return;
    if (FSheets->Selected() == nullptr) {
        if (FSheets->Sheets().Count() == 0)
            FSheets->Add();
        FSheets->Select(FSheets->Sheets().First());
    }
    FPages.CreateOrdersMain->RefreshContents(FSheets->Selected(), AMoveToSelectedPage);
}

// ---- The completed-orders page, the sales page and the balance history -----------------------

TLResult TFrmMain::ShowCompletedOrderMenu(int APageIndex)
{
    if (IsTerminating() || !CurrentUser()->CurrentStore())
        return 0;
    if (FPages.CompletedOrdersMain == nullptr) {
        FPages.CompletedOrdersMain = TFrameCompletedOrdersMain::Attach(
            FPanelContentArea, static_cast<std::uintptr_t>(winId()));
        FPages.CompletedOrdersMain->hide();
    }
    if (ShowMainPage(FPages.CompletedOrdersMain) == 0)
        return 0;
    if (FFrameLeftMenu != nullptr)
        FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtCompletedOrder);
    FPages.CompletedOrdersMain->RefreshOrders(APageIndex);
    return 1;
}

void TFrmMain::ShowDetailSales(const TDetailSalesParams &AParams)
{
    if (IsTerminating() || !CurrentUser()->CurrentStore())
        return;
    if (FPages.DetailSalesMain == nullptr) {
        FPages.TitleBarFinishedOrderStat = TFrameTitleBarFinishedOrderStat::Attach(
            FTitleBar->PagesTitleArea(), static_cast<std::uintptr_t>(winId()));
        FPages.TitleBarFinishedOrderStat->hide();
        FPages.DetailSalesMain = TFrameDetailSalesMain::Attach(FPanelContentArea);
        FPages.DetailSalesMain->hide();
    }
    PushPage(nullptr, FPages.TitleBarFinishedOrderStat, FPages.DetailSalesMain);
    FPages.DetailSalesMain->RefreshFrame(AParams.Stat, AParams.ToDate, AParams.FromDate);
}

TLResult TFrmMain::ShowStoreDepositMenu(TDateTime ADay)
{
    if (IsTerminating() || !CurrentUser()->CurrentStore())
        return 0;
    if (FPages.ContentDepositHistories == nullptr) {
        FPages.ContentDepositHistories = TFrameContentDepositHistories::Attach(FPanelContentArea);
        FPages.ContentDepositHistories->hide();
    }
    if (ShowMainPage(FPages.ContentDepositHistories) == 0)
        return 0;
    if (FFrameLeftMenu != nullptr)
        FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtStoreDeposit);
    // An alarm's day: that one day on fresh filters.
    if (ADay != 0) {
        FPages.ContentDepositHistories->InitializeFilters();
        FPages.ContentDepositHistories->ChangeSearchPeriod(ADay, ADay);
    }
    FPages.ContentDepositHistories->RefreshDropDownDeliveryAgency();
    FPages.ContentDepositHistories->RefreshContents(-1);
    FPages.ContentDepositHistories->RefreshTotalDeposit();
    // The left menu's balances are read again with the history beside them.
    UmRefreshLeftMenu refresh;
    refresh.RefreshDeliveryCondition = false;
    refresh.RefreshStoreDeposit = true;
    WindowMessages::Send(refresh);
    return 1;
}

// ---- The pages made on their first opening ---------------------------------------------------

TFrameCreateOrdersMain *TFrmMain::CreateOrdersPage() const
{
    return FPages.CreateOrdersMain;
}

TFrameCurrentOrderDetailMain *TFrmMain::CurrentOrderDetailPage() const
{
    return FPages.CurrentOrderDetailMain;
}

TFrameContentOrderProducts *TFrmMain::OrderProductsPicker() const
{
    return FPages.ContentOrderProducts;
}

TFrameLeftMenuOrderProducts *TFrmMain::OrderProductsGroupMenu() const
{
    return FPages.LeftMenuOrderProducts;
}

TFrameTitleBarOrderProducts *TFrmMain::OrderProductsTitleBar() const
{
    return FPages.TitleBarOrderProducts;
}

TFrameContentStoreProducts *TFrmMain::StoreProductsContent() const
{
    return FPages.ContentStoreProducts;
}

TFrameLeftMenuStoreProducts *TFrmMain::StoreProductsLeftMenu() const
{
    return FPages.LeftMenuStoreProducts;
}

TFrameTitleBarStoreProducts *TFrmMain::StoreProductsTitleBar() const
{
    return FPages.TitleBarStoreProducts;
}

TFrameContentOrderAgencyStoreProducts *TFrmMain::OrderAgencyProductsContent() const
{
    return FPages.ContentOrderAgencyStoreProducts;
}

TFrameLeftMenuOrderAgencyProducts *TFrmMain::OrderAgencyProductsLeftMenu() const
{
    return FPages.LeftMenuOrderAgencyProducts;
}

TFrameCompletedOrderDetailMain *TFrmMain::CompletedOrderDetailPage() const
{
    return FPages.CompletedOrderDetailMain;
}

TFrameCompletedOrdersMain *TFrmMain::CompletedOrdersPage() const
{
    return FPages.CompletedOrdersMain;
}

TFrameContentDepositHistories *TFrmMain::DepositHistoriesPage() const
{
    return FPages.ContentDepositHistories;
}
