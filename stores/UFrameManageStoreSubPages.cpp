/*
 * Builds the sub-page for a given tab behind one common base class, so the management page can
 * refresh, show and question them alike. The products page is itself a sub-page, while the store,
 * integrations and list pages are wrapped in one that sizes them and forwards their signals.
 */
#include "UFrameManageStoreSubPages.h"

#include "UFrameManageStoreIntegrationsTab.h"
#include "UFrameManageStoreListTabs.h"
#include "UFrameManageStoreProducts.h"
#include "UFrameShowStore.h"

namespace {

using ManageStores::TStoreTab;

// The store tab: the store page filling the sub-page.
class TFrameManageStoreShowStore final : public TFrameManageStoreSubPage
{
public:
    explicit TFrameManageStoreShowStore(QWidget *AParent)
        : TFrameManageStoreSubPage(AParent), FPage(TFrameShowStore::Attach(this))
    {
        setObjectName(QStringLiteral("FrameManageStoreShowStore"));
        // Made now, it is scaled once, with this sub-page.
        FPage->InitializeForm();
        // Signal to signal: the wrapper adds nothing, and the management page decides whether the
        // switch may start.
        connect(FPage, &TFrameShowStore::StoreSwitchAsked, this,
                &TFrameManageStoreSubPage::StoreSwitchAsked);
    }
    void RefreshStore(TStore *AStore) override { FPage->RefreshStore(AStore); }

protected:
    void resizeEvent(QResizeEvent *AEvent) override
    {
        TFrameManageStoreSubPage::resizeEvent(AEvent);
        FPage->setGeometry(rect());
    }

private:
    TFrameShowStore *FPage;
};

} // namespace

TFrameManageStoreSubPage::TFrameManageStoreSubPage(QWidget *AParent) : TFendixContentFrame(AParent)
{
}

TFrameManageStoreSubPage *MakeManageStoreSubPage(TStoreTab ATab, QWidget *AParent)
{
    // Without a default branch, a compiler that checks enum switches can point out a newly added
    // tab that has no case.
    switch (ATab) {
    case TStoreTab::stProducts:
        return new TFrameManageStoreProducts(AParent);
    case TStoreTab::stStore:
        return new TFrameManageStoreShowStore(AParent);
    case TStoreTab::stIntegrations:
        return new TFrameManageStoreIntegrationsTab(AParent);
    case TStoreTab::stIngredientOrigins:
    case TStoreTab::stOrderMemos:
    case TStoreTab::stRiderMessages:
        // The tab value is passed on because the shared class needs it to pick its page.
        return new TFrameManageStoreListTab(ATab, AParent);
    }
    return nullptr; // every tab has its case above
}
