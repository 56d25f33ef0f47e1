#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// What the library asks of the machine: the app's installation and process, the active network
// adapter's hardware address and the host program's path. No state: callable from any thread.
namespace Tasquin {

inline constexpr std::string_view kAppExeName = "HalvoOrderWin.exe";
inline constexpr std::string_view kRelayExeName = "halvorelay.exe";

// True when AProgramFilesDir holds "halvoOrdvane/HalvoOrderWin.exe", else when the root of its
// path (the text before its first slash, the drive on the app's own platform) holds
// "HalvoRelay/halvorelay.exe". An empty folder gives false.
[[nodiscard]] bool IsAppInstalledUnder(const std::string &AProgramFilesDir);
// True when a process of the app or of its relay program runs for this user.
[[nodiscard]] bool IsAppRunning();
// True when one process text (an executable path or a first argument, with "/" or "\"
// separators) names AExeName: its file-name part or the whole text, case ignored.
[[nodiscard]] bool ProcessTextNames(std::string_view AText, std::string_view AExeName);
// The executable paths and first arguments of this user's processes that can be read.
[[nodiscard]] std::vector<std::string> ProcessTexts();
// The same read from the process folders under AProcRoot ("/proc") whose owner is AUserId:
// another user's program of the same name is not this user's app.
[[nodiscard]] std::vector<std::string> ProcessTextsUnder(const std::string &AProcRoot,
                                                         uid_t AUserId);

// "AA:BB:CC:DD:EE:FF" of the first adapter, in the system's order, that is not a loopback and
// has an IPv4 address other than 0.0.0.0; empty when there is none.
[[nodiscard]] std::string GetActiveMac();
// The full path of the program that loaded the library, at most 260 characters.
[[nodiscard]] std::string GetExeFileName();

} // namespace Tasquin
