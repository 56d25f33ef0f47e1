/*
 * Builds the popup once in design pixels, reads the newest consent documents when it is first
 * shown, and turns the user's tick into a server update. Two flags steer it: FUpdating is set
 * while a server call is under way and holds back the buttons, links and closing, and FSucceed
 * tells that the documents arrived and opens the links. UpdateActions derives the controls' states
 * from them. Both calls answer through callbacks that first test a lifetime token, as the popup
 * may be gone by then. Agree ends with mrOk at once when no consent is missing, otherwise by way
 * of the server and Agreed.
 */
#include "UFrmRecommendAgreeAdvertisementConsentWeekly.h"

#include "UAdvertisementReminders.h"
#include "UConsentRows.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInRoutes.h"
#include "USignInRules.h"
#include "UUsers.h"

#include <QCloseEvent>

#include <algorithm>

namespace {

constexpr int kWeeklyWidth = 320;
constexpr int kWeeklyHeight = 300;
// The note under the consent row: from the panel's left as the row, on the middle line
// kNoteMiddle (design pixels).
constexpr int kNoteMargin = 12;
constexpr int kNoteMiddle = 77;
// Kept left and right of the panel and the buttons, and below the buttons: 24 + 272 + 24 gives the
// width of 320.
constexpr int kSideMargin = 24;
constexpr int kButtonGap = 8;
constexpr int kButtonHeight = 48;

// AKey is a locale id when it starts with "text." and the literal text otherwise.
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

// Starts no server call: that waits for showEvent, so a popup that is built but not shown costs no
// request.
TFrmRecommendAgreeAdvertisementContentWeekly::TFrmRecommendAgreeAdvertisementContentWeekly(
    const TCreateArgs &AArgs)
    : TFendixPopupForm(AArgs), FTerms(std::make_unique<TTermsAndPolicies>())
{
    resize(kWeeklyWidth, kWeeklyHeight);
    auto *back = new TFendixPanel(this);
    FBack = back;
    back->SetStyleId(QStringLiteral("panels-background"));
    back->setGeometry(0, 0, kWeeklyWidth, kWeeklyHeight);
    const QString title = QStringLiteral("labels-subtitle1");
    MakeWeeklyLabel(back, title, QStringLiteral("text.Users.Accounts.titleAgreeAdvertisement01"),
                    QRect(24, 24, kWeeklyWidth - 48, 26));
    // The three title lines stand 26 pixels apart at 24, 50 and 76. Their keys run 01, 03, 02 from
    // top to bottom, so the number in a key is not its place.
    MakeWeeklyLabel(back, title, QStringLiteral("text.Users.Accounts.titleAgreeAdvertisement03"),
                    QRect(24, 50, kWeeklyWidth - 48, 26));
    MakeWeeklyLabel(back, title, QStringLiteral("text.Users.Accounts.titleAgreeAdvertisement02"),
                    QRect(24, 76, kWeeklyWidth - 48, 26));

    auto *panel = new TFendixPanel(back);
    FPanel = panel;
    panel->SetStyleId(QStringLiteral("panels-outlined"));
    // The panel ends at 118 + 94 = 212, which leaves 16 pixels above the buttons, whose top is 300
    // - 24 - 48 = 228.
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
    // The consent sentence is spread over two rows. The lists keep the order of the controls, and
    // ScaleArranged lays them out from it.
    FRow = {chkAgreeMarketingAndAds, linkShowMarketing, comma};
    FRow2 = {linkShowAgreeAdvertisement, agree};
    lblNote = MakeWeeklyLabel(panel, QStringLiteral("labels-captions-regular-grey"),
                              QStringLiteral("text.Users.Accounts.descAgreeAdvertisement"),
                              QRect(kNoteMargin, kNoteMiddle - 9, kWeeklyWidth - 48 - 24, 18));
    // ScaleArranged reads the label's width as the room its text needs, so the label has to follow
    // its text.
    lblNote->SetAutoSize(true);

    btnAgree = new TFendixButton(back);
    btnAgree->SetStyleId(QStringLiteral("buttons-depressed-medium-primary"));
    btnAgree->SetTextLocaleId(QStringLiteral("text.Commons.complete"));
    btnRemindWeekLater = new TFendixButton(back);
    btnRemindWeekLater->SetStyleId(QStringLiteral("buttons-outlined-medium-primary"));
    btnRemindWeekLater->SetTextLocaleId(QStringLiteral("text.Commons.showWeekLater"));
    // Needs FBack and both buttons, so it comes after they are made.
    PlaceButtons();
    connect(btnAgree, &TFendixControl::Clicked, this, [this] { Agree(); });
    connect(btnRemindWeekLater, &TFendixControl::Clicked, this, [this] { RemindWeekLater(); });
    connect(chkAgreeMarketingAndAds, &TFendixCheckControl::Changed, this,
            [this] { UpdateActions(); });
    // Repeats the condition of UpdateActions, because FNewest is filled only once a read has
    // succeeded.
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

// A widget gets a show event each time it is shown again; FStarted lets only the first one read
// the documents.
void TFrmRecommendAgreeAdvertisementContentWeekly::showEvent(QShowEvent *AEvent)
{
    TFendixPopupForm::showEvent(AEvent);
    if (FStarted)
        return;
    FStarted = true;
    ReadDocuments();
}

// At scale 1 the panel is max(272, 12 + note + 12) wide. A note of 240 pixels keeps 272 and a
// popup of 320; a note of 260 gives 284 and a popup of 332.
void TFrmRecommendAgreeAdvertisementContentWeekly::ScaleArranged()
{
    // The base goes first: the heights and vertical positions read below are the ones it leaves.
    TFendixPopupForm::ScaleArranged();
    // The note is one line at its font's pixel size, which rounds on its own at each scale:
    // its text may come out wider than the scaled panel leaves it. The panel and the popup then
    // widen by what it lacks; at a scale where it fits they keep their scaled design width.
    const int margin = ScaledPixels(FPanel, kNoteMargin);
    const int side = ScaledPixels(FBack, kSideMargin);
    const int panelWidth = std::max(ScaledPixels(FBack, kWeeklyWidth - 2 * kSideMargin),
                                    margin + lblNote->width() + margin);
    const int width = side + panelWidth + side;
    resize(width, height());
    FBack->resize(width, FBack->height());
    FPanel->setGeometry(side, FPanel->y(), panelWidth, FPanel->height());
    // The buttons take their width from FBack, so they are placed again after it was resized.
    PlaceButtons();
    lblNote->move(margin, ScaledPixels(FPanel, kNoteMiddle) - lblNote->height() / 2);
    LayoutConsentRow(FRow, kNoteMargin, 6);
    LayoutConsentRowUnderCaption(FRow2, chkAgreeMarketingAndAds, 42);
}

void TFrmRecommendAgreeAdvertisementContentWeekly::PlaceButtons()
{
    // Side by side along the bottom, sharing the width inside the side margins.
    const int side = ScaledPixels(FBack, kSideMargin);
    const int gap = ScaledPixels(FBack, kButtonGap);
    const int height = ScaledPixels(FBack, kButtonHeight);
    const int top = FBack->height() - side - height;
    // At the design size this is (320 - 48 - 8) / 2 = 132, with the buttons at 24 and 164. An odd
    // remainder leaves one spare pixel at the right.
    const int buttonWidth = (FBack->width() - 2 * side - gap) / 2;
    btnAgree->setGeometry(side, top, buttonWidth, height);
    btnRemindWeekLater->setGeometry(side + buttonWidth + gap, top, buttonWidth, height);
}

void TFrmRecommendAgreeAdvertisementContentWeekly::ReadDocuments()
{
    FUpdating = true;
    FSucceed = false;
    UpdateActions();
    // Taken before the request, so that the callbacks can tell whether the popup still exists
    // before they touch any member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FTerms->ReadTermsAndPoliciesAsync(
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            // Filled before FSucceed and UpdateActions open the links that read it.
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
            // The popup stays open with its links disabled; the two buttons do not depend on
            // FSucceed.
            FSucceed = false;
            FUpdating = false;
            UpdateActions();
        });
}

// Has to run after each change of FUpdating or FSucceed that leaves the popup open. The remind
// button is not disabled here: RemindWeekLater itself does nothing during a call.
void TFrmRecommendAgreeAdvertisementContentWeekly::UpdateActions()
{
    btnAgree->setEnabled(chkAgreeMarketingAndAds->Checked() && !FUpdating);
    linkShowMarketing->setEnabled(!FUpdating && FSucceed);
    linkShowAgreeAdvertisement->setEnabled(!FUpdating && FSucceed);
}

// Stores nothing itself: the caller learns the choice from mrCancel alone.
void TFrmRecommendAgreeAdvertisementContentWeekly::RemindWeekLater()
{
    if (FUpdating)
        return;
    SetModalResult(ModalResults::mrCancel);
}

void TFrmRecommendAgreeAdvertisementContentWeekly::Agree()
{
    // Tested again because Agree is public and can be called without the button, whose disabled
    // state would otherwise prevent this.
    if (FUpdating || !chkAgreeMarketingAndAds->Checked())
        return;
    // Compares the user's present agreements with all three optional consents given; what differs
    // is sent to the server.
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
    // Copied into the callback, since "missing" is gone when the answer comes.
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
            // closeEvent refuses to close while FUpdating is set, so the flag is cleared before
            // the result is given.
            FUpdating = false;
            SetModalResult(ModalResults::mrAbort);
        });
}

void TFrmRecommendAgreeAdvertisementContentWeekly::Agreed(const QString &AAgreedText)
{
    TUser *user = CurrentUser();
    // The agreements are read from the user again here, after the server accepted the update, and
    // not taken from what Agree compared.
    SaveAdvertisementConsentReminder(user->GetLoginId(), user->userTermsAgreements());
    if (!AAgreedText.isEmpty())
        ShowSignInToast(MainForm(), TSignInToastKind::stkInformation,
                        AgreedTermsToastText(AAgreedText, KitHost().Now()));
    FUpdating = false;
    SetModalResult(ModalResults::mrOk);
}

// Ignoring the event keeps the popup open until the server answers; both outcomes clear FUpdating,
// so the refusal ends with the call.
void TFrmRecommendAgreeAdvertisementContentWeekly::closeEvent(QCloseEvent *AEvent)
{
    if (FUpdating) {
        AEvent->ignore();
        return;
    }
    TFendixPopupForm::closeEvent(AEvent);
}
