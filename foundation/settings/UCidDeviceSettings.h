#pragma once

#include "UDeviceSettingBindings.h"
#include "UTypes.Devices.h"

#include <QString>

#include <nlohmann/json.hpp>

class TAppSettingBase;

// The settings of one caller-ID device; a value, free or bound to one entry of a caller-ID list
// of a settings document, like TPrinterDeviceSetting.
class TCidDeviceSetting final
{
public:
    // A free record: types none, empty texts, baud rate 0, not selected.
    TCidDeviceSetting() = default;

    // The record of entry AIndex of the array at AListPath ("devices.cid.list"), bound to it;
    // see TPrinterDeviceSetting::Bind.
    [[nodiscard]] static TCidDeviceSetting Bind(TAppSettingBase &ASettings,
                                                const QString &AListPath, int AIndex);

    [[nodiscard]] bool IsBound() const { return FBinding.IsBound(); }

    [[nodiscard]] TCidDeviceType DeviceType() const { return FDeviceType; }
    [[nodiscard]] TCidConnectType ConnectType() const { return FConnectType; }
    [[nodiscard]] const QString &DeviceName() const { return FDeviceName; }
    [[nodiscard]] const QString &Port() const { return FPort; }
    [[nodiscard]] int BaudRate() const { return FBaudRate; }
    // A device chosen in a list; never stored.
    [[nodiscard]] bool Selected() const { return FSelected; }

    void SetDeviceType(TCidDeviceType AValue);
    void SetConnectType(TCidConnectType AValue);
    void SetDeviceName(const QString &AValue);
    void SetPort(const QString &AValue);
    void SetBaudRate(int AValue);
    void SetSelected(bool AValue) { FSelected = AValue; }

    // Every stored field back to its free value; the binding stays and nothing is written.
    void Clear();
    void SetSettings(TCidDeviceType ADeviceType, TCidConnectType AConnectType,
                     const QString &ADeviceName, const QString &APort, int ABaudRate);
    // Reads an entry object (defaults: types none, empty texts, 9600 baud) through the setters.
    void FromJson(const nlohmann::ordered_json &AObj);
    void FromSetting(const TCidDeviceSetting &ASetting);
    [[nodiscard]] nlohmann::ordered_json ToJson() const;
    void WriteInto(nlohmann::ordered_json &AEntry) const;

private:
    friend class TDeviceSettingBinding;

    TDeviceSettingBinding FBinding;
    TCidDeviceType FDeviceType = TCidDeviceType::cdtNone;
    TCidConnectType FConnectType = TCidConnectType::cctNone;
    QString FDeviceName;
    QString FPort;
    int FBaudRate = 0;
    bool FSelected = false;
};
