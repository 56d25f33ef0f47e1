/*
 * Lets a user whose password has expired set a new one or put the change off. A change switches
 * the automatic sign-in off and leads back to the login page; putting it off tells the server,
 * restores the session data, signs in again and closes the login form with a result. FUpdating
 * locks both buttons from the click until the chain of replies ends, in success or in Failed.
 * Replies can arrive after the frame has gone, so each callback asks its lifetime token before it
 * touches the frame.
 */
#include "UFrameChangeExpiredPassword.h"

#include "UAppSettings.Default.h"
#include "UAutoSignIns.h"
#include "UCredentialStores.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFrmAgreeUserConsent.h"
#include "UFrmLoginMain.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "USignInFlows.h"
#include "UTermsAgreementChecks.h"
#include "UUserTermsAgreements.h"
#include "UUsers.h"

namespace {

} // namespace

TFrameChangeExpiredPassword::TFrameChangeExpiredPassword(QWidget *AParent,
                                                         TFrmLoginMain *AOwnerForm,
                                                         TDefaultAppSetting &ASettings)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm), FSettings(ASettings)
{
    resize(kLoginFrameWidth, kLoginFrameHeight);
    lblTitle =
        MakeLoginFrameTitle(this, QStringLiteral("text.Users.Accounts.titleChangeExpiredPassword"));
    lblSubTitle01 =
        MakeTextLabel(this, QStringLiteral("labels-captions-regular-grey"),
                      QStringLiteral("text.Users.Accounts.subtitleChangeExpiredPassword01"),
                      QRect(kLoginFrameInset, 66, kLoginFrameContentWidth, 18));
    lblSubtitle02 =
        MakeTextLabel(this, QStringLiteral("labels-captions-regular-grey"),
                      QStringLiteral("text.Users.Accounts.subtitleChangeExpiredPassword02"),
                      QRect(kLoginFrameInset, 84, kLoginFrameContentWidth, 18));
    Boxes.Make(this, kLoginFrameInset, 112, kLoginFrameContentWidth, 80);
    Boxes.OnChanged = [this] { UpdateActions(); };
    // The buttons share the content width less 12 equally. The left one is placed from the left
    // inset, the right one back from the frame's right edge.
    const int buttonWidth = (kLoginFrameContentWidth - 12) / 2;
    btnChangeLater = MakeTextButton(this, QStringLiteral("buttons-outlined-medium-black"),
                                    QStringLiteral("text.Users.Accounts.changePasswordLater"),
                                    QRect(kLoginFrameInset, 360, buttonWidth, 48));
    btnChangePassword = MakeTextButton(
        this, QStringLiteral("buttons-depressed-medium-primary"),
        QStringLiteral("text.Users.Accounts.changePassword"),
        QRect(kLoginFrameWidth - kLoginFrameInset - buttonWidth, 360, buttonWidth, 48));
    connect(btnChangePassword, &TFendixControl::Clicked, this, [this] { ChangePassword(); });
    connect(btnChangeLater, &TFendixControl::Clicked, this, [this] { ChangeLater(); });
    // Sets the first enabled state, and comes last because UpdateActions uses both buttons.
    UpdateActions();
}

// Also drops the busy flag, so a caller that is about to start a request must set FUpdating after
// this call, as ChangeLater does.
void TFrameChangeExpiredPassword::Clear()
{
    Boxes.Clear();
    FUpdating = false;
    UpdateActions();
}

// The single place that derives the buttons' state. Call it after each change of FUpdating that
// should show; edits in the boxes reach it through OnChanged.
void TFrameChangeExpiredPassword::UpdateActions()
{
    btnChangePassword->setEnabled(!FUpdating && Boxes.AllFilled() && Boxes.AllValid());
    btnChangeLater->setEnabled(!FUpdating);
}

void TFrameChangeExpiredPassword::ChangePassword()
{
    // ValidateAll checks the boxes once more at the click, and a refusal refreshes the buttons and
    // sends nothing.
    if (FUpdating || !Boxes.ValidateAll()) {
        UpdateActions();
        return;
    }
    FUpdating = true;
    UpdateActions();
    TUser *user = CurrentUser();
    // Copied now because the reply needs the ID to forget the stored token, even when the frame no
    // longer exists.
    const QString loginId = user->GetLoginId();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The settings outlive the frame: the change is kept even when the frame has gone.
    TDefaultAppSetting *settings = &FSettings;
    user->ChangePasswordAsync(
        loginId, Boxes.NewPasswordHash(), user->GetAccessToken(),
        [this, alive, loginId, settings](TObject *) {
            // The session kept for the automatic sign-in belongs to the old password, whether
            // or not anybody still looks.
            settings->SetAutoLogin(false);
            settings->SaveSettingFile();
            AutoSignIn::Forget(CredentialStore(), loginId);
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            ShowSignInToast(FOwnerForm, TSignInToastKind::stkInformation,
                            LocaleText(QStringLiteral("text.Users.Accounts.PasswordChanged")));
            if (FOwnerForm)
                FOwnerForm->ShowLogin();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                Failed();
        });
}

void TFrameChangeExpiredPassword::ChangeLater()
{
    if (FUpdating)
        return;
    // Empties the typed passwords and resets FUpdating, which is why the flag is set after it and
    // not before.
    Clear();
    FUpdating = true;
    UpdateActions();
    TUser *user = CurrentUser();
    // Kept before the server call: the reply is read into the user.
    const QString passwordHash = user->GetPassword();
    const QString accessToken = user->GetAccessToken();
    const QString refreshToken = user->GetRefreshToken();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    user->SkipChangePasswordAsync(
        user->GetLoginId(),
        [this, alive, passwordHash, accessToken, refreshToken](TObject *) {
            if (!alive.IsAlive())
                return;
            TUser *current = CurrentUser();
            // The digest is put back in every case, the tokens only where the reply left them
            // empty. If the reply brings an access token but no refresh token, the new access
            // token stays and the old refresh token returns.
            current->SetPassword(passwordHash);
            // A reply without a session leaves the one the request went with: after an automatic
            // sign-in there is no digest, and the sign-in again resumes that session.
            if (current->GetAccessToken().isEmpty())
                current->SetAccessToken(accessToken);
            if (current->GetRefreshToken().isEmpty())
                current->SetRefreshToken(refreshToken);
            // FUpdating is still set here, so the buttons stay locked through the second request
            // until signedIn or Failed releases them.
            SignInAgain();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (alive.IsAlive())
                Failed();
        });
}

// Second half of putting the change off. It signs in again, makes sure the agreements are loaded,
// asks for missing consents and ends the login form. The callbacks hold their captures by value
// because they run after this method has returned.
void TFrameChangeExpiredPassword::SignInAgain()
{
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const auto signedIn = [this, alive](TObject *) {
        if (!alive.IsAlive())
            return;
        FUpdating = false;
        UpdateActions();
        TUser *current = CurrentUser();
        // The consent window opens only when a required agreement is missing. If the user
        // declines, the form stays open with its buttons released, so putting the change off can
        // be tried again.
        if (NeedsRequiredAgreements(current->userTermsAgreements())
            && !TFrmAgreeUserConsent::Execute(FOwnerForm, nullptr)) {
            ShowSignInToast(
                FOwnerForm, TSignInToastKind::stkWarning,
                LocaleText(QStringLiteral("text.Users.Accounts.errorAgreeTermsFailed")));
            return;
        }
        if (FOwnerForm)
            FOwnerForm->SetModalResult(current->StoreUserList().Count() <= 0
                                           ? mrLoginWithoutStoreUser
                                           : ModalResults::mrOk);
    };
    const auto failed = [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
        if (alive.IsAlive())
            Failed();
    };
    // The skip's reply, read into the user, took the agreements away: a sign-in with the digest
    // brings them back in its reply, a resumed session does not, so the check reads them first.
    SignInAgainAsync(
        [alive, signedIn, failed](TObject *ASender) {
            if (!alive.IsAlive())
                return;
            TUserTermsAgreements &agreements = CurrentUser()->userTermsAgreements();
            // Agreements that are already loaded go straight to signedIn. Otherwise they are read
            // first, with the same two endings, so an empty list is not taken for missing consent
            // before the server has been asked.
            if (agreements.Count() > 0)
                signedIn(ASender);
            else
                agreements.ReadUserTermsAgreements(signedIn, failed);
        },
        failed);
}

// Common ending for a failed change, a failed postponement and a failed sign-in. The boxes are not
// cleared, so after a failed change the typed passwords are still there for another try.
void TFrameChangeExpiredPassword::Failed()
{
    FUpdating = false;
    UpdateActions();
    ShowSignInToast(FOwnerForm, TSignInToastKind::stkWarning,
                    LocaleText(QStringLiteral("text.Users.Accounts.errorChangePassword")));
}
