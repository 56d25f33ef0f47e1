/*
 * Keeps a printer record's fields and its bound list entry in step. A setter stores the value and
 * then passes the member to the binding, which drops it when the record is free. SetSettings,
 * FromJson and FromSetting all go through the setters, whereas Clear touches the fields alone.
 * WriteInto and ToJson work the other way, building the JSON members from the fields. The key
 * order in SetSettings and WriteInto is the same, so both leave the known members in one order.
 */
#include "UPrinterDeviceSettings.h"

#include "UAppSettings.Bases.h"
#include "UDeviceSettingValues.h"

namespace {

constexpr const char *kType = "printer-type";
constexpr const char *kName = "printer-name";
constexpr const char *kPrinterPort = "printer-port";
constexpr const char *kPrinterBaudRate = "printer-baud-rate";
constexpr const char *kDataBit = "printer-data-bit";
constexpr const char *kStopBit = "printer-stop-bit";
constexpr const char *kParity = "printer-parity-bit";
constexpr const char *kReceiptType = "receipt-type";

nlohmann::ordered_json ReceiptTypesJson(TReceiptTypes ATypes)
{
    auto array = nlohmann::ordered_json::array();
    // The fixed list decides the order of the output: delivery comes before kitchen however the
    // set was filled.
    for (TReceiptType type : {TReceiptType::rctDelivery, TReceiptType::rctKitchen}) {
        if (ATypes.Contains(type))
            array.push_back(std::string(EnumToWireView(type)));
    }
    return array;
}

TReceiptTypes ReceiptTypesOf(const nlohmann::ordered_json &AObj)
{
    const auto it = AObj.find(kReceiptType);
    // A missing member means both kinds, but an empty array means none. That keeps a record
    // without receipt kinds distinct after it is written as [] and read again.
    if (it == AObj.end() || !it->is_array())
        return {TReceiptType::rctDelivery, TReceiptType::rctKitchen};
    TReceiptTypes types;
    for (const auto &element : *it) {
        const QString text = DeviceSettingValues::Text(element);
        // An element that matches neither wire name is skipped, so ["unknown"] gives an empty set
        // and not the default of both.
        for (TReceiptType type : {TReceiptType::rctDelivery, TReceiptType::rctKitchen}) {
            if (text == EnumToWire(type))
                types.Include(type);
        }
    }
    return types;
}

} // namespace

TPrinterDeviceSetting TPrinterDeviceSetting::Bind(TAppSettingBase &ASettings,
                                                  const QString &AListPath, int AIndex)
{
    return TDeviceSettingBinding::BindRecord<TPrinterDeviceSetting>(ASettings, AListPath, AIndex);
}

void TPrinterDeviceSetting::SetPrinterType(TReceiptPrinterType AValue)
{
    FPrinterType = AValue;
    FBinding.WriteMember(kType, std::string(EnumToWireView(AValue)));
}

void TPrinterDeviceSetting::SetPrinterName(const QString &AValue)
{
    FPrinterName = AValue;
    FBinding.WriteMember(kName, AValue.toStdString());
}

void TPrinterDeviceSetting::SetPort(const QString &AValue)
{
    FPort = AValue;
    FBinding.WriteMember(kPrinterPort, AValue.toStdString());
}

void TPrinterDeviceSetting::SetBaudRate(int AValue)
{
    FBaudRate = AValue;
    FBinding.WriteMember(kPrinterBaudRate, AValue);
}

void TPrinterDeviceSetting::SetDataBit(int AValue)
{
    FDataBit = AValue;
    FBinding.WriteMember(kDataBit, AValue);
}

void TPrinterDeviceSetting::SetStopBit(int AValue)
{
    FStopBit = AValue;
    FBinding.WriteMember(kStopBit, AValue);
}

void TPrinterDeviceSetting::SetParityBitType(TParityBitType AValue)
{
    FParityBitType = AValue;
    FBinding.WriteMember(kParity, std::string(EnumToWireView(AValue)));
}

void TPrinterDeviceSetting::SetReceiptTypes(TReceiptTypes AValue)
{
    FReceiptTypes = AValue;
    FBinding.WriteMember(kReceiptType, ReceiptTypesJson(AValue));
}

void TPrinterDeviceSetting::Clear()
{
    // The fields are assigned directly, because the setters would write the cleared values into
    // the bound entry.
    FPrinterType = TReceiptPrinterType::rptNone;
    FPrinterName.clear();
    FPort.clear();
    FBaudRate = 0;
    FDataBit = 0;
    FStopBit = 0;
    FParityBitType = TParityBitType::pbtNone;
    FReceiptTypes = {};
}

void TPrinterDeviceSetting::SetSettings(TReceiptPrinterType APrinterType,
                                        const QString &APrinterName, const QString &APort,
                                        int ABaudRate, int ADataBit, int AStopBit,
                                        TParityBitType AParityBitType, TReceiptTypes AReceiptTypes)
{
    // On a bound record each call is an Update of its own that moves one member to the end; after
    // all eight the known members stand last, in this order.
    SetPrinterType(APrinterType);
    SetPrinterName(APrinterName);
    SetPort(APort);
    SetBaudRate(ABaudRate);
    SetDataBit(ADataBit);
    SetStopBit(AStopBit);
    SetParityBitType(AParityBitType);
    SetReceiptTypes(AReceiptTypes);
}

void TPrinterDeviceSetting::FromJson(const nlohmann::ordered_json &AObj)
{
    using namespace DeviceSettingValues;
    if (!AObj.is_object())
        return;
    // While BindRecord runs this inside Update the record is still free, so the setters fill the
    // fields without starting another Update.
    SetSettings(WireToEnum<TReceiptPrinterType>(MemberText(AObj, kType)), MemberText(AObj, kName),
                MemberText(AObj, kPrinterPort), MemberInteger(AObj, kPrinterBaudRate, 9600),
                MemberInteger(AObj, kDataBit, 8), MemberInteger(AObj, kStopBit, 1),
                WireToEnum<TParityBitType>(MemberText(AObj, kParity)), ReceiptTypesOf(AObj));
}

void TPrinterDeviceSetting::FromSetting(const TPrinterDeviceSetting &ASetting)
{
    // The other record's binding is not taken over: this record goes on writing to its own entry.
    SetSettings(ASetting.FPrinterType, ASetting.FPrinterName, ASetting.FPort, ASetting.FBaudRate,
                ASetting.FDataBit, ASetting.FStopBit, ASetting.FParityBitType,
                ASetting.FReceiptTypes);
}

void TPrinterDeviceSetting::WriteInto(nlohmann::ordered_json &AEntry) const
{
    ReplaceMember(AEntry, kType, std::string(EnumToWireView(FPrinterType)));
    ReplaceMember(AEntry, kName, FPrinterName.toStdString());
    ReplaceMember(AEntry, kPrinterPort, FPort.toStdString());
    ReplaceMember(AEntry, kPrinterBaudRate, FBaudRate);
    ReplaceMember(AEntry, kDataBit, FDataBit);
    ReplaceMember(AEntry, kStopBit, FStopBit);
    ReplaceMember(AEntry, kParity, std::string(EnumToWireView(FParityBitType)));
    ReplaceMember(AEntry, kReceiptType, ReceiptTypesJson(FReceiptTypes));
}

nlohmann::ordered_json TPrinterDeviceSetting::ToJson() const
{
    // Whole or not at all: an entry that cannot be built completely is never handed out (and
    // so never saved half-written); the failure reaches the caller.
    auto entry = nlohmann::ordered_json::object();
    // A default record gives all eight members, with 0 for the numbers. BindRecord appends such
    // entries, and they read back as baud rate 0, not as the 9600 used for a missing member.
    WriteInto(entry);
    return entry;
}
