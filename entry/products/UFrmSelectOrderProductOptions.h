#pragma once

// The option chooser: a modal popup listing the options the store attached to a product, each a
// row with its name, price and a check box. Ticking adds the option to a working copy of the
// order line, unticking removes it; confirm (enabled only when the options differ from the
// line's) copies the working line into the line. Row frames exist only for the rows that fit the
// box and are reused in turn as the list scrolls (wheel, scroll bar, or a drag that glides on).
// One chooser at a time; made, run and freed by each Execute. GUI thread only.

#include "UFendixFormBases.h"

#include <QList>

#include <memory>

class TFendixButton;
class TFendixCheckBox;
class TFendixLabel;
class TFendixPanel;
class TFendixPooledRows;
class TFendixScrollBar;
class TOrderProduct;
class TStoreProductOption;
class TStoreProductOptionMappingList;

// One row: an option of the product, ticked when the working line has it.
class TFrameSelectOrderProductOptionItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameSelectOrderProductOptionItem(QWidget *AParent);

    // Shows AOption (not owned) against the working line AProduct (not owned).
    void RefreshOption(TOrderProduct *AProduct, const TStoreProductOption *AOption);
    // Ticks or unticks the row as a click does.
    void Toggle();
    [[nodiscard]] const TStoreProductOption *Option() const { return FOption; }
    [[nodiscard]] bool Checked() const;
    [[nodiscard]] TFendixLabel *NameLabel() const { return lblName; }
    [[nodiscard]] TFendixLabel *PriceLabel() const { return lblPrice; }
    [[nodiscard]] TFendixCheckBox *CheckBox() const { return chkSelected; }

signals:
    void Toggled();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowChecked(bool AChecked);
    void LayOut();

    TOrderProduct *FProduct = nullptr;
    const TStoreProductOption *FOption = nullptr;
    bool FShowing = false;
    TFendixPanel *panelMain;
    TFendixLabel *lblName;
    TFendixLabel *lblPrice;
    TFendixCheckBox *chkSelected;
};

class TFrmSelectOrderProductOptions final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmSelectOrderProductOptions(const TCreateArgs &AArgs,
                                  const TStoreProductOptionMappingList &AOptions,
                                  TOrderProduct *AProduct);
    ~TFrmSelectOrderProductOptions() override;

    // Opens the chooser over the main window for the line AProduct with the product's option
    // mappings; true when confirmed (AProduct then holds the chosen options). Nothing opens
    // while a chooser is open.
    static bool Execute(TFendixFormAnalytic *ACaller,
                        const TStoreProductOptionMappingList &AOptions, TOrderProduct &AProduct);

    // The row frames made (they fit the box; reused while scrolling).
    [[nodiscard]] int MadeRowCount() const;
    // The rows shown now, top to bottom, with the option each shows.
    [[nodiscard]] QList<TFrameSelectOrderProductOptionItem *> ShownRows() const;
    [[nodiscard]] int ScrollPosition() const;
    [[nodiscard]] int ScrollRange() const;
    void ScrollTo(int APosition);
    [[nodiscard]] const TOrderProduct &WorkingLine() const { return *FProduct; }
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }
    [[nodiscard]] TFendixPanel *ListBox() const { return sbOptions; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void RowToggled();
    void Confirm();
    void UpdateActions();
    void LayOut();

    std::unique_ptr<TOrderProduct> FProduct;
    TOrderProduct *FOrgProduct;
    const TStoreProductOptionMappingList &FOptions;
    TFendixPooledRows *FRows;
    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixPanel *sbOptions;
    TFendixScrollBar *sbVert;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
};
