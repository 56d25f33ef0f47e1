#pragma once

// The consent popup shown after a sign-in when the user has not agreed to the terms and the
// privacy policy: the two required boxes, one optional box for marketing and advertising (left
// unticked: an optional consent is only given by the user's own tick), links to each document,
// and "complete", which sends the choices as the user's agreements. The user may also leave
// without agreeing (close button or Esc); the login then stays unfinished. It cannot be closed
// while it reads the documents or sends the choices, nor by a stray click on the dimmed area.
// Objects: [the window over which toasts and documents are shown]. GUI thread only.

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
    // Leaves without agreeing (what the close button and Esc do).
    void Leave();

    TFendixLabel *lblTitle = nullptr;
    TFendixButton *btnClose = nullptr;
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
    bool FAgreed = false;
    bool FLeaving = false;
    bool FStarted = false;
    QList<QList<QWidget *>> FRows;
    QList<int> FRowTops;
};
