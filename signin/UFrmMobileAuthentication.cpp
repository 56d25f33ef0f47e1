/*
 * Takes the code the user received for a phone number and uses it to fetch that person's login IDs
 * into the caller's list, as long as the code has not expired. The constructor starts a timer
 * whose Tick rewrites the remaining time or, at zero, ends the popup. Confirm runs Tick itself
 * before it sends anything. FIsExpired and FIsCorrectAuthNum carry the outcome to the box's rule,
 * which picks the error text. The result is mrOk when the IDs were fetched, mrCancel on expiry and
 * mrAbort when closed by the button.
 */
#include "UFrmMobileAuthentication.h"

#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UForgotLoginIds.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "USystemTimes.h"

#include <QShowEvent>
#include <QTimer>

namespace {

constexpr int kCodeWidth = 340;
constexpr int kCodeHeight = 300;
constexpr int kCodeInset = 24;
// Four ticks a second keep the shown time at most about a quarter of a second behind the clock.
constexpr int kCountdownTickMs = 250;
constexpr int kCodeMaxLength = 6;

} // namespace

TFrmMobileAuthentication::TFrmMobileAuthentication(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs)
{
    // The positions must match the list built in Execute, which leaves the login ID empty and puts
    // the number second and the name third.
    FLoginId = Data().value(0).toString();
    FPhoneNum = Data().value(1).toString();
    FUserName = Data().value(2).toString();
    FFindLoginIdList = TRecordHolder<TForgotLoginIdList>::Of(Objects().value(0));
    resize(kCodeWidth, kCodeHeight);
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kCodeWidth, kCodeHeight));
    EnableDragBy(panel);
    const int width = kCodeWidth - 2 * kCodeInset;
    lblTitle = MakeTextLabel(panel, QStringLiteral("labels-subtitle1"),
                             QStringLiteral("text.Users.Commons.TitleMobileAuth"),
                             QRect(kCodeInset, 26, width, 28), TAlignment::taCenter);
    lblSubTitle = MakeWrappedLabel(panel, QStringLiteral("labels-captions-regular-grey"), {},
                                   QRect(kCodeInset, 62, width, 40), TAlignment::taCenter);
    edtAuthNum = MakeDigitsBox(panel, {}, QRect(kCodeInset, 112, width, 48), kCodeMaxLength);
    edtAuthNum->SetShowTitleLabel(false);
    edtAuthNum->SetPlaceholderLocaleId(QStringLiteral("text.MobileAuth.AuthenticationNumber"));
    lblExpiredAt = MakeTextLabel(panel, QStringLiteral("labels-captions-regular-red"), {},
                                 QRect(kCodeInset, 184, width, 18), TAlignment::taRightJustify);
    // The inner width is 340 - 48 = 292, so each button gets (292 - 12) / 2 = 140: one from 24 to
    // 164, the other from 176 to 316.
    const int buttonWidth = (width - 12) / 2;
    const int buttonTop = kCodeHeight - kCodeInset - 44;
    btnClose = MakeTextButton(panel, QStringLiteral("buttons-outlined-medium-black"),
                              QStringLiteral("text.Commons.Close"),
                              QRect(kCodeInset, buttonTop, buttonWidth, 44));
    btnConfirm =
        MakeTextButton(panel, QStringLiteral("buttons-depressed-medium-primary"),
                       QStringLiteral("text.Commons.Confirm"),
                       QRect(kCodeWidth - kCodeInset - buttonWidth, buttonTop, buttonWidth, 44));

    // The order matters: expiry outranks an empty box, and that outranks a wrong code. The last
    // check reads the flag set by the server's answer, so the rule cannot judge a code before it
    // was sent.
    SetBoxRule(edtAuthNum, [this](const QString &AText) {
        const TSignInText text = SignInText();
        if (FIsExpired)
            return TFieldCheck::Broken(
                text(QStringLiteral("text.Users.Commons.AuthNumberExpired")));
        if (AText.isEmpty())
            return TFieldCheck::Broken(text(QStringLiteral("text.Users.Commons.EmptyAuthNumber")));
        if (!FIsCorrectAuthNum)
            return TFieldCheck::Broken(text(QStringLiteral("text.Commons.ErrorAuthNum")));
        return TFieldCheck::Ok();
    });
    OnBoxEnter(edtAuthNum, [this] { Confirm(); });
    connect(edtAuthNum, &TFendixEdit::Changed, this, [this] { UpdateActions(); });
    connect(btnConfirm, &TFendixControl::Clicked, this, [this] { Confirm(); });
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrAbort); });

    // The countdown starts with the popup.
    FExpiredTime = SystemNow() + kAuthCodeLifetimeSeconds / kSecsPerDay;
    // As a child of the popup the timer is deleted with it and cannot tick afterwards.
    tmrSecond = new QTimer(this);
    tmrSecond->setInterval(kCountdownTickMs);
    connect(tmrSecond, &QTimer::timeout, this, [this] { Tick(); });
    tmrSecond->start();
    UpdateActions();
}

TModalResult TFrmMobileAuthentication::Execute(QWidget *AOwner, TForgotLoginIdList *AList,
                                               const QString &APhoneNum, const QString &AUserName)
{
    // The holder sits on this stack frame and stays valid because the modal call returns only
    // after the popup has ended.
    TRecordHolder<TForgotLoginIdList> list(AList);
    return TFendixPopupForm::ExecuteWith<TFrmMobileAuthentication>(
        AOwner, nullptr, {QString(), APhoneNum, AUserName}, {&list});
}

void TFrmMobileAuthentication::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    if (FShownOnce)
        return;
    FShownOnce = true;
    // The number is quoted in front of the localized sentence, as in '01012345678' followed by the
    // text.
    lblSubTitle->SetText(QStringLiteral("'") + FPhoneNum + QStringLiteral("' ")
                         + LocaleText(QStringLiteral("text.Users.Accounts.SubTitleFindPassword")));
    FocusBox(edtAuthNum);
}

void TFrmMobileAuthentication::Tick()
{
    // Times are counted in days, so the difference is turned into seconds: 0.0005 of a day is
    // 0.0005 * 86400 = 43.2 seconds.
    const double remaining = (FExpiredTime - SystemNow()) * kSecsPerDay;
    if (remaining > 0) {
        lblExpiredAt->SetText(SignInRules::CountdownText(remaining));
        return;
    }
    // Reached at zero or below. The flag is set before the popup ends, because Confirm reads it
    // right after its own call of Tick.
    tmrSecond->stop();
    FIsExpired = true;
    lblExpiredAt->SetText(SignInRules::CountdownText(0));
    SetModalResult(ModalResults::mrCancel);
}

void TFrmMobileAuthentication::UpdateActions()
{
    btnConfirm->setEnabled(!edtAuthNum->Text().isEmpty() && !FProcessing && !FIsExpired);
}

void TFrmMobileAuthentication::Confirm()
{
    // Enter in the box gets here even while the button is disabled, so its conditions are checked
    // again.
    if (FProcessing || edtAuthNum->Text().isEmpty())
        return;
    // The countdown's timer may not have run since the code expired: an expired code is never
    // sent, whenever the confirmation comes.
    if (!FIsExpired)
        Tick();
    // Without a valid code time, a list or a name nothing is sent; the box's rule is run instead
    // and names the expiry first.
    if (FIsExpired || !FFindLoginIdList || FUserName.isEmpty()) {
        edtAuthNum->Validate();
        return;
    }
    // Set before the request goes out, so a second Enter or click is turned away until the answer.
    FProcessing = true;
    UpdateActions();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FFindLoginIdList->FindLoginIdListAsync(
        FUserName, FPhoneNum, edtAuthNum->Text(),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FProcessing = false;
            FIsCorrectAuthNum = true;
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            FProcessing = false;
            // Must come before Validate, whose rule reads it to show the wrong-code text. The
            // popup stays open and the countdown goes on, so another code can be tried in the time
            // left.
            FIsCorrectAuthNum = false;
            edtAuthNum->Validate();
            UpdateActions();
        });
}
