#pragma once

// The sub-pages of the store-management page, one per tab, made once with the page and kept for
// its life. Each shows the current store's data when its tab becomes active (RefreshStore) and
// says through ReadFailed when its first read failed, upon which the page shows its retry frame
// in its place. GUI thread only.

#include "UFendixFormBases.h"
#include "UManageStoreRules.h"

class TFendixLabel;
class TStore;

class TFrameManageStoreSubPage : public TFendixContentFrame
{
    Q_OBJECT
public:
    explicit TFrameManageStoreSubPage(QWidget *AParent);

    // Shows AStore (the current store; nullptr: none) afresh, reading what the tab needs.
    virtual void RefreshStore(TStore *AStore) = 0;

signals:
    // The data the tab shows could not be read: the page shows its retry frame instead.
    void ReadFailed();
    // The tab changed the store: the main window makes it current again (read afresh).
    void StoreSwitchAsked(int AStoreId);
};

// The sub-page of ATab on AParent.
[[nodiscard]] TFrameManageStoreSubPage *MakeManageStoreSubPage(ManageStores::TStoreTab ATab,
                                                               QWidget *AParent);
