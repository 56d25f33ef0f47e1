/*
 * Lets the user set the alarm switches, the sound volume and the extra low-deposit amount, and
 * writes each change to the application's settings at once. The tab loads its controls from those
 * settings in RefreshSettings(); volume and sound toggles are stored together by SaveSettings(),
 * while the delivery switch and the deposit popup store their own values. The volume bar only
 * draws and reports where it was pressed, and the tab holds the volume. In the popup, FFilling
 * marks texts set by code, so that only the user's own edits reach the validation.
 */
#include "UFrameSettingsAlarm.h"

#include "UAlarmSettingRules.h"
#include "UAppSettings.h"
#include "UEventSounds.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixLabels.h"
#include "UFendixPopupParts.h"
#include "UFendixScaling.h"
#include "UFendixToggleSwitches.h"
#include "ULocaleFormats.h"
#include "ULocales.h"

#include <QMouseEvent>

#include <algorithm>

namespace {

using namespace AlarmSettings;

// Design sizes of the tab.
constexpr int kAlarmSectionHeight = 32;
// Room between the deposit line and the title of the sound list, given with that line's entry in
// the column.
constexpr int kAlarmSectionGap = 24;
constexpr int kVolumeButton = 36;
constexpr int kVolumeBarHeight = 12;
constexpr int kVolumeGap = 8;
// The bar holds four segments of 39.5 design pixels.
constexpr int kVolumeBarWidth = 158;
// Two buttons, two gaps and the bar: 2 * 36 + 2 * 8 + 158 = 246. LayOut() places the parts by the
// same constants, so a change to one of them must keep both in agreement.
constexpr int kVolumeControlWidth = 2 * kVolumeButton + 2 * kVolumeGap + kVolumeBarWidth;

// Design sizes of the deposit popup.
constexpr int kDepositWidth = 440;
constexpr int kDepositEditTop = 0;
constexpr int kDepositEditHeight = 52; // as the other windows' boxes with their title inside
constexpr int kDepositErrorHeight = 20;
constexpr int kDepositCheckHeight = 24;
// 52 + 20 + 24 + 28 = 124. The error's height is always reserved, so the grey panel stays in place
// while the check box moves: its lowest position is 80 to 104, still 20 above the panel.
constexpr int kDepositInfoTop = kDepositEditHeight + kDepositErrorHeight + kDepositCheckHeight + 28;
constexpr int kDepositInfoHeight = 96;
// 124 + 96 = 220 design pixels, the content height the popup is opened with.
constexpr int kDepositContent = kDepositInfoTop + kDepositInfoHeight;

// The amount as the edit shows it at rest; while the edit has the focus, eventFilter() reduces it
// to digits.
QString PriceText(std::int64_t AAmount)
{
    return AmountText(QStringLiteral("text.Settings.settingsAlarm.Price"), {AAmount});
}

// Keeps the ASCII digits 0 to 9 and drops everything else, including signs, separators, units and
// the digits of other scripts: "10,000 원" becomes "10000" and "-5" becomes "5". A text without
// digits gives an empty string.
QString DigitsOnly(const QString &AText)
{
    QString digits;
    for (const QChar c : AText)
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    return digits;
}

} // namespace

// ---- The volume bar ---------------------------------------------------------------------------

TFrameVolumeBar::TFrameVolumeBar(QWidget *AParent) : TFendixPanel(AParent)
{
    setObjectName(QStringLiteral("panelBackStatus"));
    SetStyleId(QStringLiteral("panels-rounded-light-grey"));
    setCursor(Qt::PointingHandCursor);
    for (int i = 0; i < kVolumeSegments; ++i) {
        auto *segment = new TFendixPanel(this);
        segment->setObjectName(QStringLiteral("panelStatusItem%1").arg(i + 1));
        segment->SetStyleId(QStringLiteral("panels-volume-segment"));
        // The bar takes the presses on its segments: where they land sets the volume.
        segment->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Nothing is lit until ShowVolume() is called with the stored volume.
        segment->hide();
        FSegments[static_cast<std::size_t>(i)] = segment;
    }
}

// Lights the bar from the left: with lit at 2, segments 0 and 1 show and the rest hide. The bar
// keeps no volume of its own, so it has to be called after each change.
void TFrameVolumeBar::ShowVolume(int AVolume)
{
    const int lit = LitSegments(AVolume);
    for (int i = 0; i < kVolumeSegments; ++i)
        FSegments[static_cast<std::size_t>(i)]->setVisible(i < lit);
}

// Reports the distance from the bar's left edge in pixels of the widget, not design pixels, and
// leaves the volume unchanged. The tab turns the distance into a volume and calls ShowVolume() in
// return.
void TFrameVolumeBar::mousePressEvent(QMouseEvent *AEvent)
{
    TFendixPanel::mousePressEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton)
        emit PressedAt(qRound(AEvent->position().x()));
}

void TFrameVolumeBar::resizeEvent(QResizeEvent *AEvent)
{
    TFendixPanel::resizeEvent(AEvent);
    // Segment i spans from i to i + 1 quarters of the bar, a pixel of room between them.
    for (int i = 0; i < kVolumeSegments; ++i) {
        // Both edges come from the full width, so rounding does not add up and the last segment
        // ends at the bar's edge. At a width of 158 with four segments the edges are 0, 39, 79,
        // 118 and 158. Segment 1 then starts at 40, after its pixel of room, and is 79 - 39 - 1 =
        // 39 wide.
        const int left = width() * i / kVolumeSegments;
        const int right = width() * (i + 1) / kVolumeSegments;
        FSegments[static_cast<std::size_t>(i)]->setGeometry(
            left + (i > 0 ? 1 : 0), 0, std::max(0, right - left - (i > 0 ? 1 : 0)), height());
    }
}

// ---- The tab ----------------------------------------------------------------------------------

TFrameSettingsAlarm::TFrameSettingsAlarm(QWidget *AParent) : TFrameSettingsTab(AParent)
{
    setObjectName(QStringLiteral("FrameSettingsAlarm"));
    using namespace SettingsParts;
    lblTitlePopup =
        SectionTitle(this, "lblTitlePopup", "text.Settings.settingsAlarm.titleAlarm", "알림");
    lineOrderDeliveryAlarm = new TSettingLine(
        this, "lineOrderDeliveryAlarm", "text.Settings.settingsAlarm.titleEnableOrderDeliveryAlarm",
        "하단 주문 및 배달 알림", "text.Settings.settingsAlarm.descEnableOrderDeliveryAlarm",
        "주문과 배달의 진행 상황을 화면 아래에 띄워 알려드립니다.");
    toggleEnableOrderDeliveryAlarm = Toggle(this, "toggleEnableOrderDeliveryAlarm");
    lineOrderDeliveryAlarm->SetControl(toggleEnableOrderDeliveryAlarm, kToggleWidth, kToggleHeight);

    lineVolume = new TSettingLine(this, "lineVolume", "text.Settings.settingsAlarm.titleVolume",
                                  "알림음 크기", "text.Settings.settingsAlarm.descVolume",
                                  "바꾸면 바뀐 크기로 들려드립니다.");
    // Both buttons and the bar are children of this panel, so LayOut() places them from the
    // panel's corner and not the tab's.
    auto *volume = new TFendixPanel(this);
    volume->setObjectName(QStringLiteral("panelVolume"));
    volume->SetStyleId(QStringLiteral("panels-background"));
    btnMinStatusVolume = LineButton(volume, "btnMinStatusVolume", nullptr, "−");
    btnAddStatusVolume = LineButton(volume, "btnAddStatusVolume", nullptr, "+");
    panelBackStatus = new TFrameVolumeBar(volume);
    lineVolume->SetControl(volume, kVolumeControlWidth, kVolumeButton);

    // No description is given here; RefreshSettings() fills the label with the stored additional
    // amount.
    lineInsufficientPrice = new TSettingLine(this, "lineInsufficientPrice",
                                             "text.Settings.settingsAlarm.titleInsufficientDeposit",
                                             "예치금 부족 알림", nullptr, nullptr);
    lblInsufficientPrice = lineInsufficientPrice->Desc();
    lblInsufficientPrice->setObjectName(QStringLiteral("lblInsufficientPrice"));
    btnInsufficientPrice = LineButton(this, "btnInsufficientPrice",
                                      "text.Settings.SettingsGeneral.Setting", "설정하기");
    lineInsufficientPrice->SetControl(btnInsufficientPrice, kLineButtonWidth, kLineButtonHeight);
    lineInsufficientPrice->SetRuleVisible(false);

    lblTitleSounds =
        SectionTitle(this, "lblTitleSounds", "text.Settings.settingsAlarm.titleSounds", "알림음");
    // The column places its rows in the order of these calls, so moving a call moves the row on
    // the tab.
    FColumn.Add(lblTitlePopup, kAlarmSectionHeight);
    FColumn.Add(lineOrderDeliveryAlarm, TSettingLine::kHeight);
    FColumn.Add(lineVolume, TSettingLine::kHeight);
    FColumn.Add(lineInsufficientPrice, TSettingLine::kHeight, kAlarmSectionGap);
    FColumn.Add(lblTitleSounds, kAlarmSectionHeight);
    const auto &toggles = SoundToggles();
    for (int i = 0; i < kSoundToggleCount; ++i) {
        const TSoundToggle &item = toggles[static_cast<std::size_t>(i)];
        // Drops the first six characters, the length of "toggle", and puts "line" in front: an
        // entry named toggleAbc would give its line the name lineAbc. A table name with another
        // beginning would lose part of its own.
        const QByteArray lineName = QByteArray("line") + QByteArray(item.Name).mid(6);
        auto *line = new TSettingLine(this, lineName.constData(), item.TitleKey, item.TitleDesign,
                                      nullptr, nullptr);
        TFendixToggleSwitch *toggle = Toggle(this, item.Name);
        line->SetControl(toggle, kToggleWidth, kToggleHeight);
        // The last line gets no rule, as i + 1 equals the count there.
        line->SetRuleVisible(i + 1 < kSoundToggleCount);
        FSoundToggles[static_cast<std::size_t>(i)] = toggle;
        // The index is captured by value, since the same number finds the toggle in FSoundToggles
        // and its entry in SoundToggles() later.
        connect(toggle, &TFendixControl::Clicked, this, [this, i] { SoundToggled(i); });
        // The sound lines have a title only: a shorter line.
        FColumn.Add(line, TSettingLine::kHeight - 16);
    }

    connect(toggleEnableOrderDeliveryAlarm, &TFendixControl::Clicked, this,
            &TFrameSettingsAlarm::OrderDeliveryAlarmClicked);
    connect(btnMinStatusVolume, &TFendixControl::Clicked, this,
            [this] { SetVolume(VolumeDown(FVolume)); });
    connect(btnAddStatusVolume, &TFendixControl::Clicked, this,
            [this] { SetVolume(VolumeUp(FVolume)); });
    // The press arrives in widget pixels, so the segment's width is worked out at the tab's
    // current scale on every press. With a fixed design width, a scaled tab would turn a press
    // into the wrong volume.
    connect(panelBackStatus, &TFrameVolumeBar::PressedAt, this, [this](int ADistancePx) {
        SetVolume(VolumeAtDistance(ADistancePx, SegmentPx(EffectiveScaleFactor(this))));
    });
    connect(btnInsufficientPrice, &TFendixControl::Clicked, this,
            &TFrameSettingsAlarm::InsufficientPriceClicked);
}

// Lets the column place the rows, then places the parts of the volume control itself, as the
// column knows only whole rows. Returns the height the tab needs, with the top margin repeated
// below the last row.
int TFrameSettingsAlarm::LayOut()
{
    using namespace SettingsParts;
    const int bottom =
        FColumn.Place(*this, Px(kTabTop), Px(kTabSide), std::max(0, width() - 2 * Px(kTabSide)));
    // The volume control keeps its design size at the tab's scale.
    const int button = Px(kVolumeButton);
    // At a scale of 1 the minus button spans 0 to 36, the bar 44 to 202 and the plus button 210 to
    // 246. The bar is centred on the buttons' height: (36 - 12) / 2 = 12 from the top.
    const int gap = Px(kVolumeGap);
    const int bar = Px(kVolumeBarWidth);
    btnMinStatusVolume->setGeometry(0, 0, button, button);
    panelBackStatus->setGeometry(button + gap, (button - Px(kVolumeBarHeight)) / 2, bar,
                                 Px(kVolumeBarHeight));
    btnAddStatusVolume->setGeometry(button + 2 * gap + bar, 0, button, button);
    return bottom + Px(kTabTop);
}

// Loads every control of the tab from the settings and writes nothing back. As each change is
// stored when it is made, calling this again, for instance after the deposit popup, loses none of
// them.
void TFrameSettingsAlarm::RefreshSettings(bool AApplyChanges)
{
    if (AApplyChanges)
        Initialize();
    TDefaultAppSetting &settings = AppSettings().Default();
    toggleEnableOrderDeliveryAlarm->SetChecked(settings.EnableOrderDeliveryAlarm());
    lblInsufficientPrice->SetText(AdditionalAmountLine(settings.AdditionalAlarmAmount()));
    FVolume = settings.SoundEffectVolume();
    const auto &toggles = SoundToggles();
    // Each table entry holds pointers to the settings' member functions for reading and writing,
    // so a sound is tied to its toggle by the index alone.
    for (int i = 0; i < kSoundToggleCount; ++i)
        FSoundToggles[static_cast<std::size_t>(i)]->SetChecked(
            (settings.*toggles[static_cast<std::size_t>(i)].Read)());
    ShowVolume();
}

// Stores the volume and all the sound toggles in one go, whichever of them changed, then writes
// the file. The toggles must therefore have been loaded by RefreshSettings() first. The delivery
// switch and the additional amount are not covered here, as their own handlers store them.
void TFrameSettingsAlarm::SaveSettings()
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetSoundEffectVolume(FVolume);
    const auto &toggles = SoundToggles();
    for (int i = 0; i < kSoundToggleCount; ++i)
        (settings.*toggles[static_cast<std::size_t>(i)].Write)(
            FSoundToggles[static_cast<std::size_t>(i)]->Checked());
    settings.SaveSettingFile();
}

// Besides lighting the bar, this switches off the button that has nowhere to go: minus at 0 and
// plus at kMaxVolume. In between both are enabled.
void TFrameSettingsAlarm::ShowVolume()
{
    panelBackStatus->ShowVolume(FVolume);
    btnMinStatusVolume->setEnabled(FVolume != 0);
    btnAddStatusVolume->setEnabled(FVolume != kMaxVolume);
}

// The common path for both buttons and a press on the bar. FVolume is set first because the bar
// and SaveSettings() read it, and the test sound comes last, when the new volume is already
// stored. A press that leads to the same volume saves and plays again.
void TFrameSettingsAlarm::SetVolume(int AVolume)
{
    FVolume = AVolume;
    ShowVolume();
    FEdited = true;
    SaveSettings();
    // Heard at the new volume (silent at 0).
    PlayEventSound(TSoundEffectType::sftSoundTest);
}

// Runs after the toggle has flipped. The new state is saved before the sample is asked for, and
// the sample is that of the clicked entry; switching a sound off stays silent.
void TFrameSettingsAlarm::SoundToggled(int AIndex)
{
    FEdited = true;
    SaveSettings();
    if (FSoundToggles[static_cast<std::size_t>(AIndex)]->Checked())
        PlayEventSound(SoundToggles()[static_cast<std::size_t>(AIndex)].Sound);
}

// Stores just this switch, which SaveSettings() leaves out; a new switch of this kind needs its
// own write as well.
void TFrameSettingsAlarm::OrderDeliveryAlarmClicked()
{
    FEdited = true;
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetEnableOrderDeliveryAlarm(toggleEnableOrderDeliveryAlarm->Checked());
    settings.SaveSettingFile();
}

// The popup has already written the amount to the settings when Execute() gives true, so the tab
// reads it back from there. A cancelled popup leaves both the display and the edit flag alone.
void TFrameSettingsAlarm::InsufficientPriceClicked()
{
    if (!TFrmSettingInsufficientDeposit::Execute(this))
        return;
    FEdited = true;
    RefreshSettings(false);
}

// ---- The deposit popup ------------------------------------------------------------------------

TFrmSettingInsufficientDeposit::TFrmSettingInsufficientDeposit(const TCreateArgs &AArgs)
    : TSettingsPopup(AArgs, "FrmSettingInsufficientDeposit", kDepositWidth, kDepositContent,
                     "text.Settings.settingsAlarm.titleInsufficientDeposit", "예치금 부족 알림")
{
    edtAdditionalDepositPrice = new TFendixEdit(panelContent);
    edtAdditionalDepositPrice->setObjectName(QStringLiteral("edtAdditionalDepositPrice"));
    edtAdditionalDepositPrice->SetStyleId(QStringLiteral("edits"));
    edtAdditionalDepositPrice->SetTitleLocaleId(
        QStringLiteral("text.Settings.settingsAlarm.AdditionalDepositPrice"));
    edtAdditionalDepositPrice->SetTitleLabel(QStringLiteral("추가 알림 금액"));
    edtAdditionalDepositPrice->SetTitleLabelPosition(TEditTitleLabelPosition::etlpIn);
    // The title and the amount stand in from the border as in the other windows' boxes.
    edtAdditionalDepositPrice->SetLabelSpacing(kEditTextInset);
    edtAdditionalDepositPrice->SetShowHintLabel(false);
    edtAdditionalDepositPrice->SetNumbersOnly(true);
    edtAdditionalDepositPrice->SetMaxLength(kAmountMaxDigits);
    edtAdditionalDepositPrice->SetTextAlignment(TAlignment::taRightJustify);
    edtAdditionalDepositPrice->SetKeyboardType(TKeyboardType::ktNumeric);
    edtAdditionalDepositPrice->SetCaretAtEndOnEntry(true);
    edtAdditionalDepositPrice->setGeometry(0, kDepositEditTop, ContentWidth(), kDepositEditHeight);
    // Keyboard focus is held by the edit inside the control, so the filter that watches for focus
    // events sits on that one.
    edtAdditionalDepositPrice->InnerEdit()->installEventFilter(this);
    // Changes the pasted text through its reference before it goes in: a copied "10,000 원" arrives
    // as 10000. The remaining argument is left as it came.
    edtAdditionalDepositPrice->OnBeforePaste = [](QObject *, QString &AText, bool &) {
        AText = DigitsOnly(AText);
    };
    // At 52 + 4 = 56 and 20 high, it ends at 76, just above the check box's lower position at 80.
    lblError = AddPopupLabel(panelContent, "lblError",
                             QStringLiteral("labels-captions-regular-red"), QString(),
                             QRect(0, kDepositEditHeight + 4, ContentWidth(), kDepositErrorHeight),
                             TAlignment::taLeftJustify, false);
    lblError->hide();
    ckbAdditionalAlarm = SettingsParts::CheckBox(
        panelContent, "ckbAdditionalAlarm",
        "text.Settings.settingsAlarm.EnableAdditionalDepositPrice", "추가 알림 사용 안함");

    panelDefault = new TFendixPanel(panelContent);
    panelDefault->setObjectName(QStringLiteral("panelDefault"));
    panelDefault->SetStyleId(QStringLiteral("panels-rounded-grey"));
    panelDefault->setGeometry(0, kDepositInfoTop, ContentWidth(), kDepositInfoHeight);
    lblDefaultAmount =
        AddPopupLabel(panelDefault, "lblDefaultAmount", QStringLiteral("labels-body2-medium-black"),
                      QStringLiteral("text.Settings.settingsAlarm.PlaceHolderDefaultAmount"),
                      QRect(16, 12, ContentWidth() - 32, 22), TAlignment::taLeftJustify, false);
    lblDefaultAmount->SetText(QStringLiteral("10,000 원 미만"));
    lblAlarmCnt = AddPopupLabel(
        panelDefault, "lblAlarmCnt", QStringLiteral("labels-captions-regular-black"), QString(),
        QRect(16, 38, ContentWidth() - 32, 20), TAlignment::taLeftJustify, false);
    lblAlarmPrice = AddPopupLabel(
        panelDefault, "lblAlarmPrice", QStringLiteral("labels-captions-regular-grey"), QString(),
        QRect(16, 60, ContentWidth() - 32, 24), TAlignment::taLeftJustify, true);

    btnCancel = AddButton("btnClose", "text.Commons.Close", "닫기", false);
    btnConfirm =
        AddButton("btnConfirm", "text.Settings.SettingsGeneral.SelectCompleted", "선택 완료", true);
    connect(btnCancel, &TFendixControl::Clicked, this, [this] { End(ModalResults::mrCancel); });
    connect(btnConfirm, &TFendixControl::Clicked, this, &TFrmSettingInsufficientDeposit::Confirm);
    connect(ckbAdditionalAlarm, &TFendixCheckControl::Changed, this,
            &TFrmSettingInsufficientDeposit::CheckChanged);
    connect(edtAdditionalDepositPrice, &TFendixEdit::Changed, this,
            &TFrmSettingInsufficientDeposit::EditChanged);

    // What the settings hold, the edit's change handling off meanwhile.
    FFilling = true;
    // The handlers are already connected by now, so without FFilling the SetChecked() below could
    // run CheckChanged() and replace the stored amount with the suggested one.
    const int stored = AppSettings().Default().AdditionalAlarmAmount();
    // A stored 0 means no additional alarm, so it ticks the box whose caption says the extra alarm
    // is not used. Any other value is shown in the edit.
    ckbAdditionalAlarm->SetChecked(stored == 0);
    if (stored == 0)
        ShowChecked();
    else
        ShowUnchecked(stored);
    FFilling = false;
    FIsValid = CheckAmount(stored).Valid;
    // With the box ticked the amount does not matter, so the button is enabled then whatever
    // CheckAmount() says about 0.
    btnConfirm->setEnabled(FIsValid || ckbAdditionalAlarm->Checked());
    // Built at the design size (the popup scales it when it opens).
    ckbAdditionalAlarm->setGeometry(0, kDepositEditHeight + 8, ContentWidth(), kDepositCheckHeight);
}

bool TFrmSettingInsufficientDeposit::Execute(TFendixFormAnalytic *ACaller)
{
    return TFendixPopupForm::Execute<TFrmSettingInsufficientDeposit>(SettingsParts::PopupParent(),
                                                                     ACaller);
}

// The state without an additional alarm: the edit is disabled and shows a word instead of a
// number, and the count of alarms is 1, the default one. Call it with FFilling on, since disabling
// a focused edit can take its focus away and the filter must not turn the word into an amount.
void TFrmSettingInsufficientDeposit::ShowChecked()
{
    edtAdditionalDepositPrice->setEnabled(false);
    edtAdditionalDepositPrice->SetText(
        LocaleText(QStringLiteral("text.Settings.settingsAlarm.Disable")));
    lblAlarmCnt->SetText(
        FormatLocaleTexts(LocaleText(QStringLiteral("text.Settings.settingsAlarm.DescAlarmCnt")),
                          {QStringLiteral("1")}));
    lblAlarmPrice->SetText(
        LocaleText(QStringLiteral("text.Settings.settingsAlarm.DescAlarmAmount10000")));
}

// The counterpart of ShowChecked(): the count is 2, the default alarm and the additional one, and
// the price line names both amounts. It neither validates AAmount nor touches the button, which is
// left to the caller.
void TFrmSettingInsufficientDeposit::ShowUnchecked(std::int64_t AAmount)
{
    edtAdditionalDepositPrice->setEnabled(true);
    edtAdditionalDepositPrice->SetText(PriceText(AAmount));
    lblAlarmCnt->SetText(
        FormatLocaleTexts(LocaleText(QStringLiteral("text.Settings.settingsAlarm.DescAlarmCnt")),
                          {QStringLiteral("2")}));
    lblAlarmPrice->SetText(
        LocaleText(QStringLiteral("text.Settings.settingsAlarm.DescAlarmAmount10000"))
        + AmountText(QStringLiteral("text.Settings.settingsAlarm.DescAlarmSettingAmount"),
                     {AAmount}));
}

// Switches the popup between its two states. The texts are exchanged with FFilling on so that
// EditChanged() ignores them; the flag is cleared before the button and the error are brought up
// to date. Unticking starts from kAmountSuggested, not from the amount shown before the box was
// ticked.
void TFrmSettingInsufficientDeposit::CheckChanged()
{
    if (FFilling)
        return;
    FFilling = true;
    if (ckbAdditionalAlarm->Checked()) {
        ShowChecked();
        lblError->hide();
    } else {
        ShowUnchecked(kAmountSuggested);
    }
    FFilling = false;
    if (ckbAdditionalAlarm->Checked()) {
        // Confirm() stores 0 in this state, so there is nothing to validate. The check box moves
        // back up because the error was just hidden.
        btnConfirm->setEnabled(true);
        PlaceCheckBox();
    } else {
        Validate();
    }
}

// Lets through only what the user types: texts set by code come with FFilling on, and with the box
// ticked the edit holds a word, not an amount.
void TFrmSettingInsufficientDeposit::EditChanged()
{
    if (FFilling || ckbAdditionalAlarm->Checked())
        return;
    Validate();
}

// Checks the amount in the edit and brings FIsValid, the error, the price line, the button and the
// check box's place in line with it. With a refused amount the price line keeps its last text and
// the error gives the reason.
void TFrmSettingInsufficientDeposit::Validate()
{
    const std::int64_t amount = AmountOfText(edtAdditionalDepositPrice->Text());
    const TAmountCheck check = CheckAmount(amount);
    FIsValid = check.Valid;
    if (check.Valid) {
        lblError->hide();
        lblAlarmPrice->SetText(
            LocaleText(QStringLiteral("text.Settings.settingsAlarm.DescAlarmAmount10000"))
            + AmountText(QStringLiteral("text.Settings.settingsAlarm.DescAlarmSettingAmount"),
                         {amount}));
    } else {
        lblError->SetText(LocaleText(check.ErrorKey));
        lblError->show();
    }
    btnConfirm->setEnabled(FIsValid || ckbAdditionalAlarm->Checked());
    // Must come after the error has been shown or hidden, as the position depends on it.
    PlaceCheckBox();
}

void TFrmSettingInsufficientDeposit::PlaceCheckBox()
{
    // Below the error while one shows, else right under the edit (the popup is at its scale).
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // 52 + 8 = 60 without an error and 52 + 20 + 8 = 80 with one. isHidden() asks about the label
    // itself; isVisible() would also be false while the popup is not yet on screen.
    const int top = kDepositEditHeight + (lblError->isHidden() ? 8 : kDepositErrorHeight + 8);
    ckbAdditionalAlarm->setGeometry(0, px(top), px(ContentWidth()), px(kDepositCheckHeight));
}

// Swaps the edit's text between plain digits for typing and the formatted price at rest. Both
// swaps run with FFilling on, so clearing a lone 0 on entry is not reported as a bad amount. With
// the box ticked nothing is swapped. The event still goes on to the base class, so the edit gets
// its focus change as usual.
bool TFrmSettingInsufficientDeposit::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == edtAdditionalDepositPrice->InnerEdit() && !FFilling
        && !ckbAdditionalAlarm->Checked()
        && (AEvent->type() == QEvent::FocusIn || AEvent->type() == QEvent::FocusOut)) {
        FFilling = true;
        if (AEvent->type() == QEvent::FocusIn) {
            // Digits only while typing (the box puts the caret after them); a lone 0 leaves room
            // for the amount.
            QString digits = DigitsOnly(edtAdditionalDepositPrice->Text());
            if (digits == QStringLiteral("0"))
                digits.clear();
            // A resting text of "10,000 원" is typed on as 10000.
            edtAdditionalDepositPrice->SetText(digits);
        } else {
            // AmountOnLeaving() may settle on an amount of its own for what was typed; the edit
            // then shows that one as a price.
            edtAdditionalDepositPrice->SetText(
                PriceText(AmountOnLeaving(edtAdditionalDepositPrice->Text())));
        }
        FFilling = false;
    }
    return TSettingsPopup::eventFilter(AWatched, AEvent);
}

// Stores the amount and closes the popup with mrOk. The guard repeats the condition under which
// the button is enabled, so the rule holds even if this is reached another way. The file is
// written before End(), because the tab reads the settings again as soon as the popup has closed.
void TFrmSettingInsufficientDeposit::Confirm()
{
    if (!FIsValid && !ckbAdditionalAlarm->Checked())
        return;
    // A checked box shows no digits: 0, no additional alarm.
    const std::int64_t amount =
        ckbAdditionalAlarm->Checked() ? 0 : AmountOfText(edtAdditionalDepositPrice->Text());
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetAdditionalAlarmAmount(static_cast<int>(amount));
    settings.SaveSettingFile();
    End(ModalResults::mrOk);
}
