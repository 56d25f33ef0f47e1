#pragma once

// The store-management page ("상점 정보 관리"): a row of six tabs (store, integrations, menu,
// ingredient origins, order memos, rider messages), a drop-down of the user's stores at the
// right of the row whose last entry adds a store, and one sub-page per tab, all made once and
// kept for the page's life; one sub-page shows at a time, or the retry frame in place of one
// whose read failed. Tabs are known by their index only.
//
// The page never changes the current store itself: choosing a store asks the main window
// (UmChangeCurrentStore), which answers through StoreSwitchEnded once the switch has ended. A
// switch that fails or that staff give up leaves the current store as it was; the drop-down
// shows it again. After a switch to a store the relay platform's link is checked when the relay
// is used. GUI thread only.

#include "UFendixFormBases.h"
#include "UManageStoreRules.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

class TDropDownCollectionItem;
class TFendixDropDownItemBox;
class TFendixPanel;
class TFendixTabHeader;
class TFrameManageStoreSubPage;
class TFrameTryRefresh;
class TOrderAgencyStore;
class TStore;

class TFrameManageStores final : public TFendixContentFrame
{
    Q_OBJECT
public:
    TFrameManageStores(QWidget *AParent, std::uintptr_t AOwnerHandle);
    ~TFrameManageStores() override;

    // Makes the page on AParent, filling it, hidden until the frame stack shows it.
    static TFrameManageStores *Attach(QWidget *AParent, std::uintptr_t AOwnerHandle);

    // Shows AStore in the drop-down and opens tab ATabIndex (the store tab when that tab may not
    // open for the store); -1 keeps the active tab and shows it afresh. Without a store only the
    // drop-down is filled again.
    void RefreshStore(TStore *AStore, int ATabIndex);
    // The user's stores were read again (a store entered or entered again): the drop-down lists
    // them, the store it showed still chosen.
    void StoreListRead();
    [[nodiscard]] int GetCurrentTabIndex() const;
    // The active tab's caption.
    [[nodiscard]] QString ActiveMenuString() const;
    // A sub-page's read failed: the retry frame replaces it, titled with the active tab.
    void ShowTryRefresh();
    // The active sub-page decides (unsaved input asks first).
    [[nodiscard]] bool CanRemoveFrame() override;
    // The integrations tab, when it shows: the relay's connection changed; a coupling-code
    // platform's link changed ("halvo_v2", "angelsoft").
    void RefreshHalvoDllConnectionStatus();
    void RefreshHalvoV2();
    void RefreshAngelsoft();
    // Back on top after a page pushed over it closed: the menu tab, when it shows, reads its
    // summary again (the products page may have changed the products or groups).
    void ShownAgain();
    // The main window's answer to the switch this page asked for: entered, or the current store
    // kept.
    void StoreSwitchEnded(bool AEntered);

    [[nodiscard]] TFendixTabHeader *TabHeader() const { return tabStoreMenu; }
    [[nodiscard]] TFendixDropDownItemBox *StoreDropDown() const { return dropSelectStore; }
    [[nodiscard]] TFrameManageStoreSubPage *SubPage(ManageStores::TStoreTab ATab) const;
    [[nodiscard]] TFrameTryRefresh *TryRefreshFrame() const { return FTryRefresh; }
    // The store the drop-down shows (0: none).
    [[nodiscard]] int SelectedStoreId() const { return FSelectedStoreId; }
    [[nodiscard]] bool SwitchRunning() const { return FSwitchRunning; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void FillStoreDropDown();
    void SelectStoreSilently(int AStoreId);
    void TabChanged();
    void ShowActiveSubPage();
    void StoreItemChosen(int AIndex, TDropDownCollectionItem *AItem);
    // Asks the main window to make AStoreId current (its answer comes through StoreSwitchEnded).
    void AskStoreSwitch(int AStoreId);
    void AddStore();
    void CheckSelectedStoreIntegration();
    void LayOutSubPages();

    std::uintptr_t FOwnerHandle;
    int FSelectedStoreId = 0;
    bool FSelectingSilently = false;
    bool FSwitchRunning = false;
    std::array<TFrameManageStoreSubPage *, ManageStores::kTabCount> FSubPages{};
    TFrameTryRefresh *FTryRefresh = nullptr;
    // The relay platform's link being made for the chosen store.
    std::unique_ptr<TOrderAgencyStore> FHalvoMapping;

    TFendixPanel *panelTabs;
    TFendixTabHeader *tabStoreMenu;
    TFendixDropDownItemBox *dropSelectStore;
    TFendixPanel *panelRule;
    TFendixPanel *panelMain;
};
