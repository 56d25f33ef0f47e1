#pragma once

// The VAT report download popup: during a report period the store downloads the card-sales
// report files that its "marvento" agency store's reports are kept as, each offered in a save
// dialog and opened once saved. Download now fetches both files (both buttons off until the
// answers are in); a file missing on the host does not stop the other one. Server errors and
// files not saved keep the popup open with the reason; both files missing, or a fetch that got
// no answer, end it with a message and mrCancel; saving ends it with mrOk. GUI thread only.

#include "UFendixFormBases.h"
#include "USurtaxDownloads.h"

class TFendixButton;
class TFendixLabel;
class TFendixPanel;

class TFrmDownloadSurtax final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmDownloadSurtax(const TCreateArgs &AArgs);

    // Runs it over the main form; true when the files were downloaded.
    static bool Execute();

    void actDownloadNowExecute();

    [[nodiscard]] TFendixButton *DownloadNowButton() const { return btnDownloadNow; }
    [[nodiscard]] TFendixButton *DownloadLaterButton() const { return btnDownloadLater; }
    [[nodiscard]] TFendixLabel *ErrorLabel() const { return lblError; }
    [[nodiscard]] TFendixPanel *ErrorPanel() const { return panelError; }
    [[nodiscard]] bool IsDownloading() const { return FDownloading; }
    [[nodiscard]] const TSurtaxDownloadList &Downloads() const { return FDownloads; }

private:
    struct TFetch
    {
        int Index = 0;
        int StatusCode = -1;
        QByteArray Body;
        QString ErrorText;
    };
    void Fetched(const TFetch &AFetch);
    void Evaluate();
    void SaveFiles();
    void ShowError(const QString &ALocaleKey);
    void SetDownloading(bool ADownloading);

    bool FDownloading = false;
    int FAnswers = 0;
    TSurtaxDownloadList FDownloads;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixPanel *panelError;
    TFendixLabel *lblError;
    TFendixButton *btnDownloadLater;
    TFendixButton *btnDownloadNow;
};
