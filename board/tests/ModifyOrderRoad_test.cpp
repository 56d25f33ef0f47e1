// The modify-order page on the main window against the stand-in, offscreen: the detail's
// "주문 수정" stacks the page over the detail with the order read again, a saved memo goes to the
// server and back to the detail, which reads the order again; the resolve guide's re-request
// (result 506) opens the page in its re-request form; nothing of it is logged as not handled.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UDataAccess.GraphQLModules.h"
#include "UFendixButtons.h"
#include "UFendixMemoEdits.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameModifyOrder.h"
#include "UFrmMain.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "UOrders.h"
#include "UWindowMessageQueue.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ModifyOrderRoad : public TMainWindowTest
{
protected:
    static bool Loaded(TFrmMain &AMain)
    {
        TFrameModifyOrder *page = AMain.ModifyOrderPage();
        return page != nullptr && AMain.IsTopPage(page) && page->Order() != nullptr
               && !page->DataUpdating() && GraphQLModule().RunningThreadCount() == 0;
    }
    static void Modify(double AOrderId, TOrderModifyType AType)
    {
        UmModifyOrderDetails modify;
        modify.OrderId = AOrderId;
        modify.ModifyType = AType;
        modify.ReadOrderFirst = true;
        WindowMessages::Send(modify);
    }
};

} // namespace

TEST_F(ModifyOrderRoad, TheDetailOpensThePageAndASavedMemoGoesBackToTheDetail)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-2")); // its rider is asked for
    UmShowCurrentOrderDetail open;
    open.OrderId = orderId;
    WindowMessages::Send(open);
    TFrameCurrentOrderDetailMain *detail = main.CurrentOrderDetailPage();
    ASSERT_TRUE(ProcessEventsUntil([&] { return detail->ContentShown(); }, 10000)) << DumpLogs();

    // As the action bar's "주문 수정" sends it.
    Modify(orderId, TOrderModifyType::omtNormal);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(main); }, 10000)) << DumpLogs();
    TFrameModifyOrder *page = main.ModifyOrderPage();
    EXPECT_EQ(main.PageCount(), 3);
    EXPECT_EQ(page->Order()->GetOrderId(), orderId);
    EXPECT_EQ(page->Primary()->Text(),
              LocaleText(QStringLiteral("text.Orders.CurrentOrders.ConfirmModify")));
    EXPECT_FALSE(page->Primary()->isEnabled());

    page->Memo()->InnerMemo()->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(page->Memo()->InnerMemo(), QStringLiteral("ring twice"));
    main.BackButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->Primary()->isEnabled(); }, 10000))
        << DumpLogs();
    const int detailReads = static_cast<int>(Variables("order").size());
    ClickOn(page->Primary());
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.IsTopPage(detail); }, 10000)) << DumpLogs();
    const auto memos = Variables("updateOrderStoreOrderMemo");
    ASSERT_EQ(memos.size(), 1u);
    EXPECT_NE(memos[0]["data"]["storeOrderMemo"].get<std::string>().find("ring twice"),
              std::string::npos);
    EXPECT_TRUE(Variables("updateOrderPaymentInfo").empty());
    EXPECT_TRUE(Variables("updateOrderDropInfo").empty());
    // Back on the detail, which reads the order again.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return static_cast<int>(Variables("order").size()) > detailReads; }, 10000));
    const auto unhandled = UnhandledMessages();
    EXPECT_EQ(
        std::count(unhandled.begin(), unhandled.end(), QStringLiteral("UmModifyOrderDetails")), 0);
    TFrmToastMessage::FreeToast();
}

TEST_F(ModifyOrderRoad, TheResolveGuidesReRequestOpensThePageToRequestAgain)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-2"));
    // As the resolve guide's result 506 sends it.
    Modify(orderId, TOrderModifyType::omtRequestDeliveryImmediatly);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(main); }, 10000)) << DumpLogs();
    TFrameModifyOrder *page = main.ModifyOrderPage();
    EXPECT_EQ(page->ModifyType(), TOrderModifyType::omtRequestDeliveryImmediatly);
    EXPECT_EQ(page->Primary()->Text(),
              LocaleText(QStringLiteral("text.Orders.CurrentOrders.RequestDelivery")));
    EXPECT_EQ(page->Secondary()->Text(),
              LocaleText(QStringLiteral("text.Orders.CurrentOrders.SelfDelivery")));
    // An order that is not among the current orders opens nothing; an agency's opening or
    // closing refreshes the page on top.
    Modify(987654, TOrderModifyType::omtNormal);
    EXPECT_EQ(page->Order()->GetOrderId(), orderId);
    WindowMessages::Send(UmRefreshModifyOrder());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(main); }, 10000));
    EXPECT_EQ(page->Order()->GetOrderId(), orderId);
    EXPECT_EQ(page->ModifyType(), TOrderModifyType::omtRequestDeliveryImmediatly);
    TFrmToastMessage::FreeToast();
}
