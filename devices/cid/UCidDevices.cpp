/*
 * Receives calls from caller-ID boxes on serial ports or behind a USB control and passes them to
 * OnCallReceived. Bytes go through the frame parser and USB messages through ParseSeonPoMessage;
 * both paths meet in DoCallReceived, which logs the call and queues it for a later, paced
 * delivery. Connect and Disconnect wrap what each kind does itself, raise the events and turn
 * standard exceptions into log entries. Recognising a serial box uses the same port as receiving
 * calls, so FProbing keeps the two apart, and each OpenForProbe needs its EndProbe.
 */
#include "UCidDevices.h"

#include "UComPortLists.h"
#include "UGuiThreadCalls.h"
#include "ULogMetaDataHelpers.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"

#include <QMetaObject>
#include <QSerialPort>
#include <QThread>

#include <exception>

namespace {

constexpr int kDefaultBaudRate = 9600;
// A probe answer longer than this is no answer of a caller-ID box.
constexpr qsizetype kMaxProbeAnswerBytes = 1024;
// A CallStar probe reads at most this many batches, whatever the box keeps sending.
constexpr int kMaxCallStarBatches = 40;

QByteArray TrimmedAnswer(const QByteArray &ABytes)
{
    // Strips bytes from 0x00 to 0x20 at both ends, so " AB" followed by a zero byte becomes "AB"
    // and an answer of blanks becomes empty. The cast to unsigned keeps bytes from 0x80 up, which
    // would be negative as a signed char and be stripped too.
    qsizetype begin = 0;
    qsizetype end = ABytes.size();
    while (begin < end && static_cast<unsigned char>(ABytes.at(begin)) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(ABytes.at(end - 1)) <= 0x20)
        --end;
    return ABytes.mid(begin, end - begin);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TCidDeviceHandlerBase

TCidDeviceHandlerBase::TCidDeviceHandlerBase(QString ADeviceName, TCidDeviceType ADeviceType,
                                             TCidConnectType AConnectType,
                                             TCidDeviceTimings ATimings)
    : FDeviceName(std::move(ADeviceName)), FDeviceType(ADeviceType), FConnectType(AConnectType),
      FTimings(ATimings)
{
    // OnCallReceived is looked up at delivery, so a handler set or cleared after construction
    // takes effect, also for calls already waiting.
    FQueue = std::make_unique<TCidCallQueue>(
        [this](const TCidCall &ACall) {
            if (OnCallReceived)
                OnCallReceived(this, ACall.Channel, ACall.Phone);
        },
        FTimings.CallIntervalMs);
}

TCidDeviceHandlerBase::~TCidDeviceHandlerBase()
{
    // No call reaches a device that is being torn down.
    FQueue->Stop();
}

bool TCidDeviceHandlerBase::Connect()
{
    try {
        // A plain false from DoConnect is returned without a log entry; only an exception is
        // logged. OnConnected runs inside the try as well, so an exception from the handler also
        // ends in false.
        const bool connected = DoConnect();
        if (connected && OnConnected)
            OnConnected(this);
        return connected;
    } catch (const std::exception &E) {
        LoggerHandler().Info(
            QStringLiteral("CID_DEVICE_CONNECTION_FAILED"),
            QStringLiteral("CID device connection failed : ") + QString::fromUtf8(E.what()),
            CommonMetaData().MakeMetaData({CommonMetaData().GetSystemInformation(),
                                           CommonMetaData().GetExceptionMetaData(E),
                                           LogMetaDataHelper().GetCidDeviceInformation(this)}));
        return false;
    }
}

void TCidDeviceHandlerBase::Disconnect()
{
    try {
        // For a serial box a port that is already closed counts as disconnected, so the event can
        // come without a connection before it, and handlers must accept repeats.
        if (DoDisconnect() && OnDisconnected)
            OnDisconnected(this);
    } catch (const std::exception &E) {
        LoggerHandler().Info(
            QStringLiteral("CID_DEVICE_DISCONNECTION_FAILED"),
            QStringLiteral("CID device disconnection failed : ") + QString::fromUtf8(E.what()),
            CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(E),
                                           LogMetaDataHelper().GetCidDeviceInformation(this)}));
    }
}

void TCidDeviceHandlerBase::DoCallReceived(int AChannel, const QString &APhoneNum)
{
    // A call that never reaches the order screen must be traceable; the number only masked.
    LoggerHandler().Info(
        QStringLiteral("CID_CALL_RECEIVED"),
        QStringLiteral("caller-ID call on channel %1 : %2")
            .arg(AChannel)
            .arg(TLogSecrets::MaskPhone(APhoneNum)),
        CommonMetaData().MakeMetaData({LogMetaDataHelper().GetCidDeviceInformation(this)}));
    // Queued rather than delivered here, because a handler may destroy this device while DoRxChar
    // is still looping over its calls.
    FQueue->Enqueue(AChannel, APhoneNum);
}

// ---------------------------------------------------------------------------------------------
// TComPortCidDeviceHandler

TComPortCidDeviceHandler::TComPortCidDeviceHandler(QString ADeviceName, TCidDeviceType ADeviceType,
                                                   TCidConnectType AConnectType,
                                                   std::unique_ptr<TCidFrameParser> AParser,
                                                   TCidDeviceTimings ATimings)
    : TCidDeviceHandlerBase(std::move(ADeviceName), ADeviceType, AConnectType, ATimings),
      FComPort(std::make_unique<QSerialPort>()), FParser(std::move(AParser))
{
    FComPort->setPortName(QStringLiteral("COM1"));
    FComPort->setBaudRate(kDefaultBaudRate);
    FComPort->setFlowControl(QSerialPort::NoFlowControl);
    QSerialPort *port = FComPort.get();
    // The port is also the context object, so the connection ends together with the port.
    QObject::connect(port, &QSerialPort::readyRead, port, [this] { DoRxChar(); });
    // A box that goes away (unplugged, driver gone) is reported like a lost USB box, so the
    // store sees the not-connected alarm instead of silently missing calls.
    QObject::connect(port, &QSerialPort::errorOccurred, port,
                     [this, port](QSerialPort::SerialPortError AError) {
                         // Only the loss of the device counts; a timeout of a read, for example,
                         // is also reported as an error. During a probe a failure just means that
                         // no box was found.
                         if (AError != QSerialPort::ResourceError || FProbing)
                             return;
                         // Deferred so that the port is not closed from within its own error
                         // signal.
                         CallLater(port, [this] { Disconnect(); });
                     });
}

TComPortCidDeviceHandler::~TComPortCidDeviceHandler()
{
    // Cleared first, because Disconnect would raise the event even for a closed port and hand out
    // a device that is being destroyed. The disconnect belongs in this destructor: in the base
    // class's destructor the virtual call would no longer reach this class.
    OnDisconnected = nullptr;
    Disconnect();
}

void TComPortCidDeviceHandler::Initialize(const QString &APort, int ABaudRate)
{
    // With the port closed first, SetPort does not reopen it under the new name; opening is left
    // to Connect.
    Disconnect();
    SetPort(APort);
    SetBaudRate(ABaudRate);
}

void TComPortCidDeviceHandler::SetPort(const QString &AValue)
{
    // An open port is closed for the change and opened again under the new name. GetConnected
    // tells whether that worked.
    const bool wasOpen = FComPort->isOpen();
    if (wasOpen)
        FComPort->close();
    FComPort->setPortName(AValue);
    FPort = AValue;
    if (wasOpen)
        FComPort->open(QIODevice::ReadWrite);
}

void TComPortCidDeviceHandler::SetBaudRate(int AValue)
{
    // 0 stands for the default speed: the port is set to 9600 while FBaudRate keeps the 0. A
    // refused speed leaves both as they were.
    const int rate = AValue == 0 ? kDefaultBaudRate : AValue;
    if (!SerialPortSettings::IsUsableBaudRate(rate)) {
        LoggerHandler().Info(
            QStringLiteral("CID_DEVICE_BAUD_RATE_REFUSED"),
            QStringLiteral("speed %1 bit/s cannot be used on serial port %2").arg(rate).arg(FPort),
            CommonMetaData().MakeMetaData({LogMetaDataHelper().GetCidDeviceInformation(this)}));
        return;
    }
    FComPort->setBaudRate(rate);
    FBaudRate = AValue;
}

std::vector<int> TComPortCidDeviceHandler::ProbeRates()
{
    // The port's own speed first (9600), then the fixed list; speeds a port cannot use are left
    // out rather than tried as something else.
    static const int kRates[] = {kDefaultBaudRate,
                                 110,
                                 300,
                                 600,
                                 1200,
                                 2400,
                                 4800,
                                 9600,
                                 14400,
                                 19200,
                                 38400,
                                 56000,
                                 57600,
                                 115200,
                                 128000,
                                 256000};
    // 9600 comes first and again at its place in the list, so a box that missed the first probe
    // gets a second one at that speed.
    std::vector<int> rates;
    for (const int rate : kRates) {
        if (SerialPortSettings::IsUsableBaudRate(rate))
            rates.push_back(rate);
    }
    return rates;
}

int TComPortCidDeviceHandler::DetectBaudRate()
{
    const std::vector<int> rates = ProbeRates();
    int found = -1;
    for (std::size_t i = 0; i < rates.size() && found < 0; ++i) {
        // A port that cannot be opened is tried again at the next speed. Once open it stays open
        // between probes, and only the speed changes.
        if (!FComPort->isOpen() && !FComPort->open(QIODevice::ReadWrite))
            continue;
        if (!FComPort->setBaudRate(rates[i]))
            continue;
        // A hit at the first entry, 9600, is reported as 0, which SetBaudRate turns back into
        // 9600; a hit at 19200 returns 19200. Without a hit the result stays -1.
        if (!GetDeviceName(false).isEmpty())
            found = i == 0 ? 0 : rates[i];
    }
    if (FComPort->isOpen())
        FComPort->close();
    // The port object keeps the last speed tried and FBaudRate is unchanged, so the caller has to
    // pass a speed that was found to SetBaudRate.
    return found;
}

bool TComPortCidDeviceHandler::GetConnected()
{
    return FComPort->isOpen();
}

bool TComPortCidDeviceHandler::DoConnect()
{
    if (FComPort->isOpen())
        FComPort->close();
    // Drops the rest of an unfinished frame, which would otherwise be joined to the first bytes of
    // the new connection.
    FParser->Clear();
    if (FComPort->open(QIODevice::ReadWrite))
        return true;
    FComPort->close();
    return false;
}

bool TComPortCidDeviceHandler::DoDisconnect()
{
    if (!FComPort->isOpen())
        return true;
    FComPort->close();
    FParser->Clear();
    return !FComPort->isOpen();
}

void TComPortCidDeviceHandler::DoRxChar()
{
    // Waiting for a probe answer emits readyRead too. Reading here would take the answer away from
    // WaitForAnswer and feed it to the call parser.
    if (FProbing)
        return;
    const QByteArray bytes = FComPort->readAll();
    for (const TCidCall &call : FParser->Feed(bytes))
        DoCallReceived(call.Channel, call.Phone);
}

bool TComPortCidDeviceHandler::OpenForProbe()
{
    // Set before the port is opened, so an error while opening raises no disconnect. It stays set
    // when this returns false, so callers run EndProbe in either case.
    FProbing = true;
    if (!FComPort->isOpen() && !FComPort->open(QIODevice::ReadWrite))
        return false;
    // Throws away bytes received earlier, which could pass for the answer to the probe.
    FComPort->clear(QSerialPort::AllDirections);
    return true;
}

QByteArray TComPortCidDeviceHandler::WaitForAnswer()
{
    // Bytes already in the buffer are taken at once, since waitForReadyRead waits for new ones and
    // could run into its timeout with the answer already there. An empty result means that nothing
    // came in time.
    if (FComPort->bytesAvailable() > 0 || FComPort->waitForReadyRead(FTimings.ProbeWaitMs))
        return FComPort->readAll();
    return {};
}

void TComPortCidDeviceHandler::EndProbe(bool ATryDisconnect)
{
    // The port is closed while FProbing is still set, so an error raised by closing is ignored as
    // well.
    if (ATryDisconnect && FComPort->isOpen())
        FComPort->close();
    FProbing = false;
}

// ---------------------------------------------------------------------------------------------
// The serial kinds

TMTechCidDeviceHandler::TMTechCidDeviceHandler(QString ADeviceName, TCidDeviceTimings ATimings,
                                               TCidConnectType AConnectType)
    : TComPortCidDeviceHandler(std::move(ADeviceName), TCidDeviceType::cdtBurumi, AConnectType,
                               std::make_unique<TBurumiFrameParser>(), ATimings)
{
}

QString TMTechCidDeviceHandler::GetDeviceName(bool ATryDisconnect)
{
    QString name;
    if (OpenForProbe() && FComPort->write("?", 1) == 1) {
        FComPort->waitForBytesWritten(FTimings.ProbeWaitMs);
        // One batch decides: without "V10SM" in it the name stays empty, which DetectBaudRate
        // takes as no box at this speed.
        if (WaitForAnswer().contains("V10SM"))
            name = QStringLiteral("부르미 CID");
    }
    EndProbe(ATryDisconnect);
    return name;
}

TCtiWorldx20CidDeviceHandler::TCtiWorldx20CidDeviceHandler(QString ADeviceName,
                                                           TCidDeviceTimings ATimings,
                                                           TCidConnectType AConnectType)
    : TComPortCidDeviceHandler(std::move(ADeviceName), TCidDeviceType::cdtCallStarX20, AConnectType,
                               std::make_unique<TCallStarX20FrameParser>(), ATimings)
{
}

QString TCtiWorldx20CidDeviceHandler::GetDeviceName(bool ATryDisconnect)
{
    QByteArray probe;
    // The probe is 22 bytes long: 0x02, a space and "P", 18 spaces and 0x03.
    probe.append('\x02').append(" P").append(QByteArray(18, ' ')).append('\x03');
    QByteArray reply;
    if (OpenForProbe() && FComPort->write(probe) == probe.size()) {
        FComPort->waitForBytesWritten(FTimings.ProbeWaitMs);
        int emptyWaits = 0;
        // Reading ends at a batch that closes with 0x03, once more than 1024 bytes have come,
        // after 40 batches, or after CallStarEmptyWaits waits without data. Empty waits are
        // counted in total, not in a row, and use up batches too.
        for (int batch = 0; batch < kMaxCallStarBatches; ++batch) {
            const QByteArray bytes = WaitForAnswer();
            if (bytes.isEmpty()) {
                if (++emptyWaits >= FTimings.CallStarEmptyWaits)
                    break;
                continue;
            }
            reply.append(bytes);
            if (bytes.endsWith('\x03') || reply.size() > kMaxProbeAnswerBytes)
                break;
        }
    }
    EndProbe(ATryDisconnect);
    // The name is taken from bytes 9 to 16, counted from 0, and its padding is trimmed. A reply of
    // nine bytes or fewer, or none, gives an empty name.
    return QString::fromLatin1(TrimmedAnswer(reply.mid(9, 8)));
}

TSeeID4CidDeviceHandler::TSeeID4CidDeviceHandler(QString ADeviceName, TCidDeviceTimings ATimings,
                                                 TCidConnectType AConnectType)
    : TComPortCidDeviceHandler(std::move(ADeviceName), TCidDeviceType::cdtSeeId24, AConnectType,
                               std::make_unique<TSeeId24FrameParser>(), ATimings)
{
}

// ---------------------------------------------------------------------------------------------
// TSeonPoCidDeviceHandler

TSeonPoCidDeviceHandler::TSeonPoCidDeviceHandler(QString ADeviceName, TCidDeviceTimings ATimings)
    : TCidDeviceHandlerBase(std::move(ADeviceName), TCidDeviceType::cdtSeonPo,
                            TCidConnectType::cctUsb, ATimings)
{
}

TSeonPoCidDeviceHandler::~TSeonPoCidDeviceHandler()
{
    ReleaseControl();
}

void TSeonPoCidDeviceHandler::ReleaseControl()
{
    // The control is not owned, and its callbacks capture this device, so they must be gone before
    // the device dies or changes to another control. The control has to outlive the device unless
    // Initialize(nullptr) detaches it first.
    if (!FCid)
        return;
    FCid->OnCidMsgRx = nullptr;
    FCid->OnDeviceChange = nullptr;
}

void TSeonPoCidDeviceHandler::Initialize(ISeonPoCidControl *ACid)
{
    ReleaseControl();
    FCid = ACid;
    if (!FCid)
        return;
    // Asks for the dialer type again on each change and reports a disconnect only when no box
    // answers; a change that leaves a box in place raises nothing.
    FCid->OnDeviceChange = [this] {
        if (!GetConnected() && OnDisconnected)
            OnDisconnected(this);
    };
}

int TSeonPoCidDeviceHandler::DialerType()
{
    if (!FCid)
        return 0;
    // This blocks the calling thread, so each GetConnected and GetDeviceName pays the wait once.
    if (FTimings.UsbStatusWaitMs > 0)
        QThread::msleep(static_cast<unsigned long>(FTimings.UsbStatusWaitMs));
    try {
        return FCid->GetDialerType(0);
    } catch (const std::exception &) {
        // A failing control looks the same as no box: type 0, not connected, no name.
        return 0;
    }
}

QString TSeonPoCidDeviceHandler::GetDeviceName(bool ATryDisconnect)
{
    switch (DialerType()) {
    case 1:
        return QStringLiteral("SPD_01");
    case 3:
        return QStringLiteral("SPCID_M1");
    case 4:
        return QStringLiteral("SPCID-RM1");
    case 19:
        return QStringLiteral("SPCID_M2");
    case 35:
        return QStringLiteral("SPCID_M4");
    // A type outside the list has no name but still counts as connected when it is positive: type
    // 2 gives an empty name while GetConnected returns true.
    default:
        return {};
    }
}

bool TSeonPoCidDeviceHandler::GetConnected()
{
    return DialerType() > 0;
}

bool TSeonPoCidDeviceHandler::DoConnect()
{
    if (!FCid)
        return false;
    const bool connected = GetConnected();
    // Set even when no box answered, so messages the control passes on later are still handled,
    // although this Connect returns false.
    FCid->OnCidMsgRx = [this](const QString &ACidMsg, int) { HandleCidMessage(ACidMsg); };
    return connected;
}

bool TSeonPoCidDeviceHandler::DoDisconnect()
{
    // Only the calls are switched off. OnDeviceChange stays set until ReleaseControl, so a box
    // that goes away is still reported after a disconnect.
    if (FCid)
        FCid->OnCidMsgRx = nullptr;
    return true;
}

void TSeonPoCidDeviceHandler::HandleCidMessage(const QString &ACidMsg)
{
    // A message that does not parse as a call is dropped without a log entry.
    if (const std::optional<TCidCall> call = ParseSeonPoMessage(ACidMsg))
        DoCallReceived(call->Channel, call->Phone);
}

std::unique_ptr<TCidDeviceHandlerBase> MakeCidDevice(TCidDeviceType ADeviceType,
                                                     const QString &ADeviceName,
                                                     TCidConnectType AConnectType,
                                                     const TCidDeviceTimings &ATimings)
{
    // Without a default label a compiler can warn when a new device type is not handled here. The
    // USB kind takes no connect type, as its constructor fixes it to cctUsb.
    switch (ADeviceType) {
    case TCidDeviceType::cdtBurumi:
        return std::make_unique<TMTechCidDeviceHandler>(ADeviceName, ATimings, AConnectType);
    case TCidDeviceType::cdtCallStarX20:
        return std::make_unique<TCtiWorldx20CidDeviceHandler>(ADeviceName, ATimings, AConnectType);
    case TCidDeviceType::cdtSeeId24:
        return std::make_unique<TSeeID4CidDeviceHandler>(ADeviceName, ATimings, AConnectType);
    case TCidDeviceType::cdtSeonPo:
        return std::make_unique<TSeonPoCidDeviceHandler>(ADeviceName, ATimings);
    case TCidDeviceType::cdtNone:
        break;
    }
    // Reached for cdtNone and for values outside the enumeration, so callers must expect a null
    // device.
    return nullptr;
}
