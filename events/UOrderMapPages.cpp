/*
 * Builds the address of the map page from the current store to an order's drop location and opens
 * it. OpenOrderMap gets the address first, then asks the installed factory for a view; with a view
 * it runs the map popup, without one it hands the address to the browser. The factory is the one
 * piece of shared state, set through InstallOrderMapView. IsOrderMapNavigationAllowed is the rule
 * a view applies to later navigation.
 */
#include "UOrderMapPages.h"

#include "UDataAccess.Endpoints.h"
#include "UEnvironments.h"
#include "UFrmShowMap.h"
#include "ULoggers.h"
#include "UOrders.h"
#include "UStores.h"
#include "UUsers.h"
#include "UWebAddresses.h"

#include <QUrlQuery>

#include <utility>

namespace {

// Fixed notation with seven decimals avoids an exponent for small values: 37.5 becomes
// "37.5000000".
QString PlainDecimal(double AValue)
{
    // The C locale's digits and point, never the desktop's.
    return QString::number(AValue, 'f', 7);
}

// Created on first use, so a factory can be installed at any point of start-up, whatever the order
// of static initialisation.
TOrderMapViewFactory &MapViewFactory()
{
    static TOrderMapViewFactory factory;
    return factory;
}

} // namespace

QString MapPageAddress(const QString &AHost, const QString &APath, const TCoordinate &AFrom,
                       const TCoordinate &ATo)
{
    const QUrl host(AHost, QUrl::StrictMode);
    if (!host.isValid() || host.scheme() != QLatin1String("https") || host.host().isEmpty())
        return {};
    QUrl url(AHost + APath, QUrl::StrictMode);
    // The path is joined as plain text, so one without a leading slash could run on into the host
    // name or port. Comparing both with the original host refuses such an address.
    if (!url.isValid() || url.host() != host.host() || url.port() != host.port())
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("from_lat"), PlainDecimal(AFrom.Latitude));
    query.addQueryItem(QStringLiteral("from_lng"), PlainDecimal(AFrom.Longitude));
    query.addQueryItem(QStringLiteral("to_lat"), PlainDecimal(ATo.Latitude));
    query.addQueryItem(QStringLiteral("to_lng"), PlainDecimal(ATo.Longitude));
    // Replaces any query the configured path already carried.
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString OrderMapAddress(const TOrder &AOrder)
{
    const TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return {};
    return MapPageAddress(ServerEndpoint(QStringLiteral("host-cloudfront")),
                          Environment().GetValue(QStringLiteral("path-map-page")),
                          store->GetLocation(), AOrder.GetDropLocation());
}

bool IsOrderMapNavigationAllowed(const QUrl &ATarget, const QUrl &APage)
{
    // port(443) fills in the https default, so an address without a port matches one that names
    // 443 explicitly. A target carrying a user name or password is refused even on the same host.
    return ATarget.isValid() && APage.isValid() && ATarget.scheme() == QLatin1String("https")
           && APage.scheme() == QLatin1String("https") && ATarget.userInfo().isEmpty()
           && !ATarget.host().isEmpty()
           && ATarget.host().compare(APage.host(), Qt::CaseInsensitive) == 0
           && ATarget.port(443) == APage.port(443);
}

TOrderMapViewFactory InstallOrderMapView(TOrderMapViewFactory AFactory)
{
    // The former factory is handed back, so a caller can put it in place again later.
    return std::exchange(MapViewFactory(), std::move(AFactory));
}

bool OpenOrderMap(TFendixFormAnalytic *ACaller, const TOrder &AOrder)
{
    const QString address = OrderMapAddress(AOrder);
    if (address.isEmpty()) {
        LoggerHandler().Warn(QStringLiteral("ORDER_MAP_HOST_REFUSED"),
                             QStringLiteral("the map page has no https address on the "
                                            "static-content host; not opened"));
        return false;
    }
    // Made before the popup: the first one loads the web view, which may fail.
    std::unique_ptr<IOrderMapView> view;
    // An empty factory and a factory that returns nullptr both leave view empty and lead to the
    // browser.
    if (const TOrderMapViewFactory &factory = MapViewFactory())
        view = factory(nullptr);
    if (!view) {
        LoggerHandler().Info(QStringLiteral("ORDER_MAP_IN_BROWSER"),
                             QStringLiteral("the program's web view is not available; the map "
                                            "opens in the desktop's browser"));
        return OpenWebAddress(address);
    }
    // The popup takes ownership of the view. The result is true once Execute returns, whatever
    // happened in the popup.
    TFrmShowMap::Execute(ACaller, AOrder, QUrl(address), std::move(view));
    return true;
}
