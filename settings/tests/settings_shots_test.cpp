// The settings page's tabs and popups in both shipped style sets with the Korean texts, at the
// smallest and a large page size, saved in the build folder as settingspage_shot_<name>_<set>.png
// to be looked at (run under Xvfb with QT_QPA_PLATFORM=xcb for the real window system's fonts).

#include "support/SettingsTestSupport.h"

#include "EventWaits.h"
#include "PseudoTerminals.h"
#include "StandInSessions.h"

#include "UAppSettings.h"
#include "UCidDevicesHandlers.h"
#include "UComPortLists.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixEdits.h"
#include "UFendixGlyphButtons.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTabControls.h"
#include "UFrameSettingsAgreements.h"
#include "UFrameSettingsAlarm.h"
#include "UFrameSettingsCID.h"
#include "UFrameSettingsManaging.h"
#include "UFrameSettingsReceipt.h"
#include "UFrmCidSetups.h"
#include "UFrmPrinting.h"
#include "UFrmSelectMonitor.h"
#include "UFrmSetApplicationScale.h"
#include "UFrmSetPrinters.h"

#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using GeneralSettings::TSettingsTab;

// The page's room in the main window at its smallest and at a large size (design pixels).
const QSize kSmallPage(744, 424);
const QSize kLargePage(1166, 844);

// The lines of text in ABox, a bordered box shown in AWindow, leave as much room under the last
// one as over the first (within 2 pixels): the topmost and the lowest rows of ink inside its
// border, a pixel far from the colour just inside its top-left corner.
void ExpectLinesCentredInTheirBox(QWidget *AWindow, const QWidget *ABox)
{
    ASSERT_NE(ABox, nullptr);
    const QImage image = AWindow->grab().toImage();
    const QRect inside = RectIn(AWindow, ABox).adjusted(2, 2, -2, -2);
    const QRect ink = InkIn(image, inside);
    ASSERT_FALSE(ink.isNull());
    const int over = ink.top() - inside.top();
    const int under = inside.bottom() - ink.bottom();
    EXPECT_LE(std::abs(over - under), 2)
        << "room over the first line " << over << ", under the last " << under;
}

// Rows of a printer list that all fit in their box stand as wide as the page's buttons under
// them: their right edges line up.
template <class TRow>
void ExpectRowsAsWideAsTheButtons(TPrinterSetupPage *APage, const std::vector<TRow *> &ARows)
{
    ASSERT_FALSE(ARows.empty());
    const QRect button = RectIn(APage, APage->ContinueButton());
    for (const TRow *row : ARows)
        EXPECT_EQ(RectIn(APage, row).right(), button.right()) << row->objectName().toStdString();
}

// Each printer list of APage whose rows are higher than its box scrolls with the kit's bar in
// the style set ASet (never the platform's light bar), in the rows' right margin; a list that
// fits shows none.
void ExpectKitBarBesideScrollingRows(TPrinterSetupPage *APage, const QString &ASet)
{
    int scrolling = 0;
    ASSERT_EQ(APage->RowLists().size(), APage->findChildren<QScrollArea *>().size());
    for (const TPrinterDeviceRows &list : APage->RowLists()) {
        const QScrollArea *box = list.Box();
        const TFendixScrollBar *bar = list.Bar();
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->verticalScrollBar()->isVisible());
        if (box->widget()->height() <= box->height()) {
            EXPECT_FALSE(bar->isVisible());
            continue;
        }
        ++scrolling;
        ExpectKitScrollBar(APage, bar, ASet);
        const QRect rows = RectIn(APage, box->widget()->findChildren<QWidget *>().front());
        EXPECT_GT(RectIn(APage, bar).left(), rows.right());
        EXPECT_LE(RectIn(APage, bar).right(), RectIn(APage, box).right());
    }
    EXPECT_GT(scrolling, 0);
}

class SettingsShots : public ::testing::TestWithParam<const char *>, public SettingsPageFixture
{
protected:
    SettingsShots() : SettingsPageFixture(QString::fromLatin1(GetParam())) {}
    [[nodiscard]] QString Set() const { return QString::fromLatin1(GetParam()); }
    // The page on ATab at both sizes.
    void ShootTab(TSettingsTab ATab, const QString &AName)
    {
        for (const auto &[size, suffix] : {std::pair{kSmallPage, QStringLiteral("small")},
                                           {kLargePage, QStringLiteral("large")}}) {
            Main.resize(size);
            Open(ATab);
            Kit.Clock.Step(50, 20);
            ShootWindow(QStringLiteral("settingspage"), AName + u'_' + suffix, Set(), &Main);
            ExpectHeaderShowsTheOpenTab(AName + u'_' + suffix);
        }
    }
    // The header shows the open tab, also when the page is too narrow for all its tabs and
    // shows them a page at a time.
    void ExpectHeaderShowsTheOpenTab(const QString &AShot) const
    {
        EXPECT_TRUE(ShowsActiveTab(*Control<TFendixTabHeader>("tabSettingMenu")))
            << AShot.toStdString();
    }
    // APopup as it shows, once its fade is over.
    template <class T> void ShootPopup(const QString &AName, T *APopup)
    {
        Kit.Clock.Step(50, 10);
        ShootWindow(QStringLiteral("settingspage"), AName, Set(), APopup);
        EXPECT_EQ(CutTexts(APopup), std::vector<std::string>{}) << AName.toStdString();
    }
};

TEST_P(SettingsShots, GeneralTabAndItsPopups)
{
    ShootTab(TSettingsTab::stGeneral, QStringLiteral("general"));
    Kit.Screens.Screens.FScreens = {TScreenInfo{QRect(0, 0, 1920, 1080), 96},
                                    TScreenInfo{QRect(1920, 0, 1280, 1024), 96},
                                    TScreenInfo{QRect(3200, 0, 1280, 1024), 96}};
    WhenShown<TFrmSelectMonitor>([this](TFrmSelectMonitor *APopup) {
        ShootPopup(QStringLiteral("select_monitor"), APopup);
        if (!APopup->NumberWindows().empty() && APopup->NumberWindows().front())
            ShootWindow(QStringLiteral("settingspage"), QStringLiteral("monitor_number"), Set(),
                        APopup->NumberWindows().front().data());
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Control<TFendixButton>("btnSelectMonitor"));
    WhenShown<TFrmSetApplicationScale>([this](TFrmSetApplicationScale *APopup) {
        ClickOn(APopup->Items()[3]);
        ShootPopup(QStringLiteral("program_size"), APopup);
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Control<TFendixButton>("btnProgramSize"));
}

TEST_P(SettingsShots, ReceiptTabAndThePrinterSetUp)
{
    TPseudoTerminal first;
    TPseudoTerminal second;
    TPseudoTerminal third;
    TComPortList::SetAdditionalPorts({first.SlavePath(), second.SlavePath(), third.SlavePath()});
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUsePrinter(true);
    settings.SaveSettingFile();
    ShootTab(TSettingsTab::stReceipt, QStringLiteral("receipt_empty"));
    settings.GetPrinterDeviceSetting(0).SetSettings(
        TReceiptPrinterType::rptSerial, QString(), first.SlavePath(), 19200, 8, 1,
        TParityBitType::pbtNone, {TReceiptType::rctDelivery, TReceiptType::rctKitchen});
    settings.GetPrinterDeviceSetting(1).SetSettings(
        TReceiptPrinterType::rptSpool, QStringLiteral("BIXOLON SRP-350III 주방"), QString(), 0, 8,
        1, TParityBitType::pbtNone, {TReceiptType::rctKitchen});
    settings.SaveSettingFile();
    ShootTab(TSettingsTab::stReceipt, QStringLiteral("receipt_printers"));

    const auto next = [](TPrinterSetupPage *APage) { ClickOn(APage->ContinueButton()); };
    // A page that lists the machine's printers has found them.
    const auto found = [](const TPrinterSetupPage *APage) { return !APage->Finding(); };
    TUiScript manual;
    manual
        .OnWindow<TFrmSetPrinterFirst>(QStringLiteral("600"),
                                       [this](TFrmSetPrinterFirst *APage) {
                                           ShootPopup(QStringLiteral("printer_600_first"), APage);
                                           ClickOn(APage->ManualPanel());
                                       })
        .OnWindow<TFrmSetPrinterManual01>(QStringLiteral("610"), found,
                                          [this](TFrmSetPrinterManual01 *APage) {
                                              ClickOn(APage->Rows().front());
                                              ShootPopup(QStringLiteral("printer_610_manual"),
                                                         APage);
                                              ExpectRowsAsWideAsTheButtons(APage, APage->Rows());
                                              ClickOn(APage->ContinueButton());
                                          })
        .OnWindow<TFrmSetPrinterDetail>(QStringLiteral("630"),
                                        [this](TFrmSetPrinterDetail *APage) {
                                            ShootPopup(QStringLiteral("printer_630_detail"), APage);
                                            ClickOn(APage->ContinueButton());
                                        })
        .OnWindow<TFrmSetPrinterFinal>(QStringLiteral("631"), [this](TFrmSetPrinterFinal *APage) {
            ShootPopup(QStringLiteral("printer_631_final"), APage);
            const QList<TPrinterSummaryRow *> rows = APage->findChildren<TPrinterSummaryRow *>();
            ASSERT_FALSE(rows.isEmpty());
            for (const TPrinterSummaryRow *row : rows) {
                SCOPED_TRACE(row->objectName().toStdString());
                ExpectLinesCentredInTheirBox(APage, row);
            }
            ClickOn(APage->CloseButton());
        });
    manual.Start();
    ClickOn(Control<TFendixButton>("btnEditPrinters"));
    ASSERT_TRUE(manual.RunToEnd()) << manual.Stuck().toStdString();

    TUiScript wizard;
    wizard
        .OnWindow<TFrmSetPrinterFirst>(
            QStringLiteral("600"),
            [](TFrmSetPrinterFirst *APage) { ClickOn(APage->WizardPanel()); })
        .OnWindow<TFrmSetPrinterWizard01>(QStringLiteral("620"),
                                          [this, next](TFrmSetPrinterWizard01 *APage) {
                                              ShootPopup(QStringLiteral("printer_620_wizard"),
                                                         APage);
                                              next(APage);
                                          })
        .OnWindow<TFrmSetPrinterWizard02>(
            QStringLiteral("621"), found,
            [this, next, &first, &second, &third](TFrmSetPrinterWizard02 *APage) {
                ShootPopup(QStringLiteral("printer_621_tests"), APage);
                // Each of the test's printers prints (the next page offers the printed ones, as
                // many as make its list scroll); the busy popup over the page while the first
                // prints.
                bool shot = false;
                for (TFramePrinterTestItem *row : APage->Rows()) {
                    const QString port = row->Device().FPort;
                    if (port != first.SlavePath() && port != second.SlavePath()
                        && port != third.SlavePath())
                        continue;
                    ClickOn(row->TestButton());
                    if (TFrmPrinting *busy = TFrmPrinting::Current(); busy != nullptr && !shot) {
                        ShootPopup(QStringLiteral("printer_printing"), busy);
                        shot = true;
                    }
                    // The printers take what is printed.
                    ProcessEventsUntil([&first, &second, &third, APage] {
                        (void)first.Read(20, 5);
                        (void)second.Read(20, 5);
                        (void)third.Read(20, 5);
                        return !APage->Printing();
                    });
                }
                next(APage);
            })
        .OnWindow<TFrmSetPrinterWizard03>(QStringLiteral("622"),
                                          [this, next](TFrmSetPrinterWizard03 *APage) {
                                              ClickOn(APage->Rows().front());
                                              ShootPopup(QStringLiteral("printer_622_pick"), APage);
                                              ExpectKitBarBesideScrollingRows(APage, Set());
                                              next(APage);
                                          })
        .OnWindow<TFrmSetPrinterDetail>(QStringLiteral("630"), [this](TFrmSetPrinterDetail *APage) {
            ShootPopup(QStringLiteral("printer_630_detail_wizard"), APage);
            // The speed list open: the set's bar beside its rows.
            TFendixDropDownItemBox *speeds = APage->BaudRateBox();
            ClickOn(speeds);
            TFendixDropDownItemsPanel *list = speeds->DropDownPanel();
            ShootPopup(QStringLiteral("printer_630_speed_list"), APage);
            ExpectKitScrollBar(APage, list->ScrollBar(), Set());
            PressKey(speeds, Qt::Key_Escape);
            ClickOn(APage->CloseButton());
        });
    wizard.Start();
    ClickOn(Control<TFendixButton>("btnEditPrinters"));
    ASSERT_TRUE(wizard.RunToEnd()) << wizard.Stuck().toStdString();
    TComPortList::SetAdditionalPorts({});
}

// A summary of five printers, one of them with a long name: four rows show and the list
// scrolls. Each row's lines stand in its middle whether it has four (a serial printer) or three,
// and they reach the row's right margin. Rescaled while open (moved to another monitor), the
// page's bar still scrolls down to the last row.
TEST_P(SettingsShots, PrinterSummaryRowsAndTheirBarAtANewScale)
{
    using PrinterSettings::RecordOfDevice;
    TPrinterSetupState state;
    state.Road = PrinterSettings::TPrinterRoad::prManual;
    state.Settings = {
        RecordOfDevice(TReceiptPrinterType::rptSerial, {}, QStringLiteral("COM3"), 19200),
        RecordOfDevice(TReceiptPrinterType::rptSpool,
                       QStringLiteral("BIXOLON SRP-350III 주방 2층 조리실 창가 영수증 프린터"), {},
                       0),
        RecordOfDevice(TReceiptPrinterType::rptParallel, {}, QStringLiteral("LPT1"), 0),
        RecordOfDevice(TReceiptPrinterType::rptSerial, {}, QStringLiteral("COM4"), 9600),
        RecordOfDevice(TReceiptPrinterType::rptSpool, QStringLiteral("카운터"), {}, 0)};
    const std::unique_ptr<TFrmSetPrinterFinal> page(
        TFendixFormBase::CreateForm<TFrmSetPrinterFinal>(TFendixPopupForm::TCreateArgs{}, state));
    page->show();
    ShootPopup(QStringLiteral("printer_631_five"), page.get());
    const auto expectRowsLaidOut = [&page] {
        const QList<TPrinterSummaryRow *> rows = page->findChildren<TPrinterSummaryRow *>();
        ASSERT_EQ(rows.size(), 5);
        for (TPrinterSummaryRow *row : rows) {
            SCOPED_TRACE(row->objectName().toStdString());
            // Scrolled into view, as staff would see it.
            auto *box =
                qobject_cast<QScrollArea *>(row->parentWidget()->parentWidget()->parentWidget());
            ASSERT_NE(box, nullptr);
            box->ensureWidgetVisible(row, 0, 0);
            ExpectLinesCentredInTheirBox(page.get(), row);
            const int margin = qRound(12 * ScaleFactorOf(row));
            for (const char *name : {"lblPrinterName", "lblReceiptTypes", "lblPrinterStatus"})
                EXPECT_EQ(row->findChild<QWidget *>(QLatin1String(name))->geometry().right() + 1,
                          row->width() - margin)
                    << name;
        }
    };
    expectRowsLaidOut();

    ASSERT_EQ(page->RowLists().size(), 1U);
    const TPrinterDeviceRows &list = page->RowLists().front();
    ASSERT_TRUE(list.Bar()->isVisible());
    const double scale = ScaleFactorOf(page.get());
    page->RearrangeScale(scale, scale * 1.5);
    QScrollBar *own = list.Box()->verticalScrollBar();
    list.Bar()->setValue(list.Bar()->maximum());
    EXPECT_GT(own->maximum(), 0);
    EXPECT_EQ(own->value(), own->maximum());
    ShootPopup(QStringLiteral("printer_631_five_rescaled"), page.get());
    expectRowsLaidOut();
}

// The wizard's lists of ports with two ports (and a system printer) found: every row shows whole
// in its box, at the scale the page opened at and once rescaled (moved to a monitor of another
// scale), larger or smaller; a row that does not fit scrolls into view whole.
TEST_P(SettingsShots, TheWizardsPortRowsShowWhole)
{
    TPseudoTerminal first;
    TPseudoTerminal second;
    TComPortList::SetAdditionalPorts({first.SlavePath(), second.SlavePath()});
    const auto cleanUp = qScopeGuard([] { TComPortList::SetAdditionalPorts({}); });
    TPrinterSetupState state;
    state.Road = PrinterSettings::TPrinterRoad::prWizard;
    for (const QString &port : {first.SlavePath(), second.SlavePath()}) {
        const TReceiptPrinterDeviceInfo device{TReceiptPrinterType::rptSerial, port, 9600,
                                               QStringLiteral("프린터"), false};
        state.Devices.Add(device);
        state.Printed.push_back(device);
    }
    state.Devices.Add({TReceiptPrinterType::rptSpool, QStringLiteral("USB"), 0,
                       QStringLiteral("BIXOLON SRP-350III"), false});
    const auto expectRowsWhole = [](TPrinterSetupPage *APage, const QString &AShot) {
        SCOPED_TRACE(AShot.toStdString());
        for (const TPrinterDeviceRows &list : APage->RowLists()) {
            QScrollArea *box = list.Box();
            SCOPED_TRACE(box->objectName().toStdString());
            const QList<QWidget *> rows =
                box->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
            // The rows that fit show whole as the page opens, none cut by the list's body.
            for (const QWidget *row : rows) {
                EXPECT_LE(row->geometry().bottom(), box->widget()->height() - 1)
                    << "row ends below the list's body";
                if (RectIn(box, row).bottom() < box->viewport()->height()) {
                    EXPECT_TRUE(StandsWhole(APage, row)) << row->objectName().toStdString();
                }
            }
            ExpectEveryLineScrollsWhole(APage, box);
        }
    };
    // Each page opened at the design scale and at two others (the main window's on a small or a
    // large screen), its rows found after it opened, then moved to a monitor of another scale.
    const auto check = [this, &expectRowsWhole](TPrinterSetupPage *APage, const QString &AName,
                                                double AOpenScale) {
        if (AOpenScale != 1)
            AdoptScaleFactor(APage, AOpenScale, 1000);
        APage->show();
        ASSERT_TRUE(ProcessEventsUntil([APage] { return !APage->Finding(); }));
        const QString name = AName + QStringLiteral("_at") + QString::number(AOpenScale);
        ShootPopup(name, APage);
        expectRowsWhole(APage, name);
        APage->RearrangeScale(ScaleFactorOf(APage), ScaleFactorOf(APage) * 1.25);
        ShootPopup(name + QStringLiteral("_rescaled"), APage);
        expectRowsWhole(APage, name + QStringLiteral("_rescaled"));
    };
    for (const double scale : {1.0, 0.8, 1.5}) {
        // The run's found devices as the wizard's second step leaves them.
        const TReceiptPrinterDeviceList devices = state.Devices;
        {
            const std::unique_ptr<TFrmSetPrinterWizard03> page(
                TFendixFormBase::CreateForm<TFrmSetPrinterWizard03>(TFendixPopupForm::TCreateArgs{},
                                                                    state));
            check(page.get(), QStringLiteral("printer_622_two_ports"), scale);
        }
        {
            const std::unique_ptr<TFrmSetPrinterWizard02> page(
                TFendixFormBase::CreateForm<TFrmSetPrinterWizard02>(TFendixPopupForm::TCreateArgs{},
                                                                    state));
            check(page.get(), QStringLiteral("printer_621_two_ports"), scale);
        }
        {
            const std::unique_ptr<TFrmSetPrinterManual01> page(
                TFendixFormBase::CreateForm<TFrmSetPrinterManual01>(TFendixPopupForm::TCreateArgs{},
                                                                    state));
            check(page.get(), QStringLiteral("printer_610_two_ports"), scale);
        }
        state.Devices = devices;
    }
}

TEST_P(SettingsShots, CallerIdTabAndItsPopups)
{
    TPseudoTerminal line;
    TComPortList::SetAdditionalPorts({line.SlavePath()});
    CidDevicesHandler().SetPortSource([] { return QStringList(); });
    ShootTab(TSettingsTab::stCid, QStringLiteral("cid_off"));
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.SetUseCid(true);
    settings.SaveSettingFile();
    ShootTab(TSettingsTab::stCid, QStringLiteral("cid_empty"));
    TUiScript script;
    script
        .OnWindow<TFrmCidDeviceNotDetected>(QStringLiteral("652"),
                                            [this](TFrmCidDeviceNotDetected *APopup) {
                                                ShootPopup(QStringLiteral("cid_652_not_found"),
                                                           APopup);
                                                ClickOn(APopup->ManualButton());
                                            })
        .OnWindow<TCidComTestPopup>(QStringLiteral("655"), [this](TCidComTestPopup *APopup) {
            APopup->BrandBox()->SetSelectedIndex(0);
            ShootPopup(QStringLiteral("cid_655_manual"), APopup);
            PressKey(APopup, Qt::Key_Escape);
        });
    script.Start();
    ClickOn(Control<TFendixButton>("btnConnectDevice"));
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    settings.GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtCallStarX20,
                                                TCidConnectType::cctCom, QStringLiteral("X20"),
                                                line.SlavePath(), 9600);
    settings.SaveSettingFile();
    ShootTab(TSettingsTab::stCid, QStringLiteral("cid_boxes"));
    TUiScript change;
    change.OnWindow<TCidComTestPopup>(QStringLiteral("change"), [this](TCidComTestPopup *APopup) {
        ShootPopup(QStringLiteral("cid_modify"), APopup);
        PressKey(APopup, Qt::Key_Escape);
    });
    change.Start();
    ClickOn(TabOf<TFrameSettingsCID>(TSettingsTab::stCid)->Rows()[0]->ChangeButton());
    ASSERT_TRUE(change.RunToEnd()) << change.Stuck().toStdString();
    CidDevicesHandler().ClearDevices();
    CidDevicesHandler().SetPortSource(&TComPortList::Search);
    TComPortList::SetAdditionalPorts({});
}

TEST_P(SettingsShots, AlarmTabAndTheDepositPopup)
{
    ShootTab(TSettingsTab::stAlarm, QStringLiteral("alarm"));
    WhenShown<TFrmSettingInsufficientDeposit>([this](TFrmSettingInsufficientDeposit *APopup) {
        ShootPopup(QStringLiteral("deposit"), APopup);
        // The amount box keeps its title and its amount in from the border.
        EXPECT_EQ(EditTextsNearTheBorder(APopup, kEditTextInset), std::vector<std::string>{});
        TypeInto(APopup->edtAdditionalDepositPrice, QStringLiteral("15000"));
        ShootPopup(QStringLiteral("deposit_error"), APopup);
        ClickOn(APopup->ckbAdditionalAlarm);
        ShootPopup(QStringLiteral("deposit_none"), APopup);
        ClickOn(APopup->CancelButton());
    });
    ClickOn(Control<TFendixButton>("btnInsufficientPrice"));
}

TEST_P(SettingsShots, ManagingAndWidgetTabs)
{
    ShootTab(TSettingsTab::stManaging, QStringLiteral("managing"));
    // The address search's line shows for a marvento store with simple-search areas; its popup:
    WhenShown<TFrmAddressSearchType>([this](TFrmAddressSearchType *APopup) {
        ShootPopup(QStringLiteral("address_search_type"), APopup);
        ClickOn(APopup->CancelButton());
    });
    TFrmAddressSearchType::Execute(Page);
    ShootTab(TSettingsTab::stWidget, QStringLiteral("widget"));
}

TEST_P(SettingsShots, AgreementsTabAndItsPopups)
{
    TStandInSession session;
    ASSERT_TRUE(session.Start());
    for (const auto &[size, suffix] :
         {std::pair{kSmallPage, QStringLiteral("small")}, {kLargePage, QStringLiteral("large")}}) {
        Main.resize(size);
        Open(TSettingsTab::stAgreements);
        auto *tab = TabOf<TFrameSettingsAgreements>(TSettingsTab::stAgreements);
        ASSERT_TRUE(ProcessEventsUntil([tab] { return !tab->Busy(); }));
        Kit.Clock.Step(50, 20);
        ShootWindow(QStringLiteral("settingspage"), QStringLiteral("agreements_") + suffix, Set(),
                    &Main);
        ExpectHeaderShowsTheOpenTab(QStringLiteral("agreements_") + suffix);
    }
    const auto shoot = [this](const QString &AName) {
        return [this, AName](TAgreementConsentPopup *APopup) {
            ShootPopup(AName, APopup);
            ClickOn(APopup->CloseButton());
        };
    };
    WhenShown<TFrmConfirmDisagreeMarketingConsent>(
        shoot(QStringLiteral("consent_withdraw_marketing")));
    TFrmConfirmDisagreeMarketingConsent::Execute(Page);
    WhenShown<TFrmRecommendAgreeAdvertisementConsent>(
        shoot(QStringLiteral("consent_recommend_advertisement")));
    TFrmRecommendAgreeAdvertisementConsent::Execute(Page);
    WhenShown<TFrmConfirmDisagreeAdvertisementConsent>(
        shoot(QStringLiteral("consent_withdraw_advertisement")));
    TFrmConfirmDisagreeAdvertisementConsent::Execute(Page);
    WhenShown<TFrmConfirmAgreeAdvertisementConsent>(
        shoot(QStringLiteral("consent_agree_advertisement")));
    TFrmConfirmAgreeAdvertisementConsent::Execute(Page);
    TStandInSession::WaitForIdle();
}

INSTANTIATE_TEST_SUITE_P(Sets, SettingsShots, StyleSets(), StyleSetName);

} // namespace
