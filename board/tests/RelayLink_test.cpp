// The relay link in the signed-in main window on the stand-in, with the program loading the real
// libtasquin.so against the fake order app: a handed-over delivery becomes one store order and
// is answered true; the same number again makes no second order; a refused creation answers
// false and offers a pre-filled sheet; a bad phone is refused by the library and reaches neither
// the program nor the server, a bad amount (0 as the library hands it) is refused by the program
// with its failure popup and never reaches the server; the rider's pickup and drop go back with the
// rider key; a stopped app ends in the disconnected popup, answered both ways (a logout closes
// it, linking nothing); and finalising while an order is being created neither
// deadlocks nor lets anything of it happen afterwards.

#include "MainWindowTests.h"

#include "EventWaits.h"
#include "FakeOrderApp.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UEnvironments.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFrameCreateOrdersMain.h"
#include "UFrameFailCreateHalvoOrder.h"
#include "UFrmAlarmMessages.h"
#include "UFrmMain.h"
#include "UFrmShowHalvoDisconnected.h"
#include "UFrmWidget.h"
#include "UGuiThreadCalls.h"
#include "UHalvoDllServices.h"
#include "ULocales.h"
#include "UOrderLists.h"
#include "UOrders.h"
#include "URelayConnectors.h"
#include "URelaySystem.h"
#include "USystemTimes.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <QDateTime>
#include <QMetaObject>
#include <QScopeGuard>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>
#include <utility>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using TAppJson = nlohmann::json;

const QString kAlarmCannotConnect = QStringLiteral("ALARMID_HALVO_APP_CANNOT_CONNECT");
constexpr const char *kPrefix = "AbCdEf123456!@#$%^xyz";
constexpr const char *kWord = "Tastewords";

std::string LibraryPassPhrase()
{
    return std::string(kPrefix) + kWord + Tasquin::GetActiveMac();
}

TAppJson Delivery(const std::string &AOrderNo, const std::string &AAmount = "18000",
                  const std::string &APhone = "050-7123-4567", int APaymentType = 1)
{
    return TFakeOrderApp::Delivery(AOrderNo, AAmount, APhone, APaymentType);
}

// The app's side of a rider key: deciphered with the environment's key and IV.
std::string DecipherRiderKey(const std::string &AHex)
{
    const QByteArray cipher = QByteArray::fromHex(QByteArray::fromStdString(AHex));
    const QByteArray key = Environment().GetValue(QStringLiteral("halvo-aes256-key")).toLatin1();
    const QByteArray iv = Environment().GetValue(QStringLiteral("halvo-aes256-iv")).toLatin1();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    std::string plain(static_cast<size_t>(cipher.size()) + 32, '\0');
    int length = 0;
    int tail = 0;
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    const bool ok =
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                           reinterpret_cast<const unsigned char *>(key.constData()),
                           reinterpret_cast<const unsigned char *>(iv.constData()))
            == 1
        && EVP_DecryptUpdate(ctx, out, &length,
                             reinterpret_cast<const unsigned char *>(cipher.constData()),
                             static_cast<int>(cipher.size()))
               == 1
        && EVP_DecryptFinal_ex(ctx, out + length, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return "(not decipherable)";
    plain.resize(static_cast<size_t>(length + tail));
    return plain;
}

class RelayLinkTest : public TMainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        TMainWindowTest::SetUpTestSuite();
        std::string pattern = (fs::temp_directory_path() / "relaylink-XXXXXX").string();
        sDir = mkdtemp(pattern.data());
        fs::create_directories(sDir / "programs/halvoOrdvane");
        std::ofstream(sDir / "programs/halvoOrdvane/HalvoOrderWin.exe") << "x";
        std::ofstream(sDir / "tasquin.json")
            << R"({"port-file":")" << (sDir / "Params.json").string()
            << R"(","read-timeout-ms":5,"pass-sleep-ms":1,"drain-read-ms":5,)"
            << R"("connect-timeout-ms":2000,"handshake-timeout-ms":20000,)"
            << R"("init-pass-prefix":")" << kPrefix << R"(","init-pass-word":")" << kWord
            << R"(","program-files-dir":")" << (sDir / "programs").string() << R"("})";
        // Read once, at the library's first export.
        setenv("TASQUIN_SETTINGS", (sDir / "tasquin.json").c_str(), 1);
        // The app's relay program runs: a process of that name.
        const fs::path program = sDir / "halvorelay.exe";
        fs::copy_file("/bin/sleep", program);
        const std::string path = program.string();
        char *arguments[] = {const_cast<char *>(path.c_str()), const_cast<char *>("3600"), nullptr};
        posix_spawn(&sRelayProgram, path.c_str(), nullptr, nullptr, arguments, environ);
    }
    static void TearDownTestSuite()
    {
        RelayConnector().Disconnect();
        if (sRelayProgram > 0) {
            kill(sRelayProgram, SIGKILL);
            waitpid(sRelayProgram, nullptr, 0);
        }
        fs::remove_all(sDir);
        TMainWindowTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        StartApp();
        // Each read of the retry clock moves it 11 seconds: two attempts within the 30.
        HalvoDllServiceHelper().SetRetryTiming([] { return 11.0 * ++sClockReads; }, 0);
    }
    void TearDown() override
    {
        // The suites after this one in the process sign in as the same user: without the relay.
        AppSettings().Default().SetUseHalvo(false);
        AppSettings().Default().SetUseWidget(false);
        RelayConnector().Disconnect();
        FApp.reset();
        TFrmWidget::FreeWidget();
        TMainWindowTest::TearDown();
    }

    // A fresh app on a port of its own, written where the library looks for it.
    void StartApp()
    {
        FApp = std::make_unique<TFakeOrderApp>(LibraryPassPhrase());
        std::ofstream(sDir / "Params.json", std::ios::trunc)
            << R"({"OrderRelaytionPort":)" << FApp->Port() << "}";
    }
    // The demo window with the relay switched on and connected.
    void StartConnected(TFrmMain &AMain)
    {
        ShowDemoWindow(AMain);
        // A user who uses the relay is connected when the store is entered; the attempt runs
        // on the connector's thread.
        if (!AppSettings().Default().UseHalvo()) {
            AppSettings().Default().SetUseHalvo(true);
            UmConnectRelayService connect;
            ASSERT_EQ(WindowMessages::Send(connect), 1);
        }
        ASSERT_TRUE(ProcessEventsUntil([] {
            return HalvoDllServiceHelper().ConnectionStatus()
                   == THalvoDllConnectionStatus::bcsConnected;
        }));
        // A connection made at once shows nothing.
        EXPECT_EQ(AMain.AlarmMessages().FindAlarm(kAlarmCannotConnect, QStringLiteral("1")),
                  nullptr);
    }
    // The AIndex-th answer to a handed-over order, the window going on meanwhile.
    TAppJson Answer(size_t AIndex)
    {
        EXPECT_TRUE(
            ProcessEventsUntil([&] { return FApp->CountOf("RC_RTN_NEW_DELIVERY") > AIndex; }));
        const auto answer = FApp->WaitFor("RC_RTN_NEW_DELIVERY", AIndex, std::chrono::seconds(0));
        return answer ? *answer : TAppJson();
    }
    size_t Creations() { return Variables("createHalvoOrder").size(); }

    inline static fs::path sDir;
    inline static pid_t sRelayProgram = 0;
    std::unique_ptr<TFakeOrderApp> FApp;
    inline static std::atomic<int> sClockReads{0};
};

TEST_F(RelayLinkTest, HandedOverDeliveryBecomesOneOrderAndItsResendNoSecond)
{
    TFrmMain main;
    StartConnected(main);
    FApp->SendData("CT_NEW_DELIVERY", Delivery("H-5001"));
    const TAppJson first = Answer(0);
    EXPECT_EQ(first["orderNo"], "H-5001");
    EXPECT_EQ(first["status"], true);
    const auto sent = Variables("createHalvoOrder");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["data"]["storeId"], kBoardStoreId);
    EXPECT_EQ(sent[0]["data"]["AOrderNo"], "H-5001");
    EXPECT_EQ(sent[0]["data"]["AAmount"], 18000);

    // The app sends it again (it never learnt the answer): the order exists, so true again.
    FApp->SendData("CT_NEW_DELIVERY", Delivery("H-5001"));
    EXPECT_EQ(Answer(1)["status"], true);
    EXPECT_EQ(Creations(), 2u);
    EXPECT_EQ(VisibleTopLevel<TFrameFailCreateHalvoOrder>(), nullptr);
    // Ids only in the log: nothing of the customer, nor the platform key.
    const std::string logs = DumpLogs();
    for (const std::string &hidden :
         {std::string("7123-4567"), std::string("세종대로"), std::string("태평로"),
          std::string("문 앞에"),
          Environment().GetValue(QStringLiteral("halvo-api-key")).toStdString()})
        EXPECT_EQ(logs.find(hidden), std::string::npos) << hidden;
}

TEST_F(RelayLinkTest, RefusedCreationAnswersFalseAndOffersAPrefilledSheet)
{
    TFrmMain main;
    StartConnected(main);
    Server->Control("fail", {{"operationName", "createHalvoOrder"}, {"status", 500}});
    const int sheetsBefore = main.NewOrders().Count();
    WhenShown<TFrameFailCreateHalvoOrder>(
        [](TFrameFailCreateHalvoOrder *APopup) { ClickOn(APopup->CancelButton()); });
    FApp->SendData("CT_NEW_DELIVERY", Delivery("H-5002", "15000", "010-1111-2222", 2));
    EXPECT_EQ(Answer(0)["status"], false);
    ASSERT_TRUE(ProcessEventsUntil([&] { return main.IsTopPage(main.CreateOrdersPage()); }));
    ASSERT_EQ(main.NewOrders().Count(), sheetsBefore + 1);
    const TOrder *sheet = main.SelectedSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetOrderAgencyOrderId(), QStringLiteral("H-5002"));
    EXPECT_EQ(sheet->GetOrdererPhone(), QStringLiteral("010-1111-2222"));
    EXPECT_EQ(sheet->GetPaymentCashPrice(), 15000);
    EXPECT_EQ(sheet->GetActualPayPrice(), 15000);
    EXPECT_EQ(sheet->GetPaymentCardPrice(), 0);
    EXPECT_EQ(sheet->GetPrepaidPrice(), 0);
    EXPECT_EQ(sheet->GetStoreOrderMemo(), QStringLiteral("문 앞에 놓아 주세요"));

    // Confirm only closes it.
    Server->Control("fail", {{"operationName", "createHalvoOrder"}, {"status", 500}});
    WhenShown<TFrameFailCreateHalvoOrder>(
        [](TFrameFailCreateHalvoOrder *APopup) { ClickOn(APopup->ConfirmButton()); });
    FApp->SendData("CT_NEW_DELIVERY", Delivery("H-5003"));
    EXPECT_EQ(Answer(1)["status"], false);
    ASSERT_TRUE(ProcessEventsUntil(
        [] { return VisibleTopLevel<TFrameFailCreateHalvoOrder>() == nullptr; }));
    EXPECT_EQ(main.NewOrders().Count(), sheetsBefore + 1);
}

TEST_F(RelayLinkTest, BadAmountOrPhoneIsRefusedBeforeTheServer)
{
    TFrmMain main;
    StartConnected(main);
    // A phone that is none: the library answers false without handing it to the program. The
    // program's own check would log its refusal on the library's thread before the answer goes:
    // the answer is awaited without running the window's loop, and the log holds none.
    FApp->SendData("CT_NEW_DELIVERY", Delivery("H-5004", "18000", "call me"));
    const auto phoneAnswer = FApp->WaitFor("RC_RTN_NEW_DELIVERY", 0, std::chrono::seconds(30));
    ASSERT_TRUE(phoneAnswer);
    EXPECT_EQ((*phoneAnswer)["status"], false);
    EXPECT_EQ((*phoneAnswer)["orderNo"], "H-5004");
    EXPECT_EQ(DumpLogs().find("HALVO_DLL_NEWORDER"), std::string::npos);

    // An amount of 0, or one with a fraction (which the library hands over as 0): the program
    // refuses it before the server, answers false and shows its failure popup.
    const char *const amounts[] = {"0", "12000.5"};
    for (size_t i = 0; i < std::size(amounts); ++i) {
        const std::string orderNo = "H-500" + std::to_string(5 + i);
        bool isShown = false;
        WhenShown<TFrameFailCreateHalvoOrder>([&](TFrameFailCreateHalvoOrder *APopup) {
            isShown = true;
            ClickOn(APopup->ConfirmButton());
        });
        FApp->SendData("CT_NEW_DELIVERY", Delivery(orderNo, amounts[i]));
        const TAppJson answer = Answer(1 + i);
        EXPECT_EQ(answer["status"], false) << orderNo;
        EXPECT_EQ(answer["orderNo"], orderNo);
        EXPECT_TRUE(ProcessEventsUntil([&] { return isShown; })) << orderNo;
        EXPECT_NE(DumpLogs().find("HALVO_DLL_NEWORDER_REFUSED"), std::string::npos) << orderNo;
    }
    EXPECT_EQ(Creations(), 0u);
}

TEST_F(RelayLinkTest, PickupAndDropGoBackWithTheRiderKey)
{
    TFrmMain main;
    StartConnected(main);
    ASSERT_TRUE(
        WaitForRooms(kBoardStoreId, {"ORDER_INFO", "STORE_INFO", "NOTICE", "CLIENT_MESSAGE"}));
    for (const char *event :
         {"DELIVERY_STATUS_PICKUP_FINISHED_UPDATE", "DELIVERY_STATUS_DROP_FINISHED_UPDATE"})
        Server->Control("socketio.emitFixture", {{"event", event},
                                                 {"data",
                                                  {{"orderAgencyId", "halvo_delivery"},
                                                   {"orderAgencyOrderId", "H-6001"},
                                                   {"driverPhone", "010-5555-6666"}}}});
    ASSERT_TRUE(ProcessEventsUntil([&] { return FApp->CountOf("RC_RIDER_STATUS") >= 2; }));
    const std::string month =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMM")).toStdString();
    const char *statuses[] = {"DS_PICKUP_COMPLETED", "DS_DELIVERY_COMPLETED"};
    for (size_t i = 0; i < 2; ++i) {
        const TAppJson status = *FApp->WaitFor("RC_RIDER_STATUS", i, std::chrono::seconds(0));
        EXPECT_EQ(status["orderNo"], "H-6001");
        EXPECT_EQ(status["deliveryStatus"], statuses[i]);
        EXPECT_EQ(DecipherRiderKey(status["riderKey"]), "010-5555-6666" + month);
        EXPECT_EQ(status["estimatedTimeOfArrival"], 0);
    }
    EXPECT_EQ(DumpLogs().find("5555-6666"), std::string::npos);
    EXPECT_EQ(DumpLogs().find(std::string(FApp->WaitFor("RC_RIDER_STATUS", 0)->at("riderKey"))),
              std::string::npos);
}

TEST_F(RelayLinkTest, StoppedAppRetriesThenAsksAndIsAnsweredBothWays)
{
    TFrmMain main;
    StartConnected(main);
    // The app stops: the link is lost and its alarm raised, the retries fail, the popup asks
    // and staff turn the link off.
    bool alarmed = false;
    WhenShown<TFrmShowHalvoDisconnected>([&](TFrmShowHalvoDisconnected *APopup) {
        alarmed = main.AlarmMessages().FindAlarm(QStringLiteral("ALARMID_HALVO_APP_CANNOT_CONNECT"),
                                                 QStringLiteral("1"))
                  == nullptr;
        ClickOn(APopup->StopButton());
    });
    FApp.reset();
    ASSERT_TRUE(ProcessEventsUntil([] { return !AppSettings().Default().UseHalvo(); }));
    // The warning alarm went when the popup came.
    EXPECT_TRUE(alarmed);
    EXPECT_EQ(HalvoDllServiceHelper().ConnectionStatus(),
              THalvoDllConnectionStatus::bcsNotConnected);
    EXPECT_EQ(main.AlarmMessages().FindAlarm(QStringLiteral("ALARMID_HALVO_APP_CANNOT_CONNECT"),
                                             QStringLiteral("1")),
              nullptr);

    // Switched on again with the app still stopped: the retries ask again, and this time the
    // app is back when staff reconnect.
    AppSettings().Default().SetUseHalvo(true);
    WhenShown<TFrmShowHalvoDisconnected>([this](TFrmShowHalvoDisconnected *APopup) {
        StartApp();
        ClickOn(APopup->ConfirmButton());
    });
    UmConnectRelayService connect;
    EXPECT_EQ(WindowMessages::Send(connect), 1);
    // Asked again while that attempt runs: refused.
    EXPECT_EQ(WindowMessages::Send(connect), 0);
    ASSERT_TRUE(ProcessEventsUntil([] {
        return HalvoDllServiceHelper().ConnectionStatus()
               == THalvoDllConnectionStatus::bcsConnected;
    }));
    EXPECT_TRUE(AppSettings().Default().UseHalvo());
    EXPECT_EQ(FApp->ConnectionCount(), 1u);
}

// The popup after the retries waits for staff, and besides its own buttons only the end of its
// session ends it: a forced logout closes it, since its answer would act in the next session.
// The next user, who does not use the relay, is not linked, and the logout turned nothing off.
TEST_F(RelayLinkTest, TheLastQuestionEndsWithItsSessionAndLinksNothing)
{
    TFrmMain main;
    StartConnected(main);
    int logins = 0;
    bool usedRelayAtLogin = false;
    main.RunLoginWindow = [&logins, &usedRelayAtLogin] {
        usedRelayAtLogin = AppSettings().Default().UseHalvo();
        // The next user does not use the relay.
        AppSettings().Default().SetUseHalvo(false);
        SignIn();
        ++logins;
        return true;
    };
    bool closedByLogout = false;
    WhenShown<TFrmShowHalvoDisconnected>([&](TFrmShowHalvoDisconnected *APopup) {
        UmLogOut logOut;
        logOut.UserId = CurrentUser()->GetUserId();
        logOut.StoreId = kBoardStoreId;
        logOut.ForceLogout = true;
        WindowMessages::Send(logOut);
        closedByLogout = ProcessEventsUntil([&] { return !APopup->isVisible(); }, 10000);
        // Always answered: the test must not hang in its modal run.
        if (!closedByLogout)
            ClickOn(APopup->ConfirmButton());
    });
    FApp.reset();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return logins == 1 && VisibleTopLevel<TFrmShowHalvoDisconnected>() == nullptr; }));
    EXPECT_TRUE(closedByLogout);
    EXPECT_TRUE(usedRelayAtLogin);
    // What the popup's end posted has been handled once this runs.
    bool handled = false;
    ASSERT_TRUE(CallLater(&main, [&handled] { handled = true; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return handled; }));
    EXPECT_EQ(main.LogoutsDone(), 1);
    EXPECT_EQ(HalvoDllServiceHelper().ConnectionStatus(),
              THalvoDllConnectionStatus::bcsNotConnected);
    EXPECT_FALSE(AppSettings().Default().UseHalvo());
}

// The popup of an order that could not be created may be answered after its session ended
// (a forced logout, the next sign-in under it): the order belongs to the store and the staff of
// that session, so no sheet of it opens in the next one.
TEST_F(RelayLinkTest, AFailedOrderAnsweredAfterItsSessionEndedOpensNoSheet)
{
    TFrmMain main;
    StartConnected(main);
    int logins = 0;
    main.RunLoginWindow = [&logins] {
        AppSettings().Default().SetUseHalvo(false);
        SignIn();
        ++logins;
        return true;
    };
    Server->Control("fail", {{"operationName", "createHalvoOrder"}, {"status", 500}});
    bool answered = false;
    bool signedInUnderIt = false;
    WhenShown<TFrameFailCreateHalvoOrder>([&](TFrameFailCreateHalvoOrder *APopup) {
        UmLogOut logOut;
        logOut.UserId = CurrentUser()->GetUserId();
        logOut.StoreId = kBoardStoreId;
        logOut.ForceLogout = true;
        WindowMessages::Send(logOut);
        // The next session has its store before the popup is answered.
        signedInUnderIt = ProcessEventsUntil(
            [&] { return logins == 1 && CurrentUser()->CurrentStore() != nullptr; });
        if (APopup->isVisible())
            ClickOn(APopup->CancelButton());
        answered = true;
    });
    FApp->SendData("CT_NEW_DELIVERY", Delivery("H-5101", "15000", "010-1111-2222", 2));
    EXPECT_EQ(Answer(0)["status"], false);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return answered && VisibleTopLevel<TFrameFailCreateHalvoOrder>() == nullptr; }));
    EXPECT_TRUE(signedInUnderIt);
    bool handled = false;
    ASSERT_TRUE(CallLater(&main, [&handled] { handled = true; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return handled; }));
    EXPECT_EQ(main.LogoutsDone(), 1);
    for (int i = 0; i < main.NewOrders().Count(); ++i)
        EXPECT_NE(main.NewOrders()[i]->GetOrderAgencyOrderId(), QStringLiteral("H-5101"));
    EXPECT_FALSE(main.IsTopPage(main.CreateOrdersPage()));
}

// A lost link raises its warning alarm and the widget's message while the retries run: the
// retries wait at their first look at the clock until both were seen.
TEST_F(RelayLinkTest, ALostLinkRaisesItsAlarmAndTheWidgetsMessage)
{
    AppSettings().Default().SetUseWidget(true);
    AppSettings().Default().SetAlwaysWidget(false);
    TFrmMain main;
    StartConnected(main);
    // The program in the background: the widget shows its messages.
    QWidget other;
    ASSERT_TRUE(ToBackground(main, other));
    TFrmWidget *widget = TFrmWidget::Instance();
    ASSERT_TRUE(widget->isVisible());
    const int widgetMessages = widget->AlarmMessages().Count();
    std::promise<void> release;
    const auto releaseRetries = qScopeGuard([&] { release.set_value(); });
    HalvoDllServiceHelper().SetRetryTiming(
        [held = release.get_future().share()] {
            held.wait();
            return 11.0 * ++sClockReads;
        },
        0);
    FApp.reset();
    ASSERT_TRUE(ProcessEventsUntil([&] {
        return main.AlarmMessages().FindAlarm(kAlarmCannotConnect, QStringLiteral("1")) != nullptr;
    }));
    const TFrmAlarmMessage *alarm =
        main.AlarmMessages().FindAlarm(kAlarmCannotConnect, QStringLiteral("1"));
    EXPECT_EQ(alarm->AlarmType(), TAlarmType::atWarning);
    EXPECT_EQ(alarm->ActionMessage(), UmShowManageStores::Id);
    EXPECT_EQ(alarm->Title()->Text(),
              LocaleText(QStringLiteral("messages.halvoDllConnection.titleHalvoDllDisconnected")));
    ASSERT_EQ(widget->AlarmMessages().Count(), widgetMessages + 1);
    EXPECT_EQ(widget->AlarmMessages().Item(0)->Message().MessageType,
              TWidgetMessageType::wmtDisconnectHalvo);
    EXPECT_EQ(HalvoDllServiceHelper().ConnectionStatus(),
              THalvoDllConnectionStatus::bcsTryConnecting);
}

TEST_F(RelayLinkTest, FinalisingWhileAnOrderIsCreatedNeitherDeadlocksNorActsAfterwards)
{
    TFrmMain main;
    StartConnected(main);
    // The creation is held on the stand-in, then refused.
    Server->Control("delay", {{"operationName", "createHalvoOrder"}, {"hold", true}});
    Server->Control("fail", {{"operationName", "createHalvoOrder"}, {"status", 500}});
    FApp->SendData("CT_NEW_DELIVERY", Delivery("H-7001"));
    ASSERT_TRUE(ProcessEventsUntil([] { return Server->Control("held")["held"] == 1; }));
    // The logout's and the close's step: it waits for the creation, which the stand-in lets
    // go once the finalising has begun.
    std::thread releaser([] {
        while (THalvoDllService::Instance().Initialized())
            std::this_thread::yield();
        Server->Control("release");
    });
    RelayConnector().Disconnect();
    releaser.join();
    // The answer was written before the link closed; nothing of it reaches the window. The app
    // reads on its own thread, so the answer is waited for rather than expected already read.
    const auto answer = FApp->WaitFor("RC_RTN_NEW_DELIVERY", 0, std::chrono::seconds(30));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["status"], false);
    QCoreApplication::processEvents();
    EXPECT_EQ(VisibleTopLevel<TFrameFailCreateHalvoOrder>(), nullptr);
    EXPECT_EQ(HalvoDllServiceHelper().ConnectionStatus(),
              THalvoDllConnectionStatus::bcsNotConnected);
    // Nothing more is handed over.
    FApp->SendData("CT_NEW_DELIVERY", Delivery("H-7002"));
    EXPECT_TRUE(FApp->WaitForConnectionClosed());
    EXPECT_EQ(Creations(), 1u);
}

// A logout while a handed-over order is being created: the window answers while the creation
// still runs (the logout finalises the library, which waits for the creation, off the window's
// thread), and nothing of the order reaches the window once the creation ends.
TEST_F(RelayLinkTest, ALogoutWhileARelayOrderIsCreatedLeavesTheWindowAnswering)
{
    std::promise<void> release;
    bool released = false;
    std::atomic<bool> creating{false};
    HalvoDllServiceHelper().SetOrderCreation(
        [&creating, answer = release.get_future().share()](const THalvoOrderContext &,
                                                           const THalvoNewOrder &, double &) {
            creating = true;
            // Should the logout wait for the creation, it ends after a while: the test then
            // fails rather than hangs.
            answer.wait_for(std::chrono::seconds(30));
            creating = false;
            return false;
        });
    const auto restore = qScopeGuard([&] {
        if (!std::exchange(released, true))
            release.set_value();
        HalvoDllServiceHelper().SetOrderCreation({});
    });
    TFrmMain main;
    StartConnected(main);
    int logins = 0;
    main.RunLoginWindow = [&logins] {
        AppSettings().Default().SetUseHalvo(false);
        SignIn();
        ++logins;
        return true;
    };
    FApp->SendData("CT_NEW_DELIVERY", Delivery("H-7101"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return creating.load(); }));
    // Once the logout is finalising the library, the window is asked to answer.
    bool answered = false;
    bool answeredWhileCreating = false;
    std::thread asker([&] {
        while (THalvoDllService::Instance().Initialized())
            std::this_thread::yield();
        QMetaObject::invokeMethod(
            &main,
            [&] {
                answeredWhileCreating = creating.load();
                answered = true;
            },
            Qt::QueuedConnection);
    });
    const auto endAsker = qScopeGuard([&asker] { asker.join(); });
    UmLogOut logOut;
    logOut.UserId = CurrentUser()->GetUserId();
    logOut.StoreId = kBoardStoreId;
    logOut.ForceLogout = true;
    WindowMessages::Send(logOut);
    ASSERT_TRUE(ProcessEventsUntil([&] { return answered && logins == 1; })) << DumpLogs();
    EXPECT_TRUE(answeredWhileCreating) << "the window waited for the relay order's creation";
    EXPECT_EQ(HalvoDllServiceHelper().ConnectionStatus(),
              THalvoDllConnectionStatus::bcsNotConnected);

    released = true;
    release.set_value();
    const auto answer = FApp->WaitFor("RC_RTN_NEW_DELIVERY", 0, std::chrono::seconds(30));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ((*answer)["status"], false);
    EXPECT_TRUE(FApp->WaitForConnectionClosed());
    bool handled = false;
    ASSERT_TRUE(CallLater(&main, [&handled] { handled = true; }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return handled; }));
    EXPECT_EQ(VisibleTopLevel<TFrameFailCreateHalvoOrder>(), nullptr);
}

} // namespace
