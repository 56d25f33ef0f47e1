#pragma once

// The weekly invitation to agree to marketing and advertising messages, for a signed-in user
// who has not: one box (left unticked: the consent is only given by the user's own tick), links
// to both documents, "complete" and "remind me in a week". Ends with mrOk (agreed, or nothing
// was missing), mrCancel (remind a week later) or mrAbort (the server call failed). Toasts go
// over the program's main form. GUI thread only.

#include "UFendixFormBases.h"
#include "UTermsAgreementChecks.h"

#include <memory>

class TFendixButton;
class TFendixCheckBox;
class TFendixLabel;
class TFendixLinkLabel;

class TFrmRecommendAgreeAdvertisementContentWeekly final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmRecommendAgreeAdvertisementContentWeekly(const TCreateArgs &AArgs);
    ~TFrmRecommendAgreeAdvertisementContentWeekly() override;

    [[nodiscard]] bool Updating() const { return FUpdating; }
    [[nodiscard]] bool Succeed() const { return FSucceed; }
    void Agree();
    void RemindWeekLater();

    TFendixCheckBox *chkAgreeMarketingAndAds = nullptr;
    TFendixLinkLabel *linkShowMarketing = nullptr;
    TFendixLinkLabel *linkShowAgreeAdvertisement = nullptr;
    TFendixButton *btnAgree = nullptr;
    TFendixButton *btnRemindWeekLater = nullptr;
    // "Consent can be withdrawn in the settings", one line under the consent row.
    TFendixLabel *lblNote = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    // Widens the panel and the popup when the note's text needs more than the scaled panel
    // leaves it beside the row's margin on both sides, before the popup is placed and again
    // at each new scale.
    void ScaleArranged() override;

private:
    void PlaceButtons();
    void ReadDocuments();
    void UpdateActions();
    void Agreed(const QString &AAgreedText);

    std::unique_ptr<TTermsAndPolicies> FTerms;
    TNewestTerms FNewest;
    bool FUpdating = false;
    bool FSucceed = false;
    bool FStarted = false;
    QList<QWidget *> FRow;
    QList<QWidget *> FRow2;
    QWidget *FBack = nullptr;  // the background filling the popup
    QWidget *FPanel = nullptr; // the outlined box of the consent row and the note
};
