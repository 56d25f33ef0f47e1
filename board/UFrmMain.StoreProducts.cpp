// The main window's part of the store products page and the platform menu import: the frames
// it stacks, and the messages by which the left menu, the title bar and the content area reach
// one another while the page is on top.

#include "UFrmMain.h"

#include "UFendixPanels.h"
#include "UFrameOrderAgencyStoreProducts.h"
#include "UFrameStoreProducts.h"
#include "UOrderAgencyStores.h"
#include "UStores.h"
#include "UUsers.h"

namespace {

const QString kImportPlatform = QStringLiteral("imtsoft");

} // namespace

void TFrmMain::RegisterStoreProductMessages()
{
    FReceiver.On<UmShowStoreProducts>(
        [this](UmShowStoreProducts &AMsg) { ShowStoreProducts(AMsg); });
    FReceiver.On<UmRefreshStoreProductGroups>([this](UmRefreshStoreProductGroups &AMsg) {
        if (StoreProductsOnTop())
            FFrameLeftMenuStoreProducts->RefreshStoreProductGroups(
                AMsg.GroupId, AMsg.SelectedProductId, AMsg.Keyword);
    });
    FReceiver.On<UmRefreshStoreProductsLeftMenu>(
        [this](UmRefreshStoreProductsLeftMenu &AMsg) -> TLResult {
            if (!StoreProductsOnTop())
                return 1;
            // The editors keep unsaved input unless the user lets it go.
            if (!FFrameContentStoreProducts->CanRemoveFrame())
                return 0;
            FFrameLeftMenuStoreProducts->RefreshContents(AMsg.GroupId, AMsg.SelectedProductId, -1,
                                                         true, AMsg.Keyword);
            return 1;
        });
    FReceiver.On<UmRefreshStoreProducts>([this](UmRefreshStoreProducts &AMsg) {
        if (!StoreProductsOnTop())
            return;
        FFrameTitleBarStoreProducts->RefreshContents(AMsg.Keyword);
        FFrameContentStoreProducts->RefreshContents(
            AMsg.GroupId, FFrameLeftMenuStoreProducts->GetStoreProductGroup(AMsg.GroupId),
            AMsg.Keyword, AMsg.SelectedProductId);
    });
    FReceiver.On<UmShowOrderAgencyProducts>(
        [this](UmShowOrderAgencyProducts &) { ShowOrderAgencyProducts(); });
    FReceiver.On<UmSelectOrderAgencyProductGroup>([this](UmSelectOrderAgencyProductGroup &AMsg) {
        SelectOrderAgencyProductGroup(AMsg.Index);
    });
}

bool TFrmMain::StoreProductsOnTop() const
{
    return !FTerminating && CurrentUser()->CurrentStore() != nullptr
           && FFrameContentStoreProducts != nullptr && IsTopPage(FFrameContentStoreProducts);
}

void TFrmMain::MakeStoreProductsPage()
{
    if (FFrameContentStoreProducts != nullptr)
        return;
    const auto owner = static_cast<std::uintptr_t>(winId());
    FFrameLeftMenuStoreProducts = TFrameLeftMenuStoreProducts::Attach(FPanelLeftMenu);
    FFrameLeftMenuStoreProducts->hide();
    FFrameTitleBarStoreProducts = TFrameTitleBarStoreProducts::Attach(FPanelTitleBarArea, owner);
    FFrameTitleBarStoreProducts->hide();
    FFrameContentStoreProducts = TFrameContentStoreProducts::Attach(FPanelContentArea, owner);
    FFrameContentStoreProducts->hide();
    // While any part of the page waits for the server, the whole page is busy.
    connect(FFrameContentStoreProducts, &TFrameContentStoreProducts::DataUpdatingChanged, this,
            [this](bool AValue) {
                FFrameLeftMenuStoreProducts->SetDataUpdating(AValue);
                FFrameTitleBarStoreProducts->SetDataUpdating(AValue);
            });
    FFrameLeftMenuStoreProducts->OnCanLeaveContent = [this] {
        return !StoreProductsOnTop() || FFrameContentStoreProducts->CanRemoveFrame();
    };
}

void TFrmMain::ShowStoreProducts(const TStoreProductGroupParams &AParams)
{
    if (FTerminating || CurrentUser()->CurrentStore() == nullptr)
        return;
    MakeStoreProductsPage();
    if (!IsTopPage(FFrameContentStoreProducts)) {
        FFrameContentStoreProducts->ClearContents();
        PushPage(FFrameLeftMenuStoreProducts, FFrameTitleBarStoreProducts,
                 FFrameContentStoreProducts);
    }
    UmRefreshStoreProductGroups refresh;
    refresh.GroupId = AParams.GroupId;
    refresh.SelectedProductId = AParams.SelectedProductId;
    refresh.Keyword = AParams.Keyword;
    WindowMessages::Send(refresh);
}

void TFrmMain::ShowOrderAgencyProducts()
{
    if (FTerminating || CurrentUser()->CurrentStore() == nullptr)
        return;
    if (FFrameContentOrderAgencyStoreProducts == nullptr) {
        const auto owner = static_cast<std::uintptr_t>(winId());
        FFrameLeftMenuOrderAgencyProducts =
            TFrameLeftMenuOrderAgencyProducts::Attach(FPanelLeftMenu);
        FFrameLeftMenuOrderAgencyProducts->hide();
        FFrameTitleBarOrderAgencyProducts =
            TFrameTitleBarOrderAgencyProducts::Attach(FPanelTitleBarArea);
        FFrameTitleBarOrderAgencyProducts->hide();
        FFrameContentOrderAgencyStoreProducts =
            TFrameContentOrderAgencyStoreProducts::Attach(FPanelContentArea, owner);
        FFrameContentOrderAgencyStoreProducts->hide();
    }
    PushPage(FFrameLeftMenuOrderAgencyProducts, FFrameTitleBarOrderAgencyProducts,
             FFrameContentOrderAgencyStoreProducts);
    UmSelectOrderAgencyProductGroup select;
    select.Index = 0;
    WindowMessages::Send(select);
}

void TFrmMain::SelectOrderAgencyProductGroup(int AGroup)
{
    TStore *store = CurrentUser()->CurrentStore();
    if (FTerminating || store == nullptr || FFrameContentOrderAgencyStoreProducts == nullptr
        || !IsTopPage(FFrameContentOrderAgencyStoreProducts))
        return;
    const TOrderAgencyStore *mapping =
        store->OrderAgencyStores().GetOrderAgencyStoreByOrderAgencyId(kImportPlatform);
    if (mapping == nullptr)
        return;
    FFrameLeftMenuOrderAgencyProducts->SelectGroup(AGroup == 0);
    FFrameContentOrderAgencyStoreProducts->RefreshContents(
        kImportPlatform, mapping->GetOrderAgencyStoreId(), AGroup == 0, mapping->GetStoreId());
}
