/*
 * Exercises the program's settings object against a real file: conversion of older layouts,
 * defaults, typed getters and setters, device lists and load time. Most tests write JSON text,
 * construct the object on that path, then compare its values, its in-memory document and the file
 * on disk. Two writes must be kept apart: construction converts the file and saves the result,
 * while later changes, including defaults filled in by a read, stay in memory until
 * SaveSettingFile. The screen and user sources are shared by the whole process, so the fixture
 * clears them around each test.
 */
#include "UAppSettings.Default.h"
#include "UAppSettings.h"
#include "UResourceUtils.h"

#include "TestCaseNames.h"
#include "support/SettingsTestUtils.h"

#include <ctime>
#include <stdexcept>
#include <string>

namespace {

using TJson = nlohmann::ordered_json;

// Keeps whole log lines, to check that no secret reaches the log.
class TTextLogger final : public TLoggerBase
{
public:
    // Returns a copy taken under the lock, so the caller can search it while further entries are
    // being appended.
    [[nodiscard]] QString Text() const
    {
        std::lock_guard lock(FLock);
        return FText;
    }

protected:
    // The level is dropped, but code, message and data are all kept, because a secret could appear
    // in any of them.
    void WriteEntry(TLogLevel, const QString &ACode, const QString &AMessage,
                    const QString &AData) override
    {
        std::lock_guard lock(FLock);
        FText += ACode + QLatin1Char(' ') + AMessage + QLatin1Char(' ') + AData + QLatin1Char('\n');
    }

private:
    // Mutable because Text is const and still has to take the lock.
    mutable std::mutex FLock;
    QString FText;
};

// Stands in for the signed-in user. Tests keep their own shared pointer after registering it and
// change the fields directly, so the settings object sees a new login or agreement at its next
// read without being told.
class TFakeUser final : public IAppSettingsUserSource
{
public:
    QString LoginId;
    bool Agreed = false;
    [[nodiscard]] QString SignedInLoginId() const override { return LoginId; }
    [[nodiscard]] bool HasAgreedToPrivacyPolicy() const override { return Agreed; }
};

// Base for the settings tests. It starts each one with no primary screen and no user source, so a
// test that needs either must install it itself.
class AppSettingsTest : public SettingsFileTest
{
protected:
    void SetUp() override
    {
        SettingsFileTest::SetUp();
        // An empty source means that no primary screen is known. The defaults then fall back to
        // monitor 0 and to a widget centred on a 0 x 0 screen.
        SetPrimaryScreenSource({});
        SetAppSettingsUserSource(nullptr);
    }
    void TearDown() override
    {
        // The sources outlive the test body, so without this reset a screen or user set by one
        // test would change the defaults seen by the next.
        SetPrimaryScreenSource({});
        SetAppSettingsUserSource(nullptr);
        SettingsFileTest::TearDown();
    }

    // Writes the text as the settings file and constructs the object on it. Construction already
    // converts and saves, so on return the file may differ from AText. A second call in the same
    // test overwrites the file that the first object came from.
    std::unique_ptr<TDefaultAppSetting> Load(const QByteArray &AText)
    {
        WriteFile(SettingsPath(), AText);
        return std::make_unique<TDefaultAppSetting>(SettingsPath());
    }
    // The saved file's document (after its signature).
    [[nodiscard]] TJson SavedDocument() const
    {
        // Reads the disk, not the object in memory. The first three bytes are the UTF-8 signature,
        // which has to be cut off before parsing. A missing signature is reported but does not
        // stop the helper.
        QByteArray bytes = ReadFile(SettingsPath());
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        return TJson::parse(bytes.mid(3).toStdString());
    }
    static void SetScreen(int AMonitor, int AWidth, int AHeight)
    {
        // Captured by value, because the source is called later, when a default is computed, and
        // by then the arguments of this function are gone.
        SetPrimaryScreenSource([=] { return TPrimaryScreenInfo{AMonitor, AWidth, AHeight}; });
    }
};

// --- conversion of older layouts -------------------------------------------------------------

struct MigrateCase
{
    const char *Name;
    const char *Old;
    const char *New;
};

// Each case pairs an old file with the exact document expected after the conversion. Name becomes
// the suffix of the test name, so it has to be unique and made of letters, digits or underscores.
class MigrateTest : public AppSettingsTest, public ::testing::WithParamInterface<MigrateCase>
{
};

TEST_P(MigrateTest, ConvertsTheFileAtStartAndSavesIt)
{
    // Nothing calls SaveSettingFile here: the saved document checked below can only come from the
    // construction itself.
    const auto settings = Load(GetParam().Old);
    const TJson expected = TJson::parse(GetParam().New);
    // Compared as text, so the order of members counts too.
    EXPECT_EQ(settings->ToJson().dump(), expected.dump());
    EXPECT_EQ(SavedDocument().dump(), expected.dump());
}

// A volume moves to the nearest multiple of 64: 153 / 64 is about 2.4, giving 128. An unreadable
// one becomes 255. A printer number that is absent becomes 0, but one that is present and
// unreadable becomes the usual value, such as 9600 for "fast", while "2" is read as 2. The full
// switch list, with orderCreated, appears only when "enable" was absent; an existing "enable" gets
// the other six and no orderCreated. A printer type of "none" leaves the old members where they
// are.
INSTANTIATE_TEST_SUITE_P(
    OldLayouts, MigrateTest,
    ::testing::Values(
        MigrateCase{"EmptyStaysEmpty", "{}", "{}"},
        MigrateCase{"OldVolume", R"({"sounds": {"volume": 153}})",
                    R"({"sounds": {"soundEffectVolume": 128, "enable": {"orderCreated": true,
                "deliveryAllocated": true, "deliveryAllocationCanceled": true,
                "deliveryPickupImminent": true, "reservationOrderStartAllocate": true,
                "deliveryPickupFinished": true, "deliveryDropFinished": true},
                "additionalAlarmAmount": 30000}})"},
        MigrateCase{"OldVolumeUnreadableWithSwitchesKept",
                    R"({"sounds": {"volume": "loud", "enable": {"orderCreated": false}}})",
                    R"({"sounds": {"enable": {"orderCreated": false, "deliveryAllocated": true,
                "deliveryAllocationCanceled": true, "deliveryPickupImminent": true,
                "reservationOrderStartAllocate": true, "deliveryPickupFinished": true,
                "deliveryDropFinished": true}, "soundEffectVolume": 255,
                "additionalAlarmAmount": 30000}})"},
        MigrateCase{
            "OldSwitchNames",
            R"({"sounds": {"enable": {"allocated": false, "deliveryAllocationCancel": "false",
                "pickupImminent": 1, "orderCanceled": true, "deliveryCanceled": false,
                "reservationStartAllocate": false, "riderMessage": false},
                "additionalAlarmAmount": 1000}})",
            R"({"sounds": {"enable": {"riderMessage": false, "deliveryAllocated": false,
                "deliveryAllocationCanceled": false, "deliveryPickupImminent": true,
                "reservationOrderStartAllocate": false, "deliveryPickupFinished": true,
                "deliveryDropFinished": true}, "additionalAlarmAmount": 1000}})"},
        MigrateCase{
            "OldPrinter",
            R"({"devices": {"use-printer": true, "printer-type": "serial",
                "printer-port": "COM3"}})",
            R"({"devices": {"printer": {"use-printer": true, "list": [{"printer-type": "serial",
                "printer-name": "", "printer-port": "COM3", "printer-baud-rate": 0,
                "printer-data-bit": 0, "printer-stop-bit": 0, "printer-parity-bit": "none",
                "receipt-type": ["delivery", "kitchen"]}]}}})"},
        MigrateCase{"OldPrinterUnreadableNumbers",
                    R"({"devices": {"cid": {"use-cid": true}, "printer-type": "spool",
                "printer-name": "Kitchen", "printer-baud-rate": "fast", "printer-data-bit": "x",
                "printer-stop-bit": "2", "printer-parity-bit": "EVEN"}})",
                    R"({"devices": {"cid": {"use-cid": true}, "printer": {"use-printer": false,
                "list": [{"printer-type": "spool", "printer-name": "Kitchen",
                "printer-port": "", "printer-baud-rate": 9600, "printer-data-bit": 8,
                "printer-stop-bit": 2, "printer-parity-bit": "none",
                "receipt-type": ["delivery", "kitchen"]}]}}})"},
        MigrateCase{
            "OldPrinterWithoutTypeStays",
            R"({"devices": {"use-printer": true, "printer-type": "none", "printer-port": "COM1"}})",
            R"({"devices": {"use-printer": true, "printer-type": "none", "printer-port": "COM1"}})"},
        MigrateCase{"DroppedMembers",
                    R"({"general": {"searchDistance": 3, "styleName": "dark"},
                "store": {"downloaded-surtax-store-ids": [1], "other": 1,
                "downloaded-surtax-store-ids-02": [], "downloaded-surtax-store-ids-03": []},
                "sounds": {"orderDeliveryStatusVolume": 64, "enable": {}}})",
                    R"({"general": {"styleName": "dark"}, "store": {"other": 1},
                "sounds": {"enable": {"deliveryAllocated": true,
                "deliveryAllocationCanceled": true, "deliveryPickupImminent": true,
                "reservationOrderStartAllocate": true, "deliveryPickupFinished": true,
                "deliveryDropFinished": true}, "additionalAlarmAmount": 30000}})"},
        MigrateCase{"HandEditedKindsAreLeftAlone",
                    R"({"sounds": "loud", "devices": [1], "general": 5, "store": null})",
                    R"({"sounds": "loud", "devices": [1], "general": 5, "store": null})"}),
    [](const ::testing::TestParamInfo<MigrateCase> &AInfo) { return AInfo.param.Name; });

// Converting twice must not change any value. Only the order may differ: the four switches that
// have older names are taken out and added again, so they end up behind orderCreated and the two
// finished switches.
TEST_F(AppSettingsTest, ConvertingItsOwnOutputOnlyMovesTheRenamedSwitchesToTheEnd)
{
    (void)Load(R"({"sounds": {"volume": 51}, "devices": {"printer-type": "parallel"}})");
    // Taken before the second object is constructed, because that construction rewrites the same
    // file.
    const TJson first = SavedDocument();
    // 51 / 64 is about 0.8, so the nearest step is 64 and not 0.
    EXPECT_EQ(first["sounds"]["soundEffectVolume"], 64);

    // Constructed only for its effect: it loads the converted file, converts it again and saves
    // it.
    const TDefaultAppSetting again(SettingsPath());
    const TJson second = SavedDocument();
    // The ordered type keeps members in insertion order, whereas nlohmann::json sorts them by
    // name, so going through it compares the content alone. The text comparisons below then pin
    // down the order for the parts where it matters.
    EXPECT_EQ(nlohmann::json(second), nlohmann::json(first)); // equal regardless of order
    EXPECT_EQ(second["devices"].dump(), first["devices"].dump());
    EXPECT_EQ(second["sounds"]["enable"].dump(),
              R"({"orderCreated":true,"deliveryPickupFinished":true,"deliveryDropFinished":true,)"
              R"("deliveryAllocated":true,"deliveryAllocationCanceled":true,)"
              R"("deliveryPickupImminent":true,"reservationOrderStartAllocate":true})");
}

TEST_F(AppSettingsTest, TheShippedDefaultFileGivesTheDefaultsAndIsNotChangedByTheConversion)
{
    // The enciphered resource that the program's start writes when there is no settings file.
    const QByteArray text =
        ResourceUtil().LoadStringResource(QStringLiteral("json_appSettings"), true).toUtf8();
    // Stops the test here, since parsing an empty text further down would throw and hide the real
    // cause.
    ASSERT_FALSE(text.isEmpty());
    const auto settings = Load(text);
    // Both sides go through parse and dump, so spacing is ignored while values and member order
    // have to match. A default file in an outdated layout would fail here, because the conversion
    // would alter it.
    EXPECT_EQ(SavedDocument().dump(), TJson::parse(text.toStdString()).dump());
    EXPECT_EQ(settings->MainAddressType(), TAddressType::atRoad);
    EXPECT_EQ(settings->AddressSearchType(), TAddressSearchType::astVexaSearch);
    EXPECT_EQ(settings->WidgetType(), TWidgetType::wtDetail);
    EXPECT_TRUE(settings->SaveUserId());
    EXPECT_TRUE(settings->EnableSoundRiderMessage());
    EXPECT_EQ(settings->SoundEffectVolume(), 255);
    EXPECT_EQ(settings->PrinterCount(), 0);
}

// --- defaults ----------------------------------------------------------------------------------

TEST_F(AppSettingsTest, AnEmptyFileGivesEveryDefaultAndWritesThemBack)
{
    // Set before the first read, because the monitor index and the widget position take their
    // defaults from the screen at the moment they are read.
    SetScreen(1, 1920, 1080);
    auto settings = Load("{}");
    EXPECT_EQ(settings->MonitorIndex(), 1);
    EXPECT_EQ(settings->ScreenScale(), 1.0);
    EXPECT_FALSE(settings->IsNewbie());
    EXPECT_FALSE(settings->SendPatternData());
    EXPECT_FALSE(settings->ShowChangeStoreProgramAt16());
    EXPECT_FALSE(settings->ShowChangeStoreProgramAt24());
    EXPECT_EQ(settings->UserId(), QString());
    EXPECT_EQ(settings->Password(), QString());
    EXPECT_TRUE(settings->SaveUserId());
    EXPECT_EQ(settings->UsedStoreId(), 0);
    EXPECT_FALSE(settings->AccountCreated());
    EXPECT_FALSE(settings->AutoLogin());
    EXPECT_EQ(settings->MainAddressType(), TAddressType::atRoad);
    EXPECT_EQ(settings->SubAddressType(), TAddressType::atJibun);
    EXPECT_FALSE(settings->LowPerformanceMode());
    EXPECT_EQ(settings->StyleName(), QStringLiteral("default"));
    EXPECT_FALSE(settings->UseVirtualKeyboard());
    EXPECT_EQ(settings->AddressSearchType(), TAddressSearchType::astVexaSearch);
    EXPECT_FALSE(settings->UseProgramAutoExecute());
    EXPECT_TRUE(settings->NoticeFinishAutoCompleted());
    EXPECT_TRUE(settings->EnableOrderDeliveryAlarm());
    EXPECT_EQ(settings->AdditionalAlarmAmount(), 30000);
    EXPECT_EQ(settings->SoundEffectVolume(), 255);
    // Every switch is on when its member is missing, so a file written before a switch existed
    // still plays that sound.
    for (bool value :
         {settings->EnableSoundOrderCreated(), settings->EnableSoundDeliveryAllocated(),
          settings->EnableSoundDeliveryAllocationCanceled(),
          settings->EnableSoundDeliveryPickupImminent(),
          settings->EnableSoundReservationOrderStartAllocate(),
          settings->EnableSoundReservationOrderReservedTimeChanged(),
          settings->EnableSoundDeliveryDelayTimeChanged(),
          settings->EnableSoundDeliveryOperationStatusChanged(),
          settings->EnableSoundDeliveryPickupFinished(),
          settings->EnableSoundDeliveryDropFinished(), settings->EnableSoundOrderPaymentUpdate(),
          settings->EnableSoundRiderMessage()})
        EXPECT_TRUE(value);
    EXPECT_FALSE(settings->UseHalvo());
    EXPECT_FALSE(settings->UsePrinter());
    EXPECT_EQ(settings->PrinterCount(), 0);
    EXPECT_TRUE(settings->NotPrintOrderAgencyIds().isEmpty());
    EXPECT_FALSE(settings->UseCid());
    EXPECT_EQ(settings->CidDeviceCount(), 0);
    EXPECT_TRUE(settings->UseWidget());
    EXPECT_EQ(settings->WidgetType(), TWidgetType::wtDetail);
    EXPECT_FALSE(settings->AlwaysWidget());
    EXPECT_EQ(settings->WidgetTop(), 476);
    EXPECT_EQ(settings->WidgetLeft(), 836);
    EXPECT_EQ(settings->WidgetStyleName(), QStringLiteral("default"));

    // Copied after all the reads above, since each read of a missing value also stores its default
    // in the document. A getter left out above would leave its member out of this copy.
    const TJson document = settings->ToJson();
    EXPECT_EQ(document["screen"]["monitor-index"], 1);
    EXPECT_EQ(document["general"]["main-address-type"], "Road");
    EXPECT_EQ(document["general"]["addressSearchType"], "VEXA");
    EXPECT_EQ(document["widget"]["widgetType"], "DETAIL");
    EXPECT_EQ(document["widget"]["top"], 476);
    EXPECT_EQ(document["devices"]["printer"]["list"], TJson::array());
    EXPECT_EQ(document["devices"]["printer"]["not-print-order-agency-ids"], TJson::array());
    EXPECT_EQ(document["user"]["user-password"], "");
    // The relay switch is never written by a read.
    EXPECT_FALSE(document.contains("interlocking"));

    // Nothing reaches the file before a save.
    EXPECT_EQ(SavedDocument(), TJson::object());
    // Until this call the file still holds the empty object from loading, although the document in
    // memory is already full of defaults.
    settings->SaveSettingFile();
    EXPECT_EQ(SavedDocument(), document);
}

struct EnumCase
{
    const char *File;
    TAddressType Main;
    TAddressType Sub;
    TAddressSearchType Search;
    TWidgetType Widget;
};

class EnumSettingTest : public AppSettingsTest, public ::testing::WithParamInterface<EnumCase>
{
};

// Matching is case-sensitive, and unknown text is not treated like a missing member. "road" gives
// atNone, while a missing address type gives atRoad. The widget type has no such empty value and
// falls back to wtDetail. The sub type is derived from the main one: Jibun gives Road, Road gives
// Jibun, and none gives none.
TEST_P(EnumSettingTest, MatchesTheTextExactly)
{
    auto settings = Load(GetParam().File);
    EXPECT_EQ(settings->MainAddressType(), GetParam().Main);
    EXPECT_EQ(settings->SubAddressType(), GetParam().Sub);
    EXPECT_EQ(settings->AddressSearchType(), GetParam().Search);
    EXPECT_EQ(settings->WidgetType(), GetParam().Widget);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EnumSettingTest,
    ::testing::Values(
        EnumCase{R"({"general": {"main-address-type": "road", "addressSearchType": "simple"},
                     "widget": {"widgetType": "SMALL"}})",
                 TAddressType::atNone, TAddressType::atNone, TAddressSearchType::astNone,
                 TWidgetType::wtDetail},
        EnumCase{R"({"general": {"main-address-type": "Jibun", "addressSearchType": "SIMPLE"},
                     "widget": {"widgetType": "NORMAL"}})",
                 TAddressType::atJibun, TAddressType::atRoad, TAddressSearchType::astSimpleSearch,
                 TWidgetType::wtNormal},
        EnumCase{R"({"general": {"main-address-type": "", "addressSearchType": ""},
                     "widget": {"widgetType": ""}})",
                 TAddressType::atNone, TAddressType::atNone, TAddressSearchType::astNone,
                 TWidgetType::wtDetail}),
    [](const auto &AInfo) { return CaseName(AInfo.param.File, AInfo.index); });

// The texts written here are the ones the getters match exactly, so a changed spelling in a setter
// would make the value unreadable after the next load.
TEST_F(AppSettingsTest, EnumeratedSettersWriteTheMemberText)
{
    auto settings = Load("{}");
    settings->SetMainAddressType(TAddressType::atJibun);
    settings->SetAddressSearchType(TAddressSearchType::astSimpleSearch);
    settings->SetWidgetType(TWidgetType::wtNormal);
    const TJson document = settings->ToJson();
    EXPECT_EQ(document["general"]["main-address-type"], "Jibun");
    EXPECT_EQ(document["general"]["addressSearchType"], "SIMPLE");
    EXPECT_EQ(document["widget"]["widgetType"], "NORMAL");
}

// --- widget and screen defaults ----------------------------------------------------------------

struct WidgetCase
{
    bool HasScreen;
    int Width;
    int Height;
    const char *Type;
    int Top;
    int Left;
};

class WidgetDefaultTest : public AppSettingsTest, public ::testing::WithParamInterface<WidgetCase>
{
};

// The position is half the screen size minus half the widget size, computed at the first read and
// then stored in the document.
TEST_P(WidgetDefaultTest, CentresTheWidgetOnThePrimaryScreen)
{
    // Without a screen the case relies on the empty source left by SetUp.
    if (GetParam().HasScreen)
        SetScreen(0, GetParam().Width, GetParam().Height);
    auto settings = Load(QByteArray(R"({"widget": {"widgetType": ")") + GetParam().Type + "\"}}");
    EXPECT_EQ(settings->WidgetTop(), GetParam().Top);
    EXPECT_EQ(settings->WidgetLeft(), GetParam().Left);
    // Written back: the position stays when the screen changes.
    SetScreen(0, 800, 600);
    EXPECT_EQ(settings->WidgetTop(), GetParam().Top);
    EXPECT_EQ(settings->WidgetLeft(), GetParam().Left);
}

INSTANTIATE_TEST_SUITE_P(Screens, WidgetDefaultTest,
                         ::testing::Values(WidgetCase{true, 1920, 1080, "DETAIL", 476, 836},
                                           WidgetCase{true, 1920, 1080, "NORMAL", 490, 896},
                                           // halves 540.5 and 682.5 round to even
                                           WidgetCase{true, 1365, 1081, "NORMAL", 490, 618},
                                           WidgetCase{true, 1367, 1083, "DETAIL", 478, 560},
                                           WidgetCase{false, 0, 0, "DETAIL", -64, -124}),
                         [](const auto &AInfo) {
                             const WidgetCase &c = AInfo.param;
                             return CaseName(std::string(c.Type) + " " + std::to_string(c.Width)
                                                 + "x" + std::to_string(c.Height),
                                             AInfo.index);
                         });

TEST_F(AppSettingsTest, MonitorIndexDefaultsToThePrimaryMonitorOrZero)
{
    auto settings = Load("{}");
    EXPECT_EQ(settings->MonitorIndex(), 0);
    SetScreen(2, 1280, 1024);
    // A fresh object is needed: the first one has already stored the 0 it computed when no screen
    // was known.
    auto other = Load("{}");
    EXPECT_EQ(other->MonitorIndex(), 2);
    other->SetMonitorIndex(1);
    EXPECT_EQ(other->MonitorIndex(), 1);
}

// --- user, relay switch, secrets ---------------------------------------------------------------

TEST_F(AppSettingsTest, TheRelaySwitchIsKeptPerSignedInUserUnderTheDigestOfTheLoginId)
{
    // Kept here as well as registered, so that changing LoginId later acts as a switch of user on
    // the same settings object.
    auto user = std::make_shared<TFakeUser>();
    user->LoginId = QStringLiteral("owner01");
    SetAppSettingsUserSource(user);
    auto settings = Load("{}");

    EXPECT_FALSE(settings->GetHasHalvoConnectionInfo(QStringLiteral("owner01")));
    EXPECT_FALSE(settings->UseHalvo());
    // Asked again after UseHalvo to show that reading the switch creates no entry. Other getters
    // store their default, but here a stored entry means that the user has made a choice.
    EXPECT_FALSE(settings->GetHasHalvoConnectionInfo(QStringLiteral("owner01")));
    settings->SetUseHalvo(true);
    EXPECT_TRUE(settings->UseHalvo());
    EXPECT_TRUE(settings->GetHasHalvoConnectionInfo(QStringLiteral("someone-else")));
    // The whole object is compared as text, which proves that there is exactly one entry and that
    // its key is the 64-digit digest and not the login id itself.
    EXPECT_EQ(settings->ToJson()["interlocking"]["halvo"]["connection"].dump(),
              R"({"89634d6bcdfe8eaff56cd5ab4fa7448bd168ed6d95c2cc7da4e97686b8bea2bd":true})");

    // The new user has no entry under their own digest, so the switch reads as off, although the
    // first user's entry was set to true.
    user->LoginId = QStringLiteral("owner02");
    EXPECT_FALSE(settings->UseHalvo());
    EXPECT_FALSE(settings->GetHasHalvoConnectionInfo(QStringLiteral("owner01")));
}

TEST_F(AppSettingsTest, SendPatternDataFollowsThePrivacyPolicyAgreement)
{
    auto user = std::make_shared<TFakeUser>();
    SetAppSettingsUserSource(user);
    auto settings = Load("{}");
    EXPECT_FALSE(settings->SendPatternData());
    // No setter is called on the settings: the answer is worked out from the user source at each
    // read, so withdrawing the agreement would take effect at once too.
    user->Agreed = true;
    EXPECT_TRUE(settings->SendPatternData());
    EXPECT_FALSE(settings->ToJson().contains("user")); // derived, never stored
}

TEST_F(AppSettingsTest, ThePasswordDigestIsLeftOutOfTheCopyForTheServer)
{
    auto settings = Load("{}");
    const QString digest =
        QStringLiteral("5eb0e44d336ba0dd888ff4d2b0742f36597f4b236aabbdd62a11ef721d1542d8");
    settings->SetUserId(QStringLiteral("owner01"));
    // The setter receives a finished digest and stores it unchanged, as the next two checks show;
    // hashing is the caller's job.
    settings->SetPassword(digest);
    EXPECT_EQ(settings->Password(), digest);
    EXPECT_EQ(settings->ToJson()["user"]["user-password"], digest.toStdString());
    const TJson copy = settings->ToJsonExceptPassword();
    EXPECT_FALSE(copy["user"].contains("user-password"));
    EXPECT_EQ(copy["user"]["user-id"], "owner01");
    // The copy is a copy.
    EXPECT_EQ(settings->Password(), digest);
}

TEST_F(AppSettingsTest, AFailedWriteOfTheRememberedCredentialsLogsNeitherValue)
{
    auto log = std::make_shared<TTextLogger>();
    LoggerHandler().AddLogger(log);
    // "user" is a string here, so there is no object to hold the two members and both writes fail.
    // This forces the error path, whose log entry must name the setting's path but not the value.
    auto settings = Load(R"({"user": "not an object"})");
    settings->SetUserId(QStringLiteral("owner01"));
    settings->SetPassword(QStringLiteral("5eb0e44d336ba0dd888ff4d2b0742f36597f4b23"));
    // FLog confirms that the error was logged at all; without that, the checks for missing values
    // below would also pass on an empty log.
    EXPECT_TRUE(FLog->Has(QStringLiteral("APPSETTINGS_CHANGE_ERROR")));
    EXPECT_TRUE(log->Text().contains(QStringLiteral("user.user-password")));
    EXPECT_FALSE(log->Text().contains(QStringLiteral("owner01")));
    EXPECT_FALSE(log->Text().contains(QStringLiteral("5e884898")));
    EXPECT_EQ(settings->ToJsonExceptPassword()["user"], "not an object");
}

TEST_F(AppSettingsTest, ChangesReachTheFileOnlyWithSaveAndNumbersUseTheDecimalPoint)
{
    auto settings = Load("{}");
    settings->SetScreenScale(1.25);
    settings->SetUsedStoreId(42);
    settings->SetAutoLogin(true);
    settings->SetStyleName(QStringLiteral("dark"));
    // A second object on the same path sees only what is on disk, so it still reads the default
    // 1.0 and not 1.25.
    EXPECT_EQ(TDefaultAppSetting(SettingsPath()).ScreenScale(), 1.0);

    settings->SaveSettingFile();
    // Searches the raw bytes, because a parsed number would no longer show whether the file was
    // written with a point or with a comma from the locale.
    EXPECT_TRUE(ReadFile(SettingsPath()).contains("\"scale\": 1.25"));
    TDefaultAppSetting reloaded(SettingsPath());
    EXPECT_EQ(reloaded.ScreenScale(), 1.25);
    EXPECT_EQ(reloaded.UsedStoreId(), 42);
    EXPECT_TRUE(reloaded.AutoLogin());
    EXPECT_EQ(reloaded.StyleName(), QStringLiteral("dark"));
}

// --- devices -------------------------------------------------------------------------------------

TEST_F(AppSettingsTest, BindingAPrinterBeyondTheListAppendsClearedEntries)
{
    auto settings = Load("{}");
    // Asking for index 2 of an empty list grows it to three entries. The result is bound to its
    // entry, so SetPort below changes the settings document directly and needs no call to store it
    // back.
    TPrinterDeviceSetting printer = settings->GetPrinterDeviceSetting(2);
    EXPECT_EQ(settings->PrinterCount(), 3);
    printer.SetPort(QStringLiteral("COM7"));
    const TJson list = settings->GetAllPrinterSettings();
    EXPECT_EQ(list[2]["printer-port"], "COM7");
    EXPECT_EQ(list[0]["printer-port"], "");
    EXPECT_THROW((void)settings->GetPrinterDeviceSetting(-1), std::out_of_range);
    EXPECT_THROW((void)settings->GetCidDeviceSetting(-1), std::out_of_range);

    settings->ClearPrinterSettings();
    EXPECT_EQ(settings->PrinterCount(), 0);
    EXPECT_EQ(settings->GetAllPrinterSettings(), TJson::array());
}

TEST_F(AppSettingsTest, DeletingACallerIdDeviceRemovesOnlyAnExistingEntry)
{
    auto settings = Load(R"({"devices": {"cid": {"list": [{"device-port": "COM1"},
        {"device-port": "COM2"}, {"device-port": "COM3"}]}}})");
    // Deleting ignores an index outside the list, unlike the getters, which throw for a negative
    // one.
    settings->DeleteCidDeviceSetting(5);
    settings->DeleteCidDeviceSetting(-1);
    EXPECT_EQ(settings->CidDeviceCount(), 3);
    settings->DeleteCidDeviceSetting(1);
    ASSERT_EQ(settings->CidDeviceCount(), 2);
    // Later entries move down: after index 1 is removed, COM3 takes its place, so an index
    // remembered from before a deletion may point at another device.
    EXPECT_EQ(settings->GetCidDeviceSetting(1).Port(), QStringLiteral("COM3"));
    EXPECT_EQ(settings->GetAllCidSettings()[0]["device-port"], "COM1");
}

TEST_F(AppSettingsTest, DeviceListsThatAreNoArraysAreLeftAlone)
{
    auto settings = Load(R"({"devices": {"printer": {"list": "x"}, "cid": {"list": 3}}})");
    EXPECT_EQ(settings->PrinterCount(), 0);
    EXPECT_EQ(settings->CidDeviceCount(), 0);
    // With no array to extend, the getter returns an unbound setting instead of replacing the
    // hand-edited value. Callers can check IsBound before relying on it.
    EXPECT_FALSE(settings->GetPrinterDeviceSetting(0).IsBound());
    settings->ClearPrinterSettings();
    settings->DeleteCidDeviceSetting(0);
    EXPECT_EQ(settings->ToJson()["devices"].dump(), R"({"printer":{"list":"x"},"cid":{"list":3}})");
}

TEST_F(AppSettingsTest, OrderChannelsOnTheNoPrintListPrintNoReceipt)
{
    auto settings = Load(R"({"devices": {"printer": {"not-print-order-agency-ids":
        ["baemin", 7, "coupang"]}}})");
    // The number 7 is skipped because only strings count as ids, and the valid entries around it
    // are kept in order.
    EXPECT_EQ(settings->NotPrintOrderAgencyIds(),
              QStringList({QStringLiteral("baemin"), QStringLiteral("coupang")}));
    EXPECT_FALSE(settings->IsPrintableOrderAgencyId(QStringLiteral("baemin")));
    EXPECT_TRUE(settings->IsPrintableOrderAgencyId(QStringLiteral("BAEMIN")));
    EXPECT_TRUE(settings->IsPrintableOrderAgencyId(QStringLiteral("yogiyo")));
    // Replaces the list as a whole, which is why "baemin" can be printed again afterwards.
    settings->SetNotPrintOrderAgencyIds({QStringLiteral("yogiyo")});
    EXPECT_FALSE(settings->IsPrintableOrderAgencyId(QStringLiteral("yogiyo")));
    EXPECT_TRUE(settings->IsPrintableOrderAgencyId(QStringLiteral("baemin")));
}

TEST_F(AppSettingsTest, TheHolderOwnsTheProgramSettingsOnTheGivenFile)
{
    WriteFile(SettingsPath(), R"({"sounds": {"volume": 0}})");
    TAppSettings holder(SettingsPath());
    EXPECT_EQ(holder.Default().SettingPath(), SettingsPath());
    EXPECT_EQ(holder.Default().Name(), QStringLiteral("default"));
    // A stored volume of 0 survives the conversion as silence and is not mistaken for a missing or
    // unreadable one, which would give 255.
    EXPECT_EQ(holder.Default().SoundEffectVolume(), 0);
    EXPECT_TRUE(TDefaultAppSetting::DefaultSettingPath().endsWith(
        QStringLiteral("/Marvento/Dalvenor/appSettings.json")));
}

// A settings file whose object at APath (dotted; empty for the top) holds 160,000 names beside
// what the program keeps there.
QByteArray FileWithManyNames(const std::string &APath)
{
    // Each name starts with its comma, so the block can follow an existing member but can't come
    // first in an object.
    std::string names;
    // The longest entry, with x159999 as its name, takes 12 characters, so this reserves enough
    // for all of them at once.
    names.reserve(160000 * 12);
    for (int i = 0; i < 160000; ++i)
        names += ",\"x" + std::to_string(i) + "\":0";
    std::string text = "{\"general\": {\"styleName\": \"dark\"" + (APath == "general" ? names : "")
                       + "}" + (APath.empty() ? names : "");
    if (!APath.empty() && APath != "general") {
        std::string open;
        std::string close;
        std::size_t from = 0;
        // Opens one nested object per part of the path. For "devices.printer" the first round
        // finds the dot at 7 and opens "devices", the second starts at 8, finds no further dot and
        // opens "printer", and the loop ends with two closing braces collected. The "y" member in
        // each object gives the following comma something to follow.
        for (std::size_t dot = 0; dot != std::string::npos; from = dot + 1) {
            dot = APath.find('.', from);
            open += ", \"" + APath.substr(from, dot - from) + "\": {\"y\": 1";
            close += "}";
        }
        text += open + names + close;
    }
    return QByteArray::fromStdString(text + "}");
}

// Processor time of the calling thread, not elapsed time, so other load on the machine doesn't
// count against the bound. Work done on other threads would not be measured.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

class SettingsManyNamesTest : public AppSettingsTest,
                              public ::testing::WithParamInterface<const char *>
{
};

// The program's settings are read, converted and written back at every start.
TEST_P(SettingsManyNamesTest, StartInLinearTime)
{
    const QByteArray text = FileWithManyNames(GetParam());
    // Started after the text has been built, so only writing the file, loading, converting and
    // saving are measured.
    const double start = ThreadCpuSeconds();
    const auto settings = Load(text);
    const double seconds = ThreadCpuSeconds() - start;
    // Shows that the large file was really read: had it been rejected, the start would be quick
    // but the style would be "default".
    EXPECT_EQ(settings->StyleName(), QStringLiteral("dark"));
    // A generous bound: the start took minutes when names were looked up one by one.
    EXPECT_LT(seconds, 20.0) << text.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Objects, SettingsManyNamesTest,
                         ::testing::Values("", "general", "sounds", "devices.printer"),
                         [](const auto &AInfo) {
                             // Test names may hold only letters, digits and underscores and may
                             // not be empty, so the top-level case gets a word of its own and
                             // "devices.printer" becomes "devices_printer".
                             std::string name = *AInfo.param ? AInfo.param : "top";
                             for (char &c : name)
                                 c = c == '.' ? '_' : c;
                             return name;
                         });

} // namespace
