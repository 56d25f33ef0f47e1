// The advertisements of the board's opening: when the store-program notice, the popup
// advertisement and the invitation to agree to advertising are due (a table), and their round on
// the stand-in: each shown once in order, what each answer keeps, and nothing again while not due.

#include "EventWaits.h"
#include "MainWindowTests.h"
#include "WindowTests.h"

#include "UAdvertisementHandler.h"
#include "UAdvertisementReminders.h"
#include "UAdvertisementSchedules.h"
#include "UAppSettings.h"
#include "UConvertUtils.h"
#include "UFendixButtons.h"
#include "UFrmAdvertisement.h"
#include "UFrmChangeStoreProgram.h"
#include "UFrmMain.h"
#include "UFrmRecommendAgreeAdvertisementConsentWeekly.h"
#include "USystemTimes.h"
#include "UTermsAgreementChecks.h"
#include "UUserTermsAgreements.h"
#include "UUsers.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// Gives a fixed moment in January 2024, so the tables do not depend on the day the tests run.
TDateTime JanuaryAt(int ADay, int AHour, int AMinute = 0)
{
    return EncodeDateTime(2024, 1, ADay, AHour, AMinute);
}

// One row of the notice table: what was confirmed so far, the moment asked about, and the notice
// that must be due then.
struct TProgramNoticeCase
{
    const char *Name;
    bool FirstConfirmed;
    bool SecondConfirmed;
    TDateTime Now;
    TStoreProgramNotice Due;
};

class StoreProgramNoticeDue : public ::testing::TestWithParam<TProgramNoticeCase>
{
};

TEST_P(StoreProgramNoticeDue, FollowsTheDatesAndWhatWasConfirmed)
{
    // The rows stand around these two moments: 06:59 on the 16th is still too early, 07:01 is late
    // enough.
    const TStoreProgramNoticeDates dates = StoreProgramNoticeDates(
        QStringLiteral("2024-01-16 07:00"), QStringLiteral("2024-01-24 07:00"));
    const TProgramNoticeCase &c = GetParam();
    EXPECT_EQ(DueStoreProgramNotice(c.FirstConfirmed, c.SecondConfirmed, c.Now, dates), c.Due);
}

// From the second date on, the second notice is due whether or not the first was confirmed, so a
// user who missed the first gets one notice, not two. Between the dates, a confirmed first notice
// leaves nothing due.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreProgramNoticeDue,
    ::testing::Values(TProgramNoticeCase{"BeforeTheFirstDate", false, false, JanuaryAt(16, 6, 59),
                                         TStoreProgramNotice::spnNone},
                      TProgramNoticeCase{"AfterTheFirstDate", false, false, JanuaryAt(16, 7, 1),
                                         TStoreProgramNotice::spnFirst},
                      TProgramNoticeCase{"FirstConfirmed", true, false, JanuaryAt(20, 12),
                                         TStoreProgramNotice::spnNone},
                      TProgramNoticeCase{"AfterTheSecondDateNeverConfirmed", false, false,
                                         JanuaryAt(24, 8), TStoreProgramNotice::spnSecond},
                      TProgramNoticeCase{"AfterTheSecondDateFirstConfirmed", true, false,
                                         JanuaryAt(24, 8), TStoreProgramNotice::spnSecond},
                      TProgramNoticeCase{"BothConfirmed", true, true, JanuaryAt(30, 8),
                                         TStoreProgramNotice::spnNone}),
    [](const ::testing::TestParamInfo<TProgramNoticeCase> &AInfo) {
        // GoogleTest takes only letters, digits and underscores here, and no name twice in a
        // suite, so a new row's Name must keep to that.
        return std::string(AInfo.param.Name);
    });

// The dates are settings: an empty or broken one never falls due.
TEST(StoreProgramNoticeDates, AnEmptyOrBrokenDateNeverFallsDue)
{
    for (const char *text : {"", "  ", "soon"}) {
        SCOPED_TRACE(text);
        const TStoreProgramNoticeDates dates =
            StoreProgramNoticeDates(QString::fromLatin1(text), QString::fromLatin1(text));
        // Nothing is confirmed and the 30th lies well after the dates used above, so only the
        // unreadable text can keep the notice from falling due.
        EXPECT_EQ(DueStoreProgramNotice(false, false, JanuaryAt(30, 12), dates),
                  TStoreProgramNotice::spnNone);
    }
    // A date without a time counts from midnight: at 00:01 on the 16th the first notice is due
    // already. The empty second date does not hold it back.
    const TStoreProgramNoticeDates dayOnly =
        StoreProgramNoticeDates(QStringLiteral("2024-01-16"), QString());
    EXPECT_EQ(DueStoreProgramNotice(false, false, JanuaryAt(16, 0, 1), dayOnly),
              TStoreProgramNotice::spnFirst);
}

// One row of the popup's table: when it was shown, the guide's period in days, and when it must
// come again.
struct TPopupScheduleCase
{
    const char *Name;
    TDateTime ShownAt;
    int PeriodDays;
    TDateTime Next;
};

class PopupAdvertisementSchedule : public ::testing::TestWithParam<TPopupScheduleCase>
{
};

TEST_P(PopupAdvertisementSchedule, ComesAgainAtSevenOClock)
{
    const TPopupScheduleCase &c = GetParam();
    // Times are counted in days, so 1e-9 allows less than a tenth of a millisecond, just enough
    // for rounding.
    EXPECT_NEAR(NextPopupAdvertisementAt(c.ShownAt, c.PeriodDays), c.Next, 1e-9);
}

// Before 07:00 the period plays no part: shown at 06:30 with period 3, it returns at 07:00 that
// day. Later, the period is added to the date: the 10th at 10:00 plus 3 gives the 13th at 07:00. A
// period of 0 still waits one day.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupAdvertisementSchedule,
    ::testing::Values(
        TPopupScheduleCase{"ShownEarlyComesAgainTheSameDay", JanuaryAt(10, 6, 30), 3,
                           JanuaryAt(10, 7)},
        TPopupScheduleCase{"ShownJustBeforeSeven", JanuaryAt(10, 6, 59), 1, JanuaryAt(10, 7)},
        // From 07:00 the day has begun: a dismissal holds at least until the next day's 07:00.
        TPopupScheduleCase{"ShownAtSeven", JanuaryAt(10, 7), 1, JanuaryAt(11, 7)},
        TPopupScheduleCase{"ShownInTheSeventhHour", JanuaryAt(10, 7, 59), 3, JanuaryAt(13, 7)},
        TPopupScheduleCase{"ShownLaterWaitsThePeriod", JanuaryAt(10, 10), 3, JanuaryAt(13, 7)},
        TPopupScheduleCase{"ShownLateAtNight", JanuaryAt(10, 23, 59), 1, JanuaryAt(11, 7)},
        TPopupScheduleCase{"NoPeriodWaitsForTheNextDay", JanuaryAt(10, 10), 0, JanuaryAt(11, 7)}),
    [](const ::testing::TestParamInfo<TPopupScheduleCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

TEST(ConsentInvitationSchedule, ComesAgainAWeekLaterFromSevenOClock)
{
    // Unlike the popup, the invitation does not come back the same day when shown before 07:00:
    // 06:30 and 22:00 on the 10th both lead to the 17th at 07:00.
    EXPECT_NEAR(NextConsentInvitationAt(JanuaryAt(10, 6, 30)), JanuaryAt(17, 7), 1e-9);
    EXPECT_NEAR(NextConsentInvitationAt(JanuaryAt(10, 22)), JanuaryAt(17, 7), 1e-9);
}

// ---- On the stand-in ---------------------------------------------------------------------------

class BoardAdvertisements : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // This switch is static and outlives the test, so TearDown turns it off again.
        TFrmMain::AdvertisementPopupsAllowed = true;
        // Without a file the program's list keeps what it held: both start empty.
        QFile::remove(TAdvertisementReminders::FilePath());
        AdvertisementReminders().ClearList();
        TDefaultAppSetting &settings = AppSettings().Default();
        // With neither notice confirmed, the store-program notice can be the first window of the
        // round.
        settings.SetShowChangeStoreProgramAt16(false);
        settings.SetShowChangeStoreProgramAt24(false);
        // A popup advertisement running now, shown again after three days.
        json guide = json::array();
        // The slot's period of 3 is the number the first test passes to NextPopupAdvertisementAt.
        // The advertisement runs from the start of 2024 to the start of 2100, in milliseconds
        // since 1970 (UTC).
        guide.push_back({{"slotId", 9200},
                         {"slotName", "popup"},
                         {"width", 500},
                         {"heigth", 500},
                         {"period", 3},
                         {"ads",
                          {{{"adId", 7},
                            {"adName", "popup"},
                            {"type", "STATIC"},
                            {"startAt", 1704067200000},
                            {"endAt", 4102444800000},
                            {"items",
                             {{{"name", "popup"},
                               {"imageUrl", "{{base}}/static/ads/images/left.png"},
                               {"landingUrl", "https://example.invalid/popup"}}}}}}}});
        Server->Control("adGuide", {{"guide", guide}});
        // The server's clock at noon today: an advertisement dismissed before 7 o'clock is due
        // again at 07:00 of the same day, so the round's answers depend on the hour it runs.
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime noon(now.date(), QTime(12, 0));
        // The offset has a sign: a run at 15:00 sends -10800000 ms, a run at 09:00 sends 10800000.
        Server->Control("clock", {{"offsetMs", now.msecsTo(noon)}});
    }
    void TearDown() override
    {
        // What SetUp changed is put back before the base class tears down, while Server can still
        // be reached. The program's own time span is cleared too, so the noon clock does not leak
        // into later tests.
        Server->Control("clock", {{"offsetMs", 0}});
        SystemTime()->SetTimeSpan(0);
        TFrmMain::AdvertisementPopupsAllowed = false;
        QFile::remove(TAdvertisementReminders::FilePath());
        AdvertisementReminders().ClearList();
        TDefaultAppSetting &settings = AppSettings().Default();
        settings.SetShowChangeStoreProgramAt16(false);
        settings.SetShowChangeStoreProgramAt24(false);
        TMainWindowTest::TearDown();
    }
    static TDateTime RemindAt(const QString &AId)
    {
        // Reads a fresh list instead of the program's own, so a value found here was really saved.
        // Entries are looked up by the login id of the current user, so sign in first. The tests
        // take a value above 0 as saved.
        TAdvertisementReminders reminders;
        reminders.ReadFromLocal();
        return reminders.GetRemindAt(AId, CurrentUser()->GetLoginId());
    }
};

// The first opening of the board shows the store-program notice, the popup advertisement and
// the invitation, one after the other; their answers are kept, and the next opening shows none.
TEST_F(BoardAdvertisements, TheFirstOpeningShowsEachOnceInOrderAndKeepsTheAnswers)
{
    SignIn();
    std::vector<std::string> shown;
    // The callback can meet the same window many times while it stays visible. The "answered"
    // property marks a window already dealt with, so it is recorded once; a new window carries no
    // mark, so a second showing would be recorded too.
    TWindowWatch watch([&shown] {
        if (auto *notice = VisibleTopLevel<TFrmChangeStoreProgram>();
            notice && notice->ConfirmButton()->isEnabled()
            && notice->property("answered").isNull()) {
            // The mark is set before the click, so a callback that runs while the click is being
            // handled does not answer again.
            notice->setProperty("answered", true);
            shown.push_back("store program");
            ClickOn(notice->ConfirmButton());
        }
        if (auto *ad = VisibleTopLevel<TFrmAdvertisement>();
            ad && ad->property("answered").isNull()) {
            ad->setProperty("answered", true);
            shown.push_back("advertisement");
            ClickOn(ad->DoNotShowTodayButton());
        }
        using TWeekly = TFrmRecommendAgreeAdvertisementContentWeekly;
        // The invitation is left alone while it is still updating; the click comes on a later
        // call.
        if (auto *weekly = VisibleTopLevel<TWeekly>();
            weekly && !weekly->Updating() && weekly->property("answered").isNull()) {
            weekly->setProperty("answered", true);
            shown.push_back("invitation");
            ClickOn(weekly->btnRemindWeekLater);
        }
    });
    // Declared after the watch, the main window is destroyed first, and the list the watch writes
    // to outlives both.
    TFrmMain main;
    ShowDemoWindow(main);
    ASSERT_TRUE(ProcessEventsUntil([&] { return shown.size() == 3; }, 30000)) << DumpLogs();
    EXPECT_EQ(shown, (std::vector<std::string>{"store program", "advertisement", "invitation"}));
    // The invitation is answered last, and its reminder may reach the file after the click, so the
    // checks below wait for it.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return RemindAt(kAdvertisementIdAgreeAdvertisementConsent) > 0; }));

    const TDateTime now = SystemNow();
    // The notice was answered once, yet both flags must be set: that one answer settles the first
    // and the second notice.
    EXPECT_TRUE(AppSettings().Default().ShowChangeStoreProgramAt16());
    EXPECT_TRUE(AppSettings().Default().ShowChangeStoreProgramAt24());
    // The wait follows the guide's period, not the button's "today": dismissed at noon on the
    // 10th, it returns on the 13th at 07:00. The tolerance is one minute.
    EXPECT_NEAR(RemindAt(kAdvertisementIdPopupAdvertisement), NextPopupAdvertisementAt(now, 3),
                1.0 / 24 / 60);
    // The floor drops the time of day, 7 adds the week and 7.0 / 24 is 07:00, so noon on the 10th
    // gives 07:00 on the 17th.
    EXPECT_NEAR(RemindAt(kAdvertisementIdAgreeAdvertisementConsent), std::floor(now) + 7 + 7.0 / 24,
                1e-6);

    // Opened again: the guide is read again, nothing is due.
    const int fetched = AdvertisementSlots().FetchesEnded();
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return AdvertisementSlots().FetchesEnded() > fetched; }));
    // A window that must not come cannot be waited for, so this leaves a moment in which it would
    // show up.
    ProcessEventsFor(50);
    EXPECT_EQ(shown.size(), 3u);
}

// A user who agreed to marketing and push advertisements never sees the invitation, also when
// the board opens again after the access token was renewed (a renewal's reply names no
// agreements), as after a store switch on a long day.
TEST_F(BoardAdvertisements, AUserWhoAgreedIsNotInvitedAfterARenewedToken)
{
    SignIn();
    int invitations = 0;
    // The notice and the popup are answered here too, because the round shows its windows one
    // after the other and would not get past an open one. An invitation is counted and closed, so
    // the test fails on the count instead of hanging on the window.
    TWindowWatch watch([&invitations] {
        if (auto *notice = VisibleTopLevel<TFrmChangeStoreProgram>();
            notice && notice->ConfirmButton()->isEnabled()
            && notice->property("answered").isNull()) {
            notice->setProperty("answered", true);
            ClickOn(notice->ConfirmButton());
        }
        if (auto *ad = VisibleTopLevel<TFrmAdvertisement>();
            ad && ad->property("answered").isNull()) {
            ad->setProperty("answered", true);
            ClickOn(ad->DoNotShowTodayButton());
        }
        using TWeekly = TFrmRecommendAgreeAdvertisementContentWeekly;
        if (auto *weekly = VisibleTopLevel<TWeekly>();
            weekly && !weekly->Updating() && weekly->property("answered").isNull()) {
            weekly->setProperty("answered", true);
            ++invitations;
            ClickOn(weekly->btnRemindWeekLater);
        }
    });
    TUserTermsAgreements agreed;
    ASSERT_TRUE(agreed.FromJsonString(QStringLiteral(
        R"([{"termsAndPolicyType":"MARKETING","isAgree":true},)"
        R"({"termsAndPolicyType":"ADVERTISEMENT","isAgree":true,"responseMethod":"PUSH"}])")));
    // Set on success and on failure, so the wait ends with either reply; the check of the
    // agreements below tells whether the update took effect.
    bool answered = false;
    CurrentUser()->UpdateUserAgreementsAsync(
        agreed, [&answered](TObject *) { answered = true; },
        [&answered](TObject *, int, const TGqlErrors &, const QString &) { answered = true; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return answered; }));
    ASSERT_TRUE(HasMarketingAndAdvertisement(CurrentUser()->userTermsAgreements()));

    TFrmMain main;
    ShowDemoWindow(main);
    // The popup's saved answer shows how far the round has come: the window before the invitation
    // has been dealt with.
    ASSERT_TRUE(
        ProcessEventsUntil([] { return RemindAt(kAdvertisementIdPopupAdvertisement) > 0; }, 30000))
        << DumpLogs();
    EXPECT_EQ(invitations, 0);

    // Cleared before it is used again; left true, it would end the next wait before the token's
    // reply came.
    answered = false;
    CurrentUser()->GenerateAccessTokenAsync(
        [&answered](TObject *) { answered = true; },
        [&answered](TObject *, int, const TGqlErrors &, const QString &) { answered = true; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return answered; }));
    const int fetched = AdvertisementSlots().FetchesEnded();
    // The board's opening message starts a second round, now with the user as the renewal left it.
    EXPECT_EQ(WindowMessages::Send(UmShowCurrentOrderMenu()), 1);
    ASSERT_TRUE(ProcessEventsUntil([&] { return AdvertisementSlots().FetchesEnded() > fetched; }));
    ProcessEventsFor(100);
    // The count runs from the start of the test, so it covers both openings.
    EXPECT_EQ(invitations, 0);
}

} // namespace
