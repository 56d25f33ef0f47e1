#pragma once

#include "UCidCallQueues.h"
#include "UCidFrames.h"
#include "UTypes.Devices.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QSerialPort;
class TCidDeviceHandlerBase;

using TOnCallReceived =
    std::function<void(TCidDeviceHandlerBase *ASender, int AChannel, const QString &APhoneNum)>;
using TOnCidDeviceEvent = std::function<void(TCidDeviceHandlerBase *ASender)>;

// Waits of the caller-ID devices, in milliseconds (tests shorten them).
struct TCidDeviceTimings
{
    // Between two calls handed to the main window (and before the first).
    int CallIntervalMs = 1000;
    // One wait for a box's answer to a probe.
    int ProbeWaitMs = 50;
    // Empty waits after which the CallStar probe gives up.
    int CallStarEmptyWaits = 5;
    // Before the USB box is asked for its state.
    int UsbStatusWaitMs = 50;
};

// The vendor control of the SeonPo USB box, as the device needs it. The vendor ships it only as
// a Windows ActiveX control; on this system an implementation of this interface stands in for
// it (TSeonPoDeviceNodeControl reads the control's messages from a device node). GUI thread.
class ISeonPoCidControl
{
public:
    virtual ~ISeonPoCidControl() = default;
    // The model number of the box on line AIndex; 0 when no box answers.
    [[nodiscard]] virtual int GetDialerType(int AIndex) = 0;
    // The control's events; empty functions mean "not taken".
    std::function<void(const QString &ACidMsg, int ABlockNum)> OnCidMsgRx;
    std::function<void()> OnDeviceChange;
};

// One caller-ID box. Calls reach OnCallReceived on the GUI thread one at a time through the
// device's own queue. GUI thread only (a probe device made by the detection lives on the
// detection thread and is used only there).
class TCidDeviceHandlerBase
{
public:
    TCidDeviceHandlerBase(QString ADeviceName, TCidDeviceType ADeviceType,
                          TCidConnectType AConnectType, TCidDeviceTimings ATimings = {});
    virtual ~TCidDeviceHandlerBase();
    TCidDeviceHandlerBase(const TCidDeviceHandlerBase &) = delete;
    TCidDeviceHandlerBase &operator=(const TCidDeviceHandlerBase &) = delete;

    // DoConnect; OnConnected when it answers true. An exception is logged
    // ("CID_DEVICE_CONNECTION_FAILED") and answered false.
    bool Connect();
    // DoDisconnect; OnDisconnected when it answers true. Never throws.
    void Disconnect();
    // The model name the box reports; empty when no box of this kind answers.
    [[nodiscard]] virtual QString GetDeviceName(bool ATryDisconnect) { return {}; }

    virtual void SetPort(const QString &AValue) { FPort = AValue; }
    virtual void SetBaudRate(int AValue) { FBaudRate = AValue; }

    [[nodiscard]] const QString &DeviceName() const { return FDeviceName; }
    [[nodiscard]] TCidDeviceType DeviceType() const { return FDeviceType; }
    [[nodiscard]] TCidConnectType ConnectType() const { return FConnectType; }
    [[nodiscard]] const QString &Port() const { return FPort; }
    [[nodiscard]] int BaudRate() const { return FBaudRate; }
    [[nodiscard]] bool Connected() { return GetConnected(); }
    [[nodiscard]] TCidCallQueue &Queue() { return *FQueue; }
    [[nodiscard]] const TCidDeviceTimings &Timings() const { return FTimings; }

    TOnCidDeviceEvent OnConnected;
    TOnCidDeviceEvent OnDisconnected;
    TOnCallReceived OnCallReceived;

protected:
    [[nodiscard]] virtual bool GetConnected() { return false; }
    virtual bool DoConnect() { return false; }
    virtual bool DoDisconnect() { return false; }
    // Queues the call for the main window.
    virtual void DoCallReceived(int AChannel, const QString &APhoneNum);

    QString FDeviceName;
    TCidDeviceType FDeviceType;
    TCidConnectType FConnectType;
    QString FPort;
    int FBaudRate = 0;
    TCidDeviceTimings FTimings;

private:
    std::unique_ptr<TCidCallQueue> FQueue;
};

// A box on a serial port: received bytes go through the kind's frame parser.
class TComPortCidDeviceHandler : public TCidDeviceHandlerBase
{
public:
    TComPortCidDeviceHandler(QString ADeviceName, TCidDeviceType ADeviceType,
                             TCidConnectType AConnectType, std::unique_ptr<TCidFrameParser> AParser,
                             TCidDeviceTimings ATimings = {});
    ~TComPortCidDeviceHandler() override;

    // Disconnect, then port and speed.
    void Initialize(const QString &APort, int ABaudRate);
    void SetPort(const QString &AValue) override;
    // 0 stands for the port's default of 9600 bit/s; a speed the port cannot use is refused
    // (logged) and the previous one stays.
    void SetBaudRate(int AValue) override;
    // The speed at which the box answers a probe: 0 when it answers at the first try (9600),
    // else the rate in bit/s; -1 when nothing answers. The port is closed afterwards.
    [[nodiscard]] virtual int DetectBaudRate();

    [[nodiscard]] const TCidFrameParser &Parser() const { return *FParser; }

    // The speeds a rate detection tries, in order (only those a serial port can use).
    [[nodiscard]] static std::vector<int> ProbeRates();

protected:
    bool GetConnected() override;
    bool DoConnect() override;
    bool DoDisconnect() override;
    // The port's received-bytes handler.
    virtual void DoRxChar();

    // Probe helpers: opens the port when closed (false when it cannot be opened), and the bytes
    // of one wait for an answer.
    bool OpenForProbe();
    [[nodiscard]] QByteArray WaitForAnswer();
    void EndProbe(bool ATryDisconnect);

    std::unique_ptr<QSerialPort> FComPort;
    std::unique_ptr<TCidFrameParser> FParser;
    // While a probe runs, received bytes belong to the probe, not to the frame parser.
    bool FProbing = false;
};

// The Burumi box.
class TMTechCidDeviceHandler final : public TComPortCidDeviceHandler
{
public:
    explicit TMTechCidDeviceHandler(QString ADeviceName, TCidDeviceTimings ATimings = {},
                                    TCidConnectType AConnectType = TCidConnectType::cctCom);
    // Writes "?"; a box whose answer holds "V10SM" is a Burumi box.
    [[nodiscard]] QString GetDeviceName(bool ATryDisconnect) override;
};

// The CallStar X20 box.
class TCtiWorldx20CidDeviceHandler final : public TComPortCidDeviceHandler
{
public:
    explicit TCtiWorldx20CidDeviceHandler(QString ADeviceName, TCidDeviceTimings ATimings = {},
                                          TCidConnectType AConnectType = TCidConnectType::cctCom);
    // Writes STX " P" 18 blanks ETX; the name is the answer's 8 characters from the tenth on.
    [[nodiscard]] QString GetDeviceName(bool ATryDisconnect) override;
};

// The SeeID 24 box: it answers no probe, so it is configured by hand.
class TSeeID4CidDeviceHandler final : public TComPortCidDeviceHandler
{
public:
    explicit TSeeID4CidDeviceHandler(QString ADeviceName, TCidDeviceTimings ATimings = {},
                                     TCidConnectType AConnectType = TCidConnectType::cctCom);
};

// The SeonPo USB box, through its control (not owned; must outlive the device or be given
// again with Initialize).
class TSeonPoCidDeviceHandler final : public TCidDeviceHandlerBase
{
public:
    explicit TSeonPoCidDeviceHandler(QString ADeviceName, TCidDeviceTimings ATimings = {});
    ~TSeonPoCidDeviceHandler() override;

    // Keeps the control and takes its device-change event.
    void Initialize(ISeonPoCidControl *ACid);
    // 1 "SPD_01", 3 "SPCID_M1", 4 "SPCID-RM1", 19 "SPCID_M2", 35 "SPCID_M4"; else empty.
    [[nodiscard]] QString GetDeviceName(bool ATryDisconnect) override;
    // A message of the control (public for the control's event).
    void HandleCidMessage(const QString &ACidMsg);

protected:
    bool GetConnected() override;
    bool DoConnect() override;
    bool DoDisconnect() override;

private:
    void ReleaseControl();
    [[nodiscard]] int DialerType();

    ISeonPoCidControl *FCid = nullptr;
};

// A device of the kind of ADeviceType (serial kinds and SeonPo); nullptr for none.
[[nodiscard]] std::unique_ptr<TCidDeviceHandlerBase>
MakeCidDevice(TCidDeviceType ADeviceType, const QString &ADeviceName, TCidConnectType AConnectType,
              const TCidDeviceTimings &ATimings);
