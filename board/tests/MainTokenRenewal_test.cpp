// The renewal of the access token on the stand-in, without a main window: requests that found
// the token expired together share one renewal and each hears how it ended; only the server's
// word that the session is over ends the signed-in period; a token renewed meanwhile answers at
// once; and a renewal answering after the renewal went reaches nothing.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"

#include "UDataAccess.GraphQLModules.h"
#include "UMainTokenRenewals.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

class MainTokenRenewal : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        SignIn();
        TMainTokenRenewal::THost host;
        host.IsTerminating = [] { return false; };
        host.RenewingChanged = [this](bool ARenewing) { Renewing.push_back(ARenewing); };
        Renewal = std::make_unique<TMainTokenRenewal>(std::move(host));
    }

    struct TAnswer
    {
        bool Renewed = false;
        QString Token;
    };
    // A request that found ATokenExpired expired, answered into AAnswers.
    TLResult Expired(const QString &AExpired, std::vector<TAnswer> &AAnswers)
    {
        TTokenExpiredParams params;
        params.ExpiredToken = AExpired;
        params.OnRenewed = [&AAnswers](bool ARenewed, const QString &AToken) {
            AAnswers.push_back({ARenewed, AToken});
        };
        return Renewal->Expired(params);
    }
    // The renewals the server was asked for (a refused one too).
    static int Renewals() { return static_cast<int>(Variables("generateAccessToken").size()); }

    TMainWindowDouble Main;
    std::unique_ptr<TMainTokenRenewal> Renewal;
    std::vector<bool> Renewing;
};

// How the server answers the renewal.
struct TRenewalCase
{
    const char *Name;
    const char *Control; // the stand-in's control before the renewal, empty: none
    bool Renewed;
    bool SessionEnds; // UmRefreshTokenExpired is posted
};

void PrintTo(const TRenewalCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainTokenRenewalCases : public MainTokenRenewal,
                              public ::testing::WithParamInterface<TRenewalCase>
{
};

} // namespace

TEST_P(MainTokenRenewalCases, RequestsFindingTheTokenExpiredShareOneRenewalAndEachHearsItsEnd)
{
    const TRenewalCase &renewal = GetParam();
    const std::string control = renewal.Control;
    if (control == "revokeRefreshTokens")
        Server->Control(control);
    else if (control == "fail")
        Server->Control("fail", {{"operationName", "generateAccessToken"}, {"status", 503}});
    const QString expired = CurrentUser()->GetAccessToken();
    const int before = Renewals();
    std::vector<TAnswer> answers;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Expired(expired, answers), 2);
    ASSERT_TRUE(ProcessEventsUntil([&answers] { return answers.size() == 3; })) << DumpLogs();
    EXPECT_EQ(Renewals(), before + 1);
    const QString token = renewal.Renewed ? CurrentUser()->GetAccessToken() : QString();
    if (renewal.Renewed)
        EXPECT_NE(token, expired);
    for (const TAnswer &answer : answers) {
        EXPECT_EQ(answer.Renewed, renewal.Renewed);
        EXPECT_EQ(answer.Token, token);
    }
    EXPECT_EQ(Renewing, (std::vector<bool>{true, false}));
    ProcessEventsFor(20);
    EXPECT_EQ(Main.PostedCount(UmRefreshTokenExpired::Id), renewal.SessionEnds ? 1 : 0);
    // The token the server called expired is the refused one.
    EXPECT_TRUE(Renewal->IsRefused(expired));
}

INSTANTIATE_TEST_SUITE_P(Answers, MainTokenRenewalCases,
                         ::testing::Values(TRenewalCase{"renewed", "", true, false},
                                           TRenewalCase{"the_session_is_over",
                                                        "revokeRefreshTokens", false, true},
                                           TRenewalCase{"failed_on_the_way", "fail", false, false}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MainTokenRenewal, ATokenRenewedMeanwhileIsTheAnswerWithoutAskingTheServer)
{
    const int before = Renewals();
    TTokenExpiredParams params;
    params.ExpiredToken = QStringLiteral("a-token-renewed-since");
    EXPECT_EQ(Renewal->Expired(params), 1);
    EXPECT_EQ(params.AccessToken, CurrentUser()->GetAccessToken());
    EXPECT_EQ(Renewals(), before);
    EXPECT_TRUE(Renewing.empty());
}

TEST_F(MainTokenRenewal, ARenewalAnsweringAfterTheRenewalWentReachesNothing)
{
    std::vector<TAnswer> answers;
    EXPECT_EQ(Expired(CurrentUser()->GetAccessToken(), answers), 2);
    Renewal.reset();
    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    ProcessEventsFor(20);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(Renewing, std::vector<bool>{true});
}
