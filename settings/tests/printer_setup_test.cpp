// The receipt tab's printers and their set-up: the steps from page to page, the choices offered,
// and both roads driven with real clicks against pseudo-terminal printers, a port of a caller-ID
// box among them.

#include "support/SettingsTestSupport.h"

#include "EventWaits.h"
#include "HangingSpoolers.h"
#include "ManualDueClock.h"
#include "PseudoTerminals.h"

#include "UAppSettings.h"
#include "UComPortLists.h"
#include "UFendixButtons.h"
#include "UFendixCheckBoxes.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixGlyphButtons.h"
#include "UFendixLabels.h"
#include "UFrameSettingsReceipt.h"
#include "UFrmPrinting.h"
#include "UFrmSetPrinters.h"
#include "UHandOvers.h"
#include "ULocales.h"
#include "UPrinterSettingRules.h"
#include "URawByteReceiptPrinterHelpers.h"
#include "UReceiptPrinterHelpers.h"
#include "USpoolReceiptPrinters.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <utility>
#include <vector>

namespace {

using json = nlohmann::ordered_json;
using GeneralSettings::TSettingsTab;
using PrinterSettings::TPrinterPage;
using PrinterSettings::TPrinterRoad;

// ---- The steps ---------------------------------------------------------------------------------

struct TStepsCase
{
    const char *Name;
    // Fed to Next() one after the other, as the pages would return them.
    std::vector<int> Results;
    // The number of printer records, passed unchanged with each result of the run.
    int Records;
    // The page the last result opens (nothing: the run ends), the road and the index then.
    std::optional<TPrinterPage> Last;
    // Checked for runs that end as well, so the road taken outlasts the run.
    TPrinterRoad Road;
    int Index;
};

// Rows build on one another. 610, 630, 631 reach the summary with index 0; a further 640 with 3
// records goes back to the detail page of index 2, the last of them. 610 followed by 640 and 620
// ends on the wizard road, as the later choice replaces the earlier. 1, 2, 3 and the unknown 699
// each give no page.
const TStepsCase kStepsCases[] = {
    {"ManualRoadToTheSummary",
     {610, 630, 631},
     2,
     TPrinterPage::ppFinal,
     TPrinterRoad::prManual,
     0},
    {"SaveEnds", {610, 630, 631, 1}, 2, std::nullopt, TPrinterRoad::prManual, 0},
    {"BackFromTheSummaryOpensTheLastRecord",
     {610, 630, 631, 640},
     3,
     TPrinterPage::ppDetail,
     TPrinterRoad::prManual,
     2},
    {"BackFromTheDetailOpensTheList",
     {610, 630, 640},
     2,
     TPrinterPage::ppManual,
     TPrinterRoad::prManual,
     0},
    {"BackFromTheFirstPageEnds", {640}, 0, std::nullopt, TPrinterRoad::prNone, 0},
    {"WizardRoad", {620, 621, 622, 630}, 1, TPrinterPage::ppDetail, TPrinterRoad::prWizard, 0},
    {"TheRoadTakenLastCounts",
     {610, 640, 620},
     0,
     TPrinterPage::ppWizard01,
     TPrinterRoad::prWizard,
     0},
    {"CancelEnds", {610, 2}, 0, std::nullopt, TPrinterRoad::prManual, 0},
    {"EscEnds", {620, 3}, 0, std::nullopt, TPrinterRoad::prWizard, 0},
    {"AResultNoPageHasEnds", {699}, 0, std::nullopt, TPrinterRoad::prNone, 0},
};

// Needs no settings page: the order of the pages is decided by TPrinterSetupSteps alone, which
// these tests drive directly.
class PrinterSetupSteps : public ::testing::TestWithParam<TStepsCase>
{
};

TEST_P(PrinterSetupSteps, FollowThePagesResults)
{
    const TStepsCase &c = GetParam();
    PrinterSettings::TPrinterSetupSteps steps;
    // The steps stand on the first page before a result has come in, which is why going back from
    // there with 640 has nowhere to go.
    EXPECT_EQ(steps.Current(), TPrinterPage::ppFirst);
    std::optional<TPrinterPage> page;
    // Each answer replaces the one before; what counts is the page the last result opens.
    for (const int result : c.Results)
        page = steps.Next(result, c.Records);
    // Both sides are optional, so an ended run equals std::nullopt and does not pass for a page.
    EXPECT_EQ(page, c.Last);
    EXPECT_EQ(steps.Road(), c.Road);
    EXPECT_EQ(steps.Index(), c.Index);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterSetupSteps, ::testing::ValuesIn(kStepsCases),
                         [](const ::testing::TestParamInfo<TStepsCase> &AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// Ties the speeds offered to the rule that judges them: whatever the list holds must also be
// usable.
TEST(PrinterChoices, OnlyWhatThePortCanUseIsOfferedAndChoicesAreFoundByValue)
{
    const QList<int> rates = SerialPortSettings::OfferedBaudRates();
    EXPECT_TRUE(rates.contains(9600));
    EXPECT_TRUE(rates.contains(115200));
    for (const int rate : rates)
        EXPECT_TRUE(SerialPortSettings::IsUsableBaudRate(rate)) << rate;
    for (const int never : {1800, 7200})
        EXPECT_FALSE(rates.contains(never)) << never;
    // The order is part of the check: 8 data bits come first in the list.
    EXPECT_EQ(SerialPortSettings::OfferedDataBits(), QList<int>({8, 7, 6, 5}));
    // A stored value outside the list shows the fallback chosen; a missing fallback nothing.
    const QList<PrinterSettings::TChoice> choices = PrinterSettings::BaudRateChoices();
    EXPECT_EQ(choices.value(PrinterSettings::ChoiceIndexOf(choices, 7200, 9600)).Value, 9600);
    EXPECT_EQ(choices.value(PrinterSettings::ChoiceIndexOf(choices, 19200, 9600)).Value, 19200);
    EXPECT_EQ(PrinterSettings::ChoiceIndexOf(choices, 7200, 7200), -1);
    // Parity by its value, whatever the locale calls it.
    const QList<PrinterSettings::TChoice> parity = PrinterSettings::ParityChoices();
    // The fallback is 0, so a lookup that missed the odd parity would return some other choice or
    // none.
    EXPECT_EQ(parity
                  .value(PrinterSettings::ChoiceIndexOf(
                      parity, static_cast<int>(TParityBitType::pbtOdd), 0))
                  .Value,
              static_cast<int>(TParityBitType::pbtOdd));
}

// The last argument is the state the box is to take. Delivery off from both leaves kitchen,
// delivery on with kitchen gives both, and delivery off where it stands alone gives std::nullopt
// instead of an empty set, which tells the caller to refuse the change.
TEST(PrinterChoices, APrinterKeepsAtLeastOneReceiptKind)
{
    const TReceiptTypes both{TReceiptType::rctDelivery, TReceiptType::rctKitchen};
    const TReceiptTypes delivery{TReceiptType::rctDelivery};
    const TReceiptTypes kitchen{TReceiptType::rctKitchen};
    EXPECT_EQ(PrinterSettings::ToggledReceiptTypes(both, TReceiptType::rctDelivery, false),
              kitchen);
    EXPECT_EQ(PrinterSettings::ToggledReceiptTypes(kitchen, TReceiptType::rctDelivery, true), both);
    EXPECT_EQ(PrinterSettings::ToggledReceiptTypes(delivery, TReceiptType::rctDelivery, false),
              std::nullopt);
}

// ---- The set-up on pseudo-terminal printers
// ---------------------------------------------------------

// Two printers and a caller-ID box on pseudo-terminals that the machine's port list includes;
// printing on, no printer configured yet.
class PrinterSetup : public ::testing::Test, public SettingsPageFixture
{
protected:
    PrinterSetup()
    {
        // The three lines are members, so they exist before this body and their paths can be
        // offered as ports of the machine.
        TComPortList::SetAdditionalPorts(
            {PrinterA.SlavePath(), PrinterB.SlavePath(), CidBox.SlavePath()});
        TDefaultAppSetting &settings = AppSettings().Default();
        // Puts the third line into the settings as a caller-ID box, which makes it a port the
        // printer set-up must leave out although the machine lists it.
        settings.GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtCallStarX20,
                                                    TCidConnectType::cctCom, QString(),
                                                    CidBox.SlavePath(), 9600);
        settings.SetUsePrinter(true);
        settings.SaveSettingFile();
        // Copied before the change, for the destructor to put back: the helper is shared with
        // other tests.
        FTimings = ReceiptPrinterHelper().Timings();
        TPrinterTimings quick = FTimings;
        // Nothing in these tests answers from the printers' side, so waiting for a reply would
        // only cost time. Fields not set here, PrinterAnswerMs among them, keep their values.
        quick.SerialReplyWaitMs = 0;
        quick.PauseAfterPrinterMs = 0;
        quick.TestValueRetryIntervalMs = 0;
        ReceiptPrinterHelper().SetTimings(quick);
    }
    ~PrinterSetup() override
    {
        // Taken off the list while the pseudo-terminals still exist, as members are destroyed
        // after this body.
        TComPortList::SetAdditionalPorts({});
        ReceiptPrinterHelper().SetTimings(FTimings);
    }

    [[nodiscard]] static QStringList
    PortsOf(const std::vector<TFrameSelectPrinterDeviceItem *> &ARows)
    {
        // Keeps the order of the rows.
        QStringList ports;
        for (const TFrameSelectPrinterDeviceItem *row : ARows)
            ports << row->Device().FPort;
        return ports;
    }
    [[nodiscard]] static TFrameSelectPrinterDeviceItem *
    RowOf(const std::vector<TFrameSelectPrinterDeviceItem *> &ARows, const QString &APort)
    {
        // Gives the first row with that port, or null if the port is not offered; the wizard test
        // relies on the null to show that a printer was left out.
        for (TFrameSelectPrinterDeviceItem *row : ARows)
            if (row->Device().FPort == APort)
                return row;
        return nullptr;
    }
    // A page that lists the machine's printers has found them.
    [[nodiscard]] static bool Found(const TPrinterSetupPage *APage) { return !APage->Finding(); }
    // Reads the saved list, so a test can tell a change that was stored from one that only shows
    // on the page.
    [[nodiscard]] static json PrinterList()
    {
        return SettingsTests::ValueAt(SettingsTests::SettingsFile(), "devices.printer.list");
    }
    // One system printer, "주방 프린터", for the kitchen's receipts, saved as the settings.
    static void SetUpOneSystemPrinter()
    {
        // Has to run before the tab is opened, since the tab shows the printers configured at that
        // time. A system printer is known by its name, so the port is empty and the speed 0.
        TDefaultAppSetting &settings = AppSettings().Default();
        settings.GetPrinterDeviceSetting(0).SetSettings(
            TReceiptPrinterType::rptSpool, QStringLiteral("주방 프린터"), QString(), 0, 8, 1,
            TParityBitType::pbtNone, TReceiptTypes{TReceiptType::rctKitchen});
        settings.SaveSettingFile();
    }
    [[nodiscard]] TFrameSettingsReceipt *ReceiptTab() const
    {
        return TabOf<TFrameSettingsReceipt>(TSettingsTab::stReceipt);
    }

    // Read by the tests to see what the program printed; the program reaches the line through
    // SlavePath().
    TPseudoTerminal PrinterA;
    TPseudoTerminal PrinterB;
    TPseudoTerminal CidBox;

private:
    TPrinterTimings FTimings;
};

// The spooler is asked for a spooled printer's status off the GUI thread, and off the pool that
// reads the server's replies: while it does not answer, the page goes on answering and that pool
// holds nothing of it; its answer then shows on the printer's row.
TEST_F(PrinterSetup, TheSpoolerIsAskedForAPrintersStatusOffTheGuiThread)
{
    SetUpOneSystemPrinter();
    // Holds back its answer, "offline", until Release(), which gives the test time to look at the
    // page while the question is open.
    THangingSpooler spooler(TReceiptPrintResultType::rprtPrinterOffline);
    Open(TSettingsTab::stReceipt);
    ASSERT_TRUE(ProcessEventsUntil([&spooler] { return spooler.Asked() > 0; }));
    EXPECT_TRUE(GuiThreadAnswers());
    EXPECT_EQ(spooler.AskedOnGuiThread(), 0);
    // A waiting question in this pool would hold up the server's replies, so its count has to be 0
    // while the spooler hangs.
    EXPECT_EQ(HandOverPool().Pending(), 0);
    auto *status = ReceiptTab()->findChild<TFendixLabel *>(QStringLiteral("lblPrinterStatus"));
    ASSERT_NE(status, nullptr);

    spooler.Release();
    const QString offline =
        LocaleText(QStringLiteral("text.Settings.SettingsReceipts.NotConnected"));
    // The answer comes back through the event loop, so events must be processed until the label
    // has changed.
    ASSERT_TRUE(ProcessEventsUntil([&] { return status->Text() == offline; }));
}

// Leaving the receipt tab asks the spooler whether its printers are usable off the GUI thread
// and off the pool that reads the server's replies: while it hangs, the page goes on answering;
// once it answers that the printer is offline, the printer alarm comes.
TEST_F(PrinterSetup, LeavingTheReceiptTabWaitsForTheSpoolerOffTheGuiThread)
{
    SetUpOneSystemPrinter();
    THangingSpooler spooler(TReceiptPrintResultType::rprtPrinterOffline);
    Open(TSettingsTab::stReceipt);
    // Staff leave the settings page from the receipt tab.
    EXPECT_TRUE(Page->CanRemoveFrame());
    ASSERT_TRUE(ProcessEventsUntil([&spooler] { return spooler.Asked() > 0; }));
    EXPECT_TRUE(GuiThreadAnswers());
    EXPECT_EQ(spooler.AskedOnGuiThread(), 0);
    EXPECT_EQ(HandOverPool().Pending(), 0);
    // As long as the spooler has not answered, nothing is known about the printer, and no alarm
    // may be raised on a guess.
    EXPECT_EQ(Window.Count(UmAddAlarm::Id), 0);

    spooler.Release();
    // An empty pool means the question is done; counting earlier could miss the alarm.
    ASSERT_TRUE(ProcessEventsUntil([] { return SpoolerPool().Pending() == 0; }));
    EXPECT_EQ(Window.Count(UmAddAlarm::Id), 1);
}

// Two answers about one printer arrive in the wrong order (the spooler slow with the first ask,
// made when the detail page first showed the printer; the second made when staff came back to
// it): the row shows the answer to the last ask.
TEST_F(PrinterSetup, APrintersStatusShowsTheAnswerToTheLastAsk)
{
    std::promise<void> release;
    // Tells whether the promise was kept already: a second set_value() would throw. Both the
    // script and the guard below look after it.
    bool released = false;
    std::atomic<int> asked{0};
    TSpoolReceiptPrinter::TSpoolerAnswers answers;
    // share() turns the future into one that can be copied, so the lambda holding it can be copied
    // too. The counter is atomic because the lambda runs off the GUI thread.
    answers.PrinterStatus = [&asked, held = release.get_future().share()](const QString &) {
        // The first ask hangs and then says offline, later ones say success at once. The two
        // answers differ, so the text on the row tells which one was shown last.
        if (++asked == 1) {
            held.wait();
            return TReceiptPrintResultType::rprtPrinterOffline;
        }
        return TReceiptPrintResultType::rprtSuccess;
    };
    TSpoolReceiptPrinter::SetSpoolerAnswers(answers);
    // Runs also when an assertion leaves the test early. The held ask must be released first, or
    // the pool would not become empty, and the pool must be empty before the locals the lambda
    // refers to are destroyed.
    const auto restore = qScopeGuard([&] {
        if (!std::exchange(released, true))
            release.set_value();
        ProcessEventsUntil([] { return SpoolerPool().Pending() == 0; });
        TSpoolReceiptPrinter::SetSpoolerAnswers({});
    });
    Open(TSettingsTab::stReceipt);
    // Built by hand to start on the detail page, without going through the first page and the
    // list.
    TPrinterSetupState state;
    state.Road = TPrinterRoad::prManual;
    // Two records are needed: going on to the second and back again is what makes the page ask
    // about the first a second time. The second is a serial printer, so it does not ask the
    // spooler.
    state.Settings = {PrinterSettings::RecordOfDevice(TReceiptPrinterType::rptSpool,
                                                      QStringLiteral("주방 프린터"), QString(), 0),
                      PrinterSettings::RecordOfDevice(TReceiptPrinterType::rptSerial, QString(),
                                                      PrinterA.SlavePath(), 9600)};
    const auto status = [](TFrmSetPrinterDetail *APage) {
        return APage->findChild<TFendixLabel *>(QStringLiteral("lblPrinterStatus"))->Text();
    };
    const QString normal =
        LocaleText(QStringLiteral("text.Settings.SettingsReceipts.PrinterStatusNormal"));
    // Makes a condition for the script; the index is copied into it, as the condition is used long
    // after this call.
    const auto atRecord = [](int AIndex) {
        return [AIndex](TFrmSetPrinterDetail *APage) { return APage->Index() == AIndex; };
    };
    QString shown;
    TUiScript script;
    // The order matters: the first step waits until the held ask has begun, so that it is surely
    // the first one; the third waits until the second answer shows, and only then lets the first
    // answer go.
    script
        .OnWindow<TFrmSetPrinterDetail>(
            QStringLiteral("the printer, asked"),
            [&asked](TFrmSetPrinterDetail *) { return asked.load() == 1; },
            [](TFrmSetPrinterDetail *APage) { ClickOn(APage->ContinueButton()); })
        .OnWindow<TFrmSetPrinterDetail>(
            QStringLiteral("the next printer"), atRecord(1),
            [](TFrmSetPrinterDetail *APage) { ClickOn(APage->BackButton()); })
        .OnWindow<TFrmSetPrinterDetail>(
            QStringLiteral("the printer again, answered"),
            [&](TFrmSetPrinterDetail *APage) {
                return atRecord(0)(APage) && status(APage) == normal;
            },
            [&](TFrmSetPrinterDetail *APage) {
                // The first ask answers now, late.
                released = true;
                release.set_value();
                ProcessEventsUntil([] { return SpoolerPool().Pending() == 0; });
                // Read after the late answer has been handed over and before the page closes; the
                // comparison follows once the script has ended.
                shown = status(APage);
                ClickOn(APage->CloseButton());
            });
    script.Start();
    TPrinterSetupPage::Open(TPrinterPage::ppDetail, state, ReceiptTab());
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    // Exactly two asks, one for each time the spooled printer's page was shown. More would mean
    // the answers above were not dealt out as planned.
    EXPECT_EQ(asked.load(), 2);
    EXPECT_EQ(shown, normal);
}

// The machine's printers are looked for off the GUI thread: while the spooler has not listed
// its printers, the manual page is open and answers, and offers nothing yet; once it has, its
// printer is offered.
TEST_F(PrinterSetup, ThePrintersAreLookedForOffTheGuiThread)
{
    std::promise<void> release;
    // Guards the promise as in the test before: the script keeps it in the "looking" step, and the
    // scope guard only if the script never got there.
    bool released = false;
    std::atomic<int> askedOnGuiThread{0};
    TSpoolReceiptPrinter::TSpoolerAnswers answers;
    answers.PrinterNames = [&askedOnGuiThread, held = release.get_future().share()] {
        // Held only off the GUI thread: the test must not hang when the GUI thread asks.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++askedOnGuiThread;
        else
            held.wait();
        // The same list on either thread, so a question from the GUI thread shows in the counter
        // and not in the printers offered.
        return QStringList{QStringLiteral("주방 프린터")};
    };
    // Answers about the printer's state are given at once, so only the listing is held back here.
    answers.PrinterStatus = [](const QString &) { return TReceiptPrintResultType::rprtSuccess; };
    TSpoolReceiptPrinter::SetSpoolerAnswers(answers);
    const auto restore = qScopeGuard([&] {
        if (!std::exchange(released, true))
            release.set_value();
        ProcessEventsUntil([] { return SpoolerPool().Pending() == 0; });
        TSpoolReceiptPrinter::SetSpoolerAnswers({});
    });
    Open(TSettingsTab::stReceipt);
    QStringList offered;
    TUiScript script;
    script
        .OnWindow<TFrmSetPrinterFirst>(
            QStringLiteral("first page"),
            [](TFrmSetPrinterFirst *APage) { ClickOn(APage->ManualPanel()); })
        .OnWindow<TFrmSetPrinterManual01>(QStringLiteral("looking"),
                                          [&](TFrmSetPrinterManual01 *APage) {
                                              // Checked before the release: the page must already
                                              // be open, with no rows, while the spooler is still
                                              // being waited for.
                                              EXPECT_TRUE(APage->Finding());
                                              EXPECT_TRUE(APage->Rows().empty());
                                              released = true;
                                              release.set_value();
                                          })
        .OnWindow<TFrmSetPrinterManual01>(QStringLiteral("found"), Found,
                                          [&](TFrmSetPrinterManual01 *APage) {
                                              // The names are collected before the page is closed,
                                              // since the rows belong to it.
                                              for (const auto *row : APage->Rows())
                                                  offered << row->Device().FName;
                                              ClickOn(APage->CloseButton());
                                          });
    script.Start();
    ClickOn(Control<TFendixButton>("btnAddPrinter"));
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    // Checked at the end, so questions from any stage of the set-up are counted.
    EXPECT_EQ(askedOnGuiThread.load(), 0);
    EXPECT_TRUE(offered.contains(QStringLiteral("주방 프린터")))
        << offered.join(u',').toStdString();
}

// Takes the manual road from the first page to the saved settings with two printers, going back
// once from the summary, and then prints from the row the tab has made.
TEST_F(PrinterSetup, TheManualRoadSavesThePickedPrintersWithTheirDetailsAndSkipsTheCallerIdPort)
{
    Open(TSettingsTab::stReceipt);
    QStringList offered;
    TUiScript script;
    script
        .OnWindow<TFrmSetPrinterFirst>(
            QStringLiteral("first page"),
            [](TFrmSetPrinterFirst *APage) { ClickOn(APage->ManualPanel()); })
        .OnWindow<TFrmSetPrinterManual01>(QStringLiteral("manual list"), Found,
                                          [this, &offered](TFrmSetPrinterManual01 *APage) {
                                              // Collected here and compared after the script, when
                                              // the three lines are checked together.
                                              offered = PortsOf(APage->Rows());
                                              // Nothing picked yet: no way on.
                                              EXPECT_FALSE(APage->ContinueButton()->isEnabled());
                                              // A becomes the first record, B the second; the
                                              // detail pages and the saved list below follow that
                                              // order.
                                              ClickOn(RowOf(APage->Rows(), PrinterA.SlavePath()));
                                              ClickOn(RowOf(APage->Rows(), PrinterB.SlavePath()));
                                              ClickOn(APage->ContinueButton());
                                          })
        .OnWindow<TFrmSetPrinterDetail>(
            QStringLiteral("first printer"),
            [](TFrmSetPrinterDetail *APage) {
                EXPECT_EQ(APage->Index(), 0);
                // The title counts from 1 while Index() counts from 0, so index 0 of two printers
                // reads 1/2.
                EXPECT_EQ(APage->Title()->Text(), QStringLiteral("프린터 설정하기 (1/2)"));
                // The speed list opens inside the page (a popup cuts what stands out of it) and
                // scrolls to its first and last speeds.
                ClickOn(APage->BaudRateBox());
                TFendixDropDownItemsPanel *speeds = APage->BaudRateBox()->DropDownPanel();
                // Stops this step if the list did not open; the checks on its place and scroll bar
                // would mean nothing.
                ASSERT_TRUE(speeds->isVisible());
                EXPECT_TRUE(APage->rect().contains(RectIn(APage, speeds)));
                // The bar shows exactly when the rows do not fit into the panel's height less 2.
                // With a panel of 100, rows of 98 need no bar and rows of 99 do.
                EXPECT_EQ(speeds->ScrollBar()->isVisible(),
                          speeds->RowsHeight() > speeds->height() - 2);
                ShootWindow(QStringLiteral("settings"), QStringLiteral("printer_speed_list"),
                            QStringLiteral("default"), APage);
                // The list is closed before a speed is set, so that it no longer lies over the
                // page when Continue is clicked.
                APage->BaudRateBox()->SetOpened(false);
                // The speed the readable receipt named.
                APage->BaudRateBox()->SetSelectedIndex(
                    PrinterSettings::ChoiceIndexOf(PrinterSettings::BaudRateChoices(), 19200, 0));
                ClickOn(APage->ContinueButton());
            })
        .Then(
            QStringLiteral("second printer"),
            [] {
                // Both printers use the same kind of page, so the type alone would also match the
                // first one; the index tells them apart.
                auto *page = VisibleTopLevel<TFrmSetPrinterDetail>();
                return page != nullptr && page->Index() == 1;
            },
            [] {
                auto *page = VisibleTopLevel<TFrmSetPrinterDetail>();
                // Kitchen off, then delivery off too: that one stays on.
                ClickOn(page->KitchenBox());
                // With kitchen off, delivery is the last kind left, so switching it off is refused
                // and the box stays checked. That is why the saved entry for B holds just
                // "delivery".
                ClickOn(page->DeliveryBox());
                EXPECT_TRUE(page->DeliveryBox()->Checked());
                ClickOn(page->ContinueButton());
            })
        .OnWindow<TFrmSetPrinterFinal>(QStringLiteral("summary"),
                                       [](TFrmSetPrinterFinal *APage) {
                                           // Back opens the last printer again; its page goes on to
                                           // the summary again.
                                           ClickOn(APage->BackButton());
                                       })
        .Then(
            QStringLiteral("last printer again"),
            [] {
                // After going back from the summary the last printer, index 1, is open again, not
                // the first.
                auto *page = VisibleTopLevel<TFrmSetPrinterDetail>();
                return page != nullptr && page->Index() == 1;
            },
            [] { ClickOn(VisibleTopLevel<TFrmSetPrinterDetail>()->ContinueButton()); })
        .OnWindow<TFrmSetPrinterFinal>(
            QStringLiteral("summary again"),
            [](TFrmSetPrinterFinal *APage) { ClickOn(APage->ContinueButton()); });
    script.Start();
    ClickOn(Control<TFendixButton>("btnAddPrinter"));
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();

    EXPECT_TRUE(offered.contains(PrinterA.SlavePath()));
    EXPECT_TRUE(offered.contains(PrinterB.SlavePath()));
    // The caller-ID box's line is in the machine's port list like the other two, so its absence
    // comes from the settings.
    EXPECT_FALSE(offered.contains(CidBox.SlavePath()));
    const json list = PrinterList();
    ASSERT_EQ(list.size(), 2u) << list.dump();
    EXPECT_EQ(list[0]["printer-port"], PrinterA.SlavePath().toStdString());
    // A has the speed chosen on its page, B the 9600 that nobody changed. This also shows that a
    // choice for one record does not spill over into the other.
    EXPECT_EQ(list[0]["printer-baud-rate"], 19200);
    EXPECT_EQ(list[1]["printer-port"], PrinterB.SlavePath().toStdString());
    EXPECT_EQ(list[1]["printer-baud-rate"], 9600);
    // The receipt kinds must have survived the way back from the summary and on again.
    EXPECT_EQ(list[1]["receipt-type"], json::array({"delivery"})) << list[1].dump();
    EXPECT_TRUE(Page->Edited());
    ASSERT_EQ(ReceiptTab()->Rows().size(), 2u);

    // The row's test print reaches its printer.
    TFramePrinterSettingItem *row = ReceiptTab()->Rows()[0];
    // Clicked on the row the tab built after the set-up, so the print uses the settings just
    // saved.
    ClickOn(row->TestButton());
    EXPECT_FALSE(PrinterA.Read(10000).isEmpty());
    // Waits for the print to end, so that the row and the fixture's lines are not taken away in
    // the middle of it.
    EXPECT_TRUE(ProcessEventsUntil([row] { return !row->Printing(); }));
}

// Takes the wizard road: a test print on one of the printers, the pick of that printer, its
// details and the summary. What came out of the printer is kept to compare it with the page's text
// and with the speeds offered.
TEST_F(PrinterSetup, TheWizardRoadPrintsEverySpeedThenSavesThePrinterPicked)
{
    Open(TSettingsTab::stReceipt);
    // Filled while the test print runs, then read by the "pick" step and by the check of the
    // speeds after the script.
    QByteArray printed;
    QStringList tested;
    TUiScript script;
    script
        .OnWindow<TFrmSetPrinterFirst>(
            QStringLiteral("first page"),
            [](TFrmSetPrinterFirst *APage) { ClickOn(APage->WizardPanel()); })
        .OnWindow<TFrmSetPrinterWizard01>(
            QStringLiteral("what the wizard does"),
            [](TFrmSetPrinterWizard01 *APage) { ClickOn(APage->ContinueButton()); })
        .OnWindow<TFrmSetPrinterWizard02>(QStringLiteral("test prints"), Found,
                                          [this, &printed, &tested](TFrmSetPrinterWizard02 *APage) {
                                              // Lists the ports before anything is clicked; after
                                              // the script this shows that the caller-ID box was
                                              // not offered for a test print.
                                              for (const TFramePrinterTestItem *row : APage->Rows())
                                                  tested << row->Device().FPort;
                                              // Only A is printed on. B stays untested, which the
                                              // next page has to reflect.
                                              for (TFramePrinterTestItem *row : APage->Rows()) {
                                                  if (row->Device().FPort == PrinterA.SlavePath())
                                                      ClickOn(row->TestButton());
                                              }
                                              // Must hold directly after the click, without events
                                              // being processed in between, so the page counts as
                                              // busy from the start.
                                              EXPECT_TRUE(APage->Printing());
                                              // The busy popup stands over the page meanwhile.
                                              EXPECT_NE(VisibleTopLevel<TFrmPrinting>(), nullptr);
                                              printed = PrinterA.Read(10000, 500);
                                          })
        .Then(
            QStringLiteral("prints ended"),
            [] {
                auto *page = VisibleTopLevel<TFrmSetPrinterWizard02>();
                // The page stays the same window during the prints, so its Printing() and not its
                // presence marks the end.
                return page != nullptr && !page->Printing();
            },
            [] {
                // The busy popup must be gone by now, or it would stand in the way of the click on
                // Continue.
                EXPECT_EQ(TFrmPrinting::Current(), nullptr);
                ClickOn(VisibleTopLevel<TFrmSetPrinterWizard02>()->ContinueButton());
            })
        .OnWindow<TFrmSetPrinterWizard03>(
            QStringLiteral("pick"),
            [this, &printed](TFrmSetPrinterWizard03 *APage) {
                // The item the page says to read stands on the
                // receipts printed.
                const QString line = APage->findChildren<TFendixLabel *>(QStringLiteral("lblLine2"))
                                         .value(0)
                                         ->Text();
                // Takes the text between the first and the second apostrophe: from "Read 'Speed'
                // first" it would take "Speed". Without apostrophes the result is empty, which the
                // next check catches.
                const QString item = line.section(u'\'', 1, 1);
                EXPECT_FALSE(item.isEmpty()) << line.toStdString();
                // The item is turned into the printer's bytes before the search, as the receipts
                // hold those and not Unicode. The " : " ties the match to the item's label on the
                // receipt.
                EXPECT_TRUE(printed.contains(
                    TRawByteReceiptPrinterHelper::ToPrinterBytes(item + QStringLiteral(" : "))))
                    << item.toStdString();
                // Nothing is picked yet, so the page offers no way on.
                EXPECT_FALSE(APage->ContinueButton()->isEnabled());
                // Among the serial printers only the one printed on is offered as printed.
                EXPECT_EQ(RowOf(APage->Rows(), PrinterB.SlavePath()), nullptr);
                for (const TFrameSelectPrinterDeviceItem *row : APage->Rows()) {
                    // Printers of the machine's own spooler may be listed as well, depending on
                    // where the test runs, so they are left out of the comparison.
                    if (row->Device().FType != TReceiptPrinterType::rptSpool) {
                        EXPECT_EQ(row->Device().FPort, PrinterA.SlavePath());
                    }
                }
                ClickOn(RowOf(APage->Rows(), PrinterA.SlavePath()));
                ClickOn(APage->ContinueButton());
            })
        .OnWindow<TFrmSetPrinterDetail>(
            QStringLiteral("detail"),
            [](TFrmSetPrinterDetail *APage) { ClickOn(APage->ContinueButton()); })
        .OnWindow<TFrmSetPrinterFinal>(QStringLiteral("summary"), [](TFrmSetPrinterFinal *APage) {
            ClickOn(APage->ContinueButton());
        });
    script.Start();
    ClickOn(Control<TFendixButton>("btnAddPrinter"));
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();

    EXPECT_FALSE(tested.contains(CidBox.SlavePath()));
    // One setting-value receipt for each speed offered, each naming its speed.
    for (const int rate : SerialPortSettings::OfferedBaudRates()) {
        // Each speed is looked for as decimal text, 9600 as "9600", in the bytes read during the
        // test print; speeds under 2400 are not checked here.
        if (rate >= 2400) {
            EXPECT_TRUE(printed.contains(QByteArray::number(rate))) << rate;
        }
    }
    const json list = PrinterList();
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(list[0]["printer-port"], PrinterA.SlavePath().toStdString());
    // The detail page is passed without a change, so the speed saved is the one the picked record
    // started with.
    EXPECT_EQ(list[0]["printer-baud-rate"], 9600);
}

// A wizard's test print on a port with nothing attached, in a set-up left before any printer was
// chosen, raises no printer alarm: not while it prints, not a minute on, not when staff leave the
// tab. Only a printer the store uses raises it; the tab itself asks for a printer.
TEST_F(PrinterSetup, AWizardTestPrintOnADeadPortRaisesNoAlarm)
{
    // Time stands under the test's control, so the wait for a printer's answer can be passed
    // without really waiting.
    TManualDueClock clock;
    // No device has this path, so opening the port fails.
    const QString dead = QStringLiteral("/dev/nonexistent-printer");
    // Replaces the fixture's list: B and the caller-ID box are no longer offered, the dead port
    // is. The fixture's destructor empties the list again.
    TComPortList::SetAdditionalPorts({PrinterA.SlavePath(), dead});
    Open(TSettingsTab::stReceipt);
    // Shows that the dead port was offered and clicked. Without it the test would pass even if
    // nothing had been printed.
    bool tested = false;
    TUiScript script;
    script
        .OnWindow<TFrmSetPrinterFirst>(
            QStringLiteral("first page"),
            [](TFrmSetPrinterFirst *APage) { ClickOn(APage->WizardPanel()); })
        .OnWindow<TFrmSetPrinterWizard01>(
            QStringLiteral("what the wizard does"),
            [](TFrmSetPrinterWizard01 *APage) { ClickOn(APage->ContinueButton()); })
        .OnWindow<TFrmSetPrinterWizard02>(QStringLiteral("test prints"), Found,
                                          [&dead, &tested](TFrmSetPrinterWizard02 *APage) {
                                              for (TFramePrinterTestItem *row : APage->Rows()) {
                                                  if (row->Device().FPort == dead) {
                                                      ClickOn(row->TestButton());
                                                      tested = true;
                                                  }
                                              }
                                          })
        .Then(
            QStringLiteral("print ended"),
            [] {
                auto *page = VisibleTopLevel<TFrmSetPrinterWizard02>();
                return page != nullptr && !page->Printing();
            },
            [this, &clock] {
                // Moves past the time allowed for a printer's answer while the wizard is still
                // open, so an alarm due at its end would be counted here.
                clock.Advance(ReceiptPrinterHelper().Timings().PrinterAnswerMs);
                EXPECT_EQ(Window.Count(UmAddAlarm::Id), 0);
                ClickOn(VisibleTopLevel<TFrmSetPrinterWizard02>()->CloseButton());
            });
    script.Start();
    ClickOn(Control<TFendixButton>("btnAddPrinter"));
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    EXPECT_TRUE(tested);
    // Closing the wizard before a printer was chosen must not have stored the tested port.
    EXPECT_TRUE(PrinterList().empty());

    // Passes the same time once more with the set-up closed, to catch an alarm that was still
    // pending when it was left.
    clock.Advance(ReceiptPrinterHelper().Timings().PrinterAnswerMs);
    // Staff leave the settings page from the receipt tab.
    EXPECT_TRUE(Page->CanRemoveFrame());
    // Leaving the tab may ask the spooler in the background; the count is final only when its pool
    // is empty.
    ASSERT_TRUE(ProcessEventsUntil([] { return SpoolerPool().Pending() == 0; }));
    EXPECT_EQ(Window.Count(UmAddAlarm::Id), 0);
}

// Picks another printer and closes the set-up on its detail page: records chosen on the way must
// not reach the settings before the summary is confirmed.
TEST_F(PrinterSetup, ARunEndedHalfwayKeepsTheOldPrinters)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    // Differs from what the run would save in port, speed and receipt kind, so even a partial
    // overwrite would show.
    settings.GetPrinterDeviceSetting(0).SetSettings(
        TReceiptPrinterType::rptSerial, QString(), PrinterB.SlavePath(), 38400, 8, 1,
        TParityBitType::pbtNone, {TReceiptType::rctKitchen});
    settings.SaveSettingFile();
    // Taken from the saved file before the run and compared as a whole afterwards, so a change to
    // any field of the entry is noticed.
    const json before = PrinterList();
    Open(TSettingsTab::stReceipt);
    TUiScript script;
    script
        .OnWindow<TFrmSetPrinterFirst>(
            QStringLiteral("first page"),
            [](TFrmSetPrinterFirst *APage) { ClickOn(APage->ManualPanel()); })
        .OnWindow<TFrmSetPrinterManual01>(QStringLiteral("manual list"), Found,
                                          [this](TFrmSetPrinterManual01 *APage) {
                                              ClickOn(RowOf(APage->Rows(), PrinterA.SlavePath()));
                                              ClickOn(APage->ContinueButton());
                                          })
        .OnWindow<TFrmSetPrinterDetail>(QStringLiteral("detail"), [](TFrmSetPrinterDetail *APage) {
            ClickOn(APage->CloseButton());
        });
    script.Start();
    // With a printer configured the set-up is started by the edit button; the other tests, which
    // start with none, use btnAddPrinter.
    ClickOn(Control<TFendixButton>("btnEditPrinters"));
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    EXPECT_EQ(PrinterList(), before);
    // The tab must still show the old printer's single row, with none added for the one picked and
    // dropped.
    ASSERT_EQ(ReceiptTab()->Rows().size(), 1u);
}

} // namespace
