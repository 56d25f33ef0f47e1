/*
 * These tests build orders from JSON, open the map or a popup for them and check what comes out. A
 * popup's Execute returns once the popup is closed, so a test first tells WhenReady what to do
 * when the opening transition is over; that callback makes the checks and closes the popup, and
 * Execute then hands back the modal result. The browser opener, the map view factory, the endpoint
 * and the default locale are settings shared beyond one test, so the tests that change them put
 * them back. The last fixture takes pictures instead of checking values.
 */
#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "UDataAccess.Endpoints.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScrollBoxes.h"
#include "UFrameOrderOrderInfo.h"
#include "UOrderDetailPopups.h"
#include "UOrders.h"
#include "UPopupListScrolls.h"
#include "UWebAddresses.h"

#include <QLocale>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

// The order info section's small popups: the map's address (https to the configured host only,
// the coordinates in plain decimals whatever the desktop's locale) handed to the browser, the
// memos in full, and every line but the delivery tip; pictures in both style sets.

using namespace action_test;

namespace {

using OrderMapAddress = OrderWindowTest;

TEST_F(OrderMapAddress, TheMapPageGoesOverHttpsToTheConfiguredHostWithPlainDecimals)
{
    // A desktop whose locale writes a decimal comma.
    const QLocale previous;
    // A QLocale made without arguments takes the default in force at that moment, so previous has
    // to be made before this line. Made after it, it would hold the German locale and the restore
    // at the end would change nothing.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Seven decimals are expected in the address, filled up with zeros: 37.498095 becomes
    // 37.4980950 and 127.0473 becomes 127.0473000. Written by the rules of the German locale the
    // first would read 37,4980950.
    const TCoordinate from = TCoordinate::Create(37.498095, 127.02761);
    const TCoordinate to = TCoordinate::Create(37.5172, 127.0473);
    struct TCase
    {
        const char *Host;
        const char *Path;
        bool Made;
    };
    // Four cases must yield no address: two other schemes, a path that begins with an @, and an
    // empty host. Joined as plain text, the @ case would turn the configured host into the user
    // part of the address and make evil.invalid the host. The second case shows that a port and a
    // base path are accepted.
    const TCase cases[] = {
        {"https://static.example.invalid", "/pages/order-map/index.html", true},
        {"https://127.0.0.1:8443/static", "/pages/order-map/index.html", true},
        {"http://static.example.invalid", "/pages/order-map/index.html", false},
        {"file:///etc", "/passwd", false},
        {"https://static.example.invalid", "@evil.invalid/map", false},
        {"", "/pages/order-map/index.html", false},
    };
    for (const TCase &c : cases) {
        const QString address =
            MapPageAddress(QLatin1String(c.Host), QLatin1String(c.Path), from, to);
        // An empty string is how MapPageAddress refuses, so emptiness is compared with the case's
        // Made flag, and refused cases have no parts to look at below.
        EXPECT_EQ(!address.isEmpty(), c.Made) << c.Host << c.Path;
        if (address.isEmpty())
            continue;
        const QUrl url(address);
        EXPECT_EQ(url.host(), QUrl(QLatin1String(c.Host)).host());
        const QUrlQuery query(url);
        // One value is taken from the start and one from the destination, a latitude and a
        // longitude, so swapped points or swapped axes show up here.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("from_lat")), QStringLiteral("37.4980950"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("to_lng")), QStringLiteral("127.0473000"));
    }
    // The default locale belongs to the whole process; left German, it would change number
    // formatting in the tests that run after this one.
    QLocale::setDefault(previous);
}

// Supplies an order still to be accepted, created five minutes ago, with two menu lines around a
// delivery tip. Tests that need other lines or memos lay them over it.
class OrderPopups : public OrderActionTest
{
protected:
    // A key in AMore takes the place of the same key here: a test passing three orderProducts gets
    // three lines in the popup, not these added to them. The tip is told from the menu by its
    // type, so the popup lists two of these three lines.
    json Order(const json &AMore = json::object())
    {
        return With({{"orderId", 6401},
                     {"orderAgencyId", "marvento"},
                     {"orderType", "FOR_ORDER"},
                     {"status", "ACCEPTED"},
                     {"serveType", "DELIVERY"},
                     {"createdAt", UnixMs(MinutesFromNow(-5))},
                     {"dropLocation", {{"latitude", "37.5172"}, {"longitude", "127.0473"}}},
                     {"orderProducts", json::array({{{"name", "양념치킨"},
                                                     {"unitPrice", 20000},
                                                     {"quantity", 1},
                                                     {"totalPrice", 20000}},
                                                    {{"name", "배달팁"},
                                                     {"type", "DELIVERY_TIP"},
                                                     {"unitPrice", 3000},
                                                     {"quantity", 1},
                                                     {"totalPrice", 3000}},
                                                    {{"name", "콜라 1.25L"},
                                                     {"unitPrice", 2500},
                                                     {"quantity", 2},
                                                     {"totalPrice", 5000}}})}},
                    AMore);
    }
};

// Without the program's web view the map opens in the browser, on the static-content host the
// program was started against (the endpoint override), not the environment table's.
TEST_F(OrderPopups, TheMapOpensInTheBrowserFromTheStoreToTheDropLocation)
{
    std::vector<QUrl> opened;
    // The opener records the address and reports success, so no browser is started. It refers to
    // the local vector and must therefore be taken out again before this test returns.
    const TWebOpener previous = InstallWebOpener([&](const QUrl &AUrl) {
        opened.push_back(AUrl);
        return true;
    });
    // The empty factory stands for a program without a web view. The variable holds what was
    // installed before, which is what goes back in below.
    const TOrderMapViewFactory noView = InstallOrderMapView({});
    // Read before the override, since afterwards the same call would give the overriding address.
    const QString host = ServerEndpoint(QStringLiteral("host-cloudfront"));
    OverrideServerEndpoint(QStringLiteral("host-cloudfront"),
                           QStringLiteral("https://static.started-against.invalid:9443/static"));
    const auto order = MakeOrder(Order());
    EXPECT_TRUE(OpenOrderMap(nullptr, *order));
    // The three settings are put back before the first ASSERT, because a failing ASSERT leaves the
    // test at once and would otherwise leave the override and the recording opener behind.
    OverrideServerEndpoint(QStringLiteral("host-cloudfront"), host);
    InstallOrderMapView(noView);
    InstallWebOpener(previous);
    // Exactly one call is expected, and the entry has to exist before opened[0] is read below.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    EXPECT_EQ(opened[0].host(), QStringLiteral("static.started-against.invalid"));
    EXPECT_EQ(opened[0].port(), 9443);
    // The base path of the override, /static, stays in front of the page's own path; resolving the
    // page as an absolute path would have dropped it.
    EXPECT_EQ(opened[0].path(), QStringLiteral("/static/pages/order-map/index.html"));
    // The drop location arrives as the text 37.5172 and leaves with seven decimals, so it has been
    // read as a number on the way.
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("to_lat")),
              QStringLiteral("37.5172000"));
}

TEST_F(OrderPopups, AStoreMemoAloneShowsOnePanelUnderTheStoreTitle)
{
    const auto order = MakeOrder(Order({{"storeOrderMemo", "단골 손님, 서비스 콜라"}}));
    // Set inside the callback and checked after Execute, so the test cannot pass on the modal
    // result alone with the checks skipped.
    bool shown = false;
    WhenReady<TFrmShowMemo>(
        [](TFrmShowMemo *A) { return !A->IsTransitionRunning(); },
        [&](TFrmShowMemo *APopup) {
            shown = true;
            EXPECT_TRUE(APopup->FirstPanel()->isVisible());
            // With one memo the second panel is hidden itself. isHidden tells that apart from a
            // panel that merely cannot be seen because its parent is not shown.
            EXPECT_TRUE(APopup->SecondPanel()->isHidden());
            EXPECT_EQ(APopup->FirstTitle()->Text(), T("text.Orders.CreateOrders.StoreRequest"));
            EXPECT_EQ(APopup->FirstMemo()->Text(), QStringLiteral("단골 손님, 서비스 콜라"));
            ClickOn(APopup->findChild<TFendixButton *>("btnClose"));
        });
    // The close button of the memo popup answers mrCancel, while that of the lines popup answers
    // mrOk; callers see the difference.
    EXPECT_EQ(TFrmShowMemo::Execute(nullptr, order.get()), ModalResults::mrCancel);
    EXPECT_TRUE(shown);
    // Without an order the answer is also mrCancel. No callback is registered for this call, so
    // nothing here would close a popup.
    EXPECT_EQ(TFrmShowMemo::Execute(nullptr, nullptr), ModalResults::mrCancel);
}

TEST_F(OrderPopups, TheLinesPopupListsNoDeliveryTip)
{
    const auto order = MakeOrder(Order());
    bool shown = false;
    WhenReady<TFrmShowOrderProducts>(
        [](TFrmShowOrderProducts *A) { return !A->IsTransitionRunning(); },
        [&](TFrmShowOrderProducts *APopup) {
            shown = true;
            // Of the three lines in Order() the chicken and the cola remain; the tip between them
            // is left out without leaving a gap in the count.
            EXPECT_EQ(APopup->ShownRows().size(), 2);
            ClickOn(APopup->findChild<TFendixButton *>("btnClose"));
        });
    EXPECT_EQ(TFrmShowOrderProducts::Execute(nullptr, *order), ModalResults::mrOk);
    EXPECT_TRUE(shown);
}

// The server may send the lines in any order: the popup lists them as the order info section
// does, by their line id.
TEST_F(OrderPopups, TheLinesPopupListsTheLinesInTheSectionsOrder)
{
    // Price and count are the same for these lines, so id and name are what tell them apart.
    const auto line = [](int AId, const char *AName) {
        return json{{"orderProductId", AId},
                    {"name", AName},
                    {"unitPrice", 1000},
                    {"quantity", 1},
                    {"totalPrice", 1000}};
    };
    // The ids arrive as 3, 1, 2, so neither the order of arrival nor its reverse gives the
    // expected 1, 2, 3.
    const auto order = MakeOrder(
        Order({{"orderProducts",
                json::array({line(3, "콜라"), line(1, "양념치킨"), line(2, "치즈볼")})}}));
    QStringList names;
    WhenReady<TFrmShowOrderProducts>(
        [](TFrmShowOrderProducts *A) { return !A->IsTransitionRunning(); },
        [&](TFrmShowOrderProducts *APopup) {
            for (const TFrameOrderOrderProductItem *row : APopup->ShownRows())
                names.append(
                    row->findChild<TFendixLabel *>(QStringLiteral("lblOrderProductName"))->Text());
            ClickOn(APopup->findChild<TFendixButton *>("btnClose"));
        });
    EXPECT_EQ(TFrmShowOrderProducts::Execute(nullptr, *order), ModalResults::mrOk);
    // Stops before names[0] to names[2] are read if the popup listed another number of lines. The
    // checks below look at the beginning of each label, leaving open what may follow the name.
    ASSERT_EQ(names.size(), 3);
    EXPECT_TRUE(names[0].startsWith(QStringLiteral("양념치킨"))) << names.join('|').toStdString();
    EXPECT_TRUE(names[1].startsWith(QStringLiteral("치즈볼"))) << names.join('|').toStdString();
    EXPECT_TRUE(names[2].startsWith(QStringLiteral("콜라"))) << names.join('|').toStdString();
}

// A drag on the lines moves them with the pointer at each 10 ms step of the glide, and a flick
// glides on after the release, slowing by 2 pixels a step until it stops; the popup itself
// stays where it is.
TEST_F(OrderPopups, TheLinesFollowADragAndAFlickGlidesOnSlowingDown)
{
    // Thirty lines make the content more than 300 pixels taller than its box. The flick below
    // travels 238, so it ends by slowing down and not at the lower end.
    json lines = json::array();
    for (int i = 1; i <= 30; ++i)
        lines.push_back({{"orderProductId", i},
                         {"name", "메뉴 " + std::to_string(i)},
                         {"unitPrice", 1000},
                         {"quantity", 1},
                         {"totalPrice", 1000}});
    const auto order = MakeOrder(Order({{"orderProducts", lines}}));
    bool shown = false;
    WhenReady<TFrmShowOrderProducts>(
        [](TFrmShowOrderProducts *A) { return !A->IsTransitionRunning(); },
        [&](TFrmShowOrderProducts *APopup) {
            shown = true;
            // Time moves when the test calls Step, so the position after a given number of glide
            // steps is exact and does not depend on the machine's speed.
            TManualAnimationClock clock;
            TPopupListScroll &scroll = APopup->Scroll();
            ASSERT_GT(scroll.MaxScroll(), 300);
            const QPoint popupAt = APopup->pos();
            // On the lines' box: the press lands on the row shown there.
            auto *box = APopup->findChild<TFendixPanel *>(QStringLiteral("sbOrderProducts"));
            ASSERT_NE(box, nullptr);
            const QPoint mid = box->rect().center();

            // Three moves of 10 pixels up: a velocity of 30.
            DragOn(box, mid, mid - QPoint(0, 30), 3);
            EXPECT_EQ(scroll.Position(), 0) << "the lines move at the glide's steps";
            clock.Step(10);
            // The three moves of 10 have added up to 30, and the first step applies them at once;
            // the scroll bar has to show the same position.
            EXPECT_EQ(scroll.Position(), 30);
            EXPECT_EQ(APopup->findChild<TFendixScrollBar *>()->Position(), 30);
            // One hundred steps are far more than needed: with the first, the glide takes 14
            // steps, from 30 down to 4 by twos, which add up to 238. The next velocity would be 2,
            // and that stops it.
            clock.Step(10, 100);
            // 30 + 28 + ... + 4: a velocity of 3 or less stops.
            EXPECT_EQ(scroll.Position(), 238);
            // A stopped glide leaves the animation driver, so a popup at rest is not called at
            // further steps.
            EXPECT_FALSE(clock.Driver.IsJoined(&scroll));
            EXPECT_EQ(scroll.Inertia().Velocity(), 0);

            // Down again, past the top: it stops there.
            DragOn(box, mid, mid + QPoint(0, 80), 4);
            // The way back is 238. If the four moves of 20 add up as the three of 10 did, the
            // glide starts at 80 and has covered 80 + 78 + 76 = 234 after three steps; the fourth
            // would overshoot, so the position is held at 0.
            clock.Step(10, 100);
            EXPECT_EQ(scroll.Position(), 0);
            EXPECT_FALSE(clock.Driver.IsJoined(&scroll));
            EXPECT_EQ(APopup->pos(), popupAt) << "a drag on the lines must not move the popup";
            ClickOn(APopup->findChild<TFendixButton *>("btnClose"));
        });
    EXPECT_EQ(TFrmShowOrderProducts::Execute(nullptr, *order), ModalResults::mrOk);
    EXPECT_TRUE(shown);
}

// The page reads its order anew (a change pushed by the server) while a popup is open, which
// frees the record the popup was opened with; the popup is then shown again, as when the main
// window comes back from the taskbar.
TEST_F(OrderPopups, ThePopupsShownAgainAfterThePageReadItsOrderAnewShowWhatTheyOpenedWith)
{
    auto order = MakeOrder(Order({{"ordererOrderMemo", "문 앞에 두고 가 주세요."}}));
    bool memoShown = false;
    WhenReady<TFrmShowMemo>([](TFrmShowMemo *A) { return !A->IsTransitionRunning(); },
                            [&](TFrmShowMemo *APopup) {
                                // This frees the record while Execute is still running with it.
                                // From here on the popup can rely on nothing but what it took over
                                // when it opened.
                                order.reset();
                                APopup->hide();
                                APopup->show();
                                memoShown = APopup->isVisible();
                                // The orderer's memo stands in the first panel here, as the
                                // store's did when it was alone: a single memo takes the first
                                // panel whichever it is.
                                EXPECT_EQ(APopup->FirstMemo()->Text(),
                                          QStringLiteral("문 앞에 두고 가 주세요."));
                                EXPECT_TRUE(APopup->SecondPanel()->isHidden());
                                ClickOn(APopup->findChild<TFendixButton *>("btnClose"));
                            });
    EXPECT_EQ(TFrmShowMemo::Execute(nullptr, order.get()), ModalResults::mrCancel);
    EXPECT_TRUE(memoShown);

    // The callback has emptied the pointer, so the second half needs an order of its own.
    order = MakeOrder(Order());
    bool linesShown = false;
    WhenReady<TFrmShowOrderProducts>(
        [](TFrmShowOrderProducts *A) { return !A->IsTransitionRunning(); },
        [&](TFrmShowOrderProducts *APopup) {
            order.reset();
            APopup->hide();
            APopup->show();
            linesShown = APopup->isVisible();
            // Still two rows after the second show: the lines are neither lost with the record nor
            // added once more.
            EXPECT_EQ(APopup->ShownRows().size(), 2);
            ClickOn(APopup->findChild<TFendixButton *>("btnClose"));
        });
    EXPECT_EQ(TFrmShowOrderProducts::Execute(nullptr, *order), ModalResults::mrOk);
    EXPECT_TRUE(linesShown);
}

// Runs with the name of a style set as its parameter and takes pictures of both popups in that
// set.
class OrderPopupShots : public OrderPopups, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // The name is set before the base SetUp runs, so whatever that builds can already use the
        // set under test.
        StyleName = QString::fromLatin1(GetParam());
        OrderPopups::SetUp();
    }
    // Takes both popups one after the other from a single order that carries both memos, so the
    // memo picture shows two panels. The size goes into the picture's name, which keeps the two
    // rounds apart.
    void ShootBoth(const QString &ASize)
    {
        const QString set = QString::fromLatin1(GetParam());
        const auto order = MakeOrder(Order(
            {{"ordererOrderMemo", "문 앞에 두고 벨은 누르지 말아 주세요. 아기가 자고 있어요."},
             {"storeOrderMemo", "단골 손님, 서비스 콜라"}}));
        WhenReady<TFrmShowMemo>([](TFrmShowMemo *A) { return !A->IsTransitionRunning(); },
                                [&](TFrmShowMemo *APopup) {
                                    ShootWindow(QStringLiteral("detail"),
                                                QStringLiteral("memo_") + ASize, set, APopup);
                                    // Setting the result ends Execute without a click; the popup
                                    // has to close here or the call below would not return.
                                    APopup->SetModalResult(ModalResults::mrCancel);
                                });
        TFrmShowMemo::Execute(nullptr, order.get());
        WhenReady<TFrmShowOrderProducts>(
            [](TFrmShowOrderProducts *A) { return !A->IsTransitionRunning(); },
            [&](TFrmShowOrderProducts *APopup) {
                ShootWindow(QStringLiteral("detail"), QStringLiteral("lines_") + ASize, set,
                            APopup);
                APopup->SetModalResult(ModalResults::mrOk);
            });
        TFrmShowOrderProducts::Execute(nullptr, *order);
    }
};

TEST_P(OrderPopupShots, TheMemoAndLinesOnASmallAndALargeWindow)
{
    ShootBoth(QStringLiteral("small"));
    // The scale is changed between the rounds and stays changed for the second, so the small
    // pictures have to come first.
    ChangeScale(MainForm.get(), 3, 2);
    ShootBoth(QStringLiteral("large"));
}

INSTANTIATE_TEST_SUITE_P(Sets, OrderPopupShots, StyleSets(), StyleSetName);

} // namespace
