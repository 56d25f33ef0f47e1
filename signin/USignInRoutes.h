#pragma once

// Where the sign-in windows hand over to windows that live elsewhere: the toasts shown over a
// window, and the sign-up, recovery and password-change screens that follow a login. Each route
// is a replaceable function so the program links the real windows at start-up and tests record
// what was asked; a route nobody linked writes a clear warning to the log instead of silently
// doing nothing. GUI thread only.

#include <QString>

#include <functional>

class QWidget;

enum class TLoginType { ltNormal, ltAutoLogin, ltLoggedInButNeedAgreeTerms, ltNeedChangePassword };
enum class TFirstStartType { fstFirstRun, fstSignIn, fstCreateStoreOnly };
enum class TSignInToastKind { stkInformation, stkWarning };

struct TSignInRoutes
{
    // A toast over AOwner (alpha 255, 150 ms slide, 2000 ms shown).
    std::function<void(QWidget *AOwner, TSignInToastKind AKind, const QString &AText)> Toast;
    // The first-start wizard; its result is the login's result.
    std::function<bool(TFirstStartType AType)> RunFirstStart;
    // The clear-login-restriction popup over AOwner for the typed ID; true when it ended with OK
    // (a temporary token was obtained).
    std::function<bool(QWidget *AOwner, const QString &ALoginId)> ClearLoginRestriction;
    // The change-invalid-password popup over AOwner; true when the user set a new password
    // (stored in the current user as its digest).
    std::function<bool(QWidget *AOwner)> ChangeInvalidPassword;
};

// The routes in use (never empty functions: unlinked ones log and decline).
[[nodiscard]] TSignInRoutes &SignInRoutes();
// Puts back the logging defaults (tests).
void ResetSignInRoutes();

void ShowSignInToast(QWidget *AOwner, TSignInToastKind AKind, const QString &AText);
