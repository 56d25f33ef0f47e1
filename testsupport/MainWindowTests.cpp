#include "MainWindowTests.h"

#include "EventWaits.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UConstants.h"
#include "UConvertUtils.h"
#include "UCredentialStores.h"
#include "UDataAccess.GraphQLModules.h"
#include "UEventQueues.h"
#include "UFendixButtons.h"
#include "UFrameCreateOrder.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameCurrentOrderList.h"
#include "UFrameCurrentOrders.h"
#include "UFrameOrderDetail.h"
#include "UFrameOrderGroup.h"
#include "UFrmAlarmMessages.h"
#include "UFrmMain.h"
#include "UFrmToastMessage.h"
#include "UNewOrderSheetCaches.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "UProgramMain.h"
#include "USystemTimes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <nlohmann/json.hpp>

using json = nlohmann::ordered_json;

namespace {

// Before the first test of the process.
class TProcessHomeEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { TMainWindowTest::UseProcessHome(); }
};

[[maybe_unused]] const ::testing::Environment *const kProcessHome =
    ::testing::AddGlobalTestEnvironment(new TProcessHomeEnvironment);

} // namespace

void TMainWindowTest::UseProcessHome()
{
    // One data folder for the process, made before anything reads it: the program's files go
    // to the test's own, and the settings, read once for the process, stay on its file.
    if (!Home)
        Home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", Home->path().toUtf8());
}

void TMainWindowTest::SetUpTestSuite()
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    Logs = std::make_unique<TScopedCapturingLogger>();
    Server = TTestServer::Shared();
}

void TMainWindowTest::TearDownTestSuite()
{
    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    CurrentUser()->ForceLogout();
    Server.reset();
    Logs.reset();
}

void TMainWindowTest::SetUp()
{
    ASSERT_TRUE(Server->IsRunning()) << Server->Error().toStdString();
    Server->Control("reset");
    TProgramOptions options;
    options.ServerBase = Server->BaseUrl();
    options.CaFile = TTestServer::CaFile();
    ApplyDevelopmentOptions(options);
    FLogStart = Logs->Logger().Entries().size();
}

void TMainWindowTest::TearDown()
{
    if (FShotScreensInstalled)
        InstallKitScreens(FScreensBefore);
    FShotScreensInstalled = false;
    FShotHost.reset();
    ProcessEventsUntil([] { return GraphQLModule().RunningThreadCount() == 0; });
    // Live events a test's window left unhandled (the program's queues outlive every window of
    // the process) would reach the next test's window as if its store had sent them.
    FlushEventQueues();
    // So would the order sheets it left cached: the next window restores them as its own.
    QDir(TNewOrderSheetCache().StoreFolder(kBoardStoreId)).removeRecursively();
}

void TMainWindowTest::WriteSettingsFixture()
{
    const QString folder = ProgramDataPath();
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("appSettings.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    const json settings = {{"user",
                            {{"account-created", true},
                             {"auto-login", true},
                             {"user-id", kFixtureLoginId.toStdString()},
                             {"user-password", kFixturePasswordDigest.toStdString()}}}};
    file.write(QByteArray::fromStdString(settings.dump(4)));
    file.close();
    // Settings an earlier suite of the process has read already take the same values.
    TDefaultAppSetting &loaded = AppSettings().Default();
    loaded.SetAccountCreated(true);
    loaded.SetAutoLogin(true);
    loaded.SetUserId(kFixtureLoginId);
    loaded.SetPassword(kFixturePasswordDigest);
}

void TMainWindowTest::SignIn()
{
    static bool fixtureWritten = false;
    if (!fixtureWritten) {
        WriteSettingsFixture();
        fixtureWritten = true;
    } else {
        // The stand-in was reset: the stored session is gone, so one is made again.
        QString content;
        ASSERT_TRUE(CurrentUser()->LogIn(kFixtureLoginId, kFixturePasswordDigest, content));
        ASSERT_TRUE(CredentialStore().Save(kFixtureLoginId, CurrentUser()->GetRefreshToken()));
        CurrentUser()->ForceLogout();
        // A logout of an earlier test switched the automatic sign-in off; a first start of an
        // earlier suite left another user (or none) in the settings.
        AppSettings().Default().SetAutoLogin(true);
        AppSettings().Default().SetUserId(kFixtureLoginId);
    }
    AppSettings().Default().SetUsedStoreId(0);
    ASSERT_TRUE(SignInAtStart());
    ASSERT_TRUE(CurrentUser()->LoggedIn());
}

void TMainWindowTest::SignInToTheBoardStore()
{
    ASSERT_NO_FATAL_FAILURE(SignIn());
    CurrentUser()->SetCurrentStore(CurrentUser()->StoreUserList().GetStore(kBoardStoreId));
    ASSERT_NE(CurrentUser()->CurrentStore(), nullptr);
}

void TMainWindowTest::GiveTheAgencyAShortDeposit()
{
    Server->Control("agencyRows", {{"storeId", kBoardStoreId},
                                   {"deliveryAgencyId", "sennit"},
                                   {"deposit",
                                    {{"deposit", 25000},
                                     {"bank", "신한은행"},
                                     {"accountNumber", "110-123-456789"},
                                     {"error", nullptr}}}});
}

bool TMainWindowTest::WaitForRooms(int AStoreId, const std::vector<std::string> &ANamespaces)
{
    // The room's name compared as text: comparing the JSON value with a string made a JSON
    // value of it, which GCC's Release build reads out of its bounds (-Warray-bounds).
    const std::string storeRoom = std::to_string(AStoreId);
    return ProcessEventsUntil([&] {
        int joined = 0;
        for (const auto &client : Server->Control("socketio.clients")) {
            for (const auto &room : client["rooms"])
                if (room.is_string() && room.get_ref<const std::string &>() == storeRoom)
                    ++joined;
        }
        return joined == static_cast<int>(ANamespaces.size());
    });
}

bool TMainWindowTest::BoardComplete(TFrmMain &AMain)
{
    // The first fill places the cards the view shows; the others follow once the loop is idle.
    return AMain.FullReadsDone() >= 1 && !AMain.CurrentOrdersPage()->OrderList()->IsFillingRest();
}

bool TMainWindowTest::BoardSettled(TFrmMain &AMain)
{
    return AMain.AllNamespacesJoined() && !AMain.IsJoinReadOwed() && !AMain.FullReadRunning()
           && BoardComplete(AMain);
}

bool TMainWindowTest::Activate(QWidget &AWindow)
{
    AWindow.activateWindow();
    return ProcessEventsUntil([&] { return AWindow.isActiveWindow(); });
}

bool TMainWindowTest::ToBackground(TFrmMain &AMain, QWidget &AOther)
{
    AOther.resize(200, 100);
    AOther.show();
    if (!Activate(AOther))
        return false;
    // Another program's window is no window of the program: while it is the active one, none of
    // the program's is. A window that takes the activation and goes leaves none active.
    {
        QWidget elsewhere;
        elsewhere.resize(10, 10);
        elsewhere.show();
        if (!Activate(elsewhere))
            return false;
    }
    if (!ProcessEventsUntil([] { return QGuiApplication::focusWindow() == nullptr; }))
        return false;
    AMain.ApplicationDeactivated();
    return true;
}

void TMainWindowTest::ShowDemoBoard(TFrmMain &AMain)
{
    Server->Control("demo.seed", {{"count", 12}});
    SignIn();
    AMain.resize(1366, 900);
    AMain.show();
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardComplete(AMain); }));
}

void TMainWindowTest::ShowDemoWindow(TFrmMain &AMain)
{
    ShowDemoBoard(AMain);
    if (::testing::Test::HasFatalFailure())
        return;
    // The board's read may answer before the live-event socket has joined: what the test
    // announces on a room from here on reaches the window.
    ASSERT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    // Rooms joined after the board's read have it read once more: a test counts from then on.
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardSettled(AMain); }));
}

void TMainWindowTest::StartWindow(TFrmMain &AMain)
{
    AMain.ChooseCurrentStore();
    // The store is entered once the server has answered: the window does not wait for it.
    ASSERT_TRUE(
        ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == kBoardStoreId; }));
    ASSERT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    ASSERT_TRUE(ProcessEventsUntil([&] { return BoardSettled(AMain); }));
}

double TMainWindowTest::PushOrder(bool AAnnounced)
{
    const json pushed = Server->Control("demo.pushOrder", {{"announce", AAnnounced}});
    return pushed["orderIds"].at(0).get<double>();
}

bool TMainWindowTest::OnBoard(TFrmMain &AMain, double AOrderId)
{
    return AMain.CurrentOrdersPage()->OrderList()->FilteredOrders().Exists(AOrderId);
}

double TMainWindowTest::DemoOrderId(TFrmMain &AMain, const QString &AAgencyOrderId)
{
    for (TOrder *order : AMain.CurrentOrders()) {
        if (order->GetOrderAgencyOrderId() == AAgencyOrderId)
            return order->GetOrderId();
    }
    return 0;
}

nlohmann::ordered_json TMainWindowTest::ServerOrder(double AOrderId)
{
    for (const nlohmann::ordered_json &order : Server->Control("orders"))
        if (order.value("orderId", 0.0) == AOrderId)
            return order;
    return nlohmann::ordered_json();
}

TOrder *TMainWindowTest::OpenReorderSheet(TFrmMain &AMain, std::int64_t *AFinishedAt)
{
    const double parentId = DemoOrderId(AMain, QStringLiteral("DEMO-2"));
    nlohmann::ordered_json parent = ServerOrder(parentId);
    const std::int64_t finishedAt = TConvertUtil::DateTimeToUnix(SystemNow()) - 3600 * 1000;
    if (AFinishedAt != nullptr)
        *AFinishedAt = finishedAt;
    parent["status"] = "FINISHED";
    parent["orderStatuses"] = nlohmann::ordered_json::array({{{"orderStatusId", 1},
                                                              {"orderId", parentId},
                                                              {"status", "FINISHED"},
                                                              {"changedAt", finishedAt}}});
    TOrder order;
    EXPECT_TRUE(order.FromJson(parent));
    UmCreateReorder reorder;
    reorder.ParentOrderInstance = &order;
    reorder.ReorderType = TOrdersReorderType::ortMissoutProduct;
    reorder.ReorderReason = QStringLiteral("음료가 빠졌습니다");
    WindowMessages::Send(reorder);
    const bool shown = ProcessEventsUntil([&] {
        return AMain.CreateOrdersPage() != nullptr && AMain.IsTopPage(AMain.CreateOrdersPage())
               && AMain.CreateOrdersPage()->Editor()->Sheet() != nullptr;
    });
    EXPECT_TRUE(shown) << "the reorder sheet did not come";
    return shown ? AMain.CreateOrdersPage()->Editor()->Sheet() : nullptr;
}

const TFrameOrderDetail *TMainWindowTest::CardIn(TFrmMain &AMain, TOrderGroupType AGroup,
                                                 double AOrderId)
{
    TFrameCurrentOrderList *list = AMain.CurrentOrdersPage()->OrderList();
    const auto &orders = list->GroupList(AGroup).Orders();
    for (int i = 0; i < static_cast<int>(orders.size()); ++i) {
        if (orders[i]->GetOrderId() == AOrderId)
            return list->Group(AGroup)->CardOfOrder(i);
    }
    return nullptr;
}

const TFrameOrderDetail *TMainWindowTest::CardOf(TFrmMain &AMain, double AOrderId)
{
    for (const TOrderGroupType group :
         {TOrderGroupType::ogtWaitingReceipt, TOrderGroupType::ogtResolve,
          TOrderGroupType::ogtReceipted, TOrderGroupType::ogtAllocated,
          TOrderGroupType::ogtPickuped, TOrderGroupType::ogtReserved})
        if (const TFrameOrderDetail *card = CardIn(AMain, group, AOrderId))
            return card;
    return nullptr;
}

namespace {

// Every test that drives the main window does so on the stand-in, whose demo user has not agreed
// to advertising and has never confirmed the store-program notice: the popups of the board's
// opening would wait for a click in every test. Only the tests of those popups turn them on.
const bool kAdvertisementPopupsOff = [] {
    TFrmMain::AdvertisementPopupsAllowed = false;
    return true;
}();

TFendixButton *CardButton(const TFrameOrderDetail &ACard)
{
    for (TFendixButton *button : ACard.findChildren<TFendixButton *>())
        if (button->isVisibleTo(&ACard) && button->Text() == ACard.ButtonText())
            return button;
    ADD_FAILURE() << "no action button on the card";
    return nullptr;
}

} // namespace

void TMainWindowTest::PressCardButton(const TFrameOrderDetail &ACard)
{
    if (TFendixButton *button = CardButton(ACard))
        emit button->Clicked();
}

void TMainWindowTest::ClickCardButton(const TFrameOrderDetail &ACard)
{
    // Through the window at the button's centre: whatever lies over the button takes the click,
    // as it would from the mouse.
    TFendixButton *button = CardButton(ACard);
    if (button == nullptr)
        return;
    QWidget *window = button->window();
    ASSERT_NE(window->windowHandle(), nullptr);
    ClickWindowAt(window->windowHandle(), button->mapTo(window, button->rect().center()));
}

void TMainWindowTest::ClickCard(const TFrameOrderDetail &ACard)
{
    QWidget *window = ACard.window();
    ASSERT_NE(window->windowHandle(), nullptr);
    ClickWindowAt(window->windowHandle(), ACard.mapTo(window, QPoint(12, ACard.height() / 2)));
}

std::vector<nlohmann::ordered_json> TMainWindowTest::Variables(const char *AOperationName)
{
    std::vector<nlohmann::ordered_json> all;
    for (const auto &text : Server->Control("gqlVariables", {{"operationName", AOperationName}}))
        all.push_back(nlohmann::ordered_json::parse(text.get<std::string>(), nullptr, false));
    return all;
}

std::vector<double> TMainWindowTest::RequestedIds(const char *AOperationName)
{
    std::vector<double> ids;
    for (const nlohmann::ordered_json &variables : Variables(AOperationName))
        ids.push_back(variables.value("id", 0.0));
    return ids;
}

std::vector<std::string> TMainWindowTest::SyncData()
{
    std::vector<std::string> list;
    for (const nlohmann::ordered_json &text : Server->Control("socketio.syncData"))
        list.push_back(text.get<std::string>());
    return list;
}

QString TMainWindowTest::ShownToast()
{
    const TFrmToastMessage *toast = TFrmToastMessage::Instance();
    return toast ? toast->Message() : QString();
}

void TMainWindowTest::RaiseAlarm(TFrmMain &AMain, int AIdentifier)
{
    UmAddAlarm alarm;
    alarm.AlarmId = QStringLiteral("ALARMID_DELIVERY_AGENCY_DELAY_ENABLE");
    alarm.AlarmType = TAlarmType::atWarning;
    alarm.Title = QStringLiteral("센닛 배달 지연");
    alarm.Text = QStringLiteral("배달이 20분 지연됩니다.");
    alarm.Identifier = QString::number(AIdentifier);
    WindowMessages::Send(alarm);
    const TAlarmMessages &alarms = AMain.AlarmMessages();
    ASSERT_TRUE(ProcessEventsUntil([&alarms] {
        for (int i = 0; i < alarms.Count(); ++i)
            if (alarms.Alarm(i)->IsSliding())
                return false;
        return true;
    }));
}

std::string TMainWindowTest::DumpLogs() const
{
    std::string out;
    const auto entries = Logs->Logger().Entries();
    for (std::size_t i = FLogStart; i < entries.size(); ++i)
        out += (entries[i].Code + QStringLiteral(": ") + entries[i].Message.left(300)
                + QStringLiteral("\n"))
                   .toStdString();
    return out;
}

int TMainWindowTest::LogCount(const QString &ACode) const
{
    int count = 0;
    const auto entries = Logs->Logger().Entries();
    for (std::size_t i = FLogStart; i < entries.size(); ++i)
        count += entries[i].Code == ACode ? 1 : 0;
    return count;
}

std::vector<QString> TMainWindowTest::UnhandledMessages() const
{
    std::vector<QString> names;
    const auto entries = Logs->Logger().Entries();
    for (std::size_t i = FLogStart; i < entries.size(); ++i)
        if (entries[i].Code == QLatin1String("MAINWINDOW_MESSAGE_NOT_HANDLED"))
            names.push_back(entries[i].Message.section(QLatin1Char(' '), 0, 0));
    return names;
}

std::string MainWindowShotName(const ::testing::TestParamInfo<TMainWindowShot> &AInfo)
{
    return std::string(AInfo.param.Size) + "_" + AInfo.param.Set;
}

void PrintTo(const TMainWindowShot &AShot, std::ostream *AOut)
{
    *AOut << AShot.Size << "_" << AShot.Set;
}

void ResizeToShot(QWidget &AMain, const TMainWindowShot &AShot)
{
    if (AShot.WindowSize.isEmpty())
        AMain.resize(AMain.minimumSize());
    else
        AMain.setGeometry(QRect(QPoint(0, 0), AShot.WindowSize));
}

std::unique_ptr<TFrmMain> TMainWindowTest::ShowShotWindow(const TMainWindowShot &AShot)
{
    FShotHost = std::make_unique<TScopedProgramKitHost>(
        [set = QString::fromLatin1(AShot.Set)] { return set; });
    SignIn();
    FShotScreens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1080), 96}};
    if (!FShotScreensInstalled)
        FScreensBefore = InstallKitScreens(&FShotScreens);
    FShotScreensInstalled = true;
    auto main = std::make_unique<TFrmMain>();
    main->show();
    EXPECT_TRUE(ProcessEventsUntil([&] { return BoardSettled(*main); })) << "board not read";
    ResizeToShot(*main, AShot);
    return main;
}

QImage TMainWindowTest::ShootShot(const QString &AFolder, const QString &AName,
                                  const TMainWindowShot &AShot, QWidget *AWidget)
{
    return ShootWindow(AFolder, AName + QLatin1Char('_') + QLatin1String(AShot.Size),
                       QString::fromLatin1(AShot.Set), AWidget);
}
