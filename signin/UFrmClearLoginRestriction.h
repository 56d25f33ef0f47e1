#pragma once

// The release of a login ID blocked after too many wrong passwords: the server starts an
// identity verification on the number registered for the ID, the user completes it on the
// phone and confirms, and the verified identity is exchanged for a temporary token with which
// the login window sets a new password. OK once the token is there; Cancel when closed. Data:
// [the blocked login ID]. GUI thread only.

#include "UFrmAuthVerification.h"

class TFrmClearLoginRestriction final : public TIdentityVerificationPopup
{
    Q_OBJECT
public:
    explicit TFrmClearLoginRestriction(const TCreateArgs &AArgs);

    static bool Execute(QWidget *AOwner, const QString &ALoginId);

    TFendixLabel *lblTitle01 = nullptr;
    TFendixLabel *lblDesc01 = nullptr;
    TFendixLabel *lblTitle02 = nullptr;
    TFendixLabel *lblDesc02 = nullptr;
    TFendixLabel *lblDesc03 = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void SendRequest() override;
    [[nodiscard]] bool NeedsToken() const override { return true; }
    // The number the server keeps for the blocked ID, as its request answered.
    [[nodiscard]] QString VerifiedPhone() const override;

private:
    QString FLoginId;
    bool FShownOnce = false;
};
