#pragma once

#include "Tasquin.h"
#include "URelayCipher.h"
#include "URelayMessages.h"
#include "URelaySettings.h"
#include "URelayThreads.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// The library's communication object: one link to the order app, its reader (the message
// thread), the workers that hand incoming messages to the host and the three callback slots.
//
// Threads: every public method may be called from any host thread. The message thread runs no
// host code: callbacks run on the workers (at most ActionWorkers of them, the messages of one
// order one after the other, in arrival order), a disconnect notice on a thread of its own (or
// on the host thread whose InitializeService closed a link). FinalizeService waits for
// callbacks in progress, so a host callback must not wait for the thread that calls
// FinalizeService; the destructor finalises, so the same holds for the thread that unloads the
// library or ends the process.
// Locks, in the order they may be taken: FLifecycleLock, FLinkLock, a link's send lock. No lock is
// held while a callback runs.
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
    // Reads the settings with AReadSettings now, and again before each installation check and
    // each connect for the values an app installed or set up while the host runs may change:
    // the port file and default port, the app's folder and the handshake's secrets. The
    // time-outs, limits and worker count stay as read now.
    explicit TDMComm(std::function<TRelaySettings()> AReadSettings, TRelayHooks AHooks = {});
    // Finalises and joins every thread of the library. Also makes sure that libcrypto's own exit
    // clean-up, registered when it is first used, runs after this object's destructor when the
    // object is a static of the library: its threads are stopped while libcrypto still works.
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

private:
    struct TLink;
    class TCallbackScope;
    enum class TSend {
        sdSent,
        sdTooLong,       // the line would pass the line limit: nothing written
        sdEncryptFailed, // nothing written
        sdWriteFailed,   // the link is closed, or has just been ended by a write that failed
    };

    template <typename TFunc>
    bool Register(std::atomic<TFunc> &ASlot, TFunc AFunc, std::string_view AName);
    [[nodiscard]] int32_t Connect(std::string_view AKey, bool &ANotifyDisconnect);
    [[nodiscard]] int32_t ReadHandshake(TLink &ALink, const std::string &APassPhrase);
    // The pass phrase of the handshake: prefix, word and the active adapter's address.
    [[nodiscard]] std::string InitPassPhrase(const TRelaySettings &ASettings) const;
    // Takes the current link out and stops its reader; FLifecycleLock held. The link stays open.
    [[nodiscard]] std::shared_ptr<TLink> DetachLink();
    // Closes a detached link, first draining up to two lines when ADrain; true when it was open
    // (had not failed before).
    bool CloseLink(const std::shared_ptr<TLink> &ALink, bool ADrain);
    // Both of the above; FLifecycleLock held.
    bool StopLink(bool ADrain) { return CloseLink(DetachLink(), ADrain); }
    void RunMessageThread(const std::shared_ptr<TLink> &ALink);
    // One reader pass; false with a reason when the link has failed.
    [[nodiscard]] bool ReaderPass(const std::shared_ptr<TLink> &ALink, std::string &AFailure);
    // AWork with any exception it throws contained (traced with ACode, a literal).
    [[nodiscard]] std::function<void()> Contained(std::string_view ACode,
                                                  std::function<void()> AWork);
    // Hands a delivery or status message to the workers, or refuses it when they cannot take
    // it (a delivery is then answered false at once).
    void Dispatch(const std::shared_ptr<TLink> &ALink, TCodeType ACode,
                  const nlohmann::json &AData);
    void RunNewDeliveryAction(const std::shared_ptr<TLink> &ALink, const std::string &AData);
    void RunStatusAction(const std::shared_ptr<TLink> &ALink, const std::string &AData);
    void CallDisconnected();
    void WaitForCallbacks();
    [[nodiscard]] TSend Send(TLink &ALink, std::string_view APassPhrase, std::string_view AMessage);
    // Whether AMessage fits in one line of the link.
    [[nodiscard]] bool FitsLine(std::string_view AMessage) const;
    [[nodiscard]] std::shared_ptr<TLink> ActiveLink() const;
    void Sleep(TLink &ALink, int AMs);
    // Behind the debug switch: codes and lengths for the developer.
    void Trace(std::string_view AText) const;
    // Whatever the debug switch says: a loss the host must learn of (codes and counts only). To
    // the trace hook when set, else to the standard error stream of the host's process.
    void Report(std::string_view AText) const;
    [[nodiscard]] uint64_t TickMs() const;

    const std::function<TRelaySettings()> FReadSettings;
    const TRelaySettings FSettings; // as read at creation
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
    // Last: their destructors join the threads that use everything above.
    TThreadSet FNotices; // disconnect notices
    TWorkQueue FWorkers; // the incoming messages' work
};

} // namespace Tasquin
