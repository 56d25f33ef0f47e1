/*
 * Gives the application's main settings document typed getters and setters, and brings documents
 * of older layouts up to date while the object is being built. A stored value is found by its
 * dotted path: its getter hands path and default to a base-class read, its setter changes the
 * document in memory, and the change reaches the file at the next SaveSettingFile. Construction
 * runs Migrate, which ends with such a save. Screen defaults and facts about the signed-in user
 * come from two process-wide sources behind one lock. Install the screen source before the first
 * read that needs it, because a default that was read is written into the document and stays.
 */
#include "UAppSettings.Default.h"

#include "UConstants.h"
#include "UDeviceSettingValues.h"
#include "UEncryptionUtils.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"

#include <QDir>

#include <cmath>
#include <mutex>
#include <stdexcept>

namespace {

using TJson = nlohmann::ordered_json;

// --- installed sources ---------------------------------------------------------------------------

std::mutex &SourceLock()
{
    // One mutex guards both installed sources. As a function-local static it is built on first
    // use, so the sources can be installed from any thread and even during static initialization.
    // It is not recursive: code that holds it must not call the functions below that take it.
    static std::mutex lock;
    return lock;
}

TPrimaryScreenSource &ScreenSource()
{
    // Starts as an empty function, which PrimaryScreen reports as no screen. The reference
    // returned here may be used only while SourceLock is held.
    static TPrimaryScreenSource source;
    return source;
}

std::shared_ptr<IAppSettingsUserSource> &UserSource()
{
    // Null until a source is installed, so users of CurrentUserSource check the pointer before
    // calling it.
    static std::shared_ptr<IAppSettingsUserSource> source;
    return source;
}

std::optional<TPrimaryScreenInfo> PrimaryScreen()
{
    // The function is copied under the lock and called after the lock is released. Calling it
    // inside the block would make other threads wait for it, and would deadlock if it installed
    // another source.
    TPrimaryScreenSource source;
    {
        std::lock_guard lock(SourceLock());
        source = ScreenSource();
    }
    return source ? source() : std::nullopt;
}

std::shared_ptr<IAppSettingsUserSource> CurrentUserSource()
{
    // The returned copy shares ownership, so a source that is replaced while a caller is still
    // using it lives until that caller lets go.
    std::lock_guard lock(SourceLock());
    return UserSource();
}

// --- keys
// ------------------------------------------------------------------------------------------

const QString kMonitorIndex = QStringLiteral("screen.monitor-index");
// These paths are the names under which values already stand in users' files, which is why
// kebab-case and camelCase are mixed. Changing one makes the stored value unreachable and the
// getter falls back to its default, unless Migrate moves the old member.
const QString kScreenScale = QStringLiteral("screen.scale");
const QString kIsNewbie = QStringLiteral("user.is-newbie");
const QString kShowChangeStoreProgram16 = QStringLiteral("user.show-change-store-program-16");
const QString kShowChangeStoreProgram24 = QStringLiteral("user.show-change-store-program-24");
const QString kUserId = QStringLiteral("user.user-id");
const QString kSaveUserId = QStringLiteral("user.save-user-id");
const QString kUsedStoreId = QStringLiteral("user.store-id");
const QString kAccountCreated = QStringLiteral("user.account-created");
const QString kAutoLogin = QStringLiteral("user.auto-login");
const QString kMainAddressType = QStringLiteral("general.main-address-type");
const QString kLowPerformanceMode = QStringLiteral("general.low-performance-mode");
const QString kStyleName = QStringLiteral("general.styleName");
const QString kUseVirtualKeyboard = QStringLiteral("general.use-virtual-keyboard");
const QString kAddressSearchType = QStringLiteral("general.addressSearchType");
const QString kUseProgramAutoExecute = QStringLiteral("general.use-program-auto-execute");
const QString kNoticeFinishAutoCompleted = QStringLiteral("general.notice-finish-auto-completed");
const QString kContactCenterPhone = QStringLiteral("general.contact-center-phone");
// A value, not a path: the number ContactCenterPhone returns when the document holds none.
const QString kDefaultContactCenterPhone = QStringLiteral("1600-7316");
const QString kSupportManualUrl = QStringLiteral("general.support-manual-url");
const QString kSupportVideoUrl = QStringLiteral("general.support-video-url");
const QString kAngelsoftManualUrl = QStringLiteral("general.angelsoft-manual-url");
const QString kHalvoV2ManualUrl = QStringLiteral("general.halvo-v2-manual-url");
const QString kSupportRemoteUrl = QStringLiteral("general.support-remote-url");
const QString kStoreProgramSiteUrl = QStringLiteral("general.store-program-site-url");
const QString kStoreProgramNoticeFirstAt = QStringLiteral("general.store-program-notice-first-at");
const QString kStoreProgramNoticeSecondAt =
    QStringLiteral("general.store-program-notice-second-at");
const QString kEnableOrderDeliveryAlarm = QStringLiteral("sounds.enableOrderDeliveryAlarm");
const QString kAdditionalAlarmAmount = QStringLiteral("sounds.additionalAlarmAmount");
const QString kSoundEffectVolume = QStringLiteral("sounds.soundEffectVolume");
const QString kSoundOrderCreated = QStringLiteral("sounds.enable.orderCreated");
// The last names of this path, of the allocation-canceled, pickup-imminent and reservation-start
// paths must match the new names that MigrateSounds gives to RenameSwitch. Otherwise a migrated
// switch would be stored where no getter looks.
const QString kSoundDeliveryAllocated = QStringLiteral("sounds.enable.deliveryAllocated");
const QString kSoundDeliveryAllocationCanceled =
    QStringLiteral("sounds.enable.deliveryAllocationCanceled");
const QString kSoundDeliveryPickupImminent = QStringLiteral("sounds.enable.deliveryPickupImminent");
const QString kSoundReservationOrderStartAllocate =
    QStringLiteral("sounds.enable.reservationOrderStartAllocate");
const QString kSoundReservationOrderReservedTimeChanged =
    QStringLiteral("sounds.enable.reservationOrderReservedTimeChanged");
const QString kSoundDeliveryDelayTimeChanged =
    QStringLiteral("sounds.enable.deliveryDelayTimeChanged");
const QString kSoundDeliveryOperationStatusChanged =
    QStringLiteral("sounds.enable.deliveryOperationStatusChanged");
const QString kSoundDeliveryPickupFinished = QStringLiteral("sounds.enable.deliveryPickupFinished");
const QString kSoundDeliveryDropFinished = QStringLiteral("sounds.enable.deliveryDropFinished");
const QString kSoundOrderPaymentUpdate = QStringLiteral("sounds.enable.orderPaymentUpdate");
const QString kSoundRiderMessage = QStringLiteral("sounds.enable.riderMessage");
// Writing this path creates the "printer" object inside "devices", and that object is what
// TakeOldPrinter takes as the sign of the current layout.
const QString kUsePrinter = QStringLiteral("devices.printer.use-printer");
const QString kNotPrintOrderAgencyIds =
    QStringLiteral("devices.printer.not-print-order-agency-ids");
const QString kUseCid = QStringLiteral("devices.cid.use-cid");
const QString kUseWidget = QStringLiteral("widget.useWidget");
const QString kWidgetType = QStringLiteral("widget.widgetType");
const QString kAlwaysWidget = QStringLiteral("widget.alwaysWidget");
const QString kWidgetTop = QStringLiteral("widget.top");
const QString kWidgetLeft = QStringLiteral("widget.left");
const QString kWidgetStyleName = QStringLiteral("widget.styleName");

const QString kDefaultStyleName = QStringLiteral("default");
// Shared by MigrateSounds and AdditionalAlarmAmount, so a migrated document and one without the
// value start from the same amount.
constexpr int kDefaultAdditionalAlarmAmountWon = 30000;

// --- helpers -----------------------------------------------------------------------------------

// Half of APixels rounded to the nearest integer, ties to even (1081 -> 540, 1083 -> 542).
int HalfRoundedToEven(int APixels)
{
    // Dividing an int by 2.0 is exact in a double, so the fraction below is exactly 0 or 0.5 and
    // the comparison with 0.5 is reliable.
    const double half = APixels / 2.0;
    const double down = std::floor(half);
    const double fraction = half - down;
    int result = static_cast<int>(down);
    // For 1083 the half is 541.5: 541 is odd, so the result becomes 542. For 1081 it is 540.5 and
    // 540 stays. The test is "not 0" rather than "equals 1" because the remainder of a negative
    // odd number is -1.
    if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0))
        ++result;
    return result;
}

// A value read as a Boolean: "true"/"false" in any letter case, or a number (0 is false).
std::optional<bool> BooleanOf(const TJson &AValue)
{
    // Working on the value's text lets a switch that was stored as a string or a number be read
    // like a real Boolean.
    const QString text = DeviceSettingValues::Text(AValue);
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    // "1" gives true and "0.0" gives false. Text that is neither a Boolean word nor a number, such
    // as "yes", gives nothing, so each caller picks its own fallback.
    if (ok)
        return number != 0;
    return std::nullopt;
}

// Finds a member that is itself an object, and gives null when it is missing, is of another kind,
// or AObject is no object. The pointer leads into AObject: ordered_json keeps members in a vector,
// so adding or erasing a member of AObject can invalidate it, while changes inside the found
// object do not.
TJson *ObjectMember(TJson &AObject, const char *AKey)
{
    if (!AObject.is_object())
        return nullptr;
    const auto it = AObject.find(AKey);
    return it != AObject.end() && it->is_object() ? &*it : nullptr;
}

bool Has(const TJson &AObject, const char *AKey)
{
    // A member that holds JSON null counts as present, so AppendWhenMissing leaves it alone.
    return AObject.is_object() && AObject.contains(AKey);
}

// Appends AKey with AValue unless it is there already.
void AppendWhenMissing(TJson &AObject, const char *AKey, TJson AValue)
{
    // AObject must be an object, as the results of ObjectMember are. On a string, number or array
    // the index operator would throw.
    if (!Has(AObject, AKey))
        AObject[AKey] = std::move(AValue);
}

// Moves the switch AOldKey of AEnable to ANewKey: the value is the old switch's (true when there
// is none), else the new one's when present; the new switch is appended at the end.
void RenameSwitch(TJson &AEnable, const char *AOldKey, const char *ANewKey)
{
    // The fallback is true, so a switch found under neither name is created switched on.
    bool value = true;
    if (Has(AEnable, AOldKey)) {
        // The value is read before the erase that destroys it. An unreadable old switch keeps the
        // fallback.
        value = BooleanOf(AEnable[AOldKey]).value_or(value);
        AEnable.erase(AOldKey);
    }
    if (Has(AEnable, ANewKey)) {
        // The new name is read second and therefore wins: old false with new true ends as true,
        // and old false without a new one ends as false. On a document that was already migrated
        // this only takes the switch out and puts it back with the same value.
        value = BooleanOf(AEnable[ANewKey]).value_or(value);
        AEnable.erase(ANewKey);
    }
    AEnable[ANewKey] = value;
}

// The old single volume (0, 51, ... 255 in steps of a fifth) on the scale of the sound effects.
int ConvertOldVolume(int AVolume)
{
    // Only the four inner steps are mapped: 51 to 64, 102 and 153 both to 128, and 204 to 192. The
    // ends 0 and 255 are the same on both scales, and a number that is no old step, such as 100,
    // passes unchanged.
    switch (AVolume) {
    case 51:
        return 64;
    case 102:
    case 153:
        return 128;
    case 204:
        return 192;
    default:
        return AVolume;
    }
}

// A printer member of the old layout as an integer: 0 when missing, ADefault when unreadable.
int OldPrinterInteger(const TJson &ADevices, const char *AKey, int ADefault)
{
    // Missing and unreadable are kept apart: without "printer-baud-rate" the result is 0, while a
    // member that is there but unreadable gives the caller's 9600.
    if (!Has(ADevices, AKey))
        return 0;
    return DeviceSettingValues::MemberInteger(ADevices, AKey, ADefault);
}

// Carries the old printer from TakeOldPrinter, which removes it from the document, to
// MigrateOldPrinter, which writes it back in the current layout.
struct TOldPrinter
{
    bool UsePrinter = false;
    TReceiptPrinterType PrinterType = TReceiptPrinterType::rptNone;
    QString PrinterName;
    QString Port;
    int BaudRate = 0;
    int DataBit = 0;
    int StopBit = 0;
    TParityBitType ParityBitType = TParityBitType::pbtNone;
};

// Every member TakeOldPrinter reads must be listed here, or it would stay behind in "devices"
// after the move.
constexpr const char *kOldPrinterMembers[] = {
    "use-printer",       "printer-type",     "printer-name",     "printer-port",
    "printer-baud-rate", "printer-data-bit", "printer-stop-bit", "printer-parity-bit"};

// Reads the printer of the old layout (members directly in "devices") and removes those members.
// Nothing when the layout is current or no printer type was chosen.
std::optional<TOldPrinter> TakeOldPrinter(TJson &ADocument)
{
    TJson *devices = ObjectMember(ADocument, "devices");
    // A "printer" object means the document already has the current layout. Without this test each
    // start would look for old members again and could overwrite the current printer with them.
    if (!devices || devices->contains("printer"))
        return std::nullopt;
    TOldPrinter printer;
    if (Has(*devices, "use-printer"))
        printer.UsePrinter = BooleanOf((*devices)["use-printer"]).value_or(false);
    printer.PrinterType =
        WireToEnum<TReceiptPrinterType>(DeviceSettingValues::MemberText(*devices, "printer-type"));
    // This return comes before anything is erased, so old members without a chosen type stay in
    // the document as they are.
    if (printer.PrinterType == TReceiptPrinterType::rptNone)
        return std::nullopt;
    printer.PrinterName = DeviceSettingValues::MemberText(*devices, "printer-name");
    printer.Port = DeviceSettingValues::MemberText(*devices, "printer-port");
    printer.BaudRate = OldPrinterInteger(*devices, "printer-baud-rate", 9600);
    printer.DataBit = OldPrinterInteger(*devices, "printer-data-bit", 8);
    printer.StopBit = OldPrinterInteger(*devices, "printer-stop-bit", 1);
    printer.ParityBitType =
        WireToEnum<TParityBitType>(DeviceSettingValues::MemberText(*devices, "printer-parity-bit"));
    // Erasing a name that is not there does nothing, so an old document with only some of these
    // members needs no checks.
    for (const char *key : kOldPrinterMembers)
        devices->erase(key);
    return printer;
}

void MigrateSounds(TJson &ADocument)
{
    // Without a "sounds" object nothing is created here; the getters supply their defaults when
    // they are called. The pointer stays valid to the end because only members inside "sounds"
    // change, not those of the document.
    TJson *sounds = ObjectMember(ADocument, "sounds");
    if (!sounds)
        return;

    // One volume for everything became the sound-effect volume.
    if (Has(*sounds, "volume")) {
        // A copy, because the next line destroys the member while its value is still needed.
        const TJson old = (*sounds)["volume"];
        sounds->erase("volume");
        bool ok = false;
        int volume = DeviceSettingValues::Text(old).toInt(&ok, 10);
        // A failed toInt returns 0, which would turn the sound off. Full volume is used instead,
        // and ConvertOldVolume leaves 255 as it is.
        if (!ok)
            volume = 255;
        volume = ConvertOldVolume(volume);
        // A volume already stored under the new name wins over the converted one. Example: an old
        // volume of 102 with no new one is stored as 128.
        AppendWhenMissing(*sounds, "soundEffectVolume", volume);
        AppendWhenMissing(*sounds, "orderDeliveryStatusVolume", volume);
        // The switches are seeded under their older names on purpose: the renaming below runs next
        // and turns them into the current ones, so "allocated" ends as "deliveryAllocated". This
        // step must therefore stay ahead of the renaming.
        if (!Has(*sounds, "enable")) {
            (*sounds)["enable"] =
                TJson{{"orderCreated", true},     {"allocated", true},
                      {"pickupImminent", true},   {"orderCanceled", true},
                      {"deliveryCanceled", true}, {"reservationStartAllocate", true}};
        }
    }

    // Sound switches under their older names.
    if (TJson *enable = ObjectMember(*sounds, "enable")) {
        RenameSwitch(*enable, "allocated", "deliveryAllocated");
        RenameSwitch(*enable, "deliveryAllocationCancel", "deliveryAllocationCanceled");
        RenameSwitch(*enable, "pickupImminent", "deliveryPickupImminent");
        // These two switches have no successor. They are dropped rather than renamed, and no
        // getter reads them.
        enable->erase("orderCanceled");
        enable->erase("deliveryCanceled");
        RenameSwitch(*enable, "reservationStartAllocate", "reservationOrderStartAllocate");
    }

    AppendWhenMissing(*sounds, "additionalAlarmAmount", kDefaultAdditionalAlarmAmountWon);
    // Runs after the renaming, so an object created here gets only the two switches below. The
    // others are left to their getters, which default to true as well.
    AppendWhenMissing(*sounds, "enable", TJson::object());
    // Looked up again instead of reusing the earlier pointer, because the appends to "sounds"
    // above may have moved its members in memory.
    if (TJson *enable = ObjectMember(*sounds, "enable")) {
        AppendWhenMissing(*enable, "deliveryPickupFinished", true);
        AppendWhenMissing(*enable, "deliveryDropFinished", true);
    }
    // Removes the second volume, including the one the conversion above may just have added. No
    // getter reads it.
    sounds->erase("orderDeliveryStatusVolume");
}

void RemoveDownloadSurtax(TJson &ADocument)
{
    // Erasing by name throws on a value that is not an object, so the lookup also protects against
    // a "store" of another kind. Names that are missing are skipped silently.
    if (TJson *store = ObjectMember(ADocument, "store")) {
        store->erase("downloaded-surtax-store-ids");
        store->erase("downloaded-surtax-store-ids-02");
        store->erase("downloaded-surtax-store-ids-03");
    }
}

} // namespace

void SetPrimaryScreenSource(TPrimaryScreenSource ASource)
{
    // An empty function uninstalls the source. Values that were already read from the document are
    // not recalculated when the source changes.
    std::lock_guard lock(SourceLock());
    ScreenSource() = std::move(ASource);
}

void SetAppSettingsUserSource(std::shared_ptr<IAppSettingsUserSource> ASource)
{
    // A null pointer uninstalls the source: SendPatternData then answers false.
    std::lock_guard lock(SourceLock());
    UserSource() = std::move(ASource);
}

// --- construction --------------------------------------------------------------------------------

TDefaultAppSetting::TDefaultAppSetting() : TDefaultAppSetting(DefaultSettingPath()) {}

TDefaultAppSetting::TDefaultAppSetting(const QString &ASettingPath)
    : TAppSettingBase(QStringLiteral("default"), ASettingPath)
{
    // Runs in the constructor body, when the base object and its document exist, so nobody can use
    // the object before its layout is current. Constructing one therefore also writes the settings
    // file.
    Migrate();
}

TDefaultAppSetting::~TDefaultAppSetting() = default;

QString TDefaultAppSetting::DefaultSettingPath()
{
    return QDir(ProgramDataPath()).filePath(QStringLiteral("appSettings.json"));
}

// --- migration -----------------------------------------------------------------------------------

void TDefaultAppSetting::Migrate()
{
    // Must come before anything that reads or writes a path below "devices.printer". Even reading
    // UsePrinter would store its default there, and the old printer would then be taken for
    // already migrated.
    MigrateOldPrinter();
    // Both changes happen in one Update, so no other thread sees sounds that are only partly
    // renamed.
    Update([](TJson &ADocument) {
        MigrateSounds(ADocument);
        if (TJson *general = ObjectMember(ADocument, "general"))
            general->erase("searchDistance");
    });
    ClearDownloadSurtax();
    // Saving comes last, so all steps reach the file in one write. The steps can run on every
    // start because values already in the current layout are kept.
    SaveSettingFile();
}

void TDefaultAppSetting::MigrateOldPrinter()
{
    std::optional<TOldPrinter> old;
    // Reading and removing the old members is one step under the document's lock. The result
    // leaves through the captured optional because Update returns nothing.
    Update([&old](TJson &ADocument) { old = TakeOldPrinter(ADocument); });
    if (!old)
        return;
    // Called only after the old members are taken, since this write creates the "printer" object
    // that TakeOldPrinter tests for.
    SetUsePrinter(old->UsePrinter);
    TPrinterDeviceSetting printer = GetPrinterDeviceSetting(0);
    // The old printer becomes the first entry of the printer list. The old members say nothing
    // about receipt types, so it is set up for both delivery and kitchen receipts.
    printer.SetSettings(old->PrinterType, old->PrinterName, old->Port, old->BaudRate, old->DataBit,
                        old->StopBit, old->ParityBitType,
                        {TReceiptType::rctDelivery, TReceiptType::rctKitchen});
}

void TDefaultAppSetting::ClearDownloadSurtax()
{
    Update(RemoveDownloadSurtax);
}

// --- screen --------------------------------------------------------------------------------------

int TDefaultAppSetting::MonitorIndex()
{
    const std::optional<TPrimaryScreenInfo> screen = PrimaryScreen();
    // The first read stores the screen's index in the document. From then on the stored number is
    // returned, even when the primary screen changes. Without a source or a screen the default is
    // 0.
    return ReadInteger(kMonitorIndex, screen ? screen->MonitorIndex : 0);
}

void TDefaultAppSetting::SetMonitorIndex(int AValue)
{
    WriteInteger(kMonitorIndex, AValue);
}

double TDefaultAppSetting::ScreenScale()
{
    return ReadFloat(kScreenScale, 1.0);
}

void TDefaultAppSetting::SetScreenScale(double AValue)
{
    WriteFloat(kScreenScale, AValue);
}

// --- user ----------------------------------------------------------------------------------------

bool TDefaultAppSetting::IsNewbie()
{
    return ReadBoolean(kIsNewbie, false);
}

void TDefaultAppSetting::SetIsNewbie(bool AValue)
{
    WriteBoolean(kIsNewbie, AValue);
}

bool TDefaultAppSetting::SendPatternData() const
{
    // The answer is asked of the user source on each call and is not kept in the document, so it
    // follows a changed consent at once. Without a source it is false.
    const std::shared_ptr<IAppSettingsUserSource> user = CurrentUserSource();
    return user && user->HasAgreedToPrivacyPolicy();
}

bool TDefaultAppSetting::ShowChangeStoreProgramAt16()
{
    return ReadBoolean(kShowChangeStoreProgram16, false);
}

void TDefaultAppSetting::SetShowChangeStoreProgramAt16(bool AValue)
{
    WriteBoolean(kShowChangeStoreProgram16, AValue);
}

bool TDefaultAppSetting::ShowChangeStoreProgramAt24()
{
    return ReadBoolean(kShowChangeStoreProgram24, false);
}

void TDefaultAppSetting::SetShowChangeStoreProgramAt24(bool AValue)
{
    WriteBoolean(kShowChangeStoreProgram24, AValue);
}

QString TDefaultAppSetting::UserId()
{
    return ReadString(kUserId, QString());
}

void TDefaultAppSetting::SetUserId(const QString &AValue)
{
    // Written through WriteConfidentialString, so a failed write does not put the user id into the
    // log.
    WriteConfidentialString(kUserId, AValue);
}

QString TDefaultAppSetting::Password()
{
    return ReadString(QString::fromLatin1(kPasswordPath), QString());
}

void TDefaultAppSetting::SetPassword(const QString &AValue)
{
    // ToJsonExceptPassword removes the value at this same kPasswordPath. Keep both on the one
    // constant, or the password would appear in that copy.
    WriteConfidentialString(QString::fromLatin1(kPasswordPath), AValue);
}

bool TDefaultAppSetting::SaveUserId()
{
    return ReadBoolean(kSaveUserId, true);
}

void TDefaultAppSetting::SetSaveUserId(bool AValue)
{
    WriteBoolean(kSaveUserId, AValue);
}

int TDefaultAppSetting::UsedStoreId()
{
    return ReadInteger(kUsedStoreId, 0);
}

void TDefaultAppSetting::SetUsedStoreId(int AValue)
{
    WriteInteger(kUsedStoreId, AValue);
}

bool TDefaultAppSetting::AccountCreated()
{
    return ReadBoolean(kAccountCreated, false);
}

void TDefaultAppSetting::SetAccountCreated(bool AValue)
{
    WriteBoolean(kAccountCreated, AValue);
}

bool TDefaultAppSetting::AutoLogin()
{
    return ReadBoolean(kAutoLogin, false);
}

void TDefaultAppSetting::SetAutoLogin(bool AValue)
{
    WriteBoolean(kAutoLogin, AValue);
}

void TDefaultAppSetting::WriteConfidentialString(const QString &APath, const QString &AValue)
{
    // Like WriteString, but a failure is logged without the value.
    try {
        Update([&](TJson &ADocument) {
            // Without a dot the index is -1 and mid(0) below yields the whole path, so a top-level
            // name works too.
            const qsizetype dot = APath.lastIndexOf(QLatin1Char('.'));
            // Throws when a name on the way holds something other than an object, for instance
            // when "user" is a number. The catch below turns that into a logged warning, so
            // callers see no exception and the value is not changed.
            TJson &parent = ResolveParent(ADocument, APath);
            const std::string key = APath.mid(dot + 1).toStdString();
            // Erasing first makes the new value the last member of its parent; a plain assignment
            // would keep the old position in the ordered document.
            parent.erase(key);
            parent[key] = AValue.toStdString();
        });
    } catch (const std::exception &e) {
        // The redaction mark stands where the new value would appear in the sentence, so the log
        // still tells which path failed.
        LoggerHandler().Warn(
            QStringLiteral("APPSETTINGS_CHANGE_ERROR"),
            Name() + QStringLiteral("환경설정의 값 ") + APath + QStringLiteral("를 ")
                + QString::fromLatin1(TLogSecrets::kRedacted)
                + QStringLiteral("(으)로 변경하지 못했습니다. ") + QString::fromUtf8(e.what()),
            CommonMetaData().MakeMetaData({CommonMetaData().GetExceptionMetaData(e)}));
    }
}

// --- general -------------------------------------------------------------------------------------

TAddressType TDefaultAppSetting::MainAddressType()
{
    // The document holds the enum's wire text, not its number, so reordering the enum does not
    // affect stored files while changing a wire text does.
    return WireToEnum<TAddressType>(ReadString(kMainAddressType, EnumToWire(TAddressType::atRoad)));
}

void TDefaultAppSetting::SetMainAddressType(TAddressType AValue)
{
    WriteString(kMainAddressType, EnumToWire(AValue));
}

TAddressType TDefaultAppSetting::SubAddressType()
{
    // Derived from the main type and never stored, so the two cannot come to name the same kind. A
    // main type other than road or jibun has no counterpart and gives atNone.
    switch (MainAddressType()) {
    case TAddressType::atRoad:
        return TAddressType::atJibun;
    case TAddressType::atJibun:
        return TAddressType::atRoad;
    default:
        return TAddressType::atNone;
    }
}

bool TDefaultAppSetting::LowPerformanceMode()
{
    return ReadBoolean(kLowPerformanceMode, false);
}

void TDefaultAppSetting::SetLowPerformanceMode(bool AValue)
{
    WriteBoolean(kLowPerformanceMode, AValue);
}

QString TDefaultAppSetting::StyleName()
{
    return ReadString(kStyleName, kDefaultStyleName);
}

void TDefaultAppSetting::SetStyleName(const QString &AValue)
{
    WriteString(kStyleName, AValue);
}

bool TDefaultAppSetting::UseVirtualKeyboard()
{
    return ReadBoolean(kUseVirtualKeyboard, false);
}

void TDefaultAppSetting::SetUseVirtualKeyboard(bool AValue)
{
    WriteBoolean(kUseVirtualKeyboard, AValue);
}

TAddressSearchType TDefaultAppSetting::AddressSearchType()
{
    return WireToEnum<TAddressSearchType>(
        ReadString(kAddressSearchType, EnumToWire(TAddressSearchType::astVexaSearch)));
}

void TDefaultAppSetting::SetAddressSearchType(TAddressSearchType AValue)
{
    WriteString(kAddressSearchType, EnumToWire(AValue));
}

bool TDefaultAppSetting::UseProgramAutoExecute()
{
    return ReadBoolean(kUseProgramAutoExecute, false);
}

void TDefaultAppSetting::SetUseProgramAutoExecute(bool AValue)
{
    WriteBoolean(kUseProgramAutoExecute, AValue);
}

bool TDefaultAppSetting::NoticeFinishAutoCompleted()
{
    return ReadBoolean(kNoticeFinishAutoCompleted, true);
}

void TDefaultAppSetting::SetNoticeFinishAutoCompleted(bool AValue)
{
    WriteBoolean(kNoticeFinishAutoCompleted, AValue);
}

QString TDefaultAppSetting::ContactCenterPhone()
{
    return ReadString(kContactCenterPhone, kDefaultContactCenterPhone);
}

void TDefaultAppSetting::SetContactCenterPhone(const QString &AValue)
{
    WriteString(kContactCenterPhone, AValue);
}

QString TDefaultAppSetting::SupportManualUrl()
{
    // There is no setter for this address or for the others below; a different one comes from the
    // document. The read stores the default, so once it has been saved, changing the literal here
    // no longer affects that file.
    return ReadString(kSupportManualUrl, QStringLiteral("https://help.dalvenor.invalid/manual"));
}

QString TDefaultAppSetting::AngelsoftManualUrl()
{
    return ReadString(kAngelsoftManualUrl,
                      QStringLiteral("https://help.dalvenor.invalid/manual/angelsoft"));
}

QString TDefaultAppSetting::HalvoV2ManualUrl()
{
    return ReadString(kHalvoV2ManualUrl,
                      QStringLiteral("https://help.dalvenor.invalid/manual/halvo"));
}

QString TDefaultAppSetting::SupportVideoUrl()
{
    return ReadString(kSupportVideoUrl, QStringLiteral("https://help.dalvenor.invalid/videos"));
}

QString TDefaultAppSetting::SupportRemoteUrl()
{
    return ReadString(kSupportRemoteUrl, QStringLiteral("https://remote.dalvenor.invalid/"));
}

QString TDefaultAppSetting::StoreProgramSiteUrl()
{
    return ReadString(kStoreProgramSiteUrl, QStringLiteral("https://store.wexo.invalid/"));
}

QString TDefaultAppSetting::StoreProgramNoticeFirstAt()
{
    // Handed out as text. Nothing here parses or checks it, so a value edited in the file reaches
    // the caller as it stands.
    return ReadString(kStoreProgramNoticeFirstAt, QStringLiteral("2024-01-16 07:00"));
}

QString TDefaultAppSetting::StoreProgramNoticeSecondAt()
{
    return ReadString(kStoreProgramNoticeSecondAt, QStringLiteral("2024-01-24 07:00"));
}

// --- sounds --------------------------------------------------------------------------------------

bool TDefaultAppSetting::EnableOrderDeliveryAlarm()
{
    return ReadBoolean(kEnableOrderDeliveryAlarm, true);
}

void TDefaultAppSetting::SetEnableOrderDeliveryAlarm(bool AValue)
{
    WriteBoolean(kEnableOrderDeliveryAlarm, AValue);
}

int TDefaultAppSetting::AdditionalAlarmAmount()
{
    return ReadInteger(kAdditionalAlarmAmount, kDefaultAdditionalAlarmAmountWon);
}

void TDefaultAppSetting::SetAdditionalAlarmAmount(int AValue)
{
    WriteInteger(kAdditionalAlarmAmount, AValue);
}

int TDefaultAppSetting::SoundEffectVolume()
{
    // 255 is also what MigrateSounds uses for an unreadable old volume. Neither this getter nor
    // its setter limits the range.
    return ReadInteger(kSoundEffectVolume, 255);
}

void TDefaultAppSetting::SetSoundEffectVolume(int AValue)
{
    WriteInteger(kSoundEffectVolume, AValue);
}

bool TDefaultAppSetting::EnableSoundOrderCreated()
{
    return ReadBoolean(kSoundOrderCreated, true);
}

void TDefaultAppSetting::SetEnableSoundOrderCreated(bool AValue)
{
    WriteBoolean(kSoundOrderCreated, AValue);
}

bool TDefaultAppSetting::EnableSoundDeliveryAllocated()
{
    return ReadBoolean(kSoundDeliveryAllocated, true);
}

void TDefaultAppSetting::SetEnableSoundDeliveryAllocated(bool AValue)
{
    WriteBoolean(kSoundDeliveryAllocated, AValue);
}

bool TDefaultAppSetting::EnableSoundDeliveryAllocationCanceled()
{
    return ReadBoolean(kSoundDeliveryAllocationCanceled, true);
}

void TDefaultAppSetting::SetEnableSoundDeliveryAllocationCanceled(bool AValue)
{
    WriteBoolean(kSoundDeliveryAllocationCanceled, AValue);
}

bool TDefaultAppSetting::EnableSoundDeliveryPickupImminent()
{
    return ReadBoolean(kSoundDeliveryPickupImminent, true);
}

void TDefaultAppSetting::SetEnableSoundDeliveryPickupImminent(bool AValue)
{
    WriteBoolean(kSoundDeliveryPickupImminent, AValue);
}

bool TDefaultAppSetting::EnableSoundReservationOrderStartAllocate()
{
    return ReadBoolean(kSoundReservationOrderStartAllocate, true);
}

void TDefaultAppSetting::SetEnableSoundReservationOrderStartAllocate(bool AValue)
{
    WriteBoolean(kSoundReservationOrderStartAllocate, AValue);
}

bool TDefaultAppSetting::EnableSoundReservationOrderReservedTimeChanged()
{
    return ReadBoolean(kSoundReservationOrderReservedTimeChanged, true);
}

void TDefaultAppSetting::SetEnableSoundReservationOrderReservedTimeChanged(bool AValue)
{
    WriteBoolean(kSoundReservationOrderReservedTimeChanged, AValue);
}

bool TDefaultAppSetting::EnableSoundDeliveryDelayTimeChanged()
{
    return ReadBoolean(kSoundDeliveryDelayTimeChanged, true);
}

void TDefaultAppSetting::SetEnableSoundDeliveryDelayTimeChanged(bool AValue)
{
    WriteBoolean(kSoundDeliveryDelayTimeChanged, AValue);
}

bool TDefaultAppSetting::EnableSoundDeliveryOperationStatusChanged()
{
    return ReadBoolean(kSoundDeliveryOperationStatusChanged, true);
}

void TDefaultAppSetting::SetEnableSoundDeliveryOperationStatusChanged(bool AValue)
{
    WriteBoolean(kSoundDeliveryOperationStatusChanged, AValue);
}

bool TDefaultAppSetting::EnableSoundDeliveryPickupFinished()
{
    return ReadBoolean(kSoundDeliveryPickupFinished, true);
}

void TDefaultAppSetting::SetEnableSoundDeliveryPickupFinished(bool AValue)
{
    WriteBoolean(kSoundDeliveryPickupFinished, AValue);
}

bool TDefaultAppSetting::EnableSoundDeliveryDropFinished()
{
    return ReadBoolean(kSoundDeliveryDropFinished, true);
}

void TDefaultAppSetting::SetEnableSoundDeliveryDropFinished(bool AValue)
{
    WriteBoolean(kSoundDeliveryDropFinished, AValue);
}

bool TDefaultAppSetting::EnableSoundOrderPaymentUpdate()
{
    return ReadBoolean(kSoundOrderPaymentUpdate, true);
}

void TDefaultAppSetting::SetEnableSoundOrderPaymentUpdate(bool AValue)
{
    WriteBoolean(kSoundOrderPaymentUpdate, AValue);
}

bool TDefaultAppSetting::EnableSoundRiderMessage()
{
    return ReadBoolean(kSoundRiderMessage, true);
}

void TDefaultAppSetting::SetEnableSoundRiderMessage(bool AValue)
{
    WriteBoolean(kSoundRiderMessage, AValue);
}

// --- interlocking --------------------------------------------------------------------------------

QString TDefaultAppSetting::HalvoConnectionPath() const
{
    const std::shared_ptr<IAppSettingsUserSource> user = CurrentUserSource();
    const QString loginId = user ? user->SignedInLoginId() : QString();
    // The path depends on who is signed in, so each login has a switch of its own. It has to be
    // built on every call and cannot be a constant like the other paths.
    return QString::fromLatin1(kHalvoConnectionPrefix) + EncryptionUtil().GetSha256Hash(loginId);
}

bool TDefaultAppSetting::UseHalvo()
{
    // The last argument keeps the default out of the document. If reading stored it,
    // GetHasHalvoConnectionInfo would report a connection as soon as anyone had asked for the
    // switch.
    return ReadBoolean(HalvoConnectionPath(), false, false);
}

void TDefaultAppSetting::SetUseHalvo(bool AValue)
{
    WriteBoolean(HalvoConnectionPath(), AValue);
}

bool TDefaultAppSetting::GetHasHalvoConnectionInfo(const QString &ALoginId) const
{
    Q_UNUSED(ALoginId);
    // Tests whether a switch is stored, not whether it is on: after SetUseHalvo(false) the answer
    // is true.
    return ValueExists(HalvoConnectionPath());
}

// --- devices -------------------------------------------------------------------------------------

bool TDefaultAppSetting::UsePrinter()
{
    return ReadBoolean(kUsePrinter, false);
}

void TDefaultAppSetting::SetUsePrinter(bool AValue)
{
    WriteBoolean(kUsePrinter, AValue);
}

TJson TDefaultAppSetting::ListCopy(const QString &APath)
{
    // A missing list is created empty in the document by ReadArray. A value that is not an array
    // stays in the document and is only reported as an empty list here. Changing the returned copy
    // does not change the settings.
    return ReadArray(APath).value_or(TJson::array());
}

int TDefaultAppSetting::ListCount(const QString &APath)
{
    // Counts a copy taken now, so the number can be out of date by the time it is used if another
    // thread edits the list. Asking for the count also creates a missing list.
    return static_cast<int>(ListCopy(APath).size());
}

int TDefaultAppSetting::PrinterCount()
{
    return ListCount(QString::fromLatin1(kPrinterListPath));
}

QStringList TDefaultAppSetting::NotPrintOrderAgencyIds()
{
    QStringList ids;
    // The loop keeps the temporary copy alive until it ends, and no lock is held meanwhile.
    for (const TJson &element : ListCopy(kNotPrintOrderAgencyIds)) {
        // get<std::string> throws on any other kind, so entries that are not strings are skipped.
        // Writing the result back with SetNotPrintOrderAgencyIds drops them for good.
        if (element.is_string())
            ids.append(QString::fromStdString(element.get<std::string>()));
    }
    return ids;
}

void TDefaultAppSetting::SetNotPrintOrderAgencyIds(const QStringList &AValue)
{
    // Started explicitly as an array, because a default TJson is null and an empty AValue would
    // then be stored as null instead of an empty list.
    TJson array = TJson::array();
    for (const QString &id : AValue)
        array.push_back(id.toStdString());
    WriteArray(kNotPrintOrderAgencyIds, array);
}

bool TDefaultAppSetting::IsPrintableOrderAgencyId(const QString &AOrderAgencyId)
{
    // The list names the agencies whose orders are not printed, so an empty list means that all
    // are printable. Ids must match exactly, including letter case. Each call copies the list
    // again, so fetch it once when checking many orders.
    return !NotPrintOrderAgencyIds().contains(AOrderAgencyId, Qt::CaseSensitive);
}

bool TDefaultAppSetting::UseCid()
{
    return ReadBoolean(kUseCid, false);
}

void TDefaultAppSetting::SetUseCid(bool AValue)
{
    WriteBoolean(kUseCid, AValue);
}

int TDefaultAppSetting::CidDeviceCount()
{
    return ListCount(QString::fromLatin1(kCidListPath));
}

TJson TDefaultAppSetting::GetAllPrinterSettings()
{
    return ListCopy(QString::fromLatin1(kPrinterListPath));
}

TJson TDefaultAppSetting::GetAllCidSettings()
{
    return ListCopy(QString::fromLatin1(kCidListPath));
}

TPrinterDeviceSetting TDefaultAppSetting::GetPrinterDeviceSetting(int AIndex)
{
    // The record is bound to this object and to a position in the list, not a detached copy, which
    // is how MigrateOldPrinter can store the old printer through it.
    return TPrinterDeviceSetting::Bind(*this, QString::fromLatin1(kPrinterListPath), AIndex);
}

TCidDeviceSetting TDefaultAppSetting::GetCidDeviceSetting(int AIndex)
{
    return TCidDeviceSetting::Bind(*this, QString::fromLatin1(kCidListPath), AIndex);
}

void TDefaultAppSetting::ClearPrinterSettings()
{
    Update([](TJson &ADocument) {
        // Find only offers a const pointer. Casting const away is valid because ADocument itself
        // is not const, and the pointer is used only inside this update.
        TJson *list = const_cast<TJson *>(Find(ADocument, QString::fromLatin1(kPrinterListPath)));
        // Empties the list but keeps the member, and leaves the other printer settings such as
        // use-printer alone. A missing list is not created.
        if (list && list->is_array())
            list->clear();
    });
}

void TDefaultAppSetting::DeleteCidDeviceSetting(int AIndex)
{
    Update([AIndex](TJson &ADocument) {
        TJson *list = const_cast<TJson *>(Find(ADocument, QString::fromLatin1(kCidListPath)));
        // An index outside the list is ignored; without the check, erase would throw. The sign is
        // tested before the cast because a negative int would turn into a huge unsigned number.
        if (list && list->is_array() && AIndex >= 0
            && static_cast<std::size_t>(AIndex) < list->size())
            list->erase(static_cast<std::size_t>(AIndex));
    });
}

// --- widget --------------------------------------------------------------------------------------

bool TDefaultAppSetting::UseWidget()
{
    return ReadBoolean(kUseWidget, true);
}

void TDefaultAppSetting::SetUseWidget(bool AValue)
{
    WriteBoolean(kUseWidget, AValue);
}

TWidgetType TDefaultAppSetting::WidgetType()
{
    // Any text other than "NORMAL" is the detail widget.
    const QString text = ReadString(kWidgetType, EnumToWire(TWidgetType::wtDetail));
    return text == EnumToWire(TWidgetType::wtNormal) ? TWidgetType::wtNormal
                                                     : TWidgetType::wtDetail;
}

void TDefaultAppSetting::SetWidgetType(TWidgetType AValue)
{
    WriteString(kWidgetType, EnumToWire(AValue));
}

bool TDefaultAppSetting::AlwaysWidget()
{
    return ReadBoolean(kAlwaysWidget, false);
}

void TDefaultAppSetting::SetAlwaysWidget(bool AValue)
{
    WriteBoolean(kAlwaysWidget, AValue);
}

int TDefaultAppSetting::WidgetTop()
{
    const std::optional<TPrimaryScreenInfo> screen = PrimaryScreen();
    const int offset = WidgetType() == TWidgetType::wtNormal ? 50 : 64;
    // Example: a height of 1081 gives 540, so the default is 476 for the detail widget and 490 for
    // the normal one. The first read stores it, so a later change of widget type or screen does
    // not move the widget. With no screen the half is 0 and the default is the negated offset.
    return ReadInteger(kWidgetTop, HalfRoundedToEven(screen ? screen->Height : 0) - offset);
}

void TDefaultAppSetting::SetWidgetTop(int AValue)
{
    WriteInteger(kWidgetTop, AValue);
}

int TDefaultAppSetting::WidgetLeft()
{
    const std::optional<TPrimaryScreenInfo> screen = PrimaryScreen();
    const int offset = WidgetType() == TWidgetType::wtNormal ? 64 : 124;
    // Works like WidgetTop with the screen's width: 1920 gives 960, so the default is 836 for the
    // detail widget and 896 for the normal one.
    return ReadInteger(kWidgetLeft, HalfRoundedToEven(screen ? screen->Width : 0) - offset);
}

void TDefaultAppSetting::SetWidgetLeft(int AValue)
{
    WriteInteger(kWidgetLeft, AValue);
}

QString TDefaultAppSetting::WidgetStyleName()
{
    return ReadString(kWidgetStyleName, kDefaultStyleName);
}

void TDefaultAppSetting::SetWidgetStyleName(const QString &AValue)
{
    WriteString(kWidgetStyleName, AValue);
}

// --- copies --------------------------------------------------------------------------------------

TJson TDefaultAppSetting::ToJsonExceptPassword() const
{
    // The password is removed from a copy, so the document itself keeps it and a later save still
    // writes it.
    TJson copy = ToJson();
    try {
        // This is the static overload that works on any object. It creates missing objects on the
        // way, so a copy without "user" comes back with an empty one.
        RemoveValue(copy, QString::fromLatin1(kPasswordPath));
    } catch (const std::exception &) {
        // "user" holds no object, so there is no password member to remove.
    }
    return copy;
}
