#pragma once

// The integrations tab's sub-page: hosts the integrations page (a library of its own) and
// passes the store, its read failure and the relay and coupling-code refreshes through. GUI
// thread only.

#include "UFrameManageStoreSubPages.h"

class TFrameManageStoreIntegrations;

class TFrameManageStoreIntegrationsTab final : public TFrameManageStoreSubPage
{
    Q_OBJECT
public:
    explicit TFrameManageStoreIntegrationsTab(QWidget *AParent);

    void RefreshStore(TStore *AStore) override;
    [[nodiscard]] TFrameManageStoreIntegrations *Page() const { return FPage; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFrameManageStoreIntegrations *FPage;
};
