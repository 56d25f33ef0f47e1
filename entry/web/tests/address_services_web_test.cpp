#include "support/OrderWindowTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "TestPaths.h"
#include "UAddressServicesWebEngine.h"
#include "UAddressServicesWebViews.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UFendixButtons.h"
#include "UFendixKitProgramHost.h"
#include "UFrameKeyboardBase.h"
#include "UFrmFindAddressServices.h"
#include "UFrmVirtualKeyboardMain.h"
#include "UTlsChainChecks.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

// The address-services page in the program's web view, loaded from its module as the program
// does, on the stand-in's page over https (its test CA trusted through the program's setting):
// the page opens centred on the store, a press on an address closes the popup with it, and the
// page cannot take the view elsewhere (another host, plain http, a new window). Pictures of the
// popup in both style sets. Without a module that loads, the popup says so instead.

using namespace order_window_test;

namespace {

bool PageShown(TFrmFindAddressServices *APopup)
{
    return ShownAddressServicesTitle(APopup->View()) == QStringLiteral("주소 검색")
           && !APopup->IsTransitionRunning();
}

// Runs AScript in the page and waits for its answer.
QVariant RunInPage(IAddressServicesView *AView, const QString &AScript)
{
    bool done = false;
    QVariant result;
    EXPECT_TRUE(RunInAddressServicesPage(AView, AScript, [&](const QVariant &AValue) {
        result = AValue;
        done = true;
    }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return done; }));
    return result;
}

// A store with its location and a main window to open the popup over; the page's host and the
// view's factory as the test sets them, both put back afterwards.
class AddressServicesPopupTest : public OrderWindowTest
{
protected:
    void ShowHost(const QString &APageHost, TAddressServicesViewFactory AFactory)
    {
        UseStore({{"location", {{"latitude", "37.5036"}, {"longitude", "127.0367"}}}});
        OverrideServerEndpoint(QStringLiteral("address-service-host"), APageHost);
        FPrevious = InstallAddressServicesView(std::move(AFactory));
        Host = MakeFrameHost(1024, 728);
        TFendixFormBase::SetMainForm(Host.get());
        Host->show();
    }
    void TearDown() override
    {
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        InstallAddressServicesView(FPrevious);
        OverrideServerEndpoint(QStringLiteral("address-service-host"), QString());
        OrderWindowTest::TearDown();
    }

    std::unique_ptr<TFrameHost> Host;

private:
    TAddressServicesViewFactory FPrevious;
};

class AddressServicesWeb : public AddressServicesPopupTest,
                           public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        OrderWindowTest::SetUp();
        Clock.reset();
        ASSERT_TRUE(Session.Start());
        ASSERT_FALSE(TCurlClient::ExtraCaFile().isEmpty());
        ShowHost(Session.Server().BaseUrl(),
                 AddressServicesWebViewFactory(QFileInfo(TestProgramFile()).absolutePath()));
    }

    TStandInSession Session;
};

TEST_P(AddressServicesWeb, TheStoreChoosesOnThePageAndThePageStaysOnItsHost)
{
    bool steps = false;
    WhenReady<TFrmFindAddressServices>(PageShown, [&](TFrmFindAddressServices *APopup) {
        IAddressServicesView *web = APopup->View();
        const QUrl home = ShownAddressServicesAddress(web);
        ShootWindow(QStringLiteral("entry"), QStringLiteral("address_services"),
                    QString::fromLatin1(GetParam()), APopup);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // The page is drawn by the web engine's compositor, which a widget's own picture
            // leaves out: the window system's picture of the popup shows it.
            PollUntil([] { return false; }, 500);
            SaveShot(QStringLiteral("entry"), QStringLiteral("address_services_screen"),
                     QString::fromLatin1(GetParam()),
                     QGuiApplication::primaryScreen()->grabWindow(APopup->winId()).toImage());
        }
        // Away to another host, to plain http, into a new window: refused, the page stays.
        for (const QString &target :
             {QStringLiteral("https://elsewhere.invalid/"),
              QStringLiteral("http://127.0.0.1:%1/").arg(QUrl(Session.Server().BaseUrl()).port()),
              QStringLiteral("file:///etc/hostname")}) {
            RunInPage(web, QStringLiteral("location.href = '%1'; true").arg(target));
            PollUntil([] { return false; }, 200);
            EXPECT_EQ(ShownAddressServicesAddress(web), home) << target.toStdString();
        }
        EXPECT_GE(LogCount(QStringLiteral("ADDRESS_SERVICES_NAVIGATION_REFUSED")), 2);
        EXPECT_EQ(RunInPage(web, QStringLiteral("window.open('%1') === null").arg(home.toString())),
                  QVariant(true));
        EXPECT_TRUE(APopup->isVisible());
        RunInPage(web, QStringLiteral("document.getElementById('pick-12').click(); true"));
        steps = true;
    });
    const TMapLocation location = TFrmFindAddressServices::Execute(
        Host.get(), nullptr, TCoordinate::Create(37.5036, 127.0367), 20000, true);
    ASSERT_TRUE(steps);
    EXPECT_EQ(location.RoadAddress, QStringLiteral("서울특별시 강남구 봉은사로 524"));
    EXPECT_EQ(location.JibunAddress, QStringLiteral("서울특별시 강남구 삼성동 87"));
    EXPECT_EQ(location.MainAddress, location.RoadAddress);
    EXPECT_EQ(location.Coordinate, TCoordinate::Create(37.514, 127.0572));
    EXPECT_EQ(location.BuildingName, QStringLiteral("삼성래미안"));
    EXPECT_EQ(location.MainLandNumber, QStringLiteral("87"));
    const auto pages = Session.Server().Control("addressServicesPages");
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back()["c"], "37.5036000,127.0367000,20000");
    EXPECT_EQ(pages.back()["i"], "101");
}

INSTANTIATE_TEST_SUITE_P(Sets, AddressServicesWeb, StyleSets(), StyleSetName);

// The same page with the on-screen keyboard switched on in the settings.
class AddressServicesKeyboard : public AddressServicesWeb
{
protected:
    void SetUp() override
    {
        TFendixKitProgramHost::TSettingReaders readers;
        readers.StyleName = [this] { return StyleName; };
        readers.UseVirtualKeyboard = [] { return true; };
        ProgramKitHost().SetSettingReaders(std::move(readers));
        FPreviousKeyboard = KitVirtualKeyboard();
        InstallVirtualKeyboard();
        AddressServicesWeb::SetUp();
    }
    void TearDown() override
    {
        VirtualKeyboard().DeactivateKeyboard();
        InstallKitVirtualKeyboard(FPreviousKeyboard);
        AddressServicesWeb::TearDown();
    }

private:
    IFendixVirtualKeyboard *FPreviousKeyboard = nullptr;
};

// The keyboard comes up in its Korean layout for the page as the popup opens, without lifting
// the popup, and types into the page's search box; the page's report takes it away and brings
// it back; it leaves with the popup.
TEST_P(AddressServicesKeyboard, TheKeyboardComesUpForThePageAndFollowsItsReport)
{
    TFrmVirtualKeyboardMain &keyboard = VirtualKeyboard();
    bool steps = false;
    WhenReady<TFrmFindAddressServices>(PageShown, [&](TFrmFindAddressServices *APopup) {
        IAddressServicesView *web = APopup->View();
        ASSERT_TRUE(keyboard.IsActive());
        EXPECT_EQ(keyboard.KeyboardType(), TKeyboardType::ktKorean);
        EXPECT_EQ(keyboard.TargetControl(), web->Widget());
        EXPECT_FALSE(keyboard.DoTransitionTargetContainer());
        EXPECT_TRUE(ProcessEventsUntil([&] { return !keyboard.IsTransitionRunning(); }));
        EXPECT_EQ(keyboard.geometry(), keyboard.KeyboardRect());

        // ㅅ ㅏ ㅁ and a space: "삼 " in the page's search box. The popup is the active window,
        // as on a desktop (the offscreen platform activates none by itself).
        APopup->activateWindow();
        EXPECT_TRUE(ProcessEventsUntil(
            [&] { return QGuiApplication::focusWindow() == APopup->windowHandle(); }));
        web->Widget()->setFocus();
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return RunInPage(web,
                             QStringLiteral("document.hasFocus() && document.activeElement.id"))
                       .toString()
                   == QStringLiteral("search");
        }));
        for (const char *key : {"btnT", "btnK", "btnA", "btnSpace"}) {
            const QWidget *button = keyboard.VisibleFrame()->Key(QLatin1String(key));
            const QPoint at = button->mapToGlobal(button->rect().center());
            keyboard.HandlePointer(TKeyAction::kaPress, at);
            keyboard.HandlePointer(TKeyAction::kaRelease, at);
        }
        EXPECT_TRUE(ProcessEventsUntil([&] {
            return RunInPage(web, QStringLiteral("document.getElementById('search').value"))
                       .toString()
                   == QStringLiteral("삼 ");
        }));
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            PollUntil([] { return false; }, 500);
            SaveShot(QStringLiteral("entry"), QStringLiteral("address_services_keyboard"),
                     QString::fromLatin1(GetParam()),
                     QGuiApplication::primaryScreen()->grabWindow(0).toImage());
        }

        RunInPage(web, QStringLiteral(
                           "document.getElementById('isKeyboardOpened').value = 'false'; true"));
        EXPECT_TRUE(ProcessEventsUntil([&] { return !keyboard.IsActive(); }));
        RunInPage(web, QStringLiteral(
                           "document.getElementById('isKeyboardOpened').value = 'true'; true"));
        EXPECT_TRUE(ProcessEventsUntil([&] { return keyboard.IsActive(); }));
        EXPECT_EQ(keyboard.TargetControl(), web->Widget());
        steps = true;
        ClickOn(APopup->CloseButton());
    });
    const TMapLocation location = TFrmFindAddressServices::Execute(
        Host.get(), nullptr, TCoordinate::Create(37.5036, 127.0367), 20000, true);
    EXPECT_TRUE(steps);
    EXPECT_TRUE(location.RoadAddress.isEmpty());
    EXPECT_FALSE(keyboard.IsActive());
}

INSTANTIATE_TEST_SUITE_P(Sets, AddressServicesKeyboard, StyleSets(), StyleSetName);

class AddressServicesWithoutModule : public AddressServicesPopupTest
{
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        ShowHost(QStringLiteral("https://127.0.0.1:8443"), {});
    }
};

// A module that is missing, is no library or is another library: no view, the log says which
// file and why, and the popup tells it is not available instead of opening empty.
TEST_F(AddressServicesWithoutModule, TheStoreIsToldAndTheLogSaysWhy)
{
    const QString module = QString::fromLatin1(kAddressServicesWebModuleFile);
    struct TCase
    {
        const char *Name;
        std::function<void(const QString &)> Place;
        const char *Why; // nullptr: the loader's own words
    };
    const TCase cases[] = {
        {"Missing", [](const QString &) {}, "no such file"},
        {"NotALibrary",
         [](const QString &APath) {
             QFile file(APath);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not a library\n");
         },
         nullptr},
        {"AnotherLibrary",
         [](const QString &APath) {
             ASSERT_TRUE(QFile::link(QLibraryInfo::path(QLibraryInfo::LibrariesPath)
                                         + QStringLiteral("/libQt6Test.so.6"),
                                     APath));
         },
         "not the program's web-view module"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString path = folder.filePath(module);
        c.Place(path);
        const TAddressServicesViewFactory factory = AddressServicesWebViewFactory(folder.path());
        const int before = LogCount(QStringLiteral("ADDRESS_SERVICES_WEB_VIEW_NOT_LOADED"));
        EXPECT_EQ(factory(nullptr), nullptr);
        EXPECT_EQ(LogCount(QStringLiteral("ADDRESS_SERVICES_WEB_VIEW_NOT_LOADED")), before + 1);
        EXPECT_TRUE(LogText().contains(path)) << LogText().toStdString();
        if (c.Why != nullptr) {
            EXPECT_TRUE(LogText().contains(QString::fromUtf8(c.Why))) << LogText().toStdString();
        }

        const TAddressServicesViewFactory previous = InstallAddressServicesView(factory);
        const int told = LogCount(QStringLiteral("ADDRESS_SERVICES_NOT_AVAILABLE"));
        const TMapLocation location = TFrmFindAddressServices::Execute(
            Host.get(), nullptr, TCoordinate::Create(37.5036, 127.0367), 20000, true);
        InstallAddressServicesView(previous);
        EXPECT_TRUE(location.RoadAddress.isEmpty());
        EXPECT_FALSE(location.ChangeSearchType);
        EXPECT_EQ(LogCount(QStringLiteral("ADDRESS_SERVICES_NOT_AVAILABLE")), told + 1);
    }
}

TEST(AddressServicesCertificates, OnlyAChainOfTheExtraCaForItsHostIsTrusted)
{
    EXPECT_FALSE(IsChainTrustedByExtraCa({}, QStringLiteral("127.0.0.1"), QStringLiteral("/x")));
    EXPECT_FALSE(IsChainTrustedByExtraCa({QByteArray("not a certificate")},
                                         QStringLiteral("127.0.0.1"), QStringLiteral("/x")));
}

} // namespace
