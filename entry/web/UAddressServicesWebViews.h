#pragma once

// The address-services page in QtWebEngine: an off-the-record profile (no cookies, cache or
// storage kept on disk), no access to local files, no plug-ins, no new windows, no permission
// granted, and no navigation away from the page's host over https. A certificate that the
// system does not trust is accepted only when it chains to the extra CA the program's HTTP
// clients trust (the stand-in's test CA) and names the host. GUI thread only.

#include "UFrmFindAddressServices.h"

#include <QUrl>
#include <QVariant>

#include <functional>

// Before the application object: what QtWebEngine needs set first (shared GL contexts; without
// a sandbox when the program runs as root, where Chromium's sandbox cannot start and would end
// the process). Then installs the web view for the address-services popup.
void PrepareAddressServicesWebView();

// The view on AParent (what the installed factory makes).
[[nodiscard]] std::unique_ptr<IAddressServicesView> MakeAddressServicesWebView(QWidget *AParent);

// What the view shows: its page's title and address (empty for another view).
[[nodiscard]] QString ShownAddressServicesTitle(IAddressServicesView *AView);
[[nodiscard]] QUrl ShownAddressServicesAddress(IAddressServicesView *AView);
// Runs AScript in the shown page (as the page's own scripts would) and hands its answer to
// AOnDone; false for another view.
bool RunInAddressServicesPage(IAddressServicesView *AView, const QString &AScript,
                              std::function<void(const QVariant &)> AOnDone);

// Whether a certificate chain (DER, leaf first) that the system did not trust chains to the CA
// bundle in ACaFile and names AHost.
[[nodiscard]] bool IsChainTrustedByExtraCa(const QList<QByteArray> &ADerChain, const QString &AHost,
                                           const QString &ACaFile);
