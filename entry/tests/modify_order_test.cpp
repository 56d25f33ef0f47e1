#include "support/EntryTestSupport.h"

#include "EventWaits.h"
#include "ManualDueClock.h"
#include "StandInSessions.h"
#include "TestServer.h"
#include "UDataAccess.GraphQLModules.h"
#include "UDeliveryInfoPresentations.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFrameDeliveryAgencyInfo.h"
#include "UFrameModifyOrder.h"
#include "UFrmToastMessage.h"
#include "UModifyOrderRules.h"
#include "UOrderProducts.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// The modify-order page and its save against the stand-in, pressed as the store presses it: a
// running platform order gets a new address, a new price, a memo, a phone and new times, and the
// save sends one update for each changed part, in order, with only that part's fields. A refusal
// at any of the six updates leaves the page showing what the server holds: the saved parts as
// saved, the rest still edited, and a second save sends only the rest.

using namespace entry_test;

namespace {

constexpr double kOrderId = 6101;
constexpr double kDeliveryId = 8101;

const char *const kUpdates[] = {"updateOrderPaymentInfo",    "updateOrderDropInfo",
                                "updateOrderStoreOrderMemo", "updateOrderPhoneInfo",
                                "updateOrderPickupWishAt",   "updateOrderStoreDropExpectedAt"};

// A platform order being prepared, its agency delivery not yet allocated (times in minutes from
// now, as the stand-in seeds them).
json RunningOrder(const json &AMore = json::object())
{
    return With({{"orderId", kOrderId},
                 {"orderAgencyId", "marvento"},
                 {"orderType", "FOR_ORDER"},
                 {"status", "ACCEPTED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", -5},
                 {"ordererPhone", "01012345678"},
                 {"storeOrderMemo", "벨 누르지 마세요"},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층"},
                 {"totalPayPrice", 18000},
                 {"actualPayPrice", 18000},
                 {"paymentCardPrice", 18000},
                 {"pickupWishAt", 12},
                 {"storeDropExpectedAt", 40},
                 {"orderProducts", json::array({{{"orderProductId", 1},
                                                 {"name", "양념치킨"},
                                                 {"unitPrice", 18000},
                                                 {"quantity", 1},
                                                 {"totalPrice", 18000},
                                                 {"type", "FOOD"}}})},
                 {"deliveries", json::array({{{"deliveryId", kDeliveryId},
                                              {"status", "ACCEPTED"},
                                              {"deliveryType", "AGENCY"},
                                              {"deliveryAgencyId", "qorvan"},
                                              {"createdAt", -4}}})}},
                AMore);
}

TMapLocation NewLocation()
{
    TMapLocation location;
    location.RoadAddress = QStringLiteral("서울특별시 강남구 역삼로 180");
    location.JibunAddress = QStringLiteral("서울특별시 강남구 역삼동 678-1");
    location.Sido = QStringLiteral("서울특별시");
    location.SiGunGu = QStringLiteral("강남구");
    location.EupMyeonDong = QStringLiteral("역삼동");
    location.MainLandNumber = QStringLiteral("678");
    location.SubLandNumber = QStringLiteral("1");
    location.RoadName = QStringLiteral("역삼로");
    location.MainBuildingNumber = QStringLiteral("180");
    location.Coordinate = TCoordinate{37.4965, 127.0375};
    return location;
}

class ModifyOrderPage : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        Clock.reset(); // the stand-in's clock
        ASSERT_TRUE(Session.Start());
        MainWindow->On<UmSocketEmit>(
            [this](UmSocketEmit &AMsg) { SyncMessages.push_back(AMsg.Message.toStdString()); });
        MainWindow->On<UmGoBack>([this](UmGoBack &) { ++GoneBack; });
        MainWindow->On<UmShowOrderProductsPicker>([this](UmShowOrderProductsPicker &AMsg) {
            PickerOrder = AMsg.OrderRef != nullptr ? *AMsg.OrderRef : nullptr;
            EXPECT_EQ(AMsg.EditType, TEditType::edtModify);
        });
    }

    void TearDown() override
    {
        TStandInSession::WaitForIdle();
        Host.reset();
        Page = nullptr;
        Order.reset();
        SheetTest::TearDown();
    }

    // Seeds AOrder, reads it as the main window does and shows it on the page; waits for the
    // page's quote.
    void OpenOrder(const json &AOrder, TOrderModifyType AType = TOrderModifyType::omtNormal,
                   int AWidth = 824, int AHeight = 640)
    {
        Host.reset();
        Session.SeedOrders(json::array({AOrder}));
        Order = Session.ReadOrder(AOrder["orderId"].get<double>());
        ASSERT_TRUE(Order);
        Host = MakeFrameHost(AWidth, AHeight);
        TFendixFormBase::SetMainForm(Host.get());
        Neutral = new QLineEdit(Host.get());
        Neutral->setGeometry(0, 0, 1, 1);
        Page = TFrameModifyOrder::Attach(Host.get());
        Page->setGeometry(0, 0, AWidth, AHeight);
        Host->show();
        QApplication::setActiveWindow(Host.get());
        Page->RefreshOrder(Order.get(), true, AType);
        ASSERT_TRUE(WaitForIdle());
        FSentBefore = static_cast<int>(Session.Server().Control("gqlVariables").size());
    }

    bool WaitForIdle()
    {
        return ProcessEventsUntil([this] {
                   return !Page->DataUpdating() && !Page->Quotes().Running()
                          && GraphQLModule().RunningThreadCount() == 0;
               })
               && TStandInSession::WaitForIdle();
    }

    // The order updates the stand-in received since the page was opened, in order.
    // The updates sent after the first ABefore of them.
    [[nodiscard]] std::vector<std::string> UpdatesSentSince(std::size_t ABefore)
    {
        const std::vector<std::string> all = UpdatesSent();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(ABefore, all.size())),
                all.end()};
    }
    [[nodiscard]] std::vector<std::string> UpdatesSent()
    {
        std::vector<std::string> names;
        const json all = Session.Server().Control("gqlVariables", {{"named", true}});
        for (std::size_t i = static_cast<std::size_t>(FSentBefore); i < all.size(); ++i) {
            const std::string name = all[i].value("operationName", std::string());
            if (name.rfind("updateOrder", 0) == 0 || name == "reRequestDelivery")
                names.push_back(name);
        }
        return names;
    }

    // Every part of the order changed as the store changes it on the page.
    void EditEverything()
    {
        EditPrice();
        EditAddress();
        EditMemo();
        Page->CustomerPhone()->SetText(QStringLiteral("010-9876-5432"));
        Page->PickupWishAt()->SelectDropDownItem(3);
        Page->DropExpectedAt()->SelectDropDownItem(4);
        ASSERT_TRUE(WaitForIdle());
    }

    void EditAddress()
    {
        Windows.Location = NewLocation();
        ClickOn(Page->AddressPanel());
        TypeKeys(Page->DetailAddress()->InnerEdit(), QStringLiteral(" 1201호"));
    }

    // The price popup raises the amount to 20,000 won: the pseudo line takes the difference.
    void EditPrice()
    {
        Windows.PriceOk = true;
        Windows.PriceEdit = [](TOrder &AOrder) {
            AOrder.SetActualPayPrice(20000);
            AOrder.SetPaymentCardPrice(20000);
            AOrder.OrderProducts().AddPsuedoProduct(AOrder.GetOrderId(),
                                                    QStringLiteral("메뉴 금액"), 2000);
            AOrder.SetTotalPayPrice(AOrder.OrderProducts().TotalPrice());
        };
        ClickOn(Page->ModifyPriceButton());
    }

    void EditMemo()
    {
        Page->Memo()->InnerMemo()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(Page->Memo()->InnerMemo(), Qt::Key_End, Qt::ControlModifier);
        TypeKeys(Page->Memo()->InnerMemo(), QStringLiteral(" 문 앞"));
        Leave();
    }

    // The fields of AStep of AOrder, as text to compare.
    [[nodiscard]] static std::string Fields(TModifyStep AStep, const TOrder &AOrder)
    {
        switch (AStep) {
        case TModifyStep::mstPaymentInfo:
            return std::to_string(AOrder.GetActualPayPrice()) + "/"
                   + std::to_string(AOrder.OrderProducts().Count());
        case TModifyStep::mstDropInfo:
            return (AOrder.GetDropRoadAddress() + QLatin1Char('/') + AOrder.GetDropAddressDetail())
                .toStdString();
        case TModifyStep::mstOrdererMemo:
            return AOrder.GetStoreOrderMemo().toStdString();
        case TModifyStep::mstPhoneInfo:
            return AOrder.GetOrdererPhone().toStdString();
        case TModifyStep::mstPickupWishAt:
            return std::to_string(std::llround(AOrder.GetPickupWishAt() * 86400.0));
        case TModifyStep::mstDropExpectedAt:
            return std::to_string(std::llround(AOrder.GetStoreDropExpectedAt() * 86400.0));
        }
        return {};
    }

    TStandInSession Session;
    TFrameModifyOrder *Page = nullptr;
    std::unique_ptr<TOrder> Order;
    std::vector<std::string> SyncMessages;
    int GoneBack = 0;
    TObject *PickerOrder = nullptr;

private:
    int FSentBefore = 0;
};

TEST_F(ModifyOrderPage, ASaveSendsOnlyTheChangedPartsInOrder)
{
    OpenOrder(RunningOrder());
    EXPECT_FALSE(Page->Primary()->isEnabled()); // nothing changed yet
    EditPrice();
    EXPECT_EQ(Page->TotalPrice()->Text(), QStringLiteral("20,000원"));
    EditAddress();
    EXPECT_EQ(Page->MainAddress()->Text().contains(QStringLiteral("역삼")), true);
    EditMemo();
    ASSERT_TRUE(WaitForIdle());
    // Each change asked for a new quote; the last one came and the order may be saved.
    ASSERT_TRUE(Page->CanModifyState());
    ASSERT_TRUE(Page->Primary()->isEnabled());

    ClickOn(Page->Primary());
    ASSERT_TRUE(WaitForIdle());

    EXPECT_EQ(UpdatesSent(),
              (std::vector<std::string>{"updateOrderPaymentInfo", "updateOrderDropInfo",
                                        "updateOrderStoreOrderMemo"}));
    const auto payment = Session.Variables("updateOrderPaymentInfo");
    ASSERT_EQ(payment.size(), 1u);
    EXPECT_EQ(payment[0]["data"]["actualPayPrice"], 20000);
    EXPECT_EQ(payment[0]["data"]["paymentCardPrice"], 20000);
    EXPECT_EQ(payment[0]["data"]["orderProducts"].size(), 2u);
    EXPECT_FALSE(payment[0]["data"].contains("ordererPhone"));
    const auto drop = Session.Variables("updateOrderDropInfo");
    ASSERT_EQ(drop.size(), 1u);
    EXPECT_EQ(drop[0]["data"]["dropRoadAddress"], "서울특별시 강남구 역삼로 180");
    EXPECT_EQ(drop[0]["data"]["dropAddressDetail"], "12층 1201호");
    EXPECT_FALSE(drop[0]["data"].contains("storeOrderMemo"));
    const auto memo = Session.Variables("updateOrderStoreOrderMemo");
    ASSERT_EQ(memo.size(), 1u);
    EXPECT_EQ(memo[0]["data"], json({{"storeOrderMemo", "벨 누르지 마세요 문 앞"}}));

    // The server holds the new order; the other PCs are told, and the page goes back.
    const json server = Session.ServerOrder(kOrderId);
    EXPECT_EQ(server["actualPayPrice"], 20000);
    EXPECT_EQ(server["dropRoadAddress"], "서울특별시 강남구 역삼로 180");
    EXPECT_EQ(server["ordererPhone"], "01012345678");
    EXPECT_EQ(SyncMessages,
              std::vector<std::string>{R"({"eventName":"ORDER_UPDATE_SUCCEED","orderId":6101})"});
    EXPECT_EQ(GoneBack, 1);
    EXPECT_TRUE(Page->ModifyCompleted());
    EXPECT_TRUE(Page->CanRemoveFrame());
    EXPECT_FALSE(Windows.Calls.contains(QStringLiteral("discard")));
}

TEST_F(ModifyOrderPage, ASaveWithoutChangesSendsNothing)
{
    OpenOrder(RunningOrder());
    ASSERT_FALSE(Page->OrderEdited());
    // The page asks nothing when it is left, and a save sends nothing and tells no one.
    EXPECT_TRUE(Page->CanRemoveFrame());
    Page->ModifyOrder(TDeliveriesDeliveryType::ddtAgency);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(UpdatesSent().empty());
    EXPECT_TRUE(SyncMessages.empty());
    EXPECT_EQ(GoneBack, 1);
    // Editing and undoing the edit is no change either.
    OpenOrder(RunningOrder());
    EditMemo();
    EXPECT_TRUE(Page->OrderEdited());
    Page->Memo()->SetText(QStringLiteral("벨 누르지 마세요"));
    Page->Memo()->InnerMemo()->setFocus(Qt::MouseFocusReason);
    Leave();
    EXPECT_FALSE(Page->OrderEdited());
    EXPECT_FALSE(Page->Primary()->isEnabled());
}

TEST_F(ModifyOrderPage, TheQuoteNamesTheAgencyThatCarriesTheOrder)
{
    for (const char *agency : {"sennit", "qorvan", "marvento"}) {
        SCOPED_TRACE(agency);
        OpenOrder(RunningOrder({{"deliveries", json::array({{{"deliveryId", kDeliveryId},
                                                             {"status", "ACCEPTED"},
                                                             {"deliveryType", "AGENCY"},
                                                             {"deliveryAgencyId", agency},
                                                             {"createdAt", -4}}})}}));
        ASSERT_TRUE(Page->CanModifyState());
        EXPECT_EQ(Page->Order()->CurrentDelivery().GetDeliveryAgencyId(),
                  QString::fromLatin1(agency));
        EXPECT_EQ(Page->AgencyBox()->AgencyName(),
                  T((std::string("agencies.deliveryAgencies.") + agency).c_str()));
    }
}

TEST_F(ModifyOrderPage, TheQuoteSendsAmountsBeyondThirtyTwoBitsWhole)
{
    OpenOrder(RunningOrder({{"totalPayPrice", 5000000000LL},
                            {"actualPayPrice", 4294967296LL},
                            {"prepaidPrice", 3000000000LL},
                            {"paymentCashPrice", 2147483648LL},
                            {"paymentCardPrice", 6000000000LL}}));
    const auto quotes = Session.Variables("deliveryPossible");
    ASSERT_FALSE(quotes.empty());
    const json &conditions = quotes.back()["conditions"];
    EXPECT_EQ(conditions["totalPayPrice"], 5000000000LL);
    EXPECT_EQ(conditions["actualPayPrice"], 4294967296LL);
    EXPECT_EQ(conditions["prepaidPrice"], 3000000000LL);
    EXPECT_EQ(conditions["paymentCashPrice"], 2147483648LL);
    EXPECT_EQ(conditions["paymentCardPrice"], 6000000000LL);
}

TEST_F(ModifyOrderPage, AnOrderWithoutExpectedDropGetsOneOnlyWhenTheStorePicksIt)
{
    // The drop list starts on a suggested row; saving another change leaves the drop time unset.
    OpenOrder(RunningOrder({{"storeDropExpectedAt", nullptr}}));
    ASSERT_FALSE(Page->DropExpectedAt()->isHidden());
    ASSERT_GE(Page->DropExpectedAt()->SelectedIndex(), 0);
    EditMemo();
    ASSERT_TRUE(WaitForIdle());
    ClickOn(Page->Primary());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(UpdatesSent(), std::vector<std::string>{"updateOrderStoreOrderMemo"});
    EXPECT_TRUE(Session.ServerOrder(kOrderId)["storeDropExpectedAt"].is_null());

    // A row the store picks is saved.
    OpenOrder(RunningOrder({{"storeDropExpectedAt", nullptr}}));
    Page->DropExpectedAt()->SelectDropDownItem(2);
    ASSERT_TRUE(WaitForIdle());
    ClickOn(Page->Primary());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(UpdatesSent(), std::vector<std::string>{"updateOrderStoreDropExpectedAt"});
    EXPECT_FALSE(Session.ServerOrder(kOrderId)["storeDropExpectedAt"].is_null());
}

TEST_F(ModifyOrderPage, ARefusalAtAnyUpdateLeavesThePageShowingWhatTheServerHolds)
{
    struct TCase
    {
        const char *Name;
        json Refusal;
    } const cases[] = {
        {"Payment", {{"reason", "INVALID_STATUS"}}},
        {"DropAddress", {{"reason", "INVALID_ADDRESS"}}},
        {"Memo", {{"code", "MAINTENANCE_TIME"}}},
        {"Phone", {{"reason", "NOT_ALLOW_EXTERNAL"}}},
        {"PickupTime", {{"reason", "ETC"}}},
        {"ExpectedDrop", {{"code", "INVALID_STATUS"}}},
    };
    for (int k = 0; k < kModifyStepCount; ++k) {
        const TCase &c = cases[k];
        SCOPED_TRACE(c.Name);
        SyncMessages.clear();
        GoneBack = 0;
        TFrmToastMessage::FreeToast();
        OpenOrder(RunningOrder());
        const auto original = Session.ReadOrder(kOrderId);
        ASSERT_TRUE(original);
        // The clock stands still on a whole second of the server-synchronised time while the
        // edits are made and saved: the times the press sets cross the wire in milliseconds and
        // are compared here by the second, which a moving clock or a time half a second past one
        // could tip over.
        const TDateTime now = SystemNow();
        TScopedLocalClock local(LocalNow() + std::round(now * 86400.0) / 86400.0 - now);
        EditEverything();
        ASSERT_TRUE(Page->Primary()->isEnabled());
        json refusal = c.Refusal;
        refusal["operation"] = kUpdates[k];
        Session.Server().Control("refuse", refusal);

        // The press puts the chosen minutes on the clock of the press: the edits as sent.
        ClickOn(Page->Primary());
        TOrder edited;
        edited.FromModel(*Page->Order(), TAssignOp::aoCopy);
        ASSERT_TRUE(WaitForIdle());

        // The updates before the refused one went through, the refused one was tried, no later
        // one was sent, and nobody was told of a change.
        std::vector<std::string> tried(kUpdates, kUpdates + k + 1);
        EXPECT_EQ(UpdatesSent(), tried);
        EXPECT_FALSE(Toast().isEmpty());
        EXPECT_TRUE(SyncMessages.empty());
        EXPECT_EQ(GoneBack, 0);
        EXPECT_FALSE(Page->ModifyCompleted());

        // What the server holds and what the page shows agree: the page compares against the
        // server's order, its saved parts equal the server's, its other parts keep the edits.
        const auto server = Session.ReadOrder(kOrderId);
        ASSERT_TRUE(server);
        for (int s = 0; s < kModifyStepCount; ++s) {
            const TModifyStep step = kModifySteps[static_cast<std::size_t>(s)];
            SCOPED_TRACE(ModifyStepName(step));
            EXPECT_EQ(Fields(step, *server), Fields(step, s < k ? edited : *original));
            EXPECT_EQ(Fields(step, *Page->OrgOrder()), Fields(step, *server));
            EXPECT_EQ(Fields(step, *Page->Order()), Fields(step, edited));
            EXPECT_EQ(StepChanged(step, *Page->Order(), *Page->OrgOrder()), s >= k);
        }
        EXPECT_TRUE(Page->SaveResult()->isVisible());
        const QString result = Page->SaveResultText()->Text();
        EXPECT_TRUE(result.contains(
            T(ModifyStepTextKey(kModifySteps[static_cast<std::size_t>(k)]).toLatin1().constData())))
            << result.toStdString();
        if (k > 0) {
            EXPECT_TRUE(result.contains(T("text.Orders.CurrentOrders.modifySteps.paymentInfo")))
                << result.toStdString();
        }
        EXPECT_EQ(Page->CustomerPhone()->Text(), QStringLiteral("010-9876-5432"));

        // Saving again sends only what the server does not hold yet, and then succeeds.
        ASSERT_TRUE(Page->Primary()->isEnabled());
        const std::size_t before = UpdatesSent().size();
        ClickOn(Page->Primary());
        ASSERT_TRUE(WaitForIdle());
        EXPECT_EQ(UpdatesSentSince(before),
                  std::vector<std::string>(kUpdates + k, kUpdates + kModifyStepCount));
        EXPECT_EQ(GoneBack, 1);
        EXPECT_EQ(SyncMessages.size(), 1u);
        // The times chosen as minutes from now count from the second press.
        const auto saved = Session.ReadOrder(kOrderId);
        ASSERT_TRUE(saved);
        for (const TModifyStep step : kModifySteps)
            if (step != TModifyStep::mstPickupWishAt && step != TModifyStep::mstDropExpectedAt) {
                EXPECT_EQ(Fields(step, *saved), Fields(step, edited)) << ModifyStepName(step);
            }
        EXPECT_NEAR(saved->GetPickupWishAt(), edited.GetPickupWishAt(), 2.0 / 1440.0);
        EXPECT_NEAR(saved->GetStoreDropExpectedAt(), edited.GetStoreDropExpectedAt(), 2.0 / 1440.0);
    }
    // The failures are logged with ids only.
    EXPECT_GE(LogCount(QStringLiteral("ORDER_MODIFY_ERROR")), kModifyStepCount);
    EXPECT_FALSE(LogText().contains(QStringLiteral("01098765432")));
    EXPECT_FALSE(LogText().contains(QStringLiteral("역삼로")));
}

TEST_F(ModifyOrderPage, AfterARefusalAPartTheStoreLeftAloneShowsWhatTheServerHolds)
{
    OpenOrder(RunningOrder());
    EditMemo();
    Page->CustomerPhone()->SetText(QStringLiteral("010-9876-5432"));
    // Another PC gives the order a new detail address while this page is open.
    Session.SeedOrders(json::array({RunningOrder({{"dropAddressDetail", "13층 1301호"}})}));
    Session.Server().Control("refuse", {{"operation", "updateOrderPhoneInfo"}, {"reason", "ETC"}});
    ClickOn(Page->Primary());
    ASSERT_TRUE(WaitForIdle());
    ASSERT_EQ(UpdatesSent(),
              (std::vector<std::string>{"updateOrderStoreOrderMemo", "updateOrderPhoneInfo"}));

    // The address the store never touched is the server's, and is not named as unsaved.
    EXPECT_EQ(Page->Order()->GetDropAddressDetail(), QStringLiteral("13층 1301호"));
    EXPECT_FALSE(StepChanged(TModifyStep::mstDropInfo, *Page->Order(), *Page->OrgOrder()));
    const QString result = Page->SaveResultText()->Text();
    EXPECT_FALSE(result.contains(T("text.Orders.CurrentOrders.modifySteps.dropInfo")))
        << result.toStdString();
    EXPECT_TRUE(result.contains(T("text.Orders.CurrentOrders.modifySteps.phoneInfo")))
        << result.toStdString();
    EXPECT_EQ(Page->Order()->GetOrdererPhone(), QStringLiteral("01098765432"));

    // Saving again sends the phone alone and leaves the other PC's address standing.
    const std::size_t before = UpdatesSent().size();
    ClickOn(Page->Primary());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(UpdatesSentSince(before), std::vector<std::string>{"updateOrderPhoneInfo"});
    const auto saved = Session.ReadOrder(kOrderId);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetDropAddressDetail(), QStringLiteral("13층 1301호"));
    EXPECT_EQ(saved->GetOrdererPhone(), QStringLiteral("01098765432"));
}

TEST_F(ModifyOrderPage, ASecondPressWhileSavingSendsNothing)
{
    OpenOrder(RunningOrder());
    EditMemo();
    Session.Server().Control("delay",
                             {{"operationName", "updateOrderStoreOrderMemo"}, {"hold", true}});
    ClickOn(Page->Primary());
    ASSERT_TRUE(ProcessEventsUntil([this] { return Session.Server().Control("held")["held"] == 1; },
                                   10000));
    EXPECT_TRUE(Page->DataUpdating());
    EXPECT_FALSE(Page->Primary()->isEnabled());
    EXPECT_FALSE(Page->CanRemoveFrame()); // the answer is still to come
    ClickOn(Page->Primary());
    Page->ModifyOrder(TDeliveriesDeliveryType::ddtAgency);
    Session.Server().Control("release");
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(UpdatesSent(), std::vector<std::string>{"updateOrderStoreOrderMemo"});
    EXPECT_EQ(GoneBack, 1);
}

TEST_F(ModifyOrderPage, AnImmediateReRequestSavesThenRequestsTheDeliveryAgain)
{
    const json failed = RunningOrder({{"orderType", "STORE_ORDER"},
                                      {"orderAgencyId", "self"},
                                      {"storeDropExpectedAt", nullptr},
                                      {"deliveries", json::array({{{"deliveryId", kDeliveryId},
                                                                   {"status", "REJECTED"},
                                                                   {"deliveryType", "AGENCY"},
                                                                   {"deliveryAgencyId", "qorvan"},
                                                                   {"createdAt", -4}}})}});
    OpenOrder(failed, TOrderModifyType::omtRequestDeliveryImmediatly);
    EXPECT_EQ(Page->Primary()->Text(), T("text.Orders.CurrentOrders.RequestDelivery"));
    EXPECT_EQ(Page->Secondary()->Text(), T("text.Orders.CurrentOrders.SelfDelivery"));
    EXPECT_TRUE(Page->DropExpectedAt()->isHidden()); // a store order has no expected drop
    EditAddress();
    ASSERT_TRUE(WaitForIdle());
    ClickOn(Page->Secondary());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(UpdatesSent(),
              (std::vector<std::string>{"updateOrderDropInfo", "reRequestDelivery"}));
    const auto request = Session.Variables("reRequestDelivery");
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].dump().find("SELF") != std::string::npos, true) << request[0].dump();
    ASSERT_EQ(SyncMessages.size(), 1u);
    EXPECT_NE(SyncMessages[0].find("DELIVERY_REQUEST_SUCCEED"), std::string::npos);
    EXPECT_EQ(GoneBack, 1);
    // The store's own delivery reads back as such, not as an unknown agency.
    const auto saved = Session.ReadOrder(kOrderId);
    ASSERT_TRUE(saved);
    const TDelivery &self = saved->CurrentDelivery();
    EXPECT_EQ(self.GetDeliveryType(), TDeliveriesDeliveryType::ddtSelf);
    EXPECT_EQ(BuildAgencyBox(self, saved.get()).Name, T("agencies.deliveryAgencies.self"));
    // The other PCs are told the new delivery, not the refused one.
    ASSERT_NE(self.GetDeliveryId(), kDeliveryId);
    const json sync = json::parse(SyncMessages[0]);
    EXPECT_EQ(sync.value("orderId", 0.0), kOrderId) << SyncMessages[0];
    EXPECT_EQ(sync.value("deliveryId", 0.0), self.GetDeliveryId()) << SyncMessages[0];
}

// A refused re-request leaves the page open with the updates that were saved counted as saved:
// pressed again, the page asks only for the delivery, never for the saved updates once more.
TEST_F(ModifyOrderPage, ARefusedReRequestStaysAndTheNextPressSendsOnlyTheRequest)
{
    const json failed = RunningOrder({{"orderType", "STORE_ORDER"},
                                      {"orderAgencyId", "self"},
                                      {"storeDropExpectedAt", nullptr},
                                      {"deliveries", json::array({{{"deliveryId", kDeliveryId},
                                                                   {"status", "REJECTED"},
                                                                   {"deliveryType", "AGENCY"},
                                                                   {"deliveryAgencyId", "qorvan"},
                                                                   {"createdAt", -4}}})}});
    OpenOrder(failed, TOrderModifyType::omtRequestDeliveryImmediatly);
    EditAddress();
    EditMemo();
    ASSERT_TRUE(WaitForIdle());
    // The stand-in refuses the next re-request once.
    Session.Server().Control("refuse", {{"operation", "reRequestDelivery"}, {"reason", "ETC"}});
    ClickOn(Page->Primary());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(UpdatesSent(),
              (std::vector<std::string>{"updateOrderDropInfo", "updateOrderStoreOrderMemo",
                                        "reRequestDelivery"}));
    ASSERT_EQ(SyncMessages.size(), 1u);
    EXPECT_NE(SyncMessages[0].find("DELIVERY_REQUEST_FAILED"), std::string::npos);
    EXPECT_EQ(GoneBack, 0);
    EXPECT_FALSE(Toast().isEmpty());
    EXPECT_FALSE(Page->DataUpdating());

    ASSERT_TRUE(Page->Primary()->isEnabled());
    ClickOn(Page->Primary());
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(UpdatesSent(),
              (std::vector<std::string>{"updateOrderDropInfo", "updateOrderStoreOrderMemo",
                                        "reRequestDelivery", "reRequestDelivery"}));
    EXPECT_EQ(GoneBack, 1);
}

// A reservation's rider comes twenty minutes before its drop time: once that has passed, the
// page refuses the immediate re-request itself, as for any other order, and sends nothing.
TEST_F(ModifyOrderPage, AReservationWhosePickupPassedIsRefusedByThePage)
{
    const json reserved = RunningOrder({{"orderType", "STORE_ORDER"},
                                        {"orderAgencyId", "self"},
                                        {"storeDropExpectedAt", nullptr},
                                        {"isReservation", true},
                                        {"dropWishAt", 10},
                                        {"pickupWishAt", -10},
                                        {"deliveries", json::array({{{"deliveryId", kDeliveryId},
                                                                     {"status", "REJECTED"},
                                                                     {"deliveryType", "AGENCY"},
                                                                     {"deliveryAgencyId", "qorvan"},
                                                                     {"createdAt", -4}}})}});
    OpenOrder(reserved, TOrderModifyType::omtRequestDeliveryImmediatly);
    TFrmToastMessage::FreeToast();
    Page->ModifyOrder(TDeliveriesDeliveryType::ddtAgency);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_EQ(Toast(), T("errors.orders.over-pickupWishAt"));
    EXPECT_TRUE(UpdatesSent().empty());
    EXPECT_TRUE(SyncMessages.empty());
    EXPECT_FALSE(Page->DataUpdating());
}

// An address the search page gave without a usable coordinate is sent without one: never as
// latitude 0, longitude 0, which would put the drop in the sea off Africa.
TEST_F(ModifyOrderPage, AnAddressWithoutACoordinateIsSentWithoutOne)
{
    OpenOrder(RunningOrder());
    TMapLocation location = NewLocation();
    location.Coordinate = TCoordinate{};
    Windows.Location = location;
    ClickOn(Page->AddressPanel());
    ASSERT_TRUE(WaitForIdle());
    ClickOn(Page->Primary());
    ASSERT_TRUE(WaitForIdle());
    const auto sent = Session.Variables("updateOrderDropInfo");
    ASSERT_EQ(sent.size(), 1u);
    const json &info = sent[0]["data"]["dropAddressInfo"];
    EXPECT_EQ(info.value("eupMyeonDong", std::string()), "역삼동") << sent[0].dump();
    EXPECT_FALSE(info.contains("location")) << sent[0].dump();
}

TEST_F(ModifyOrderPage, TheUnchangedChoicesCountDownOnTheDueTimer)
{
    TManualDueClock due;
    OpenOrder(RunningOrder());
    TScopedLocalClock local(LocalNow()); // the server-synchronised now moves with it from here
    const auto left = [](TDateTime AAt) { return MinutesUntil(AAt, SystemNow()); };
    const int pickupAtOpen = left(Page->OrgOrder()->GetPickupWishAt());
    ASSERT_TRUE(Page->TimerRunning());
    EXPECT_EQ(Page->PickupWishAt()->Text(), NoChangeRowText(pickupAtOpen));

    // Three minutes pass: each tick of a second rewrites both kept rows.
    local.AdvanceSeconds(180);
    due.Advance(1000);
    EXPECT_EQ(Page->PickupWishAt()->Text(), NoChangeRowText(pickupAtOpen - 3));
    EXPECT_EQ(Page->DropExpectedAt()->Text(),
              NoChangeRowText(left(Page->OrgOrder()->GetStoreDropExpectedAt())));
    EXPECT_TRUE(Page->TimerRunning());
    // Nothing changed: the kept rows only count down.
    EXPECT_FALSE(Page->OrderEdited());

    // A chosen row of minutes stays as chosen while the clock moves on.
    Page->PickupWishAt()->SelectDropDownItem(2);
    const QString chosen = Page->PickupWishAt()->Text();
    local.AdvanceSeconds(60);
    due.Advance(1000);
    EXPECT_EQ(Page->PickupWishAt()->Text(), chosen);
    ASSERT_TRUE(WaitForIdle());
}

TEST_F(ModifyOrderPage, TheMenuButtonHandsTheOrderToThePicker)
{
    OpenOrder(RunningOrder());
    EXPECT_TRUE(Page->TimerRunning());
    ClickOn(Page->ModifyMenuButton());
    EXPECT_EQ(PickerOrder, Page->Order());
    EXPECT_FALSE(Page->TimerRunning()); // the countdown waits while the picker is on top
    // The picker changes the lines of the same order and hands it back: the page keeps
    // comparing against the order as first read.
    Page->Order()->OrderProducts().AddPsuedoProduct(kOrderId, QStringLiteral("메뉴 금액"), 1000);
    Page->Order()->SetTotalPayPrice(19000);
    Page->RefreshOrder(Page->Order(), false, TOrderModifyType::omtNone);
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(Page->OrderEdited());
    EXPECT_EQ(Page->MenuCount()->Text(), QStringLiteral("메뉴 2개"));
    EXPECT_TRUE(Page->TimerRunning());
    // Leaving with the change asks first; the answer keeps the page.
    EXPECT_FALSE(Page->CanRemoveFrame());
    EXPECT_TRUE(Windows.Calls.contains(QStringLiteral("discard")));
}

// A running packing order of the store, paid ahead (no delivery, so no quote and no agency).
json PackingOrder(const json &AMore = json::object())
{
    return RunningOrder(With({{"orderType", "STORE_ORDER"},
                              {"orderAgencyId", "self"},
                              {"serveType", "PACKING"},
                              {"paymentCardPrice", 0},
                              {"prepaidPrice", 18000},
                              {"storeDropExpectedAt", nullptr},
                              {"deliveries", json::array()}},
                             AMore));
}

// A packing order has no delivery: the page shows no delivery heading over an empty column, no
// contact-free choice and no reservation, and its address box with the map pin looks as unusable
// as it is, beside a delivery order that shows all of them. A packing order that came flagged
// contact-free may only clear the flag; one that came as a reservation still tells of it.
TEST_F(ModifyOrderPage, APackingOrderShowsNoDeliveryParts)
{
    struct TCase
    {
        const char *Name;
        json Order;
        bool HeadingShown;
        bool UntactEnabled;
        bool ReservationShown;
    } const cases[] = {
        {"Delivery", RunningOrder(), true, true, true},
        {"Packing", PackingOrder(), false, false, false},
        {"PackingReserved", PackingOrder({{"isReservation", true}, {"dropWishAt", 180}}), false,
         false, true},
        // Last: the flag is cleared below.
        {"PackingFlaggedContactFree", PackingOrder({{"isUntact", true}}), false, true, false},
    };
    const QColor accent(0x48, 0x5e, 0xfb); // the map pin's colour where it can be pressed
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        OpenOrder(c.Order);
        EXPECT_EQ(Page->DeliveryTitle()->isVisible(), c.HeadingShown);
        if (c.HeadingShown)
            EXPECT_EQ(Page->DeliveryTitle()->Text(), T("text.Orders.Commons.TitleDeliveryInfo"));
        EXPECT_EQ(Page->Untact()->isEnabled(), c.UntactEnabled);
        EXPECT_EQ(Page->AddressPanel()->isEnabled(), c.HeadingShown);
        EXPECT_TRUE(Page->ModifyPriceButton()->isEnabled());
        EXPECT_EQ(Page->Reservation()->isVisible(), c.ReservationShown);
        EXPECT_FALSE(Page->Reservation()->isEnabled());
        ASSERT_TRUE(Page->MapButton()->isVisible());
        const QImage pin = RenderOf(Page->MapButton());
        EXPECT_FALSE(InkIn(pin, pin.rect(), 60).isNull()) << "the pin is drawn";
        EXPECT_EQ(CountColor(pin, pin.rect(), accent, 40) > 0, c.HeadingShown)
            << "the pin in the accent colour exactly when the box can be used";
        // A contact-free memo does not make a packing order contact-free (the packing orders
        // are paid ahead, the delivery by card).
        Page->RefreshStoreOrderMemos();
        ASSERT_TRUE(ProcessEventsUntil([this] { return Page->Memo()->Items().Count() == 3; }));
        ASSERT_TRUE(Page->Memo()->Items().Items(0)->Text().endsWith(QStringLiteral("[비대면]")));
        Page->Memo()->SelectDropDownItem(0);
        EXPECT_EQ(Page->Untact()->Checked(), c.Order.value("isUntact", false));
    }
    // The flag cleared, the box is off; the order may be saved without it.
    ClickOn(Page->Untact());
    EXPECT_FALSE(Page->Untact()->Checked());
    EXPECT_FALSE(Page->Order()->GetIsUntact());
    EXPECT_FALSE(Page->Untact()->isEnabled());
    EXPECT_TRUE(Page->Primary()->isEnabled());
}

// The price popup of a packing order is told how the order was paid as read, not as an earlier
// popup on the page left it: a prepaid cut and then raised again is paid ahead as the customer
// paid it.
TEST_F(ModifyOrderPage, ThePricePopupOfAPackingOrderKnowsWhatWasPaidAhead)
{
    OpenOrder(PackingOrder());
    Windows.PriceOk = true;
    Windows.PriceEdit = [](TOrder &AOrder) {
        AOrder.SetActualPayPrice(15000);
        AOrder.SetPrepaidPrice(15000);
    };
    ClickOn(Page->ModifyPriceButton());
    ASSERT_EQ(Page->Order()->GetPrepaidPrice(), 15000);
    EXPECT_EQ(Windows.PricePaid.Prepaid, 18000);
    Windows.PriceEdit = nullptr;
    ClickOn(Page->ModifyPriceButton());
    EXPECT_EQ(Windows.PricePaid.Prepaid, 18000) << "what the customer paid, not the cut";
    EXPECT_EQ(Windows.PricePaid.Card, 0);
    EXPECT_EQ(Windows.PricePaid.Cash, 0);
}

// The page opened, edited with a stopped save, and opened to request a delivery again, in both
// style sets at the design size and a large one, saved as entry_shot_modify_*.png in the build
// folder to be looked at.
class ModifyOrderShots : public ModifyOrderPage, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        StyleName = QString::fromLatin1(GetParam());
        ModifyOrderPage::SetUp();
    }

    void Shoot(const QString &AName, int AWidth)
    {
        ShootWindow(QStringLiteral("entry"), QStringLiteral("modify_%1_%2").arg(AName).arg(AWidth),
                    QString::fromLatin1(GetParam()), Host.get());
    }
};

TEST_P(ModifyOrderShots, OpenedStoppedAndReRequest)
{
    for (const QSize size : {QSize(824, 640), QSize(1280, 900)}) {
        OpenOrder(RunningOrder(), TOrderModifyType::omtNormal, size.width(), size.height());
        Shoot(QStringLiteral("opened"), size.width());
        EditEverything();
        Session.Server().Control(
            "refuse", {{"operation", "updateOrderStoreOrderMemo"}, {"reason", "INVALID_STATUS"}});
        ClickOn(Page->Primary());
        ASSERT_TRUE(WaitForIdle());
        TFrmToastMessage::FreeToast();
        EXPECT_TRUE(Page->SaveResult()->isVisible());
        Shoot(QStringLiteral("stopped"), size.width());
    }
    OpenOrder(RunningOrder({{"orderType", "STORE_ORDER"},
                            {"orderAgencyId", "self"},
                            {"storeDropExpectedAt", nullptr},
                            {"deliveries", json::array({{{"deliveryId", kDeliveryId},
                                                         {"status", "REJECTED"},
                                                         {"deliveryType", "AGENCY"},
                                                         {"deliveryAgencyId", "qorvan"},
                                                         {"createdAt", -4}}})}}),
              TOrderModifyType::omtRequestDeliveryImmediatly);
    Shoot(QStringLiteral("rerequest"), 824);
    OpenOrder(PackingOrder());
    Shoot(QStringLiteral("packing"), 824);
}

INSTANTIATE_TEST_SUITE_P(Sets, ModifyOrderShots, StyleSets(), StyleSetName);

} // namespace
