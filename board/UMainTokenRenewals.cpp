#include "UMainTokenRenewals.h"

#include "UDataAccess.GraphQLModules.h"
#include "ULoggers.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

#include <utility>

TMainTokenRenewal::TMainTokenRenewal(THost AHost) : FHost(std::move(AHost)) {}

bool TMainTokenRenewal::IsTerminating() const
{
    return FHost.IsTerminating && FHost.IsTerminating();
}

TLResult TMainTokenRenewal::Expired(TTokenExpiredParams &AParams)
{
    TUser *user = CurrentUser();
    if (!user->LoggedIn() || IsTerminating())
        return 0;
    if (!AParams.ExpiredToken.isEmpty())
        FRefusedToken = AParams.ExpiredToken;
    // Renewed meanwhile (by the live-event connection or another request): the new token is
    // the answer, and the server is not asked twice.
    const QString current = user->GetAccessToken();
    if (!AParams.ExpiredToken.isEmpty() && !current.isEmpty() && current != AParams.ExpiredToken) {
        AParams.AccessToken = current;
        return 1;
    }
    // Nobody to answer later: the sender is told no at once. (The GraphQL module, the only
    // sender, always waits for the answer; the renewal never holds this thread.)
    if (!AParams.OnRenewed)
        return 0;
    FWaiters.push_back(AParams.OnRenewed);
    Start();
    return 2;
}

void TMainTokenRenewal::RenewAsync()
{
    if (IsTerminating())
        return;
    GraphQLModule().RenewAccessTokenAsync(CurrentUser()->GetAccessToken(),
                                          [](bool, const QString &) {});
}

void TMainTokenRenewal::Start()
{
    if (FRenewing || IsTerminating())
        return;
    FRenewing = true;
    FHost.RenewingChanged(true);
    const TLifetimeToken alive = FLifetime.Token();
    CurrentUser()->GenerateAccessTokenAsync(
        [this, alive](TObject *) {
            if (alive.IsAlive())
                Renewed(true);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                Renewed(false);
        });
}

void TMainTokenRenewal::Renewed(bool ARenewed)
{
    const bool wasRenewing = FRenewing;
    FRenewing = false;
    const QString token = ARenewed ? CurrentUser()->GetAccessToken() : QString();
    for (const auto &waiter : std::exchange(FWaiters, {}))
        waiter(ARenewed && !token.isEmpty(), token);
    if (!wasRenewing)
        return;
    LoggerHandler().Info(QStringLiteral("MAINWINDOW_TOKEN_RENEWAL"),
                         ARenewed ? QStringLiteral("the access token was renewed")
                                  : QStringLiteral("the access token could not be renewed"));
    FHost.RenewingChanged(false);
    // Only the server's word that the session is over ends it: a renewal that failed on the
    // way is tried again with the next request or connection.
    if (!ARenewed && CurrentUser()->RefreshTokenExpired() && !IsTerminating())
        WindowMessages::Post(UmRefreshTokenExpired());
}
