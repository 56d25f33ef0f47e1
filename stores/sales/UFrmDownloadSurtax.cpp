/*
 * Fetches the current store's VAT report files and has the staff save them as workbooks.
 * actDownloadNowExecute fills FDownloads and starts one request per entry; Fetched stores each
 * answer under its index and counts it in FAnswers. The last answer leads to Evaluate, which
 * either reports a failure or goes on to SaveFiles. FDownloading locks both buttons from the click
 * until the outcome is known, so each path that ends an attempt has to release it. Errors worth
 * another try stay in the popup's error panel, others close it.
 */
#include "UFrmDownloadSurtax.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDeliveryAgencyStores.h"
#include "UExcelDownloads.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFrmPopupMessage.h"
#include "UHandOvers.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UStores.h"
#include "USurtaxes.h"
#include "UUsers.h"
#include "UWebAddresses.h"
#include "UWorkbookFiles.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <utility>

namespace {

// The design size at 96 DPI; the popup base scales it with the program's forms.
constexpr int kSurtaxWidth = 480;
constexpr int kSurtaxSide = 24;
constexpr int kSurtaxTitleTop = 36;
constexpr int kSurtaxTitleHeight = 32;
// Each top builds on the one above: texts at 36 + 32 + 16 = 84, error panel at 84 + 3 * 24 + 16 =
// 172, buttons at 172 + 44 + 16 = 232, full height 232 + 56 + 24 = 312. The 3 is the number of
// description lines made in the constructor.
constexpr int kSurtaxDescTop = kSurtaxTitleTop + kSurtaxTitleHeight + 16;
constexpr int kSurtaxDescHeight = 24;
constexpr int kSurtaxErrorTop = kSurtaxDescTop + 3 * kSurtaxDescHeight + 16;
constexpr int kSurtaxErrorHeight = 44;
constexpr int kSurtaxButtonTop = kSurtaxErrorTop + kSurtaxErrorHeight + 16;
constexpr int kSurtaxButtonHeight = 56;
constexpr int kSurtaxHeight = kSurtaxButtonTop + kSurtaxButtonHeight + kSurtaxSide;
constexpr int kSurtaxButtonGap = 8;

// A report period's file is a few hundred kilobytes.
constexpr qint64 kSurtaxMaxBytes = 32 * 1024 * 1024;

// The reports are looked up under this agency id; a store without an agency store for it has no
// files to fetch.
const QString kSurtaxAgencyId = QStringLiteral("marvento");

// The report files lie at addresses that hand them to anyone who names them: a failure is
// logged by the file's number and the host's answer, never by its address.
void LogSurtaxFailure(const QString &AMessage, nlohmann::ordered_json AData = nullptr)
{
    LoggerHandler().Warn(QStringLiteral("DOWNLOAD_SURTAX_FAILED"), AMessage, std::move(AData));
}

void ShowSurtaxFailure(const QString &ADescKey)
{
    TFrmPopupMessage::ShowPopup(
        TFendixFormBase::MainForm(), nullptr,
        LocaleText(QStringLiteral("text.Commons.surtax.titleFailDownloadSurtax")),
        LocaleText(ADescKey), TPopupMsgType::pmtInfo);
}

} // namespace

TFrmDownloadSurtax::TFrmDownloadSurtax(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmDownloadSurtax"));
    panelMain = AddPopupPanel(this, kSurtaxWidth, kSurtaxHeight);
    constexpr int inner = kSurtaxWidth - 2 * kSurtaxSide;
    lblTitle = AddPopupLabel(panelMain, "lblTitle", QStringLiteral("labels-h1"),
                             QStringLiteral("text.Commons.surtax.titleSurtax"),
                             QRect(kSurtaxSide, kSurtaxTitleTop, inner, kSurtaxTitleHeight),
                             TAlignment::taCenter, false, this);
    const char *const descNames[] = {"lblDesc01", "lblDesc02", "lblDesc03"};
    // The index drives name, key and place together: i = 2 gives lblDesc03, the key ending in
    // descSurtax03 and the top 84 + 2 * 24 = 132.
    for (int i = 0; i < 3; ++i)
        AddPopupLabel(
            panelMain, descNames[i], QStringLiteral("labels-body1-regular-black"),
            QStringLiteral("text.Commons.surtax.descSurtax0%1").arg(i + 1),
            QRect(kSurtaxSide, kSurtaxDescTop + i * kSurtaxDescHeight, inner, kSurtaxDescHeight),
            TAlignment::taCenter, false, this);
    panelError = new TFendixPanel(panelMain);
    panelError->setObjectName(QStringLiteral("panelError"));
    panelError->SetStyleId(QStringLiteral("panels-rounded-light-grey"));
    panelError->setGeometry(kSurtaxSide, kSurtaxErrorTop, inner, kSurtaxErrorHeight);
    lblError = AddPopupLabel(panelError, "lblError", QStringLiteral("labels-captions-regular-red"),
                             QString(), QRect(12, 0, inner - 24, kSurtaxErrorHeight));
    // Its room is part of the fixed height, so showing an error later moves nothing.
    panelError->hide();
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panelMain, QRect(kSurtaxSide, kSurtaxButtonTop, inner, kSurtaxButtonHeight),
        kSurtaxButtonGap, "btnDownloadLater", QStringLiteral("text.Commons.surtax.doNextTime"),
        "btnDownloadNow", QStringLiteral("text.Commons.surtax.downloadSurtax"));
    btnDownloadLater = buttons.Second;
    btnDownloadNow = buttons.Main;
    connect(btnDownloadLater, &TFendixControl::Clicked, this, [this] {
        if (!FDownloading)
            SetModalResult(ModalResults::mrCancel);
    });
    connect(btnDownloadNow, &TFendixControl::Clicked, this, [this] { actDownloadNowExecute(); });
}

bool TFrmDownloadSurtax::Execute()
{
    return TFendixPopupForm::Execute<TFrmDownloadSurtax>(MainForm(), nullptr);
}

// The flag and the buttons change together; the click handlers test the flag as well, so a click
// that still arrives during a download does nothing.
void TFrmDownloadSurtax::SetDownloading(bool ADownloading)
{
    FDownloading = ADownloading;
    btnDownloadNow->setEnabled(!ADownloading);
    btnDownloadLater->setEnabled(!ADownloading);
}

// Leaves the popup open. The next attempt hides the panel again before it starts.
void TFrmDownloadSurtax::ShowError(const QString &ALocaleKey)
{
    lblError->SetText(LocaleText(ALocaleKey));
    panelError->show();
}

void TFrmDownloadSurtax::actDownloadNowExecute()
{
    if (FDownloading)
        return;
    // Locked before the checks, so each early return below has to unlock or the popup could no
    // longer be left by its buttons.
    SetDownloading(true);
    panelError->hide();
    if (!Surtaxes()->IsValidPeriod()) {
        ShowError(QStringLiteral("text.Commons.surtax.errorInvalidPeriod"));
        SetDownloading(false);
        return;
    }
    // Only the current store's own agency store: the host hands a file to anyone who names it.
    const TStore *store = CurrentUser()->CurrentStore();
    const TDeliveryAgencyStore *agencyStore =
        store ? store->DeliveryAgencyStores().GetDeliveryAgencyStore(kSurtaxAgencyId) : nullptr;
    const QString base = ServerEndpoint(QStringLiteral("download-surtax-url"));
    // A new attempt starts from nothing: results, bodies and paths of an earlier one are dropped
    // and all files are fetched again.
    FDownloads.Clear();
    FAnswers = 0;
    if (agencyStore != nullptr)
        for (int i = 1; i <= SurtaxDownloads::kFileCount; ++i) {
            // File numbers run from 1, while the entries they land in are indexed from 0.
            TSurtaxDownloadData &data = FDownloads.Add();
            data.Url = SurtaxDownloads::FileUrl(base, agencyStore->GetDeliveryAgencyStoreId(), i);
            data.FileName = SurtaxDownloads::FileName(store->GetName(), i);
        }
    // Looking at the first address is enough, as all of them are built from the same base and
    // store id. A store without an agency store ends here too, but without a log entry.
    if (FDownloads.Count() == 0 || FDownloads.GetData(0)->Url.isEmpty()) {
        if (agencyStore != nullptr)
            LogSurtaxFailure(QStringLiteral("no https address for the VAT report files"));
        FDownloads.Clear();
        SetDownloading(false);
        return;
    }
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    for (int i = 0; i < FDownloads.Count(); ++i) {
        THttpRequest request;
        request.Method = THttpMethod::hmGet;
        request.Url = QUrl(FDownloads.GetData(i)->Url, QUrl::StrictMode).toEncoded();
        // Caps one reply at 32 * 1024 * 1024 = 33554432 bytes, far above the expected size.
        request.MaxReplyBytes = kSurtaxMaxBytes;
        request.Timeouts = THttpTimeouts{10000, 60000};
        request.IsFreshConnection = true;
        // The index travels with the request because answers may come in any order.
        TCurlClient::PerformAsync(std::move(request), [this, alive, i](THttpResponse &&AResponse) {
            TFetch fetch{i, AResponse.StatusCode, std::move(AResponse.Body), AResponse.ErrorText};
            // The work step merely returns the fetch; the pool is used to hand it over to Fetched
            // under the lifetime token. The error branch calls Fetched as well, since an answer
            // that went uncounted would leave the popup locked.
            HandOverPool().Run(
                alive, [fetch = std::move(fetch)] { return fetch; },
                [this](TFetch AFetch) { Fetched(AFetch); },
                [this, i](const TWorkError &) { Fetched(TFetch{i}); });
        });
    }
}

// An index without an entry is dropped before it is counted. Other answers count whether they
// succeeded or not.
void TFrmDownloadSurtax::Fetched(const TFetch &AFetch)
{
    TSurtaxDownloadData *data = FDownloads.GetData(AFetch.Index);
    if (data == nullptr)
        return;
    data->Result = SurtaxDownloads::ResultOfStatus(AFetch.StatusCode);
    // Only a successful answer keeps its body, so the text of an error page is never offered for
    // saving.
    if (data->Result == TSurtaxDownloadResult::sdrSucceed)
        data->Body = AFetch.Body;
    else
        LogSurtaxFailure(QStringLiteral("failed to download surtax excel file %1. status %2 %3")
                             .arg(AFetch.Index + 1)
                             .arg(AFetch.StatusCode)
                             .arg(AFetch.ErrorText),
                         {{"file", AFetch.Index + 1}, {"status", AFetch.StatusCode}});
    // With two files the first answer makes this 1 and nothing follows; the second makes it 2 and
    // starts the evaluation once.
    if (++FAnswers == FDownloads.Count())
        Evaluate();
}

// Decides on all answers together. Files not found and other errors show a message and close the
// popup with mrCancel, while a server error keeps it open for another try.
void TFrmDownloadSurtax::Evaluate()
{
    using SurtaxDownloads::TOutcome;
    switch (SurtaxDownloads::AfterDownload(FDownloads)) {
    case TOutcome::soNotFound:
        SetDownloading(false);
        ShowSurtaxFailure(QStringLiteral("text.Commons.surtax.descFailDownloadSurtax"));
        SetModalResult(ModalResults::mrCancel);
        return;
    case TOutcome::soServerError:
        ShowError(QStringLiteral("text.Commons.surtax.errorServerError"));
        SetDownloading(false);
        return;
    case TOutcome::soOtherError:
        SetDownloading(false);
        ShowSurtaxFailure(QStringLiteral("text.Commons.surtax.descExceptionDownloadSurtax"));
        SetModalResult(ModalResults::mrCancel);
        return;
    default:
        break;
    }
    // The buttons are still locked here and stay so while the save dialogs are open; SaveFiles
    // releases them.
    SaveFiles();
}

// Asks for a place for each fetched file in turn, then judges the results together. Result is
// overwritten on the way, so after the loop sdrSucceed means saved and not just fetched.
void TFrmDownloadSurtax::SaveFiles()
{
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The second file is offered in the folder the first was saved in.
    QString folder;
    for (int i = 0; i < FDownloads.Count() && alive.IsAlive(); ++i) {
        TSurtaxDownloadData &data = *FDownloads.GetData(i);
        if (data.Result != TSurtaxDownloadResult::sdrSucceed)
            continue;
        const QString path = AskWorkbookPath(
            this, "dlgSaveSurtax",
            folder.isEmpty() ? data.FileName : QDir(folder).filePath(data.FileName));
        // The popup may have gone while the path was being asked for; data points into its
        // FDownloads, so nothing may be written before this test.
        if (!alive.IsAlive())
            return;
        data.FullPath = path;
        if (data.FullPath.isEmpty()) {
            // An empty path means the staff cancelled. That gives up this file only, and the loop
            // goes on to the next.
            data.Result = TSurtaxDownloadResult::sdrFileSaveCanceled;
            continue;
        }
        QString error;
        if (!WriteWorkbook(data.FullPath, data.Body, error)) {
            data.Result = TSurtaxDownloadResult::sdrFileSaveError;
            LogSurtaxFailure(QStringLiteral("Surtax xlsx file save failed. ") + error);
        } else {
            // Only a written file sets the folder: after a save to D:/reports/a.xlsx the next name
            // is offered in D:/reports. A cancelled or failed save leaves the suggestion as it
            // was.
            folder = QFileInfo(data.FullPath).absolutePath();
        }
    }
    if (!alive.IsAlive())
        return;
    // Unlocked before the results are judged, because the two error cases keep the popup open and
    // the staff need its buttons to try again or leave.
    SetDownloading(false);
    using SurtaxDownloads::TOutcome;
    switch (SurtaxDownloads::AfterSave(FDownloads)) {
    case TOutcome::soAlreadyOpened:
        ShowError(QStringLiteral("text.Commons.surtax.errorFailSaveFileAnotherAppOpened"));
        return;
    case TOutcome::soSaveError:
        ShowError(QStringLiteral("text.Commons.surtax.errorFailSaveFile"));
        return;
    default:
        break;
    }
    // Runs after all the dialogs, so no opened workbook gets in the way of a save question.
    // Cancelled files no longer have sdrSucceed and are passed over.
    for (int i = 0; i < FDownloads.Count(); ++i) {
        const TSurtaxDownloadData &data = *FDownloads.GetData(i);
        // Only a workbook goes to the desktop: a name chosen under "All Files" is only saved.
        if (data.Result == TSurtaxDownloadResult::sdrSucceed
            && TExcelDownloads::IsWorkbookPath(data.FullPath))
            OpenLocalFile(data.FullPath);
    }
    SetModalResult(ModalResults::mrOk);
}
