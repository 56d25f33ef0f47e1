// The main window's pages on the stand-in, offscreen with real clicks: the board as the first
// main page, a card's detail pushed over it and read under its skeleton, the title bar's reject
// with the server's mutation and the sync message, back to the board read again; main pages that
// replace the stack only when the page on top lets itself be left; a reply for an order the page
// no longer shows.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "ManualDueClock.h"
#include "WindowTests.h"

#include "UConvertUtils.h"
#include "UDataAccess.GraphQLModules.h"
#include "UFendixButtons.h"
#include "UFendixCheckControls.h"
#include "UFendixDrawButtons.h"
#include "UFendixDropDownControls.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPaginations.h"
#include "UFendixPanels.h"
#include "UFendixRadio.h"
#include "UFendixScreens.h"
#include "UFendixTabControls.h"
#include "UFrameCompletedOrderDetailMain.h"
#include "UFrameCompletedOrdersMain.h"
#include "UFrameContentDepositHistories.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrderActions.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameCurrentOrders.h"
#include "UFrameDetailSalesMain.h"
#include "UFrameLeftMenu.h"
#include "UFrameManageStores.h"
#include "UFrameOrderDeliveriesInfo.h"
#include "UFrameOrderDetail.h"
#include "UFrameSettingsMain.h"
#include "UFrameSkeletonOrderDetail.h"
#include "UFrameStoreProducts.h"
#include "UFrameTitleBarCurrentOrderDetail.h"
#include "UFrmAcceptOrder.h"
#include "UFrmAlarmMessages.h"
#include "UFrmChangeDelivery.h"
#include "UFrmCreateAdditionDeliveries.h"
#include "UFrmCreateReorder.h"
#include "UFrmMain.h"
#include "UFrmRejectOrder.h"
#include "UFrmRequestDeliveryAddition.h"
#include "UFrmToastMessage.h"
#include "UHandOvers.h"
#include "ULeftMenuPresentations.h"
#include "ULocales.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UWindowMessageQueue.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// A page of a later build: it refuses to go while it holds unfinished input.
class TTestPage final : public TFendixContentFrame
{
public:
    bool AllowLeave = true;
    int Asked = 0;
    bool CanRemoveFrame() override
    {
        ++Asked;
        return AllowLeave;
    }
};

class PagesTest : public TMainWindowTest
{
protected:
    static int Requests(const char *AOperationName)
    {
        return static_cast<int>(Variables(AOperationName).size());
    }
    static bool AllRepliesIn() { return HandOverPool().Pending() == 0; }
    static void OpenDetail(double AOrderId)
    {
        UmShowCurrentOrderDetail open;
        open.OrderId = AOrderId;
        WindowMessages::Send(open);
    }
    // An agency's rider allocated to a delivery, on the stand-in's clock (minutes from now), with
    // AMore over it.
    static json AllocatedDelivery(const json &AMore = json::object())
    {
        json delivery = {
            {"deliveryAgencyId", "qorvan"},
            {"deliveryType", "AGENCY"},
            {"status", "ALLOCATED"},
            {"createdAt", -1},
            {"pickupExpectedAt", 10},
            {"dropExpectedAt", 33},
            {"driverName", "김라이더"},
            {"driverPhone", "010-1234-5678"},
            {"deliveryStatuses", json::array({{{"status", "ACCEPTED"}, {"changedAt", -1}},
                                              {{"status", "ALLOCATED"}, {"changedAt", 0}}})}};
        delivery.update(AMore);
        return delivery;
    }
    // The stand-in's partial order form: times in minutes from now.
    static json ShotOrder(const char *AId, const char *AStatus, const char *AType,
                          const char *AServe, const json &ADeliveries)
    {
        return {{"storeId", kBoardStoreId},
                {"orderAgencyId", "marvento"},
                {"orderAgencyOrderId", AId},
                {"orderAgencyDailyOrderId", "D17"},
                {"status", AStatus},
                {"orderType", AType},
                {"serveType", AServe},
                {"createdAt", -2},
                {"dropWishAt", 40},
                {"pickupWishAt", 15},
                {"ordererName", "김민수"},
                {"ordererPhone", "050-0000-0000"},
                {"dropRoadAddress", "서울특별시 강남구 테헤란로 123"},
                {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                {"dropAddressDetail", "4층 401호"},
                {"totalPayPrice", 36000},
                {"actualPayPrice", 36000},
                {"prepaidPrice", 36000},
                {"prepaidMethod", "CARD"},
                {"orderProducts", json::array({{{"name", "양념치킨"},
                                                {"unitPrice", 18000},
                                                {"quantity", 2},
                                                {"totalPrice", 36000},
                                                {"type", "FOOD"}}})},
                {"deliveries", ADeliveries}};
    }
};

TEST_F(PagesTest, ACardOpensItsDetailTheTitleBarRejectsAndBackReadsTheBoardAgain)
{
    TFrmMain main;
    ShowDemoWindow(main);
    Server->Control("socketio.syncData", {{"clear", true}});
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
    EXPECT_TRUE(main.BackButton()->isHidden());
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-0")); // awaits acceptance
    const TFrameOrderDetail *card = CardOf(main, orderId);
    ASSERT_NE(card, nullptr);
    const int boardReads = Requests("orders");

    // The skeleton first, while the order is read (the stand-in holds the read until the test
    // has looked: the click runs the event loop); then the order.
    Server->Control("delay", {{"operationName", "order"}, {"hold", true}});
    ClickCard(*card);
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_EQ(main.PageCount(), 2);
    EXPECT_FALSE(main.BackButton()->isHidden());
    EXPECT_TRUE(page->SkeletonShown());
    EXPECT_FALSE(page->ContentShown());
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000)) << DumpLogs();
    EXPECT_FALSE(page->SkeletonShown());
    EXPECT_EQ(page->Order().GetOrderId(), orderId);
    EXPECT_EQ(Variables("order").back()["id"].get<double>(), orderId);
    EXPECT_FALSE(main.CurrentOrdersPage()->isVisible());

    // The title bar offers the reject; the popup rejects and the page goes back.
    TFrameTitleBarCurrentOrderDetail *title = page->DetailTitleBar();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->isVisible());
    ASSERT_TRUE(title->RejectButton()->isVisible());
    EXPECT_EQ(title->RejectButton()->Text(),
              LocaleText(QStringLiteral("text.Orders.CurrentOrders.ButtonRejectOrder")));
    // One busy state for the page, its title bar and its action bar, whichever sets it.
    page->SetDataUpdating(true);
    EXPECT_TRUE(title->DataUpdating());
    EXPECT_FALSE(title->RejectButton()->isEnabled());
    EXPECT_TRUE(page->Actions()->DataUpdating());
    title->SetDataUpdating(false);
    EXPECT_FALSE(page->DataUpdating());
    EXPECT_FALSE(page->Actions()->DataUpdating());
    EXPECT_TRUE(title->RejectButton()->isEnabled());
    EXPECT_TRUE(ClickInPopup<TFrmRejectOrder>(
        title->RejectButton(),
        [](TFrmRejectOrder *APopup) {
            ClickOn(APopup->ReasonButtons()[2]);
            return APopup->ConfirmButton();
        },
        [](TFrmRejectOrder *APopup) {
            return PopupSettled(APopup) && !APopup->ReasonButtons().empty();
        }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.IsTopPage(main.CurrentOrdersPage()); }, 10000))
        << DumpLogs();
    const auto rejects = Variables("rejectOrder");
    ASSERT_EQ(rejects.size(), 1u);
    EXPECT_EQ(rejects[0]["conditions"]["orderId"].get<double>(), orderId);
    EXPECT_EQ(rejects[0]["data"]["rejectType"], "BUSY_STORE");
    ASSERT_TRUE(
        ProcessEventsUntil([] { return !Server->Control("socketio.syncData").empty(); }, 10000));
    EXPECT_NE(Server->Control("socketio.syncData")[0].get<std::string>().find(
                  std::to_string(static_cast<long long>(orderId))),
              std::string::npos);

    // Back on the board, read again in full, without the rejected order.
    EXPECT_EQ(main.PageCount(), 1);
    EXPECT_TRUE(main.BackButton()->isHidden());
    EXPECT_FALSE(title->isVisible());
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Requests("orders") > boardReads && !main.CurrentOrders().Exists(orderId); },
        10000))
        << DumpLogs();
    EXPECT_TRUE(main.CurrentOrdersPage()->isVisible());
    TFrmToastMessage::FreeToast();
}

TEST_F(PagesTest, TheDetailsActionBarAcceptsTheOrderThePageReadsItAgainAndBackReadsTheBoard)
{
    TFrmMain main;
    ShowDemoWindow(main);
    Server->Control("socketio.syncData", {{"clear", true}});
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-11")); // awaits acceptance
    const TFrameOrderDetail *card = CardOf(main, orderId);
    ASSERT_NE(card, nullptr);
    Server->Control("delay", {{"operationName", "order"}, {"hold", true}});
    ClickCard(*card);
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->SkeletonShown());
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000)) << DumpLogs();
    TFrameCurrentOrderActions *bar = page->Actions();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->View().Primary.Action, TCurrentOrderAction::actAccept);
    const int reads = page->ReadsStarted();

    // The accept popup from the bar's primary button: the store's own rider.
    EXPECT_TRUE(ClickInPopup<TFrmAcceptOrder>(bar->PrimaryButton(), [](TFrmAcceptOrder *APopup) {
        return APopup->SelfDeliveryButton();
    }));
    const auto told = [] {
        for (const json &text : Server->Control("socketio.syncData"))
            if (text.get<std::string>().find("DELIVERY_REQUEST_SUCCEED") != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(ProcessEventsUntil(told, 10000)) << DumpLogs();
    const auto accepts = Variables("acceptOrder");
    ASSERT_EQ(accepts.size(), 1u);
    EXPECT_EQ(accepts[0]["conditions"]["orderId"].get<double>(), orderId);
    const auto requests = Variables("requestDelivery");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["conditions"]["deliveryType"], "SELF");

    // The page reads the accepted order again and shows it with its delivery.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            return page->ReadsStarted() > reads && page->ContentShown()
                   && page->Order().GetStatus() == TOrdersStatus::osAccepted
                   && !page->DataUpdating();
        },
        10000))
        << DumpLogs();
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_NE(bar->View().Primary.Action, TCurrentOrderAction::actAccept);

    // Back: the board is read again.
    const int boardReads = main.FullReadsDone();
    ClickOn(main.BackButton());
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() > boardReads; }, 10000));
    const TOrder *onBoard = main.CurrentOrders().GetOrder(orderId);
    ASSERT_NE(onBoard, nullptr);
    EXPECT_EQ(onBoard->GetStatus(), TOrdersStatus::osAccepted);
    ASSERT_TRUE(ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 10000));
    TFrmToastMessage::FreeToast();
}

TEST_F(PagesTest, AMainPageReplacesTheStackOnlyWhenThePageOnTopLetsItGo)
{
    TFrmMain main;
    ShowDemoWindow(main);
    TTestPage sheet;    // the new-order sheets, one of them half typed
    TTestPage settings; // asked only when it is not already on top
    TTestPage pushed;   // a detail page over the sheet

    ASSERT_EQ(main.ShowMainPage(&sheet), 1);
    EXPECT_TRUE(main.IsTopPage(&sheet));
    EXPECT_FALSE(main.CurrentOrdersPage()->isVisible());
    sheet.AllowLeave = false;
    // Opened for the first time, the settings still ask the sheet first: it stays.
    EXPECT_EQ(main.ShowMainPage(&settings, false), 0);
    EXPECT_EQ(sheet.Asked, 1);
    EXPECT_TRUE(main.IsTopPage(&sheet));
    EXPECT_TRUE(sheet.isVisible());
    // The board too, and an order's detail that an alarm's click asks for.
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 0);
    EXPECT_TRUE(main.IsTopPage(&sheet));
    OpenDetail(DemoOrderId(main, QStringLiteral("DEMO-1")));
    EXPECT_TRUE(main.IsTopPage(&sheet));
    EXPECT_EQ(main.PageCount(), 1);

    // A page pushed over it; back asks it, and pops it once it agrees.
    main.PushPage(nullptr, nullptr, &pushed);
    EXPECT_EQ(main.PageCount(), 2);
    EXPECT_FALSE(main.BackButton()->isHidden());
    main.PushPage(nullptr, nullptr, &pushed); // already on top: nothing
    EXPECT_EQ(main.PageCount(), 2);
    pushed.AllowLeave = false;
    ClickOn(main.BackButton());
    EXPECT_TRUE(main.IsTopPage(&pushed));
    pushed.AllowLeave = true;
    WindowMessages::Send(UmGoBack());
    EXPECT_TRUE(main.IsTopPage(&sheet));
    EXPECT_TRUE(main.BackButton()->isHidden());
    EXPECT_TRUE(sheet.isVisible());
    WindowMessages::Send(UmGoBack()); // the bottom page stays
    EXPECT_TRUE(main.IsTopPage(&sheet));

    sheet.AllowLeave = true;
    EXPECT_EQ(main.ShowMainPage(&settings, false), 1);
    EXPECT_TRUE(main.IsTopPage(&settings));
    // Shown again over itself: not asked.
    settings.AllowLeave = false;
    EXPECT_EQ(main.ShowMainPage(&settings, false), 1);
    EXPECT_EQ(settings.Asked, 0);
    settings.AllowLeave = true;
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 1);
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
    EXPECT_EQ(main.PageCount(), 1);
    EXPECT_TRUE(main.CurrentOrdersPage()->isVisible());
    EXPECT_FALSE(settings.isVisible());
}

TEST_F(PagesTest, ThePageBackOnTopIsReadAgainAndRefreshesActOnlyOnTheTopPage)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double first = DemoOrderId(main, QStringLiteral("DEMO-1"));
    const double second = DemoOrderId(main, QStringLiteral("DEMO-2"));
    OpenDetail(first);
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));
    EXPECT_EQ(page->ReadsStarted(), 1);

    // Refreshes for the order shown (or 0, the order shown) read it again; others do nothing.
    UmRefreshCurrentOrderDetail refresh;
    refresh.OrderId = second;
    WindowMessages::Send(refresh);
    EXPECT_EQ(page->ReadsStarted(), 1);
    refresh.OrderId = 0;
    WindowMessages::Send(refresh);
    EXPECT_EQ(page->ReadsStarted(), 2);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));

    // A page over the detail: refreshes wait; back on top, the detail reads its order again.
    TTestPage over;
    main.PushPage(nullptr, nullptr, &over);
    refresh.OrderId = first;
    WindowMessages::Send(refresh);
    EXPECT_EQ(page->ReadsStarted(), 2);
    EXPECT_TRUE(main.GoBack());
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_EQ(page->ReadsStarted(), 3);
    EXPECT_EQ(page->OrderId(), first);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));

    // Another order opened from an alarm replaces the shown one on the same page.
    OpenDetail(second);
    EXPECT_EQ(main.PageCount(), 2);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));
    EXPECT_EQ(page->Order().GetOrderId(), second);

    // On the board, the detail's refreshes do nothing.
    EXPECT_TRUE(main.GoBack());
    refresh.OrderId = 0;
    WindowMessages::Send(refresh);
    EXPECT_EQ(page->ReadsStarted(), 4);
}

// While an order's detail is on top, a read of every order that nothing forces waits: the board
// is read when it shows again. A forced read goes at once.
TEST_F(PagesTest, UnderTheDetailTheBoardIsReadWhenForcedOrShownAgain)
{
    TFrmMain main;
    ShowDemoWindow(main);
    OpenDetail(DemoOrderId(main, QStringLiteral("DEMO-1")));
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));
    const auto settled = [] {
        return ProcessEventsUntil(
            [] { return GraphQLModule().RunningThreadCount() == 0 && AllRepliesIn(); }, 10000);
    };
    ASSERT_TRUE(settled());
    const int reads = main.FullReadsDone();
    const int requests = Requests("orders");

    WindowMessages::Send(UmRefreshOrders());
    UmRefreshOrders unforced;
    unforced.OrderId = 0;
    unforced.ForceRefresh = false;
    WindowMessages::Send(unforced);
    ASSERT_TRUE(settled());
    EXPECT_EQ(main.FullReadsDone(), reads);
    EXPECT_EQ(Requests("orders"), requests);
    EXPECT_TRUE(main.IsTopPage(page));

    UmRefreshOrders forced;
    forced.OrderId = 0;
    forced.ForceRefresh = true;
    WindowMessages::Send(forced);
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() == reads + 1; }, 10000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(Requests("orders"), requests + 1);

    EXPECT_TRUE(main.GoBack());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() == reads + 2; }, 10000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(Requests("orders"), requests + 2);
}

TEST_F(PagesTest, TheDeliveryButtonsOfTheStoresOwnRiderAskForTheirWindowsAndReadTheOrderAgain)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-6")); // the store's own rider
    OpenDetail(orderId);
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));
    // The page's first order is laid out over the right column as every later layout is: the
    // row of delivery buttons (placed from the column's inner width, like the delivery block)
    // ends where a resize puts it.
    const TFendixButton *extra = page->CreateAdditionDeliveryButton();
    const auto rightEdge = [&] { return extra->mapTo(page, QPoint(extra->width(), 0)).x(); };
    const int firstEdge = rightEdge();
    page->resize(page->width() - 1, page->height());
    page->resize(page->width() + 1, page->height());
    EXPECT_EQ(firstEdge, rightEdge());
    ASSERT_TRUE(page->RequestDeliveryButton()->isVisible());
    EXPECT_FALSE(page->RiderMessageButton()->isVisible());
    ASSERT_TRUE(page->CreateAdditionDeliveryButton()->isVisible());
    EXPECT_EQ(page->CreateAdditionDeliveryButton()->Text(),
              LocaleText(QStringLiteral("text.Orders.Commons.additionDelivery")));

    // The change popup opens (the agency instead of the store's own rider); closed, the page
    // reads the order again all the same.
    const int reads = page->ReadsStarted();
    EXPECT_TRUE(ClickInPopup<TFrmChangeDelivery>(
        page->RequestDeliveryButton(),
        [](TFrmChangeDelivery *APopup) { return APopup->CloseButton(); }));
    EXPECT_EQ(page->ReadsStarted(), reads + 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));

    // Busy, the buttons wait; free, "추가 배달" asks which way the store wants, and a close asks
    // for nothing more.
    int questions = 0;
    TWindowWatch watch([&] {
        if (auto *question = VisibleTopLevel<TFrmCreateAdditionDeliveries>();
            question != nullptr && !question->IsTransitionRunning()) {
            ++questions;
            ClickOn(question->CloseButton());
        }
    });
    page->SetDataUpdating(true);
    ClickOn(page->CreateAdditionDeliveryButton());
    EXPECT_EQ(questions, 0);
    page->SetDataUpdating(false);
    ClickOn(page->CreateAdditionDeliveryButton());
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(VisibleTopLevel<TFrmRequestDeliveryAddition>(), nullptr);
}

// What a page shows of its order: each visible part's kind, name, place on the page and text,
// then the same of its title bar. Digits of the texts are left out: the order's countdowns run
// on the wall clock between two pages.
std::vector<std::string> ShownParts(const TFrameCurrentOrderDetailMain &APage)
{
    std::vector<std::string> parts;
    for (const QWidget *root : {static_cast<const QWidget *>(&APage),
                                static_cast<const QWidget *>(APage.DetailTitleBar())}) {
        if (root == nullptr) {
            parts.emplace_back("no title bar");
            continue;
        }
        for (const QWidget *part : root->findChildren<QWidget *>()) {
            if (!part->isVisibleTo(root))
                continue;
            QString text;
            if (const auto *label = qobject_cast<const TFendixLabel *>(part))
                text = label->Text();
            else if (const auto *control = qobject_cast<const TFendixControl *>(part))
                text = control->Text();
            text.replace(QRegularExpression(QStringLiteral("[0-9]")), QStringLiteral("#"));
            const QRect place(part->mapTo(root, QPoint(0, 0)), part->size());
            parts.push_back(
                QStringLiteral("%1 %2 %3,%4 %5x%6 \"%7\"")
                    .arg(QLatin1String(part->metaObject()->className()), part->objectName())
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height())
                    .arg(text)
                    .toStdString());
        }
    }
    return parts;
}

TEST_F(PagesTest, TheDetailPageMadeAheadShowsWhatAPageMadeAtItsFirstOpeningShows)
{
    // The page is made a moment after the board's first read, on the program's clock.
    TManualDueClock clock;
    std::vector<std::string> shown[2];
    for (const bool isMadeAhead : {false, true}) {
        SCOPED_TRACE(isMadeAhead ? "made ahead" : "made at the opening");
        TFrmMain main;
        ShowDemoWindow(main);
        const int orderReads = Requests("order");
        if (isMadeAhead) {
            clock.Advance(1000);
            TFrameCurrentOrderDetailMain *ahead = main.CurrentOrderDetailPage();
            ASSERT_NE(ahead, nullptr);
            // Made, not shown: the board stays on top and nothing was read for it.
            EXPECT_FALSE(ahead->isVisible());
            EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
            EXPECT_TRUE(main.CurrentOrdersPage()->isVisible());
            EXPECT_EQ(Requests("order"), orderReads);
        } else {
            EXPECT_EQ(main.CurrentOrderDetailPage(), nullptr);
        }
        const double orderId = DemoOrderId(main, QStringLiteral("DEMO-0"));
        OpenDetail(orderId);
        TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return page->ContentShown() && AllRepliesIn(); }, 10000))
            << DumpLogs();
        EXPECT_TRUE(main.IsTopPage(page));
        EXPECT_EQ(page->Order().GetOrderId(), orderId);
        EXPECT_EQ(page->size(), main.CurrentOrdersPage()->parentWidget()->size());
        shown[isMadeAhead ? 1 : 0] = ShownParts(*page);
    }
    EXPECT_FALSE(shown[0].empty());
    EXPECT_EQ(shown[1], shown[0]);
}

TEST_F(PagesTest, AReplyForAnOrderThePageNoLongerShowsIsDropped)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double first = DemoOrderId(main, QStringLiteral("DEMO-1"));
    const double second = DemoOrderId(main, QStringLiteral("DEMO-2"));

    // The first read answers late (the stand-in holds it until the second order is shown): the
    // user opened another order meanwhile.
    Server->Control("delay", {{"hold", true}, {"count", 1}, {"operationName", "order"}});
    OpenDetail(first);
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    OpenDetail(second);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Requests("order") == 2 && page->ContentShown(); }));
    EXPECT_EQ(page->RepliesShown(), 1);
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([] { return AllRepliesIn(); }));
    EXPECT_EQ(page->Order().GetOrderId(), second);
    EXPECT_EQ(page->RepliesShown(), 1);

    // The user went back before the reply came: the page shows nothing of it.
    Server->Control("delay", {{"hold", true}, {"count", 1}, {"operationName", "order"}});
    OpenDetail(first);
    EXPECT_TRUE(main.GoBack());
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Requests("order") == 3 && AllRepliesIn(); }));
    EXPECT_EQ(page->RepliesShown(), 1);
    EXPECT_FALSE(page->ContentShown());
    EXPECT_TRUE(main.IsTopPage(main.CurrentOrdersPage()));
    EXPECT_TRUE(ShownToast().isEmpty());
}

// Pictures of the detail page for an order awaiting acceptance, a delivery order, a hall order
// and a packing order, in both style sets, at the window's minimum size and filling a large
// screen: "board_detail_<order>_<size>_<set>.png" in the build folder, to be looked at (under
// Xvfb for the real fonts). Each kind's title bar button (reject, remove from the list, cancel)
// stands whole in the title bar at both sizes.
class DetailPageShots : public PagesTest, public ::testing::WithParamInterface<TMainWindowShot>
{
};

TEST_P(DetailPageShots, EachKindOfOrder)
{
    const TMainWindowShot &shot = GetParam();
    // A platform's order accepted on the platform: the title bar removes it from the list, the
    // longest of its captions.
    json accepted =
        ShotOrder("SHOT-accepted", "ACCEPTED", "ACCEPTED_ORDER", "DELIVERY", json::array());
    accepted["orderAgencyId"] = "yogiyo_delivery";
    accepted["orderChannel"] = "yogiyo_delivery";
    Server->Control(
        "seedOrders",
        {{"orders",
          json::array(
              {ShotOrder("SHOT-new", "CREATED", "FOR_ORDER", "DELIVERY", json::array()),
               ShotOrder("SHOT-delivery", "ACCEPTED", "FOR_ORDER", "DELIVERY",
                         json::array({AllocatedDelivery()})),
               ShotOrder("SHOT-hall", "ACCEPTED", "STORE_ORDER", "HALL", json::array()),
               ShotOrder("SHOT-packing", "ACCEPTED", "STORE_ORDER", "PACKING", json::array()),
               accepted})}});
    {
        const std::unique_ptr<TFrmMain> shown = ShowShotWindow(shot);
        TFrmMain &main = *shown;
        const struct
        {
            const char *Kind;
            const char *Caption; // the title bar button's, none without a button
        } kinds[] = {{"new", "text.Orders.CurrentOrders.ButtonRejectOrder"},
                     {"delivery", nullptr},
                     {"hall", nullptr},
                     {"packing", "text.Orders.CurrentOrders.ButtonCancelOrder"},
                     {"accepted", "text.Orders.CurrentOrders.ButtonHideOrder"}};
        for (const auto &[kind, caption] : kinds) {
            const double id = DemoOrderId(main, QStringLiteral("SHOT-") + QLatin1String(kind));
            ASSERT_GT(id, 0) << kind;
            OpenDetail(id);
            TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
            ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));
            ProcessEventsFor(50);
            const QImage picture =
                ShootShot(QStringLiteral("board"), QStringLiteral("detail_") + QLatin1String(kind),
                          shot, &main);
            // The page fills the content area beside the left menu.
            EXPECT_EQ(page->geometry(), page->parentWidget()->rect());
            EXPECT_FALSE(picture.isNull());
            // Its title bar takes the banner strip's room: the number, then the button whole
            // inside the bar, its caption too, and the bar inside the window.
            const TFrameTitleBarCurrentOrderDetail *title = page->DetailTitleBar();
            const QWidget *banner = main.findChild<QWidget *>(QStringLiteral("panelBannerNotices"));
            ASSERT_NE(banner, nullptr);
            EXPECT_FALSE(banner->isVisible()) << kind;
            const QRect bar = RectIn(&main, title);
            EXPECT_TRUE(main.rect().contains(bar)) << kind;
            const TFendixButton *button = title->RejectButton();
            ASSERT_EQ(button->isVisible(), caption != nullptr) << kind;
            if (caption != nullptr) {
                EXPECT_EQ(button->Text(), LocaleText(QLatin1String(caption))) << kind;
                EXPECT_TRUE(bar.contains(RectIn(&main, button))) << kind;
                EXPECT_GE(button->width(),
                          QFontMetrics(button->GpFont()).horizontalAdvance(button->Text()))
                    << kind;
                EXPECT_GT(RectIn(&main, button).left(),
                          RectIn(&main, title->OrderInfoArea()).right())
                    << kind;
            }
            EXPECT_TRUE(main.GoBack());
            // Back on the board, the strip is back beside the store's name.
            EXPECT_TRUE(banner->isVisible()) << kind;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, DetailPageShots, MainWindowShots(), MainWindowShotName);

// The detail page of an order with an additional delivery, in a window of the size staff run it
// at and at the window's smallest, in both style sets: the deliveries block, the option buttons
// under it and the action bar at the column's foot ("board_detail_two_deliveries_<size>_<set>").
class DetailPageWindow : public PagesTest, public ::testing::WithParamInterface<TMainWindowShot>
{
};

TEST_P(DetailPageWindow, TheOptionButtonsUnderTwoDeliveriesStandWholeAboveTheActionBar)
{
    const TMainWindowShot &shown = GetParam();
    Server->Control(
        "seedOrders",
        {{"orders", json::array({ShotOrder(
                        "SHOT-two", "ACCEPTED", "FOR_ORDER", "DELIVERY",
                        json::array({AllocatedDelivery({{"deliveryId", 9101}}),
                                     AllocatedDelivery({{"deliveryId", 9102},
                                                        {"parentDeliveryId", 9101},
                                                        {"additionType", "OVERLOAD"}})}))})}});
    const std::unique_ptr<TFrmMain> window = ShowShotWindow(shown);
    TFrmMain &main = *window;
    const double id = DemoOrderId(main, QStringLiteral("SHOT-two"));
    ASSERT_GT(id, 0);
    OpenDetail(id);
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));
    ProcessEventsFor(50);
    ShootShot(QStringLiteral("board"), QStringLiteral("detail_two_deliveries"), shown, &main);

    ASSERT_TRUE(page->DeliveriesInfo()->isVisible());
    const TFendixButton *addition = page->CreateAdditionDeliveryButton();
    ASSERT_TRUE(addition->isVisible());
    EXPECT_EQ(addition->Text(), LocaleText(QStringLiteral("text.Orders.Commons.additionDelivery")));
    ASSERT_TRUE(page->Actions()->isVisible());
    const QRect bar = RectIn(&main, page->Actions());
    // As the page opens, before any scrolling: whole inside the page, clear of the bar, nothing
    // covering or cutting it.
    const QRect shownPage = RectIn(&main, page);
    for (const TFendixButton *button :
         {addition, static_cast<const TFendixButton *>(page->RiderMessageButton()),
          static_cast<const TFendixButton *>(page->RequestDeliveryButton())}) {
        if (!button->isVisible())
            continue;
        const QRect at = RectIn(&main, button);
        EXPECT_TRUE(shownPage.contains(at)) << button->objectName().toStdString();
        EXPECT_FALSE(at.intersects(bar)) << button->objectName().toStdString();
        EXPECT_TRUE(StandsWhole(&main, button)) << button->objectName().toStdString();
    }
    EXPECT_TRUE(shownPage.contains(bar));
}

INSTANTIATE_TEST_SUITE_P(Sizes, DetailPageWindow, WorkingWindowShots(), MainWindowShotName);

// The alarms beside the detail page's title bar stand whole inside the window at its smallest
// and at a large size, whatever size the window had when they came: a new size puts them in
// their column at once (nothing slides from where they stood, past the new right edge), each
// with its time whole, and the counter of further alarms inside the window too
// ("board_shot_alarms_over_detail_<count>_<size>_<set>.png").
struct TAlarmsFit
{
    TMainWindowShot From;
    TMainWindowShot To;
    int Count;
};
void PrintTo(const TAlarmsFit &AFit, std::ostream *AOut)
{
    *AOut << AFit.Count << " alarms, ";
    PrintTo(AFit.From, AOut);
    *AOut << " to ";
    PrintTo(AFit.To, AOut);
}

class DetailPageAlarms : public PagesTest, public ::testing::WithParamInterface<TAlarmsFit>
{
};

TEST_P(DetailPageAlarms, StandWholeInsideTheWindowAtItsNewSize)
{
    const TAlarmsFit &fit = GetParam();
    Server->Control("seedOrders",
                    {{"orders", json::array({ShotOrder("SHOT-new", "CREATED", "FOR_ORDER",
                                                       "DELIVERY", json::array())})}});
    const std::unique_ptr<TFrmMain> window = ShowShotWindow(fit.From);
    TFrmMain &main = *window;
    // The store's entry counts its new notices (an alarm of their own may come of it).
    ASSERT_TRUE(
        ProcessEventsUntil([] { return Requests("newNoticeCount") >= 1 && AllRepliesIn(); }));
    OpenDetail(DemoOrderId(main, QStringLiteral("SHOT-new")));
    TFrameCurrentOrderDetailMain *page = main.CurrentOrderDetailPage();
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000));
    const TAlarmMessages &alarms = main.AlarmMessages();
    while (alarms.Count() < fit.Count)
        RaiseAlarm(main, alarms.Count());
    ASSERT_EQ(alarms.Count(), fit.Count);

    // From here the slides stand still: the check sees where the new size itself puts them.
    TManualAnimationClock clock;
    ResizeToShot(main, fit.To);
    const QSize size = fit.To.WindowSize.isEmpty() ? main.minimumSize() : fit.To.WindowSize;
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.size() == size; }));
    int shown = 0;
    for (int i = 0; i < alarms.Count(); ++i) {
        const TFrmAlarmMessage *alarm = alarms.Alarm(i);
        if (!alarm->isVisible())
            continue;
        ++shown;
        SCOPED_TRACE(i);
        EXPECT_TRUE(main.rect().contains(alarm->geometry()))
            << alarm->x() << "," << alarm->y() << " " << alarm->width() << "x" << alarm->height();
        const TFendixLabel *time = alarm->Time();
        ASSERT_FALSE(time->Text().isEmpty());
        EXPECT_TRUE(main.rect().contains(RectIn(&main, time)));
        EXPECT_TRUE(alarm->rect().contains(time->geometry()));
        EXPECT_LE(time->fontMetrics().horizontalAdvance(time->Text()), time->width());
        // Under the title bar, beside nothing of it.
        EXPECT_GE(alarm->y(), RectIn(&main, page->DetailTitleBar()).bottom());
    }
    EXPECT_EQ(shown, alarms.VisibleCount());
    EXPECT_GE(shown, 1);
    if (alarms.Count() > shown) {
        const TFrmAdditionalAlarmMessages *counter = TFrmAdditionalAlarmMessages::Instance();
        ASSERT_TRUE(counter != nullptr && counter->isVisible());
        EXPECT_TRUE(main.rect().contains(RectIn(&main, counter)));
    }
    ShootShot(QStringLiteral("board"), QStringLiteral("alarms_over_detail_%1").arg(fit.Count),
              fit.To, &main);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DetailPageAlarms,
    ::testing::Values(
        TAlarmsFit{{"large", QSize(1920, 1080), "default"}, {"minimum", QSize(), "default"}, 1},
        TAlarmsFit{{"large", QSize(1920, 1080), "dark"}, {"minimum", QSize(), "dark"}, 7},
        TAlarmsFit{{"minimum", QSize(), "default"}, {"large", QSize(1920, 1080), "default"}, 7},
        TAlarmsFit{{"minimum", QSize(), "dark"}, {"large", QSize(1920, 1080), "dark"}, 2}),
    [](const ::testing::TestParamInfo<TAlarmsFit> &AInfo) {
        return std::to_string(AInfo.param.Count) + "_" + AInfo.param.To.Size + "_"
               + AInfo.param.To.Set;
    });

// A delivery of the demo store that finished an hour ago (on the stand-in only).
json FinishedDemoOrder(double AOrderId)
{
    const std::int64_t finishedAt = TConvertUtil::DateTimeToUnix(SystemNow()) - 3600 * 1000;
    return {
        {"orderId", AOrderId},
        {"orderAgencyId", "marvento"},
        {"orderType", "FOR_ORDER"},
        {"status", "FINISHED"},
        {"serveType", "DELIVERY"},
        {"createdAt", finishedAt - 1800 * 1000},
        {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
        {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
        {"ordererPhone", "010-2222-3333"},
        {"totalPayPrice", 18000},
        {"actualPayPrice", 18000},
        {"prepaidPrice", 18000},
        {"deliveries", json::array({{{"deliveryId", 8301},
                                     {"deliveryAgencyId", "qorvan"},
                                     {"deliveryType", "AGENCY"},
                                     {"status", "DROP_FINISHED"}}})},
        {"orderStatuses",
         json::array({{{"orderStatusId", 1}, {"status", "FINISHED"}, {"changedAt", finishedAt}}})}};
}

TEST_F(PagesTest, ACompletedOrderOpensOverTheBoardAndItsReorderBecomesASheet)
{
    TFrmMain main;
    ShowDemoWindow(main);
    constexpr double finishedId = 6301;
    Server->Control("seedOrders", {{"orders", json::array({FinishedDemoOrder(finishedId)})}});

    // Read-only from another page's list: no reorder.
    UmShowCompletedOrderById byId;
    byId.OrderId = finishedId;
    WindowMessages::Send(byId);
    TFrameCompletedOrderDetailMain *page = main.CompletedOrderDetailPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000)) << DumpLogs();
    EXPECT_TRUE(main.IsTopPage(page));
    EXPECT_EQ(main.PageCount(), 2);
    EXPECT_FALSE(main.BackButton()->isHidden());
    EXPECT_TRUE(page->ReorderButton()->isHidden());
    ClickOn(main.BackButton());
    EXPECT_TRUE(main.BoardShown());

    // From a status popup: over the board, with the reorder; its sheet carries the reorder link.
    UmShowCompletedOrderDetail detail;
    detail.OrderId = finishedId;
    WindowMessages::Send(detail);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ContentShown(); }, 10000)) << DumpLogs();
    ASSERT_TRUE(page->ReorderButton()->isVisible());
    ASSERT_TRUE(
        ClickInPopup<TFrmCreateReorder>(page->ReorderButton(), [](TFrmCreateReorder *APopup) {
            ClickOn(APopup->TypeList()->Button(TOrdersReorderType::ortMissoutProduct));
            return APopup->ConfirmButton();
        }));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.CreateOrdersPage() != nullptr && main.IsTopPage(main.CreateOrdersPage());
    }));
    const TOrder *sheet = main.SelectedSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->ReorderRelation().GetParentOrderId(), finishedId);
    EXPECT_EQ(sheet->ReorderRelation().GetReorderType(), TOrdersReorderType::ortMissoutProduct);
}

// Every main page's title bar moves the main window as a system caption would: a held drag from
// any point of the pages' title-bar area that is no button, box or other control (the store's
// name, a page's title, its free room) moves the window with the pointer.
struct TTitleBarPage
{
    const char *Name;
    // Opens the page on the demo window; whether it came.
    std::function<bool(TFrmMain &)> Open;
};
void PrintTo(const TTitleBarPage &APage, std::ostream *AOut)
{
    *AOut << APage.Name;
}

class MainWindowTitleBars : public PagesTest, public ::testing::WithParamInterface<TTitleBarPage>
{
protected:
    // AWidget, or one of its parents up to AWindow, answers a press itself: a control, or a
    // picture or a text that shows a pointing hand (a click copies or opens something).
    static bool TakesPresses(const QWidget *AWidget, const QWidget *AWindow)
    {
        for (const QWidget *w = AWidget; w != nullptr && w != AWindow; w = w->parentWidget())
            if ((w->testAttribute(Qt::WA_SetCursor)
                 && w->cursor().shape() == Qt::PointingHandCursor)
                || qobject_cast<const TFendixButton *>(w)
                || qobject_cast<const TFendixDrawButton *>(w)
                || qobject_cast<const TFendixCheckControl *>(w)
                || qobject_cast<const TFendixDropDownControl *>(w)
                || qobject_cast<const TFendixEdit *>(w) || qobject_cast<const TFendixLinkLabel *>(w)
                || qobject_cast<const TFendixRadio *>(w)
                || qobject_cast<const TFendixTabHeader *>(w)
                || qobject_cast<const TFendixPagination *>(w)
                || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w))
                return true;
        return false;
    }

public:
    static double FirstDemoOrder(TFrmMain &AMain)
    {
        return DemoOrderId(AMain, QStringLiteral("DEMO-0"));
    }
    static bool OpenCompletedOrders(TFrmMain &AMain)
    {
        AMain.LeftMenu()->TabHeader()->SetActiveTabIndex(
            LeftMenuTabIndex(TLeftMenuType::lmtCompletedOrder));
        TFrameCompletedOrdersMain *page = AMain.CompletedOrdersPage();
        return page != nullptr && ProcessEventsUntil([page] {
                   return page->PagesShown() > 0 && page->StatsRead() > 0;
               });
    }
};

TEST_P(MainWindowTitleBars, AHeldDragOnTheTitleBarsFreeRoomMovesTheMainWindow)
{
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(GetParam().Open(main)) << DumpLogs();
    // What the page's opening and its read queued (its layout) runs before the presses.
    ASSERT_TRUE(GuiThreadAnswers());
    QWidget *bar = main.findChild<QWidget *>(QStringLiteral("panelTitleBar"));
    QWidget *area = main.findChild<QWidget *>(QStringLiteral("panelTitleBarArea"));
    ASSERT_TRUE(bar && area);
    const QRect room = RectIn(&main, area);
    std::vector<std::string> still; // what a drag from left the window where it was
    int drags = 0;
    for (const int y : {room.top() + 8, room.center().y()})
        for (int x = room.left() + 2; x < room.right(); x += 24) {
            const QPoint at(x, y);
            // The pages' area and the bar's own room; not what stands over them by itself (a
            // notification) nor the banner notices beside them (a click opens the notice).
            const QWidget *under = main.childAt(at);
            if (under == nullptr || (under != bar && under != area && !area->isAncestorOf(under))
                || TakesPresses(under, &main))
                continue;
            // To and fro, so that the window stays about where it was.
            const QPoint by = drags++ % 2 == 0 ? QPoint(30, 20) : QPoint(-30, -20);
            const QPoint before = main.pos();
            DragOn(&main, at, at + by, 2);
            if (main.pos() != before + by)
                still.push_back(under->objectName().toStdString() + " at " + std::to_string(x) + ","
                                + std::to_string(y));
        }
    EXPECT_GT(drags, 4);
    EXPECT_EQ(still, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MainWindowTitleBars,
    ::testing::Values(
        TTitleBarPage{"Board", [](TFrmMain &) { return true; }},
        TTitleBarPage{
            "CompletedOrders",
            [](TFrmMain &AMain) { return MainWindowTitleBars::OpenCompletedOrders(AMain); }},
        TTitleBarPage{"Sales",
                      [](TFrmMain &AMain) {
                          if (!MainWindowTitleBars::OpenCompletedOrders(AMain))
                              return false;
                          ClickOn(AMain.CompletedOrdersPage()->DetailIncomeButton());
                          return AMain.DetailSalesPage() != nullptr
                                 && AMain.IsTopPage(AMain.DetailSalesPage());
                      }},
        TTitleBarPage{"OrderDetail",
                      [](TFrmMain &AMain) {
                          UmShowCurrentOrderDetail open;
                          open.OrderId = MainWindowTitleBars::FirstDemoOrder(AMain);
                          WindowMessages::Send(open);
                          TFrameCurrentOrderDetailMain *page = AMain.CurrentOrderDetailPage();
                          return page != nullptr
                                 && ProcessEventsUntil([page] { return page->ContentShown(); });
                      }},
        TTitleBarPage{"CreateOrders",
                      [](TFrmMain &AMain) {
                          WindowMessages::Send(UmShowCreateOrderMenu());
                          return AMain.CreateOrdersPage() != nullptr
                                 && AMain.IsTopPage(AMain.CreateOrdersPage());
                      }},
        TTitleBarPage{"StoreProducts",
                      [](TFrmMain &AMain) {
                          WindowMessages::Send(UmShowStoreProducts());
                          return AMain.StoreProductsContent() != nullptr
                                 && ProcessEventsUntil([&AMain] {
                                        return !AMain.StoreProductsContent()->DataUpdating();
                                    });
                      }},
        TTitleBarPage{"Deposits",
                      [](TFrmMain &AMain) {
                          WindowMessages::Send(UmShowStoreDepositMenu());
                          TFrameContentDepositHistories *page = AMain.DepositHistoriesPage();
                          return page != nullptr
                                 && ProcessEventsUntil([page] { return page->PagesShown() > 0; });
                      }},
        TTitleBarPage{"Settings",
                      [](TFrmMain &AMain) {
                          WindowMessages::Send(UmShowSettingsMenu());
                          return AMain.SettingsPage() != nullptr
                                 && AMain.IsTopPage(AMain.SettingsPage()) && ProcessEventsUntil([] {
                                        return GraphQLModule().RunningThreadCount() == 0;
                                    });
                      }},
        TTitleBarPage{"ManageStores",
                      [](TFrmMain &AMain) {
                          WindowMessages::Send(UmShowManageStores());
                          // The page's tab reads the store's data on threads of its own.
                          return AMain.ManageStoresPage() != nullptr
                                 && AMain.IsTopPage(AMain.ManageStoresPage())
                                 && ProcessEventsUntil(
                                     [] { return GraphQLModule().RunningThreadCount() == 0; });
                      }}),
    [](const ::testing::TestParamInfo<TTitleBarPage> &AInfo) {
        return std::string(AInfo.param.Name);
    });

} // namespace
