#include "ActionTestSupport.h"

#include "EventWaits.h"
#include "UFendixFormBases.h"
#include "UFrmToastMessage.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UUsers.h"

namespace action_test {

QString SyncMessageOf(const char *AEvent, double AOrderId, double ADeliveryId)
{
    QString text = QStringLiteral(R"({"eventName":"%1","orderId":%2)")
                       .arg(QLatin1String(AEvent))
                       .arg(AOrderId);
    if (ADeliveryId > 0)
        text += QStringLiteral(R"(,"deliveryId":%1)").arg(ADeliveryId);
    return text + QLatin1Char('}');
}

void OrderActionTest::SetUp()
{
    OrderWindowTest::SetUp();
    ASSERT_TRUE(Session.Start());
    // The stand-in's replies set the server clock to the pinned one: an accept popup counts its
    // order's minutes on the pinned clock, however late a step runs after a reply (on the real
    // clock every pinned order is long past its limit, and its popup closes at its next tick).
    Session.Server().Control("clock", {{"timestamp", UnixMs(Now())}});
    SystemTime()->SetTimeSpan(0);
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
    Session.SeedOrders(AOrders);
    return Session.ReadOrder(AOrderId);
}

json OrderActionTest::ServerOrder(double AOrderId)
{
    return Session.ServerOrder(AOrderId);
}

QString OrderActionTest::Toast()
{
    const TFrmToastMessage *toast = TFrmToastMessage::Instance();
    return toast != nullptr ? toast->Message() : QString();
}

} // namespace action_test
