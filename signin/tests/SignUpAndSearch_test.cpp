#include "support/SignInTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixInnerButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrameCreateStore01.h"
#include "UFrameFirstStart.h"
#include "UFrameLogin.h"
#include "UFrameSignUp.h"
#include "UFrmAuthVerification.h"
#include "UFrmLoginMain.h"
#include "ULocales.h"
#include "UPageFirstStart.h"
#include "UUsers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A wizard shown outside a modal run (its popups still run modally), on its sign-up page.
class SignUpPage : public SignInTest
{
protected:
    // Leaves the wizard on a loaded sign-up page, the starting point its tests rely on. The base
    // set-up runs first because the wizard is built from Settings. A failed ASSERT here makes
    // GoogleTest skip the test body, so the tests can use Page without checking it again.
    void SetUp() override
    {
        SignInTest::SetUp();
        Wizard.reset(TPageFirstStart::CreateWizard(TFirstStartType::fstFirstRun, *Settings));
        Wizard->show();
        // The first page may not be there yet when show() returns, so the event loop runs until it
        // is.
        ASSERT_TRUE(ProcessEventsUntil([&] { return Wizard->CurrentPage() != nullptr; }));
        ClickOn(qobject_cast<TFrameFirstStart *>(Wizard->CurrentPage())->btnSignIn);
        Page = qobject_cast<TFrameSignUp *>(Wizard->CurrentPage());
        ASSERT_TRUE(Page);
        // The page may still be loading when it becomes current; typing waits until that is over.
        ASSERT_TRUE(ProcessEventsUntil([&] { return !Page->Loading(); }));
    }
    void TearDown() override
    {
        // The wizard goes before the base fixture takes down what the wizard was built on. Page
        // points into the wizard and dangles from here on.
        Wizard.reset();
        SignInTest::TearDown();
    }

    // Verifies the typed number (the stand-in's phone for it answers at once); or starts its
    // verification and closes the popup before it is done.
    void Verify(bool AConfirm = true)
    {
        // The script is filled and started before the click, because the click does not return
        // while the popup is open. The script's steps run inside that modal loop, and closing the
        // popup lets the click return.
        TUiScript script;
        script.Then(
            QStringLiteral("the verification"),
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                // An open popup is not enough: pressing a button while it is still processing
                // would come before the verification has its answer.
                return popup && !popup->Processing();
            },
            [AConfirm] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                ClickOn(AConfirm ? popup->btnConfirm : popup->btnClose);
            });
        script.Start();
        // Works on whatever number is in the box, so the caller types it first. With AConfirm
        // false the popup is closed instead, and the request has been sent all the same.
        ClickOn(Page->edtCellNum->InnerButton());
        // RunToEnd reports a step whose condition was not met, and Stuck names it in the failure
        // message.
        EXPECT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    }

    // Fills the form up to the point where the sign-up button can be pressed, without pressing it.
    // Needs both agreements unticked, since it clicks them. An ASSERT that fails in here ends this
    // helper but not the calling test.
    void FillReady(const QString &ALoginId)
    {
        TypeInto(Page->edtLoginId, ALoginId);
        // Leaving the box is what starts the duplicate check of the ID; typing alone leaves it
        // unchecked.
        LeaveBox(Page->edtLoginId);
        TypeInto(Page->edtPassword, QStringLiteral("shop1234!"));
        TypeInto(Page->edtConfirmPassword, QStringLiteral("shop1234!"));
        TypeInto(Page->edtCellNum, QStringLiteral("01012345678"));
        LeaveBox(Page->edtCellNum);
        Verify();
        ClickOn(Page->chkAgreeTerms);
        ClickOn(Page->chkAgreePrivacyPolicy);
        // The duplicate check runs while the other boxes are filled, so its answer is awaited
        // last. The flag says that the check is done, not that the ID is free; IsExistLoginId
        // tells that.
        ASSERT_TRUE(ProcessEventsUntil([&] { return Page->CheckedDuplicated(); }));
    }

    std::unique_ptr<TFrmPageWizard> Wizard;
    // Borrowed from Wizard; it has to be fetched again whenever Wizard is replaced.
    TFrameSignUp *Page = nullptr;
};

// Builds the expected hint in the current language as title, " - ", rule. Looking both parts up by
// key keeps the tests independent of the translated wording.
QString Hint(const char *ATitleKey, const char *ARuleKey)
{
    return LocaleText(QString::fromLatin1(ATitleKey)) + QStringLiteral(" - ")
           + LocaleText(QString::fromLatin1(ARuleKey));
}

TEST_F(SignUpPage, ATakenIdIsFlaggedWhenTheBoxIsLeftAndWhenTheRegistrationRefusesIt)
{
    TypeInto(Page->edtLoginId, QStringLiteral("store01"));
    LeaveBox(Page->edtLoginId);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->CheckedDuplicated(); }));
    EXPECT_TRUE(Page->IsExistLoginId());
    EXPECT_EQ(Page->edtLoginId->HintLabelInvalid(),
              Hint("text.Users.Accounts.Id", "text.Users.Accounts.AlreadyExistsId"));

    // Free when asked, taken by the time of the registration.
    FillReady(QStringLiteral("newshop2"));
    EXPECT_FALSE(Page->IsExistLoginId());
    // The refusal comes as HTTP status 200 with an errors array, the way GraphQL reports failures.
    // The page therefore has to go by extensions.code, where CONFLICT means that the ID is taken.
    Server->Control("fail", {{"status", 200},
                             {"operationName", "registerUser"},
                             {"contentType", "application/json"},
                             {"body", R"({"data":null,"errors":[{"message":"taken",)"
                                      R"("extensions":{"code":"CONFLICT"}}]})"}});
    // The sign-up checks the ID once more; the stand-in holds that check until the refusal has
    // been handled, so its answer ("free") comes after the refusal and must not clear it.
    Server->Control("delay", {{"operationName", "isDuplicatedLoginId"}, {"hold", true}});
    ClickOn(Page->btnSignIn);
    // Updating ends with the refusal although the repeated check is still held, so the flag read
    // next can only come from the refusal.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Page->Updating(); }));
    EXPECT_TRUE(Page->IsExistLoginId());
    // Proves that the repeated check really is waiting at the server. Without this, the release
    // below could come too early and the late answer would not be tested.
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
    // The last check sent must be for the ID being registered and not a leftover of the earlier
    // "store01" check.
    EXPECT_EQ(Variables(QStringLiteral("isDuplicatedLoginId")).last()["conditions"]["loginId"],
              "newshop2");
    Server->Control("release");
    // Lets the late "free" answer arrive and be handled before the flag is read a second time;
    // reading at once could pass merely because nothing had come in yet.
    ASSERT_TRUE(WaitForIdle());
    EXPECT_TRUE(Page->IsExistLoginId());
    EXPECT_FALSE(Page->btnSignIn->isEnabled());
    EXPECT_FALSE(Page->edtLoginId->IsValid());
    EXPECT_EQ(Wizard->CurrentPage(), Page);
    // Looks at the user object, not at the box: the box keeps its text, as the end of this test
    // shows.
    EXPECT_TRUE(CurrentUser()->GetPassword().isEmpty()) << "the typed password is not kept";
    // Any other refusal is a toast; the entries stay.
    Server->Control("fail", {{"status", 200},
                             {"operationName", "registerUser"},
                             {"contentType", "application/json"},
                             {"body", R"({"data":null,"errors":[{"message":"no",)"
                                      R"("extensions":{"code":"FAILED"}}]})"}});
    // The refused ID is still flagged and keeps the button disabled, so a fresh ID with its own
    // check is needed before the second attempt.
    TypeInto(Page->edtLoginId, QStringLiteral("newshop3"));
    LeaveBox(Page->edtLoginId);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Page->CheckedDuplicated(); }));
    ClickOn(Page->btnSignIn);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Page->Updating(); }));
    // The reply differs from the first refusal in its code, FAILED instead of CONFLICT, and that
    // alone moves the outcome from the ID box to a toast.
    EXPECT_TRUE(HasToast(QStringLiteral("errors.account.FailSignUp")));
    EXPECT_EQ(Page->edtPassword->Text(), QStringLiteral("shop1234!"));
}

// The verification belongs to the number: another number drops it, the verified one typed
// again brings it back without a new popup.
TEST_F(SignUpPage, ChangingTheVerifiedNumberAndBackRestoresTheVerification)
{
    TypeInto(Page->edtCellNum, QStringLiteral("01012345678"));
    LeaveBox(Page->edtCellNum);
    Verify();
    ASSERT_TRUE(Page->IsAuthSuccess());
    // A verified number cannot be verified again, so its button is off until the number changes.
    EXPECT_FALSE(Page->edtCellNum->InnerButton()->isEnabled());
    // One digit differs, the last going from 8 to 9. The box is not left afterwards, so the
    // verification has to drop on the edit itself.
    TypeInto(Page->edtCellNum, QStringLiteral("01012345679"));
    EXPECT_FALSE(Page->IsAuthSuccess());
    EXPECT_FALSE(Page->panelMobileAuthenticationResult->isVisible());
    EXPECT_TRUE(Page->edtCellNum->InnerButton()->isEnabled());
    TypeInto(Page->edtCellNum, QStringLiteral("01012345678"));
    EXPECT_TRUE(Page->IsAuthSuccess());
    EXPECT_TRUE(Page->panelMobileAuthenticationResult->isVisible());
    // A count of 1 shows that the restored verification was remembered and not requested again
    // behind the scenes.
    EXPECT_EQ(RequestCount(QStringLiteral("requestIdentityVerificationByPhone")), 1);
}

// A verification belongs to the number it was made for: a verification started for another
// number and left unfinished does not replace it when the verified number is typed again. The
// account is registered with the verification of that number (the server takes the user's phone
// from it).
TEST_F(SignUpPage, TheRegistrationSendsTheVerificationOfTheNumberInTheBox)
{
    // This verifies 01012345678 and makes the first verification request; the abandoned one for
    // 01098765432 below is the second.
    FillReady(QStringLiteral("newshop5"));
    ASSERT_TRUE(Page->IsAuthSuccess());
    TypeInto(Page->edtCellNum, QStringLiteral("01098765432"));
    // Closes the popup after its request was answered, so a second, newer verification exists that
    // was not confirmed. If the page simply kept the latest one, the registration would carry
    // that.
    Verify(false);
    ASSERT_EQ(RequestCount(QStringLiteral("requestIdentityVerificationByPhone")), 2);
    EXPECT_FALSE(Page->IsAuthSuccess());

    TypeInto(Page->edtCellNum, QStringLiteral("01012345678"));
    ASSERT_TRUE(Page->IsAuthSuccess());
    ClickOn(Page->btnSignIn);
    // A successful registration moves the wizard on. The lambda after << is evaluated when the
    // assertion fails and not otherwise, so the logs are collected just for a failure.
    ASSERT_TRUE(ProcessEventsUntil([&] { return Wizard->CurrentPage() != Page; }))
        << [&] { return Logs->Logger().AllText().toStdString(); }();
    // Reads the account as the server stored it, because the phone comes from the verification and
    // not from the text in the box.
    const nlohmann::ordered_json data = Server->Control("data");
    std::string phone;
    // If the account is missing or its phone is not a string, phone stays empty and the comparison
    // below reports it.
    for (const auto &user : data["users"])
        if (user["loginId"] == "newshop5" && user["phone"].is_string())
            phone = user["phone"].get<std::string>();
    EXPECT_EQ(phone, "01012345678");
}

// An account made whose sign-in then fails: the wizard ends, and the login window opens with
// the new ID filled in and the prompt to log in.
TEST_F(SignInTest, AnAccountMadeButNotSignedInLeadsToTheLoginWindowWithItsId)
{
    // Registration is left to succeed while the sign-in that follows it gets a 404, which is the
    // split this test is about.
    Server->Control("fail", {{"status", 404}, {"operationName", "loginUser"}});
    // RunSignInFlow blocks until the whole flow is over, so every interaction is queued
    // beforehand. The windows do not exist yet at this point, which is why each step looks its
    // window up when it runs instead of capturing a pointer.
    TUiScript script;
    script
        .Then(
            QStringLiteral("the welcome page"),
            [] {
                auto *wizard = VisibleTopLevel<TFrmPageWizard>();
                return wizard && qobject_cast<TFrameFirstStart *>(wizard->CurrentPage());
            },
            [] {
                ClickOn(qobject_cast<TFrameFirstStart *>(
                            VisibleTopLevel<TFrmPageWizard>()->CurrentPage())
                            ->btnSignIn);
            })
        .Then(
            QStringLiteral("the sign-up page"),
            [] {
                auto *page =
                    qobject_cast<TFrameSignUp *>(VisibleTopLevel<TFrmPageWizard>()->CurrentPage());
                // The page becomes current before it has loaded, so the step waits for both.
                return page && !page->Loading();
            },
            [] {
                auto *page =
                    qobject_cast<TFrameSignUp *>(VisibleTopLevel<TFrmPageWizard>()->CurrentPage());
                TypeInto(page->edtLoginId, QStringLiteral("newshop4"));
                LeaveBox(page->edtLoginId);
                TypeInto(page->edtPassword, QStringLiteral("shop1234!"));
                TypeInto(page->edtConfirmPassword, QStringLiteral("shop1234!"));
                TypeInto(page->edtCellNum, QStringLiteral("01012345678"));
                // This click stays inside the modal popup, so the next step confirms the popup
                // while this action has not returned yet.
                ClickOn(page->edtCellNum->InnerButton());
            })
        .Then(
            QStringLiteral("the verification"),
            [] {
                auto *popup = VisibleTopLevel<TFrmAuthVerification>();
                return popup && !popup->Processing();
            },
            [] { ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm); })
        .Then(
            QStringLiteral("ready to sign up"),
            [] {
                auto *page =
                    qobject_cast<TFrameSignUp *>(VisibleTopLevel<TFrmPageWizard>()->CurrentPage());
                // Two independent answers are awaited, the verification and the duplicate check,
                // and they may come in either order. The popup must also be gone, since a modal
                // window would block clicks on the page.
                return page && !VisibleTopLevel<TFrmAuthVerification>() && page->IsAuthSuccess()
                       && page->CheckedDuplicated();
            },
            [] {
                auto *page =
                    qobject_cast<TFrameSignUp *>(VisibleTopLevel<TFrmPageWizard>()->CurrentPage());
                ClickOn(page->chkAgreeTerms);
                ClickOn(page->chkAgreePrivacyPolicy);
                ClickOn(page->btnSignIn);
            })
        .Then(
            QStringLiteral("the login window with its prompt"),
            [this] {
                auto *window = VisibleTopLevel<TFrmLoginMain>();
                // The login window can be up before its login frame is shown, and the prompt is a
                // separate toast; the step needs all three before it reads the ID.
                return window && window->FrameLogin() && window->FrameLogin()->isVisible()
                       && HasToast(QStringLiteral("text.Users.Accounts.DoLogin"));
            },
            [this] {
                auto *window = VisibleTopLevel<TFrmLoginMain>();
                EXPECT_EQ(window->FrameLogin()->edtLoginId->Text(), QStringLiteral("newshop4"));
                EXPECT_TRUE(Settings->AccountCreated());
                // Closing the window ends the flow without a signed-in user, which is why
                // RunSignInFlow is expected to return false.
                ClickOn(window->btnClose);
            });
    // Has to come before the flow, since nothing after RunSignInFlow runs until the windows are
    // closed.
    script.Start();
    EXPECT_FALSE(RunSignInFlow(TSignInStep::Wizard(TFirstStartType::fstFirstRun),
                               TFrmLoginMain::Windows(*Settings)));
    // The expectations inside the last step count for nothing if the flow ended before reaching
    // it, so the script must have run through.
    EXPECT_TRUE(script.Finished()) << script.Stuck().toStdString();
    EXPECT_EQ(Variables(QStringLiteral("registerUser")).size(), 1);
}

// A back press while the registration (or the sign-in after it) is under way keeps the page:
// on either road the account's registration ends here, is sent once, and leads on to the
// user's data.
TEST_F(SignUpPage, BackWhileTheRegistrationRunsKeepsThePage)
{
    // The first case uses the wizard that SetUp made. The second builds one of type fstSignIn,
    // which opens directly on the sign-up page. A separate ID per case keeps the second
    // registration from being refused as a duplicate.
    const struct
    {
        TFirstStartType Type;
        const char *LoginId;
    } cases[] = {{TFirstStartType::fstFirstRun, "newshop7"},
                 {TFirstStartType::fstSignIn, "newshop8"}};
    for (const auto &item : cases) {
        SCOPED_TRACE(item.LoginId);
        if (item.Type != TFirstStartType::fstFirstRun) {
            // The new wizard is built before reset() destroys the old one. Page still points into
            // the old wizard until it is fetched again below.
            Wizard.reset(TPageFirstStart::CreateWizard(item.Type, *Settings));
            Wizard->show();
            ASSERT_TRUE(ProcessEventsUntil([&] { return Wizard->CurrentPage() != nullptr; }));
            Page = qobject_cast<TFrameSignUp *>(Wizard->CurrentPage());
            ASSERT_TRUE(Page);
            ASSERT_TRUE(ProcessEventsUntil([&] { return !Page->Loading(); }));
        }
        FillReady(QString::fromLatin1(item.LoginId));
        // Both cases talk to the same server, so requests are counted relative to this value: if
        // it is 1 on the second pass, the check at the end wants 2.
        const qsizetype sent = Variables(QStringLiteral("registerUser")).size();
        // Holding the reply keeps the registration open for as long as the test needs, so the back
        // press falls inside it without depending on timing.
        Server->Control("delay", {{"operationName", "registerUser"}, {"hold", true}});
        ClickOn(Page->btnSignIn);
        ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
        ASSERT_TRUE(Wizard->PrevButton()->isVisible());
        ClickOn(Wizard->PrevButton());
        // The back button stays visible and takes the click, but the page must not change and the
        // wizard must not end.
        EXPECT_EQ(Wizard->CurrentPage(), Page);
        EXPECT_EQ(Wizard->ModalResult(), ModalResults::mrNone);
        EXPECT_TRUE(Page->Updating());
        EXPECT_FALSE(Page->btnSignIn->isEnabled());
        Server->Control("release");
        ASSERT_TRUE(ProcessEventsUntil([&] { return !Page->Updating(); }));
        // Proves that the held reply still reached its page and moved the wizard on as if back had
        // not been pressed.
        EXPECT_TRUE(qobject_cast<TFrameShowUserInfo *>(Wizard->CurrentPage()));
        EXPECT_EQ(Wizard->ModalResult(), ModalResults::mrNone);
        EXPECT_EQ(Variables(QStringLiteral("registerUser")).size(), sent + 1);
    }
}

// Back on the first-run sign-up page returns to the welcome page, not to a login window.
TEST_F(SignUpPage, BackFromTheFirstRunsSignUpReturnsToTheWelcomePage)
{
    ASSERT_TRUE(Wizard->PrevButton()->isVisible());
    ClickOn(Wizard->PrevButton());
    EXPECT_TRUE(qobject_cast<TFrameFirstStart *>(Wizard->CurrentPage()));
    // The welcome page is the first one, so there is nothing to go back to. mrNone below shows
    // that the wizard is still running and was not closed by the press.
    EXPECT_FALSE(Wizard->PrevButton()->isVisible());
    EXPECT_EQ(Wizard->ModalResult(), ModalResults::mrNone);
}

// The store search: nothing can be typed without the agreement; a search runs each time a box
// is left with both numbers valid; the next step waits for a chosen row.
TEST_F(SignInTest, TheStoreSearchNeedsTheAgreementAndAChosenStore)
{
    QString content;
    // This account has no store. It is signed in before the wizard is built, since this type of
    // wizard starts at choosing a store and has no sign-in step.
    ASSERT_TRUE(CurrentUser()->LogIn(QStringLiteral("nostore01"), kFixturePasswordDigest, content));
    std::unique_ptr<TFrmPageWizard> wizard(
        TPageFirstStart::CreateWizard(TFirstStartType::fstCreateStoreOnly, *Settings));
    wizard->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return wizard->CurrentPage() != nullptr; }));
    // Goes from the choice page to the store search and answers the question on the way. The
    // wizard must be on the choice page when it is called. Returns null if another page came up,
    // so the caller checks the result.
    const auto open = [&](bool AAgree) {
        TUiScript script;
        script.OnWindow<TFrmConfirmReadExternalStoreInfo>(
            QStringLiteral("the question"), [AAgree](TFrmConfirmReadExternalStoreInfo *APopup) {
                ClickOn(AAgree ? APopup->btnConfirm : APopup->btnClose);
            });
        script.Start();
        ClickOn(qobject_cast<TFrameSelectStoreUserProcesses *>(wizard->CurrentPage())->btnNewUser);
        EXPECT_TRUE(script.RunToEnd());
        return qobject_cast<TFrameCreateStore01 *>(wizard->CurrentPage());
    };
    // Refusing still opens the search page; the refusal shows in its two disabled boxes.
    TFrameCreateStore01 *page = open(false);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->edtBizNum->isEnabled());
    EXPECT_FALSE(page->edtStorePhone->isEnabled());
    // Returns to the choice page because open() presses a button there, and so that the question
    // is asked a second time.
    ClickOn(wizard->PrevButton());
    ASSERT_TRUE(qobject_cast<TFrameSelectStoreUserProcesses *>(wizard->CurrentPage()));

    page = open(true);
    ASSERT_TRUE(page->edtBizNum->isEnabled());
    TypeInto(page->edtBizNum, QStringLiteral("1004567890"));
    LeaveBox(page->edtBizNum);
    // The ten digits are shown grouped 3-2-5, so 1004567890 becomes 100-45-67890. The number is
    // complete and still counts as invalid, which shows that length alone is not enough.
    EXPECT_EQ(page->edtBizNum->Text(), QStringLiteral("100-45-67890"));
    EXPECT_FALSE(page->edtBizNum->IsValid());
    TypeInto(page->edtBizNum, QStringLiteral("1234567890"));
    LeaveBox(page->edtBizNum);
    TypeInto(page->edtStorePhone, QStringLiteral("0212345678"));
    LeaveBox(page->edtStorePhone);
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->FStoresForm->isVisible(); }));
    // The same number again: leaving the box must start a new search even though nothing changed.
    TypeInto(page->edtBizNum, QStringLiteral("1234567890"));
    LeaveBox(page->edtBizNum);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->Loading(); }));
    // Five boxes are left in this test but two searches go out. The invalid number sends none, the
    // valid number with an empty phone sends none, leaving the phone box sends the first and
    // leaving the number box again sends the second.
    EXPECT_EQ(RequestCount(QStringLiteral("storesByBusinessNumberAndPhone")), 2);
    // The server gets bare digits, without the dashes that the box displays.
    EXPECT_EQ(Variables(QStringLiteral("storesByBusinessNumberAndPhone")).value(0)["where"],
              (nlohmann::ordered_json{{"businessNumber", "1234567890"}, {"phone", "0212345678"}}));

    ASSERT_EQ(page->FStoresForm->Rows().size(), 1);
    // Fetched after the last search has finished, because a later search may fill the list anew
    // and leave an older row pointer invalid.
    TFrameStoreChecker *row = page->FStoresForm->Rows().first();
    EXPECT_FALSE(page->btnNext->isEnabled());
    ClickOn(row);
    EXPECT_TRUE(row->Checked());
    EXPECT_TRUE(page->btnNext->isEnabled());
    // A second click on the chosen row takes the choice back, and the next step closes again with
    // it.
    ClickOn(row);
    EXPECT_FALSE(row->Checked());
    EXPECT_FALSE(page->btnNext->isEnabled());
}

// A back press while a search runs keeps the page: the answer belongs to the numbers in the
// boxes, and cannot fill the list of a later search made after the page was shown again.
TEST_F(SignInTest, BackWhileTheStoreSearchRunsKeepsThePage)
{
    QString content;
    ASSERT_TRUE(CurrentUser()->LogIn(QStringLiteral("nostore01"), kFixturePasswordDigest, content));
    std::unique_ptr<TFrmPageWizard> wizard(
        TPageFirstStart::CreateWizard(TFirstStartType::fstCreateStoreOnly, *Settings));
    wizard->show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return wizard->CurrentPage() != nullptr; }));
    TUiScript script;
    script.OnWindow<TFrmConfirmReadExternalStoreInfo>(
        QStringLiteral("the question"),
        [](TFrmConfirmReadExternalStoreInfo *APopup) { ClickOn(APopup->btnConfirm); });
    // Started before the click below, which blocks in the question until the script confirms it.
    script.Start();
    ClickOn(qobject_cast<TFrameSelectStoreUserProcesses *>(wizard->CurrentPage())->btnNewUser);
    ASSERT_TRUE(script.RunToEnd());
    auto *page = qobject_cast<TFrameCreateStore01 *>(wizard->CurrentPage());
    ASSERT_TRUE(page);

    // Must be set before the phone box is left, since leaving it with both numbers valid sends the
    // search.
    Server->Control("delay", {{"operationName", "storesByBusinessNumberAndPhone"}, {"hold", true}});
    TypeInto(page->edtBizNum, QStringLiteral("1234567890"));
    LeaveBox(page->edtBizNum);
    TypeInto(page->edtStorePhone, QStringLiteral("0212345678"));
    LeaveBox(page->edtStorePhone);
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
    // Confirms that the page knows about the running search, because the back press is to be
    // refused on that ground.
    ASSERT_TRUE(page->Loading());
    ClickOn(wizard->PrevButton());
    EXPECT_EQ(wizard->CurrentPage(), page);
    EXPECT_TRUE(page->Loading());
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->Loading(); }));
    EXPECT_EQ(wizard->CurrentPage(), page);
    // The answer that was held during the back press still fills the list, with one row from a
    // single request.
    EXPECT_TRUE(page->FStoresForm->isVisible());
    EXPECT_EQ(page->FStoresForm->Rows().size(), 1);
    EXPECT_EQ(RequestCount(QStringLiteral("storesByBusinessNumberAndPhone")), 1);
}

} // namespace
