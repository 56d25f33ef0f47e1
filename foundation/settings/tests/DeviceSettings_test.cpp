/*
 * Tests device records for printers and cids that are tied to one entry of a list inside the
 * settings. A typical case loads a small JSON document, binds a record by list path and index, and
 * compares the record's fields with the entry then held by the settings. Binding rewrites the
 * entry in a normalised form, and a setter of a bound record updates its entry in memory, not in
 * the file. Other cases cover free records, entries that vanish under a record, and binding from
 * several threads.
 */
#include "UAppSettings.Bases.h"
#include "UCidDeviceSettings.h"
#include "UDeviceSettingBindings.h"
#include "UPrinterDeviceSettings.h"

#include "TestCaseNames.h"
#include "support/SettingsTestUtils.h"

#include <stdexcept>
#include <thread>

namespace {

using TJson = nlohmann::ordered_json;

const QString kPrinters = QStringLiteral("devices.printer.list");
const QString kCids = QStringLiteral("devices.cid.list");

class DeviceSettingsTest : public SettingsFileTest
{
protected:
    // The file has to be written before the settings are constructed, since the constructor is
    // given only its path.
    std::unique_ptr<TAppSettingBase> Load(const char *AText)
    {
        WriteFile(SettingsPath(), AText);
        return std::make_unique<TAppSettingBase>(QStringLiteral("default"), SettingsPath());
    }
    // Works on a fresh copy of the whole document, so a result does not follow later edits and
    // must be fetched again after each one. A path that is not found gives a null value; an index
    // outside the list makes at() throw.
    static TJson Entry(const TAppSettingBase &ASettings, const QString &AList, int AIndex)
    {
        const TJson document = ASettings.ToJson();
        const TJson *list = TAppSettingBase::Find(document, AList);
        return list ? list->at(static_cast<std::size_t>(AIndex)) : TJson();
    }
};

// An object without keys gets usable defaults, such as 9600 baud and the receipt types delivery
// and kitchen. A cleared entry differs: its numbers are 0 and its receipt list is empty.
TEST_F(DeviceSettingsTest, AnEmptyPrinterEntryIsReadWithDefaultsAndWrittenBackInOrder)
{
    auto settings = Load(R"({"devices": {"printer": {"list": [{}]}}})");
    const TPrinterDeviceSetting printer = TPrinterDeviceSetting::Bind(*settings, kPrinters, 0);
    EXPECT_TRUE(printer.IsBound());
    EXPECT_EQ(printer.BaudRate(), 9600);
    EXPECT_EQ(
        Entry(*settings, kPrinters, 0).dump(),
        R"({"printer-type":"none","printer-name":"","printer-port":"","printer-baud-rate":9600,)"
        R"("printer-data-bit":8,"printer-stop-bit":1,"printer-parity-bit":"none",)"
        R"("receipt-type":["delivery","kitchen"]})");
}

struct PrinterEntryCase
{
    // Pasted unchanged as the single list element, so it may be any JSON value, not just an
    // object.
    const char *Entry;
    const char *Normalised;
};

class PrinterEntryTest : public DeviceSettingsTest,
                         public ::testing::WithParamInterface<PrinterEntryCase>
{
};

TEST_P(PrinterEntryTest, ReadsAndNormalisesTheEntry)
{
    auto settings = Load(
        (std::string(R"({"devices": {"printer": {"list": [)") + GetParam().Entry + "]}}}").c_str());
    (void)TPrinterDeviceSetting::Bind(*settings, kPrinters, 0);
    EXPECT_EQ(Entry(*settings, kPrinters, 0), TJson::parse(GetParam().Normalised));
    // JSON numbers compare equal across integer and floating types, so 19200.0 would pass the
    // check above. The dumped text tells it from 19200 and also pins the key order.
    EXPECT_EQ(Entry(*settings, kPrinters, 0).dump(), TJson::parse(GetParam().Normalised).dump());
}

// A missing receipt-type gives both defaults, but an empty list stays empty; duplicates and
// unknown names are dropped. Values that cannot be used fall back to the default: "fast" becomes
// 9600, and "SERIAL" becomes none because only the lower-case spelling matches. The string "19200"
// is turned into a number. A foreign key such as vendor is kept, ahead of the known keys, which
// are put in their fixed order.
INSTANTIATE_TEST_SUITE_P(
    Entries, PrinterEntryTest,
    ::testing::Values(
        PrinterEntryCase{
            R"({"receipt-type": []})",
            R"({"printer-type":"none","printer-name":"","printer-port":"","printer-baud-rate":9600,"printer-data-bit":8,"printer-stop-bit":1,"printer-parity-bit":"none","receipt-type":[]})"},
        PrinterEntryCase{
            R"({"receipt-type": ["kitchen", "kitchen", "x"]})",
            R"({"printer-type":"none","printer-name":"","printer-port":"","printer-baud-rate":9600,"printer-data-bit":8,"printer-stop-bit":1,"printer-parity-bit":"none","receipt-type":["kitchen"]})"},
        PrinterEntryCase{
            R"({"printer-baud-rate": "fast", "printer-type": "SERIAL", "printer-parity-bit": "odd"})",
            R"({"printer-type":"none","printer-name":"","printer-port":"","printer-baud-rate":9600,"printer-data-bit":8,"printer-stop-bit":1,"printer-parity-bit":"odd","receipt-type":["delivery","kitchen"]})"},
        PrinterEntryCase{
            R"({"vendor": "x", "printer-port": "COM3", "printer-type": "serial", "printer-baud-rate": "19200"})",
            R"({"vendor":"x","printer-type":"serial","printer-name":"","printer-port":"COM3","printer-baud-rate":19200,"printer-data-bit":8,"printer-stop-bit":1,"printer-parity-bit":"none","receipt-type":["delivery","kitchen"]})"},
        // An entry that is no object is replaced by a cleared one.
        PrinterEntryCase{
            R"("not an object")",
            R"({"printer-type":"none","printer-name":"","printer-port":"","printer-baud-rate":0,"printer-data-bit":0,"printer-stop-bit":0,"printer-parity-bit":"none","receipt-type":[]})"}),
    [](const auto &AInfo) { return CaseName(AInfo.param.Entry, AInfo.index); });

// The records are filled with non-default values first, so that a field missed by Clear would show
// up in the dump.
TEST_F(DeviceSettingsTest, ClearedRecordsWriteNoneEmptyAndZero)
{
    TPrinterDeviceSetting printer;
    printer.SetSettings(TReceiptPrinterType::rptSpool, QStringLiteral("p"), QStringLiteral("LPT1"),
                        1, 2, 3, TParityBitType::pbtEven, {TReceiptType::rctKitchen});
    printer.Clear();
    EXPECT_EQ(
        printer.ToJson().dump(),
        R"({"printer-type":"none","printer-name":"","printer-port":"","printer-baud-rate":0,)"
        R"("printer-data-bit":0,"printer-stop-bit":0,"printer-parity-bit":"none","receipt-type":[]})");
    TCidDeviceSetting cid;
    cid.SetSettings(TCidDeviceType::cdtSeeId24, TCidConnectType::cctUsb, QStringLiteral("n"),
                    QStringLiteral("p"), 1);
    cid.Clear();
    EXPECT_EQ(
        cid.ToJson().dump(),
        R"({"device-type":"none","connect-type":"none","device-name":"","device-port":"","baud-rate":0})");
}

// Index 2 on a missing list creates entries 0, 1 and 2, so the requested index exists afterwards.
TEST_F(DeviceSettingsTest, BindingBeyondTheListAppendsClearedEntries)
{
    auto settings = Load("{}");
    TPrinterDeviceSetting printer = TPrinterDeviceSetting::Bind(*settings, kPrinters, 2);
    // The element is copied within this statement, because the temporary document it is found in
    // is gone at the end of it.
    const TJson list = *TAppSettingBase::Find(settings->ToJson(), kPrinters);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], TPrinterDeviceSetting().ToJson());
    EXPECT_EQ(list[1], TPrinterDeviceSetting().ToJson());
    EXPECT_EQ(list[2], TPrinterDeviceSetting().ToJson());
    // The appended entry is a cleared one, so the rate is 0 and not the 9600 that an entry read as
    // {} would get.
    EXPECT_EQ(printer.BaudRate(), 0);
    printer.SetPort(QStringLiteral("COM7"));
    EXPECT_EQ(Entry(*settings, kPrinters, 2)["printer-port"], "COM7");
    EXPECT_EQ(Entry(*settings, kPrinters, 1)["printer-port"], "");
}

TEST_F(DeviceSettingsTest, AnEntryIsNeverLeftHalfNormalised)
{
    auto settings = Load(R"({"devices": {"printer": {"list": [{"printer-name": "kept"}]}}})");
    const TJson before = Entry(*settings, kPrinters, 0);
    // Changes the entry before throwing, so the test can tell whether a partial result reaches the
    // settings. The exception must still come out of PrepareEntry.
    const auto failHalfway = [](TJson &AEntry) {
        AEntry["printer-port"] = "COM1";
        throw std::runtime_error("cannot normalise");
    };
    EXPECT_THROW(
        TDeviceSettingBinding::PrepareEntry(*settings, kPrinters, 0, TJson::object(), failHalfway),
        std::runtime_error);
    EXPECT_EQ(Entry(*settings, kPrinters, 0), before);
}

TEST_F(DeviceSettingsTest, BoundRecordsAreIndependentCopies)
{
    auto settings = Load(R"({"devices": {"cid": {"list": [{"device-type": "burumi"}, {}]}}})");
    TCidDeviceSetting first = TCidDeviceSetting::Bind(*settings, kCids, 0);
    TCidDeviceSetting second = TCidDeviceSetting::Bind(*settings, kCids, 1);
    EXPECT_EQ(first.DeviceType(), TCidDeviceType::cdtBurumi);
    EXPECT_EQ(second.DeviceType(), TCidDeviceType::cdtNone);
    // Only entry 1 and its own record may change; the record and entry at index 0 must keep their
    // empty name.
    second.SetDeviceName(QStringLiteral("box"));
    EXPECT_EQ(first.DeviceName(), QString());
    EXPECT_EQ(Entry(*settings, kCids, 0)["device-name"], "");
    EXPECT_EQ(Entry(*settings, kCids, 1)["device-name"], "box");
    // The settings are not saved by a setter.
    EXPECT_FALSE(ReadFile(SettingsPath()).contains("box"));
}

TEST_F(DeviceSettingsTest, ChangesAfterTheEntryWasRemovedAreDropped)
{
    auto settings = Load(R"({"devices": {"printer": {"list": [{}]}}})");
    TPrinterDeviceSetting printer = TPrinterDeviceSetting::Bind(*settings, kPrinters, 0);
    // Replaces the list with an empty one, so the record's index 0 no longer exists. The next
    // setter must change only the record and must not append the entry again.
    settings->WriteArray(kPrinters, TJson::array());
    printer.SetBaudRate(115200);
    EXPECT_EQ(printer.BaudRate(), 115200);
    EXPECT_EQ(*TAppSettingBase::Find(settings->ToJson(), kPrinters), TJson::array());
    // The record outlives the settings here, so its setter has to cope with a destroyed owner.
    settings.reset();
    printer.SetBaudRate(9600); // the settings are gone: nothing to write into
}

TEST_F(DeviceSettingsTest, FreeRecordsChangeOnlyTheirFields)
{
    TPrinterDeviceSetting printer;
    printer.SetBaudRate(19200);
    EXPECT_EQ(printer.BaudRate(), 19200);
    EXPECT_FALSE(printer.IsBound());
    printer.FromJson(TJson()); // no object: nothing changes
    EXPECT_EQ(printer.BaudRate(), 19200);
    TPrinterDeviceSetting copy;
    copy.FromSetting(printer);
    EXPECT_EQ(copy.ToJson(), printer.ToJson());
}

TEST_F(DeviceSettingsTest, ABoundRecordCopiesAnotherIntoItsEntry)
{
    auto settings = Load("{}");
    TCidDeviceSetting detected;
    detected.SetSettings(TCidDeviceType::cdtCallStarX20, TCidConnectType::cctCom,
                         QStringLiteral("CallStar"), QStringLiteral("COM4"), 38400);
    detected.SetSelected(true);
    TCidDeviceSetting stored = TCidDeviceSetting::Bind(*settings, kCids, 0);
    stored.FromSetting(detected);
    // The selected mark belongs to the record alone: FromSetting does not copy it, and the entry
    // has no key for it.
    EXPECT_FALSE(stored.Selected());
    EXPECT_EQ(
        Entry(*settings, kCids, 0).dump(),
        R"({"device-type":"callstar-x20","connect-type":"com","device-name":"CallStar","device-port":"COM4","baud-rate":38400})");
}

TEST_F(DeviceSettingsTest, ANegativeIndexThrowsAndAPathWithoutAnArrayGivesAFreeRecord)
{
    auto settings = Load(R"({"devices": {"printer": {"list": 5}}})");
    // The list is the number 5 here too, so a negative index throws even where index 0 would yield
    // a free record.
    EXPECT_THROW((void)TPrinterDeviceSetting::Bind(*settings, kPrinters, -1), std::out_of_range);
    const TPrinterDeviceSetting printer = TPrinterDeviceSetting::Bind(*settings, kPrinters, 0);
    EXPECT_FALSE(printer.IsBound());
    EXPECT_EQ(settings->ToJson()["devices"]["printer"]["list"], 5);
}

TEST_F(DeviceSettingsTest, PrintingThreadsBindWhileTheMainThreadEdits)
{
    auto settings = Load(R"({"devices": {"printer": {"list": [{}, {}]}}})");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&settings, t] {
            for (int i = 0; i < 300; ++i) {
                // Threads 0 and 2 bind the entry being edited, threads 1 and 3 its neighbour.
                // Since binding normalises the entry, a bind that wrote back an outdated copy
                // could undo an edit.
                const auto printer = TPrinterDeviceSetting::Bind(*settings, kPrinters, t % 2);
                (void)printer.Port();
            }
        });
    }
    TPrinterDeviceSetting edited = TPrinterDeviceSetting::Bind(*settings, kPrinters, 0);
    for (int i = 0; i < 300; ++i)
        edited.SetPort(QStringLiteral("COM%1").arg(i));
    // The threads hold a reference to the local settings pointer, so they must be joined before it
    // goes out of scope.
    for (auto &thread : threads)
        thread.join();
    // The loop ends at i = 299, so the last port written must have survived all the concurrent
    // binds.
    EXPECT_EQ(Entry(*settings, kPrinters, 0)["printer-port"], "COM299");
}

} // namespace
