#pragma once

#include "USignInRoutes.h"
#include "UTypes.Accounts.h"

#include <QString>

class ICredentialStore;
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

// What follows a successful automatic sign-in: a user without stores signs in normally, a user
// who must change the password or agree to the terms sees the login window for that, and a user
// with both agreements goes straight to the main window.
[[nodiscard]] TLoginType DecideLoginType(TUser &AUser);

} // namespace AutoSignIn
