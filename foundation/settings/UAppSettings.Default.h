#pragma once

#include "UAppSettings.Bases.h"
#include "UCidDeviceSettings.h"
#include "UPrinterDeviceSettings.h"
#include "UTypes.Accounts.h"
#include "UTypes.Windows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The primary screen as the window layer sees it: the number of the primary monitor and its size
// in screen pixels.
struct TPrimaryScreenInfo
{
    int MonitorIndex = 0;
    int Width = 0;
    int Height = 0;
};

// Gives the primary screen, or nothing when there is none. The settings live below the window
// layer, so the program installs the source at start-up (any thread may call it; it must not call
// back into the settings). Without a source the settings act as if there were no screen.
using TPrimaryScreenSource = std::function<std::optional<TPrimaryScreenInfo>()>;
void SetPrimaryScreenSource(TPrimaryScreenSource ASource);

// What the settings need to know of the signed-in user. The accounts layer installs it.
class IAppSettingsUserSource
{
public:
    virtual ~IAppSettingsUserSource() = default;
    // The signed-in user's login ID; empty when nobody is signed in.
    [[nodiscard]] virtual QString SignedInLoginId() const = 0;
    // Whether the signed-in user has agreed to the privacy policy.
    [[nodiscard]] virtual bool HasAgreedToPrivacyPolicy() const = 0;
};
// Installs the source (nullptr removes it: no user, no agreement).
void SetAppSettingsUserSource(std::shared_ptr<IAppSettingsUserSource> ASource);

// The program's settings: every setting is a typed property over one dotted path of the settings
// document "appSettings.json" in the program's data folder. A read of a missing value returns its
// default and (for most keys) writes it into the document; setters change the document in memory
// only; nothing reaches the file until SaveSettingFile. The constructor loads the file, converts
// older layouts (Migrate) and saves the result.
//
// Every read and write goes through the document's lock, so the printing threads and the relay
// worker may read while the main thread writes.
class TDefaultAppSetting final : public TAppSettingBase
{
public:
    // The settings file in the program's data folder.
    TDefaultAppSetting();
    // The settings file at ASettingPath (tests, tools).
    explicit TDefaultAppSetting(const QString &ASettingPath);
    ~TDefaultAppSetting() override;

    // The program's settings file: <program data folder>/appSettings.json.
    [[nodiscard]] static QString DefaultSettingPath();

    // screen
    [[nodiscard]] int MonitorIndex();
    void SetMonitorIndex(int AValue);
    [[nodiscard]] double ScreenScale();
    void SetScreenScale(double AValue);

    // user
    [[nodiscard]] bool IsNewbie();
    void SetIsNewbie(bool AValue);
    // Whether page views may be tracked: the signed-in user agreed to the privacy policy.
    [[nodiscard]] bool SendPatternData() const;
    [[nodiscard]] bool ShowChangeStoreProgramAt16();
    void SetShowChangeStoreProgramAt16(bool AValue);
    [[nodiscard]] bool ShowChangeStoreProgramAt24();
    void SetShowChangeStoreProgramAt24(bool AValue);
    [[nodiscard]] QString UserId();
    void SetUserId(const QString &AValue);
    // The SHA-256 digest (lower-case hexadecimal) of the password for auto-login, or empty. Never
    // the password itself, and never logged.
    [[nodiscard]] QString Password();
    void SetPassword(const QString &AValue);
    [[nodiscard]] bool SaveUserId();
    void SetSaveUserId(bool AValue);
    [[nodiscard]] int UsedStoreId();
    void SetUsedStoreId(int AValue);
    [[nodiscard]] bool AccountCreated();
    void SetAccountCreated(bool AValue);
    [[nodiscard]] bool AutoLogin();
    void SetAutoLogin(bool AValue);

    // general
    [[nodiscard]] TAddressType MainAddressType();
    void SetMainAddressType(TAddressType AValue);
    // The other address kind than MainAddressType; atNone when that is atNone.
    [[nodiscard]] TAddressType SubAddressType();
    [[nodiscard]] bool LowPerformanceMode();
    void SetLowPerformanceMode(bool AValue);
    [[nodiscard]] QString StyleName();
    void SetStyleName(const QString &AValue);
    [[nodiscard]] bool UseVirtualKeyboard();
    void SetUseVirtualKeyboard(bool AValue);
    [[nodiscard]] TAddressSearchType AddressSearchType();
    void SetAddressSearchType(TAddressSearchType AValue);
    [[nodiscard]] bool UseProgramAutoExecute();
    void SetUseProgramAutoExecute(bool AValue);
    [[nodiscard]] bool NoticeFinishAutoCompleted();
    void SetNoticeFinishAutoCompleted(bool AValue);
    // The maker's contact-centre number, which the resolve guide gives for the maker's own
    // delivery agency.
    [[nodiscard]] QString ContactCenterPhone();
    void SetContactCenterPhone(const QString &AValue);
    // The contact centre's web pages (deployment values): the online manual, the video guide,
    // the remote-support site (opened over https only) and the store programme's site.
    [[nodiscard]] QString SupportManualUrl();
    [[nodiscard]] QString SupportVideoUrl();
    // The order platforms' integration manuals (deployment values).
    [[nodiscard]] QString AngelsoftManualUrl();
    [[nodiscard]] QString HalvoV2ManualUrl();
    [[nodiscard]] QString SupportRemoteUrl();
    [[nodiscard]] QString StoreProgramSiteUrl();
    // When the store-program notice is due, first and again ("yyyy-MM-dd HH:mm", local time;
    // empty: never).
    [[nodiscard]] QString StoreProgramNoticeFirstAt();
    [[nodiscard]] QString StoreProgramNoticeSecondAt();

    // sounds
    [[nodiscard]] bool EnableOrderDeliveryAlarm();
    void SetEnableOrderDeliveryAlarm(bool AValue);
    // Won: a second low-deposit alarm below it; 0 for none.
    [[nodiscard]] int AdditionalAlarmAmount();
    void SetAdditionalAlarmAmount(int AValue);
    // 0 to 255.
    [[nodiscard]] int SoundEffectVolume();
    void SetSoundEffectVolume(int AValue);
    [[nodiscard]] bool EnableSoundOrderCreated();
    void SetEnableSoundOrderCreated(bool AValue);
    [[nodiscard]] bool EnableSoundDeliveryAllocated();
    void SetEnableSoundDeliveryAllocated(bool AValue);
    [[nodiscard]] bool EnableSoundDeliveryAllocationCanceled();
    void SetEnableSoundDeliveryAllocationCanceled(bool AValue);
    [[nodiscard]] bool EnableSoundDeliveryPickupImminent();
    void SetEnableSoundDeliveryPickupImminent(bool AValue);
    [[nodiscard]] bool EnableSoundReservationOrderStartAllocate();
    void SetEnableSoundReservationOrderStartAllocate(bool AValue);
    [[nodiscard]] bool EnableSoundReservationOrderReservedTimeChanged();
    void SetEnableSoundReservationOrderReservedTimeChanged(bool AValue);
    [[nodiscard]] bool EnableSoundDeliveryDelayTimeChanged();
    void SetEnableSoundDeliveryDelayTimeChanged(bool AValue);
    [[nodiscard]] bool EnableSoundDeliveryOperationStatusChanged();
    void SetEnableSoundDeliveryOperationStatusChanged(bool AValue);
    [[nodiscard]] bool EnableSoundDeliveryPickupFinished();
    void SetEnableSoundDeliveryPickupFinished(bool AValue);
    [[nodiscard]] bool EnableSoundDeliveryDropFinished();
    void SetEnableSoundDeliveryDropFinished(bool AValue);
    [[nodiscard]] bool EnableSoundOrderPaymentUpdate();
    void SetEnableSoundOrderPaymentUpdate(bool AValue);
    [[nodiscard]] bool EnableSoundRiderMessage();
    void SetEnableSoundRiderMessage(bool AValue);

    // interlocking: whether the relay library is used for the signed-in user (false when unset;
    // a read writes nothing).
    [[nodiscard]] bool UseHalvo();
    void SetUseHalvo(bool AValue);
    // Whether the signed-in user's relay switch is set at all. The key is always the signed-in
    // user's; ALoginId is not used.
    [[nodiscard]] bool GetHasHalvoConnectionInfo(const QString &ALoginId) const;

    // devices
    [[nodiscard]] bool UsePrinter();
    void SetUsePrinter(bool AValue);
    // Number of printer entries (an empty list is written when missing).
    [[nodiscard]] int PrinterCount();
    // Order channel IDs whose orders print no receipt (an empty list is written when missing).
    [[nodiscard]] QStringList NotPrintOrderAgencyIds();
    void SetNotPrintOrderAgencyIds(const QStringList &AValue);
    // False when AOrderAgencyId equals (letter case counts) an entry of NotPrintOrderAgencyIds.
    [[nodiscard]] bool IsPrintableOrderAgencyId(const QString &AOrderAgencyId);
    [[nodiscard]] bool UseCid();
    void SetUseCid(bool AValue);
    [[nodiscard]] int CidDeviceCount();

    // Copies of the device lists (made empty when missing; an empty array when the path holds
    // something else).
    [[nodiscard]] TJson GetAllPrinterSettings();
    [[nodiscard]] TJson GetAllCidSettings();
    // A record bound to entry AIndex of the list, which is extended with cleared entries up to
    // it; its setters write into that entry. Throws std::out_of_range for a negative index.
    [[nodiscard]] TPrinterDeviceSetting GetPrinterDeviceSetting(int AIndex);
    [[nodiscard]] TCidDeviceSetting GetCidDeviceSetting(int AIndex);
    // Removes every printer entry (nothing when the path holds no array).
    void ClearPrinterSettings();
    // Removes caller-ID entry AIndex when it exists; anything else is ignored.
    void DeleteCidDeviceSetting(int AIndex);

    // widget
    [[nodiscard]] bool UseWidget();
    void SetUseWidget(bool AValue);
    [[nodiscard]] TWidgetType WidgetType();
    void SetWidgetType(TWidgetType AValue);
    [[nodiscard]] bool AlwaysWidget();
    void SetAlwaysWidget(bool AValue);
    // Screen pixels; the defaults centre the widget on the primary screen.
    [[nodiscard]] int WidgetTop();
    void SetWidgetTop(int AValue);
    [[nodiscard]] int WidgetLeft();
    void SetWidgetLeft(int AValue);
    [[nodiscard]] QString WidgetStyleName();
    void SetWidgetStyleName(const QString &AValue);

    // The document without "user.user-password" (sent to the server as client information).
    [[nodiscard]] TJson ToJsonExceptPassword() const;
    // Removes the old download marks of "store".
    void ClearDownloadSurtax();

    // Keys of the document.
    static constexpr const char *kPrinterListPath = "devices.printer.list";
    static constexpr const char *kCidListPath = "devices.cid.list";
    static constexpr const char *kPasswordPath = "user.user-password";
    static constexpr const char *kHalvoConnectionPrefix = "interlocking.halvo.connection.";

private:
    // Converts older layouts of the loaded document to the current one, then saves it.
    void Migrate();
    void MigrateOldPrinter();
    // Writes a value that must never appear in a log (the remembered ID and password digest).
    void WriteConfidentialString(const QString &APath, const QString &AValue);
    [[nodiscard]] QString HalvoConnectionPath() const;
    [[nodiscard]] int ListCount(const QString &APath);
    [[nodiscard]] TJson ListCopy(const QString &APath);
};
