/*
 * Checks the user-side account records purely in memory: store links and their order, terms
 * agreements, and the user with its current store. Records are filled from JSON text and then
 * examined through their getters or written back with ToJson, so no server or event loop is
 * involved. Link supplies the store-link JSON for the tests of links and of the current store.
 */
#include "UStoreUsers.h"
#include "UUsers.h"

#include <gtest/gtest.h>

namespace {

QString Link(int AStoreId, const char *AStatus, const char *AStoreStatus = "APPROVED",
             double AUpdatedAt = 0)
{
    // Both %1 markers take the store id in one call, and the two-argument call then fills %2 and
    // %3 together. Format 'f' with precision 0 writes the time as a whole number, never with an
    // exponent.
    return QStringLiteral(
               R"({"userId":1,"storeId":%1,"status":"%2","store":{"storeId":%1,"status":"%3","updatedAt":%4}})")
        .arg(AStoreId)
        .arg(QLatin1String(AStatus), QLatin1String(AStoreStatus))
        .arg(AUpdatedAt, 0, 'f', 0);
}

// Iterating the list passes over hidden links, so this can return fewer ids than RawCount reports.
std::vector<int> VisibleIds(const TStoreUserList &AList)
{
    std::vector<int> ids;
    for (const TStoreUser *link : AList)
        ids.push_back(link->GetStoreId());
    return ids;
}

} // namespace

TEST(StoreUserList, SortByStatusOrdersApprovedCreatedRejectedThenEndedStores)
{
    struct TCase
    {
        const char *Name;
        QStringList Links;
        std::vector<int> Expected;
    };
    // In the first case links 1 and 3 share a status and keep their order. In the second, ended
    // stores follow the open one by descending updatedAt: 3 (2000) before 1 (1000). In the third,
    // the lower-case "approved" counts as unknown, as does the empty status.
    const TCase cases[] = {
        {"statuses",
         {Link(1, "APPROVED"), Link(2, "CREATED"), Link(3, "APPROVED"), Link(4, "REJECTED")},
         {1, 3, 2, 4}},
        {"ended stores last, newest first",
         {Link(1, "APPROVED", "END", 1000), Link(2, "APPROVED"), Link(3, "APPROVED", "END", 2000)},
         {2, 3, 1}},
        {"unknown status hidden", {Link(1, ""), Link(2, "approved"), Link(3, "CREATED")}, {3}},
    };
    for (const auto &c : cases) {
        TStoreUserList list;
        ASSERT_TRUE(list.FromJsonString(QLatin1Char('[') + c.Links.join(QLatin1Char(','))
                                        + QLatin1Char(']')));
        const int raw = list.RawCount();
        list.SortByStatus();
        EXPECT_EQ(VisibleIds(list), c.Expected) << c.Name;
        // Sorting may hide links but must not add any.
        EXPECT_LE(list.RawCount(), raw) << c.Name;
    }
}

// A link without its "store" member is refused even though its own id and status are readable.
// Clear brings back the same default status, susCreated, that a new link has.
TEST(StoreUser, ALinkNeedsItsStoreAndNeverWritesItsTimes)
{
    TStoreUser link;
    EXPECT_EQ(link.GetStatus(), TStoreUsersStatus::susCreated);
    EXPECT_FALSE(link.FromJsonString(QStringLiteral(R"({"storeId":1,"status":"APPROVED"})")));
    ASSERT_TRUE(link.FromJsonString(Link(5, "APPROVED")));
    const auto json = link.ToJson();
    EXPECT_FALSE(json.contains("createdAt"));
    EXPECT_FALSE(json.contains("updatedAt"));
    EXPECT_EQ(json["store"]["storeId"], 5);
    link.Clear();
    EXPECT_EQ(link.GetStatus(), TStoreUsersStatus::susCreated);
}

// Two ADVERTISEMENT records differ only by response method, so that type is looked up by method:
// PUSH finds the refusal, SMS the consent. A null method reads as tprmNone and is left out on
// writing, and checkedAt is not written either. In an empty list nothing counts as agreed.
TEST(UserTermsAgreements, LookUpsAndTheResponseMethod)
{
    TUserTermsAgreements list;
    EXPECT_FALSE(list.GetIsAgreed(TTermsAndPolicyType::tptMarketing));
    ASSERT_TRUE(list.FromJsonString(QStringLiteral(
        R"([{"termsAndPolicyType":"ADVERTISEMENT","isAgree":true,"responseMethod":"SMS","checkedAt":1},)"
        R"({"termsAndPolicyType":"ADVERTISEMENT","isAgree":false,"responseMethod":"PUSH"},)"
        R"({"termsAndPolicyType":"TERMS","isAgree":true,"responseMethod":null}])")));
    ASSERT_NE(list.GetAdvertisement(TTermsAndPolicyResponseMethod::tprmPush), nullptr);
    EXPECT_FALSE(list.GetAdvertisement(TTermsAndPolicyResponseMethod::tprmPush)->GetIsAgree());
    EXPECT_TRUE(list.GetIsAgreed(TTermsAndPolicyType::tptTerms));
    EXPECT_EQ(list.GetAgreement(TTermsAndPolicyType::tptTerms)->ResponseMethod(),
              TTermsAndPolicyResponseMethod::tprmNone);
    EXPECT_EQ(list.GetAgreement(TTermsAndPolicyType::tptTerms)->ToJson().dump(),
              R"({"termsAndPolicyType":"TERMS","isAgree":true})");
    EXPECT_EQ(list.GetAdvertisement(TTermsAndPolicyResponseMethod::tprmSms)->ToJson().dump(),
              R"({"termsAndPolicyType":"ADVERTISEMENT","isAgree":true,"responseMethod":"SMS"})");
}

TEST(User, JsonShapesAndTheCurrentStoreRules)
{
    TUser user;
    ASSERT_TRUE(user.FromJsonString(QStringLiteral(
        R"({"userId":9,"loginId":"kim","password":"digest","accessToken":"a","refreshToken":"r",)"
        R"("isPasswordChangeRequired":false,"createdAt":1,"userTermsAgreements":[{"termsAndPolicyType":"TERMS","isAgree":true}]})")));
    const auto json = user.ToJson();
    EXPECT_FALSE(json.contains("password"));
    EXPECT_FALSE(json.contains("refreshToken"));
    EXPECT_EQ(json["userTermsAgreements"].size(), 1u);
    // back() gives the last value and the step back from end() its key; together they pin userId
    // as the final member.
    const auto full = user.ToFullJson();
    EXPECT_EQ(full.back(), 9);
    EXPECT_EQ(std::prev(full.end()).key(), "userId");

    // A renewal reply carries no agreements: the user's stay (the invitation to agree to
    // advertising reads them). A reply that carries them replaces them.
    ASSERT_TRUE(user.FromJsonString(QStringLiteral(R"({"accessToken":"b"})")));
    EXPECT_EQ(user.userTermsAgreements().Count(), 1);
    EXPECT_TRUE(user.userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptTerms));
    EXPECT_EQ(user.GetLoginId(), QStringLiteral("kim"));
    ASSERT_TRUE(user.FromJsonString(QStringLiteral(R"({"userTermsAgreements":[]})")));
    EXPECT_EQ(user.userTermsAgreements().Count(), 0);

    EXPECT_EQ(user.CurrentStore(), nullptr);
    EXPECT_EQ(user.CurrentStoreUser(), nullptr);
    ASSERT_TRUE(user.StoreUserList().FromJsonString(QLatin1Char('[') + Link(5, "APPROVED")
                                                    + QLatin1Char(']')));
    // Store 6 is not among the user's links, so choosing it leaves the user without a current
    // store.
    TStore unlinked;
    ASSERT_TRUE(unlinked.FromJsonString(QStringLiteral(R"({"storeId":6,"name":"x"})")));
    user.SetCurrentStore(&unlinked);
    EXPECT_EQ(user.CurrentStore(), nullptr);
    user.SetCurrentStore(user.StoreUserList().GetStore(5));
    ASSERT_NE(user.CurrentStore(), nullptr);
    TStore *held = user.CurrentStore();
    EXPECT_EQ(held->GetStoreId(), 5);
    // Compares addresses: the current link is the list's own element, not a copy of it.
    EXPECT_EQ(user.CurrentStoreUser(), user.StoreUserList()[0]);
    user.SetCurrentStore(nullptr);
    EXPECT_EQ(user.CurrentStore(), nullptr);
}
