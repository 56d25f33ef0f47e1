#include "support/OrderWindowTestSupport.h"

#include "EventWaits.h"
#include "StandInSessions.h"
#include "TestPaths.h"
#include "UAddressServicesWebEngine.h"
#include "UAddressServicesWebViews.h"
#include "UDataAccess.Endpoints.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrameOrderOrderInfo.h"
#include "UFrmShowMap.h"
#include "UOrderMapPages.h"
#include "UWebAddresses.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

// The order map in the program's web view, loaded from its module as the program does: the
// order info section's map button opens the map popup on the stand-in's static-content host
// (the host the program was started against) over https, the drop address's lines under the
// page, and the page cannot take the view elsewhere. Without a module that loads, the map opens
// in the desktop's browser. Pictures of the popup in both style sets.

using namespace order_window_test;

namespace {

bool MapShown(TFrmShowMap *APopup)
{
    return ShownOrderMapTitle(APopup->View()) == QStringLiteral("주문 지도")
           && !APopup->IsTransitionRunning();
}

// Runs AScript in the map's page and waits for its answer.
QVariant RunInMap(IOrderMapView *AView, const QString &AScript)
{
    bool done = false;
    QVariant result;
    EXPECT_TRUE(RunInOrderMapPage(AView, AScript, [&](const QVariant &AValue) {
        result = AValue;
        done = true;
    }));
    EXPECT_TRUE(ProcessEventsUntil([&] { return done; }));
    return result;
}

// A delivery to 테헤란로 521 (삼성동 159), accepted.
json MapOrder()
{
    return {{"orderId", 7301},
            {"orderAgencyId", "yogiyo_delivery"},
            {"orderChannel", "yogiyo_delivery"},
            {"orderType", "ACCEPTED_ORDER"},
            {"status", "ACCEPTED"},
            {"serveType", "DELIVERY"},
            {"createdAt", UnixMs(MinutesFromNow(-5))},
            {"ordererPhone", "01012345678"},
            {"dropRoadAddress", "서울특별시 강남구 테헤란로 521"},
            {"dropJibunAddress", "서울특별시 강남구 삼성동 159"},
            {"dropAddressDetail", "파르나스타워 12층"},
            {"dropLocation", {{"latitude", "37.5088"}, {"longitude", "127.0602"}}},
            {"actualPayPrice", 23500},
            {"paymentCardPrice", 23500}};
}

// The current store with its location, a main window, the static-content host and the map's
// view as the test sets them, all put back afterwards.
class OrderMapTest : public OrderWindowTest
{
protected:
    void Prepare(const QString &AStaticHost, TOrderMapViewFactory AFactory)
    {
        UseStore({{"location", {{"latitude", "37.5036"}, {"longitude", "127.0367"}}}});
        FStaticHost = ServerEndpoint(QStringLiteral("host-cloudfront"));
        OverrideServerEndpoint(QStringLiteral("host-cloudfront"), AStaticHost);
        FPrevious = InstallOrderMapView(std::move(AFactory));
        Host = MakeFrameHost(1024, 728);
        TFendixFormBase::SetMainForm(Host.get());
        Host->show();
        Order = MakeOrder(MapOrder());
        Section = TFrameOrderOrderInfo::Attach(Host->Back, Host.get());
        Section->setGeometry(0, 0, 464, 640);
        Section->RefreshContents(Order.get(), false);
    }
    void TearDown() override
    {
        TFendixFormBase::SetMainForm(nullptr);
        Host.reset();
        InstallOrderMapView(FPrevious);
        OverrideServerEndpoint(QStringLiteral("host-cloudfront"), FStaticHost);
        OrderWindowTest::TearDown();
    }
    [[nodiscard]] TFendixButton *MapButton() const
    {
        return Section->findChild<TFendixButton *>(QStringLiteral("btnShowMap"));
    }

    std::unique_ptr<TFrameHost> Host;
    std::unique_ptr<TOrder> Order;
    TFrameOrderOrderInfo *Section = nullptr;

private:
    TOrderMapViewFactory FPrevious;
    QString FStaticHost;
};

class OrderMapWeb : public OrderMapTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        OrderWindowTest::SetUp();
        Clock.reset();
        ASSERT_TRUE(Session.Start());
        Prepare(Session.Server().BaseUrl() + QStringLiteral("/static"),
                OrderMapWebViewFactory(QFileInfo(TestProgramFile()).absolutePath()));
    }

    TStandInSession Session;
};

TEST_P(OrderMapWeb, TheMapButtonShowsTheMapWithTheAddressLinesAndThePageStaysOnItsHost)
{
    ASSERT_NE(MapButton(), nullptr);
    ASSERT_TRUE(MapButton()->isVisible());
    const QUrl standIn(Session.Server().BaseUrl());
    bool steps = false;
    WhenReady<TFrmShowMap>(MapShown, [&](TFrmShowMap *APopup) {
        IOrderMapView *web = APopup->View();
        const QUrl home = ShownOrderMapAddress(web);
        EXPECT_TRUE(web->Widget()->isVisible());
        EXPECT_EQ(home.scheme(), QStringLiteral("https"));
        EXPECT_EQ(home.host(), standIn.host());
        EXPECT_EQ(home.port(), standIn.port());
        EXPECT_EQ(home.path(), QStringLiteral("/static/pages/order-map/index.html"));
        EXPECT_TRUE(RunInMap(web, QStringLiteral("document.getElementById('places').textContent"))
                        .toString()
                        .contains(QStringLiteral("37.5088000, 127.0602000")));

        // The main address with the detail and the road tag, the lot address under it.
        const auto label = [APopup](const char *AName) {
            return APopup->findChild<TFendixLabel *>(QLatin1String(AName));
        };
        EXPECT_EQ(label("lblMainAddress")->Text(),
                  Order->GetShortDropAddressMain(TAddressType::atRoad)
                      + QStringLiteral(" 파르나스타워 12층"));
        EXPECT_TRUE(label("lblMainAddress")->Text().contains(QStringLiteral("테헤란로 521")));
        EXPECT_EQ(label("panelMainAddressTypeCaption")->Text(),
                  T("text.Settings.SettingsGeneral.RoadAddress"));
        EXPECT_TRUE(label("lblSubAddress")->isVisible());
        EXPECT_TRUE(label("lblSubAddress")->Text().contains(QStringLiteral("삼성동 159")));
        EXPECT_EQ(label("panelSubAddressTypeCaption")->Text(),
                  T("text.Settings.SettingsGeneral.JibunAddress"));
        // Centred over the window it was opened from, not left where it was made.
        if (QWidget *main = TFendixFormBase::MainForm(); main != nullptr) {
            EXPECT_NEAR(APopup->frameGeometry().center().x(),
                        main->mapToGlobal(main->rect().center()).x(), 2);
        }
        // Both lines stand between the page and the close button.
        const auto *close = APopup->findChild<TFendixButton *>(QStringLiteral("btnClose"));
        const QRect page = APopup->View()->Widget()->geometry().translated(
            APopup->View()->Widget()->parentWidget()->pos());
        const QRect sub =
            APopup->findChild<TFendixPanel *>(QStringLiteral("panelSubAddress"))->geometry();
        EXPECT_GE(sub.top(), page.bottom());
        EXPECT_LE(sub.bottom(), close->geometry().top());

        ShootWindow(QStringLiteral("entry"), QStringLiteral("order_map"),
                    QString::fromLatin1(GetParam()), APopup);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // The page is drawn by the web engine's compositor, which a widget's own picture
            // leaves out: the window system's picture of the screen shows it.
            PollUntil([] { return false; }, 500);
            SaveShot(QStringLiteral("entry"), QStringLiteral("order_map_screen"),
                     QString::fromLatin1(GetParam()),
                     QGuiApplication::primaryScreen()->grabWindow(0).toImage());
        }
        // Away to another host, or to plain http on the same one: refused, the map stays.
        for (const QString &target :
             {QStringLiteral("https://elsewhere.invalid/"),
              QStringLiteral("http://%1:%2/").arg(standIn.host()).arg(standIn.port())}) {
            RunInMap(web, QStringLiteral("location.href = '%1'; true").arg(target));
            PollUntil([] { return false; }, 200);
            EXPECT_EQ(ShownOrderMapAddress(web), home) << target.toStdString();
        }
        EXPECT_GE(LogCount(QStringLiteral("ORDER_MAP_NAVIGATION_REFUSED")), 2);
        steps = true;
        ClickOn(APopup->findChild<TFendixButton *>(QStringLiteral("btnClose")));
    });
    ClickOn(MapButton());
    EXPECT_TRUE(steps);
    EXPECT_EQ(LogCount(QStringLiteral("ORDER_MAP_IN_BROWSER")), 0);
    const auto pages = Session.Server().Control("orderMapPages");
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back()["from_lat"], "37.5036000");
    EXPECT_EQ(pages.back()["to_lng"], "127.0602000");
}

INSTANTIATE_TEST_SUITE_P(Sets, OrderMapWeb, StyleSets(), StyleSetName);

// A module that cannot be loaded: the map opens in the browser instead, on the same address,
// and the log says why.
class OrderMapWithoutModule : public OrderMapTest
{
protected:
    void SetUp() override
    {
        OrderWindowTest::SetUp();
        ASSERT_TRUE(Folder.isValid());
        Prepare(QStringLiteral("https://127.0.0.1:8443/static"),
                OrderMapWebViewFactory(Folder.path()));
    }

    QTemporaryDir Folder;
};

TEST_F(OrderMapWithoutModule, TheMapOpensInTheBrowser)
{
    std::vector<QUrl> opened;
    const TWebOpener previous = InstallWebOpener([&](const QUrl &AUrl) {
        opened.push_back(AUrl);
        return true;
    });
    ClickOn(MapButton());
    InstallWebOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(opened[0].path(), QStringLiteral("/static/pages/order-map/index.html"));
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("to_lat")),
              QStringLiteral("37.5088000"));
    EXPECT_EQ(LogCount(QStringLiteral("ADDRESS_SERVICES_WEB_VIEW_NOT_LOADED")), 1);
    EXPECT_EQ(LogCount(QStringLiteral("ORDER_MAP_IN_BROWSER")), 1);
    EXPECT_EQ(VisibleTopLevel<TFrmShowMap>(), nullptr);
}

} // namespace
