#pragma once

// The program's web pages in QtWebEngine, which the program loads from its web-view module
// (UAddressServicesWebEngine.h) at the first opening of a page: the address-services page and
// the order map of the static-content host. Each page has an off-the-record profile of its own
// (no cookies, cache or storage kept on disk or shared with another page), no access to local
// files, no plug-ins, no new windows, no permission granted, and no navigation away from the
// page's host over https (refused and logged). A certificate that the system does not trust is
// accepted only when it chains to the extra CA the program's HTTP clients trust (the stand-in's
// test CA) and names the host. GUI thread only.

#include "UFrmFindAddressServices.h"
#include "UOrderMapPages.h"

#include <QUrl>
#include <QVariant>

#include <functional>

// Before the application object: what QtWebEngine needs set first (shared GL contexts; without
// a sandbox when the program runs as root, where Chromium's sandbox cannot start and would end
// the process), without loading it. Then installs the web view for the address-services popup
// and the map popup, its module found in the program's own folder.
void PrepareAddressServicesWebView();

// The popup's view factory: at its first call it loads the web-view module from AModuleFolder
// (empty: the program's own folder) and keeps it loaded. When the module is missing, does not
// load or does not fit this program, it makes no view and logs why
// ("ADDRESS_SERVICES_WEB_VIEW_NOT_LOADED"); it tries again at the next call.
[[nodiscard]] TAddressServicesViewFactory
AddressServicesWebViewFactory(const QString &AModuleFolder);

// What the view shows: its page's title and address (empty for another view).
[[nodiscard]] QString ShownAddressServicesTitle(IAddressServicesView *AView);
[[nodiscard]] QUrl ShownAddressServicesAddress(IAddressServicesView *AView);
// Runs AScript in the shown page (as the page's own scripts would) and hands its answer to
// AOnDone; false for another view.
bool RunInAddressServicesPage(IAddressServicesView *AView, const QString &AScript,
                              std::function<void(const QVariant &)> AOnDone);

// The map popup's view factory, loading the same module the same way (a view it cannot make
// leaves the map to the desktop's browser).
[[nodiscard]] TOrderMapViewFactory OrderMapWebViewFactory(const QString &AModuleFolder);
// What the map's view shows: its page's title and address (empty for another view).
[[nodiscard]] QString ShownOrderMapTitle(IOrderMapView *AView);
[[nodiscard]] QUrl ShownOrderMapAddress(IOrderMapView *AView);
// Runs AScript in the map's page (as the page's own scripts would) and hands its answer to
// AOnDone; false for another view.
bool RunInOrderMapPage(IOrderMapView *AView, const QString &AScript,
                       std::function<void(const QVariant &)> AOnDone);
