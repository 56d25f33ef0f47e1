/*
 * Makes the three password boxes, ties a rule to each and reports every touch through OnChanged.
 * Make has to run before the other methods, which use the box pointers without a test.
 */
#include "UPasswordChangeBoxes.h"

#include "UEncryptionUtils.h"
#include "UFendixEdits.h"
#include "USignInControls.h"
#include "UUsers.h"

namespace {

constexpr int kChangeBoxHeight = 52;
constexpr int kChangeBoxMaxLength = 30;

} // namespace

void TPasswordChangeBoxes::Make(QWidget *AParent, int ALeft, int ATop, int AWidth, int AStep)
{
    // With an ATop of 100 and an AStep of 60 the boxes start at 100, 160 and 220.
    const auto make = [&](const char *ATitleKey, int AIndex) {
        TFendixEdit *box = MakeInputBox(
            AParent, QString::fromLatin1(ATitleKey),
            QRect(ALeft, ATop + AIndex * AStep, AWidth, kChangeBoxHeight), kChangeBoxMaxLength);
        // A blank is one of the rules here: it is shown as broken, not swallowed.
        MakePasswordBox(box, false);
        return box;
    };
    edtCurrentPassword = make("text.Users.Accounts.currentPassword", 0);
    edtNewPassword = make("text.Users.Accounts.newPassword", 1);
    edtConfirmNewPassword = make("text.Users.Accounts.confirmNewPassword", 2);

    // Captured by value in the rules, which run long after Make has returned.
    const TSignInText text = SignInText();
    SetBoxRule(edtCurrentPassword, [text](const QString &AText) {
        // What this sign-in holds in memory; the server has the last word on the change.
        return SignInRules::CheckCurrentPassword(AText, CurrentUser()->GetPassword(), text);
    });
    SetBoxRule(edtNewPassword, [text](const QString &AText) {
        return SignInRules::CheckChangedPassword(AText, text);
    });
    // Reads the new password at each check. It holds this object's address, so the object must
    // stay in place as long as the boxes can validate.
    SetBoxRule(edtConfirmNewPassword, [this, text](const QString &AText) {
        return SignInRules::CheckChangedConfirmation(AText, edtNewPassword->Text(), text);
    });
    // OnChanged is looked up at each call, so the window may set it after Make.
    for (TFendixEdit *box : {edtCurrentPassword, edtNewPassword, edtConfirmNewPassword})
        ValidateOnEveryTouch(box, [this] {
            if (OnChanged)
                OnChanged();
        });
}

bool TPasswordChangeBoxes::ValidateAll()
{
    return edtCurrentPassword->Validate() && edtNewPassword->Validate()
           && edtConfirmNewPassword->Validate();
}

// Reads the state left by the last checks and runs no rule. Cleared boxes count as valid too,
// which is why AllFilled is a separate question.
bool TPasswordChangeBoxes::AllValid() const
{
    return edtCurrentPassword->IsValid() && edtNewPassword->IsValid()
           && edtConfirmNewPassword->IsValid();
}

bool TPasswordChangeBoxes::AllFilled() const
{
    return !edtCurrentPassword->Text().isEmpty() && !edtNewPassword->Text().isEmpty()
           && !edtConfirmNewPassword->Text().isEmpty();
}

void TPasswordChangeBoxes::Clear()
{
    for (TFendixEdit *box : {edtCurrentPassword, edtNewPassword, edtConfirmNewPassword}) {
        box->SetText(QString());
        SetPasswordMasked(box, true);
        // Comes last, so that a check set off by emptying the box cannot leave it marked invalid.
        box->ForceValidState();
    }
}

QString TPasswordChangeBoxes::NewPassword() const
{
    return edtNewPassword->Text();
}

QString TPasswordChangeBoxes::NewPasswordHash() const
{
    // The encoding is part of the result: another one would give a different digest for characters
    // outside ASCII.
    return EncryptionUtil().GetSha256Hash(NewPassword(), TTextEncoding::teAnsi);
}
