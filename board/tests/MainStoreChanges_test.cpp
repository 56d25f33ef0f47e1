// The main window's store changes without a main window: one runs at a time, the asks made
// meanwhile are done once after it with every step any of them wanted, an ask for the store being
// left serves whichever store is current afterwards, every waiter hears the end of the change
// that served it, and a forgotten change tells its waiters no and gives the cursor back.

#include "UMainStoreChanges.h"
#include "UTypes.Messages.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

class MainStoreChanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainStoreChanges::THost host;
        host.IsTerminating = [this] { return Terminating; };
        host.CurrentStoreId = [this] { return CurrentStore; };
        host.Run = [this](const TCurrentStoreParams &AParams) { Runs.push_back(AParams); };
        host.BusyChanged = [this](bool ABusy) { Busy.push_back(ABusy); };
        Changes = std::make_unique<TMainStoreChanges>(std::move(host));
    }
    void TearDown() override
    {
        Changes.reset();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // An ask whose end is written into Heard under AName.
    void Enter(const TCurrentStoreParams &AParams, const std::string &AName)
    {
        Changes->Enter(AParams, [this, AName](bool AEntered) {
            Heard.push_back(AName + (AEntered ? ":entered" : ":not"));
        });
    }

    bool Terminating = false;
    int CurrentStore = 1;
    std::vector<TCurrentStoreParams> Runs;
    std::vector<bool> Busy;
    std::vector<std::string> Heard;
    std::unique_ptr<TMainStoreChanges> Changes;
};

} // namespace

TEST_F(MainStoreChanges, AsksMadeDuringAChangeAreDoneOnceAfterItWithEveryStepAnyOfThemWanted)
{
    Enter({.StoreId = 2}, "first");
    ASSERT_EQ(Runs.size(), 1U);
    EXPECT_TRUE(Changes->Running());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    Enter({.StoreId = 3, .ShowNotices = true, .KeepsStoreOnFailure = true}, "second");
    Enter({.StoreId = 3, .RefreshOrders = true, .ReadSurtaxPeriods = true}, "third");
    EXPECT_EQ(Runs.size(), 1U);

    CurrentStore = 2;
    Changes->Finish(true);
    ASSERT_EQ(Runs.size(), 2U);
    const TCurrentStoreParams &folded = Runs.back();
    EXPECT_EQ(folded.StoreId, 3);
    EXPECT_TRUE(folded.ShowNotices);
    EXPECT_TRUE(folded.RefreshOrders);
    EXPECT_TRUE(folded.ReadSurtaxPeriods);
    EXPECT_FALSE(folded.RejoinSocketRooms);
    // The latest ask says whether a failure keeps the store.
    EXPECT_FALSE(folded.KeepsStoreOnFailure);
    EXPECT_EQ(Heard, std::vector<std::string>{"first:entered"});
    EXPECT_TRUE(Changes->Running());

    Changes->Finish(false);
    EXPECT_EQ(Runs.size(), 2U);
    EXPECT_EQ(Heard, (std::vector<std::string>{"first:entered", "second:not", "third:not"}));
    EXPECT_FALSE(Changes->Running());
    EXPECT_EQ(Busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An ask made while the change from store 1 to store 2 runs, and the store it is done for.
struct TPendingCase
{
    const char *Name;
    int AskedStore;
    int CurrentAfter; // the store current once the running change ended
    int RunFor;
};

void PrintTo(const TPendingCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainStoreChangesPending : public MainStoreChanges,
                                public ::testing::WithParamInterface<TPendingCase>
{
};

TEST_P(MainStoreChangesPending, AnAskForTheStoreBeingLeftServesTheStoreCurrentAfterTheChange)
{
    const TPendingCase &pending = GetParam();
    Enter({.StoreId = 2}, "switch");
    Enter({.StoreId = pending.AskedStore, .RefreshOrders = true}, "asked");
    CurrentStore = pending.CurrentAfter;
    Changes->Finish(pending.CurrentAfter == 2);
    ASSERT_EQ(Runs.size(), 2U);
    EXPECT_EQ(Runs.back().StoreId, pending.RunFor);
    Changes->Finish(true);
}

INSTANTIATE_TEST_SUITE_P(Asks, MainStoreChangesPending,
                         ::testing::Values(TPendingCase{"LeftStoreAfterTheSwitch", 1, 2, 2},
                                           TPendingCase{"LeftStoreKeptByAFailedSwitch", 1, 1, 1},
                                           TPendingCase{"AnotherStore", 3, 2, 3},
                                           TPendingCase{"TheStoreEntered", 2, 2, 2}),
                         [](const ::testing::TestParamInfo<TPendingCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

TEST_F(MainStoreChanges, AForgottenChangeTellsEveryWaiterNoAndLeavesNothingToRun)
{
    Enter({.StoreId = 2}, "running");
    Enter({.StoreId = 3}, "asked");
    Changes->Forget();
    EXPECT_EQ(Heard, (std::vector<std::string>{"running:not", "asked:not"}));
    EXPECT_FALSE(Changes->Running());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A new change runs at once and alone.
    Enter({.StoreId = 4}, "next");
    Changes->Finish(true);
    ASSERT_EQ(Runs.size(), 2U);
    EXPECT_EQ(Runs.back().StoreId, 4);
    EXPECT_EQ(Heard.back(), "next:entered");
}

TEST_F(MainStoreChanges, WhileTheProgramEndsNothingAskedMeanwhileRuns)
{
    Enter({.StoreId = 2}, "running");
    Enter({.StoreId = 3}, "asked");
    Terminating = true;
    Changes->Finish(true);
    EXPECT_EQ(Runs.size(), 1U);
    EXPECT_EQ(Heard, std::vector<std::string>{"running:entered"});
    EXPECT_FALSE(Changes->Running());
    // A change still running when its owner goes gives the cursor back (see TearDown).
    Enter({.StoreId = 5}, "last");
}
