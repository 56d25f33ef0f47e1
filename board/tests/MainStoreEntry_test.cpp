// The main window's store entry on the stand-in, without a main window: a sign-in enters its first
// store once the agency lists are read (by their retry, when they were not), and ends the program
// when their retry is refused; a store list the server denies signs in again a few times and then
// fails, offering the store-refresh popup's retry; a reply of an earlier sign-in changes nothing;
// the store entered again keeps the board's orders and the sheets in writing, another store does
// not; and the retry's answer decides whether the store is entered, the program ends or the store
// left stays.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"
#include "TestServer.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UDataAccess.GraphQLModules.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrmPopupMessage.h"
#include "UHandOvers.h"
#include "UMainStoreEntries.h"
#include "UOrderNotificationHandlers.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The demo store, current when each test begins, and another store of its user.
constexpr int kEntryFirstStoreId = 101;
constexpr int kOtherStoreId = 103;

class MainStoreEntry : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        static_assert(kEntryFirstStoreId == kBoardStoreId);
        TMainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        // The read again after a denial signs in with the stored password.
        CurrentUser()->SetPassword(kFixturePasswordDigest);
        Window.resize(1024, 728);
        Window.show();
        TMainStoreEntry::THost host;
        host.Window = &Window;
        host.IsTerminating = [] { return false; };
        host.NewSignIn = [this] { Steps.push_back("new sign-in"); };
        host.ForgetStoreEvents = [this] { Steps.push_back("events forgotten"); };
        host.ClearStore = [this](bool AKeepOrderList, bool AKeepSheets) {
            Cleared.push_back({AKeepOrderList, AKeepSheets});
        };
        host.ShowStoreLabel = [] {};
        host.Connected = [] { return true; };
        host.Connect = [] { return true; };
        host.JoinRooms = [this](int AStoreId, bool) { Joined.push_back(AStoreId); };
        host.LeaveRooms = [this](int AStoreId) { Left.push_back(AStoreId); };
        host.BoardInView = [] { return true; };
        host.Recount = [this] { Steps.push_back("recounted"); };
        host.RestoreSheets = [] {};
        host.StoreListRead = [this] { ++StoreListsRead; };
        host.SurtaxPeriodsRead = [] {};
        host.SwitchEnded = [this](bool AEntered) { SwitchHeard = AEntered; };
        host.FirstStoreEntered = [this] { ++FirstStoresEntered; };
        host.BusyChanged = [this](bool ABusy) { Busy.push_back(ABusy); };
        host.Warn = [this](const QString &AKey) { Warned.push_back(AKey.toStdString()); };
        host.EndWithError = [this](const QString &ACode, const QString &, const QString &) {
            Steps.push_back("ended: " + ACode.toStdString());
        };
        host.EndProgram = [this] { ++ProgramEnds; };
        host.Terminate = [this] { ++ProgramEnds; };
        host.AskAgencyRetry = [this](const TMainStoreEntry::TAgencyRead &ARead) {
            ++AgencyRetriesAsked;
            if (!PressRetry)
                return false;
            std::optional<bool> loaded;
            ARead([&loaded](bool ALoaded) { loaded = ALoaded; });
            return ProcessEventsUntil([&] { return loaded.has_value(); }) && *loaded;
        };
        host.AskStoreRetry = [this](int AStoreId, const TMainStoreEntry::TStoreRetry &ARetry,
                                    bool AKeepsStore) {
            RetryAsked.push_back({AStoreId, AKeepsStore});
            if (!PressRetry)
                return false;
            // As the popup does: its retry runs while it waits, modally.
            std::optional<bool> entered;
            ARetry(AStoreId, [&entered](bool AEntered) { entered = AEntered; });
            return ProcessEventsUntil([&] { return entered.has_value(); }) && *entered;
        };
        Entry = std::make_unique<TMainStoreEntry>(std::move(host));
    }
    void TearDown() override
    {
        Entry.reset();
        OrderNotificationHandler().StopNotification();
        TMainWindowTest::TearDown();
    }
    // Asks the entry of AParams; its end is written into Heard.
    void Enter(const TCurrentStoreParams &AParams)
    {
        Entry->Changes().Enter(AParams, [this](bool AEntered) { Heard.push_back(AEntered); });
    }
    bool ChangeEnded()
    {
        return ProcessEventsUntil([&] { return !Heard.empty() && !Entry->Changes().Running(); });
    }
    // Enters AParams and answers the store lists read from then on one at a time until the
    // change has ended: the entry's first ADenials reads are denied, none of the reads a sign-in
    // makes. The reads the entry made, and the sign-ins among the others.
    struct TStoreListReads
    {
        int Entry = 0;
        int SignIns = 0;
    };
    TStoreListReads EnterAnsweringStoreLists(const TCurrentStoreParams &AParams, int ADenials)
    {
        TStoreListReads reads;
        // A denied read of the entry is followed by the read of its sign-in. Each read is held
        // before it is sent: the next is sent only once the GUI thread has taken the last reply.
        bool signInNext = false;
        Server->Control("delay", {{"operationName", "storeUsers"}, {"hold", true}});
        Enter(AParams);
        for (;;) {
            const bool arrived = ProcessEventsUntil([this] {
                return !Heard.empty() || Server->Control("held")["held"].get<int>() == 1;
            });
            EXPECT_TRUE(arrived);
            if (!arrived || !Heard.empty())
                break;
            bool deny = false;
            if (signInNext) {
                ++reads.SignIns;
                signInNext = false;
            } else {
                deny = ++reads.Entry <= ADenials;
                signInNext = deny;
            }
            Server->Control("denyStoreUsers", {{"deny", deny}});
            Server->Control("release");
            Server->Control("delay", {{"operationName", "storeUsers"}, {"hold", true}});
        }
        Server->Control("clearFaults");
        return reads;
    }

    struct TRetryAsk
    {
        int StoreId = 0;
        bool KeepsStore = false;
    };

    TMainWindowDouble Main;
    QWidget Window;
    std::unique_ptr<TMainStoreEntry> Entry;
    bool PressRetry = false;
    std::vector<std::string> Steps;
    std::vector<std::pair<bool, bool>> Cleared;
    std::vector<int> Joined;
    std::vector<int> Left;
    std::vector<std::string> Warned;
    std::vector<TRetryAsk> RetryAsked;
    std::vector<bool> Heard;
    std::optional<bool> SwitchHeard;
    std::vector<bool> Busy;
    int StoreListsRead = 0;
    int ProgramEnds = 0;
    int FirstStoresEntered = 0;
    int AgencyRetriesAsked = 0;
};

// The store list denied that many times in a row, and what the entry of the demo store does.
struct TDenialCase
{
    const char *Name;
    int Denials;
    int SignIns;
    bool Entered;
};

void PrintTo(const TDenialCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainStoreEntryDenials : public MainStoreEntry,
                              public ::testing::WithParamInterface<TDenialCase>
{
};

// The demo store entered again, or another store, from the demo store.
struct TReentryCase
{
    const char *Name;
    int StoreId;
    bool KeepsOrders;
    bool KeepsSheets;
    std::vector<int> Left; // the stores whose rooms were left
};

void PrintTo(const TReentryCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainStoreEntryReentries : public MainStoreEntry,
                                public ::testing::WithParamInterface<TReentryCase>
{
};

// A switch to another store whose store list cannot be read, and the store-refresh popup's
// answer.
struct TRetryCase
{
    const char *Name;
    bool KeepsStoreOnFailure;
    bool PressRetry;
    int StoreAfter;
    int ProgramEnds;
    bool AbandonmentSaid;
};

void PrintTo(const TRetryCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainStoreEntryRetries : public MainStoreEntry,
                              public ::testing::WithParamInterface<TRetryCase>
{
};

// The agency lists of a sign-in's store choice, read at once or not, and the retry's answer.
struct TChoiceCase
{
    const char *Name;
    bool ListsFail;
    bool PressRetry;
    bool Entered;
};

void PrintTo(const TChoiceCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainStoreEntryChoices : public MainStoreEntry,
                              public ::testing::WithParamInterface<TChoiceCase>
{
};

} // namespace

TEST_P(MainStoreEntryDenials, ADeniedStoreListSignsInAgainAFewTimesThenTheEntryFails)
{
    const TDenialCase &denial = GetParam();
    const TStoreListReads reads =
        EnterAnsweringStoreLists(StoreReentryParams(kBoardStoreId), denial.Denials);
    ASSERT_TRUE(ChangeEnded()) << DumpLogs();
    EXPECT_EQ(Heard, std::vector<bool>{denial.Entered});
    EXPECT_EQ(reads.SignIns, denial.SignIns);
    EXPECT_EQ(reads.Entry, denial.SignIns + 1);
    EXPECT_TRUE(CurrentUser()->LoggedIn());
    // A failure is told and offers the store-refresh popup, whose refusal ends the program.
    EXPECT_EQ(Warned.size(), denial.Entered ? 0U : 1U);
    EXPECT_EQ(RetryAsked.size(), denial.Entered ? 0U : 1U);
    EXPECT_EQ(ProgramEnds, denial.Entered ? 0 : 1);
    EXPECT_EQ(StoreListsRead, denial.Entered ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Denials, MainStoreEntryDenials,
                         ::testing::Values(TDenialCase{"Once", 1, 1, true},
                                           TDenialCase{"Twice", 2, 2, true},
                                           TDenialCase{"EveryTime", 10, 2, false}),
                         [](const ::testing::TestParamInfo<TDenialCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

TEST_F(MainStoreEntry, AStoreListOfAnEarlierSignInChangesNothing)
{
    Server->Control("delay", {{"operationName", "storeUsers"}, {"hold", true}});
    const quint64 generation = Entry->StoreGeneration();
    const quint64 signIn = Entry->SignInSerial();
    Enter(StoreEntryParams(kOtherStoreId));
    ASSERT_TRUE(
        ProcessEventsUntil([] { return Server->Control("held")["held"].get<int>() == 1; }, 10000));
    // A logout meanwhile: the change's waiter hears at once that it did not enter.
    Entry->SignedOut();
    EXPECT_EQ(Heard, std::vector<bool>{false});
    EXPECT_GT(Entry->SignInSerial(), signIn);
    EXPECT_GT(Entry->StoreGeneration(), generation);
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; }));
    ProcessEventsUntil([] { return HandOverPool().Pending() == 0; }, 2000);
    EXPECT_EQ(CurrentUser()->CurrentStoreId(), kEntryFirstStoreId);
    EXPECT_EQ(StoreListsRead, 0);
    EXPECT_TRUE(Joined.empty());
    EXPECT_EQ(Heard.size(), 1U);
}

TEST_P(MainStoreEntryReentries, TheStoreEnteredAgainKeepsTheBoardsOrdersAndTheSheetsInWriting)
{
    const TReentryCase &reentry = GetParam();
    const quint64 generation = Entry->StoreGeneration();
    Enter(StoreEntryParams(reentry.StoreId));
    ASSERT_TRUE(ChangeEnded()) << DumpLogs();
    EXPECT_EQ(Heard, std::vector<bool>{true});
    EXPECT_EQ(CurrentUser()->CurrentStoreId(), reentry.StoreId);
    // What the window holds of the store left goes once, and replies of its reads with it.
    EXPECT_EQ(Cleared,
              (std::vector<std::pair<bool, bool>>{{reentry.KeepsOrders, reentry.KeepsSheets}}));
    EXPECT_EQ(Entry->StoreGeneration(), generation + 1);
    EXPECT_EQ(Left, reentry.Left);
    EXPECT_EQ(Joined, std::vector<int>{reentry.StoreId});
    // The store left's queued events never reach the next store's board; the same store keeps
    // them.
    const bool forgotten = std::count(Steps.begin(), Steps.end(), "events forgotten") > 0;
    EXPECT_EQ(forgotten, reentry.StoreId != kEntryFirstStoreId);
    EXPECT_EQ(AppSettings().Default().UsedStoreId(), reentry.StoreId);
}

// Every entry writes the settings file, the same store's too: what was changed in memory only
// since the last save (the widget's place taken at a click on it, a save that failed) is on the
// file then, and a program that ends without its own close keeps it.
TEST_P(MainStoreEntryReentries, AnEntryWritesTheSettingsFileEvenForTheSameStore)
{
    const TReentryCase &reentry = GetParam();
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUsedStoreId(kEntryFirstStoreId);
    settings.SaveSettingFile();
    settings.SetWidgetTop(321);
    Enter(StoreEntryParams(reentry.StoreId));
    ASSERT_TRUE(ChangeEnded()) << DumpLogs();
    ASSERT_EQ(Heard, std::vector<bool>{true});
    // The file as the next start reads it after a hard end.
    TAppSettings onFile(settings.SettingPath());
    EXPECT_EQ(onFile.Default().UsedStoreId(), reentry.StoreId);
    EXPECT_EQ(onFile.Default().WidgetTop(), 321);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, MainStoreEntryReentries,
    ::testing::Values(TReentryCase{"TheSameStore", kEntryFirstStoreId, true, true, {}},
                      TReentryCase{
                          "AnotherStore", kOtherStoreId, false, false, {kEntryFirstStoreId}}),
    [](const ::testing::TestParamInfo<TReentryCase> &AInfo) {
        return std::string(AInfo.param.Name);
    });

TEST_P(MainStoreEntryRetries, AFailedEntryOffersTheRetryWhoseAnswerDecidesWhatFollows)
{
    const TRetryCase &retry = GetParam();
    PressRetry = retry.PressRetry;
    Server->Control("fail", {{"operationName", "storeUsers"}, {"status", 500}});
    QString said;
    if (retry.AbandonmentSaid)
        WhenShown<TFrmPopupMessage>(
            [&said](TFrmPopupMessage *APopup) {
                said = APopup->Title()->Text();
                ClickOn(APopup->Button1());
            },
            20000);
    TCurrentStoreParams params = StoreEntryParams(kOtherStoreId);
    params.KeepsStoreOnFailure = retry.KeepsStoreOnFailure;
    EXPECT_EQ(Entry->Change(params), 1);
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return !RetryAsked.empty() && !Entry->Changes().Running();
    })) << DumpLogs();
    ASSERT_EQ(RetryAsked.size(), 1U);
    EXPECT_EQ(RetryAsked[0].StoreId, kOtherStoreId);
    EXPECT_EQ(RetryAsked[0].KeepsStore, retry.KeepsStoreOnFailure);
    EXPECT_EQ(Warned, std::vector<std::string>{"errors.stores.read-error"});
    EXPECT_EQ(CurrentUser()->CurrentStoreId(), retry.StoreAfter);
    // Entered by the retry, the store is the next start's.
    EXPECT_EQ(AppSettings().Default().UsedStoreId(),
              retry.StoreAfter == kOtherStoreId ? kOtherStoreId : 0);
    EXPECT_EQ(ProgramEnds, retry.ProgramEnds);
    EXPECT_EQ(said.isEmpty(), !retry.AbandonmentSaid) << said.toStdString();
    // A switch staff asked for hears how it ended.
    if (retry.KeepsStoreOnFailure)
        EXPECT_EQ(SwitchHeard, std::optional<bool>(retry.StoreAfter == kOtherStoreId));
    else
        EXPECT_FALSE(SwitchHeard.has_value());
}

INSTANTIATE_TEST_SUITE_P(Answers, MainStoreEntryRetries,
                         ::testing::Values(TRetryCase{"RetryEnters", false, true, kOtherStoreId, 0,
                                                      false},
                                           TRetryCase{"RefusedEndsTheProgram", false, false,
                                                      kEntryFirstStoreId, 1, false},
                                           TRetryCase{"RefusedSwitchKeepsTheStore", true, false,
                                                      kEntryFirstStoreId, 0, true}),
                         [](const ::testing::TestParamInfo<TRetryCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

TEST_P(MainStoreEntryChoices, ASignInEntersItsFirstStoreOnceTheAgencyListsAreRead)
{
    const TChoiceCase &choice = GetParam();
    PressRetry = choice.PressRetry;
    if (choice.ListsFail)
        Server->Control("fail", {{"operationName", "orderAgencies"}, {"status", 500}});
    const quint64 signIn = Entry->SignInSerial();
    Entry->Choose();
    // A new sign-in: nothing of the last one's store stays.
    EXPECT_EQ(Entry->SignInSerial(), signIn + 1);
    ASSERT_FALSE(Steps.empty());
    EXPECT_EQ(Steps.front(), "new sign-in");
    ASSERT_FALSE(Cleared.empty());
    EXPECT_EQ(Cleared.front(), std::make_pair(false, false));
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return (FirstStoresEntered > 0 || ProgramEnds > 0) && !Entry->Changes().Running();
    })) << DumpLogs();
    EXPECT_EQ(AgencyRetriesAsked, choice.ListsFail ? 1 : 0);
    // The first approved store of the user (none was used last), its board asked for.
    EXPECT_EQ(CurrentUser()->CurrentStoreId(), choice.Entered ? kEntryFirstStoreId : 0);
    EXPECT_EQ(FirstStoresEntered, choice.Entered ? 1 : 0);
    EXPECT_EQ(Main.Count(UmShowCurrentOrderMenu::Id), choice.Entered ? 1 : 0);
    // The lists not read and their retry refused, the program ends.
    EXPECT_EQ(ProgramEnds, choice.Entered ? 0 : 1);
    ASSERT_FALSE(Busy.empty());
    EXPECT_FALSE(Busy.back());
}

INSTANTIATE_TEST_SUITE_P(Lists, MainStoreEntryChoices,
                         ::testing::Values(TChoiceCase{"Read", false, false, true},
                                           TChoiceCase{"ReadByTheRetry", true, true, true},
                                           TChoiceCase{"NotReadAndTheRetryRefused", true, false,
                                                       false}),
                         [](const ::testing::TestParamInfo<TChoiceCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// The sign-in's login record goes out on the program's one history record: its failure is
// answered and logged (a record made for the call alone was gone before the answer came, and a
// failure left no trace).
TEST_F(MainStoreEntry, AFailedLoginRecordOfTheFirstStoreIsLogged)
{
    Server->Control("fail", {{"operationName", "createStoreClientInfoHistory"}, {"status", 500}});
    Entry->Choose();
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return FirstStoresEntered > 0 && !Entry->Changes().Running();
    })) << DumpLogs();
    EXPECT_TRUE(ProcessEventsUntil([&] {
        return DumpLogs().find("error occured from GraphQL query") != std::string::npos;
    })) << DumpLogs();
}
