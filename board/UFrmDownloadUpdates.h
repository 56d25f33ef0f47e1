#pragma once

#include "UFendixFormBases.h"
#include "UUpdateHandlers.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
struct TWorkError;

// The small borderless window of the start-up update gate. On show it checks the update host on
// a worker; with no update (or a failed check, whose message a popup shows) it ends with mrOk.
// When an update is needed it downloads the installer on a worker, showing the bytes received,
// and starts it only after its digest matched the signed manifest (mrClose); a failed download
// says why in an error popup and ends with mrCancel, and so does the cancel button (without a
// popup). GUI thread only; the workers touch only their own download state.
class TFrmDownloadUpdates final : public TFendixFormBase
{
    Q_OBJECT
public:
    struct TOptions
    {
        QStringList InstallerArguments{QStringLiteral("/SILENT")};
        int ProgressIntervalMs = 100; // how often the window reads the download's progress
    };

    // The installer is saved in ADestFolder under the manifest's name.
    TFrmDownloadUpdates(TUpdateHandler AHandler, QString ADestFolder, TOptions AOptions);
    ~TFrmDownloadUpdates() override;

    // Shows the window modally, frees it and returns its modal result.
    static int Execute(const TUpdateHandler &AHandler, const QString &ADestFolder,
                       const TOptions &AOptions);
    static int Execute(const TUpdateHandler &AHandler, const QString &ADestFolder)
    {
        return Execute(AHandler, ADestFolder, TOptions());
    }

    enum class TPhase { phIdle, phChecking, phDownloading, phEnded };
    [[nodiscard]] TPhase Phase() const { return FPhase; }
    // The progress line's text for AReceived of ATotal bytes (ATotal 0: size not known yet).
    [[nodiscard]] static QString ProgressText(qint64 AReceived, qint64 ATotal);
    // The text of the popup that tells why the download ended without an installer.
    [[nodiscard]] static QString InstallFailureText(TUpdateHandler::TInstallResult AResult);

    [[nodiscard]] TFendixLabel *StatusLabel() const { return lblStatus; }
    [[nodiscard]] TFendixLabel *ProgressLabel() const { return lblProgress; }
    [[nodiscard]] TFendixPanel *ProgressBar() const { return panelProgressFill; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    // The bar's fill in per mille of its width (the share of the installer received).
    [[nodiscard]] int ProgressPerMille() const { return FPerMille; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void StartCheck();
    void CheckEnded(const TUpdateCheck &ACheck);
    void StartDownload();
    // The download's answer: a saved installer starts on a worker unless cancel was pressed.
    void InstallerDownloaded(TUpdateHandler::TInstallResult AResult);
    void WorkFailed(const TWorkError &AError);
    void DownloadEnded(TUpdateHandler::TInstallResult AResult);
    void ShowProgress();
    void Cancel();
    void Finish(TModalResult AResult);
    void ShowError(const QString &AText);
    [[nodiscard]] QString DestPath() const;
    [[nodiscard]] QString Text(const char *AKey) const;

    TFendixPanel *panelMain;
    TFendixLabel *lblStatus;
    TFendixPanel *panelProgressTrack;
    TFendixPanel *panelProgressFill;
    TFendixLabel *lblProgress;
    TFendixButton *btnCancel;
    QTimer tmrProgress;

    TUpdateHandler FHandler;
    QString FDestFolder;
    TOptions FOptions;
    TUpdateCheck FCheck;
    std::shared_ptr<TUpdateHandler::TDownloadProgress> FProgress;
    TPhase FPhase = TPhase::phIdle;
    bool FStarting = false; // the checked installer is being started: cancel comes too late
    int FPerMille = 0;
};
