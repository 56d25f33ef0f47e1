/*
 * Separates deciding from showing: NextSignInStep maps a finished step and its modal result to the
 * next step, while RunSignInFlow shows the window of the current step and feeds its result back
 * until a done step comes out. The decision opens no window and gets its locale text through the
 * function it is given, so it can be run on its own. SignInAgainAsync stands apart from that loop
 * and works on the current user.
 */
#include "USignInFlows.h"

#include "ULocales.h"
#include "UUsers.h"

TSignInStep TSignInStep::Login(TLoginType AType, const QString &AMessage)
{
    TSignInStep step;
    step.Kind = TKind::skLogin;
    step.LoginType = AType;
    step.Message = AMessage;
    return step;
}

TSignInStep TSignInStep::Wizard(TFirstStartType AType)
{
    TSignInStep step;
    step.Kind = TKind::skWizard;
    step.WizardType = AType;
    return step;
}

TSignInStep TSignInStep::Done(bool ASignedIn)
{
    TSignInStep step;
    step.SignedIn = ASignedIn;
    return step;
}

TSignInStep NextSignInStep(const TSignInStep &AStep, TModalResult AResult,
                           const std::function<QString(const QString &)> &AText)
{
    switch (AStep.Kind) {
    case TSignInStep::TKind::skLogin:
        if (AResult == mrLoginSignUp)
            return TSignInStep::Wizard(TFirstStartType::fstSignIn);
        if (AResult == mrLoginWithoutStoreUser)
            return TSignInStep::Wizard(TFirstStartType::fstCreateStoreOnly);
        break;
    case TSignInStep::TKind::skWizard:
        if (AResult == mrWizardBackToLogin)
            return TSignInStep::Login(TLoginType::ltNormal);
        if (AResult == mrWizardAccountCreated)
            return TSignInStep::Login(TLoginType::ltNormal,
                                      AText(QStringLiteral("text.Users.Accounts.DoLogin")));
        break;
    // A done step maps to itself, so its SignedIn answer is kept whatever AResult says.
    case TSignInStep::TKind::skDone:
        return AStep;
    }
    // Both window cases break to here when the result names no other window: mrOk ends the road
    // signed in, every other result ends it with false.
    return TSignInStep::Done(AResult == ModalResults::mrOk);
}

bool RunSignInFlow(const TSignInStep &AFirst, const TSignInWindows &AWindows)
{
    const auto text = [](const QString &AKey) { return LocaleText(AKey); };
    TSignInStep step = AFirst;
    // An AFirst that is already done shows no window and gives back its own answer.
    while (step.Kind != TSignInStep::TKind::skDone) {
        const TModalResult result = step.Kind == TSignInStep::TKind::skLogin
                                        ? AWindows.RunLogin(step.LoginType, step.Message)
                                        : AWindows.RunWizard(step.WizardType);
        step = NextSignInStep(step, result, text);
    }
    return step.SignedIn;
}

void SignInAgainAsync(TOnQueryCompletedRef AOnCompleted, TOnQueryErrorRef AOnError)
{
    TUser *user = CurrentUser();
    // Just one branch runs, so the callbacks are moved from once; neither may be used below.
    if (user->GetPassword().isEmpty()) {
        user->ResumeSessionAsync(std::move(AOnCompleted), std::move(AOnError));
    } else {
        user->LogInAsync(user->GetLoginId(), user->GetPassword(), std::move(AOnCompleted),
                         std::move(AOnError));
    }
}
