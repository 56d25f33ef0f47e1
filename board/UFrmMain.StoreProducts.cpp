// The main window's part of the store products page and the platform menu import: the frames
// it stacks, and the messages by which the left menu, the title bar and the content area reach
// one another while the page is on top.

#include "UFrmMain.h"

#include "UFendixPanels.h"
#include "UFrameOrderAgencyStoreProducts.h"
#include "UFrameStoreProducts.h"
#include "UMainTitleBars.h"
#include "UOrderAgencyStores.h"
#include "UStores.h"
#include "UUsers.h"

namespace {

// Used both to find the store's mapping and to load its products, so the two cannot name different
// platforms.
const QString kImportPlatform = QStringLiteral("imtsoft");

} // namespace

// The page's three frames do not call one another; they send messages, and the window passes each
// to the frame concerned. A refresh that arrives while the page is not on top does nothing, so
// senders need not know what is showing.
void TFrmMain::RegisterStoreProductMessages()
{
    FReceiver.On<UmShowStoreProducts>(
        [this](UmShowStoreProducts &AMsg) { ShowStoreProducts(AMsg); });
    FReceiver.On<UmRefreshStoreProductGroups>([this](UmRefreshStoreProductGroups &AMsg) {
        if (StoreProductsOnTop())
            FPages.LeftMenuStoreProducts->RefreshStoreProductGroups(
                AMsg.GroupId, AMsg.SelectedProductId, AMsg.Keyword);
    });
    FReceiver.On<UmRefreshStoreProductsLeftMenu>(
        [this](UmRefreshStoreProductsLeftMenu &AMsg) -> TLResult {
            // Answers 1 when the page is not on top, as no input can be lost then; 0 means only
            // that the user kept the unsaved input.
            if (!StoreProductsOnTop())
                return 1;
            // The editors keep unsaved input unless the user lets it go.
            if (!FPages.ContentStoreProducts->CanRemoveFrame())
                return 0;
            FPages.LeftMenuStoreProducts->RefreshContents(AMsg.GroupId, AMsg.SelectedProductId, -1,
                                                          true, AMsg.Keyword);
            return 1;
        });
    FReceiver.On<UmRefreshStoreProducts>([this](UmRefreshStoreProducts &AMsg) {
        if (!StoreProductsOnTop())
            return;
        FPages.TitleBarStoreProducts->RefreshContents(AMsg.Keyword);
        // The content frame gets the group's object as well as its id, looked up in the left menu,
        // which therefore has to hold the group by now.
        FPages.ContentStoreProducts->RefreshContents(
            AMsg.GroupId, FPages.LeftMenuStoreProducts->GetStoreProductGroup(AMsg.GroupId),
            AMsg.Keyword, AMsg.SelectedProductId);
    });
    FReceiver.On<UmShowOrderAgencyProducts>(
        [this](UmShowOrderAgencyProducts &) { ShowOrderAgencyProducts(); });
    FReceiver.On<UmSelectOrderAgencyProductGroup>([this](UmSelectOrderAgencyProductGroup &AMsg) {
        SelectOrderAgencyProductGroup(AMsg.Index);
    });
}

// Also guards the pointers: the content frame is made last, so where it exists the left menu and
// title bar frames exist too.
bool TFrmMain::StoreProductsOnTop() const
{
    return !IsTerminating() && CurrentUser()->CurrentStore() != nullptr
           && FPages.ContentStoreProducts != nullptr && IsTopPage(FPages.ContentStoreProducts);
}

void TFrmMain::MakeStoreProductsPage()
{
    // The content frame stands for all three: they are made together, once, and kept hidden until
    // pushed.
    if (FPages.ContentStoreProducts != nullptr)
        return;
    // Asking Qt for winId creates the native window if there is none yet, so the frames get a real
    // handle.
    const auto owner = static_cast<std::uintptr_t>(winId());
    FPages.LeftMenuStoreProducts = TFrameLeftMenuStoreProducts::Attach(FPanelLeftMenu);
    FPages.LeftMenuStoreProducts->hide();
    FPages.TitleBarStoreProducts =
        TFrameTitleBarStoreProducts::Attach(FTitleBar->PagesTitleArea(), owner);
    FPages.TitleBarStoreProducts->hide();
    FPages.ContentStoreProducts = TFrameContentStoreProducts::Attach(FPanelContentArea, owner);
    FPages.ContentStoreProducts->hide();
    // While any part of the page waits for the server, the whole page is busy.
    connect(FPages.ContentStoreProducts, &TFrameContentStoreProducts::DataUpdatingChanged, this,
            [this](bool AValue) {
                FPages.LeftMenuStoreProducts->SetDataUpdating(AValue);
                FPages.TitleBarStoreProducts->SetDataUpdating(AValue);
            });
    // The left menu asks this before it leaves the content; only a page on top can refuse, through
    // its unsaved input.
    FPages.LeftMenuStoreProducts->OnCanLeaveContent = [this] {
        return !StoreProductsOnTop() || FPages.ContentStoreProducts->CanRemoveFrame();
    };
}

// Opens the page, or only refreshes it when it is already on top: then nothing is cleared or
// pushed, and the editors keep their contents until the refresh. The group, product and keyword
// travel on in the refresh message.
void TFrmMain::ShowStoreProducts(const TStoreProductGroupParams &AParams)
{
    if (IsTerminating() || CurrentUser()->CurrentStore() == nullptr)
        return;
    MakeStoreProductsPage();
    if (!IsTopPage(FPages.ContentStoreProducts)) {
        FPages.ContentStoreProducts->ClearContents();
        PushPage(FPages.LeftMenuStoreProducts, FPages.TitleBarStoreProducts,
                 FPages.ContentStoreProducts);
    }
    UmRefreshStoreProductGroups refresh;
    refresh.GroupId = AParams.GroupId;
    refresh.SelectedProductId = AParams.SelectedProductId;
    refresh.Keyword = AParams.Keyword;
    // Its handler checks again that the page is on top, so nothing is loaded if the push did not
    // bring it there.
    WindowMessages::Send(refresh);
}

void TFrmMain::ShowOrderAgencyProducts()
{
    if (IsTerminating() || CurrentUser()->CurrentStore() == nullptr)
        return;
    // Made on first use; the content frame is again the last of the three and the mark that all
    // exist.
    if (FPages.ContentOrderAgencyStoreProducts == nullptr) {
        const auto owner = static_cast<std::uintptr_t>(winId());
        FPages.LeftMenuOrderAgencyProducts =
            TFrameLeftMenuOrderAgencyProducts::Attach(FPanelLeftMenu);
        FPages.LeftMenuOrderAgencyProducts->hide();
        FPages.TitleBarOrderAgencyProducts =
            TFrameTitleBarOrderAgencyProducts::Attach(FTitleBar->PagesTitleArea());
        FPages.TitleBarOrderAgencyProducts->hide();
        FPages.ContentOrderAgencyStoreProducts =
            TFrameContentOrderAgencyStoreProducts::Attach(FPanelContentArea, owner);
        FPages.ContentOrderAgencyStoreProducts->hide();
    }
    PushPage(FPages.LeftMenuOrderAgencyProducts, FPages.TitleBarOrderAgencyProducts,
             FPages.ContentOrderAgencyStoreProducts);
    // Each opening starts on group 0, chosen through the same message the handler above takes, so
    // menu and content are set in one place.
    UmSelectOrderAgencyProductGroup select;
    select.Index = 0;
    WindowMessages::Send(select);
}

// Does nothing unless the import page is on top and a store is chosen, so a late message cannot
// load products into a hidden page.
void TFrmMain::SelectOrderAgencyProductGroup(int AGroup)
{
    TStore *store = CurrentUser()->CurrentStore();
    if (IsTerminating() || store == nullptr || FPages.ContentOrderAgencyStoreProducts == nullptr
        || !IsTopPage(FPages.ContentOrderAgencyStoreProducts))
        return;
    const TOrderAgencyStore *mapping =
        store->OrderAgencyStores().GetOrderAgencyStoreByOrderAgencyId(kImportPlatform);
    // A store without a mapping to the platform has no id to ask with; neither the menu's choice
    // nor the content changes.
    if (mapping == nullptr)
        return;
    // The index becomes a yes or no: 0 gives true, and 1 or any other value gives false. Menu and
    // content must get the same answer, or the marked group would differ from the products shown.
    FPages.LeftMenuOrderAgencyProducts->SelectGroup(AGroup == 0);
    FPages.ContentOrderAgencyStoreProducts->RefreshContents(
        kImportPlatform, mapping->GetOrderAgencyStoreId(), AGroup == 0, mapping->GetStoreId());
}
