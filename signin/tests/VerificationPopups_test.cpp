/*
 * Drives the identity verification popup and the mobile code popup through their modal Execute
 * calls and checks what they show, what they return and how many requests reach the test server.
 * Execute holds the test until the popup closes, so each test first queues its steps in a
 * TUiScript and starts it. A step waits for its condition, then acts on the open popup. The last
 * step, or the popup itself, has to end the modal run. Tests about expiry move a scoped clock
 * instead of waiting.
 */
#include "support/SignInTestSupport.h"

#include "UAuthVerifications.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UForgotLoginIds.h"
#include "UFrmAuthVerification.h"
#include "UFrmMobileAuthentication.h"
#include "ULocales.h"
#include "UMobileVerifications.h"
#include "USystemTimes.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using TAction = TIdentityVerificationPopup::TConfirmAction;

// The check for this phone answers "not completed" until a test sets its identity status to DONE.
const QString kNotYetPhone = QStringLiteral("010-9999-8888");
// The check for this phone answers that the verification failed, which a further check cannot
// mend: a new request is needed.
const QString kFailPhone = QStringLiteral("010-7777-6666");

// The identity popup once its request (or check) has been answered.
bool Answered(TFrmAuthVerification *APopup)
{
    // A popup that is not on screen yet counts as unanswered, so a script can poll this from
    // before Execute has shown it.
    return APopup && !APopup->Processing();
}

QString Text(const char *AKey)
{
    return LocaleText(QString::fromLatin1(AKey));
}

} // namespace

// "Not yet" is no failure: the popup keeps the request it has, and the same button asks again. The
// run is one request, a check answered "not completed", then a check answered "done", which closes
// the popup with true.
TEST_F(SignInTest, IdentityVerificationIsAskedAgainUntilThePhoneHasFinished)
{
    TUiScript script;
    script
        .Then(
            QStringLiteral("the request went out"),
            [] { return Answered(VisibleTopLevel<TFrmAuthVerification>()); },
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                // The subtitle masks all but the last four digits: 010-9999-8888 is shown as
                // ***-****-8888.
                EXPECT_EQ(popup->lblSubTitle01->Text(),
                          Text("text.Users.Accounts.subTitleVerityIdentity01")
                              .replace(QStringLiteral("%s"), QStringLiteral("***-****-8888")));
                ClickOn(popup->btnConfirm);
            })
        .Then(
            QStringLiteral("not yet"),
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                return Answered(popup) && popup->lblError->isVisible();
            },
            [this] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                EXPECT_EQ(popup->lblError->Text(),
                          Text("text.Users.Accounts.failPhoneAuthNotCompleted"));
                // The button still means "check", so the next press sends no second request.
                EXPECT_EQ(popup->ConfirmAction(), TAction::caConfirm);
                // The status has to change before the click, since the click sends the check that
                // reads it.
                SetIdentityStatus(kNotYetPhone, "DONE");
                ClickOn(popup->btnConfirm);
            });
    script.Start();
    EXPECT_TRUE(TFrmAuthVerification::Execute(nullptr, true, kNotYetPhone, false));
    EXPECT_TRUE(script.Finished());
    // One request serves both checks: the first check found the phone unfinished, the second found
    // it done.
    EXPECT_EQ(RequestCount(QStringLiteral("requestIdentityVerificationByPhone")), 1);
    EXPECT_EQ(RequestCount(QStringLiteral("checkIdentityVerification")), 2);
    // After a success the handler still holds the verification's id, so code that runs after the
    // popup can read it.
    EXPECT_FALSE(AuthVerificationHandler()->identityVerificationId().isEmpty());
}

// Unlike "not yet", a refusal ends the verification. The button turns from caConfirm to
// caSendRequest, and pressing it sends a second request and brings it back to caConfirm. Closing
// the popup at that point makes Execute return false.
TEST_F(SignInTest, AFailedVerificationOffersANewRequest)
{
    TUiScript script;
    script
        .Then(
            QStringLiteral("the request went out"),
            [] { return Answered(VisibleTopLevel<TFrmAuthVerification>()); },
            [] { ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm); })
        .Then(
            QStringLiteral("the phone refused"),
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                // Visible error text is what tells the answered check from the answered request of
                // the step before; Processing() is false after both.
                return Answered(popup) && popup->lblError->isVisible();
            },
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                EXPECT_EQ(popup->lblError->Text(), Text("text.Users.Accounts.failPhoneAuth"));
                EXPECT_EQ(popup->ConfirmAction(), TAction::caSendRequest);
                ClickOn(popup->btnConfirm);
            })
        .Then(
            QStringLiteral("a new request"),
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                return Answered(popup) && popup->ConfirmAction() == TAction::caConfirm;
            },
            [] { ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnClose); });
    script.Start();
    EXPECT_FALSE(TFrmAuthVerification::Execute(nullptr, true, kFailPhone, false));
    EXPECT_TRUE(script.Finished());
    // One request went out when the popup opened and one after the refusal.
    EXPECT_EQ(RequestCount(QStringLiteral("requestIdentityVerificationByPhone")), 2);
}

// A request that could not be sent leaves nothing to ask about: confirm says the verification
// failed and offers a new request, which the next press sends.
TEST_F(SignInTest, AConfirmAfterTheRequestWasNotSentOffersANewRequest)
{
    // The reply has HTTP status 200 with an error in its GraphQL body, so the operation fails
    // although the transport succeeds. No count is given, and the request sent later in this test
    // goes through.
    Server->Control("fail", {{"status", 200},
                             {"operationName", "requestIdentityVerificationByPhone"},
                             {"contentType", "application/json"},
                             {"body", R"({"data":null,"errors":[{"message":"down",)"
                                      R"("extensions":{"code":"FAILED"}}]})"}});
    TUiScript script;
    script
        .Then(
            QStringLiteral("the request failed"),
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                return Answered(popup) && popup->lblError->isVisible();
            },
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                EXPECT_EQ(popup->lblError->Text(),
                          Text("text.Users.Accounts.AuthNumberSendFailed"));
                // The first press is answered on the spot, with no wait before the text is read:
                // there is no verification to check, so it only changes the message and the
                // action. The second press sends the new request.
                ClickOn(popup->btnConfirm);
                EXPECT_EQ(popup->lblError->Text(), Text("text.Users.Accounts.failPhoneAuth"));
                EXPECT_EQ(popup->ConfirmAction(), TAction::caSendRequest);
                ClickOn(popup->btnConfirm);
            })
        .Then(
            QStringLiteral("a new request"),
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                // The error of the failed request has to be gone as well, which marks the second
                // request as answered with success.
                return Answered(popup) && !popup->lblError->isVisible();
            },
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                EXPECT_EQ(popup->ConfirmAction(), TAction::caConfirm);
                ClickOn(popup->btnClose);
            });
    script.Start();
    EXPECT_FALSE(TFrmAuthVerification::Execute(nullptr, true, kNotYetPhone, false));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(RequestCount(QStringLiteral("requestIdentityVerificationByPhone")), 2);
    // Neither press asked the server about a verification, as none existed when they were made.
    EXPECT_EQ(RequestCount(QStringLiteral("checkIdentityVerification")), 0);
}

// A verification left open past its deadline is not asked about: confirm offers a new one.
TEST_F(SignInTest, AVerificationPastItsDeadlineIsNotAskedAbout)
{
    // Time is moved by hand here, so the deadline passes at once instead of in real time.
    TScopedLocalClock clock(LocalNow());
    TUiScript script;
    script
        .Then(
            QStringLiteral("the request went out"),
            [] { return Answered(VisibleTopLevel<TFrmAuthVerification>()); },
            [&clock] {
                // One second beyond the limit gives the same result whether the deadline itself
                // counts as expired or not.
                clock.AdvanceSeconds(kVerificationDeadlineSeconds + 1);
                ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm);
            })
        .Then(
            QStringLiteral("the deadline"),
            [] { return VisibleTopLevel<TFrmAuthVerification>()->lblError->isVisible(); },
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                EXPECT_EQ(popup->lblError->Text(),
                          Text("text.Users.Accounts.failPhoneAuthExpired"));
                EXPECT_EQ(popup->ConfirmAction(), TAction::caSendRequest);
                ClickOn(popup->btnClose);
            });
    script.Start();
    EXPECT_FALSE(TFrmAuthVerification::Execute(nullptr, true, kNotYetPhone, false));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(RequestCount(QStringLiteral("checkIdentityVerification")), 0);
}

// A check still on its way when the popup closes changes nothing when it arrives.
TEST_F(SignInTest, AnAnswerAfterTheVerificationPopupClosedIsDropped)
{
    // The delay keeps the check on its way long enough for the popup to be closed before the
    // answer arrives.
    Server->Control("delay", {{"delayMs", 300}, {"operationName", "checkIdentityVerification"}});
    TUiScript script;
    script.Then(
        QStringLiteral("the request went out"),
        [] { return Answered(VisibleTopLevel<TFrmAuthVerification>()); },
        [] {
            auto *popup = VisibleTopLevel<TFrmAuthVerification>();
            ClickOn(popup->btnConfirm);
            // The click sets the busy state before it returns, and the disabled button keeps a
            // second press from sending another check. The close button still works meanwhile.
            EXPECT_TRUE(popup->Processing());
            EXPECT_FALSE(popup->btnConfirm->isEnabled());
            ClickOn(popup->btnClose);
        });
    script.Start();
    EXPECT_FALSE(TFrmAuthVerification::Execute(nullptr, true, kNotYetPhone, false));
    // Execute has returned while the check is still out. Waiting here lets the late answer arrive
    // inside the test, with the popup already closed.
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(RequestCount(QStringLiteral("checkIdentityVerification")), 1);
}

// The code popup counts down on the server's clock from 3:01, so it reads "03:00" first, and
// closes itself when the code expires: a code typed then is never sent.
TEST_F(SignInTest, TheCodePopupCountsDownThreeMinutesAndClosesWhenTheCodeExpires)
{
    TScopedLocalClock clock(LocalNow());
    TForgotLoginIdList list;
    QStringList seen;
    TUiScript script;
    // Builds a step condition that holds once the countdown shows the given text. The condition
    // keeps the pointer, not a copy, so pass string literals, which outlive the script.
    const auto reads = [](const char *AText) {
        return [AText] {
            auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
            return popup && popup->lblExpiredAt->Text() == QLatin1String(AText);
        };
    };
    script
        .Then(
            QStringLiteral("the popup"), [] { return VisibleTopLevel<TFrmMobileAuthentication>(); },
            [&] {
                // The first tick comes a quarter of a second after the popup was made.
                clock.AdvanceSeconds(0.25);
            })
        .Then(QStringLiteral("the countdown starts"), reads("03:00"),
              [&] {
                  seen.append(QStringLiteral("03:00"));
                  // The code is typed but not confirmed, so the final count of zero shows that
                  // expiry does not submit what is in the box.
                  TypeInto(VisibleTopLevel<TFrmMobileAuthentication>()->edtAuthNum,
                           QStringLiteral("735102"));
                  // 180.75 less 60 leaves 120.75 seconds, shown as 02:00.
                  clock.AdvanceSeconds(60);
              })
        .Then(QStringLiteral("a minute later"), reads("02:00"), [&] {
            seen.append(QStringLiteral("02:00"));
            // It takes 121 seconds to get past the end: 120.75 less 121 is below zero, while 120
            // would leave the code valid for another 0.75 seconds.
            clock.AdvanceSeconds(121);
        });
    script.Start();
    const TModalResult result = TFrmMobileAuthentication::Execute(
        nullptr, &list, QStringLiteral("010-1234-5678"), QStringLiteral("김달베"));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("03:00"), QStringLiteral("02:00")}));
    // Expiry ends with mrCancel, which callers can tell from the mrAbort of a user closing the
    // popup.
    EXPECT_EQ(result, ModalResults::mrCancel);
    EXPECT_EQ(RequestCount(QStringLiteral("findFullLoginId")), 0);
}

// A confirmation that comes once the code has expired, before the countdown's next tick, sends
// nothing: the popup ends as expired.
TEST_F(SignInTest, TheCodePopupSendsNoCodeConfirmedAfterItExpired)
{
    TScopedLocalClock clock(LocalNow());
    TForgotLoginIdList list;
    TUiScript script;
    script.Then(
        QStringLiteral("the popup"),
        [] {
            auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
            return popup && !popup->lblExpiredAt->Text().isEmpty();
        },
        [&] {
            auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
            TypeInto(popup->edtAuthNum, QStringLiteral("735102"));
            // 182 seconds is past the 181 the code lives. Return follows in the same step, before
            // the event loop can run a countdown tick, so the confirmation itself has to notice
            // the expiry.
            clock.AdvanceSeconds(182);
            QTest::keyClick(popup->edtAuthNum->InnerEdit(), Qt::Key_Return);
        });
    script.Start();
    const TModalResult result = TFrmMobileAuthentication::Execute(
        nullptr, &list, QStringLiteral("010-1234-5678"), QStringLiteral("김달베"));
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(result, ModalResults::mrCancel);
    // A request sent by mistake would have reached the server by the end of this wait, so the
    // count below cannot be zero merely because it was read too early.
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(RequestCount(QStringLiteral("findFullLoginId")), 0);
    EXPECT_EQ(list.Count(), 0);
}

// The three endings of the code popup with a live code: a wrong code keeps it open with the box
// marked invalid, closing it then gives mrAbort, and the right code closes it with mrOk and fills
// the list.
TEST_F(SignInTest, TheCodePopupTakesTheRightCodeRefusesAWrongOneAndClosingIsAbort)
{
    // The stand-in's phone received its code.
    bool sent = false;
    // The code has to be sent before the popup can accept it. The error callback does nothing, so
    // a failed send shows up as the wait below running out.
    MobileVerificationHandler()->SendVerificationCode(
        QStringLiteral("010-1234-5678"), [&](TObject *) { sent = true; },
        [](TObject *, int, const TGqlErrors &, const QString &) {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return sent; }));
    TForgotLoginIdList list;
    // Runs the popup once: types the code, presses Return and gives back the modal result.
    // ACloseAfter is for a code that is refused, because the popup then stays open and a further
    // step has to close it.
    const auto run = [&](const char *ACode, bool ACloseAfter) {
        TUiScript script;
        script.Then(
            QStringLiteral("the code popup"),
            [] { return VisibleTopLevel<TFrmMobileAuthentication>() != nullptr; },
            [ACode] {
                auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
                TypeInto(popup->edtAuthNum, QString::fromLatin1(ACode));
                QTest::keyClick(popup->edtAuthNum->InnerEdit(), Qt::Key_Return);
            });
        if (ACloseAfter)
            script.Then(
                QStringLiteral("the refusal"),
                [] {
                    auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
                    // Both parts are needed: the answer has come, and it marked the box invalid.
                    return !popup->Processing() && !popup->edtAuthNum->IsValid();
                },
                [] {
                    auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
                    EXPECT_EQ(popup->edtAuthNum->HintLabelInvalid(),
                              Text("text.Commons.ErrorAuthNum"));
                    ClickOn(popup->btnClose);
                });
        script.Start();
        const TModalResult result = TFrmMobileAuthentication::Execute(
            nullptr, &list, QStringLiteral("010-1234-5678"), QStringLiteral("김달베"));
        EXPECT_TRUE(script.Finished()) << ACode;
        return result;
    };
    // The wrong code goes first, on the same list and the same sent code. It must leave the list
    // empty and the right code still usable afterwards.
    EXPECT_EQ(run("000000", true), ModalResults::mrAbort);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(run("735102", false), ModalResults::mrOk);
    // A fatal check, because the next line reads the first item.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(0)->loginId(), QStringLiteral("dalveno2"));
}
