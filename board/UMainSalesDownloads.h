#pragma once

// The main window's sales downloads: the one pending Excel download (the file a page asked the
// server to prepare, fetched once the server announces it, saved where staff choose and opened,
// the page told when it is over) and the VAT report download popup.
//
// The main window owns it and answers for it through THost only; a fetch that answers after it
// is gone changes nothing. GUI thread only.

#include "UExcelDownloads.h"
#include "ULifetimes.h"

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

class TMainSalesDownloads final
{
public:
    struct THost
    {
        // The window the popups and the save dialog stand over.
        QWidget *Window = nullptr;
        // The program ends: nothing more is fetched, asked or shown.
        std::function<bool()> IsTerminating;
    };

    explicit TMainSalesDownloads(THost AHost);
    TMainSalesDownloads(const TMainSalesDownloads &) = delete;
    TMainSalesDownloads &operator=(const TMainSalesDownloads &) = delete;

    // UmSetDownloadFile: the file a page asked for (none named yet: the request's reply is
    // awaited); an announcement kept meanwhile for the file named now is taken.
    void Expect(const TDownloadExcelParams &AParams);
    // UmAbortDownload: the page stopped waiting.
    void Abort();
    // UmDownloadExcel: the announced file, when it is the pending one, fetched, saved and opened.
    void Download(const TDownloadExcelParams &AParams);
    // The pending download dropped (a logout, another store); the page that asked is told.
    void GiveUp();
    // UmShowSurtaxDownload: the VAT report download popup.
    void ShowSurtaxDownload();

    [[nodiscard]] const TExcelDownloads &Pending() const { return FExcelDownloads; }

private:
    [[nodiscard]] bool IsTerminating() const;
    void Fetched(const TExcelFetch &AFetch);
    void Failed(std::uintptr_t AHandle, const QString &AFileName);

    THost FHost;
    TExcelDownloads FExcelDownloads;
    // Last: its tokens expire first when the downloads go.
    TLifetime FLifetime;
};
