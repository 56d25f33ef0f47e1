// The main window's store administration: the store-management page with its tabs, and the end
// of a store switch asked on it.

#include "UFrmMain.h"

#include "UFrameLeftMenu.h"
#include "UFrameManageStores.h"
#include "UFrmPopupMessage.h"
#include "ULocaleFormats.h"
#include "ULocales.h"
#include "ULoggers.h"
#include "UStores.h"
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

void TFrmMain::StoreSwitchEnded(bool AEntered)
{
    if (FPages.ManageStores != nullptr)
        FPages.ManageStores->StoreSwitchEnded(AEntered);
}

void TFrmMain::StoreKeptAfterFailedSwitch(int AStoreId)
{
    const TStore *current = CurrentUser()->CurrentStore();
    const QString name = current ? current->GetName() : QString();
    LoggerHandler().Warn(QStringLiteral("MAINWINDOW_STORE_SWITCH_ABANDONED"),
                         QStringLiteral("the switch to the store %1 failed; the store %2 stays")
                             .arg(AStoreId)
                             .arg(current ? current->GetStoreId() : 0));
    TFrmPopupMessage::ShowPopup(
        this, nullptr, LocaleText(QStringLiteral("text.Stores.Commons.TitleStoreSwitchFailed")),
        FormatLocaleTexts(LocaleText(QStringLiteral("text.Stores.Commons.DescStoreSwitchFailed")),
                          {name}),
        TPopupMsgType::pmtInfo);
}
