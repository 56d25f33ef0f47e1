#pragma once

// The product editor: the right-hand panel of the store products page in which one menu item is
// created, changed or deleted (name, price, category, group and options). It works on an owned
// working copy; nothing reaches the server before the user saves, and ConfirmDiscard asks before
// unsaved changes are dropped. Every server call runs off the GUI thread through the model's
// asynchronous operations; meanwhile the editor is busy (DataUpdating), its actions are disabled
// and a second press sends nothing. Made once by the page's content area with
// TFendixFormBase::CreateForm<TFrameEditStoreProduct>(parent) and hidden until RefreshProduct has
// its data. GUI thread only.

#include "UStoreRecordEditors.h"

#include <memory>

class TFendixDropDownItemBox;
class TFendixPanel;
class TFrameAddStoreProductOptions;
class TFrameModifyStoreProductOptions;
class TStoreProduct;
class TStoreProductGroupList;
class TStoreProductList;

class TFrameEditStoreProduct final : public TStoreRecordEditor
{
    Q_OBJECT
public:
    explicit TFrameEditStoreProduct(QWidget *AParent = nullptr);
    ~TFrameEditStoreProduct() override;

    // Reads the store's groups and (AProductId not 0) the product, then fills the form and shows
    // the editor. AGroupId is the group the page shows (0: all products).
    void RefreshProduct(int AProductId, int AGroupId);
    // True when the editor may be left: no unsaved changes, or the user confirmed dropping them
    // (the editor is then hidden). False keeps the editor and its changes as they are.
    [[nodiscard]] bool ConfirmDiscard();

    // Redraws the options area after its option selection changed.
    void RefreshProductOptions();

    [[nodiscard]] int ProductId() const { return FProductId; }
    [[nodiscard]] int GroupId() const { return FGroupId; }
    [[nodiscard]] const TStoreProduct &Product() const { return *FProduct; }
    [[nodiscard]] bool HasChanges() const override;
    [[nodiscard]] bool CanSave() const override;

    [[nodiscard]] TFendixDropDownItemBox *GroupBox() const { return dropGroup; }
    [[nodiscard]] TFendixDropDownItemBox *CategoryBox() const { return dropCategory; }
    [[nodiscard]] TFrameAddStoreProductOptions *AddOptionsFrame() const
    {
        return FFrameAddStoreProductOptions;
    }
    [[nodiscard]] TFrameModifyStoreProductOptions *ModifyOptionsFrame() const
    {
        return FFrameModifyStoreProductOptions;
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void NameChanged();
    void PriceChanged();
    [[nodiscard]] int CategoryIdOf(const QString &ACaption) const;
    void FillForm();
    void FillCategories();
    void ShowOptions();
    void BusyChanged(bool AValue) override;
    void UpdateActions() override;
    void Save() override;
    void Delete() override;
    void ClearRecord() override;
    void LayOut() override;

    std::unique_ptr<TStoreProduct> FProduct;
    std::unique_ptr<TStoreProductGroupList> FGroups;
    std::unique_ptr<TStoreProductList> FAllProducts;
    int FProductId = 0;
    int FGroupId = 0;

    // Controls (the design's names) besides the shared ones.
    TFendixDropDownItemBox *dropGroup;
    TFendixDropDownItemBox *dropCategory;
    TFendixPanel *panelOptions;
    TFrameAddStoreProductOptions *FFrameAddStoreProductOptions;
    TFrameModifyStoreProductOptions *FFrameModifyStoreProductOptions;
};
