#pragma once

#include "Tasquin.h"
#include "URelayCipher.h"
#include "URelayMessages.h"
#include "URelaySettings.h"
#include "URelayThreads.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// The library's communication object: one link to the order app, its reader (the message
// thread), one action thread per incoming message, the three callback slots and the queue of
// rider statuses waiting for a link.
//
// Threads: every public method may be called from any host thread. The message thread runs no
// host code: callbacks run on action threads, a disconnect notice on a thread of its own (or on
// the host thread whose InitializeService closed a link). FinalizeService waits for callbacks
// in progress, so a host callback must not wait for the thread that calls FinalizeService.
// Locks, in the order they may be taken: FLifecycleLock, FQueueLock, FLinkLock, a link's send
// lock. No lock is held while a callback runs.
namespace Tasquin {

class TRelaySocket;
class TLineBuffer;

// Seams for the tests; an empty member takes the real service.
struct TRelayHooks
{
    std::function<uint64_t()> TickMs; // monotonic milliseconds for the ping
    std::function<std::chrono::system_clock::time_point()> Now;
    std::function<std::string()> ActiveMac;
    std::function<std::string()> ExeFileName;
    std::function<uint16_t()> RelayPort;
    // Receives the trace texts when the settings' Debug is on (else they go to stderr).
    std::function<void(std::string_view)> Trace;
    TRandomBytes Random;
    // The user the app must run as; the current user when empty.
    std::optional<uint32_t> PeerUserId;
};

class TDMComm final
{
public:
    explicit TDMComm(TRelaySettings ASettings, TRelayHooks AHooks = {});
    // Finalises and joins every thread of the library.
    ~TDMComm();
    TDMComm(const TDMComm &) = delete;
    TDMComm &operator=(const TDMComm &) = delete;

    [[nodiscard]] bool IsHalvoInstalled() const;
    bool RegisterNewDeliveryFunction(TOnNewDeliveryFunc AFunc);
    bool RegisterStatusChangedFunction(TOnStatusChangedProc AProc);
    bool RegisterDisconnectedFunction(TOnDisconnectedProc AProc);
    int32_t InitializeService(std::string_view AKey);
    int32_t FinalizeService();
    bool SetDeliveryCompleted(std::string_view AOrderNo);
    bool UpdateDeliveryStatus(std::string_view AOrderNo, int32_t AStatus,
                              std::string_view ARiderKey, std::string_view ARiderName,
                              int32_t AMinutes);

    // True while the message thread runs: the library's only test of being connected.
    [[nodiscard]] bool IsConnected() const { return FActive.load(); }
    [[nodiscard]] size_t QueuedStatusCount() const;
    // The pass phrase of the handshake: prefix, word and the active adapter's address.
    [[nodiscard]] std::string InitPassPhrase() const;

private:
    struct TLink;
    class TCallbackScope;
    enum class TSend { sdSent, sdEncryptFailed, sdWriteFailed };

    template <typename TFunc>
    bool Register(std::atomic<TFunc> &ASlot, TFunc AFunc, std::string_view AName);
    [[nodiscard]] int32_t Connect(std::string_view AKey, bool &ANotifyDisconnect);
    [[nodiscard]] int32_t ReadHandshake(TLink &ALink);
    // Stops the reader and closes the link; true when a link was open (not failed before).
    bool StopLink(bool ADrain);
    void RunMessageThread(const std::shared_ptr<TLink> &ALink);
    // One reader pass; false with a reason when the link has failed.
    [[nodiscard]] bool ReaderPass(const std::shared_ptr<TLink> &ALink, std::string &AFailure);
    // Runs AWork on a short-lived thread of the library, containing any exception (traced with
    // ACode, a literal); false when no thread could be started.
    [[nodiscard]] bool StartAction(std::string_view ACode, std::function<void()> AWork);
    // Starts the action thread of a delivery or status message (AData: its data object).
    void Dispatch(const std::shared_ptr<TLink> &ALink, TCodeType ACode, std::string AData);
    void RunNewDeliveryAction(const std::shared_ptr<TLink> &ALink, const std::string &AData);
    void RunStatusAction(const std::string &AData);
    void CallDisconnected();
    void WaitForCallbacks();
    [[nodiscard]] TSend Send(TLink &ALink, std::string_view APassPhrase, std::string_view AMessage);
    // Sends queued statuses in order while they go out; FQueueLock held.
    void FlushQueue(TLink &ALink);
    [[nodiscard]] std::shared_ptr<TLink> ActiveLink() const;
    void Sleep(TLink &ALink, int AMs);
    void Trace(std::string_view AText) const;
    [[nodiscard]] uint64_t TickMs() const;

    const TRelaySettings FSettings;
    const TRelayHooks FHooks;

    std::atomic<TOnNewDeliveryFunc> FOnNewDelivery{nullptr};
    std::atomic<TOnStatusChangedProc> FOnStatusChanged{nullptr};
    std::atomic<TOnDisconnectedProc> FOnDisconnected{nullptr};
    // Callbacks running now; FinalizeService waits for it to drop.
    std::atomic<int> FCallbacksInFlight{0};

    std::mutex FLifecycleLock;
    std::thread FMessageThread; // under FLifecycleLock
    std::atomic<bool> FActive{false};
    mutable std::mutex FLinkLock;
    std::shared_ptr<TLink> FLink; // under FLinkLock; replaced only under FLifecycleLock
    mutable std::mutex FQueueLock;
    std::deque<std::string> FQueue; // rider-status messages waiting for a link
    TThreadSet FActions;
};

} // namespace Tasquin
