#pragma once

// The option selection popup of the product editor: the store's options, each a row with its
// name, price and a check box, ticked when the product has the option. Ticking links the option
// to a working copy of the product, unticking removes the link; "선택 완료" (enabled only when
// the selection differs from the product's) hands the working copy's links to the product. Row
// frames exist only for the rows that fit the box, plus one, and are reused in turn while the
// list scrolls (wheel, scroll bar, or a drag that glides on). GUI thread only.

#include "UFendixFormBases.h"

#include <QList>

#include <memory>

class TFendixButton;
class TFendixCheckBox;
class TFendixLabel;
class TFendixPanel;
class TFendixPooledRows;
class TFendixScrollBar;
class TStoreProduct;
class TStoreProductOption;
class TStoreProductOptionList;

// One row: an option of the store, ticked when the working product has it.
class TFrameSelectStoreProductOptionItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameSelectStoreProductOptionItem(QWidget *AParent = nullptr);

    // Shows AOption (not owned) against the working product AProduct (not owned).
    void RefreshOption(TStoreProduct *AProduct, const TStoreProductOption *AOption);
    [[nodiscard]] bool GetChecked() const;
    // Ticks or unticks the row as a click does (links or unlinks the option).
    void SetChecked(bool AValue);
    [[nodiscard]] const TStoreProductOption *Option() const { return FOption; }
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblName; }
    [[nodiscard]] TFendixLabel *PriceLabel() const { return lblPrice; }
    [[nodiscard]] TFendixCheckBox *CheckBox() const { return chkSelected; }

signals:
    // The row's check changed (UmOptionSelectionChanged of the popup).
    void OptionSelectionChanged();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowChecked(bool AChecked);

    TStoreProduct *FProduct = nullptr;
    const TStoreProductOption *FOption = nullptr;
    bool FShowing = false;
    TFendixPanel *panelMain;
    TFendixLabel *lblName;
    TFendixLabel *lblPrice;
    TFendixCheckBox *chkSelected;
};

class TFrmSelectStoreProductOptions final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmSelectStoreProductOptions(const TCreateArgs &AArgs, const TStoreProductOptionList &AOptions,
                                  TStoreProduct *AProduct);
    ~TFrmSelectStoreProductOptions() override;

    // Opens the popup over AParentForm for the product AProduct with the store's options; true
    // when confirmed (AProduct then holds the chosen option links).
    static bool Execute(QWidget *AParentForm, TFendixFormAnalytic *ACaller,
                        const TStoreProductOptionList &AOptions, TStoreProduct &AProduct);

    // The row frames made (those that fit the box and one more; reused while scrolling).
    [[nodiscard]] int MadeRowCount() const;
    // The rows shown now, top to bottom.
    [[nodiscard]] QList<TFrameSelectStoreProductOptionItem *> ShownRows() const;
    [[nodiscard]] int ScrollPosition() const;
    [[nodiscard]] int ScrollRange() const;
    void ScrollTo(int APosition);
    [[nodiscard]] const TStoreProduct &WorkingProduct() const { return *FProduct; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }
    [[nodiscard]] TFendixPanel *ListBox() const { return sbOptions; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void OptionSelectionChanged();
    void Confirm();
    void LayOut();

    std::unique_ptr<TStoreProduct> FProduct;
    TStoreProduct *FOrgProduct;
    const TStoreProductOptionList &FOptions;
    TFendixPooledRows *FRows;
    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixPanel *sbOptions;
    TFendixScrollBar *sbVert;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
};
