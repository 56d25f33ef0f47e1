#pragma once

// The map from the store to an order's drop address: the static-content host's map page, shown
// in the map popup (UFrmShowMap.h) through the program's web view, or in the desktop's browser
// when the program has no web view or cannot load it. Shared by the order detail pages and the
// order sheet. GUI thread only.

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;
class TFendixFormAnalytic;
class TOrder;
struct TCoordinate;

// The map page's address: the static-content host and the map page's path of the environment
// table with the two coordinates as plain decimal numbers ('.' as the point); empty unless the
// host is an https address.
[[nodiscard]] QString MapPageAddress(const QString &AHost, const QString &APath,
                                     const TCoordinate &AFrom, const TCoordinate &ATo);
// The map page from the current store to AOrder's drop location on the static-content host the
// program was started against (the endpoint override, else the environment table); empty
// without a current store or an https host.
[[nodiscard]] QString OrderMapAddress(const TOrder &AOrder);
// Whether the map's view may go to ATarget while it shows APage: only https on APage's host and
// port.
[[nodiscard]] bool IsOrderMapNavigationAllowed(const QUrl &ATarget, const QUrl &APage);

// The web view the map popup shows its page in.
class IOrderMapView
{
public:
    virtual ~IOrderMapView() = default;
    // The widget the popup places under its title.
    [[nodiscard]] virtual QWidget *Widget() = 0;
    // Opens APage (not read from a cache); the view follows no navigation that
    // IsOrderMapNavigationAllowed refuses, opens no other window and reads no local file.
    virtual void Open(const QUrl &APage) = 0;
};

// Makes the view on a parent widget (nullptr: none yet); nullptr when it cannot.
using TOrderMapViewFactory = std::function<std::unique_ptr<IOrderMapView>(QWidget *)>;
// Installs the program's web view for the map (an empty factory: none); returns the one
// installed before.
TOrderMapViewFactory InstallOrderMapView(TOrderMapViewFactory AFactory);

// Shows the map from the current store to AOrder's drop location: in the map popup over the
// main window when a view can be made, else (logged) in the desktop's browser. False when no
// address could be made or the browser did not open.
bool OpenOrderMap(TFendixFormAnalytic *ACaller, const TOrder &AOrder);
