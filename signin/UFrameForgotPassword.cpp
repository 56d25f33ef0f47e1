/*
 * Resets a forgotten password in two steps. The first has a code sent for a login ID and opens the
 * code popup; once that succeeds, the login window shows the second, which sends the hash of the
 * new password. The steps do not pass data to each other directly: the login ID and the temporary
 * token come from the shared verification handler, so the second step depends on a completed first
 * one. Flags block repeated requests, and answers test a lifetime token before using the frame.
 */
#include "UFrameForgotPassword.h"

#include "UAuthVerifications.h"
#include "UEncryptionUtils.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFrmAuthVerification.h"
#include "UFrmLoginMain.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "UUsers.h"

namespace {

constexpr int kForgotPwIdMaxLength = 30;
constexpr int kForgotPwMaxLength = 30;

const QString kForgotPwLinkStyle = QStringLiteral("labels-captions-medium-primary-underline");

// The title, the description under it and the link back to the login frame of both steps.
void MakeStepTexts(QWidget *AFrame, TFrmLoginMain *AOwnerForm, const QString &ATitleKey,
                   const QString &ADescKey, int ALinkTop, TFendixLabel *&ATitle,
                   TFendixLabel *&ADesc, TFendixLinkLabel *&ALink)
{
    // The last three parameters are references to pointers, so these assignments fill the calling
    // frame's own members.
    ATitle = MakeLoginFrameTitle(AFrame, ATitleKey);
    ADesc = MakeWrappedLabel(AFrame, QStringLiteral("labels-captions-regular-grey"), ADescKey,
                             QRect(kLoginFrameInset, 66, kLoginFrameContentWidth, 38));
    ALink = MakeTextLink(AFrame, kForgotPwLinkStyle,
                         QStringLiteral("text.Users.Accounts.MoveLoginPage"),
                         QRect(kLoginFrameInset, ALinkTop, kLoginFrameContentWidth, 22));
    QObject::connect(ALink, &TFendixControl::Clicked, AFrame, [AOwnerForm] {
        if (AOwnerForm)
            AOwnerForm->ShowLogin();
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFrameForgotPassword01

TFrameForgotPassword01::TFrameForgotPassword01(QWidget *AParent, TFrmLoginMain *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    resize(kLoginFrameWidth, kLoginFrameHeight);
    MakeStepTexts(this, AOwnerForm, QStringLiteral("text.Users.Accounts.ChangePassword"),
                  QStringLiteral("text.Users.Accounts.descForgotPassword"), 318, lblTitle, lblDesc,
                  linkLogin);
    edtLoginId = MakeInputBox(this, QStringLiteral("text.Users.Accounts.Id"),
                              QRect(kLoginFrameInset, 116, kLoginFrameContentWidth, 52),
                              kForgotPwIdMaxLength);
    lblError = MakeWrappedLabel(this, QStringLiteral("labels-captions-regular-red"), {},
                                QRect(kLoginFrameInset, 196, kLoginFrameContentWidth, 34));
    lblError->setVisible(false);
    btnFindPassword = MakeTextButton(this, QStringLiteral("buttons-depressed-medium-primary"),
                                     QStringLiteral("text.Users.Accounts.ButtonAuthentication"),
                                     QRect(kLoginFrameInset, 236, kLoginFrameContentWidth, 48));
    const TSignInText text = SignInText();
    SetBoxRule(edtLoginId, [text](const QString &AText) {
        return SignInRules::CheckForgotPasswordLoginId(AText, text);
    });
    // Setting the text in code and typing both have to leave the button in step with the box, so
    // Clear also calls UpdateActions itself.
    connect(edtLoginId, &TFendixEdit::Changed, this, [this] { UpdateActions(); });
    OnBoxEnter(edtLoginId, [this] { FindPassword(); });
    connect(btnFindPassword, &TFendixControl::Clicked, this, [this] { FindPassword(); });
    UpdateActions();
}

void TFrameForgotPassword01::Clear(const QString &ALoginId)
{
    lblError->SetText(QString());
    lblError->setVisible(false);
    // The caller may pass an ID to start with. The button then becomes available at once, since
    // UpdateActions runs last and sees the new text.
    edtLoginId->SetText(ALoginId);
    edtLoginId->ForceValidState();
    FProcessing = false;
    UpdateActions();
}

void TFrameForgotPassword01::UpdateActions()
{
    btnFindPassword->setEnabled(!FProcessing && !edtLoginId->Text().isEmpty());
    // The box is locked as well as the button, so the ID on screen stays the one the running
    // request was made for.
    edtLoginId->setEnabled(!FProcessing);
}

void TFrameForgotPassword01::ShowError(const QString &AKey)
{
    // Takes a text key, not a finished message; the key is looked up at the moment of showing.
    lblError->SetText(LocaleText(AKey));
    lblError->setVisible(true);
}

void TFrameForgotPassword01::FindPassword()
{
    // Needed although the button is disabled in these cases, because Enter in the box comes here
    // directly.
    if (FProcessing || edtLoginId->Text().isEmpty())
        return;
    // Goes before the validation, so that an error from an earlier request does not stay beside
    // the box's own message.
    lblError->setVisible(false);
    if (!edtLoginId->Validate())
        return;
    FProcessing = true;
    UpdateActions();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The success handler comes first here and the failure handler second.
    AuthVerificationHandler()->RequestIdentityVerificationByLoginId(
        edtLoginId->Text(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // Cleared before the popup opens, so the frame can be used again even if the user
            // closes the popup without finishing.
            FProcessing = false;
            UpdateActions();
            QWidget *over = FOwnerForm ? static_cast<QWidget *>(FOwnerForm) : window();
            // The token is tested a second time because the frame can be destroyed while the popup
            // runs. The order matters: FOwnerForm is a member and may be read only once the frame
            // is known to exist.
            if (TFrmAuthVerification::Execute(over, false, AuthVerificationHandler()->phoneNum(),
                                              true)
                && alive.IsAlive() && FOwnerForm)
                FOwnerForm->ShowPassword02();
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            FProcessing = false;
            UpdateActions();
            // One error code has its own message. Other failures, a lost connection among them,
            // are reported as a code that could not be sent.
            ShowError(AErrors.HasCode(QStringLiteral("INVALID_INPUT"))
                          ? QStringLiteral("text.Users.Accounts.ErrorInvalidInput")
                          : QStringLiteral("text.Users.Accounts.AuthNumberSendFailed"));
        });
}

// ---------------------------------------------------------------------------------------------
// TFrameForgotPassword02

TFrameForgotPassword02::TFrameForgotPassword02(QWidget *AParent, TFrmLoginMain *AOwnerForm)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm)
{
    resize(kLoginFrameWidth, kLoginFrameHeight);
    MakeStepTexts(this, AOwnerForm, QStringLiteral("text.Users.Accounts.titleNewPassword"),
                  QStringLiteral("text.Users.Accounts.descNewPassword"), 356, lblTitle, lblDesc,
                  linkLogin);
    edtNewPassword =
        MakeInputBox(this, QStringLiteral("text.Users.Accounts.newPassword"),
                     QRect(kLoginFrameInset, 116, kLoginFrameContentWidth, 52), kForgotPwMaxLength);
    edtNewPassword02 =
        MakeInputBox(this, QStringLiteral("text.Users.Accounts.confirmNewPassword"),
                     QRect(kLoginFrameInset, 192, kLoginFrameContentWidth, 52), kForgotPwMaxLength);
    btnChangePassword = MakeTextButton(this, QStringLiteral("buttons-depressed-medium-primary"),
                                       QStringLiteral("text.Users.Accounts.changePassword"),
                                       QRect(kLoginFrameInset, 284, kLoginFrameContentWidth, 48));
    const TSignInText text = SignInText();
    SetBoxRule(edtNewPassword, [text](const QString &AText) {
        return SignInRules::CheckPassword(AText, QStringLiteral("text.Users.Accounts.newPassword"),
                                          text);
    });
    // Captures the frame and not the first password, so the comparison uses what the first box
    // holds at the time of checking.
    SetBoxRule(edtNewPassword02, [this, text](const QString &AText) {
        return SignInRules::CheckPasswordConfirmation(
            AText, edtNewPassword->Text(), QStringLiteral("text.Users.Accounts.confirmNewPassword"),
            text);
    });
    for (TFendixEdit *box : {edtNewPassword, edtNewPassword02}) {
        MakePasswordBox(box, true);
        // Keeps the valid state of both boxes current while the user types, which UpdateActions
        // relies on when it reads IsValid.
        ValidateOnEveryTouch(box, [this] { UpdateActions(); });
    }
    OnBoxEnter(edtNewPassword02, [this] { ChangePassword(); });
    connect(btnChangePassword, &TFendixControl::Clicked, this, [this] { ChangePassword(); });
    UpdateActions();
}

void TFrameForgotPassword02::Clear()
{
    for (TFendixEdit *box : {edtNewPassword, edtNewPassword02}) {
        box->SetText(QString());
        // Masks the box again in case the user had made the password readable on an earlier visit.
        SetPasswordMasked(box, true);
        box->ForceValidState();
    }
    FUpdating = false;
    UpdateActions();
}

// Stricter than in the first step: filled boxes are not enough, both must also have passed their
// rules.
void TFrameForgotPassword02::UpdateActions()
{
    btnChangePassword->setEnabled(!FUpdating && !edtNewPassword->Text().isEmpty()
                                  && !edtNewPassword02->Text().isEmpty()
                                  && edtNewPassword->IsValid() && edtNewPassword02->IsValid());
}

void TFrameForgotPassword02::ChangePassword()
{
    if (FUpdating)
        return;
    // Validates afresh, because the first password may have changed after the confirmation was
    // last checked. If it went from one text to another, the old confirmation no longer matches
    // and is caught here. A failure in the first box skips the second, so one error shows at a
    // time.
    if (!edtNewPassword->Validate() || !edtNewPassword02->Validate()) {
        UpdateActions();
        return;
    }
    TAuthVerificationHandler *handler = AuthVerificationHandler();
    // The token stands in for a sign-in for five minutes; an older one is dropped unused and
    // the user verifies again.
    if (handler->IsTokenExpired()) {
        handler->DropTemporaryToken();
        ShowSignInToast(FOwnerForm, TSignInToastKind::stkWarning,
                        LocaleText(QStringLiteral("text.Users.Accounts.TemporaryTokenExpired")));
        if (FOwnerForm)
            FOwnerForm->ShowPassword01(false);
        return;
    }
    FUpdating = true;
    UpdateActions();
    // The hash is what gets passed on, not the typed text. It is taken over the ANSI bytes; for
    // characters outside ASCII another encoding would give a different hash for the same password.
    const QString hash =
        EncryptionUtil().GetSha256Hash(edtNewPassword->Text(), TTextEncoding::teAnsi);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The login ID comes from the handler that ran the verification, not from the first step's
    // box, so it belongs to the same verification as the token.
    CurrentUser()->ChangePasswordAsync(
        handler->loginId(), hash, handler->TemporaryToken(),
        [this, alive](TObject *) {
            // Dropped before the lifetime test, because the token has done its work even if the
            // frame is already gone.
            AuthVerificationHandler()->DropTemporaryToken();
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            // The frame changes first, and the toast then reports the success over the login page.
            if (FOwnerForm)
                FOwnerForm->ShowLogin();
            ShowSignInToast(FOwnerForm, TSignInToastKind::stkInformation,
                            LocaleText(QStringLiteral("text.Users.Accounts.PasswordChanged")));
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            // The token is kept after a failure, so the user can try again with the same
            // verification until it expires.
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            UpdateActions();
            ShowSignInToast(FOwnerForm, TSignInToastKind::stkWarning,
                            LocaleText(QStringLiteral("text.Users.Accounts.errorChangePassword")));
        });
}
