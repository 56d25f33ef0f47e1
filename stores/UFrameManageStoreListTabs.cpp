/*
 * Lets one class serve several tabs: the tab value given to the constructor picks the concrete
 * list page, and from then on calls go through the common TFrameStoreListPage interface.
 */
#include "UFrameManageStoreListTabs.h"

#include "UFrameManageStoreIngredientOrigins.h"
#include "UFrameManageStoreOrderMemos.h"
#include "UFrameManageStorePredefinedRiderMessages.h"

namespace {

TFrameStoreListPage *MakeStoreListPage(ManageStores::TStoreTab ATab, QWidget *AParent)
{
    switch (ATab) {
    case ManageStores::TStoreTab::stIngredientOrigins:
        return new TFrameManageStoreIngredientOrigins(AParent);
    case ManageStores::TStoreTab::stOrderMemos:
        return new TFrameManageStoreOrderMemos(AParent);
    // The sub-page factory passes just three tabs here, so this branch stands for the rider
    // messages.
    default:
        return new TFrameManageStorePredefinedRiderMessages(AParent);
    }
}

} // namespace

TFrameManageStoreListTab::TFrameManageStoreListTab(ManageStores::TStoreTab ATab, QWidget *AParent)
    : TFrameManageStoreSubPage(AParent), FPage(MakeStoreListPage(ATab, this))
{
    // The name derives from the page's own, so the tabs stay distinguishable although they share a
    // class.
    setObjectName(FPage->objectName() + QStringLiteral("Tab"));
    // Made while the tab is built: the tab's creation scales it with the tab, once.
    FPage->InitializeForm();
    connect(FPage, &TFrameStoreListPage::ReadFailed, this, &TFrameManageStoreSubPage::ReadFailed);
}

void TFrameManageStoreListTab::RefreshStore(TStore *AStore)
{
    FPage->RefreshStore(AStore);
}

bool TFrameManageStoreListTab::CanRemoveFrame()
{
    // The page knows whether it holds unsaved work, so the decision is left to it.
    return FPage->CanRemoveFrame();
}

void TFrameManageStoreListTab::resizeEvent(QResizeEvent *AEvent)
{
    TFrameManageStoreSubPage::resizeEvent(AEvent);
    FPage->setGeometry(rect());
}
