// The relay platform's page in the signed-in main window, the program loading the real
// libtasquin.so against the fake order app: the switch off leaves every check pending; switched
// on (the store's link made first where it lacks one) the checks follow the app as it is
// installed, started and answers; switched off again the link to the app ends.

#include "MainWindowTests.h"
#include "StoreTestLinks.h"

#include "EventWaits.h"
#include "FakeOrderApp.h"
#include "WindowTests.h"

#include "UAppSettings.h"
#include "UFendixLabels.h"
#include "UFendixToggleSwitches.h"
#include "UFrameManageHalvoDllOrderAgencyStores.h"
#include "UFrameManageStoreIntegrations.h"
#include "UFrameManageStoreIntegrationsTab.h"
#include "UFrameManageStores.h"
#include "UFrmMain.h"
#include "UHalvoDllServices.h"
#include "UManageStoreRules.h"
#include "URelayConnectors.h"
#include "URelaySystem.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Integrations::TCheckState;

constexpr const char *kRelayPrefix = "AbCdEf123456!@#$%^xyz";
constexpr const char *kRelayWord = "Tastewords";

class RelayPage : public TMainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        TMainWindowTest::SetUpTestSuite();
        std::string pattern = (fs::temp_directory_path() / "relaypage-XXXXXX").string();
        sDir = mkdtemp(pattern.data());
        fs::create_directories(sDir / "programs");
        std::ofstream(sDir / "tasquin.json")
            << R"({"port-file":")" << (sDir / "Params.json").string()
            << R"(","read-timeout-ms":5,"pass-sleep-ms":1,"drain-read-ms":5,)"
            << R"("connect-timeout-ms":2000,"handshake-timeout-ms":20000,)"
            << R"("init-pass-prefix":")" << kRelayPrefix << R"(","init-pass-word":")" << kRelayWord
            << R"(","program-files-dir":")" << (sDir / "programs").string() << R"("})";
        // Read once, at the library's first export in this process.
        setenv("TASQUIN_SETTINGS", (sDir / "tasquin.json").c_str(), 1);
        // No app listens yet.
        std::ofstream(sDir / "Params.json") << R"({"OrderRelaytionPort":1})";
    }
    static void TearDownTestSuite()
    {
        RelayConnector().Disconnect();
        fs::remove_all(sDir);
        TMainWindowTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        // The retry clock stands still: the retries go on, each a few milliseconds apart,
        // until the app answers or the relay is switched off.
        HalvoDllServiceHelper().SetRetryTiming([] { return 0.0; }, 20);
    }
    void TearDown() override
    {
        AppSettings().Default().SetUseHalvo(false);
        AppSettings().Default().SaveSettingFile();
        RelayConnector().Disconnect();
        StopRelayProgram();
        TMainWindowTest::TearDown();
    }
    void StartRelayProgram()
    {
        const fs::path program = sDir / "halvorelay.exe";
        if (!fs::exists(program))
            fs::copy_file("/bin/sleep", program);
        const std::string path = program.string();
        char *arguments[] = {const_cast<char *>(path.c_str()), const_cast<char *>("3600"), nullptr};
        ASSERT_EQ(posix_spawn(&FRelayProgram, path.c_str(), nullptr, nullptr, arguments, environ),
                  0);
    }
    void StopRelayProgram()
    {
        if (FRelayProgram > 0) {
            kill(FRelayProgram, SIGKILL);
            waitpid(FRelayProgram, nullptr, 0);
            FRelayProgram = 0;
        }
    }
    // Shows the window, enters the store linked to the platform and opens the relay's page of
    // its integrations tab; null when a step fails.
    TFrameManageHalvoDllOrderAgencyStores *OpenRelayPage(TFrmMain &AMain)
    {
        ShowDemoWindow(AMain);
        UmChangeCurrentStore change;
        static_cast<TCurrentStoreParams &>(change) = StoreReentryParams(104);
        WindowMessages::Send(change);
        if (!ProcessEventsUntil([] { return CurrentUser()->CurrentStoreId() == 104; }))
            return nullptr;
        UmShowManageStores open;
        open.MainContentIdentifier = 1;
        if (WindowMessages::Send(open) != 1)
            return nullptr;
        auto *tab = dynamic_cast<TFrameManageStoreIntegrationsTab *>(
            AMain.ManageStoresPage()->SubPage(ManageStores::TStoreTab::stIntegrations));
        TFrameManageStoreIntegrations *integrations = tab->Page();
        if (!ProcessEventsUntil([&] { return !integrations->VisibleItems().isEmpty(); }))
            return nullptr;
        integrations->ShowOrderAgencyIntegration(QStringLiteral("halvo_delivery"));
        TFrameManageHalvoDllOrderAgencyStores *page = integrations->RelayFrame();
        return page->isVisible() ? page : nullptr;
    }
    static std::vector<TCheckState> States(TFrameManageHalvoDllOrderAgencyStores *APage)
    {
        return {APage->InstalledRow().State, APage->RunningRow().State,
                APage->ConnectedRow().State};
    }

    inline static fs::path sDir;
    pid_t FRelayProgram = 0;
};

TEST_F(RelayPage, TheChecksFollowTheAppAndTheSwitchTurnsTheRelayOnAndOff)
{
    using C = TCheckState;
    const TScopedProgramKitHost host([] { return QStringLiteral("default"); });
    // The store has no relay link yet: switching on makes it first.
    LinkBrisdeckStore(*Server);
    Server->Control("seed", {{"orderAgencyStores", nlohmann::ordered_json::array()}});
    TFrmMain main;
    TFrameManageHalvoDllOrderAgencyStores *page = OpenRelayPage(main);
    ASSERT_NE(page, nullptr) << DumpLogs();
    EXPECT_FALSE(page->Toggle()->Checked());
    EXPECT_EQ(States(page), (std::vector<C>{C::csPending, C::csPending, C::csPending}));
    EXPECT_EQ(page->InstalledRow().Status->Text(), QStringLiteral("확인 필요"));

    // On: the link is made, then the app is looked for: not installed.
    ClickOn(page->Toggle());
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->InstalledRow().State == C::csBad; }))
        << DumpLogs();
    EXPECT_TRUE(AppSettings().Default().UseHalvo());
    ASSERT_EQ(Variables("createOrderAgencyHalvoDeliveryMapping").size(), 1u);
    EXPECT_EQ(States(page), (std::vector<C>{C::csBad, C::csPending, C::csPending}));
    EXPECT_EQ(page->InstalledRow().Status->Text(),
              QStringLiteral("할보 주문 프로그램을 설치해 주세요."));
    EXPECT_TRUE(page->InstalledRow().ErrorIcon->isVisible());
    EXPECT_EQ(page->InstalledRow().Status->CurrentTextColor(),
              StyleTextColor("labels-captions-regular-red"));

    // Installed, not running.
    fs::create_directories(sDir / "programs/halvoOrdvane");
    std::ofstream(sDir / "programs/halvoOrdvane/HalvoOrderWin.exe") << "x";
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->RunningRow().State == C::csBad; }));
    EXPECT_EQ(page->InstalledRow().State, C::csGood);
    EXPECT_EQ(page->InstalledRow().Status->CurrentTextColor(),
              StyleTextColor("labels-captions-regular-green"));

    // Running, but the app does not answer: the relay keeps trying.
    StartRelayProgram();
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ConnectedRow().State == C::csBad; }));
    EXPECT_EQ(page->RunningRow().State, C::csGood);
    EXPECT_TRUE(page->ConnectedRow().Status->Text().contains(QStringLiteral("1600-1111")));

    // The app answers: connected.
    TFakeOrderApp app(std::string(kRelayPrefix) + kRelayWord + Tasquin::GetActiveMac());
    std::ofstream(sDir / "Params.json", std::ios::trunc)
        << R"({"OrderRelaytionPort":)" << app.Port() << "}";
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ConnectedRow().State == C::csGood; }))
        << DumpLogs();
    EXPECT_EQ(States(page), (std::vector<C>{C::csGood, C::csGood, C::csGood}));
    EXPECT_EQ(ShownToast(), QStringLiteral("할보 주문 프로그램과 연결했어요."));

    // Off: disconnected, the setting off, the checks pending again.
    ClickOn(page->Toggle());
    EXPECT_EQ(HalvoDllServiceHelper().ConnectionStatus(),
              THalvoDllConnectionStatus::bcsNotConnected);
    EXPECT_FALSE(AppSettings().Default().UseHalvo());
    EXPECT_EQ(States(page), (std::vector<C>{C::csPending, C::csPending, C::csPending}));
    EXPECT_EQ(ShownToast(), QStringLiteral("할보 주문 프로그램과의 연결을 끊었어요."));
    EXPECT_TRUE(app.WaitForConnectionClosed());

    // On again: the store's link exists now, only the relay connects.
    ClickOn(page->Toggle());
    ASSERT_TRUE(ProcessEventsUntil([&] { return page->ConnectedRow().State == C::csGood; }))
        << DumpLogs();
    EXPECT_EQ(Variables("createOrderAgencyHalvoDeliveryMapping").size(), 1u);
    ClickOn(page->Toggle());
    EXPECT_FALSE(AppSettings().Default().UseHalvo());
}

// Switched off while the store's link is still being made: the link made afterwards is kept, so
// switching on again asks for no second one, but the relay stays off as staff left it.
TEST_F(RelayPage, SwitchedOffWhileTheLinkIsMadeTheRelayStaysOff)
{
    const TScopedProgramKitHost host([] { return QStringLiteral("default"); });
    LinkBrisdeckStore(*Server);
    Server->Control("seed", {{"orderAgencyStores", nlohmann::ordered_json::array()}});
    TFrmMain main;
    TFrameManageHalvoDllOrderAgencyStores *page = OpenRelayPage(main);
    ASSERT_NE(page, nullptr) << DumpLogs();

    Server->Control("delay",
                    {{"operationName", "createOrderAgencyHalvoDeliveryMapping"}, {"hold", true}});
    ClickOn(page->Toggle());
    ASSERT_TRUE(ProcessEventsUntil([&] { return Server->Control("held")["held"] == 1; }, 10000));
    ClickOn(page->Toggle());
    EXPECT_FALSE(page->Toggle()->Checked());
    Server->Control("release");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !page->MakingLink(); }, 10000)) << DumpLogs();
    EXPECT_FALSE(AppSettings().Default().UseHalvo());
    EXPECT_FALSE(page->Toggle()->Checked());
    EXPECT_EQ(HalvoDllServiceHelper().ConnectionStatus(),
              THalvoDllConnectionStatus::bcsNotConnected);

    // On again: the link exists, only the relay is switched on.
    ClickOn(page->Toggle());
    EXPECT_TRUE(AppSettings().Default().UseHalvo());
    EXPECT_FALSE(page->MakingLink());
    EXPECT_EQ(Variables("createOrderAgencyHalvoDeliveryMapping").size(), 1u);
}

} // namespace
