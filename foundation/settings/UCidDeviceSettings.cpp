/*
 * Keeps one caller-ID device entry as typed fields and carries it to and from JSON. Each setter
 * changes its field first and then passes the same value to FBinding under the matching key, with
 * enums turned into their wire text. Loading from JSON or from another record runs through those
 * setters, so it writes through the binding too; Clear and the JSON output work without it.
 */
#include "UCidDeviceSettings.h"

#include "UAppSettings.Bases.h"
#include "UDeviceSettingValues.h"

namespace {

// These keys are shared by the setters, FromJson and WriteInto; changing one leaves values stored
// under the old key unread.
constexpr const char *kDeviceType = "device-type";
constexpr const char *kConnectType = "connect-type";
constexpr const char *kDeviceName = "device-name";
constexpr const char *kDevicePort = "device-port";
constexpr const char *kBaudRate = "baud-rate";

} // namespace

TCidDeviceSetting TCidDeviceSetting::Bind(TAppSettingBase &ASettings, const QString &AListPath,
                                          int AIndex)
{
    return TDeviceSettingBinding::BindRecord<TCidDeviceSetting>(ASettings, AListPath, AIndex);
}

void TCidDeviceSetting::SetDeviceType(TCidDeviceType AValue)
{
    FDeviceType = AValue;
    FBinding.WriteMember(kDeviceType, std::string(EnumToWireView(AValue)));
}

void TCidDeviceSetting::SetConnectType(TCidConnectType AValue)
{
    FConnectType = AValue;
    FBinding.WriteMember(kConnectType, std::string(EnumToWireView(AValue)));
}

void TCidDeviceSetting::SetDeviceName(const QString &AValue)
{
    FDeviceName = AValue;
    FBinding.WriteMember(kDeviceName, AValue.toStdString());
}

void TCidDeviceSetting::SetPort(const QString &AValue)
{
    FPort = AValue;
    FBinding.WriteMember(kDevicePort, AValue.toStdString());
}

void TCidDeviceSetting::SetBaudRate(int AValue)
{
    FBaudRate = AValue;
    FBinding.WriteMember(kBaudRate, AValue);
}

// Resets the fields only. Nothing goes through FBinding, so clearing a bound record does not by
// itself change its entry in the document.
void TCidDeviceSetting::Clear()
{
    FDeviceType = TCidDeviceType::cdtNone;
    FConnectType = TCidConnectType::cctNone;
    FDeviceName.clear();
    FPort.clear();
    FBaudRate = 0;
}

void TCidDeviceSetting::SetSettings(TCidDeviceType ADeviceType, TCidConnectType AConnectType,
                                    const QString &ADeviceName, const QString &APort, int ABaudRate)
{
    SetDeviceType(ADeviceType);
    SetConnectType(AConnectType);
    SetDeviceName(ADeviceName);
    SetPort(APort);
    SetBaudRate(ABaudRate);
}

void TCidDeviceSetting::FromJson(const nlohmann::ordered_json &AObj)
{
    using namespace DeviceSettingValues;
    // Anything but an object leaves the record as it was, neither cleared nor written.
    if (!AObj.is_object())
        return;
    // 9600 is the fallback for the baud rate: an entry without "baud-rate" loads as 9600, while a
    // cleared record holds 0.
    SetSettings(WireToEnum<TCidDeviceType>(MemberText(AObj, kDeviceType)),
                WireToEnum<TCidConnectType>(MemberText(AObj, kConnectType)),
                MemberText(AObj, kDeviceName), MemberText(AObj, kDevicePort),
                MemberInteger(AObj, kBaudRate, 9600));
}

// Takes over the five values but not the other record's binding, so this record goes on writing to
// its own entry.
void TCidDeviceSetting::FromSetting(const TCidDeviceSetting &ASetting)
{
    SetSettings(ASetting.FDeviceType, ASetting.FConnectType, ASetting.FDeviceName, ASetting.FPort,
                ASetting.FBaudRate);
}

// Builds from the fields, not from the document, so values reset by Clear come out as cleared.
void TCidDeviceSetting::WriteInto(nlohmann::ordered_json &AEntry) const
{
    ReplaceMember(AEntry, kDeviceType, std::string(EnumToWireView(FDeviceType)));
    ReplaceMember(AEntry, kConnectType, std::string(EnumToWireView(FConnectType)));
    ReplaceMember(AEntry, kDeviceName, FDeviceName.toStdString());
    ReplaceMember(AEntry, kDevicePort, FPort.toStdString());
    ReplaceMember(AEntry, kBaudRate, FBaudRate);
}

nlohmann::ordered_json TCidDeviceSetting::ToJson() const
{
    // Whole or not at all: an entry that cannot be built completely is never handed out (and
    // so never saved half-written); the failure reaches the caller.
    auto entry = nlohmann::ordered_json::object();
    WriteInto(entry);
    return entry;
}
