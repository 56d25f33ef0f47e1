#include "UWebAddresses.h"

#include "ULoggers.h"

#include <QDesktopServices>

namespace {

TWebOpener &Opener()
{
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

bool OpenWebAddress(const QString &AAddress)
{
    if (!IsWebAddress(AAddress)) {
        LoggerHandler().Warn(QStringLiteral("WEB_ADDRESS_REFUSED"),
                             QStringLiteral("not opened, no web address: ") + AAddress.left(200));
        return false;
    }
    const QUrl url(AAddress.trimmed(), QUrl::StrictMode);
    const bool opened = Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
    if (!opened)
        LoggerHandler().Warn(QStringLiteral("WEB_ADDRESS_NOT_OPENED"),
                             QStringLiteral("the browser did not open ") + url.toString());
    return opened;
}

TWebOpener InstallWebOpener(TWebOpener AOpener)
{
    TWebOpener previous = std::move(Opener());
    Opener() = std::move(AOpener);
    return previous;
}
