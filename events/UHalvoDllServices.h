#pragma once

// The program's end of the relay library libtasquin.so, through which the order platform's
// local app hands over deliveries the store accepted there and learns back the rider's
// statuses.
//
// THalvoDllService binds the library's exports (loaded with dlopen on first use).
// THalvoDllServiceHelper, the relay connector, owns the connection state, the retries, the
// callbacks and the status push.
//
// Threads: the library calls back on its own threads. No callback waits for the GUI thread: a
// handed-over order is created on the library's thread (UHalvoOrders.h) and answered there;
// what staff must see, and a lost link, reach the GUI thread queued through the connector's
// gate, which Disconnect closes at once. The connector's own thread runs, in the order asked,
// the connection attempts with their retries, the status pushes (a write to the app's socket)
// and the finalising, which waits for callbacks still creating an order on the server: the GUI
// thread waits for none of them, and nothing of a callback reaches the GUI after Disconnect.
// The connector's thread never waits for the GUI thread; it is joined when the connector is
// freed at the program's end.

#include "UGuiThreadCalls.h"
#include "UHalvoOrders.h"
#include "URelayBindings.h"
#include "URelayConnectors.h"
#include "UTypes.Devices.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

enum class THalvoDllConnectionStatus { bcsNotConnected, bcsTryConnecting, bcsConnected };

// The library's code of InitializeService as a connection result: 0 success, -1 no connection,
// 401 a refused key, 500 a failure of the platform's side; any other code is unknown.
[[nodiscard]] THalvoConnectionResult HalvoInitializeResult(int ACode);
// The library's rider status of a delivery status: assigned (also a changed rider), picked up,
// delivered; nothing for any other status.
[[nodiscard]] std::optional<THalvoDeliveryStatus> HalvoDeliveryStatusOf(TDeliveriesStatus AStatus);
// The rider key the app expects: ARiderId followed by ANow's month ("yyyyMM"), enciphered with
// AES-256-CBC under the environment's "halvo-aes256-key" and "halvo-aes256-iv", in lower-case
// hexadecimal. Empty when the environment holds no usable key.
[[nodiscard]] QString HalvoRiderKey(const QString &ARiderId, TDateTime ANow);

class THalvoDllService final
{
public:
    // What the library's callbacks reach. Set by a successful Initialize, cleared by Finalize.
    // Called on the library's threads.
    struct TEvents
    {
        std::function<bool(const THalvoNewOrder &)> OnNewOrderCreated;
        std::function<void(const QString &AOrderNo, int AOrderStatus)> OnOrderStatusChanged;
        std::function<void()> OnDisconnected;
    };

    [[nodiscard]] static THalvoDllService &Instance();
    // The file dlopen loads; before the first use. Empty (the default): libtasquin.so beside the
    // program, else the one of the build tree, else the loader's search.
    static void SetLibraryFile(const QString &AFile);

    // Any thread.
    [[nodiscard]] bool IsLoaded();
    [[nodiscard]] bool IsAppInstalled();
    [[nodiscard]] bool IsAppRunning();
    [[nodiscard]] THalvoConnectionResult Initialize(const QString &ASignKey, TEvents AEvents);
    bool Finalize();
    [[nodiscard]] bool ChangeDeliveryStatus(const QString &AOrderNo,
                                            THalvoDeliveryStatus ADeliveryStatus,
                                            const QString &ARiderKey, const QString &ARiderName,
                                            int ADropExpectedMinutes);
    [[nodiscard]] bool Initialized() const;

    // The library's callbacks (they read the events under the lock).
    [[nodiscard]] TEvents Events() const;

private:
    THalvoDllService() = default;
    struct TExports;
    [[nodiscard]] const TExports *Exports();

    mutable std::mutex FLock; // the events and Initialized
    TEvents FEvents;
    bool FInitialized = false;
    bool FEverStarted = false; // Initialize ran once in this process
};

class THalvoDllServiceHelper final : public IRelayConnector, public IRelayStatusPush
{
public:
    // The main window's handlers; each runs on the GUI thread, queued, and never after
    // Disconnect.
    struct THandlers
    {
        // The first attempt of ConnectAsync failed; the retries follow.
        std::function<void(THalvoConnectionResult)> OnFirstAttemptFailed;
        // The first attempt of ConnectAsync connected.
        std::function<void()> OnFirstAttemptConnected;
        // A retry succeeded.
        std::function<void()> OnConnected;
        std::function<void(THalvoConnectionResult)> OnConnectFailed;
        std::function<void(THalvoConnectionResult)> OnConnectFinallyFailed;
        std::function<void()> OnConnectionClosed;
        // A handed-over order that was not created (the answer went to the app already).
        std::function<void(const THalvoOrderOutcome &)> OnNewOrderHandled;
    };

    THalvoDllServiceHelper();
    ~THalvoDllServiceHelper() override;
    THalvoDllServiceHelper(const THalvoDllServiceHelper &) = delete;
    THalvoDllServiceHelper &operator=(const THalvoDllServiceHelper &) = delete;

    // GUI thread. One attempt at once on the retry thread (it may take seconds: the GUI thread
    // never waits for it); when it fails, OnFirstAttemptFailed, then the retries of
    // TryConnectAsync.
    void ConnectAsync(const QString &AApiKey, int ARetryLimitSeconds, THandlers AHandlers);
    // GUI thread. Retries once a second (the pause) until connected or ARetryLimitSeconds
    // passed on the retry clock.
    void TryConnectAsync(const QString &AApiKey, int ARetryLimitSeconds, THandlers AHandlers);
    // GUI thread. Stops the retries, drops what the callbacks queued for the GUI, and has the
    // library finalised on the connector's thread; returns at once (true), not connected.
    bool Disconnect() override;
    [[nodiscard]] bool IsAppInstalled();
    [[nodiscard]] bool IsAppRunning();
    // GUI thread. False without sending unless connected and AStatus has a rider status; else
    // the status is sent on the connector's thread (while still connected) and true returned.
    bool UpdateDeliveryStatus(double AOrderId, double ADeliveryId,
                              const QString &AOrderAgencyOrderId, TDeliveriesStatus ADeliveryStatus,
                              const QString &ARiderId, const QString &ARiderName,
                              TDateTime ADropExpectedAt) override;

    [[nodiscard]] THalvoDllConnectionStatus ConnectionStatus() const;
    [[nodiscard]] THalvoConnectionResult LastConnectionResult() const;
    // GUI thread: what a relay order is created with (store, token) is taken anew.
    void RefreshOrderContext();

    // One connection attempt: THalvoDllService::Initialize by default.
    using TConnectionAttempt = std::function<THalvoConnectionResult(
        const QString &AApiKey, THalvoDllService::TEvents AEvents)>;

    // Tests: the retry clock in seconds (the server-synchronised clock by default) and the pause
    // between two attempts; the creation of relay orders; the connection attempt.
    void SetRetryTiming(std::function<double()> AClockSeconds, int APauseMs);
    void SetOrderCreation(THalvoOrderCreation ACreation);
    void SetConnectionAttempt(TConnectionAttempt AAttempt);

private:
    void Reset(const QString &AApiKey, THandlers AHandlers);
    // GUI thread: the connector's thread runs AWork with its run's number (any earlier run
    // stopped first).
    void StartRetryThread(const QString &AApiKey, THandlers AHandlers,
                          std::function<void(std::uint64_t ARun)> AWork);
    [[nodiscard]] THalvoConnectionResult Attempt(const QString &AApiKey, std::uint64_t ARun);
    // Ends the running attempts and retries at their next look (never waits for them).
    void StopRetries();
    [[nodiscard]] bool RunStopped(std::uint64_t ARun) const;
    void RunRetries(const QString &AApiKey, int ALimitSeconds, std::uint64_t ARun);
    // GUI thread: AJob runs on the connector's thread after every job posted before it.
    void Post(std::function<void()> AJob);
    void RunJobs();
    void SetStatus(THalvoDllConnectionStatus AStatus);
    // Queues AWork for the GUI thread through the current gate.
    void Queue(std::function<void(THalvoDllServiceHelper &)> AWork);
    [[nodiscard]] bool NewOrder(const THalvoNewOrder &AOrder);
    void ConnectionClosed();

    mutable std::mutex FLock; // everything below that the connector's thread or a callback reads
    THalvoDllConnectionStatus FConnectionStatus = THalvoDllConnectionStatus::bcsNotConnected;
    THalvoConnectionResult FLastConnectionResult = THalvoConnectionResult::bcrNone;
    bool FForceDisconnect = false;
    TGuiCallGate FGate;
    THandlers FHandlers; // GUI thread only
    std::function<double()> FClockSeconds;
    int FPauseMs = 1000;
    TConnectionAttempt FAttempt;
    // The retry thread while it is inside an attempt; empty otherwise.
    std::thread::id FAttemptThread;
    // The link the running attempt made was lost before the attempt ended.
    bool FLostDuringAttempt = false;

    // The running attempts and retries go on while their number is this one.
    std::uint64_t FRetryRun = 0;
    std::condition_variable FRetryWake; // with FLock

    std::unique_ptr<THalvoOrderRoad> FOrders;

    std::mutex FJobLock; // FJobs, FJobsEnd
    std::condition_variable FJobWake;
    std::deque<std::function<void()>> FJobs;
    bool FJobsEnd = false;
    std::thread FWorker; // GUI thread only; made with the first job
};

// Created on first use; disconnected and freed at the program's end (before the application
// object goes).
[[nodiscard]] THalvoDllServiceHelper &HalvoDllServiceHelper();
