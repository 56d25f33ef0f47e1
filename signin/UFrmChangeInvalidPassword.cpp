/*
 * Runs one password change at a time for the current user from a small popup with the password
 * boxes and two buttons. Edits in the boxes and a failed request lead to UpdateActions, which
 * works out both buttons from FUpdating and the boxes' validity. FChanged acts as the permission
 * to close: closeEvent refuses while it is false or a request runs, so both ways out set it before
 * they set the modal result. The request's callbacks may arrive after the popup is gone and
 * therefore check a lifetime token first.
 */
#include "UFrmChangeInvalidPassword.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "USignInRoutes.h"
#include "UUsers.h"

#include <QCloseEvent>

namespace {

constexpr int kInvalidPwWidth = 360;
// Lower than the login window by twice the popup's slide (10), so that it shows whole over it.
constexpr int kInvalidPwHeight = kLoginFrameHeight - 20;
constexpr int kInvalidPwInset = 24;

} // namespace

TFrmChangeInvalidPassword::TFrmChangeInvalidPassword(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs)
{
    FOwnerForm = qobject_cast<QWidget *>(Objects().value(0));
    // Execute passes no data, so this is empty there and ChangePassword falls back to the current
    // user's login ID.
    FLoginId = Data().value(0).toString();
    resize(kInvalidPwWidth, kInvalidPwHeight);
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kInvalidPwWidth, kInvalidPwHeight));
    EnableDragBy(panel);
    const int width = kInvalidPwWidth - 2 * kInvalidPwInset;
    lblTitle = MakeTextLabel(panel, QStringLiteral("labels-subtitle1"),
                             QStringLiteral("text.Users.Accounts.TitleChangeInvalidPassword"),
                             QRect(kInvalidPwInset, 24, width, 28), TAlignment::taCenter);
    const char *descriptions[] = {"text.Users.Accounts.DescChangeInvalidPassword01",
                                  "text.Users.Accounts.DescChangeInvalidPassword02",
                                  "text.Users.Accounts.DescChangeInvalidPassword03"};
    // Paired by index with the texts above; the lines start at 58, 76 and 94, so the last ends at
    // 112, 14 above the boxes at 126.
    TFendixLabel **lines[] = {&lblDesc01, &lblDesc02, &lblDesc03};
    for (int i = 0; i < 3; ++i)
        *lines[i] =
            MakeTextLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                          QString::fromLatin1(descriptions[i]),
                          QRect(kInvalidPwInset, 58 + i * 18, width, 18), TAlignment::taCenter);
    Boxes.Make(panel, kInvalidPwInset, 126, width, 82);
    Boxes.OnChanged = [this] { UpdateActions(); };
    // The inner width is 360 - 48 = 312, so each button gets (312 - 12) / 2 = 150 and a gap of 12
    // stays between them.
    const int buttonWidth = (width - 12) / 2;
    const int buttonTop = kInvalidPwHeight - kInvalidPwInset - 44;
    btnChangeLater = MakeTextButton(panel, QStringLiteral("buttons-outlined-medium-black"),
                                    QStringLiteral("text.Users.Accounts.changePasswordLater"),
                                    QRect(kInvalidPwInset, buttonTop, buttonWidth, 44));
    btnChangePassword = MakeTextButton(
        panel, QStringLiteral("buttons-depressed-medium-primary"),
        QStringLiteral("text.Users.Accounts.changePassword"),
        QRect(kInvalidPwWidth - kInvalidPwInset - buttonWidth, buttonTop, buttonWidth, 44));
    connect(btnChangeLater, &TFendixControl::Clicked, this, [this] { ChangeLater(); });
    connect(btnChangePassword, &TFendixControl::Clicked, this, [this] { ChangePassword(); });
    // Nothing has been typed yet, so OnChanged has not run: the buttons need their first state
    // from here.
    UpdateActions();
}

bool TFrmChangeInvalidPassword::Execute(QWidget *AOwner)
{
    return TFendixPopupForm::Execute<TFrmChangeInvalidPassword>(AOwner, nullptr, {}, {AOwner});
}

void TFrmChangeInvalidPassword::UpdateActions()
{
    btnChangePassword->setEnabled(!FUpdating && Boxes.AllValid());
    btnChangeLater->setEnabled(!FUpdating);
}

void TFrmChangeInvalidPassword::ChangePassword()
{
    // The method is public and can be reached without the button, so the running request and the
    // boxes are checked again here.
    if (FUpdating || !Boxes.ValidateAll()) {
        UpdateActions();
        return;
    }
    FChanged = false;
    FUpdating = true;
    UpdateActions();
    TUser *user = CurrentUser();
    const QString loginId = FLoginId.isEmpty() ? user->GetLoginId() : FLoginId;
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    user->ChangePasswordAsync(
        loginId, Boxes.NewPasswordHash(), user->GetAccessToken(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            ShowSignInToast(FOwnerForm, TSignInToastKind::stkInformation,
                            LocaleText(QStringLiteral("text.Users.Accounts.PasswordChanged")));
            // Both flags are set before the result: with either of them unset, closeEvent would
            // ignore the close.
            FChanged = true;
            FUpdating = false;
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ShowSignInToast(FOwnerForm, TSignInToastKind::stkWarning,
                            LocaleText(QStringLiteral("text.Users.Accounts.errorChangePassword")));
            // FChanged stays false, so the popup remains open with its boxes for another try.
            FUpdating = false;
            UpdateActions();
        });
}

void TFrmChangeInvalidPassword::ChangeLater()
{
    if (FUpdating)
        return;
    // Here the flag only lets the popup close; that no password was changed is told by mrCancel.
    FChanged = true;
    SetModalResult(ModalResults::mrCancel);
}

void TFrmChangeInvalidPassword::closeEvent(QCloseEvent *AEvent)
{
    if (FUpdating || !FChanged) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}
