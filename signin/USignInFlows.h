#pragma once

// The road between the login window and the first-start wizard. Each window ends with a modal
// result that may name the other one (the login window: sign up, or signed in without a
// store; the wizard: back to the login window, or an account made that still has to sign
// in). One loop runs the windows one after the other, each freed before the next is made, so
// going back and forth never stacks one window's modal run on another's. The caller only
// learns whether a user is signed in with a store user. GUI thread only.

#include "UComponentTypes.h"
#include "USignInRoutes.h"
#include "UTypes.Model.h"

#include <QString>

#include <functional>

// The login window's results beside the standard ones.
inline constexpr TModalResult mrLoginSignUp = 300;
inline constexpr TModalResult mrLoginWithoutStoreUser = 301;
// The wizard's.
inline constexpr TModalResult mrWizardBackToLogin = 200;
inline constexpr TModalResult mrWizardAccountCreated = 201;

// One window of the road, or its end.
struct TSignInStep
{
    enum class TKind { skLogin, skWizard, skDone };
    TKind Kind = TKind::skDone;
    TLoginType LoginType = TLoginType::ltNormal;
    QString Message; // the login window's toast
    TFirstStartType WizardType = TFirstStartType::fstFirstRun;
    bool SignedIn = false; // the end's answer

    [[nodiscard]] static TSignInStep Login(TLoginType AType, const QString &AMessage = {});
    [[nodiscard]] static TSignInStep Wizard(TFirstStartType AType);
    [[nodiscard]] static TSignInStep Done(bool ASignedIn);
};

// What follows AStep's window ending with AResult. AText gives the locale text of a key (the
// login window's prompt after an account was made).
[[nodiscard]] TSignInStep NextSignInStep(const TSignInStep &AStep, TModalResult AResult,
                                         const std::function<QString(const QString &)> &AText);

// How the road shows its windows: each runs one window modally, frees it and gives its result.
struct TSignInWindows
{
    std::function<TModalResult(TLoginType AType, const QString &AMessage)> RunLogin;
    std::function<TModalResult(TFirstStartType AType)> RunWizard;
};

// Runs the windows from AFirst until the road ends; true when a user is signed in with a
// store user.
bool RunSignInFlow(const TSignInStep &AFirst, const TSignInWindows &AWindows);

// Signs the current user in again (after a change on the server that the user's data must
// show): with the login ID and the password digest it holds, whose reply brings the user's
// fields and agreements anew; or, for a session restored from a token (no digest held), with its
// access token, which reads the store links again and keeps the rest of the user as held.
void SignInAgainAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError);
