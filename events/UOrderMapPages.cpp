#include "UOrderMapPages.h"

#include "UEnvironments.h"
#include "UOrders.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWebAddresses.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

QString PlainDecimal(double AValue)
{
    // The C locale's digits and point, never the desktop's.
    return QString::number(AValue, 'f', 7);
}

} // namespace

QString MapPageAddress(const QString &AHost, const QString &APath, const TCoordinate &AFrom,
                       const TCoordinate &ATo)
{
    const QUrl host(AHost, QUrl::StrictMode);
    if (!host.isValid() || host.scheme() != QLatin1String("https") || host.host().isEmpty())
        return {};
    QUrl url(AHost + APath, QUrl::StrictMode);
    if (!url.isValid() || url.host() != host.host() || url.port() != host.port())
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("from_lat"), PlainDecimal(AFrom.Latitude));
    query.addQueryItem(QStringLiteral("from_lng"), PlainDecimal(AFrom.Longitude));
    query.addQueryItem(QStringLiteral("to_lat"), PlainDecimal(ATo.Latitude));
    query.addQueryItem(QStringLiteral("to_lng"), PlainDecimal(ATo.Longitude));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

bool OpenOrderMap(const TOrder &AOrder)
{
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return false;
    const QString address =
        MapPageAddress(Environment().GetValue(QStringLiteral("host-cloudfront")),
                       Environment().GetValue(QStringLiteral("path-map-page")),
                       store->GetLocation(), AOrder.GetDropLocation());
    return !address.isEmpty() && OpenWebAddress(address);
}
