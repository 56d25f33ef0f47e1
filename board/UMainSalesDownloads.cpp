#include "UMainSalesDownloads.h"

#include "UDataAccess.CurlClients.h"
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

#include <QUrl>

#include <optional>
#include <utility>

namespace {

// The prepared file's size limit: a month of orders is well below it.
constexpr qint64 kExcelMaxBytes = 64 * 1024 * 1024;

// Only the control that asked hears the answer (the main window hands it on).
void TellExcelRequester(std::uintptr_t AHandle, const QString &AFileName)
{
    UmExcelDownloadFinished finished;
    finished.DownloadFileName = AFileName;
    finished.RequestedHandle = AHandle;
    WindowMessages::Send(finished);
}

} // namespace

TMainSalesDownloads::TMainSalesDownloads(THost AHost) : FHost(std::move(AHost)) {}

bool TMainSalesDownloads::IsTerminating() const
{
    return FHost.IsTerminating && FHost.IsTerminating();
}

void TMainSalesDownloads::Expect(const TDownloadExcelParams &AParams)
{
    FExcelDownloads.Set(AParams, MonotonicNowMs());
    // The file announced before the reply that named it was read.
    if (!FExcelDownloads.AwaitsFileName())
        if (const std::optional<TDownloadExcelParams> early =
                FExcelDownloads.TakeEarly(MonotonicNowMs(), TExcelDownloads::ConfiguredHosts()))
            Download(*early);
}

void TMainSalesDownloads::Abort()
{
    FExcelDownloads.Clear();
}

void TMainSalesDownloads::GiveUp()
{
    const bool pending = FExcelDownloads.IsPending();
    const std::uintptr_t handle = FExcelDownloads.RequestedHandle();
    const QString name = FExcelDownloads.FileName();
    FExcelDownloads.Clear();
    // The control that asked stops waiting, without a failure to tell.
    if (pending)
        TellExcelRequester(handle, name);
}

void TMainSalesDownloads::Failed(std::uintptr_t AHandle, const QString &AFileName)
{
    TellExcelRequester(AHandle, AFileName);
    FExcelDownloads.Clear();
    TFrmPopupMessage::ShowPopup(
        FHost.Window, nullptr,
        LocaleText(QStringLiteral("text.Orders.CompletedOrders.TitleDownloadExcelFailed")),
        LocaleText(QStringLiteral("text.Orders.CompletedOrders.DescDownloadExcelFailed")),
        TPopupMsgType::pmtInfo);
}

void TMainSalesDownloads::Download(const TDownloadExcelParams &AParams)
{
    if (IsTerminating())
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
        Failed(handle, name);
        return;
    case TCheck::ecAccepted:
        break;
    }
    THttpRequest request;
    request.Method = THttpMethod::hmGet;
    request.Url = QUrl(AParams.URL, QUrl::StrictMode).toEncoded();
    request.MaxReplyBytes = kExcelMaxBytes;
    request.Timeouts = THttpTimeouts{10000, 120000};
    const TLifetimeToken alive = FLifetime.Token();
    TCurlClient::PerformAsync(
        std::move(request), [this, alive, handle, name](THttpResponse &&AResponse) {
            TExcelFetch fetch{handle, name, AResponse.StatusCode, std::move(AResponse.Body),
                              AResponse.ErrorText};
            HandOverPool().Run(
                alive, [fetch = std::move(fetch)] { return fetch; },
                [this](TExcelFetch AFetch) { Fetched(AFetch); },
                [this, handle, name](const TWorkError &) { Failed(handle, name); });
        });
}

void TMainSalesDownloads::Fetched(const TExcelFetch &AFetch)
{
    // Only the pending request's file; a new request or a stop meanwhile drops this one.
    if (IsTerminating() || FExcelDownloads.FileName() != AFetch.FileName
        || FExcelDownloads.RequestedHandle() != AFetch.Handle)
        return;
    // A redirect is no file: only a 2xx answer counts.
    if (AFetch.StatusCode < 200 || AFetch.StatusCode >= 300) {
        LoggerHandler().Warn(
            QStringLiteral("EXCEL_DOWNLOAD_FAILED"),
            QStringLiteral("status %1 %2").arg(AFetch.StatusCode).arg(AFetch.ErrorText));
        Failed(AFetch.Handle, AFetch.FileName);
        return;
    }
    TellExcelRequester(AFetch.Handle, AFetch.FileName);
    FExcelDownloads.Clear();
    const QString path =
        AskWorkbookPath(FHost.Window, "dlgSaveExcel", TExcelDownloads::SaveName(AFetch.FileName));
    if (path.isEmpty())
        return;
    QString error;
    if (!WriteWorkbook(path, AFetch.Body, error)) {
        LoggerHandler().Warn(QStringLiteral("EXCEL_DOWNLOAD_FAILED"),
                             QStringLiteral("not saved: ") + error);
        Failed(AFetch.Handle, AFetch.FileName);
        return;
    }
    // Only a workbook is handed to the desktop: a name chosen under "All Files" is only saved.
    if (TExcelDownloads::IsWorkbookPath(path))
        OpenLocalFile(path);
}

void TMainSalesDownloads::ShowSurtaxDownload()
{
    if (IsTerminating())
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
