#pragma once

// The amount of a withdrawal: the balance that can be withdrawn, the remaining limits, the
// guarantee that stays with the agency, the bank account and the banks' maintenance window; the
// owner types the amount (at least 2,300 won) and sees the fee and the net amount. Answers mrOk
// once the agency confirmed the withdrawal, 662 in the banks' maintenance window, 663 when the
// withdrawal account key has expired, mrCancel when closed. One request at a time: the request
// flag holds until the agency's reply, whatever is clicked meanwhile; a reply that leaves it
// unknown whether money moved keeps the request off for this popup. Data: [agency id, store
// id]; objects: [the account]. Account numbers are never logged. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Model.h"

#include <optional>

class QCloseEvent;
class TDeliveryAgencyStoreWithdrawalAccount;
class TFendixButton;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;

class TFrmRequestWithdraw final : public TFendixPopupForm
{
    Q_OBJECT
public:
    static constexpr int kAmountMaxLength = 7;

    explicit TFrmRequestWithdraw(const TCreateArgs &AArgs);

    static TModalResult Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                const QString &AAgencyId, int AStoreId,
                                TDeliveryAgencyStoreWithdrawalAccount &AAccount);

    // What the request button does.
    void RequestWithdraw();

    [[nodiscard]] bool RequestRunning() const { return FRequestWithdraw; }
    [[nodiscard]] bool GuaranteeShown() const;
    [[nodiscard]] bool TooltipShown() const;
    // The red line under the amount, and the error panel's text (empty while hidden).
    [[nodiscard]] QString MoneyErrorText() const;
    [[nodiscard]] QString ErrorText() const;

    TFendixLabel *lblPossibleWithdrawMoney;
    TFendixPanel *panelDepositInfo;
    QWidget *imgDeposit;
    TFendixLabel *lblDeposit;
    TFendixLabel *lblLimitDesc;
    TFendixLabel *lblBankAccountInfo;
    TFendixLabel *lblDesc02;
    TFendixEdit *edtWithdrawMoney;
    TFendixLabel *lblMoneyError;
    TFendixPanel *panelError;
    TFendixLabel *lblError;
    TFendixLabel *lblWithdraw;
    TFendixLabel *lblWithdrawFee;
    TFendixLabel *lblDepositAmount;
    TFendixPanel *panelToolTipDeposit;
    TFendixButton *btnWithdraw;
    TFendixButton *btnClose;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;

private:
    void AmountChanged();
    void UpdateActions();
    void ShowError(const QString &AText);
    void RequestFailed(const TGqlErrors &AErrors);
    [[nodiscard]] std::optional<qint64> TypedAmount() const;

    QString FDeliveryAgencyId;
    int FStoreId = 0;
    TDeliveryAgencyStoreWithdrawalAccount *FAccount = nullptr;
    bool FRequestWithdraw = false;
    bool FIsValid = false;
    // The agency's reply left the withdrawal's result open: no second request from here.
    bool FOutcomeUnknown = false;
};
