/*
 * Drives the recovery roads of the login window through its widgets: finding a forgotten ID,
 * replacing a forgotten password and releasing a blocked login. A test opens the window, types and
 * clicks as a user would, then lets events run until a frame or button shows that the reply was
 * taken in. Popups are answered by a TUiScript, which is started before the click that opens them.
 * AuthVerificationHandler() is shared by the popups and the password frames: a verification leaves
 * its ID, phone and temporary token there, and the change of password uses the token up. Outcomes
 * are read from toasts, labels, the handler and the variables of the requests sent.
 */
#include "support/SignInTestSupport.h"

#include "UAuthVerifications.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UForgotLoginIds.h"
#include "UFrameForgotLoginId.h"
#include "UFrameForgotPassword.h"
#include "UFrameLogin.h"
#include "UFrmAuthVerification.h"
#include "UFrmClearLoginRestriction.h"
#include "UFrmLoginMain.h"
#include "UFrmMobileAuthentication.h"
#include "ULocales.h"
#include "USystemTimes.h"
#include "UUsers.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

// Lets an expectation name a locale key instead of the wording of one language. The keys used here
// are plain ASCII, so the Latin-1 conversion loses nothing.
QString LocaleOf(const char *AKey)
{
    return LocaleText(QString::fromLatin1(AKey));
}

// The IDs are taken in the order the rows are shown, so comparing the whole list checks their
// order and number as well as their text. They are read as displayed: masked before the code was
// accepted, in full after it.
QStringList RowIds(TFrameForgotLoginId02 *AFrame)
{
    QStringList ids;
    for (TFrameLoginIdItem *row : AFrame->ShownRows())
        ids.append(row->lblLoginId->Text());
    return ids;
}

} // namespace

// A search that gets no answer says so, a network failure as such and a server's refusal in
// its own words; the frame stays on the first step, ready for another try.
TEST_F(SignInTest, AForgottenIdSearchThatFailsSaysSo)
{
    // One fault of the server and the toast it must lead to. The name goes into the trace, so a
    // failed check inside the loop tells which fault it belongs to.
    struct TCase
    {
        const char *Name;
        json Fault;
        const char *ToastKey;
    };
    const std::vector<TCase> cases = {
        // More cuts than pooled connections: the transfer library tries a reused connection
        // that was cut once more by itself.
        {"connection cut",
         {{"operationName", "findLoginId"}, {"reset", true}, {"count", 8}},
         "errors.account.networkError"},
        {"server error",
         {{"operationName", "findLoginId"}, {"status", 503}},
         "text.Users.Accounts.ErrorFindLoginIdFailed"},
    };
    TFrmLoginMain *window = OpenLoginWindow();
    ClickOn(window->FrameLogin()->linkForgotLoginId);
    TFrameForgotLoginId01 *step1 = window->FrameLoginId01();
    ASSERT_TRUE(step1->isVisible());
    // Both cases run on the same open frame, so the second also shows that a failed search leaves
    // it usable. Their toast keys differ: a toast still there from the first case cannot satisfy
    // the second.
    for (const TCase &ACase : cases) {
        SCOPED_TRACE(ACase.Name);
        Server->Control("fail", ACase.Fault);
        TypeInto(step1->edtUserName, QStringLiteral("김달베"));
        TypeInto(step1->edtUserPhone, QStringLiteral("01012345678"));
        ClickOn(step1->btnFindLoginId);
        // Searching() has to fall back on failure too. It is the end of the search that is waited
        // for, so a missing toast shows up as its own failed check below instead of a wait that
        // runs out.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !step1->Searching(); }));
        EXPECT_TRUE(HasToast(QString::fromLatin1(ACase.ToastKey)));
        EXPECT_TRUE(step1->isVisible());
        // This label is for a search that was answered and found no ID. Without an answer nothing
        // is known about the name and number, so it must stay hidden.
        EXPECT_FALSE(step1->lblError->isVisible());
        EXPECT_TRUE(step1->btnFindLoginId->isEnabled());
        // The first fault allows 8 cuts and the search may use up fewer. Any left over would hit
        // the next case and give it the network toast instead of the server's.
        Server->Control("clearFaults");
    }
}

// The forgotten-ID road: the IDs of a name and number, masked and most recently used first,
// then in full once the code sent by text message was typed; nothing of it (the IDs, the name,
// the number, the codes) reaches a log.
TEST_F(SignInTest, AForgottenIdIsShownMaskedThenInFullAfterTheCodeAndNeverLogged)
{
    TFrmLoginMain *window = OpenLoginWindow();
    ClickOn(window->FrameLogin()->linkForgotLoginId);
    TFrameForgotLoginId01 *step1 = window->FrameLoginId01();
    ASSERT_TRUE(step1->isVisible());
    EXPECT_FALSE(step1->btnFindLoginId->isEnabled());
    TypeInto(step1->edtUserName, QStringLiteral("김달베"));
    TypeInto(step1->edtUserPhone, QStringLiteral("02-1234-5678"));
    EXPECT_EQ(step1->edtUserPhone->Text(), QStringLiteral("0212345678")) << "digits only";
    // The digits are complete but do not make a mobile number. The hint is read straight after the
    // click, with no wait for a reply.
    ClickOn(step1->btnFindLoginId);
    EXPECT_EQ(step1->edtUserPhone->HintLabelInvalid(),
              LocaleOf("text.Users.Accounts.InvalidMobileNumber"));
    TypeInto(step1->edtUserName, QStringLiteral("김없음"));
    TypeInto(step1->edtUserPhone, QStringLiteral("01012345678"));
    ClickOn(step1->btnFindLoginId);
    // Finding nobody is an answer, not a failure: the search ends and the frame stays on the first
    // step with its error label showing.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !step1->Searching(); }));
    EXPECT_TRUE(step1->lblError->isVisible()) << "no ID for that name";
    // Only the name is typed again. The number stays in its box from the search before, so the
    // name alone makes the difference.
    TypeInto(step1->edtUserName, QStringLiteral("김달베"));
    ClickOn(step1->btnFindLoginId);
    TFrameForgotLoginId02 *step2 = window->FrameLoginId02();
    ASSERT_TRUE(ProcessEventsUntil([&] { return step2->isVisible(); }));
    // The mask keeps the first three characters and puts one star for each of the others, so the
    // length still shows: dalveno2 has 8 characters and becomes dal and 5 stars, zeta77 has 6 and
    // becomes zet and 3.
    EXPECT_EQ(RowIds(step2), (QStringList{QStringLiteral("dal*****"), QStringLiteral("sto****"),
                                          QStringLiteral("alp****"), QStringLiteral("zet***")}));
    // The last row has no sign-in to show: it carries a fixed text in place of a date and comes
    // after the IDs that were used.
    EXPECT_EQ(step2->ShownRows().last()->lblLastLoggedInDateTime->Text(),
              LocaleOf("text.Users.Accounts.EmptyLastLoginAt"));

    // A wrong code first: the popup stays; then closed, the masked IDs stay.
    TUiScript wrong;
    wrong
        .OnWindow<TFrmMobileAuthentication>(QStringLiteral("the code popup"),
                                            [](TFrmMobileAuthentication *APopup) {
                                                TypeInto(APopup->edtAuthNum,
                                                         QStringLiteral("111111"));
                                                ClickOn(APopup->btnConfirm);
                                            })
        .Then(
            QStringLiteral("the refusal"),
            [] {
                auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
                // An idle popup is not enough, as it is also idle before the code is sent. The box
                // marked invalid proves that the refusal arrived, and only then is the popup
                // closed.
                return popup && !popup->Processing() && !popup->edtAuthNum->IsValid();
            },
            [] { ClickOn(VisibleTopLevel<TFrmMobileAuthentication>()->btnClose); });
    wrong.Start();
    ClickOn(step2->btnMobileVerification);
    EXPECT_TRUE(wrong.RunToEnd()) << wrong.Stuck().toStdString();
    // The button coming back marks the end of the popup's run for the frame. It must stay visible
    // as well, since it is the way to another try.
    ASSERT_TRUE(ProcessEventsUntil([&] { return step2->btnMobileVerification->isEnabled(); }));
    EXPECT_TRUE(step2->lblError->isVisible());
    EXPECT_TRUE(step2->btnMobileVerification->isVisible());
    EXPECT_EQ(RowIds(step2).first(), QStringLiteral("dal*****"));

    TUiScript right;
    right.OnWindow<TFrmMobileAuthentication>(
        QStringLiteral("the code popup again"), [](TFrmMobileAuthentication *APopup) {
            TypeInto(APopup->edtAuthNum, QStringLiteral("735102"));
            ClickOn(APopup->btnConfirm);
        });
    right.Start();
    ClickOn(step2->btnMobileVerification);
    EXPECT_TRUE(right.RunToEnd()) << right.Stuck().toStdString();
    // Here the button disappears instead of being enabled again: with the IDs shown in full there
    // is nothing left to verify. The error from the first try has to go with it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !step2->btnMobileVerification->isVisible(); }));
    EXPECT_FALSE(step2->btnMobileVerification->isVisible());
    EXPECT_FALSE(step2->panelError->isVisible());
    EXPECT_EQ(RowIds(step2), (QStringList{QStringLiteral("dalveno2"), QStringLiteral("store01"),
                                          QStringLiteral("alpha11"), QStringLiteral("zeta77")}));

    // Read only after both tries, so that the search, the refused code and the accepted one have
    // all had their chance to be logged. The number is looked for with and without hyphens,
    // because a plain text search for one form would miss the other.
    const QString logs = Logs->Logger().AllText();
    for (const QString &secret :
         {QStringLiteral("dalveno2"), QStringLiteral("alpha11"), QStringLiteral("01012345678"),
          QStringLiteral("010-1234-5678"), QStringLiteral("735102"), QStringLiteral("111111"),
          QStringLiteral("김달베"), QStringLiteral("김없음")})
        EXPECT_FALSE(logs.contains(secret)) << secret.toStdString();
    // Several IDs were found and none was picked, so the password page starts with an empty box.
    // Coming from the login page it takes over the ID typed there.
    ClickOn(step2->btnFindPassword);
    EXPECT_TRUE(window->FramePassword01()->isVisible());
    EXPECT_TRUE(window->FramePassword01()->edtLoginId->Text().isEmpty());
}

namespace {

// Notes that the window it watches was activated.
class TActivationSeen final : public QObject
{
public:
    // Stays true once set: the activation is handed on at once, so a later look at the active
    // window alone could miss that it ever happened.
    bool Seen = false;

protected:
    // Only watches. Returning false lets the event go on to the window; swallowing it would keep
    // the window from reacting to the very activation under test.
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        Seen = Seen || AEvent->type() == QEvent::WindowActivate;
        return false;
    }
};

} // namespace

// The code popup opens over the forgotten-ID page with the keys going into its box: staff type
// the six digits at once, without a click into the box first. Its dimming window is the modal
// window of the run, which an X server without a window manager makes the active window once it
// is mapped, after the popup asked to be: the dimming window hands the activation on.
TEST_F(SignInTest, TheCodePopupTakesTheKeysAsItOpens)
{
    TFrmLoginMain *window = OpenLoginWindow();
    window->activateWindow();
    ClickOn(window->FrameLogin()->linkForgotLoginId);
    TFrameForgotLoginId01 *step1 = window->FrameLoginId01();
    TypeInto(step1->edtUserName, QStringLiteral("김달베"));
    TypeInto(step1->edtUserPhone, QStringLiteral("01012345678"));
    ClickOn(step1->btnFindLoginId);
    TFrameForgotLoginId02 *step2 = window->FrameLoginId02();
    ASSERT_TRUE(ProcessEventsUntil([&] { return step2->isVisible(); }));

    QString typed;
    bool boxFocused = false;
    TActivationSeen backActivated;
    // Being visible is not enough: typed keys go to the active window, so the popup must be that
    // one.
    const auto active = [] {
        auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
        return popup && QApplication::activeWindow() == popup;
    };
    TUiScript script;
    script
        .Then(QStringLiteral("the code popup, active"), active,
              [&] {
                  auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
                  // The filter has to be in place before the activation is requested, or the event
                  // could pass unseen. The request plays the late activation by hand, so the test
                  // does not depend on when the window system happens to make it.
                  popup->BackForm()->installEventFilter(&backActivated);
                  popup->BackForm()->windowHandle()->requestActivate();
              })
        .Then(
            QStringLiteral("the code popup, active again after its dimming window"),
            [&] { return backActivated.Seen && active(); },
            [&] {
                auto *popup = VisibleTopLevel<TFrmMobileAuthentication>();
                // The focus may sit on a widget inside the box, hence the ancestor test. With no
                // focus widget at all it gives false.
                boxFocused = popup->edtAuthNum->isAncestorOf(QApplication::focusWidget());
                // The keys go to the popup's window and Qt passes them to whatever has the focus,
                // as with a real keyboard. Sent to the box itself they would arrive even with the
                // focus elsewhere. The text is copied before the popup closes, for the check after
                // the script.
                for (const char key : {'7', '3', '5', '1', '0', '2'})
                    QTest::keyClick(popup->windowHandle(), key);
                typed = popup->edtAuthNum->Text();
                ClickOn(popup->btnClose);
            });
    script.Start();
    ClickOn(step2->btnMobileVerification);
    EXPECT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    EXPECT_TRUE(boxFocused);
    EXPECT_EQ(typed, QStringLiteral("735102"));
}

// The forgotten-password road: the ID, the verification on the phone registered for it, a new
// password set with the temporary token, which is dropped after its use.
TEST_F(SignInTest, AForgottenPasswordIsReplacedWithTheTemporaryTokenOfAVerification)
{
    TFrmLoginMain *window = OpenLoginWindow();
    window->FrameLogin()->edtLoginId->SetText(QStringLiteral("store01"));
    ClickOn(window->FrameLogin()->linkForgotPassword);
    TFrameForgotPassword01 *step1 = window->FramePassword01();
    ASSERT_TRUE(step1->isVisible());
    EXPECT_EQ(step1->edtLoginId->Text(), QStringLiteral("store01")) << "the typed ID comes along";

    // Refusals first: too short, and an ID the server calls invalid input.
    TypeInto(step1->edtLoginId, QStringLiteral("abcd"));
    ClickOn(step1->btnFindPassword);
    EXPECT_EQ(step1->edtLoginId->HintLabelInvalid(),
              LocaleOf("text.Users.Accounts.InvalidLoginId"));
    // Seven characters get past the check that stopped the four before, so this refusal comes with
    // the server's reply and has to be waited for.
    TypeInto(step1->edtLoginId, QStringLiteral("bad-id!"));
    ClickOn(step1->btnFindPassword);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !step1->Processing(); }));
    EXPECT_EQ(step1->lblError->Text(), LocaleOf("text.Users.Accounts.ErrorInvalidInput"));
    // The refusal is logged; the typed ID is not.
    EXPECT_FALSE(Logs->Logger().AllText().contains(QStringLiteral("bad-id!")));

    TypeInto(step1->edtLoginId, QStringLiteral("store01"));
    TUiScript script;
    script.Then(
        QStringLiteral("the verification of store01's phone"),
        [] {
            auto *popup = VisibleTopLevel<TFrmAuthVerification>();
            // The popup is busy until the request for the verification is answered; confirming is
            // left until then.
            return popup && !popup->Processing();
        },
        [] {
            auto *popup = VisibleTopLevel<TFrmAuthVerification>();
            EXPECT_TRUE(popup->lblSubTitle01->Text().contains(QStringLiteral("***-****-5678")));
            ClickOn(popup->btnConfirm);
        });
    script.Start();
    ClickOn(step1->btnFindPassword);
    EXPECT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    TFrameForgotPassword02 *step2 = window->FramePassword02();
    ASSERT_TRUE(ProcessEventsUntil([&] { return step2->isVisible(); }));
    // The handler carries the token from the closed popup to this frame. It must be there now and
    // gone after the change, which is checked below.
    EXPECT_FALSE(AuthVerificationHandler()->TemporaryToken().isEmpty());

    TypeInto(step2->edtNewPassword, QStringLiteral("newpass99!"));
    // Nine characters against ten: the last one is missing, and that difference alone must keep
    // the button disabled.
    TypeInto(step2->edtNewPassword02, QStringLiteral("newpass99"));
    EXPECT_FALSE(step2->btnChangePassword->isEnabled());
    TypeInto(step2->edtNewPassword02, QStringLiteral("newpass99!"));
    ClickOn(step2->btnChangePassword);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->FrameLogin()->isVisible(); }));
    EXPECT_TRUE(HasToast(QStringLiteral("text.Users.Accounts.PasswordChanged")));
    EXPECT_TRUE(AuthVerificationHandler()->TemporaryToken().isEmpty()) << "used: dropped";
    const auto change = Variables(QStringLiteral("changePassword"));
    // Exactly one change may be sent, and the size is asserted first because the next lines index
    // into the list. The password travels as a digest, compared with a fixed value so that the
    // check does not lean on the program's own digest code.
    ASSERT_EQ(change.size(), 1);
    EXPECT_EQ(change[0]["loginId"], "store01");
    EXPECT_EQ(change[0]["newPassword"],
              "1bad9e204bec8fc1bc7fefc0c6619375165a0f015e33044898c678f954c5cb6d");
    TypeAndLogIn(QStringLiteral("store01"), QStringLiteral("newpass99!"));
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
}

// A verification the phone refused is asked for again from the popup; the token is then asked
// for with the ID's phone, as for the first one.
TEST_F(SignInTest, AForgottenPasswordVerificationAskedForAgainStillObtainsTheToken)
{
    using TAction = TIdentityVerificationPopup::TConfirmAction;
    const QString phone = QStringLiteral("01012345678");
    // Set before the popup opens, so the first confirmation meets a refused verification.
    SetIdentityStatus(phone, "FAIL");
    TFrmLoginMain *window = OpenLoginWindow();
    window->ShowPassword01(false);
    TFrameForgotPassword01 *step1 = window->FramePassword01();
    TypeInto(step1->edtLoginId, QStringLiteral("store01"));
    const auto answered = [] {
        auto *popup = VisibleTopLevel<TFrmAuthVerification>();
        return popup && !popup->Processing();
    };
    TUiScript script;
    // One button does two jobs, and ConfirmAction() tells which: it confirms, after the refusal it
    // sends a new request, then it confirms again. The steps wait for that change as well as for
    // the popup to be idle, so no click lands on the wrong job. The last step does nothing but
    // wait for the popup to close.
    script
        .Then(QStringLiteral("the verification of store01's phone"), answered,
              [] { ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm); })
        .Then(
            QStringLiteral("the phone refused"),
            [answered] {
                return answered()
                       && VisibleTopLevel<TFrmAuthVerification>()->ConfirmAction()
                              == TAction::caSendRequest;
            },
            [this, phone] {
                // The status must change before the new request goes out, so that the confirmation
                // after it finds the verification done.
                SetIdentityStatus(phone, "DONE");
                ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm);
            })
        .Then(
            QStringLiteral("a new request"),
            [answered] {
                return answered()
                       && VisibleTopLevel<TFrmAuthVerification>()->ConfirmAction()
                              == TAction::caConfirm;
            },
            [] { ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm); })
        .Then(
            QStringLiteral("the token, and the popup closed"),
            [] { return VisibleTopLevel<TFrmAuthVerification>() == nullptr; }, [] {});
    script.Start();
    ClickOn(step1->btnFindPassword);
    EXPECT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    TFrameForgotPassword02 *step2 = window->FramePassword02();
    ASSERT_TRUE(ProcessEventsUntil([&] { return step2->isVisible(); }));
    EXPECT_FALSE(AuthVerificationHandler()->TemporaryToken().isEmpty());
    const auto token = Variables(QStringLiteral("generateTemporaryToken"));
    // back() needs a list that is not empty. The last request is the one that counts: it must
    // still carry both the ID and its phone after the verification was asked for anew.
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(token.back()["conditions"]["loginId"], "store01");
    EXPECT_EQ(token.back()["conditions"]["phone"], phone.toStdString());
}

// The token stands in for a sign-in for five minutes only: an older one is dropped unused.
TEST_F(SignInTest, ATemporaryTokenOlderThanFiveMinutesIsDroppedUnused)
{
    // The test clock is in place before the token is issued, so its issue and its later use are
    // measured on the same clock.
    TScopedLocalClock clock(LocalNow());
    bool issued = false;
    TAuthVerificationHandler *handler = AuthVerificationHandler();
    // Uses the handler directly, without the popup. The token is asked for inside the success
    // callback because the ID, the phone and the verification's own ID are read from the handler
    // once that request has been answered. The error callbacks are empty: a failure shows as
    // issued staying false until the wait gives up.
    handler->RequestIdentityVerificationByLoginId(
        QStringLiteral("store01"),
        [&](TObject *) {
            handler->GenerateTemporaryToken(
                handler->loginId(), handler->phoneNum(), handler->identityVerificationId(),
                [&](TObject *) { issued = true; },
                [](TObject *, int, const TGqlErrors &, const QString &) {});
        },
        [](TObject *, int, const TGqlErrors &, const QString &) {});
    ASSERT_TRUE(ProcessEventsUntil([&] { return issued; }));
    TFrmLoginMain *window = OpenLoginWindow();
    window->ShowPassword02();
    TFrameForgotPassword02 *step2 = window->FramePassword02();
    TypeInto(step2->edtNewPassword, QStringLiteral("newpass99!"));
    TypeInto(step2->edtNewPassword02, QStringLiteral("newpass99!"));
    // 5 * 60 + 1 is 301 seconds, one past the limit. The clock moves after the boxes are filled
    // and before the click, so the age is judged when the token is about to be used. No change
    // request is sent, and the user is back at the first step.
    clock.AdvanceSeconds(5 * 60 + 1);
    ClickOn(step2->btnChangePassword);
    EXPECT_TRUE(HasToast(QStringLiteral("text.Users.Accounts.TemporaryTokenExpired")));
    EXPECT_TRUE(window->FramePassword01()->isVisible());
    EXPECT_TRUE(handler->TemporaryToken().isEmpty());
    EXPECT_EQ(RequestCount(QStringLiteral("changePassword")), 0);
}

// A login blocked after too many wrong passwords: the release popup verifies the phone of the
// ID (not finished at first), obtains a temporary token, and the new password is set with it.
TEST_F(SignInTest, ABlockedLoginIsReleasedByAVerificationAndANewPassword)
{
    TFrmLoginMain *window = OpenLoginWindow();
    TUiScript script;
    script
        .Then(
            QStringLiteral("the release popup asked the phone"),
            [] {
                auto *popup = VisibleTopLevel<TFrmClearLoginRestriction>();
                return popup && !popup->Processing();
            },
            [] {
                auto *popup = VisibleTopLevel<TFrmClearLoginRestriction>();
                EXPECT_TRUE(popup->lblDesc02->Text().contains(QStringLiteral("***-****-0002")));
                ClickOn(popup->btnConfirm);
            })
        .Then(
            QStringLiteral("not finished on the phone"),
            [] {
                auto *popup = VisibleTopLevel<TFrmClearLoginRestriction>();
                // The error text is needed here too: the popup is just as idle before the first
                // confirmation, and the step would otherwise run too early.
                return popup && !popup->Processing() && !popup->lblError->Text().isEmpty();
            },
            [this] {
                auto *popup = VisibleTopLevel<TFrmClearLoginRestriction>();
                EXPECT_EQ(popup->lblError->Text(),
                          LocaleOf("text.Users.Accounts.failPhoneAuthNotCompleted"));
                // The same popup and button are used once more after the phone's status changes;
                // no new request is made for it.
                SetIdentityStatus(QStringLiteral("01012340002"), "DONE");
                ClickOn(popup->btnConfirm);
            });
    script.Start();
    TypeAndLogIn(QStringLiteral("blocked01"), kFixturePassword);
    // Finished() only looks and runs nothing further: the popup must have been dealt with by the
    // time TypeAndLogIn returns.
    EXPECT_TRUE(script.Finished()) << script.Stuck().toStdString();
    TFrameForgotPassword02 *step2 = window->FramePassword02();
    ASSERT_TRUE(step2->isVisible());
    // The blocked ID has to be in the handler, for the new password is set for that account; the
    // request sent at the end is checked for the same ID.
    EXPECT_EQ(AuthVerificationHandler()->loginId(), QStringLiteral("blocked01"));
    TypeInto(step2->edtNewPassword, QStringLiteral("newpass99!"));
    TypeInto(step2->edtNewPassword02, QStringLiteral("newpass99!"));
    ClickOn(step2->btnChangePassword);
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->FrameLogin()->isVisible(); }));
    EXPECT_EQ(Variables(QStringLiteral("changePassword")).value(0)["loginId"], "blocked01");
}

// Closing the release popup empties the boxes: the blocked ID is not tried again by Enter.
TEST_F(SignInTest, ClosingTheReleasePopupEmptiesTheLoginBoxes)
{
    TFrmLoginMain *window = OpenLoginWindow();
    TUiScript script;
    script.OnWindow<TFrmClearLoginRestriction>(
        QStringLiteral("the release popup"),
        [](TFrmClearLoginRestriction *APopup) { ClickOn(APopup->btnClose); });
    script.Start();
    TypeAndLogIn(QStringLiteral("blocked01"), kFixturePassword);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(window->FrameLogin()->isVisible());
    // Both boxes are checked, as either one left filled would keep part of the refused login.
    EXPECT_TRUE(window->FrameLogin()->edtLoginId->Text().isEmpty());
    EXPECT_TRUE(window->FrameLogin()->edtPassword->Text().isEmpty());
}
