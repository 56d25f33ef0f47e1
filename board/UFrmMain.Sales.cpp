// The main window's completed-orders page, its sales page and the Excel download's answer to
// the control that asked.

#include "UFrmMain.h"

#include "UDataAccess.CurlClients.h"
#include "UFrameCompletedOrdersMain.h"
#include "UFrameContentDepositHistories.h"
#include "UFrameDetailSalesMain.h"
#include "UFrameDownloadExcel.h"
#include "UFrameLeftMenu.h"
#include "UFrameStacks.h"
#include "UFrmDownloadSurtax.h"
#include "UFrmPopupMessage.h"
#include "UHandOvers.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UMonotonicClocks.h"
#include "UStores.h"
#include "USurtaxes.h"
#include "UUsers.h"
#include "UWebAddresses.h"
#include "UWindowMessageQueue.h"
#include "UWorkbookFiles.h"

#include <QDir>

void TFrmMain::RegisterSalesMessages()
{
    FReceiver.On<UmShowCompletedOrderMenu>(
        [this](UmShowCompletedOrderMenu &AMsg) { return ShowCompletedOrderMenu(AMsg.Index); });
    FReceiver.On<UmShowStoreDepositMenu>(
        [this](UmShowStoreDepositMenu &AMsg) { return ShowStoreDepositMenu(AMsg.Day); });
    FReceiver.On<UmShowDetailSales>([this](UmShowDetailSales &AMsg) { ShowDetailSales(AMsg); });
    FReceiver.On<UmSetDownloadFile>([this](UmSetDownloadFile &AMsg) {
        FExcelDownloads.Set(AMsg, MonotonicNowMs());
        // The file announced before the reply that named it was read.
        if (!FExcelDownloads.AwaitsFileName())
            if (const std::optional<TDownloadExcelParams> early =
                    FExcelDownloads.TakeEarly(MonotonicNowMs(), TExcelDownloads::ConfiguredHosts()))
                DownloadExcel(*early);
    });
    FReceiver.On<UmAbortDownload>([this](UmAbortDownload &) { FExcelDownloads.Clear(); });
    FReceiver.On<UmDownloadExcel>([this](UmDownloadExcel &AMsg) { DownloadExcel(AMsg); });
    FReceiver.On<UmShowSurtaxDownload>([this](UmShowSurtaxDownload &) { ShowSurtaxDownload(); });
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

void TFrmMain::ShowSurtaxDownload()
{
    if (FTerminating)
        return;
    if (TFrmDownloadSurtax::Execute() || Surtaxes()->IsValidPeriod())
        return;
    // The period has ended meanwhile: the store is entered again, which reads the periods anew
    // and hides the VAT button.
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return;
    UmChangeCurrentStore change;
    static_cast<TCurrentStoreParams &>(change) = StoreReentryParams(store->GetStoreId());
    change.KeepsStoreOnFailure = true;
    WindowMessages::Send(change);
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
    // The left menu's balances are read again with the history beside them.
    UmRefreshLeftMenu refresh;
    refresh.RefreshDeliveryCondition = false;
    refresh.RefreshStoreDeposit = true;
    WindowMessages::Send(refresh);
    return 1;
}

// ---- The Excel download ----------------------------------------------------------------------

namespace {

// The prepared file's size limit: a month of orders is well below it.
constexpr qint64 kExcelMaxBytes = 64 * 1024 * 1024;

} // namespace

void TFrmMain::TellExcelRequester(std::uintptr_t AHandle, const QString &AFileName)
{
    UmExcelDownloadFinished finished;
    finished.DownloadFileName = AFileName;
    finished.RequestedHandle = AHandle;
    WindowMessages::Send(finished);
}

void TFrmMain::GiveUpExcelDownload()
{
    const bool pending = FExcelDownloads.IsPending();
    const std::uintptr_t handle = FExcelDownloads.RequestedHandle();
    const QString name = FExcelDownloads.FileName();
    FExcelDownloads.Clear();
    // The control that asked stops waiting, without a failure to tell.
    if (pending)
        TellExcelRequester(handle, name);
}

void TFrmMain::ExcelDownloadFailed(std::uintptr_t AHandle, const QString &AFileName)
{
    TellExcelRequester(AHandle, AFileName);
    FExcelDownloads.Clear();
    TFrmPopupMessage::ShowPopup(
        this, nullptr,
        LocaleText(QStringLiteral("text.Orders.CompletedOrders.TitleDownloadExcelFailed")),
        LocaleText(QStringLiteral("text.Orders.CompletedOrders.DescDownloadExcelFailed")),
        TPopupMsgType::pmtInfo);
}

void TFrmMain::DownloadExcel(const TDownloadExcelParams &AParams)
{
    if (FTerminating)
        return;
    if (FExcelDownloads.AwaitsFileName()) {
        // The request's reply is still on its way: this may be its file.
        FExcelDownloads.KeepEarly(AParams);
        LoggerHandler().Info(QStringLiteral("EXCEL_DOWNLOAD_KEPT"),
                             QStringLiteral("announced before the request's reply was read"));
        return;
    }
    using TCheck = TExcelDownloads::TCheck;
    const TCheck check =
        FExcelDownloads.Check(AParams, MonotonicNowMs(), TExcelDownloads::ConfiguredHosts());
    const std::uintptr_t handle = FExcelDownloads.RequestedHandle();
    const QString name = FExcelDownloads.FileName();
    switch (check) {
    case TCheck::ecNothingPending:
    case TCheck::ecOtherFile:
        // Another PC's request, or one given up here: not ours to fetch.
        LoggerHandler().Info(QStringLiteral("EXCEL_DOWNLOAD_IGNORED"),
                             QStringLiteral("an announced file that is not awaited"));
        return;
    case TCheck::ecExpired:
        LoggerHandler().Info(QStringLiteral("EXCEL_DOWNLOAD_IGNORED"),
                             QStringLiteral("announced after the request expired"));
        FExcelDownloads.Clear();
        return;
    case TCheck::ecNotHttps:
    case TCheck::ecOtherHost:
        // Fetched only over verified TLS from the program's own hosts.
        LoggerHandler().Warn(
            QStringLiteral("EXCEL_DOWNLOAD_REFUSED"),
            QStringLiteral("not a https address of the program's hosts: ")
                + QUrl(AParams.URL)
                      .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveUserInfo)
                      .toString());
        ExcelDownloadFailed(handle, name);
        return;
    case TCheck::ecAccepted:
        break;
    }
    THttpRequest request;
    request.Method = THttpMethod::hmGet;
    request.Url = QUrl(AParams.URL, QUrl::StrictMode).toEncoded();
    request.MaxReplyBytes = kExcelMaxBytes;
    request.Timeouts = THttpTimeouts{10000, 120000};
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TCurlClient::PerformAsync(
        std::move(request), [this, alive, handle, name](THttpResponse &&AResponse) {
            TExcelFetch fetch{handle, name, AResponse.StatusCode, std::move(AResponse.Body),
                              AResponse.ErrorText};
            HandOverPool().Run(
                alive, [fetch = std::move(fetch)] { return fetch; },
                [this](TExcelFetch AFetch) { ExcelFetched(AFetch); },
                [this, handle, name](const TWorkError &) { ExcelDownloadFailed(handle, name); });
        });
}

void TFrmMain::ExcelFetched(const TExcelFetch &AFetch)
{
    // Only the pending request's file; a new request or a stop meanwhile drops this one.
    if (FTerminating || FExcelDownloads.FileName() != AFetch.FileName
        || FExcelDownloads.RequestedHandle() != AFetch.Handle)
        return;
    // A redirect is no file: only a 2xx answer counts.
    if (AFetch.StatusCode < 200 || AFetch.StatusCode >= 300) {
        LoggerHandler().Warn(
            QStringLiteral("EXCEL_DOWNLOAD_FAILED"),
            QStringLiteral("status %1 %2").arg(AFetch.StatusCode).arg(AFetch.ErrorText));
        ExcelDownloadFailed(AFetch.Handle, AFetch.FileName);
        return;
    }
    TellExcelRequester(AFetch.Handle, AFetch.FileName);
    FExcelDownloads.Clear();
    const QString path =
        AskWorkbookPath(this, "dlgSaveExcel", TExcelDownloads::SaveName(AFetch.FileName));
    if (path.isEmpty())
        return;
    QString error;
    if (!WriteWorkbook(path, AFetch.Body, error)) {
        LoggerHandler().Warn(QStringLiteral("EXCEL_DOWNLOAD_FAILED"),
                             QStringLiteral("not saved: ") + error);
        ExcelDownloadFailed(AFetch.Handle, AFetch.FileName);
        return;
    }
    // Only a workbook is handed to the desktop: a name chosen under "All Files" is only saved.
    if (TExcelDownloads::IsWorkbookPath(path))
        OpenLocalFile(path);
}
