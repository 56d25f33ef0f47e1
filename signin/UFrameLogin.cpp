/*
 * Shows the login form, signs the user in and chooses what follows. Typing and ticking go through
 * UpdateActions, which derives what is enabled from the boxes and FLoggingIn; Login sends the ID
 * with a digest of the password and ends in LoginCompleted or LoginRefused. A success stores the
 * choices first, then goes through a required password change, missing consents and a password
 * that fails the rules before FinishLogin closes the owner window with a result. A refusal becomes
 * error lines, a toast or the restriction popup. The server calls are asynchronous, so their
 * callbacks test a lifetime token before they touch the frame.
 */
#include "UFrameLogin.h"

#include "UAppSettings.Default.h"
#include "UAutoSignIns.h"
#include "UCredentialStores.h"
#include "UEncryptionUtils.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFrmAgreeUserConsent.h"
#include "UFrmChangeInvalidPassword.h"
#include "UFrmClearLoginRestriction.h"
#include "UFrmLoginMain.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "ULoginErrors.h"
#include "USignInControls.h"
#include "USignInFlows.h"
#include "UStringUtils.h"
#include "UTermsAgreementChecks.h"
#include "UUsers.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Where the lower panel sits: one error line, or two.
constexpr int kPanelDownTop = 277;
// The second error line covers 280 to 296 in design units, so the panel has to start at 297 to
// stay clear of it.
constexpr int kPanelDownTopTwoLines = 297;

} // namespace

// The controls must exist before the saved values are put in and before WireControls connects
// them. As the values go in first, none of the handlers runs for them, which is why UpdateActions
// is called by hand at the end.
TFrameLogin::TFrameLogin(QWidget *AParent, TFrmLoginMain *AOwnerForm, TDefaultAppSetting &ASettings)
    : TFendixFormBase(AParent), FOwnerForm(AOwnerForm), FSettings(ASettings)
{
    resize(kLoginFrameWidth, 467);
    MakeTitleAndBoxes();
    MakeLowerPanel();
    // The remembered ID.
    chkSaveLoginId->SetChecked(FSettings.SaveUserId());
    if (chkSaveLoginId->Checked())
        edtLoginId->SetText(FSettings.UserId());
    WireControls();
    UpdateActions();
}

void TFrameLogin::MakeTitleAndBoxes()
{
    lblTitle = MakeLoginFrameTitle(this, QStringLiteral("text.Users.Accounts.LoginSlogan"));
    lblHelp = MakeControl<TFendixLabel>(this, QStringLiteral("labels-captions-regular-grey"),
                                        QRect(kLoginFrameInset, 64, kLoginFrameContentWidth, 20));
    lblHelp->SetTextLocaleId(QStringLiteral("text.Users.Accounts.LoginHelp"));

    // The ID box takes at most 30 characters, the same limit as on the sign-up page. The password
    // box below is given no limit here.
    edtLoginId = MakeInputBox(this, QStringLiteral("text.Users.Accounts.Id"),
                              QRect(kLoginFrameInset, 94, kLoginFrameContentWidth, 52), 30);
    edtLoginId->SetShowHintLabel(false);

    edtPassword = MakeInputBox(this, QStringLiteral("text.Users.Accounts.Password"),
                               QRect(kLoginFrameInset, 152, kLoginFrameContentWidth, 52));
    edtPassword->SetShowHintLabel(false);
    // A blank can never be part of a password: the box swallows it.
    MakePasswordBox(edtPassword, true);

    btnLogin =
        MakeControl<TFendixButton>(this, QStringLiteral("buttons-depressed-medium-primary"),
                                   QRect(kLoginFrameInset, 212, kLoginFrameContentWidth, 48));
    btnLogin->SetTextLocaleId(QStringLiteral("text.Users.Accounts.Login"));

    lblLoginError01 =
        MakeControl<TFendixLabel>(this, QStringLiteral("labels-captions-regular-red"),
                                  QRect(kLoginFrameInset, 262, kLoginFrameContentWidth, 16));
    lblLoginError02 =
        MakeControl<TFendixLabel>(this, QStringLiteral("labels-captions-regular-red"),
                                  QRect(kLoginFrameInset, 280, kLoginFrameContentWidth, 16));
}

void TFrameLogin::MakeLowerPanel()
{
    // The check boxes and links are children of this panel, with positions relative to it. Moving
    // the panel is therefore enough to make room for a second error line.
    panelDown = MakeControl<TFendixPanel>(this, QStringLiteral("panel-noborder"),
                                          QRect(0, kPanelDownTop, kLoginFrameWidth, 150));
    chkSaveLoginId = MakeControl<TFendixCheckBox>(panelDown, QStringLiteral("checkboxes-medium"),
                                                  QRect(kLoginFrameInset, 8, 150, 24));
    chkSaveLoginId->SetTextLocaleId(QStringLiteral("text.Users.Accounts.SaveLoginId"));
    // This is just the starting state; the constructor replaces it with the stored setting.
    chkSaveLoginId->SetChecked(true);
    ckbAutoLogin = MakeControl<TFendixCheckBox>(panelDown, QStringLiteral("checkboxes-medium"),
                                                QRect(kLoginFrameInset + 160, 8, 160, 24));
    ckbAutoLogin->SetTextLocaleId(QStringLiteral("text.Users.Accounts.AutoLogin"));

    linkForgotLoginId =
        MakeControl<TFendixLinkLabel>(panelDown, QStringLiteral("labels-captions-regular-grey"),
                                      QRect(kLoginFrameInset, 56, 100, 20));
    linkForgotLoginId->SetTextLocaleId(QStringLiteral("text.Users.Accounts.ForgotLoginIdTitle"));
    linkForgotLoginId->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    lblLinkDivider =
        MakeControl<TFendixLabel>(panelDown, QStringLiteral("labels-captions-regular-grey"),
                                  QRect(kLoginFrameInset + 104, 56, 12, 20));
    lblLinkDivider->SetText(QStringLiteral("|"));
    lblLinkDivider->SetAlignment(TAlignment::taCenter);
    linkForgotPassword =
        MakeControl<TFendixLinkLabel>(panelDown, QStringLiteral("labels-captions-regular-grey"),
                                      QRect(kLoginFrameInset + 120, 56, 110, 20));
    linkForgotPassword->SetTextLocaleId(QStringLiteral("text.Users.Accounts.ChangePassword"));
    linkForgotPassword->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    linkSignUp = MakeControl<TFendixLinkLabel>(
        panelDown, QStringLiteral("labels-captions-medium-primary-underline"),
        QRect(kLoginFrameWidth - kLoginFrameInset - 100, 56, 100, 20));
    linkSignUp->SetTextLocaleId(QStringLiteral("text.Users.Accounts.SignIn"));
    linkSignUp->SetAlignment(TAlignment::taRightJustify);
    linkSignUp->SetVerticalAlignment(TVerticalAlignment::tlCenter);
}

void TFrameLogin::WireControls()
{
    connect(edtLoginId, &TFendixEdit::Changed, this, [this] { UpdateActions(); });
    connect(edtPassword, &TFendixEdit::Changed, this, [this] { UpdateActions(); });
    connect(btnLogin, &TFendixControl::Clicked, this, [this] { Login(); });
    // Automatic login implies a remembered ID: ticking it also ticks the save box, and
    // UpdateActions then locks that box. Unticking it unlocks the save box but leaves it ticked.
    connect(ckbAutoLogin, &TFendixCheckControl::Changed, this, [this] {
        if (ckbAutoLogin->Checked())
            chkSaveLoginId->SetChecked(true);
        UpdateActions();
    });
    // Sign-up does not open from here. The login window ends with mrLoginSignUp, and whoever
    // opened it acts on that result.
    connect(linkSignUp, &TFendixControl::Clicked, this, [this] {
        if (FOwnerForm)
            FOwnerForm->SetModalResult(mrLoginSignUp);
    });
    connect(linkForgotLoginId, &TFendixControl::Clicked, this, [this] {
        if (FOwnerForm)
            FOwnerForm->ShowLoginId01();
    });
    connect(linkForgotPassword, &TFendixControl::Clicked, this, [this] {
        if (FOwnerForm)
            FOwnerForm->ShowPassword01(true);
    });
}

TFrameLogin::~TFrameLogin() = default;

// The typed ID and both check boxes stay as they are, so a user who comes back has just the
// password to type again.
void TFrameLogin::ClearFrame()
{
    edtPassword->SetText(QString());
    edtPassword->ForceValidState();
    // The box may have been unmasked earlier, so masking is set again for the next password.
    SetPasswordMasked(edtPassword, true);
    lblLoginError01->SetText(QString());
    lblLoginError02->SetText(QString());
    PlacePanelDown(kPanelDownTop);
    UpdateActions();
}

// Empty boxes are the sole obstacle besides a running login. A password that breaks the current
// rules may still be sent, because an existing account can have one; LoginCompleted deals with it
// afterwards.
bool TFrameLogin::LoginEnabled() const
{
    return !FLoggingIn && !edtLoginId->Text().isEmpty() && !edtPassword->Text().isEmpty();
}

// Call this after each change of FLoggingIn, since nothing else updates the enabled states.
// Disabling the boxes also takes the keyboard focus from them, which LoginRefused gives back.
void TFrameLogin::UpdateActions()
{
    edtLoginId->setEnabled(!FLoggingIn);
    edtPassword->setEnabled(!FLoggingIn);
    btnLogin->setEnabled(LoginEnabled());
    chkSaveLoginId->setEnabled(!ckbAutoLogin->Checked());
}

void TFrameLogin::showEvent(QShowEvent *AEvent)
{
    TFendixFormBase::showEvent(AEvent);
    PlaceLinks();
    // The focus step waits until the window has settled. With this as its context the timer is
    // dropped if the frame is destroyed first, and FocusStep checks again that the frame is still
    // visible.
    QTimer::singleShot(FFocusDelayMs, this, [this] { FocusStep(); });
}

void TFrameLogin::PlaceLinks()
{
    // The two links and the divider between them run from the left edge of the content, each
    // as wide as its text, all on the divider's line with their texts centred on it.
    const int top = lblLinkDivider->y();
    const int height = lblLinkDivider->height();
    const int gap = qRound(4 * EffectiveScaleFactor(this));
    // The panel sits at x 0 of the frame, so the x of a box in the frame can be used directly for
    // controls inside the panel.
    int x = edtLoginId->x();
    for (QWidget *part :
         std::initializer_list<QWidget *>{linkForgotLoginId, lblLinkDivider, linkForgotPassword}) {
        int width = part->width();
        if (auto *link = qobject_cast<TFendixLinkLabel *>(part)) {
            link->AdjustBounds();
            width = link->width();
        } else {
            // The divider gets its text width plus a gap on both sides. At scale 1 the gap is 4: a
            // first link 80 wide at x 20 puts the divider at 104; with text 3 wide it takes 3 + 8
            // = 11, so the second link starts at 104 + 11 + 4 = 119.
            width = QFontMetrics(lblLinkDivider->font()).horizontalAdvance(lblLinkDivider->Text())
                    + 2 * gap;
        }
        part->setGeometry(x, top, width, height);
        x += width + gap;
    }
    // A check box keeps room for its touch ring left of its square: the squares, not the
    // controls, line up with the boxes above.
    const int ringRoom = qRound(chkSaveLoginId->BoxRect().left());
    const int boxesLeft = edtLoginId->x() - ringRoom;
    // The auto-login box has to move first, because its distance is measured from the old place of
    // the save box. With the boxes 160 apart and boxesLeft at 36 they land at 196 and 36, and
    // showing the frame again changes nothing. In the other order the auto-login box would stay
    // put and the distance would change.
    ckbAutoLogin->move(boxesLeft + (ckbAutoLogin->x() - chkSaveLoginId->x()), ckbAutoLogin->y());
    chkSaveLoginId->move(boxesLeft, chkSaveLoginId->y());
}

void TFrameLogin::FocusBoxes()
{
    if (!isVisible())
        return;
    TFendixEdit *target = edtLoginId->Text().isEmpty() ? edtLoginId : edtPassword;
    if (!target->isVisible() || !target->isEnabled())
        return;
    target->setFocus();
    // A retyped password replaces the refused one.
    target->SelectAll();
}

void TFrameLogin::FocusStep()
{
    if (!isVisible())
        return;
    FocusBoxes();
    // The flag stays set once raised, so the popup returns at each showing. The test for a
    // signed-in user keeps it away while there is nobody whose consent could be recorded.
    if (FForceShowAgreeTerms && CurrentUser()->LoggedIn()) {
        if (TFrmAgreeUserConsent::Execute(FOwnerForm ? static_cast<QWidget *>(FOwnerForm) : this,
                                          nullptr))
            FinishLogin();
        else
            ShowSignInToast(
                FOwnerForm, TSignInToastKind::stkWarning,
                LocaleText(QStringLiteral("text.Users.Accounts.errorAgreeTermsFailed")));
    }
}

void TFrameLogin::keyPressEvent(QKeyEvent *AEvent)
{
    const bool enter = AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    // The focus may lie on a child widget inside the edit control, so descendants count as the box
    // too.
    const auto within = [focus](QWidget *ABox) {
        return focus && (focus == ABox || ABox->isAncestorOf(focus));
    };
    if (enter && within(edtPassword)) {
        AEvent->accept();
        // The key has already been accepted, so Enter in the password box does nothing at all
        // while the button is disabled, rather than reaching the base form.
        if (btnLogin->isEnabled())
            Login();
        return;
    }
    // Enter in the ID box moves on to the password instead of logging in, even when a password is
    // already there.
    if ((enter || AEvent->key() == Qt::Key_Tab) && within(edtLoginId)) {
        AEvent->accept();
        edtPassword->setFocus();
        return;
    }
    TFendixFormBase::keyPressEvent(AEvent);
}

// Takes a top in design units and scales it to the screen: at scale 1.5, 277 becomes 415.5 and is
// rounded to 416, and 297 becomes 446.
void TFrameLogin::PlacePanelDown(int ADesignTop)
{
    const double scale = EffectiveScaleFactor(this);
    panelDown->move(panelDown->x(), qRound(ADesignTop * scale));
}

// Checks, locks the boxes, then sends. FLoggingIn is set before the request so that a second Enter
// or click cannot start another login while the first is under way.
void TFrameLogin::Login()
{
    if (FLoggingIn || !LoginEnabled())
        return;
    FLoggingIn = true;
    UpdateActions();
    const QString loginId = edtLoginId->Text();
    // Only the digest leaves this function; the typed text is judged here and dropped.
    const QString typed = edtPassword->Text();
    // The sign-up page builds its digest with the same teAnsi encoding. Both must stay alike, or
    // the same typed password could give a digest that no longer matches the account.
    const QString hash = EncryptionUtil().GetSha256Hash(typed, TTextEncoding::teAnsi);
    const bool typedValid = StringUtil().IsValidPassword(typed);
    // The answer may arrive after the frame has been destroyed. The token is captured by value and
    // asked first, so that no member is used then.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    CurrentUser()->LogInAsync(
        loginId, hash,
        [this, alive, loginId, typedValid](TObject *) {
            if (alive.IsAlive())
                LoginCompleted(loginId, typedValid);
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (alive.IsAlive())
                LoginRefused(AErrors);
        });
}

// The error is shown while FLoggingIn is still true, so the boxes stay locked behind a popup that
// ShowLoginError may open. They must be enabled again before FocusBoxes, which skips a disabled
// box.
void TFrameLogin::LoginRefused(const TGqlErrors &AErrors)
{
    ShowLoginError(AErrors);
    FLoggingIn = false;
    UpdateActions();
    // The boxes were disabled while the login ran and lost the focus on the way: the keys go
    // back where the user types next.
    FocusBoxes();
}

// The choices are saved before any further step, so they hold even if the user then refuses the
// consents. The ID comes from the login that was sent, not from the box.
void TFrameLogin::LoginCompleted(const QString &ALoginId, bool ATypedPasswordValid)
{
    FSettings.SetSaveUserId(chkSaveLoginId->Checked());
    if (chkSaveLoginId->Checked())
        FSettings.SetUserId(ALoginId);
    if (ckbAutoLogin->Checked()) {
        RememberSession();
        FSettings.SetAutoLogin(true);
    }
    FSettings.SetAccountCreated(true);
    FSettings.SaveSettingFile();
    FLoggingIn = false;
    UpdateActions();

    TUser *user = CurrentUser();
    // A required password change goes before everything else and ends this method; the owner
    // window's page for it takes over from here.
    if (user->GetIsPasswordChangeRequired()) {
        if (FOwnerForm)
            FOwnerForm->ShowChangeExpiredPassword();
        return;
    }
    if (NeedsRequiredAgreements(user->userTermsAgreements())) {
        QWidget *over = FOwnerForm ? static_cast<QWidget *>(FOwnerForm) : window();
        // Refusing the consents gives no modal result: the login window stays open with a warning,
        // and FinishLogin is not reached.
        if (!TFrmAgreeUserConsent::Execute(over, nullptr)) {
            ShowSignInToast(
                FOwnerForm, TSignInToastKind::stkWarning,
                LocaleText(QStringLiteral("text.Users.Accounts.errorAgreeTermsFailed")));
            return;
        }
    }
    if (ATypedPasswordValid) {
        FinishLogin();
        return;
    }
    // The server was sent just a digest, so the judgement made on the typed text in Login decides
    // here. Declining the change still completes the login with the old password.
    if (TFrmChangeInvalidPassword::Execute(FOwnerForm ? static_cast<QWidget *>(FOwnerForm)
                                                      : window()))
        ReLoginAfterPasswordChange();
    else
        FinishLogin();
}

// The password box still holds the text typed before the change, so the ID and password are taken
// from the user object. A refusal here is shown like that of a first login.
void TFrameLogin::ReLoginAfterPasswordChange()
{
    FLoggingIn = true;
    UpdateActions();
    TUser *user = CurrentUser();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    user->LogInAsync(
        user->GetLoginId(), user->GetPassword(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // The new login brings a new session, so the one kept by LoginCompleted has to be
            // replaced. The settings are written afterwards because RememberSession may change
            // them.
            if (FSettings.AutoLogin())
                RememberSession();
            FSettings.SaveSettingFile();
            FLoggingIn = false;
            UpdateActions();
            FinishLogin();
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (alive.IsAlive())
                LoginRefused(AErrors);
        });
}

// Needs a signed-in user, whose session it reads. It changes the settings in memory only; both
// callers write the file after it.
void TFrameLogin::RememberSession()
{
    // The digest signs in as well as the password does: the settings file never holds it (one
    // left by an older version goes), only the session's refresh token is kept, where the
    // automatic sign-in looks for it.
    if (!FSettings.Password().isEmpty())
        FSettings.SetPassword(QString());
    // A failure is logged and the present login goes on.
    if (!AutoSignIn::Remember(*CurrentUser(), CredentialStore()))
        LoggerHandler().Warn(QStringLiteral("AUTO_LOGIN_NOT_REMEMBERED"),
                             QStringLiteral("the session could not be kept for the automatic "
                                            "sign-in; the next start opens the login window"));
}

void TFrameLogin::FinishLogin()
{
    if (!FOwnerForm)
        return;
    // A user without any store user ends the window with mrLoginWithoutStoreUser; one or more
    // gives mrOk.
    FOwnerForm->SetModalResult(CurrentUser()->StoreUserList().Count() <= 0 ? mrLoginWithoutStoreUser
                                                                           : ModalResults::mrOk);
}

void TFrameLogin::ShowLoginError(const TGqlErrors &AErrors)
{
    using TAction = TLoginErrorView::TAction;
    // The old message is cleared and the panel put back first, so a one-line error after a
    // two-line one leaves neither the second line nor the gap behind.
    lblLoginError01->SetText(QString());
    lblLoginError02->SetText(QString());
    PlacePanelDown(kPanelDownTop);
    // DecideLoginError makes the choice and returns it as data; the switch merely carries it out.
    // The texts are looked up through the function passed in.
    const TLoginErrorView view =
        DecideLoginError(AErrors, [](const QString &AKey) { return LocaleText(AKey); });
    switch (view.Action) {
    case TAction::leaNone:
        break;
    case TAction::leLabel:
        lblLoginError01->SetText(view.Line01);
        break;
    case TAction::leTwoLines:
        lblLoginError01->SetText(view.Line01);
        lblLoginError02->SetText(view.Line02);
        PlacePanelDown(kPanelDownTopTwoLines);
        break;
    case TAction::leToast:
        ShowSignInToast(FOwnerForm ? static_cast<QWidget *>(FOwnerForm) : window(),
                        TSignInToastKind::stkWarning, view.ToastText);
        break;
    // After a successful release the user goes straight on to set a new password. Cancelling
    // empties both boxes, so the focus returns to the ID box when LoginRefused goes on.
    case TAction::leClearRestriction: {
        const QString loginId = edtLoginId->Text();
        if (TFrmClearLoginRestriction::Execute(
                FOwnerForm ? static_cast<QWidget *>(FOwnerForm) : window(), loginId)) {
            if (FOwnerForm)
                FOwnerForm->ShowPassword02();
        } else {
            edtLoginId->SetText(QString());
            edtPassword->SetText(QString());
            UpdateActions();
        }
        break;
    }
    }
}
