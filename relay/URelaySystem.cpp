/*
 * Answers questions about the machine by reading the file system, /proc and the kernel's interface
 * list afresh, keeping nothing between calls. IsAppRunning collects texts through ProcessTexts,
 * which passes "/proc" and the current user to ProcessTextsUnder, and matches them with
 * ProcessTextNames. The split lets the walk run on another folder tree and the matching on plain
 * strings. A failed system call ends in an empty or false result.
 */
#include "URelaySystem.h"

#include <dirent.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>

namespace Tasquin {

namespace {

constexpr size_t kMaxExePath = 260;

bool IsFile(const std::string &APath)
{
    struct stat info
    {
    };
    return stat(APath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EqualsIgnoringCase(std::string_view A, std::string_view B)
{
    // Differing lengths are settled here, so the loop can index both texts by one counter.
    if (A.size() != B.size())
        return false;
    for (size_t i = 0; i < A.size(); ++i) {
        // std::toupper is undefined for negative values, hence the casts to unsigned char.
        if (std::toupper(static_cast<unsigned char>(A[i]))
            != std::toupper(static_cast<unsigned char>(B[i])))
            return false;
    }
    return true;
}

} // namespace

bool IsAppInstalledUnder(const std::string &AProgramFilesDir)
{
    // Without this check an empty folder would turn into the absolute path "/halvoOrdvane/...".
    if (AProgramFilesDir.empty())
        return false;
    if (IsFile(AProgramFilesDir + "/halvoOrdvane/" + std::string(kAppExeName)))
        return true;
    // "C:/Program Files" gives "C:". A path that begins with a slash gives an empty root, so the
    // lookup starts at "/"; a path without one is used whole.
    const std::string root = AProgramFilesDir.substr(0, AProgramFilesDir.find('/'));
    return IsFile(root + "/HalvoRelay/" + std::string(kRelayExeName));
}

bool ProcessTextNames(std::string_view AText, std::string_view AExeName)
{
    // Both separators count: "C:\Apps\HalvoOrderWin.exe" and "/opt/HalvoOrderWin.exe" give the
    // same file name.
    const size_t separator = AText.find_last_of("/\\");
    const std::string_view fileName =
        separator == std::string_view::npos ? AText : AText.substr(separator + 1);
    return EqualsIgnoringCase(fileName, AExeName) || EqualsIgnoringCase(AText, AExeName);
}

std::vector<std::string> ProcessTexts()
{
    return ProcessTextsUnder("/proc", getuid());
}

std::vector<std::string> ProcessTextsUnder(const std::string &AProcRoot, uid_t AUserId)
{
    std::vector<std::string> texts;
    DIR *proc = opendir(AProcRoot.c_str());
    if (!proc)
        return texts;
    while (const dirent *entry = readdir(proc)) {
        const std::string_view name = entry->d_name;
        // Process folders are named by their number; this skips ".", "self" and the other entries
        // of /proc.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        const std::string base = AProcRoot + "/" + std::string(name);
        struct stat owner
        {
        };
        // A process may end between the listing and this call; stat then fails and the entry is
        // passed over.
        if (stat(base.c_str(), &owner) != 0 || owner.st_uid != AUserId)
            continue;
        std::array<char, 4096> target{};
        const ssize_t length = readlink((base + "/exe").c_str(), target.data(), target.size() - 1);
        // readlink writes no terminating NUL, so the text is built from the returned length.
        if (length > 0)
            texts.emplace_back(target.data(), static_cast<size_t>(length));
        std::ifstream cmdline(base + "/cmdline", std::ios::binary);
        std::string first;
        // The arguments are separated by NUL, so one getline yields the first. It helps where the
        // exe link names a loader rather than the program.
        if (cmdline && std::getline(cmdline, first, '\0') && !first.empty())
            texts.push_back(std::move(first));
    }
    closedir(proc);
    return texts;
}

bool IsAppRunning()
{
    const auto texts = ProcessTexts();
    for (const std::string_view name : {kAppExeName, kRelayExeName}) {
        for (const auto &text : texts) {
            if (ProcessTextNames(text, name))
                return true;
        }
    }
    return false;
}

std::string GetActiveMac()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    // Adapters in the order the system lists them, with an IPv4 address other than 0.0.0.0.
    std::vector<std::string> withAddress;
    // An adapter with several IPv4 addresses is listed once per address; the set keeps its first
    // place.
    std::set<std::string> seen;
    for (const ifaddrs *item = list; item; item = item->ifa_next) {
        if (!item->ifa_addr || item->ifa_addr->sa_family != AF_INET
            || (item->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto *address = reinterpret_cast<const sockaddr_in *>(item->ifa_addr);
        if (address->sin_addr.s_addr != 0 && seen.insert(item->ifa_name).second)
            withAddress.emplace_back(item->ifa_name);
    }
    std::string mac;
    for (const auto &adapter : withAddress) {
        // The hardware address sits in a separate AF_PACKET entry of the same name. An adapter
        // without one of six bytes gives way to the next.
        for (const ifaddrs *item = list; item && mac.empty(); item = item->ifa_next) {
            if (!item->ifa_addr || item->ifa_addr->sa_family != AF_PACKET
                || adapter != item->ifa_name)
                continue;
            const auto *link = reinterpret_cast<const sockaddr_ll *>(item->ifa_addr);
            if (link->sll_halen < 6)
                continue;
            // Six pairs of digits, five colons and the NUL make 18.
            std::array<char, 18> text{};
            std::snprintf(text.data(), text.size(), "%.2X:%.2X:%.2X:%.2X:%.2X:%.2X",
                          link->sll_addr[0], link->sll_addr[1], link->sll_addr[2],
                          link->sll_addr[3], link->sll_addr[4], link->sll_addr[5]);
            mac = text.data();
        }
        if (!mac.empty())
            break;
    }
    freeifaddrs(list);
    return mac;
}

std::string GetExeFileName()
{
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return {};
    // The cap counts bytes and is applied after the link is read.
    return std::string(path.data(), std::min(static_cast<size_t>(length), kMaxExePath));
}

} // namespace Tasquin
