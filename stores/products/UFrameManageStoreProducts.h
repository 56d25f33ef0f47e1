#pragma once

// The menu tab of the store-management page: an invitation to register the first menu item when
// the store has none, else the number of its products and one button per product group (the
// all-products button first, six to a row). Every button opens the store products page on its
// group (UmShowStoreProducts). The tab reads the store's products and then its groups; either
// read failing hands the tab to the page's retry frame (ReadFailed). GUI thread only.

#include "UFrameManageStoreSubPages.h"

#include <memory>
#include <vector>

class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TStoreProductGroupList;
class TStoreProductList;

class TFrameManageStoreProducts final : public TFrameManageStoreSubPage
{
    Q_OBJECT
public:
    explicit TFrameManageStoreProducts(QWidget *AParent);
    ~TFrameManageStoreProducts() override;

    void RefreshStore(TStore *AStore) override;
    void RefreshStoreProduct(TStore *AStore);

    [[nodiscard]] bool EmptyShown() const;
    [[nodiscard]] bool GroupsShown() const;
    [[nodiscard]] bool IsReading() const { return FReading; }
    [[nodiscard]] TFendixLabel *CountLabel() const { return lblCount; }
    // The group buttons: the all-products button first (tag 0), then one per group.
    [[nodiscard]] const std::vector<TFendixButton *> &GroupButtons() const { return FButtonList; }
    [[nodiscard]] TFendixButton *RegisterButton() const { return btnRegister; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ClearEditors();
    void RefreshGroups();
    void GroupClicked(int AGroupId);
    void LayOut();

    int FStoreId = 0;
    bool FReading = false;
    // Which read the answers belong to: a newer refresh drops the older one's.
    quint64 FReadSerial = 0;
    std::unique_ptr<TStoreProductList> FProducts;
    std::unique_ptr<TStoreProductGroupList> FGroups;
    std::vector<TFendixButton *> FButtonList;

    TFendixPanel *panelEmpty;
    TFendixLabel *lblEmpty;
    TFendixButton *btnRegister;
    TFendixPanel *panelGroups;
    TFendixLabel *lblCount;
};
