#pragma once

#include "UTypes.Devices.h"

#include <QList>
#include <QString>
#include <QStringList>

class QSerialPort;

// The serial ports of the machine, as QtSerialPort finds them (names such as "ttyS0" or
// "ttyUSB0"; a full device path such as "/dev/pts/3" is accepted wherever a port is named).
class TComPortList final
{
public:
    [[nodiscard]] static QStringList Search();
    // Ports Search also lists (pseudo-terminals standing in for devices: tests, the demo run),
    // as full device paths. Any thread.
    static void SetAdditionalPorts(const QStringList &APorts);
};

// Line settings of serial ports, shared by the receipt printers and the caller-ID boxes.
namespace SerialPortSettings {

// The speeds a serial port of this machine can be set to, ascending. Settings pages offer only
// these, and a configured speed outside them is refused with a clear error.
[[nodiscard]] QList<int> UsableBaudRates();
[[nodiscard]] bool IsUsableBaudRate(int ABaudRate);
// The speeds and data bits the settings pages offer for printers and caller-ID boxes: the usual
// speeds of such devices that this machine's ports can use, ascending, and 8 down to 5 bits.
[[nodiscard]] QList<int> OfferedBaudRates();
[[nodiscard]] QList<int> OfferedDataBits();
// 5 to 8.
[[nodiscard]] bool IsUsableDataBits(int ADataBits);
// 1 or 2.
[[nodiscard]] bool IsUsableStopBits(int AStopBits);

// Sets speed, data bits, parity and stop bits (no flow control). False with AError set when a
// value cannot be used or the port refuses it; nothing is changed for a value that cannot be
// used.
bool Apply(QSerialPort &APort, int ABaudRate, int ADataBits, TParityBitType AParity, int AStopBits,
           QString &AError);

} // namespace SerialPortSettings
