/*
 * Hands web addresses and local files to one replaceable opener, or to QDesktopServices while none
 * is installed. A web address must first pass IsWebAddress and a path must name an existing file;
 * a refusal there is logged and returns false without a toast. When the opener itself reports
 * failure, a toast follows the log entry. Logs get the address cut down by WebAddressForLog, or
 * the bare file name.
 */
#include "UWebAddresses.h"

#include "UFendixFormBases.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "ULoggers.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <algorithm>

namespace {

TWebOpener &Opener()
{
    // Starts empty, which stands for the desktop's opener; the reference returned lets
    // InstallWebOpener replace it in place.
    static TWebOpener opener;
    return opener;
}

} // namespace

bool IsWebAddress(const QString &AAddress)
{
    const QUrl url(AAddress.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

QString WebAddressForLog(const QString &AAddress)
{
    constexpr qsizetype kMaxLoggedChars = 200;
    const QString trimmed = AAddress.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
            .toString()
            .left(kMaxLoggedChars);
    // Not an address a parser takes apart: everything from the first '?' or '#' goes.
    qsizetype end = trimmed.size();
    // The earlier mark wins and a missing one changes nothing: in "page?t=1#x" they stand at 4 and
    // 8, so "page" is kept.
    for (const QChar mark : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype at = trimmed.indexOf(mark);
        if (at >= 0)
            end = std::min(end, at);
    }
    return trimmed.left(std::min(end, kMaxLoggedChars));
}

bool OpenWebAddress(const QString &AAddress)
{
    if (!IsWebAddress(AAddress)) {
        LoggerHandler().Warn(QStringLiteral("WEB_ADDRESS_REFUSED"),
                             QStringLiteral("not opened, no web address: ")
                                 + WebAddressForLog(AAddress));
        return false;
    }
    // Parsed just as IsWebAddress parses it, so the URL opened is the one checked.
    const QUrl url(AAddress.trimmed(), QUrl::StrictMode);
    // Calling an empty std::function would throw, so it is tested first.
    const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        LoggerHandler().Warn(QStringLiteral("WEB_ADDRESS_NOT_OPENED"),
                             QStringLiteral("the browser did not open ")
                                 + WebAddressForLog(AAddress));
        // The store pressed something that was to open a page: say that nothing came of it.
        TFrmToastMessage::ShowToast(
            TFendixFormBase::MainForm(),
            LocaleText(QStringLiteral("errors.common.WEB_ADDRESS_NOT_OPENED")),
            TToastType::totWarning);
    }
    return opened;
}

bool OpenLocalFile(const QString &APath)
{
    if (APath.isEmpty() || !QFileInfo(APath).isFile()) {
        LoggerHandler().Warn(QStringLiteral("LOCAL_FILE_NOT_OPENED"),
                             QStringLiteral("no such file: ") + QFileInfo(APath).fileName());
        return false;
    }
    // A file URL would fail IsWebAddress, so it goes to the opener directly; fromLocalFile keeps a
    // '#' or '?' in the name as part of the path.
    const QUrl url = QUrl::fromLocalFile(APath);
    const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        LoggerHandler().Warn(QStringLiteral("LOCAL_FILE_NOT_OPENED"),
                             QStringLiteral("the desktop did not open ")
                                 + QFileInfo(APath).fileName());
        // The file is saved; staff waiting for it to open hear that they must open it themselves.
        TFrmToastMessage::ShowToast(
            TFendixFormBase::MainForm(),
            LocaleText(QStringLiteral("errors.common.LOCAL_FILE_NOT_OPENED")),
            TToastType::totWarning);
    }
    return opened;
}

TWebOpener InstallWebOpener(TWebOpener AOpener)
{
    // Taken out before the new one goes in, so a caller can install the returned opener again
    // later.
    TWebOpener previous = std::move(Opener());
    Opener() = std::move(AOpener);
    return previous;
}
