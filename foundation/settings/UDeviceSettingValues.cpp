/*
 * Turns members of a JSON entry into texts and integers, going through the text form so that
 * quoted and bare values read alike.
 */
#include "UDeviceSettingValues.h"

namespace DeviceSettingValues {

QString Text(const nlohmann::ordered_json &AValue)
{
    if (AValue.is_string())
        return QString::fromStdString(AValue.get<std::string>());
    return QString::fromStdString(AValue.dump());
}

QString MemberText(const nlohmann::ordered_json &AObj, const char *AKey)
{
    const auto it = AObj.find(AKey);
    return it == AObj.end() ? QString() : Text(*it);
}

int MemberInteger(const nlohmann::ordered_json &AObj, const char *AKey, int ADefault)
{
    const auto it = AObj.find(AKey);
    if (it == AObj.end())
        return ADefault;
    bool ok = false;
    // Both "9600" and 9600 give 9600; 1.5 and an empty text give ADefault.
    const int value = Text(*it).toInt(&ok, 10);
    return ok ? value : ADefault;
}

} // namespace DeviceSettingValues
