/*
 * Shows the signed-in user's optional consents as one toggle and two boxes, confirms changes
 * through small popups and sends the differences to the server. A click handler first brings the
 * controls to the state the user settled on, then calls Save(), which takes the wanted state from
 * the controls and compares it with the user record. While a read or an update runs, FBusy blocks
 * further clicks; its answer frees the controls and sets them from the user record again. The
 * popups share a base that turns a table of texts into lines and two buttons, and they answer with
 * a modal result.
 */
#include "UFrameSettingsAgreements.h"

#include "UConvertUtils.h"
#include "UDataAccess.Endpoints.h"
#include "UEnvironments.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixLinkLabels.h"
#include "UFendixPopupParts.h"
#include "UFendixToggleSwitches.h"
#include "UFrmToastMessage.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UUsers.h"
#include "UWebAddresses.h"

#include <QUrl>

#include <algorithm>

namespace {

// Design sizes of the tab.
constexpr int kAgreementsSectionHeight = 32;
// Shared by the advertising description and the date line under the boxes, so a change here moves
// everything below both.
constexpr int kAgreementsDateHeight = 20;
constexpr int kAgreementsBoxHeight = 28;
// The second box starts 240 + 16 = 256 design pixels to the right of the first, so a larger value
// here moves it as well as widening both.
constexpr int kAgreementsBoxWidth = 240;
// The link text is 22 high and centred in this height: at a scale of 1, (48 - 22) / 2 = 13 above
// it.
constexpr int kAgreementsLinkHeight = 48;

// Design sizes of the consent popups.
constexpr int kConsentWidth = 440;
// Wide enough for "광고성 정보 수신 함께 동의" on one line.
constexpr int kConsentWideWidth = 520;
// One text line of a consent popup. It decides the content height, the top of each line and, by
// division, the number in the line's object name.
constexpr int kConsentLineHeight = 22;

// Handed to ConsentChanges() together with AdvertisementText() and the wanted state; both are
// looked up at each save.
QString MarketingText()
{
    return LocaleText(QStringLiteral("text.Settings.settingsAgreements.subtitleAgreeMarketing"));
}

QString AdvertisementText()
{
    return LocaleText(
        QStringLiteral("text.Settings.settingsAgreements.subtitleAgreeAdvertisement"));
}

// "agreed on …" or "withdrawn on …" with the day of ACheckedAt (none at 0).
QString DateLine(bool AAgreed, TDateTime ACheckedAt)
{
    // A day of 0 stands for none: converting it would print a real calendar day, so the
    // placeholder gets an empty text instead. The format writes month and day without a leading
    // zero.
    const QString day =
        ACheckedAt != 0 ? DateTimeToQDateTime(ACheckedAt).toString(QStringLiteral("yyyy년 M월 d일"))
                        : QString();
    return FormatLocaleTexts(
        LocaleText(AAgreed ? QStringLiteral("text.Settings.settingsAgreements.descAgreedAt")
                           : QStringLiteral("text.Settings.settingsAgreements.descDisagreedAt")),
        {day});
}

} // namespace

// ---- The tab ----------------------------------------------------------------------------------

TFrameSettingsAgreements::TFrameSettingsAgreements(QWidget *AParent) : TFrameSettingsTab(AParent)
{
    setObjectName(QStringLiteral("FrameSettingsAgreements"));
    using namespace SettingsParts;
    lblTitleAgreements =
        SectionTitle(this, "lblTitleAgreements",
                     "text.Settings.settingsAgreements.titleOptionalAgreements", "선택 약관 동의");
    // No description is given, because the line's description label is taken over below for the
    // day of the last answer, which ShowAgreements() fills in.
    lineAgreeMarketing = new TSettingLine(this, "lineAgreeMarketing",
                                          "text.Settings.settingsAgreements.titleAgreeMarketing",
                                          "마케팅 활용 동의", nullptr, nullptr);
    lblDescAgreeMarketing = lineAgreeMarketing->Desc();
    lblDescAgreeMarketing->setObjectName(QStringLiteral("lblDescAgreeMarketing"));
    toggleAgreeMarketing = Toggle(this, "toggleAgreeMarketing");
    lineAgreeMarketing->SetControl(toggleAgreeMarketing, kToggleWidth, kToggleHeight);
    lineAgreeMarketing->SetRuleVisible(false);

    lblTitleAdvertisement = RowLabel(this, "lblTitleAdvertisement", "labels-body2-medium-black");
    lblTitleAdvertisement->SetTextLocaleId(
        QStringLiteral("text.Settings.settingsAgreements.titleAgreeAdvertisement"));
    lblTitleAdvertisement->SetText(QStringLiteral("광고성 정보 수신 동의"));
    lblDescAdvertisement = RowLabel(this, "lblDescAdvertisement", "labels-captions-regular-grey");
    lblDescAdvertisement->SetTextLocaleId(
        QStringLiteral("text.Settings.settingsAgreements.descAgreeAdvertisement"));
    lblDescAdvertisement->SetText(QStringLiteral("혜택과 이벤트 소식을 받을 방법을 골라주세요."));
    chkAgreeSendTextMessages = SettingsParts::CheckBox(
        this, "chkAgreeSendTextMessages", "text.Settings.settingsAgreements.checkAgreeTextMessages",
        "SMS, MMS (알림톡 포함)");
    chkAgreePushNotification = SettingsParts::CheckBox(
        this, "chkAgreePushNotification",
        "text.Settings.settingsAgreements.checkAgreePushNotifications", "푸시 알림");
    lblDescAgreedAdvertisement =
        RowLabel(this, "lblDescAgreedAdvertisement", "labels-captions-regular-grey");

    panelShowTerms = new TFendixPanel(this);
    panelShowTerms->setObjectName(QStringLiteral("panelShowTerms"));
    panelShowTerms->SetStyleId(QStringLiteral("panels-rounded-grey"));
    panelShowTerms->setCursor(Qt::PointingHandCursor);
    lblShowTerms = new TFendixLinkLabel(panelShowTerms);
    lblShowTerms->setObjectName(QStringLiteral("lblShowTerms"));
    lblShowTerms->SetStyleId(QStringLiteral("labels-captions-medium-primary-underline"));
    lblShowTerms->SetTextLocaleId(QStringLiteral("text.Settings.settingsAgreements.showTerms"));
    lblShowTerms->SetText(QStringLiteral("약관 및 정책 상세보기"));

    connect(toggleAgreeMarketing, &TFendixControl::Clicked, this,
            &TFrameSettingsAgreements::MarketingClicked);
    // The box is captured by value, so the one handler knows which channel was clicked and can put
    // back just that box.
    for (TFendixCheckBox *box : {chkAgreeSendTextMessages, chkAgreePushNotification})
        connect(box, &TFendixControl::Clicked, this, [this, box] { AdvertisementClicked(box); });
    // The label lies on the panel and covers only part of it, so both are connected to the same
    // handler.
    connect(panelShowTerms, &TFendixControl::Clicked, this, &TFrameSettingsAgreements::ShowTerms);
    connect(lblShowTerms, &TFendixControl::Clicked, this, &TFrameSettingsAgreements::ShowTerms);
}

// Stacks the rows from the top by moving y on after each one and returns the height the tab needs,
// with the top margin repeated at the bottom. At a scale of 1 that is 2 * kTabTop +
// TSettingLine::kHeight + 218: 32 for the section title, then 8 + 26 + 28 + 32 + 44 + 48 = 186 for
// everything below the marketing line. A new row must move y too, or the rows after it overlap.
int TFrameSettingsAgreements::LayOut()
{
    using namespace SettingsParts;
    const int left = Px(kTabSide);
    // A tab narrower than its two margins gives 0 here instead of a negative width.
    const int width = std::max(0, this->width() - 2 * left);
    int y = Px(kTabTop);
    lblTitleAgreements->setGeometry(left, y, width, Px(kAgreementsSectionHeight));
    y += Px(kAgreementsSectionHeight);
    lineAgreeMarketing->setGeometry(left, y, width, Px(TSettingLine::kHeight));
    y += Px(TSettingLine::kHeight) + Px(8);
    lblTitleAdvertisement->setGeometry(left, y, width, Px(24));
    y += Px(26);
    lblDescAdvertisement->setGeometry(left, y, width, Px(kAgreementsDateHeight));
    y += Px(kAgreementsDateHeight) + Px(8);
    chkAgreeSendTextMessages->setGeometry(left, y, Px(kAgreementsBoxWidth),
                                          Px(kAgreementsBoxHeight));
    chkAgreePushNotification->setGeometry(left + Px(kAgreementsBoxWidth + 16), y,
                                          Px(kAgreementsBoxWidth), Px(kAgreementsBoxHeight));
    y += Px(kAgreementsBoxHeight) + Px(4);
    lblDescAgreedAdvertisement->setGeometry(left, y, width, Px(kAgreementsDateHeight));
    y += Px(kAgreementsDateHeight) + Px(24);
    panelShowTerms->setGeometry(left, y, width, Px(kAgreementsLinkHeight));
    // These coordinates are relative to panelShowTerms, the label's parent, so left and y play no
    // part; 16 at each side leaves width - 32.
    lblShowTerms->setGeometry(Px(16), (Px(kAgreementsLinkHeight) - Px(22)) / 2,
                              std::max(0, width - Px(32)), Px(22));
    y += Px(kAgreementsLinkHeight);
    return y + Px(kTabTop);
}

// Empties the dates and boxes first, so nothing of an earlier showing stays on screen while the
// read runs. The toggle is not cleared here; ShowAgreements() sets it when the answer comes.
void TFrameSettingsAgreements::RefreshSettings(bool AApplyChanges)
{
    if (AApplyChanges)
        Initialize();
    lblDescAgreeMarketing->SetText(QString());
    lblDescAgreedAdvertisement->SetText(QString());
    chkAgreeSendTextMessages->SetChecked(false);
    chkAgreePushNotification->SetChecked(false);
    TUser *user = CurrentUser();
    if (user == nullptr || user->GetAccessToken().isEmpty()) {
        ShowAgreements(AApplyChanges);
        return;
    }
    SetBusy(true);
    // The answer can arrive after the tab is gone, so the token is taken now and asked before any
    // member is touched.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // A failed read shows what the user record holds.
    const auto show = [this, alive, AApplyChanges] {
        if (!alive.IsAlive())
            return;
        SetBusy(false);
        ShowAgreements(AApplyChanges);
    };
    // Both outcomes run the same closure, so the controls are enabled again whether or not the
    // read succeeded.
    user->userTermsAgreements().ReadUserTermsAgreements(
        [show](TObject *) { show(); },
        [show](TObject *, int, const TGqlErrors &, const QString &) { show(); });
}

// Sets the toggle, both boxes and both date lines from the user record, overwriting whatever the
// controls showed. That makes it the way back after a failed update as well as the normal display
// after a read or a save. It sends nothing itself.
void TFrameSettingsAgreements::ShowAgreements(bool AApplyChanges)
{
    if (AApplyChanges)
        Initialize();
    const TUserTermsAgreements &agreements = CurrentUser()->userTermsAgreements();
    const TOptionalConsents consents = OptionalConsentsOf(agreements);
    const TUserTermsAgreement *marketing =
        agreements.GetAgreement(TTermsAndPolicyType::tptMarketing);
    toggleAgreeMarketing->SetChecked(consents.Marketing);
    const TDateTime checkedAt = marketing != nullptr ? marketing->GetCheckedAt() : 0;
    // On the toggle, a consent never answered and one withdrawn look the same. This line tells
    // them apart: it is empty without a marketing record and carries the agreed or withdrawn text
    // with one.
    lblDescAgreeMarketing->SetText(marketing != nullptr ? DateLine(consents.Marketing, checkedAt)
                                                        : QString());
    // A channel counts as answered once a record of it exists, agreed or not. A refused SMS record
    // without a push record gives channels true and advertised false, so the line reads as
    // withdrawn; with neither record it stays empty.
    const bool channels =
        agreements.GetAdvertisement(TTermsAndPolicyResponseMethod::tprmSms) != nullptr
        || agreements.GetAdvertisement(TTermsAndPolicyResponseMethod::tprmPush) != nullptr;
    // One agreed channel is enough: with SMS agreed and push refused, only the SMS box is ticked,
    // yet the line below reads as agreed.
    const bool advertised = consents.AdvertisementSms || consents.AdvertisementPush;
    chkAgreeSendTextMessages->SetChecked(advertised && consents.AdvertisementSms);
    chkAgreePushNotification->SetChecked(advertised && consents.AdvertisementPush);
    // The advertising line carries marketing's day, as the server keeps no day of its own for it.
    lblDescAgreedAdvertisement->SetText(channels ? DateLine(advertised, checkedAt) : QString());
}

// Keeps the flag and the enabled state of the controls in step. Whoever turns it on must turn it
// off in both the success and the failure callback, or the three controls stay disabled and their
// handlers keep returning early.
void TFrameSettingsAgreements::SetBusy(bool ABusy)
{
    FBusy = ABusy;
    // The element type is spelled out because the pointers are of two different classes, from
    // which a plain braced list could not deduce one.
    for (QWidget *control : std::initializer_list<QWidget *>{
             toggleAgreeMarketing, chkAgreeSendTextMessages, chkAgreePushNotification})
        control->setEnabled(!ABusy);
}

// Runs after the toggle has flipped, so Checked() is the state the user asks for. Switching on
// needs no confirmation, but may first offer advertising; switching off is settled by the popup's
// answer. The boxes are adjusted before Save(), so marketing and advertising travel in one update.
void TFrameSettingsAgreements::MarketingClicked()
{
    if (FBusy)
        return;
    FEdited = true;
    if (toggleAgreeMarketing->Checked()) {
        // The user record decides here, not the boxes: the offer appears only when neither channel
        // is held as agreed. Accepting it makes the wanted state {true, true, true}; declining
        // leaves the boxes as they are and still saves marketing.
        const TOptionalConsents server = OptionalConsentsOf(CurrentUser()->userTermsAgreements());
        if (!server.AdvertisementSms && !server.AdvertisementPush
            && TFrmRecommendAgreeAdvertisementConsent::Execute(this) == ModalResults::mrOk) {
            chkAgreeSendTextMessages->SetChecked(true);
            chkAgreePushNotification->SetChecked(true);
        }
        Save();
        return;
    }
    switch (TFrmConfirmDisagreeMarketingConsent::Execute(this)) {
    case ModalResults::mrOk: // kept: nothing changes
        toggleAgreeMarketing->SetChecked(true);
        Save();
        break;
    case ModalResults::mrCancel: // withdrawn, advertising with it
        // Advertising does not outlive marketing: the wanted state becomes {false, false, false}
        // before it is compared and sent.
        chkAgreeSendTextMessages->SetChecked(false);
        chkAgreePushNotification->SetChecked(false);
        Save();
        break;
    default: // closed: as it was, nothing sent
        toggleAgreeMarketing->SetChecked(true);
        break;
    }
}

// Runs after ABox has flipped. Unticking asks whether to withdraw that one channel and leaves
// marketing and the other box alone. Ticking needs marketing as well, so it asks for that when the
// toggle is off. Together with MarketingClicked() this keeps a user's clicks from asking for
// advertising without marketing.
void TFrameSettingsAgreements::AdvertisementClicked(TFendixCheckBox *ABox)
{
    if (FBusy)
        return;
    FEdited = true;
    if (!ABox->Checked()) {
        // In this popup mrCancel is the withdraw button, not a dismissal. Keeping (mrOk) and the
        // close cross (mrAbort) both fall through to ticking the box again, with nothing sent.
        if (TFrmConfirmDisagreeAdvertisementConsent::Execute(this) == ModalResults::mrCancel) {
            Save();
            return;
        }
        ABox->SetChecked(true);
        return;
    }
    // Agreeing switches marketing on too, so a first tick on SMS gives {true, true, false}.
    // Declining unticks the box, and the Save() below then works from the toggle and boxes as they
    // stood before the click.
    if (!toggleAgreeMarketing->Checked()) {
        if (TFrmConfirmAgreeAdvertisementConsent::Execute(this) == ModalResults::mrOk)
            toggleAgreeMarketing->SetChecked(true);
        else
            ABox->SetChecked(false);
    }
    Save();
}

// Builds the wanted state from the three controls, in the order marketing, SMS, push, and sends
// only what ConsentChanges() finds different from the user record. Callers must therefore have the
// controls in their final state. The controls stay disabled until one of the callbacks runs.
void TFrameSettingsAgreements::Save()
{
    TUser *user = CurrentUser();
    const TOptionalConsents wanted{toggleAgreeMarketing->Checked(),
                                   chkAgreeSendTextMessages->Checked(),
                                   chkAgreePushNotification->Checked()};
    const TConsentChanges changes =
        ConsentChanges(user->userTermsAgreements(), wanted, MarketingText(), AdvertisementText());
    // An answer that left everything as it was ends here, without a request and without a toast.
    if (!changes.Any())
        return;
    TUserTermsAgreements sent;
    BuildConsentChanges(changes, sent);
    SetBusy(true);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    // Copied out because changes is a local that is gone by the time the answer arrives.
    const QString agreedText = changes.AgreedText;
    user->UpdateUserAgreementsAsync(
        sent,
        [this, alive, agreedText](TObject *) {
            if (alive.IsAlive())
                Saved(agreedText);
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            SetBusy(false);
            SettingsParts::ToastKey("text.Users.Accounts.errorChangeAgreeTermsFailed",
                                    TToastType::totWarning);
            // The controls go back to what the server holds.
            ShowAgreements(false);
        });
}

// Follows an accepted update. The reminder is stored from the user record under the user's login
// ID before the display is renewed, and the toast appears only when the change carried a text of
// what was agreed to.
void TFrameSettingsAgreements::Saved(const QString &AAgreedText)
{
    SetBusy(false);
    TUser *user = CurrentUser();
    SaveAdvertisementConsentReminder(user->GetLoginId(), user->userTermsAgreements());
    if (!AAgreedText.isEmpty())
        SettingsParts::Toast(AgreedTermsToastText(AAgreedText, KitHost().Now()),
                             TToastType::totInfo);
    ShowAgreements(false);
}

// Plain concatenation: no slash is put between the two parts, so one of the values has to bring
// it.
QString TFrameSettingsAgreements::TermsPageAddress()
{
    return ServerEndpoint(QStringLiteral("host-cloudfront"))
           + Environment().GetValue(QStringLiteral("path-terms-page"));
}

void TFrameSettingsAgreements::ShowTerms()
{
    const QString address = TermsPageAddress();
    // The terms page is the maker's: only over https, and only in the browser.
    const QUrl url(address, QUrl::StrictMode);
    // The order of the tests matters: OpenWebAddress() is reached only by a valid address with the
    // https scheme, which QUrl gives in lower case. An empty or malformed address, another scheme
    // or a failed opening all end in the warning and the toast below.
    const bool opened =
        url.isValid() && url.scheme() == QLatin1String("https") && OpenWebAddress(address);
    if (opened)
        return;
    LoggerHandler().Warn(QStringLiteral("TERMS_PAGE_NOT_OPENED"),
                         QStringLiteral("the terms page was not opened: ")
                             + WebAddressForLog(address));
    SettingsParts::ToastKey("text.Settings.settingsAgreements.errorShowTerms",
                            TToastType::totWarning);
}

// ---- The consent popups -----------------------------------------------------------------------

TAgreementConsentPopup::TAgreementConsentPopup(const TCreateArgs &AArgs, const TTexts &ATexts)
    : TSettingsPopup(AArgs, ATexts.Name, ATexts.Width,
                     static_cast<int>(std::count_if(ATexts.LineKeys.begin(), ATexts.LineKeys.end(),
                                                    [](const char *AKey) { return AKey; }))
                         * kConsentLineHeight,
                     ATexts.TitleKey, ATexts.TitleDesign, true, ATexts.CloseResult)
{
    // The content height passed to the base counts the keys that are not null, and this loop skips
    // the same ones, so both must agree. Two keys give 44 design pixels, tops of 0 and 22, and the
    // names lblDesc1 and lblDesc2; three give 66.
    int top = 0;
    for (const char *key : ATexts.LineKeys) {
        if (key == nullptr)
            continue;
        TFendixLabel *line =
            AddPopupLabel(panelContent, "lblDesc", QStringLiteral("labels-captions-regular-black"),
                          QLatin1String(key), QRect(0, top, ContentWidth(), kConsentLineHeight),
                          TAlignment::taLeftJustify, false);
        line->setObjectName(QStringLiteral("lblDesc%1").arg(top / kConsentLineHeight + 1));
        top += kConsentLineHeight;
    }
    // The order of the two calls matters, since FirstButton() and SecondButton() pick by index 0
    // and 1. The first button ends with mrOk and the second with mrCancel in every one of these
    // popups, whatever their captions say.
    TFendixButton *first = AddButton("btnFirst", ATexts.FirstKey, ATexts.FirstDesign, true);
    TFendixButton *second = AddButton("btnSecond", ATexts.SecondKey, ATexts.SecondDesign, false);
    connect(first, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrOk); });
    connect(second, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrCancel); });
}

// Here mrOk means that the consent is kept and mrCancel that it is withdrawn. The cross gives
// mrAbort, so that closing the popup is not taken for a withdrawal.
TFrmConfirmDisagreeMarketingConsent::TFrmConfirmDisagreeMarketingConsent(const TCreateArgs &AArgs)
    : TAgreementConsentPopup(AArgs,
                             {"FrmConfirmDisagreeMarketingConsent",
                              kConsentWidth,
                              "text.Settings.settingsAgreements.subtitleAgreeMarketing",
                              "약관 동의 철회",
                              {"text.Settings.settingsAgreements.descDisagreeMarketing01",
                               "text.Settings.settingsAgreements.descDisagreeMarketing02", nullptr},
                              "text.Settings.settingsAgreements.buttonKeepAgreement",
                              "동의 유지",
                              "text.Settings.settingsAgreements.buttonWithdrawAgreement",
                              "동의 철회",
                              ModalResults::mrAbort})
{
}

// The first button's key is null because its caption is put together in the body, which runs once
// the base has created the button. Closing counts as declining, so the cross shares mrCancel with
// the second button.
TFrmRecommendAgreeAdvertisementConsent::TFrmRecommendAgreeAdvertisementConsent(
    const TCreateArgs &AArgs)
    : TAgreementConsentPopup(AArgs,
                             {"FrmRecommendAgreeAdvertisementConsent",
                              kConsentWideWidth,
                              "text.Settings.settingsAgreements.titleAgreeAdvertisementConsent",
                              "광고성 정보 수신 동의",
                              {"text.Settings.settingsAgreements.descAgreeAdvertisementConsent01",
                               "text.Settings.settingsAgreements.descAgreeAdvertisementConsent02",
                               "text.Settings.settingsAgreements.descAgreeAdvertisementConsent03"},
                              nullptr,
                              "광고성 정보 수신 함께 동의",
                              "text.Settings.settingsAgreements.buttonNoThanks",
                              "괜찮습니다",
                              ModalResults::mrCancel})
{
    // The first button's caption is two texts of the locale table, on one line: the kit's
    // buttons draw a single line.
    FirstButton()->SetText(
        LocaleText(QStringLiteral(
            "text.Settings.settingsAgreements.buttonAgreeAlsoAdvertisementConsent01"))
        + QLatin1Char(' ')
        + LocaleText(QStringLiteral(
            "text.Settings.settingsAgreements.buttonAgreeAlsoAdvertisementConsent02")));
}

// Answers as the marketing withdrawal does: mrOk keeps, mrCancel withdraws, and mrAbort from the
// cross lets AdvertisementClicked() restore the box without sending anything.
TFrmConfirmDisagreeAdvertisementConsent::TFrmConfirmDisagreeAdvertisementConsent(
    const TCreateArgs &AArgs)
    : TAgreementConsentPopup(
        AArgs, {"FrmConfirmDisagreeAdvertisementConsent",
                kConsentWidth,
                "text.Settings.settingsAgreements.subtitleAgreeAdvertisement",
                "광고성 정보 수신",
                {"text.Settings.settingsAgreements.descDisagreeAdvertisement01",
                 "text.Settings.settingsAgreements.descDisagreeAdvertisement02", nullptr},
                "text.Settings.settingsAgreements.buttonKeepAgreement",
                "동의 유지",
                "text.Settings.settingsAgreements.buttonWithdrawAgreement",
                "동의 철회",
                ModalResults::mrAbort})
{
}

// mrOk agrees to marketing along with the ticked channel. The cross and the cancel button both
// give mrCancel, so either one unticks the box.
TFrmConfirmAgreeAdvertisementConsent::TFrmConfirmAgreeAdvertisementConsent(const TCreateArgs &AArgs)
    : TAgreementConsentPopup(
        AArgs, {"FrmConfirmAgreeAdvertisementConsent",
                kConsentWidth,
                "text.Settings.settingsAgreements.subtitleAgreeAdvertisement",
                "광고성 정보 수신",
                {"text.Settings.settingsAgreements.descAgreeAdvertisement01",
                 "text.Settings.settingsAgreements.descAgreeAdvertisement02", nullptr},
                "text.Settings.settingsAgreements.buttonAgreeReceive",
                "수신 동의",
                "text.Commons.Cancel",
                "취소",
                ModalResults::mrCancel})
{
}
