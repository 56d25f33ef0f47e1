/*
 * Keeps the state that brings a dropped live-event connection back, and opens such a connection.
 * No timer runs here: after Lost the owner calls ScheduleTry, starts a try with BeginTry once
 * IsTryDue holds, and reports its result through TryConnected or TryFailed. TryEnded(false) is the
 * moment to schedule again. A connected try ends only itself; the outage lasts until Restore or
 * Finish.
 */
#include "USocketReconnections.h"

#include "UDataAccess.CurlClients.h"
#include "UDataAccess.Endpoints.h"
#include "UDataAccess.SocketIOClients.h"

#include "UMonotonicClocks.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr quint32 kDefaultSocketPort = 443;

} // namespace

bool ConnectLiveEvents(TSocketIoClient &ASocket, const QString &AAccessToken)
{
    bool portOk = false;
    // A missing or non-numeric value leaves portOk false; 0 and negative numbers fall back to the
    // default port as well.
    const int port = ServerEndpoint(QStringLiteral("port-socket")).toInt(&portOk);
    const QString caFile = TCurlClient::ExtraCaFile();
    if (!caFile.isEmpty())
        ASocket.SetCaCertificatesFile(caFile);
    try {
        return ASocket.Connect(ServerEndpoint(QStringLiteral("host-socket")),
                               ServerEndpoint(QStringLiteral("path-socket")),
                               portOk && port > 0 ? static_cast<quint32>(port) : kDefaultSocketPort,
                               AAccessToken);
    } catch (const std::exception &) {
        return false;
    }
}

TSocketReconnection::TSocketReconnection(QObject *AParent) : QObject(AParent)
{
    SetRandom({});
    FConnectedSinceMs = NowMs();
}

void TSocketReconnection::SetRandom(TRandom ARandom)
{
    // An empty function would throw when ScheduleTry calls it, so FRandom is always given
    // something callable.
    FRandom = ARandom ? std::move(ARandom) : TRandom([](int ABound) {
        return ABound > 0 ? static_cast<int>(QRandomGenerator::global()->bounded(ABound)) : 0;
    });
}

qint64 TSocketReconnection::NowMs() const
{
    return MonotonicNowMs();
}

void TSocketReconnection::ForgetTokenRefusals()
{
    FRenewalAskedForTry = false;
    FTokenRefusedInTry = false;
    FRetryAtOnce = false;
    FRetryAtOnceGranted = false;
}

// Leaves FTokenRenewing alone: a renewal under way still holds tries back until
// SetTokenRenewing(false).
void TSocketReconnection::Reset()
{
    ForgetTokenRefusals();
    FReconnecting = false;
    FTrying = false;
    FFailedTries = 0;
    FReconnections = 0;
    FLostAtMs = 0;
    FNextTryAtMs = 0;
    FLastFailure.clear();
    FConnectedSinceMs = NowMs();
}

void TSocketReconnection::Lost()
{
    // A second report would restart LostForMs and wipe the failed tries, which would shorten the
    // waits again.
    if (FReconnecting)
        return;
    const qint64 now = NowMs();
    // A connection that lasted is no longer part of a run of drops.
    if (now - FConnectedSinceMs >= kStablePeriodMs)
        FReconnections = 0;
    ForgetTokenRefusals();
    FReconnecting = true;
    FTrying = false;
    FFailedTries = 0;
    FLostAtMs = now;
    FNextTryAtMs = now;
    FLastFailure.clear();
}

void TSocketReconnection::Finish()
{
    FReconnecting = false;
    FTrying = false;
    FLostAtMs = 0;
}

void TSocketReconnection::Restore()
{
    if (!FReconnecting)
        return;
    // State is cleared before the signal, so a slot called directly already sees IsReconnecting()
    // false.
    Finish();
    emit Restored();
}

qint64 TSocketReconnection::LostForMs() const
{
    return FReconnecting ? std::max<qint64>(0, NowMs() - FLostAtMs) : 0;
}

qint64 TSocketReconnection::ScheduleTry()
{
    if (FRetryAtOnce) {
        // Due now; it starts once the refused token has been renewed.
        FRetryAtOnce = false;
        FNextTryAtMs = NowMs();
        return 0;
    }
    int step = FFailedTries;
    if (FReconnections >= kFlappingReconnections)
        step = kMaxWaitSteps;
    // With two failed tries the wait is 2000 + 2 * 10000 + 0..2999, so 22000 to 24999 ms. The
    // clamp holds an injected random source to that spread.
    step = std::min(step, kMaxWaitSteps);
    const qint64 wait = kFirstWaitMs + static_cast<qint64>(step) * kWaitStepMs
                        + std::clamp(FRandom(kWaitSpreadMs), 0, kWaitSpreadMs - 1);
    FNextTryAtMs = NowMs() + wait;
    return wait;
}

bool TSocketReconnection::IsTryDue() const
{
    return FReconnecting && !FTrying && !FTokenRenewing && NowMs() >= FNextTryAtMs;
}

bool TSocketReconnection::BeginTry()
{
    if (!FReconnecting || FTrying)
        return false;
    if (TokenRefused && TokenRefused()) {
        if (!FRenewalAskedForTry && RenewToken) {
            // The server would refuse the token again: a new one first.
            FRenewalAskedForTry = true;
            // The flag is set before the call, so when BeginTry runs again after the renewal it
            // does not ask twice. FTrying is still false here, which lets the same try fall due
            // again.
            RenewToken();
            if (FTokenRenewing)
                return false; // due again when the renewal has ended
        }
        if (TokenRefused()) {
            // No token the server takes came: this try failed.
            FRenewalAskedForTry = false;
            // TryFailed ignores calls while no try runs, so the try has to be marked as running
            // before it can be counted as failed.
            FTrying = true;
            FTryStartedAtMs = NowMs();
            TryFailed(QStringLiteral("the access token could not be renewed"));
            return false;
        }
    }
    FRenewalAskedForTry = false;
    // Set before Connect, so a failure reported from inside it counts; the TryFailed below then
    // finds no running try and does not count it twice.
    FTrying = true;
    FTryStartedAtMs = NowMs();
    bool started = false;
    try {
        started = Connect && Connect();
    } catch (const std::exception &AError) {
        FLastFailure = QString::fromUtf8(AError.what());
        started = false;
    }
    if (!started) {
        TryFailed(FLastFailure.isEmpty() ? TSocketIoClient::GetLastErrorMessage() : FLastFailure);
        return false;
    }
    return true;
}

// Only reports: the try keeps running, and blocks the next one, until it is ended.
bool TSocketReconnection::IsTryOverdue() const
{
    return FTrying && NowMs() - FTryStartedAtMs >= kTryTimeoutMs;
}

void TSocketReconnection::TryConnected()
{
    if (!FTrying)
        return;
    FTrying = false;
    ForgetTokenRefusals();
    ++FReconnections;
    FConnectedSinceMs = NowMs();
    emit TryEnded(true);
}

void TSocketReconnection::TryFailed(const QString &AWhy)
{
    if (!FTrying)
        return;
    FTrying = false;
    // A try that failed only for its token is not a failed connection: the next one follows
    // the renewal. Once in a row, so a server that refuses every token still meets the waits.
    if (FTokenRefusedInTry && !FRetryAtOnceGranted) {
        // Stays set until ForgetTokenRefusals. A first refusal leaves FFailedTries at 0 and the
        // next wait is 0; a second one in the same outage raises it to 1, for a wait of 12000 to
        // 14999 ms.
        FRetryAtOnceGranted = true;
        FRetryAtOnce = true;
    } else {
        ++FFailedTries;
    }
    FTokenRefusedInTry = false;
    FLastFailure = AWhy;
    // Emitted last, because a slot may call ScheduleTry, which reads the count and flag set above.
    emit TryEnded(false);
}

void TSocketReconnection::TryTokenRefused()
{
    if (FTrying)
        FTokenRefusedInTry = true;
}

void TSocketReconnection::SetTokenRenewing(bool AValue)
{
    if (AValue == FTokenRenewing)
        return;
    FTokenRenewing = AValue;
    if (!AValue)
        emit TokenRenewalEnded();
}
