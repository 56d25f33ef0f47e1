// The address-services page's view in QtWebEngine, loaded by the program on first use (see
// UAddressServicesWebEngine.h). Links QtWebEngine and Qt only.

#include "UAddressServicesWebEngine.h"

#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {

// Shows one web page in a QtWebEngine view and leaves the decisions about it to the program. Of
// the exported functions, one reports a version and the other makes a TWebEnginePage, which builds
// a profile, a TWebPage on it and the view that shows the page. TWebPage points back to that
// object and asks its AllowNavigation and AcceptCertificate callbacks at each request; while one
// is unset the answer is a refusal, so set both before Open.
class TWebPage final : public QWebEnginePage
{
public:
    TWebPage(QWebEngineProfile *AProfile, IAddressServicesWebPage *AOwner)
        : QWebEnginePage(AProfile), FOwner(AOwner)
    {
        connect(this, &QWebEnginePage::certificateError, this,
                [this](const QWebEngineCertificateError &AError) { CertificateError(AError); });
        connect(this, &QWebEnginePage::featurePermissionRequested, this,
                [this](const QUrl &AOrigin, QWebEnginePage::Feature AFeature) {
                    // An explicit denial settles the request; left unanswered, the page would go
                    // on waiting.
                    setFeaturePermission(AOrigin, AFeature, QWebEnginePage::PermissionDeniedByUser);
                });
    }

protected:
    // The navigation type and the main-frame flag are ignored, so a subframe's address must pass
    // the same check as the page's own.
    bool acceptNavigationRequest(const QUrl &AUrl, NavigationType, bool) override
    {
        return FOwner->AllowNavigation && FOwner->AllowNavigation(AUrl);
    }
    // Covers links that ask for a new window, which the JavascriptCanOpenWindows setting does not
    // stop.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    void CertificateError(const QWebEngineCertificateError &AError)
    {
        // Accepting and rejecting are non-const calls, so they need a copy; it shares its state
        // with AError, and the decision reaches the engine.
        QWebEngineCertificateError error = AError;
        QList<QByteArray> chain;
        for (const QSslCertificate &certificate : error.certificateChain())
            chain.append(certificate.toDer());
        if (FOwner->AcceptCertificate
            && FOwner->AcceptCertificate(chain, error.url(), error.description()))
            error.acceptCertificate();
        else
            error.rejectCertificate();
    }

    IAddressServicesWebPage *FOwner;
};

class TWebEnginePage final : public IAddressServicesWebPage
{
public:
    // Order matters: the profile is set up before a page uses it, and the page exists before the
    // view shows it.
    explicit TWebEnginePage(QWidget *AParent) : FProfile(std::make_unique<QWebEngineProfile>())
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
        FPage = std::make_unique<TWebPage>(FProfile.get(), this);
        FView = new QWebEngineView(AParent);
        FView->setObjectName(QStringLiteral("web"));
        FView->setContextMenuPolicy(Qt::NoContextMenu);
        FView->setPage(FPage.get());
        // The load's result is dropped, so OnLoaded also runs after a failed load. With FView as
        // context, the connection ends when the view is deleted.
        QObject::connect(FPage.get(), &QWebEnginePage::loadFinished, FView, [this](bool) {
            if (OnLoaded)
                OnLoaded();
        });
    }
    ~TWebEnginePage() override
    {
        // The view first, then its page, then the profile the page belongs to.
        delete FView;
        FPage.reset();
        FProfile.reset();
    }

    QWidget *Widget() override { return FView; }
    void Open(const QUrl &APage) override { FPage->load(APage); }
    // The answer arrives later, through the callback. ApplicationWorld shares the page's DOM but
    // not its script variables, so a script that needs the page's own functions must pass
    // AAsThePage as true.
    void RunScript(const QString &AScript, bool AAsThePage,
                   std::function<void(const QVariant &)> AOnDone) override
    {
        FPage->runJavaScript(
            AScript, AAsThePage ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld,
            [onDone = std::move(AOnDone)](const QVariant &AResult) {
                if (onDone)
                    onDone(AResult);
            });
    }
    QString Title() const override { return FView->title(); }
    QUrl Address() const override { return FView->url(); }

private:
    std::unique_ptr<QWebEngineProfile> FProfile;
    // Made without a parent, and setPage takes no ownership, so this pointer alone deletes the
    // page.
    std::unique_ptr<TWebPage> FPage;
    QWebEngineView *FView = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT int DalvenorAddressServicesWebVersion()
{
    return kAddressServicesWebVersion;
}

// The caller owns the result and must delete it while AParent still exists, because the view is
// AParent's child and the destructor deletes it too.
extern "C" Q_DECL_EXPORT IAddressServicesWebPage *
DalvenorMakeAddressServicesWebPage(QWidget *AParent)
{
    return new TWebEnginePage(AParent);
}
