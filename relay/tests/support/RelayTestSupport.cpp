/*
 * Builds the relay tests' settings, hooks and waits, and records what the library calls back. The
 * three callbacks are static and get no context argument, so they reach their recorder through one
 * global pointer that its constructor sets and its destructor clears. A callback turns its UTF-16
 * text into UTF-8, stores the call under the recorder's lock and then wakes the waiting test.
 * Waits end with false after a bound in real time, so a missing event fails a test instead of
 * hanging it.
 */
#include "RelayTestSupport.h"

#include "URelayText.h"

#include <filesystem>
#include <iterator>
#include <thread>

namespace RelayTest {

namespace {

std::atomic<TCallbackRecorder *> gRecorder{nullptr};

} // namespace

Tasquin::TRelaySettings QuickSettings()
{
    Tasquin::TRelaySettings settings;
    settings.ConnectTimeoutMs = 500;
    settings.ReadTimeoutMs = 5;
    settings.PassSleepMs = 1;
    settings.DrainReadMs = 5;
    settings.HandshakeTimeoutMs = 3000;
    // These two and the kMac that QuickHooks reports are the parts InitPassPhrase joins; change
    // one side alone and the two ends no longer share a pass phrase.
    settings.InitPassPrefix = kPrefix;
    settings.InitPassWord = kWord;
    settings.PortFile.clear();
    settings.Debug = true;
    return settings;
}

std::string InitPassPhrase()
{
    return std::string(kPrefix) + kWord + kMac;
}

std::function<uint64_t()> TFakeClock::Hook()
{
    return [this] {
        // Counted before Now is loaded, so a read counted after a test has moved Now returns the
        // moved value. The hook keeps a pointer to this clock, which must outlive it.
        FReads.fetch_add(1);
        return Now.load();
    };
}

bool TFakeClock::WaitForMoreReads(uint64_t ACount) const
{
    // The target is fixed on entry: with 10 reads so far and ACount 2 it waits for the 12th. The
    // deadline uses the real clock, since Now may stand still.
    const uint64_t target = FReads.load() + ACount;
    const auto deadline = std::chrono::steady_clock::now() + kEventBound;
    while (FReads.load() < target) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

std::function<void(std::string_view)> TTraceLog::Hook()
{
    return [this](std::string_view AText) {
        std::lock_guard lock(FLock);
        // Copies the text, as a view need not outlive the call.
        FLines.emplace_back(AText);
    };
}

std::vector<std::string> TTraceLog::Lines() const
{
    std::lock_guard lock(FLock);
    return FLines;
}

bool TTraceLog::Contains(std::string_view AText) const
{
    // Searches a copy, so the hook can go on logging meanwhile. AText may stand anywhere in a
    // line.
    for (const auto &line : Lines()) {
        if (line.find(AText) != std::string::npos)
            return true;
    }
    return false;
}

bool TTraceLog::WaitFor(std::string_view AText) const
{
    const auto deadline = std::chrono::steady_clock::now() + kEventBound;
    // Lines are never removed, so one logged before this call counts too.
    while (!Contains(AText)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

Tasquin::TRelayHooks QuickHooks(uint16_t APort, TFakeClock &AClock, TTraceLog &ATrace)
{
    Tasquin::TRelayHooks hooks;
    // The clock and trace hooks point to AClock and ATrace, so both must outlive the hooks; the
    // port is copied.
    hooks.TickMs = AClock.Hook();
    hooks.ActiveMac = [] { return std::string(kMac); };
    hooks.ExeFileName = [] { return std::string("/opt/store/dalvenor"); };
    hooks.RelayPort = [APort] { return APort; };
    hooks.Trace = ATrace.Hook();
    return hooks;
}

TCallbackRecorder::TCallbackRecorder()
{
    gRecorder = this;
}

TCallbackRecorder::~TCallbackRecorder()
{
    // Clears the slot whichever recorder it holds, hence one recorder at a time. Callbacks that
    // come later find null and do nothing.
    gRecorder = nullptr;
}

bool TCallbackRecorder::OnNewDelivery(const char16_t *AOrderNo, const char16_t *ARoadNameAddress,
                                      const char16_t *AAddress, const char16_t *AAddressDetail,
                                      const char16_t *APhoneNo, const char16_t *ALatitude,
                                      const char16_t *ALongitude, const char16_t *ATitle,
                                      int32_t AQuantity, int32_t AAmount, int32_t APaymentType,
                                      const char16_t *AMemo)
{
    using Tasquin::Utf16ToUtf8;
    // Loaded once, so that the check and the uses below see the same pointer.
    TCallbackRecorder *recorder = gRecorder;
    if (!recorder)
        return false;
    const TDeliveryCall call{Utf16ToUtf8(AOrderNo),
                             Utf16ToUtf8(ARoadNameAddress),
                             Utf16ToUtf8(AAddress),
                             Utf16ToUtf8(AAddressDetail),
                             Utf16ToUtf8(APhoneNo),
                             Utf16ToUtf8(ALatitude),
                             Utf16ToUtf8(ALongitude),
                             Utf16ToUtf8(ATitle),
                             AQuantity,
                             AAmount,
                             APaymentType,
                             Utf16ToUtf8(AMemo)};
    // Runs before the call is recorded and outside FLock, so a hook may wait on a TGate or read
    // the recorder. While it is held, Deliveries() does not show this call yet.
    if (recorder->DeliveryHook)
        recorder->DeliveryHook(call);
    {
        std::lock_guard lock(recorder->FLock);
        recorder->FDeliveries.push_back(call);
    }
    recorder->FChanged.notify_all();
    // Read last, so a change made while the hook ran decides the answer.
    return recorder->Answer.load();
}

void TCallbackRecorder::OnStatusChanged(const char16_t *AOrderNo, int32_t AOrderStatus)
{
    TCallbackRecorder *recorder = gRecorder;
    if (!recorder)
        return;
    {
        std::lock_guard lock(recorder->FLock);
        recorder->FStatuses.push_back({Tasquin::Utf16ToUtf8(AOrderNo), AOrderStatus});
    }
    recorder->FChanged.notify_all();
}

void TCallbackRecorder::OnDisconnected()
{
    TCallbackRecorder *recorder = gRecorder;
    if (!recorder)
        return;
    // As with deliveries, the count rises only after the hook has returned.
    if (recorder->DisconnectHook)
        recorder->DisconnectHook();
    {
        std::lock_guard lock(recorder->FLock);
        ++recorder->FDisconnects;
    }
    recorder->FChanged.notify_all();
}

std::vector<TDeliveryCall> TCallbackRecorder::Deliveries() const
{
    std::lock_guard lock(FLock);
    return FDeliveries;
}

std::vector<TStatusCall> TCallbackRecorder::Statuses() const
{
    std::lock_guard lock(FLock);
    return FStatuses;
}

int TCallbackRecorder::Disconnects() const
{
    std::lock_guard lock(FLock);
    return FDisconnects;
}

bool TCallbackRecorder::WaitForDeliveries(size_t ACount) const
{
    std::unique_lock lock(FLock);
    // ACount is the total since the recorder was built, not a number of further calls; if already
    // reached, this returns at once. All three kinds of call share FChanged, so each wake checks
    // the count again.
    return FChanged.wait_for(lock, kEventBound, [&] { return FDeliveries.size() >= ACount; });
}

bool TCallbackRecorder::WaitForStatuses(size_t ACount) const
{
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, kEventBound, [&] { return FStatuses.size() >= ACount; });
}

bool TCallbackRecorder::WaitForDisconnects(int ACount) const
{
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, kEventBound, [&] { return FDisconnects >= ACount; });
}

void TGate::Wait()
{
    std::unique_lock lock(FLock);
    ++FWaiting;
    FChanged.notify_all();
    // Goes on whether the gate opened or the time ran out. The bound is longer than kEventBound,
    // so a test's own wait gives up before the held callback does.
    FChanged.wait_for(lock, std::chrono::seconds(30), [this] { return FIsOpen; });
    --FWaiting;
}

void TGate::Open()
{
    {
        std::lock_guard lock(FLock);
        // Never set back: later calls of Wait() pass straight through.
        FIsOpen = true;
    }
    FChanged.notify_all();
}

bool TGate::WaitForWaiting(int ACount) const
{
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, kEventBound, [&] { return FWaiting >= ACount; });
}

size_t ProcessThreadCount()
{
    // Linux keeps one entry here for each thread, the calling one included.
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return static_cast<size_t>(
        std::distance(std::filesystem::begin(tasks), std::filesystem::end(tasks)));
}

bool RegisterAll(Tasquin::TDMComm &AComm)
{
    // Each result is stored first so that all three registrations are tried; calls chained with &&
    // would stop at the first failure.
    const bool delivery = AComm.RegisterNewDeliveryFunction(&TCallbackRecorder::OnNewDelivery);
    const bool status = AComm.RegisterStatusChangedFunction(&TCallbackRecorder::OnStatusChanged);
    const bool disconnect = AComm.RegisterDisconnectedFunction(&TCallbackRecorder::OnDisconnected);
    return delivery && status && disconnect;
}

} // namespace RelayTest
