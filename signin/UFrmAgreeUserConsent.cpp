/*
 * Builds the consent popup, reads the current terms documents and sends the user's choices as
 * agreements. The first show starts the read; its reply fills FNewest, ticks the required boxes
 * and unlocks the document links. Box changes run through BoxClicked, which keeps the agree-all
 * box in step and calls UpdateActions to enable the button. Agree then makes the server call whose
 * end sets the modal result. FLoading, FSucceed, FSending and FAgreed carry the state between
 * these steps, and closeEvent refuses to close until FAgreed is set.
 */
#include "UFrmAgreeUserConsent.h"

#include "UConsentRows.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInRoutes.h"
#include "UUsers.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace {

constexpr int kConsentWidth = 322;
constexpr int kConsentHeight = 362;

// The text is given as a locale key, not as finished words, so callers pass keys such as those
// under text.Users.Accounts.
TFendixLabel *MakeLabel(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                        const QRect &AGeometry, TAlignment AAlignment = TAlignment::taLeftJustify)
{
    auto *label = new TFendixLabel(AParent);
    label->SetStyleId(AStyleId);
    label->SetTextLocaleId(AKey);
    label->SetAlignment(AAlignment);
    label->setGeometry(AGeometry);
    return label;
}

} // namespace

TFrmAgreeUserConsent::TFrmAgreeUserConsent(const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), FTermsAndPolicies(std::make_unique<TTermsAndPolicies>())
{
    resize(kConsentWidth, kConsentHeight);
    // Execute passes the owner as the first object. With an empty list value(0) gives null, and
    // the cast then leaves FOwnerForm null.
    FOwnerForm = qobject_cast<QWidget *>(Objects().value(0));
    auto *back = new TFendixPanel(this);
    back->SetStyleId(QStringLiteral("panels-background"));
    back->setGeometry(0, 0, kConsentWidth, kConsentHeight);

    lblTitle = MakeLabel(back, QStringLiteral("labels-subtitle1"),
                         QStringLiteral("text.Users.Accounts.titleAgreeConsent"),
                         QRect(40, 24, kConsentWidth - 80, 28), TAlignment::taCenter);
    MakeLabel(back, QStringLiteral("labels-captions-regular-grey"),
              QStringLiteral("text.Users.Accounts.subTitleAgreeConsent01"),
              QRect(20, 58, kConsentWidth - 40, 18), TAlignment::taCenter);
    MakeLabel(back, QStringLiteral("labels-captions-regular-grey"),
              QStringLiteral("text.Users.Accounts.subTitleAgreeConsent02"),
              QRect(20, 76, kConsentWidth - 40, 18), TAlignment::taCenter);

    auto *panel = new TFendixPanel(back);
    panel->SetStyleId(QStringLiteral("panels-outlined"));
    panel->setGeometry(20, 100, kConsentWidth - 40, 180);
    chkAgreeAll = MakeConsentBox(panel, QStringLiteral("text.Users.Accounts.checkAgreeAll"));
    chkAgreeAll->move(14, 10);
    auto *bevel = new TFendixBevel(panel);
    bevel->SetStyleId(QStringLiteral("bevels-grey"));
    bevel->setGeometry(14, 46, kConsentWidth - 40 - 28, 1);

    FConsents.Make(panel);
    // FConsents builds the rows; these members are second pointers to the same widgets, so the
    // handlers below and outside callers can reach them directly.
    chkAgreeTerms = FConsents.Terms;
    chkAgreePrivacyPolicy = FConsents.PrivacyPolicy;
    chkAgreeMarketingAndAds = FConsents.MarketingAndAds;
    linkShowTerms = FConsents.ShowTerms;
    linkShowPrivacyPolicy = FConsents.ShowPrivacyPolicy;
    linkShowMarketing = FConsents.ShowMarketing;
    linkShowAgreeAdvertisement = FConsents.ShowAdvertisement;

    btnAgree = new TFendixButton(back);
    btnAgree->SetStyleId(QStringLiteral("buttons-depressed-medium-primary"));
    btnAgree->SetTextLocaleId(QStringLiteral("text.Commons.complete"));
    // Measured from the bottom edge: 362 - 24 - 48 puts the top at 290, 10 pixels under the panel,
    // which ends at 280.
    btnAgree->setGeometry(20, kConsentHeight - 24 - 48, kConsentWidth - 40, 48);
    connect(btnAgree, &TFendixControl::Clicked, this, [this] { Agree(); });

    connect(chkAgreeAll, &TFendixCheckControl::Changed, this, [this] {
        // Clearing agree-all changes no other box. BoxClicked clears it when a single row is
        // unticked, and passing that on would wipe the rows that are still ticked.
        if (!chkAgreeAll->Checked())
            return;
        chkAgreeTerms->SetChecked(true);
        chkAgreePrivacyPolicy->SetChecked(true);
        chkAgreeMarketingAndAds->SetChecked(true);
    });
    for (TFendixCheckBox *box : {chkAgreeTerms, chkAgreePrivacyPolicy, chkAgreeMarketingAndAds})
        connect(box, &TFendixCheckControl::Changed, this, [this, box] { BoxClicked(box); });
    // Ties a link to one document through a pointer to a TNewestTerms member. The member is read
    // at click time, because FNewest is still unfilled when the constructor runs. The state test
    // keeps a click from using it before a successful read.
    const auto open = [this](TFendixLinkLabel *ALink, TTermsAndPolicy *TNewestTerms::*ADocument) {
        connect(ALink, &TFendixControl::Clicked, this, [this, ALink, ADocument] {
            if (!FLoading && FSucceed)
                ShowConsentDocument(FOwnerForm, this, ALink, FNewest.*ADocument);
        });
    };
    open(linkShowTerms, &TNewestTerms::Terms);
    open(linkShowPrivacyPolicy, &TNewestTerms::PrivacyPolicy);
    open(linkShowMarketing, &TNewestTerms::Marketing);
    open(linkShowAgreeAdvertisement, &TNewestTerms::Advertisement);
    UpdateActions();
}

TFrmAgreeUserConsent::~TFrmAgreeUserConsent() = default;

// AOwner is handed over twice: as the popup's owner and as the object the constructor stores in
// FOwnerForm.
bool TFrmAgreeUserConsent::Execute(QWidget *AOwner, TFendixFormAnalytic *ACaller)
{
    return TFendixPopupForm::Execute<TFrmAgreeUserConsent>(AOwner, ACaller, {}, {AOwner});
}

void TFrmAgreeUserConsent::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    LayoutRows();
    // Rows are laid out at every show, but the warning and the read belong to the first one.
    // Reading again would tick required boxes the user may have cleared.
    if (FStarted)
        return;
    FStarted = true;
    ShowSignInToast(FOwnerForm, TSignInToastKind::stkWarning,
                    LocaleText(QStringLiteral("text.Users.Accounts.mustAgreeTerms")));
    ReadDocuments();
}

void TFrmAgreeUserConsent::LayoutRows()
{
    // The rows start close under the bevel so that the optional row's wrapped line keeps clear
    // of the panel's bottom border at every scale (the popup's height is fixed).
    FConsents.Layout(14, 50, 32, 4);
}

// Starts the asynchronous read and handles both ends of it. After a failure the required boxes are
// not ticked and the links stay disabled, but the user can still tick the boxes by hand, since the
// button does not depend on FSucceed.
void TFrmAgreeUserConsent::ReadDocuments()
{
    FLoading = true;
    // Set before the reply is known; the links stay disabled meanwhile because FLoading is also
    // tested.
    FSucceed = true;
    UpdateActions();
    // The popup may be destroyed before the reply arrives, so both callbacks test this token
    // before they touch a member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FTermsAndPolicies->ReadTermsAndPoliciesAsync(
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FNewest = PickNewestTerms(*FTermsAndPolicies);
            // The required boxes start ticked; the optional one waits for the user's own tick.
            chkAgreeTerms->SetChecked(true);
            chkAgreePrivacyPolicy->SetChecked(true);
            FLoading = false;
            UpdateActions();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ShowSignInToast(
                FOwnerForm, TSignInToastKind::stkWarning,
                LocaleText(QStringLiteral("text.Users.Accounts.errorReadTermsAndPolicies")));
            FSucceed = false;
            FLoading = false;
            UpdateActions();
        });
}

// Runs for a change of any of the three rows. With terms and privacy ticked but marketing not,
// agree-all is cleared while the button stays enabled. Clearing a required box also shows the
// warning.
void TFrmAgreeUserConsent::BoxClicked(TFendixCheckControl *ABox)
{
    if ((ABox == chkAgreeTerms || ABox == chkAgreePrivacyPolicy) && !ABox->Checked())
        ShowSignInToast(FOwnerForm, TSignInToastKind::stkWarning,
                        LocaleText(QStringLiteral("text.Users.Accounts.mustAgreeTerms")));
    chkAgreeAll->SetChecked(chkAgreeTerms->Checked() && chkAgreePrivacyPolicy->Checked()
                            && chkAgreeMarketingAndAds->Checked());
    UpdateActions();
}

void TFrmAgreeUserConsent::UpdateActions()
{
    // The optional box has no say here. Agree tests the same three conditions again because it is
    // public and can be called without the button.
    btnAgree->setEnabled(chkAgreeTerms->Checked() && chkAgreePrivacyPolicy->Checked() && !FSending);
    const bool links = !FLoading && FSucceed;
    for (TFendixLinkLabel *link :
         {linkShowTerms, linkShowPrivacyPolicy, linkShowMarketing, linkShowAgreeAdvertisement})
        link->setEnabled(links);
}

void TFrmAgreeUserConsent::Agree()
{
    if (FSending || !chkAgreeTerms->Checked() || !chkAgreePrivacyPolicy->Checked())
        return;
    // Set before the call goes out, so a second Agree returns at the check above instead of
    // sending the agreements twice.
    FSending = true;
    UpdateActions();
    TUserTermsAgreements agreements;
    BuildConsentAgreements(chkAgreeTerms->Checked(), chkAgreePrivacyPolicy->Checked(),
                           chkAgreeMarketingAndAds->Checked(), agreements);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Shared end of the call for success and failure, which differ just in the modal result.
    // FAgreed has to be set before SetModalResult, as closeEvent turns down close requests while
    // it is false.
    const auto ended = [this, alive](TModalResult AResult) {
        if (!alive.IsAlive())
            return;
        FSending = false;
        FAgreed = true;
        SetModalResult(AResult);
    };
    CurrentUser()->UpdateUserAgreementsAsync(
        agreements, [ended](TObject *) { ended(ModalResults::mrOk); },
        [ended](TObject *, int, const TGqlErrors &, const QString &) {
            ended(ModalResults::mrAbort);
        });
}

void TFrmAgreeUserConsent::closeEvent(QCloseEvent *AEvent)
{
    if (FLoading || !FAgreed) {
        // An ignored close event makes Qt keep the window open.
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}

void TFrmAgreeUserConsent::keyPressEvent(QKeyEvent *AEvent)
{
    // Esc would end the popup as failed before anything was sent.
    if (AEvent->key() == Qt::Key_Escape) {
        // Accepting the event without calling the base class ends the key's handling here.
        AEvent->accept();
        return;
    }
    TFendixPopupForm::keyPressEvent(AEvent);
}
