#pragma once

#include "UDMComm.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Helpers of the relay tests: quick settings, a hand-set clock, a trace log and the recorder
// behind the three C callbacks.
namespace RelayTest {

inline constexpr const char *kPrefix = "AbCdEf123456!@#$%^xyz";
inline constexpr const char *kWord = "Tastewords";
inline constexpr const char *kMac = "02:00:00:AA:BB:CC";

// The library's settings with millisecond waits and the trace on.
[[nodiscard]] Tasquin::TRelaySettings QuickSettings();
// prefix + word + kMac
[[nodiscard]] std::string InitPassPhrase();

// A monotonic clock moved by hand; counts the reader's passes (each reads it once).
class TFakeClock final
{
public:
    std::atomic<uint64_t> Now{1000};
    [[nodiscard]] std::function<uint64_t()> Hook();
    [[nodiscard]] uint64_t Reads() const { return FReads.load(); }
    // Waits until the clock has been read ACount more times than now.
    [[nodiscard]] bool WaitForMoreReads(uint64_t ACount) const;

private:
    std::atomic<uint64_t> FReads{0};
};

class TTraceLog final
{
public:
    [[nodiscard]] std::function<void(std::string_view)> Hook();
    [[nodiscard]] std::vector<std::string> Lines() const;
    [[nodiscard]] bool Contains(std::string_view AText) const;
    // Waits until a line holds AText.
    [[nodiscard]] bool WaitFor(std::string_view AText) const;

private:
    mutable std::mutex FLock;
    std::vector<std::string> FLines;
};

// Hooks wired to the fake app's port, the clock and the trace log.
[[nodiscard]] Tasquin::TRelayHooks QuickHooks(uint16_t APort, TFakeClock &AClock,
                                              TTraceLog &ATrace);

struct TDeliveryCall
{
    std::string OrderNo, RoadNameAddress, Address, AddressDetail, PhoneNo, Latitude, Longitude,
        Title;
    int32_t Quantity = 0, Amount = 0, PaymentType = 0;
    std::string Memo;
};
struct TStatusCall
{
    std::string OrderNo;
    int32_t OrderStatus = 0;
};

// Receives the C callbacks while it lives (one at a time). Hooks run inside the callback.
class TCallbackRecorder final
{
public:
    TCallbackRecorder();
    ~TCallbackRecorder();

    static bool OnNewDelivery(const char16_t *AOrderNo, const char16_t *ARoadNameAddress,
                              const char16_t *AAddress, const char16_t *AAddressDetail,
                              const char16_t *APhoneNo, const char16_t *ALatitude,
                              const char16_t *ALongitude, const char16_t *ATitle, int32_t AQuantity,
                              int32_t AAmount, int32_t APaymentType, const char16_t *AMemo);
    static void OnStatusChanged(const char16_t *AOrderNo, int32_t AOrderStatus);
    static void OnDisconnected();

    std::atomic<bool> Answer{true};
    std::function<void(const TDeliveryCall &)> DeliveryHook;
    std::function<void()> DisconnectHook;

    [[nodiscard]] std::vector<TDeliveryCall> Deliveries() const;
    [[nodiscard]] std::vector<TStatusCall> Statuses() const;
    [[nodiscard]] int Disconnects() const;
    [[nodiscard]] bool WaitForDeliveries(size_t ACount) const;
    [[nodiscard]] bool WaitForStatuses(size_t ACount) const;
    [[nodiscard]] bool WaitForDisconnects(int ACount) const;

private:
    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    std::vector<TDeliveryCall> FDeliveries;
    std::vector<TStatusCall> FStatuses;
    int FDisconnects = 0;
};

// Holds the callbacks that wait on it until it opens (or a bound passes, so that a failing test
// cannot hang).
class TGate final
{
public:
    void Wait();
    void Open();
    // Waits until ACount callbacks wait here.
    [[nodiscard]] bool WaitForWaiting(int ACount) const;

private:
    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    bool FIsOpen = false;
    int FWaiting = 0;
};

// The threads of this process now.
[[nodiscard]] size_t ProcessThreadCount();

// Registers the recorder's three callbacks; false when a slot was taken.
bool RegisterAll(Tasquin::TDMComm &AComm);

inline constexpr std::chrono::seconds kEventBound{5};

} // namespace RelayTest
