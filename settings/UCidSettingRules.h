#pragma once

// What the caller-ID tab and its set-up decide, without a window: the set-up's steps, the brands
// offered and their texts, which found boxes are new, and which ports a box may still take.

#include "UCidDeviceSettings.h"
#include "UTypes.Devices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace CidSettings {

// The set-up's popups, by the modal result that opens them; 1 stores the box, 3 stops.
enum class TCidStep : int {
    csDetect = 650,
    csSelectDetected = 651,
    csNotDetected = 652,
    csTestCom = 653,
    csTestUsb = 654,
    csManual = 655,
};
// A change popup's "기기 삭제".
constexpr int kDeleteDevice = 700;

// The brands a serial box may be, in the order the lists offer them, with their texts.
struct TBrand
{
    TCidDeviceType Type;
    QString Text;
};
[[nodiscard]] QList<TBrand> SerialBrands();
// The locale text of a brand (empty for none).
[[nodiscard]] QString BrandText(TCidDeviceType AType);
// A box's name as the tab shows it: its brand, and the model it reported in parentheses for the
// brands that report one.
[[nodiscard]] QString DeviceNameText(const TCidDeviceSetting &ASetting);
// Its connection: the port of a serial box, "USB" for the USB box, "-" before anything is known.
[[nodiscard]] QString ConnectionText(const TCidDeviceSetting &ASetting);

// AFound without the boxes already configured: a serial box on a configured serial box's port,
// a USB box of a configured USB box's kind.
[[nodiscard]] std::vector<TCidDeviceSetting>
NewDevices(const std::vector<TCidDeviceSetting> &AFound,
           const std::vector<TCidDeviceSetting> &AConfigured);
// The ports of APorts that no configured serial box uses, but for the box at AExcept (-1: none),
// and that no printer uses (APrinterPorts).
[[nodiscard]] QStringList FreePorts(const QStringList &APorts,
                                    const std::vector<TCidDeviceSetting> &AConfigured, int AExcept,
                                    const QStringList &APrinterPorts);

} // namespace CidSettings
