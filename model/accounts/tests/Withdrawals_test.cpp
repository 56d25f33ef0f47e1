#include "DepositsTestSupport.h"
#include "UDeliveryAgencyStores.h"

#include <gtest/gtest.h>

using namespace DepositsTest;

namespace {

// The agency that plays the whole flow through. Two others are used below for a refused SMS
// request and for a withdrawal answered without the new balance.
const QString kQorvan = QStringLiteral("qorvan");
constexpr int kStoreId = 101;
// The code the stand-in's agency sends by SMS (fixtures/deposits/withdrawal.json).
const QString kSmsCode = QStringLiteral("482915");

class Withdrawals : public TServerTest
{
protected:
    // Hands out the owner that lives inside the account under test, so a check on its keys also
    // shows whether the account's own steps disturbed them.
    TDeliveryAgencyStoreWithdrawalAccountOwner &Owner()
    {
        return FAccount.WithdrawalAccountOwner();
    }

    // Steps 2 and 3 with the right code; the key is then in the owner.
    void VerifyPhone(const QString &AAgencyId = kQorvan)
    {
        // A helper with ASSERT_ macros has to return void, so the key is left in the owner for the
        // tests to read rather than being returned.
        TCallbacks sms;
        Owner().RequestDeliveryAgencySmsVerificationAsync(AAgencyId, kStoreId, sms.OnCompleted,
                                                          sms.OnError);
        ASSERT_TRUE(sms.Wait().Completed) << sms.Outcome->FirstCode().toStdString();
        TCallbacks code;
        Owner().VerifyDeliveryAgencySmsCodeAsync(AAgencyId, kStoreId, Owner().VerificationSmskey(),
                                                 kSmsCode, code.OnCompleted, code.OnError);
        ASSERT_TRUE(code.Wait().Completed) << code.Outcome->FirstCode().toStdString();
        ASSERT_FALSE(Owner().WithdrawalAccountKey().isEmpty());
    }

    // Sends one withdrawal and returns its outcome. The callbacks live in FCalls, not on the
    // stack, so the returned reference outlasts this function. Finish with one outcome before
    // calling again, as the tests here do: emplace_back may move the elements of the vector.
    const TOutcome &Withdraw(int AAmount, const QString &AAgencyId = kQorvan)
    {
        FCalls.emplace_back();
        TCallbacks &call = FCalls.back();
        // The amount is set on the account first and read back for the request. WithdrawalAmount
        // therefore starts as the amount asked for, and a different value afterwards can only come
        // from the reply.
        FAccount.SetWithdrawalAmount(AAmount);
        FAccount.RequestDeliveryAgencyWithdrawalAsync(
            AAgencyId, kStoreId, Owner().WithdrawalAccountKey(), FAccount.WithdrawalAmount(),
            call.OnCompleted, call.OnError);
        return call.Wait();
    }

    TDeliveryAgencyStoreWithdrawalAccount FAccount;
    // One entry for each Withdraw call, kept until the fixture is destroyed at the end of the
    // test.
    std::vector<TCallbacks> FCalls;
};

} // namespace

TEST_F(Withdrawals, FiveStepsEndToEndWithAWrongCodeOnTheWay)
{
    // 1. Owner phone.
    TCallbacks phone;
    Owner().DeliveryAgencyStoreOwnerPhoneAsync(kQorvan, kStoreId, phone.OnCompleted, phone.OnError);
    ASSERT_TRUE(phone.Wait().Completed);
    // Steps 1 to 3 report the owner as sender; from step 4 on the work is done by the account,
    // which is then the sender.
    EXPECT_EQ(phone.Outcome->Sender, &Owner());
    EXPECT_EQ(Owner().GetDeliveryAgencyOwnerPhone(), QStringLiteral("010-1234-5678"));
    EXPECT_TRUE(Owner().GetIsRegisteredWithdrawalAccount());
    EXPECT_EQ(Owner().GetBankMaintenanceStartTime(), QStringLiteral("23:30"));
    EXPECT_EQ(LastVariables("deliveryAgencyStoreOwnerPhone"),
              (json{{"conditions", {{"deliveryAgencyId", "qorvan"}, {"storeId", 101}}}}));

    // 2. SMS request.
    Owner().SetVerificationRetryLimitTime(46000.0);
    TCallbacks sms;
    // The retry limit was given a value other than zero just before, as otherwise the reset to 0.0
    // checked below would not show.
    Owner().RequestDeliveryAgencySmsVerificationAsync(kQorvan, kStoreId, sms.OnCompleted,
                                                      sms.OnError);
    ASSERT_TRUE(sms.Wait().Completed);
    EXPECT_GT(Owner().VerificationSmskey(), 0);
    EXPECT_EQ(Owner().VerificationSmsExpiredSeconds(), 180);
    EXPECT_EQ(Owner().VerificationRetryLimitTime(), 0.0); // reset by the request

    // 3a. A wrong code is refused with the agency's reason; no key.
    TCallbacks wrong;
    // The SMS key is the right one and only the code is wrong, so the refusal can be put down to
    // the code.
    Owner().VerifyDeliveryAgencySmsCodeAsync(kQorvan, kStoreId, Owner().VerificationSmskey(),
                                             QStringLiteral("000000"), wrong.OnCompleted,
                                             wrong.OnError);
    ASSERT_FALSE(wrong.Wait().Completed);
    EXPECT_EQ(wrong.Outcome->FirstCode(), QStringLiteral("INVALID_SMS_CODE"));
    EXPECT_EQ(wrong.Outcome->Errors.Count(), 1);
    EXPECT_TRUE(Owner().WithdrawalAccountKey().isEmpty());

    // 3b. The right code gives the withdrawal account key.
    TCallbacks right;
    // The same SMS key is used again without a new SMS: one wrong code does not spend it.
    Owner().VerifyDeliveryAgencySmsCodeAsync(kQorvan, kStoreId, Owner().VerificationSmskey(),
                                             kSmsCode, right.OnCompleted, right.OnError);
    ASSERT_TRUE(right.Wait().Completed);
    EXPECT_FALSE(Owner().WithdrawalAccountKey().isEmpty());
    EXPECT_EQ(Owner().WithdrawalExpiredSeconds(), 300);
    // The code is sent as text, not as a number, so one such as 000000 keeps its zeros.
    EXPECT_EQ(LastVariables("verifyDeliveryAgencySmsCode").at("conditions").at("smsCode"),
              "482915");

    // 4. Conditions and account; the keys stay.
    const QString key = Owner().WithdrawalAccountKey();
    TCallbacks info;
    // The key was copied before this call, so the comparison at the end of the step would notice
    // if reading the account changed it in the owner.
    FAccount.DeliveryAgencyWithdrawalAccountInfoAsync(kQorvan, kStoreId, key, info.OnCompleted,
                                                      info.OnError);
    ASSERT_TRUE(info.Wait().Completed);
    EXPECT_EQ(info.Outcome->Sender, &FAccount);
    EXPECT_EQ(FAccount.GetDeposit(), 350000.0);
    // The figures fit together: a deposit of 350000 less the guarantee of 50000 leaves 300000 that
    // can be withdrawn.
    EXPECT_EQ(FAccount.GetWithdrawalPossibleAmount(), 300000.0);
    EXPECT_EQ(FAccount.GetGuaranteeAmount(), 50000);
    EXPECT_EQ(FAccount.GetCountWithdrawalLimit(), 5);
    EXPECT_EQ(FAccount.WithdrawalAccount().GetBank(), QStringLiteral("신한은행"));
    EXPECT_EQ(Owner().WithdrawalAccountKey(), key);

    // 5. The withdrawal: amount and new balance confirmed.
    const TOutcome &done = Withdraw(100000);
    ASSERT_TRUE(done.Completed) << done.FirstCode().toStdString();
    EXPECT_EQ(FAccount.WithdrawalAmount(), 100000);
    // 350000 less the 100000 withdrawn. The field also counts as edited, so the new balance is
    // seen as a change to the account.
    EXPECT_EQ(FAccount.GetDeposit(), 250000.0);
    EXPECT_TRUE(FAccount.IsFieldEdited(QStringLiteral("deposit")));
    EXPECT_EQ(FAccount.WithdrawalOutcome(), TWithdrawalOutcome::woCompleted);

    // The agency's limit refuses a second, too large withdrawal: a definite refusal.
    const TOutcome &tooMuch = Withdraw(250000);
    // The amount equals the whole deposit left, 250000, so the balance would cover it and only the
    // limit stands in the way. The failed try leaves that balance as it was.
    EXPECT_EQ(tooMuch.FirstCode(), QStringLiteral("EXCEEDED_WITHDRAWAL_POSSIBLE_AMOUNT"));
    EXPECT_EQ(FAccount.WithdrawalOutcome(), TWithdrawalOutcome::woRefused);
    EXPECT_EQ(FAccount.GetDeposit(), 250000.0);
}

TEST_F(Withdrawals, AnExpiredWithdrawalKeyIsRefused)
{
    VerifyPhone();
    // The key lives 300 seconds on the agency's clock.
    Server().Control("clock", {{"offsetMs", 301000}});

    TCallbacks info;
    // The server clock was moved 301 seconds ahead, one more than the key's 300, so nobody has to
    // wait for it to run out. The account step and the withdrawal are both tried, as each is
    // refused by itself for an old key.
    FAccount.DeliveryAgencyWithdrawalAccountInfoAsync(
        kQorvan, kStoreId, Owner().WithdrawalAccountKey(), info.OnCompleted, info.OnError);
    EXPECT_EQ(info.Wait().FirstCode(), QStringLiteral("WITHDRAWAL_ACCOUNT_KEY_EXPIRED"));

    const TOutcome &outcome = Withdraw(50000);
    ASSERT_FALSE(outcome.Completed);
    EXPECT_EQ(outcome.FirstCode(), QStringLiteral("WITHDRAWAL_ACCOUNT_KEY_EXPIRED"));
    // The agency answered, so this is a refusal and not an unknown outcome, even though no amount
    // was confirmed.
    EXPECT_EQ(FAccount.WithdrawalOutcome(), TWithdrawalOutcome::woRefused);
    EXPECT_EQ(FAccount.WithdrawalAmount(), 50000); // the amount asked for stays
}

TEST_F(Withdrawals, AnExpiredSmsCodeIsRefused)
{
    TCallbacks sms;
    Owner().RequestDeliveryAgencySmsVerificationAsync(kQorvan, kStoreId, sms.OnCompleted,
                                                      sms.OnError);
    ASSERT_TRUE(sms.Wait().Completed);
    Server().Control("clock", {{"offsetMs", 181000}});
    TCallbacks code;
    // The code and the SMS key are both right. Only their age, 181 seconds against the 180
    // allowed, can be the cause.
    Owner().VerifyDeliveryAgencySmsCodeAsync(kQorvan, kStoreId, Owner().VerificationSmskey(),
                                             kSmsCode, code.OnCompleted, code.OnError);
    EXPECT_EQ(code.Wait().FirstCode(), QStringLiteral("EXPIRED_SMS_CODE"));
}

TEST_F(Withdrawals, SmsRequestRefusedWithTheAgencysReason)
{
    TCallbacks sms;
    Owner().RequestDeliveryAgencySmsVerificationAsync(QStringLiteral("sennit"), kStoreId,
                                                      sms.OnCompleted, sms.OnError);
    const TOutcome &outcome = sms.Wait();
    ASSERT_FALSE(outcome.Completed);
    EXPECT_EQ(outcome.FirstCode(), QStringLiteral("NOT_REGISTERED_WITHDRAWAL_ACCOUNT"));
    // A key of 0 means that there is none to verify a code with.
    EXPECT_EQ(Owner().VerificationSmskey(), 0);
}

TEST_F(Withdrawals, SmsStepRepliesAreJudgedByTheirFlagKeyAndSeconds)
{
    struct TCase
    {
        const char *Name;
        json Reply;
        bool Completes;
        // Kept apart from Completes because a step can fail without any code, as two of the cases
        // do.
        QString Code; // first error code on failure ("" for none)
        int Key;
        int Seconds;
    };
    // A send completes only with a true flag, a key and the seconds together. Flag and numbers may
    // also come as text. If just the seconds are missing, the key is kept but the step fails; if
    // the key cannot be read, nothing of the reply is kept, not even its valid 60 seconds.
    const std::vector<TCase> cases = {
        {"numbers",
         {{"isSend", true}, {"verificationSmsKey", 77}, {"verificationSmsExpiredSeconds", 120}},
         true,
         {},
         77,
         120},
        {"capital TRUE",
         {{"isSend", "TRUE"},
          {"verificationSmsKey", "78"},
          {"verificationSmsExpiredSeconds", "60"}},
         true,
         {},
         78,
         60},
        {"refused with reason",
         {{"isSend", false}, {"reason", "DAILY_SMS_LIMIT"}},
         false,
         QStringLiteral("DAILY_SMS_LIMIT"),
         0,
         0},
        {"refused without reason", {{"isSend", false}, {"reason", nullptr}}, false, {}, 0, 0},
        {"key but no seconds",
         {{"isSend", true}, {"verificationSmsKey", 79}, {"verificationSmsExpiredSeconds", nullptr}},
         false,
         {},
         79,
         0},
        {"key not an integer",
         {{"isSend", true}, {"verificationSmsKey", "x9"}, {"verificationSmsExpiredSeconds", 60}},
         false,
         QStringLiteral("CLIENT_EXCEPTION"),
         0,
         0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptReply("requestDeliveryAgencySmsVerification", c.Reply);
        TCallbacks sms;
        // The cases share one owner and their order counts: key 78 and 60 seconds from the second
        // case are still there when the refused reply arrives, so the zeros expected then show
        // that a refusal clears them.
        Owner().RequestDeliveryAgencySmsVerificationAsync(kQorvan, kStoreId, sms.OnCompleted,
                                                          sms.OnError);
        const TOutcome &outcome = sms.Wait();
        EXPECT_EQ(outcome.Completed, c.Completes);
        EXPECT_EQ(outcome.FirstCode(), c.Code);
        EXPECT_EQ(Owner().VerificationSmskey(), c.Key);
        EXPECT_EQ(Owner().VerificationSmsExpiredSeconds(), c.Seconds);
    }
    // The SMS steps log nothing of their own.
    EXPECT_EQ(Logs().Count(QStringLiteral("MODEL_GQL_ERROR")), 0);
}

TEST_F(Withdrawals, VerificationWithAKeyButNoSecondsKeepsTheKeyAndFails)
{
    ScriptReply("verifyDeliveryAgencySmsCode",
                {{"isVerified", true}, {"withdrawalAccountKey", "k-1"}});
    TCallbacks code;
    // The reply is scripted, so the SMS key of 1 is only a filler. The new key is stored although
    // the step fails; callers must go by the outcome and not by whether a key is present.
    Owner().VerifyDeliveryAgencySmsCodeAsync(kQorvan, kStoreId, 1, kSmsCode, code.OnCompleted,
                                             code.OnError);
    ASSERT_FALSE(code.Wait().Completed);
    EXPECT_EQ(Owner().WithdrawalAccountKey(), QStringLiteral("k-1"));
    EXPECT_EQ(Owner().WithdrawalExpiredSeconds(), 0);
}

TEST_F(Withdrawals, WithdrawalRepliesThatDoNotConfirmTheMoneyFail)
{
    struct TCase
    {
        const char *Name;
        json Reply;
        QString Code;
        // Says what is known about the money: woRefused that none was withdrawn, woUnknown that it
        // may have been.
        TWithdrawalOutcome Outcome;
        // The amount the account holds after the reply. It is 1000 where the asked amount stays
        // and 200000 where the reply's amount was taken over.
        int Amount;
    };
    // The flag is read more strictly here than in the SMS step: the text "true" does not count as
    // a yes, nor as a refusal, so the outcome is unknown. In the third case the confirmed amount
    // is already taken over when the missing deposit stops the step from completing.
    const std::vector<TCase> cases = {
        {"isRequested as a string",
         {{"isRequested", "true"}, {"withdrawalAmount", 200000}, {"deposit", 150000}},
         kWithdrawalOutcomeUnknown,
         TWithdrawalOutcome::woUnknown,
         1000},
        {"no isRequested",
         {{"withdrawalAmount", 200000}},
         kWithdrawalOutcomeUnknown,
         TWithdrawalOutcome::woUnknown,
         1000},
        {"no deposit in the reply",
         {{"isRequested", true}, {"withdrawalAmount", 200000}, {"deposit", nullptr}},
         kWithdrawalOutcomeUnknown,
         TWithdrawalOutcome::woUnknown,
         200000},
        {"refused",
         {{"isRequested", false}, {"reason", "BANK_MAINTENANCE_TIME"}},
         QStringLiteral("BANK_MAINTENANCE_TIME"),
         TWithdrawalOutcome::woRefused,
         1000},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Set afresh for each case, so the 350000 expected at the end shows that a failed reply
        // leaves the balance alone. No phone was verified in this test; the scripted replies come
        // back whatever key is sent.
        FAccount.SetDeposit(350000);
        ScriptReply("requestDeliveryAgencyWithdrawal", c.Reply);
        // Asks for 1000 while the replies speak of 200000, so the amount held afterwards tells
        // which of the two was kept.
        const TOutcome &outcome = Withdraw(1000);
        EXPECT_FALSE(outcome.Completed);
        EXPECT_EQ(outcome.FirstCode(), c.Code);
        EXPECT_EQ(FAccount.WithdrawalOutcome(), c.Outcome);
        EXPECT_EQ(FAccount.WithdrawalAmount(), c.Amount);
        EXPECT_EQ(FAccount.GetDeposit(), 350000.0);
    }

    ScriptReply("requestDeliveryAgencyWithdrawal",
                {{"isRequested", true}, {"withdrawalAmount", 200000}, {"deposit", 150000}});
    // The same amounts complete once the flag is a real true and the deposit is there. The new
    // balance, 350000 - 200000 = 150000, is the one in the reply.
    ASSERT_TRUE(Withdraw(200000).Completed);
    EXPECT_EQ(FAccount.GetDeposit(), 150000.0);
    EXPECT_EQ(FAccount.WithdrawalOutcome(), TWithdrawalOutcome::woCompleted);
}

TEST_F(Withdrawals, AStandInAgencyThatLeavesOutTheBalanceIsNotReportedAsWithdrawn)
{
    VerifyPhone(QStringLiteral("marvento"));
    const TOutcome &outcome = Withdraw(20000, QStringLiteral("marvento"));
    ASSERT_FALSE(outcome.Completed);
    EXPECT_EQ(outcome.FirstCode(), kWithdrawalOutcomeUnknown);
    EXPECT_EQ(FAccount.WithdrawalOutcome(), TWithdrawalOutcome::woUnknown);
    // The asked and the confirmed amount are both 20000, so here the outcome, not the amount,
    // tells that the balance was missing.
    EXPECT_EQ(FAccount.WithdrawalAmount(), 20000);
}

TEST_F(Withdrawals, TransportFailureLeavesTheOutcomeUnknownAndTheAccountCanBeReadAgain)
{
    VerifyPhone();
    // A gateway timeout says nothing about whether the request was carried out behind it, which is
    // why the outcome has to be unknown and not refused.
    FailNext("requestDeliveryAgencyWithdrawal", 504);
    const TOutcome &lost = Withdraw(100000);
    ASSERT_FALSE(lost.Completed);
    EXPECT_EQ(lost.Calls, 1);
    EXPECT_EQ(lost.Errors.GetError(0).Category, QStringLiteral("INTERNAL_SERVER_ERROR"));
    EXPECT_EQ(FAccount.WithdrawalOutcome(), TWithdrawalOutcome::woUnknown);

    // The window reads the account again before it offers another try.
    TCallbacks info;
    FAccount.DeliveryAgencyWithdrawalAccountInfoAsync(
        kQorvan, kStoreId, Owner().WithdrawalAccountKey(), info.OnCompleted, info.OnError);
    ASSERT_TRUE(info.Wait().Completed);
    // Reading the account does not settle what became of the lost withdrawal. The outcome stays
    // unknown until another withdrawal is answered.
    EXPECT_EQ(FAccount.WithdrawalOutcome(), TWithdrawalOutcome::woUnknown);

    // A server error answer is definite: nothing was withdrawn.
    Server().Control(
        "fail",
        {{"status", 200},
         {"operationName", "requestDeliveryAgencyWithdrawal"},
         {"contentType", "application/json"},
         {"body",
          json{{"data", nullptr},
               {"errors", {{{"message", "no"}, {"extensions", {{"code", "AUTHORIZATION_DENY"}}}}}}}
              .dump()}});
    // The HTTP status is 200 this time and the error stands inside the answer. The service has
    // therefore decided on the request, which makes it a refusal where the 504 before left it
    // open.
    EXPECT_EQ(Withdraw(100000).FirstCode(), QStringLiteral("AUTHORIZATION_DENY"));
    EXPECT_EQ(FAccount.WithdrawalOutcome(), TWithdrawalOutcome::woRefused);
}

// An account-info reply with an amount its field cannot hold (beyond 32 bits, a fraction) is not
// read: the step fails instead of showing the amounts as 0, and the keys of the verification
// steps before stay, so the account can be read again and the withdrawal made.
TEST_F(Withdrawals, AnAccountReplyThatCannotBeReadFailsAndKeepsTheKeys)
{
    struct TCase
    {
        const char *Name;
        // The member of the reply that gets the unreadable value. The account members around it
        // are valid in each case, so a failure can only come from this one.
        const char *Member;
        json Value;
    };
    // The largest signed 32-bit number is 2147483647, so 3000000000 and 9999999999 both overflow
    // the field, and 50000.5 is no whole number. Cutting any of them to fit would show the store a
    // wrong limit or guarantee without a word.
    const std::vector<TCase> cases = {
        {"maximum beyond 32 bits", "oneTimeWithdrawalMaxAmount", 3000000000LL},
        {"limit beyond 32 bits", "monthlyWithdrawalLimit", 9999999999LL},
        {"guarantee with a fraction", "guaranteeAmount", 50000.5},
    };
    VerifyPhone();
    // The keys are taken down before the first bad reply, so each case is held against the state
    // that verification left.
    const QString key = Owner().WithdrawalAccountKey();
    const int smsKey = Owner().VerificationSmskey();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptReply(
            "deliveryAgencyWithdrawalAccountInfo",
            {{"deposit", 350000},
             {"withdrawalPossibleAmount", 300000},
             {c.Member, c.Value},
             {"withdrawalAccount", {{"bank", "신한은행"}, {"accountNumber", "110-555-000111"}}}});
        TCallbacks info;
        FAccount.DeliveryAgencyWithdrawalAccountInfoAsync(kQorvan, kStoreId, key, info.OnCompleted,
                                                          info.OnError);
        EXPECT_FALSE(info.Wait().Completed);
        EXPECT_EQ(info.Outcome->FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
        // The keys must outlive the failure, as a lost key would send the owner back to a new SMS
        // for a mere reading problem.
        EXPECT_EQ(Owner().WithdrawalAccountKey(), key);
        EXPECT_EQ(Owner().WithdrawalExpiredSeconds(), 300);
        EXPECT_EQ(Owner().VerificationSmskey(), smsKey);
    }
    EXPECT_FALSE(Logs().AllText().contains(QStringLiteral("110-555-000111")));

    TCallbacks again;
    FAccount.DeliveryAgencyWithdrawalAccountInfoAsync(kQorvan, kStoreId, key, again.OnCompleted,
                                                      again.OnError);
    ASSERT_TRUE(again.Wait().Completed) << again.Outcome->FirstCode().toStdString();
    EXPECT_EQ(FAccount.GetDeposit(), 350000.0);
    // The deposit goes from 350000 to 250000, which shows that the failed readings do not stand in
    // the way of the withdrawal either.
    const TOutcome &done = Withdraw(100000);
    ASSERT_TRUE(done.Completed) << done.FirstCode().toStdString();
    EXPECT_EQ(FAccount.GetDeposit(), 250000.0);
}

TEST_F(Withdrawals, EveryStepFailsOnATransportFailure)
{
    // Pairs each operation with a call that triggers it, so one loop can hold them to the same
    // rule. The withdrawal is not in the table, because a lost one also has to leave its outcome
    // unknown, which the test for that checks.
    const std::vector<std::pair<std::string, std::function<void(TCallbacks &)>>> steps = {
        {"deliveryAgencyStoreOwnerPhone",
         [this](TCallbacks &c) {
             Owner().DeliveryAgencyStoreOwnerPhoneAsync(kQorvan, kStoreId, c.OnCompleted,
                                                        c.OnError);
         }},
        {"requestDeliveryAgencySmsVerification",
         [this](TCallbacks &c) {
             Owner().RequestDeliveryAgencySmsVerificationAsync(kQorvan, kStoreId, c.OnCompleted,
                                                               c.OnError);
         }},
        {"verifyDeliveryAgencySmsCode",
         [this](TCallbacks &c) {
             // The SMS key 1 here and the key "k" in the next step are fillers: the failure comes
             // before anything could look at them.
             Owner().VerifyDeliveryAgencySmsCodeAsync(kQorvan, kStoreId, 1, kSmsCode, c.OnCompleted,
                                                      c.OnError);
         }},
        {"deliveryAgencyWithdrawalAccountInfo",
         [this](TCallbacks &c) {
             FAccount.DeliveryAgencyWithdrawalAccountInfoAsync(
                 kQorvan, kStoreId, QStringLiteral("k"), c.OnCompleted, c.OnError);
         }},
    };
    for (const auto &[name, run] : steps) {
        SCOPED_TRACE(name);
        // The table's name has to match the operation its function sends, or the failure would
        // wait for a different request and the step would get a normal answer.
        FailNext(name);
        TCallbacks callbacks;
        run(callbacks);
        const TOutcome &outcome = callbacks.Wait();
        EXPECT_FALSE(outcome.Completed);
        EXPECT_EQ(outcome.Calls, 1);
        EXPECT_EQ(outcome.Errors.GetError(0).Category, QStringLiteral("INTERNAL_SERVER_ERROR"));
    }
}

TEST_F(Withdrawals, CodesKeysAndAccountNumbersNeverReachTheLog)
{
    VerifyPhone();
    const QString key = Owner().WithdrawalAccountKey();
    // A server error on step 4 logs the request's variables; a reply that cannot be read logs
    // the reply.
    Server().Control("clock", {{"offsetMs", 301000}});
    TCallbacks expired;
    // The clock is already past the key's 300 seconds, so this request, which carries the key, is
    // sure to end in an error.
    FAccount.DeliveryAgencyWithdrawalAccountInfoAsync(kQorvan, kStoreId, key, expired.OnCompleted,
                                                      expired.OnError);
    ASSERT_FALSE(expired.Wait().Completed);
    ScriptReply("deliveryAgencyWithdrawalAccountInfo",
                json::array({{{"accountNumber", "110-987-654321"}}}));
    TCallbacks unreadable;
    // The reply is an array where the step expects an object, so it cannot be read, and it carries
    // an account number that must not be logged with it.
    FAccount.DeliveryAgencyWithdrawalAccountInfoAsync(kQorvan, kStoreId, key,
                                                      unreadable.OnCompleted, unreadable.OnError);
    EXPECT_EQ(unreadable.Wait().FirstCode(), QStringLiteral("CLIENT_EXCEPTION"));
    // A lost code check: its request goes to the log.
    Server().Control(
        "fail",
        {{"status", 200}, {"operationName", "verifyDeliveryAgencySmsCode"}, {"body", "not json"}});
    TCallbacks lost;
    // The long SMS key is there to be searched for: a short one such as 1 would turn up in the log
    // by chance. The answer is no JSON, so the check counts as lost.
    Owner().VerifyDeliveryAgencySmsCodeAsync(kQorvan, kStoreId, 918273645, kSmsCode,
                                             lost.OnCompleted, lost.OnError);
    ASSERT_FALSE(lost.Wait().Completed);

    const QString logged = Logs().AllText();
    // An empty log would pass the checks below without proving anything, so first there has to be
    // something in it.
    EXPECT_FALSE(logged.isEmpty());
    EXPECT_FALSE(logged.contains(key));
    EXPECT_FALSE(logged.contains(kSmsCode));
    EXPECT_FALSE(logged.contains(QStringLiteral("110-987-654321")));
    EXPECT_FALSE(logged.contains(QStringLiteral("918273645")));
}
