// The advertisements' round on the stand-in, without a main window: the store-program notice,
// the popup advertisement and the invitation come in that order, each once; what ends or holds
// back the round (popups not allowed, another sign-in or the program's end while one is open);
// a guide read again meanwhile places its slots but opens no second round; and the answers kept
// leave nothing due for the next round.

#include "EventWaits.h"
#include "MainWindowDouble.h"
#include "MainWindowTests.h"
#include "WindowTests.h"

#include "UAdvertisementHandler.h"
#include "UAdvertisementReminders.h"
#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFrmAdvertisement.h"
#include "UFrmChangeStoreProgram.h"
#include "UFrmRecommendAgreeAdvertisementConsentWeekly.h"
#include "UMainAdvertisements.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QDateTime>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

void ResetAnswers()
{
    // Without a file the program's list keeps what it held: both start empty.
    QFile::remove(TAdvertisementReminders::FilePath());
    AdvertisementReminders().ClearList();
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetShowChangeStoreProgramAt16(false);
    settings.SetShowChangeStoreProgramAt24(false);
}

class MainAdvertisements : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ResetAnswers();
        // A popup advertisement running now, shown again after three days.
        json guide = json::array();
        guide.push_back({{"slotId", TFrmAdvertisement::kSlotId},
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
        // The server's clock at noon today: what a dismissal keeps depends on the hour.
        const QDateTime now = QDateTime::currentDateTime();
        Server->Control("clock", {{"offsetMs", now.msecsTo(QDateTime(now.date(), QTime(12, 0)))}});
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        // A main window of an earlier test in this process hands each guide read on as
        // UmShowAdvertisements; a read of its that ends only now would be one more round here.
        AdvertisementSlots().SetOnAfterReadAdvertisement({});
        const int fetched = AdvertisementSlots().FetchesEnded();
        AdvertisementSlots().GetAdvertisementGuide();
        ASSERT_TRUE(
            ProcessEventsUntil([&] { return AdvertisementSlots().FetchesEnded() > fetched; }));
        Window.resize(1024, 728);
        Window.show();
        Advertisements = std::make_unique<TMainAdvertisements>(TMainAdvertisements::THost{
            .Window = &Window,
            .IsTerminating = [this] { return Terminating; },
            .SignInSerial = [this] { return SignInSerial; },
            .PopupsAllowed = [this] { return PopupsAllowed; },
            .ShowSlots = [this](const TAdvertisement *, const TAdvertisement *) { ++SlotsShown; }});
        // The guide read again, as the main window hands it on.
        Main.On<UmShowAdvertisements>([this](UmShowAdvertisements &) { Advertisements->Show(); });
    }
    void TearDown() override
    {
        Advertisements.reset();
        Server->Control("clock", {{"offsetMs", 0}});
        SystemTime()->SetTimeSpan(0);
        ResetAnswers();
        TMainWindowTest::TearDown();
    }

    // While it lives, each popup of the round is answered once as it shows, after AOnShown has
    // run with its name: the notice confirmed, the advertisement put off for today, the
    // invitation put off for a week.
    std::unique_ptr<TWindowWatch> AnswerEach(std::function<void(const std::string &)> AOnShown)
    {
        return std::make_unique<TWindowWatch>([this, AOnShown] {
            const auto answer = [&](QWidget *AWindow, const char *AName, QWidget *AButton) {
                if (AWindow == nullptr || !AWindow->property("answered").isNull())
                    return;
                AWindow->setProperty("answered", true);
                Shown.push_back(AName);
                if (AOnShown)
                    AOnShown(AName);
                ClickOn(AButton);
            };
            if (auto *notice = VisibleTopLevel<TFrmChangeStoreProgram>();
                notice && notice->ConfirmButton()->isEnabled())
                answer(notice, "store program", notice->ConfirmButton());
            if (auto *ad = VisibleTopLevel<TFrmAdvertisement>())
                answer(ad, "advertisement", ad->DoNotShowTodayButton());
            using TWeekly = TFrmRecommendAgreeAdvertisementContentWeekly;
            if (auto *weekly = VisibleTopLevel<TWeekly>(); weekly && !weekly->Updating())
                answer(weekly, "invitation", weekly->btnRemindWeekLater);
        });
    }

    QWidget Window;
    TMainWindowDouble Main;
    std::unique_ptr<TMainAdvertisements> Advertisements;
    bool Terminating = false;
    quint64 SignInSerial = 1;
    bool PopupsAllowed = true;
    int SlotsShown = 0;
    std::vector<std::string> Shown;
};

class MainAdvertisementRounds;

// What happens while the store-program notice is open, the popups the round shows and the
// placings of the slots.
struct TRoundCase
{
    const char *Name;
    bool PopupsAllowed;
    std::function<void(MainAdvertisementRounds &)> WhileTheNoticeIsOpen;
    std::vector<std::string> Shown;
    int SlotsShown = 1;
};

void PrintTo(const TRoundCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainAdvertisementRounds : public MainAdvertisements,
                                public ::testing::WithParamInterface<TRoundCase>
{
public:
    using MainAdvertisements::Advertisements;
    using MainAdvertisements::SignInSerial;
    using MainAdvertisements::Terminating;
};

TEST_P(MainAdvertisementRounds, ShowTheDuePopupsInOrderUntilTheRoundEnds)
{
    const TRoundCase &c = GetParam();
    PopupsAllowed = c.PopupsAllowed;
    const auto watch = AnswerEach([this, &c](const std::string &AName) {
        if (AName == "store program" && c.WhileTheNoticeIsOpen)
            c.WhileTheNoticeIsOpen(*this);
    });
    Advertisements->Show();
    // A guide read meanwhile has placed its slots by now, or places them next.
    ProcessEventsUntil([&] { return SlotsShown >= c.SlotsShown; });
    EXPECT_EQ(Shown, c.Shown);
    EXPECT_EQ(SlotsShown, c.SlotsShown);
}

const std::vector<std::string> kEveryPopup = {"store program", "advertisement", "invitation"};

INSTANTIATE_TEST_SUITE_P(
    Cases, MainAdvertisementRounds,
    ::testing::Values(TRoundCase{"EveryPopupDue", true, {}, kEveryPopup},
                      TRoundCase{"PopupsNotAllowed", false, {}, {}},
                      TRoundCase{"AnotherSignInMeanwhile",
                                 true,
                                 [](MainAdvertisementRounds &ATest) { ++ATest.SignInSerial; },
                                 {"store program"}},
                      TRoundCase{"TheProgramEndsMeanwhile",
                                 true,
                                 [](MainAdvertisementRounds &ATest) { ATest.Terminating = true; },
                                 {"store program"}},
                      // The board opened once more: its slots are placed, the round goes on alone.
                      TRoundCase{"TheGuideReadAgainMeanwhile", true,
                                 [](MainAdvertisementRounds &) {
                                     WindowMessages::Post(UmShowAdvertisements());
                                 },
                                 kEveryPopup, 2}),
    [](const ::testing::TestParamInfo<TRoundCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

// The answers are kept: the next round places the slots and shows nothing.
TEST_F(MainAdvertisements, TheAnswersKeptLeaveNothingDueForTheNextRound)
{
    const auto watch = AnswerEach({});
    Advertisements->Show();
    ASSERT_EQ(Shown, kEveryPopup);
    Advertisements->Show();
    EXPECT_EQ(Shown, kEveryPopup);
    EXPECT_EQ(SlotsShown, 2);
}

} // namespace
