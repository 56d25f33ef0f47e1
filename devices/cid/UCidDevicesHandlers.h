#pragma once

#include "UCidDeviceSettings.h"
#include "UCidDevices.h"
#include "ULifetimes.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDefaultAppSetting;
class TCidDevicesHandler;

using TOnCidDetectCompleted =
    std::function<void(TCidDevicesHandler *ASender, const std::vector<TCidDeviceSetting> &AResult)>;

// The configured caller-ID boxes: builds them from the settings ("devices.cid.use-cid",
// "devices.cid.list"), connects and disconnects them, and finds boxes on the machine.
// GUI thread only; the detection's serial probes run on a worker of their own.
class TCidDevicesHandler final
{
public:
    explicit TCidDevicesHandler(TDefaultAppSetting &ASettings, TCidDeviceTimings ATimings = {});
    ~TCidDevicesHandler();
    TCidDevicesHandler(const TCidDevicesHandler &) = delete;
    TCidDevicesHandler &operator=(const TCidDevicesHandler &) = delete;

    // Clears the devices, keeps AMultiCid, and (when caller-ID is switched on) makes one device
    // per configured entry of a known kind, in order, with the two events. Connects nothing.
    void InitializeDevices(ISeonPoCidControl *AMultiCid, TOnCallReceived AOnCallReceived,
                           TOnCidDeviceEvent AOnDisconnected);
    // True at once when caller-ID is off; else connects every device (all of them, also after a
    // failure) and answers whether all succeeded.
    bool ConnectAllDevices();
    // Disconnects every device without raising its disconnect event.
    void DisconnectAllDevices();
    // Disconnects and frees every device, last first.
    void ClearDevices();
    // Every device connected (true for none).
    [[nodiscard]] bool Connected();
    [[nodiscard]] int Count() const { return static_cast<int>(FDevices.size()); }
    // nullptr for an index outside the list.
    [[nodiscard]] TCidDeviceHandlerBase *GetCidDevice(int AIndex) const;
    // The device made from entry ASettingIndex of the configured list; nullptr when that entry
    // made none (switched off, or a kind the program does not know).
    [[nodiscard]] TCidDeviceHandlerBase *GetCidDeviceOfSetting(int ASettingIndex) const;
    [[nodiscard]] ISeonPoCidControl *MultiCid() const { return FMultiCid; }

    // Finds boxes: disconnects the configured devices, probes every serial port on a worker
    // (ports configured for a receipt printer or a caller-ID box are skipped), then asks the USB
    // box on the GUI thread, and calls AOnCompleted with one setting per box found (also when
    // detection failed; then with what was found). A detection already running is not started
    // twice: a request made meanwhile (the newest one) starts when it has ended.
    void DetectDeviceSettingsAsync(ISeonPoCidControl *AMultiCid,
                                   TOnCidDetectCompleted AOnCompleted);
    // The serial part of the detection on the calling thread: for each port (checking the
    // cancel flag before each), a Burumi probe, else a CallStar probe.
    [[nodiscard]] static std::vector<TCidDeviceSetting>
    DetectSerialDevices(const QStringList &APorts, const TCidDeviceTimings &ATimings,
                        const std::atomic<bool> &ACancel);
    // The USB part: a temporary SeonPo device asked for its model name.
    [[nodiscard]] std::vector<TCidDeviceSetting>
    DetectUsbDevice(ISeonPoCidControl *AMultiCid) const;

    // A running detection stops before its next serial port and skips the USB box; a request
    // waiting for it is dropped.
    void CancelDetect();
    [[nodiscard]] bool IsDetecting() const { return FIsDetecting; }

    // The waits of the devices made from now on (tests shorten or lengthen them).
    [[nodiscard]] const TCidDeviceTimings &Timings() const { return FTimings; }
    void SetTimings(const TCidDeviceTimings &ATimings) { FTimings = ATimings; }

    // The serial ports a detection looks at (tests give their own; TComPortList by default).
    void SetPortSource(std::function<QStringList()> ASource) { FPortSource = std::move(ASource); }

private:
    [[nodiscard]] QStringList PrinterPorts() const;
    // The serial ports of the configured caller-ID boxes.
    [[nodiscard]] QStringList BoxPorts() const;

    TDefaultAppSetting &FSettings;
    TCidDeviceTimings FTimings;
    ISeonPoCidControl *FMultiCid = nullptr;
    std::vector<std::unique_ptr<TCidDeviceHandlerBase>> FDevices;
    // For each device, the index of the configured entry it was made from.
    std::vector<int> FSettingIndexes;
    std::function<QStringList()> FPortSource;
    std::shared_ptr<std::atomic<bool>> FCancelDetect = std::make_shared<std::atomic<bool>>(false);
    bool FIsDetecting = false;
    // A request made while a detection was running.
    struct TPendingDetect
    {
        ISeonPoCidControl *MultiCid = nullptr;
        TOnCidDetectCompleted OnCompleted;
    };
    std::optional<TPendingDetect> FPendingDetect;
    // Ends with the handler: a detection that finishes later delivers nothing.
    TLifetime FLifetime;
};

// The program's handler over the program's settings, created on first use (GUI thread).
[[nodiscard]] TCidDevicesHandler &CidDevicesHandler();
