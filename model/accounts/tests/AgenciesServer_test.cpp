/*
 * Checks how the order and delivery agency lists are read from a test server and completed by the
 * table built into the program. Initialize reads and then merges, while the plain reads, blocking
 * or asynchronous, fill the list and leave the merge out. A test prepares a failure or a special
 * reply for an operation before it starts the read. TProbe records which callback came, how often
 * and from which sender.
 */
#include "OrderAgencyIds.h"
#include "RecordsTestSupport.h"
#include "UDeliveryAgencies.h"
#include "UOrderAgencies.h"

#include <gtest/gtest.h>

using namespace records_test;

namespace {

// Adds nothing to its base class; it gives these tests a suite name of their own.
class AgenciesServerTest : public RecordsServerTest
{
};

// The server's order channels (fixtures/agencies) followed by the shipped table's other ones.
const QStringList kMergedOrderIds{"marvento",     "halvo_delivery", "yogiyo_delivery", "pos_nova",
                                  "halvo_v2",     "angelsoft",      "nhnpayco",        "self",
                                  "marvento_hub", "imtsoft",        "unknown"};

// The server sends 7 agencies and the table has 9, of which 5 are the same, so 11 remain: the
// server's 7 in their order, then self, marvento_hub, imtsoft and unknown.
TEST_F(AgenciesServerTest, InitializeMergesTheServerListWithTheLocalTable)
{
    TOrderAgencyList list;
    EXPECT_TRUE(list.Initialize());
    EXPECT_TRUE(list.Initialized());
    EXPECT_EQ(OrderIds(list), kMergedOrderIds);
    // The merge works on local data, so one Initialize sends one request.
    EXPECT_EQ(VariablesOf("orderAgencies").size(), 1U);

    const TOrderAgency *marvento = list.GetOrderAgency(QStringLiteral("marvento"));
    EXPECT_EQ(marvento->GetOrderAgencyPhone(), QStringLiteral("1588-0001"))
        << "the empty phone is filled";
    EXPECT_EQ(marvento->GetOrderAgencyRejectTime(), 8);
    EXPECT_EQ(list.GetOrderAgency(QStringLiteral("halvo_delivery"))->GetOrderAgencyPhone(),
              QStringLiteral("1600-1111"));
    EXPECT_EQ(list.GetOrderAgency(QStringLiteral("yogiyo_delivery"))->GetOrderAgencyRejectTime(),
              5);

    // pos_nova is known to the server alone: it keeps the server's name and shows the unknown
    // logo.
    const TOrderAgency *nova = list.GetOrderAgency(QStringLiteral("pos_nova"));
    EXPECT_EQ(nova->AgencyName(), QStringLiteral("Nova POS"));
    EXPECT_EQ(list.LogoImages().ImagePath(nova->ImageIndex(), 2),
              QStringLiteral(":/images/logo_order_unknown_2x.png"));
    EXPECT_EQ(list.LogoImages().ImagePath(marvento->ImageIndex(), 3),
              QStringLiteral(":/images/logo_order_marvento_3x.png"));
    EXPECT_EQ(list.GetOrderAgency(QStringLiteral("nobody"))->GetOrderAgencyId(),
              QStringLiteral("unknown"));

    // Again: each agency once, logos rebuilt.
    EXPECT_TRUE(list.Initialize());
    EXPECT_EQ(OrderIds(list), kMergedOrderIds);
    // Logos left over from the first call would make this count larger than the list.
    EXPECT_EQ(list.LogoImages().Count(), list.Count());
}

// Initialize returns false when the read fails but still merges, so the list can be used without a
// server. The 9 agencies then stand in the table's own order, with self second, and not in the
// order of a merged list.
TEST_F(AgenciesServerTest, FailedReadLeavesTheLocalTableAlone)
{
    FailNext("orderAgencies");
    TOrderAgencyList list;
    EXPECT_FALSE(list.Initialize());
    EXPECT_FALSE(list.Initialized());
    EXPECT_EQ(OrderIds(list),
              (QStringList{"marvento", "self", "marvento_hub", "halvo_delivery", "halvo_v2",
                           "yogiyo_delivery", "angelsoft", "imtsoft", "unknown"}));
    EXPECT_EQ(list.LogoImages().Count(), list.Count());

    FailNext("deliveryAgencies");
    TDeliveryAgencyList deliveries;
    EXPECT_FALSE(deliveries.Initialize());
    // Guards the indexed reads below. The delivery table alone has 5 agencies.
    ASSERT_EQ(deliveries.Count(), 5);
    EXPECT_EQ(deliveries[0]->GetDeliveryAgencyId(), QStringLiteral("marvento"));
    EXPECT_EQ(deliveries[1]->GetDeliveryAgencyId(), QStringLiteral("sennit"));
    EXPECT_EQ(deliveries[2]->GetDeliveryAgencyId(), QStringLiteral("qorvan"));
}

// Three agencies from the server are followed by the three it did not send. rapidgo, which the
// table lacks, keeps its third place ahead of qorvan.
TEST_F(AgenciesServerTest, DeliveryListKeepsTheServerOrderThenTheTable)
{
    TDeliveryAgencyList list;
    EXPECT_TRUE(list.Initialize());
    QStringList ids;
    for (const TDeliveryAgency *agency : list)
        ids << agency->GetDeliveryAgencyId();
    EXPECT_EQ(ids, (QStringList{"marvento", "sennit", "rapidgo", "qorvan", "self", "unknown"}));
    // A null phone reads as none; the demo store's agencies each have their customer centre.
    EXPECT_TRUE(
        list.GetDeliveryAgency(QStringLiteral("rapidgo"))->GetDeliveryAgencyPhone().isEmpty());
    EXPECT_EQ(list.GetDeliveryAgency(QStringLiteral("sennit"))->GetDeliveryAgencyPhone(),
              QStringLiteral("1600-0202"));
    EXPECT_TRUE(list.GetDeliveryAgency(QStringLiteral("marvento"))->GetIsReservationPossible());
    EXPECT_EQ(list.GetDeliveryAgency(QStringLiteral("rapidgo"))->AgencyName(),
              QStringLiteral("RapidGo"));
}

// A plain read reports its result twice, by return value and by callback, and the two have to
// agree.
TEST_F(AgenciesServerTest, ReadCallsExactlyOneCallback)
{
    TOrderAgencyList list;
    TProbe probe;
    EXPECT_TRUE(list.ReadOrderAgencies(probe.OnCompleted(), probe.OnError()));
    EXPECT_EQ(probe.Calls, 1);
    EXPECT_TRUE(probe.Completed);
    EXPECT_EQ(probe.Sender, &list);
    EXPECT_TRUE(list.Loaded());
    EXPECT_EQ(list.Count(), 7) << "no local merge";

    // A second probe keeps the counts apart, so the failed read cannot hide behind the first one's
    // completion.
    TProbe failed;
    FailNext("orderAgencies");
    EXPECT_FALSE(list.ReadOrderAgencies(failed.OnCompleted(), failed.OnError()));
    EXPECT_EQ(failed.Calls, 1);
    EXPECT_FALSE(failed.Completed);
}

TEST_F(AgenciesServerTest, UnreadableReplyIsReportedAsClientException)
{
    // Remembers where the log ends, so that the text check further down sees entries of this read
    // alone.
    const std::size_t since = LogCount();
    // An object stands where the list is expected. The transport succeeds and the failure arises
    // while the reply is read, so its code is CLIENT_EXCEPTION.
    AnswerNext("orderAgencies", json{{"not", "a list"}});
    TOrderAgencyList list;
    TProbe probe;
    EXPECT_FALSE(list.ReadOrderAgencies(probe.OnCompleted(), probe.OnError()));
    EXPECT_EQ(probe.Calls, 1);
    EXPECT_FALSE(probe.Completed);
    EXPECT_EQ(probe.FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_FALSE(list.Loaded());
    EXPECT_TRUE(LogTextSince(since).contains(QStringLiteral(
        "MODEL_GQL_ERROR Exception occured at TOrderAgencyList.ReadOrderAgencies : ")))
        << LogTextSince(since).toStdString();

    // Through Initialize the same kind of reply gives false, yet the table is merged as after a
    // failed request.
    AnswerNext("deliveryAgencies", json{{"not", "a list"}});
    TDeliveryAgencyList deliveries;
    EXPECT_FALSE(deliveries.Initialize());
    EXPECT_EQ(deliveries.Count(), 5) << "the local table completes the catalogue";
}

// In contrast to ReadOrderAgencies, which sets Loaded, the asynchronous delivery read leaves it
// false even after success.
TEST_F(AgenciesServerTest, AsyncReadDoesNotMergeOrSetLoaded)
{
    TDeliveryAgencyList list;
    TProbe probe;
    list.ReadAsync(probe.OnCompleted(), probe.OnError());
    // The reply arrives later, so nothing about the list may be checked before Wait returns.
    ASSERT_TRUE(probe.Wait());
    EXPECT_TRUE(probe.Completed);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.Loaded());
    // Logos are built by the merge, so a plain read leaves the image list empty.
    EXPECT_EQ(list.LogoImages().Count(), 0);

    TOrderAgencyList orders;
    TProbe orderProbe;
    orders.ReadOrderAgenciesAsync(orderProbe.OnCompleted(), orderProbe.OnError());
    ASSERT_TRUE(orderProbe.Wait());
    EXPECT_TRUE(orderProbe.Completed);
    EXPECT_EQ(orders.Count(), 7);
}

} // namespace
