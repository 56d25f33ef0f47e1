/*
 * Builds the address and file name of each report download and turns the results kept per file
 * into the popup's next step. Each answer's status goes through ResultOfStatus; AfterDownload then
 * judges the whole list, and AfterSave judges it again once results of saving are in it. Both rank
 * the results, so one file's failure can decide for the list.
 */
#include "USurtaxDownloads.h"

#include "UExcelDownloads.h"

#include <QUrl>

#include <algorithm>

using Result = TSurtaxDownloadResult;

TSurtaxDownloadData &TSurtaxDownloadList::Add()
{
    // The reference points into the vector: a later Add may reallocate it and leave earlier
    // references and GetData pointers dangling.
    return FItems.emplace_back();
}

TSurtaxDownloadData *TSurtaxDownloadList::GetData(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return &FItems[static_cast<std::size_t>(AIndex)];
}

bool TSurtaxDownloadList::HasError(const TSurtaxDownloadResults &AResults) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](const TSurtaxDownloadData &AData) {
        return AResults.Contains(AData.Result);
    });
}

bool TSurtaxDownloadList::IsAll404() const
{
    // An empty list would satisfy all_of, so it is ruled out first.
    return !FItems.empty()
           && std::all_of(FItems.begin(), FItems.end(), [](const TSurtaxDownloadData &AData) {
                  return AData.Result == Result::sdrUrlNotFound;
              });
}

bool TSurtaxDownloadList::IsAllSuceed() const
{
    // True for an empty list too, as HasError then finds nothing.
    return !HasError({Result::sdrUrlNotFound, Result::sdrDownloadError, Result::sdrFileSaveError,
                      Result::sdrEtcError});
}

namespace SurtaxDownloads {

QString FileUrl(const QString &ABaseUrl, const QString &AAgencyStoreId, int AIndex)
{
    const QUrl base(ABaseUrl, QUrl::StrictMode);
    if (AAgencyStoreId.isEmpty() || !base.isValid()
        || base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || base.host().isEmpty())
        return QString();
    // Percent-encoded, "/" and "." too: the id names one file of this store, never a folder.
    const QByteArray id = QUrl::toPercentEncoding(AAgencyStoreId, QByteArray(), "./");
    // arg() binds to the literal alone, so a "%2F" in the encoded id is not taken for a
    // placeholder: id "a/b" with index 1 ends in "a%2Fb_01.xlsx".
    return ABaseUrl + QString::fromLatin1(id) + QStringLiteral("_0%1.xlsx").arg(AIndex);
}

QString FileName(const QString &AStoreName, int AIndex)
{
    // A "/" in a store's name is part of its name, not a folder.
    QString name = AStoreName;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return TExcelDownloads::SaveName(name + QStringLiteral("_0%1.xlsx").arg(AIndex));
}

TSurtaxDownloadResult ResultOfStatus(int AStatusCode)
{
    if (AStatusCode >= 200 && AStatusCode < 300)
        return Result::sdrSucceed;
    if (AStatusCode == 404)
        return Result::sdrUrlNotFound;
    if (AStatusCode < 0)
        return Result::sdrEtcError;
    return Result::sdrDownloadError;
}

TOutcome AfterDownload(const TSurtaxDownloadList &AList)
{
    // Only a list of nothing but 404s stops here: one 404 beside a success reaches soSave, beside
    // a server error soServerError.
    if (AList.IsAll404())
        return TOutcome::soNotFound;
    if (AList.HasError({Result::sdrDownloadError}))
        return TOutcome::soServerError;
    if (AList.HasError({Result::sdrEtcError}))
        return TOutcome::soOtherError;
    return TOutcome::soSave;
}

TOutcome AfterSave(const TSurtaxDownloadList &AList)
{
    if (AList.HasError({Result::sdrFileAlreadyOpenedError}))
        return TOutcome::soAlreadyOpened;
    if (AList.HasError({Result::sdrFileSaveError}))
        return TOutcome::soSaveError;
    return TOutcome::soOpen;
}

} // namespace SurtaxDownloads
