/*
 * Builds the relay settings in layers: built-in defaults, then the keys of a JSON settings file,
 * then an environment switch for the trace. A value that cannot be used leaves the layer below it
 * in place, so loading reports no failure. The relay port is looked up separately, from a path and
 * a fallback port that the caller passes in. Nothing is kept between calls, so a later call sees a
 * changed file.
 */
#include "URelaySettings.h"

#include "TasquinBuildSettings.h"
#include "URelayMessages.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace Tasquin {

namespace {

using json = nlohmann::json;

// A file that cannot be opened gives the same empty text as an empty one, so callers need one test
// for both.
std::string ReadFile(const std::string &APath)
{
    std::ifstream file(APath, std::ios::binary);
    if (!file)
        return {};
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A variable that is set but empty counts as unset. With only HOME=/home/rider the result is
// "/home/rider/.config"; with neither variable it is empty.
std::string UserConfigDir()
{
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return config;
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config";
    return {};
}

// AValue changes only for a non-negative integer that fits T, so the caller's default survives
// anything else. For the 16-bit default port, 9000 is taken, while 70000, -5 and "9000" in quotes
// all leave 8020.
template <typename T> void ReadNumber(const json &AObject, const char *AName, T &AValue)
{
    const auto it = AObject.find(AName);
    if (it != AObject.end() && it->is_number_unsigned()
        && it->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max()))
        AValue = it->get<T>();
}

void ReadText(const json &AObject, const char *AName, std::string &AValue)
{
    const auto it = AObject.find(AName);
    if (it != AObject.end() && it->is_string())
        AValue = it->get<std::string>();
}

// The folder of the loaded library, with a trailing slash; empty when unknown.
std::string LibraryDir()
{
    // The address of a function in this library makes dladdr name the library's own file rather
    // than the host program's.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&LoadRelaySettings), &info) == 0 || !info.dli_fname)
        return {};
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

TRelaySettings DefaultRelaySettings()
{
    TRelaySettings settings;
    settings.InitPassPrefix = kBuiltInInitPassPrefix;
    settings.InitPassWord = kBuiltInInitPassWord;
    const std::string config = UserConfigDir();
    // Without a configuration folder PortFile stays empty, which ReadRelayPort answers with the
    // default port.
    if (!config.empty())
        settings.PortFile = config + "/Plenwick/Ordvane/Params.json";
    return settings;
}

TRelaySettings ReadRelaySettings(std::string_view AText)
{
    TRelaySettings settings = DefaultRelaySettings();
    const auto object = ParseJsonObject(AText);
    if (!object)
        return settings;
    // An empty string is still a string, so "port-file": "" clears the default path and selects
    // the default port.
    ReadText(*object, "port-file", settings.PortFile);
    ReadNumber(*object, "default-port", settings.DefaultPort);
    ReadNumber(*object, "connect-timeout-ms", settings.ConnectTimeoutMs);
    ReadNumber(*object, "read-timeout-ms", settings.ReadTimeoutMs);
    ReadNumber(*object, "write-timeout-ms", settings.WriteTimeoutMs);
    ReadNumber(*object, "pass-sleep-ms", settings.PassSleepMs);
    ReadNumber(*object, "ping-interval-ms", settings.PingIntervalMs);
    ReadNumber(*object, "handshake-timeout-ms", settings.HandshakeTimeoutMs);
    ReadNumber(*object, "drain-read-ms", settings.DrainReadMs);
    ReadNumber(*object, "max-line-bytes", settings.MaxLineBytes);
    ReadNumber(*object, "action-workers", settings.ActionWorkers);
    ReadNumber(*object, "action-queue-limit", settings.ActionQueueLimit);
    ReadText(*object, "init-pass-prefix", settings.InitPassPrefix);
    ReadText(*object, "init-pass-word", settings.InitPassWord);
    ReadText(*object, "program-files-dir", settings.ProgramFilesDir);
    if (const auto it = object->find("debug"); it != object->end() && it->is_boolean())
        settings.Debug = it->get<bool>();
    return settings;
}

TRelaySettings LoadRelaySettings()
{
    std::string path;
    // A file named here replaces the one beside the library even if it cannot be read; the result
    // is then the defaults.
    if (const char *named = std::getenv("TASQUIN_SETTINGS"); named && *named)
        path = named;
    else
        path = LibraryDir() + "tasquin.json";
    const std::string text = ReadFile(path);
    TRelaySettings settings = text.empty() ? DefaultRelaySettings() : ReadRelaySettings(text);
    // Applied after the file, so it wins over "debug": false. Any value but "1" leaves the file's
    // choice alone.
    if (const char *debug = std::getenv("TASQUIN_DEBUG"); debug && std::string_view(debug) == "1")
        settings.Debug = true;
    return settings;
}

uint16_t ReadRelayPort(const std::string &APortFile, uint16_t ADefault)
{
    if (APortFile.empty())
        return ADefault;
    const auto object = ParseJsonObject(ReadFile(APortFile));
    if (!object)
        return ADefault;
    const auto it = object->find("OrderRelaytionPort");
    if (it == object->end() || !it->is_number_integer())
        return ADefault;
    // The range is checked at 64 bits before narrowing: 65536 cast first would become 0, and 73556
    // would pass for 8020.
    const auto port = it->get<int64_t>();
    return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : ADefault;
}

} // namespace Tasquin
