#include "UComPortLists.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>

QStringList TComPortList::Search()
{
    QStringList ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.portName();
    return ports;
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
    static const QList<int> rates = UsableBaudRates();
    return rates.contains(ABaudRate);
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
    QSerialPort::Parity parity = QSerialPort::NoParity;
    if (AParity == TParityBitType::pbtEven)
        parity = QSerialPort::EvenParity;
    else if (AParity == TParityBitType::pbtOdd)
        parity = QSerialPort::OddParity;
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
