/*
 * Works out the texts shown for a Cid device and filters what a search found against what is
 * already configured. COM devices are told apart by their port and USB devices by their type, and
 * NewDevices and FreePorts both rest on that port rule. The functions keep no state: each answer
 * comes from the lists and settings passed in.
 */
#include "UCidSettingRules.h"

#include "ULocales.h"

namespace CidSettings {

QList<TBrand> SerialBrands()
{
    // A type added here needs its case in BrandText too, or its caption is empty.
    return {{TCidDeviceType::cdtBurumi, BrandText(TCidDeviceType::cdtBurumi)},
            {TCidDeviceType::cdtCallStarX20, BrandText(TCidDeviceType::cdtCallStarX20)},
            {TCidDeviceType::cdtSeeId24, BrandText(TCidDeviceType::cdtSeeId24)}};
}

QString BrandText(TCidDeviceType AType)
{
    // Without a default, compilers can warn when a new type has no case. cdtNone ends in the empty
    // text.
    switch (AType) {
    case TCidDeviceType::cdtBurumi:
        return LocaleText(QStringLiteral("text.Settings.SettingsCid.Burumi"));
    case TCidDeviceType::cdtCallStarX20:
        return LocaleText(QStringLiteral("text.Settings.SettingsCid.CtiWorld"));
    case TCidDeviceType::cdtSeeId24:
        return LocaleText(QStringLiteral("text.Settings.SettingsCid.BDTel"));
    case TCidDeviceType::cdtSeonPo:
        return LocaleText(QStringLiteral("text.Settings.SettingsCid.SeonPo"));
    case TCidDeviceType::cdtNone:
        break;
    }
    return {};
}

QString DeviceNameText(const TCidDeviceSetting &ASetting)
{
    const QString brand = BrandText(ASetting.DeviceType());
    const bool reportsModel = ASetting.DeviceType() == TCidDeviceType::cdtCallStarX20
                              || ASetting.DeviceType() == TCidDeviceType::cdtSeonPo;
    // Gives brand(name) when there is a name, else the brand alone; for the other types a stored
    // name is ignored.
    if (reportsModel && !ASetting.DeviceName().isEmpty())
        return brand + u'(' + ASetting.DeviceName() + u')';
    return brand;
}

QString ConnectionText(const TCidDeviceSetting &ASetting)
{
    switch (ASetting.ConnectType()) {
    case TCidConnectType::cctCom:
        return ASetting.Port().isEmpty() ? QStringLiteral("-") : ASetting.Port();
    case TCidConnectType::cctUsb:
        return LocaleText(QStringLiteral("text.Settings.SettingsCid.DeviceTypeUsb"));
    default:
        return QStringLiteral("-");
    }
}

std::vector<TCidDeviceSetting> NewDevices(const std::vector<TCidDeviceSetting> &AFound,
                                          const std::vector<TCidDeviceSetting> &AConfigured)
{
    std::vector<TCidDeviceSetting> result;
    for (const TCidDeviceSetting &found : AFound) {
        bool known = false;
        for (const TCidDeviceSetting &configured : AConfigured) {
            // Entries with different connections never match.
            if (found.ConnectType() != configured.ConnectType())
                continue;
            if (found.ConnectType() == TCidConnectType::cctCom)
                known = known || found.Port() == configured.Port();
            else if (found.ConnectType() == TCidConnectType::cctUsb)
                known = known || found.DeviceType() == configured.DeviceType();
        }
        if (!known) {
            TCidDeviceSetting copy;
            copy.FromSetting(found);
            result.push_back(copy);
        }
    }
    return result;
}

QStringList FreePorts(const QStringList &APorts, const std::vector<TCidDeviceSetting> &AConfigured,
                      int AExcept, const QStringList &APrinterPorts)
{
    QStringList free;
    for (const QString &port : APorts) {
        // A printer's port is refused even to the device at AExcept.
        bool taken = APrinterPorts.contains(port);
        for (int i = 0; i < static_cast<int>(AConfigured.size()) && !taken; ++i) {
            const TCidDeviceSetting &configured = AConfigured[static_cast<std::size_t>(i)];
            // AExcept is an index into AConfigured whose own port stays on offer; -1 matches no
            // entry, so every configured COM port is then taken.
            taken = i != AExcept && configured.ConnectType() == TCidConnectType::cctCom
                    && configured.Port() == port;
        }
        if (!taken)
            free << port;
    }
    return free;
}

} // namespace CidSettings
