#pragma once

// The signed-in main window on the stand-in, for the window test kit (WindowTests.h): a test
// fixture whose suite runs one stand-in, the program's data folder in a temporary folder (one for
// the process, as the settings are read once) and the program's logger captured; each test
// starts on a reset stand-in, signs in as the start does and shows or starts the main window on
// the demo store. Picture tests of the main window run through ShowShotWindow, over the sizes and
// style sets of MainWindowShots().

#include "CapturingLogger.h"
#include "TestServer.h"
#include "WindowTests.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class TFrameOrderDetail;
class TFrmMain;
class TOrder;
enum class TOrderGroupType : int;

// The main window at a size ("minimum": its smallest; "large": the size given) in a shipped
// style set, for its pictures and layout checks.
struct TMainWindowShot
{
    const char *Size;
    QSize WindowSize; // empty: the window's minimum
    const char *Set;
};
void PrintTo(const TMainWindowShot &AShot, std::ostream *AOut);
// Both sizes in both sets, the large one filling a 1920 x 1080 screen, for
// INSTANTIATE_TEST_SUITE_P(Sizes, Suite, MainWindowShots(), MainWindowShotName).
[[nodiscard]] inline auto MainWindowShots()
{
    return ::testing::Values(TMainWindowShot{"minimum", QSize(), "default"},
                             TMainWindowShot{"minimum", QSize(), "dark"},
                             TMainWindowShot{"large", QSize(1920, 1080), "default"},
                             TMainWindowShot{"large", QSize(1920, 1080), "dark"});
}
// The same with the large size the one staff were seen working in (1407 x 1000 on a 1920 x 1080
// screen), where pages lower than their content were found cut or covered.
[[nodiscard]] inline auto WorkingWindowShots()
{
    return ::testing::Values(TMainWindowShot{"large", QSize(1407, 1000), "default"},
                             TMainWindowShot{"large", QSize(1407, 1000), "dark"},
                             TMainWindowShot{"minimum", QSize(), "default"},
                             TMainWindowShot{"minimum", QSize(), "dark"});
}
[[nodiscard]] std::string
MainWindowShotName(const ::testing::TestParamInfo<TMainWindowShot> &AInfo);
// AMain at the shot's size.
void ResizeToShot(QWidget &AMain, const TMainWindowShot &AShot);

class TMainWindowTest : public ::testing::Test
{
public:
    // The program's data folder of the process: a temporary folder, made and named to the program
    // before the first test of the process runs, whichever test that is (the folder is read once
    // for the process, and a test of another suite that logs would fix it elsewhere first).
    static void UseProcessHome();

protected:
    // The demo store of the stand-in's fixtures.
    static constexpr int kBoardStoreId = 101;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The settings file as an older version left it: auto-login with the password's digest.
    static void WriteSettingsFixture();
    // Signs in as the start does (the first time from the settings fixture).
    static void SignIn();
    // Signs in and makes the demo store the current one, as the main window's store choice does,
    // for a part of the window tested without it.
    static void SignInToTheBoardStore();
    // The demo store's agency "sennit" keeps a deposit of 25,000원, short of what it asks: its
    // card shows the line to the deposit account and the low-deposit alarm comes.
    static void GiveTheAgencyAShortDeposit();
    // Waits until the window's socket has joined the store's room in every namespace.
    bool WaitForRooms(int AStoreId, const std::vector<std::string> &ANamespaces);
    // The demo store's board of 12 orders in a shown window (the toasts show on it), which
    // chooses the store itself, has joined the store's rooms and has read the board after them.
    void ShowDemoWindow(TFrmMain &AMain);
    // The same board, without waiting for the rooms (for a test that holds the joins).
    void ShowDemoBoard(TFrmMain &AMain);
    // Chooses the store in a window not shown, joins its rooms and reads its board (after
    // them, when they came after its first read).
    void StartWindow(TFrmMain &AMain);
    // Waits until AWindow is the active one.
    static bool Activate(QWidget &AWindow);
    // Another program's window AOther takes the activation: the program is in the background, no
    // window of it is the active one (the widget takes over where the settings use it). AOther
    // stays shown, not active.
    static bool ToBackground(TFrmMain &AMain, QWidget &AOther);
    // A new order of the demo store: added on the stand-in and announced on its order room
    // (unless AAnnounced is false: the test tells of it its own way).
    double PushOrder(bool AAnnounced = true);
    static bool OnBoard(TFrmMain &AMain, double AOrderId);
    // The first full read has been shown and every card it places is placed.
    static bool BoardComplete(TFrmMain &AMain);
    // The board is complete, every namespace is joined and no full read runs or is owed to the
    // order room's join: what a test counts of the board's reads from here on is its own.
    static bool BoardSettled(TFrmMain &AMain);
    // The id of the demo order with that order-platform number ("DEMO-<index in the seed>").
    static double DemoOrderId(TFrmMain &AMain, const QString &AAgencyOrderId);
    // The stand-in's copy of order AOrderId (null when it has none).
    [[nodiscard]] static nlohmann::ordered_json ServerOrder(double AOrderId);
    // Opens the create page on a reorder sheet of the demo order "DEMO-2", finished an hour
    // before now (AFinishedAt, in ms since the epoch, when given), for a drink left out. The
    // sheet; null, and a failure, when the page or its sheet did not come.
    static TOrder *OpenReorderSheet(TFrmMain &AMain, std::int64_t *AFinishedAt = nullptr);
    // The card that shows AOrderId in AGroup, or in any group; none when no card shows it.
    static const TFrameOrderDetail *CardIn(TFrmMain &AMain, TOrderGroupType AGroup,
                                           double AOrderId);
    static const TFrameOrderDetail *CardOf(TFrmMain &AMain, double AOrderId);
    // Presses the card's action button (its Clicked signal); ClickCardButton clicks the window
    // at the button as the mouse does, which runs the popups the action opens.
    static void PressCardButton(const TFrameOrderDetail &ACard);
    static void ClickCardButton(const TFrameOrderDetail &ACard);
    // Clicks the card itself (left of its texts) through the window, as the mouse does.
    static void ClickCard(const TFrameOrderDetail &ACard);
    // The variables of the stand-in's GraphQL requests of that operation, in order.
    [[nodiscard]] static std::vector<nlohmann::ordered_json> Variables(const char *AOperationName);
    // The "id" variable of each of those requests, in order (0 for one without): the orders a
    // single-order read was asked for.
    [[nodiscard]] static std::vector<double> RequestedIds(const char *AOperationName);
    // The sync messages the stand-in heard from the window, in order.
    [[nodiscard]] static std::vector<std::string> SyncData();
    // The text of the toast shown now (empty without one).
    static QString ShownToast();
    // Raises a warning alarm of the delivery agency (AIdentifier tells several apart) and waits
    // until every alarm stands still in its place, the page moved down below them.
    static void RaiseAlarm(TFrmMain &AMain, int AIdentifier = 0);

    // What was logged since the test began: every entry, and how many of one code.
    [[nodiscard]] std::string DumpLogs() const;
    [[nodiscard]] int LogCount(const QString &ACode) const;
    // The messages that reached the main window with no handler since the test began, in order
    // of arrival: their names ("UmLogOut", ...), or "0x" and the number of one without a name.
    [[nodiscard]] std::vector<QString> UnhandledMessages() const;

    // A picture test's window, once the test has seeded the stand-in: the program's own kit
    // host on AShot's style set, the sign-in, a main window shown on one 1920 x 1080 screen at
    // 96 DPI with its board read, then at AShot's size. The host and the screen stay until the
    // test ends; the window goes first.
    [[nodiscard]] std::unique_ptr<TFrmMain> ShowShotWindow(const TMainWindowShot &AShot);
    // AWidget as it shows now, saved as <AFolder>_shot_<AName>_<size>_<set>.png.
    static QImage ShootShot(const QString &AFolder, const QString &AName,
                            const TMainWindowShot &AShot, QWidget *AWidget);

    inline static std::unique_ptr<QTemporaryDir> Home;
    inline static std::unique_ptr<TScopedCapturingLogger> Logs;
    inline static std::shared_ptr<TTestServer> Server;
    std::size_t FLogStart = 0;

private:
    std::unique_ptr<TScopedProgramKitHost> FShotHost;
    TTestScreens FShotScreens;
    IFendixScreens *FScreensBefore = nullptr;
    bool FShotScreensInstalled = false;
};
