/*
 * Runs the popup that proves a phone number: it has a verification sent, lets the user confirm
 * once it is done, and asks the server for the result. TIdentityVerificationPopup holds the shared
 * flow, while TFrmAuthVerification supplies the labels, the phone number and the sending. A
 * started request stores its time in FRequestedAt and switches the confirm button to checking; a
 * failed or expired check switches it back to sending. A passed check ends the popup with OK,
 * after fetching a temporary token where one is needed. The verification ID lives in the shared
 * handler, not in the popup.
 */
#include "UFrmAuthVerification.h"

#include "UAuthVerifications.h"
#include "UFendixButtons.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "UStringUtils.h"
#include "USystemTimes.h"

#include <QShowEvent>

namespace {

constexpr int kAuthWidth = 360;
constexpr int kAuthHeight = 292;
constexpr int kAuthInset = 24;
constexpr int kAuthButtonHeight = 44;
constexpr int kAuthButtonGap = 12;

// The error code CheckVerification treats as "not finished yet" rather than as a failed
// verification.
const QString kNotYetCode = QStringLiteral("NOT_YET");

} // namespace

// ---------------------------------------------------------------------------------------------
// TIdentityVerificationPopup

TIdentityVerificationPopup::TIdentityVerificationPopup(const TCreateArgs &AArgs, int AWidth,
                                                       int AHeight)
    : TFendixPopupForm(AArgs)
{
    // The panel covers the whole popup and is made here because the derived constructor and
    // MakeButtons place their controls on it. It also serves as the drag handle.
    resize(AWidth, AHeight);
    FPanel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                       QRect(0, 0, AWidth, AHeight));
    EnableDragBy(FPanel);
}

void TIdentityVerificationPopup::MakeButtons(const QString &ACloseKey)
{
    const int width = this->width();
    const int top = height() - kAuthInset - kAuthButtonHeight;
    // Two equal buttons share what the insets and the gap leave: at width 360 that is (360 - 48 -
    // 12) / 2 = 150, so they span 24 to 174 and 186 to 336.
    const int buttonWidth = (width - 2 * kAuthInset - kAuthButtonGap) / 2;
    btnClose = MakeTextButton(FPanel, QStringLiteral("buttons-outlined-medium-black"), ACloseKey,
                              QRect(kAuthInset, top, buttonWidth, kAuthButtonHeight));
    btnConfirm = MakeTextButton(
        FPanel, QStringLiteral("buttons-depressed-medium-primary"),
        QStringLiteral("text.Users.Accounts.confirmVerify"),
        QRect(width - kAuthInset - buttonWidth, top, buttonWidth, kAuthButtonHeight));
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] { ConfirmClicked(); });
}

// One button serves two steps, and FConfirmAction picks which. Clicks during a running call are
// dropped, so two requests cannot overlap through this button.
void TIdentityVerificationPopup::ConfirmClicked()
{
    if (FProcessing)
        return;
    if (FConfirmAction == TConfirmAction::caSendRequest)
        SendRequest();
    else
        CheckVerification();
}

void TIdentityVerificationPopup::SetProcessing(bool V)
{
    FProcessing = V;
    UpdateActions();
}

void TIdentityVerificationPopup::UpdateActions()
{
    // The button is null until MakeButtons has run, so an earlier call just skips it.
    if (btnConfirm)
        btnConfirm->setEnabled(!FProcessing);
}

void TIdentityVerificationPopup::BindConfirm(TConfirmAction AAction)
{
    FConfirmAction = AAction;
}

// lblError is not made by this class's constructor; the derived class has to create it before
// ShowError or HideError is used.
void TIdentityVerificationPopup::ShowError(const QString &AText)
{
    lblError->SetText(AText);
    lblError->setVisible(true);
}

void TIdentityVerificationPopup::HideError()
{
    lblError->SetText(QString());
    lblError->setVisible(false);
}

// Call this once a request has gone out. It restarts the deadline clock and makes the next click
// check the result instead of sending again.
void TIdentityVerificationPopup::RequestStarted()
{
    FRequestedAt = SystemNow();
    BindConfirm(TConfirmAction::caConfirm);
}

// Shows the general failure text and makes the next click send a new request, so the user can
// start over without closing the popup.
void TIdentityVerificationPopup::FailureState()
{
    ShowError(LocaleText(QStringLiteral("text.Users.Accounts.failPhoneAuth")));
    BindConfirm(TConfirmAction::caSendRequest);
}

void TIdentityVerificationPopup::CheckVerification()
{
    // Without a request that went out there is nothing to ask about: the user starts one.
    if (FRequestedAt == 0) {
        FailureState();
        return;
    }
    // A verification left too long is not asked about again: the user starts a new one.
    if ((SystemNow() - FRequestedAt) * kSecsPerDay > kVerificationDeadlineSeconds) {
        ShowError(LocaleText(QStringLiteral("text.Users.Accounts.failPhoneAuthExpired")));
        BindConfirm(TConfirmAction::caSendRequest);
        return;
    }
    SetProcessing(true);
    TAuthVerificationHandler *handler = AuthVerificationHandler();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The ID is read from the handler at this moment, so the check concerns the verification the
    // handler holds now.
    handler->CheckIdentityVerificationAsync(
        handler->identityVerificationId(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // Processing stays on while the token is fetched, which keeps the confirm button
            // disabled between the two calls. GenerateToken switches it off at either end.
            if (NeedsToken()) {
                GenerateToken();
                return;
            }
            SetProcessing(false);
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            SetProcessing(false);
            // Not finished yet is no failure: the button stays on checking, so the user can
            // complete the verification and click again. Other errors require a new request.
            if (AErrors.HasCode(kNotYetCode))
                ShowError(
                    LocaleText(QStringLiteral("text.Users.Accounts.failPhoneAuthNotCompleted")));
            else
                FailureState();
        });
}

// Second step after a passed check. It combines the handler's login ID and verification ID with
// the verified phone. If it fails, FailureState sends the user back to a new request, not to
// another try for the token alone.
void TIdentityVerificationPopup::GenerateToken()
{
    TAuthVerificationHandler *handler = AuthVerificationHandler();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    handler->GenerateTemporaryToken(
        handler->loginId(), VerifiedPhone(), handler->identityVerificationId(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            SetProcessing(false);
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            SetProcessing(false);
            FailureState();
        });
}

// ---------------------------------------------------------------------------------------------
// TFrmAuthVerification

TFrmAuthVerification::TFrmAuthVerification(const TCreateArgs &AArgs)
    : TIdentityVerificationPopup(AArgs, kAuthWidth, kAuthHeight)
{
    // The order matches the list built in Execute: send flag, phone number, token flag. Without
    // data the members keep their defaults.
    if (!Data().isEmpty()) {
        FSendAuthVerification = Data().value(0).toBool();
        FPhoneNum = Data().value(1).toString();
        FNeedGenerateToken = Data().value(2).toBool();
    }
    const int width = kAuthWidth - 2 * kAuthInset;
    lblTitle = MakeTextLabel(Panel(), QStringLiteral("labels-subtitle1"),
                             QStringLiteral("text.Users.Accounts.titleVerityIdentity"),
                             QRect(kAuthInset, 28, width, 28), TAlignment::taCenter);
    // Made without a locale key because its text contains the masked phone number, which showEvent
    // fills in.
    lblSubTitle01 = MakeWrappedLabel(Panel(), QStringLiteral("labels-body2-medium-black"), {},
                                     QRect(kAuthInset, 68, width, 44), TAlignment::taCenter);
    lblSubTitle02 = MakeWrappedLabel(Panel(), QStringLiteral("labels-captions-regular-grey"),
                                     QStringLiteral("text.Users.Accounts.subTitleVerityIdentity02"),
                                     QRect(kAuthInset, 116, width, 56), TAlignment::taCenter);
    lblError = MakeWrappedLabel(Panel(), QStringLiteral("labels-captions-regular-red"), {},
                                QRect(kAuthInset, 178, width, 36), TAlignment::taCenter);
    lblError->setVisible(false);
    // Comes after the labels; the buttons start at 292 - 24 - 44 = 224, 10 pixels below the error
    // label's end at 214.
    MakeButtons(QStringLiteral("text.Commons.Close"));
}

bool TFrmAuthVerification::Execute(QWidget *AOwner, bool ASendRequest, const QString &APhoneNum,
                                   bool ANeedGenerateToken)
{
    return TFendixPopupForm::Execute<TFrmAuthVerification>(
        AOwner, nullptr, {ASendRequest, APhoneNum, ANeedGenerateToken});
}

void TFrmAuthVerification::showEvent(QShowEvent *AEvent)
{
    TIdentityVerificationPopup::showEvent(AEvent);
    // The first show may send a request, so later shows must stop here; otherwise showing the
    // popup again could send another one and reset the clock.
    if (FShownOnce)
        return;
    FShownOnce = true;
    lblSubTitle01->SetText(SignInRules::FillIn(
        LocaleText(QStringLiteral("text.Users.Accounts.subTitleVerityIdentity01")),
        {StringUtil().AsMaskedCellNumberWithoutLast(FPhoneNum)}));
    HideError();
    SetProcessing(false);
    if (FSendAuthVerification)
        SendRequest();
    else
        RequestStarted(); // the caller has just started it
}

// Used for the first request and for resends from the confirm button. Success clears an old error
// and starts the deadline anew.
void TFrmAuthVerification::SendRequest()
{
    SetProcessing(true);
    // The reply can come after the popup is gone, so the callbacks check the token before using
    // any member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    AuthVerificationHandler()->RequestIdentityVerificationByPhoneAsync(
        FPhoneNum,
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            SetProcessing(false);
            HideError();
            RequestStarted();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            SetProcessing(false);
            // FRequestedAt and the button's action stay as they were, so after a failed resend the
            // next click sends again.
            ShowError(LocaleText(QStringLiteral("text.Users.Accounts.AuthNumberSendFailed")));
        });
}
