#include "UFrmRecommendAgreeAdvertisementConsentWeekly.h"

#include "UAdvertisementReminders.h"
#include "UConsentRows.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInRoutes.h"
#include "USignInRules.h"
#include "UUsers.h"

#include <QCloseEvent>

namespace {

constexpr int kWeeklyWidth = 320;
constexpr int kWeeklyHeight = 300;

TFendixLabel *MakeWeeklyLabel(QWidget *AParent, const QString &AStyleId, const QString &AKey,
                              const QRect &AGeometry)
{
    auto *label = new TFendixLabel(AParent);
    label->SetStyleId(AStyleId);
    if (AKey.startsWith(QStringLiteral("text.")))
        label->SetTextLocaleId(AKey);
    else
        label->SetText(AKey);
    label->setGeometry(AGeometry);
    return label;
}

} // namespace

TFrmRecommendAgreeAdvertisementContentWeekly::TFrmRecommendAgreeAdvertisementContentWeekly(
    const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), FTerms(std::make_unique<TTermsAndPolicies>())
{
    resize(kWeeklyWidth, kWeeklyHeight);
    auto *back = new TFendixPanel(this);
    back->SetStyleId(QStringLiteral("panels-background"));
    back->setGeometry(0, 0, kWeeklyWidth, kWeeklyHeight);
    const QString title = QStringLiteral("labels-subtitle1");
    MakeWeeklyLabel(back, title, QStringLiteral("text.Users.Accounts.titleAgreeAdvertisement01"),
                    QRect(24, 24, kWeeklyWidth - 48, 26));
    MakeWeeklyLabel(back, title, QStringLiteral("text.Users.Accounts.titleAgreeAdvertisement03"),
                    QRect(24, 50, kWeeklyWidth - 48, 26));
    MakeWeeklyLabel(back, title, QStringLiteral("text.Users.Accounts.titleAgreeAdvertisement02"),
                    QRect(24, 76, kWeeklyWidth - 48, 26));

    auto *panel = new TFendixPanel(back);
    panel->SetStyleId(QStringLiteral("panels-outlined"));
    panel->setGeometry(24, 118, kWeeklyWidth - 48, 94);
    chkAgreeMarketingAndAds =
        MakeConsentBox(panel, QStringLiteral("text.Users.Accounts.checkAgreeOptional"));
    linkShowMarketing =
        MakeConsentLink(panel, QStringLiteral("text.Users.Accounts.checkAgreeUseMarketing"),
                        QStringLiteral("text.Users.Accounts.titleShowMarketing"));
    auto *comma = MakeAgreeCaption(panel, QStringLiteral(","));
    linkShowAgreeAdvertisement =
        MakeConsentLink(panel, QStringLiteral("text.Users.Accounts.checkAgreeAdvertisement"),
                        QStringLiteral("text.Users.Accounts.titleShowAdvertisement"));
    auto *agree = MakeAgreeCaption(panel);
    FRow = {chkAgreeMarketingAndAds, linkShowMarketing, comma};
    FRow2 = {linkShowAgreeAdvertisement, agree};
    auto *note = MakeWeeklyLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                                 QStringLiteral("text.Users.Accounts.descAgreeAdvertisement"),
                                 QRect(12, 68, kWeeklyWidth - 48 - 24, 18));
    Q_UNUSED(note);

    btnAgree = new TFendixButton(back);
    btnAgree->SetStyleId(QStringLiteral("buttons-depressed-medium-primary"));
    btnAgree->SetTextLocaleId(QStringLiteral("text.Commons.complete"));
    btnAgree->setGeometry(24, kWeeklyHeight - 24 - 48, (kWeeklyWidth - 48 - 8) / 2, 48);
    btnRemindWeekLater = new TFendixButton(back);
    btnRemindWeekLater->SetStyleId(QStringLiteral("buttons-outlined-medium-primary"));
    btnRemindWeekLater->SetTextLocaleId(QStringLiteral("text.Commons.showWeekLater"));
    btnRemindWeekLater->setGeometry(24 + (kWeeklyWidth - 48 - 8) / 2 + 8, kWeeklyHeight - 24 - 48,
                                    (kWeeklyWidth - 48 - 8) / 2, 48);
    connect(btnAgree, &TFendixControl::Clicked, this, [this] { Agree(); });
    connect(btnRemindWeekLater, &TFendixControl::Clicked, this, [this] { RemindWeekLater(); });
    connect(chkAgreeMarketingAndAds, &TFendixCheckControl::Changed, this,
            [this] { UpdateActions(); });
    connect(linkShowMarketing, &TFendixControl::Clicked, this, [this] {
        if (!FUpdating && FSucceed)
            ShowConsentDocument(MainForm(), this, linkShowMarketing, FNewest.Marketing);
    });
    connect(linkShowAgreeAdvertisement, &TFendixControl::Clicked, this, [this] {
        if (!FUpdating && FSucceed)
            ShowConsentDocument(MainForm(), this, linkShowAgreeAdvertisement,
                                FNewest.Advertisement);
    });
    UpdateActions();
}

TFrmRecommendAgreeAdvertisementContentWeekly::~TFrmRecommendAgreeAdvertisementContentWeekly() =
    default;

void TFrmRecommendAgreeAdvertisementContentWeekly::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    LayoutConsentRow(FRow, 12, 6);
    LayoutConsentRowUnderCaption(FRow2, chkAgreeMarketingAndAds, 42);
    if (FStarted)
        return;
    FStarted = true;
    ReadDocuments();
}

void TFrmRecommendAgreeAdvertisementContentWeekly::ReadDocuments()
{
    FUpdating = true;
    FSucceed = false;
    UpdateActions();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FTerms->ReadTermsAndPoliciesAsync(
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FNewest = PickNewestTerms(*FTerms);
            FSucceed = true;
            FUpdating = false;
            UpdateActions();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            ShowSignInToast(
                MainForm(), TSignInToastKind::stkWarning,
                LocaleText(QStringLiteral("text.Users.Accounts.errorReadTermsAndPolicies")));
            FSucceed = false;
            FUpdating = false;
            UpdateActions();
        });
}

void TFrmRecommendAgreeAdvertisementContentWeekly::UpdateActions()
{
    btnAgree->setEnabled(chkAgreeMarketingAndAds->Checked() && !FUpdating);
    linkShowMarketing->setEnabled(!FUpdating && FSucceed);
    linkShowAgreeAdvertisement->setEnabled(!FUpdating && FSucceed);
}

void TFrmRecommendAgreeAdvertisementContentWeekly::RemindWeekLater()
{
    if (FUpdating)
        return;
    SetModalResult(ModalResults::mrCancel);
}

void TFrmRecommendAgreeAdvertisementContentWeekly::Agree()
{
    if (FUpdating || !chkAgreeMarketingAndAds->Checked())
        return;
    const TConsentChanges missing = ConsentChanges(
        CurrentUser()->userTermsAgreements(), TOptionalConsents{true, true, true},
        LocaleText(QStringLiteral("text.Settings.settingsAgreements.subtitleAgreeMarketing")),
        LocaleText(QStringLiteral("text.Settings.settingsAgreements.subtitleAgreeAdvertisement")));
    if (!missing.Any()) {
        SetModalResult(ModalResults::mrOk);
        return;
    }
    TUserTermsAgreements agreements;
    BuildConsentChanges(missing, agreements);
    FUpdating = true;
    UpdateActions();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const QString agreedText = missing.AgreedText;
    CurrentUser()->UpdateUserAgreementsAsync(
        agreements,
        [this, alive, agreedText](TObject *) {
            if (alive.IsAlive())
                Agreed(agreedText);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            SetModalResult(ModalResults::mrAbort);
        });
}

void TFrmRecommendAgreeAdvertisementContentWeekly::Agreed(const QString &AAgreedText)
{
    TUser *user = CurrentUser();
    SaveAdvertisementConsentReminder(user->GetLoginId(), user->userTermsAgreements());
    if (!AAgreedText.isEmpty())
        ShowSignInToast(MainForm(), TSignInToastKind::stkInformation,
                        AgreedTermsToastText(AAgreedText, KitHost().Now()));
    FUpdating = false;
    SetModalResult(ModalResults::mrOk);
}

void TFrmRecommendAgreeAdvertisementContentWeekly::closeEvent(QCloseEvent *AEvent)
{
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}
