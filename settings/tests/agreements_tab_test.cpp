// The agreements tab against the stand-in, with real clicks: each change of the optional
// consents reaches the server as the items that changed, the confirmation popups decide what is
// sent, the reminder file follows, and the terms page opens over https only.

#include "support/SettingsTestSupport.h"

#include "StandInSessions.h"

#include "UAdvertisementReminders.h"
#include "UDataAccess.Endpoints.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLinkLabels.h"
#include "UFendixToggleSwitches.h"
#include "UFrameSettingsAgreements.h"
#include "UFrmToastMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USystemTimes.h"
#include "UUsers.h"
#include "UWebAddresses.h"

#include "EventWaits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using GeneralSettings::TSettingsTab;
using json = nlohmann::ordered_json;

class AgreementsTab : public ::testing::Test, public SettingsPageFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Session.Start());
        Open(TSettingsTab::stAgreements);
        Tab = TabOf<TFrameSettingsAgreements>(TSettingsTab::stAgreements);
        ASSERT_TRUE(Settled());
        Sent = Session.Variables("updateUserAgreements").size();
    }
    void TearDown() override { TStandInSession::WaitForIdle(); }

    // The tab's read or change has come back.
    bool Settled()
    {
        return ProcessEventsUntil([this] { return !Tab->Busy(); });
    }
    // The items of the change sent since the last call, as [type, channel, agreed] texts;
    // empty when nothing was sent.
    std::vector<std::string> NextSent()
    {
        std::vector<std::string> items;
        const std::vector<json> all = Session.Variables("updateUserAgreements");
        if (all.size() <= Sent)
            return items;
        EXPECT_EQ(all.size(), Sent + 1) << "one change, one request";
        for (const json &item : all[Sent]["data"])
            items.push_back(item.value("termsAndPolicyType", std::string()) + ":"
                            + item.value("responseMethod", std::string()) + ":"
                            + (item.value("isAgree", false) ? "yes" : "no"));
        Sent = all.size();
        return items;
    }
    template <class T> void AnswerWith(TModalResult AResult)
    {
        WhenShown<T>([AResult](T *APopup) {
            if (AResult == ModalResults::mrOk)
                ClickOn(APopup->FirstButton());
            else if (AResult == ModalResults::mrCancel)
                ClickOn(APopup->SecondButton());
            else
                ClickOn(APopup->CloseButton());
        });
    }
    [[nodiscard]] TDateTime ReminderDay()
    {
        TAdvertisementReminders reminders;
        reminders.ReadFromLocal();
        return reminders.GetRemindAt(kAdvertisementIdAgreeAdvertisementConsent,
                                     QStringLiteral("store01"));
    }

    TStandInSession Session;
    TFrameSettingsAgreements *Tab = nullptr;
    std::size_t Sent = 0;
};

TEST_F(AgreementsTab, ShowsTheServersConsentsWithTheirDay)
{
    // The demo user: marketing withdrawn, advertising by SMS only, on 2024-01-01.
    EXPECT_FALSE(Tab->toggleAgreeMarketing->Checked());
    EXPECT_TRUE(Tab->chkAgreeSendTextMessages->Checked());
    EXPECT_FALSE(Tab->chkAgreePushNotification->Checked());
    EXPECT_TRUE(Tab->lblDescAgreeMarketing->Text().contains(QStringLiteral("2024년 1월 1일")))
        << Tab->lblDescAgreeMarketing->Text().toStdString();
    EXPECT_EQ(Tab->lblDescAgreeMarketing->Text(),
              FormatLocaleTexts(
                  LocaleText(QStringLiteral("text.Settings.settingsAgreements.descDisagreedAt")),
                  {QStringLiteral("2024년 1월 1일")}));
    EXPECT_EQ(Tab->lblDescAgreedAdvertisement->Text(),
              FormatLocaleTexts(
                  LocaleText(QStringLiteral("text.Settings.settingsAgreements.descAgreedAt")),
                  {QStringLiteral("2024년 1월 1일")}));
    EXPECT_FALSE(Page->Edited());
}

TEST_F(AgreementsTab, EachChangeSendsWhatChangedAndTheReminderFollowsMarketing)
{
    // Unticking SMS and keeping it: ticked again, nothing sent.
    AnswerWith<TFrmConfirmDisagreeAdvertisementConsent>(ModalResults::mrOk);
    ClickOn(Tab->chkAgreeSendTextMessages);
    EXPECT_TRUE(Tab->chkAgreeSendTextMessages->Checked());
    EXPECT_TRUE(NextSent().empty());

    // Withdrawing SMS: that channel alone is sent; marketing is off, so a reminder a week ahead.
    AnswerWith<TFrmConfirmDisagreeAdvertisementConsent>(ModalResults::mrCancel);
    ClickOn(Tab->chkAgreeSendTextMessages);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(NextSent(), (std::vector<std::string>{"ADVERTISEMENT:SMS:no"}));
    EXPECT_FALSE(Tab->chkAgreeSendTextMessages->Checked());
    EXPECT_EQ(ReminderDay(), std::floor(SystemNow()) + 7);

    // Marketing given with nothing advertised: the recommendation, taken, sends all three and
    // names marketing and advertising in the toast; the reminder goes.
    AnswerWith<TFrmRecommendAgreeAdvertisementConsent>(ModalResults::mrOk);
    ClickOn(Tab->toggleAgreeMarketing);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(NextSent(), (std::vector<std::string>{"MARKETING::yes", "ADVERTISEMENT:SMS:yes",
                                                    "ADVERTISEMENT:PUSH:yes"}));
    ASSERT_NE(TFrmToastMessage::Instance(), nullptr);
    EXPECT_TRUE(TFrmToastMessage::Instance()->Message().startsWith(
        LocaleText(QStringLiteral("text.Settings.settingsAgreements.subtitleAgreeMarketing"))
        + QStringLiteral(", ")
        + LocaleText(
            QStringLiteral("text.Settings.settingsAgreements.subtitleAgreeAdvertisement"))))
        << TFrmToastMessage::Instance()->Message().toStdString();
    EXPECT_EQ(ReminderDay(), 0.0);
    EXPECT_TRUE(Tab->chkAgreePushNotification->Checked());

    // Withdrawing marketing closed with the cross: nothing changes, nothing is sent.
    AnswerWith<TFrmConfirmDisagreeMarketingConsent>(ModalResults::mrAbort);
    ClickOn(Tab->toggleAgreeMarketing);
    EXPECT_TRUE(Tab->toggleAgreeMarketing->Checked());
    EXPECT_TRUE(NextSent().empty());

    // Withdrawn: marketing and both channels, and the reminder a week ahead.
    AnswerWith<TFrmConfirmDisagreeMarketingConsent>(ModalResults::mrCancel);
    ClickOn(Tab->toggleAgreeMarketing);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(NextSent(), (std::vector<std::string>{"MARKETING::no", "ADVERTISEMENT:SMS:no",
                                                    "ADVERTISEMENT:PUSH:no"}));
    EXPECT_EQ(ReminderDay(), std::floor(SystemNow()) + 7);

    // Push ticked while marketing is off, and confirmed: marketing comes with it.
    AnswerWith<TFrmConfirmAgreeAdvertisementConsent>(ModalResults::mrOk);
    ClickOn(Tab->chkAgreePushNotification);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(NextSent(), (std::vector<std::string>{"MARKETING::yes", "ADVERTISEMENT:PUSH:yes"}));
    EXPECT_TRUE(Tab->toggleAgreeMarketing->Checked());

    // The page opened again shows what the server holds, the required terms kept.
    Open(TSettingsTab::stGeneral);
    Open(TSettingsTab::stAgreements);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Tab->toggleAgreeMarketing->Checked());
    EXPECT_FALSE(Tab->chkAgreeSendTextMessages->Checked());
    EXPECT_TRUE(Tab->chkAgreePushNotification->Checked());
    EXPECT_TRUE(CurrentUser()->userTermsAgreements().GetIsAgreed(TTermsAndPolicyType::tptTerms));
    // The server's changes never count as the page's edits.
    EXPECT_FALSE(Page->Edited());
}

TEST_F(AgreementsTab, ARefusedChangeSaysSoAndShowsTheServersState)
{
    Session.Server().Control(
        "fail", {{"status", 500}, {"count", 10}, {"operationName", "updateUserAgreements"}});
    AnswerWith<TFrmConfirmAgreeAdvertisementConsent>(ModalResults::mrOk);
    ClickOn(Tab->chkAgreePushNotification);
    ASSERT_TRUE(Settled());
    ASSERT_NE(TFrmToastMessage::Instance(), nullptr);
    EXPECT_EQ(TFrmToastMessage::Instance()->Message(),
              LocaleText(QStringLiteral("text.Users.Accounts.errorChangeAgreeTermsFailed")));
    EXPECT_FALSE(Tab->toggleAgreeMarketing->Checked());
    EXPECT_FALSE(Tab->chkAgreePushNotification->Checked());
    EXPECT_TRUE(Tab->chkAgreeSendTextMessages->Checked());
    EXPECT_EQ(ReminderDay(), 0.0);
}

TEST_F(AgreementsTab, TheTermsPageOpensInTheBrowserOverHttpsOnly)
{
    QList<QUrl> opened;
    const TWebOpener previous = InstallWebOpener([&opened](const QUrl &AUrl) {
        opened.append(AUrl);
        return true;
    });
    ClickOn(Tab->lblShowTerms);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
    EXPECT_TRUE(opened[0].path().endsWith(QStringLiteral("/pages/terms/index.html")))
        << opened[0].toString().toStdString();

    // A static host over plain http: nothing opens, and staff are told.
    const QString host = ServerEndpoint(QStringLiteral("host-cloudfront"));
    OverrideServerEndpoint(QStringLiteral("host-cloudfront"),
                           QStringLiteral("http://127.0.0.1:9/static"));
    ClickOn(Tab->lblShowTerms);
    OverrideServerEndpoint(QStringLiteral("host-cloudfront"), host);
    EXPECT_EQ(opened.size(), 1);
    ASSERT_NE(TFrmToastMessage::Instance(), nullptr);
    EXPECT_EQ(TFrmToastMessage::Instance()->Message(),
              LocaleText(QStringLiteral("text.Settings.settingsAgreements.errorShowTerms")));
    InstallWebOpener(previous);
}

} // namespace
