/*
 * Shows one store's management tabs under a bar holding the tab header and a store drop-down.
 * RefreshStore fills the drop-down, sets which tabs are visible and opens one; the header's change
 * signal then leads to ShowActiveSubPage, which shows that sub-page and has it read the current
 * store. Choosing another store doesn't switch here: AskStoreSwitch sends a message and sets
 * FSwitchRunning, and StoreSwitchEnded has to follow to clear it, as further choices are refused
 * until then. FSelectedStoreId is the store the drop-down is put back to whenever a choice is
 * dropped.
 */
#include "UFrameManageStores.h"

#include "UAppSettings.h"
#include "UFendixDropDownControlBoxes.h"
#include "UFendixPanels.h"
#include "UFendixScaling.h"
#include "UFendixTabControls.h"
#include "UFrameManageStoreIntegrations.h"
#include "UFrameManageStoreIntegrationsTab.h"
#include "UFrameManageStoreSubPages.h"
#include "UFrameTryRefresh.h"
#include "UFrmAddStore.h"
#include "ULifetimes.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UOrderAgencyStores.h"
#include "UStoreUsers.h"
#include "UStores.h"
#include "UTypes.Messages.h"
#include "UUsers.h"
#include "UWindowMessageQueue.h"

namespace {

using ManageStores::TStoreTab;

// Design sizes.
constexpr int kManageTabsHeight = 56;
constexpr int kManageTabWidth = 104;
constexpr int kManagePageButtonWidth = 50;
constexpr int kManageDropDownWidth = 260;
constexpr int kManageDropDownHeight = 40;
constexpr int kManageDropDownRight = 16;
constexpr int kManageDropDownRows = 16;
constexpr int kManageDropDownRowHeight = 36;
// The picture of the add-store entry in the drop-down's pictures.
constexpr int kAddStoreImageIndex = 2;

// The relay platform whose link a store switch checks.
const QString kHalvoDeliveryAgencyId = QStringLiteral("halvo_delivery");

} // namespace

TFrameManageStores::TFrameManageStores(QWidget *AParent, std::uintptr_t AOwnerHandle)
    : TFendixContentFrame(AParent), FOwnerHandle(AOwnerHandle)
{
    setObjectName(QStringLiteral("FrameManageStores"));
    panelTabs = new TFendixPanel(this);
    panelTabs->setObjectName(QStringLiteral("panelTabs"));
    panelTabs->SetStyleId(QStringLiteral("panels-background"));
    tabStoreMenu = new TFendixTabHeader(panelTabs);
    tabStoreMenu->setObjectName(QStringLiteral("tabStoreMenu"));
    tabStoreMenu->SetStyleId(QStringLiteral("tabs-sub-navigation"));
    tabStoreMenu->SetTabSize(kManageTabWidth);
    tabStoreMenu->SetPageButtonSize(kManagePageButtonWidth);
    // The loop index doubles as the TStoreTab value, and the sub-pages and visibility flags use it
    // too, so the header's items must be added in the order of the enum.
    for (int i = 0; i < ManageStores::kTabCount; ++i) {
        const ManageStores::TTabCaption &caption =
            ManageStores::TabCaption(static_cast<TStoreTab>(i));
        TTabHeaderItem *tab = tabStoreMenu->Tabs().Add();
        tab->SetTextLocaleId(QLatin1String(caption.Key));
        tab->SetText(QString::fromUtf8(caption.Design));
    }
    dropSelectStore = new TFendixDropDownItemBox(panelTabs);
    dropSelectStore->setObjectName(QStringLiteral("dropSelectStore"));
    dropSelectStore->SetStyleId(QStringLiteral("dropdownboxes"));
    dropSelectStore->SetShowTitleLabel(false);
    dropSelectStore->SetShowHintLabel(false);
    dropSelectStore->DropDownPanel()->SetDropDownCount(kManageDropDownRows);
    dropSelectStore->DropDownPanel()->SetRowHeight(kManageDropDownRowHeight);
    // The add-store entry (the one without a store) is written in the box's focus colour, apart
    // from the stores; the row under the pointer still takes the list's hover back.
    dropSelectStore->OnCustomDrawInformation =
        [this](QObject *, int, TDropDownCollectionItem *AItem, QColor &AColor, TAlignment &,
               TVerticalAlignment &, bool &AHandled) {
            if (AItem->Data().isValid())
                return;
            AColor = dropSelectStore->ColorsBorder().Focused();
            AHandled = true;
        };
    panelRule = new TFendixPanel(panelTabs);
    panelRule->setObjectName(QStringLiteral("panelRule"));
    panelRule->SetStyleId(QStringLiteral("panels-outlined-grey"));

    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panels-background"));
    for (int i = 0; i < ManageStores::kTabCount; ++i) {
        TFrameManageStoreSubPage *page =
            MakeManageStoreSubPage(static_cast<TStoreTab>(i), panelMain);
        // Made while the page is built: the page's creation scales it with the page, once.
        page->InitializeForm();
        page->hide();
        connect(page, &TFrameManageStoreSubPage::ReadFailed, this, [this, page] {
            // Reads may fail after the user has moved on; only a failure of the active tab's page
            // may bring up the retry frame, or it would cover a tab that is fine.
            if (SubPage(static_cast<TStoreTab>(GetCurrentTabIndex())) == page)
                ShowTryRefresh();
        });
        connect(page, &TFrameManageStoreSubPage::StoreSwitchAsked, this,
                [this](int AStoreId) { AskStoreSwitch(AStoreId); });
        FSubPages[static_cast<std::size_t>(i)] = page;
    }
    FTryRefresh = new TFrameTryRefresh(panelMain);
    FTryRefresh->InitializeForm();
    FTryRefresh->hide();

    // Set before the handlers below are attached, so choosing the first tab here neither asks
    // about unsaved work nor starts a read.
    tabStoreMenu->SetActiveTabIndex(0);
    // A tab whose sub-page holds unsaved work (the origin text, a product being edited) asks
    // before another tab, or the same one afresh, takes its place.
    tabStoreMenu->OnBeforeTabChange = [this](QObject *, int, int, bool &ACanChange) {
        ACanChange = CanRemoveFrame();
    };
    connect(tabStoreMenu, &TFendixTabHeader::TabChanged, this, [this](int, int) { TabChanged(); });
    connect(dropSelectStore, &TFendixDropDownItemBox::DropDownItemSelected, this,
            [this](int AIndex, TDropDownCollectionItem *AItem) {
                // Code also sets the selection, and without this check putting the old store back
                // could start a switch or open the add-store popup.
                if (!FSelectingSilently)
                    StoreItemChosen(AIndex, AItem);
            });
    FillStoreDropDown();
}

// Defined here, where TOrderAgencyStore is a complete type, as the unique_ptr that owns the
// mapping needs in order to delete it.
TFrameManageStores::~TFrameManageStores() = default;

TFrameManageStores *TFrameManageStores::Attach(QWidget *AParent, std::uintptr_t AOwnerHandle)
{
    auto *page = CreateForm<TFrameManageStores>(AParent, AOwnerHandle);
    if (AParent != nullptr)
        page->setGeometry(0, 0, AParent->width(), AParent->height());
    page->hide();
    return page;
}

TFrameManageStoreSubPage *TFrameManageStores::SubPage(TStoreTab ATab) const
{
    return FSubPages[static_cast<std::size_t>(ATab)];
}

int TFrameManageStores::GetCurrentTabIndex() const
{
    return tabStoreMenu->ActiveTabIndex();
}

QString TFrameManageStores::ActiveMenuString() const
{
    const std::optional<TStoreTab> tab = ManageStores::TabOfIndex(GetCurrentTabIndex());
    return tab ? LocaleText(QLatin1String(ManageStores::TabCaption(*tab).Key)) : QString();
}

void TFrameManageStores::FillStoreDropDown()
{
    FSelectingSilently = true;
    dropSelectStore->Items().Clear();
    const QString endText = LocaleText(QStringLiteral("text.Commons.End"));
    for (const TStoreUser *link : CurrentUser()->StoreUserList()) {
        const TStore *store = link->Store();
        // A link without its store gets no entry, so positions in the drop-down can differ from
        // those in the link list. With three links, the second lacking its store, the first and
        // third get entries 0 and 1 and the add-store entry gets 2. Entries are therefore found by
        // the store id in their data, never by position.
        if (store == nullptr)
            continue;
        TDropDownCollectionItem *item = dropSelectStore->Items().Add();
        item->SetAlignment(TAlignment::taLeftJustify);
        item->SetVerticalAlignment(TVerticalAlignment::tlCenter);
        item->SetText(ManageStores::StoreItemText(store->GetName(), store->GetStatus(), endText));
        item->SetData(store->GetStoreId());
    }
    // The add-store entry: always last, without a store.
    TDropDownCollectionItem *add = dropSelectStore->Items().Add();
    add->SetText(LocaleText(QStringLiteral("text.Stores.Commons.AddStore01Title")));
    add->SetImageIndex(kAddStoreImageIndex);
    FSelectingSilently = false;
}

void TFrameManageStores::SelectStoreSilently(int AStoreId)
{
    FSelectingSilently = true;
    for (int i = 0; i < dropSelectStore->Items().Count(); ++i) {
        const QVariant data = dropSelectStore->Items().Items(i)->Data();
        // The add-store entry carries no data, and an invalid QVariant converts to 0, the very id
        // that stands for no store. The validity check keeps that entry from being selected then.
        // If no entry matches, the selection is left as it is.
        if (data.isValid() && data.toInt() == AStoreId) {
            dropSelectStore->SetSelectedIndex(i);
            break;
        }
    }
    FSelectingSilently = false;
}

void TFrameManageStores::RefreshStore(TStore *AStore, int ATabIndex)
{
    FSelectedStoreId = AStore ? AStore->GetStoreId() : 0;
    FillStoreDropDown();
    // Without a store the drop-down is still refilled, but the tabs and the shown sub-page are
    // left untouched.
    if (AStore == nullptr)
        return;
    SelectStoreSilently(FSelectedStoreId);
    const TStoreUser *link = CurrentUser()->StoreUserList().GetStoreUser(FSelectedStoreId);
    // A user without a link to this store is passed as an empty optional, which lets the rules
    // tell that case from an actual link status.
    const ManageStores::TTabVisibility visible = ManageStores::VisibleTabs(
        AStore->GetStatus(), link ? std::optional(link->GetStatus()) : std::nullopt);
    for (int i = 0; i < ManageStores::kTabCount; ++i)
        tabStoreMenu->Tabs().Items(i)->SetVisible(visible[static_cast<std::size_t>(i)]);
    // A negative index means staying on the active tab, so its sub-page is refreshed directly.
    if (ATabIndex < 0) {
        ShowActiveSubPage();
        return;
    }
    // The header announces the change also for the tab already active: it is shown afresh.
    tabStoreMenu->SetActiveTabIndex(static_cast<int>(ManageStores::TabToOpen(ATabIndex, visible)));
}

void TFrameManageStores::StoreListRead()
{
    // Refilling clears the entries and with them the selection, so the selected store has to be
    // chosen again afterwards.
    FillStoreDropDown();
    SelectStoreSilently(FSelectedStoreId);
}

void TFrameManageStores::TabChanged()
{
    ShowActiveSubPage();
}

void TFrameManageStores::ShowActiveSubPage()
{
    // Everything is hidden before the tab is looked up, so an index that matches no tab leaves the
    // area empty instead of showing the previous page.
    for (TFrameManageStoreSubPage *page : FSubPages)
        page->hide();
    FTryRefresh->hide();
    const std::optional<TStoreTab> tab = ManageStores::TabOfIndex(GetCurrentTabIndex());
    if (!tab)
        return;
    TFrameManageStoreSubPage *page = SubPage(*tab);
    LayOutSubPages();
    page->show();
    page->raise();
    // The sub-pages show the current store, which the drop-down shows too once a switch ended.
    page->RefreshStore(CurrentUser()->CurrentStore());
}

void TFrameManageStores::ShownAgain()
{
    // An empty optional also differs from stProducts, so no active tab ends here too. Of the tabs,
    // only products is read again when the page reappears.
    if (ManageStores::TabOfIndex(GetCurrentTabIndex()) != TStoreTab::stProducts)
        return;
    // A hidden products page means the retry frame has taken its place; it isn't read behind that
    // frame.
    if (TFrameManageStoreSubPage *page = SubPage(TStoreTab::stProducts); !page->isHidden())
        page->RefreshStore(CurrentUser()->CurrentStore());
}

void TFrameManageStores::ShowTryRefresh()
{
    for (TFrameManageStoreSubPage *page : FSubPages)
        page->hide();
    // The frame is told the tab's caption and index, so it can name what failed and which tab to
    // retry.
    FTryRefresh->RefreshStore(ActiveMenuString(), GetCurrentTabIndex());
    LayOutSubPages();
    FTryRefresh->show();
    FTryRefresh->raise();
}

bool TFrameManageStores::CanRemoveFrame()
{
    const std::optional<TStoreTab> tab = ManageStores::TabOfIndex(GetCurrentTabIndex());
    // A sub-page replaced by the retry frame is hidden and isn't asked. isHidden() reflects the
    // widget's own state, so a page that is merely inside a hidden window still gets asked.
    return !tab || SubPage(*tab)->isHidden() || SubPage(*tab)->CanRemoveFrame();
}

void TFrameManageStores::RefreshHalvoDllConnectionStatus()
{
    // isVisible() also needs the ancestors to be visible, so a refresh arriving while the tab is
    // off screen is dropped. Opening the tab later runs RefreshStore anyway. The cast is needed
    // because the sub-pages are kept by their base class.
    if (auto *tab =
            dynamic_cast<TFrameManageStoreIntegrationsTab *>(SubPage(TStoreTab::stIntegrations));
        tab && tab->isVisible())
        tab->Page()->RefreshHalvoDllConnectionStatus();
}

void TFrameManageStores::RefreshHalvoV2()
{
    if (auto *tab =
            dynamic_cast<TFrameManageStoreIntegrationsTab *>(SubPage(TStoreTab::stIntegrations));
        tab && tab->isVisible())
        tab->Page()->RefreshHalvoV2();
}

void TFrameManageStores::RefreshAngelsoft()
{
    if (auto *tab =
            dynamic_cast<TFrameManageStoreIntegrationsTab *>(SubPage(TStoreTab::stIntegrations));
        tab && tab->isVisible())
        tab->Page()->RefreshAngelsoft();
}

void TFrameManageStores::StoreItemChosen(int, TDropDownCollectionItem *AItem)
{
    // A missing item is treated like an entry without data and so leads to adding a store.
    const QVariant data = AItem ? AItem->Data() : QVariant();
    if (!data.isValid()) {
        AddStore();
        return;
    }
    AskStoreSwitch(data.toInt());
}

void TFrameManageStores::AddStore()
{
    // The drop-down shows the current store again while the popups run.
    SelectStoreSilently(FSelectedStoreId);
    // A new store would end in another switch, so the popups don't open while one is under way.
    if (FSwitchRunning)
        return;
    RunAddStore(window(), this, this, [this](int AStoreId) {
        // The links were read again: the drop-down lists the new store too.
        FillStoreDropDown();
        SelectStoreSilently(FSelectedStoreId);
        // Only a positive id names a store to enter; with any other value the current store stays
        // selected.
        if (AStoreId > 0)
            AskStoreSwitch(AStoreId);
    });
}

void TFrameManageStores::AskStoreSwitch(int AStoreId)
{
    // The switch shows the new store's sub-page: unsaved work on the shown one is asked about.
    if (FSwitchRunning || !CanRemoveFrame()) {
        // A refused choice has already changed what the drop-down displays, so it is put back.
        SelectStoreSilently(FSelectedStoreId);
        return;
    }
    const int storeId = AStoreId;
    UmChangeCurrentStore change;
    // Only the message's parameter base is assigned from the re-entry parameters; the option is
    // set afterwards, so the assignment can't overwrite it.
    static_cast<TCurrentStoreParams &>(change) = StoreReentryParams(storeId);
    change.KeepsStoreOnFailure = true;
    // Both are set before sending, because the switch may end while Send is still running, and
    // StoreSwitchEnded ignores an end when the flag isn't set.
    FSelectedStoreId = storeId;
    FSwitchRunning = true;
    // 0: refused while the program ends; nothing more to do here.
    if (WindowMessages::Send(change) == 0)
        FSwitchRunning = false;
}

void TFrameManageStores::StoreSwitchEnded(bool AEntered)
{
    // An end that no choice on this page started is ignored, and so is a second report of the same
    // switch.
    if (!FSwitchRunning)
        return;
    FSwitchRunning = false;
    TStore *current = CurrentUser()->CurrentStore();
    if (!AEntered || current == nullptr) {
        // The current store stays: the drop-down shows it again.
        FSelectedStoreId = current ? current->GetStoreId() : 0;
        SelectStoreSilently(FSelectedStoreId);
        return;
    }
    // From the store tab, index 0 is requested and the visibility rules settle which tab opens;
    // from any other tab, -1 keeps that tab and refreshes it for the new store.
    RefreshStore(current, GetCurrentTabIndex() == static_cast<int>(TStoreTab::stStore) ? 0 : -1);
    CheckSelectedStoreIntegration();
}

void TFrameManageStores::CheckSelectedStoreIntegration()
{
    if (!AppSettings().Default().UseHalvo())
        return;
    TStore *store = CurrentUser()->CurrentStore();
    if (store == nullptr)
        return;
    // A store already linked to the platform needs no mapping, only the connection.
    if (store->OrderAgencyStores().ExistsIntegrated(kHalvoDeliveryAgencyId)) {
        WindowMessages::Send(UmConnectRelayService());
        return;
    }
    // A mapping that still exists marks a request under way, so a second switch in the meantime
    // doesn't start another.
    if (FHalvoMapping)
        return;
    // Held as a member because the request outlives this method. An existing link is copied into
    // it; otherwise the mapping starts blank.
    FHalvoMapping = std::make_unique<TOrderAgencyStore>();
    if (const TOrderAgencyStore *link =
            store->OrderAgencyStores().GetOrderAgencyStoreByOrderAgencyId(kHalvoDeliveryAgencyId))
        FHalvoMapping->FromModel(*link, TAssignOp::aoCopy);
    // Copied now, because the failure may come after another switch, when the current store is a
    // different one.
    const QString storeName = store->GetName();
    const TLifetimeToken alive = TLifetimeToken::Of(this);
    FHalvoMapping->CreateOrderAgencyHalvoDeliveryMappingAsync(
        store->GetStoreId(),
        [this, alive](TObject *) {
            // The page may be gone when the answer comes, so the token is checked before any
            // member is touched.
            if (!alive.IsAlive())
                return;
            FHalvoMapping.reset();
            WindowMessages::Send(UmConnectRelayService());
        },
        [this, alive, storeName](TObject *, int, const TGqlErrors &, const QString &) {
            if (!alive.IsAlive())
                return;
            // Releasing the mapping lets a later store switch try again, provided the setting is
            // on.
            FHalvoMapping.reset();
            UmAddAlarm alarm;
            alarm.AlarmId = QStringLiteral("ALARMID_HALVO_APP_CANNOT_CONNECT");
            alarm.AlarmType = TAlarmType::atWarning;
            alarm.Title =
                LocaleText(QStringLiteral("messages.halvoDllConnection.titleHalvoNotConnected"));
            alarm.Text =
                FormatLocaleTexts(LocaleText(QStringLiteral(
                                      "messages.halvoDllConnection.desc-fail-storeuser-create")),
                                  {storeName});
            alarm.ActionMessage = UmShowManageStores::Id;
            alarm.Identifier = QStringLiteral("1");
            alarm.SoundType = TSoundEffectType::sftAlarm;
            alarm.Toggle = false;
            WindowMessages::Send(alarm);
            // Turned off and saved, so later switches return at the top of this method instead of
            // failing and raising the alarm again.
            AppSettings().Default().SetUseHalvo(false);
            AppSettings().Default().SaveSettingFile();
        });
}

void TFrameManageStores::resizeEvent(QResizeEvent *AEvent)
{
    TFendixContentFrame::resizeEvent(AEvent);
    const auto px = [this](int ADesign) { return ScaledPixels(this, ADesign); };
    const int tabsHeight = px(kManageTabsHeight);
    const int dropWidth = px(kManageDropDownWidth);
    const int dropRight = px(kManageDropDownRight);
    panelTabs->setGeometry(0, 0, width(), tabsHeight);
    // The header gets what the drop-down and a margin on both its sides leave over. Unscaled, a
    // width of 1000 gives 1000 - 260 - 32 = 708, and the drop-down starts at 724. Below 292 the
    // difference would be negative, so it is held at 0.
    tabStoreMenu->setGeometry(0, 0, std::max(0, width() - dropWidth - 2 * dropRight),
                              tabsHeight - 1);
    const int dropHeight = px(kManageDropDownHeight);
    dropSelectStore->setGeometry(width() - dropWidth - dropRight, (tabsHeight - dropHeight) / 2,
                                 dropWidth, dropHeight);
    // The rule takes the bar's bottom pixel row, which the tab header leaves free by being one
    // pixel shorter.
    panelRule->setGeometry(0, tabsHeight - 1, width(), 1);
    panelMain->setGeometry(0, tabsHeight, width(), std::max(0, height() - tabsHeight));
    // Comes last, as it reads the size panelMain was just given.
    LayOutSubPages();
}

void TFrameManageStores::LayOutSubPages()
{
    const QRect area(0, 0, panelMain->width(), panelMain->height());
    // Hidden sub-pages are sized as well, so each already fits when its tab opens; those that fit
    // are skipped.
    for (TFrameManageStoreSubPage *page : FSubPages)
        if (page->geometry() != area)
            page->setGeometry(area);
    if (FTryRefresh->geometry() != area)
        FTryRefresh->setGeometry(area);
}
