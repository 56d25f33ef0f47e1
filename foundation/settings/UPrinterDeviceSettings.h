#pragma once

#include "UDeviceSettingBindings.h"
#include "UTypes.Devices.h"

#include <QString>

#include <nlohmann/json.hpp>

class TAppSettingBase;

// The settings of one receipt printer. A record is a value: either free, or bound to one entry
// of a printer list in a settings document, into which every setter writes its member at once
// (the document is saved separately with SaveSettingFile). Copying a record copies its binding.
class TPrinterDeviceSetting final
{
public:
    // A free record: type and parity none, empty texts, numbers 0, no receipt kinds.
    TPrinterDeviceSetting() = default;

    // The record of entry AIndex of the array at AListPath ("devices.printer.list"), bound to it.
    // Missing entries up to AIndex are appended cleared; the entry is read and written back
    // normalised (known members last, in their order, in their wire forms). When the path holds
    // no array, a free cleared record is returned. A negative index throws std::out_of_range.
    [[nodiscard]] static TPrinterDeviceSetting Bind(TAppSettingBase &ASettings,
                                                    const QString &AListPath, int AIndex);

    [[nodiscard]] bool IsBound() const { return FBinding.IsBound(); }
    [[nodiscard]] const TDeviceSettingBinding &Binding() const { return FBinding; }

    [[nodiscard]] TReceiptPrinterType PrinterType() const { return FPrinterType; }
    [[nodiscard]] const QString &PrinterName() const { return FPrinterName; }
    [[nodiscard]] const QString &Port() const { return FPort; }
    [[nodiscard]] int BaudRate() const { return FBaudRate; }
    [[nodiscard]] int DataBit() const { return FDataBit; }
    [[nodiscard]] int StopBit() const { return FStopBit; }
    [[nodiscard]] TParityBitType ParityBitType() const { return FParityBitType; }
    [[nodiscard]] TReceiptTypes ReceiptTypes() const { return FReceiptTypes; }

    void SetPrinterType(TReceiptPrinterType AValue);
    void SetPrinterName(const QString &AValue);
    void SetPort(const QString &AValue);
    void SetBaudRate(int AValue);
    void SetDataBit(int AValue);
    void SetStopBit(int AValue);
    void SetParityBitType(TParityBitType AValue);
    void SetReceiptTypes(TReceiptTypes AValue);

    // Every field back to its free value; the binding stays and nothing is written.
    void Clear();
    // Sets every field through its setter, in declaration order.
    void SetSettings(TReceiptPrinterType APrinterType, const QString &APrinterName,
                     const QString &APort, int ABaudRate, int ADataBit, int AStopBit,
                     TParityBitType AParityBitType, TReceiptTypes AReceiptTypes);
    // Reads an entry object (defaults for missing or unreadable members: type none, empty texts,
    // 9600 baud, 8 data bits, 1 stop bit, parity none, both receipt kinds) through the setters,
    // so a bound record writes them into its own entry. A value that is no object does nothing.
    void FromJson(const nlohmann::ordered_json &AObj);
    // SetSettings with the other record's fields.
    void FromSetting(const TPrinterDeviceSetting &ASetting);
    // A new entry object with the members in their order.
    [[nodiscard]] nlohmann::ordered_json ToJson() const;
    // AEntry with the known members removed and appended again from this record.
    void WriteInto(nlohmann::ordered_json &AEntry) const;

private:
    friend class TDeviceSettingBinding;

    TDeviceSettingBinding FBinding;
    TReceiptPrinterType FPrinterType = TReceiptPrinterType::rptNone;
    QString FPrinterName;
    QString FPort;
    int FBaudRate = 0;
    int FDataBit = 0;
    int FStopBit = 0;
    TParityBitType FParityBitType = TParityBitType::pbtNone;
    TReceiptTypes FReceiptTypes;
};
