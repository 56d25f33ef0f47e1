/*
 * Checks the weekly advertising consent popup: when its button is enabled, which agreements it
 * sends, which result it ends with and what becomes of the saved reminder. The fixture signs in a
 * real session against the test server and opens the login window. Tests then set the user's
 * agreements where they matter and call Run, which shows the popup, waits until it has loaded and
 * performs one step on it. That step has to end the popup, or Run does not return.
 */
#include "support/SignInTestSupport.h"

#include "UAdvertisementReminders.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLinkLabels.h"
#include "UFrmLoginMain.h"
#include "UFrmRecommendAgreeAdvertisementConsentWeekly.h"
#include "ULocales.h"
#include "UUsers.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using TWeekly = TFrmRecommendAgreeAdvertisementContentWeekly;

class WeeklyConsent : public SignInTest
{
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        QString content;
        // A failed login is fatal here, and GoogleTest then skips the test body, which relies on a
        // signed-in user.
        ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content))
            << content.toStdString() << Logs->Logger().AllText().toStdString();
        // Reminders live in a file that outlasts a test. It is removed before and after each one,
        // so no test starts with a reminder another has saved.
        QFile::remove(TAdvertisementReminders::FilePath());
        OpenLoginWindow();
    }
    void TearDown() override
    {
        QFile::remove(TAdvertisementReminders::FilePath());
        SignInTest::TearDown();
    }
    // WhenShown is set up before the modal call, since ExecuteWith does not return until the popup
    // has closed. The step is captured by value because it runs later, from inside that call.
    TModalResult Run(std::function<void(TWeekly *)> AStep)
    {
        WhenShown<TWeekly>([AStep](TWeekly *APopup) {
            // The popup is still loading when it appears; its box and buttons are tested only
            // after that has ended.
            ASSERT_TRUE(ProcessEventsUntil([&] { return !APopup->Updating(); }));
            AStep(APopup);
        });
        return TFendixPopupForm::ExecuteWith<TWeekly>(LoginWindow.get(), nullptr);
    }
    // Stores the user's agreements and waits for the answer. Marketing is one record without a
    // channel, while advertising is two, SMS and push: SetAgreements(true, false, false) means
    // marketing agreed and both channels refused.
    static void SetAgreements(bool AMarketing, bool ASms, bool APush)
    {
        TUserTermsAgreements list;
        const auto add = [&](TTermsAndPolicyType AType, bool AAgree,
                             TTermsAndPolicyResponseMethod AMethod) {
            auto *item = new TUserTermsAgreement;
            item->SetTermsAndPolicyType(AType);
            item->SetIsAgree(AAgree);
            item->SetResponseMethod(AMethod);
            list.AddItem(item);
        };
        add(TTermsAndPolicyType::tptMarketing, AMarketing, TTermsAndPolicyResponseMethod::tprmNone);
        add(TTermsAndPolicyType::tptAdvertisement, ASms, TTermsAndPolicyResponseMethod::tprmSms);
        add(TTermsAndPolicyType::tptAdvertisement, APush, TTermsAndPolicyResponseMethod::tprmPush);
        bool done = false;
        // Both callbacks set the flag, so an error ends the wait as well as a success does.
        CurrentUser()->UpdateUserAgreementsAsync(
            list, [&](TObject *) { done = true; },
            [&](TObject *, int, const TGqlErrors &, const QString &) { done = true; });
        ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
    }
};

TEST_F(WeeklyConsent, TheBoxStartsUntickedAndRemindingLaterEndsWithCancel)
{
    const TModalResult result = Run([](TWeekly *APopup) {
        EXPECT_TRUE(APopup->Succeed());
        EXPECT_FALSE(APopup->chkAgreeMarketingAndAds->Checked());
        EXPECT_FALSE(APopup->btnAgree->isEnabled());
        EXPECT_TRUE(APopup->linkShowMarketing->isEnabled());
        APopup->RemindWeekLater();
    });
    EXPECT_EQ(result, ModalResults::mrCancel);
    // Putting the question off changes no agreement on the server.
    EXPECT_EQ(RequestCount(QStringLiteral("updateUserAgreements")), 0);
}

// Marketing is agreed already, so the popup sends just the two advertising records. The message to
// the user still names advertising once, not once for each channel.
TEST_F(WeeklyConsent, MarketingWithoutAdvertisingSendsBothChannelsAndNamesAdvertisingOnce)
{
    SetAgreements(true, false, false);
    const TModalResult result = Run([](TWeekly *APopup) {
        APopup->chkAgreeMarketingAndAds->SetChecked(true);
        EXPECT_TRUE(APopup->btnAgree->isEnabled());
        APopup->Agree();
    });
    EXPECT_EQ(result, ModalResults::mrOk);
    // The text is compared as a whole, so the order matters too: SMS comes before PUSH.
    EXPECT_EQ(LastAgreements().toStdString(),
              R"([{"termsAndPolicyType":"ADVERTISEMENT","isAgree":true,"responseMethod":"SMS"},)"
              R"({"termsAndPolicyType":"ADVERTISEMENT","isAgree":true,"responseMethod":"PUSH"}])");
    ASSERT_FALSE(Toasts.isEmpty());
    EXPECT_EQ(Toasts.last().Kind, TSignInToastKind::stkInformation);
    const QString advertising =
        LocaleText(QStringLiteral("text.Settings.settingsAgreements.subtitleAgreeAdvertisement"));
    EXPECT_EQ(Toasts.last().Text.count(advertising), 1) << Toasts.last().Text.toStdString();
}

TEST_F(WeeklyConsent, AgreeingToEverythingDropsTheUsersReminder)
{
    SetAgreements(false, false, false);
    {
        // The reminder is written by an object that is gone before the popup opens, so the file is
        // the only link between them. Advertisement id and login id together are what GetReminder
        // looks it up by below.
        TAdvertisementReminders reminders;
        auto reminder = std::make_unique<TAdvertisementReminder>();
        reminder->AdvertisementId = kAdvertisementIdAgreeAdvertisementConsent;
        reminder->LoginId = kFixtureLoginId;
        reminder->RemindAt = 46000;
        reminders.Add(std::move(reminder));
        reminders.SaveToLocal();
    }
    const TModalResult result = Run([](TWeekly *APopup) {
        APopup->chkAgreeMarketingAndAds->SetChecked(true);
        APopup->Agree();
    });
    EXPECT_EQ(result, ModalResults::mrOk);
    // A fresh object reads the file again, so this checks what was saved and not a list in memory.
    TAdvertisementReminders reminders;
    reminders.ReadFromLocal();
    EXPECT_EQ(reminders.GetReminder(kAdvertisementIdAgreeAdvertisementConsent, kFixtureLoginId),
              nullptr);
}

TEST_F(WeeklyConsent, AFailedCallEndsWithAbort)
{
    // The failure is set for repeated calls, not just the first.
    Server->Control("fail",
                    {{"status", 500}, {"count", 10}, {"operationName", "updateUserAgreements"}});
    const TModalResult result = Run([](TWeekly *APopup) {
        APopup->chkAgreeMarketingAndAds->SetChecked(true);
        APopup->Agree();
    });
    // mrAbort sets a failed call apart from the mrCancel of being reminded later.
    EXPECT_EQ(result, ModalResults::mrAbort);
}

} // namespace
