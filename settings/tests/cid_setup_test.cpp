// The caller-ID tab and its set-up with real clicks: boxes on pseudo-terminals found by
// detection (a printer's port never probed) or set by hand, each confirmed by a call written
// into its line; the change and deletion of a configured box; the tab's rules for its buttons.

#include "support/SettingsTestSupport.h"

#include "EventWaits.h"
#include "PseudoTerminals.h"

#include "UAppSettings.h"
#include "UCidDevices.h"
#include "UCidDevicesHandlers.h"
#include "UCidSettingRules.h"
#include "UComPortLists.h"
#include "UFendixButtons.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixLabels.h"
#include "UFrameSettingsCID.h"
#include "UFrmCidSetups.h"
#include "UFrmPopupMessage.h"
#include "ULocales.h"
#include "UTypes.Messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using json = nlohmann::ordered_json;
using GeneralSettings::TSettingsTab;

// One-byte arrays, built with a length of 1, for the control characters STX (2) and ETX (3). The
// CallStar row further down frames its messages with them, and the SeeID call carries STX in its
// middle.
const QByteArray kStx("\x02", 1);
const QByteArray kEtx("\x03", 1);

// A box on the far side of a pseudo-terminal that answers the program's probe as its kind does,
// and anything else with an empty line (so another kind's probe ends at once, however long the
// program would wait).
class TPlayedBox final
{
public:
    // The thread starts in the initializer list and works on the ALine it was given by reference,
    // so that pseudo-terminal must outlive this object.
    TPlayedBox(TPseudoTerminal &ALine, QByteArray AProbe, QByteArray AAnswer)
        : FThread([this, &ALine, probe = std::move(AProbe), answer = std::move(AAnswer)] {
              // FStop is looked at only between reads, so a read has to come back soon even when
              // the program is silent; otherwise the destructor's join would wait for it.
              while (!FStop) {
                  const QByteArray request = ALine.Read(20, 1);
                  // With the Burumi row the probe is "?": a request holding "?" gets "V10SM-01"
                  // and a carriage return, while the CallStar probe, STX and " P", holds none and
                  // gets the bare carriage return.
                  if (request.contains(probe))
                      ALine.Write(answer);
                  else if (!request.isEmpty())
                      ALine.Write("\r");
              }
          })
    {
    }
    ~TPlayedBox()
    {
        // The flag has to be set before the join, or the loop would not end. Destroying a
        // std::thread that is still joinable terminates the program, so the join cannot be left
        // out.
        FStop = true;
        FThread.join();
    }

private:
    // Declared before FThread because members are initialised in this order and the thread reads
    // the flag from its first step. Atomic, as the destructor sets it from another thread.
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// Looks the list up in SettingsFile() on each call, so the checks see what was saved and not what
// AppSettings() holds in memory.
json CidList()
{
    return SettingsTests::ValueAt(SettingsTests::SettingsFile(), "devices.cid.list");
}

// Caller-ID on without boxes; detection looks only at the test's ports; an answer ends a probe's
// wait at once, so the wait may be long; calls are handed on without a pause.
class CidSetup : public ::testing::Test, public SettingsPageFixture
{
protected:
    // The handler outlives a single test, so its timings are copied here before the body changes
    // them, for the destructor to put back.
    CidSetup() : FTimings(CidDevicesHandler().Timings())
    {
        TDefaultAppSetting &settings = AppSettings().Default();
        settings.SetUseCid(true);
        settings.SaveSettingFile();
        TCidDeviceTimings timings = FTimings;
        timings.ProbeWaitMs = 5000;
        timings.CallIntervalMs = 0;
        CidDevicesHandler().SetTimings(timings);
    }
    ~CidSetup() override
    {
        // This body runs before the members are destroyed, so the devices are cleared while Box
        // still has its line.
        CidDevicesHandler().ClearDevices();
        CidDevicesHandler().SetTimings(FTimings);
        // The detection test's port source refers to a pseudo-terminal local to that test and to
        // this fixture. Neither outlives the test, so the usual search has to replace it.
        CidDevicesHandler().SetPortSource(&TComPortList::Search);
        TComPortList::SetAdditionalPorts({});
    }
    [[nodiscard]] TFrameSettingsCID *CidTab() const
    {
        return TabOf<TFrameSettingsCID>(TSettingsTab::stCid);
    }
    // The test popup's device listens: a call written into ALine reaches it.
    static TUiScript &CallAndConfirm(TUiScript &AScript, TPseudoTerminal &ALine,
                                     const QByteArray &AFrame)
    {
        // Adds two steps that run later, one after the other: write the call once the device is
        // connected, then confirm once the call has come. ALine is kept by reference and must live
        // until the script ends; AFrame is copied.
        return AScript
            .Then(
                QStringLiteral("the test device listens"),
                [] {
                    // The popup may not be open yet when this is asked, nor its device made, so
                    // both are tested for null before Connected().
                    auto *popup = VisibleTopLevel<TCidComTestPopup>();
                    return popup != nullptr && popup->TestDevice() != nullptr
                           && popup->TestDevice()->Connected();
                },
                [&ALine, AFrame] {
                    // Before the call the button must be disabled: it is the received call that
                    // lets the set-up be confirmed.
                    EXPECT_FALSE(VisibleTopLevel<TCidComTestPopup>()->ConfirmButton()->isEnabled());
                    ALine.Write(AFrame);
                })
            .Then(
                QStringLiteral("the call came"),
                [] {
                    auto *popup = VisibleTopLevel<TCidComTestPopup>();
                    return popup != nullptr && popup->Received();
                },
                [] { ClickOn(VisibleTopLevel<TCidComTestPopup>()->ConfirmButton()); });
    }

    // The box's end of the line. The program opens it by SlavePath(), and the tests write their
    // calls into it.
    TPseudoTerminal Box;

private:
    TCidDeviceTimings FTimings;
};

struct TDetectedCase
{
    // Becomes part of the test's name, so it has to be unique among the rows and made of letters,
    // digits and underscores, as GoogleTest demands.
    const char *Name;
    QByteArray Probe;
    QByteArray Answer;
    // The frame written into the line after detection, when the test popup is waiting for a call.
    QByteArray Call;
    TCidDeviceType Type;
    // The row's name: the brand, with the model the box reported.
    QString RowName;
};

class CidDetectedBoxes : public CidSetup, public ::testing::WithParamInterface<TDetectedCase>
{
};

// Runs detection over two ports, the configured printer's and the played box's, then takes the
// found box through the test call to the saved settings and the tab's row.
TEST_P(CidDetectedBoxes, AreFoundConfirmedByACallAndStoredAndAPrinterPortIsNotProbed)
{
    const TDetectedCase &c = GetParam();
    // Nothing reads or answers on this line, so bytes the program sent to it would still be there
    // for the check after the script.
    TPseudoTerminal printer;
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.GetPrinterDeviceSetting(0).SetSettings(
        TReceiptPrinterType::rptSerial, QString(), printer.SlavePath(), 9600, 8, 1,
        TParityBitType::pbtNone, {TReceiptType::rctDelivery});
    settings.SaveSettingFile();
    // The printer's port stands first, so a detection that did not leave it out would come to it
    // before the box.
    CidDevicesHandler().SetPortSource([this, &printer] {
        return QStringList{printer.SlavePath(), Box.SlavePath()};
    });
    // Must be running before the click that starts detection, and lives to the end of the test,
    // shorter than Box, which belongs to the fixture.
    TPlayedBox played(Box, c.Probe, c.Answer);
    Open(TSettingsTab::stCid);
    TUiScript script(60000);
    script.OnWindow<TFrmSelectDetectedCidDevice>(QStringLiteral("the box found"),
                                                 [](TFrmSelectDetectedCidDevice *APopup) {
                                                     EXPECT_EQ(APopup->Rows().size(), 1u);
                                                     // The single row is already selected, which is why
                                                     // Next can be clicked without picking anything.
                                                     EXPECT_EQ(APopup->SelectedIndex(), 0);
                                                     ClickOn(APopup->NextButton());
                                                 });
    CallAndConfirm(script, Box, c.Call);
    // Started before the click, so the steps are already in place when the click brings up the
    // first popup.
    script.Start();
    ClickOn(Control<TFendixButton>("btnConnectDevice"));
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();

    // No wait is needed: detection is over once the script has ended, so a probe would have been
    // written by now.
    EXPECT_TRUE(printer.Read(0).isEmpty());
    const json list = CidList();
    // An assertion and not an expectation, because the next check indexes the first entry.
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(list[0]["device-port"], Box.SlavePath().toStdString()) << list.dump();
    EXPECT_GE(Window.Count(UmReinitializeCid::Id), 1);
    ASSERT_EQ(CidTab()->Rows().size(), 1u);
    EXPECT_EQ(CidTab()->Rows()[0]->findChild<TFendixLabel *>(QStringLiteral("lblName"))->Text(),
              c.RowName);
}

// The number is joined on as a string of its own because a hex escape takes in the hex digits that
// follow it: written together, "\x40" and "01012345678" would be read as one oversized character.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CidDetectedBoxes,
    ::testing::Values(TDetectedCase{"Burumi", "?", "V10SM-01\r",
                                    QByteArray("\x40", 1) + "01012345678" + QByteArray("\x9F", 1),
                                    TCidDeviceType::cdtBurumi, QStringLiteral("부르미")},
                      TDetectedCase{"CallStarX20", kStx + " P",
                                    kStx + "P0000000" + "CALLSTAR" + kEtx,
                                    kStx + "1I01012345678" + kEtx, TCidDeviceType::cdtCallStarX20,
                                    QStringLiteral("콜스타(CALLSTAR)")}),
    [](const ::testing::TestParamInfo<TDetectedCase> &AInfo) {
        // Gives names such as Kinds/CidDetectedBoxes.(test name)/Burumi, so a failure tells which
        // box it was.
        return std::string(AInfo.param.Name);
    });

// Follows the road taken when detection finds nothing: the "not detected" popup leads to the test
// popup, where port and brand are chosen before the call can be received.
TEST_F(CidSetup, ABoxThatAnswersNoProbeIsSetByHandAndConfirmedByACall)
{
    // Nothing to find; the port list offers the box's line.
    CidDevicesHandler().SetPortSource([] { return QStringList(); });
    TComPortList::SetAdditionalPorts({Box.SlavePath()});
    Open(TSettingsTab::stCid);
    TUiScript script;
    script.OnWindow<TFrmCidDeviceNotDetected>(
        QStringLiteral("nothing found"),
        [](TFrmCidDeviceNotDetected *APopup) { ClickOn(APopup->ManualButton()); });
    script.OnWindow<TCidComTestPopup>(QStringLiteral("by hand"), [this](TCidComTestPopup *APopup) {
        TFendixDropDownItemBox *port = APopup->PortBox();
        // A failed ASSERT leaves only this lambda, not the test; it keeps the loop from using a
        // null box.
        ASSERT_NE(port, nullptr);
        for (int i = 0; i < port->Items().Count(); ++i) {
            // The port is matched by the item's data and not by the text shown.
            if (port->Items().Items(i)->Data().toString() == Box.SlavePath())
                port->SetSelectedIndex(i);
        }
        // The third brand: the SeeID box.
        APopup->BrandBox()->SetSelectedIndex(2);
    });
    // "\x0b" stands apart from the number for the same reason as in the detected boxes' calls: the
    // digits would otherwise be read into the escape.
    CallAndConfirm(script, Box, "[1C" + kStx + "\x0b" + "01012345678]");
    script.Start();
    ClickOn(Control<TFendixButton>("btnConnectDevice"));
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();

    const json list = CidList();
    ASSERT_EQ(list.size(), 1u) << list.dump();
    EXPECT_EQ(list[0]["device-port"], Box.SlavePath().toStdString());
    // The script picks no speed, so 9600 is what the popup brings by itself.
    EXPECT_EQ(list[0]["baud-rate"], 9600);
    // Set by hand: the name is the brand's text.
    EXPECT_EQ(list[0]["device-name"],
              CidSettings::BrandText(TCidDeviceType::cdtSeeId24).toStdString());
}

TEST_F(CidSetup, AConfiguredBoxIsDeletedAfterTheQuestionAndTheTabOffersTheSetUpAgain)
{
    TDefaultAppSetting &settings = AppSettings().Default();
    // Configured before Open, so the tab is built with one box and shows its row.
    settings.GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtBurumi, TCidConnectType::cctCom,
                                                QString(), Box.SlavePath(), 9600);
    settings.SaveSettingFile();
    Open(TSettingsTab::stCid);
    ASSERT_EQ(CidTab()->Rows().size(), 1u);
    EXPECT_TRUE(Control<TFendixButton>("btnAddCidDevice")->isVisible());
    // With a box configured the tab offers to add another and hides the first set-up button; after
    // the deletion that button is back.
    EXPECT_FALSE(Control<TFendixButton>("btnConnectDevice")->isVisible());
    TUiScript script;
    script
        .OnWindow<TCidComTestPopup>(
            QStringLiteral("change"),
            [](TCidComTestPopup *APopup) { ClickOn(APopup->DeleteButton()); })
        .OnWindow<TFrmPopupMessage>(QStringLiteral("the question"), [](TFrmPopupMessage *APopup) {
            // Answers the question by its result directly, without a click on one of its buttons.
            APopup->SetModalResult(ModalResults::mrDelete);
        });
    script.Start();
    ClickOn(CidTab()->Rows()[0]->ChangeButton());
    ASSERT_TRUE(script.RunToEnd()) << script.Stuck().toStdString();
    EXPECT_TRUE(CidList().empty()) << CidList().dump();
    EXPECT_TRUE(Control<TFendixButton>("btnConnectDevice")->isVisible());
    // The row object stays in Rows() after the deletion and is hidden, so the check is on its
    // visibility and not on the count.
    EXPECT_FALSE(CidTab()->Rows()[0]->isVisible());
}

TEST_F(CidSetup, EachRowShowsTheStateOfItsOwnBoxAfterAnEntryTheProgramCannotUse)
{
    // A hand-edited file: the first entry names no box kind the program knows.
    TDefaultAppSetting &settings = AppSettings().Default();
    settings.GetCidDeviceSetting(0).SetSettings(TCidDeviceType::cdtNone, TCidConnectType::cctNone,
                                                QString(), QString(), 0);
    // The usable box is the second entry. If states were matched by counting usable boxes, this
    // box's state would land on the first row.
    settings.GetCidDeviceSetting(1).SetSettings(TCidDeviceType::cdtCallStarX20,
                                                TCidConnectType::cctCom, QStringLiteral("X20"),
                                                Box.SlavePath(), 9600);
    settings.SaveSettingFile();
    CidDevicesHandler().InitializeDevices(nullptr, {}, {});
    // The entry of no kind must not make the connecting of the others fail.
    ASSERT_TRUE(CidDevicesHandler().ConnectAllDevices());
    Open(TSettingsTab::stCid);
    ASSERT_EQ(CidTab()->Rows().size(), 2u);
    // Reads the state text of one row, counted from 0; a row without the label gives an empty text
    // instead of a null access.
    const auto status = [this](int ARow) {
        const auto *label =
            CidTab()->Rows()[static_cast<std::size_t>(ARow)]->findChild<TFendixLabel *>(
                QStringLiteral("lblStatus"));
        return label != nullptr ? label->Text() : QString();
    };
    EXPECT_EQ(status(0), LocaleText(QStringLiteral("text.Settings.SettingsCid.NotConnected")));
    EXPECT_EQ(status(1), LocaleText(QStringLiteral("text.Settings.SettingsCid.ConnectionNormal")));
}

// Checks the two rules on plain data, with no page and no device.
TEST(CidRules, FoundBoxesAlreadyConfiguredAndTakenPortsAreLeftOut)
{
    const auto box = [](TCidDeviceType AType, TCidConnectType AConnect, const char *APort) {
        TCidDeviceSetting setting;
        setting.SetSettings(AType, AConnect, QString(), QString::fromLatin1(APort), 9600);
        return setting;
    };
    const std::vector<TCidDeviceSetting> configured = {
        box(TCidDeviceType::cdtBurumi, TCidConnectType::cctCom, "/dev/ttyS0"),
        box(TCidDeviceType::cdtSeonPo, TCidConnectType::cctUsb, "")};
    // Traced by entry: the CallStar box is on /dev/ttyS0, which the configured Burumi box holds,
    // so it is left out although its kind differs; the Burumi box on /dev/ttyS1 is new; the USB
    // SeonPo box is configured already.
    const std::vector<TCidDeviceSetting> found = {
        box(TCidDeviceType::cdtCallStarX20, TCidConnectType::cctCom, "/dev/ttyS0"),
        box(TCidDeviceType::cdtBurumi, TCidConnectType::cctCom, "/dev/ttyS1"),
        box(TCidDeviceType::cdtSeonPo, TCidConnectType::cctUsb, "")};
    const std::vector<TCidDeviceSetting> fresh = CidSettings::NewDevices(found, configured);
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].Port(), QStringLiteral("/dev/ttyS1"));

    // For a new box, index -1, ttyS0 goes to the Burumi box and ttyS2 to the printer, which leaves
    // ttyS1. With index 0 the Burumi box itself is being changed, so ttyS0 stays and the three
    // ports come back.
    const QStringList ports = {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2"};
    // A new box: neither a box's nor a printer's port.
    EXPECT_EQ(CidSettings::FreePorts(ports, configured, -1, {"/dev/ttyS2"}),
              QStringList({"/dev/ttyS1"}));
    // The box being changed keeps its own port.
    EXPECT_EQ(CidSettings::FreePorts(ports, configured, 0, {}), ports);
}

} // namespace
