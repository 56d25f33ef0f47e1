#include "DepositsTestSupport.h"
#include "UAuthVerifications.h"
#include "UConvertUtils.h"
#include "UForgotLoginIds.h"
#include "UMobileVerifications.h"

#include <gtest/gtest.h>

using namespace DepositsTest;

namespace {

// The code every phone "receives" from the stand-in (fixtures/deposits/verifications.json).
const QString kCode = QStringLiteral("735102");

class Verifications : public TServerTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, so without this call the preparation in TServerTest
        // would not run for these tests.
        TServerTest::SetUp();
        // The handlers are shared by the whole program: every test starts from a clean one.
        AuthVerificationHandler()->Clear();
        MobileVerificationHandler()->Clear();
    }
};

// Flattens the list to plain strings in list order, so that one EXPECT_EQ checks both which IDs
// came and in what order. The items are only read and still belong to the list; an empty list
// gives an empty result.
QStringList LoginIds(const TForgotLoginIdList &AList)
{
    QStringList ids;
    for (const TForgotLoginId *item : AList)
        ids << item->loginId();
    return ids;
}

} // namespace

TEST_F(Verifications, IdentityByPhoneSendsDigitsAndKeepsTheIdWithoutQuotes)
{
    TAuthVerificationHandler &handler = *AuthVerificationHandler();
    TCallbacks request;
    // One separator is a dash and the other a space, so both must be dropped to get the
    // 01012345678 expected below.
    handler.RequestIdentityVerificationByPhoneAsync(QStringLiteral("010-1234 5678"),
                                                    request.OnCompleted, request.OnError);
    ASSERT_TRUE(request.Wait().Completed);
    EXPECT_EQ(request.Outcome->Sender, &handler);
    // The whole variables object is compared, so an extra or renamed member fails here as well as
    // a wrong phone number.
    EXPECT_EQ(LastVariables("requestIdentityVerificationByPhone"),
              (json{{"conditions", {{"phone", "01012345678"}}}}));
    EXPECT_TRUE(handler.identityVerificationId().startsWith(QStringLiteral("iv-")));
    // The ID is a JSON string, and its raw JSON text would still carry the quotes. Such an ID
    // would not match the one the service gave out when it is sent back in the check.
    EXPECT_FALSE(handler.identityVerificationId().contains(QLatin1Char('"')));

    TCallbacks check;
    handler.CheckIdentityVerificationAsync(handler.identityVerificationId(), check.OnCompleted,
                                           check.OnError);
    ASSERT_TRUE(check.Wait().Completed);
    EXPECT_TRUE(handler.isSuccess());
    EXPECT_EQ(handler.status(), TIdentityVerificationStauts::ivsDone);

    // A phone the service does not know gets no verification.
    TCallbacks unknown;
    // The handler still holds the ID of the finished verification here. The empty ID at the end
    // therefore shows that a refused request drops the old one, so it cannot be checked by
    // mistake.
    handler.RequestIdentityVerificationByPhoneAsync(QStringLiteral("010-0000-0000"),
                                                    unknown.OnCompleted, unknown.OnError);
    EXPECT_EQ(unknown.Wait().FirstCode(), QStringLiteral("FAILED"));
    EXPECT_TRUE(handler.identityVerificationId().isEmpty());
}

TEST_F(Verifications, UnfinishedAndFailedVerificationsAreToldApart)
{
    struct TCase
    {
        const char *Phone;
        const char *Code;
    };
    // The request itself succeeds for both phones; they differ only in what the later check says.
    // NOT_YET lets a caller ask again, while FAILED ends that verification, so the two codes must
    // not be merged.
    for (const TCase &c : {TCase{"01099998888", "NOT_YET"}, TCase{"01077776666", "FAILED"}}) {
        SCOPED_TRACE(c.Phone);
        TAuthVerificationHandler &handler = *AuthVerificationHandler();
        TCallbacks request;
        handler.RequestIdentityVerificationByPhoneAsync(QString::fromLatin1(c.Phone),
                                                        request.OnCompleted, request.OnError);
        ASSERT_TRUE(request.Wait().Completed);
        TCallbacks check;
        handler.CheckIdentityVerificationAsync(handler.identityVerificationId(), check.OnCompleted,
                                               check.OnError);
        EXPECT_EQ(check.Wait().FirstCode(), QString::fromLatin1(c.Code));
        EXPECT_FALSE(handler.isSuccess());
    }
    // An empty status also means "FAILED".
    ScriptReply("checkIdentityVerification", {{"isSuccess", false}, {"status", nullptr}});
    TCallbacks check;
    // The scripted reply answers this check, so the ID need not belong to any earlier request.
    AuthVerificationHandler()->CheckIdentityVerificationAsync(QStringLiteral("iv-x"),
                                                              check.OnCompleted, check.OnError);
    EXPECT_EQ(check.Wait().FirstCode(), QStringLiteral("FAILED"));
}

TEST_F(Verifications, ForgottenPasswordFlowGivesATemporaryTokenForFiveMinutes)
{
    // The PC clock stands still; the server clock keeps the offset of the last reply.
    TScopedLocalClock clock(LocalNow());
    TAuthVerificationHandler &handler = *AuthVerificationHandler();
    // Having no token counts as expired, so a caller needs only this one question to know whether
    // it must get a token.
    EXPECT_TRUE(handler.IsTokenExpired()); // no token yet

    TCallbacks request;
    // The caller gives only the login ID. Afterwards the handler holds the phone number too, which
    // the person asking may not have typed.
    handler.RequestIdentityVerificationByLoginId(kLoginId, request.OnCompleted, request.OnError);
    ASSERT_TRUE(request.Wait().Completed);
    EXPECT_EQ(handler.loginId(), kLoginId);
    EXPECT_EQ(handler.phoneNum(), QStringLiteral("01012345678"));

    TCallbacks check;
    // The same verification ID runs through the whole flow: the request stores it, this check
    // confirms it, and the exchange below hands it in for the token.
    handler.CheckIdentityVerificationAsync(handler.identityVerificationId(), check.OnCompleted,
                                           check.OnError);
    ASSERT_TRUE(check.Wait().Completed);

    TCallbacks token;
    handler.GenerateTemporaryToken(kLoginId, QStringLiteral("010-1234-5678"),
                                   handler.identityVerificationId(), token.OnCompleted,
                                   token.OnError);
    ASSERT_TRUE(token.Wait().Completed) << token.Outcome->FirstCode().toStdString();
    EXPECT_EQ(LastVariables("generateTemporaryToken").at("conditions").at("phone"), "01012345678");
    EXPECT_FALSE(handler.TemporaryToken().isEmpty());

    // The steps add up to 299, 300 and 300.001 seconds against a limit of 5 * 60 = 300. The token
    // expires only once the limit is passed, not when it is reached. With the clock held still,
    // the time the test itself takes cannot tip the result.
    clock.AdvanceSeconds(299);
    EXPECT_FALSE(handler.IsTokenExpired());
    clock.AdvanceSeconds(1);
    EXPECT_FALSE(handler.IsTokenExpired()); // exactly five minutes: still valid
    clock.AdvanceSeconds(0.001);
    EXPECT_TRUE(handler.IsTokenExpired());

    // A refused exchange forgets the old token.
    TCallbacks refused;
    // The old token had already run out by the clock, so it is the empty TemporaryToken, not
    // IsTokenExpired, that shows it was dropped.
    handler.GenerateTemporaryToken(kLoginId, QStringLiteral("010-1234-5678"),
                                   QStringLiteral("iv-none"), refused.OnCompleted, refused.OnError);
    EXPECT_EQ(refused.Wait().FirstCode(), QStringLiteral("FAILED"));
    EXPECT_TRUE(handler.TemporaryToken().isEmpty());
    EXPECT_TRUE(handler.IsTokenExpired());
}

TEST_F(Verifications, UnknownLoginIdAndTransportFailureAreReported)
{
    TCallbacks unknown;
    AuthVerificationHandler()->RequestIdentityVerificationByLoginId(
        QStringLiteral("nobody"), unknown.OnCompleted, unknown.OnError);
    EXPECT_EQ(unknown.Wait().FirstCode(), QStringLiteral("FAILED"));

    // The failure must be set up before the call it is meant for. It stands for a lost connection
    // rather than an answer, so the test looks at the error's category instead of a code from the
    // service.
    FailNext("checkIdentityVerification");
    TCallbacks lost;
    AuthVerificationHandler()->CheckIdentityVerificationAsync(QStringLiteral("iv-0001"),
                                                              lost.OnCompleted, lost.OnError);
    ASSERT_FALSE(lost.Wait().Completed);
    EXPECT_EQ(lost.Outcome->Errors.GetError(0).Category, QStringLiteral("INTERNAL_SERVER_ERROR"));
}

TEST_F(Verifications, CodeIsSentCheckedAndExchangedForAToken)
{
    TMobileVerificationHandler &handler = *MobileVerificationHandler();
    TCallbacks send;
    handler.SendVerificationCode(QStringLiteral("010-1234-5678"), send.OnCompleted, send.OnError);
    ASSERT_TRUE(send.Wait().Completed);
    EXPECT_EQ(send.Outcome->Sender, &handler);
    EXPECT_EQ(LastVariables("sendVerificationCodeToPhone"), (json{{"phone", "01012345678"}}));
    // An expiry of 0.0 stands for none known, so anything above it shows that the reply's expiry
    // was read.
    EXPECT_GT(handler.ExpiredAt(), 0.0);

    TCallbacks wrong;
    // A wrong try does not use up the code: the right one is accepted straight after, without a
    // new send.
    handler.DoVerificate(QStringLiteral("010-1234-5678"), QStringLiteral("000000"),
                         wrong.OnCompleted, wrong.OnError);
    EXPECT_EQ(wrong.Wait().FirstCode(), QStringLiteral("FAILED"));
    TCallbacks right;
    handler.DoVerificate(QStringLiteral("010-1234-5678"), kCode, right.OnCompleted, right.OnError);
    ASSERT_TRUE(right.Wait().Completed);

    TCallbacks forChange;
    // This send takes a login ID instead of a phone number, and the handler keeps both afterwards.
    // The phone is kept with its dashes, unlike the bare digits sent for a typed number.
    handler.SendVerificationCodeToPhoneForChangepassword(kLoginId, forChange.OnCompleted,
                                                         forChange.OnError);
    ASSERT_TRUE(forChange.Wait().Completed);
    EXPECT_EQ(handler.LoginId(), kLoginId);
    EXPECT_EQ(handler.Phone(), QStringLiteral("010-1234-5678"));
    EXPECT_EQ(LastVariables("sendVerificationCodeToPhoneForChangePassword"),
              (json{{"conditions", {{"loginId", "store01"}}}}));

    TCallbacks token;
    // Unlike the other handler, which hands in a verification ID, this exchange takes the phone
    // and the SMS code themselves.
    handler.GenerateTemporaryToken(kLoginId, handler.Phone(), kCode, token.OnCompleted,
                                   token.OnError);
    ASSERT_TRUE(token.Wait().Completed);
    EXPECT_FALSE(handler.TemporaryToken().isEmpty());
    EXPECT_FALSE(handler.IsTokenExpired());
    // The code never reaches the log.
    EXPECT_FALSE(Logs().AllText().contains(kCode));
}

TEST_F(Verifications, CodeRepliesAreJudgedByTheirFlag)
{
    TMobileVerificationHandler &handler = *MobileVerificationHandler();
    // The flag comes as text in capitals and still counts as true. The expiry is text with a
    // fraction: 1765600000000.7 compares as 1765600000000, so the fraction is cut off, as rounding
    // would give 1765600000001.
    ScriptReply("sendVerificationCodeToPhone",
                {{"isSuccess", "TRUE"}, {"expiredAt", "1765600000000.7"}});
    TCallbacks send;
    handler.SendVerificationCode(QStringLiteral("01012345678"), send.OnCompleted, send.OnError);
    ASSERT_TRUE(send.Wait().Completed);
    EXPECT_EQ(TConvertUtil::DateTimeToUnix(handler.ExpiredAt()), 1765600000000);

    ScriptReply("sendVerificationCodeToPhone", {{"isSuccess", true}, {"expiredAt", nullptr}});
    TCallbacks noExpiry;
    // The handler still holds the expiry of the send before. A reply without one succeeds all the
    // same, and sets the value back to 0.0 instead of leaving the old time.
    handler.SendVerificationCode(QStringLiteral("01012345678"), noExpiry.OnCompleted,
                                 noExpiry.OnError);
    ASSERT_TRUE(noExpiry.Wait().Completed);
    EXPECT_EQ(handler.ExpiredAt(), 0.0);

    TCallbacks refused;
    handler.SendVerificationCode(QStringLiteral("02-123-4567"), refused.OnCompleted,
                                 refused.OnError);
    EXPECT_EQ(refused.Wait().FirstCode(), QStringLiteral("FAILED"));

    FailNext("isVerifyVerificationCodeTypePhone");
    TCallbacks lost;
    handler.DoVerificate(QStringLiteral("01012345678"), kCode, lost.OnCompleted, lost.OnError);
    ASSERT_FALSE(lost.Wait().Completed);
    EXPECT_EQ(lost.Outcome->Errors.GetError(0).Category, QStringLiteral("INTERNAL_SERVER_ERROR"));
}

// An expiry no clock can hold (the server sends milliseconds as text or a number) is refused
// like any other unreadable reply, for each way it can come.
TEST_F(Verifications, CodeExpiriesBeyondAnyTimeAreRefused)
{
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, and -9.3e18
    // lies just below the lower end of about -9.22e18. 1e300 is a valid double but far outside
    // both, and it comes once as a number to cover that way of reading too.
    const json expiries[] = {"1e300", "-1e300", 1e300, "9223372036854775808", "-9.3e18"};
    for (const json &expiry : expiries) {
        SCOPED_TRACE(expiry.dump());
        ScriptReply("sendVerificationCodeToPhone", {{"isSuccess", true}, {"expiredAt", expiry}});
        TCallbacks send;
        MobileVerificationHandler()->SendVerificationCode(QStringLiteral("01012345678"),
                                                          send.OnCompleted, send.OnError);
        // The flag in the reply is true, yet the send fails: an expiry that cannot be held
        // outweighs the flag, and none is stored.
        EXPECT_EQ(send.Wait().FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
        EXPECT_EQ(MobileVerificationHandler()->ExpiredAt(), 0.0);
    }
}

TEST_F(Verifications, ForgottenIdsComeMostRecentFirstThenNeverUsedByName)
{
    TForgotLoginIdList list;
    TCallbacks masked;
    // The masked list is given for a name and phone alone. Only the call for full IDs takes an SMS
    // code.
    list.FindMaskedLoginIdListAsync(QStringLiteral("김달베"), QStringLiteral("010-1234-5678"),
                                    masked.OnCompleted, masked.OnError);
    ASSERT_TRUE(masked.Wait().Completed);
    EXPECT_EQ(LoginIds(list), (QStringList{QStringLiteral("dal*****"), QStringLiteral("sto****"),
                                           QStringLiteral("alp****"), QStringLiteral("zet***")}));

    TCallbacks wrongCode;
    // No code has been sent in this test yet, and the reason given is more exact than the plain
    // FAILED of the handlers.
    list.FindLoginIdListAsync(QStringLiteral("김달베"), QStringLiteral("01012345678"),
                              QStringLiteral("111111"), wrongCode.OnCompleted, wrongCode.OnError);
    EXPECT_EQ(wrongCode.Wait().FirstCode(), QStringLiteral("INVALID_VERIFICATION_CODE"));

    TCallbacks send;
    MobileVerificationHandler()->SendVerificationCode(QStringLiteral("01012345678"),
                                                      send.OnCompleted, send.OnError);
    ASSERT_TRUE(send.Wait().Completed);
    TCallbacks full;
    list.FindLoginIdListAsync(QStringLiteral("김달베"), QStringLiteral("010-1234-5678"), kCode,
                              full.OnCompleted, full.OnError);
    ASSERT_TRUE(full.Wait().Completed);
    // The same four accounts in the same order as the masked list: dalveno2 was shown as dal*****,
    // three letters and a star for each of the other five. The order is not plain alphabetical,
    // since alpha11 comes third; names decide only within the last two.
    EXPECT_EQ(LoginIds(list), (QStringList{QStringLiteral("dalveno2"), QStringLiteral("store01"),
                                           QStringLiteral("alpha11"), QStringLiteral("zeta77")}));

    // A reply that cannot be read empties the list and is logged.
    ScriptReply("findLoginId", json::array({{{"loginId", "a"}, {"lastLoginAt", "x"}}, 5}));
    TCallbacks broken;
    // The list still holds the four full IDs when this call starts. A Count of 0 therefore shows
    // that they are gone and that no half-read entry took their place.
    list.FindMaskedLoginIdListAsync(QStringLiteral("김달베"), QStringLiteral("01012345678"),
                                    broken.OnCompleted, broken.OnError);
    EXPECT_EQ(broken.Wait().FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(
        Logs().AllText().contains(QStringLiteral("TForgotLoginIdList.FindMaskedLoginIdListAsync")));
}

// The handler is shared: a reply to an earlier request (a popup closed while it waited, another
// login ID) that arrives after a newer request was answered fails its caller and leaves the
// newer verification in place.
TEST_F(Verifications, AnEarlierRequestsLateReplyNeverReplacesTheNewerVerification)
{
    struct TCase
    {
        const char *Name;
        // Names the operation the server holds back, and also decides which handler method the
        // test calls.
        const char *Operation;
        const char *Earlier; // answered last
        const char *Newer;
        // Read only in the login ID case, where the handler learns the phone number from the
        // reply.
        const char *NewerPhone;
    };
    // In both rows the earlier value belongs to a verification that would succeed and the newer
    // one to a verification that does not. A check that succeeds at the end would thus betray that
    // the late reply had taken over.
    const TCase cases[] = {
        {"by phone", "requestIdentityVerificationByPhone", "010-1234-5678", "010-9999-8888",
         "01099998888"},
        {"by login ID", "requestIdentityVerificationByLoginId", "store01", "failed01",
         "01077776666"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TAuthVerificationHandler &handler = *AuthVerificationHandler();
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
        const bool byPhone = std::string(c.Operation) == "requestIdentityVerificationByPhone";
        const auto request = [&](const char *AValue, TCallbacks &ACallbacks) {
            if (byPhone)
                handler.RequestIdentityVerificationByPhoneAsync(
                    QString::fromLatin1(AValue), ACallbacks.OnCompleted, ACallbacks.OnError);
            else
                handler.RequestIdentityVerificationByLoginId(
                    QString::fromLatin1(AValue), ACallbacks.OnCompleted, ACallbacks.OnError);
        };
        // With a count of 1 only the first request is held, so the newer one passes it and is
        // answered first.
        Server().Control("delay", {{"hold", true}, {"count", 1}, {"operationName", c.Operation}});
        TCallbacks earlier;
        request(c.Earlier, earlier);
        // The newer request may go out only once the server has the earlier one in hand. Otherwise
        // the newer one could be the one held, and the order under test would be reversed.
        ASSERT_TRUE(ProcessEventsUntil([] { return Server().Control("held")["held"] == 1; }));
        TCallbacks newer;
        request(c.Newer, newer);
        ASSERT_TRUE(newer.Wait().Completed);
        const QString newerId = handler.identityVerificationId();
        // Two empty IDs would also compare equal further down, so the newer ID must be a real one.
        ASSERT_FALSE(newerId.isEmpty());

        // The earlier reply is let go only after the newer ID has been noted, which makes it the
        // late one.
        Server().Control("release");
        EXPECT_EQ(earlier.Wait().FirstCode(), QStringLiteral("FAILED"));
        EXPECT_EQ(handler.identityVerificationId(), newerId);
        if (!byPhone) {
            EXPECT_EQ(handler.loginId(), QString::fromLatin1(c.Newer));
            EXPECT_EQ(handler.phoneNum(), QString::fromLatin1(c.NewerPhone));
        }
        // The verification asked about is the newer one, which the phone has not finished.
        TCallbacks check;
        handler.CheckIdentityVerificationAsync(handler.identityVerificationId(), check.OnCompleted,
                                               check.OnError);
        // The code differs by row, NOT_YET for the unfinished phone and FAILED for the other, so
        // it is enough that there is one.
        EXPECT_NE(check.Wait().FirstCode(), QString());
        EXPECT_FALSE(handler.isSuccess());
    }
}
