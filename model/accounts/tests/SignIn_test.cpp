/*
 * Runs the account classes against a local test server: signing in and out, renewing an expired
 * token, registering, and keeping secrets out of the log. A test first puts the server into a
 * state through Server->Control, then starts a call on the current user or on a record, and waits
 * on a TOutcome that holds what the completion or error callback received. Some calls block
 * instead and report through a bool and a content text. Results are then compared on several
 * sides: the user's tokens and state, the messages counted at the main window, the requests the
 * server saw, and the log. The order matters, since a server state set too late would miss the
 * request it is meant for.
 */
#include "support/AccountsTestSupport.h"

#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
using json = nlohmann::ordered_json;
}

TEST_F(AccountsTest, SignInWithAPasswordDigestReadsTheStoreLinksAndTheCurrentStore)
{
    QString content;
    TUser *user = CurrentUser();
    // The digest takes the place of the password here, and GetPassword gives back the same digest
    // afterwards. The reply's content is printed only if the sign-in fails.
    ASSERT_TRUE(user->LogIn(kFixtureLoginId, kFixturePasswordDigest, content))
        << content.toStdString();
    EXPECT_TRUE(user->LoggedIn());
    EXPECT_EQ(user->GetUserId(), 1);
    EXPECT_EQ(user->GetLoginId(), kFixtureLoginId);
    EXPECT_EQ(user->GetPassword(), kFixturePasswordDigest);
    EXPECT_FALSE(user->GetAccessToken().isEmpty());
    EXPECT_FALSE(user->GetRefreshToken().isEmpty());
    EXPECT_EQ(user->userTermsAgreements().Count(), 5);
    EXPECT_TRUE(user->userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptTerms));
    EXPECT_FALSE(user->userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptMarketing));

    // Approved links of running stores first, then created ones, links to ended stores last.
    TStoreUserList &links = user->StoreUserList();
    // An ASSERT, because the indexed reads below need three entries.
    ASSERT_EQ(links.Count(), 3);
    EXPECT_EQ(links[0]->GetStoreId(), 101);
    EXPECT_EQ(links[1]->GetStoreId(), 102);
    EXPECT_EQ(links[2]->GetStoreId(), 103);

    // Signing in fills the links; the test then picks the current store itself. CurrentStore and
    // CurrentStoreUser are both expected to follow from this one call, so it has to come before
    // they are checked.
    user->SetCurrentStore(links.GetStore(101));
    ASSERT_NE(user->CurrentStore(), nullptr);
    ASSERT_NE(user->CurrentStoreUser(), nullptr);
    EXPECT_EQ(user->CurrentStoreUser()->GetStatus(), TStoreUsersStatus::susApproved);

    auto outcome = std::make_shared<TOutcome>();
    TStore *store = user->CurrentStore();
    // The record reads into itself and passes itself as the sender, so the values checked below
    // are on the same object that the user holds as current store.
    store->ReadStoreAsync(101, outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    EXPECT_EQ(outcome->Sender, store);
    EXPECT_EQ(store->GetName(), QStringLiteral("달베노 치킨 본점"));
    EXPECT_EQ(store->GetStatus(), TStoresStatus::ssApproved);
    EXPECT_EQ(store->PrevStatus(), TStoresStatus::ssApproved);
    EXPECT_EQ(store->GetLocation(), TCoordinate::Create(37.5005, 127.0364));
    EXPECT_EQ(store->OrderAgencyStores().Count(), 2);
    ASSERT_NE(store->ActiveDeliveryAgencyStore(), nullptr);
    // The marvento contract is paused: sennit comes before qorvan.
    EXPECT_EQ(store->ActiveDeliveryAgencyStore()->GetDeliveryAgencyId(), QStringLiteral("sennit"));
    EXPECT_TRUE(store->IsRoadShop());
}

// The refusal is told apart by its error code and not by a status, which stays 0 in the outcome.
TEST_F(AccountsTest, AWrongPasswordLeavesTheUserSignedOutWithTheServersCode)
{
    auto outcome = std::make_shared<TOutcome>();
    CurrentUser()->LogInAsync(kFixtureLoginId, QStringLiteral("0000"), outcome->OnCompleted(),
                              outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Failed);
    EXPECT_EQ(outcome->Status, 0);
    EXPECT_TRUE(outcome->Errors.HasCode(QStringLiteral("LOGIN_FAIL_WARNING")));
    EXPECT_FALSE(CurrentUser()->LoggedIn());
}

// Signing in takes more than one step: the tokens are stored first and the store links are read
// with them afterwards. The denial strikes the second step, so the user holds an access token and
// still counts as signed out. Code that wants to know whether someone is signed in must ask
// LoggedIn, not look for a token.
TEST_F(AccountsTest, ASignInWhoseStoreLinkReadIsDeniedFailsButKeepsTheTokens)
{
    Server->Control("denyStoreUsers");
    auto outcome = std::make_shared<TOutcome>();
    CurrentUser()->LogInAsync(kFixtureLoginId, kFixturePasswordDigest, outcome->OnCompleted(),
                              outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Failed);
    EXPECT_TRUE(outcome->Errors.HasCode(QStringLiteral("AUTHORIZATION_DENY")));
    EXPECT_FALSE(CurrentUser()->LoggedIn());
    EXPECT_FALSE(CurrentUser()->GetAccessToken().isEmpty());
}

TEST_F(AccountsTest, AnExpiredTokenIsRenewedOnceThroughTheMainWindowAndTheReadRepeated)
{
    SignIn();
    const QString oldToken = CurrentUser()->GetAccessToken();
    // Only the server's side changes; the user still holds the old token, so the next read is the
    // one to find out.
    Server->Control("expireTokens");
    auto outcome = std::make_shared<TOutcome>();
    TStore store;
    // The caller sees one completed read. In between, the expired token is met, the main window
    // gets its message, a new token is stored and the read is sent again.
    store.ReadStoreAsync(101, outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    EXPECT_EQ(store.GetStoreId(), 101);
    EXPECT_EQ(Window.Count(UmAccessTokenExpired::Id), 1);
    EXPECT_NE(CurrentUser()->GetAccessToken(), oldToken);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
}

// The reads share one token, so they fail for the same reason, and one renewal has to answer for
// them together. If each asked by itself, 50 reads would mean 50 messages and 50 renewals instead
// of one.
TEST_F(AccountsTest, ARefusedRenewalAnswersEveryReadThatMetTheExpiredTokenAndIsAskedOnce)
{
    SignIn();
    Server->Control("expireTokens");
    Server->Control("revokeRefreshTokens");
    constexpr int kReads = 50;
    std::vector<std::shared_ptr<TOutcome>> outcomes;
    // The records have to live until their replies are handled: a record freed earlier is never
    // called back, and the wait for its outcome would not end in a result.
    std::vector<std::unique_ptr<TStore>> stores;
    for (int i = 0; i < kReads; ++i) {
        outcomes.push_back(std::make_shared<TOutcome>());
        stores.push_back(std::make_unique<TStore>());
        stores.back()->ReadStoreAsync(101, outcomes.back()->OnCompleted(),
                                      outcomes.back()->OnError());
    }
    for (const auto &outcome : outcomes) {
        ASSERT_TRUE(Wait(outcome));
        ASSERT_TRUE(outcome->Failed);
        EXPECT_TRUE(outcome->Errors.HasCode(QStringLiteral("TOKEN_REGENERATE_FAILED")));
    }
    // Counted on both sides: one message at the window, and one renewal request at the server.
    EXPECT_EQ(Window.Count(UmAccessTokenExpired::Id), 1);
    EXPECT_EQ(Server->Control("stats")["renewals"], 1);
    EXPECT_TRUE(CurrentUser()->RefreshTokenExpired());
}

// Four renewals in a row: one that succeeds, one answered without a token, one met by a server
// error and one refused. Only the refusal marks the refresh token as expired, so it comes last;
// the two failures before it must leave the session able to try again.
TEST_F(AccountsTest, RenewalSucceedsOnlyWithANewTokenAndNotFoundEndsTheSession)
{
    SignIn();
    QString content;
    const QString before = CurrentUser()->GetAccessToken();
    ASSERT_TRUE(CurrentUser()->GenerateAccessToken(content));
    EXPECT_NE(CurrentUser()->GetAccessToken(), before);

    // A reply without a token is no renewal.
    Server->Control("fail", {{"status", 200},
                             {"operationName", "generateAccessToken"},
                             {"body", R"({"data":{"generateAccessToken":{"userId":1}}})"}});
    EXPECT_FALSE(CurrentUser()->GenerateAccessToken(content));
    EXPECT_FALSE(CurrentUser()->RefreshTokenExpired());

    // A server error is no verdict on the refresh token.
    Server->Control("fail", {{"status", 503},
                             {"operationName", "generateAccessToken"},
                             {"body", "NOT_FOUND_RESOURCE"}});
    // The body carries the text of a not-found verdict, but the status is 503, and the status
    // decides: the refresh token is kept.
    EXPECT_FALSE(CurrentUser()->GenerateAccessToken(content));
    EXPECT_FALSE(CurrentUser()->RefreshTokenExpired());

    Server->Control("revokeRefreshTokens");
    EXPECT_FALSE(CurrentUser()->GenerateAccessToken(content));
    EXPECT_TRUE(CurrentUser()->RefreshTokenExpired());
}

TEST_F(AccountsTest, TheUsersOwnTokensAndDigestNeverReachALogEvenAfterARenewal)
{
    SignIn();
    QString content;
    const QString firstAccess = CurrentUser()->GetAccessToken();
    ASSERT_TRUE(CurrentUser()->GenerateAccessToken(content));
    // Holds the token from before the renewal as well as the current one, since a replaced token
    // must stay masked too.
    const QStringList secrets = {firstAccess, CurrentUser()->GetAccessToken(),
                                 CurrentUser()->GetRefreshToken(), kFixturePasswordDigest};
    // A text that echoes them in no recognisable form: only their values give them away.
    LoggerHandler().Warn(QStringLiteral("ECHO"), QStringLiteral("peer said ") + secrets.join(u'|'),
                         {{"note", secrets.join(u' ').toStdString()}});
    const QString logged = Logs.Logger().AllText();
    // Without this check an empty log would pass the search below.
    ASSERT_TRUE(logged.contains(QStringLiteral("peer said")));
    for (const QString &secret : secrets)
        EXPECT_FALSE(logged.contains(secret)) << secret.toStdString();
    // The name and e-mail in the user block are masked too.
    const json user = CommonMetaData().MakeMetaData()["userInfo"];
    EXPECT_NE(user.value("name", std::string()), CurrentUser()->GetName().toStdString());
}

// The delay keeps the reply on its way while the user signs out. The read then ends in the error
// callback, and neither the separate list nor the user's own agreements change.
TEST_F(AccountsTest, AReplyThatArrivesAfterSignOutIsNotRead)
{
    SignIn();
    const int agreements = CurrentUser()->userTermsAgreements().Count();
    Server->Control("delay", {{"delayMs", 200}});
    auto outcome = std::make_shared<TOutcome>();
    TUserTermsAgreements list;
    list.ReadUserTermsAgreements(outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(CurrentUser()->ForceLogout());
    ASSERT_TRUE(Wait(outcome));
    EXPECT_TRUE(outcome->Failed);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(CurrentUser()->userTermsAgreements().Count(), agreements);
}

// The reply is valid JSON with status 200, so the transport has nothing to report; it fails while
// being read, because an object stands where a list is expected. That exception must come out as
// one error with a client code and one log entry naming the class and method, not escape into the
// event loop.
TEST_F(AccountsTest, AReplyThatCannotBeReadIsReportedAsAClientException)
{
    SignIn();
    Server->Control("fail", {{"status", 200},
                             {"operationName", "storeUsers"},
                             {"body", R"({"data":{"storeUsers":{"not":"a list"}}})"}});
    auto outcome = std::make_shared<TOutcome>();
    TStoreUserList links;
    links.ReadStoreUsersAsync(outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Failed);
    ASSERT_EQ(outcome->Errors.Count(), 1);
    EXPECT_EQ(outcome->Errors.GetError(0).Code, QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(Logs.Logger().Count(QStringLiteral("MODEL_GQL_ERROR")), 1);
    EXPECT_TRUE(Logs.Logger().AllText().contains(
        QStringLiteral("Exception occurred at TStoreUserList.ReadStoreUsersAsync : ")));
}

TEST_F(AccountsTest, ARecordFreedBeforeItsReplyArrivesIsNeverCalledBack)
{
    SignIn();
    Server->Control("delay", {{"delayMs", 300}});
    auto outcome = std::make_shared<TOutcome>();
    auto store = std::make_unique<TStore>();
    store->ReadStoreAsync(101, outcome->OnCompleted(), outcome->OnError());
    // Frees the record while its reply is still held back by the 300 ms delay.
    store.reset();
    // A later read on another record completes; the freed one stays silent.
    auto later = std::make_shared<TOutcome>();
    TStore other;
    other.ReadStoreAsync(101, later->OnCompleted(), later->OnError());
    ASSERT_TRUE(Wait(later));
    // Every reply has been handled or dropped by now.
    ASSERT_TRUE(WaitForRequestsToEnd());
    // Means something only after the wait above: before that, an outcome that is not done could
    // simply be waiting for its reply.
    EXPECT_FALSE(outcome->Done());
}

// Each round uses a new record, so the count of errors is kept outside the records. Rounds 0 to 5
// meet the six prepared errors; round 6 is refused by the client itself. The category is the same
// in all seven, and only the code tells the refusal from a real server error.
TEST_F(AccountsTest, SixServerErrorsThenRefusalAndTheMainWindowIsTold)
{
    SignIn();
    Server->Control("fail", {{"status", 500}, {"count", 6}, {"operationName", "store"}});
    for (int i = 0; i < 7; ++i) {
        auto outcome = std::make_shared<TOutcome>();
        TStore store;
        store.ReadStoreAsync(101, outcome->OnCompleted(), outcome->OnError());
        ASSERT_TRUE(Wait(outcome));
        ASSERT_TRUE(outcome->Failed);
        EXPECT_EQ(outcome->Errors.GetError(0).Category, QStringLiteral("INTERNAL_SERVER_ERROR"));
        if (i == 6) {
            EXPECT_EQ(outcome->Errors.GetError(0).Code,
                      QStringLiteral("INTERNAL_SERVER_ERROR_LIMIT_EXCEEDED"));
        }
    }
    // The messages are awaited, as they may reach the window later than the error callback runs.
    ASSERT_TRUE(
        ProcessEventsUntil([&] { return Window.Count(UmServerErrorLimitExceeded::Id) == 2; }));
    // Two requests came before the loop and six from it, 8 in all for seven reads: the seventh was
    // never sent.
    EXPECT_EQ(static_cast<int>(Server->Control("requests", {{"path", "/graphql"}}).size()), 2 + 6);
}

TEST_F(AccountsTest, LogOutEmptiesTheTokenAndAFailedOneKeepsTheSession)
{
    SignIn();
    QString content;
    Server->Control("fail", {{"status", 500}, {"operationName", "logoutUser"}});
    // The server has not confirmed the sign-out, so the session stays usable and the second LogOut
    // can try again with the same token.
    EXPECT_FALSE(CurrentUser()->LogOut(content));
    EXPECT_TRUE(CurrentUser()->LoggedIn());
    EXPECT_FALSE(CurrentUser()->GetAccessToken().isEmpty());
    EXPECT_TRUE(CurrentUser()->LogOut(content)) << content.toStdString();
    EXPECT_FALSE(CurrentUser()->LoggedIn());
    EXPECT_TRUE(CurrentUser()->GetAccessToken().isEmpty());
    // Signing out clears the access token only; the refresh token stays on the user.
    EXPECT_FALSE(CurrentUser()->GetRefreshToken().isEmpty());
}

// A taken id arrives through the error callback and a free one through the completion callback, so
// Failed is itself the answer.
TEST_F(AccountsTest, TheDuplicateCheckReportsATakenIdAsConflict)
{
    struct TCase
    {
        const char *LoginId;
        bool Taken;
    };
    for (const TCase c : {TCase{"store01", true}, TCase{"newcomer", false}}) {
        auto outcome = std::make_shared<TOutcome>();
        CurrentUser()->IsDuplicatedLoginIdAsync(QString::fromLatin1(c.LoginId),
                                                outcome->OnCompleted(), outcome->OnError());
        ASSERT_TRUE(Wait(outcome));
        EXPECT_EQ(outcome->Failed, c.Taken) << c.LoginId;
        if (c.Taken) {
            EXPECT_EQ(outcome->Errors.GetError(0).Code, QStringLiteral("CONFLICT"));
            EXPECT_EQ(outcome->Errors.GetError(0).Message, QStringLiteral("duplicated user"));
        }
    }
}

TEST_F(AccountsTest, RegistrationSendsThePasswordsDigestOnly)
{
    TUser *user = CurrentUser();
    user->SetLoginId(QStringLiteral("newcomer"));
    user->SetPassword(kFixturePassword);
    auto terms = new TUserTermsAgreement();
    terms->SetTermsAndPolicyType(TTermsAndPolicyType::tptTerms);
    terms->SetIsAgree(true);
    user->userTermsAgreements().AddItem(terms);
    auto outcome = std::make_shared<TOutcome>();
    user->RegisterUserAsync(QStringLiteral("iv-1"), outcome->OnCompleted(), outcome->OnError());
    ASSERT_TRUE(Wait(outcome));
    ASSERT_TRUE(outcome->Completed) << outcome->Content.toStdString();
    // Must be fetched before the sign-in below, which sends requests of its own; until then the
    // last one is the registration.
    const auto requests = Server->Control("requests", {{"path", "/graphql"}});
    const auto body = json::parse(requests.back()["body"].get<std::string>());
    EXPECT_EQ(body["variables"]["data"]["password"], kFixturePasswordDigest.toStdString());
    EXPECT_EQ(body["variables"]["data"]["userTermsAgreements"][0]["termsAndPolicyType"], "TERMS");

    QString content;
    // Signing in with the digest shows that the server stored the digest the registration sent.
    EXPECT_TRUE(user->LogIn(QStringLiteral("newcomer"), kFixturePasswordDigest, content))
        << content.toStdString();
}

TEST_F(AccountsTest, TokensOfAFailedSignInReplyReachNoLog)
{
    // Replies a broken proxy or server may give to a sign-in: the tokens are there, but the
    // sign-in fails, and every failure is logged with the reply.
    const std::string access = "eyJhbGciOi.cut-access-0123456789";
    const std::string refresh = "rt-cut-refresh-0123456789";
    // An unfinished reply, ending right after the refresh token's closing quote with three objects
    // still open. Each case below completes or breaks it in its own way.
    const std::string tokens = R"({"data":{"loginUser":{"userId":1,"accessToken":")" + access
                               + R"(","refreshToken":")" + refresh + R"(")";
    struct TCase
    {
        const char *Name;
        int Status;
        std::string Body;
    };
    // The first case drops 8 characters: the closing quote and the last 7 of the token, which
    // leaves "rt-cut-refresh-012". A mask that looks for a complete JSON string, or for the whole
    // value, would miss it.
    const TCase cases[] = {
        {"cut short inside the refresh token", 200, tokens.substr(0, tokens.size() - 8)},
        {"cut short after the tokens", 200, tokens + R"(,"name":"김)"},
        {"trailing bytes after the tokens", 200, tokens + "}}}\x01"},
        {"the tokens in a refusal", 401, tokens + R"(}},"errors":[{"message":"denied"}]})"},
        {"the tokens in a server error", 502, tokens + "}}}"},
    };
    for (const TCase &c : cases) {
        Server->Control("fail", {{"status", c.Status},
                                 {"operationName", "loginUser"},
                                 {"contentType", "application/json"},
                                 {"body", c.Body}});
        QString content;
        EXPECT_FALSE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content))
            << c.Name;
        EXPECT_FALSE(CurrentUser()->LoggedIn()) << c.Name;
    }
    // Read once after the loop, so it covers the five failures together.
    const QString logged = Logs.Logger().AllText();
    EXPECT_TRUE(logged.contains(QStringLiteral("GQL_REQUEST_CLIENT_ERROR")))
        << logged.toStdString();
    EXPECT_FALSE(logged.contains(QString::fromStdString(access))) << logged.toStdString();
    // The fragments are searched for as well, because a token that was cut short or masked in part
    // would not match its full value.
    EXPECT_FALSE(logged.contains(QStringLiteral("cut-access"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QString::fromStdString(refresh))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("rt-cut"))) << logged.toStdString();
    EXPECT_FALSE(logged.contains(kFixturePasswordDigest)) << logged.toStdString();
}
