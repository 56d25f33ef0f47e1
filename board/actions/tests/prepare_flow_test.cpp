#include "support/ActionTestSupport.h"

#include "EventWaits.h"
#include "UHistoryHandlers.h"
#include "ULocales.h"
#include "UOrderPrepareFlows.h"
#include "UOrders.h"
#include "UStores.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

// The prepared flow against the stand-in, for an ordinary and a Brisdeck store, with and without
// a rider to tell: which calls it makes, that a history entry and a "sent" toast come only with a
// notification that went out, and that the other PCs are told once, after the flow's last change
// on the server, whenever it changed anything.

using namespace action_test;

namespace {

// One row of the table. Brisdeck, Order, Refusal and Fault are the input, and the fields after
// them are the expected outcome. The rows are filled in by position, so a field moved or added
// here has to be moved or added in every row.
struct TPrepareCase
{
    const char *Name;
    bool Brisdeck;
    json Order;
    // A refusal names its call under "operation" and gives a reason, whereas a fault uses
    // "operationName" and gives an HTTP status.
    json Refusal; // of prepareOrderForNotification; null: none
    json Fault;   // of the stand-in for a request ("fail"); null: none
    // Both counts are of calls made, whether or not they succeeded: the row with the refused
    // notification expects 1 here.
    int NotifyCalls;
    int PrepareCalls;
    bool Synced;
    const char *HistoryTitleKey; // nullptr: no entry
    // Kept apart from the history title because the two can differ. In a Brisdeck store the entry
    // uses preparedMessageSentToRider while the toast uses preparedMessageSent.
    const char *ToastKey;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// TPrepareCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const TPrepareCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// A delivery whose rider can be told. Rows without it have nobody to notify.
const json kWaitingRider =
    json::array({{{"deliveryId", 8401}, {"status", "ACCEPTED"}, {"deliveryAgencyId", "qorvan"}}});
// A notification already on record. Its orderId has to be the 7401 of PreparedOrder.
const json kNotified = json::array(
    {{{"orderPreparedNotificationHistoryId", 1}, {"orderId", 7401}, {"createdAt", -1}}});

// The base order is accepted and has no delivery. A row has to add one before there is a rider to
// tell, and the hall rows do not.
json PreparedOrder(const json &AMore)
{
    return With({{"orderId", 7401},
                 {"orderAgencyId", "marvento"},
                 {"orderType", "FOR_ORDER"},
                 {"status", "ACCEPTED"},
                 {"serveType", "DELIVERY"},
                 {"createdAt", -5},
                 {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                 {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                 {"dropAddressDetail", "12층"}},
                AMore);
}

class PrepareFlow : public OrderActionTest, public ::testing::WithParamInterface<TPrepareCase>
{
};

TEST_P(PrepareFlow, ToastsAndHistoryTellOnlyWhatWasSentAndTheOtherPcsHearOfEveryChange)
{
    const TPrepareCase &c = GetParam();
    auto order = SeedAndRead(json::array({PreparedOrder(c.Order)}), 7401);
    // The flow goes on after RunPrepareOrderFlow has returned, so the order passes into shared
    // ownership and lives as long as the flow or the test holds it.
    std::shared_ptr<TOrder> copy(order.release());
    if (!c.Refusal.is_null())
        Session.Server().Control("refuse", c.Refusal);
    if (!c.Fault.is_null())
        Session.Server().Control("fail", c.Fault);
    // What the server had been asked when the other PCs were told: the flow's every change.
    std::vector<std::pair<std::size_t, std::size_t>> askedAtSync;
    // Notes how many notification and mark calls had been made at the moment a sync message
    // arrived. For RiderToldAndMarkedInABrisdeckStore the pair must be (1, 1); a message sent
    // between the two calls would be noted as (1, 0).
    Main.OnArrival = [&](const TMainWindowDouble::TArrival &AArrival) {
        if (AArrival.Id == UmSocketEmit::Id)
            askedAtSync.emplace_back(Session.Variables("prepareOrderForNotification").size(),
                                     Session.Variables("prepareOrder").size());
    };
    TOrderStatusHistoryHandler &histories = HistoryHandlers().StatusHandler();
    // The handler is shared and may already hold entries, so only the difference from this count
    // says anything about the flow.
    const int historiesBefore = histories.Count();
    int ended = 0;
    TPrepareOrderOptions options;
    options.BrisdeckStore = c.Brisdeck;
    RunPrepareOrderFlow(copy, options, [&] { ++ended; });
    // Waits for the first end only, then lets the session fall idle. A callback that came twice
    // would then show up in the check for exactly 1.
    ASSERT_TRUE(ProcessEventsUntil([&] { return ended > 0; }, 10000));
    TStandInSession::WaitForIdle();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(static_cast<int>(Session.Variables("prepareOrderForNotification").size()),
              c.NotifyCalls);
    EXPECT_EQ(static_cast<int>(Session.Variables("prepareOrder").size()), c.PrepareCalls);
    EXPECT_EQ(SyncMessages.size(), c.Synced ? 1u : 0u);
    if (c.Synced) {
        EXPECT_EQ(
            SyncMessages[0],
            QStringLiteral(R"({"eventName":"ORDER_PREPARE_NOTIFICATION_SUCCEED","orderId":7401})"));
        ASSERT_EQ(askedAtSync.size(), 1u);
        EXPECT_EQ(askedAtSync[0], std::make_pair(static_cast<std::size_t>(c.NotifyCalls),
                                                 static_cast<std::size_t>(c.PrepareCalls)));
    }
    // The handler refers to askedAtSync, a local of this body, and must be gone before that is
    // destroyed.
    Main.OnArrival = nullptr;
    if (c.HistoryTitleKey == nullptr) {
        EXPECT_EQ(histories.Count(), historiesBefore);
    } else {
        ASSERT_EQ(histories.Count(), historiesBefore + 1);
        // The new entry is expected at the end of the list, so the last index is read.
        const auto entry = histories.GetStatusHistory(histories.Count() - 1);
        EXPECT_EQ(entry->Title(), LocaleText(QLatin1String(c.HistoryTitleKey)));
        EXPECT_EQ(entry->OrderId(), 7401);
    }
    EXPECT_EQ(Toast(), LocaleText(QLatin1String(c.ToastKey)));
    // Keeps two empty texts from passing as a match in the line above.
    EXPECT_FALSE(Toast().isEmpty());
}

// In these rows an ordinary store never calls prepareOrder, and a Brisdeck store calls it once. A
// sync is expected as soon as one call succeeded. With a rider told and the mark answered by 503
// the counts are 1 and 1, the sync and the history entry are still due, and only the toast speaks
// of a failure. With a hall order and the same 503 nothing has changed on the server, so neither
// is expected.
INSTANTIATE_TEST_SUITE_P(
    Table, PrepareFlow,
    ::testing::Values(TPrepareCase{"RiderToldInAnOrdinaryStore",
                                   false,
                                   {{"deliveries", kWaitingRider}},
                                   nullptr,
                                   nullptr,
                                   1,
                                   0,
                                   true,
                                   "text.Orders.CurrentOrders.preparedMessageSent",
                                   "text.Orders.CurrentOrders.preparedMessageSent"},
                      TPrepareCase{"NothingToTellInAnOrdinaryStore",
                                   false,
                                   {{"deliveries", kWaitingRider},
                                    {"orderPreparedNotificationHistories", kNotified}},
                                   nullptr,
                                   nullptr,
                                   0,
                                   0,
                                   false,
                                   nullptr,
                                   "text.Orders.CurrentOrders.preparedNothingToNotify"},
                      TPrepareCase{"RiderToldAndMarkedInABrisdeckStore",
                                   true,
                                   {{"deliveries", kWaitingRider}},
                                   nullptr,
                                   nullptr,
                                   1,
                                   1,
                                   true,
                                   "text.Orders.CurrentOrders.preparedMessageSentToRider",
                                   "text.Orders.CurrentOrders.preparedMessageSent"},
                      // The mark changed the order on the server: the other PCs are told.
                      TPrepareCase{"AHallOrderOnlyMarkedInABrisdeckStore",
                                   true,
                                   {{"serveType", "HALL"}},
                                   nullptr,
                                   nullptr,
                                   0,
                                   1,
                                   true,
                                   nullptr,
                                   "text.Orders.CurrentOrders.preparedMarked"},
                      // The rider was told although the mark was refused.
                      TPrepareCase{"AMarkRefusedAfterTheRiderWasToldInABrisdeckStore",
                                   true,
                                   {{"deliveries", kWaitingRider}},
                                   nullptr,
                                   {{"operationName", "prepareOrder"}, {"status", 503}},
                                   1,
                                   1,
                                   true,
                                   "text.Orders.CurrentOrders.preparedMessageSentToRider",
                                   "text.Orders.CurrentOrders.preparedMessageSendFailed"},
                      TPrepareCase{"AMarkRefusedWithNothingToTellInABrisdeckStore",
                                   true,
                                   {{"serveType", "HALL"}},
                                   nullptr,
                                   {{"operationName", "prepareOrder"}, {"status", 503}},
                                   0,
                                   1,
                                   false,
                                   nullptr,
                                   "text.Orders.CurrentOrders.preparedMessageSendFailed"},
                      TPrepareCase{"ANotificationRefused",
                                   false,
                                   {{"deliveries", kWaitingRider}},
                                   {{"operation", "prepareOrderForNotification"},
                                    {"reason", "ALREADY_NOTIFIED"}},
                                   nullptr,
                                   1,
                                   0,
                                   false,
                                   nullptr,
                                   "errors.prepareOrderForNotification.ALREADY_NOTIFIED"}),
    [](const ::testing::TestParamInfo<TPrepareCase> &AInfo) {
        // The name becomes part of the test's name, so each Name must be unique and made of
        // letters and digits without spaces.
        return std::string(AInfo.param.Name);
    });

} // namespace
