#include "UAddressServicesWebViews.h"

#include "UAddressServicesWebEngine.h"

#include "UDataAccess.CurlClients.h"
#include "ULoggers.h"
#include "UTlsChainChecks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

#include <unistd.h>

#include <map>
#include <memory>
#include <optional>

namespace {

// How often the page's elements are read while it is shown: the page reports a choice only by
// filling its input elements, without an event the view could wait for.
constexpr int kReadIntervalMs = 300;

const QStringList &ElementIds()
{
    static const QStringList ids{QStringLiteral("roadAddress"), QStringLiteral("jibunAddress"),
                                 QStringLiteral("coordinate"),  QStringLiteral("sido"),
                                 QStringLiteral("sgg"),         QStringLiteral("emd"),
                                 QStringLiteral("lee"),         QStringLiteral("jmno"),
                                 QStringLiteral("jsno"),        QStringLiteral("dmno"),
                                 QStringLiteral("dsno"),        QStringLiteral("dname"),
                                 QStringLiteral("buildname"),   QStringLiteral("san"),
                                 QStringLiteral("jiha"),        QStringLiteral("isKeyboardOpened")};
    return ids;
}

// One script, run in the view's own world (the page's scripts cannot change what it calls):
// the value of each element as text, null when there is no such element.
QString ReadScript()
{
    return QStringLiteral("(function(){var ids=") + QStringLiteral("[\"")
           + ElementIds().join(QStringLiteral("\",\"")) + QStringLiteral("\"];")
           + QStringLiteral("var r={};ids.forEach(function(i){var e=document.getElementById(i);"
                            "r[i]=(e&&e.value!==undefined)?String(e.value):null;});"
                            "return JSON.stringify(r);})()");
}

// Whether a certificate chain the system did not trust is taken for AUrl: only one chaining to
// the program's extra CA and naming the host; a refusal is logged under ACode.
bool AcceptedByExtraCa(const QList<QByteArray> &AChain, const QUrl &AUrl,
                       const QString &ADescription, const QString &ACode, const QString &APage)
{
    const QString caFile = TCurlClient::ExtraCaFile();
    if (!caFile.isEmpty() && AUrl.scheme() == QLatin1String("https")
        && IsChainTrustedByExtraCa(AChain, AUrl.host(), caFile))
        return true;
    LoggerHandler().Warn(ACode, QStringLiteral("the %1's certificate is not trusted: ").arg(APage)
                                    + ADescription);
    return false;
}

// A navigation the page may not make, logged under ACode with the target's scheme and host only
// (its path and query may carry a customer's details).
void NavigationRefused(const QString &ACode, const QString &APage, const QUrl &AUrl)
{
    LoggerHandler().Warn(
        ACode, QStringLiteral("the %1 tried to leave its host; refused (").arg(APage)
                   + AUrl.scheme() + QStringLiteral("://") + AUrl.host() + QLatin1Char(')'));
}

// The program's side of the view: what the page may do, what it reports, and the log.
class TAddressServicesWebView final : public IAddressServicesView
{
public:
    explicit TAddressServicesWebView(std::unique_ptr<IAddressServicesWebPage> APage)
        : FPage(std::move(APage)), FAlive(std::make_shared<bool>(true))
    {
        FPage->AllowNavigation = [this](const QUrl &AUrl) {
            const bool allowed = IsAddressServicesNavigationAllowed(AUrl, FHome);
            if (!allowed)
                NavigationRefused(QStringLiteral("ADDRESS_SERVICES_NAVIGATION_REFUSED"),
                                  QStringLiteral("address-services page"), AUrl);
            return allowed;
        };
        FPage->AcceptCertificate = [](const QList<QByteArray> &AChain, const QUrl &AUrl,
                                      const QString &ADescription) {
            return AcceptedByExtraCa(AChain, AUrl, ADescription,
                                     QStringLiteral("ADDRESS_SERVICES_CERTIFICATE_REFUSED"),
                                     QStringLiteral("address-services page"));
        };
        FPage->OnLoaded = [this] { Changed(); };
        FTimer = new QTimer(FPage->Widget());
        FTimer->setInterval(kReadIntervalMs);
        QObject::connect(FTimer, &QTimer::timeout, FTimer, [this] { Changed(); });
    }
    ~TAddressServicesWebView() override { *FAlive = false; }

    QWidget *Widget() override { return FPage->Widget(); }

    void Open(const QUrl &APage) override
    {
        FHome = APage;
        FPage->Open(APage);
        FTimer->start();
    }

    void ReadDocument(std::function<void(const IAddressServicesDocument &)> AOnRead) override
    {
        std::weak_ptr<bool> alive = FAlive;
        FPage->RunScript(
            ReadScript(), false, [alive, onRead = std::move(AOnRead)](const QVariant &AResult) {
                const auto living = alive.lock();
                if (!living || !*living || !onRead)
                    return;
                if (const auto document = AddressServicesReportDocument(AResult.toString()))
                    onRead(*document);
            });
    }

    [[nodiscard]] IAddressServicesWebPage &Page() const { return *FPage; }

private:
    void Changed()
    {
        if (OnChanged)
            OnChanged();
    }

    QUrl FHome;
    std::unique_ptr<IAddressServicesWebPage> FPage;
    QTimer *FTimer = nullptr;
    std::shared_ptr<bool> FAlive;
};

// The order map's view: the static-content host's map page, kept on that host.
class TOrderMapWebView final : public IOrderMapView
{
public:
    explicit TOrderMapWebView(std::unique_ptr<IAddressServicesWebPage> APage)
        : FPage(std::move(APage))
    {
        FPage->AllowNavigation = [this](const QUrl &AUrl) {
            const bool allowed = IsOrderMapNavigationAllowed(AUrl, FHome);
            if (!allowed)
                NavigationRefused(QStringLiteral("ORDER_MAP_NAVIGATION_REFUSED"),
                                  QStringLiteral("map page"), AUrl);
            return allowed;
        };
        FPage->AcceptCertificate = [](const QList<QByteArray> &AChain, const QUrl &AUrl,
                                      const QString &ADescription) {
            return AcceptedByExtraCa(AChain, AUrl, ADescription,
                                     QStringLiteral("ORDER_MAP_CERTIFICATE_REFUSED"),
                                     QStringLiteral("map page"));
        };
    }

    QWidget *Widget() override { return FPage->Widget(); }
    // Each view has a profile of its own, its cache in memory only: nothing is read from an
    // earlier opening's cache.
    void Open(const QUrl &APage) override
    {
        FHome = APage;
        FPage->Open(APage);
    }

    [[nodiscard]] IAddressServicesWebPage &Page() const { return *FPage; }

private:
    QUrl FHome;
    std::unique_ptr<IAddressServicesWebPage> FPage;
};

void ModuleNotLoaded(const QString &APath, const QString &AWhy)
{
    LoggerHandler().Warn(QStringLiteral("ADDRESS_SERVICES_WEB_VIEW_NOT_LOADED"),
                         QStringLiteral("the program's web view (address-services page, order "
                                        "map) was not loaded from ")
                             + APath + QStringLiteral(": ") + AWhy);
}

// The module's view maker, loaded once for each path; nullptr when it does not load, the log
// saying why.
TMakeAddressServicesWebPage LoadedModule(const QString &AFolder)
{
    static std::map<QString, TMakeAddressServicesWebPage> loaded;
    const QString path =
        QDir(AFolder).absoluteFilePath(QLatin1String(kAddressServicesWebModuleFile));
    if (const auto it = loaded.find(path); it != loaded.end())
        return it->second;
    if (!QFileInfo::exists(path)) {
        ModuleNotLoaded(path, QStringLiteral("there is no such file"));
        return nullptr;
    }
    // Loaded, it stays for the rest of the process (the web engine cannot be unloaded).
    QLibrary library(path);
    if (!library.load()) {
        ModuleNotLoaded(path, library.errorString());
        return nullptr;
    }
    const auto version = reinterpret_cast<TAddressServicesWebVersion>(
        library.resolve(kAddressServicesWebVersionSymbol));
    const auto make = reinterpret_cast<TMakeAddressServicesWebPage>(
        library.resolve(kMakeAddressServicesWebPageSymbol));
    if (version == nullptr || make == nullptr) {
        ModuleNotLoaded(path, QStringLiteral("it is not the program's web-view module"));
        return nullptr;
    }
    if (version() != kAddressServicesWebVersion) {
        ModuleNotLoaded(path, QStringLiteral("it was built for another version of the program (%1, "
                                             "this one %2)")
                                  .arg(version())
                                  .arg(kAddressServicesWebVersion));
        return nullptr;
    }
    loaded.emplace(path, make);
    return make;
}

// A page of the module in AModuleFolder (the program's own folder when empty) on AParent;
// nothing when the module or its page cannot be made.
std::unique_ptr<IAddressServicesWebPage> MakeModulePage(const QString &AModuleFolder,
                                                        QWidget *AParent)
{
    const TMakeAddressServicesWebPage make = LoadedModule(
        AModuleFolder.isEmpty() ? QCoreApplication::applicationDirPath() : AModuleFolder);
    if (make == nullptr)
        return nullptr;
    return std::unique_ptr<IAddressServicesWebPage>(make(AParent));
}

// The page AView shows when it is a web view of the kind TWebView; nullptr otherwise.
template <class TWebView, class TView> IAddressServicesWebPage *ShownPage(TView *AView)
{
    auto *view = dynamic_cast<TWebView *>(AView);
    return view != nullptr ? &view->Page() : nullptr;
}

} // namespace

QString ShownAddressServicesTitle(IAddressServicesView *AView)
{
    const IAddressServicesWebPage *page = ShownPage<TAddressServicesWebView>(AView);
    return page != nullptr ? page->Title() : QString();
}

QUrl ShownAddressServicesAddress(IAddressServicesView *AView)
{
    const IAddressServicesWebPage *page = ShownPage<TAddressServicesWebView>(AView);
    return page != nullptr ? page->Address() : QUrl();
}

bool RunInAddressServicesPage(IAddressServicesView *AView, const QString &AScript,
                              std::function<void(const QVariant &)> AOnDone)
{
    IAddressServicesWebPage *page = ShownPage<TAddressServicesWebView>(AView);
    if (page == nullptr)
        return false;
    page->RunScript(AScript, true, std::move(AOnDone));
    return true;
}

TAddressServicesViewFactory AddressServicesWebViewFactory(const QString &AModuleFolder)
{
    return [AModuleFolder](QWidget *AParent) -> std::unique_ptr<IAddressServicesView> {
        std::unique_ptr<IAddressServicesWebPage> page = MakeModulePage(AModuleFolder, AParent);
        if (!page)
            return nullptr;
        return std::make_unique<TAddressServicesWebView>(std::move(page));
    };
}

TOrderMapViewFactory OrderMapWebViewFactory(const QString &AModuleFolder)
{
    return [AModuleFolder](QWidget *AParent) -> std::unique_ptr<IOrderMapView> {
        std::unique_ptr<IAddressServicesWebPage> page = MakeModulePage(AModuleFolder, AParent);
        if (!page)
            return nullptr;
        return std::make_unique<TOrderMapWebView>(std::move(page));
    };
}

QString ShownOrderMapTitle(IOrderMapView *AView)
{
    const IAddressServicesWebPage *page = ShownPage<TOrderMapWebView>(AView);
    return page != nullptr ? page->Title() : QString();
}

QUrl ShownOrderMapAddress(IOrderMapView *AView)
{
    const IAddressServicesWebPage *page = ShownPage<TOrderMapWebView>(AView);
    return page != nullptr ? page->Address() : QUrl();
}

bool RunInOrderMapPage(IOrderMapView *AView, const QString &AScript,
                       std::function<void(const QVariant &)> AOnDone)
{
    IAddressServicesWebPage *page = ShownPage<TOrderMapWebView>(AView);
    if (page == nullptr)
        return false;
    page->RunScript(AScript, true, std::move(AOnDone));
    return true;
}

void PrepareAddressServicesWebView()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    InstallAddressServicesView(AddressServicesWebViewFactory(QString()));
    InstallOrderMapView(OrderMapWebViewFactory(QString()));
}
