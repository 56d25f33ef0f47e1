// The full reads of the board on the stand-in, without a main window: a read replaces the list
// while the live events wait, a failed one says so before its own failure (a quiet one over
// orders in view leaves them there and says so once until a read succeeds), a read asked while
// single reads run is owed until they end, the order room joined after the board was asked owes
// one more read (once, after the read running), and a read of a store left changes nothing.

#include "MainWindowDouble.h"
#include "MainWindowTests.h"

#include "UEventQueues.h"
#include "UMainFullReads.h"
#include "UOrderLists.h"
#include "UTypes.Messages.h"
#include "UUsers.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class MainFullReads : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(SignInToTheBoardStore());
        TMainFullReads::THost host;
        host.IsTerminating = [] { return false; };
        host.Orders = &Orders;
        host.StoreGeneration = [this] { return Generation; };
        host.SingleReadsRunning = [this] { return SingleReads; };
        host.Started = [this](bool ABoardStays, bool AQuiet) {
            Steps.push_back(std::string(ABoardStays ? "started:stays" : "started")
                            + (AQuiet ? ":quiet" : ""));
        };
        host.Asked = [this] { Steps.push_back("asked"); };
        host.Replaced = [this](bool AJoinReadFollows) {
            Steps.push_back(AJoinReadFollows ? "replaced:join" : "replaced");
        };
        host.Filled = [this] { Steps.push_back("filled"); };
        host.Failed = [this](bool AOrdersStay, bool ATellStaff) {
            Steps.push_back(std::string(AOrdersStay ? "failed:stays" : "failed")
                            + (ATellStaff ? ":told" : ""));
        };
        Reads = std::make_unique<TMainFullReads>(std::move(host));
        Main.On<UmRefreshOrders>([this](UmRefreshOrders &AMsg) {
            Asked.push_back(AMsg.ForceRefresh ? "forced" : "shown");
        });
    }
    void Read()
    {
        Reads->Read([this] { Steps.push_back("completed"); },
                    [this] { Steps.push_back("not read"); });
    }
    bool ReadEnded(int ADone)
    {
        return ProcessEventsUntil([&] { return Reads->Done() >= ADone && !Reads->Running(); });
    }

    TMainWindowDouble Main;
    TOrderList Orders;
    quint64 Generation = 1;
    bool SingleReads = false;
    std::unique_ptr<TMainFullReads> Reads;
    std::vector<std::string> Steps;
    std::vector<std::string> Asked;
};

} // namespace

TEST_F(MainFullReads, AReadReplacesTheListWhileTheLiveEventsWait)
{
    Read();
    EXPECT_TRUE(Reads->Running());
    EXPECT_FALSE(SocketIoQueueHandler().CanProcessing());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(ReadEnded(1)) << DumpLogs();
    EXPECT_GT(Orders.Count(), 0);
    EXPECT_TRUE(Reads->BoardCounted());
    EXPECT_TRUE(SocketIoQueueHandler().CanProcessing());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Steps,
              (std::vector<std::string>{"started", "asked", "replaced", "completed", "filled"}));
    EXPECT_TRUE(Asked.empty());
}

// Reads that fail one after another, each ending before the next: quiet or not, and over a board
// that shows orders, an empty one, or one whose error pane shows. A quiet read over orders in
// view leaves them there and tells staff once until a read succeeds; any other failure shows
// the error pane and tells staff each time, as always.
namespace {

struct TFailedReadCase
{
    const char *Name;
    // The store has no orders (the board was read empty).
    bool NoOrders;
    // A read that is not quiet failed first: its error pane shows.
    bool ErrorPaneFirst;
    // The reads after the first successful one: 'q' a quiet one, 'n' one that is not; upper
    // case: it succeeds.
    const char *Reads;
    // How each failed read ended, in order.
    std::vector<std::string> Failures;
};

void PrintTo(const TFailedReadCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class MainFullReadsFailureTest : public MainFullReads,
                                 public ::testing::WithParamInterface<TFailedReadCase>
{
};

} // namespace

TEST_P(MainFullReadsFailureTest, AQuietReadLeavesTheOrdersInViewAndTellsOncePerRun)
{
    const TFailedReadCase &c = GetParam();
    if (c.NoOrders)
        Server->Control("seedOrders", {{"orders", nlohmann::ordered_json::array()}});
    Read();
    ASSERT_TRUE(ReadEnded(1)) << DumpLogs();
    ASSERT_EQ(Orders.Count() == 0, c.NoOrders);
    int done = 1;
    const auto readOnce = [&](bool AQuiet, bool AFails) {
        if (AFails)
            Server->Control("fail", {{"operationName", "orders"}, {"status", 502}});
        Reads->Read({}, {}, AQuiet);
        return ReadEnded(++done);
    };
    if (c.ErrorPaneFirst)
        ASSERT_TRUE(readOnce(false, true)) << DumpLogs();
    Steps.clear();
    for (const char *read = c.Reads; *read != '\0'; ++read)
        ASSERT_TRUE(readOnce(std::tolower(*read) == 'q', std::islower(*read) != 0)) << DumpLogs();
    std::vector<std::string> failures;
    std::ranges::copy_if(Steps, std::back_inserter(failures),
                         [](const std::string &AStep) { return AStep.starts_with("failed"); });
    EXPECT_EQ(failures, c.Failures);
    EXPECT_EQ(Orders.Count() == 0, c.NoOrders);
    EXPECT_TRUE(SocketIoQueueHandler().CanProcessing());
}

INSTANTIATE_TEST_SUITE_P(
    Reads, MainFullReadsFailureTest,
    ::testing::Values(
        // Four failed tries, then one that succeeds, then a new run of failures.
        TFailedReadCase{"QuietOverOrders",
                        false,
                        false,
                        "qqqqQqq",
                        {"failed:stays:told", "failed:stays", "failed:stays", "failed:stays",
                         "failed:stays:told", "failed:stays"}},
        TFailedReadCase{"QuietOverAnEmptyBoard", true, false, "qq", {"failed:told", "failed:told"}},
        TFailedReadCase{"QuietOverTheErrorPane", false, true, "qq", {"failed:told", "failed:told"}},
        TFailedReadCase{"NotQuiet", false, false, "nn", {"failed:told", "failed:told"}},
        // A failure that is not quiet shows the error pane over the orders: the quiet read
        // after it has none in view.
        TFailedReadCase{"NotQuietAmongQuietOnes",
                        false,
                        false,
                        "qnq",
                        {"failed:stays:told", "failed:told", "failed:told"}}),
    [](const auto &AInfo) { return std::string(AInfo.param.Name); });

// A quiet read (owed to live events left out) keeps a board that shows the store's orders in
// view, without the hourglass; the live events wait all the same. Before the board's first read
// it shows the skeleton as any read; a read that is not quiet, joining one that is, shows the
// hourglass until the reads end.
TEST_F(MainFullReads, AQuietReadKeepsTheBoardInViewWithoutTheHourglass)
{
    Reads->Read({}, {}, true);
    EXPECT_EQ(Steps.front(), "started:quiet");
    ASSERT_TRUE(ReadEnded(1)) << DumpLogs();
    Steps.clear();
    Reads->Read({}, {}, true);
    EXPECT_EQ(Steps.front(), "started:stays:quiet");
    EXPECT_FALSE(SocketIoQueueHandler().CanProcessing());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Read();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(ReadEnded(3)) << DumpLogs();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(SocketIoQueueHandler().CanProcessing());
}

TEST_F(MainFullReads, AFailedReadSaysSoBeforeItsOwnFailure)
{
    Server->Control("fail", {{"operationName", "orders"}, {"status", 500}});
    Read();
    ASSERT_TRUE(ReadEnded(1)) << DumpLogs();
    EXPECT_EQ(Steps, (std::vector<std::string>{"started", "asked", "failed:told", "not read"}));
    EXPECT_FALSE(Reads->BoardCounted());
    EXPECT_TRUE(SocketIoQueueHandler().CanProcessing());
}

TEST_F(MainFullReads, AReadAskedWhileSingleReadsRunIsOwedUntilTheyEnd)
{
    SingleReads = true;
    Read();
    EXPECT_EQ(Steps, std::vector<std::string>{"completed"});
    EXPECT_FALSE(Reads->Running());
    Reads->Owe(false);
    Reads->Owe(true);
    Reads->ReadOwed();
    EXPECT_TRUE(Asked.empty());
    SingleReads = false;
    Reads->ReadOwed();
    Reads->ReadOwed();
    EXPECT_EQ(Asked, std::vector<std::string>{"forced"});
}

TEST_F(MainFullReads, TheOrderRoomJoinedAfterTheBoardWasAskedOwesOneMoreReadAfterTheOneRunning)
{
    // Joined before the board was asked: the first read comes after the join.
    Reads->OrderRoomJoined(false);
    EXPECT_FALSE(Reads->JoinReadOwed());
    Read();
    // Joined while it runs: the read owed follows its end, once; a connection that reads the
    // board anyway owes nothing more.
    Reads->OrderRoomJoined(true);
    EXPECT_FALSE(Reads->JoinReadOwed());
    Reads->OrderRoomJoined(false);
    EXPECT_TRUE(Reads->JoinReadOwed());
    EXPECT_TRUE(Asked.empty());
    ASSERT_TRUE(ReadEnded(1)) << DumpLogs();
    EXPECT_EQ(Asked, std::vector<std::string>{"forced"});
    EXPECT_EQ(Steps[2], "replaced:join");
    // The owed read only adds to the board, which stays in view.
    Steps.clear();
    Read();
    EXPECT_EQ(Steps.front(), "started:stays");
    EXPECT_FALSE(Reads->JoinReadOwed());
    ASSERT_TRUE(ReadEnded(2)) << DumpLogs();
    EXPECT_EQ(Asked.size(), 1U);
}

TEST_F(MainFullReads, AReadOfAStoreLeftChangesNothing)
{
    Read();
    ++Generation;
    Reads->Forget();
    EXPECT_FALSE(Reads->Running());
    EXPECT_TRUE(SocketIoQueueHandler().CanProcessing());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The next read's end is the first counted: the store left's never is.
    Read();
    ASSERT_TRUE(ReadEnded(1)) << DumpLogs();
    ASSERT_TRUE(ProcessEventsUntil([] { return Variables("orders").size() >= 2; }));
    EXPECT_EQ(Reads->Done(), 1);
    EXPECT_EQ(std::count(Steps.begin(), Steps.end(), "completed"), 1);
}
