#include "support/SignInTestSupport.h"

#include "TestCaseNames.h"
#include "UAutoSignIns.h"
#include "UCredentialStores.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFrameCreateStore02.h"
#include "UFrameCreateStoreFromMarvento01.h"
#include "UFrameFirstStart.h"
#include "UPageFirstStart.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UUserTermsAgreements.h"
#include "UUsers.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The password holds & and =, the separators of a form body, so it arrives whole only if it is
// encoded. The wrong password of the table differs after them: cut at the &, both would be
// "mv-pass" and the two cases could not be told apart.
const QString kAgencyPassword = QStringLiteral("mv-pass&=1");

// The outcomes exclude one another: the confirmation page, the authentication message, the
// not-found panel or an error frame in place of the description.
enum class TTransferOutcome { toConfirmation, toAuthentication, toNotFound, toFrame };

struct TTransferCase
{
    const char *Name;
    const char *Account;
    const char *Password;
    TTransferOutcome Outcome;
    // Set for toFrame and left null for the other outcomes, where the test then expects that no
    // frame is shown.
    const char *Frame = nullptr; // the class of the error frame shown
};

// GoogleTest finds this through the namespace of its argument, so it has to stay beside
// TTransferCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const TTransferCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

// A signed-in user without a store on the agency-program page of the wizard.
class StoreTransfer : public SignInTest, public ::testing::WithParamInterface<TTransferCase>
{
protected:
    // Also runs for the TEST_F tests of this class, which have no parameter, so GetParam must not
    // be called in here.
    void SetUp() override
    {
        SignInTest::SetUp();
        QString content;
        ASSERT_TRUE(
            CurrentUser()->LogIn(QStringLiteral("nostore01"), kFixturePasswordDigest, content));
        // Built after the login, because the wizard begins at the choice of a store and expects a
        // user to be signed in.
        Wizard.reset(TPageFirstStart::CreateWizard(TFirstStartType::fstCreateStoreOnly, *Settings));
        Wizard->show();
        ASSERT_TRUE(ProcessEventsUntil([&] { return Wizard->CurrentPage() != nullptr; }));
        auto *choice = qobject_cast<TFrameSelectStoreUserProcesses *>(Wizard->CurrentPage());
        ASSERT_TRUE(choice) << "the wizard opens on the choice page";
        EXPECT_FALSE(Wizard->PrevButton()->isVisible());
        ClickOn(choice->btnCSUser);
        Page = qobject_cast<TFrameCreateStoreFromMarvento01 *>(Wizard->CurrentPage());
        ASSERT_TRUE(Page);
        EXPECT_TRUE(Wizard->PrevButton()->isVisible());
    }
    void TearDown() override
    {
        // The wizard is destroyed before the base fixture is taken down, and Page becomes invalid
        // with it.
        Wizard.reset();
        SignInTest::TearDown();
    }

    // Submits an account and waits until the page is done, whatever the result; the caller tells
    // success from refusal by the wizard's current page. It types into Page, so that page must be
    // showing. It cannot be used with a held reply, since the wait would run out.
    void Next(const QString &AAccount, const QString &APassword)
    {
        TypeInto(Page->edtLoginId, AAccount);
        TypeInto(Page->edtPassword, APassword);
        ClickOn(Page->btnNext);
        EXPECT_TRUE(ProcessEventsUntil([&] { return !Page->Updating(); }));
    }

    std::unique_ptr<TFrmPageWizard> Wizard;
    // Borrowed from the wizard. It stays valid while the confirmation page is showing, which the
    // tests use to read it and to go back to it.
    TFrameCreateStoreFromMarvento01 *Page = nullptr;
};

TEST_P(StoreTransfer, EndsOnTheConfirmationOrExplainsTheRefusal)
{
    const TTransferCase &c = GetParam();
    Next(QString::fromLatin1(c.Account), QString::fromUtf8(c.Password));
    auto *confirmation = qobject_cast<TFrameCreateStore02 *>(Wizard->CurrentPage());
    // The checks compare in both directions, so a case fails when its own sign is missing and also
    // when the sign of another outcome appears.
    EXPECT_EQ(confirmation != nullptr, c.Outcome == TTransferOutcome::toConfirmation);
    // isVisibleTo asks whether the label would show if Page did. After a success Page is covered
    // by the confirmation, where isVisible would be false for everything and prove nothing.
    EXPECT_EQ(Page->lblErrorAuthentication->isVisibleTo(Page),
              c.Outcome == TTransferOutcome::toAuthentication);
    EXPECT_EQ(Page->panelNotFound->isVisibleTo(Page), c.Outcome == TTransferOutcome::toNotFound);
    TFrameTransferError *frame = Page->ShownErrorFrame();
    // No frame and no expected class both become an empty string, so one comparison covers the
    // cases with and without a frame.
    EXPECT_EQ(frame ? QString::fromLatin1(frame->metaObject()->className()) : QString(),
              c.Frame ? QString::fromLatin1(c.Frame) : QString());
    // The description gives way to an error frame only.
    EXPECT_EQ(Page->lblDesc->isVisibleTo(Page), c.Outcome != TTransferOutcome::toFrame);

    if (confirmation) {
        EXPECT_EQ(confirmation->Store()->GetName(), QStringLiteral("마르벤토 가맹점"));
        // The owner's name and phone appear masked: one character of the name and the last four
        // digits of the number remain.
        EXPECT_EQ(confirmation->lblName->Text(), QStringLiteral("오**"));
        EXPECT_EQ(confirmation->lblPhoneNum->Text(), QStringLiteral("***-****-4444"));
        const auto transfers = Variables(QStringLiteral("transferMarventoStore"));
        ASSERT_EQ(transfers.size(), 1);
        // The store is requested by the identifiers that the agency program returned, not by the
        // account that was typed.
        EXPECT_EQ(transfers[0]["conditions"]["marventoStoreId"], "MV-STORE-9");
        EXPECT_EQ(transfers[0]["conditions"]["marventoDistributorCode"], "MV-DIST-3");
        // Back returns to this page, whose own back reaction leads to the choice page.
        ClickOn(Wizard->PrevButton());
        EXPECT_EQ(Wizard->CurrentPage(), Page);
        ClickOn(Wizard->PrevButton());
        EXPECT_TRUE(qobject_cast<TFrameSelectStoreUserProcesses *>(Wizard->CurrentPage()));
        return;
    }
    // After a failure the same entries are not sent again until one is edited.
    EXPECT_FALSE(Page->btnNext->isEnabled());
    // Return in the password box is a second way to submit and must be blocked like the button.
    // Nothing is checked right here; the request count at the end would show a repeat.
    QTest::keyClick(Page->edtPassword->InnerEdit(), Qt::Key_Return);
    // Typing the same password again counts as an edit: it enables the button and removes the
    // previous message or frame.
    TypeInto(Page->edtPassword, QString::fromUtf8(c.Password));
    EXPECT_TRUE(Page->btnNext->isEnabled());
    EXPECT_FALSE(Page->lblErrorAuthentication->isVisibleTo(Page));
    EXPECT_EQ(Page->ShownErrorFrame(), nullptr);
    // Error frames come from a transfer that was sent and refused, hence 1. A wrong password or a
    // missing store stops earlier, hence 0. The Return key above must not have raised either
    // number.
    EXPECT_EQ(RequestCount(QStringLiteral("transferMarventoStore")),
              c.Outcome == TTransferOutcome::toFrame ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, StoreTransfer,
    ::testing::Values(TTransferCase{"the store comes over", "mv-store", "mv-pass&=1",
                                    TTransferOutcome::toConfirmation},
                      TTransferCase{"a wrong password", "mv-store", "mv-pass&=2",
                                    TTransferOutcome::toAuthentication},
                      TTransferCase{"no store for the account", "mv-nostore", "mv-pass&=1",
                                    TTransferOutcome::toNotFound},
                      TTransferCase{"mapped to another company", "mv-mapped", "mv-pass&=1",
                                    TTransferOutcome::toFrame, "TFrameErrorStoreAlreadyMapped"},
                      TTransferCase{"every mapping paused", "mv-paused", "mv-pass&=1",
                                    TTransferOutcome::toFrame, "TFrameErrorStoreAlreadyMapped"},
                      TTransferCase{"a brand's distributor", "mv-brand", "mv-pass&=1",
                                    TTransferOutcome::toFrame, "TFrameErrorBrandDistributor"},
                      TTransferCase{"an unusable address", "mv-noaddr", "mv-pass&=1",
                                    TTransferOutcome::toFrame, "TFrameErrorInvalidAddress"},
                      // Without its code and distributor nothing is sent: the store is not found.
                      TTransferCase{"a store reply without its codes", "mv-nocode", "mv-pass&=1",
                                    TTransferOutcome::toNotFound}),
    [](const ::testing::TestParamInfo<TTransferCase> &AInfo) {
        // GoogleTest needs unique test names without spaces or punctuation, while the names in the
        // table are phrases, one with an apostrophe. The index is passed along with the name.
        return CaseName(AInfo.param.Name, AInfo.index);
    });

// The agency program's password and the client's secret travel in the form body of the grant,
// never in an address, and reach no log.
TEST_F(StoreTransfer, TheAgencyCredentialsStayInTheBodyAndOutOfTheLogs)
{
    Next(QStringLiteral("mv-store"), kAgencyPassword);
    ASSERT_TRUE(qobject_cast<TFrameCreateStore02 *>(Wizard->CurrentPage()));
    EXPECT_EQ(Server->Control("stats")["credentialsInAddress"], 0);
    const auto grants = Server->Control("requests", {{"path", "/api/v1/auth/token"}});
    ASSERT_EQ(grants.size(), 1u);
    // An empty query and the secret found in the body together show where the credentials
    // travelled; the empty query alone would also hold if they had not been sent.
    EXPECT_EQ(grants[0]["query"], "");
    EXPECT_NE(grants[0]["body"].get<std::string>().find("client_secret=dalvenor-test-secret"),
              std::string::npos);
    // A failing grant is logged, the credentials are not.
    Server->Control("fail", {{"status", 500},
                             {"path", "/api/v1/auth/token"},
                             {"body", "client_secret=dalvenor-test-secret&password=mv-pass"}});
    // Back to the account page, because Next types into it. The failing reply set up above repeats
    // the credentials in its own body, so logging that reply unchanged would expose them.
    ClickOn(Wizard->PrevButton());
    Next(QStringLiteral("mv-store"), kAgencyPassword);
    EXPECT_TRUE(Page->lblErrorAuthentication->isVisibleTo(Page));
    const QString logs = Logs->Logger().AllText();
    // Searches for the part of the password before the &, which reads the same in plain and in
    // form-encoded text, so both spellings would be found.
    for (const QString &secret :
         {QStringLiteral("mv-pass"), QStringLiteral("dalvenor-test-secret")})
        EXPECT_FALSE(logs.contains(secret)) << secret.toStdString();
}

// The link is made once: when the sign-in after it fails, pressing start again only signs in
// again, and the wizard then ends as it would have.
TEST_F(StoreTransfer, ARetryAfterTheSignInFailedSignsInWithoutLinkingAgain)
{
    Next(QStringLiteral("mv-store"), kAgencyPassword);
    auto *confirmation = qobject_cast<TFrameCreateStore02 *>(Wizard->CurrentPage());
    ASSERT_TRUE(confirmation);
    // The start button stays disabled until this box is ticked.
    ClickOn(confirmation->cbConfirm);
    ASSERT_TRUE(confirmation->btnStart->isEnabled());
    // Set after the fixture's own login, so it meets the sign-in that follows the link. It is used
    // up by one request: the second press below succeeds without it being lifted.
    Server->Control("fail", {{"status", 200},
                             {"operationName", "loginUser"},
                             {"contentType", "application/json"},
                             {"body", R"({"data":null,"errors":[{"message":"busy",)"
                                      R"("extensions":{"code":"LOGIN_FAIL_WARNING"}}]})"}});
    ClickOn(confirmation->btnStart);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !confirmation->Updating(); }));
    EXPECT_TRUE(HasToast(QStringLiteral("text.Users.StoreUsers.CannotRelogin")));
    // The link was made but the sign-in was not, so the wizard stays open for another try.
    EXPECT_EQ(Wizard->ModalResult(), ModalResults::mrNone);
    EXPECT_EQ(RequestCount(QStringLiteral("createStoreUser")), 1);

    ClickOn(confirmation->btnStart);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !confirmation->Updating(); }));
    // Still 1 after the second press: the page remembers that the link exists and goes straight to
    // the sign-in.
    EXPECT_EQ(RequestCount(QStringLiteral("createStoreUser")), 1);
    EXPECT_FALSE(HasToast(QStringLiteral("text.Users.StoreUsers.CannotRelateStore")));
    EXPECT_EQ(Wizard->ModalResult(), ModalResults::mrOk);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
}

// A session restored from its kept token holds no digest: after the link it is resumed with its
// own token, and the agreements it holds (read when it was restored) are neither read again nor
// lost.
TEST_F(StoreTransfer, TheSignInAfterTheLinkResumesARestoredSessionWithItsAgreements)
{
    const QString loginId = QStringLiteral("nostore01");
    // The session is stored while the user is still signed in; the logout and Clear below then
    // empty the user object, so that what it holds afterwards comes from the restored session.
    ASSERT_TRUE(AutoSignIn::Remember(*CurrentUser(), CredentialStore()));
    CurrentUser()->ForceLogout();
    CurrentUser()->Clear();
    ASSERT_EQ(AutoSignIn::SignIn(*CurrentUser(), CredentialStore(), loginId),
              AutoSignIn::TResult::rSignedIn);
    // The condition this test depends on: with no digest held, the sign-in after the link cannot
    // repeat a password login.
    ASSERT_TRUE(CurrentUser()->GetPassword().isEmpty());
    const int agreementCount = CurrentUser()->userTermsAgreements().Count();
    // With zero agreements the comparison at the end would hold even if they had been lost.
    ASSERT_GT(agreementCount, 0);
    const int agreementReads = RequestCount(QStringLiteral("userTermsAgreements"));

    Next(QStringLiteral("mv-store"), kAgencyPassword);
    auto *confirmation = qobject_cast<TFrameCreateStore02 *>(Wizard->CurrentPage());
    ASSERT_TRUE(confirmation);
    const int storeId = confirmation->Store()->GetStoreId();
    // The store must be absent before the link, or finding it afterwards would prove nothing.
    ASSERT_FALSE(CurrentUser()->StoreUserList().Exists(storeId));
    ClickOn(confirmation->cbConfirm);
    ClickOn(confirmation->btnStart);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !confirmation->Updating(); }));
    EXPECT_EQ(Wizard->ModalResult(), ModalResults::mrOk);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
    EXPECT_EQ(CurrentUser()->GetLoginId(), loginId);
    EXPECT_TRUE(CurrentUser()->StoreUserList().Exists(storeId));
    // The one loginUser request is the fixture's own login. Neither restoring the session nor
    // resuming it after the link adds another.
    EXPECT_EQ(RequestCount(QStringLiteral("loginUser")), 1);
    EXPECT_EQ(RequestCount(QStringLiteral("userTermsAgreements")), agreementReads);
    EXPECT_EQ(CurrentUser()->userTermsAgreements().Count(), agreementCount);
}

// A back press while the transfer or the link is under way keeps the page that waits for it: the
// store is transferred once, linked once, and the wizard ends as it would have.
TEST_F(StoreTransfer, BackWhileTheTransferOrTheLinkRunsKeepsThePage)
{
    // Fills in the page by hand instead of calling Next, which would wait for the end of an update
    // that is deliberately held open.
    TypeInto(Page->edtLoginId, QStringLiteral("mv-store"));
    TypeInto(Page->edtPassword, kAgencyPassword);
    Server->Control("delay", {{"operationName", "transferMarventoStore"}, {"hold", true}});
    ClickOn(Page->btnNext);
    // The back press makes sense once the request is known to be at the server; before that it
    // could arrive too early to test anything.
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
    ClickOn(Wizard->PrevButton());
    EXPECT_EQ(Wizard->CurrentPage(), Page);
    EXPECT_TRUE(Page->Updating());
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Page->Updating(); }));
    // The released answer must still lead to the confirmation, although back was pressed while it
    // was pending.
    auto *confirmation = qobject_cast<TFrameCreateStore02 *>(Wizard->CurrentPage());
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(RequestCount(QStringLiteral("transferMarventoStore")), 1);

    ClickOn(confirmation->cbConfirm);
    // Same arrangement for the link. It is set before the start button is pressed, and the earlier
    // hold has been released, so the held count of 1 refers to this request.
    Server->Control("delay", {{"operationName", "createStoreUser"}, {"hold", true}});
    ClickOn(confirmation->btnStart);
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
    ClickOn(Wizard->PrevButton());
    EXPECT_EQ(Wizard->CurrentPage(), confirmation);
    EXPECT_TRUE(confirmation->Updating());
    // The page must still have its store, which a completed step back might have given up while
    // the link was waiting for its answer.
    EXPECT_NE(confirmation->Store(), nullptr);
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !confirmation->Updating(); }));
    EXPECT_EQ(Wizard->ModalResult(), ModalResults::mrOk);
    EXPECT_EQ(RequestCount(QStringLiteral("createStoreUser")), 1);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
}

} // namespace
