#pragma once

// What the program and its web-view module share. QtWebEngine is large (it brings Quick, Qml
// and Chromium): the program does not link it, but loads the module that does when the
// address-services page is first opened. The module keeps nothing of the program's own (no log,
// no settings): whether the page may go somewhere, and whether a certificate the system does not
// trust is taken, the program decides through the callbacks it sets. GUI thread only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWidget;

// One page in a web view of its own profile (off the record: nothing kept on disk), with no
// access to local files, no plug-ins, no new windows and no permission granted.
class IAddressServicesWebPage
{
public:
    virtual ~IAddressServicesWebPage() = default;
    // The view (freed with this page).
    [[nodiscard]] virtual QWidget *Widget() = 0;
    virtual void Open(const QUrl &APage) = 0;
    // Runs AScript in the page and hands its answer to AOnDone (never after this page is
    // gone): in a world of its own, whose functions the page's scripts cannot change, or with
    // AAsThePage as the page's own scripts run.
    virtual void RunScript(const QString &AScript, bool AAsThePage,
                           std::function<void(const QVariant &)> AOnDone) = 0;
    [[nodiscard]] virtual QString Title() const = 0;
    [[nodiscard]] virtual QUrl Address() const = 0;

    // Whether the page may go to the address (every navigation; without it: none).
    std::function<bool(const QUrl &)> AllowNavigation;
    // Whether a certificate chain (DER, leaf first) the system did not trust is taken for the
    // address; the engine's description of the fault comes with it (without it: refused).
    std::function<bool(const QList<QByteArray> &, const QUrl &, const QString &)> AcceptCertificate;
    // The page has loaded.
    std::function<void()> OnLoaded;
};

// The module's entry points (C names): the version of this interface it was built with, and
// the page's view made on a parent widget.
using TAddressServicesWebVersion = int (*)();
using TMakeAddressServicesWebPage = IAddressServicesWebPage *(*)(QWidget *);
inline constexpr int kAddressServicesWebVersion = 1;
inline constexpr char kAddressServicesWebVersionSymbol[] = "DalvenorAddressServicesWebVersion";
inline constexpr char kMakeAddressServicesWebPageSymbol[] = "DalvenorMakeAddressServicesWebPage";
// The module's file name, in the program's own folder.
inline constexpr char kAddressServicesWebModuleFile[] = "dalvenor-address-services-web.so";
