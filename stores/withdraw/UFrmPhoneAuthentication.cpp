/*
 * Runs a modal popup that has an SMS code sent to the phone of a withdrawal account's owner,
 * checks the typed code and then reads the account info. Execute hands the caller's account to the
 * constructor; SendAuthNum starts the countdown that Tick keeps running, and
 * CompleteAuthentication chains the check and the account read. A handful of flags (updating,
 * sent, correct, expired) is shared by the box rule, the buttons and the callbacks, so code that
 * changes them has to refresh the box state and call UpdateActions itself. The popup ends with
 * mrOk, mrCancel or mrVerificationLocked.
 */
#include "UFrmPhoneAuthentication.h"

#include "UDeliveryAgencyStoreWithdrawalAccounts.h"
#include "UDueTimers.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFendixStyleApply.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "UMonotonicClocks.h"
#include "USignInControls.h"
#include "UStringUtils.h"
#include "UWithdrawRules.h"

#include <QCloseEvent>

namespace {

// Design sizes.
constexpr int kAuthWidth = 400;
constexpr int kAuthHeight = 360;
constexpr int kAuthSide = 24;
constexpr int kAuthRowTop = 112;
constexpr int kAuthRowHeight = 44;
constexpr int kSendWidth = 96;
constexpr int kResendWidth = 64;
constexpr int kResendLeft = 280;
constexpr int kAuthButtonHeight = 48;

// The agency's answer when it has locked the verification after too many wrong codes.
const QString kAuthVerificationLocked = QStringLiteral("SMS_VERIFICATION_LOCKED");
// Stands in for a failed check whose error list is empty; VerificationFailed treats this code as
// no verdict on the typed number.
const QString kCheckRequestFail = QStringLiteral("REQUEST_FAIL");

} // namespace

TFrmPhoneAuthentication::TFrmPhoneAuthentication(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmPhoneAuthentication"));
    // The positions follow the lists that Execute passes: agency id and store id as data, the
    // account holder as the first object. Changing one side means changing the other.
    FDeliveryAgencyId = Data().value(0).toString();
    FStoreId = Data().value(1).toInt();
    FAccount = TRecordHolder<TDeliveryAgencyStoreWithdrawalAccount>::Of(Objects().value(0));
    auto *panel = AddPopupPanel(this, kAuthWidth, kAuthHeight);
    const int width = kAuthWidth - 2 * kAuthSide;
    MakeTextLabel(panel, QStringLiteral("labels-subtitle1"),
                  QStringLiteral("text.MobileAuth.TitlePhoneAuthentication"),
                  QRect(kAuthSide, 32, width, 28), TAlignment::taCenter);
    MakeWrappedLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                     QStringLiteral("text.MobileAuth.SubTitlePhoneAuthentication"),
                     QRect(kAuthSide, 64, width, 40), TAlignment::taCenter);
    // Comes to 400 - 24 - 96 = 280, the same left edge as kResendLeft, so the button keeps its
    // left side when it later shrinks to the resend width. The phone box ends at 272, 8 short of
    // it.
    const int sendLeft = kAuthWidth - kAuthSide - kSendWidth;
    auto *phoneBox = MakeControl<TFendixPanel>(
        panel, QStringLiteral("panels-outlined-grey"),
        QRect(kAuthSide, kAuthRowTop, sendLeft - kAuthSide - 8, kAuthRowHeight));
    // The box is a mere frame around the number, so mouse events pass through it to whatever lies
    // beneath.
    phoneBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblPhoneNum = MakeTextLabel(
        panel, QStringLiteral("labels-body1-regular-black"), {},
        QRect(kAuthSide + 12, kAuthRowTop, sendLeft - kAuthSide - 32, kAuthRowHeight));
    lblPhoneNum->setObjectName(QStringLiteral("lblPhoneNum"));
    lblPhoneNum->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    btnPhoneAuthentication =
        MakeTextButton(panel, QStringLiteral("buttons-depressed-small-primary"),
                       QStringLiteral("text.MobileAuth.SendAuthenticationNumber"),
                       QRect(sendLeft, kAuthRowTop, kSendWidth, kAuthRowHeight));
    btnPhoneAuthentication->setObjectName(QStringLiteral("btnPhoneAuthentication"));
    edtAuthenticationNum = MakeDigitsBox(
        panel, {}, QRect(kAuthSide, kAuthRowTop + kAuthRowHeight + 16, width, 48), kCodeMaxLength);
    edtAuthenticationNum->setObjectName(QStringLiteral("edtAuthenticationNum"));
    edtAuthenticationNum->SetShowTitleLabel(false);
    edtAuthenticationNum->SetPlaceholderLocaleId(
        QStringLiteral("text.MobileAuth.AuthenticationNumber"));
    // Stays hidden until the first send request is answered; both the success and the ordinary
    // failure path show it.
    edtAuthenticationNum->hide();
    // Lies over the right end of the code box: it spans 244 to 364, which is 12 inside the box's
    // right edge at 376.
    lblExpiredAt = MakeTextLabel(
        panel, QStringLiteral("labels-captions-regular-red"), {},
        QRect(kAuthWidth - kAuthSide - 120 - 12, kAuthRowTop + kAuthRowHeight + 16, 120, 48),
        TAlignment::taRightJustify);
    lblExpiredAt->setObjectName(QStringLiteral("lblExpiredAt"));
    lblExpiredAt->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    const TPopupButtonPair buttons = AddPopupButtonPair(
        panel,
        QRect(kAuthSide, kAuthHeight - kAuthSide - kAuthButtonHeight, width, kAuthButtonHeight), 12,
        "btnClose", QStringLiteral("text.Commons.Close"), "btnCompleteAuthentication",
        QStringLiteral("text.MobileAuth.CompleteAuthentication"));
    btnClose = buttons.Second;
    btnCompleteAuthentication = buttons.Main;

    // The order decides which message wins: a rejected code first, then expiry, then a failed
    // send. A rejected code shows the text for its error code, or the general message when the
    // code is empty or has no text of its own.
    SetBoxRule(edtAuthenticationNum, [this](const QString &) {
        if (!FIsCorrectAuthNum) {
            const QString text =
                LocaleText(QStringLiteral("errors.WithdrawPhoneAuth.") + FErrorCode);
            return TFieldCheck::Broken(text.isEmpty() || FErrorCode.isEmpty()
                                           ? LocaleText(QStringLiteral("text.Commons.ErrorAuthNum"))
                                           : text);
        }
        if (FIsExpired)
            return TFieldCheck::Broken(
                LocaleText(QStringLiteral("text.Commons.ErrorExpiredAuthAt")));
        if (FIsSendAuthNum)
            return TFieldCheck::Ok();
        return TFieldCheck::Broken(LocaleText(QStringLiteral("text.Commons.ErrorFailSendAuthNum")));
    });
    // Enter bypasses the button's enabled state, which is why CompleteAuthentication checks the
    // same conditions again.
    OnBoxEnter(edtAuthenticationNum, [this] { CompleteAuthentication(); });
    connect(edtAuthenticationNum, &TFendixEdit::Changed, this, [this] {
        // Text that differs from the last rejected code lifts the rejection and its error, so the
        // complete button can be enabled again. While the text still equals that code, the error
        // stays.
        if (edtAuthenticationNum->Text() != FOrgAuthNum) {
            FIsCorrectAuthNum = true;
            edtAuthenticationNum->ForceValidState();
        }
        UpdateActions();
    });
    connect(btnPhoneAuthentication, &TFendixControl::Clicked, this, [this] { SendAuthNum(); });
    connect(btnCompleteAuthentication, &TFendixControl::Clicked, this,
            [this] { CompleteAuthentication(); });
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });

    tmrSecond = new TDueTimer([this] { Tick(); }, this);
    UpdateActions();
}

TFrmPhoneAuthentication::~TFrmPhoneAuthentication() = default;

// Blocks on the popup with a holder that lives on this stack frame. The holder points at AAccount
// itself, so the requests work on the caller's object, which must outlive the call.
TModalResult TFrmPhoneAuthentication::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                              const QString &AAgencyId, int AStoreId,
                                              TDeliveryAgencyStoreWithdrawalAccount &AAccount)
{
    TRecordHolder<TDeliveryAgencyStoreWithdrawalAccount> holder(&AAccount);
    return ExecuteWith<TFrmPhoneAuthentication>(AParentForm, ACaller, {AAgencyId, AStoreId},
                                                {&holder});
}

void TFrmPhoneAuthentication::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    // Qt can deliver a show event more than once for a window; the phone number is filled in on
    // the first one.
    if (FShownOnce)
        return;
    FShownOnce = true;
    if (FAccount != nullptr)
        lblPhoneNum->SetText(StringUtil().AsSeparatedCellNumber(
            FAccount->WithdrawalAccountOwner().GetDeliveryAgencyOwnerPhone()));
}

void TFrmPhoneAuthentication::closeEvent(QCloseEvent *AEvent)
{
    // A running request ends first: its answer still has to reach this popup.
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

// Gives the hint text below the code box while the box is invalid, and an empty string otherwise.
QString TFrmPhoneAuthentication::ErrorText() const
{
    return edtAuthenticationNum->IsValid() ? QString()
                                           : edtAuthenticationNum->HintLabelControl()->Text();
}

// Derives the enabled state of all three buttons from the flags and the typed text. Nothing calls
// it automatically when a flag changes, so each path that changes one calls it afterwards, unless
// it ends the popup.
void TFrmPhoneAuthentication::UpdateActions()
{
    btnPhoneAuthentication->setEnabled(!FUpdating);
    btnClose->setEnabled(!FUpdating);
    btnCompleteAuthentication->setEnabled(!FUpdating && FIsSendAuthNum
                                          && !edtAuthenticationNum->Text().isEmpty()
                                          && FIsCorrectAuthNum && !FIsExpired);
}

// Stops the countdown before setting the result, so that no further tick touches the box of a
// popup that is ending. Callers clear FUpdating first, because closeEvent refuses a close while it
// is set.
void TFrmPhoneAuthentication::Finish(TModalResult AResult)
{
    tmrSecond->Stop();
    SetModalResult(AResult);
}

// Serves the first send and every resend. The flags are reset to the successful state before the
// answer arrives; FUpdating keeps the buttons disabled meanwhile, and a failure takes
// FIsSendAuthNum back. FFailAuthCnt is left alone, so a resend grants no new attempts.
void TFrmPhoneAuthentication::SendAuthNum()
{
    if (FUpdating || FAccount == nullptr)
        return;
    FUpdating = true;
    FErrorCode.clear();
    FIsCorrectAuthNum = true;
    FIsExpired = false;
    FIsSendAuthNum = true;
    edtAuthenticationNum->ForceValidState();
    UpdateActions();
    // The answer may arrive after the popup is destroyed. Each callback asks this token before it
    // touches a member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TDeliveryAgencyStoreWithdrawalAccountOwner &owner = FAccount->WithdrawalAccountOwner();
    owner.RequestDeliveryAgencySmsVerificationAsync(
        FDeliveryAgencyId, FStoreId,
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            // Left and width are design sizes and need scaling, while y and height are read back
            // from the live button and must not be scaled a second time.
            const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
            btnPhoneAuthentication->setGeometry(px(kResendLeft), btnPhoneAuthentication->y(),
                                                px(kResendWidth), btnPhoneAuthentication->height());
            btnPhoneAuthentication->SetText(LocaleText(QStringLiteral("text.MobileAuth.Resend")));
            btnPhoneAuthentication->SetStyleId(QStringLiteral("buttons-outlined-small-primary"));
            ApplyStyle(btnPhoneAuthentication, {});
            edtAuthenticationNum->show();
            // The lifetime is counted from the arrival of the answer, not from the request. It has
            // to be set before Tick, which computes the remaining time from it and arms the timer.
            FRequestAtMs = MonotonicNowMs();
            Tick();
            FocusBox(edtAuthenticationNum);
            TFrmToastMessage::ShowToast(
                nullptr,
                FormatLocaleTexts(
                    LocaleText(QStringLiteral("formats.SendAuthNum")),
                    {StringUtil().AsSeparatedCellNumber(
                        FAccount->WithdrawalAccountOwner().GetDeliveryAgencyOwnerPhone())}),
                TToastType::totInfo);
            UpdateActions();
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            if (AErrors.HasCode(kAuthVerificationLocked)) {
                Finish(Withdraw::mrVerificationLocked);
                return;
            }
            tmrSecond->Stop();
            // Cleared before Validate, since the box rule reads it: with no rejected code and no
            // expiry, the rule then reports the failed send.
            FIsSendAuthNum = false;
            edtAuthenticationNum->show();
            edtAuthenticationNum->Validate();
            UpdateActions();
        });
}

void TFrmPhoneAuthentication::Tick()
{
    if (FAccount == nullptr)
        return;
    // The widening comes before the multiplication, so a long lifetime in seconds cannot overflow
    // int when turned into milliseconds.
    const qint64 lifetimeMs =
        static_cast<qint64>(FAccount->WithdrawalAccountOwner().VerificationSmsExpiredSeconds())
        * 1000;
    // Recomputed from the clock on each tick instead of counted down, so late ticks do not add up
    // to a drift.
    const qint64 remainingMs = lifetimeMs - (MonotonicNowMs() - FRequestAtMs);
    if (remainingMs > 0) {
        // Whole seconds, rounded down: 125900 ms gives 2 minutes and 125 % 60 = 5 seconds, shown
        // as 02:05. During the last 999 ms the label already reads 00:00 although the code has not
        // expired yet.
        lblExpiredAt->SetText(
            QString::asprintf("%.2lld:%.2lld", remainingMs / 60000, remainingMs / 1000 % 60));
        tmrSecond->Start(kCountdownTickMs);
        return;
    }
    tmrSecond->Stop();
    lblExpiredAt->SetText(QStringLiteral("00:00"));
    // Set before Validate so that the box rule can report the expiry; UpdateActions then disables
    // completion until a resend resets the flag.
    FIsExpired = true;
    edtAuthenticationNum->Validate();
    UpdateActions();
}

// Two requests in a row: the code check, then the account info. FUpdating stays set across both,
// and mrOk is given after the second succeeds. A failed account read shows a toast, leaves the
// popup open for another try and does not count as a failed check.
void TFrmPhoneAuthentication::CompleteAuthentication()
{
    if (FUpdating || FAccount == nullptr || !FIsSendAuthNum || !FIsCorrectAuthNum || FIsExpired
        || edtAuthenticationNum->Text().isEmpty())
        return;
    if (!edtAuthenticationNum->Validate())
        return;
    FErrorCode.clear();
    FUpdating = true;
    // Holds as not confirmed until an answer sets it. It must follow the Validate call above,
    // because the box rule would otherwise report a wrong code before anything was sent.
    FIsCorrectAuthNum = false;
    UpdateActions();
    // Copied so that the failure callback remembers the code that was sent, whatever the box
    // contains by then.
    const QString code = edtAuthenticationNum->Text();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    TDeliveryAgencyStoreWithdrawalAccountOwner &owner = FAccount->WithdrawalAccountOwner();
    owner.VerifyDeliveryAgencySmsCodeAsync(
        FDeliveryAgencyId, FStoreId, owner.VerificationSmskey(), code,
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FAccount->DeliveryAgencyWithdrawalAccountInfoAsync(
                FDeliveryAgencyId, FStoreId,
                FAccount->WithdrawalAccountOwner().WithdrawalAccountKey(),
                [this, alive](TObject *) {
                    if (!alive.IsAlive())
                        return;
                    FIsCorrectAuthNum = true;
                    FUpdating = false;
                    Finish(ModalResults::mrOk);
                },
                [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
                    if (!alive.IsAlive())
                        return;
                    FUpdating = false;
                    FIsCorrectAuthNum = true;
                    TFrmToastMessage::ShowToast(
                        nullptr, LocaleText(QStringLiteral("text.Withdraw.ErrorFailAutnNum")),
                        TToastType::totWarning);
                    UpdateActions();
                });
        },
        [this, alive, code](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            // Stored before VerificationFailed, which clears it again when the failure says
            // nothing about the code.
            FOrgAuthNum = code;
            VerificationFailed(AErrors);
        });
}

void TFrmPhoneAuthentication::VerificationFailed(const TGqlErrors &AErrors)
{
    FUpdating = false;
    // Every failed check counts, a lost one too; the agency keeps its own count and lock.
    ++FFailAuthCnt;
    // The count is raised before the comparison, so the failure that reaches kMaxFailedChecks ends
    // the popup itself. A lock reported by the agency ends it at any count.
    if (FFailAuthCnt >= Withdraw::kMaxFailedChecks || AErrors.HasCode(kAuthVerificationLocked)) {
        Finish(Withdraw::mrVerificationLocked);
        return;
    }
    FErrorCode = AErrors.IsEmpty() ? kCheckRequestFail : AErrors.GetError(0).Code;
    // Without a verdict the code remains acceptable, so the user can send the same one again
    // without retyping it.
    if (FErrorCode == kCheckRequestFail) {
        FIsCorrectAuthNum = true;
        FOrgAuthNum.clear();
        TFrmToastMessage::ShowToast(nullptr,
                                    LocaleText(QStringLiteral("text.Withdraw.ErrorFailAutnNum")),
                                    TToastType::totWarning);
    } else {
        // FErrorCode and this flag must both be in place before Validate, as the box rule builds
        // the message from them.
        FIsCorrectAuthNum = false;
        edtAuthenticationNum->Validate();
    }
    UpdateActions();
}
