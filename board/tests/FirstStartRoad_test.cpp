// A first start on a new PC against the stand-in, with real input, as the program runs it: the
// start's sign-in (the first-start wizard) and then the main window on the store just linked.

#include "MainWindowTests.h"
#include "WindowTests.h"

#include "UAppSettings.h"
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
#include "UFrameCurrentOrders.h"
#include "UFrameFirstStart.h"
#include "UFrameManageStores.h"
#include "UFrameSignUp.h"
#include "UFrmAuthVerification.h"
#include "UFrmMain.h"
#include "UOrderLists.h"
#include "UPageFirstStart.h"
#include "UProgramMain.h"
#include "UUsers.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::ordered_json;

// Null stands for two cases: no wizard is visible, or its current page is of another type. That
// lets a step use the result directly as its condition, and lets the step's action use the pointer
// without a check, since the condition has just found that page.
template <class T> T *ShownPage()
{
    auto *wizard = VisibleTopLevel<TFrmPageWizard>();
    return wizard ? qobject_cast<T *>(wizard->CurrentPage()) : nullptr;
}

// True once the popup is open and idle, whatever the outcome of the last check was. It doesn't
// tell a refusal from a popup nobody has confirmed yet, so the step that expects the refusal also
// looks at the error label.
bool VerificationAnswered()
{
    auto *popup = VisibleTopLevel<TFrmAuthVerification>();
    return popup && !popup->Processing();
}

// The sign-up page filled as a new user does, up to the verification of the number (the click
// on the number box's button opens the popup, so the steps after it run inside its modal run).
void FillSignUp(TFrameSignUp *APage, const QString &ALoginId, const QString &ACellNumber)
{
    // The boxes are filled with bare digits and left one after the other. Leaving the number box
    // matters: the caller then expects 01099998888 to read 010-9999-8888.
    TypeInto(APage->edtLoginId, ALoginId);
    LeaveBox(APage->edtLoginId);
    TypeInto(APage->edtPassword, QStringLiteral("shop1234!"));
    TypeInto(APage->edtConfirmPassword, QStringLiteral("shop1234!"));
    TypeInto(APage->edtCellNum, ACellNumber);
    LeaveBox(APage->edtCellNum);
}

class FirstStartRoad : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the values written below are the ones the test
        // starts with.
        TMainWindowTest::SetUp();
        // A PC on which nobody has signed in yet.
        TDefaultAppSetting &settings = AppSettings().Default();
        settings.SetAccountCreated(false);
        settings.SetAutoLogin(false);
        settings.SetUserId(QString());
        settings.SetPassword(QString());
        settings.SetUsedStoreId(0);
        settings.SaveSettingFile();
        // The current user is shared by the whole process, so what an earlier test left signed in
        // has to go as well as the stored settings.
        CurrentUser()->Clear();
        CurrentUser()->ForceLogout();
    }
    void TearDown() override
    {
        // The test ends with a user signed in. Logging out after the base has finished keeps that
        // user from reaching the next test in the same process.
        TMainWindowTest::TearDown();
        CurrentUser()->ForceLogout();
    }

    // As members these two exist before SetUp runs and outlast TearDown, so they cover the wizard
    // and the main window alike.
    TDesignSizeScreens Screens;
    TScopedProgramKitHost ProgramHost{[] { return QStringLiteral("default"); }};
};

// A first start without an account: the wizard leads through sign-up (the phone answers the
// verification only the second time), the agreements (the optional one left unticked), the new
// user's data, the store search and choice and the masked confirmation to a link; signed in,
// the main window opens on that store with its board.
TEST_F(FirstStartRoad, LeadsThroughSignUpAndTheStoreSearchToTheMainWindowOnTheLinkedStore)
{
    // The twelve orders seeded here are the count expected on the board at the end.
    Server->Control("demo.seed", {{"count", 12}});
    // The store's owner approves the new link at once, so that the board opens on it.
    Server->Control("approveLinks", {{"approve", true}});
    // The steps are only described here. They have to be complete before the sign-in is called,
    // because that call runs the wizard and the test body gets no turn until it returns.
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
                auto *page = ShownPage<TFrameSignUp>();
                return page && !page->Loading();
            },
            [] {
                auto *page = ShownPage<TFrameSignUp>();
                FillSignUp(page, QStringLiteral("newshop1"), QStringLiteral("01099998888"));
                EXPECT_EQ(page->edtCellNum->Text(), QStringLiteral("010-9999-8888"));
                EXPECT_FALSE(page->btnSignIn->isEnabled()) << "not verified yet";
                // This click comes last in the step because the popup runs modally inside it: a
                // statement after it would wait until the popup has closed.
                ClickOn(page->edtCellNum->InnerButton());
            })
        .Then(QStringLiteral("the verification asked for"), VerificationAnswered,
              [] { ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm); })
        .Then(
            QStringLiteral("not finished on the phone"),
            [] {
                // An idle popup alone would also match the moment before the first confirmation,
                // so the visible error is what shows that the refusal has arrived.
                return VerificationAnswered()
                       && VisibleTopLevel<TFrmAuthVerification>()->lblError->isVisible();
            },
            [] {
                Server->Control("identityVerification",
                                {{"phone", "01099998888"}, {"status", "DONE"}});
                ClickOn(VisibleTopLevel<TFrmAuthVerification>()->btnConfirm);
            })
        .Then(
            QStringLiteral("verified and the ID free"),
            [] {
                // The verification and the check of the ID are separate results, so the step waits
                // for both, and for the popup to be gone before it clicks on the page beneath.
                auto *page = ShownPage<TFrameSignUp>();
                return page && !VisibleTopLevel<TFrmAuthVerification>() && page->IsAuthSuccess()
                       && page->CheckedDuplicated();
            },
            [] {
                auto *page = ShownPage<TFrameSignUp>();
                EXPECT_TRUE(page->panelMobileAuthenticationResult->isVisible());
                EXPECT_FALSE(page->chkAgreeMarketingAndAds->Checked()) << "optional: unticked";
                EXPECT_FALSE(page->btnSignIn->isEnabled()) << "the terms are not agreed yet";
                // Two ticks are enough to enable the button. The marketing box stays as it was,
                // which shows up later as agreements 2 to 4 being sent with isAgree false.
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
                // The script never typed this name, so it can't be an echo of the sign-up boxes,
                // unlike the ID and the number.
                EXPECT_EQ(page->lblName->Text(), QStringLiteral("최신규"));
                EXPECT_EQ(page->lblPhone->Text(), QStringLiteral("010-9999-8888"));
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
                // No search button is clicked: both boxes are filled and left, and the next step
                // waits for the result.
                auto *page = ShownPage<TFrameCreateStore01>();
                TypeInto(page->edtBizNum, QStringLiteral("1234567890"));
                LeaveBox(page->edtBizNum);
                TypeInto(page->edtStorePhone, QStringLiteral("0212345678"));
                LeaveBox(page->edtStorePhone);
            })
        .Then(
            QStringLiteral("the store found"),
            [] {
                // Not loading is also true before a search begins, so the visible list is needed
                // to know that it has ended with a result.
                auto *page = ShownPage<TFrameCreateStore01>();
                return page && !page->Loading() && page->FStoresForm->isVisible();
            },
            [] {
                auto *page = ShownPage<TFrameCreateStore01>();
                // Guards the call to first() below against an empty list. A failure here leaves
                // this lambda, not the test body.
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
                EXPECT_EQ(page->lblName->Text(), QStringLiteral("김**"));
                // Of the typed 0212345678 just the last four digits may be readable.
                EXPECT_EQ(page->lblPhoneNum->Text(), QStringLiteral("***-****-5678"));
                EXPECT_TRUE(page->lblMainAddress->Text().endsWith(QStringLiteral(" ***")));
                EXPECT_FALSE(page->btnStart->isEnabled());
                ClickOn(page->cbConfirm);
                ClickOn(page->btnStart);
            });
    script.Start();
    ASSERT_TRUE(SignInAtStart()) << script.Stuck().toStdString();
    // A successful sign-in doesn't prove that the script got through its last step, so that is
    // checked on its own.
    EXPECT_TRUE(script.Finished()) << script.Stuck().toStdString();

    // What the server was told.
    const auto registrations = Variables("registerUser");
    // Exactly one request: a second registration sent by the same click would fail here.
    ASSERT_EQ(registrations.size(), 1u);
    const auto &data = registrations[0]["data"];
    EXPECT_EQ(data["loginId"], "newshop1");
    EXPECT_EQ(QString::fromStdString(data["password"].get<std::string>()),
              EncryptionUtil().GetSha256Hash(QStringLiteral("shop1234!"), TTextEncoding::teAnsi));
    // Searches the whole serialised data, so the plain password would be found in any other field
    // too.
    EXPECT_EQ(data.dump().find("shop1234!"), std::string::npos)
        << "the typed password never leaves the program";
    ASSERT_EQ(data["userTermsAgreements"].size(), 5u);
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(data["userTermsAgreements"][i]["isAgree"].get<bool>()) << i;
    const auto links = Variables("createStoreUser");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["storeId"], kBoardStoreId);

    // Signed in with the new link, the only one.
    TUser *user = CurrentUser();
    ASSERT_TRUE(user->LoggedIn());
    EXPECT_EQ(user->GetLoginId(), QStringLiteral("newshop1"));
    ASSERT_EQ(user->StoreUserList().Count(), 1);
    EXPECT_EQ(user->StoreUserList().Items(0)->GetStoreId(), kBoardStoreId);
    // SetUp had stored false, so the value true was set on the way through the wizard.
    EXPECT_TRUE(AppSettings().Default().AccountCreated());

    // The main window the program opens next, on that store's board with its orders.
    TFrmMain main;
    // Built only after the sign-in, as it takes the store from the current user; the checks below
    // wait for its first full read.
    main.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.FullReadsDone() >= 1; })) << DumpLogs();
    ASSERT_NE(user->CurrentStore(), nullptr);
    EXPECT_EQ(user->CurrentStore()->GetStoreId(), kBoardStoreId);
    EXPECT_EQ(user->CurrentStore()->GetName(), QStringLiteral("달베노 치킨 본점"));
    EXPECT_EQ(main.CurrentOrders().Count(), 12);
    EXPECT_TRUE(main.StoreLabelText().startsWith(QStringLiteral("달베노 치킨 본점 · ")))
        << main.StoreLabelText().toStdString();
    ASSERT_NE(main.CurrentOrdersPage(), nullptr);
    EXPECT_TRUE(main.CurrentOrdersPage()->isVisible());
    EXPECT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    // Both states are fine: the page was never created, or it exists but is hidden.
    EXPECT_TRUE(main.ManageStoresPage() == nullptr || !main.ManageStoresPage()->isVisible())
        << "the board, not the store administration";

    // The number is looked for in two spellings. 9999-8888 catches the formatted 010-9999-8888,
    // while a masked 010-****-8888 passes.
    for (const QString &secret :
         {QStringLiteral("shop1234!"), QStringLiteral("01099998888"), QStringLiteral("9999-8888")})
        EXPECT_FALSE(Logs->Logger().AllText().contains(secret)) << secret.toStdString();
}

} // namespace
