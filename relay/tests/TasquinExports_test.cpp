// The C exports of libtasquin.so, end to end against the fake app. The library reads its
// settings from the file that TASQUIN_SETTINGS names: at the first export called, and again
// before each installation check and each connect.

#include "Tasquin.h"
#include "URelaySystem.h"
#include "support/FakeOrderApp.h"
#include "support/RelayTestSupport.h"

#include <gtest/gtest.h>

#include <openssl/crypto.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace RelayTest;
namespace fs = std::filesystem;

namespace {

std::string LibraryPassPhrase()
{
    return std::string(kPrefix) + kWord + Tasquin::GetActiveMac();
}

class TasquinExports : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (fs::temp_directory_path() / "tasquin-XXXXXX").string();
        sDir = mkdtemp(pattern.data());
        sApp = std::make_unique<TFakeOrderApp>(LibraryPassPhrase());
        std::ofstream(sDir / "Params.json") << R"({"OrderRelaytionPort":)" << sApp->Port() << "}";
        std::ofstream(sDir / "tasquin.json")
            << R"({"port-file":")" << (sDir / "Params.json").string()
            << R"(","read-timeout-ms":5,"pass-sleep-ms":1,"drain-read-ms":5,)"
            << R"("init-pass-prefix":")" << kPrefix << R"(","init-pass-word":")" << kWord
            << R"(","program-files-dir":")" << (sDir / "none").string() << R"("})";
        setenv("TASQUIN_SETTINGS", (sDir / "tasquin.json").c_str(), 1);
    }
    static void TearDownTestSuite()
    {
        FinalizeService();
        sApp.reset();
        fs::remove_all(sDir);
    }
    void TearDown() override { EXPECT_EQ(FinalizeService(), 0); }

    static inline fs::path sDir;
    static inline std::unique_ptr<TFakeOrderApp> sApp;
    TCallbackRecorder FRecorder;
};

bool RegisterRecorder()
{
    const bool delivery = RegisterNewDeliveryFunction(&TCallbackRecorder::OnNewDelivery);
    const bool status = RegisterStatusChangedFunction(&TCallbackRecorder::OnStatusChanged);
    const bool disconnect = RegisterDisconnectedFunction(&TCallbackRecorder::OnDisconnected);
    return delivery && status && disconnect;
}

TEST_F(TasquinExports, HostsRoadThroughTheExports)
{
    if (Tasquin::GetActiveMac().empty())
        GTEST_SKIP() << "no adapter address: the pass phrase would differ from the app's";
    EXPECT_FALSE(IsHalvoInstalled());
    // The order of calls of the program: finalise, register, initialise.
    EXPECT_EQ(FinalizeService(), 0);
    ASSERT_TRUE(RegisterRecorder());
    EXPECT_FALSE(RegisterStatusChangedFunction(&TCallbackRecorder::OnStatusChanged));
    EXPECT_FALSE(UpdateDeliveryStatus(u"B-1", 7, u"k", u"n", 0));
    ASSERT_EQ(InitializeService(u"platform-key"), 0);

    sApp->SendData("CT_NEW_DELIVERY", {{"orderNo", "B-40"},
                                       {"phoneNo", "01012345678"},
                                       {"amount", 9000},
                                       {"addressDetail", "2층"}});
    ASSERT_TRUE(FRecorder.WaitForDeliveries(1));
    EXPECT_EQ(FRecorder.Deliveries()[0].AddressDetail, "2층");
    EXPECT_EQ(FRecorder.Deliveries()[0].Quantity, 1);
    const auto reply = sApp->WaitFor("RC_RTN_NEW_DELIVERY");
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)["status"], true);

    EXPECT_TRUE(UpdateDeliveryStatus(u"B-40", 2, u"ab", u"\uAE40", 0));
    const auto status = sApp->WaitFor("RC_RIDER_STATUS");
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["riderName"], "김");
    EXPECT_EQ((*status)["deliveryStatus"], "DS_DELIVERY_COMPLETED");
    EXPECT_TRUE(SetDeliveryCompleted(u"B-40"));
    ASSERT_TRUE(sApp->WaitFor("RC_SET_ORDER_COMPLETED"));

    EXPECT_EQ(FinalizeService(), 0);
    EXPECT_FALSE(SetDeliveryCompleted(u"B-40"));
    EXPECT_TRUE(RegisterStatusChangedFunction(&TCallbackRecorder::OnStatusChanged));
}

TEST_F(TasquinExports, NullTextsAreEmptyTexts)
{
    if (Tasquin::GetActiveMac().empty())
        GTEST_SKIP() << "no adapter address: the pass phrase would differ from the app's";
    EXPECT_FALSE(SetDeliveryCompleted(nullptr));
    const size_t inits = sApp->CountOf("RC_INIT_RELAY");
    ASSERT_EQ(InitializeService(nullptr), 0);
    const auto init = sApp->WaitFor("RC_INIT_RELAY", inits);
    ASSERT_TRUE(init);
    EXPECT_EQ((*init)["key"], "");
    const size_t statuses = sApp->CountOf("RC_RIDER_STATUS");
    EXPECT_TRUE(UpdateDeliveryStatus(nullptr, 0, nullptr, nullptr, 0));
    const auto status = sApp->WaitFor("RC_RIDER_STATUS", statuses);
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["orderNo"], "");
    EXPECT_EQ((*status)["riderName"], "");
}

// The threads of the child process below before the library's first link.
size_t gThreadsBeforeLink = 0;

// Runs in the child process of the test below, inside libcrypto's exit clean-up: a thread of the
// library still alive there is one that may call into a cleaned-up libcrypto. Ends the process
// at once either way (what runs after it is of no interest here).
void CheckNoLibraryThreadAtCryptoCleanUp()
{
    const size_t threads = ProcessThreadCount();
    if (threads > gThreadsBeforeLink) {
        std::fprintf(stderr, "%zu threads at libcrypto's clean-up, %zu before the link\n", threads,
                     gThreadsBeforeLink);
        _exit(3);
    }
    _exit(0);
}

// A host that links up, gets deliveries and ends its process without FinalizeService. In the
// child process only: the library object is created before libcrypto is first used, as when a
// host asks IsHalvoInstalled first.
[[noreturn]] void HostExitingWhileLinked()
{
    std::string pattern = (fs::temp_directory_path() / "tasquin-exit-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    std::ofstream(dir / "tasquin.json")
        << R"({"port-file":")" << (dir / "Params.json").string()
        << R"(","read-timeout-ms":5,"pass-sleep-ms":1,"drain-read-ms":5,)"
        << R"("init-pass-prefix":")" << kPrefix << R"(","init-pass-word":")" << kWord << R"("})";
    setenv("TASQUIN_SETTINGS", (dir / "tasquin.json").c_str(), 1);
    if (!RegisterNewDeliveryFunction(&TCallbackRecorder::OnNewDelivery))
        _exit(4);
    // Left running: the process ends under it.
    static TFakeOrderApp *app = new TFakeOrderApp(LibraryPassPhrase());
    static TCallbackRecorder *recorder = new TCallbackRecorder();
    std::ofstream(dir / "Params.json") << R"({"OrderRelaytionPort":)" << app->Port() << "}";
    gThreadsBeforeLink = ProcessThreadCount();
    if (InitializeService(u"platform-key") != 0)
        _exit(5);
    for (int i = 0; i < 5; ++i)
        app->SendData(
            "CT_NEW_DELIVERY",
            {{"orderNo", "E-" + std::to_string(i)}, {"phoneNo", "01012345678"}, {"amount", 9000}});
    if (!app->WaitFor("RC_RTN_NEW_DELIVERY", 4) || !recorder->WaitForDeliveries(5))
        _exit(6);
    fs::remove_all(dir);
    OPENSSL_atexit(&CheckNoLibraryThreadAtCryptoCleanUp);
    std::exit(0);
}

TEST(TasquinExit, ProcessEndingWithoutFinalisingStopsTheLibraryBeforeLibcrypto)
{
    if (Tasquin::GetActiveMac().empty())
        GTEST_SKIP() << "no adapter address: the pass phrase would differ from the app's";
    // A fresh process (not a copy of this one), whose first export creates the library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(HostExitingWhileLinked(), testing::ExitedWithCode(0), "");
}

// In the child process of the test below: a host that starts and tries to link before the order
// app is installed (no settings file yet), then the app is installed and set up while the host
// runs, and the host tries again as its retry would.
[[noreturn]] void HostStartingBeforeTheApp()
{
    std::string pattern = (fs::temp_directory_path() / "tasquin-late-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    const auto fail = [&dir](int ACode, const char *AWhat) {
        std::fprintf(stderr, "%s\n", AWhat);
        fs::remove_all(dir);
        _exit(ACode);
    };
    // No default port file either: the first attempt goes to the built-in port.
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("TASQUIN_SETTINGS", (dir / "tasquin.json").c_str(), 1);
    TCallbackRecorder recorder;
    if (IsHalvoInstalled())
        fail(3, "installed before the app was");
    if (FinalizeService() != 0 || !RegisterRecorder())
        fail(4, "first registration refused");
    if (InitializeService(u"platform-key") == 0)
        fail(5, "linked before the app was set up");

    // The app is installed and started: its program file, its port file and the library's
    // settings file naming them and its secrets.
    TFakeOrderApp app(LibraryPassPhrase());
    fs::create_directories(dir / "programs/halvoOrdvane");
    std::ofstream(dir / "programs/halvoOrdvane/HalvoOrderWin.exe") << "x";
    std::ofstream(dir / "Params.json") << R"({"OrderRelaytionPort":)" << app.Port() << "}";
    std::ofstream(dir / "tasquin.json")
        << R"({"port-file":")" << (dir / "Params.json").string() << R"(","init-pass-prefix":")"
        << kPrefix << R"(","init-pass-word":")" << kWord << R"(","program-files-dir":")"
        << (dir / "programs").string() << R"("})";

    // Both are asked, so that a failure names each that missed the app.
    const bool installed = IsHalvoInstalled();
    if (FinalizeService() != 0 || !RegisterRecorder())
        fail(6, "second registration refused");
    const int32_t linked = InitializeService(u"platform-key");
    if (!installed || linked != 0) {
        std::fprintf(stderr, "installed: %d, next attempt: %d\n", installed ? 1 : 0,
                     static_cast<int>(linked));
        fail(7, "the app set up while the host ran was missed");
    }
    app.SendData("CT_NEW_DELIVERY",
                 {{"orderNo", "L-1"}, {"phoneNo", "01012345678"}, {"amount", 9000}});
    if (!recorder.WaitForDeliveries(1) || !app.WaitFor("RC_RTN_NEW_DELIVERY"))
        fail(8, "no delivery over the new link");
    FinalizeService();
    fs::remove_all(dir);
    _exit(0);
}

TEST(TasquinLateApp, AppSetUpWhileTheHostRunsIsFoundAndLinkedOnTheNextAttempt)
{
    if (Tasquin::GetActiveMac().empty())
        GTEST_SKIP() << "no adapter address: the pass phrase would differ from the app's";
    // A fresh process, whose first export creates the library before the app exists.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(HostStartingBeforeTheApp(), testing::ExitedWithCode(0), "");
}

} // namespace
