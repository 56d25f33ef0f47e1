/*
 * Drives the sign-in flow through real windows with a script of steps, from the first start to a
 * linked store, and back and forth between login window and wizard. RunSignInFlow blocks until the
 * flow ends, so a test builds and starts its TUiScript first and the steps then act from inside
 * the modal runs. A step has a name, a condition to wait for and an action; when the script gets
 * stuck, Stuck() goes into the failure message. What the server received, the current user, the
 * settings and the log are checked after the flow has returned.
 */
#include "support/SignInTestSupport.h"

#include "UEncryptionUtils.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixInnerButtons.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFrameCreateStore01.h"
#include "UFrameCreateStore02.h"
#include "UFrameFirstStart.h"
#include "UFrameLogin.h"
#include "UFrameSignUp.h"
#include "UFrmAuthVerification.h"
#include "UFrmLoginMain.h"
#include "ULocales.h"
#include "UPageFirstStart.h"
#include "UUsers.h"

#include <QThread>

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives nullptr while no wizard is visible or another page is shown, so it serves both as a step's
// condition and, once that holds, as access to the page.
template <class T> T *ShownPage()
{
    auto *wizard = VisibleTopLevel<TFrmPageWizard>();
    return wizard ? qobject_cast<T *>(wizard->CurrentPage()) : nullptr;
}

// True when the popup is open with no request running. It does not tell whether the verification
// succeeded.
bool VerificationAnswered()
{
    auto *popup = VisibleTopLevel<TFrmAuthVerification>();
    return popup && !popup->Processing();
}

// The sign-up page filled as a new user does, up to the verification of the number (the click
// on the number box's button opens the popup, so the steps after it run inside its modal run).
void FillSignUp(TFrameSignUp *APage, const QString &ALoginId, const QString &ACellNumber)
{
    // The values satisfy the sign-up rules: the ID needs at least 5 characters with letters and
    // digits, "shop1234!" has 9 characters within the allowed 8 to 20, and the confirmation
    // repeats it exactly.
    TypeInto(APage->edtLoginId, ALoginId);
    LeaveBox(APage->edtLoginId);
    TypeInto(APage->edtPassword, QStringLiteral("shop1234!"));
    TypeInto(APage->edtConfirmPassword, QStringLiteral("shop1234!"));
    TypeInto(APage->edtCellNum, ACellNumber);
    // The number is typed as bare digits and is expected in its separated form once the box is
    // left: 01099998888 becomes 010-9999-8888.
    LeaveBox(APage->edtCellNum);
}

} // namespace

// A first start without an account: the wizard leads through sign-up (the phone answers the
// verification only the second time), the agreements (the optional one left unticked), the new
// user's data, the store search and choice and the masked confirmation to a link, and the
// road ends signed in with that store.
TEST_F(SignInTest, AFirstStartLeadsThroughSignUpAndTheStoreSearchToALinkedStore)
{
    // Precondition of the whole road: the settings know no account yet. The same flag is expected
    // to be set at the end.
    ASSERT_FALSE(Settings->AccountCreated());
    TUiScript script;
    script
        .Then(
            QStringLiteral("the welcome page"), [] { return ShownPage<TFrameFirstStart>(); },
            [] {
                EXPECT_FALSE(VisibleTopLevel<TFrmPageWizard>()->PrevButton()->isVisible());
                ClickOn(ShownPage<TFrameFirstStart>()->btnSignIn);
            })
        .Then(
            QStringLiteral("the sign-up page"),
            [] {
                // The page may be visible while it is still loading, so the step waits for both
                // before typing.
                auto *page = ShownPage<TFrameSignUp>();
                return page && !page->Loading();
            },
            [] {
                auto *page = ShownPage<TFrameSignUp>();
                FillSignUp(page, QStringLiteral("newshop1"), QStringLiteral("01099998888"));
                EXPECT_EQ(page->edtCellNum->Text(), QStringLiteral("010-9999-8888"));
                EXPECT_FALSE(page->btnSignIn->isEnabled()) << "not verified yet";
                ClickOn(page->edtCellNum->InnerButton());
            })
        .Then(QStringLiteral("the verification asked for"), VerificationAnswered,
              [] { ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm); })
        .Then(
            QStringLiteral("not finished on the phone"),
            [] {
                // VerificationAnswered alone already held before the previous click. The visible
                // error label proves that this first try was answered and refused.
                return VerificationAnswered()
                       && VisibleTopLevel<TFrmAuthVerification>()->lblError->isVisible();
            },
            [this] {
                // The status has to change before the click, because the click asks the server
                // again and must now find the number verified.
                SetIdentityStatus(QStringLiteral("01099998888"), "DONE");
                ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm);
            })
        .Then(
            QStringLiteral("verified and the ID free"),
            [] {
                // The closed popup, the verified number and the checked ID are awaited together,
                // since the sign-up button depends on the last two.
                auto *page = ShownPage<TFrameSignUp>();
                return page && !VisibleTopLevel<TFrmAuthVerification>() && page->IsAuthSuccess()
                       && page->CheckedDuplicated();
            },
            [] {
                auto *page = ShownPage<TFrameSignUp>();
                EXPECT_TRUE(page->panelMobileAuthenticationResult->isVisible());
                EXPECT_FALSE(page->chkAgreeMarketingAndAds->Checked()) << "optional: unticked";
                EXPECT_FALSE(page->btnSignIn->isEnabled()) << "the terms are not agreed yet";
                // Just the two required boxes are ticked. The button becoming enabled with the
                // marketing box untouched shows that the optional consent does not hold up the
                // sign-up.
                ClickOn(page->chkAgreeTerms);
                ClickOn(page->chkAgreePrivacyPolicy);
                EXPECT_TRUE(page->btnSignIn->isEnabled());
                ClickOn(page->btnSignIn);
            })
        .Then(
            QStringLiteral("the new user's data"), [] { return ShownPage<TFrameShowUserInfo>(); },
            [] {
                auto *page = ShownPage<TFrameShowUserInfo>();
                EXPECT_EQ(page->lblLoginId->Text(), QStringLiteral("newshop1"));
                EXPECT_EQ(page->lblName->Text(), QStringLiteral("최신규"));
                EXPECT_EQ(page->lblPhone->Text(), QStringLiteral("010-9999-8888"));
                // The account exists by now, so the wizard must offer no way back to the sign-up
                // page.
                EXPECT_FALSE(VisibleTopLevel<TFrmPageWizard>()->PrevButton()->isVisible());
                ClickOn(page->btnFinalize);
            })
        .Then(
            QStringLiteral("the choice"),
            [] { return ShownPage<TFrameSelectStoreUserProcesses>(); },
            [] { ClickOn(ShownPage<TFrameSelectStoreUserProcesses>()->btnNewUser); })
        .OnWindow<TFrmConfirmReadExternalStoreInfo>(
            QStringLiteral("the question before the search"),
            [](TFrmConfirmReadExternalStoreInfo *APopup) { ClickOn(APopup->btnConfirm); })
        .Then(
            QStringLiteral("the search"),
            [] {
                auto *page = ShownPage<TFrameCreateStore01>();
                return page && page->Agreed() && page->edtBizNum->isEnabled();
            },
            [] {
                auto *page = ShownPage<TFrameCreateStore01>();
                // Ten bare digits whose first three, 123, lie in the allowed range 101 to 999. The
                // confirmation page later shows them as 123-45-67890.
                TypeInto(page->edtBizNum, QStringLiteral("1234567890"));
                LeaveBox(page->edtBizNum);
                TypeInto(page->edtStorePhone, QStringLiteral("0212345678"));
                LeaveBox(page->edtStorePhone);
            })
        .Then(
            QStringLiteral("the store found"),
            [] {
                // Visible rows alone would not do: the search also has to be finished before they
                // are counted.
                auto *page = ShownPage<TFrameCreateStore01>();
                return page && !page->Loading() && page->FStoresForm->isVisible();
            },
            [] {
                auto *page = ShownPage<TFrameCreateStore01>();
                // ASSERT rather than EXPECT, because first() on an empty list is not allowed; a
                // failure leaves the step here.
                ASSERT_EQ(page->FStoresForm->Rows().size(), 1);
                EXPECT_FALSE(page->btnNext->isEnabled()) << "nothing chosen yet";
                ClickOn(page->FStoresForm->Rows().first());
                EXPECT_TRUE(page->btnNext->isEnabled());
                ClickOn(page->btnNext);
            })
        .Then(
            QStringLiteral("the confirmation"), [] { return ShownPage<TFrameCreateStore02>(); },
            [] {
                auto *page = ShownPage<TFrameCreateStore02>();
                EXPECT_EQ(page->lblInfoTitle->Text(), QStringLiteral("달베노 치킨 본점"));
                EXPECT_EQ(page->lblBizNum->Text(), QStringLiteral("123-45-67890"));
                // The owner's name is masked to its first character and one star for each further
                // one, so a name of three characters shows two stars.
                EXPECT_EQ(page->lblName->Text(), QStringLiteral("김**"));
                // Of the telephone number typed in the search, just the last four digits remain
                // readable.
                EXPECT_EQ(page->lblPhoneNum->Text(), QStringLiteral("***-****-5678"));
                EXPECT_TRUE(page->lblMainAddress->Text().endsWith(QStringLiteral(" ***")));
                EXPECT_FALSE(page->btnStart->isEnabled());
                // The start button is off until the confirmation box is ticked, so the order of
                // these two clicks matters.
                ClickOn(page->cbConfirm);
                ClickOn(page->btnStart);
            });
    // Must come before RunSignInFlow, which does not return until the windows it opens are done.
    script.Start();
    const bool signedIn = RunSignInFlow(TSignInStep::Wizard(TFirstStartType::fstFirstRun),
                                        TFrmLoginMain::Windows(*Settings));
    EXPECT_TRUE(script.Finished()) << script.Stuck().toStdString();
    EXPECT_TRUE(signedIn);

    // What the server was told.
    const auto registrations = Variables(QStringLiteral("registerUser"));
    // Stops the test here if the user was registered twice or not at all, since the lines below
    // read the first entry.
    ASSERT_EQ(registrations.size(), 1);
    const auto &data = registrations[0]["data"];
    EXPECT_EQ(data["loginId"], "newshop1");
    // The server gets the SHA-256 digest in place of the typed password; the next check searches
    // the whole request for the plain text.
    EXPECT_EQ(QString::fromStdString(data["password"].get<std::string>()),
              EncryptionUtil().GetSha256Hash(QStringLiteral("shop1234!"), TTextEncoding::teAnsi));
    EXPECT_EQ(data.dump().find("shop1234!"), std::string::npos)
        << "the typed password never leaves the program";
    // Items 0 and 1 are the terms and the privacy policy, 2 to 4 are marketing and advertising by
    // SMS and by push, in the order of BuildConsentAgreements. The unticked box must arrive as
    // three explicit refusals, not as missing items.
    ASSERT_EQ(data["userTermsAgreements"].size(), 5u);
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(data["userTermsAgreements"][i]["isAgree"].get<bool>()) << i;
    // value(0) gives an empty element when no such call was made, so the comparison fails instead
    // of reading past the end.
    EXPECT_EQ(Variables(QStringLiteral("createStoreUser")).value(0)["storeId"], 101);

    // Signed in with the new link: the main window opens on that store, the only one.
    TUser *user = CurrentUser();
    EXPECT_TRUE(user->LoggedIn());
    EXPECT_EQ(user->GetLoginId(), QStringLiteral("newshop1"));
    // Guards the access to Items(0) on the next line.
    ASSERT_EQ(user->StoreUserList().Count(), 1);
    EXPECT_EQ(user->StoreUserList().Items(0)->GetStoreId(), 101);
    EXPECT_TRUE(Settings->AccountCreated());
    // The mobile number is searched for both as typed and by the end of its separated form, so a
    // log line in either spelling is caught.
    for (const QString &secret :
         {QStringLiteral("shop1234!"), QStringLiteral("01099998888"), QStringLiteral("9999-8888")})
        EXPECT_FALSE(Logs->Logger().AllText().contains(secret)) << secret.toStdString();
}

// Going back and forth between the login window and the wizard runs each window once, one
// after the other: twenty moves leave one window and one modal run at any time.
TEST_F(SignInTest, TwentyMovesBetweenLoginWindowAndWizardLeaveOneWindowAndOneLoop)
{
    // -1 means not measured yet; the first check stores the loop level that the later ones are
    // compared with.
    int baseLevel = -1;
    int moves = 0;
    const auto check = [&] {
        int windows = 0;
        // topLevelWidgets includes hidden windows, so a login window or wizard that was merely
        // hidden on the way would raise the count above one.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmLoginMain *>(widget) || qobject_cast<TFrmPageWizard *>(widget))
                ++windows;
        EXPECT_EQ(windows, 1) << "move " << moves;
        // Counts the event loops nested in this thread. If a window opened the next one from
        // inside its own modal run, the level would grow with every move.
        const int level = QThread::currentThread()->loopLevel();
        if (baseLevel < 0)
            baseLevel = level;
        EXPECT_EQ(level, baseLevel) << "move " << moves;
        ++moves;
    };
    TUiScript script;
    // Ten rounds with one check in the login window and one in the wizard make the 20 moves
    // expected at the end.
    for (int i = 0; i < 10; ++i) {
        script
            .Then(
                QStringLiteral("the login window %1").arg(i),
                [] {
                    auto *window = VisibleTopLevel<TFrmLoginMain>();
                    // InModalRun is part of the condition because the loop level is comparable
                    // only once the window's own modal run has begun.
                    return window && window->InModalRun() && window->FrameLogin()
                           && window->FrameLogin()->isVisible();
                },
                [&] {
                    // Checks before clicking, while this window is still the one running. The
                    // captured locals outlive the script's actions, as these run within
                    // RunSignInFlow below.
                    check();
                    ClickOn(VisibleTopLevel<TFrmLoginMain>()->FrameLogin()->linkSignUp);
                })
            .Then(
                QStringLiteral("the sign-up wizard %1").arg(i),
                [] {
                    auto *wizard = VisibleTopLevel<TFrmPageWizard>();
                    return wizard && wizard->InModalRun() && ShownPage<TFrameSignUp>();
                },
                [&] {
                    check();
                    ClickOn(VisibleTopLevel<TFrmPageWizard>()->PrevButton());
                });
    }
    script.Then(
        QStringLiteral("the last login window"),
        [] {
            auto *window = VisibleTopLevel<TFrmLoginMain>();
            // This step closes the window without calling check, so the number of moves stays at
            // 20.
            return window && window->InModalRun();
        },
        [] { ClickOn(VisibleTopLevel<TFrmLoginMain>()->btnClose); });
    script.Start();
    // Closing the login window ends the flow without a sign-in, hence false.
    EXPECT_FALSE(
        RunSignInFlow(TSignInStep::Login(TLoginType::ltNormal), TFrmLoginMain::Windows(*Settings)));
    EXPECT_TRUE(script.Finished()) << script.Stuck().toStdString();
    EXPECT_EQ(moves, 20);
    // Level 1 means the window's modal run was the sole event loop. The comparisons in check alone
    // would also pass at a constant but deeper level.
    EXPECT_EQ(baseLevel, 1);
}
