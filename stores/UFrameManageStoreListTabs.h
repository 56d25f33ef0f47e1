#pragma once

// The store-management page's last three tabs (ingredient origins, order memos, rider
// messages), whose pages live in their own library: each tab holds its page filling it, hands
// it the store when the tab is shown, passes its failed read on, and asks it before the page
// leaves. GUI thread only.

#include "UFrameManageStoreSubPages.h"

class TFrameStoreListPage;

class TFrameManageStoreListTab final : public TFrameManageStoreSubPage
{
    Q_OBJECT
public:
    TFrameManageStoreListTab(ManageStores::TStoreTab ATab, QWidget *AParent);

    void RefreshStore(TStore *AStore) override;
    [[nodiscard]] bool CanRemoveFrame() override;

    [[nodiscard]] TFrameStoreListPage *Page() const { return FPage; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFrameStoreListPage *FPage;
};
