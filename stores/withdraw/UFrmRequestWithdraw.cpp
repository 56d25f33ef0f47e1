/*
 * Builds the popup for the amount of a withdrawal and takes a request from the typed digits to a
 * modal result. The constructor lays out the controls and fills them from the account record,
 * which belongs to the caller. An edit runs AmountChanged, which works out the net amount and
 * FIsValid, and UpdateActions turns the flags into button states. RequestWithdraw checks the
 * amount and the banks' window again, writes the amount into the record and sends the request. Its
 * callbacks close the popup with mrOk or pass the errors to RequestFailed, which closes it, blocks
 * it or leaves it ready for another try.
 */
#include "UFrmRequestWithdraw.h"

#include "UDeliveryAgencyStoreWithdrawalAccounts.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixPopupParts.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "UStringUtils.h"
#include "USystemTimes.h"
#include "UWithdrawRules.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Design sizes.
constexpr int kWithdrawWidth = 420;
constexpr int kWithdrawHeight = 560;
constexpr int kAmountSide = 24;
constexpr int kAmountLine = 22;
constexpr int kGuaranteeTop = 120;
constexpr int kGuaranteeHeight = 28;
constexpr int kAmountButtonHeight = 48;
constexpr int kIconSize = 18;

// Error codes matched in RequestFailed. The first two close the popup with a result of their own;
// the third also stands in when a failure carries no error at all.
const QString kKeyExpired = QStringLiteral("WITHDRAWAL_ACCOUNT_KEY_EXPIRED");
const QString kBankMaintenance = QStringLiteral("BANK_MAINTENANCE_TIME");
const QString kWithdrawRequestFail = QStringLiteral("REQUEST_FAIL");

// The guarantee's mark: an "i" in a ring, drawn in the label colour of the popup.
class TDepositInfoIcon final : public QWidget
{
public:
    explicit TDepositInfoIcon(QWidget *AParent) : QWidget(AParent)
    {
        setObjectName(QStringLiteral("imgDeposit"));
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink(0x8a, 0x8f, 0x98);
        // Two pixels are kept back so that the ring's stroke stays inside the widget. At 18 x 18
        // the side is 16, the ring starts at 1 and the pen is 1.33 wide, so it reaches 0.67
        // outside the ring.
        const qreal side = std::min(width(), height()) - 2.0;
        const QRectF ring((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        painter.setPen(QPen(ink, std::max(1.0, side / 12.0)));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        const qreal dot = side / 8.0;
        painter.drawEllipse(QPointF(ring.center().x(), ring.top() + side * 0.28), dot, dot);
        painter.drawRoundedRect(
            QRectF(ring.center().x() - dot, ring.top() + side * 0.42, dot * 2.0, side * 0.36),
            dot / 2.0, dot / 2.0);
    }
    void mousePressEvent(QMouseEvent *AEvent) override
    {
        // The press has to stop at the mark. Passed on to the form, it would reach the form's
        // mousePressEvent, which hides the explanation OnClick has just shown.
        AEvent->accept();
        if (AEvent->button() == Qt::LeftButton && OnClick)
            OnClick();
    }
};

} // namespace

TFrmRequestWithdraw::TFrmRequestWithdraw(const TCreateArgs &AArgs) : TFendixPopupForm(AArgs)
{
    setObjectName(QStringLiteral("FrmRequestWithdraw"));
    // The positions follow the lists built in Execute: agency id, store id, and the account as the
    // first object. The popup keeps a plain pointer to the account and does not own it.
    FDeliveryAgencyId = Data().value(0).toString();
    FStoreId = Data().value(1).toInt();
    FAccount = TRecordHolder<TDeliveryAgencyStoreWithdrawalAccount>::Of(Objects().value(0));
    const bool hasGuarantee = FAccount != nullptr && FAccount->GetGuaranteeAmount() > 0;
    // Without a guarantee its line is left out and the popup is shorter by it.
    const int shift = hasGuarantee ? 0 : kGuaranteeHeight;
    // 560 with a guarantee, 532 without. The buttons are placed from this height and the middle
    // lines from the same shift, so the spacing between them is equal in both cases.
    const int height = kWithdrawHeight - shift;
    auto *panel = AddPopupPanel(this, kWithdrawWidth, height);
    const int width = kWithdrawWidth - 2 * kAmountSide;
    auto *title = MakeTextLabel(panel, QStringLiteral("labels-subtitle1"),
                                QStringLiteral("text.Withdraw.TitleRequestWithdraw"),
                                QRect(kAmountSide, 28, width, 28), TAlignment::taCenter);
    EnableDragBy(title);
    MakeTextLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                  QStringLiteral("text.Withdraw.PossibleWithdrawMoney"),
                  QRect(kAmountSide, 72, width, kAmountLine), TAlignment::taCenter);
    lblPossibleWithdrawMoney =
        MakeTextLabel(panel, QStringLiteral("labels-h2"), {}, QRect(kAmountSide, 92, width, 28),
                      TAlignment::taCenter);
    lblPossibleWithdrawMoney->setObjectName(QStringLiteral("lblPossibleWithdrawMoney"));

    // Made even when there is no guarantee, because the mark, the tooltip and GuaranteeShown all
    // use the panel. It is hidden further down in that case, and the lines below move up over its
    // place.
    panelDepositInfo = MakeControl<TFendixPanel>(
        panel, QStringLiteral("panels-background"),
        QRect(kAmountSide, kGuaranteeTop + 4, width, kGuaranteeHeight - 4));
    panelDepositInfo->setObjectName(QStringLiteral("panelDepositInfo"));
    lblDeposit = MakeTextLabel(panelDepositInfo, QStringLiteral("labels-captions-regular-grey"), {},
                               QRect(0, 0, width - kIconSize - 8, kGuaranteeHeight - 4),
                               TAlignment::taRightJustify);
    lblDeposit->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    auto *icon = new TDepositInfoIcon(panelDepositInfo);
    icon->setGeometry(width - kIconSize, (kGuaranteeHeight - 4 - kIconSize) / 2, kIconSize,
                      kIconSize);
    imgDeposit = icon;

    // Running top of the lines below the guarantee: 120 + 28 + 8 = 156 with it, 128 without. Each
    // block adds its own height and gap. With a guarantee the amount box lands at 286, the error
    // panel at 444 to 466 and the buttons at 488, so a taller block must be paid for in
    // kWithdrawHeight.
    int top = kGuaranteeTop + kGuaranteeHeight - shift + 8;
    lblLimitDesc = MakeWrappedLabel(panel, QStringLiteral("labels-captions-regular-grey"), {},
                                    QRect(kAmountSide, top, width, 2 * kAmountLine));
    top += 2 * kAmountLine + 4;
    lblBankAccountInfo = MakeTextLabel(panel, QStringLiteral("labels-captions-regular-black"), {},
                                       QRect(kAmountSide, top, width, kAmountLine));
    lblBankAccountInfo->setObjectName(QStringLiteral("lblBankAccountInfo"));
    top += kAmountLine + 4;
    lblDesc02 = MakeWrappedLabel(panel, QStringLiteral("labels-captions-regular-grey"), {},
                                 QRect(kAmountSide, top, width, 2 * kAmountLine));
    lblDesc02->setObjectName(QStringLiteral("lblDesc02"));
    top += 2 * kAmountLine + 12;
    edtWithdrawMoney = MakeDigitsBox(panel, QStringLiteral("text.Withdraw.WithdrawAmount"),
                                     QRect(kAmountSide, top, width, 48), kAmountMaxLength);
    edtWithdrawMoney->setObjectName(QStringLiteral("edtWithdrawMoney"));
    edtWithdrawMoney->SetShowHintLabel(false);
    top += 48 + 4;
    lblMoneyError = MakeTextLabel(panel, QStringLiteral("labels-captions-regular-red"), {},
                                  QRect(kAmountSide, top, width, kAmountLine));
    lblMoneyError->setObjectName(QStringLiteral("lblMoneyError"));
    top += kAmountLine + 8;
    const char *const keys[] = {"text.Withdraw.WithdrawAmount", "text.Withdraw.WithdrawFee",
                                "text.Withdraw.ExpectedDepositAmount"};
    // Addresses of the members, so that the loop can fill them. The order must match the keys
    // above, and index 2, the net amount, gets the highlighted style.
    TFendixLabel **values[] = {&lblWithdraw, &lblWithdrawFee, &lblDepositAmount};
    for (int i = 0; i < 3; ++i) {
        MakeTextLabel(panel, QStringLiteral("labels-captions-regular-grey"), QLatin1String(keys[i]),
                      QRect(kAmountSide, top, width / 2, kAmountLine));
        *values[i] = MakeTextLabel(panel,
                                   i == 2 ? QStringLiteral("labels-captions-medium-primary")
                                          : QStringLiteral("labels-captions-regular-black"),
                                   {}, QRect(kAmountSide + width / 2, top, width / 2, kAmountLine),
                                   TAlignment::taRightJustify);
        top += kAmountLine + 2;
    }
    panelError = MakeControl<TFendixPanel>(panel, QStringLiteral("panels-background"),
                                           QRect(kAmountSide, top + 4, width, kAmountLine));
    panelError->setObjectName(QStringLiteral("panelError"));
    lblError = MakeTextLabel(panelError, QStringLiteral("labels-captions-regular-red"), {},
                             QRect(0, 0, width, kAmountLine), TAlignment::taCenter);
    panelError->hide();

    const TPopupButtonPair buttons = AddPopupButtonPair(
        panel,
        QRect(kAmountSide, height - kAmountSide - kAmountButtonHeight, width, kAmountButtonHeight),
        12, "btnClose", QStringLiteral("text.Commons.Close"), "btnWithdraw",
        QStringLiteral("text.Withdraw.RequestWithdraw"));
    btnClose = buttons.Second;
    btnWithdraw = buttons.Main;

    // The guarantee's explanation, over the lines under the mark.
    panelToolTipDeposit = MakeControl<TFendixPanel>(
        panel, QStringLiteral("panels-tooltip"),
        QRect(kAmountSide + width / 3, kGuaranteeTop + kGuaranteeHeight + 2, width * 2 / 3, 44));
    panelToolTipDeposit->setObjectName(QStringLiteral("panelToolTipDeposit"));
    MakeWrappedLabel(panelToolTipDeposit, QStringLiteral("labels-captions-regular-white"), {},
                     QRect(8, 4, width * 2 / 3 - 16, 36))
        ->SetText(QStringLiteral("배달대행사에서 관리하는 보증금으로서 출금이 불가능합니다."));
    panelToolTipDeposit->hide();
    // A second press on the mark closes the explanation again, and it cannot open while the
    // guarantee's line is not visible.
    icon->OnClick = [this] {
        panelToolTipDeposit->setVisible(!panelToolTipDeposit->isVisible()
                                        && panelDepositInfo->isVisible());
        panelToolTipDeposit->raise();
    };

    connect(edtWithdrawMoney, &TFendixEdit::Changed, this, [this] { AmountChanged(); });
    // Enter takes the same path as the button but is not held back by the button's disabled state,
    // so RequestWithdraw has to make its own checks.
    OnBoxEnter(edtWithdrawMoney, [this] { RequestWithdraw(); });
    connect(btnWithdraw, &TFendixControl::Clicked, this, [this] { RequestWithdraw(); });
    connect(btnClose, &TFendixControl::Clicked, this,
            [this] { SetModalResult(ModalResults::mrCancel); });

    if (FAccount != nullptr) {
        const TDeliveryAgencyStoreWithdrawalAccount &account = *FAccount;
        lblPossibleWithdrawMoney->SetText(Withdraw::WonText(account.GetWithdrawalPossibleAmount()));
        panelDepositInfo->setVisible(hasGuarantee);
        lblDeposit->SetText(
            FormatLocaleTexts(LocaleText(QStringLiteral("text.Withdraw.RequestWithdrawDeposit")),
                              {GroupedDigits(account.GetGuaranteeAmount())}));
        // The arguments fill the text by position: daily limit, monthly limit, remaining count.
        // They are rounded to whole numbers, and the count is shown without digit grouping.
        lblLimitDesc->SetText(FormatLocaleTexts(
            LocaleText(QStringLiteral("text.Withdraw.requestWithdrawLimitDesc")),
            {GroupedDigits(std::llround(account.GetDailyRemainingLimitAmount())),
             GroupedDigits(std::llround(account.GetMonthlyRemainingLimitAmount())),
             QString::number(std::llround(account.GetCountRemainingLimitAmount()))}));
        const TWithdrawalAccount &bank = account.WithdrawalAccount();
        lblBankAccountInfo->SetText(bank.GetBank() + QLatin1Char(' ') + bank.GetAccountNumber()
                                    + QStringLiteral(", ") + bank.GetDepositor());
        const TBankMaintenanceWindow maintenance = account.GetBankMaintenance();
        // An empty window text falls back to the general sentence about the inspection time.
        const QString window = Withdraw::MaintenanceWindowText(maintenance.Start, maintenance.End);
        lblDesc02->SetText(
            QStringLiteral("- ")
            + (window.isEmpty() ? LocaleText(QStringLiteral("text.Withdraw.BankInspectionTime"))
                                : window)
            + QLatin1Char(' ') + LocaleText(QStringLiteral("text.Withdraw.RequestWithdrawDesc02")));
    } else {
        panelDepositInfo->hide();
    }
    // Runs last because it writes to labels and buttons that must all exist by now. With the box
    // still empty it shows zero as the amount and leaves the request button off.
    AmountChanged();
}

TModalResult TFrmRequestWithdraw::Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                          const QString &AAgencyId, int AStoreId,
                                          TDeliveryAgencyStoreWithdrawalAccount &AAccount)
{
    // The holder lives in this stack frame and carries the record's address through the object
    // list, so it is valid until the popup has returned. The popup works on the caller's record
    // itself, and the amount it stores there is still present afterwards.
    TRecordHolder<TDeliveryAgencyStoreWithdrawalAccount> holder(&AAccount);
    return ExecuteWith<TFrmRequestWithdraw>(AParentForm, ACaller, {AAgencyId, AStoreId}, {&holder});
}

bool TFrmRequestWithdraw::GuaranteeShown() const
{
    // isHidden looks at the panel's own hidden flag. isVisible would also be false whenever the
    // popup itself is not on screen.
    return !panelDepositInfo->isHidden();
}

bool TFrmRequestWithdraw::TooltipShown() const
{
    return !panelToolTipDeposit->isHidden();
}

QString TFrmRequestWithdraw::MoneyErrorText() const
{
    return lblMoneyError->Text();
}

QString TFrmRequestWithdraw::ErrorText() const
{
    // Hiding the panel does not clear its label, so an old text can remain there and must not be
    // reported.
    return panelError->isHidden() ? QString() : lblError->Text();
}

void TFrmRequestWithdraw::closeEvent(QCloseEvent *AEvent)
{
    // The agency's answer to a request still has to reach this popup.
    if (FRequestWithdraw) {
        // The close button is disabled during a request as well; this covers closing the window by
        // other means.
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

void TFrmRequestWithdraw::mousePressEvent(QMouseEvent *AEvent)
{
    // Presses that a child does not accept arrive here, so pressing the popup's free area puts the
    // explanation away.
    panelToolTipDeposit->hide();
    TFendixPopupForm::mousePressEvent(AEvent);
}

std::optional<qint64> TFrmRequestWithdraw::TypedAmount() const
{
    // Everything but digits is dropped, so "12,300" gives 12300. No digits gives no value, which
    // the callers keep apart from a typed 0. The box takes at most 7 characters, so the largest
    // amount is 9,999,999, and the casts to int in RequestWithdraw lose nothing.
    const QString digits = StringUtil().RemoveNonNumeric(edtWithdrawMoney->Text());
    if (digits.isEmpty())
        return std::nullopt;
    return digits.toLongLong();
}

void TFrmRequestWithdraw::AmountChanged()
{
    // Typing, like any press in the popup, puts the guarantee's explanation away.
    panelToolTipDeposit->hide();
    const std::optional<qint64> amount = TypedAmount();
    const qint64 value = amount.value_or(0);
    const Withdraw::TAmountCheck check =
        FAccount ? Withdraw::CheckAmount(amount, *FAccount) : Withdraw::TAmountCheck::acEmpty;
    // An amount over the limit still counts as valid here, so the button stays on and
    // RequestWithdraw explains the refusal in the error panel. An amount below the minimum turns
    // the button off and shows the red line. An empty box turns it off without a message.
    FIsValid = amount && check != Withdraw::TAmountCheck::acBelowMinimum;
    lblMoneyError->SetText(amount && !FIsValid
                               ? LocaleText(QStringLiteral("text.Withdraw.errorLimitDesc01"))
                               : QString());
    const double fee = FAccount ? FAccount->GetWithdrawalFee() : 0;
    lblWithdraw->SetText(Withdraw::WonText(static_cast<double>(value)));
    lblWithdrawFee->SetText(QStringLiteral("- ") + Withdraw::WonText(fee));
    // Typing 10000 with a fee of 300 shows 9,700. With an empty box the fee alone is shown behind
    // a minus sign, and a zero fee is shown without the sign.
    lblDepositAmount->SetText(amount ? Withdraw::WonText(static_cast<double>(value) - fee)
                                     : (fee > 0 ? QStringLiteral("- ") + Withdraw::WonText(fee)
                                                : Withdraw::WonText(fee)));
    UpdateActions();
}

void TFrmRequestWithdraw::UpdateActions()
{
    // Must run after any change to the flags it reads. FOutcomeUnknown is not reset anywhere in
    // this popup, so once it is set no edit turns the button on again, while closing remains
    // possible.
    btnWithdraw->setEnabled(!edtWithdrawMoney->Text().isEmpty() && !FRequestWithdraw && FIsValid
                            && !FOutcomeUnknown);
    btnClose->setEnabled(!FRequestWithdraw);
}

void TFrmRequestWithdraw::ShowError(const QString &AText)
{
    lblError->SetText(AText);
    panelError->show();
}

void TFrmRequestWithdraw::RequestWithdraw()
{
    // One request until its reply, however often the button or Enter is pressed.
    if (FRequestWithdraw || FOutcomeUnknown || FAccount == nullptr || !FIsValid)
        return;
    // The message of the previous try goes first, so that it does not stand beside the result of
    // this one.
    panelError->hide();
    const std::optional<qint64> amount = TypedAmount();
    // FIsValid has let amounts over the limit through, so the full check is made here. The
    // remaining refusals return without a new message, as AmountChanged already shows the line for
    // a too small amount.
    const Withdraw::TAmountCheck check = Withdraw::CheckAmount(amount, *FAccount);
    if (check == Withdraw::TAmountCheck::acOverLimit) {
        ShowError(LocaleText(QStringLiteral("text.Withdraw.ErrorOverWithdrawPossibleMoney")));
        return;
    }
    if (check != Withdraw::TAmountCheck::acOk)
        return;
    // The result popup reads the requested amount from the record, not from this box.
    FAccount->SetWithdrawalAmount(static_cast<int>(*amount));
    // The chain looked at the window before the SMS verification. Time has passed since then and
    // the banks may have closed meanwhile, so the clock is read again at the press.
    if (const TBankMaintenanceWindow maintenance = FAccount->GetBankMaintenance();
        Withdraw::IsBankMaintenance(Withdraw::SecondOfDay(SystemNow()), maintenance.Start,
                                    maintenance.End)) {
        SetModalResult(Withdraw::mrBankMaintenance);
        return;
    }
    // The flag goes up before the call, so the buttons are off when the request leaves and a
    // callback that clears the flag cannot be overruled afterwards.
    FRequestWithdraw = true;
    UpdateActions();
    // The callbacks hold a bare this, and the reply may come after the popup is gone. They ask the
    // token before touching any member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FAccount->RequestDeliveryAgencyWithdrawalAsync(
        FDeliveryAgencyId, FStoreId, FAccount->WithdrawalAccountOwner().WithdrawalAccountKey(),
        static_cast<int>(*amount),
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // closeEvent refuses while this flag is set, so it is cleared before the result is
            // given.
            FRequestWithdraw = false;
            SetModalResult(ModalResults::mrOk);
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!alive.IsAlive())
                return;
            FRequestWithdraw = false;
            RequestFailed(AErrors);
        });
}

void TFrmRequestWithdraw::RequestFailed(const TGqlErrors &AErrors)
{
    // The order of the checks matters. The two codes that end the popup come first, then the open
    // outcome, which blocks a second request. What is left is a plain refusal, after which the
    // owner may try again.
    if (AErrors.HasCode(kKeyExpired)) {
        SetModalResult(Withdraw::mrAccountKeyExpired);
        return;
    }
    if (AErrors.HasCode(kBankMaintenance)) {
        SetModalResult(Withdraw::mrBankMaintenance);
        return;
    }
    if (FAccount->WithdrawalOutcome() == TWithdrawalOutcome::woUnknown) {
        // Money may have moved: the balance must be read again before another request.
        FOutcomeUnknown = true;
        ShowError(LocaleText(QStringLiteral("text.Withdraw.ErrorWithdrawOutcomeUnknown")));
        UpdateActions();
        return;
    }
    // A failure without errors is treated as REQUEST_FAIL and gets the general text. Any other
    // code is looked up by name, so a code "ABC" asks for "errors.WithdrawError.ABC".
    const QString code = AErrors.IsEmpty() ? kWithdrawRequestFail : AErrors.GetError(0).Code;
    QString text = code == kWithdrawRequestFail
                       ? LocaleText(QStringLiteral("text.Withdraw.ErrorFailWithdraw"))
                       : LocaleText(QStringLiteral("errors.WithdrawError.") + code);
    // A code without a text of its own gets the catch-all message, so the panel is not left blank
    // by a missing entry.
    if (text.isEmpty())
        text = LocaleText(QStringLiteral("errors.WithdrawError.ETC"));
    ShowError(text);
    // The callback has already cleared the request flag, so this turns the buttons on again for
    // another try.
    UpdateActions();
}
