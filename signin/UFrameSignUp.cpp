/*
 * Collects a new account's data, has the phone number verified, registers the account and signs it
 * in. PageShown resets the verification and reads the current terms; after that each edit, focus
 * change or answer updates a few flags, from which the box rules and UpdateActions work out
 * messages and enabled states. SignUp validates all the boxes, Register sends them, and
 * SignInAfterRegistration moves the wizard on or ends it. FValidLevel tells the phone rule how
 * strictly to judge, so it has to be set before that box is validated. Late answers are dropped by
 * a lifetime token, a word counter for the ID and the identity of the terms list.
 */
#include "UFrameSignUp.h"

#include "UAppSettings.Default.h"
#include "UAuthVerifications.h"
#include "UConsentRows.h"
#include "UEncryptionUtils.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixImages.h"
#include "UFendixInnerButtons.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPanels.h"
#include "UFendixToggleSwitches.h"
#include "UFrmAuthVerification.h"
#include "ULifetimes.h"
#include "ULocales.h"
#include "USignInControls.h"
#include "USignInFlows.h"
#include "USignInPictures.h"
#include "USignInRoutes.h"
#include "UStringUtils.h"
#include "UUsers.h"

#include <QShowEvent>

namespace {

using SignInRules::TCellNumberLevel;

// Two columns of 290: the left one covers 40 to 330 and the right one starts at 356, which leaves
// 26 between them.
constexpr int kSignUpLeft = 40;
constexpr int kSignUpRight = 356;
constexpr int kSignUpColumnWidth = 290;
constexpr int kSignUpBoxHeight = 52;
constexpr int kSignUpIdMaxLength = 30;
constexpr int kSignUpPasswordMaxLength = 30;
constexpr int kCellNumMaxLength = 14;
constexpr int kVerifyButtonWidth = 84;
// The verified line above ends at 142. The agreements box is 172 high, so from 150 it reaches 322
// and stays clear of the button at 340.
constexpr int kAgreementsTop = 150;

const QString kSignUpIdTitle = QStringLiteral("text.Users.Accounts.Id");
const QString kSignUpPasswordTitle = QStringLiteral("text.Users.Accounts.Password");
const QString kSignUpConfirmTitle = QStringLiteral("text.Users.Accounts.ConfirmPassword");
// Both the duplicate check and the registration answer with this code when the ID is already
// taken.
const QString kConflictCode = QStringLiteral("CONFLICT");

// Numbers are compared by their digits, so 12-34 and 1234 count as the same one.
QString CellDigits(const QString &AText)
{
    return StringUtil().RemoveNonNumeric(AText);
}

} // namespace

// The terms list starts as an empty object and is filled when the page is shown. WireControls uses
// the boxes and the consent controls, so both Make steps have to come before it.
TFrameSignUp::TFrameSignUp(TDefaultAppSetting &ASettings, QWidget *AParent)
    : TSignInPage(AParent), FSettings(ASettings),
      FTermsAndPolicies(std::make_unique<TTermsAndPolicies>())
{
    auto *panel = MakeControl<TFendixPanel>(this, QStringLiteral("panels-background"),
                                            QRect(0, 0, kPageWidth, kPageHeight));
    EnableDragBy(panel);
    lblTitle = MakeTextLabel(panel, QStringLiteral("labels-h2"),
                             QStringLiteral("text.Users.Commons.titleSignUp"),
                             QRect(kSignUpLeft, 16, kPageWidth - 2 * kSignUpLeft, 34));
    EnableDragBy(lblTitle);
    MakeBoxes(panel);
    MakeAgreements(panel);
    btnSignIn = MakeTextButton(panel, QStringLiteral("buttons-depressed-medium-primary"),
                               QStringLiteral("text.Users.Accounts.SignInCompleted"),
                               QRect(kSignUpRight, 340, kSignUpColumnWidth, 48));
    WireControls();
    UpdateActions();
}

TFrameSignUp::~TFrameSignUp() = default;

void TFrameSignUp::MakeBoxes(QWidget *APanel)
{
    edtLoginId = MakeInputBox(APanel, kSignUpIdTitle,
                              QRect(kSignUpLeft, 64, kSignUpColumnWidth, kSignUpBoxHeight),
                              kSignUpIdMaxLength);
    edtPassword = MakeInputBox(APanel, kSignUpPasswordTitle,
                               QRect(kSignUpLeft, 144, kSignUpColumnWidth, kSignUpBoxHeight),
                               kSignUpPasswordMaxLength);
    // The limit must equal that of the password box, or a long password could not be repeated in
    // full.
    edtConfirmPassword = MakeInputBox(APanel, kSignUpConfirmTitle,
                                      QRect(kSignUpLeft, 224, kSignUpColumnWidth, kSignUpBoxHeight),
                                      kSignUpPasswordMaxLength);
    for (TFendixEdit *box : {edtPassword, edtConfirmPassword})
        MakePasswordBox(box, true);
    toggleUseKeyboard = MakeControl<TFendixToggleSwitch>(
        APanel, QStringLiteral("toggle-switches-grey-text"), QRect(kSignUpLeft, 318, 220, 28));
    toggleUseKeyboard->SetTextLocaleId(QStringLiteral("text.Users.Accounts.useVirtualKeyboard"));

    edtCellNum = MakeDigitsBox(APanel, QStringLiteral("text.Users.Accounts.MobileNumber"),
                               QRect(kSignUpRight, 64, kSignUpColumnWidth, kSignUpBoxHeight),
                               kCellNumMaxLength);
    edtCellNum->SetShowButton(true);
    edtCellNum->InnerButton()->SetStyleId(QStringLiteral("buttons-inner-small-light-grey"));
    edtCellNum->InnerButton()->resize(kVerifyButtonWidth, kSignUpBoxHeight);
    edtCellNum->InnerButton()->SetTextLocaleId(
        QStringLiteral("text.Users.Accounts.requestVerification"));
    panelMobileAuthenticationResult = MakeControl<TFendixPanel>(
        APanel, QStringLiteral("panel-noborder"), QRect(kSignUpRight, 120, kSignUpColumnWidth, 22));
    auto *mark = new TFendixImage(panelMobileAuthenticationResult);
    mark->setGeometry(2, 1, 20, 20);
    mark->SetImageCollection(&SignInImages());
    mark->SetImageIndex(SignInPictures::piVerified);
    MakeTextLabel(panelMobileAuthenticationResult, QStringLiteral("labels-captions-regular-green"),
                  QStringLiteral("text.Users.Accounts.mobileVerified"),
                  QRect(28, 0, kSignUpColumnWidth - 28, 22))
        ->SetVerticalAlignment(TVerticalAlignment::tlCenter);
    // Stays hidden until SetVerifiedSignShown is told that the number is verified.
    panelMobileAuthenticationResult->setVisible(false);
}

void TFrameSignUp::MakeAgreements(QWidget *APanel)
{
    auto *box =
        MakeControl<TFendixPanel>(APanel, QStringLiteral("panels-outlined"),
                                  QRect(kSignUpRight, kAgreementsTop, kSignUpColumnWidth, 172));
    MakeTextLabel(box, QStringLiteral("labels-body2-medium-black"),
                  QStringLiteral("text.Users.Accounts.titleSignUpAgreements"),
                  QRect(14, 12, kSignUpColumnWidth - 28, 22));
    // Make has to come before the lines below, which copy its pointers. The members name the same
    // controls that FConsents lays out, not second ones.
    FConsents.Make(box);
    chkAgreeTerms = FConsents.Terms;
    chkAgreePrivacyPolicy = FConsents.PrivacyPolicy;
    chkAgreeMarketingAndAds = FConsents.MarketingAndAds;
    linkShowTerms = FConsents.ShowTerms;
    linkShowPrivacyPolicy = FConsents.ShowPrivacyPolicy;
    linkShowMarketing = FConsents.ShowMarketing;
    linkShowAgreeAdvertisement = FConsents.ShowAdvertisement;
}

void TFrameSignUp::WireControls()
{
    const TSignInText text = SignInText();
    // The rule reads FIsExistLoginId each time it runs. That is how a taken ID is shown: set the
    // flag, then call Validate on the box.
    SetBoxRule(edtLoginId, [this, text](const QString &AText) {
        return SignInRules::CheckSignUpLoginId(AText, FIsExistLoginId, text);
    });
    SetBoxRule(edtPassword, [text](const QString &AText) {
        return SignInRules::CheckPassword(AText, kSignUpPasswordTitle, text);
    });
    // The first password is read when the rule runs, so the comparison uses its present text and
    // not the one at wiring time.
    SetBoxRule(edtConfirmPassword, [this, text](const QString &AText) {
        return SignInRules::CheckPasswordConfirmation(AText, edtPassword->Text(),
                                                      kSignUpConfirmTitle, text);
    });
    // The result depends on FValidLevel and FIsAuthSuccess as well as on the text. Code that
    // validates this box sets both beforehand.
    SetBoxRule(edtCellNum, [this, text](const QString &AText) {
        return SignInRules::CheckCellNumber(AText, FValidLevel, FIsAuthSuccess, text);
    });

    OnBoxFocus(edtLoginId, [this](bool AEntered) {
        if (AEntered) {
            edtLoginId->SetHintLabel(SignInRules::TitledHint(
                SignInText(), kSignUpIdTitle, QStringLiteral("text.Users.Accounts.IdHint")));
            return;
        }
        // Leaving the box drops the earlier answer even when the text is unchanged, and asks
        // again. FCheckedDuplicated then stays false until the server replies, or for good if the
        // ID fails its own rule and no request is sent.
        FCheckedDuplicated = false;
        FIsExistLoginId = false;
        ValidateLoginId();
        UpdateActions();
    });
    connect(edtLoginId, &TFendixEdit::Changed, this, [this] { UpdateActions(); });
    for (TFendixEdit *box : {edtPassword, edtConfirmPassword})
        ValidateOnEveryTouch(box, [this] { UpdateActions(); });
    // The separators are put in when the user leaves the box. This does not cost a verification,
    // because CellNumChanged compares digits only.
    OnBoxFocus(edtCellNum, [this](bool AEntered) {
        if (!AEntered && !edtCellNum->Text().isEmpty())
            edtCellNum->SetText(StringUtil().AsSeparatedCellNumber(edtCellNum->Text()));
    });
    connect(edtCellNum, &TFendixEdit::Changed, this, [this] { CellNumChanged(); });
    connect(edtCellNum, &TFendixEdit::EditChildButtonClick, this, [this] { VerifyCellNumber(); });

    for (TFendixCheckBox *box : {chkAgreeTerms, chkAgreePrivacyPolicy, chkAgreeMarketingAndAds})
        connect(box, &TFendixCheckControl::Changed, this, [this] { UpdateActions(); });
    // Takes a pointer to a member of TNewestTerms rather than the document itself. FNewest is
    // replaced each time the terms are read, long after this wiring, so the document has to be
    // looked up at the click.
    const auto open = [this](TFendixLinkLabel *ALink, TTermsAndPolicy *TNewestTerms::*ADocument) {
        connect(ALink, &TFendixControl::Clicked, this, [this, ALink, ADocument] {
            if (!FLoading)
                ShowConsentDocument(OwnerForm(), nullptr, ALink, FNewest.*ADocument);
        });
    };
    open(linkShowTerms, &TNewestTerms::Terms);
    open(linkShowPrivacyPolicy, &TNewestTerms::PrivacyPolicy);
    open(linkShowMarketing, &TNewestTerms::Marketing);
    open(linkShowAgreeAdvertisement, &TNewestTerms::Advertisement);
    connect(toggleUseKeyboard, &TFendixCheckControl::Changed, this, [this] {
        FSettings.SetUseVirtualKeyboard(toggleUseKeyboard->Checked());
        FSettings.SaveSettingFile();
    });
    connect(btnSignIn, &TFendixControl::Clicked, this, [this] { SignUp(); });
    connect(this, &TFendixPageForm::PageShown, this, [this] { PageShown(); });
}

void TFrameSignUp::showEvent(QShowEvent *AEvent)
{
    TSignInPage::showEvent(AEvent);
    FConsents.Layout(14, 44, 32);
}

// Resets what was learnt about the ID and the number but leaves the typed texts and ticks alone. A
// number verified during an earlier showing must be verified again.
void TFrameSignUp::PageShown()
{
    FIsAuthSuccess = false;
    FIsValidCellNum = false;
    FIsExistLoginId = false;
    FUpdating = false;
    FValidLevel = TCellNumberLevel::cnlFormat;
    SetBackButtonShown(true);
    MakeBackHandlerCurrent();
    FocusBox(edtLoginId);
    // Without clearing the remembered number, CellNumChanged would bring the old verification back
    // as soon as the same digits were typed.
    FAuthPhoneNum.clear();
    FAuthVerificationId.clear();
    SetVerifiedSignShown(false);
    {
        // The switch shows the setting; only a click of the user stores it.
        const QSignalBlocker quiet(toggleUseKeyboard);
        toggleUseKeyboard->SetChecked(FSettings.UseVirtualKeyboard());
    }
    ReadTerms();
    UpdateActions();
}

void TFrameSignUp::ReadTerms()
{
    FLoading = true;
    // FNewest holds pointers picked from the list, so it is emptied before the list they came from
    // is replaced.
    FNewest = TNewestTerms();
    FTermsAndPolicies = std::make_unique<TTermsAndPolicies>();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The address of the list marks the request. If the page is shown again before the answer
    // comes, FTermsAndPolicies holds another list and the older answer is dropped.
    TTermsAndPolicies *list = FTermsAndPolicies.get();
    FTermsAndPolicies->ReadTermsAndPoliciesAsync(
        [this, alive, list](TObject *) {
            if (!alive.IsAlive() || list != FTermsAndPolicies.get())
                return;
            FNewest = PickNewestTerms(*FTermsAndPolicies);
            FLoading = false;
            UpdateActions();
        },
        [this, alive, list](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive() || list != FTermsAndPolicies.get())
                return;
            // A failed read ends the loading state too, so the links do not stay locked; FNewest
            // remains empty.
            FLoading = false;
            UpdateActions();
        });
}

void TFrameSignUp::BackClicked(bool &ACanMove)
{
    // The registration and the sign-in after it end on this page: leaving it now would drop
    // the new account's sign-in, or let the same account be sent again.
    if (FUpdating) {
        ACanMove = false;
        return;
    }
    // Here the page ends the whole wizard itself, so the ordinary step back is refused. Otherwise
    // ACanMove is left as it came and the move goes ahead.
    if (FBackToLogin) {
        ACanMove = false;
        EndWizard(mrWizardBackToLogin);
        return;
    }
    SetBackButtonShown(false);
}

// The result covers the local rule alone; the server's answer arrives later through the flags. An
// ID that fails the rule is not sent.
bool TFrameSignUp::ValidateLoginId()
{
    const bool valid = edtLoginId->Validate();
    if (valid)
        CheckDuplicatedLoginId();
    return valid;
}

void TFrameSignUp::CheckDuplicatedLoginId()
{
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const QString asked = edtLoginId->Text();
    // The text alone cannot tell two requests apart. Leaving the box twice with the same ID sends
    // words 1 and 2; the answer to 1 still matches the text but is dropped because the counter
    // stands at 2.
    const std::uint32_t word = ++FLoginIdWords;
    // Only the newest word about the ID in the box counts: an older answer, or one that comes
    // after the registration refused the ID, changes nothing.
    const auto current = [this, alive, asked, word] {
        return alive.IsAlive() && word == FLoginIdWords && edtLoginId->Text() == asked;
    };
    CurrentUser()->IsDuplicatedLoginIdAsync(
        asked,
        [this, current](TObject *) {
            if (!current())
                return;
            FCheckedDuplicated = true;
            FIsExistLoginId = false;
            UpdateActions();
        },
        [this, current](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            if (!current())
                return;
            FCheckedDuplicated = true;
            // Any other failure leaves the ID free here: the registration has the last word.
            if (AErrors.HasCode(kConflictCode)) {
                // The flag comes first because the box rule reads it during Validate; the other
                // way round the message would not appear.
                FIsExistLoginId = true;
                edtLoginId->Validate();
            }
            UpdateActions();
        });
}

// Besides validating, this rewrites the number with its separators and, at level cnlFormat, hides
// the verified sign. The other levels leave the sign as it is.
bool TFrameSignUp::ValidateCellNum()
{
    if (!edtCellNum->Text().isEmpty())
        edtCellNum->SetText(StringUtil().AsSeparatedCellNumber(edtCellNum->Text()));
    if (FValidLevel == TCellNumberLevel::cnlFormat)
        SetVerifiedSignShown(false);
    return edtCellNum->Validate();
}

void TFrameSignUp::CellNumChanged()
{
    const QString text = edtCellNum->Text();
    if (!text.isEmpty()) {
        // A verification belongs to the number: another number drops it, the verified number
        // typed again brings it back without a new verification.
        if (FIsAuthSuccess && CellDigits(text) != CellDigits(FAuthPhoneNum)) {
            // FAuthPhoneNum and FAuthVerificationId are kept on purpose when the state is dropped.
            // With 12-34 verified, typing 12-35 clears the flags and hides the sign; going back to
            // 1234 matches the kept number and sets them again.
            FIsAuthSuccess = false;
            FIsValidCellNum = false;
            FValidLevel = TCellNumberLevel::cnlFormat;
            SetVerifiedSignShown(false);
        } else if (!FIsAuthSuccess && !FAuthPhoneNum.isEmpty()
                   && CellDigits(text) == CellDigits(FAuthPhoneNum)) {
            FIsAuthSuccess = true;
            FIsValidCellNum = true;
            FValidLevel = TCellNumberLevel::cnlVerified;
            SetVerifiedSignShown(true);
        }
    }
    UpdateActions();
}

void TFrameSignUp::SetVerifiedSignShown(bool AShown)
{
    panelMobileAuthenticationResult->setVisible(AShown);
}

// Works in two passes: the number is first judged at cnlFormat, as there is no verification yet,
// and the popup opens only if it passes. The level is then raised to cnlVerified for the
// validation after the popup.
void TFrameSignUp::VerifyCellNumber()
{
    if (FVerifying || FIsAuthSuccess)
        return;
    FIsAuthSuccess = false;
    FIsValidCellNum = false;
    FValidLevel = TCellNumberLevel::cnlFormat;
    FIsValidCellNum = ValidateCellNum();
    if (!FIsValidCellNum)
        return;
    FValidLevel = TCellNumberLevel::cnlVerified;
    FVerifying = true;
    UpdateActions();
    const QString number = edtCellNum->Text();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Execute returns when the popup has been closed, and the page may be gone by then. The token
    // is therefore tested before any member is used, FVerifying included.
    const bool verified = TFrmAuthVerification::Execute(OwnerForm(), true, number, false);
    if (!alive.IsAlive())
        return;
    FVerifying = false;
    if (verified) {
        FIsAuthSuccess = true;
        // The number as it was when the popup opened and the ID of its verification are stored as
        // a pair. The handler is shared, so reading the ID later, at registration, could yield
        // that of another verification.
        FAuthPhoneNum = number;
        FAuthVerificationId = AuthVerificationHandler()->identityVerificationId();
    }
    // Must follow the change of FIsAuthSuccess, which the rule reads: it settles whether the box
    // shows an error after the popup.
    edtCellNum->Validate();
    SetVerifiedSignShown(FIsAuthSuccess);
    UpdateActions();
}

// Gathers the present state into one value and leaves the decision to CanSignUp. The marketing
// consent is not passed on, because it is optional and must not hold up a registration.
bool TFrameSignUp::SignUpEnabled() const
{
    SignInRules::TSignUpState state;
    state.CheckedDuplicated = FCheckedDuplicated;
    state.IsExistLoginId = FIsExistLoginId;
    state.IsAuthSuccess = FIsAuthSuccess;
    state.LoginId = edtLoginId->Text();
    state.Password = edtPassword->Text();
    state.ConfirmPassword = edtConfirmPassword->Text();
    state.CellNumber = edtCellNum->Text();
    state.AgreeTerms = chkAgreeTerms->Checked();
    state.AgreePrivacyPolicy = chkAgreePrivacyPolicy->Checked();
    state.Updating = FUpdating;
    return SignInRules::CanSignUp(state);
}

void TFrameSignUp::UpdateActions()
{
    btnSignIn->setEnabled(SignUpEnabled());
    // A verified number needs no second request. The button comes back once CellNumChanged drops
    // the verification because of another number.
    edtCellNum->InnerButton()->setEnabled(!FIsAuthSuccess && !FVerifying);
    for (TFendixLinkLabel *link :
         {linkShowTerms, linkShowPrivacyPolicy, linkShowMarketing, linkShowAgreeAdvertisement})
        link->setEnabled(!FLoading);
}

void TFrameSignUp::SignUp()
{
    if (!SignUpEnabled())
        return;
    // The level is cnlNone for this one pass, since SignUpEnabled has already been given the
    // verification state. At cnlFormat, ValidateCellNum would hide the verified sign. Both ways
    // out set the level back to cnlVerified.
    FValidLevel = TCellNumberLevel::cnlNone;
    // Each result goes into its own variable so that all four boxes are validated and show their
    // errors. Calls joined with || would stop at the first invalid box.
    const bool loginIdValid = ValidateLoginId();
    const bool passwordValid = edtPassword->Validate();
    const bool confirmValid = edtConfirmPassword->Validate();
    const bool cellNumValid = ValidateCellNum();
    if (!loginIdValid || !passwordValid || !confirmValid || !cellNumValid
        || !chkAgreeTerms->Checked() || !chkAgreePrivacyPolicy->Checked()) {
        FValidLevel = TCellNumberLevel::cnlVerified;
        UpdateActions();
        return;
    }
    FValidLevel = TCellNumberLevel::cnlVerified;
    Register();
}

void TFrameSignUp::Register()
{
    TUser *user = CurrentUser();
    const QString loginId = edtLoginId->Text();
    // Registration sends the digest of this; the typed text leaves the user right after.
    user->SetLoginId(loginId);
    user->SetPassword(edtPassword->Text());
    user->SetPhone(edtCellNum->Text());
    // The list belongs to the shared user object and may still hold the entries of a refused
    // attempt, so it is emptied before being filled.
    user->userTermsAgreements().ClearList();
    // The two required consents are passed as true because SignUp has just checked their boxes;
    // the marketing one follows its own box.
    BuildConsentAgreements(true, true, chkAgreeMarketingAndAds->Checked(),
                           user->userTermsAgreements());
    // The digest is made now because the sign-in after the registration needs it, and by then the
    // user's password has been emptied.
    const QString hash = EncryptionUtil().GetSha256Hash(edtPassword->Text(), TTextEncoding::teAnsi);
    FUpdating = true;
    UpdateActions();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // The verification of the number in the box, not the newest one started.
    user->RegisterUserAsync(
        FAuthVerificationId,
        [this, alive, loginId, hash](TObject *) {
            // This comes before the lifetime test on purpose: the typed password has to leave the
            // shared user even when the page no longer exists.
            CurrentUser()->SetPassword(QString());
            if (!alive.IsAlive())
                return;
            FSettings.SetAccountCreated(true);
            FSettings.SaveSettingFile();
            // FUpdating stays true from the registration through this sign-in, so the button and
            // the way back remain blocked until the second answer is in.
            SignInAfterRegistration(loginId, hash);
        },
        [this, alive](TObject *, int, const TGqlErrors &AErrors, const QString &) {
            CurrentUser()->SetPassword(QString());
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            if (AErrors.HasCode(kConflictCode)) {
                // SignUp has started a new duplicate check through ValidateLoginId, and its answer
                // may still be on the way. Raising the counter makes that answer stale; otherwise
                // it could declare the ID free again after this refusal.
                ++FLoginIdWords;
                FIsExistLoginId = true;
                edtLoginId->Validate();
            } else {
                // Any other failure keeps the entries and the verification, so the user can press
                // the button again without retyping.
                ShowSignInToast(OwnerForm(), TSignInToastKind::stkWarning,
                                LocaleText(QStringLiteral("errors.account.FailSignUp")));
            }
            UpdateActions();
        });
}

void TFrameSignUp::SignInAfterRegistration(const QString &ALoginId, const QString &APasswordHash)
{
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    CurrentUser()->LogInAsync(
        ALoginId, APasswordHash,
        [this, alive](TObject *) {
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            UpdateActions();
            if (TFrmPageWizard *wizard = OwnerForm())
                wizard->MovePage(PageIndex(), PageIndex() + 1, false);
            // The account exists now, so there is no way back to this form from the next page.
            SetBackButtonShown(false);
        },
        [this, alive, ALoginId](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            FUpdating = false;
            // The account exists although the sign-in failed, so signing up again would be wrong.
            // The ID is stored as the remembered one, which fills the box of a login frame made
            // from these settings, and the wizard ends with a result of its own.
            FSettings.SetUserId(ALoginId);
            FSettings.SetSaveUserId(true);
            FSettings.SaveSettingFile();
            EndWizard(mrWizardAccountCreated);
        });
}
