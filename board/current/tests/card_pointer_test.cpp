// What the store's pointer does on an order card: a click opens the order through the main
// window, a drag scrolls the list and opens nothing, the wheel scrolls too; and the logos the
// card and its deliveries strip show for the order's channel and delivery agencies.

#include "support/BoardTestSupport.h"

#include "MainWindowDouble.h"
#include "UAgenciesDataHandlers.h"
#include "UAgencyLogoCollections.h"
#include "UDeliveryAgencies.h"
#include "UFendixButtons.h"
#include "UFendixImageCollections.h"
#include "UFendixScrollBoxes.h"
#include "UFendixStyleApply.h"
#include "UFrameCurrentOrderList.h"
#include "UFrameCurrentOrders.h"
#include "UFrameMultiDeliverySmallItem.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderDetailDeliveries.h"
#include "UFrameOrderGroup.h"
#include "UOrderAgencies.h"
#include "UOrderLists.h"
#include "UTypes.Messages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

using namespace board_test;

// Sends one mouse event to AWidget at ALocal (its own coordinates).
void SendMouse(QWidget *AWidget, QEvent::Type AType, QPoint ALocal, Qt::MouseButtons AButtons)
{
    QMouseEvent event(AType, QPointF(ALocal), QPointF(AWidget->mapToGlobal(ALocal)),
                      AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, AButtons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(AWidget, &event);
}

// A left press at AFrom, a move by (ADx, ADy) with the button held, and the release there.
void PressMoveRelease(QWidget *AWidget, QPoint AFrom, int ADx, int ADy)
{
    SendMouse(AWidget, QEvent::MouseButtonPress, AFrom, Qt::LeftButton);
    const QPoint to = AFrom + QPoint(ADx, ADy);
    if (to != AFrom)
        SendMouse(AWidget, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(AWidget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

class CardPointerTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        Card.reset(TFrameOrderDetail::Attach(nullptr));
        Card->resize(900, 112);
        Order = MakeOrder({{"orderId", 42}, {"status", "ACCEPTED"}});
        Group.Add(Order.get());
        Card->RefreshOrders(*Order, &Group);
        Main.On<UmShowCurrentOrderDetail>(
            [this](UmShowCurrentOrderDetail &AMessage) { Opened.push_back(AMessage); });
    }
    void TearDown() override
    {
        Card.reset();
        BoardTest::TearDown();
    }
    // The card's address line: a control of the card that a store clicks.
    QWidget *AddressLine() const { return Card->childAt(QPoint(300, 24)); }

    std::unique_ptr<TOrder> Order;
    TOrderReferList Group;
    std::unique_ptr<TFrameOrderDetail> Card;
    TMainWindowDouble Main;
    std::vector<TRefreshOrderParams> Opened;
};

TEST_F(CardPointerTest, AClickOpensTheOrderThroughTheMainWindow)
{
    QWidget *line = AddressLine();
    ASSERT_NE(line, nullptr);
    PressMoveRelease(line, QPoint(10, 10), 0, 0);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].OrderId, 42);
    EXPECT_EQ(Opened[0].DeliveryId, 0);
    EXPECT_TRUE(Opened[0].QueryId.isEmpty());
    EXPECT_FALSE(Opened[0].IsShowRiderMessage);
    EXPECT_EQ(Main.PostedCount(UmShowCurrentOrderDetail::Id), 0); // sent, not queued
}

TEST_F(CardPointerTest, TheButtonsPressRunsItsActionAndOpensNothing)
{
    // An order whose delivery is still to be requested carries the request button.
    ASSERT_TRUE(Card->IsButtonShown());
    TFendixButton *action = nullptr;
    for (TFendixButton *candidate : Card->findChildren<TFendixButton *>())
        if (candidate->isVisibleTo(Card.get()) && candidate->Text() == Card->ButtonText())
            action = candidate;
    ASSERT_NE(action, nullptr);
    std::vector<TRefreshOrderParams> refreshes;
    Main.On<UmRefreshOrders>([&](UmRefreshOrders &AMsg) { refreshes.push_back(AMsg); });
    const int before = Logs().Count(QStringLiteral("DELIVERY_POPUP_NOT_INSTALLED"));
    std::vector<TOrderCardAction> requested;
    QObject::connect(Card.get(), &TFrameOrderDetail::ActionRequested,
                     [&](double AOrderId, TOrderCardAction AAction) {
                         EXPECT_EQ(AOrderId, 42);
                         requested.push_back(AAction);
                     });
    PressMoveRelease(action, QPoint(5, 5), 0, 0);
    EXPECT_EQ(requested, std::vector<TOrderCardAction>{TOrderCardAction::actRequestDelivery});
    // The request popup is asked for (without a main window its stand-in answers as closed), and
    // the order is read again with its deliveries; the order's own page stays shut.
    EXPECT_EQ(Logs().Count(QStringLiteral("DELIVERY_POPUP_NOT_INSTALLED")), before + 1);
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].OrderId, 42);
    EXPECT_EQ(refreshes[0].QueryId, QStringLiteral("order_deliveries.gql"));
    EXPECT_TRUE(Opened.empty());
}

// The card is filled again between the press on its button and the release (an event about its
// order, or the pooled card given another order): the release runs the action only when the
// card still shows the order and the button that were pressed.
struct TRefilledUnderPressCase
{
    const char *Name;
    json Pressed;
    json Released;
    bool Runs;
};

void PrintTo(const TRefilledUnderPressCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class CardRefilledUnderPressTest : public CardPointerTest,
                                   public ::testing::WithParamInterface<TRefilledUnderPressCase>
{
};

TEST_P(CardRefilledUnderPressTest, TheReleaseRunsOnlyThePressedActionOfThePressedOrder)
{
    const TRefilledUnderPressCase &c = GetParam();
    const auto pressed = MakeOrder(c.Pressed);
    const auto released = MakeOrder(c.Released);
    TOrderReferList group;
    group.Add(pressed.get());
    group.Add(released.get());
    Card->RefreshOrders(*pressed, &group);
    auto *button = Card->findChild<TFendixButton *>(QStringLiteral("btnAction"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Card->IsButtonShown());
    const TOrderCardAction pressedAction = Card->View().Button.Action;
    std::vector<std::pair<double, TOrderCardAction>> requested;
    QObject::connect(Card.get(), &TFrameOrderDetail::ActionRequested,
                     [&](double AOrderId, TOrderCardAction AAction) {
                         requested.emplace_back(AOrderId, AAction);
                     });
    SendMouse(button, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    Card->RefreshOrders(*released, &group);
    ASSERT_TRUE(Card->IsButtonShown());
    SendMouse(button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    if (c.Runs) {
        EXPECT_EQ(requested, (std::vector<std::pair<double, TOrderCardAction>>{
                                 {pressed->GetOrderId(), pressedAction}}));
    } else {
        EXPECT_TRUE(requested.empty());
    }
    // The next press on the button as it stands runs its action.
    requested.clear();
    PressMoveRelease(button, QPoint(5, 5), 0, 0);
    EXPECT_EQ(requested, (std::vector<std::pair<double, TOrderCardAction>>{
                             {released->GetOrderId(), Card->View().Button.Action}}));
    EXPECT_TRUE(Opened.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Refills, CardRefilledUnderPressTest,
    ::testing::Values(TRefilledUnderPressCase{"TheSameOrderAndButton",
                                              {{"orderId", 42}, {"status", "ACCEPTED"}},
                                              {{"orderId", 42},
                                               {"status", "ACCEPTED"},
                                               {"ordererPhone", "01099998888"}},
                                              true},
                      TRefilledUnderPressCase{"AnotherOrderWithTheSameButton",
                                              {{"orderId", 42}, {"status", "ACCEPTED"}},
                                              {{"orderId", 43}, {"status", "ACCEPTED"}},
                                              false},
                      TRefilledUnderPressCase{"TheSameOrderWithAnotherButton",
                                              {{"orderId", 42}, {"status", "CREATED"}},
                                              {{"orderId", 42}, {"status", "ACCEPTED"}},
                                              false}),
    [](const ::testing::TestParamInfo<TRefilledUnderPressCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// The second press of a double click reaches the card as a double click, not as a press: it is
// a press like any other. Filled with another order before its release, the button runs nothing.
TEST_F(CardPointerTest, TheSecondPressOfADoubleClickIsAPressLikeAnyOther)
{
    const auto other = MakeOrder({{"orderId", 43}, {"status", "ACCEPTED"}});
    Group.Add(other.get());
    auto *button = Card->findChild<TFendixButton *>(QStringLiteral("btnAction"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Card->IsButtonShown());
    std::vector<double> requested;
    QObject::connect(Card.get(), &TFrameOrderDetail::ActionRequested,
                     [&](double AOrderId, TOrderCardAction) { requested.push_back(AOrderId); });
    // The first click runs the order's action; its flow ends at once here (the request popup's
    // stand-in answers as closed), and the button stays.
    PressMoveRelease(button, QPoint(5, 5), 0, 0);
    ASSERT_EQ(requested, std::vector<double>{42});
    ASSERT_TRUE(Card->IsButtonShown());
    SendMouse(button, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton);
    Card->RefreshOrders(*other, &Group);
    ASSERT_TRUE(Card->IsButtonShown());
    SendMouse(button, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
    EXPECT_EQ(requested, std::vector<double>{42});
    EXPECT_TRUE(Opened.empty());
}

// The card is filled again between a press on it and the release: the release opens the order
// only when the card still shows the pressed order and the press was no drag.
TEST_F(CardPointerTest, AReleaseAfterARefillOpensOnlyThePressedOrderAndNeverAfterADrag)
{
    const auto other = MakeOrder({{"orderId", 43}, {"status", "ACCEPTED"}});
    const auto changed = MakeOrder({{"orderId", 42}, {"status", "PREPARED"}});
    Group.Add(other.get());
    const struct
    {
        const char *Name;
        const TOrder *Refill;
        int Dy;
        std::vector<double> Opens;
    } cases[] = {{"the same order", changed.get(), 0, {42}},
                 {"another order", other.get(), 0, {}},
                 {"the same order after a drag", changed.get(), 6, {}}};
    for (const auto &c : cases) {
        Card->RefreshOrders(*Order, &Group);
        Opened.clear();
        QWidget *line = AddressLine();
        ASSERT_NE(line, nullptr);
        SendMouse(line, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
        if (c.Dy != 0)
            SendMouse(line, QEvent::MouseMove, QPoint(10, 10 + c.Dy), Qt::LeftButton);
        Card->RefreshOrders(*c.Refill, &Group);
        SendMouse(line, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
        std::vector<double> opens;
        for (const TRefreshOrderParams &open : Opened)
            opens.push_back(open.OrderId);
        EXPECT_EQ(opens, c.Opens) << c.Name;
    }
    // A still click after them opens what the card shows.
    Opened.clear();
    PressMoveRelease(AddressLine(), QPoint(10, 10), 0, 0);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].OrderId, 42);
}

// A click on a delivery of the strip opens the order the card shows, also after the card was
// filled with another order since the last press elsewhere on it.
TEST_F(CardPointerTest, AClickOnTheDeliveriesStripOpensTheShownOrder)
{
    const auto several = [](double AId) {
        return MakeOrder(
            {{"orderId", AId},
             {"status", "ACCEPTED"},
             {"deliveries", json::array({Delivery(AId * 10, "ALLOCATED"),
                                         Delivery(AId * 10 + 1, "ACCEPTED", "AGENCY",
                                                  {{"additionType", "OVERLOAD"},
                                                   {"parentDeliveryId", AId * 10}})})}});
    };
    const auto first = several(42);
    const auto second = several(43);
    Card->RefreshOrders(*first, &Group);
    PressMoveRelease(AddressLine(), QPoint(10, 10), 0, 0);
    Card->RefreshOrders(*second, &Group);
    Card->resize(900, Card->DesignHeight());
    ASSERT_NE(Card->Deliveries(), nullptr);
    TFrameMultiDeliverySmallItem *item = nullptr;
    for (TFrameMultiDeliverySmallItem *candidate :
         Card->Deliveries()->findChildren<TFrameMultiDeliverySmallItem *>())
        if (candidate->isVisibleTo(Card->Deliveries()))
            item = candidate;
    ASSERT_NE(item, nullptr);
    QWidget *target = item->childAt(QPoint(item->width() / 2, item->height() / 2));
    ASSERT_NE(target, nullptr);
    Opened.clear();
    PressMoveRelease(target, QPoint(2, 2), 0, 0);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].OrderId, 43);
}

// A press on the button that moves 5 px or more is a drag of the list: released on the button,
// it runs nothing; a smaller move is still a press of the button.
TEST_F(CardPointerTest, ADragStartedOnTheButtonRunsNoAction)
{
    auto *button = Card->findChild<TFendixButton *>(QStringLiteral("btnAction"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(Card->IsButtonShown());
    std::vector<TOrderCardAction> requested;
    QObject::connect(Card.get(), &TFrameOrderDetail::ActionRequested,
                     [&](double, TOrderCardAction AAction) { requested.push_back(AAction); });
    const struct
    {
        int Dx;
        int Dy;
        bool Runs;
    } cases[] = {{0, 4, true}, {4, 0, true}, {0, 5, false}, {6, 0, false}, {-5, -5, false}};
    for (const auto &c : cases) {
        requested.clear();
        PressMoveRelease(button, QPoint(20, 12), c.Dx, c.Dy);
        EXPECT_EQ(requested.size(), c.Runs ? 1u : 0u) << c.Dx << "," << c.Dy;
    }
    EXPECT_TRUE(Opened.empty());
}

TEST_F(CardPointerTest, AClearedCardOpensNothing)
{
    Card->ClearOrder();
    PressMoveRelease(AddressLine(), QPoint(10, 10), 0, 0);
    EXPECT_TRUE(Opened.empty());
}

struct TDragCase
{
    const char *Name;
    int Dx;
    int Dy;
    bool Opens;
};

void PrintTo(const TDragCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class CardDragTest : public CardPointerTest, public ::testing::WithParamInterface<TDragCase>
{
};

TEST_P(CardDragTest, OnlyAMoveOfFivePixelsOrMoreIsADrag)
{
    const TDragCase &c = GetParam();
    int moves = 0;
    int releases = 0;
    QObject::connect(Card.get(), &TFrameOrderDetail::DragMoved, [&](int) { ++moves; });
    QObject::connect(Card.get(), &TFrameOrderDetail::DragReleased, [&] { ++releases; });
    PressMoveRelease(AddressLine(), QPoint(20, 6), c.Dx, c.Dy);
    EXPECT_EQ(Opened.size(), c.Opens ? 1u : 0u);
    EXPECT_EQ(moves, c.Opens ? 0 : 1);
    EXPECT_GE(releases, 1);
    // The next press starts afresh: a still click opens the order again.
    Opened.clear();
    PressMoveRelease(AddressLine(), QPoint(20, 6), 0, 0);
    EXPECT_EQ(Opened.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, CardDragTest,
    ::testing::Values(TDragCase{"Still", 0, 0, true}, TDragCase{"FourDown", 0, 4, true},
                      TDragCase{"FourUpFourAcross", -4, -4, true},
                      TDragCase{"FiveDown", 0, 5, false}, TDragCase{"FiveUp", 0, -5, false},
                      TDragCase{"FiveAcross", 5, 0, false}),
    [](const ::testing::TestParamInfo<TDragCase> &AInfo) { return std::string(AInfo.param.Name); });

json PointerBoardOrders(int ACount)
{
    json orders = json::array();
    for (int i = 1; i <= ACount; ++i)
        orders.push_back(OrderJson({{"orderId", i},
                                    {"status", "ACCEPTED"},
                                    {"createdAt", UnixMs(At(8, 0) + i / kSecsPerDay)}}));
    return orders;
}

class BoardPointerTest : public BoardTest
{
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        ASSERT_TRUE(Orders.FromJson(PointerBoardOrders(30)));
        Page.reset(TFrameCurrentOrders::Create(nullptr, &Orders));
        Page->resize(1100, 700);
        Page->RefreshOrders(&Orders, 0);
        Main.On<UmShowCurrentOrderDetail>([this](UmShowCurrentOrderDetail &) { ++Opened; });
    }
    void TearDown() override
    {
        Page.reset();
        BoardTest::TearDown();
    }
    TFrameOrderDetail *FirstCard() const
    {
        return Page->OrderList()->Group(TOrderGroupType::ogtWaitingReceipt)->CardOfOrder(0);
    }

    TOrderList Orders;
    std::unique_ptr<TFrameCurrentOrders> Page;
    TMainWindowDouble Main;
    int Opened = 0;
};

TEST_F(BoardPointerTest, ADragOnACardScrollsTheListAndOpensNothing)
{
    TFrameCurrentOrderList *list = Page->OrderList();
    ASSERT_TRUE(list->IsScrollBarShown());
    TFrameOrderDetail *card = FirstCard();
    ASSERT_NE(card, nullptr);
    QWidget *line = card->childAt(QPoint(300, 24));
    ASSERT_NE(line, nullptr);
    // Pulled up by 60 px in three moves: the list scrolls down.
    SendMouse(line, QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton);
    for (int dy : {-20, -40, -60})
        SendMouse(line, QEvent::MouseMove, QPoint(20, 10 + dy), Qt::LeftButton);
    // Released where it was pressed: still no click, the press was a drag.
    SendMouse(line, QEvent::MouseButtonRelease, QPoint(20, 10), Qt::NoButton);
    EXPECT_TRUE(ProcessEventsUntil([&] { return list->AreaTop() > 0; }));
    EXPECT_EQ(Opened, 0);
}

// A flick on a card: after the release the list glides on, on the kit's animation driver, each
// 10 ms step moving it by the velocity and halving that (a half to the even), until it is 5 or
// less.
TEST_F(BoardPointerTest, AFlickGlidesOnHalvingItsSpeedEachStep)
{
    TManualAnimationClock clock;
    TFrameCurrentOrderList *list = Page->OrderList();
    ASSERT_TRUE(list->IsScrollBarShown());
    QWidget *line = FirstCard()->childAt(QPoint(300, 24));
    ASSERT_NE(line, nullptr);
    // The first move only marks where the drag is; then 15 px up twice: a velocity of 30.
    SendMouse(line, QEvent::MouseButtonPress, QPoint(20, 60), Qt::LeftButton);
    for (int dy : {-10, -25, -40})
        SendMouse(line, QEvent::MouseMove, QPoint(20, 60 + dy), Qt::LeftButton);
    SendMouse(line, QEvent::MouseButtonRelease, QPoint(20, 20), Qt::NoButton);
    EXPECT_EQ(list->AreaTop(), 0) << "the list moves at the glide's steps";
    ASSERT_TRUE(list->IsMomentumActive());
    clock.Step(10);
    EXPECT_EQ(list->AreaTop(), 30);
    clock.Step(10, 10);
    // 30 + 15 + 8 (7.5 to the even): a velocity of 4 ends it.
    EXPECT_EQ(list->AreaTop(), 53);
    EXPECT_FALSE(list->IsMomentumActive());
    EXPECT_EQ(list->Inertia().Velocity(), 0);
    EXPECT_EQ(Opened, 0);
}

TEST_F(BoardPointerTest, TheListsScrollBarTakesTheStyleSet)
{
    EXPECT_TRUE(Page->OrderList()->ScrollBar()->IsStyled());
}

TEST_F(BoardPointerTest, TheWheelOverACardScrollsTheList)
{
    TFrameCurrentOrderList *list = Page->OrderList();
    QWidget *line = FirstCard()->childAt(QPoint(300, 24));
    ASSERT_NE(line, nullptr);
    QWheelEvent wheel(QPointF(20, 10), QPointF(line->mapToGlobal(QPoint(20, 10))), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(line, &wheel);
    EXPECT_EQ(list->AreaTop(), 20); // one notch is 20 px
}

// Every notch of the wheel moves the list 20 px, whatever pieces it comes in and wherever over
// the list it is turned.
struct TWheelCase
{
    const char *Name;
    int Delta;  // one wheel event's delta
    int Events; // how many
    bool OverScrollBar;
};
void PrintTo(const TWheelCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class BoardWheelTest : public BoardPointerTest, public ::testing::WithParamInterface<TWheelCase>
{
};

TEST_P(BoardWheelTest, EveryNotchMovesTheListTwentyPixels)
{
    const TWheelCase &param = GetParam();
    TFrameCurrentOrderList *list = Page->OrderList();
    ASSERT_TRUE(list->IsScrollBarShown());
    QWidget *target = param.OverScrollBar ? static_cast<QWidget *>(list->ScrollBar())
                                          : FirstCard()->childAt(QPoint(300, 24));
    ASSERT_NE(target, nullptr);
    const auto turn = [&](int ADelta, int AEvents) {
        for (int i = 0; i < AEvents; ++i) {
            QWheelEvent wheel(QPointF(5, 10), QPointF(target->mapToGlobal(QPoint(5, 10))), QPoint(),
                              QPoint(0, ADelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(target, &wheel);
        }
    };
    // Ten notches down: 200 px.
    turn(-param.Delta, param.Events);
    EXPECT_EQ(list->AreaTop(), 200);
    // And back up.
    turn(param.Delta, param.Events);
    EXPECT_EQ(list->AreaTop(), 0);
}

INSTANTIATE_TEST_SUITE_P(Wheels, BoardWheelTest,
                         ::testing::Values(TWheelCase{"TenNotches", 120, 10, false},
                                           TWheelCase{"HighResolutionQuarters", 30, 40, false},
                                           TWheelCase{"FineSteps", 8, 150, false},
                                           TWheelCase{"OverTheScrollBar", 120, 10, true}),
                         [](const ::testing::TestParamInfo<TWheelCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// The logos: catalogues merged with the program's agency table, as at start-up.
class CardLogoTest : public CardPointerTest
{
protected:
    void SetUp() override
    {
        CardPointerTest::SetUp();
        AgenciesDataHandler().InitializeAgencies(&OrderAgencies());
        AgenciesDataHandler().InitializeAgencies(&DeliveryAgencies());
    }
    static int OrderLogo(const char *AId)
    {
        const TOrderAgency *agency = OrderAgencies().GetOrderAgency(QString::fromLatin1(AId));
        return agency != nullptr ? agency->ImageIndex() : -1;
    }
    static int DeliveryLogo(const char *AId)
    {
        const TDeliveryAgency *agency =
            DeliveryAgencies().GetDeliveryAgency(QString::fromLatin1(AId));
        return agency != nullptr ? agency->ImageIndex() : -1;
    }
};

TEST_F(CardLogoTest, TheCollectionsMirrorTheCataloguesWithTheirImages)
{
    TFendixImageCollection *orderLogos = OrderAgencyLogoCollection();
    ASSERT_EQ(orderLogos->Count(), OrderAgencies().LogoImages().Count());
    for (int i = 0; i < orderLogos->Count(); ++i) {
        EXPECT_EQ(orderLogos->Item(i)->Name, OrderAgencies().LogoImages().Items(i)->Name);
        EXPECT_EQ(orderLogos->Item(i)->Sources.size(), 3) << i; // 1x, 2x and 3x
    }
    EXPECT_EQ(DeliveryAgencyLogoCollection()->Count(), DeliveryAgencies().LogoImages().Count());
    // Unchanged catalogues leave the loaded images alone.
    EXPECT_FALSE(SyncAgencyLogoCollection(*orderLogos, OrderAgencies().LogoImages()));
}

TEST_F(CardLogoTest, ACollectionFollowsANewCatalogue)
{
    TFendixImageCollection collection;
    TAgencyLogoImages logos;
    AgenciesDataHandler().AddAgencyLogo(&logos, TAgencyType::agtOrderAgency,
                                        QStringLiteral("marvento"));
    EXPECT_TRUE(SyncAgencyLogoCollection(collection, logos));
    ASSERT_EQ(collection.Count(), 1);
    // An agency the table does not know gets the "unknown" pictures under its own name.
    AgenciesDataHandler().AddAgencyLogo(&logos, TAgencyType::agtOrderAgency,
                                        QStringLiteral("nobody-knows"));
    EXPECT_TRUE(SyncAgencyLogoCollection(collection, logos));
    ASSERT_EQ(collection.Count(), 2);
    EXPECT_EQ(collection.Item(1)->Name, QStringLiteral("nobody-knows"));
    EXPECT_EQ(collection.Item(1)->Sources.size(), 3);
    EXPECT_EQ(collection.Item(0)->Sources.first().size(),
              collection.Item(1)->Sources.first().size());
    // A logo whose files cannot be read has no pictures: it draws nothing.
    TAgencyLogoImages broken;
    broken.Add(QStringLiteral("gone")).SourceImages = {QStringLiteral(":/images/none.png"),
                                                       QString(), QString()};
    EXPECT_TRUE(SyncAgencyLogoCollection(collection, broken));
    ASSERT_EQ(collection.Count(), 1);
    EXPECT_TRUE(collection.Item(0)->Sources.isEmpty());
}

struct TLogoCase
{
    const char *Name;
    json Order;
    const char *OrderLogoOf;    // order agency whose logo the icon shows
    const char *DeliveryLogoOf; // delivery agency whose logo the column shows; nullptr: none
};

void PrintTo(const TLogoCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class CardLogoTableTest : public CardLogoTest, public ::testing::WithParamInterface<TLogoCase>
{
};

TEST_P(CardLogoTableTest, ShowsTheLogosOfTheOrder)
{
    const TLogoCase &c = GetParam();
    auto order = MakeOrder(c.Order);
    Card->RefreshOrders(*order, nullptr);
    EXPECT_EQ(Card->OrderAgencyLogoIndex(), OrderLogo(c.OrderLogoOf));
    EXPECT_GE(Card->OrderAgencyLogoIndex(), 0);
    EXPECT_EQ(Card->DeliveryAgencyLogoIndex(),
              c.DeliveryLogoOf != nullptr ? DeliveryLogo(c.DeliveryLogoOf) : -1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CardLogoTableTest,
    ::testing::Values(
        TLogoCase{"ChannelNamesTheIcon",
                  {{"status", "ACCEPTED"}, {"orderChannel", "MARVENTO_HUB"}},
                  "marvento_hub",
                  nullptr},
        TLogoCase{"ChannelEtcTakesTheOrderAgency",
                  {{"status", "ACCEPTED"}, {"orderChannel", "etc"}},
                  "marvento",
                  nullptr},
        TLogoCase{"NoChannelTakesTheOrderAgency",
                  {{"status", "ACCEPTED"}, {"orderChannel", ""}},
                  "marvento",
                  nullptr},
        TLogoCase{"AnUnknownChannelShowsTheUnknownLogo",
                  {{"status", "ACCEPTED"}, {"orderChannel", "nobody"}},
                  "unknown",
                  nullptr},
        TLogoCase{"TheDeliveryAgencyOfTheCurrentDelivery",
                  {{"status", "ACCEPTED"},
                   {"deliveries", json::array({Delivery(1, "ALLOCATED", "AGENCY",
                                                        {{"deliveryAgencyId", "marvento"}})})}},
                  "marvento",
                  "marvento"},
        TLogoCase{"AnAgencyOutsideTheCatalogueShowsTheUnknownLogo",
                  {{"status", "ACCEPTED"},
                   {"deliveries", json::array({Delivery(1, "ALLOCATED", "AGENCY",
                                                        {{"deliveryAgencyId", "nobody"}})})}},
                  "marvento",
                  "unknown"}),
    [](const ::testing::TestParamInfo<TLogoCase> &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(CardLogoTest, TheDeliveriesStripShowsEachDeliverysAgencyLogo)
{
    json deliveries =
        json::array({Delivery(1, "ALLOCATED", "AGENCY", {{"deliveryAgencyId", "marvento"}}),
                     Delivery(2, "ACCEPTED", "AGENCY",
                              {{"deliveryAgencyId", "qorvan"},
                               {"additionType", "OVERLOAD"},
                               {"parentDeliveryId", 1}})});
    auto order = MakeOrder({{"status", "ACCEPTED"}, {"deliveries", deliveries}});
    Card->RefreshOrders(*order, nullptr);
    ASSERT_NE(Card->Deliveries(), nullptr);
    std::vector<int> logos;
    for (TFrameMultiDeliverySmallItem *item :
         Card->Deliveries()->findChildren<TFrameMultiDeliverySmallItem *>())
        if (item->isVisibleTo(Card->Deliveries()))
            logos.push_back(item->LogoIndex());
    std::sort(logos.begin(), logos.end());
    std::vector<int> expected{DeliveryLogo("marvento"), DeliveryLogo("qorvan")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(logos, expected);
    EXPECT_NE(expected[0], expected[1]);
}

// The kit's scroll bar takes the style set's colours like the other controls.
class ScrollBarStyleTest : public BoardTest, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        BoardTest::SetUp();
    }
};

TEST_P(ScrollBarStyleTest, TheBarDrawsInTheStyleSetsColours)
{
    TFendixScrollBar bar;
    bar.SetStyleId(QStringLiteral("scrollbars"));
    bar.resize(52, 400);
    bar.SetMax(1000);
    bar.SetPageSize(400);
    TFendixScrollBar plain; // no style id: the platform's bar
    ApplyStyle(&plain, {});
    EXPECT_FALSE(plain.IsStyled());
    EXPECT_FALSE(bar.IsStyled());
    ApplyStyle(&bar, {});
    ASSERT_TRUE(bar.IsStyled());
    const QImage image = bar.grab().toImage();
    // The track is the style's back colour, the thumb at the top its border colour.
    const int middle = image.width() / 2;
    EXPECT_EQ(image.pixelColor(2, image.height() / 2), bar.ColorsBack().Normal());
    bool thumbFound = false;
    for (int y = 0; y < image.height() && !thumbFound; ++y)
        thumbFound = image.pixelColor(middle, y) == bar.ColorsBorder().Normal();
    EXPECT_TRUE(thumbFound);
    EXPECT_NE(bar.ColorsBack().Normal(), bar.ColorsBorder().Normal());
    // The dark set's bar is dark, the default set's light.
    const int lightness = bar.ColorsBack().Normal().lightness();
    if (StyleName == QLatin1String("dark"))
        EXPECT_LT(lightness, 80);
    else
        EXPECT_GT(lightness, 200);
}

INSTANTIATE_TEST_SUITE_P(Styles, ScrollBarStyleTest, StyleSets(), StyleSetName);

} // namespace
