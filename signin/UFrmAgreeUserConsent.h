#pragma once

// The consent popup shown after a sign-in when the user has not agreed to the terms and the
// privacy policy: the two required boxes, one optional box for marketing and advertising (left
// unticked: an optional consent is only given by the user's own tick), links to each document,
// and "complete", which sends the choices as the user's agreements. It ends only with that call:
// OK once the agreements are stored, Abort when the call failed (the login then stays
// unfinished). Neither Esc, nor a click on the dimmed area, nor a close request ends it before.
// Objects: [the window over which toasts and documents are shown]. GUI thread only.

#include "UConsentRows.h"
#include "UFendixFormBases.h"
#include "UTermsAgreementChecks.h"

#include <memory>

class TFendixButton;
class TFendixCheckBox;
class TFendixCheckControl;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixPanel;

class TFrmAgreeUserConsent final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmAgreeUserConsent(const TCreateArgs &AArgs);
    ~TFrmAgreeUserConsent() override;

    // Runs the popup over AOwner; true when the agreements were stored.
    static bool Execute(QWidget *AOwner, TFendixFormAnalytic *ACaller);

    [[nodiscard]] bool Loading() const { return FLoading; }
    [[nodiscard]] bool Sending() const { return FSending; }
    [[nodiscard]] bool Succeed() const { return FSucceed; }
    // Sends the choices (what "complete" does).
    void Agree();

    TFendixLabel *lblTitle = nullptr;
    TFendixCheckBox *chkAgreeAll = nullptr;
    TFendixCheckBox *chkAgreeTerms = nullptr;
    TFendixCheckBox *chkAgreePrivacyPolicy = nullptr;
    TFendixCheckBox *chkAgreeMarketingAndAds = nullptr;
    TFendixLinkLabel *linkShowTerms = nullptr;
    TFendixLinkLabel *linkShowPrivacyPolicy = nullptr;
    TFendixLinkLabel *linkShowMarketing = nullptr;
    TFendixLinkLabel *linkShowAgreeAdvertisement = nullptr;
    TFendixButton *btnAgree = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    void ReadDocuments();
    void BoxClicked(TFendixCheckControl *ABox);
    void UpdateActions();
    void LayoutRows();

    QWidget *FOwnerForm = nullptr;
    std::unique_ptr<TTermsAndPolicies> FTermsAndPolicies;
    TNewestTerms FNewest;
    bool FLoading = true;
    bool FSucceed = false;
    bool FSending = false;
    // The agreement call has ended (either way).
    bool FAgreed = false;
    bool FStarted = false;
    TConsentRows FConsents;
};
