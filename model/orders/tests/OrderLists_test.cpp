/*
 * Checks how order lists own, sort, look up and refresh their orders, first in memory and then
 * through asynchronous reads answered by a test server. The in-memory tests build a list from JSON
 * and let a second kind of list refer to the same orders, so ownership and reference can be told
 * apart. The server tests follow one path: set the next reply or failure, start a read with a
 * probe's callbacks, wait, then compare the request text and the resulting list. Replies and
 * failures have to be set before the read they are meant for. Several tests read the same board
 * twice, because what the second read keeps, replaces or frees is the point.
 */
#include "UOrderLists.h"
#include "URejectReasons.h"
#include "USystemTimes.h"
#include "support/OrderSnapshots.h"
#include "support/OrdersTestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace orders_test;

// Orders 1, 2, 3, ... created at the given minutes past 10:00, reserved at the given wish times.
void Fill(TOrderList &AList, const std::vector<int> &ACreatedMinutes,
          const std::vector<int> &AWishMinutes = {})
{
    // An empty ACreatedMinutes leaves this an empty array, not null, so the list is still given an
    // array to read.
    json array = json::array();
    for (std::size_t i = 0; i < ACreatedMinutes.size(); ++i) {
        // Ids are the position plus one, so an expected id in a test names the place in
        // ACreatedMinutes: with {5, 0, 10}, id 2 is the order created at 10:00.
        json order = {{"orderId", static_cast<double>(i + 1)},
                      {"createdAt", UnixMs(At(2024, 6, 1, 10, ACreatedMinutes[i]))}};
        // AWishMinutes may be shorter than ACreatedMinutes; the orders past its end get no
        // dropWishAt key at all instead of a zero time.
        if (i < AWishMinutes.size())
            order["dropWishAt"] = UnixMs(At(2024, 6, 1, 18, AWishMinutes[i]));
        array.push_back(order);
    }
    // A fatal assertion returns from the enclosing function, which is why this helper has to
    // return void. It ends Fill and not the calling test.
    ASSERT_TRUE(AList.FromJson(array));
}

// The group receives pointers to orders that AList owns, in the list's own sequence. That sequence
// is what a later stable sort falls back on for equal keys.
void ReferAll(TOrderReferList &AGroup, const TOrderList &AList)
{
    for (TOrder *order : AList)
        AGroup.Add(order);
}

class OrderListsTest : public ::testing::Test
{
protected:
    // GoogleTest runs this before every test of the suite on a new fixture object, so the channels
    // are set up again for each one.
    void SetUp() override { UseOrderChannels(); }
};

// The same flag means opposite directions in the two overloads. The orders were created at minutes
// 5, 0 and 10, so true with one field gives 2, 1, 3, while true with two fields gives 3, 1, 2.
// Callers depend on this difference, so making the overloads agree would turn their lists round.
TEST_F(OrderListsTest, OneFieldSortIsAscendingWhenAskedAndTwoFieldSortTheOpposite)
{
    TOrderList list;
    Fill(list, {5, 0, 10});
    TOrderReferList group;
    ReferAll(group, list);
    group.Sort(QStringLiteral("orderProceedAt"), true);
    EXPECT_EQ(Ids(group), (std::vector<double>{2, 1, 3}));
    group.Sort(QStringLiteral("orderProceedAt"), false);
    EXPECT_EQ(Ids(group), (std::vector<double>{3, 1, 2}));
    group.Sort(QStringLiteral("orderProceedAt"), QStringLiteral("orderId"), true);
    EXPECT_EQ(Ids(group), (std::vector<double>{3, 1, 2}));
    // Sorting moves the references inside the group; the list that owns the orders still starts
    // with order 1.
    EXPECT_EQ(list[0]->GetOrderId(), 1); // the owner's order is its own
}

// Orders 1, 2 and 4 share wish minute 30 and order 3 has minute 10. With true both fields descend:
// among the three, creation minutes 5, 1, 0 give 2, 4, 1, and then comes 3. With false the whole
// result is mirrored to 3, 1, 4, 2.
TEST_F(OrderListsTest, TwoFieldSortBreaksTiesWithTheSecondFieldInTheSameDirection)
{
    TOrderList list;
    Fill(list, {0, 5, 3, 1}, {30, 30, 10, 30});
    TOrderReferList group;
    ReferAll(group, list);
    group.Sort(QStringLiteral("dropWishAt"), QStringLiteral("createdAt"), true);
    EXPECT_EQ(Ids(group), (std::vector<double>{2, 4, 1, 3}));
    group.Sort(QStringLiteral("dropWishAt"), QStringLiteral("createdAt"), false);
    EXPECT_EQ(Ids(group), (std::vector<double>{3, 1, 4, 2}));
}

// The sort has to be stable: orders with equal keys stay as they were added. A thousand equal keys
// are used because an unstable algorithm can still leave a handful of items in place by chance.
TEST_F(OrderListsTest, EqualKeysKeepTheirOrder)
{
    TOrderList list;
    Fill(list, std::vector<int>(1000, 7));
    TOrderReferList group;
    ReferAll(group, list);
    group.Sort(QStringLiteral("createdAt"), true);
    // All orders share minute 7, so the expected result is simply the ids 1 to 1000 in the
    // sequence they were filled.
    std::vector<double> expected(1000);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<double>(i + 1);
    EXPECT_EQ(Ids(group), expected);
}

// A group does not keep its orders alive. When the owning list frees an order, the reference
// leaves the group by itself, so the group never hands out a pointer to a freed order.
TEST_F(OrderListsTest, ReferencesToFreedOrdersDisappear)
{
    TOrderList list;
    Fill(list, {0, 1, 2});
    TOrderReferList group;
    ReferAll(group, list);
    EXPECT_EQ(group.Count(), 3);
    // DeleteItem and AcceptChanges are two steps: the order is freed by the second, and the check
    // on the group comes after it.
    list.DeleteItem(list[1]);
    list.AcceptChanges(); // frees the deleted order
    EXPECT_EQ(Ids(group), (std::vector<double>{1, 3}));
    Fill(list, {0}); // a re-read frees the rest
    EXPECT_EQ(group.Count(), 0);
    // The list has a new order with id 1 after the second Fill, yet the group finds none:
    // references follow the object, not the id.
    EXPECT_EQ(group.GetOrder(1), nullptr);
    // Looking up an unknown id gives null, whereas an index outside the group throws. The cast to
    // void states that the result is dropped on purpose.
    EXPECT_THROW((void)group.GetItem(0), EArgumentOutOfRangeException);
}

// The board walks its groups by index. The walk over a large group must not look at every
// reference again at each step: with 20,000 orders that is 800 million looks, seconds under the
// sanitizers, where a linear walk takes a millisecond. The bound is generous on purpose.
TEST_F(OrderListsTest, AnIndexedWalkOverAGroupStaysLinear)
{
    constexpr int kOrders = 20000;
    // The orders are owned here and not by a TOrderList, so that a single one can be destroyed
    // directly further down.
    std::vector<std::unique_ptr<TOrder>> orders;
    orders.reserve(kOrders);
    TOrderReferList group;
    for (int i = 0; i < kOrders; ++i) {
        orders.push_back(std::make_unique<TOrder>());
        orders.back()->SetOrderId(i + 1);
        group.Add(orders.back().get());
    }
    QElapsedTimer timer;
    timer.start();
    double sum = 0;
    // Count() is called again at each step along with GetItem(), so both are part of the timed
    // walk. Two scans of 20,000 references in each of 20,000 steps make the 800 million looks.
    for (int i = 0; i < group.Count(); ++i)
        sum += group.GetItem(i)->GetOrderId();
    EXPECT_LT(timer.elapsed(), 1000);
    // The sum of 1 to 20,000 is 200,010,000, which a double holds exactly, so comparing with == is
    // fine. It also shows that the walk met each order once.
    EXPECT_EQ(sum, 0.5 * kOrders * (kOrders + 1));
    // A freed order still leaves at once.
    orders[7].reset();
    EXPECT_EQ(group.Count(), kOrders - 1);
    // Index 7 held id 8 until its order was destroyed; the later references move up, so the same
    // index now gives id 9.
    EXPECT_EQ(group.GetItem(7)->GetOrderId(), 9);
}

// Ids are not forced to be unique. Both the owning list and the group accept two orders with id 9,
// and a lookup returns the one that comes first.
TEST_F(OrderListsTest, LookUpsTakeTheFirstOfAnId)
{
    TOrderList list;
    ASSERT_TRUE(list.FromJson(json::array({{{"orderId", 9}, {"ordererName", "first"}},
                                           {{"orderId", 9}, {"ordererName", "second"}}})));
    EXPECT_EQ(list.GetOrder(9)->GetOrdererName(), QStringLiteral("first"));
    EXPECT_TRUE(list.Exists(9));
    EXPECT_FALSE(list.Exists(10));
    EXPECT_FALSE(list.HasPreOrder());
    // The flag is set on the second order, so HasPreOrder has to look beyond the first one to find
    // it.
    list[1]->SetIsPreOrder(true);
    EXPECT_TRUE(list.HasPreOrder());
    TOrderReferList group;
    ReferAll(group, list);
    EXPECT_EQ(group.GetOrder(9)->GetOrdererName(), QStringLiteral("first"));
    // Remove takes out the reference to this very object, not everything with its id, so the
    // lookup then falls through to the second order 9.
    EXPECT_TRUE(group.Remove(list[0]));
    EXPECT_EQ(group.GetOrder(9)->GetOrdererName(), QStringLiteral("second"));
}

// The reasons need no server and no event loop: the completion handler has already run when
// ReadAsync returns, which is why the counter can be checked without waiting.
TEST(RejectReasonList, FiveReasonsAtOnceAndNoMore)
{
    TRejectReasonList reasons;
    int completions = 0;
    reasons.ReadAsync(
        [&](TObject *ASender) {
            ++completions;
            EXPECT_EQ(ASender, &reasons);
        },
        nullptr);
    EXPECT_EQ(completions, 1);
    // Both callbacks may be null. This second read also shows that the reasons are replaced and
    // not appended, since the count stays at 5 instead of becoming 10.
    reasons.ReadAsync(nullptr, nullptr);
    ASSERT_EQ(reasons.Count(), 5);
    EXPECT_EQ(reasons[3]->GetReason(), QStringLiteral("SOLD_OUT"));
    EXPECT_EQ(reasons[3]->GetReasonText(), QStringLiteral("재료 소진"));
    EXPECT_EQ(reasons[0]->GetReason(), QStringLiteral("CHANGE_CUSTOMER_MIND"));
}

// The totals add up every row, whatever its status text, while the filtered count compares that
// text exactly, including upper and lower case.
TEST(OrderStatusesCountList, SumsAndExactStatusFilter)
{
    TOrderStatusesCountList counts;
    EXPECT_EQ(counts.TotalCount(), 0);
    // Two revenues of 2,000,000,000 add up to 4,000,000,000, more than a signed 32-bit integer can
    // hold (2,147,483,647), so the total has to be summed in a wider type.
    ASSERT_TRUE(counts.FromJson(
        json::array({{{"status", "FINISHED"}, {"count", 3}, {"totalRevenue", 2000000000}},
                     {{"status", "finished"}, {"count", 2}, {"totalRevenue", 2000000000}},
                     {{"status", "CANCELED"}, {"count", 1}, {"totalRevenue", 0}}})));
    EXPECT_EQ(counts.TotalCount(), 6);
    EXPECT_EQ(counts.TotalRevenue(), 4000000000LL);
    // The row "finished" counts towards the total of 6 but not here, so the result is 3 and not 5.
    // A status without a row gives 0.
    EXPECT_EQ(counts.GetFiltterCount(TOrdersStatus::osFinished), 3);
    EXPECT_EQ(counts.GetFiltterCount(TOrdersStatus::osCanceled), 1);
    EXPECT_EQ(counts.GetFiltterCount(TOrdersStatus::osCreated), 0);
}

// ---------------------------------------------------------------------------------------------
// Reads against the stand-in

class OrderListReadsTest : public OrdersServerTest
{
};

TEST_F(OrderListReadsTest, TheBoardReadSendsItsConditions)
{
    TOrderList list;
    TProbe probe;
    const TDateTime from = At(2020, 1, 1, 0, 0);
    const TDateTime to = At(2040, 1, 1, 0, 0);
    // The last two times are the bounds of the wish time. Its end is 0 here, and the expected text
    // has no dropWishAt condition although a start was given.
    list.ReadAsync(kStoreId,
                   {TOrdersStatus::osCreated, TOrdersStatus::osAccepted, TOrdersStatus::osPrepared},
                   from, to, At(2020, 1, 1, 0, 0), 0, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    EXPECT_EQ(probe.Completions, 1);
    // The text is compared as a whole, so the sequence of the keys matters as much as their
    // values; times go out as Unix milliseconds.
    EXPECT_EQ(
        OnlyVariablesText("orders"),
        R"({"conditions":{"orderStatus":["CREATED","ACCEPTED","PREPARED"],"createdAt":{"startAt":)"
            + std::to_string(UnixMs(from)) + R"(,"endAt":)" + std::to_string(UnixMs(to))
            + R"(},"storeId":101}})");
    EXPECT_EQ(list.Count(), 11); // store 101's open orders
    EXPECT_NE(list.GetOrder(5005), nullptr);
    EXPECT_EQ(list.GetOrder(5101), nullptr);
    EXPECT_EQ(list.GetOrder(5005)->CurrentDelivery().GetDriverName(), QStringLiteral("박라이더"));

    TProbe all;
    // With no statuses the key is still sent, as an empty list, and with both wish bounds filled
    // the dropWishAt condition appears.
    list.ReadAsync(kStoreId, {}, from, to, At(2020, 1, 1, 0, 0), to, all.OnCompleted(),
                   all.OnError());
    ASSERT_TRUE(all.Wait());
    const auto texts = VariablesTexts("orders");
    ASSERT_EQ(texts.size(), 2u);
    // The first 31 characters end just after the closing bracket of the status list, so the
    // comparison proves that the list is empty.
    EXPECT_EQ(texts[1].substr(0, 31), R"({"conditions":{"orderStatus":[])");
    EXPECT_NE(texts[1].find(R"("dropWishAt":{"startAt":)"), std::string::npos);
}

// Empty filters are left out of the request instead of being sent as empty values. Statuses are
// the exception: none at all becomes CANCELED and FINISHED, while a set holding neither of them,
// such as CREATED alone, drops the key altogether.
TEST_F(OrderListReadsTest, PagesSendOnlyTheirFilledConditions)
{
    struct TCase
    {
        const char *Name;
        QString Address;
        TOrdersStatuses Statuses;
        TPaymentType Payment;
        TDeliveriesDeliveryType Delivery;
        const char *Expected; // after "createdAt":{...},
    };
    const TDateTime from = At(2020, 1, 1, 0, 0);
    const TDateTime to = At(2040, 1, 1, 0, 0);
    const TCase cases[] = {
        {"defaults",
         QString(),
         {},
         TPaymentType::pytNone,
         TDeliveriesDeliveryType::ddtNone,
         R"("orderStatus":["CANCELED","FINISHED"],"limit":10,"offset":0,"orderOption":["createdAt","desc"]}})"},
        {"finished",
         QStringLiteral("테헤란로"),
         {TOrdersStatus::osFinished},
         TPaymentType::pytCard,
         TDeliveriesDeliveryType::ddtAgency,
         R"("dropAddress":"테헤란로","orderStatus":["FINISHED"],"paymentMethod":"CARD","deliveryType":"AGENCY","limit":10,"offset":0,"orderOption":["createdAt","desc"]}})"},
        {"otherStatusesOnly",
         QString(),
         {TOrdersStatus::osCreated},
         TPaymentType::pytNone,
         TDeliveriesDeliveryType::ddtNone,
         R"("limit":10,"offset":0,"orderOption":["createdAt","desc"]}})"},
    };
    for (const TCase &c : cases) {
        // Forgets the requests of the previous case, so that the text read below belongs to this
        // one.
        Server->Control("requests", {{"clear", true}});
        TOrderList list;
        TProbe probe;
        // The 10 and 0 become limit and offset, and the false that follows them gives "desc" in
        // orderOption.
        list.ReadPaginationAsync(kStoreId, from, to, c.Address, c.Statuses, 10, 0, false, c.Payment,
                                 c.Delivery, probe.OnCompleted(), probe.OnError());
        ASSERT_TRUE(probe.Wait()) << c.Name;
        EXPECT_EQ(probe.Completions, 1) << c.Name << probe.FirstCode().toStdString();
        const std::string prefix = R"({"conditions":{"storeId":101,"createdAt":{"startAt":)"
                                   + std::to_string(UnixMs(from)) + R"(,"endAt":)"
                                   + std::to_string(UnixMs(to)) + "},";
        EXPECT_EQ(OnlyVariablesText("ordersPagination"), prefix + c.Expected) << c.Name;
    }
}

// A reply is taken whole or not at all. The first two orders can be read and the third cannot, and
// neither the list nor the references to its orders may change.
TEST_F(OrderListReadsTest, AReadThatFailsHalfWayKeepsTheBoard)
{
    TOrderList list;
    TProbe first;
    list.ReadAsync(kStoreId, {}, At(2020, 1, 1, 0, 0), At(2040, 1, 1, 0, 0), 0, 0,
                   first.OnCompleted(), first.OnError());
    ASSERT_TRUE(first.Wait());
    const int count = list.Count();
    // The bad reply has three rows, so the board needs more than three orders for a partly applied
    // reply to show up in the count.
    ASSERT_GT(count, 3);
    TOrderReferList group;
    ReferAll(group, list);

    json orders = Server->Control("orders");
    json reply = json::array({orders[0], orders[1], orders[2]});
    reply[2]["orderStatuses"] = "broken";
    AnswerNext("orders", reply);
    TProbe second;
    list.ReadAsync(kStoreId, {}, At(2020, 1, 1, 0, 0), At(2040, 1, 1, 0, 0), 0, 0,
                   second.OnCompleted(), second.OnError());
    ASSERT_TRUE(second.Wait());
    EXPECT_EQ(second.Errors, 1);
    EXPECT_EQ(second.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(list.Count(), count);
    EXPECT_EQ(group.Count(), count); // no reference was freed
    // The size is asserted fatally because the next check indexes the first entry.
    ASSERT_EQ(LogsOf(QStringLiteral("MODEL_GQL_ERROR")).size(), 1u);
    EXPECT_TRUE(LogsOf(QStringLiteral("MODEL_GQL_ERROR"))[0].Message.startsWith(
        QStringLiteral("Exception occurred at TOrderList.ReadAsync : ")));

    // A page without rows is unreadable too, and keeps what the list had.
    AnswerNext("ordersPagination", {{"count", 3}});
    TProbe page;
    list.ReadPaginationAsync(kStoreId, 0, 0, QString(), {}, 10, 0, true, TPaymentType::pytNone,
                             TDeliveriesDeliveryType::ddtNone, page.OnCompleted(), page.OnError());
    ASSERT_TRUE(page.Wait());
    EXPECT_EQ(page.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(list.Count(), count);
}

// The spare records a board read takes along to read into come back to the list when the read
// fails, whichever way it fails, as they do when a read is not taken: the next read fills them
// instead of making new ones.
TEST_F(OrderListReadsTest, AFailedBoardReadGivesItsSpareRecordsBack)
{
    // Counting means taking the spares out and handing them back, which leaves the list as it was.
    // The size is read before the move because the vector gives its records away.
    const auto spareCount = [](TOrderList &AList) {
        std::vector<std::unique_ptr<TOrder>> spares = AList.TakeSpares();
        const std::size_t count = spares.size();
        AList.ReturnSpares(std::move(spares));
        return count;
    };
    struct TFailure
    {
        const char *Name;
        int Status;
        std::string Body;
    };
    const json broken = json::array({{{"orderId", 1}, {"orderStatuses", "broken"}}});
    // Three ways to fail: valid data that no order can be read from, an HTTP error whose body is
    // not JSON, and a GraphQL error that arrives with status 200.
    const std::vector<TFailure> failures{
        {"an unreadable order", 200, json{{"data", {{"orders", broken}}}}.dump()},
        {"a server error", 503, "down"},
        {"an error instead of the result", 200,
         json{{"errors", {{{"message", "no"}, {"extensions", {{"code", "NOT_ALLOWED"}}}}}}}.dump()},
    };
    for (const TFailure &failure : failures) {
        SCOPED_TRACE(failure.Name);
        TOrderList board;
        ASSERT_EQ(ReadBoard(board).Completions, 1);
        ASSERT_EQ(ReadBoard(board).Completions, 1); // the first read's records are spares now
        const std::size_t spares = spareCount(board);
        // Without at least one spare the comparison after the failure would hold as 0 == 0 and
        // prove nothing.
        ASSERT_GT(spares, 0u);
        const int count = board.Count();
        Server->Control("fail", {{"operationName", "orders"},
                                 {"status", failure.Status},
                                 {"contentType", "application/json"},
                                 {"body", failure.Body}});
        EXPECT_EQ(ReadBoard(board).Errors, 1);
        EXPECT_EQ(board.Count(), count);
        EXPECT_EQ(spareCount(board), spares);
    }
}

// The board reads its orders again and again: an order that stays on the board stays the same
// object (references, tokens and awaited replies keep working) and shows what the new read
// brought, as a record read afresh would; an order that left ends; a new one is added.
TEST_F(OrderListReadsTest, ABoardReadKeepsTheOrdersThatStay)
{
    TOrderList board;
    ASSERT_EQ(ReadBoard(board).Completions, 1);
    TOrder *staying = board.GetOrder(5004);
    TOrder *leaving = board.GetOrder(5003);
    ASSERT_NE(staying, nullptr);
    ASSERT_NE(leaving, nullptr);
    // The tokens tell whether an object still lives without touching it. After the read, leaving
    // may point to freed memory, so its token is asked and not the pointer.
    const TLifetimeToken stays = staying->LifetimeToken();
    const TLifetimeToken leaves = leaving->LifetimeToken();
    const TLifetimeToken oldDelivery = staying->Deliveries()[0]->LifetimeToken();
    const TDelivery *currentCopy = &staying->CurrentDelivery();
    const double deliveryId = currentCopy->GetDeliveryId();
    TOrderReferList group;
    group.Add(staying);
    group.Add(leaving);
    // These three local changes are set up to be lost: the read has to clear the processing flag,
    // the cache file name and the edited name.
    staying->SetIsProcessing(true);
    staying->SetCacheFileName(QStringLiteral("Order_1.json"));
    staying->SetOrdererName(QStringLiteral("edited here"));

    // The server's board changes: 5003 is finished, 5004's rider arrives, a new order comes.
    json orders = Server->Control("orders");
    json reply = json::array();
    // Each row is copied, so changing 5004 leaves the server's answer in orders untouched. Closed
    // orders are skipped, since the board would not have asked for them.
    for (json order : orders) {
        const double id = order["orderId"].get<double>();
        if (id == 5003 || order["status"] == "FINISHED" || order["status"] == "CANCELED"
            || order["status"] == "REJECTED" || order["status"] == "FAILED")
            continue;
        if (id == 5004) {
            order["deliveries"][0]["status"] = "ARRIVED";
            // The update stamp moves on by 1000 ms, so this row is later than the state the board
            // already holds.
            order["updatedAt"] = order["updatedAt"].get<std::int64_t>() + 1000;
        }
        reply.push_back(order);
    }
    json added = orders[0];
    added["orderId"] = 5999;
    reply.push_back(added);
    AnswerNext("orders", reply);
    ASSERT_EQ(ReadBoard(board).Completions, 1);

    EXPECT_EQ(board.Count(), static_cast<int>(reply.size()));
    EXPECT_EQ(board.GetOrder(5004), staying);
    EXPECT_TRUE(stays.IsAlive());
    EXPECT_FALSE(leaves.IsAlive());
    EXPECT_EQ(board.GetOrder(5003), nullptr);
    ASSERT_NE(board.GetOrder(5999), nullptr);
    // The reference to 5003 went with its order, and the new 5999 did not join: a group gains
    // orders by Add, not by a read of the list.
    EXPECT_EQ(Ids(group), (std::vector<double>{5004}));
    // What the read brought, as on a record read afresh.
    json row;
    for (const json &order : reply) {
        if (order["orderId"] == 5004)
            row = order;
    }
    TOrder fresh;
    ASSERT_TRUE(fresh.FromJson(row));
    // Comparing with a newly built order read from the same row catches a field that the refresh
    // forgot to reset, not just those checked by name below.
    EXPECT_EQ(OrderSnapshot(*staying), OrderSnapshot(fresh));
    EXPECT_FALSE(staying->IsProcessing());
    EXPECT_TRUE(staying->CacheFileName().isEmpty());
    EXPECT_FALSE(staying->Edited());
    ASSERT_EQ(staying->Deliveries().Count(), 1);
    EXPECT_EQ(staying->Deliveries()[0]->GetStatus(), TDeliveriesStatus::dsArrived);
    EXPECT_FALSE(oldDelivery.IsAlive()); // the deliveries the order had were replaced
    // The current delivery is the same object, refreshed.
    EXPECT_EQ(&staying->CurrentDelivery(), currentCopy);
    EXPECT_EQ(currentCopy->GetDeliveryId(), deliveryId);
    EXPECT_EQ(currentCopy->GetStatus(), TDeliveriesStatus::dsArrived);
}

// The board's reply is read into orders away from the main thread, where the live channel times
// cannot be read: a reservation still proceeds from its channel's display moment (60 minutes
// before the wish for "slow"), also when it stays on the board from one read to the next.
TEST_F(OrderListReadsTest, ABoardReadTimesReservationsWithTheLiveChannelTimes)
{
    const json reservation = {{"orderId", 7001},
                              {"orderAgencyId", "slow"},
                              {"status", "ACCEPTED"},
                              {"isReservation", true},
                              {"createdAt", UnixMs(At(2024, 6, 1, 11, 0))},
                              {"updatedAt", UnixMs(At(2024, 6, 1, 11, 0))},
                              {"dropWishAt", UnixMs(At(2024, 6, 1, 19, 0, 30))}};
    TOrderList board;
    // The first pass creates the order and the second finds it on the board already, so both ways
    // of filling a record are covered.
    for (int read = 0; read < 2; ++read) {
        AnswerNext("orders", json::array({reservation}));
        ASSERT_EQ(ReadBoard(board).Completions, 1);
        ASSERT_EQ(board.Count(), 1);
        EXPECT_DOUBLE_EQ(board[0]->GetOrderProceedAt(), At(2024, 6, 1, 18, 0)) << read;
    }
}

// A board read answered after a later change of an order (an accept answered first) does not
// take the order back: the order keeps the state the server stamped later.
TEST_F(OrderListReadsTest, ABoardReadOfAnEarlierStateLeavesALaterOne)
{
    TOrderList board;
    ASSERT_EQ(ReadBoard(board).Completions, 1);
    // Taken before the accept, so order 5001 is still CREATED in it and carries its older update
    // stamp.
    const json before = Server->Control("orders");
    TOrder *order = board.GetOrder(5001);
    ASSERT_NE(order, nullptr);
    TProbe accept;
    order->AcceptOrderAsync(kStoreId, 5001, At(2030, 1, 1, 12, 40), accept.OnCompleted(),
                            accept.OnError());
    ASSERT_TRUE(accept.Wait());
    ASSERT_EQ(order->GetStatus(), TOrdersStatus::osAccepted);

    // The board's reply was made before the accept.
    json reply = json::array();
    for (const json &row : before) {
        if (row["status"] == "CREATED" || row["status"] == "ACCEPTED"
            || row["status"] == "PREPARED")
            reply.push_back(row);
    }
    AnswerNext("orders", reply);
    // A row that is out of date is not an error: the read completes, 5001 keeps its accepted state
    // and the other orders are read as usual.
    EXPECT_EQ(ReadBoard(board).Completions, 1);
    EXPECT_EQ(board.GetOrder(5001), order);
    EXPECT_EQ(order->GetStatus(), TOrdersStatus::osAccepted);
    EXPECT_EQ(board.GetOrder(5002)->GetStatus(), TOrdersStatus::osCreated);
}

TEST_F(OrderListReadsTest, OrdersWithRiderMessagesAndStatusCounts)
{
    TOrderList list;
    TProbe probe;
    list.OrdersIncludeDeliveryMessageAsync(kStoreId, probe.OnCompleted(), probe.OnError());
    ASSERT_TRUE(probe.Wait());
    EXPECT_EQ(OnlyVariablesText("ordersIncludeDeliveryMessage"),
              R"({"conditions":{"storeId":101}})");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->GetOrderId(), 5005);

    TProbe counts;
    // The counts list belongs to the order list but is read on its own. The request asked for
    // FINISHED, and CANCELED is sent along with it.
    list.StatusesCountList().ReadOrderStatusesCountAsync(
        kStoreId, {TOrdersStatus::osFinished}, At(2020, 1, 1, 0, 0), At(2040, 1, 1, 0, 0),
        TDeliveriesDeliveryType::ddtNone, TPaymentType::pytNone, counts.OnCompleted(),
        counts.OnError());
    ASSERT_TRUE(counts.Wait());
    EXPECT_EQ(
        OnlyVariablesText("orderStatusesCount"),
        R"({"conditions":{"storeId":101,"orderStatus":["FINISHED","CANCELED"],"createdAt":{"startAt":)"
            + std::to_string(UnixMs(At(2020, 1, 1, 0, 0))) + R"(,"endAt":)"
            + std::to_string(UnixMs(At(2040, 1, 1, 0, 0))) + "}}}");
    EXPECT_EQ(list.StatusesCountList().GetFiltterCount(TOrdersStatus::osFinished), 1);
    EXPECT_EQ(list.StatusesCountList().GetFiltterCount(TOrdersStatus::osCanceled), 1);
    // The revenue spans both statuses, 19000 + 13000 = 32000, and is not limited to the finished
    // orders.
    EXPECT_EQ(list.StatusesCountList().TotalRevenue(), 19000 + 13000);
    EXPECT_EQ(list.Count(), 1); // the counts leave the orders alone
}

} // namespace
