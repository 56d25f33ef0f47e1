/*
 * Holds the help popups' decisions as plain functions of their arguments, with no widgets and no
 * shared state, so they can be tested without a window. The popups take shape, text keys and
 * addresses from here; an empty address tells the caller to open nothing.
 */
#include "UHelpdeskPresentations.h"

#include <QStringList>
#include <QUrl>

TContactCentreShape ContactCentreShape(bool AIsRoadShop)
{
    if (AIsRoadShop)
        return {false, 60, 529};
    return {true, 80, 549};
}

QString SupportVersionText(const QString &ACaption, const QString &ATarget, const QString &AVersion,
                           const QString &AQcVersion)
{
    QStringList parts{ACaption};
    if (ATarget == QLatin1String("production")) {
        parts << AVersion;
    } else {
        parts << ATarget << AVersion + u'-' + AQcVersion;
    }
    // Empty parts are dropped so that they leave no double or leading space: an empty caption in
    // production gives just "1.4.2".
    parts.removeAll(QString());
    return parts.join(u' ');
}

TQrFormPresentation QrFormPresentation(TQRFormType AType)
{
    switch (AType) {
    case TQRFormType::qrKakao:
        return {"text.Commons.CustomerService.TitleKakao", "text.Commons.CustomerService.DescQR02",
                "text.Commons.CustomerService.DescQR04", false, 380};
    case TQRFormType::qrAirTable:
        return {"text.Commons.CustomerService.TitleAirTable",
                "text.Commons.CustomerService.DescQR02", "text.Commons.CustomerService.DescQR05",
                false, 380};
    case TQRFormType::qrManual:
        break;
    }
    // The manual is reached by leaving the switch. With no default label, a compiler can warn
    // about a kind added to the enum but not handled here.
    return {"text.Commons.CustomerService.TitleQR", "text.Commons.CustomerService.DescQR01",
            "text.Commons.CustomerService.DescQR03", true, 448};
}

QString RemoteSupportAddress(const QString &AConfigured)
{
    const QUrl url(AConfigured.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    return url.toString();
}
