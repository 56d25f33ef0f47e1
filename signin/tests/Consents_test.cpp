#include "support/SignInTestSupport.h"

#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFrameLogin.h"
#include "UFrmAgreeUserConsent.h"
#include "UFrmLoginMain.h"
#include "UFrmShowTerms.h"
#include "ULocales.h"
#include "UTermsAgreementChecks.h"
#include "UUsers.h"

#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// The popup once its documents are read.
bool Ready(TFrmAgreeUserConsent *APopup)
{
    // Loading also ends when the read failed, so this says nothing about success; Succeed() tells
    // the two apart.
    return ProcessEventsUntil([&] { return !APopup->Loading(); });
}

} // namespace

TEST_F(SignInTest, ConsentOpensWithOnlyTheRequiredBoxesTickedAndSendsTheOptionalOneAsDeclined)
{
    TFrmLoginMain *window = OpenLoginWindow();
    // Proves that the popup appeared. Without it, a login that skipped the popup would leave the
    // expectations in the handler unrun and unnoticed.
    bool seen = false;
    WhenShown<TFrmAgreeUserConsent>([&](TFrmAgreeUserConsent *APopup) {
        seen = true;
        // A failing ASSERT leaves just this handler, not the test, so the checks after
        // TypeAndLogIn still run.
        ASSERT_TRUE(Ready(APopup));
        EXPECT_TRUE(APopup->Succeed());
        EXPECT_TRUE(APopup->chkAgreeTerms->Checked());
        EXPECT_TRUE(APopup->chkAgreePrivacyPolicy->Checked());
        EXPECT_FALSE(APopup->chkAgreeMarketingAndAds->Checked());
        EXPECT_FALSE(APopup->chkAgreeAll->Checked());
        EXPECT_TRUE(APopup->btnAgree->isEnabled());
        EXPECT_TRUE(APopup->linkShowTerms->isEnabled());
        APopup->Agree();
    });
    TypeAndLogIn(QStringLiteral("terms01"), kFixturePassword);
    ASSERT_TRUE(seen);
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    // Compares the whole text, so the order of the five items counts as well, and so does
    // responseMethod appearing on the advertising items alone. This is the list
    // BuildConsentAgreements makes for true, true, false.
    EXPECT_EQ(LastAgreements().toStdString(),
              R"([{"termsAndPolicyType":"TERMS","isAgree":true},)"
              R"({"termsAndPolicyType":"PRIVACY_POLICY","isAgree":true},)"
              R"({"termsAndPolicyType":"MARKETING","isAgree":false},)"
              R"({"termsAndPolicyType":"ADVERTISEMENT","isAgree":false,"responseMethod":"SMS"},)"
              R"({"termsAndPolicyType":"ADVERTISEMENT","isAgree":false,"responseMethod":"PUSH"}])");
    // The answer must also have reached the user in memory, not just the server.
    EXPECT_FALSE(NeedsRequiredAgreements(CurrentUser()->userTermsAgreements()));
    EXPECT_TRUE(HasToast(QStringLiteral("text.Users.Accounts.mustAgreeTerms")));
}

TEST_F(SignInTest, AgreeAllTicksTheOptionalBoxAndUntickingARequiredOneBlocksCompleting)
{
    TFrmLoginMain *window = OpenLoginWindow();
    WhenShown<TFrmAgreeUserConsent>([&](TFrmAgreeUserConsent *APopup) {
        ASSERT_TRUE(Ready(APopup));
        APopup->chkAgreeAll->SetChecked(true);
        EXPECT_TRUE(APopup->chkAgreeMarketingAndAds->Checked());
        // Taken after the "all" box was ticked, so the check below counts just the toast caused by
        // unticking the privacy policy.
        const int toasts = static_cast<int>(Toasts.size());
        APopup->chkAgreePrivacyPolicy->SetChecked(false);
        EXPECT_EQ(Toasts.size(), toasts + 1);
        EXPECT_FALSE(APopup->chkAgreeAll->Checked());
        EXPECT_FALSE(APopup->btnAgree->isEnabled());
        APopup->Agree(); // refused while a required box is unticked
        EXPECT_FALSE(APopup->Sending());
        // The optional box is still ticked, so ticking the required one again completes the set
        // and "all" follows by itself.
        APopup->chkAgreePrivacyPolicy->SetChecked(true);
        EXPECT_TRUE(APopup->chkAgreeAll->Checked());
        APopup->Agree();
    });
    TypeAndLogIn(QStringLiteral("terms01"), kFixturePassword);
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    EXPECT_TRUE(LastAgreements().contains(
        QStringLiteral(R"({"termsAndPolicyType":"MARKETING","isAgree":true})")));
}

// The popup ends with its agreement call only: before anything is sent and while the call
// runs, Esc, a press on the dimmed area and a close request leave it open.
TEST_F(SignInTest, NothingButTheAgreementCallEndsThePopup)
{
    // The call is held at the stand-in until the tries to end the popup while it runs are made.
    Server->Control("delay",
                    {{"hold", true}, {"count", 1}, {"operationName", "updateUserAgreements"}});
    TFrmLoginMain *window = OpenLoginWindow();
    WhenShown<TFrmAgreeUserConsent>([&](TFrmAgreeUserConsent *APopup) {
        ASSERT_TRUE(Ready(APopup));
        // Tries the three ways out one after the other; the popup has to be visible after them,
        // both before sending and while the call is held.
        const auto tryToEnd = [APopup] {
            ClickDimming(APopup);
            PressKey(APopup->windowHandle(), Qt::Key_Escape);
            APopup->close();
            EXPECT_TRUE(APopup->isVisible());
        };
        tryToEnd();
        ClickOn(APopup->btnAgree);
        EXPECT_TRUE(APopup->Sending());
        tryToEnd();
        // Lets the held call finish. It has to come after the second round of tries, since the
        // answer ends the popup and with it the handler's chance to test.
        Server->Control("release");
    });
    TypeAndLogIn(QStringLiteral("terms01"), kFixturePassword);
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    // One request shows that the tries to close neither sent the agreements again nor kept them
    // from being sent.
    EXPECT_EQ(RequestCount(QStringLiteral("updateUserAgreements")), 1);
    EXPECT_FALSE(HasToast(QStringLiteral("text.Users.Accounts.errorAgreeTermsFailed")));
}

// The popup closes although the call failed, but the login window must not take that for consent:
// its ModalResult stays mrNone and a toast names the failure.
TEST_F(SignInTest, AFailedAgreementCallEndsThePopupWithAbortAndTheLoginUnfinished)
{
    Server->Control("fail",
                    {{"status", 500}, {"count", 10}, {"operationName", "updateUserAgreements"}});
    TFrmLoginMain *window = OpenLoginWindow();
    WhenShown<TFrmAgreeUserConsent>([&](TFrmAgreeUserConsent *APopup) {
        ASSERT_TRUE(Ready(APopup));
        APopup->Agree();
        EXPECT_TRUE(APopup->Sending());
    });
    TypeAndLogIn(QStringLiteral("terms01"), kFixturePassword);
    EXPECT_EQ(window->ModalResult(), ModalResults::mrNone);
    EXPECT_TRUE(HasToast(QStringLiteral("text.Users.Accounts.errorAgreeTermsFailed")));
}

TEST_F(SignInTest, UnreadDocumentsLeaveTheLinksOffButTheChoicesCanStillBeSent)
{
    Server->Control("fail",
                    {{"status", 500}, {"count", 10}, {"operationName", "termsAndPolicies"}});
    TFrmLoginMain *window = OpenLoginWindow();
    WhenShown<TFrmAgreeUserConsent>([&](TFrmAgreeUserConsent *APopup) {
        ASSERT_TRUE(Ready(APopup));
        // The popup has finished loading but holds no documents, so the link stays off and the
        // button starts disabled, unlike after a successful read.
        EXPECT_FALSE(APopup->Succeed());
        EXPECT_FALSE(APopup->linkShowTerms->isEnabled());
        EXPECT_FALSE(APopup->btnAgree->isEnabled());
        // Ticking "all" supplies the required consents, which is enough for Agree() to send
        // without the documents.
        APopup->chkAgreeAll->SetChecked(true);
        APopup->Agree();
    });
    TypeAndLogIn(QStringLiteral("terms01"), kFixturePassword);
    EXPECT_EQ(window->ModalResult(), ModalResults::mrOk);
    EXPECT_TRUE(HasToast(QStringLiteral("text.Users.Accounts.errorReadTermsAndPolicies")));
}

TEST_F(SignInTest, TheDocumentWindowShowsTheServersTextWithoutLoadingAnything)
{
    OpenLoginWindow();
    // Mixes plain text with a local image, a script and a link, so one document covers what the
    // window must show and what it must leave alone.
    const QString html = QStringLiteral(
        "<h1>약관</h1><p>본문</p><img src=\"file:///etc/passwd\"><script>alert(1)</script>"
        "<a href=\"https://example.com\">링크</a>");
    WhenShown<TFrmShowTerms>([&](TFrmShowTerms *AWindow) {
        EXPECT_EQ(AWindow->lblTitle->Text(), QStringLiteral("서비스 이용약관"));
        const QString text = AWindow->webTerms->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("본문")));
        EXPECT_FALSE(text.contains(QStringLiteral("alert")));
        // With openLinks off, a click on a link does not make the browser navigate.
        EXPECT_FALSE(AWindow->webTerms->openLinks());
        // QTextBrowser by default reads local files through loadResource. An invalid result shows
        // that this window's browser returns nothing for them.
        EXPECT_FALSE(AWindow->webTerms
                         ->loadResource(QTextDocument::ImageResource,
                                        QUrl(QStringLiteral("file:///etc/passwd")))
                         .isValid());
        // Execute below blocks until the window ends, so the handler has to close it.
        emit AWindow->btnClose->Clicked();
    });
    EXPECT_TRUE(TFendixPopupForm::Execute<TFrmShowTerms>(
        LoginWindow.get(), nullptr,
        {LocaleText(QStringLiteral("text.Users.Accounts.titleShowTerms")), html}));
}
