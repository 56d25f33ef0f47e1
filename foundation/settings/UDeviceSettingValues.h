#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// Reading the members of device entries in the settings file.
namespace DeviceSettingValues {

// A string's content, or the JSON text of any other value.
[[nodiscard]] QString Text(const nlohmann::ordered_json &AValue);
// The member's text; empty when it is missing.
[[nodiscard]] QString MemberText(const nlohmann::ordered_json &AObj, const char *AKey);
// The member's text as a decimal integer; ADefault when it is missing or not an integer.
[[nodiscard]] int MemberInteger(const nlohmann::ordered_json &AObj, const char *AKey, int ADefault);

} // namespace DeviceSettingValues
