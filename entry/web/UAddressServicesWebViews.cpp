#include "UAddressServicesWebViews.h"

#include "UDataAccess.CurlClients.h"
#include "UJsonLimits.h"
#include "ULoggers.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <unistd.h>

#include <memory>
#include <optional>

namespace {

// How often the page's elements are read while it is shown: the page reports a choice only by
// filling its input elements, without an event the view could wait for.
constexpr int kReadIntervalMs = 300;
// The most text one reading of the elements may return.
constexpr qsizetype kMaxDocumentText = 64 * 1024;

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

class TJsonDocument final : public IAddressServicesDocument
{
public:
    explicit TJsonDocument(nlohmann::ordered_json AValues) : FValues(std::move(AValues)) {}
    std::optional<QString> ElementValue(const QString &AId) const override
    {
        const auto it = FValues.find(AId.toStdString());
        if (it == FValues.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    }

private:
    nlohmann::ordered_json FValues;
};

class TAddressServicesPage final : public QWebEnginePage
{
public:
    explicit TAddressServicesPage(QWebEngineProfile *AProfile) : QWebEnginePage(AProfile)
    {
        connect(this, &QWebEnginePage::certificateError, this,
                [this](const QWebEngineCertificateError &AError) { CertificateError(AError); });
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &AOrigin, QWebEnginePage::Feature AFeature) {
                    setFeaturePermission(AOrigin, AFeature, QWebEnginePage::PermissionDeniedByUser);
                });
    }
    QUrl Home;

protected:
    bool acceptNavigationRequest(const QUrl &AUrl, NavigationType, bool) override
    {
        const bool allowed = IsAddressServicesNavigationAllowed(AUrl, Home);
        if (!allowed)
            LoggerHandler().Warn(QStringLiteral("ADDRESS_SERVICES_NAVIGATION_REFUSED"),
                                 QStringLiteral("the address-services page tried to leave its "
                                                "host; refused (")
                                     + AUrl.scheme() + QStringLiteral("://") + AUrl.host()
                                     + QLatin1Char(')'));
        return allowed;
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    void CertificateError(const QWebEngineCertificateError &AError)
    {
        QWebEngineCertificateError error = AError;
        QList<QByteArray> chain;
        for (const QSslCertificate &certificate : error.certificateChain())
            chain.append(certificate.toDer());
        const QString caFile = TCurlClient::ExtraCaFile();
        if (!caFile.isEmpty() && error.url().scheme() == QLatin1String("https")
            && IsChainTrustedByExtraCa(chain, error.url().host(), caFile)) {
            error.acceptCertificate();
            return;
        }
        LoggerHandler().Warn(QStringLiteral("ADDRESS_SERVICES_CERTIFICATE_REFUSED"),
                             QStringLiteral("the address-services page's certificate is not "
                                            "trusted: ")
                                 + error.description());
        error.rejectCertificate();
    }
};

class TAddressServicesWebView final : public IAddressServicesView
{
public:
    explicit TAddressServicesWebView(QWidget *AParent)
        : FProfile(std::make_unique<QWebEngineProfile>()), FAlive(std::make_shared<bool>(true))
    {
        // A profile without a storage name is off the record: nothing of the page stays.
        FProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        FProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        FProfile->setSpellCheckEnabled(false);
        QWebEngineSettings *settings = FProfile->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
        settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
        settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
        settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
        settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
        FPage = std::make_unique<TAddressServicesPage>(FProfile.get());
        FView = new QWebEngineView(AParent);
        FView->setObjectName(QStringLiteral("web"));
        FView->setContextMenuPolicy(Qt::NoContextMenu);
        FView->setPage(FPage.get());
        FTimer = new QTimer(FView);
        FTimer->setInterval(kReadIntervalMs);
        QObject::connect(FTimer, &QTimer::timeout, FView, [this] { Changed(); });
        QObject::connect(FPage.get(), &QWebEnginePage::loadFinished, FView,
                         [this](bool) { Changed(); });
    }
    ~TAddressServicesWebView() override
    {
        *FAlive = false;
        // The view first, then its page, then the profile the page belongs to.
        delete FView;
        FPage.reset();
        FProfile.reset();
    }

    QWidget *Widget() override { return FView; }

    void Open(const QUrl &APage) override
    {
        FPage->Home = APage;
        FPage->load(APage);
        FTimer->start();
    }

    void ReadDocument(std::function<void(const IAddressServicesDocument &)> AOnRead) override
    {
        std::weak_ptr<bool> alive = FAlive;
        FPage->runJavaScript(ReadScript(), QWebEngineScript::ApplicationWorld,
                             [alive, onRead = std::move(AOnRead)](const QVariant &AResult) {
                                 const auto living = alive.lock();
                                 if (!living || !*living || !onRead)
                                     return;
                                 const QString text = AResult.toString();
                                 if (text.isEmpty() || text.size() > kMaxDocumentText)
                                     return;
                                 nlohmann::ordered_json values =
                                     ParseBoundedJson(text.toStdString(), 4);
                                 if (!values.is_object())
                                     return;
                                 onRead(TJsonDocument(std::move(values)));
                             });
    }

    [[nodiscard]] QWebEngineView *View() const { return FView; }

private:
    void Changed()
    {
        if (OnChanged)
            OnChanged();
    }

    std::unique_ptr<QWebEngineProfile> FProfile;
    std::unique_ptr<TAddressServicesPage> FPage;
    QWebEngineView *FView = nullptr;
    QTimer *FTimer = nullptr;
    std::shared_ptr<bool> FAlive;
};

} // namespace

bool IsChainTrustedByExtraCa(const QList<QByteArray> &ADerChain, const QString &AHost,
                             const QString &ACaFile)
{
    if (ADerChain.isEmpty() || AHost.isEmpty())
        return false;
    X509_STORE *store = X509_STORE_new();
    X509_STORE_CTX *context = X509_STORE_CTX_new();
    STACK_OF(X509) *untrusted = sk_X509_new_null();
    X509 *leaf = nullptr;
    bool trusted = false;
    do {
        if (store == nullptr || context == nullptr || untrusted == nullptr)
            break;
        if (X509_STORE_load_locations(store, QFile::encodeName(ACaFile).constData(), nullptr) != 1)
            break;
        bool read = true;
        for (qsizetype i = 0; i < ADerChain.size(); ++i) {
            const auto *bytes = reinterpret_cast<const unsigned char *>(ADerChain[i].constData());
            X509 *certificate = d2i_X509(nullptr, &bytes, static_cast<long>(ADerChain[i].size()));
            if (certificate == nullptr) {
                read = false;
                break;
            }
            if (i == 0)
                leaf = certificate;
            else
                sk_X509_push(untrusted, certificate);
        }
        if (!read || leaf == nullptr)
            break;
        if (X509_STORE_CTX_init(context, store, leaf, untrusted) != 1)
            break;
        X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(context);
        const QByteArray host = AHost.toUtf8();
        // An address is checked as an IP address, any other name as a host name.
        if (X509_VERIFY_PARAM_set1_ip_asc(param, host.constData()) != 1
            && X509_VERIFY_PARAM_set1_host(param, host.constData(), host.size()) != 1)
            break;
        trusted = X509_verify_cert(context) == 1;
    } while (false);
    if (leaf != nullptr)
        X509_free(leaf);
    if (untrusted != nullptr)
        sk_X509_pop_free(untrusted, X509_free);
    if (context != nullptr)
        X509_STORE_CTX_free(context);
    if (store != nullptr)
        X509_STORE_free(store);
    return trusted;
}

QString ShownAddressServicesTitle(IAddressServicesView *AView)
{
    auto *view = dynamic_cast<TAddressServicesWebView *>(AView);
    return view != nullptr ? view->View()->title() : QString();
}

QUrl ShownAddressServicesAddress(IAddressServicesView *AView)
{
    auto *view = dynamic_cast<TAddressServicesWebView *>(AView);
    return view != nullptr ? view->View()->url() : QUrl();
}

bool RunInAddressServicesPage(IAddressServicesView *AView, const QString &AScript,
                              std::function<void(const QVariant &)> AOnDone)
{
    auto *view = dynamic_cast<TAddressServicesWebView *>(AView);
    if (view == nullptr)
        return false;
    view->View()->page()->runJavaScript(AScript, QWebEngineScript::MainWorld,
                                        [onDone = std::move(AOnDone)](const QVariant &AResult) {
                                            if (onDone)
                                                onDone(AResult);
                                        });
    return true;
}

std::unique_ptr<IAddressServicesView> MakeAddressServicesWebView(QWidget *AParent)
{
    return std::make_unique<TAddressServicesWebView>(AParent);
}

void PrepareAddressServicesWebView()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    InstallAddressServicesView(&MakeAddressServicesWebView);
}
