#pragma once

// The sign-up page of the first-start wizard: a login ID (checked against the server as soon
// as it is well formed), a password and its confirmation, a mobile number proven through
// identity verification, the terms with the two required agreements and one optional one
// (unticked until the user ticks it), and the registration, after which the new user is
// signed in and the wizard moves on. When the account was made but the sign-in fails, the
// wizard ends and the login window takes over. GUI thread only.

#include "UConsentRows.h"
#include "USignInPages.h"
#include "USignInRules.h"
#include "UTermsAgreementChecks.h"

#include <QList>

#include <cstdint>
#include <memory>

class TDefaultAppSetting;
class TFendixButton;
class TFendixCheckBox;
class TFendixEdit;
class TFendixImage;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;
class TFendixToggleSwitch;

class TFrameSignUp final : public TSignInPage
{
    Q_OBJECT
public:
    TFrameSignUp(TDefaultAppSetting &ASettings, QWidget *AParent = nullptr);
    ~TFrameSignUp() override;

    // The wizard's back button returns to the login window (the page was opened from it).
    void SetBackToLogin(bool V) { FBackToLogin = V; }

    // What the number box's button does: the identity verification of the typed number.
    void VerifyCellNumber();
    // What the sign-up button does.
    void SignUp();

    [[nodiscard]] bool CheckedDuplicated() const { return FCheckedDuplicated; }
    [[nodiscard]] bool IsExistLoginId() const { return FIsExistLoginId; }
    [[nodiscard]] bool IsAuthSuccess() const { return FIsAuthSuccess; }
    [[nodiscard]] bool Loading() const { return FLoading; }
    [[nodiscard]] bool Updating() const { return FUpdating; }
    [[nodiscard]] bool SignUpEnabled() const;

    TFendixLabel *lblTitle = nullptr;
    TFendixEdit *edtLoginId = nullptr;
    TFendixEdit *edtPassword = nullptr;
    TFendixEdit *edtConfirmPassword = nullptr;
    TFendixEdit *edtCellNum = nullptr;
    TFendixPanel *panelMobileAuthenticationResult = nullptr;
    TFendixToggleSwitch *toggleUseKeyboard = nullptr;
    TFendixCheckBox *chkAgreeTerms = nullptr;
    TFendixCheckBox *chkAgreePrivacyPolicy = nullptr;
    TFendixCheckBox *chkAgreeMarketingAndAds = nullptr;
    TFendixLinkLabel *linkShowTerms = nullptr;
    TFendixLinkLabel *linkShowPrivacyPolicy = nullptr;
    TFendixLinkLabel *linkShowMarketing = nullptr;
    TFendixLinkLabel *linkShowAgreeAdvertisement = nullptr;
    TFendixButton *btnSignIn = nullptr;

protected:
    void BackClicked(bool &ACanMove) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void MakeBoxes(QWidget *APanel);
    void MakeAgreements(QWidget *APanel);
    void WireControls();
    void PageShown();
    void ReadTerms();
    // Validates the ID box and, when it is well formed and free, asks the server about it.
    bool ValidateLoginId();
    void CheckDuplicatedLoginId();
    bool ValidateCellNum();
    void CellNumChanged();
    void SetVerifiedSignShown(bool AShown);
    void Register();
    void SignInAfterRegistration(const QString &ALoginId, const QString &APasswordHash);
    void UpdateActions();

    TDefaultAppSetting &FSettings;
    bool FCheckedDuplicated = false;
    bool FIsExistLoginId = false;
    // Counts the words about the ID (each duplicate check asked, each refused registration):
    // a duplicate check's answer counts only while no later word was asked or given.
    std::uint32_t FLoginIdWords = 0;
    SignInRules::TCellNumberLevel FValidLevel = SignInRules::TCellNumberLevel::cnlFormat;
    QString FAuthPhoneNum;
    // The identity verification made for FAuthPhoneNum (the handler keeps the newest one
    // started, which may be another number's).
    QString FAuthVerificationId;
    bool FIsAuthSuccess = false;
    bool FIsValidCellNum = false;
    std::unique_ptr<TTermsAndPolicies> FTermsAndPolicies;
    TNewestTerms FNewest;
    bool FLoading = false;
    bool FUpdating = false;
    bool FBackToLogin = false;
    bool FVerifying = false;
    TConsentRows FConsents;
};
