// The board's counts and the new-order reminder without a main window: the reminder sounds only
// while orders await acceptance and stops when none does or the store's orders go; an order
// leaves the counts at its acceptance deadline, not at the reminder's next recount; after replies
// about named orders the figures are those of a full recount, the left menu is told only when
// its badge changed, and the notifications follow only the orders named unless orders came or
// went.

#include "MainWindowDouble.h"
#include "ManualDueClock.h"
#include "NotificationTests.h"

#include "UAppSettings.h"
#include "UCurrentOrderTallies.h"
#include "UMainOrderCounts.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UWidgetLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

class MainOrderCounts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SoundSetting = AppSettings().Default().EnableSoundOrderCreated();
        AppSettings().Default().SetEnableSoundOrderCreated(true);
        TMainOrderCounts::THost host;
        host.IsTerminating = [] { return false; };
        host.Orders = &Orders;
        host.ShowCount = [] {};
        host.RefreshBoard = [this](double, const std::vector<double> &AChangedOrderIds) {
            Boards.push_back(AChangedOrderIds);
        };
        host.SynchronizeNotifications = [this](const std::vector<double> &AChangedOrderIds) {
            Notifications.push_back(AChangedOrderIds);
        };
        host.ShowWidgetCounts = [this](const TWidgetOrderCounts &ACounts) {
            WidgetWaiting = ACounts.WaitingReceipt;
        };
        Counts = std::make_unique<TMainOrderCounts>(std::move(host));
    }
    void TearDown() override { AppSettings().Default().SetEnableSoundOrderCreated(SoundSetting); }

    // An order of the platform, come AAgeSeconds ago (just now by default) and awaiting
    // acceptance.
    TOrder *AddWaitingOrder(double AOrderId, double AAgeSeconds = 0)
    {
        auto *order = new TOrder();
        order->SetOrderId(AOrderId);
        order->SetOrderType(TOrdersOrderType::ootForOrder);
        order->SetOrderAgencyId(QStringLiteral("marvento"));
        order->SetStatus(TOrdersStatus::osCreated);
        order->SetCreatedAt(SystemNow() - AAgeSeconds / kSecsPerDay);
        order->UpdateOrderProceedAt();
        Orders.AddItem(order);
        return order;
    }
    [[nodiscard]] int Reminders() const
    {
        return static_cast<int>(std::count(Sounds.Played.begin(), Sounds.Played.end(),
                                           TSoundEffectType::sftOrderCreated));
    }
    [[nodiscard]] int MenuRefreshes() const { return Main.Count(UmRefreshLeftMenu::Id); }

    TManualDueClock Clock{0};
    TRecordedSounds Sounds;
    TMainWindowDouble Main;
    TOrderList Orders;
    bool SoundSetting = true;
    std::vector<std::vector<double>> Boards;
    std::vector<std::vector<double>> Notifications;
    int WidgetWaiting = -1;
    std::unique_ptr<TMainOrderCounts> Counts;
};

} // namespace

TEST_F(MainOrderCounts, TheReminderSoundsOnlyWhileOrdersAwaitAcceptance)
{
    TOrder *first = AddWaitingOrder(7001);
    Counts->Rescan(0);
    ASSERT_EQ(Counts->AcceptableCount(), 1);
    ASSERT_TRUE(Counts->Reminder().IsActive());
    Clock.Advance(TNewOrderTimer::kIntervalMs);
    EXPECT_EQ(Reminders(), 1);

    // Accepted meanwhile: the reminder's own recount finds none waiting, sounds nothing and
    // stops.
    first->SetStatus(TOrdersStatus::osAccepted);
    Clock.Advance(TNewOrderTimer::kIntervalMs);
    EXPECT_EQ(Reminders(), 1);
    EXPECT_EQ(Counts->AcceptableCount(), 0);
    EXPECT_FALSE(Counts->Reminder().IsActive());

    // Another order waits; then the store's orders go: the widget shows none and nothing sounds.
    AddWaitingOrder(7002);
    Counts->Rescan(0);
    ASSERT_TRUE(Counts->Reminder().IsActive());
    EXPECT_GT(WidgetWaiting, 0);
    Counts->Clear();
    EXPECT_EQ(Counts->AcceptableCount(), 0);
    EXPECT_EQ(WidgetWaiting, 0);
    Clock.Advance(3 * TNewOrderTimer::kIntervalMs);
    EXPECT_EQ(Reminders(), 1);
}

// Nothing arrives after two orders (no reply, no card counting down on screen): each leaves the
// figures, the board and the widget at its own deadline, between two of the reminder's recounts.
TEST_F(MainOrderCounts, AnOrderLeavesTheCountsAtItsAcceptanceDeadline)
{
    // The server's clock on a whole millisecond, moved with the program's clock.
    TScopedLocalClock wall(std::floor(LocalNow() * kMSecsPerDay) / kMSecsPerDay);
    const auto advanceMs = [&](qint64 AMs) {
        wall.AdvanceSeconds(static_cast<double>(AMs) / 1000.0);
        Clock.Advance(AMs);
    };
    const auto msUntil = [](TDateTime ATime) {
        return std::llround((ATime - SystemNow()) * kMSecsPerDay);
    };
    // Come 30 s and 10 s ago: their deadlines fall 30 s and 50 s after a reminder's recount.
    const TOrder *first = AddWaitingOrder(7001, 30);
    const TOrder *second = AddWaitingOrder(7002, 10);
    Counts->Rescan(0);
    ASSERT_EQ(Counts->AcceptableCount(), 2);

    advanceMs(msUntil(first->AcceptDeadline()) - 1000);
    EXPECT_EQ(Counts->AcceptableCount(), 2);
    const std::size_t boardsBefore = Boards.size();
    advanceMs(1000);
    EXPECT_EQ(Counts->AcceptableCount(), 1);
    EXPECT_EQ(Counts->BadgeCount(), 1);
    EXPECT_EQ(Counts->CountedCount(), 1);
    EXPECT_EQ(WidgetWaiting, 1);
    // The board is drawn again from every order, as the figures are.
    ASSERT_GT(Boards.size(), boardsBefore);
    EXPECT_EQ(Boards.back(), std::vector<double>());

    advanceMs(msUntil(second->AcceptDeadline()));
    EXPECT_EQ(Counts->AcceptableCount(), 0);
    EXPECT_EQ(Counts->CountedCount(), 0);
    EXPECT_EQ(WidgetWaiting, 0);
    EXPECT_FALSE(Counts->Reminder().IsActive());
}

// Replies about named orders, one after the other: what is counted, told and synchronised.
TEST_F(MainOrderCounts, RepliesAboutNamedOrdersTellTheMenuOnlyWhenItsBadgeChanged)
{
    TOrder *waiting = AddWaitingOrder(7001);
    AddWaitingOrder(7002);
    Counts->Rescan(0);
    ASSERT_EQ(Counts->BadgeCount(), 2);
    const int menuAfterWhole = MenuRefreshes();
    EXPECT_EQ(menuAfterWhole, 1);
    EXPECT_EQ(Notifications.back(), std::vector<double>());

    struct TStep
    {
        const char *Name;
        std::function<void()> Change;
        std::vector<double> Named;
        bool MenuTold;
        // The notifications follow these orders (empty: every order).
        std::vector<double> Synchronized;
    };
    const std::vector<TStep> steps = {
        {"nothing changed", [] {}, {7002}, false, {7002}},
        {"rejected",
         [waiting] { waiting->SetStatus(TOrdersStatus::osRejected); },
         {7001},
         true,
         {7001}},
        {"an order came without being named", [this] { AddWaitingOrder(7003); }, {7002}, true, {}},
    };
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.Name);
        step.Change();
        const int menuBefore = MenuRefreshes();
        Counts->Rescan(step.Named.front(), step.Named);
        EXPECT_EQ(MenuRefreshes() - menuBefore, step.MenuTold ? 1 : 0);
        EXPECT_EQ(Boards.back(), step.Named);
        EXPECT_EQ(Notifications.back(), step.Synchronized);
        TCurrentOrderTally whole;
        whole.Recount(Orders);
        EXPECT_EQ(Counts->AcceptableCount(), whole.AcceptableCount());
        EXPECT_EQ(Counts->BadgeCount(), whole.BadgeCount());
        EXPECT_EQ(Counts->CountedCount(), whole.CountedCount());
    }
}
