#pragma once

// The product editor: the right-hand panel of the store products page in which one menu item is
// created, changed or deleted (name, price, category, group and options). It works on an owned
// working copy; nothing reaches the server before the user saves, and ConfirmDiscard asks before
// unsaved changes are dropped. Every server call runs off the GUI thread through the model's
// asynchronous operations; meanwhile the editor is busy (DataUpdating), its actions are disabled
// and a second press sends nothing. Made once by the page's content area with
// TFendixFormBase::CreateForm<TFrameEditStoreProduct>(parent) and hidden until RefreshProduct has
// its data. GUI thread only.

#include "UFendixFormBases.h"
#include "UStoreProductEditorParts.h"
#include "UTypes.Windows.h"

#include <memory>

class TFendixButton;
class TFendixDropDownItemBox;
class TFendixEdit;
class TFendixLabel;
class TFendixPanel;
class TFrameAddStoreProductOptions;
class TFrameModifyStoreProductOptions;
class TStoreProduct;
class TStoreProductGroupList;
class TStoreProductList;

class TFrameEditStoreProduct final : public TFendixFormBase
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
    // Busy while a server call of the editor runs; a change is announced (DataUpdatingChanged).
    void SetDataUpdating(bool AValue);
    [[nodiscard]] bool DataUpdating() const { return FDataUpdating; }

    // Redraws the options area after its option selection changed.
    void RefreshProductOptions();

    [[nodiscard]] TEditType EditType() const { return FEditType; }
    [[nodiscard]] int ProductId() const { return FProductId; }
    [[nodiscard]] int GroupId() const { return FGroupId; }
    [[nodiscard]] const TStoreProduct &Product() const { return *FProduct; }
    // The working copy has unsaved changes.
    [[nodiscard]] bool HasChanges() const;
    // The save action may run now.
    [[nodiscard]] bool CanSave() const;

    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixEdit *NameEdit() const { return edtName; }
    [[nodiscard]] TFendixEdit *PriceEdit() const { return edtPrice; }
    [[nodiscard]] TFendixDropDownItemBox *GroupBox() const { return dropGroup; }
    [[nodiscard]] TFendixDropDownItemBox *CategoryBox() const { return dropCategory; }
    [[nodiscard]] TFendixButton *DeleteButton() const { return btnDeleteProduct; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFrameAddStoreProductOptions *AddOptionsFrame() const
    {
        return FFrameAddStoreProductOptions;
    }
    [[nodiscard]] TFrameModifyStoreProductOptions *ModifyOptionsFrame() const
    {
        return FFrameModifyStoreProductOptions;
    }

signals:
    void DataUpdatingChanged(bool AValue);

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void NameChanged();
    void PriceChanged();
    [[nodiscard]] int CategoryIdOf(const QString &ACaption) const;
    void FillForm();
    void FillCategories();
    void ShowOptions();
    void UpdateActions();
    void Save();
    void Delete();
    void ClearProduct();
    void LayOut();

    std::unique_ptr<TStoreProduct> FProduct;
    std::unique_ptr<TStoreProductGroupList> FGroups;
    std::unique_ptr<TStoreProductList> FAllProducts;
    int FProductId = 0;
    int FGroupId = 0;
    TEditType FEditType = TEditType::edtCreate;
    bool FDataUpdating = false;
    // A save or a delete waits for the server: the editor may not be left meanwhile.
    bool FSaving = false;
    bool FFilling = false;
    // Which opening the answers belong to: a newer RefreshProduct drops the older one's.
    quint64 FReadSerial = 0;

    StoreProductEditorParts::TEditorColumn FColumn;
    TFendixLabel *lblTitle;
    TFendixEdit *edtName;
    TFendixEdit *edtPrice;
    TFendixDropDownItemBox *dropGroup;
    TFendixDropDownItemBox *dropCategory;
    TFendixPanel *panelOptions;
    TFrameAddStoreProductOptions *FFrameAddStoreProductOptions;
    TFrameModifyStoreProductOptions *FFrameModifyStoreProductOptions;
    TFendixButton *btnDeleteProduct;
    TFendixButton *btnConfirm;
};
