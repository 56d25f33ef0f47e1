// The modify-order page on the main window against the stand-in, offscreen: the detail's
// "주문 수정" stacks the page over the detail with the order read again, a saved memo goes to the
// server and back to the detail, which reads the order again; the resolve guide's re-request
// (result 506) opens the page in its re-request form; "메뉴 수정" leads through the products
// picker and the price popup back to the page with the new lines and amount kept, and they are
// saved; nothing of it is logged as not handled.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UDataAccess.GraphQLModules.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixMemoEdits.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFrameCurrentOrderDetailMain.h"
#include "UFrameEditOrderProducts.h"
#include "UFrameModifyOrder.h"
#include "UFrameOrderProductsPicker.h"
#include "UFrmAlarmMessages.h"
#include "UFrmMain.h"
#include "UFrmModifyPrice.h"
#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "UOrderProducts.h"
#include "UOrders.h"
#include "UStoreProducts.h"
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

// The page opened for one order and then, before that order's read has answered, for another:
// the late answer of the first read never puts the first order back on the page.
TEST_F(ModifyOrderRoad, ALateReadOfAnOrderLeftNeverReplacesTheOrderOnThePage)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double first = DemoOrderId(main, QStringLiteral("DEMO-2"));
    const double second = DemoOrderId(main, QStringLiteral("DEMO-1"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_NE(first, second);
    Modify(first, TOrderModifyType::omtNormal);
    // Left at once, and the page opened for the other order (shown without a read of its own).
    WindowMessages::Send(UmGoBack());
    UmModifyOrderDetails other;
    other.OrderId = second;
    other.ModifyType = TOrderModifyType::omtNormal;
    other.ReadOrderFirst = false;
    WindowMessages::Send(other);
    TFrameModifyOrder *page = main.ModifyOrderPage();
    ASSERT_TRUE(main.IsTopPage(page));
    ASSERT_NE(page->Order(), nullptr);
    ASSERT_EQ(page->Order()->GetOrderId(), second);
    // The first read answers now.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(main); }, 10000)) << DumpLogs();
    ASSERT_TRUE(
        ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(main.IsTopPage(page));
    ASSERT_NE(page->Order(), nullptr);
    EXPECT_EQ(page->Order()->GetOrderId(), second);
    TFrmToastMessage::FreeToast();
}

// While the page waits for the read of the order it was opened for, the order it showed at its
// last opening never comes back on it (an agency opening or closing refreshes the page meanwhile).
TEST_F(ModifyOrderRoad, WhileTheNextOrderIsReadTheOrderShownBeforeNeverComesBack)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double first = DemoOrderId(main, QStringLiteral("DEMO-2"));
    const double second = DemoOrderId(main, QStringLiteral("DEMO-1"));
    ASSERT_NE(first, second);
    Modify(first, TOrderModifyType::omtNormal);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(main); }, 10000)) << DumpLogs();
    TFrameModifyOrder *page = main.ModifyOrderPage();
    ASSERT_EQ(page->Order()->GetOrderId(), first);
    WindowMessages::Send(UmGoBack());

    Server->Control("delay", {{"operationName", "order"}, {"hold", true}});
    Modify(second, TOrderModifyType::omtNormal);
    ASSERT_TRUE(
        ProcessEventsUntil([] { return Server->Control("held")["held"].get<int>() == 1; }, 10000));
    ASSERT_TRUE(main.IsTopPage(page));
    WindowMessages::Send(UmRefreshModifyOrder());
    EXPECT_TRUE(page->Order() == nullptr || page->Order()->GetOrderId() != first);

    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(main); }, 10000)) << DumpLogs();
    EXPECT_EQ(page->Order()->GetOrderId(), second);
    TFrmToastMessage::FreeToast();
}

TEST_F(ModifyOrderRoad, ThePickerAndThePriceHandTheirChangeBackToThePageAndItIsSaved)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-2"));
    Modify(orderId, TOrderModifyType::omtNormal);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(main); }, 10000)) << DumpLogs();
    TFrameModifyOrder *page = main.ModifyOrderPage();
    const int linesBefore = page->Order()->OrderProducts().Count();
    const std::int64_t amountBefore = page->Order()->GetActualPayPrice();

    // "메뉴 수정": the picker over the page, with the order's lines.
    ClickOn(page->ModifyMenuButton());
    const auto gridFilled = [&] {
        const TFrameContentOrderProducts *picker = main.OrderProductsPicker();
        return picker != nullptr && main.IsTopPage(picker) && !picker->Grid()->Loading()
               && !picker->Grid()->PageProducts().isEmpty();
    };
    ASSERT_TRUE(ProcessEventsUntil(gridFilled, 10000)) << DumpLogs();
    ClickOn(main.OrderProductsGroupMenu()->ShownGroupButtons().at(1));
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return gridFilled() && main.OrderProductsGroupMenu()->SelectedGroupId() == 2; },
        10000));
    TFrameShowOrderProducts *grid = main.OrderProductsPicker()->Grid();
    const int productId = grid->PageProducts().front()->GetStoreProductId();
    const std::int64_t price = grid->PageProducts().front()->GetPrice();
    ASSERT_GT(price, 0);
    grid->ClickRow(0);

    // Finishing opens the price popup on the new amount; it is paid by card.
    const std::int64_t newAmount = amountBefore + price;
    std::int64_t shownAmount = -1;
    WhenShown<TFrmModifyPrice>([&](TFrmModifyPrice *APopup) {
        shownAmount = APopup->State().Amount();
        ClickOn(APopup->KindButton(TPriceKind::pkCard));
        ClickOn(APopup->ModifyButton());
    });
    ClickOn(main.OrderProductsPicker()->Editor()->FinishButton());
    EXPECT_EQ(shownAmount, newAmount);

    // Back on the same page, which keeps the change and compares against the order as read.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(main); }, 10000)) << DumpLogs();
    EXPECT_EQ(main.ModifyOrderPage(), page);
    EXPECT_EQ(page->Order()->OrderProducts().Count(), linesBefore + 1);
    EXPECT_EQ(page->Order()->GetActualPayPrice(), newAmount);
    EXPECT_EQ(page->OrgOrder()->GetActualPayPrice(), amountBefore);
    EXPECT_TRUE(page->OrderEdited());
    EXPECT_EQ(page->MenuCount()->Text(), QStringLiteral("메뉴 %1개").arg(linesBefore + 1));
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->Primary()->isEnabled(); }, 10000))
        << DumpLogs();

    // Saved: one payment update carrying the new line and amount, nothing else.
    ClickOn(page->Primary());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !main.IsTopPage(page); }, 10000)) << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([&] { return GraphQLModule().RunningThreadCount() == 0; }));
    const auto payments = Variables("updateOrderPaymentInfo");
    ASSERT_EQ(payments.size(), 1u);
    const nlohmann::ordered_json &data = payments[0]["data"];
    EXPECT_EQ(data["actualPayPrice"], newAmount);
    EXPECT_EQ(data["orderProducts"].size(), static_cast<std::size_t>(linesBefore + 1));
    const auto &lines = data["orderProducts"];
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto &ALine) {
        const auto id = ALine.find("storeProductId");
        return id != ALine.end() && id->is_number_integer() && id->template get<int>() == productId;
    })) << data.dump();
    EXPECT_TRUE(Variables("updateOrderDropInfo").empty());
    EXPECT_TRUE(Variables("updateOrderStoreOrderMemo").empty());
    const auto unhandled = UnhandledMessages();
    for (const char *name : {"UmShowOrderProductsPicker", "UmModifyOrderDetails"})
        EXPECT_EQ(std::count(unhandled.begin(), unhandled.end(), QString::fromLatin1(name)), 0)
            << name;
    TFrmToastMessage::FreeToast();
}

// A packing order paid ahead whose amount the page's price popup cut: the picker's price popup
// still knows what the customer paid ahead as the page read it, so raised lines keep it.
TEST_F(ModifyOrderRoad, ThePickerOfAPackingOrderCutOnThePageKeepsWhatWasPaidAhead)
{
    TFrmMain main;
    ShowDemoWindow(main);
    const double orderId = DemoOrderId(main, QStringLiteral("DEMO-2"));
    nlohmann::ordered_json packing = ServerOrder(orderId);
    const std::int64_t paid = packing["actualPayPrice"].get<std::int64_t>();
    ASSERT_GT(paid, 1000);
    packing["serveType"] = "PACKING";
    packing["deliveries"] = nlohmann::ordered_json::array();
    packing["prepaidPrice"] = paid;
    packing["paymentCardPrice"] = 0;
    packing["paymentCashPrice"] = 0;
    Server->Control("seedOrders", {{"orders", nlohmann::ordered_json::array({packing})}});
    Modify(orderId, TOrderModifyType::omtNormal);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Loaded(main); }, 10000)) << DumpLogs();
    TFrameModifyOrder *page = main.ModifyOrderPage();
    ASSERT_TRUE(page->Order()->IsPackingOrder());

    // "금액 수정" cuts the amount by 1,000 won: paid ahead as far as it goes.
    WhenShown<TFrmModifyPrice>([&](TFrmModifyPrice *APopup) {
        TypeInto(APopup->PayPriceEdit(), QString::number(paid - 1000));
        ClickOn(APopup->ModifyButton());
    });
    ClickOn(page->ModifyPriceButton());
    ASSERT_EQ(page->Order()->GetPrepaidPrice(), paid - 1000);

    // "메뉴 수정" adds a product: the price popup opens with the whole of what was paid ahead.
    ClickOn(page->ModifyMenuButton());
    ASSERT_TRUE(ProcessEventsUntil(
        [&] {
            const TFrameContentOrderProducts *picker = main.OrderProductsPicker();
            return picker != nullptr && main.IsTopPage(picker) && !picker->Grid()->Loading()
                   && !picker->Grid()->PageProducts().isEmpty();
        },
        10000))
        << DumpLogs();
    main.OrderProductsPicker()->Grid()->ClickRow(0);
    std::int64_t prepaidShown = -1;
    WhenShown<TFrmModifyPrice>([&](TFrmModifyPrice *APopup) {
        prepaidShown = APopup->State().Split().Prepaid;
        ClickOn(APopup->CloseButton());
    });
    ClickOn(main.OrderProductsPicker()->Editor()->FinishButton());
    EXPECT_EQ(prepaidShown, paid);
    TFrmToastMessage::FreeToast();
}

// The modify page of an order with both addresses, in a window of the size staff run it at and
// at the window's smallest, in both style sets ("board_shot_modify_<size>_<set>.png").
class ModifyOrderWindow : public ModifyOrderRoad,
                          public ::testing::WithParamInterface<TMainWindowShot>
{
protected:
    // The main window at the shot's size, under an alarm when AUnderAlarm, with the modify page
    // of DEMO-2 read; its picture is saved as "board_shot_<AName>_<size>_<set>.png". None when
    // the page did not open.
    std::unique_ptr<TFrmMain> OpenPage(bool AUnderAlarm, const char *AName)
    {
        Server->Control("demo.seed", {{"count", 12}});
        std::unique_ptr<TFrmMain> main = ShowShotWindow(GetParam());
        if (AUnderAlarm)
            RaiseAlarm(*main);
        Modify(DemoOrderId(*main, QStringLiteral("DEMO-2")), TOrderModifyType::omtNormal);
        if (!ProcessEventsUntil([&] { return Loaded(*main); }, 10000)) {
            ADD_FAILURE() << "the page did not open" << DumpLogs();
            return nullptr;
        }
        ProcessEventsFor(50);
        ShootShot(QStringLiteral("board"), QLatin1String(AName), GetParam(), main.get());
        return main;
    }
};

// The address box shows its lines and their badges ("도로명", "지번") whole inside its border.
TEST_P(ModifyOrderWindow, TheAddressBadgesStandWholeInsideTheBox)
{
    const std::unique_ptr<TFrmMain> main = OpenPage(false, "modify");
    ASSERT_NE(main, nullptr);
    TFrameModifyOrder *page = main->ModifyOrderPage();

    const TFendixPanel *box = page->AddressPanel();
    ASSERT_FALSE(page->MainAddress()->Text().isEmpty());
    ASSERT_FALSE(page->SubAddress()->Text().isEmpty());
    // Clear of the border by a little air: a badge that touches it is cut by its rounding.
    const int border = qMax(1, box->BorderWidth()) + ScaledPixels(box, 2);
    const QRect inside = box->rect().adjusted(border, border, -border, -border);
    QStringList badges;
    QList<int> heights;
    for (const TFendixPanel *badge :
         box->findChildren<TFendixPanel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!badge->isVisible())
            continue;
        badges.append(badge->Text());
        heights.append(badge->height());
        EXPECT_TRUE(inside.contains(badge->geometry())) << badge->Text().toStdString();
    }
    badges.sort();
    EXPECT_EQ(badges, (QStringList{QStringLiteral("도로명"), QStringLiteral("지번")}));
    // One badge style, one height: the lower one is not squeezed.
    ASSERT_EQ(heights.size(), 2);
    EXPECT_EQ(heights[0], heights[1]);
    for (const TFendixLabel *line : {page->MainAddress(), page->SubAddress()})
        EXPECT_TRUE(inside.contains(line->geometry())) << line->Text().toStdString();
}

// Under an alarm (which moves the page down) the columns scroll in the part above "취소" and
// "수정 완료": nothing of them shows under the buttons, which stand whole, and every line of the
// columns can be scrolled into view.
TEST_P(ModifyOrderWindow, UnderAnAlarmTheColumnsScrollClearOfTheSaveButtons)
{
    const std::unique_ptr<TFrmMain> main = OpenPage(true, "modify_alarm");
    ASSERT_NE(main, nullptr);
    TFrameModifyOrder *page = main->ModifyOrderPage();
    // Staff's first press on the page folds the alarm out of its way.
    ClickOn(page, QPoint(1, 1));
    ASSERT_TRUE(main->AlarmMessages().IsFolded());

    const QList<const QWidget *> buttons{page->Secondary(), page->Primary()};
    QRect buttonsRect;
    for (const QWidget *button : buttons) {
        EXPECT_TRUE(StandsWhole(main.get(), button));
        buttonsRect |= RectIn(main.get(), button);
    }
    int looked = 0;
    for (const QWidget *control : page->findChildren<QWidget *>()) {
        const bool ofTheButtons = std::any_of(buttons.begin(), buttons.end(), [&](auto *button) {
            return button == control || button->isAncestorOf(control)
                   || control->isAncestorOf(button);
        });
        if (ofTheButtons || control->isWindow() || !control->isVisible())
            continue;
        ++looked;
        EXPECT_FALSE(ShownRectIn(main.get(), control).intersects(buttonsRect))
            << control->objectName().toStdString();
    }
    EXPECT_GT(looked, 20);
    // A page higher than its room scrolls, says so with its bar, and shows each line whole.
    TFendixScrollBox *columns = page->Columns();
    EXPECT_EQ(page->ColumnsBar()->isVisible(),
              columns->widget()->height() > columns->viewport()->height());
    ExpectEveryLineScrollsWhole(main.get(), columns);
    columns->verticalScrollBar()->setValue(columns->verticalScrollBar()->maximum());
    ShootShot(QStringLiteral("board"), QStringLiteral("modify_alarm_scrolled"), GetParam(),
              main.get());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ModifyOrderWindow, WorkingWindowShots(), MainWindowShotName);

} // namespace
