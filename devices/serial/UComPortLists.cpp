/*
 * Lists the serial ports a user can pick and checks and applies line settings to a QSerialPort.
 * The port list joins what Qt finds on the machine with extra names kept in one mutex-guarded
 * list, so setting and searching may happen on different threads. The settings half keeps no
 * changing state: its checks decide which values Apply lets through to the port, and the same
 * speed check filters the speeds offered.
 */
#include "UComPortLists.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>
#include <mutex>

namespace {

std::mutex GAdditionalPortsLock;
QStringList GAdditionalPorts;

} // namespace

QStringList TComPortList::Search()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.portName();
    // Taken only after the system's ports are enumerated, so a slow enumeration does not block
    // SetAdditionalPorts.
    const std::scoped_lock lock(GAdditionalPortsLock);
    for (const QString &port : GAdditionalPorts) {
        // An extra name the system also reports, or one given twice, is listed once; the
        // comparison is case-sensitive, so "com3" is added beside "COM3".
        if (!ports.contains(port))
            ports << port;
    }
    return ports;
}

void TComPortList::SetAdditionalPorts(const QStringList &APorts)
{
    const std::scoped_lock lock(GAdditionalPortsLock);
    GAdditionalPorts = APorts;
}

namespace SerialPortSettings {

QList<int> UsableBaudRates()
{
    QList<qint32> rates = QSerialPortInfo::standardBaudRates();
    std::sort(rates.begin(), rates.end());
    return QList<int>(rates.begin(), rates.end());
}

bool IsUsableBaudRate(int ABaudRate)
{
    // Built on the first call and kept until the program ends.
    static const QList<int> rates = UsableBaudRates();
    return rates.contains(ABaudRate);
}

QList<int> OfferedBaudRates()
{
    // The speeds receipt printers and caller-ID boxes are sold with.
    static constexpr int kDeviceRates[] = {1200,  2400,  4800,  9600,   14400,  19200,
                                           38400, 56000, 57600, 115200, 128000, 256000};
    QList<int> rates;
    for (const int rate : kDeviceRates) {
        if (IsUsableBaudRate(rate))
            rates << rate;
    }
    return rates;
}

QList<int> OfferedDataBits()
{
    return {8, 7, 6, 5};
}

bool IsUsableDataBits(int ADataBits)
{
    return ADataBits >= 5 && ADataBits <= 8;
}

bool IsUsableStopBits(int AStopBits)
{
    return AStopBits == 1 || AStopBits == 2;
}

bool Apply(QSerialPort &APort, int ABaudRate, int ADataBits, TParityBitType AParity, int AStopBits,
           QString &AError)
{
    if (!IsUsableBaudRate(ABaudRate)) {
        AError = QStringLiteral("speed %1 bit/s cannot be used on a serial port").arg(ABaudRate);
        return false;
    }
    if (!IsUsableDataBits(ADataBits)) {
        AError = QStringLiteral("%1 data bits cannot be used on a serial port").arg(ADataBits);
        return false;
    }
    if (!IsUsableStopBits(AStopBits)) {
        AError = QStringLiteral("%1 stop bits cannot be used on a serial port").arg(AStopBits);
        return false;
    }
    // A parity other than even or odd ends up as none, without an error.
    QSerialPort::Parity parity = QSerialPort::NoParity;
    if (AParity == TParityBitType::pbtEven)
        parity = QSerialPort::EvenParity;
    else if (AParity == TParityBitType::pbtOdd)
        parity = QSerialPort::OddParity;
    // The chain stops at the first setting refused, so errorString describes that one; settings
    // made before it are not rolled back.
    const bool applied =
        APort.setBaudRate(ABaudRate)
        && APort.setDataBits(static_cast<QSerialPort::DataBits>(ADataBits))
        && APort.setParity(parity)
        && APort.setStopBits(AStopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
        && APort.setFlowControl(QSerialPort::NoFlowControl);
    if (!applied)
        AError = APort.errorString();
    return applied;
}

} // namespace SerialPortSettings
