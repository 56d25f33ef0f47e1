// A store's links to order platforms: the list's look-ups, and the five operations against the
// stand-in with their reply rules (success in any case, a refusal's reason as the error code, the
// coupling code's expiry truncated to whole milliseconds).

#include "RecordsTestSupport.h"
#include "UJsonUtils.h"
#include "UOrderAgencyStores.h"

#include <gtest/gtest.h>

using namespace records_test;

namespace {

// Exists accepts a link in whatever status, whereas ExistsIntegrated and CountMappingDone want
// DONE: the PAUSED yogiyo_delivery link exists but is not integrated, and halvo_delivery counts 2.
// Part of an id or another letter case does not match.
TEST(OrderAgencyStoreLookups, CompareThePlatformExactlyAndCountOnlyActiveLinks)
{
    TOrderAgencyStoreList links;
    links.FromJson(json::parse(R"([
        {"orderAgencyId": "yogiyo_delivery", "orderAgencyStoreId": "Y-1", "mappingStatus": "PAUSED"},
        {"orderAgencyId": "halvo_delivery", "orderAgencyStoreId": "H-1", "mappingStatus": "DONE"},
        {"orderAgencyId": "halvo_delivery", "orderAgencyStoreId": "H-2", "mappingStatus": "DONE"},
        {"orderAgencyId": "angelsoft", "orderAgencyStoreId": "A-1", "mappingStatus": "SOMETHING_NEW"}
    ])"));
    ASSERT_EQ(links.Count(), 4);
    EXPECT_TRUE(links.Exists(QStringLiteral("yogiyo_delivery")));
    EXPECT_FALSE(links.ExistsIntegrated(QStringLiteral("yogiyo_delivery")));
    EXPECT_TRUE(links.ExistsIntegrated(QStringLiteral("halvo_delivery")));
    EXPECT_EQ(links.CountMappingDone(QStringLiteral("halvo_delivery")), 2);
    EXPECT_FALSE(links.Exists(QStringLiteral("halvo")));
    EXPECT_FALSE(links.Exists(QStringLiteral("HALVO_DELIVERY")));
    // An unknown status reads as none.
    EXPECT_EQ(
        links.GetOrderAgencyStoreByOrderAgencyId(QStringLiteral("angelsoft"))->GetMappingStatus(),
        TAgencyMappingStatus::amsNone);
    // This look-up goes by the platform's store id, the next one by the platform id. Two links
    // share halvo_delivery, and the first in list order is returned, hence index 1 and not 2.
    EXPECT_EQ(links.GetOrderAgencyStore(QStringLiteral("H-2")), links.Items(2));
    EXPECT_EQ(links.GetOrderAgencyStoreByOrderAgencyId(QStringLiteral("halvo_delivery")),
              links.Items(1));
    // No match gives a null pointer, so callers have to test the result before using it.
    EXPECT_EQ(links.GetOrderAgencyStore(QStringLiteral("X")), nullptr);
}

class OrderAgencyStoreOperations : public RecordsServerTest
{
};

// Runs the five operations in turn and compares what each sent with what its record or list holds
// afterwards. The probe must have finished waiting before either is looked at.
TEST_F(OrderAgencyStoreOperations, LinksAreMadeChangedAndSearchedWithTheirVariables)
{
    TOrderAgencyStore relay;
    TProbe made;
    relay.CreateOrderAgencyHalvoDeliveryMappingAsync(kStoreId, made.OnCompleted(), made.OnError());
    ASSERT_TRUE(made.Wait());
    EXPECT_TRUE(made.Completed) << made.FirstCode().toStdString();
    // Only the store id was sent, so the platform id and the status in the record come from the
    // reply.
    EXPECT_EQ(relay.GetOrderAgencyId(), QStringLiteral("halvo_delivery"));
    EXPECT_EQ(relay.GetMappingStatus(), TAgencyMappingStatus::amsDone);
    EXPECT_EQ(VariablesOf("createOrderAgencyHalvoDeliveryMapping").back(),
              json::parse(R"({"data": {"storeId": 101}})"));

    TOrderAgencyStore link;
    TProbe paused;
    // The three ids that select the link travel under conditions and the new status under data.
    // The enum value amsDone is sent as the text DONE.
    link.UpdateStoreMappingStatusToOrderAgencyAsync(
        kStoreId, QStringLiteral("yogiyo_delivery"), QStringLiteral("Y-88"),
        TAgencyMappingStatus::amsDone, paused.OnCompleted(), paused.OnError());
    ASSERT_TRUE(paused.Wait());
    EXPECT_TRUE(paused.Completed);
    EXPECT_EQ(link.GetMappingStatus(), TAgencyMappingStatus::amsDone);
    EXPECT_EQ(VariablesOf("updateStoreMappingStatusToOrderAgency").back(),
              json::parse(R"({"conditions": {"storeId": 101, "orderAgencyId": "yogiyo_delivery",
                              "orderAgencyStoreId": "Y-88"}, "data": {"mappingStatus": "DONE"}})"));

    // A platform store already linked to another store: the reason is the error's code, the
    // record stays as it was.
    TOrderAgencyStore taken;
    TProbe refused;
    taken.RequestOrderAgencyStoreMappingAsync(kStoreId, QStringLiteral("yogiyo_delivery"),
                                              QStringLiteral("Y-90"), QStringLiteral("01012345678"),
                                              TAgencyMappingStatus::amsNone, refused.OnCompleted(),
                                              refused.OnError());
    ASSERT_TRUE(refused.Wait());
    EXPECT_FALSE(refused.Completed);
    EXPECT_EQ(refused.FirstCode(), QStringLiteral("STORE_ALREADY_MAPPED"));
    EXPECT_TRUE(taken.GetOrderAgencyId().isEmpty());
    // The variables are recorded even though the request was refused, and amsNone is sent as the
    // text NONE, not left out.
    EXPECT_EQ(VariablesOf("requestOrderAgencyStoreMapping").back()["data"]["mappingStatus"],
              "NONE");

    TOrderAgencyStoreList found;
    TProbe search;
    found.RequestStoresFromOrderAgencyAsync(
        kStoreId, QStringLiteral("yogiyo_delivery"), QStringLiteral("1234567890"),
        QStringLiteral("달베노 치킨"), search.OnCompleted(), search.OnError());
    ASSERT_TRUE(search.Wait());
    ASSERT_TRUE(search.Completed);
    ASSERT_EQ(found.Count(), 2);
    // Y-90 is the platform store refused above; the search still lists it, with a status that
    // tells the caller it belongs to another store.
    EXPECT_EQ(found.GetOrderAgencyStore(QStringLiteral("Y-90"))->GetMappingStatus(),
              TAgencyMappingStatus::amsAnotherFendixStoreMapped);
    EXPECT_EQ(VariablesOf("requestStoresFromOrderAgency").back()["conditions"]["ownerName"],
              "달베노 치킨");

    TOrderAgencyStore coupling;
    TProbe code;
    coupling.GenerateCouplingCodeAsync(kStoreId, QStringLiteral("halvo_v2"), code.OnCompleted(),
                                       code.OnError());
    ASSERT_TRUE(code.Wait());
    ASSERT_TRUE(code.Completed);
    // Just the length of the code and the presence of an expiry are checked here; the scripted
    // reply in the next test checks exact values.
    EXPECT_EQ(coupling.CouplingCode().size(), 6);
    EXPECT_GT(coupling.ExpiredTime(), 0);
}

// Replies the stand-in is scripted to give: the reply rules on each.
TEST_F(OrderAgencyStoreOperations, RepliesAreReadByTheirRules)
{
    // One scripted reply and the outcome expected of it. Name appears in the failure messages,
    // since the cases share the same checks.
    struct TCase
    {
        const char *Name;
        json Result;
        bool Completed;
        const char *Code; // the first error's code; empty: no error at all
    };
    // The success flag comes as text in upper or lower case and as a real boolean, and has to be
    // understood in each form. The JSON library turns a braced list of pairs that start with a
    // string into an object, so each Result is an object and not an array.
    const TCase cases[] = {
        {"upper-case success",
         {{"isSuccess", "TRUE"},
          {"orderAgencyStore", {{"orderAgencyId", "halvo_delivery"}, {"mappingStatus", "DONE"}}}},
         true,
         ""},
        {"refused without a reason", {{"isSuccess", "false"}, {"reason", nullptr}}, false, ""},
        {"refused with a reason",
         {{"isSuccess", false}, {"reason", "INCORRECT_DATA"}},
         false,
         "INCORRECT_DATA"},
    };
    for (const TCase &c : cases) {
        // The answer is scripted for the next request of this operation, so it has to be set
        // before the call in each turn.
        AnswerNext("createOrderAgencyHalvoDeliveryMapping", c.Result);
        // A new record per case, so that an id found in it can only come from this reply.
        TOrderAgencyStore link;
        TProbe probe;
        link.CreateOrderAgencyHalvoDeliveryMappingAsync(kStoreId, probe.OnCompleted(),
                                                        probe.OnError());
        ASSERT_TRUE(probe.Wait()) << c.Name;
        EXPECT_EQ(probe.Completed, c.Completed) << c.Name;
        // A refusal without a reason still ends in the error callback, but with an empty error
        // list. Callers therefore cannot count on a first error being there.
        if (*c.Code == '\0')
            EXPECT_EQ(probe.Errors.Count(), 0) << c.Name;
        else
            EXPECT_EQ(probe.FirstCode(), QLatin1String(c.Code)) << c.Name;
        // The record is filled exactly when the operation completed: a refused one leaves the
        // platform id empty.
        EXPECT_EQ(link.GetOrderAgencyId().isEmpty(), !c.Completed) << c.Name;
    }

    // The expiry: a fraction of a millisecond is dropped before the conversion.
    AnswerNext("generateCouplingCode",
               {{"couplingCode", "482913"}, {"expiredTime", "1765800000123.9"}});
    TOrderAgencyStore coupling;
    TProbe code;
    coupling.GenerateCouplingCodeAsync(kStoreId, QStringLiteral("angelsoft"), code.OnCompleted(),
                                       code.OnError());
    ASSERT_TRUE(code.Wait());
    ASSERT_TRUE(code.Completed);
    EXPECT_EQ(coupling.CouplingCode(), QStringLiteral("482913"));
    // The expiry arrives as the text 1765800000123.9 and is turned back into milliseconds for the
    // comparison. The expected value ends in 123; rounding would give 124, far outside the
    // tolerance of this check.
    EXPECT_DOUBLE_EQ(DateTimeToUnixMs(coupling.ExpiredTime()), 1765800000123.0);

    // Without a code: an error, nothing kept.
    AnswerNext("generateCouplingCode", {{"couplingCode", nullptr}, {"expiredTime", nullptr}});
    // The scripted reply arrives normally but its code is null, and that alone makes the operation
    // end as an error.
    TOrderAgencyStore none;
    TProbe missing;
    none.GenerateCouplingCodeAsync(kStoreId, QStringLiteral("angelsoft"), missing.OnCompleted(),
                                   missing.OnError());
    ASSERT_TRUE(missing.Wait());
    EXPECT_FALSE(missing.Completed);
    EXPECT_TRUE(none.CouplingCode().isEmpty());
    // A lower bound, because the log also covers the earlier requests of this test, among them the
    // refused ones.
    EXPECT_GE(Logs->Logger().Count(QStringLiteral("GQL_REQUEST_ERROR")), 1);
}

} // namespace
