/*
 * Switches the relay to the platform's app on and off and shows how far the connection has come. A
 * click on the switch leads to SwitchOn or SwitchOff; SwitchOn goes to Connect directly when the
 * store already has its link, else after the server has made one. These paths save the UseHalvo
 * setting and then call RefreshContents, which sets the switch from that setting and fills the
 * three rows from the relay's present state. The connection itself comes later, so
 * FAwaitingConnect carries the pending success toast over to the refresh that first finds the
 * relay connected.
 */
#include "UFrameManageHalvoDllOrderAgencyStores.h"

#include "UAgencyLogoCollections.h"
#include "UAppSettings.h"
#include "UFendixButtons.h"
#include "UFendixImages.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixToggleSwitches.h"
#include "UFrameManageStoreIntegrations.h"
#include "UFrmToastMessage.h"
#include "UHalvoDllServices.h"
#include "UIntegrationControls.h"
#include "UIntegrationPictures.h"
#include "ULifetimes.h"
#include "UOrderAgencies.h"
#include "UOrderAgencyStores.h"
#include "UStoreClientInfoHistories.h"
#include "UStores.h"
#include "UStringUtils.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

using namespace Integrations;

namespace {

constexpr int kRelaySide = 24;
constexpr int kRelayRowHeight = 48;

const QString kAlarmCannotConnect = QStringLiteral("ALARMID_HALVO_APP_CANNOT_CONNECT");
const QString kAlarmConnected = QStringLiteral("ALARMID_HALVO_APP_CONNECTED");

void RemoveAlarm(const QString &AAlarmId)
{
    UmRemoveAlarm message;
    message.AlarmId = AAlarmId;
    message.Identifier = QStringLiteral("1");
    message.ActionMessage = UmShowManageStores::Id;
    WindowMessages::Send(message);
}

// Takes the user's current store rather than the page's FStore, and does nothing when there is
// none. The request is started and its result is not waited for here.
void RecordClientInfo()
{
    if (TStore *store = CurrentUser()->CurrentStore())
        StoreClientInfoHistory()->CreateStoreClientInfoHistoryAtAsync(store->GetStoreId());
}

} // namespace

TFrameManageHalvoDllOrderAgencyStores::TFrameManageHalvoDllOrderAgencyStores(QWidget *AParent)
    : TFendixContentFrame(AParent)
{
    setObjectName(QStringLiteral("FrameManageHalvoDllOrderAgencyStores"));
    btnPrev = MakeButton(this, "btnPrev", QStringLiteral("buttons-outlined-primary-noborder"),
                         QStringLiteral("text.Commons.Back02"), QRect(kRelaySide, 12, 80, 32),
                         QStringLiteral("뒤로"));
    imgOrderAgencyLogo = MakeImage(this, "imgOrderAgencyLogo", QRect(kRelaySide, 52, 56, 56));
    lblOrderAgencyName = MakeLabel(this, "lblOrderAgencyName", QStringLiteral("labels-h2"), {},
                                   QRect(96, 52, 400, 30));
    lblPrepareIntegrated =
        MakeLabel(this, "lblPrepareIntegrated", QStringLiteral("labels-body2-medium-grey"), {},
                  QRect(96, 84, 500, 24));
    // The left edge of 0 is provisional: LayOut puts the switch at the page's right edge.
    toggleIntegrate = MakeControl<TFendixToggleSwitch>(this, QStringLiteral("toggle-switches"),
                                                       QRect(0, 64, 60, 32));
    toggleIntegrate->setObjectName(QStringLiteral("toggleIntegrate"));
    panelContent = MakeControl<TFendixPanel>(this, QStringLiteral("panels-outlined-grey"), QRect());
    panelContent->setObjectName(QStringLiteral("panelContent"));
    const char *captions[] = {"text.Stores.StoreAgencies.HalvoDll.confirmInstalled",
                              "text.Stores.StoreAgencies.HalvoDll.confirmRunning",
                              "text.Stores.StoreAgencies.HalvoDll.confirmConnect"};
    // Each line names one row's caption, check picture, error mark and status text, in that order;
    // the loop picks them by the indexes 0 to 3.
    const char *names[][4] = {
        {"lblConfirmInstalled", "imgConfirmInstalled", "imgErrorInstalled", "lblStatusInstalled"},
        {"lblConfirmRunning", "imgConfirmRunning", "imgErrorRunning", "lblStatusRunning"},
        {"lblConfirmConnect", "imgConfirmConnect", "imgErrorConnect", "lblStatusConnect"}};
    for (int i = 0; i < 3; ++i) {
        TCheckRow &row = FRows[i];
        row.Check = MakeImage(panelContent, names[i][1], QRect(16, 12, 24, 24));
        row.Check->SetImageCollection(&IntegrationImages());
        row.Caption =
            MakeLabel(panelContent, names[i][0], QStringLiteral("labels-body1-regular-black"),
                      QString::fromLatin1(captions[i]), QRect(48, 12, 260, 24));
        row.ErrorIcon =
            MakeLabel(panelContent, names[i][2], QStringLiteral("labels-captions-regular-red"), {},
                      QRect(0, 12, 20, 24), TAlignment::taCenter, QStringLiteral("!"));
        row.Status =
            MakeLabel(panelContent, names[i][3], QStringLiteral("labels-captions-regular-grey"), {},
                      QRect(320, 12, 300, 24));
    }
    connect(btnPrev, &TFendixControl::Clicked, this, [this] { emit PrevButtonClick(); });
    // RefreshContents sets the switch too, under FFilling. Without this test, merely showing the
    // stored setting would count as a click and connect or disconnect the relay.
    connect(toggleIntegrate, &TFendixCheckControl::Changed, this, [this] {
        if (!FFilling)
            ToggleClicked();
    });
    // ShowRow ends in LayOut, which touches all three rows, so this loop may start only after the
    // loop above has made every control.
    for (int i = 0; i < 3; ++i)
        ShowRow(i, TCheckState::csPending, {});
}

// Defined here and not in the header because FMapping's deleter needs the complete
// TOrderAgencyStore, which the header only declares.
TFrameManageHalvoDllOrderAgencyStores::~TFrameManageHalvoDllOrderAgencyStores() = default;

// ABadText is used for csBad alone; the other two states have fixed texts, so callers may pass it
// whatever the state is.
void TFrameManageHalvoDllOrderAgencyStores::ShowRow(int AIndex, TCheckState AState,
                                                    const QString &ABadText)
{
    TCheckRow &row = FRows[AIndex];
    row.State = AState;
    switch (AState) {
    case TCheckState::csPending:
        row.Check->SetImageIndex(kCheckPendingImage);
        row.ErrorIcon->hide();
        Restyle(row.Status, QStringLiteral("labels-captions-regular-grey"));
        row.Status->SetText(
            TextOf(QStringLiteral("text.Stores.StoreAgencies.HalvoDll.needConfirm")));
        break;
    case TCheckState::csGood:
        row.Check->SetImageIndex(kCheckGoodImage);
        row.ErrorIcon->hide();
        Restyle(row.Status, QStringLiteral("labels-captions-regular-green"));
        row.Status->SetText(TextOf(QStringLiteral("text.Stores.StoreAgencies.HalvoDll.confirmed")));
        break;
    case TCheckState::csBad:
        row.Check->SetImageIndex(kCheckBadImage);
        row.ErrorIcon->show();
        Restyle(row.Status, QStringLiteral("labels-captions-regular-red"));
        row.Status->SetText(ABadText);
        break;
    }
    // Must come last: the place of a bad row depends on the width of its new text in the font of
    // its new style.
    LayOut();
}

void TFrameManageHalvoDllOrderAgencyStores::RefreshContents(TStore *AStore,
                                                            TOrderAgency *AOrderAgency)
{
    // Cleared before any of the returns below, so that a missing store, another platform or a
    // relay switched off leaves three pending rows instead of the results of an earlier refresh.
    for (int i = 0; i < 3; ++i)
        ShowRow(i, TCheckState::csPending, {});
    FStore = AStore;
    FOrderAgency = AOrderAgency;
    if (!AStore || !AOrderAgency)
        return;
    const QString name = OrderAgencyDisplayName(*AOrderAgency);
    imgOrderAgencyLogo->SetImageCollection(OrderAgencyLogoCollection());
    imgOrderAgencyLogo->SetImageIndex(AOrderAgency->ImageIndex());
    lblOrderAgencyName->SetText(name);
    lblPrepareIntegrated->SetText(
        FormatOf(QStringLiteral("text.Stores.StoreAgencies.Commons.PrepareIntegrated"), {name}));
    if (AOrderAgency->GetOrderAgencyId() != kHalvoDelivery)
        return;
    // The switch follows the saved setting, not the store's link: a linked store still shows it
    // off while the setting is off.
    const bool useHalvo = AppSettings().Default().UseHalvo();
    FFilling = true;
    toggleIntegrate->SetChecked(useHalvo);
    FFilling = false;
    if (!useHalvo)
        return;
    THalvoDllServiceHelper &relay = HalvoDllServiceHelper();
    // The relay's thread changes the connection at any moment: the toast and the checks show
    // what one look at it found, so a check shown connected always comes with the toast.
    const THalvoDllConnectionStatus connection = relay.ConnectionStatus();
    if (FAwaitingConnect && connection == THalvoDllConnectionStatus::bcsConnected) {
        // Cleared before the toast, so that later refreshes with the relay still connected do not
        // show it again.
        FAwaitingConnect = false;
        ShowToast(TextOf(QStringLiteral("text.Stores.StoreAgencies.HalvoDll.ConnectSuccess")),
                  false);
    }
    const bool installed = relay.IsAppInstalled();
    // An app that is not installed is not asked whether it runs; it counts as not running.
    const bool running = installed && relay.IsAppRunning();
    const TRelayChecks checks = RelayChecks(true, installed, running, connection);
    ShowRow(0, checks.Installed,
            TextOf(QStringLiteral("text.Stores.StoreAgencies.HalvoDll.needInstallApplication")));
    ShowRow(1, checks.Running,
            TextOf(QStringLiteral("text.Stores.StoreAgencies.HalvoDll.needRunApplication")));
    // The bad text of this row is the failure followed by a line with the platform's phone number,
    // which makes it the longest of the three and the one most likely to meet the width limit in
    // LayOut.
    ShowRow(
        2, checks.Connected,
        TextOf(QStringLiteral("text.Stores.StoreAgencies.HalvoDll.failedToConnectApplication"))
            + u' '
            + FormatOf(QStringLiteral("text.Stores.StoreAgencies.HalvoDll.subtitleContactHalvoCS"),
                       {StringUtil().AsSeparatedPhoneNumber(AOrderAgency->GetOrderAgencyPhone())}));
}

// The control already holds its new state here, so Checked tells which way staff turned it.
void TFrameManageHalvoDllOrderAgencyStores::ToggleClicked()
{
    if (toggleIntegrate->Checked())
        SwitchOn();
    else
        SwitchOff();
}

void TFrameManageHalvoDllOrderAgencyStores::SwitchOn()
{
    if (!FStore)
        return;
    if (FStore->OrderAgencyStores().ExistsIntegrated(kHalvoDelivery)) {
        Connect();
        return;
    }
    // One request at a time. When staff switch on, off and on again while the server works, the
    // second switching on ends here, and the first request's answer connects because the switch
    // stands on by then.
    if (FMapping)
        return;
    FMapping = std::make_unique<TOrderAgencyStore>();
    const int storeId = FStore->GetStoreId();
    // The answer may come after the page is gone. Both handlers hold this token by value and test
    // it before they touch a member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FMapping->CreateOrderAgencyHalvoDeliveryMappingAsync(
        storeId,
        [this, alive, storeId](TObject *) {
            if (!alive.IsAlive())
                return;
            // Taking the object out of FMapping ends MakingLink and lets a later switching on ask
            // again, while the local owner keeps it alive to the end of this handler, where it is
            // still copied from.
            std::unique_ptr<TOrderAgencyStore> made = std::move(FMapping);
            // The link belongs to the store it was made for; the relay connects only while the
            // switch still stands on for that store (staff may have switched off meanwhile).
            if (!FStore || FStore->GetStoreId() != storeId)
                return;
            auto *link = new TOrderAgencyStore();
            link->FromModel(*made, TAssignOp::aoCopy);
            // Set after the copy, so the platform and the done status hold whatever the answer
            // carried in those fields.
            link->SetOrderAgencyId(kHalvoDelivery);
            link->SetMappingStatus(TAgencyMappingStatus::amsDone);
            FStore->OrderAgencyStores().AddItem(link);
            // With the switch off by now the store keeps its new link, but the setting stays as it
            // is and the relay is not connected.
            if (toggleIntegrate->Checked())
                Connect();
        },
        [this, alive](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            FMapping.reset();
            ShowToast(TextOf(QStringLiteral("errors.halvo-integration.connect-error")), true);
            HalvoDllServiceHelper().Disconnect();
            AppSettings().Default().SetUseHalvo(false);
            AppSettings().Default().SaveSettingFile();
            // With the setting now false, this puts the switch back to off under FFilling, so
            // SwitchOff does not run and shows no second toast.
            RefreshContents(FStore, FOrderAgency);
        });
}

void TFrameManageHalvoDllOrderAgencyStores::Connect()
{
    // The setting must be true before RefreshContents runs below; otherwise that call would turn
    // the switch off again and return before the checks.
    AppSettings().Default().SetUseHalvo(true);
    AppSettings().Default().SaveSettingFile();
    // The connection is made on the relay's own thread: the success toast shows once the page
    // hears that it connected (or at once when it was connected already).
    FAwaitingConnect = true;
    WindowMessages::Send(UmConnectRelayService());
    RecordClientInfo();
    RefreshContents(FStore, FOrderAgency);
}

void TFrameManageHalvoDllOrderAgencyStores::SwitchOff()
{
    // Dropped first, so that a connection reported late does not bring a success toast after staff
    // switched off.
    FAwaitingConnect = false;
    RemoveAlarm(kAlarmCannotConnect);
    RemoveAlarm(kAlarmConnected);
    THalvoDllServiceHelper &relay = HalvoDllServiceHelper();
    // Read before Disconnect, which may change it: the toast's wording depends on whether the last
    // attempt had succeeded.
    const THalvoConnectionResult last = relay.LastConnectionResult();
    relay.Disconnect();
    ShowToast(
        TextOf(
            last == THalvoConnectionResult::bcrSuccess
                ? QStringLiteral("text.Stores.StoreAgencies.HalvoDll.disconnectAfterConnected")
                : QStringLiteral("text.Stores.StoreAgencies.HalvoDll.disconnectAfterNotConnect")),
        false);
    AppSettings().Default().SetUseHalvo(false);
    AppSettings().Default().SaveSettingFile();
    RecordClientInfo();
    // The setting is false by now, so this leaves the switch off and all three rows pending.
    RefreshContents(FStore, FOrderAgency);
}

void TFrameManageHalvoDllOrderAgencyStores::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    LayOut();
}

void TFrameManageHalvoDllOrderAgencyStores::LayOut()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int side = px(kRelaySide);
    const int content = std::max(0, width() - 2 * side);
    toggleIntegrate->setGeometry(width() - side - px(60), px(68), px(60), px(32));
    panelContent->setGeometry(side, px(124), content, px(3 * kRelayRowHeight + 16));
    for (int i = 0; i < 3; ++i) {
        TCheckRow &row = FRows[i];
        // Rows are 48 apart: at scale 1 their controls start at 20, 68 and 116 in a panel 160
        // high.
        const int top = px(8 + i * kRelayRowHeight + 12);
        row.Check->setGeometry(px(16), top, px(24), px(24));
        row.Caption->setGeometry(px(48), top, px(260), px(24));
        if (row.State == TCheckState::csBad) {
            // A bad row's icon and text stand at the panel's right edge.
            const QFontMetrics metrics(row.Status->font());
            // The limit keeps a long text off the caption. At scale 1 with a content of 800, a
            // text of 200 gets 204 and starts at 580, its icon at 556. The longest gets 440 and
            // starts at 344, its icon at 320, still right of the caption's end at 308.
            const int textWidth =
                std::min(metrics.horizontalAdvance(row.Status->Text()) + px(4), content - px(360));
            row.Status->setGeometry(content - px(16) - textWidth, top, textWidth, px(24));
            row.ErrorIcon->setGeometry(row.Status->x() - px(24), top, px(20), px(24));
        } else {
            // The 336 is the left edge of 320 and a right margin of 16; a narrow page gives a
            // width of 0 rather than a negative one.
            row.Status->setGeometry(px(320), top, std::max(0, content - px(336)), px(24));
        }
    }
}
