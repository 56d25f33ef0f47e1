/*
 * Wraps the integrations page as a store-management sub-page, building and initializing it in the
 * constructor and forwarding its failure signal as the tab's own.
 */
#include "UFrameManageStoreIntegrationsTab.h"

#include "UFrameManageStoreIntegrations.h"

TFrameManageStoreIntegrationsTab::TFrameManageStoreIntegrationsTab(QWidget *AParent)
    : TFrameManageStoreSubPage(AParent), FPage(new TFrameManageStoreIntegrations(this))
{
    setObjectName(QStringLiteral("FrameManageStoreIntegrationsTab"));
    FPage->InitializeForm();
    connect(FPage, &TFrameManageStoreIntegrations::ReadFailed, this,
            &TFrameManageStoreSubPage::ReadFailed);
}

void TFrameManageStoreIntegrationsTab::RefreshStore(TStore *AStore)
{
    FPage->RefreshStore(AStore);
}

void TFrameManageStoreIntegrationsTab::resizeEvent(QResizeEvent *AEvent)
{
    TFrameManageStoreSubPage::resizeEvent(AEvent);
    // No layout manages the page, so it follows the tab's size only through this call.
    FPage->setGeometry(0, 0, width(), height());
}
