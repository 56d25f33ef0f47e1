/*
 * Lays out the left column and drives its traffic: the store button, the navigation tabs and a
 * lower area with the agency card, service buttons and a banner slot. Clicks become window
 * messages or open popups, and a tab changes when the main window agrees. RefreshMenu takes the
 * badge counts and starts the reads of delivery condition and deposit; their answers lower the
 * loading flags and meet in FinishRefresh, which redraws the card. Relayout places everything and
 * decides on scrolling, so it must follow a change of what is shown. Answers that arrive late are
 * checked against the menu's lifetime token and the store they were asked for.
 */
#include "UFrameLeftMenu.h"

#include "UAdvertisementHandler.h"
#include "UAppSettings.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryAgencyCallCenterHubPhones.h"
#include "UDeliveryAgencyStores.h"
#include "UFendixBevels.h"
#include "UFendixButtons.h"
#include "UFendixImageCollections.h"
#include "UFendixImages.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixScrollBoxes.h"
#include "UFendixTabControls.h"
#include "UFrameDeliveryAgencyStores.h"
#include "UFrmCustomerService.h"
#include "UFrmShowDeliveryAgency.h"
#include "UFrmToastMessage.h"
#include "UFrmWexoStore.h"
#include "UFrmWidget.h"
#include "ULeftMenuPictures.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "USurtaxes.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWebAddresses.h"
#include "UWindowMessageQueue.h"

#include <QApplication>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Design pixels.
constexpr int kTopHeightPx = 56;
// Centred in the 56 px top strip: (56 - 40) / 2 leaves 8 px above and below, before scaling.
constexpr int kStoreButtonHeightPx = 40;
constexpr int kTabHeightPx = 64;
constexpr int kTabIconMarginPx = 16;
constexpr int kInsetPx = 12;
constexpr int kSurtaxButtonHeightPx = 32;
constexpr int kCustomerServiceHeightPx = 36;
constexpr int kCustomerServiceMarginPx = 8;
// Stands in when the slot is unknown or its height is zero or negative.
constexpr int kDefaultAdvertisementHeightPx = 120;
// The slot's height is the server's word: a taller picture would push the tabs, the agency card
// and the buttons out of a small window (and a height near the integer limit overflows the
// layout's sums). The picture is fitted inside what is left.
constexpr int kMaxAdvertisementHeightPx = 400;
// Taken off the column's width while the bar is shown, so the contents sit beside the bar and not
// under it.
constexpr int kScrollBarWidthPx = 8;
// Wheel delta for one pixel: a notch of 120 scrolls 40 px.
constexpr int kWheelDeltaPerPixel = 3;

// The agency id that gets special handling here: a contract with it is needed for the surtax
// button, and its detail window waits for the hub phone to be read.
const QString kLeftMenuMarvento = QStringLiteral("marvento");

// Logs the text as well as showing it. It does not hold back repeats itself: WarnReadErrorOnce
// does that for failed reads, and the check for a lost last agency calls it directly.
void ShowReadErrorToast(QWidget *AWindow)
{
    const QString text = LocaleText(QStringLiteral("errors.deliveries.read-error"));
    LoggerHandler().Warn(QStringLiteral("LEFTMENU_TOAST"), text);
    TFrmToastMessage::ShowToast(AWindow, text, TToastType::totWarning);
}

} // namespace

TFrameLeftMenu::TFrameLeftMenu(QWidget *AParent)
    : TFendixContentFrame(AParent), FWheel(kWheelDeltaPerPixel)
{
    // Holds everything that scrolls. ScrollTo moves this panel up inside the frame, so whatever
    // must stay in place, such as the scroll bar, is a child of the frame instead.
    panelLeftMenu = new TFendixPanel(this);
    panelLeftMenu->setObjectName(QStringLiteral("panelLeftMenu"));
    panelLeftMenu->SetStyleId(QStringLiteral("panels-background"));

    panelTopButton = new TFendixPanel(panelLeftMenu);
    panelTopButton->SetStyleId(QStringLiteral("panels-background"));
    btnSetStore = new TFendixButton(panelTopButton);
    btnSetStore->setObjectName(QStringLiteral("btnSetStore"));
    btnSetStore->SetStyleId(QStringLiteral("buttons-outlined-medium-black"));
    connect(btnSetStore, &TFendixButton::Clicked, this, &TFrameLeftMenu::StoreButtonClicked);

    tabLeftMenu = new TFendixTabHeader(panelLeftMenu);
    tabLeftMenu->setObjectName(QStringLiteral("tabLeftMenu"));
    tabLeftMenu->SetStyleId(QStringLiteral("tabs-global-navigation"));
    tabLeftMenu->SetTabHeaderSide(TTabHeaderSide::thsLeft);
    tabLeftMenu->SetTabSize(kTabHeightPx);
    // The column holds every tab: no page buttons.
    tabLeftMenu->SetPageButtonSize(0);
    tabLeftMenu->SetImageCollection(LeftMenuPictures::Collection());
    int index = 0;
    // A tab's position in the header equals its position in LeftMenuTabs(). TabChanging, DrawBadge
    // and RefreshMenu look tabs up by that position, so a tab added elsewhere or in another order
    // would send the wrong message or carry the wrong badge.
    for (const TLeftMenuTab &entry : LeftMenuTabs()) {
        TTabHeaderItem *tab = tabLeftMenu->Tabs().Add();
        tab->SetTextLocaleId(QLatin1String(entry.CaptionKey));
        tab->SetText(LocaleText(QLatin1String(entry.CaptionKey)));
        tab->SetSize(kTabHeightPx);
        tab->SetAlignment(TAlignment::taLeftJustify);
        tab->SetImageIndex(LeftMenuPictures::TabIcon(index));
        tab->SetImageIndexSelected(LeftMenuPictures::TabIconSelected(index));
        tab->SetImageWidth(LeftMenuPictures::kTabIconPx);
        tab->SetImageHeight(LeftMenuPictures::kTabIconPx);
        tab->SetImageAlignment(TImageAlignment::iaLeft);
        tab->SetImageMargins(QMargins(kTabIconMarginPx, 0, 8, 0));
        ++index;
    }
    FSelecting = true;
    // The menu starts with no tab active; SelectMenu or an accepted click picks the first one.
    tabLeftMenu->SetActiveTabIndex(-1);
    FSelecting = false;
    // Asked before the tab changes, so that TabChanging can keep the former tab when the main
    // window refuses the page.
    tabLeftMenu->OnBeforeTabChange = [this](QObject *, int, int ACurrentIndex, bool &ACanChange) {
        TabChanging(ACurrentIndex, ACanChange);
    };
    tabLeftMenu->OnCustomDrawHeader = [this](TFendixTabHeader *, QPainter &APainter, int AIndex,
                                             const QRectF &ATabRect) {
        DrawBadge(APainter, AIndex, ATabRect);
    };

    panelDeliveryAgencies = new TFendixPanel(panelLeftMenu);
    panelDeliveryAgencies->setObjectName(QStringLiteral("panelDeliveryAgencies"));
    panelDeliveryAgencies->SetStyleId(QStringLiteral("panels-background"));
    bevelSurtax = new TFendixBevel(panelDeliveryAgencies);
    bevelSurtax->SetStyleId(QStringLiteral("bevels-grey"));
    btnSurtax = new TFendixButton(panelDeliveryAgencies);
    btnSurtax->setObjectName(QStringLiteral("btnSurtax"));
    btnSurtax->SetStyleId(QStringLiteral("buttons-outlined-small-primary"));
    btnSurtax->SetTextLocaleId(QStringLiteral("text.Commons.surtax.lnbDownloadSurtax"));
    btnSurtax->SetText(LocaleText(QStringLiteral("text.Commons.surtax.lnbDownloadSurtax")));
    connect(btnSurtax, &TFendixButton::Clicked, this, &TFrameLeftMenu::SurtaxClicked);
    // Both start hidden together: UpdateSurtaxVisible compares the two with the wanted state and
    // switches them as a pair.
    bevelSurtax->hide();
    btnSurtax->hide();
    // The card frame gets the menu's own Busy and WarnReadErrorOnce, so a warning raised while the
    // cards are redrawn shares one flag with the warnings raised by failed reads.
    FFrameDeliveryAgencies = TFrameDeliveryAgencyStores::Attach(
        panelDeliveryAgencies, this, [this] { return Busy(); }, [this] { WarnReadErrorOnce(); });
    btnCustomerService = new TFendixButton(panelDeliveryAgencies);
    btnCustomerService->setObjectName(QStringLiteral("btnCustomerService"));
    btnCustomerService->SetStyleId(QStringLiteral("buttons-outlined-small-normal"));
    btnCustomerService->SetTextLocaleId(
        QStringLiteral("text.Commons.CustomerService.CustomerService"));
    btnCustomerService->SetText(
        LocaleText(QStringLiteral("text.Commons.CustomerService.CustomerService")));
    connect(btnCustomerService, &TFendixButton::Clicked, this,
            &TFrameLeftMenu::CustomerServiceClicked);

    FBannerImages = std::make_unique<TFendixImageCollection>();
    FBannerImages->Add(QStringLiteral("store-program"),
                       LeftMenuPictures::StoreProgramBanner(
                           LocaleText(QStringLiteral("text.Commons.WexoStore.TitleWexoStore")),
                           LocaleText(QStringLiteral("text.Commons.WexoStore.SubTitle01"))));
    imgStoreStoreBanner = new TFendixImage(panelDeliveryAgencies);
    imgStoreStoreBanner->setObjectName(QStringLiteral("imgStoreStoreBanner"));
    imgStoreStoreBanner->SetImageCollection(FBannerImages.get());
    imgStoreStoreBanner->SetImageIndex(0);
    imgStoreStoreBanner->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgStoreStoreBanner->setCursor(Qt::PointingHandCursor);
    connect(imgStoreStoreBanner, &TFendixImage::Clicked, this, &TFrameLeftMenu::BannerClicked);
    imgAdvertisement = new TFendixImage(panelDeliveryAgencies);
    imgAdvertisement->setObjectName(QStringLiteral("imgAdvertisement"));
    imgAdvertisement->SetImageDrawingType(TImageDrawingType::idtFitAspect);
    imgAdvertisement->setCursor(Qt::PointingHandCursor);
    imgAdvertisement->hide();
    connect(imgAdvertisement, &TFendixImage::Clicked, this, &TFrameLeftMenu::AdvertisementClicked);
    // A child of the frame, not of panelLeftMenu, or it would scroll away with the contents.
    sbMenu = MakeScrollBar(this, "sbMenu");
    connect(sbMenu, &QScrollBar::valueChanged, this, [this](int AValue) { ScrollTo(AValue); });
    // Comes last because it touches both btnSetStore and the card frame, which must exist by then.
    UpdateBusy();
}

// The override cursor belongs to the whole application and is a stack, so each set needs exactly
// one restore. FHubPhoneReading is true just between the two; the answer's handler checks the
// lifetime token first and does not restore a second time.
TFrameLeftMenu::~TFrameLeftMenu()
{
    // The hub phone's answer dies with the menu: its wait cursor goes with it.
    if (FHubPhoneReading)
        QApplication::restoreOverrideCursor();
}

// Fills the parent from its top left corner. Without a parent the menu keeps the size it was
// created with.
TFrameLeftMenu *TFrameLeftMenu::Attach(QWidget *AParent)
{
    auto *menu = CreateForm<TFrameLeftMenu>(AParent);
    if (AParent)
        menu->setGeometry(0, 0, AParent->width(), AParent->height());
    menu->show();
    return menu;
}

QWidget *TFrameLeftMenu::LowerArea() const
{
    return panelDeliveryAgencies;
}

// True while at least one of the two reads is running. With both started, the first answer leaves
// it true and the second makes it false, which is what lets FinishRefresh redraw once for a
// successful round.
bool TFrameLeftMenu::DataUpdating() const
{
    return FLoadingDeliveryCondition || FLoadingStoreDeposit;
}

bool TFrameLeftMenu::Busy() const
{
    return DataUpdating() || FStoreChanging;
}

// Call it with true before a store change and with false after it, also when the change fails: the
// store button and the card's refresh button follow Busy() and stay disabled until then.
void TFrameLeftMenu::SetStoreChanging(bool AChanging)
{
    FStoreChanging = AChanging;
    UpdateBusy();
}

// Nothing watches the flags behind Busy(), so this must run after each change of them.
void TFrameLeftMenu::UpdateBusy()
{
    btnSetStore->setEnabled(!Busy());
    FFrameDeliveryAgencies->UpdateRefreshEnabled();
}

// ---- Tabs -----------------------------------------------------------------------------------

void TFrameLeftMenu::SelectMenu(TLeftMenuType AMenu)
{
    // No page message: the main window is showing the page already.
    FSelecting = true;
    tabLeftMenu->SetActiveTabIndex(LeftMenuTabIndex(AMenu));
    FSelecting = false;
}

// Sends the message for the tab's page and waits for its result. A result of 1 lets the tab
// change; anything else, such as 0 from a main window that cannot leave its page, keeps the former
// tab.
void TFrameLeftMenu::TabChanging(int ACurrentIndex, bool &ACanChange)
{
    // SelectMenu is setting the tab: no message goes out, and ACanChange stays as the header
    // passed it.
    if (FSelecting)
        return;
    TLResult result = 0;
    // The range is checked before the cast: an index of -1 would become a huge unsigned number. An
    // index outside the tabs counts as lmtNone, which sends nothing, leaves the result 0 and so
    // refuses the change.
    switch (ACurrentIndex >= 0 && ACurrentIndex < kLeftMenuTabCount
                ? LeftMenuTabs()[static_cast<std::size_t>(ACurrentIndex)].MenuType
                : TLeftMenuType::lmtNone) {
    case TLeftMenuType::lmtCreateOrder:
        result = WindowMessages::Send(UmShowCreateOrderMenu());
        break;
    case TLeftMenuType::lmtCurrentOrder:
        result = WindowMessages::Send(UmShowCurrentOrderMenu());
        // The board is read again whenever staff come back to it.
        if (result == 1)
            WindowMessages::Send(UmRefreshOrders());
        break;
    case TLeftMenuType::lmtCompletedOrder: {
        UmShowCompletedOrderMenu completed;
        completed.Index = -1;
        result = WindowMessages::Send(completed);
        break;
    }
    case TLeftMenuType::lmtStoreDeposit: {
        UmShowStoreDepositMenu deposit;
        deposit.Day = 0;
        result = WindowMessages::Send(deposit);
        break;
    }
    case TLeftMenuType::lmtSettings:
        result = WindowMessages::Send(UmShowSettingsMenu());
        break;
    case TLeftMenuType::lmtNone:
        break;
    }
    ACanChange = result == 1;
}

// Paints from the counts stored by the last RefreshMenu, so new counts show after that call
// repaints the header.
void TFrameLeftMenu::DrawBadge(QPainter &APainter, int AIndex, const QRectF &ATabRect)
{
    DrawLeftMenuBadge(APainter, ATabRect,
                      LeftMenuBadgeCount(AIndex, FAcceptableOrderCount, FCreatingOrderCount),
                      ScaleFactorOf(tabLeftMenu));
}

void TFrameLeftMenu::UpdateStoreCaption()
{
    const TStore *store = CurrentUser()->CurrentStore();
    if (!store)
        return;
    QString caption = store->GetName();
    // A store with status ssEnd gets the localized end text and a space before its name.
    if (store->GetStatus() == TStoresStatus::ssEnd)
        caption = LocaleText(QStringLiteral("text.Commons.End")) + QLatin1Char(' ') + caption;
    btnSetStore->SetText(caption);
}

// Does nothing without a current store. The counts are stored before the header is repainted,
// because DrawBadge reads them then, and the tabs are shown or hidden before Relayout, because it
// counts the shown ones to place the lower area.
void TFrameLeftMenu::RefreshMenu(int AAcceptableOrderCount, int ACreatingOrderCount,
                                 bool ARefreshDeliveryCondition, bool ARefreshStoreDeposit)
{
    const TStore *store = CurrentUser()->CurrentStore();
    if (!store)
        return;
    btnSetStore->SetText(store->GetName());
    FAcceptableOrderCount = AAcceptableOrderCount;
    FCreatingOrderCount = ACreatingOrderCount;
    const auto visible = LeftMenuTabsVisible();
    for (int i = 0; i < kLeftMenuTabCount; ++i)
        tabLeftMenu->Tabs().Items(i)->SetVisible(visible[static_cast<std::size_t>(i)]);
    Relayout();
    tabLeftMenu->update();
    // The empty id addresses no single agency: the loading state goes on every card.
    RefreshDeliveryAgencyInfo(QString(), ARefreshDeliveryCondition, ARefreshStoreDeposit);
}

// ---- Reads ----------------------------------------------------------------------------------

void TFrameLeftMenu::RefreshDeliveryAgencyInfo(const QString &ADeliveryAgencyId,
                                               bool ARefreshDeliveryCondition,
                                               bool ARefreshStoreDeposit)
{
    TStore *store = CurrentUser()->CurrentStore();
    if (!store)
        return;
    // An unapproved store starts no reads. FinishRefresh(true) still redraws the card, unless
    // reads started earlier are running; their last answer redraws it then.
    if (!IsCurrentStoreApproved()) {
        FinishRefresh(true);
        return;
    }
    TDeliveryAgencyStoreList &contracts = store->DeliveryAgencyStores();
    // Compared before the next line overwrites the remembered id. Store 7 going from 2 agencies to
    // 0 is the same store and gets the toast; entering store 9 with 0 agencies after it is not.
    const bool sameStore = FActiveDeliveryAgencyStoreId == store->GetStoreId();
    FActiveDeliveryAgencyStoreId = store->GetStoreId();
    if (contracts.ActiveCount() == 0) {
        // The store shown lost its last agency: said once. A store entered without any (after
        // one with agencies) lost nothing: its card list is merely empty.
        if (FActiveDeliveryAgencyCnt > 0 && sameStore)
            ShowReadErrorToast(window());
        // With the count at 0 the next refresh of this store finds nothing lost and stays silent.
        FActiveDeliveryAgencyCnt = 0;
        FinishRefresh(true);
        return;
    }
    FActiveDeliveryAgencyCnt = contracts.ActiveCount();
    // No read is wanted, so the cards keep what they show; the agency count and store id above are
    // remembered all the same for the next comparison.
    if (!ARefreshDeliveryCondition && !ARefreshStoreDeposit)
        return;
    // A new round of reads may warn again; a read asked for while others run joins their round.
    if (!DataUpdating())
        FReadErrorWarned = false;
    // A loading card can differ in height from a filled one, so the column is laid out again at
    // once.
    FFrameDeliveryAgencies->ShowLoading(ADeliveryAgencyId);
    Relayout();
    // The answers may come after a switch to another store: they say nothing of that store's
    // agencies, so they raise no alarm and no warning for it (its own reads follow).
    const int storeId = store->GetStoreId();
    // The answers can come after the menu is destroyed. Each handler tests this token before it
    // touches a member.
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    if (ARefreshDeliveryCondition) {
        // Raised before the read starts: an answer delivered at once would otherwise clear a flag
        // that is set afterwards, and the menu would stay busy.
        FLoadingDeliveryCondition = true;
        UpdateBusy();
        contracts.LoadDeliveryConditionAsync(
            storeId, ADeliveryAgencyId,
            [this, alive, storeId](TObject *) {
                if (!alive.IsAlive())
                    return;
                if (IsShownStore(storeId))
                    ShowConditionInWidget();
                // Lowered before FinishRefresh, which redraws after a success just when no read is
                // left running.
                FLoadingDeliveryCondition = false;
                FinishRefresh(true);
            },
            [this, alive, storeId](TObject *, int, const TGqlErrors &, const QString &) {
                if (!alive.IsAlive())
                    return;
                FLoadingDeliveryCondition = false;
                // A failed read of a store no longer shown is reported as a success, so it gives
                // no warning; the card is then redrawn for the current store once no read is left.
                FinishRefresh(!IsShownStore(storeId));
            });
    }
    // Does not wait for the condition read, so the two answers can come in either order. Each
    // clears its own flag.
    if (ARefreshStoreDeposit) {
        FLoadingStoreDeposit = true;
        UpdateBusy();
        contracts.LoadStoreDepositAsync(
            storeId, ADeliveryAgencyId,
            [this, alive, storeId](TObject *) {
                if (!alive.IsAlive())
                    return;
                if (IsShownStore(storeId))
                    RunDepositAlarms();
                FLoadingStoreDeposit = false;
                FinishRefresh(true);
            },
            [this, alive, storeId](TObject *, int, const TGqlErrors &, const QString &) {
                if (!alive.IsAlive())
                    return;
                FLoadingStoreDeposit = false;
                FinishRefresh(!IsShownStore(storeId));
            });
    }
}

// False as well when there is no current store, so a late answer after leaving the store is
// treated like one for another store.
bool TFrameLeftMenu::IsShownStore(int AStoreId)
{
    const TStore *store = CurrentUser()->CurrentStore();
    return store != nullptr && store->GetStoreId() == AStoreId;
}

// Where each read and each early exit with nothing to read ends. A failure redraws at once, even
// while the other read runs; a success waits for the other. If the condition succeeds first and
// the deposit follows, the card is drawn once, after the deposit.
void TFrameLeftMenu::FinishRefresh(bool ASucceeded)
{
    UpdateBusy();
    if (!ASucceeded) {
        RefreshDeliveryAgencyFrames();
        // While the agency is in maintenance a failed read raises no read-error toast from here.
        const TStore *store = CurrentUser()->CurrentStore();
        if (!store || !IsMarventoInMaintenance(*store))
            WarnReadErrorOnce();
        return;
    }
    if (!DataUpdating())
        RefreshDeliveryAgencyFrames();
}

// The flag is lowered again by RefreshDeliveryAgencyInfo when it starts reads while none are
// running, so each round can warn once.
void TFrameLeftMenu::WarnReadErrorOnce()
{
    // Both reads failing, and the card redrawn after each, is still one outage to the staff.
    if (FReadErrorWarned)
        return;
    FReadErrorWarned = true;
    ShowReadErrorToast(window());
}

void TFrameLeftMenu::ShowConditionInWidget()
{
    TStore *store = CurrentUser()->CurrentStore();
    const TDeliveryAgencyStore *active = store ? store->ActiveDeliveryAgencyStore() : nullptr;
    // Tested before FrmWidget() is called, so the widget is left alone when the setting is off or
    // there is no active agency.
    if (active == nullptr || !AppSettings().Default().UseWidget())
        return;
    TFrmWidget &widget = FrmWidget();
    widget.SyncDeliveryCondition(&active->DeliveryCondition());
    widget.RefreshWidget(widget.IsMainFormForeground());
}

// Turns a freshly read deposit into alarms to add or remove. The amounts last alarmed are kept in
// the deposit record and fed back into the next decision, so that it can tell what was already
// announced.
void TFrameLeftMenu::RunDepositAlarms()
{
    TStore *store = CurrentUser()->CurrentStore();
    TDeliveryAgencyStore *active = store ? store->ActiveDeliveryAgencyStore() : nullptr;
    // A contract whose mapping is not done, or a deposit that failed to read, has no amount to
    // judge: existing alarms and remembered amounts stay as they are.
    if (!active || active->GetMappingStatus() != TAgencyMappingStatus::amsDone
        || active->StoreDeposit().IsError())
        return;
    TStoreDeposit &deposit = active->StoreDeposit();
    const int amount = deposit.GetDeposit();
    const TDepositAlarmDecision decision =
        DecideDepositAlarms(amount, AppSettings().Default().AdditionalAlarmAmount(),
                            deposit.AlarmedDefaultAmount(), deposit.AlarmedUserSettingAmount());
    // Stored before the messages go out, so code run by a message already finds the new state.
    deposit.SetAlarmedDefaultAmount(decision.AlarmedDefaultAmount);
    deposit.SetAlarmedUserSettingAmount(decision.AlarmedUserSettingAmount);
    const TDeliveryAgency *agency =
        DeliveryAgencies().GetDeliveryAgency(active->GetDeliveryAgencyId());
    // An agency missing from the agency list is named by its id rather than left blank.
    const QString agencyName = agency ? agency->AgencyName() : active->GetDeliveryAgencyId();
    for (const TDepositAlarmAction action : decision.Actions) {
        TAlarmParams alarm;
        alarm.AlarmId = DepositAlarmId(action);
        alarm.AlarmType = TAlarmType::atWarning;
        alarm.Title =
            FormatLocaleTexts(LocaleText(QStringLiteral("formats.not-enough-cash")), {agencyName});
        alarm.Text = AmountText(QStringLiteral("formats.remain-cash-amount"), {amount});
        // Together with Identifier below, this gives the alarm the message and the agency id for
        // showing that agency's detail.
        alarm.ActionMessage = WindowMessageIds::UmShowDeliveryAgency;
        alarm.Identifier = active->GetDeliveryAgencyId();
        alarm.SoundType = TSoundEffectType::sftNotEnoughStoreDeposit;
        alarm.Toggle = false;
        // One set of parameters serves both directions; the action decides whether it is sent as
        // an add or a remove.
        if (action == TDepositAlarmAction::daaAddDefault
            || action == TDepositAlarmAction::daaAddUserSetting) {
            UmAddAlarm add;
            // The cast assigns just the shared TAlarmParams part and leaves the rest of the
            // message as constructed.
            static_cast<TAlarmParams &>(add) = alarm;
            WindowMessages::Send(add);
        } else {
            UmRemoveAlarm remove;
            static_cast<TAlarmParams &>(remove) = alarm;
            WindowMessages::Send(remove);
        }
    }
}

void TFrameLeftMenu::RefreshDeliveryAgencyFrames()
{
    // The lower area is laid out once, below, for the button, the card and the caption together.
    UpdateSurtaxVisible();
    // Must be shown before Relayout: a hidden card frame is given a height of 0 there.
    FFrameDeliveryAgencies->show();
    TStore *store = CurrentUser()->CurrentStore();
    FFrameDeliveryAgencies->RefreshContents(store ? &store->DeliveryAgencyStores() : nullptr, -1);
    UpdateStoreCaption();
    Relayout();
}

void TFrameLeftMenu::RefreshDownloadSurtaxButton()
{
    if (UpdateSurtaxVisible())
        Relayout();
}

// Needs an approved store, a contract with the agency above and a valid surtax period. It switches
// the line and the button but does not lay out: it returns whether anything changed, and the
// caller runs Relayout.
bool TFrameLeftMenu::UpdateSurtaxVisible()
{
    const TStore *store = CurrentUser()->CurrentStore();
    const bool visible = store && IsCurrentStoreApproved()
                         && store->DeliveryAgencyStores().GetDeliveryAgencyStore(kLeftMenuMarvento)
                         && Surtaxes()->IsValidPeriod();
    // isHidden() is the opposite of visible when a widget is already right, so unequal on both
    // means nothing to do. isVisible() would not serve here, as it is also false while a parent is
    // hidden.
    if (btnSurtax->isHidden() != visible && bevelSurtax->isHidden() != visible)
        return false;
    bevelSurtax->setVisible(visible);
    btnSurtax->setVisible(visible);
    return true;
}

// ---- Agency detail --------------------------------------------------------------------------

void TFrameLeftMenu::ShowDeliveryAgency(const QString &ADeliveryAgencyId)
{
    // A second click while the phone is being read or the window is open is dropped. Each path
    // from here must end by clearing the flag, either below when there is no contract or in
    // OpenDeliveryAgencyWindow; otherwise no detail would open again.
    if (FIsShowingDeliveryAgencyStore)
        return;
    FIsShowingDeliveryAgencyStore = true;
    TStore *store = CurrentUser()->CurrentStore();
    TDeliveryAgencyStore *contract =
        store ? store->DeliveryAgencyStores().GetDeliveryAgencyStore(ADeliveryAgencyId) : nullptr;
    if (!contract) {
        FIsShowingDeliveryAgencyStore = false;
        return;
    }
    if (ADeliveryAgencyId != kLeftMenuMarvento) {
        OpenDeliveryAgencyWindow(ADeliveryAgencyId);
        return;
    }
    // The window shows the agency's call-centre hub phone: read first, opened either way. It is
    // read into the menu's own record: the store read again meanwhile frees the contract's, and
    // the answer of a freed record never comes (the wait cursor would stay, and the flag).
    // The number belongs to the store it was read for: after a switch to another store it is
    // left out of that store's records.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    const int storeId = store->GetStoreId();
    // Shared end of both answers. It restores the cursor and opens the window whether or not the
    // read succeeded; a failure just skips taking the number.
    auto open = [this, alive, ADeliveryAgencyId, storeId](bool ARead) {
        if (!alive.IsAlive())
            return;
        // Cleared together with the cursor, so the destructor does not restore it once more.
        FHubPhoneReading = false;
        QApplication::restoreOverrideCursor();
        if (ARead && IsShownStore(storeId))
            TakeHubPhone(ADeliveryAgencyId);
        OpenDeliveryAgencyWindow(ADeliveryAgencyId);
    };
    FHubPhone = std::make_unique<TDeliveryAgencyCallCenterHubPhone>();
    FHubPhoneReading = true;
    FHubPhone->ReadDeliveryAgencyCallCenterHubPhoneAsync(
        store->GetStoreId(), ADeliveryAgencyId, [open](TObject *) { open(true); },
        [open](TObject *, int, const TGqlErrors &, const QString &) { open(false); });
}

// Looks the contract up again instead of keeping the pointer from before the read, since the
// store's list may have replaced it meanwhile. If the contract is gone, the number is dropped.
void TFrameLeftMenu::TakeHubPhone(const QString &ADeliveryAgencyId)
{
    TStore *store = CurrentUser()->CurrentStore();
    TDeliveryAgencyStore *contract =
        store ? store->DeliveryAgencyStores().GetDeliveryAgencyStore(ADeliveryAgencyId) : nullptr;
    if (contract != nullptr && FHubPhone != nullptr)
        contract->DeliveryAgencyCallCenterHubPhone().FromModel(*FHubPhone, TAssignOp::aoCopy);
}

void TFrameLeftMenu::OpenDeliveryAgencyWindow(const QString &ADeliveryAgencyId)
{
    // The popup takes a copy of the contract: the store may be read again while it runs.
    TStore *store = CurrentUser()->CurrentStore();
    TDeliveryAgencyStore *contract =
        store ? store->DeliveryAgencyStores().GetDeliveryAgencyStore(ADeliveryAgencyId) : nullptr;
    if (contract != nullptr)
        TFrmShowDeliveryAgency::Execute(contract, store->IsRoadShop());
    // Cleared also when the contract has disappeared and no window opened, so the next click
    // works.
    FIsShowingDeliveryAgencyStore = false;
}

// ---- Buttons and the banner slot ----------------------------------------------------------

void TFrameLeftMenu::StoreButtonClicked()
{
    // Guards calls that do not come through the button, which is disabled while the menu is busy.
    if (Busy())
        return;
    const TStore *store = CurrentUser()->CurrentStore();
    UmShowManageStores manage;
    manage.MainContentIdentifier = 0;
    WindowMessages::Send(manage);
    if (!store)
        return;
    // After the store page is asked for, the current store is entered again under its own id.
    // Without a current store, just the page is shown.
    UmChangeCurrentStore change;
    static_cast<TCurrentStoreParams &>(change) = StoreEntryParams(store->GetStoreId());
    WindowMessages::Send(change);
}

void TFrameLeftMenu::SurtaxClicked()
{
    WindowMessages::Send(UmShowSurtaxDownload());
}

void TFrameLeftMenu::CustomerServiceClicked()
{
    const TStore *store = CurrentUser()->CurrentStore();
    TFrmCustomerService::Execute(window(), store && store->IsRoadShop(),
                                 store ? store->GetStoreId() : 0);
}

void TFrameLeftMenu::BannerClicked()
{
    TFrmWexoStore::Execute(window());
}

void TFrameLeftMenu::AdvertisementClicked()
{
    // Empty when there is no advertisement, when it is not a static one, or when it has no items.
    if (FLandingUrl.isEmpty())
        return;
    LoggerHandler().Info(QStringLiteral("ADVERTISEMENT_CLICKED"),
                         QStringLiteral("click by FrameLeftMenu : ")
                             + WebAddressForLog(FLandingUrl));
    // Only an absolute http or https address opens (anything else is refused and logged).
    OpenWebAddress(FLandingUrl);
}

// Fills the banner slot: the advertisement if there is one, otherwise the store banner, so that
// one of the two is shown. The picture arrives later, but the slot takes its height at once and
// the column does not jump when it comes.
void TFrameLeftMenu::RefreshAdvertisement(const TAdvertisement *AAdvertisement)
{
    // Cleared first, so a click cannot open the former advertisement's address.
    FLandingUrl.clear();
    // Numbers this refresh. If refresh 4 asks for a picture and refresh 5 begins before it
    // arrives, the answer carries 4, finds 5 and is dropped.
    const quint64 refresh = ++FAdvertisementRefreshes;
    const int adId = AAdvertisement ? AAdvertisement->GetAdId() : 0;
    // Another advertisement never shows the former one's picture meanwhile.
    if (adId != FAdvertisementId)
        imgAdvertisement->LoadImageFromBytes(QByteArray());
    FAdvertisementId = adId;
    if (!AAdvertisement) {
        imgAdvertisement->hide();
        imgStoreStoreBanner->show();
        Relayout();
        return;
    }
    imgStoreStoreBanner->hide();
    imgAdvertisement->show();
    const TAdvertisementSlot *slot =
        AdvertisementSlots().GetAdvertisementSlot(kAdvertisementSlotId);
    // A slot height of 150 is kept, 900 is cut to 400, and 0 or a missing slot gives 120.
    FAdvertisementDesignHeight = slot && slot->GetHeigth() > 0
                                     ? std::min(slot->GetHeigth(), kMaxAdvertisementHeightPx)
                                     : kDefaultAdvertisementHeightPx;
    if (AAdvertisement->GetAdType() == TAdType::adtStatic) {
        if (AAdvertisement->adItemList().Count() > 0)
            FLandingUrl = AAdvertisement->adItemList().Items(0)->GetLandingUrl();
        // Downloaded off the GUI thread: a slow host never holds the window. The answer is
        // dropped once the menu, and with it its picture, is gone, and when a newer refresh
        // asked for another.
        AdvertisementSlots().GetImageAsync(kAdvertisementSlotId, adId, TLifetimeToken::Of(this),
                                           [this, refresh](QByteArray ABytes) {
                                               if (refresh == FAdvertisementRefreshes)
                                                   imgAdvertisement->LoadImageFromBytes(ABytes);
                                           });
    }
    Relayout();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFrameLeftMenu::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    Relayout();
}

void TFrameLeftMenu::wheelEvent(QWheelEvent *AEvent)
{
    // With nothing to scroll the event is ignored, so Qt offers it to the parent widget.
    if (!sbMenu->isVisible()) {
        AEvent->ignore();
        return;
    }
    const int step = FWheel.Take(AEvent->angleDelta().y());
    // Turning the wheel towards the user gives a negative delta and moves the contents up. One
    // notch is 40 design pixels, so at a scale of 1.5 the top moves by 60.
    ScrollTo(FScrollTop - qRound(step * EffectiveScaleFactor(this)));
    AEvent->accept();
}

void TFrameLeftMenu::ScrollTo(int ATop)
{
    // A 900 px panel in a 600 px frame allows tops from 0 to 300; a panel no taller than the frame
    // allows just 0.
    const int top = std::clamp(ATop, 0, std::max(0, panelLeftMenu->height() - height()));
    if (top == FScrollTop)
        return;
    // Stored before the bar is moved: the bar's valueChanged calls ScrollTo again, which then
    // finds the same top and returns.
    FScrollTop = top;
    panelLeftMenu->move(0, -FScrollTop);
    if (sbMenu->Position() != FScrollTop)
        sbMenu->SetPosition(FScrollTop);
}

void TFrameLeftMenu::Relayout()
{
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // What the column holds, top to bottom: the store button, the shown tabs and the lower area.
    // A column shorter than that scrolls it, its bar at the right edge beside it; a taller one
    // keeps the lower area on its bottom edge.
    int shownTabs = 0;
    for (int i = 0; i < kLeftMenuTabCount; ++i)
        shownTabs += tabLeftMenu->Tabs().Items(i)->Visible() ? 1 : 0;
    // The tab height is scaled first and then multiplied, as for the header's own geometry below,
    // so rounding cannot part the two.
    const int tabsBottom = px(kTopHeightPx) + px(kTabHeightPx) * shownTabs;
    // A first pass at full width, to learn whether the column needs the bar at all.
    const int lowerHeight = LayOutLowerArea(width());
    const bool scrolls = tabsBottom + lowerHeight > height();
    const int bar = scrolls ? px(kScrollBarWidthPx) : 0;
    const int w = width() - bar;
    // Narrowed by the scroll bar, the area is laid out again for its width.
    const int lower = scrolls ? LayOutLowerArea(w) : lowerHeight;
    // With the tabs ending at 376 and a lower area of 400, a 700 px frame gets a 776 px panel that
    // scrolls by up to 76. A 900 px frame gets a 900 px panel, and the lower area starts at 500.
    const int holdings = std::max(height(), tabsBottom + lower);
    panelLeftMenu->setGeometry(0, 0, w, holdings);
    panelTopButton->setGeometry(0, 0, w, px(kTopHeightPx));
    btnSetStore->setGeometry(px(kInsetPx), (px(kTopHeightPx) - px(kStoreButtonHeightPx)) / 2,
                             qMax(0, w - 2 * px(kInsetPx)), px(kStoreButtonHeightPx));
    // Room for every tab; the hidden ones leave theirs empty below the shown ones.
    tabLeftMenu->setGeometry(0, px(kTopHeightPx), w, px(kTabHeightPx) * kLeftMenuTabCount);
    panelDeliveryAgencies->setGeometry(0, holdings - lower, w, lower);
    // The header's geometry includes room for hidden tabs and can reach under the lower area,
    // which must therefore lie on top to be seen and clicked.
    panelDeliveryAgencies->raise();

    sbMenu->setVisible(scrolls);
    if (scrolls) {
        sbMenu->setGeometry(w, 0, bar, height());
        sbMenu->SetMax(holdings - 1);
        sbMenu->SetPageSize(height());
    }
    const int top = FScrollTop;
    // The panel was put back to 0 above. Since -1 matches no clamped top, ScrollTo does not return
    // early but moves the panel again, and limits the old top if the contents have become shorter.
    FScrollTop = -1; // placed again, wherever it stood
    ScrollTo(top);
}

// Places the lower area's children for the given width, in coordinates of their panel, and returns
// the height they need. It does not size the panel itself; Relayout does so with the result, and
// may call this twice.
int TFrameLeftMenu::LayOutLowerArea(int AWidth)
{
    const int w = AWidth;
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    // The lower area, stacked from its top: the VAT button, the agency card, the contact-centre
    // button and the banner slot.
    int y = 0;
    const int inner = qMax(0, w - 2 * px(kInsetPx));
    // isVisibleTo(this) tells whether the widget would show along with the menu, so the layout is
    // also right while the menu itself is still hidden.
    if (btnSurtax->isVisibleTo(this)) {
        bevelSurtax->setGeometry(px(kInsetPx), 0, inner, 1);
        btnSurtax->setGeometry(px(kInsetPx), px(kInsetPx), inner, px(kSurtaxButtonHeightPx));
        // The strip takes 12 + 32 + 12 = 56 design pixels; when the button is hidden the card
        // starts at 0.
        y = px(kInsetPx + kSurtaxButtonHeightPx + kInsetPx);
    }
    const int list =
        FFrameDeliveryAgencies->isVisibleTo(this) ? px(FFrameDeliveryAgencies->DesignHeight()) : 0;
    FFrameDeliveryAgencies->setGeometry(0, y, w, list);
    y += list;
    btnCustomerService->setGeometry(px(kInsetPx), y, inner, px(kCustomerServiceHeightPx));
    y += px(kCustomerServiceHeightPx + kCustomerServiceMarginPx);
    if (imgStoreStoreBanner->isVisibleTo(this)) {
        const int banner = px(LeftMenuPictures::kBannerHeightPx);
        imgStoreStoreBanner->setGeometry(px(kInsetPx), y, inner, banner);
        y += banner + px(kCustomerServiceMarginPx);
    }
    if (imgAdvertisement->isVisibleTo(this)) {
        const int advertisement = px(FAdvertisementDesignHeight);
        // Spans the full width without the side insets of the store banner, and adds no margin
        // below.
        imgAdvertisement->setGeometry(0, y, w, advertisement);
        y += advertisement;
    }
    return y;
}
