#pragma once

// The renewal of the signed-in user's access token for the whole program: one renewal at a time,
// every request that found the token expired answered once it ends, the token the server last
// called expired remembered (a try of the live-event connection with it would be refused again),
// and the end of the signed-in period told once the server says the session is over.
//
// The main window owns it and answers for it through THost only; an answer after it is gone
// reaches nothing. GUI thread only.

#include "ULifetimes.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

#include <QString>

#include <functional>
#include <vector>

class TMainTokenRenewal final
{
public:
    struct THost
    {
        // The program ends: nothing more is renewed.
        std::function<bool()> IsTerminating;
        // A renewal began (true) or ended (false).
        std::function<void(bool ARenewing)> RenewingChanged;
    };

    explicit TMainTokenRenewal(THost AHost);
    TMainTokenRenewal(const TMainTokenRenewal &) = delete;
    TMainTokenRenewal &operator=(const TMainTokenRenewal &) = delete;

    // UmAccessTokenExpired: 1 with the token renewed meanwhile, 2 when the sender is answered
    // once the renewal ends, 0 for no renewal (no user, the program ends, nobody to answer).
    TLResult Expired(TTokenExpiredParams &AParams);
    // A renewal asked for the live-event connection, through the GraphQL module, which runs one
    // renewal at a time for every requester.
    void RenewAsync();
    // Nobody will renew any more (the program ends): whoever waits is told no.
    void GiveUp() { Renewed(false); }

    // The access token the server last called expired (a request's reply, a refused namespace).
    [[nodiscard]] bool IsRefused(const QString &AToken) const
    {
        return !AToken.isEmpty() && AToken == FRefusedToken;
    }
    void NoteRefused(const QString &AToken) { FRefusedToken = AToken; }

private:
    [[nodiscard]] bool IsTerminating() const;
    void Start();
    void Renewed(bool ARenewed);

    THost FHost;
    bool FRenewing = false;
    std::vector<std::function<void(bool ARenewed, const QString &AToken)>> FWaiters;
    QString FRefusedToken;
    // Last: its tokens expire first when the renewal goes.
    TLifetime FLifetime;
};
