/*
 * Runs the update check and the installer download behind one small modal window. The first
 * showEvent starts the check; CheckEnded either finishes or goes on to StartDownload,
 * InstallerDownloaded starts the saved installer, and DownloadEnded turns the outcome into a popup
 * or a modal result. FPhase records how far this has come and decides whether Esc, the button and
 * a close have any effect. FProgress is shared with the download: its byte counts are read on a
 * timer, and its Abort flag carries the cancel the other way. Each path ends in Finish, which must
 * set the phase before the result.
 */
#include "UFrmDownloadUpdates.h"

#include "UFendixButtons.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScreens.h"
#include "UFrmPopupMessage.h"
#include "UHandOvers.h"
#include "ULoggers.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QKeyEvent>

#include <algorithm>

namespace {

// The design size at 96 DPI; the form base scales it with the program's forms.
constexpr int kWindowWidth = 208;
constexpr int kWindowHeight = 106;
constexpr int kInnerSide = 16;
constexpr int kBarHeight = 6;

constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * 1024;

QString ByteCountText(qint64 ABytes)
{
    // Numbers in the C locale: "12.3 MB", never "12,3 MB".
    if (ABytes >= kMiB)
        return QString::number(static_cast<double>(ABytes) / kMiB, 'f', 1) + QStringLiteral(" MB");
    // Rounded up, so a single byte already reads "1 KB" and only zero reads "0 KB". One byte below
    // a MiB gives "1024 KB".
    return QString::number((ABytes + kKiB - 1) / kKiB) + QStringLiteral(" KB");
}

} // namespace

TFrmDownloadUpdates::TFrmDownloadUpdates(TUpdateHandler AHandler, QString ADestFolder,
                                         TOptions AOptions)
    : TFendixFormBase(nullptr), FHandler(std::move(AHandler)), FDestFolder(std::move(ADestFolder)),
      FOptions(std::move(AOptions))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("업데이트 알림"));
    resize(kWindowWidth, kWindowHeight);

    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-outlined"));
    panelMain->setGeometry(0, 0, kWindowWidth, kWindowHeight);

    lblStatus = new TFendixLabel(panelMain);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->SetStyleId(QStringLiteral("labels-body2-medium-black"));
    lblStatus->SetAlignment(TAlignment::taCenter);
    lblStatus->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblStatus->SetTextLocaleId(QStringLiteral("text.Commons.CheckForUpdates"));
    // Alone in the middle while checking; above the progress while downloading.
    lblStatus->setGeometry(8, 12, kWindowWidth - 16, kWindowHeight - 24);

    panelProgressTrack = new TFendixPanel(panelMain);
    panelProgressTrack->setObjectName(QStringLiteral("panelProgressTrack"));
    panelProgressTrack->SetStyleId(QStringLiteral("panels-rounded-light-grey"));
    panelProgressTrack->setGeometry(kInnerSide, 44, kWindowWidth - 2 * kInnerSide, kBarHeight);
    // A child of the track, so its position and width count from the track's left edge;
    // ShowProgress widens it from 0.
    panelProgressFill = new TFendixPanel(panelProgressTrack);
    panelProgressFill->setObjectName(QStringLiteral("panelProgressFill"));
    panelProgressFill->SetStyleId(QStringLiteral("panels-toast-green"));
    panelProgressFill->setGeometry(0, 0, 0, kBarHeight);

    lblProgress = new TFendixLabel(panelMain);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->SetStyleId(QStringLiteral("labels-captions-regular-grey"));
    lblProgress->SetAlignment(TAlignment::taCenter);
    lblProgress->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblProgress->setGeometry(8, 54, kWindowWidth - 16, 18);

    btnCancel = new TFendixButton(panelMain);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->SetStyleId(QStringLiteral("buttons-outlined-small-normal"));
    btnCancel->SetTextLocaleId(QStringLiteral("text.Commons.Cancel"));
    btnCancel->setGeometry((kWindowWidth - 88) / 2, 76, 88, 24);
    connect(btnCancel, &TFendixControl::Clicked, this, [this] { Cancel(); });

    // Only a running download has progress and can be cancelled.
    panelProgressTrack->hide();
    lblProgress->hide();
    btnCancel->hide();

    // At least 1 ms: a QTimer with interval 0 fires on every pass of the event loop.
    tmrProgress.setInterval(std::max(1, FOptions.ProgressIntervalMs));
    connect(&tmrProgress, &QTimer::timeout, this, [this] { ShowProgress(); });
}

// FProgress is null until a download starts. The shared pointer lets the flag outlive this window
// for as long as the download holds it.
TFrmDownloadUpdates::~TFrmDownloadUpdates()
{
    // A download still running ends on its worker; nobody waits for its answer any more.
    if (FProgress)
        FProgress->Abort.store(true);
}

int TFrmDownloadUpdates::Execute(const TUpdateHandler &AHandler, const QString &ADestFolder,
                                 const TOptions &AOptions)
{
    std::unique_ptr<TFrmDownloadUpdates> form(
        CreateForm<TFrmDownloadUpdates>(AHandler, ADestFolder, AOptions));
    return form->ShowModal();
}

// Usable only after CheckEnded has stored FCheck, since the file name comes from the check's
// answer.
QString TFrmDownloadUpdates::DestPath() const
{
    return QDir(FDestFolder).filePath(FCheck.InstallerName);
}

QString TFrmDownloadUpdates::Text(const char *AKey) const
{
    return KitHost().LocaleText(QString::fromLatin1(AKey));
}

void TFrmDownloadUpdates::showEvent(QShowEvent *AEvent)
{
    TFendixFormBase::showEvent(AEvent);
    // A window can be shown more than once; only the first show may start the check.
    if (FPhase != TPhase::phIdle)
        return;
    // It has no owner to stand over: centred on the program's monitor, and so is the notice the
    // check may show over it.
    CentreOnProgramMonitor(this, KitHost().MonitorIndex());
    StartCheck();
}

void TFrmDownloadUpdates::keyPressEvent(QKeyEvent *AEvent)
{
    // Esc is taken here in every phase and not passed to the base class, so it cannot end the
    // window by itself. Cancel ignores it unless a download is running.
    if (AEvent->key() == Qt::Key_Escape) {
        AEvent->accept();
        Cancel();
        return;
    }
    TFendixFormBase::keyPressEvent(AEvent);
}

void TFrmDownloadUpdates::closeEvent(QCloseEvent *AEvent)
{
    // The window ends with its result only: a close from outside would start the program
    // without its check or leave a download running unseen.
    if (FPhase != TPhase::phEnded) {
        AEvent->ignore();
        return;
    }
    TFendixFormBase::closeEvent(AEvent);
}

void TFrmDownloadUpdates::StartCheck()
{
    FPhase = TPhase::phChecking;
    lblStatus->SetText(Text("text.Commons.CheckForUpdates"));
    FHandler.CheckUpdatesAsync(TLifetimeToken::Of(this),
                               [this](const TUpdateCheck &ACheck) { CheckEnded(ACheck); });
}

void TFrmDownloadUpdates::CheckEnded(const TUpdateCheck &ACheck)
{
    // Kept before anything else, because DestPath, the download and the installer's start all read
    // it later.
    FCheck = ACheck;
    // An empty message means there is nothing to tell, and the window ends without a popup. Both
    // cases give mrOk, so a check that failed does not stop the program from starting.
    if (!ACheck.NeedUpdate) {
        if (!ACheck.Message.isEmpty())
            TFrmPopupMessage::ShowPopup(this, nullptr, Text("text.Commons.TitleUpdateNotice"),
                                        ACheck.Message, TPopupMsgType::pmtInfo);
        Finish(ModalResults::mrOk);
        return;
    }
    StartDownload();
}

void TFrmDownloadUpdates::StartDownload()
{
    FPhase = TPhase::phDownloading;
    lblStatus->SetText(Text("text.Commons.DownloadingUpdates"));
    const double scale = ScaleFactorOf(this);
    // The label filled the window during the check and would cover the bar. Its size on screen is
    // scaled already, so the design height of 24 is scaled by hand: 36 at a factor of 1.5.
    lblStatus->resize(lblStatus->width(), KitRound(24 * scale));
    // Needed before ShowProgress, which does nothing without it, and made anew so that no old
    // counts or cancel carry over. The call below fills in the bar and the text before they become
    // visible.
    FProgress = std::make_shared<TUpdateHandler::TDownloadProgress>();
    ShowProgress();
    panelProgressTrack->show();
    lblProgress->show();
    btnCancel->show();
    btnCancel->setEnabled(true);
    tmrProgress.start();
    FHandler.DownloadInstallerAsync(
        TLifetimeToken::Of(this), FCheck, DestPath(), FProgress,
        [this](TUpdateHandler::TInstallResult AResult) { InstallerDownloaded(AResult); },
        [this](const TWorkError &AError) { WorkFailed(AError); });
}

void TFrmDownloadUpdates::InstallerDownloaded(TUpdateHandler::TInstallResult AResult)
{
    using TInstallResult = TUpdateHandler::TInstallResult;
    if (AResult != TInstallResult::irDownloaded) {
        DownloadEnded(AResult);
        return;
    }
    // A cancel pressed while the last bytes were being saved still holds: the installer is
    // not started, and its file goes.
    if (FProgress->Abort.load()) {
        QFile::remove(DestPath());
        DownloadEnded(TInstallResult::irCancelled);
        return;
    }
    // From here the installer starts: a cancel could no longer stop it.
    FStarting = true;
    // The disabled button only shows the state; Esc reaches Cancel without the button, and there
    // FStarting refuses it.
    btnCancel->setEnabled(false);
    // The work gets copies of all it needs and does not touch the window, which may be gone before
    // it ends. Only the two answers use this.
    HandOverPool().Run(
        TLifetimeToken::Of(this),
        [handler = FHandler, check = FCheck, dest = DestPath(),
         arguments = FOptions.InstallerArguments] {
            return handler.StartInstaller(check, dest, arguments);
        },
        [this](TUpdateHandler::TInstallResult AStarted) { DownloadEnded(AStarted); },
        [this](const TWorkError &AError) { WorkFailed(AError); });
}

// Exceptions from the download and from the installer's start both arrive here. The details go to
// the log, and the user gets the general text for irDownloadFailed.
void TFrmDownloadUpdates::WorkFailed(const TWorkError &AError)
{
    LoggerHandler().Error(QStringLiteral("UPDATE_SETUP_FILE_DOWNLOAD_ERROR"),
                          QStringLiteral("TFrmDownloadUpdates.bwUpdateStartWork "
                                         "Exception, E.Message : ")
                              + AError.Message);
    DownloadEnded(TUpdateHandler::TInstallResult::irDownloadFailed);
}

void TFrmDownloadUpdates::DownloadEnded(TUpdateHandler::TInstallResult AResult)
{
    // The last tick may be a whole interval old, so the counts are read once more after the timer
    // stops; an error popup then stands over the final figures.
    tmrProgress.stop();
    ShowProgress();
    using TInstallResult = TUpdateHandler::TInstallResult;
    if (AResult == TInstallResult::irStarted) {
        Finish(ModalResults::mrClose);
        return;
    }
    // The user knows about their own cancel, so it gets no popup, but it ends with mrCancel like a
    // failure. Until Finish runs the phase is still phDownloading, and closeEvent keeps refusing.
    if (AResult != TInstallResult::irCancelled)
        ShowError(InstallFailureText(AResult));
    Finish(ModalResults::mrCancel);
}

void TFrmDownloadUpdates::ShowProgress()
{
    if (!FProgress)
        return;
    // The two counts are read one after the other while the download goes on, so they need not
    // belong to the same moment; the clamp keeps the bar inside its track. 5 MiB of 20 MiB gives
    // 250 per mille, which is 44 of the track's 176 at design size. An unknown total leaves the
    // bar empty.
    const qint64 received = FProgress->ReceivedBytes.load();
    const qint64 total = FProgress->TotalBytes.load();
    FPerMille =
        total > 0 ? static_cast<int>(std::clamp<qint64>(received * 1000 / total, 0, 1000)) : 0;
    panelProgressFill->resize(panelProgressTrack->width() * FPerMille / 1000,
                              panelProgressTrack->height());
    lblProgress->SetText(ProgressText(received, total));
}

void TFrmDownloadUpdates::Cancel()
{
    // Only the first cancel of a running download counts; a second press neither logs nor sets
    // anything.
    if (FPhase != TPhase::phDownloading || FStarting || !FProgress || FProgress->Abort.load())
        return;
    LoggerHandler().Info(QStringLiteral("UPDATE_DOWNLOAD_CANCEL"),
                         QStringLiteral("the user cancelled the installer download"));
    // This only asks the download to stop. The window stays open until the answer arrives, and
    // DownloadEnded closes it.
    FProgress->Abort.store(true);
    btnCancel->setEnabled(false);
}

void TFrmDownloadUpdates::Finish(TModalResult AResult)
{
    // Set before the modal result, because closeEvent refuses a close in any other phase.
    FPhase = TPhase::phEnded;
    tmrProgress.stop();
    SetModalResult(AResult);
}

void TFrmDownloadUpdates::ShowError(const QString &AText)
{
    TFrmPopupMessage::ShowPopup(this, nullptr, Text("text.Commons.TitleUpdateFailed"), AText,
                                TPopupMsgType::pmtError);
}

QString TFrmDownloadUpdates::ProgressText(qint64 AReceived, qint64 ATotal)
{
    if (ATotal <= 0)
        return ByteCountText(AReceived);
    // Rounded down, so 999 of 1000 bytes is 99 and 100 appears only when everything has arrived. 5
    // MiB of 20 MiB reads "5.0 MB / 20.0 MB (25%)".
    const qint64 percent = std::clamp<qint64>(AReceived * 100 / ATotal, 0, 100);
    return QStringLiteral("%1 / %2 (%3%)")
        .arg(ByteCountText(AReceived), ByteCountText(ATotal), QString::number(percent));
}

QString TFrmDownloadUpdates::InstallFailureText(TUpdateHandler::TInstallResult AResult)
{
    using TInstallResult = TUpdateHandler::TInstallResult;
    switch (AResult) {
    case TInstallResult::irSaveFailed:
        return QStringLiteral("업데이트 파일을 저장하지 못했습니다. 업데이트가 이미 실행중인지 "
                              "확인해 주세요.");
    case TInstallResult::irDigestMismatch:
        return KitHost().LocaleText(QStringLiteral("text.Commons.UpdateFileInvalid"));
    case TInstallResult::irStartFailed:
        return KitHost().LocaleText(QStringLiteral("text.Commons.UpdateStartFailed"));
    case TInstallResult::irKeyRefused:
        return UpdateNotVerifiableText();
    // These share the general text below. DownloadEnded does not ask for irStarted or irCancelled;
    // naming them instead of using a default lets the compiler warn when a new result is added.
    case TInstallResult::irDownloadFailed:
    case TInstallResult::irDownloaded:
    case TInstallResult::irStarted:
    case TInstallResult::irCancelled:
        break;
    }
    return QStringLiteral("업데이트 파일을 다운로드 받지 못했습니다.");
}
