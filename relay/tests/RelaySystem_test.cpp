#include "URelaySettings.h"
#include "URelaySocket.h"
#include "URelaySystem.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace Tasquin;
namespace fs = std::filesystem;

extern char **environ;

namespace {

class TTempDir final
{
public:
    TTempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "relay-XXXXXX").string();
        FPath = mkdtemp(pattern.data());
    }
    ~TTempDir() { fs::remove_all(FPath); }
    [[nodiscard]] const fs::path &Path() const { return FPath; }
    void Write(const fs::path &ARelative, const std::string &AText) const
    {
        fs::create_directories((FPath / ARelative).parent_path());
        std::ofstream(FPath / ARelative) << AText;
    }

private:
    fs::path FPath;
};

} // namespace

TEST(RelaySettings, FileOverlaysTheDefaultsAndKeepsTheBuiltInSecrets)
{
    const TRelaySettings defaults = DefaultRelaySettings();
    EXPECT_EQ(defaults.InitPassPrefix.size(), 21u);
    EXPECT_EQ(defaults.InitPassWord.size(), 10u);
    EXPECT_EQ(defaults.DefaultPort, 8020);
    EXPECT_FALSE(defaults.Debug);

    const TRelaySettings read = ReadRelaySettings(
        R"({"handshake-timeout-ms":1500,"init-pass-word":"Otherwords","debug":true,)"
        R"("default-port":70000,"read-timeout-ms":-5,"max-line-bytes":"big"})");
    EXPECT_EQ(read.HandshakeTimeoutMs, 1500);
    EXPECT_EQ(read.InitPassWord, "Otherwords");
    EXPECT_EQ(read.InitPassPrefix, defaults.InitPassPrefix);
    EXPECT_TRUE(read.Debug);
    // Values of the wrong type or range are ignored.
    EXPECT_EQ(read.DefaultPort, 8020);
    EXPECT_EQ(read.ReadTimeoutMs, 100);
    EXPECT_EQ(read.MaxLineBytes, defaults.MaxLineBytes);
    EXPECT_EQ(ReadRelaySettings("not json").HandshakeTimeoutMs, defaults.HandshakeTimeoutMs);
}

TEST(RelaySettings, RelayPortFromTheAppsValueFile)
{
    const TTempDir dir;
    const auto file = (dir.Path() / "Params.json").string();
    EXPECT_EQ(ReadRelayPort(file, 8020), 8020); // no file
    const std::pair<const char *, uint16_t> cases[] = {{R"({"OrderRelaytionPort":9123})", 9123},
                                                       {R"({"OrderRelaytionPort":"9123"})", 8020},
                                                       {R"({"OrderRelaytionPort":0})", 8020},
                                                       {R"({"OrderRelaytionPort":65536})", 8020},
                                                       {R"({"Other":1})", 8020},
                                                       {"garbage", 8020}};
    for (const auto &[text, port] : cases) {
        dir.Write("Params.json", text);
        EXPECT_EQ(ReadRelayPort(file, 8020), port) << text;
    }
    EXPECT_EQ(ReadRelayPort("", 8020), 8020);
}

TEST(RelaySocket, OwnerOfThePeersSocketFromTheTable)
{
    // The app listens on 127.0.0.1:8020 (0x1F54); we are 127.0.0.1:34500 (0x86C4).
    const std::string table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
        "timeout inode\n"
        "   0: 0100007F:1F54 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001 "
        "0 1 1\n"
        "   1: 0100007F:86C4 0100007F:1F54 01 00000000:00000000 00:00000000 00000000  1000 "
        "0 2 1\n"
        "   2: 0100007F:1F54 0100007F:86C4 01 00000000:00000000 00:00000000 00000000  1002 "
        "0 3 1\n";
    const uint32_t loopback = 0x7F000001;
    EXPECT_EQ(FindSocketOwner(table, loopback, 8020, loopback, 34500), 1002u);
    EXPECT_FALSE(FindSocketOwner(table, loopback, 8020, loopback, 34501).has_value());
    EXPECT_FALSE(FindSocketOwner("heading only\n", loopback, 8020, loopback, 34500));
}

TEST(RelaySystem, ProcessNamesMatchIgnoringCase)
{
    const struct
    {
        const char *Text;
        bool Matches;
    } cases[] = {
        {"HalvoOrderWin.exe", true},
        {"/opt/halvoOrdvane/HALVOORDERWIN.EXE", true},
        {"C:\\Program Files (x86)\\halvoOrdvane\\halvoorderwin.exe", true},
        {"/usr/bin/HalvoOrderWin.exe.bak", false},
        {"/usr/bin/xHalvoOrderWin.exe", false},
        {"", false},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(ProcessTextNames(testCase.Text, kAppExeName), testCase.Matches) << testCase.Text;
}

TEST(RelaySystem, InstalledUnderTheProgramFolderOrTheRelayFolderOfItsRoot)
{
    const TTempDir dir;
    const std::string programFiles = (dir.Path() / "Program Files").string();
    EXPECT_FALSE(IsAppInstalledUnder(programFiles));
    EXPECT_FALSE(IsAppInstalledUnder(""));
    dir.Write("Program Files/halvoOrdvane/HalvoOrderWin.exe", "x");
    EXPECT_TRUE(IsAppInstalledUnder(programFiles));
    // The relay program is looked for at the root of the folder's path only.
    const TTempDir other;
    other.Write("HalvoRelay/halvorelay.exe", "x");
    EXPECT_FALSE(IsAppInstalledUnder((other.Path() / "Program Files").string()));
}

TEST(RelaySystem, RunningRelayProgramIsFound)
{
    const TTempDir dir;
    const fs::path program = dir.Path() / "HALVORELAY.EXE";
    fs::copy_file("/bin/sleep", program);
    const std::string path = program.string();
    char *arguments[] = {const_cast<char *>(path.c_str()), const_cast<char *>("30"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ), 0);
    const bool running = IsAppRunning();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(running);
}

TEST(RelaySystem, ActiveMacHasTheAppsForm)
{
    const std::string mac = GetActiveMac();
    if (mac.empty())
        GTEST_SKIP() << "no adapter with an IPv4 address besides the loopback";
    ASSERT_EQ(mac.size(), 17u);
    for (size_t i = 0; i < mac.size(); ++i) {
        if (i % 3 == 2)
            EXPECT_EQ(mac[i], ':');
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(mac[i]))
                        && !std::islower(static_cast<unsigned char>(mac[i])));
    }
}
