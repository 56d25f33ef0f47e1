#include "ActionTestSupport.h"

#include "EventWaits.h"
#include "UFendixFormBases.h"
#include "UFrmToastMessage.h"
#include "UOrders.h"
#include "UUsers.h"

namespace action_test {

void OrderActionTest::SetUp()
{
    OrderWindowTest::SetUp();
    ASSERT_TRUE(Session.Start());
    MainForm = MakeFrameHost(1024, 728);
    TFendixFormBase::SetMainForm(MainForm.get());
    MainForm->show();
    Main.On<UmSocketEmit>([this](UmSocketEmit &AMsg) {
        EXPECT_EQ(AMsg.Namespace, QStringLiteral("CLIENT_MESSAGE"));
        EXPECT_EQ(AMsg.EventName, QStringLiteral("SYNC_DATA"));
        SyncMessages.push_back(AMsg.Message);
    });
    Main.On<UmRefreshOrders>([this](UmRefreshOrders &AMsg) { Refreshes.push_back(AMsg); });
    Main.On<UmRefreshLeftMenu>([this](UmRefreshLeftMenu &AMsg) { LeftMenus.push_back(AMsg); });
    Main.On<UmAddAlarm>([this](UmAddAlarm &AMsg) { Alarms.push_back(AMsg); });
    Main.On<UmGoBack>([this](UmGoBack &) { ++GoBacks; });
}

void OrderActionTest::TearDown()
{
    TStandInSession::WaitForIdle();
    TFrmToastMessage::FreeToast();
    TFendixFormBase::SetMainForm(nullptr);
    MainForm.reset();
    OrderWindowTest::TearDown();
}

std::unique_ptr<TOrder> OrderActionTest::SeedAndRead(const json &AOrders, double AOrderId)
{
    Session.Server().Control("seedOrders", {{"orders", AOrders}});
    auto order = std::make_unique<TOrder>();
    bool done = false;
    bool read = false;
    order->ReadOrderAsync(
        TStandInSession::kStoreId, AOrderId, false,
        [&](TObject *) {
            done = true;
            read = true;
        },
        [&](TObject *, int, const TGqlErrors &, const QString &) { done = true; });
    EXPECT_TRUE(ProcessEventsUntil([&] { return done; }, 10000));
    EXPECT_TRUE(read) << "order " << AOrderId << " was not read";
    return order;
}

json OrderActionTest::ServerOrder(double AOrderId)
{
    for (const json &order : Session.Server().Control("orders"))
        if (order.value("orderId", 0.0) == AOrderId)
            return order;
    return json();
}

QString OrderActionTest::Toast()
{
    const TFrmToastMessage *toast = TFrmToastMessage::Instance();
    return toast != nullptr ? toast->Message() : QString();
}

} // namespace action_test
