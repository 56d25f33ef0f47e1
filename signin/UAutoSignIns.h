#pragma once

#include "USignInRoutes.h"
#include "UTypes.Accounts.h"

#include <QString>

class ICredentialStore;
class TDefaultAppSetting;
class TUser;

// The automatic sign-in at start. It keeps the session's refresh token (never the password nor
// its digest) in the credential store; each use renews the session and keeps the new token.
namespace AutoSignIn {

enum class TResult {
    rNoCredential, // nothing stored for this login ID
    rRefused,      // the server refused the stored token (it is forgotten)
    rFailed,       // the server could not be asked or the reply was unusable
    rSignedIn
};

// Signs AUser in with the token stored for ALoginId; GUI thread, blocks until the replies are in.
TResult SignIn(TUser &AUser, ICredentialStore &AStore, const QString &ALoginId);

// Keeps AUser's current refresh token for the next start (after a sign-in with auto-login on).
bool Remember(const TUser &AUser, ICredentialStore &AStore);
// Forgets the token of ALoginId (auto-login switched off, sign-out).
void Forget(ICredentialStore &AStore, const QString &ALoginId);

// From now on every new refresh token AUser receives (a renewal during the session, a sign-in
// again after a store link or a password change, any other reply) replaces the kept one while
// the automatic sign-in keeps a session for that user: ASettings has auto-login on for the login
// ID and AStore holds a token for it. A server that rotates refresh tokens refuses the one kept
// before, so the next start would otherwise find the login window. Nothing is kept for a user
// who did not choose the automatic sign-in. AStore and ASettings outlive AUser's use of it.
void KeepRenewedSessions(TUser &AUser, ICredentialStore &AStore, TDefaultAppSetting &ASettings);

// What follows a successful automatic sign-in: a user without stores signs in normally, a user
// who must change the password or agree to the terms sees the login window for that, and a user
// with both agreements goes straight to the main window.
[[nodiscard]] TLoginType DecideLoginType(TUser &AUser);

} // namespace AutoSignIn
