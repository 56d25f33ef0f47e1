/*
 * Checks the parts that depend on the machine: settings and port files, the owner of a socket's
 * other end, the search for the app's files and processes, and the network adapter's address.
 * Where a function takes its source as an argument, such as a table's text or a process folder,
 * the tests hand it made-up data. The others run against real things: a listening socket, a
 * spawned child, the adapters present. Files live in a TTempDir that goes away with its test, and
 * a test skips itself when the machine lacks what it needs.
 */
#include "URelaySettings.h"
#include "URelaySocket.h"
#include "URelaySystem.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace Tasquin;
namespace fs = std::filesystem;

// POSIX leaves this declaration to the program; posix_spawn below hands it to the child as its
// environment.
extern char **environ;

namespace {

// Owns a newly made folder for as long as the object lives and removes it with all its contents at
// the end of the scope, also when an ASSERT leaves the test early.
class TTempDir final
{
public:
    TTempDir()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string and not
        // a literal. The path is copied into FPath before the string goes out of scope.
        std::string pattern = (fs::temp_directory_path() / "relay-XXXXXX").string();
        FPath = mkdtemp(pattern.data());
    }
    ~TTempDir() { fs::remove_all(FPath); }
    [[nodiscard]] const fs::path &Path() const { return FPath; }
    void Write(const fs::path &ARelative, const std::string &AText) const
    {
        fs::create_directories((FPath / ARelative).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before the next call reads it. An existing file is replaced.
        std::ofstream(FPath / ARelative) << AText;
    }

private:
    fs::path FPath;
};

TEST(RelaySettings, FileOverlaysTheDefaultsAndKeepsTheBuiltInSecrets)
{
    const TRelaySettings defaults = DefaultRelaySettings();
    // The built-in secrets are checked by their length alone.
    EXPECT_EQ(defaults.InitPassPrefix.size(), 21u);
    EXPECT_EQ(defaults.InitPassWord.size(), 10u);
    EXPECT_EQ(defaults.DefaultPort, 8020);
    EXPECT_FALSE(defaults.Debug);

    // Good and bad values stand in one text to show that a bad one spoils only itself. The port
    // 70000 does not fit in 16 bits: cut down without a check it would become 4464 instead of
    // leaving 8020 in place.
    const TRelaySettings read = ReadRelaySettings(
        R"({"handshake-timeout-ms":1500,"init-pass-word":"Otherwords","debug":true,)"
        R"("action-workers":2,"action-queue-limit":16,)"
        R"("default-port":70000,"read-timeout-ms":-5,"max-line-bytes":"big"})");
    EXPECT_EQ(read.HandshakeTimeoutMs, 1500);
    EXPECT_EQ(read.InitPassWord, "Otherwords");
    // A member the text does not name keeps its default, although its neighbour init-pass-word was
    // replaced.
    EXPECT_EQ(read.InitPassPrefix, defaults.InitPassPrefix);
    EXPECT_TRUE(read.Debug);
    EXPECT_EQ(read.ActionWorkers, 2u);
    EXPECT_EQ(read.ActionQueueLimit, 16u);
    // Values of the wrong type or range are ignored.
    EXPECT_EQ(read.DefaultPort, 8020);
    EXPECT_EQ(read.ReadTimeoutMs, 100);
    EXPECT_EQ(read.MaxLineBytes, defaults.MaxLineBytes);
    // A text that is no JSON gives the defaults, not an error.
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
    // The same path is rewritten for each case, so ReadRelayPort has to read the file anew on
    // every call. Only a JSON number from 1 to 65535 counts: the text "9123" is refused, and 65536
    // would wrap to 0 in 16 bits.
    for (const auto &[text, port] : cases) {
        dir.Write("Params.json", text);
        EXPECT_EQ(ReadRelayPort(file, 8020), port) << text;
    }
    EXPECT_EQ(ReadRelayPort("", 8020), 8020);
}

TEST(RelaySocket, OwnerOfThePeersSocketFromTheTables)
{
    // The app listens on port 8020 (0x1F54); we are 127.0.0.1:34500 (0x86C4). In the IPv4 table
    // the app's end of our connection is row 2. A dual-stack IPv6 listener shows it as
    // ::ffff:127.0.0.1 in the IPv6 table (row 1); another IPv6 address ending in the same word
    // (::127.0.0.1, row 0) is no match.
    const std::pair<const char *, uint32_t> cases[] = {
        {"  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
         "timeout inode\n"
         "   0: 0100007F:1F54 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001 "
         "0 1 1\n"
         "   1: 0100007F:86C4 0100007F:1F54 01 00000000:00000000 00:00000000 00000000  1000 "
         "0 2 1\n"
         "   2: 0100007F:1F54 0100007F:86C4 01 00000000:00000000 00:00000000 00000000  1002 "
         "0 3 1\n",
         1002},
        {"  sl  local_address                         remote_address                        st "
         "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
         "   0: 0000000000000000000000000100007F:1F54 0000000000000000000000000100007F:86C4 01 "
         "00000000:00000000 00:00000000 00000000  1003 0 1 1\n"
         "   1: 0000000000000000FFFF00000100007F:1F54 0000000000000000FFFF00000100007F:86C4 01 "
         "00000000:00000000 00:00000000 00000000  1004 0 2 1\n",
         1004},
    };
    const uint32_t loopback = 0x7F000001;
    for (const auto &[table, owner] : cases) {
        // The app's end goes first and ours second. Swapped, they would match row 1 of the IPv4
        // table, which is our own end, and give user 1000 instead of 1002.
        EXPECT_EQ(FindSocketOwner(table, loopback, 8020, loopback, 34500), owner) << table;
        // One port or one address off gives no owner, so all parts of both ends have to match.
        EXPECT_FALSE(FindSocketOwner(table, loopback, 8020, loopback, 34501).has_value());
        EXPECT_FALSE(FindSocketOwner(table, 0x7F000002, 8020, loopback, 34500).has_value());
    }
    EXPECT_FALSE(FindSocketOwner("heading only\n", loopback, 8020, loopback, 34500));
}

struct TListenerCase
{
    const char *Name;
    int Family;
};

[[maybe_unused]] void PrintTo(const TListenerCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

class RelaySocketListener : public testing::TestWithParam<TListenerCase>
{
};

TEST_P(RelaySocketListener, OwnListenerIsOwnedByTheCurrentUser)
{
    // Close-on-exec keeps the listener out of any child process this program starts.
    const int fd = socket(GetParam().Family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 && GetParam().Family == AF_INET6)
        GTEST_SKIP() << "no IPv6 here";
    ASSERT_GE(fd, 0);
    // Zeroed, and large enough for either family. The port stays 0, which lets bind choose a free
    // one.
    sockaddr_storage address{};
    socklen_t length = 0;
    if (GetParam().Family == AF_INET6) {
        // Set explicitly because the system's default can differ. With the option off, the IPv6
        // socket also takes IPv4 connections.
        const int off = 0;
        ASSERT_EQ(setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off), 0);
        auto &v6 = reinterpret_cast<sockaddr_in6 &>(address);
        v6.sin6_family = AF_INET6;
        // The wildcard address is needed here: a listener on ::1 would not receive a connection
        // made to 127.0.0.1.
        v6.sin6_addr = in6addr_any;
        length = sizeof v6;
    } else {
        auto &v4 = reinterpret_cast<sockaddr_in &>(address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof v4;
    }
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(listen(fd, 1), 0);
    // Reads back the port that bind chose; until then the address still holds 0.
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const uint16_t port =
        ntohs(GetParam().Family == AF_INET6 ? reinterpret_cast<sockaddr_in6 &>(address).sin6_port
                                            : reinterpret_cast<sockaddr_in &>(address).sin_port);
    // Not accepted: the kernel keeps the connection in the listener's queue, in its table.
    const auto socket = TRelaySocket::Connect(port, 500, 500);
    ASSERT_TRUE(socket);
    // Listener and client belong to this process, so the owner found must be the user running the
    // test.
    EXPECT_EQ(socket->PeerUserId(), static_cast<uint32_t>(getuid()));
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(Families, RelaySocketListener,
                         testing::Values(TListenerCase{"Ipv4Loopback", AF_INET},
                                         TListenerCase{"Ipv6DualStack", AF_INET6}),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST(RelaySystem, ProcessNamesMatchIgnoringCase)
{
    // The name has to be the whole last part of the path, after a slash or a backslash, in any
    // case. A longer ending such as .bak or a letter in front makes it another program.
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
    // The relay folder lies beside "Program Files" here, yet the root of that path is "/", so it
    // does not count.
    EXPECT_FALSE(IsAppInstalledUnder((other.Path() / "Program Files").string()));
}

TEST(RelaySystem, RunningRelayProgramIsFound)
{
    const TTempDir dir;
    // A copy of sleep under the relay program's name gives a real process to find. The capitals
    // show that the search of running processes ignores case too.
    const fs::path program = dir.Path() / "HALVORELAY.EXE";
    fs::copy_file("/bin/sleep", program);
    const std::string path = program.string();
    char *arguments[] = {const_cast<char *>(path.c_str()), const_cast<char *>("30"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ), 0);
    // The answer is kept and checked last, so that a failure cannot skip the kill and leave the
    // child running. waitpid then collects the ended child.
    const bool running = IsAppRunning();
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(running);
}

TEST(RelaySystem, OnlyThisUsersProcessesCount)
{
    // Two processes as /proc shows them: one of this user, one of another user; each names the
    // app by its executable link and its first argument.
    const TTempDir proc;
    for (const char *pid : {"4100", "4200"}) {
        // Arguments in /proc end with a NUL, which has to be added to the std::string by hand.
        proc.Write(std::string(pid) + "/cmdline", std::string("C:/halvo/HalvoOrderWin.exe") + '\0');
        fs::create_symlink("/opt/halvoOrdvane/HalvoOrderWin.exe", proc.Path() / pid / "exe");
    }
    // Not a process number, so it has to be passed over; counted, it would add a fifth text below.
    proc.Write("self/cmdline", std::string("halvorelay.exe") + '\0');
    const std::string root = proc.Path().string();
    const uid_t me = getuid();
    const std::vector<std::string> mine = ProcessTextsUnder(root, me);
    // Two processes with two texts each: the executable link and the first argument.
    EXPECT_EQ(mine.size(), 4u);
    // Someone else's processes are never this user's app.
    EXPECT_TRUE(ProcessTextsUnder(root, me + 1).empty());
    if (me != 0)
        GTEST_SKIP() << "a process folder of another owner needs root to make";
    // Changes the owner of the folder itself and not of the files in it, so the counts below show
    // that a process is judged by its folder's owner: two texts for each user.
    ASSERT_EQ(lchown((proc.Path() / "4200").c_str(), 65534, 65534), 0);
    const std::vector<std::string> still = ProcessTextsUnder(root, me);
    EXPECT_EQ(still.size(), 2u);
    EXPECT_EQ(ProcessTextsUnder(root, 65534).size(), 2u);
}

TEST(RelaySystem, ActiveMacHasTheAppsForm)
{
    const std::string mac = GetActiveMac();
    if (mac.empty())
        GTEST_SKIP() << "no adapter with an IPv4 address besides the loopback";
    // Six pairs of digits and five colons make 17 characters; the colons stand at 2, 5, 8, 11 and
    // 14, where i % 3 is 2.
    ASSERT_EQ(mac.size(), 17u);
    for (size_t i = 0; i < mac.size(); ++i) {
        if (i % 3 == 2)
            EXPECT_EQ(mac[i], ':');
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(mac[i]))
                        && !std::islower(static_cast<unsigned char>(mac[i])));
    }
}

} // namespace
