// The main window's store administration: the store-management page with its tabs.

#include "UFrmMain.h"

#include "UFrameLeftMenu.h"
#include "UFrameManageStores.h"
#include "UUsers.h"

void TFrmMain::RegisterStoreMessages()
{
    FReceiver.On<UmShowManageStores>(
        [this](UmShowManageStores &AMsg) { return ShowManageStores(AMsg.MainContentIdentifier); });
}

TLResult TFrmMain::ShowManageStores(int ATabIndex)
{
    if (IsTerminating())
        return 1;
    // Made once, on the first opening; it lives with the window.
    if (FPages.ManageStores == nullptr)
        FPages.ManageStores =
            TFrameManageStores::Attach(FPanelContentArea, static_cast<std::uintptr_t>(winId()));
    // The page on top is asked first, unless it is this page itself; refused, nothing shows.
    if (ShowMainPage(FPages.ManageStores, false) == 0)
        return 1;
    FFrameLeftMenu->SelectMenu(TLeftMenuType::lmtNone);
    FPages.ManageStores->RefreshStore(CurrentUser()->CurrentStore(), ATabIndex);
    return 1;
}
