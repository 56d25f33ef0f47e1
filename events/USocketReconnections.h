#pragma once

#include <QObject>
#include <QString>

#include <functional>

class TSocketIoClient;

// Connects ASocket to the live-event server of the current target (its "host-socket",
// "path-socket" and "port-socket" values; 443 when the port is missing or not a number) with
// AAccessToken, trusting the extra CA the program was given. False, with the socket's last error
// text, when the connection cannot even start; the outcome of one that starts comes later (the
// socket's connected event, or UmSocketDisconnected). GUI thread.
bool ConnectLiveEvents(TSocketIoClient &ASocket, const QString &AAccessToken);

// The way back of the live-event connection after a loss: whether it is being restored, the
// tries and the waits between them, and the reconnections counted in the signed-in period.
//
// A try starts a connection (Connect). It succeeds once the owner has joined every namespace
// again (TryConnected); it fails when the connection ends before that (TryFailed), when it
// cannot start, or when it has not succeeded within kTryTimeoutMs. The wait before a try grows
// with the tries that failed in this outage: 2 to 5 s before the first, ten seconds more before
// each next one, and 42 to 45 s from the fifth on: the program never stops trying by itself. A
// connection that keeps dropping (kFlappingReconnections reconnections without a stable period
// between them) starts its tries at the longest wait; the count starts again once a connection
// has lasted kStablePeriodMs.
//
// While the access token is being renewed a due try waits for the renewal: a try with a token
// the server already refused would fail again. A try due while the token is one the server has
// refused (TokenRefused) asks for a new one first (RenewToken) and connects once the renewal
// has ended; a renewal that brings none counts as a failed try. A try whose token the server
// refuses on the way (TryTokenRefused) is followed by the next one as soon as the token is
// renewed, without the wait of a failed try (once in a row).
//
// Time comes from an injectable monotonic clock, the spread of the waits from an injectable
// random source. GUI thread only.
class TSocketReconnection final : public QObject
{
    Q_OBJECT
public:
    // A whole number from 0 to ABound - 1.
    using TRandom = std::function<int(int ABound)>;
    // Starts a connection; false when it could not even start.
    using TConnect = std::function<bool()>;

    static constexpr int kFirstWaitMs = 2000;
    static constexpr int kWaitStepMs = 10000;
    static constexpr int kWaitSpreadMs = 3000;
    static constexpr int kMaxWaitSteps = 4;
    static constexpr int kFlappingReconnections = 5;
    static constexpr qint64 kStablePeriodMs = 10 * 60 * 1000;
    static constexpr qint64 kTryTimeoutMs = 60 * 1000;

    explicit TSocketReconnection(QObject *AParent = nullptr);

    // An empty function takes the program's random source.
    void SetRandom(TRandom ARandom);
    // The program's clock (UMonotonicClocks.h).
    [[nodiscard]] qint64 NowMs() const;

    // How a try connects (the owner's socket with the current token).
    TConnect Connect;
    // Whether the access token a try would connect with is one the server has refused.
    std::function<bool()> TokenRefused;
    // Asks for a new access token; the owner tells the renewal with SetTokenRenewing.
    std::function<void()> RenewToken;

    // A new signed-in period (a store was chosen): nothing lost, nothing counted, connected
    // from now.
    void Reset();
    // The connection was lost while connected: its restoration begins. Nothing while one is
    // already under way.
    void Lost();
    // The restoration has ended: its try connected and the owner has joined the rooms again,
    // or the owner stopped it (logout, close).
    void Finish();
    // The connection is back and the owner has joined every namespace again, whether a try made
    // it or another way did (the store entered again, a try given up as too long that connected
    // after all): the restoration ends (Restored).
    void Restore();
    // Between Lost and Finish.
    [[nodiscard]] bool IsReconnecting() const { return FReconnecting; }
    // Since the loss (0 while not reconnecting).
    [[nodiscard]] qint64 LostForMs() const;

    // The wait before the next try, from now; the try falls due at NextTryAtMs.
    qint64 ScheduleTry();
    [[nodiscard]] qint64 NextTryAtMs() const { return FNextTryAtMs; }
    // A try may start now: reconnecting, not trying, the wait is over and no renewal runs.
    [[nodiscard]] bool IsTryDue() const;
    // Starts a try (false, counted as failed, when it could not start). False, and nothing
    // counted, while the try waits for the renewal of a refused token it asked for first.
    bool BeginTry();
    [[nodiscard]] bool IsTrying() const { return FTrying; }
    // The running try has taken kTryTimeoutMs.
    [[nodiscard]] bool IsTryOverdue() const;
    void TryConnected();
    void TryFailed(const QString &AWhy);
    // The server refused the running try's token: when the try fails, the next one is due as
    // soon as the token has been renewed.
    void TryTokenRefused();
    // Tries that failed since the loss.
    [[nodiscard]] int FailedTries() const { return FFailedTries; }
    [[nodiscard]] QString LastFailure() const { return FLastFailure; }
    // Reconnections since the store was chosen (or since the last stable period).
    [[nodiscard]] int ReconnectionCount() const { return FReconnections; }

    // The access token is being renewed: due tries wait.
    void SetTokenRenewing(bool AValue);
    [[nodiscard]] bool IsTokenRenewing() const { return FTokenRenewing; }

signals:
    // A try ended: connected, or failed (the next wait is not scheduled yet).
    void TryEnded(bool AConnected);
    // The renewal of the access token ended: a try that waited for it may start.
    void TokenRenewalEnded();
    // The restoration ended with the connection back (Restore).
    void Restored();

private:
    void ForgetTokenRefusals();

    TRandom FRandom;
    bool FReconnecting = false;
    bool FTrying = false;
    bool FTokenRenewing = false;
    // The due try asked for a new token before connecting.
    bool FRenewalAskedForTry = false;
    // The running try's token was refused; the next try follows the renewal at once; that was
    // granted since the loss or the last connection.
    bool FTokenRefusedInTry = false;
    bool FRetryAtOnce = false;
    bool FRetryAtOnceGranted = false;
    int FFailedTries = 0;
    int FReconnections = 0;
    qint64 FLostAtMs = 0;
    qint64 FConnectedSinceMs = 0;
    qint64 FNextTryAtMs = 0;
    qint64 FTryStartedAtMs = 0;
    QString FLastFailure;
};
