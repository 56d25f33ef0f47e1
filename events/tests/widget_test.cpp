#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "NotificationTests.h"
#include "TestCaseNames.h"

#include "UAppSettings.h"
#include "UConstants.h"
#include "UDeliveryConditions.h"
#include "UDeliveryExtraCharges.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPaint.h"
#include "UFendixPanels.h"
#include "UFrmWidget.h"
#include "ULocales.h"
#include "UOrderLists.h"
#include "UWidgetLayouts.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

// The floating widget: where its messages stand at each screen edge and when they change sides,
// where a drag leaves it (pulled back onto its monitor, kept in the settings) and when a drag is
// a click, what each message type does, what the delivery condition and the board's orders show,
// and the setting that turns it off.

namespace {

using json = nlohmann::ordered_json;
using WT = TWidgetMessageType;

const QRect kWorkArea(0, 0, 1920, 1040);

// ---- The placements, without a window --------------------------------------------------------

struct TPlacementCase
{
    const char *Name;
    TWidgetType Type;
    QRect Widget;
    int Count;
    TWidgetMessageSides Before;
    TWidgetMessageSides After;
    std::vector<QPoint> Places; // oldest first
};

class WidgetPlacements : public ::testing::TestWithParam<TPlacementCase>
{
};

TEST_P(WidgetPlacements, MessagesStandOnTheSideWithRoom)
{
    const TPlacementCase &c = GetParam();
    TWidgetMessageSides sides = c.Before;
    EXPECT_EQ(PlaceWidgetMessages(c.Type, c.Widget, kWorkArea, c.Count, sides), c.Places);
    EXPECT_EQ(sides.Top, c.After.Top);
    EXPECT_EQ(sides.Right, c.After.Right);
}

const TPlacementCase kPlacementCases[] = {
    // Detail: a column at the widget's left edge, above it while there is room, the oldest on top.
    {"DetailMiddleAbove",
     TWidgetType::wtDetail,
     {800, 500, 270, 128},
     2,
     {true, true},
     {true, true},
     {{800, 396}, {800, 448}}},
    // At the top edge there is no room above: the column goes below, 4 pixels under the widget.
    {"DetailTopEdgeGoesBelow",
     TWidgetType::wtDetail,
     {800, 60, 270, 128},
     2,
     {true, true},
     {false, true},
     {{800, 192}, {800, 244}}},
    // Below stays while it fits; at the bottom edge it flips back above.
    {"DetailBelowStaysWhileItFits",
     TWidgetType::wtDetail,
     {800, 500, 270, 128},
     1,
     {false, true},
     {false, true},
     {{800, 632}}},
    {"DetailBottomEdgeGoesAbove",
     TWidgetType::wtDetail,
     {800, 900, 270, 128},
     2,
     {false, true},
     {true, true},
     {{800, 796}, {800, 848}}},
    // Normal: beside the widget from its top down, on the right while there is room.
    {"NormalMiddleRight",
     TWidgetType::wtNormal,
     {800, 500, 128, 100},
     2,
     {true, true},
     {true, true},
     {{932, 500}, {932, 552}}},
    {"NormalRightEdgeGoesLeft",
     TWidgetType::wtNormal,
     {1700, 500, 128, 100},
     1,
     {true, true},
     {true, false},
     {{1426, 500}}},
    // Exactly at the edge still fits: right + 274 equals the work area's right edge.
    {"NormalExactlyFitsRight",
     TWidgetType::wtNormal,
     {1518, 500, 128, 100},
     1,
     {true, true},
     {true, true},
     {{1650, 500}}},
    {"NormalLeftStaysWhileItFits",
     TWidgetType::wtNormal,
     {800, 500, 128, 100},
     1,
     {true, false},
     {true, false},
     {{526, 500}}},
    {"NormalLeftEdgeGoesRight",
     TWidgetType::wtNormal,
     {100, 500, 128, 100},
     1,
     {true, false},
     {true, true},
     {{232, 500}}},
};

INSTANTIATE_TEST_SUITE_P(Edges, WidgetPlacements, ::testing::ValuesIn(kPlacementCases),
                         NamedCase<TPlacementCase>);

TEST(WidgetPlacement, TheSavedPlaceChoosesTheFirstSides)
{
    // Near the top: below; near the right edge: on the left.
    const TWidgetMessageSides top = InitialMessageSides(800, 52, 270, 1920);
    EXPECT_FALSE(top.Top);
    EXPECT_TRUE(top.Right);
    const TWidgetMessageSides corner = InitialMessageSides(1920 - 270 - 274, 53, 270, 1920);
    EXPECT_TRUE(corner.Top);
    EXPECT_FALSE(corner.Right);
}

struct TPullCase
{
    const char *Name;
    QRect Widget;
    QPoint Expected;
};

class WidgetPullBack : public ::testing::TestWithParam<TPullCase>
{
};

TEST_P(WidgetPullBack, ADroppedWidgetComesBackOntoItsMonitor)
{
    EXPECT_EQ(PullOntoWorkArea(GetParam().Widget, kWorkArea), GetParam().Expected);
}

const TPullCase kPullCases[] = {
    {"Inside", {500, 400, 128, 100}, {500, 400}},
    {"PastTheBottom", {500, 1000, 128, 100}, {500, 940}},
    {"PastTheLeft", {-60, 400, 128, 100}, {0, 400}},
    {"PastTheRight", {1850, 400, 270, 128}, {1650, 400}},
    {"PastTheBottomRightCorner", {1900, 1030, 128, 100}, {1792, 940}},
    // The top edge is left as it is.
    {"AboveTheTop", {500, -40, 128, 100}, {500, -40}},
};

INSTANTIATE_TEST_SUITE_P(Edges, WidgetPullBack, ::testing::ValuesIn(kPullCases),
                         NamedCase<TPullCase>);

// The saved place is a top-left corner: the form shown at the next start (the detail form after
// a place saved from the small one) stands whole on the monitor that holds its middle.
struct TRestoreCase
{
    const char *Name;
    QPoint Saved;
    QSize Form;
    QPoint Expected;
};

class WidgetRestore : public ::testing::TestWithParam<TRestoreCase>
{
};

TEST_P(WidgetRestore, TheFormShownStandsWholeOnItsMonitor)
{
    // Two monitors side by side, the second with a taskbar of 40 at its foot.
    const std::vector<QRect> areas = {QRect(0, 0, 1366, 728), QRect(1366, 0, 1920, 1040)};
    EXPECT_EQ(RestoredWidgetPlace(GetParam().Saved, GetParam().Form, areas, areas.front()),
              GetParam().Expected);
}

const TRestoreCase kRestoreCases[] = {
    {"Inside", {500, 400}, {270, 128}, {500, 400}},
    // Saved from the small form (128 x 100) at the foot of the work area.
    {"DetailSavedFromTheSmallFormAtTheFoot", {600, 628}, {270, 128}, {600, 600}},
    // Its corner on the first monitor, the detail form reaching into the second.
    {"DetailSavedFromTheSmallFormAtTheRightEdge", {1238, 300}, {270, 128}, {1096, 300}},
    {"DetailInTheBottomRightCorner", {1238, 628}, {270, 128}, {1096, 600}},
    {"AboveTheTop", {500, -40}, {128, 100}, {500, 0}},
    {"PastTheLeft", {-90, 300}, {128, 100}, {0, 300}},
    {"OnTheSecondMonitorsFoot", {2000, 1000}, {270, 128}, {2000, 912}},
    // A monitor that has gone: back onto the primary one.
    {"OnAMonitorThatWentAway", {4000, 300}, {270, 128}, {1096, 300}},
};

INSTANTIATE_TEST_SUITE_P(Places, WidgetRestore, ::testing::ValuesIn(kRestoreCases),
                         NamedCase<TRestoreCase>);

TEST(WidgetMessages, EachTypeHasItsActionAndColour)
{
    struct TRow
    {
        WT Type;
        TMessageId Action;
        bool Green;
    };
    const TRow rows[] = {
        {WT::wmtNewOrder, UmShowCurrentOrderMenu::Id, true},
        {WT::wmtOrderCancel, UmShowCurrentOrderDetail::Id, false},
        {WT::wmtOrderCancelBeforeOneMin, UmShowCurrentOrderMenu::Id, false},
        {WT::wmtDeliveryCancel, UmShowCurrentOrderDetail::Id, false},
        {WT::wmtDeliveryFail, UmShowCurrentOrderDetail::Id, false},
        {WT::wmtDeliveryReject, UmShowCurrentOrderDetail::Id, false},
        {WT::wmtDeliveryAgencyDisable, UmShowCurrentOrderMenu::Id, false},
        {WT::wmtDeliveryAgencyEnable, UmShowCurrentOrderMenu::Id, true},
        {WT::wmtClearExtracharge, UmShowCurrentOrderMenu::Id, true},
        {WT::wmtExecuteExtracharge, UmShowCurrentOrderMenu::Id, false},
        {WT::wmtChangeExtracharge, UmShowCurrentOrderMenu::Id, false},
        {WT::wmtDelayExecute, UmShowCurrentOrderMenu::Id, false},
        {WT::wmtDelayClear, 0, false},
        {WT::wmtDisconnectHalvo, UmShowManageStores::Id, false},
    };
    for (const TRow &row : rows) {
        EXPECT_EQ(WidgetMessageAction(row.Type), row.Action)
            << WidgetMessageName(row.Type).toStdString();
        EXPECT_EQ(IsGreenWidgetMessage(row.Type), row.Green)
            << WidgetMessageName(row.Type).toStdString();
    }
}

TEST(WidgetCondition, TheBadgesFollowTheDeliveryCondition)
{
    struct TRow
    {
        const char *Name;
        bool Possible;
        int Delay;
        int ExtraCharges;
        const char *ErrorCode;
        int ExpectedDelay;
        bool ExpectedExtra;
        const char *ExpectedStop;
    };
    const TRow rows[] = {
        {"calm", true, 0, 0, "", 0, false, ""},
        {"delayed", true, 15, 0, "", 15, false, ""},
        {"extra", true, 0, 2, "", 0, true, ""},
        {"both", true, 10, 1, "", 10, true, ""},
        // Stopped: only the stop text, whatever the delay and the charges say.
        {"maintenance", false, 10, 1, "MAINTENANCE_TIME", 0, false, "text.Commons.MaintenanceTime"},
        {"stopped", false, 0, 0, "OUT_OF_SERVICE_AREA", 0, false, "text.Commons.StopDelivery"},
        {"stoppedNoCode", false, 0, 0, "", 0, false, "text.Commons.StopDelivery"},
    };
    for (const TRow &row : rows) {
        TDeliveryCondition condition;
        condition.SetIsDeliveryPossible(row.Possible);
        condition.SetDelayTime(row.Delay);
        for (int i = 0; i < row.ExtraCharges; ++i)
            condition.extraCharges().AddItem(new TDeliveryExtraCharge());
        condition.SetError({QString::fromLatin1(row.ErrorCode), QString()});
        const TWidgetConditionBadges badges = ConditionBadges(condition);
        EXPECT_EQ(badges.DelayMinutes, row.ExpectedDelay) << row.Name;
        EXPECT_EQ(badges.ExtraCharge, row.ExpectedExtra) << row.Name;
        EXPECT_EQ(badges.StopKey, QString::fromLatin1(row.ExpectedStop)) << row.Name;
    }
}

// An order made just now (an order waiting for acceptance too long is rejected by its platform).
json Order(int AId, const char *AStatus, const json &ADeliveries = json::array())
{
    return {{"orderId", AId},           {"orderAgencyId", "marvento"},
            {"orderType", "FOR_ORDER"}, {"status", AStatus},
            {"serveType", "DELIVERY"},  {"createdAt", QDateTime::currentMSecsSinceEpoch()},
            {"deliveries", ADeliveries}};
}

json Delivery(int AId, int AOrderId, const char *AStatus)
{
    return json::array({{{"deliveryId", AId},
                         {"orderId", AOrderId},
                         {"status", AStatus},
                         {"deliveryType", "AGENCY"},
                         {"createdAt", 1773000000000}}});
}

TEST(WidgetCounts, EachOrderCountsInItsFirstGroup)
{
    TOrderList orders;
    ASSERT_TRUE(orders.FromJson(json::array({
        Order(1, "CREATED"),
        Order(2, "ACCEPTED"),
        Order(3, "ACCEPTED", Delivery(30, 3, "ACCEPTED")),
        Order(4, "ACCEPTED", Delivery(40, 4, "ALLOCATED")),
        Order(5, "ACCEPTED", Delivery(50, 5, "PICKUP_FINISHED")),
        Order(6, "ACCEPTED", Delivery(60, 6, "PICKUP_FINISHED")),
        // Finished: in no group.
        Order(7, "ACCEPTED", Delivery(70, 7, "DROP_FINISHED")),
    })));
    const TWidgetOrderCounts counts = CountWidgetOrders(orders);
    EXPECT_EQ(counts.WaitingReceipt, 2);
    EXPECT_EQ(counts.Receipted, 1);
    EXPECT_EQ(counts.Allocated, 1);
    EXPECT_EQ(counts.PickedUp, 2);
}

// ---- The widget on screen --------------------------------------------------------------------

class Widget : public ::testing::Test
{
protected:
    Widget()
    {
        UseTemporaryHome();
        Kit.Screens.Screens.FScreens = {TScreenInfo{kWorkArea, 96}};
        TDefaultAppSetting &settings = AppSettings().Default();
        settings.SetUseWidget(true);
        settings.SetAlwaysWidget(false);
        settings.SetWidgetStyleName(QStringLiteral("default"));
    }
    ~Widget() override
    {
        TFrmWidget::FreeWidget();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The widget made at (ALeft, ATop) in form AType, activated and shown for a main window in
    // the background.
    TFrmWidget &ShowAt(TWidgetType AType, int ALeft, int ATop)
    {
        TDefaultAppSetting &settings = AppSettings().Default();
        settings.SetWidgetType(AType);
        settings.SetWidgetLeft(ALeft);
        settings.SetWidgetTop(ATop);
        TFrmWidget::FreeWidget();
        TFrmWidget &widget = FrmWidget();
        widget.ActivateWidget();
        widget.RefreshWidget(false);
        return widget;
    }
    static void Add(TFrmWidget &AWidget, WT AType, double AOrderId = 0)
    {
        TAddWidgetParams params;
        params.MessageType = AType;
        params.OrderId = AOrderId;
        AWidget.AddWidgetMessage(params);
    }
    // Mouse input on AOn as the window system delivers it, at global positions.
    static void Mouse(QWidget *AOn, QEvent::Type AType, QPoint AGlobal)
    {
        const Qt::MouseButton button = AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(AType, QPointF(AOn->mapFromGlobal(AGlobal)), QPointF(AGlobal), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(AOn, &event);
    }
    static void Drag(QWidget *AOn, QPoint AFrom, QPoint ATo)
    {
        Mouse(AOn, QEvent::MouseButtonPress, AFrom);
        Mouse(AOn, QEvent::MouseMove, (AFrom + ATo) / 2);
        Mouse(AOn, QEvent::MouseMove, ATo);
        Mouse(AOn, QEvent::MouseButtonRelease, ATo);
    }

    TWindowKit Kit;
    TManualDueClock Due;
    TMainWindowDouble Receiver;
};

TEST_F(Widget, ItShowsOnlyWhileTheMainWindowIsBehindUnlessAlwaysWanted)
{
    TFrmWidget &widget = ShowAt(TWidgetType::wtDetail, 600, 400);
    ASSERT_TRUE(widget.isVisible());
    EXPECT_EQ(widget.geometry(), QRect(600, 400, 270, 128));
    EXPECT_TRUE(widget.FrameDetail()->isVisible());
    EXPECT_FALSE(widget.FrameNormal()->isVisible());
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(widget.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    Add(widget, WT::wmtNewOrder, 7);
    ASSERT_EQ(widget.AlarmMessages().Count(), 1);
    widget.RefreshWidget(true);
    EXPECT_FALSE(widget.isVisible());
    EXPECT_EQ(widget.AlarmMessages().Count(), 0);

    // Always shown: the small form, also in front of the main window, but beneath it: where
    // they overlap the main window's controls take the clicks.
    AppSettings().Default().SetAlwaysWidget(true);
    widget.RefreshWidget(true);
    ASSERT_TRUE(widget.isVisible());
    EXPECT_EQ(widget.CurrentWidgetType(), TWidgetType::wtNormal);
    EXPECT_EQ(widget.size(), QSize(128, 100));
    EXPECT_TRUE(widget.FrameNormal()->isVisible());
    EXPECT_FALSE(widget.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Standing in for the main window again: above every window.
    widget.RefreshWidget(false);
    EXPECT_TRUE(widget.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    widget.RefreshWidget(true);

    // Off: nothing shows, nothing is added.
    AppSettings().Default().SetAlwaysWidget(false);
    AppSettings().Default().SetUseWidget(false);
    TFrmWidget &off = ShowAt(TWidgetType::wtDetail, 600, 400);
    EXPECT_FALSE(off.isVisible());
    Add(off, WT::wmtNewOrder, 7);
    EXPECT_EQ(off.AlarmMessages().Count(), 0);
    // Deactivated (a logout): hidden and silent until activated again.
    AppSettings().Default().SetUseWidget(true);
    TFrmWidget &again = ShowAt(TWidgetType::wtDetail, 600, 400);
    again.DeactivateWidget();
    again.RefreshWidget(false);
    EXPECT_FALSE(again.isVisible());
}

// A place saved while the small form stood at the foot of the monitor: the detail form shown at
// the next start stands whole above the foot, its counts on screen, and the small form comes back
// to the saved place.
TEST_F(Widget, TheDetailFormShownAtASmallFormsSavedPlaceStandsWholeOnTheMonitor)
{
    const QRect area = Kit.Screens.Screens.FScreens.front().WorkArea;
    const QPoint saved(area.right() + 1 - 200, area.bottom() + 1 - 100);
    TFrmWidget &widget = ShowAt(TWidgetType::wtDetail, saved.x(), saved.y());
    ASSERT_TRUE(widget.isVisible());
    EXPECT_EQ(widget.size(), QSize(270, 128));
    EXPECT_TRUE(area.contains(widget.geometry()))
        << widget.geometry().x() << "," << widget.geometry().y();
    EXPECT_TRUE(area.contains(widget.FrameDetail()->geometry().translated(widget.pos())));
    // In front of the main window, always shown: the small form at the saved place.
    AppSettings().Default().SetAlwaysWidget(true);
    widget.RefreshWidget(true);
    EXPECT_EQ(widget.geometry(), QRect(saved, QSize(128, 100)));
    widget.RefreshWidget(false);
    EXPECT_TRUE(area.contains(widget.geometry()));
    AppSettings().Default().SetAlwaysWidget(false);
}

TEST_F(Widget, MessagesStandBesideTheWidgetAtEachEdgeAndTheOldestOfThreeGoes)
{
    // A normal widget saved near the right edge: its messages stand on its left, the oldest on
    // top.
    TFrmWidget &right = ShowAt(TWidgetType::wtNormal, 1700, 500);
    Add(right, WT::wmtNewOrder, 1);
    Add(right, WT::wmtOrderCancel, 2);
    Add(right, WT::wmtDeliveryFail, 3);
    TWidgetAlarmMessages &messages = right.AlarmMessages();
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.Item(0)->Message().OrderId, 3);
    EXPECT_EQ(messages.Item(1)->Message().OrderId, 2);
    EXPECT_EQ(messages.Item(1)->pos(), QPoint(1700 - 274, 500));
    EXPECT_EQ(messages.Item(0)->pos(), QPoint(1700 - 274, 552));
    EXPECT_TRUE(messages.Item(0)->isVisible());
    EXPECT_EQ(messages.Item(0)->Text()->Text(), Kit.Text("text.widget.deliveryFail"));

    // A detail widget saved near the top: its messages go below it.
    TFrmWidget &top = ShowAt(TWidgetType::wtDetail, 700, 30);
    Add(top, WT::wmtNewOrder, 1);
    Add(top, WT::wmtExecuteExtracharge);
    ASSERT_EQ(top.AlarmMessages().Count(), 2);
    EXPECT_EQ(top.AlarmMessages().Item(1)->pos(), QPoint(700, 30 + 128 + 4));
    EXPECT_EQ(top.AlarmMessages().Item(0)->pos(), QPoint(700, 30 + 128 + 4 + 52));
    // Clearing the delay adds nothing, but the widget is drawn again.
    Add(top, WT::wmtDelayClear);
    EXPECT_EQ(top.AlarmMessages().Count(), 2);
}

// Every message shows its whole text in the message's font: none is cut with an ellipsis.
TEST_F(Widget, EveryMessageShowsItsWholeText)
{
    TFrmWidgetAlarmMessage message;
    message.show();
    const TFendixLabel *label = message.Text();
    for (std::size_t type = 0; type < kWidgetMessageNames.size(); ++type) {
        TFrmWidgetAlarmMessage::TMessage shown;
        shown.MessageType = static_cast<WT>(type);
        message.Fill(shown);
        const QString text = label->Text();
        SCOPED_TRACE(text.toStdString());
        ASSERT_FALSE(text.isEmpty());
        // One line, or as many as the label wraps it into.
        const QSizeF size =
            MeasureText(label->font(), text, label->MultiLine() ? label->width() : 0);
        EXPECT_LE(size.width(), label->width());
        EXPECT_LE(size.height(), label->height());
    }
}

TEST_F(Widget, AMessageClosesAfterAMinuteOrItsCloseButtonAndAClickOpensItsOrder)
{
    std::vector<double> details;
    Receiver.On<UmShowCurrentOrderDetail>(
        [&](UmShowCurrentOrderDetail &AMsg) { details.push_back(AMsg.OrderId); });
    TFrmWidget &widget = ShowAt(TWidgetType::wtDetail, 600, 400);
    Add(widget, WT::wmtNewOrder, 1);
    Due.Advance(30000);
    Add(widget, WT::wmtOrderCancel, 2);
    // Placing the messages again restarts every close timer: not the first one alone half a
    // minute earlier, but one a minute after the second came; the one left is placed again and
    // waits its own minute.
    Due.Advance(59000);
    EXPECT_EQ(widget.AlarmMessages().Count(), 2);
    Due.Advance(1000);
    EXPECT_EQ(widget.AlarmMessages().Count(), 1);
    Due.Advance(59000);
    EXPECT_EQ(widget.AlarmMessages().Count(), 1);
    Due.Advance(1000);
    EXPECT_EQ(widget.AlarmMessages().Count(), 0);

    Add(widget, WT::wmtNewOrder, 1);
    Add(widget, WT::wmtOrderCancel, 2);
    ClickOn(widget.AlarmMessages().Item(1)->CloseButton());
    ASSERT_EQ(widget.AlarmMessages().Count(), 1);
    EXPECT_EQ(widget.AlarmMessages().Item(0)->Message().OrderId, 2);
    // The one left moves up to the place of the oldest.
    EXPECT_EQ(widget.AlarmMessages().Item(0)->pos(), QPoint(600, 400 - 52));

    Receiver.ClearArrivals();
    ClickOn(widget.AlarmMessages().Item(0)->Text());
    EXPECT_EQ(details, std::vector<double>{2});
    EXPECT_EQ(Receiver.Count(UmActivateMainWindow::Id), 1);
    EXPECT_EQ(widget.AlarmMessages().Count(), 0);

    // A new order's message goes back to the board and reads every order again.
    Add(widget, WT::wmtNewOrder, 3);
    Receiver.ClearArrivals();
    ClickOn(widget.AlarmMessages().Item(0)->Body(), QPoint(8, 8));
    EXPECT_EQ(Receiver.Count(UmShowCurrentOrderMenu::Id), 1);
    EXPECT_EQ(Receiver.Count(UmRefreshOrders::Id), 1);
    EXPECT_EQ(Receiver.Count(UmActivateMainWindow::Id), 1);
}

TEST_F(Widget, ADragKeepsItsPlaceOnTheMonitorAndADragBackIsAClick)
{
    TFrmWidget &widget = ShowAt(TWidgetType::wtNormal, 600, 400);
    Add(widget, WT::wmtNewOrder, 1);
    QWidget *grip = widget.FrameNormal();
    const QPoint start = widget.mapToGlobal(QPoint(20, 20));

    Drag(grip, start, start + QPoint(300, -100));
    EXPECT_EQ(widget.pos(), QPoint(900, 300));
    EXPECT_EQ(AppSettings().Default().WidgetLeft(), 900);
    EXPECT_EQ(AppSettings().Default().WidgetTop(), 300);
    // On the settings file at once, not only at the program's close.
    TAppSettings saved(QDir(ProgramDataPath()).filePath(QStringLiteral("appSettings.json")));
    EXPECT_EQ(saved.Default().WidgetLeft(), 900);
    EXPECT_EQ(saved.Default().WidgetTop(), 300);
    // The message followed the widget.
    ASSERT_EQ(widget.AlarmMessages().Count(), 1);
    EXPECT_EQ(widget.AlarmMessages().Item(0)->pos(), QPoint(900 + 128 + 4, 300));
    EXPECT_EQ(Receiver.Count(UmActivateMainWindow::Id), 0);

    // Dropped past the bottom-right corner: pulled back onto the work area, and kept there.
    const QPoint from = widget.mapToGlobal(QPoint(20, 20));
    Drag(grip, from, from + QPoint(2000, 2000));
    EXPECT_EQ(widget.pos(), QPoint(1920 - 128, 1040 - 100));
    EXPECT_EQ(AppSettings().Default().WidgetLeft(), 1920 - 128);
    EXPECT_EQ(AppSettings().Default().WidgetTop(), 1040 - 100);
    // Against the right edge the message stands on the left.
    EXPECT_EQ(widget.AlarmMessages().Item(0)->pos(), QPoint(1920 - 128 - 274, 1040 - 100));

    // A drag that ends where it began, and a plain click on a badge, bring the main window.
    const QPoint here = widget.mapToGlobal(QPoint(30, 30));
    Mouse(grip, QEvent::MouseButtonPress, here);
    Mouse(grip, QEvent::MouseMove, here + QPoint(-50, 0));
    Mouse(grip, QEvent::MouseMove, here);
    Mouse(grip, QEvent::MouseButtonRelease, here);
    EXPECT_EQ(Receiver.Count(UmActivateMainWindow::Id), 1);
    EXPECT_EQ(widget.AlarmMessages().Count(), 0);
    ClickOn(widget.FrameNormal()->Logo());
    EXPECT_EQ(Receiver.Count(UmActivateMainWindow::Id), 2);
    EXPECT_EQ(widget.pos(), QPoint(1920 - 128, 1040 - 100));

    // The next start puts it where it was left.
    TFrmWidget::FreeWidget();
    TFrmWidget &next = FrmWidget();
    next.ActivateWidget();
    next.RefreshWidget(false);
    EXPECT_EQ(next.pos(), QPoint(1920 - 128, 1040 - 100));
}

// Both forms' headers name the program as its other windows do: the locale table's name (its
// Korean name), not a Latin word.
TEST_F(Widget, TheHeaderNamesTheProgramAsItsOtherWindowsDo)
{
    const QString name = LocaleText(QStringLiteral("applicationName"));
    ASSERT_EQ(name, QStringLiteral("달베노르"));
    for (const TWidgetType type : {TWidgetType::wtNormal, TWidgetType::wtDetail}) {
        TFrmWidget &widget = ShowAt(type, 600, 400);
        EXPECT_EQ(widget.windowTitle(), name);
        const QList<QWidget *> logos = widget.findChildren<QWidget *>(QStringLiteral("imgLogo"));
        ASSERT_FALSE(logos.isEmpty());
        for (const QWidget *logo : logos)
            EXPECT_EQ(logo->accessibleName(), name) << static_cast<int>(type);
    }
}

TEST_F(Widget, ItShowsTheConditionAndTheBoardsCounts)
{
    TFrmWidget &widget = ShowAt(TWidgetType::wtNormal, 600, 400);
    TDeliveryCondition condition;
    condition.SetIsDeliveryPossible(true);
    condition.SetDelayTime(20);
    condition.extraCharges().AddItem(new TDeliveryExtraCharge());
    widget.SyncDeliveryCondition(&condition);
    widget.RefreshWidget(false);
    TFrameWidgetNormal *normal = widget.FrameNormal();
    EXPECT_TRUE(normal->DelayBadge()->isVisible());
    EXPECT_EQ(normal->DelayMinutes()->Text(), QStringLiteral("20분"));
    EXPECT_TRUE(normal->ExtraChargeBadge()->isVisible());
    EXPECT_FALSE(normal->StopBadge()->isVisible());
    // The badges stand below the logo, inside the widget.
    EXPECT_GE(normal->DelayBadge()->y(), normal->Logo()->geometry().bottom());
    EXPECT_LE(normal->ExtraChargeBadge()->geometry().bottom(), normal->height());

    TOrderList orders;
    ASSERT_TRUE(orders.FromJson(
        json::array({Order(1, "CREATED"), Order(2, "ACCEPTED", Delivery(20, 2, "ACCEPTED"))})));
    AppSettings().Default().SetWidgetType(TWidgetType::wtDetail);
    widget.RefreshOrders(&orders);
    condition.SetIsDeliveryPossible(false);
    condition.SetError({QStringLiteral("MAINTENANCE_TIME"), QString()});
    widget.SyncDeliveryCondition(&condition);
    widget.RefreshWidget(false);
    TFrameWidgetDetail *detail = widget.FrameDetail();
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->ConditionText()->Text(), Kit.Text("text.Commons.MaintenanceTime"));
    EXPECT_FALSE(detail->ExtraChargeBadge()->isVisible());
    EXPECT_EQ(detail->Count(0)->Text(), QStringLiteral("1"));
    EXPECT_EQ(detail->Count(1)->Text(), QStringLiteral("1"));
    EXPECT_EQ(detail->Count(2)->Text(), QStringLiteral("0"));
    // The condition badge is as wide as its text and stays inside the top row.
    EXPECT_GE(detail->ConditionBadge()->x(), detail->Logo()->geometry().right());
    EXPECT_LE(detail->ConditionBadge()->geometry().right(), detail->width());
}

// The widget in both shipped style sets, saved as events_shot_widget_<form>_<set>.png.
class WidgetShots : public ::testing::TestWithParam<const char *>
{
protected:
    WidgetShots()
    {
        UseTemporaryHome();
        Kit.Screens.Screens.FScreens = {TScreenInfo{kWorkArea, 96}};
        AppSettings().Default().SetUseWidget(true);
        AppSettings().Default().SetWidgetStyleName(QString::fromLatin1(GetParam()));
    }
    ~WidgetShots() override
    {
        TFrmWidget::FreeWidget();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TWindowKit Kit{QString::fromLatin1(GetParam())};
    TManualDueClock Due;
    TMainWindowDouble Receiver;
};

TEST_P(WidgetShots, BothForms)
{
    const QString set = QString::fromLatin1(GetParam());
    TDefaultAppSetting &settings = AppSettings().Default();
    TDeliveryCondition condition;
    condition.SetIsDeliveryPossible(true);
    condition.SetDelayTime(15);
    condition.extraCharges().AddItem(new TDeliveryExtraCharge());
    TOrderList orders;
    ASSERT_TRUE(
        orders.FromJson(json::array({Order(1, "CREATED"), Order(2, "CREATED"), Order(3, "ACCEPTED"),
                                     Order(4, "ACCEPTED", Delivery(40, 4, "ALLOCATED")),
                                     Order(5, "ACCEPTED", Delivery(50, 5, "PICKUP_FINISHED"))})));
    for (const TWidgetType type : {TWidgetType::wtNormal, TWidgetType::wtDetail}) {
        settings.SetWidgetType(type);
        settings.SetWidgetLeft(700);
        settings.SetWidgetTop(400);
        TFrmWidget::FreeWidget();
        TFrmWidget &widget = FrmWidget();
        widget.ActivateWidget();
        widget.SyncDeliveryCondition(&condition);
        widget.RefreshOrders(&orders);
        widget.RefreshWidget(false);
        const QString form =
            type == TWidgetType::wtNormal ? QStringLiteral("normal") : QStringLiteral("detail");
        ShootWindow(QStringLiteral("events"), QStringLiteral("widget_") + form, set, &widget);
        EXPECT_EQ(CutTexts(&widget), std::vector<std::string>{}) << form.toStdString();
        TAddWidgetParams params;
        params.MessageType = WT::wmtNewOrder;
        widget.AddWidgetMessage(params);
        params.MessageType = WT::wmtDeliveryFail;
        widget.AddWidgetMessage(params);
        ShootWindow(QStringLiteral("events"), QStringLiteral("widget_message_green"), set,
                    widget.AlarmMessages().Item(1));
        ShootWindow(QStringLiteral("events"), QStringLiteral("widget_message_red"), set,
                    widget.AlarmMessages().Item(0));
        // The longest text takes two lines.
        params.MessageType = WT::wmtDeliveryAgencyDisable;
        widget.AddWidgetMessage(params);
        ShootWindow(QStringLiteral("events"), QStringLiteral("widget_message_two_lines"), set,
                    widget.AlarmMessages().Item(0));
    }
    // Delivery stopped.
    condition.SetIsDeliveryPossible(false);
    settings.SetWidgetType(TWidgetType::wtNormal);
    FrmWidget().SyncDeliveryCondition(&condition);
    FrmWidget().RefreshWidget(false);
    ShootWindow(QStringLiteral("events"), QStringLiteral("widget_normal_stopped"), set,
                &FrmWidget());
}

INSTANTIATE_TEST_SUITE_P(Sets, WidgetShots, StyleSets(), StyleSetName);

} // namespace
