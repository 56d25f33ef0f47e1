#pragma once

#include "UTypes.Base.h"

#include <atomic>

class TCidDeviceHandlerBase;
class TDefaultAppSetting;

// The log blocks that describe the store's devices. Any thread.
class TLogMetaDataHelper final
{
public:
    // "cidDeviceInfo": name, kind and connection of the device, and for serial boxes port and
    // speed; an empty object without a device.
    [[nodiscard]] TLogMetaData GetCidDeviceInformation(const TCidDeviceHandlerBase *ADevice) const;
    // "printerDevices": the serial ports, system printers and parallel ports found.
    [[nodiscard]] TLogMetaData GetPrinterDeviceInformation() const;
    // "printerSetting": the configured printers.
    [[nodiscard]] TLogMetaData GetPrinterSettings() const;

    // The settings whose printers GetPrinterSettings lists: the program's settings unless
    // others are given (tests); nullptr returns to the program's.
    void UseSettings(TDefaultAppSetting *ASettings);

private:
    std::atomic<TDefaultAppSetting *> FSettings{nullptr};
};

[[nodiscard]] TLogMetaDataHelper &LogMetaDataHelper();
