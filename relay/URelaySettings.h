#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The library's settings: time-outs and limits, where the relay port is kept, where the app is
// installed, and the shared secrets of the handshake. Defaults are built in (the secrets come
// from the build settings TASQUIN_INIT_PASS_PREFIX and TASQUIN_INIT_PASS_WORD); a settings file
// may replace any of them. Plain values: the communication object keeps the time-outs, limits
// and worker count read at its creation, and reads the port file, default port, app folder and
// secrets again before each installation check and each connect.
namespace Tasquin {

struct TRelaySettings
{
    uint16_t DefaultPort = 8020;
    // The per-user value file of the order app holding "OrderRelaytionPort"; read before every
    // connect. Empty: the default port.
    std::string PortFile;
    int ConnectTimeoutMs = 100;
    int ReadTimeoutMs = 100;
    int WriteTimeoutMs = 2000;
    int PassSleepMs = 100;
    int DroppedSleepMs = 1;
    int PingIntervalMs = 5000;
    int HandshakeTimeoutMs = 3000;
    int DrainReadMs = 100;
    // The longest line either side may send, without its line end.
    size_t MaxLineBytes = 256 * 1024;
    // Threads that run the host's callbacks for incoming messages, and how many messages may
    // wait for them; a message beyond that is refused (a delivery is answered false at once).
    size_t ActionWorkers = 4;
    size_t ActionQueueLimit = 64;
    // 21 characters, then a 10-letter word, then the active adapter's hardware address.
    std::string InitPassPrefix;
    std::string InitPassWord;
    // The folder whose "halvoOrdvane/HalvoOrderWin.exe" tells that the app is installed.
    std::string ProgramFilesDir = "/opt";
    // Writes the trace texts (codes and lengths only) to the standard error stream.
    bool Debug = false;
};

// The built-in defaults, with the default port file under the user's configuration folder.
[[nodiscard]] TRelaySettings DefaultRelaySettings();
// The defaults overlaid by the JSON object in AText; unknown keys and values of the wrong type
// are ignored. Keys: "port-file", "default-port", "connect-timeout-ms", "read-timeout-ms",
// "write-timeout-ms", "pass-sleep-ms", "ping-interval-ms", "handshake-timeout-ms",
// "drain-read-ms", "max-line-bytes", "action-workers", "action-queue-limit",
// "init-pass-prefix", "init-pass-word", "program-files-dir", "debug".
[[nodiscard]] TRelaySettings ReadRelaySettings(std::string_view AText);
// The settings of the loaded library: the file named by TASQUIN_SETTINGS, else "tasquin.json"
// beside the library, else the defaults. The environment value TASQUIN_DEBUG=1 turns the trace
// on. Reads the file at each call.
[[nodiscard]] TRelaySettings LoadRelaySettings();

// "OrderRelaytionPort" of the app's value file (a JSON object); ADefault when the file or the
// value is missing or not a port number.
[[nodiscard]] uint16_t ReadRelayPort(const std::string &APortFile, uint16_t ADefault);

} // namespace Tasquin
