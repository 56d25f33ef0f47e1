#pragma once

// The main window's one pending Excel download: the file a page asked the server to prepare,
// the page's handle, and when it asked. An announcement of the prepared file is taken only for
// that file, within five minutes of the request, from an https address on one of the program's
// own hosts; the file is saved under a plain file name ending in ".xlsx". The server may announce
// the file before the program has read its reply to the request (which names the file): while a
// request's reply is awaited, announcements are kept and the one for the named file is taken
// once the reply is read, under the same checks. GUI thread only.

#include "UTypes.Messages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>
#include <vector>

// A fetched announcement on its way back to the GUI thread.
struct TExcelFetch
{
    std::uintptr_t Handle = 0;
    QString FileName;
    int StatusCode = -1; // -1: no reply
    QByteArray Body;
    QString ErrorText;
};

class TExcelDownloads final
{
public:
    // As long as the page waits for the prepared file.
    static constexpr qint64 kExpiryMs = 5 * 60 * 1000;

    enum class TCheck {
        ecAccepted,
        ecNothingPending, // no request, or it was given up
        ecOtherFile,      // another PC's request, or an older one
        ecExpired,        // asked more than five minutes ago
        ecNotHttps,
        ecOtherHost
    };

    // At most this many announcements are kept while a reply is awaited (the store's other PCs
    // announce their files too); the oldest goes first.
    static constexpr std::size_t kMaxEarly = 16;

    // UmSetDownloadFile: replaces any pending download. Without a file name: the request has
    // been sent and its reply is awaited.
    void Set(const TDownloadExcelParams &AParams, qint64 ANowMs);
    // UmAbortDownload.
    void Clear()
    {
        FPending.reset();
        FEarly.clear();
    }
    // Whether a request's reply is awaited: an announcement now may be for its file.
    [[nodiscard]] bool AwaitsFileName() const { return FPending && FPending->FileName.isEmpty(); }
    // Keeps an announcement that came while the reply is awaited.
    void KeepEarly(const TDownloadExcelParams &AParams);
    [[nodiscard]] std::size_t EarlyCount() const { return FEarly.size(); }
    // Once the pending file is named: the kept announcement of that file (one that passes the
    // checks before one that does not), or none; the kept ones are dropped.
    [[nodiscard]] std::optional<TDownloadExcelParams> TakeEarly(qint64 ANowMs,
                                                                const QStringList &AAllowedHosts);
    [[nodiscard]] bool IsPending() const { return FPending.has_value(); }
    [[nodiscard]] std::uintptr_t RequestedHandle() const;
    [[nodiscard]] QString FileName() const;

    // Whether the announcement AParams is the pending file's, at ANowMs, from a host of
    // AAllowedHosts (host names, compared without case).
    [[nodiscard]] TCheck Check(const TDownloadExcelParams &AParams, qint64 ANowMs,
                               const QStringList &AAllowedHosts) const;

    // The hosts of the program's configured server endpoints.
    [[nodiscard]] static QStringList ConfiguredHosts();
    // AFileName as a plain file name to save: its last path part, without characters a file
    // name may not hold, ending in ".xlsx"; "orders.xlsx" when nothing is left.
    [[nodiscard]] static QString SaveName(const QString &AFileName);
    // Whether APath names an Excel workbook the program may open (".xlsx").
    [[nodiscard]] static bool IsWorkbookPath(const QString &APath);

private:
    struct TPending
    {
        QString FileName;
        std::uintptr_t Handle = 0;
        qint64 AskedAtMs = 0;
    };
    std::optional<TPending> FPending;
    std::vector<TDownloadExcelParams> FEarly;
};
