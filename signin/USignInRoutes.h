#pragma once

// Where the sign-in windows hand over to windows that live elsewhere: the toasts shown over a
// window. The route is a replaceable function so the program links the real toast at start-up
// and tests record what was asked; while nobody linked it, it writes a clear warning to the log
// instead of silently doing nothing. GUI thread only.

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
};

// The routes in use (never empty functions: unlinked ones log and decline).
[[nodiscard]] TSignInRoutes &SignInRoutes();
// Puts back the logging defaults (tests).
void ResetSignInRoutes();

void ShowSignInToast(QWidget *AOwner, TSignInToastKind AKind, const QString &AText);
