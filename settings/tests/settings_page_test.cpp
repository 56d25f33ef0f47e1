// The settings page offscreen with real clicks: every control of its tabs writes its setting
// into the settings file at once and shows it again when the page is opened anew; the page's
// tab rules and its record of changes.

#include "support/SettingsTestSupport.h"

#include "UAlarmSettingRules.h"
#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixScaling.h"
#include "UFendixTabControls.h"
#include "UFendixToggleSwitches.h"
#include "UFrameSettingsAlarm.h"
#include "UFrameSettingsCID.h"
#include "UFrameSettingsGeneral.h"
#include "UFrameSettingsWidget.h"
#include "UFrmPopupMessage.h"
#include "UFrmSelectMonitor.h"
#include "UFrmSetApplicationScale.h"
#include "UFrmWidget.h"
#include "UTypes.Messages.h"

#include "TestCaseNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using json = nlohmann::ordered_json;
using GeneralSettings::TSettingsTab;

// Answers the next popup message with AResult.
void AnswerPopup(TModalResult AResult)
{
    // Registers the answer ahead of time: callers run this first and then make the click that
    // opens the popup. One call serves one popup, so a test that clicks twice calls it twice.
    WhenShown<TFrmPopupMessage>(
        [AResult](TFrmPopupMessage *APopup) { APopup->SetModalResult(AResult); });
}

// One control of a tab: what staff do on it, the setting it writes and what the page shows
// when it is opened again.
struct TControlCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and hold only
    // characters that googletest accepts in a name: ASCII letters, digits and underscores.
    const char *Name;
    TSettingsTab Tab;
    std::function<void(TFrameSettingsMain &)> Act;
    // Dotted path of the value inside the settings file, one step into the JSON for each dot.
    const char *Path;
    // Compared as JSON, so the type counts as well as the text: a stored string "50000" would not
    // equal the number 50000, nor would 1 equal true.
    json Expected;
    // Asked only after the page has been opened again, so it judges what was loaded and not what
    // the click left on screen.
    std::function<bool(TFrameSettingsMain &)> Shown;
    // Whether the page counts the action as a change (a closed popup changes nothing).
    bool Edits = true;
};

TFendixToggleSwitch *ToggleOf(TFrameSettingsMain &APage, const char *AName)
{
    // Searches by object name through the whole page, not just the open tab, and yields null when
    // no toggle has that name.
    return APage.findChild<TFendixToggleSwitch *>(QLatin1String(AName));
}

void ClickToggle(TFrameSettingsMain &APage, const char *AName)
{
    TFendixToggleSwitch *toggle = ToggleOf(APage, AName);
    // A failed ASSERT leaves this helper only, not the test that called it. It prevents a click on
    // a null toggle, while the caller's later checks still run.
    ASSERT_NE(toggle, nullptr) << AName;
    ClickOn(toggle);
}

std::function<bool(TFrameSettingsMain &)> ToggleShows(const char *AName, bool AChecked)
{
    // Looks the toggle up when called, not when built: the table is filled during static
    // initialisation, before there is a page. Holding the bare AName pointer works because callers
    // pass string literals, which live as long as the program.
    return [AName, AChecked](TFrameSettingsMain &APage) {
        TFendixToggleSwitch *toggle = ToggleOf(APage, AName);
        return toggle != nullptr && toggle->Checked() == AChecked;
    };
}

std::function<bool(TFrameSettingsMain &)> LabelShows(const char *AName, const QString &AText)
{
    return [AName, AText](TFrameSettingsMain &APage) {
        auto *label = APage.findChild<TFendixLabel *>(QLatin1String(AName));
        return label != nullptr && label->Text() == AText;
    };
}

std::function<bool(TFrameSettingsMain &)> CheckShows(const char *AName, bool AChecked)
{
    return [AName, AChecked](TFrameSettingsMain &APage) {
        auto *box = APage.findChild<TFendixCheckBox *>(QLatin1String(AName));
        // Visibility is part of the check: isVisible() is also false when a parent is hidden, so
        // the box's tab has to be the open one.
        return box != nullptr && box->isVisible() && box->Checked() == AChecked;
    };
}

// Built during static initialisation, so an entry may hold only plain values and lambdas. Anything
// that needs a widget or the loaded settings belongs inside a lambda, which runs later in the
// test.
const TControlCase kControlCases[] = {
    {"UsePrinter", TSettingsTab::stReceipt,
     [](TFrameSettingsMain &APage) { ClickToggle(APage, "toggleUsePrinter"); },
     "devices.printer.use-printer", true, ToggleShows("toggleUsePrinter", true)},
    {"PlatformReceiptsOff", TSettingsTab::stReceipt,
     [](TFrameSettingsMain &APage) {
         // The printer starts off, as the case above shows by reaching true with one click, so it
         // is switched on before its box is used. The setting is the reverse of the box: clearing
         // it puts the agency ids on the do-not-print list. The order of the ids matters, since
         // JSON arrays compare element by element.
         ClickToggle(APage, "toggleUsePrinter");
         ClickOn(APage.findChild<TFendixCheckBox *>(QStringLiteral("chkPrintOrderApp")));
     },
     "devices.printer.not-print-order-agency-ids",
     json::array({"halvo_delivery", "yogiyo_delivery"}), CheckShows("chkPrintOrderApp", false)},
    {"UseCid", TSettingsTab::stCid,
     [](TFrameSettingsMain &APage) { ClickToggle(APage, "toggleUseCid"); }, "devices.cid.use-cid",
     true, ToggleShows("toggleUseCid", true)},
    {"VirtualKeyboard", TSettingsTab::stGeneral,
     [](TFrameSettingsMain &APage) { ClickToggle(APage, "toggleVirtualKeyboard"); },
     "general.use-virtual-keyboard", true, ToggleShows("toggleVirtualKeyboard", true)},
    {"LowPerformanceModeConfirmed", TSettingsTab::stGeneral,
     [](TFrameSettingsMain &APage) {
         AnswerPopup(ModalResults::mrOk);
         ClickToggle(APage, "toggleLowPerformanceMode");
     },
     "general.low-performance-mode", true, ToggleShows("toggleLowPerformanceMode", true)},
    {"LowPerformanceModeCancelled", TSettingsTab::stGeneral,
     [](TFrameSettingsMain &APage) {
         // Edits keeps its default here: the page is expected to count the click as a change
         // although the answer puts the stored value back to false.
         AnswerPopup(ModalResults::mrCancel);
         ClickToggle(APage, "toggleLowPerformanceMode");
     },
     "general.low-performance-mode", false, ToggleShows("toggleLowPerformanceMode", false)},
    // Esc on the restart question is a "취소": the toggle goes back, nothing restarts.
    {"LowPerformanceModeEscaped", TSettingsTab::stGeneral,
     [](TFrameSettingsMain &APage) {
         // Sends a real key to the popup's window instead of setting a result, so the popup's own
         // handling of Esc is what gets tested.
         WhenShown<TFrmPopupMessage>(
             [](TFrmPopupMessage *APopup) { PressKey(APopup->windowHandle(), Qt::Key_Escape); });
         ClickToggle(APage, "toggleLowPerformanceMode");
     },
     "general.low-performance-mode", false, ToggleShows("toggleLowPerformanceMode", false)},
    {"ProgramSize", TSettingsTab::stGeneral,
     [](TFrameSettingsMain &APage) {
         WhenShown<TFrmSetApplicationScale>([](TFrmSetApplicationScale *APopup) {
             // The fourth item: 70 %.
             ClickOn(APopup->Items()[3]);
             ClickOn(APopup->ConfirmButton());
         });
         ClickOn(APage.findChild<TFendixButton *>(QStringLiteral("btnProgramSize")));
     },
     "screen.scale", 0.7,
     LabelShows("lblCurrentSettingProgramSize", QStringLiteral("(현재 설정: 70%)"))},
    {"ProgramSizeClosed", TSettingsTab::stGeneral,
     [](TFrameSettingsMain &APage) {
         WhenShown<TFrmSetApplicationScale>([](TFrmSetApplicationScale *APopup) {
             // Picks another size before cancelling, so a popup that stored the choice on
             // selection, without waiting for the confirm button, would fail the case.
             ClickOn(APopup->Items()[1]);
             ClickOn(APopup->CancelButton());
         });
         ClickOn(APage.findChild<TFendixButton *>(QStringLiteral("btnProgramSize")));
     },
     "screen.scale", 1.0,
     LabelShows("lblCurrentSettingProgramSize", QStringLiteral("(현재 설정: 화면에 맞춤)")), false},
    {"OrderDeliveryPopupsOff", TSettingsTab::stAlarm,
     [](TFrameSettingsMain &APage) { ClickToggle(APage, "toggleEnableOrderDeliveryAlarm"); },
     "sounds.enableOrderDeliveryAlarm", false,
     ToggleShows("toggleEnableOrderDeliveryAlarm", false)},
    {"VolumeDown", TSettingsTab::stAlarm,
     [](TFrameSettingsMain &APage) {
         // One step down brings the stored volume to 192. On the reopened page panelStatusItem4 is
         // then hidden while panelStatusItem3 still shows.
         ClickOn(APage.findChild<TFendixButton *>(QStringLiteral("btnMinStatusVolume")));
     },
     "sounds.soundEffectVolume", 192,
     [](TFrameSettingsMain &APage) {
         auto *segment = APage.findChild<QWidget *>(QStringLiteral("panelStatusItem4"));
         auto *third = APage.findChild<QWidget *>(QStringLiteral("panelStatusItem3"));
         return segment != nullptr && !segment->isVisible() && third->isVisible();
     }},
    {"OperationStoppedSoundOff", TSettingsTab::stAlarm,
     [](TFrameSettingsMain &APage) { ClickToggle(APage, "toggleDeliveryOperationStatusChanged"); },
     "sounds.enable.deliveryOperationStatusChanged", false,
     ToggleShows("toggleDeliveryOperationStatusChanged", false)},
    {"AdditionalDepositAlarm", TSettingsTab::stAlarm,
     [](TFrameSettingsMain &APage) {
         WhenShown<TFrmSettingInsufficientDeposit>([](TFrmSettingInsufficientDeposit *APopup) {
             // The amount is typed as text but expected in the file as a number, and the label is
             // compared with the line that AlarmSettings builds for the same amount.
             TypeInto(APopup->edtAdditionalDepositPrice, QStringLiteral("50000"));
             ClickOn(APopup->ConfirmButton());
         });
         ClickOn(APage.findChild<TFendixButton *>(QStringLiteral("btnInsufficientPrice")));
     },
     "sounds.additionalAlarmAmount", 50000,
     LabelShows("lblInsufficientPrice", AlarmSettings::AdditionalAmountLine(50000))},
    {"JibunAddressFirst", TSettingsTab::stManaging,
     [](TFrameSettingsMain &APage) {
         ClickOn(APage.findChild<TFendixButton *>(QStringLiteral("btnJibun")));
     },
     "general.main-address-type", "Jibun",
     [](TFrameSettingsMain &APage) {
         // The two address buttons exclude each other, so both are checked: one lit, the other
         // not.
         return APage.findChild<TFendixButton *>(QStringLiteral("btnJibun"))->Checked()
                && !APage.findChild<TFendixButton *>(QStringLiteral("btnRoad"))->Checked();
     }},
    {"WidgetOff", TSettingsTab::stWidget,
     [](TFrameSettingsMain &APage) { ClickToggle(APage, "tgUseWidget"); }, "widget.useWidget",
     false,
     [](TFrameSettingsMain &APage) {
         // Off, its look reads off too.
         return !ToggleOf(APage, "tgUseWidget")->Checked()
                && !ToggleOf(APage, "tgCurrentStatus")->Checked();
     }},
    {"WidgetWithoutProgress", TSettingsTab::stWidget,
     [](TFrameSettingsMain &APage) { ClickToggle(APage, "tgCurrentStatus"); }, "widget.widgetType",
     "NORMAL", ToggleShows("tgCurrentStatus", false)},
    {"WidgetAlwaysShown", TSettingsTab::stWidget,
     [](TFrameSettingsMain &APage) { ClickToggle(APage, "tgAlways"); }, "widget.alwaysWidget", true,
     ToggleShows("tgAlways", true)},
    {"WidgetBlackTheme", TSettingsTab::stWidget,
     [](TFrameSettingsMain &APage) { ClickToggle(APage, "tgBlackThema"); }, "widget.styleName",
     "dark", ToggleShows("tgBlackThema", true)},
};

// Joins the page fixture to the parameter, so each row of the table runs as its own test on a new
// fixture object. A row must not count on an earlier row having run.
class SettingsControls : public ::testing::TestWithParam<TControlCase>, public SettingsPageFixture
{
};

TEST_P(SettingsControls, WriteTheirSettingAtOnceAndShowItWhenOpenedAgain)
{
    const TControlCase &c = GetParam();
    Open(c.Tab);
    c.Act(*Page);
    // Reads the file straight after the action, with no save and no closing of the page in
    // between. That is what proves the setting is written at once.
    EXPECT_EQ(SettingsTests::ValueAt(SettingsTests::SettingsFile(), c.Path), c.Expected) << c.Path;
    // Has to be asked before the page is opened again, because reopening clears the record of
    // changes.
    EXPECT_EQ(Page->Edited(), c.Edits);
    // Another tab, then the page opened again on this one: it shows what the file holds.
    Open(c.Tab == TSettingsTab::stGeneral ? TSettingsTab::stWidget : TSettingsTab::stGeneral);
    // The detour above always goes to a different tab: a general-tab row passes through the widget
    // tab, any other row through the general tab.
    Open(c.Tab);
    EXPECT_TRUE(c.Shown(*Page));
    // Filling the controls from the file must not count as a change by the user.
    EXPECT_FALSE(Page->Edited());
}

INSTANTIATE_TEST_SUITE_P(Tabs, SettingsControls, ::testing::ValuesIn(kControlCases),
                         [](const ::testing::TestParamInfo<TControlCase> &AInfo) {
                             // Names the test after its row, for example
                             // Tabs/SettingsControls.WriteTheirSettingAtOnceAndShowItWhenOpenedAgain/UsePrinter.
                             // Without this, rows would be numbered, and the numbers would shift
                             // whenever a row is inserted.
                             return std::string(AInfo.param.Name);
                         });

class SettingsPage : public ::testing::Test, public SettingsPageFixture
{
};

TEST_F(SettingsPage, AnIndexOutsideTheTabsOpensTheGeneralTab)
{
    for (const int index : {-1, 7, 42}) {
        // Starts away from the general tab on each round, so a page that merely ignored the bad
        // index would stay on the widget tab and fail.
        Open(TSettingsTab::stWidget);
        Page->RefreshSettings(index, false);
        EXPECT_EQ(Page->ActiveTab(), TSettingsTab::stGeneral) << index;
        EXPECT_TRUE(Page->Tab(TSettingsTab::stGeneral)->isVisible());
        EXPECT_FALSE(Page->Tab(TSettingsTab::stWidget)->isVisible());
    }
}

TEST_F(SettingsPage, TheRestartAnswerRestartsTheProgramThroughTheMainWindow)
{
    Open(TSettingsTab::stGeneral);
    AnswerPopup(ModalResults::mrOk);
    ClickToggle(*Page, "toggleLowPerformanceMode");
    // The count adds up over the whole test. It therefore stays at 1 after the cancelled click
    // below instead of falling back to 0.
    EXPECT_EQ(Window.Count(UmRestartApplication::Id), 1);
    // The mode is on by now, so this second click tries to switch it off, and cancelling has to
    // leave it on.
    AnswerPopup(ModalResults::mrCancel);
    ClickToggle(*Page, "toggleLowPerformanceMode");
    // Cancelled: the mode as before the click, and no restart.
    EXPECT_EQ(Window.Count(UmRestartApplication::Id), 1);
    EXPECT_TRUE(AppSettings().Default().LowPerformanceMode());
    EXPECT_TRUE(ToggleOf(*Page, "toggleLowPerformanceMode")->Checked());
}

TEST_F(SettingsPage, AChosenMonitorIsStoredAndTheMainWindowMovesThere)
{
    // The screens are replaced before the page opens: two side by side, the second starting at x =
    // 1920 where the first ends.
    Kit.Screens.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1080), 96},
                                    TScreenInfo{QRect(1920, 0, 1280, 1024), 192}};
    Open(TSettingsTab::stGeneral);
    int numbers = 0;
    WhenShown<TFrmSelectMonitor>([&numbers](TFrmSelectMonitor *APopup) {
        // Counted while the popup is open, because the number windows are gone by the end of the
        // test.
        numbers = static_cast<int>(APopup->NumberWindows().size());
        ASSERT_EQ(APopup->MonitorButtons().size(), 2u);
        EXPECT_TRUE(APopup->MonitorButtons()[0]->Checked());
        ClickOn(APopup->MonitorButtons()[1]);
        ClickOn(APopup->ConfirmButton());
    });
    // Starts at -1, which is no monitor's index, so a message that never arrives cannot pass for a
    // move to the first monitor.
    int movedTo = -1;
    Window.On<UmMonitorChanged>([&movedTo](UmMonitorChanged &AMsg) { movedTo = AMsg.Index; });
    ClickOn(Control<TFendixButton>("btnSelectMonitor"));
    EXPECT_EQ(numbers, 2);
    // Stored counting from zero: the second button gives index 1, while the label below shows
    // staff number 2.
    EXPECT_EQ(SettingsTests::ValueAt(SettingsTests::SettingsFile(), "screen.monitor-index"), 1);
    EXPECT_EQ(movedTo, 1);
    EXPECT_EQ(Control<TFendixLabel>("lblCurrentSettingSelectMonitor")->Text(),
              QStringLiteral("(현재 설정: 2번 모니터)"));
    // The monitors' number windows closed with the popup.
    EXPECT_EQ(VisibleTopLevel<TFrmMonitorNumber>(), nullptr);
}

TEST_F(SettingsPage, AMachineWithFiveMonitorsIsOfferedTheFirstFour)
{
    Kit.Screens.Screens.FScreens.clear();
    for (int i = 0; i < 5; ++i)
        Kit.Screens.Screens.FScreens.append(TScreenInfo{QRect(i * 1024, 0, 1024, 768), 96});
    Open(TSettingsTab::stGeneral);
    // Stays 0 if the popup never opens, so the check at the end also proves that it was shown.
    std::size_t offered = 0;
    WhenShown<TFrmSelectMonitor>([&offered](TFrmSelectMonitor *APopup) {
        offered = APopup->MonitorButtons().size();
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Control<TFendixButton>("btnSelectMonitor"));
    EXPECT_EQ(offered, 4u);
}

TEST_F(SettingsPage, EveryTabIsScaledOnceWithTheMainWindow)
{
    // The main window one and a half times its design size: every tab's controls too, once.
    Main.RearrangeScale(1.0, 1.5);
    for (int i = 0; i < GeneralSettings::kTabCount; ++i) {
        const auto tab = static_cast<TSettingsTab>(i);
        Open(tab);
        const QWidget *page = Page->Tab(tab);
        ASSERT_TRUE(page->isVisible()) << i;
        // 100 design pixels become 150. A tab scaled twice would give 225, one left out 100.
        EXPECT_EQ(ScaledPixels(page, 100), 150) << i;
        // Every switch, box and button lies inside the tab.
        QList<QWidget *> controls;
        for (QWidget *control : page->findChildren<TFendixCheckControl *>())
            controls.append(control);
        for (QWidget *control : page->findChildren<TFendixButton *>())
            controls.append(control);
        for (const QWidget *control : controls) {
            if (!control->isVisible())
                continue;
            // Controls may sit inside nested panels, so their position is converted to the tab's
            // own coordinates before it is compared with the tab's width.
            const QRect at(control->mapTo(page, QPoint(0, 0)), control->size());
            EXPECT_LE(at.right(), page->width()) << i << control->objectName().toStdString();
        }
    }
    auto *general = TabOf<TFrameSettingsGeneral>(TSettingsTab::stGeneral);
    Open(TSettingsTab::stGeneral);
    // 72 is a design width of 48 times 1.5; a second scaling would make it 108. The tab has been
    // opened twice by now, so opening it again must not scale it again.
    EXPECT_EQ(general->toggleAutoLogin->width(), 72);
}

TEST_F(SettingsPage, ACallerIdBoxsCardStandsUnderTheAddButton)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUseCid(true);
    settings.GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtCallStarX20,
                                                TCidConnectType::cctCom, QStringLiteral("X20"),
                                                QStringLiteral("/dev/null"), 9600);
    // The device is set up through the settings object and saved before the page opens, so the tab
    // finds it already there when it builds its rows.
    settings.SaveSettingFile();
    Open(TSettingsTab::stCid);
    auto *tab = TabOf<TFrameSettingsCID>(TSettingsTab::stCid);
    // One configured device gives one row. The assertion also guards the access to the first row
    // below.
    ASSERT_EQ(tab->Rows().size(), 1u);
    const QWidget *add = Control<TFendixButton>("btnAddCidDevice");
    ASSERT_TRUE(add->isVisible());
    EXPECT_EQ(tab->Rows()[0]->x(), add->x());
}

TEST_F(SettingsPage, AWidgetSwitchedOffAndOnAgainComesBackWithoutItsLook)
{
    Open(TSettingsTab::stWidget);
    auto *tab = TabOf<TFrameSettingsWidget>(TSettingsTab::stWidget);
    ClickOn(tab->tgAlways);
    ClickOn(tab->tgBlackThema);
    // Makes sure the dark look was really stored first. Otherwise the default style found at the
    // end could simply mean that it never changed.
    ASSERT_EQ(AppSettings().Default().WidgetStyleName(), QStringLiteral("dark"));
    ClickOn(tab->tgUseWidget);
    // Off: the look cannot be changed, and reads off.
    EXPECT_FALSE(tab->tgBlackThema->isEnabled());
    // Switching on again restores the widget itself but not the earlier choices: the type is
    // normal, always-on-top is off and the style is the default.
    ClickOn(tab->tgUseWidget);
    TDefaultAppSetting &settings = AppSettings().Default();
    EXPECT_TRUE(settings.UseWidget());
    EXPECT_EQ(settings.WidgetType(), TWidgetType::wtNormal);
    EXPECT_FALSE(settings.AlwaysWidget());
    EXPECT_EQ(settings.WidgetStyleName(), QStringLiteral("default"));
    ASSERT_NE(TFrmWidget::Instance(), nullptr);
    // Being active and being visible are separate: the widget is running again although it is not
    // on screen.
    EXPECT_TRUE(TFrmWidget::Instance()->Activated());
    // Not always on top: hidden while the main window is in front.
    EXPECT_FALSE(TFrmWidget::Instance()->isVisible());
}

} // namespace
