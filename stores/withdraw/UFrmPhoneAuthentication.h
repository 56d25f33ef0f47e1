#pragma once

// The SMS verification of a withdrawal: the agency sends a code to the owner's mobile phone,
// the owner types it while its lifetime counts down (a tick every 250 ms on the program's clock),
// and after a good code the popup reads the withdrawal account with the key the check returned.
// Answers mrOk once the account is read, 661 after the fifth wrong code in this popup or when
// the agency has locked the verification, mrCancel when closed. Data: [agency id, store id];
// objects: [the account, whose owner record carries the keys]. Codes are never logged. GUI
// thread only.

#include "UFendixFormBases.h"
#include "UTypes.Base.h"
#include "UTypes.Model.h"

class QCloseEvent;
class TDeliveryAgencyStoreWithdrawalAccount;
class TDueTimer;
class TFendixButton;
class TFendixEdit;
class TFendixLabel;

class TFrmPhoneAuthentication final : public TFendixPopupForm
{
    Q_OBJECT
public:
    static constexpr int kCountdownTickMs = 250;
    static constexpr int kCodeMaxLength = 10;

    explicit TFrmPhoneAuthentication(const TCreateArgs &AArgs);
    ~TFrmPhoneAuthentication() override;

    static TModalResult Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                                const QString &AAgencyId, int AStoreId,
                                TDeliveryAgencyStoreWithdrawalAccount &AAccount);

    // What the buttons do.
    void SendAuthNum();
    void CompleteAuthentication();

    [[nodiscard]] bool Updating() const { return FUpdating; }
    [[nodiscard]] bool IsExpired() const { return FIsExpired; }
    [[nodiscard]] int FailAuthCount() const { return FFailAuthCnt; }
    // The line under the code box (empty while valid).
    [[nodiscard]] QString ErrorText() const;

    TFendixLabel *lblPhoneNum;
    TFendixLabel *lblExpiredAt;
    TFendixButton *btnPhoneAuthentication;
    TFendixEdit *edtAuthenticationNum;
    TFendixButton *btnCompleteAuthentication;
    TFendixButton *btnClose;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void Tick();
    void UpdateActions();
    void VerificationFailed(const TGqlErrors &AErrors);
    void Finish(TModalResult AResult);

    QString FDeliveryAgencyId;
    int FStoreId = 0;
    TDeliveryAgencyStoreWithdrawalAccount *FAccount = nullptr;
    bool FUpdating = false;
    bool FIsSendAuthNum = false;
    bool FIsCorrectAuthNum = false;
    bool FIsExpired = false;
    bool FShownOnce = false;
    qint64 FRequestAtMs = 0;
    QString FErrorCode;
    int FFailAuthCnt = 0;
    QString FOrgAuthNum;
    TDueTimer *tmrSecond;
};
