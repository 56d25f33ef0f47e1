// The user's account operations against the stand-in: each one once as the server accepts it
// and once as it refuses it.

#include "support/AccountsTestSupport.h"

#include "UEncryptionUtils.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UTermsAndPolicies.h"
#include "UUserTermsAgreements.h"
#include "UUsers.h"

#include <gtest/gtest.h>

namespace {
using json = nlohmann::ordered_json;

// The variables of the last GraphQL request the stand-in received.
json LastVariables(TTestServer &AServer)
{
    // The filter on the path keeps requests to other paths out, and the last entry of what remains
    // is taken as the newest.
    const auto requests = AServer.Control("requests", {{"path", "/graphql"}});
    // Calling back() on an empty array is undefined. A null value lets the caller index it by name
    // and get null again, so the comparison fails as an ordinary expectation.
    if (requests.empty())
        return json();
    // The request body is recorded as text inside the JSON record, so it is parsed a second time
    // before its "variables" can be reached.
    return json::parse(requests.back()["body"].get<std::string>())["variables"];
}

} // namespace

// Follows the new digest through three places: the request sent, the password the user object
// holds afterwards, and a fresh sign-in.
TEST_F(AccountsTest, ChangingThePasswordSignsOutLocallyAndTheNewDigestSignsIn)
{
    SignIn();
    TUser *user = CurrentUser();
    // The user object works with the digest, not the typed password. The same string is sent,
    // stored and used to sign in, so the test computes it once.
    const QString newDigest =
        EncryptionUtil().GetSha256Hash(QStringLiteral("new-pass5678!"), TTextEncoding::teAnsi);
    auto outcome = std::make_shared<TOutcome>();
    user->ChangePasswordAsync(kFixtureLoginId, newDigest, user->GetAccessToken(),
                              outcome->OnCompleted(), outcome->OnError());
    // The call returns before its reply is in, so the outcome means nothing until Wait succeeds.
    // ASSERT ends the test here, which keeps the later lines from judging an unfinished operation.
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    EXPECT_EQ(outcome->Sender, user);
    EXPECT_EQ(LastVariables(*Server)["newPassword"], newDigest.toStdString());
    EXPECT_FALSE(user->LoggedIn());
    // Being signed out and having an expired refresh token are separate states: a password change
    // brings about the first without the second.
    EXPECT_FALSE(user->RefreshTokenExpired());
    EXPECT_EQ(user->GetPassword(), newDigest);
    EXPECT_EQ(user->GetName(), QStringLiteral("김달베"));

    QString content;
    // The two attempts belong together: the old digest failing shows that the server replaced it,
    // and the new one succeeding shows that it stored what was sent.
    EXPECT_FALSE(user->LogIn(kFixtureLoginId, kFixturePasswordDigest, content));
    EXPECT_TRUE(user->LogIn(kFixtureLoginId, newDigest, content)) << content.toStdString();
}

TEST_F(AccountsTest, AChangeOfPasswordTheServerRefusesLeavesTheSessionAsItWas)
{
    SignIn();
    TUser *user = CurrentUser();
    auto outcome = std::make_shared<TOutcome>();
    // The unknown login id brings about the refusal. The digest "0123" differs from the fixture's,
    // so the password check at the end would notice if it had been taken over.
    user->ChangePasswordAsync(QStringLiteral("nobody"), QStringLiteral("0123"),
                              user->GetAccessToken(), outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Failed);
    EXPECT_TRUE(outcome->Errors.HasCode(QStringLiteral("NOT_FOUND_RESOURCE")));
    EXPECT_TRUE(user->LoggedIn());
    EXPECT_EQ(user->GetLoginId(), kFixtureLoginId);
    EXPECT_EQ(user->GetPassword(), kFixturePasswordDigest);
}

TEST_F(AccountsTest, AChangedPasswordWhoseReplyCannotBeReadGoesToTheErrorCallback)
{
    SignIn();
    TUser *user = CurrentUser();
    // The reply is valid JSON with status 200 and no "errors", but "changePassword" holds plain
    // text. Neither the status nor the JSON parser can reject it, so the failure has to come from
    // reading the result.
    const QString reply = QStringLiteral(R"({"data":{"changePassword":"done"}})");
    Server->Control(
        "fail",
        {{"status", 200}, {"operationName", "changePassword"}, {"body", reply.toStdString()}});
    auto outcome = std::make_shared<TOutcome>();
    user->ChangePasswordAsync(kFixtureLoginId, QStringLiteral("ab12"), user->GetAccessToken(),
                              outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    EXPECT_FALSE(outcome->Completed);
    ASSERT_TRUE(outcome->Failed);
    EXPECT_EQ(outcome->Sender, user);
    // The error text has to carry the server's answer, here recognised by its word "done", so that
    // an unreadable reply can be diagnosed.
    EXPECT_TRUE(outcome->Content.contains(QStringLiteral("done")))
        << outcome->Content.toStdString();
    // The refused reply left the user as it was (still signed in, its tokens kept); the new
    // password was not taken over.
    EXPECT_TRUE(user->LoggedIn());
    EXPECT_FALSE(user->GetAccessToken().isEmpty());
    EXPECT_NE(user->GetPassword(), QStringLiteral("ab12"));
}

// The refusal comes first because it needs a signed-in user to show that the session is kept; the
// accepted skip then ends that same session.
TEST_F(AccountsTest, SkippingThePasswordChangeSignsOutLocallyAndARefusalDoesNot)
{
    SignIn();
    TUser *user = CurrentUser();

    auto refused = std::make_shared<TOutcome>();
    user->SkipChangePasswordAsync(QStringLiteral("nobody"), refused->OnCompleted(),
                                  refused->OnError());
    ASSERT_TRUE(Wait(refused));
    ASSERT_TRUE(refused->Failed);
    EXPECT_TRUE(refused->Errors.HasCode(QStringLiteral("NOT_FOUND_RESOURCE")));
    EXPECT_TRUE(user->LoggedIn());

    auto outcome = std::make_shared<TOutcome>();
    user->SkipChangePasswordAsync(kFixtureLoginId, outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    // The login id travels one level down, under "conditions", unlike the password change, whose
    // "newPassword" is a direct variable.
    EXPECT_EQ(LastVariables(*Server)["conditions"]["loginId"], kFixtureLoginId.toStdString());
    EXPECT_FALSE(user->LoggedIn());
    EXPECT_FALSE(user->GetIsPasswordChangeRequired());
}

// The skip's reply is the user's own record: what it does not carry (the digest, the store links,
// the store worked for) stays as the session had it, for the sign-in again that follows.
TEST_F(AccountsTest, ASkippedPasswordChangeKeepsWhatItsReplyDoesNotCarry)
{
    SignIn();
    TUser *user = CurrentUser();
    // First() below needs at least one link, so the test stops here if the sign-in brought none.
    ASSERT_GT(user->StoreUserList().Count(), 0);
    const int storeId = user->StoreUserList().First()->GetStoreId();
    // A current store is chosen from the user's own links so that there is something to lose when
    // the reply is read in. The link count and user id are noted before the request for the same
    // reason.
    user->SetCurrentStore(user->StoreUserList().GetStore(storeId));
    ASSERT_NE(user->CurrentStore(), nullptr);
    const int links = user->StoreUserList().Count();
    const qint64 userId = user->GetUserId();

    auto outcome = std::make_shared<TOutcome>();
    user->SkipChangePasswordAsync(kFixtureLoginId, outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    EXPECT_FALSE(user->LoggedIn());
    EXPECT_EQ(user->GetUserId(), userId);
    EXPECT_EQ(user->GetLoginId(), kFixtureLoginId);
    EXPECT_EQ(user->GetPassword(), kFixturePasswordDigest);
    EXPECT_EQ(user->GetName(), QStringLiteral("김달베"));
    EXPECT_EQ(user->StoreUserList().Count(), links);
    // Checked for null before its id is read. The id is compared rather than the pointer, so the
    // test does not demand that the store object itself stays the same.
    ASSERT_NE(user->CurrentStore(), nullptr);
    EXPECT_EQ(user->CurrentStore()->GetStoreId(), storeId);
}

TEST_F(AccountsTest, ALinkToAStoreIsRequestedAndAnUnknownStoreIsRefused)
{
    SignIn();
    TUser *user = CurrentUser();

    auto refused = std::make_shared<TOutcome>();
    user->CreateStoreUserAsync(999, refused->OnCompleted(), refused->OnError());
    ASSERT_TRUE(Wait(refused));
    ASSERT_TRUE(refused->Failed);
    EXPECT_TRUE(refused->Errors.HasCode(QStringLiteral("NOT_FOUND_RESOURCE")));

    // A store the user has no link to yet.
    auto stores = Server->Control("data")["stores"];
    // Copying an existing store and changing just its id gives a complete record without naming
    // its other fields. The list is then seeded as a whole, with the earlier stores still in it.
    auto unlinked = stores.back();
    unlinked["storeId"] = 104;
    stores.push_back(unlinked);
    Server->Control("seed", {{"stores", stores}});
    // Taken after the seeding and right before the request, so that a difference in the links
    // comes from the request alone.
    const auto before = Server->Control("data")["storeUsers"];
    auto outcome = std::make_shared<TOutcome>();
    user->CreateStoreUserAsync(104, outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    EXPECT_EQ(LastVariables(*Server)["storeId"], 104);
    const auto after = Server->Control("data")["storeUsers"];
    // One more link than before means that back() below is the new one; without this check an
    // older link could be examined instead.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back()["storeId"], 104);
    // The request does not produce a finished link: it starts in the state "CREATED".
    EXPECT_EQ(after.back()["status"], "CREATED");
}

TEST_F(AccountsTest, UpdatingTheUserReadsTheServersRecordBackAndWithoutASessionIsRefused)
{
    SignIn();
    TUser *user = CurrentUser();
    // The local name now differs from the server's, so finding the server's name after the update
    // proves that the reply was read into the user.
    user->SetName(QStringLiteral("changed here only"));
    auto outcome = std::make_shared<TOutcome>();
    user->UpdateAsync(outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    EXPECT_EQ(outcome->Sender, user);
    EXPECT_EQ(user->GetName(), QStringLiteral("김달베"));
    EXPECT_FALSE(user->Edited());

    // Signed out, the access token is gone: the client refuses before anything is sent.
    ASSERT_TRUE(user->ForceLogout());
    user->SetName(QStringLiteral("kept"));
    // Counted after the sign-out, so that a request made by signing out cannot be taken for one
    // made by the update. An equal count afterwards shows that nothing was sent.
    const int sent = RequestCount();
    auto refused = std::make_shared<TOutcome>();
    user->UpdateAsync(refused->OnCompleted(), refused->OnError());
    ASSERT_TRUE(Wait(refused));
    ASSERT_TRUE(refused->Failed);
    EXPECT_TRUE(refused->Errors.HasCode(QStringLiteral("REQUEST_FAIL_ACCESSTOKEN_ISNULL")));
    EXPECT_EQ(RequestCount(), sent);
    EXPECT_EQ(user->GetName(), QStringLiteral("kept"));
}

TEST_F(AccountsTest, UpdatedAgreementsReplaceTheUsersListAndARefusalKeepsIt)
{
    SignIn();
    TUser *user = CurrentUser();
    // Marketing must start as not agreed, otherwise the agreement found after the update would
    // prove nothing.
    ASSERT_FALSE(user->userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptMarketing));
    TUserTermsAgreements answers;
    auto marketing = new TUserTermsAgreement();
    marketing->SetTermsAndPolicyType(TTermsAndPolicyType::tptMarketing);
    marketing->SetIsAgree(true);
    answers.AddItem(marketing);
    auto push = new TUserTermsAgreement();
    push->SetTermsAndPolicyType(TTermsAndPolicyType::tptAdvertisement);
    push->SetIsAgree(true);
    // Agreement to advertisements is looked up by response method, so this answer needs one, while
    // the marketing answer is sent without.
    push->SetResponseMethod(TTermsAndPolicyResponseMethod::tprmPush);
    answers.AddItem(push);

    auto outcome = std::make_shared<TOutcome>();
    user->UpdateUserAgreementsAsync(answers, outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    // The answers go out in the order they were added: index 0 is marketing and index 1 is the
    // advertisement answer, whose method is written as "PUSH".
    EXPECT_EQ(LastVariables(*Server)["data"][1]["responseMethod"], "PUSH");
    // The reply is the user's whole list: the answers not sent are kept.
    ASSERT_EQ(user->userTermsAgreements().Count(), 5);
    EXPECT_TRUE(user->userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptTerms));
    EXPECT_TRUE(user->userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptMarketing));
    ASSERT_NE(user->userTermsAgreements().GetAdvertisement(TTermsAndPolicyResponseMethod::tprmPush),
              nullptr);
    // The test never sets a time of checking, so a value other than zero must have come from the
    // server's reply.
    EXPECT_NE(user->userTermsAgreements()
                  .GetAdvertisement(TTermsAndPolicyResponseMethod::tprmPush)
                  ->GetCheckedAt(),
              0.0);

    Server->Control("fail", {{"status", 500}, {"operationName", "updateUserAgreements"}});
    auto refused = std::make_shared<TOutcome>();
    // An empty list of answers is sent on purpose: if the client took over its own request despite
    // the failure, the count would drop from 5 to 0.
    user->UpdateUserAgreementsAsync(TUserTermsAgreements(), refused->OnCompleted(),
                                    refused->OnError());
    ASSERT_TRUE(Wait(refused));
    ASSERT_TRUE(refused->Failed);
    EXPECT_EQ(user->userTermsAgreements().Count(), 5);
}

// ForceLogout has to leave the access token valid on the server, because the same token signs in
// again at the end.
TEST_F(AccountsTest, SignInFromAnAccessTokenReadsTheLinksAndAnUnknownTokenStaysSignedOut)
{
    SignIn();
    TUser *user = CurrentUser();
    const QString token = user->GetAccessToken();
    ASSERT_TRUE(user->ForceLogout());
    // Emptied by hand so that the three links counted at the end can only have been read by the
    // sign-in from the token.
    user->StoreUserList().ClearList();

    EXPECT_FALSE(user->LoginFromAccessToken(QStringLiteral("at-unknown"), {}, {}));
    EXPECT_FALSE(user->LoggedIn());
    // The token handed in is kept even though the sign-in with it failed, so a filled access token
    // alone does not mean a signed-in user; LoggedIn() tells that.
    EXPECT_EQ(user->GetAccessToken(), QStringLiteral("at-unknown"));
    EXPECT_EQ(user->StoreUserList().Count(), 0);

    EXPECT_TRUE(user->LoginFromAccessToken(token, {}, {}));
    EXPECT_TRUE(user->LoggedIn());
    EXPECT_FALSE(user->RefreshTokenExpired());
    EXPECT_EQ(user->GetAccessToken(), token);
    EXPECT_EQ(user->StoreUserList().Count(), 3);
}

TEST_F(AccountsTest, SigningOutAsynchronouslyEmptiesTheTokenAndARefusalKeepsTheSession)
{
    SignIn();
    TUser *user = CurrentUser();
    // The prepared failure is used up by one request: the second sign-out below succeeds without
    // it being cleared.
    Server->Control("fail", {{"status", 500}, {"operationName", "logoutUser"}});
    auto refused = std::make_shared<TOutcome>();
    user->LogOutAsync(refused->OnCompleted(), refused->OnError());
    ASSERT_TRUE(Wait(refused));
    ASSERT_TRUE(refused->Failed);
    EXPECT_TRUE(user->LoggedIn());
    EXPECT_FALSE(user->GetAccessToken().isEmpty());

    auto outcome = std::make_shared<TOutcome>();
    user->LogOutAsync(outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    EXPECT_EQ(outcome->Sender, user);
    EXPECT_FALSE(user->LoggedIn());
    EXPECT_TRUE(user->GetAccessToken().isEmpty());
    // Signing out empties the access token but leaves the refresh token in the user object.
    EXPECT_FALSE(user->GetRefreshToken().isEmpty());
}

TEST_F(AccountsTest, AnAsynchronousRenewalReplacesTheTokenAndARevokedOneEndsTheSession)
{
    SignIn();
    TUser *user = CurrentUser();
    const QString before = user->GetAccessToken();
    auto outcome = std::make_shared<TOutcome>();
    user->GenerateAccessTokenAsync(outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    EXPECT_NE(user->GetAccessToken(), before);
    EXPECT_FALSE(user->GetAccessToken().isEmpty());
    // The token sent is compared with the one held after the reply, so this also shows that a
    // renewal leaves the refresh token unchanged.
    EXPECT_EQ(LastVariables(*Server)["refreshToken"], user->GetRefreshToken().toStdString());

    // The tokens are revoked on the server alone. The client still holds its own, sends it, and
    // learns from the refusal that it has expired.
    Server->Control("revokeRefreshTokens");
    auto refused = std::make_shared<TOutcome>();
    user->GenerateAccessTokenAsync(refused->OnCompleted(), refused->OnError());
    ASSERT_TRUE(Wait(refused));
    ASSERT_TRUE(refused->Failed);
    EXPECT_TRUE(refused->Errors.HasCode(QStringLiteral("NOT_FOUND_RESOURCE")));
    EXPECT_TRUE(user->RefreshTokenExpired());
}

// There is no SignIn() here, so the read has to work without a user or a token.
TEST_F(AccountsTest, TermsAndPoliciesAreReadWithoutASessionAndAFailedReadKeepsTheList)
{
    TTermsAndPolicies terms;
    auto outcome = std::make_shared<TOutcome>();
    terms.ReadTermsAndPoliciesAsync(outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    EXPECT_EQ(outcome->Sender, &terms);
    // Has to stop the test on a wrong count, since the items at index 0 and 3 are read next.
    ASSERT_EQ(terms.Count(), 4);
    EXPECT_EQ(terms[0]->GetTermsAndPolicyType(), TTermsAndPolicyType::tptTerms);
    EXPECT_EQ(terms[0]->GetContents(), QStringLiteral("서비스 이용약관 본문"));
    EXPECT_EQ(terms[3]->GetTermsAndPolicyType(), TTermsAndPolicyType::tptAdvertisement);
    // The newest GraphQL request is the read above. Its header is looked up in lower case, as JSON
    // keys are case-sensitive.
    const auto headers = Server->Control("requests", {{"path", "/graphql"}}).back()["headers"];
    EXPECT_FALSE(headers.contains("authorization"));

    Server->Control("fail", {{"status", 500}, {"operationName", "termsAndPolicies"}});
    auto refused = std::make_shared<TOutcome>();
    terms.ReadTermsAndPoliciesAsync(refused->OnCompleted(), refused->OnError());
    ASSERT_TRUE(Wait(refused));
    ASSERT_TRUE(refused->Failed);
    // A reply with status 500 is recognised by the error's category here, while the refusals in
    // the tests above are recognised by their code.
    EXPECT_EQ(refused->Errors.GetError(0).Category, QStringLiteral("INTERNAL_SERVER_ERROR"));
    EXPECT_EQ(terms.Count(), 4);
}
