#pragma once

// Identity verification popups: the server sends a request to the user's phone, the user
// completes it there and presses confirm, which asks the server whether it is done ("NOT_YET"
// while it is not); when asked, a verified identity is then exchanged for a temporary token.
// The state the later steps need (the verification's id, the number, the token) stays in the
// program's verification handler, never in a file or a log.
//
// A request is good for kVerificationDeadlineSeconds on the server-synchronised clock: after
// that, confirm asks nothing and offers a new request. Every answer that arrives after the
// popup closed is dropped. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Base.h"
#include "UTypes.Model.h"

class TFendixButton;
class TFendixLabel;
class TFendixPanel;

// How long a started verification may be confirmed.
inline constexpr int kVerificationDeadlineSeconds = 180;

// What the two identity popups share: the confirm button bound to confirming or to a new
// request, the busy flag, the red line, the deadline and the confirmation itself.
class TIdentityVerificationPopup : public TFendixPopupForm
{
    Q_OBJECT
public:
    enum class TConfirmAction { caConfirm, caSendRequest };

    [[nodiscard]] bool Processing() const { return FProcessing; }
    [[nodiscard]] TConfirmAction ConfirmAction() const { return FConfirmAction; }
    // What the confirm button does now (nothing while a request runs).
    void ConfirmClicked();

    TFendixLabel *lblError = nullptr;
    TFendixButton *btnClose = nullptr;
    TFendixButton *btnConfirm = nullptr;

protected:
    TIdentityVerificationPopup(const TCreateArgs &AArgs, int AWidth, int AHeight);

    // Starts a verification (the request action); implemented by each popup.
    virtual void SendRequest() = 0;
    // A verified identity is exchanged for a temporary token before the popup ends with OK.
    [[nodiscard]] virtual bool NeedsToken() const = 0;
    // The mobile number the verification under way belongs to, which the token is asked for
    // with.
    [[nodiscard]] virtual QString VerifiedPhone() const = 0;

    // The main panel the popup's controls sit on.
    [[nodiscard]] TFendixPanel *Panel() const { return FPanel; }
    // The bottom row: the close and confirm buttons.
    void MakeButtons(const QString &ACloseKey);

    void SetProcessing(bool V);
    void BindConfirm(TConfirmAction AAction);
    void ShowError(const QString &AText);
    void HideError();
    // A started request succeeded: confirm checks it from now until the deadline.
    void RequestStarted();
    // The red "failed" line, and confirm sends a new request.
    void FailureState();

private:
    void CheckVerification();
    void GenerateToken();
    void UpdateActions();

    TFendixPanel *FPanel = nullptr;
    bool FProcessing = false;
    TConfirmAction FConfirmAction = TConfirmAction::caConfirm;
    TDateTime FRequestedAt = 0; // server clock; 0 before a request succeeded
};

// Sign-up and the forgotten password: verifies the given mobile number (data: [send the
// request when shown, the number, obtain a temporary token]). OK when verified (and the
// token obtained when asked); Cancel when closed.
class TFrmAuthVerification final : public TIdentityVerificationPopup
{
    Q_OBJECT
public:
    explicit TFrmAuthVerification(const TCreateArgs &AArgs);

    static bool Execute(QWidget *AOwner, bool ASendRequest, const QString &APhoneNum,
                        bool ANeedGenerateToken);

    TFendixLabel *lblTitle = nullptr;
    TFendixLabel *lblSubTitle01 = nullptr;
    TFendixLabel *lblSubTitle02 = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void SendRequest() override;
    [[nodiscard]] bool NeedsToken() const override { return FNeedGenerateToken; }
    // The popup's own number: a request sent again from the popup goes by this number and
    // leaves no number in the handler.
    [[nodiscard]] QString VerifiedPhone() const override { return FPhoneNum; }

private:
    bool FSendAuthVerification = false;
    QString FPhoneNum;
    bool FNeedGenerateToken = false;
    bool FShownOnce = false;
};
