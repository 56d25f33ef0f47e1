/*
 * Turns the configured caller-ID entries into live devices, connects and disconnects them as a
 * group, and searches serial ports and the USB control for boxes. FDevices and FSettingIndexes run
 * in parallel, so an entry is added to or removed from both together. InitializeDevices has to run
 * before ConnectAllDevices, since connecting works only on devices already built. A search passes
 * from the GUI thread to a worker and back: the worker gets copies of the ports and waits plus a
 * shared cancel flag, and the result handler then adds the USB box and starts a postponed request.
 */
#include "UCidDevicesHandlers.h"

#include "UAppSettings.h"
#include "UComPortLists.h"
#include "UHandOvers.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"

TCidDevicesHandler::TCidDevicesHandler(TDefaultAppSetting &ASettings, TCidDeviceTimings ATimings)
    : FSettings(ASettings), FTimings(ATimings), FPortSource(&TComPortList::Search)
{
}

TCidDevicesHandler::~TCidDevicesHandler()
{
    // The worker shares ownership of the flag, so it can still read it after this object is gone.
    CancelDetect();
    // All events are cleared before the first device goes, so no disconnect during teardown can
    // call back into the owner.
    for (auto &device : FDevices)
        device->OnDisconnected = nullptr;
    ClearDevices();
}

void TCidDevicesHandler::InitializeDevices(ISeonPoCidControl *AMultiCid,
                                           TOnCallReceived AOnCallReceived,
                                           TOnCidDeviceEvent AOnDisconnected)
{
    // Calls still waiting for the main window outlive the boxes they came from: each goes on to
    // the new device of the same box, else to the first one.
    struct TWaitingCall
    {
        TCidDeviceType DeviceType;
        QString Port;
        TCidCall Call;
    };
    std::vector<TWaitingCall> waiting;
    // The queues belong to the devices, so waiting calls must be taken out before ClearDevices
    // destroys them.
    for (auto &device : FDevices) {
        for (TCidCall &call : device->Queue().TakeWaiting())
            waiting.push_back({device->DeviceType(), device->Port(), std::move(call)});
    }
    ClearDevices();
    FMultiCid = AMultiCid;
    const auto passOnWaitingCalls = [&] {
        for (const TWaitingCall &waitingCall : waiting) {
            TCidDeviceHandlerBase *target = nullptr;
            for (auto &device : FDevices) {
                // Kind and port together identify a box. A call from a box on COM3 finds the new
                // COM3 device of that kind; if the box is now set to COM4, the call goes to the
                // first device.
                if (device->DeviceType() == waitingCall.DeviceType
                    && device->Port() == waitingCall.Port) {
                    target = device.get();
                    break;
                }
            }
            if (!target && !FDevices.empty())
                target = FDevices.front().get();
            if (target)
                target->Queue().Enqueue(waitingCall.Call.Channel, waitingCall.Call.Phone);
            else
                LoggerHandler().Warn(QStringLiteral("CID_CALL_DROPPED"),
                                     QStringLiteral("caller-ID call on channel %1 : %2 dropped: "
                                                    "no caller-ID device is in use")
                                         .arg(waitingCall.Call.Channel)
                                         .arg(TLogSecrets::MaskPhone(waitingCall.Call.Phone)));
        }
    };
    // The old devices are already gone here, so with caller-ID off every waiting call is logged as
    // dropped, with its number masked.
    if (!FSettings.UseCid()) {
        passOnWaitingCalls();
        return;
    }
    const int count = FSettings.CidDeviceCount();
    for (int i = 0; i < count; ++i) {
        const TCidDeviceSetting setting = FSettings.GetCidDeviceSetting(i);
        auto device = MakeCidDevice(setting.DeviceType(), setting.DeviceName(),
                                    setting.ConnectType(), FTimings);
        // A skipped entry makes list positions differ from setting positions: if entry 1 of 0, 1,
        // 2 makes no device, FSettingIndexes holds 0, 2 and setting 2 is FDevices[1].
        if (!device)
            continue;
        if (auto *serial = dynamic_cast<TComPortCidDeviceHandler *>(device.get()))
            serial->Initialize(setting.Port(), setting.BaudRate());
        else if (auto *usb = dynamic_cast<TSeonPoCidDeviceHandler *>(device.get()))
            usb->Initialize(AMultiCid);
        device->OnCallReceived = AOnCallReceived;
        device->OnDisconnected = AOnDisconnected;
        FDevices.push_back(std::move(device));
        FSettingIndexes.push_back(i);
    }
    // Runs last, so the calls are queued on devices that already have their receiver.
    passOnWaitingCalls();
}

bool TCidDevicesHandler::ConnectAllDevices()
{
    if (!FSettings.UseCid())
        return true;
    bool all = true;
    for (auto &device : FDevices) {
        if (!device->Connect())
            all = false;
    }
    return all;
}

void TCidDevicesHandler::DisconnectAllDevices()
{
    for (auto &device : FDevices) {
        // A moved-from function has an unspecified value, hence the explicit nullptr. The event is
        // put back afterwards so that a later disconnect is reported again.
        TOnCidDeviceEvent event = std::move(device->OnDisconnected);
        device->OnDisconnected = nullptr;
        device->Disconnect();
        device->OnDisconnected = std::move(event);
    }
}

void TCidDevicesHandler::ClearDevices()
{
    while (!FDevices.empty()) {
        // The device leaves both lists before it disconnects, so nothing reached from Disconnect
        // can find it through this handler.
        std::unique_ptr<TCidDeviceHandlerBase> device = std::move(FDevices.back());
        FDevices.pop_back();
        FSettingIndexes.pop_back();
        device->OnDisconnected = nullptr;
        device->Disconnect();
    }
}

bool TCidDevicesHandler::Connected()
{
    for (auto &device : FDevices) {
        if (!device->Connected())
            return false;
    }
    return true;
}

TCidDeviceHandlerBase *TCidDevicesHandler::GetCidDevice(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FDevices[static_cast<std::size_t>(AIndex)].get();
}

TCidDeviceHandlerBase *TCidDevicesHandler::GetCidDeviceOfSetting(int ASettingIndex) const
{
    for (std::size_t i = 0; i < FSettingIndexes.size(); ++i) {
        if (FSettingIndexes[i] == ASettingIndex)
            return FDevices[i].get();
    }
    return nullptr;
}

QStringList TCidDevicesHandler::PrinterPorts() const
{
    QStringList ports;
    const int count = FSettings.PrinterCount();
    for (int i = 0; i < count; ++i) {
        const TPrinterDeviceSetting printer = FSettings.GetPrinterDeviceSetting(i);
        if (printer.PrinterType() == TReceiptPrinterType::rptSerial && !printer.Port().isEmpty())
            ports << printer.Port();
    }
    return ports;
}

QStringList TCidDevicesHandler::BoxPorts() const
{
    QStringList ports;
    // Reads the settings, not FDevices, so ports count as taken even when caller-ID is off or an
    // entry made no device.
    const int count = FSettings.CidDeviceCount();
    for (int i = 0; i < count; ++i) {
        const TCidDeviceSetting box = FSettings.GetCidDeviceSetting(i);
        if (box.ConnectType() == TCidConnectType::cctCom && !box.Port().isEmpty())
            ports << box.Port();
    }
    return ports;
}

std::vector<TCidDeviceSetting> TCidDevicesHandler::DetectSerialDevices(
    const QStringList &APorts, const TCidDeviceTimings &ATimings, const std::atomic<bool> &ACancel)
{
    std::vector<TCidDeviceSetting> found;
    if (APorts.isEmpty())
        return found;
    // Created here so that the probes and their serial ports live on the calling thread; both are
    // reused for each port.
    TMTechCidDeviceHandler burumi(QString(), ATimings);
    TCtiWorldx20CidDeviceHandler callStar(QString(), ATimings);
    for (const QString &port : APorts) {
        if (ACancel)
            break;
        TComPortCidDeviceHandler *answering = nullptr;
        int rate = -1;
        for (TComPortCidDeviceHandler *probe :
             {static_cast<TComPortCidDeviceHandler *>(&burumi),
              static_cast<TComPortCidDeviceHandler *>(&callStar)}) {
            probe->Initialize(port, 19200);
            rate = probe->DetectBaudRate();
            // Rate 0 is a success, meaning an answer at the default 9600, so only -1 lets the next
            // kind try. A Burumi answer at 0 ends the loop without a CallStar probe.
            if (rate >= 0) {
                answering = probe;
                break;
            }
        }
        if (!answering)
            continue;
        // Detection closed the port, so it is set up again at the rate found before the name is
        // asked. The box is listed even if that name comes back empty.
        answering->Initialize(port, rate);
        TCidDeviceSetting setting;
        setting.SetSettings(answering->DeviceType(), TCidConnectType::cctCom,
                            answering->GetDeviceName(true), port, rate);
        found.push_back(setting);
    }
    return found;
}

std::vector<TCidDeviceSetting>
TCidDevicesHandler::DetectUsbDevice(ISeonPoCidControl *AMultiCid) const
{
    std::vector<TCidDeviceSetting> found;
    if (!AMultiCid)
        return found;
    TSeonPoCidDeviceHandler probe(QString(), FTimings);
    probe.Initialize(AMultiCid);
    const QString name = probe.GetDeviceName(false);
    if (!name.isEmpty()) {
        TCidDeviceSetting setting;
        // A USB box has neither port nor speed, so these stay empty and 0.
        setting.SetSettings(TCidDeviceType::cdtSeonPo, TCidConnectType::cctUsb, name, QString(), 0);
        found.push_back(setting);
    }
    probe.Disconnect();
    return found;
}

void TCidDevicesHandler::DetectDeviceSettingsAsync(ISeonPoCidControl *AMultiCid,
                                                   TOnCidDetectCompleted AOnCompleted)
{
    // There is one waiting slot: a third request replaces the second, whose callback is then never
    // called.
    if (FIsDetecting) {
        // The running detection may be one its caller cancelled and left: this caller is
        // answered by a detection of its own once that one has ended.
        FPendingDetect = TPendingDetect{AMultiCid, std::move(AOnCompleted)};
        return;
    }
    // A null control keeps the one already stored, unlike InitializeDevices, which overwrites it.
    if (AMultiCid)
        FMultiCid = AMultiCid;
    // Nothing here connects the devices again after the search; that is left to the caller.
    DisconnectAllDevices();
    // Reset only when no search is running; clearing it earlier would revive a cancelled worker
    // still reading the same flag.
    FCancelDetect->store(false);
    FIsDetecting = true;

    // The ports of the receipt printers are left alone: a probe written to a printer prints.
    QStringList ports = FPortSource ? FPortSource() : QStringList();
    for (const QString &printerPort : PrinterPorts())
        ports.removeAll(printerPort);
    // So are the configured boxes' ports: a box found there is no new one, and a probe still
    // running on one when the search is cancelled would keep the box from opening it again.
    for (const QString &boxPort : BoxPorts())
        ports.removeAll(boxPort);

    const TCidDeviceTimings timings = FTimings;
    std::shared_ptr<std::atomic<bool>> cancel = FCancelDetect;
    auto finish = [this, cancel, AOnCompleted](std::vector<TCidDeviceSetting> AFound) {
        // Cleared before the callback, so the callback may itself start a new search.
        FIsDetecting = false;
        if (!cancel->load()) {
            for (TCidDeviceSetting &setting : DetectUsbDevice(FMultiCid))
                AFound.push_back(std::move(setting));
        }
        // Called after a cancel too, with the serial boxes found up to then.
        if (AOnCompleted)
            AOnCompleted(this, AFound);
        // If the callback started a search, the waiting request stays in its slot until that one
        // ends. The slot is emptied before the restart, or the same request would run again after
        // it.
        if (FPendingDetect && !FIsDetecting) {
            TPendingDetect next = std::move(*FPendingDetect);
            FPendingDetect.reset();
            DetectDeviceSettingsAsync(next.MultiCid, std::move(next.OnCompleted));
        }
    };
    // The work function does not capture this; only the result handlers do, and the lifetime token
    // keeps them from running once the handler is destroyed.
    HandOverPool().Run(
        FLifetime.Token(),
        [ports, timings, cancel] { return DetectSerialDevices(ports, timings, *cancel); }, finish,
        [finish](const TWorkError &AError) {
            LoggerHandler().Info(QStringLiteral("CID_DEVICE_DETECTION_FAILED"),
                                 QStringLiteral("caller-ID detection failed : ") + AError.Message);
            // Serial boxes found before the error are lost, but the USB box is still asked and the
            // caller still gets its answer.
            finish({});
        });
}

void TCidDevicesHandler::CancelDetect()
{
    // Returns without waiting: IsDetecting stays true until the worker's result has been handled.
    FCancelDetect->store(true);
    FPendingDetect.reset();
}

TCidDevicesHandler &CidDevicesHandler()
{
    // The handler keeps a reference to these settings, so they must stay alive for as long as it
    // is used.
    static TCidDevicesHandler handler(AppSettings().Default());
    return handler;
}
