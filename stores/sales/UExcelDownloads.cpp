/*
 * Holds one requested workbook download and decides whether a server announcement belongs to it.
 * Set stores the request, at first without a file name and again once the reply has named it;
 * between the two calls KeepEarly collects announcements, which TakeEarly then tests. Check
 * compares name, age and address with FPending and changes nothing, so a request stays pending
 * until Set replaces it or Clear drops it.
 */
#include "UExcelDownloads.h"

#include "UDataAccess.Endpoints.h"

#include <QFileInfo>

void TExcelDownloads::Set(const TDownloadExcelParams &AParams, qint64 ANowMs)
{
    // The kept announcements wait for this request's file name only.
    const bool named = AwaitsFileName() && FPending->Handle == AParams.RequestedHandle
                       && !AParams.DownloadFileName.isEmpty();
    if (!named)
        FEarly.clear();
    // The time is replaced along with the name, so kExpiryMs counts from the latest Set and not
    // from the first one of the request.
    FPending = TPending{AParams.DownloadFileName, AParams.RequestedHandle, ANowMs};
}

void TExcelDownloads::KeepEarly(const TDownloadExcelParams &AParams)
{
    if (!AwaitsFileName())
        return;
    if (FEarly.size() >= kMaxEarly)
        FEarly.erase(FEarly.begin());
    FEarly.push_back(AParams);
}

std::optional<TDownloadExcelParams> TExcelDownloads::TakeEarly(qint64 ANowMs,
                                                               const QStringList &AAllowedHosts)
{
    std::vector<TDownloadExcelParams> early;
    early.swap(FEarly);
    std::optional<TDownloadExcelParams> refused;
    for (const TDownloadExcelParams &announced : early) {
        const TCheck check = Check(announced, ANowMs, AAllowedHosts);
        if (check == TCheck::ecAccepted)
            return announced;
        // Announcements of other files are passed over. The first refused one that does concern
        // the pending file is remembered, but a later accepted one still goes before it.
        if (check != TCheck::ecNothingPending && check != TCheck::ecOtherFile && !refused)
            refused = announced;
    }
    return refused;
}

std::uintptr_t TExcelDownloads::RequestedHandle() const
{
    return FPending ? FPending->Handle : 0;
}

QString TExcelDownloads::FileName() const
{
    return FPending ? FPending->FileName : QString();
}

TExcelDownloads::TCheck TExcelDownloads::Check(const TDownloadExcelParams &AParams, qint64 ANowMs,
                                               const QStringList &AAllowedHosts) const
{
    if (!FPending || FPending->FileName.isEmpty())
        return TCheck::ecNothingPending;
    if (AParams.DownloadFileName != FPending->FileName)
        return TCheck::ecOtherFile;
    // An age of exactly kExpiryMs (300000 ms) still passes; one millisecond more is expired.
    if (ANowMs - FPending->AskedAtMs > kExpiryMs)
        return TCheck::ecExpired;
    const QUrl url(AParams.URL, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || !url.userInfo().isEmpty())
        return TCheck::ecNotHttps;
    // The whole host name has to match, so a subdomain of a listed host is refused. With an empty
    // list the result is ecOtherHost.
    for (const QString &host : AAllowedHosts)
        if (!host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0)
            return TCheck::ecAccepted;
    return TCheck::ecOtherHost;
}

QStringList TExcelDownloads::ConfiguredHosts()
{
    QStringList hosts;
    for (const char *key : {"host-presenter", "host-cloudfront"}) {
        const QString host = QUrl(ServerEndpoint(QLatin1String(key))).host();
        if (!host.isEmpty() && !hosts.contains(host, Qt::CaseInsensitive))
            hosts.append(host);
    }
    return hosts;
}

QString TExcelDownloads::SaveName(const QString &AFileName)
{
    QString name = AFileName;
    // With one kind of separator a single section call cuts both path styles: "a\b/c.xlsx" becomes
    // "c.xlsx". A name that ends in a separator leaves nothing and ends up as "orders.xlsx".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    QString plain;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QChar(0x7f) || QStringLiteral(":*?\"<>|").contains(c))
            continue;
        plain.append(c);
    }
    // No name of dots or blanks only ("..", " .").
    while (!plain.isEmpty() && (plain.front() == QLatin1Char('.') || plain.front().isSpace()))
        plain.remove(0, 1);
    plain = plain.trimmed();
    if (plain.isEmpty())
        return QStringLiteral("orders.xlsx");
    if (!plain.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        plain += QStringLiteral(".xlsx");
    return plain;
}

bool TExcelDownloads::IsWorkbookPath(const QString &APath)
{
    return QFileInfo(APath).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}
