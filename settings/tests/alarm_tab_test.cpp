// The alarm tab offscreen with real clicks: the volume's steps and the bar, each heard at the
// volume in force; the sound toggles reaching the gates the sound players ask; and the
// insufficient-deposit popup's amounts as staff type them.

#include "support/SettingsTestSupport.h"

#include "UAlarmSettingRules.h"
#include "UAppSettings.h"
#include "UEventSounds.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixEdits.h"
#include "UFendixPanels.h"
#include "UFendixScrollBoxes.h"
#include "UFendixToggleSwitches.h"
#include "UFrameSettingsAlarm.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "USettingsParts.h"

#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using GeneralSettings::TSettingsTab;

// What staff would hear, with the volume setting in force as it plays.
struct THeard
{
    // The sound that was asked for; the defaulted comparison lets a test compare the whole list of
    // heard sounds at once.
    TSoundEffectType Sound;
    int Volume;
    bool operator==(const THeard &) const = default;
};

class AlarmTab : public ::testing::Test, public SettingsPageFixture
{
protected:
    // The recorder goes in before the page opens, so a sound played during opening would be
    // recorded too. FPrevious is declared after Heard, which means the list already exists when
    // the recorder is installed. The volume is read at the moment of playing, so a sound played
    // before its new volume is stored would show the old one.
    AlarmTab()
        : FPrevious(InstallEventSoundPlayer([this](TSoundEffectType AType) {
              Heard.push_back({AType, AppSettings().Default().SoundEffectVolume()});
          }))
    {
        Open(TSettingsTab::stAlarm);
        Tab = TabOf<TFrameSettingsAlarm>(TSettingsTab::stAlarm);
    }
    // The recorder points into this fixture, so the previous player must be back before the
    // fixture is gone.
    ~AlarmTab() override { InstallEventSoundPlayer(FPrevious); }

    // A click on the bar ADistance design pixels from its left edge.
    void ClickBarAt(int ADistance)
    {
        // The distance is scaled to the tab's real size, and the click lands halfway down the bar
        // so that only its horizontal position matters.
        ClickOn(Tab->panelBackStatus,
                QPoint(ScaledPixels(Tab, ADistance), Tab->panelBackStatus->height() / 2));
    }
    [[nodiscard]] int LitSegments() const
    {
        // Counts the visible ones among the bar's four segments. A segment also counts as not
        // visible when its parent is hidden, so the tab has to be showing.
        int lit = 0;
        for (int i = 0; i < 4; ++i)
            lit += Tab->panelBackStatus->Segment(i)->isVisible() ? 1 : 0;
        return lit;
    }

    TFrameSettingsAlarm *Tab = nullptr;
    std::vector<THeard> Heard;

private:
    TEventSoundPlayer FPrevious;
};

// The tab is taller than the page: opened the first time, its lines end left of the scroll bar,
// as far from it as from the tab's left edge, and its background covers the whole tab, down to
// its last line.
TEST_F(AlarmTab, AtItsFirstOpeningTheTabIsLaidOutBesideTheScrollBar)
{
    const QWidget *bar = Page->ScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The tab must stop exactly where the scroll bar begins, neither running under it nor leaving
    // a strip between them.
    EXPECT_EQ(Tab->width(), bar->x());
    const auto *back = Tab->findChild<TFendixPanel *>(QStringLiteral("panelBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->geometry(), Tab->rect());
    const QList<TSettingLine *> lines = Tab->findChildren<TSettingLine *>();
    ASSERT_FALSE(lines.isEmpty());
    for (const TSettingLine *line : lines) {
        if (!line->isVisible())
            continue;
        // Lines are compared in the page's coordinates, where the bar's position is given.
        // QRect::right() is the last pixel inside, hence the + 1: a line at x 32 and 600 wide ends
        // at 631, so the bar has to stand at 664 to leave 32 on both sides.
        const QRect at(line->mapTo(Page, QPoint(0, 0)), line->size());
        EXPECT_EQ(bar->x() - (at.right() + 1), at.left()) << line->objectName().toStdString();
        EXPECT_LE(line->geometry().bottom(), back->geometry().bottom())
            << line->objectName().toStdString();
    }
}

TEST_F(AlarmTab, EveryVolumeStepIsStoredAndHeardAtTheNewVolume)
{
    // The table below depends on starting at full volume, where there is nothing left to add.
    ASSERT_EQ(Tab->Volume(), 255);
    EXPECT_FALSE(Tab->btnAddStatusVolume->isEnabled());
    // Each row continues from the volume the row before it left, down to silence and back up, so
    // the order matters. The steps are 64 apart except at the top, where 255 stands in place of
    // 256: the first step down is 63.
    const std::pair<QWidget *, int> steps[] = {
        {Tab->btnMinStatusVolume, 192}, {Tab->btnMinStatusVolume, 128},
        {Tab->btnMinStatusVolume, 64},  {Tab->btnMinStatusVolume, 0},
        {Tab->btnAddStatusVolume, 64},  {Tab->btnAddStatusVolume, 128},
        {Tab->btnAddStatusVolume, 192}, {Tab->btnAddStatusVolume, 255},
    };
    for (const auto &[button, volume] : steps) {
        Heard.clear();
        ClickOn(button);
        // Reading the file itself shows that the press alone stored the volume, without any
        // separate saving.
        EXPECT_EQ(SettingsTests::ValueAt(SettingsTests::SettingsFile(), "sounds.soundEffectVolume"),
                  volume);
        // Exactly one test sound is expected, already at the new volume; this fails if the sound
        // comes before the setting is changed or comes twice.
        EXPECT_EQ(Heard, (std::vector<THeard>{{TSoundEffectType::sftSoundTest, volume}}));
        EXPECT_EQ(LitSegments(), AlarmSettings::LitSegments(volume)) << volume;
        // Each button is off only at its own end of the range, so at 64, 128 and 192 both can be
        // pressed.
        EXPECT_EQ(Tab->btnMinStatusVolume->isEnabled(), volume != 0);
        EXPECT_EQ(Tab->btnAddStatusVolume->isEnabled(), volume != 255);
        EXPECT_TRUE(Page->Edited());
    }
}

TEST_F(AlarmTab, AClickOnTheBarSetsTheStepUnderIt)
{
    // Segments of 39.5 design pixels; half of one from the left edge is silent.
    const std::pair<int, int> clicks[] = {{0, 0},     {19, 0},   {20, 64},   {59, 64},
                                          {60, 128},  {99, 128}, {100, 192}, {139, 192},
                                          {140, 255}, {157, 255}};
    // The distances come in pairs on either side of each border: 19 and 20, 59 and 60, 99 and 100,
    // 139 and 140. The first and last entries check the two ends of the bar.
    for (const auto &[distance, volume] : clicks) {
        Heard.clear();
        ClickBarAt(distance);
        EXPECT_EQ(Tab->Volume(), volume) << distance;
        // Heard even when silent: the test sound plays at the volume chosen.
        EXPECT_EQ(Heard, (std::vector<THeard>{{TSoundEffectType::sftSoundTest, volume}}))
            << distance;
    }
}

TEST_F(AlarmTab, ASoundSwitchedOffIsNeitherHeardNorLetThroughItsGate)
{
    const auto &toggles = AlarmSettings::SoundToggles();
    TDefaultAppSetting &settings = AppSettings().Default();
    for (int i = 0; i < AlarmSettings::kSoundToggleCount; ++i) {
        const AlarmSettings::TSoundToggle &item = toggles[static_cast<std::size_t>(i)];
        // The rider's messages come as alarms, the rest as delivery-status popups.
        const auto gate = [&settings, &item] {
            // Both gates answer with the sound when it may play and with nullopt when it is
            // switched off, so one lambda can stand for either.
            return item.Sound == TSoundEffectType::sftReceiveRiderMessage
                       ? AlarmSound(item.Sound, settings)
                       : StatusPopupSound(item.Sound, settings);
        };
        TFendixToggleSwitch *toggle = Tab->SoundToggle(i);
        // The two clicks below mean off and then on only if the toggle starts on.
        ASSERT_TRUE(toggle->Checked()) << item.Name;
        Heard.clear();
        ClickOn(toggle);
        // Switching off is silent; only switching on plays the toggle's own sound, as a sample.
        EXPECT_TRUE(Heard.empty()) << item.Name;
        EXPECT_EQ(gate(), std::nullopt) << item.Name;
        // Read is a pointer to the settings' getter for this toggle, so the stored value is
        // checked besides the gate.
        EXPECT_FALSE((settings.*item.Read)()) << item.Name;
        // Switching it on again also leaves the settings as they were for the next toggle of the
        // loop.
        ClickOn(toggle);
        EXPECT_EQ(Heard, (std::vector<THeard>{{item.Sound, 255}})) << item.Name;
        EXPECT_EQ(gate(), item.Sound) << item.Name;
    }
}

TEST_F(AlarmTab, TheOrderAndDeliveryPopupsSwitchIsStored)
{
    ClickOn(Tab->toggleEnableOrderDeliveryAlarm);
    EXPECT_EQ(
        SettingsTests::ValueAt(SettingsTests::SettingsFile(), "sounds.enableOrderDeliveryAlarm"),
        false);
    // Unlike the sound toggles, this switch plays no sample.
    EXPECT_TRUE(Heard.empty());
}

// ---- The deposit popup ------------------------------------------------------------------------

struct TAmountCase
{
    const char *Name;
    const char *Typed;
    bool Valid;
    // The locale key of the expected message; null where the amount is valid and no error may
    // show.
    const char *ErrorKey;
};

// The rows also fix which message wins. 15000 is below the least amount but is reported as off the
// step, while 0 and 10000, both on the step, get the message for too small an amount. 210000 is on
// the step and fails only for its size.
const TAmountCase kAmountCases[] = {
    {"Zero", "0", false, "text.Settings.settingsAlarm.ErrorDesc03"},
    {"TheFirstAlarmsOwn", "10000", false, "text.Settings.settingsAlarm.ErrorDesc03"},
    {"OffTheStep", "15000", false, "text.Settings.settingsAlarm.ErrorDesc02"},
    {"TheLeast", "20000", true, nullptr},
    {"BetweenSteps", "25000", false, "text.Settings.settingsAlarm.ErrorDesc02"},
    {"TheMost", "200000", true, nullptr},
    {"AboveTheMost", "210000", false, "text.Settings.settingsAlarm.ErrorDesc01"},
};

class DepositAmounts : public ::testing::TestWithParam<TAmountCase>, public SettingsPageFixture
{
};

TEST_P(DepositAmounts, AreTakenOnlyInStepsOfTenThousandFromTwentyToTwoHundredThousand)
{
    const TAmountCase &c = GetParam();
    Open(TSettingsTab::stAlarm);
    auto *tab = TabOf<TFrameSettingsAlarm>(TSettingsTab::stAlarm);
    // Both flags start as the opposite of what is expected, so the checks at the end fail if the
    // popup never appears and the callback never runs.
    bool valid = !c.Valid;
    QString error;
    bool confirmEnabled = !c.Valid;
    // The callback is set up before the click that opens the popup, because the popup has to be
    // operated and closed while it is up. What it sees goes into the outer variables and is
    // checked after the click.
    WhenShown<TFrmSettingInsufficientDeposit>([&](TFrmSettingInsufficientDeposit *APopup) {
        // The stored 30,000 is shown, valid.
        EXPECT_TRUE(APopup->IsValid());
        EXPECT_FALSE(APopup->ckbAdditionalAlarm->Checked());
        TypeInto(APopup->edtAdditionalDepositPrice, QString::fromLatin1(c.Typed));
        valid = APopup->IsValid();
        // The label's text counts only while the label is visible, since a hidden label could
        // still hold an older message.
        error = APopup->lblError->isVisible() ? APopup->lblError->Text() : QString();
        confirmEnabled = APopup->ConfirmButton()->isEnabled();
        // Confirm is pressed for invalid amounts too: the press must do nothing, leaving the popup
        // open for Cancel to close. With a valid amount Confirm has already ended the popup, so
        // Cancel is left alone.
        ClickOn(APopup->ConfirmButton());
        if (!c.Valid)
            ClickOn(APopup->CancelButton());
    });
    ClickOn(tab->btnInsufficientPrice);
    EXPECT_EQ(valid, c.Valid);
    EXPECT_EQ(confirmEnabled, c.Valid);
    EXPECT_EQ(error, c.ErrorKey ? LocaleText(QLatin1String(c.ErrorKey)) : QString());
    // A refused amount must leave the stored 30000 untouched, both in the file and in the tab's
    // line.
    const int stored = c.Valid ? QByteArray(c.Typed).toInt() : 30000;
    EXPECT_EQ(SettingsTests::ValueAt(SettingsTests::SettingsFile(), "sounds.additionalAlarmAmount"),
              stored);
    EXPECT_EQ(tab->lblInsufficientPrice->Text(), AlarmSettings::AdditionalAmountLine(stored));
    // Only a confirmed amount counts as an edit; a cancelled popup leaves the page unedited.
    EXPECT_EQ(Page->Edited(), c.Valid);
}

INSTANTIATE_TEST_SUITE_P(Typed, DepositAmounts, ::testing::ValuesIn(kAmountCases),
                         [](const ::testing::TestParamInfo<TAmountCase> &AInfo) {
                             // Googletest accepts only letters, digits and underscores in these
                             // names, so the Name of a new row must keep to them.
                             return std::string(AInfo.param.Name);
                         });

TEST_F(AlarmTab, NoAdditionalDepositAlarmStoresZeroAndTheTabSaysSo)
{
    WhenShown<TFrmSettingInsufficientDeposit>([](TFrmSettingInsufficientDeposit *APopup) {
        ClickOn(APopup->ckbAdditionalAlarm);
        EXPECT_FALSE(APopup->edtAdditionalDepositPrice->isEnabled());
        // With the additional alarm given up, the text counts a single alarm.
        EXPECT_EQ(APopup->lblAlarmCnt->Text(),
                  FormatLocaleTexts(
                      LocaleText(QStringLiteral("text.Settings.settingsAlarm.DescAlarmCnt")),
                      {QStringLiteral("1")}));
        ClickOn(APopup->ConfirmButton());
    });
    ClickOn(Tab->btnInsufficientPrice);
    // Zero is how "no additional alarm" is stored, so it needs no setting of its own, and it is
    // also why 0 cannot be accepted as a typed amount.
    EXPECT_EQ(SettingsTests::ValueAt(SettingsTests::SettingsFile(), "sounds.additionalAlarmAmount"),
              0);
    EXPECT_EQ(
        Tab->lblInsufficientPrice->Text(),
        LocaleText(QStringLiteral("text.Settings.settingsAlarm.DescAdditionalAlarmAmount02")));

    // Opened again on 0: the box is ticked; unticking it offers 30,000 again.
    WhenShown<TFrmSettingInsufficientDeposit>([](TFrmSettingInsufficientDeposit *APopup) {
        EXPECT_TRUE(APopup->ckbAdditionalAlarm->Checked());
        ClickOn(APopup->ckbAdditionalAlarm);
        EXPECT_TRUE(APopup->IsValid());
        // The box may show the amount formatted, so the text is turned back into a number before
        // comparing.
        EXPECT_EQ(AlarmSettings::AmountOfText(APopup->edtAdditionalDepositPrice->Text()), 30000);
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Tab->btnInsufficientPrice);
    // The 30,000 on offer was only shown: Cancel keeps the stored 0.
    EXPECT_EQ(AppSettings().Default().AdditionalAlarmAmount(), 0);
}

// A click into the box shows the stored amount's bare digits with the caret after them, as the
// order sheet's amount boxes do: what staff type then follows the amount.
TEST_F(AlarmTab, DigitsTypedAfterAClickIntoTheDepositBoxFollowTheAmount)
{
    QString entered;
    QString typed;
    WhenShown<TFrmSettingInsufficientDeposit>([&](TFrmSettingInsufficientDeposit *APopup) {
        TFendixEdit *box = APopup->edtAdditionalDepositPrice;
        ClickIntoBox(box);
        // Taken between the click and the typing, to show that the click alone reduces the text to
        // bare digits.
        entered = box->Text();
        // The keys go to the inner editor, as keyClicks delivers them to exactly the widget it is
        // given.
        QTest::keyClicks(box->InnerEdit(), QStringLiteral("70"));
        typed = box->Text();
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Tab->btnInsufficientPrice);
    EXPECT_EQ(entered, QStringLiteral("30000"));
    // The result tells where the caret was: in front of the amount it would be 7030000, and with
    // the amount selected just 70. The sum is far above the most allowed, which does not matter
    // here since the popup is cancelled.
    EXPECT_EQ(typed, QStringLiteral("3000070"));
}

TEST(AlarmSettingRules, LeavingTheBoxKeepsOnlyAmountsOnTheStep)
{
    // Zero means that the amount is not kept. "30,000원" loses its comma and unit and stays, 15000
    // goes because it is between steps, and 200000 is the largest amount that stays.
    const std::pair<const char *, std::int64_t> cases[] = {
        {"", 0},        {"0", 0},       {"30,000원", 30000}, {"15000", 0},
        {"1234567", 0}, {"9999999", 0}, {"200000", 200000}};
    // The texts must be read as UTF-8: the won sign in one of them takes several bytes, which
    // Latin-1 would turn into other characters.
    for (const auto &[text, kept] : cases)
        EXPECT_EQ(AlarmSettings::AmountOnLeaving(QString::fromUtf8(text)), kept) << text;
}

} // namespace
