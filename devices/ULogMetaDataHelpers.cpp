/*
 * Describes the caller-ID box, the printers found and the printers configured as named JSON blocks
 * to attach to log entries. Each getter fills an object of its own, and the only state the helper
 * holds is an atomic settings pointer. The two printer getters swallow standard exceptions, so a
 * failing search costs part of a block and not the log entry.
 */
#include "ULogMetaDataHelpers.h"

#include "UAppSettings.h"
#include "UCidDevices.h"
#include "UComPortLists.h"
#include "UParallelReceiptPrinters.h"
#include "USpoolReceiptPrinters.h"

#include <exception>

namespace {

nlohmann::ordered_json StringArray(const QStringList &AValues)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const QString &value : AValues)
        array.push_back(value.toStdString());
    return array;
}

} // namespace

TLogMetaData TLogMetaDataHelper::GetCidDeviceInformation(const TCidDeviceHandlerBase *ADevice) const
{
    nlohmann::ordered_json info = nlohmann::ordered_json::object();
    if (ADevice) {
        info["deviceName"] = ADevice->DeviceName().toStdString();
        info["deviceType"] = EnumToWire(ADevice->DeviceType()).toStdString();
        info["connectType"] = EnumToWire(ADevice->ConnectType()).toStdString();
        // The class decides, not the connect type, because a serial handler takes its connect type
        // from whoever creates it.
        if (dynamic_cast<const TComPortCidDeviceHandler *>(ADevice)) {
            info["port"] = ADevice->Port().toStdString();
            info["baudRate"] = ADevice->BaudRate();
        }
    }
    return TLogMetaData{QStringLiteral("cidDeviceInfo"), info};
}

TLogMetaData TLogMetaDataHelper::GetPrinterDeviceInformation() const
{
    nlohmann::ordered_json info = nlohmann::ordered_json::object();
    try {
        // The order matters on failure: if the printer search throws, the serial ports are kept
        // and the parallel ports are not searched.
        info["serialPorts"] = StringArray(TComPortList::Search());
        info["printers"] = StringArray(TSpoolReceiptPrinter::DetectAvailablePrinters());
        info["parallelPorts"] = StringArray(TParallelReceiptPrinter().DetectAvailablePorts());
    } catch (const std::exception &) {
        // What was found so far stays.
    }
    return TLogMetaData{QStringLiteral("printerDevices"), info};
}

TLogMetaData TLogMetaDataHelper::GetPrinterSettings() const
{
    nlohmann::ordered_json info = nlohmann::ordered_json::object();
    try {
        // Loaded once, so a UseSettings on another thread cannot change the pointer between the
        // test and the use. The settings are not owned and must outlive their use here.
        TDefaultAppSetting *settings = FSettings.load();
        info["settings"] = (settings ? *settings : AppSettings().Default()).GetAllPrinterSettings();
    } catch (const std::exception &) {
        // An empty block.
    }
    return TLogMetaData{QStringLiteral("printerSetting"), info};
}

void TLogMetaDataHelper::UseSettings(TDefaultAppSetting *ASettings)
{
    FSettings.store(ASettings);
}

TLogMetaDataHelper &LogMetaDataHelper()
{
    static TLogMetaDataHelper helper;
    return helper;
}
