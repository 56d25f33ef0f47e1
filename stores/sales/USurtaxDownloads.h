#pragma once

// The VAT report files of the store's own "marvento" agency store: their addresses, the names
// they are saved under, and what the popup does once both answers are in. The report host asks
// for no credentials, so only the current store's own agency store id is ever put into an
// address, as one path segment. Plain logic; GUI thread only.

#include "UTypes.Accounts.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct TSurtaxDownloadData
{
    QString Url;
    QString FileName;
    QString FullPath;
    QByteArray Body;
    TSurtaxDownloadResult Result = TSurtaxDownloadResult::sdrSucceed;
};

class TSurtaxDownloadList final
{
public:
    TSurtaxDownloadData &Add();
    void Clear() { FItems.clear(); }
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    // Null outside the range.
    [[nodiscard]] TSurtaxDownloadData *GetData(int AIndex);
    [[nodiscard]] bool HasError(const TSurtaxDownloadResults &AResults) const;
    [[nodiscard]] bool IsAll404() const;
    [[nodiscard]] bool IsAllSuceed() const;

private:
    std::vector<TSurtaxDownloadData> FItems;
};

namespace SurtaxDownloads {

// The two files of a report period.
inline constexpr int kFileCount = 2;

// "<base><agency store id>_0<AIndex>.xlsx", the id percent-encoded as one path segment; empty
// when the base is no https address or the id is empty.
[[nodiscard]] QString FileUrl(const QString &ABaseUrl, const QString &AAgencyStoreId, int AIndex);
// "<store name>_0<AIndex>.xlsx" as a plain file name: no folder part, no character a file name
// may not hold.
[[nodiscard]] QString FileName(const QString &AStoreName, int AIndex);
// The result of one answer: 2xx downloaded, 404 not found, any other status (a redirect too:
// the client does not follow it, and its body is no report) a server error, no answer
// (AStatusCode -1) another error.
[[nodiscard]] TSurtaxDownloadResult ResultOfStatus(int AStatusCode);

enum class TOutcome {
    soNotFound,      // the not-found popup, then the popup closes
    soServerError,   // the server-error text; the popup stays
    soOtherError,    // the exception popup, then the popup closes
    soSave,          // offer each downloaded file for saving
    soAlreadyOpened, // after saving: a file held open elsewhere
    soSaveError,     // after saving: a file not written
    soOpen           // after saving: open the saved files and close
};
// What follows the downloads (soNotFound .. soSave).
[[nodiscard]] TOutcome AfterDownload(const TSurtaxDownloadList &AList);
// What follows the save dialogs (soAlreadyOpened .. soOpen).
[[nodiscard]] TOutcome AfterSave(const TSurtaxDownloadList &AList);

} // namespace SurtaxDownloads
