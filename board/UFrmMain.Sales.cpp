// The main window's completed-orders page, its sales page and the Excel download's answer to
// the control that asked.

#include "UFrmMain.h"

#include "UFrameCompletedOrdersMain.h"
#include "UFrameContentDepositHistories.h"
#include "UFrameDetailSalesMain.h"
#include "UFrameDownloadExcel.h"
#include "UFrameLeftMenu.h"
#include "UFrameStacks.h"
#include "UUsers.h"

void TFrmMain::RegisterSalesMessages()
{
    FReceiver.On<UmShowCompletedOrderMenu>(
        [this](UmShowCompletedOrderMenu &AMsg) { return ShowCompletedOrderMenu(AMsg.Index); });
    FReceiver.On<UmShowStoreDepositMenu>(
        [this](UmShowStoreDepositMenu &AMsg) { return ShowStoreDepositMenu(AMsg.Day); });
    FReceiver.On<UmShowDetailSales>([this](UmShowDetailSales &AMsg) { ShowDetailSales(AMsg); });
    FReceiver.On<UmExcelDownloadFinished>([this](UmExcelDownloadFinished &AMsg) {
        // Only the control that asked hears the answer; a control that is gone hears nothing.
        if (FFrameCompletedOrdersMain != nullptr
            && FFrameCompletedOrdersMain->DownloadExcel()->Handle() == AMsg.RequestedHandle)
            FFrameCompletedOrdersMain->DownloadExcel()->ExcelDownloadFinished(AMsg);
    });
}

TLResult TFrmMain::ShowCompletedOrderMenu(int APageIndex)
{
    if (FTerminating || !CurrentUser()->CurrentStore())
        return 0;
    if (FFrameCompletedOrdersMain == nullptr) {
        FFrameCompletedOrdersMain = TFrameCompletedOrdersMain::Attach(
            FPanelContentArea, static_cast<std::uintptr_t>(winId()));
        FFrameCompletedOrdersMain->hide();
    }
    if (ShowMainPage(FFrameCompletedOrdersMain) == 0)
        return 0;
    if (FFrameLeftMenu != nullptr)
        FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtCompletedOrder);
    FFrameCompletedOrdersMain->RefreshOrders(APageIndex);
    return 1;
}

void TFrmMain::ShowDetailSales(const TDetailSalesParams &AParams)
{
    if (FTerminating || !CurrentUser()->CurrentStore())
        return;
    if (FFrameDetailSalesMain == nullptr) {
        FFrameTitleBarFinishedOrderStat = TFrameTitleBarFinishedOrderStat::Attach(
            FPanelTitleBarArea, static_cast<std::uintptr_t>(winId()));
        FFrameTitleBarFinishedOrderStat->hide();
        FFrameDetailSalesMain = TFrameDetailSalesMain::Attach(FPanelContentArea);
        FFrameDetailSalesMain->hide();
    }
    PushPage(nullptr, FFrameTitleBarFinishedOrderStat, FFrameDetailSalesMain);
    FFrameDetailSalesMain->RefreshFrame(AParams.Stat, AParams.ToDate, AParams.FromDate);
}

TLResult TFrmMain::ShowStoreDepositMenu(TDateTime ADay)
{
    if (FTerminating || !CurrentUser()->CurrentStore())
        return 0;
    if (FFrameContentDepositHistories == nullptr) {
        FFrameContentDepositHistories = TFrameContentDepositHistories::Attach(FPanelContentArea);
        FFrameContentDepositHistories->hide();
    }
    if (ShowMainPage(FFrameContentDepositHistories) == 0)
        return 0;
    if (FFrameLeftMenu != nullptr)
        FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtStoreDeposit);
    // An alarm's day: that one day on fresh filters.
    if (ADay != 0) {
        FFrameContentDepositHistories->InitializeFilters();
        FFrameContentDepositHistories->ChangeSearchPeriod(ADay, ADay);
    }
    FFrameContentDepositHistories->RefreshDropDownDeliveryAgency();
    FFrameContentDepositHistories->RefreshContents(-1);
    FFrameContentDepositHistories->RefreshTotalDeposit();
    UmRefreshLeftMenu refresh;
    WindowMessages::Send(refresh);
    return 1;
}
