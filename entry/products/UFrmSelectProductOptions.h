#pragma once

// What the two option popups share: the product editor's selection popup (the store's options
// against a product) and the order sheet's chooser (a product's options against an order line).
// Both list options as rows with the name, the price and a check box; a tick goes to a working
// copy, and "선택 완료" (enabled only when the working copy differs from the original) hands it
// over. Row frames exist only for the rows that fit the box, plus the one its lower edge cuts,
// and are reused in turn while the list scrolls (wheel, scroll bar, or a drag that glides on).
// What a tick changes, when the selection counts as changed and what confirming writes belong
// to each popup. GUI thread only.

#include "UFendixFormBases.h"
#include "UFrameProductOptionRow.h"

#include <QList>

#include <functional>

class TFendixButton;
class TFendixCheckBox;
class TFendixLabel;
class TFendixPanel;
class TFendixPooledRows;
class TFendixScrollBar;
class TStoreProductOption;

// One row: an option with its tick ahead of the name. A click on the row or its labels turns
// the tick over, the check box sets it; either way the popup's rule (ApplyCheck) runs before the
// row shows it.
class TFrameSelectProductOptionItem : public TFrameProductOptionRow
{
    Q_OBJECT
public:
    explicit TFrameSelectProductOptionItem(QWidget *AParent = nullptr);

    [[nodiscard]] bool GetChecked() const;
    // Ticks or unticks the row as a click does; nothing without an option.
    void SetChecked(bool AValue);
    [[nodiscard]] const TStoreProductOption *Option() const { return FOption; }
    [[nodiscard]] TFendixCheckBox *CheckBox() const { return chkSelected; }

signals:
    // The row's tick changed by a click (the working copy has changed with it).
    void OptionSelectionChanged();

protected:
    // Shows AOption (not owned; nullptr: none) with its name, price and tick.
    void ShowOption(const TStoreProductOption *AOption, bool AChecked);
    // Puts the tick AChecked of Option() into the working copy.
    virtual void ApplyCheck(bool AChecked) = 0;

private:
    void ShowChecked(bool AChecked);

    const TStoreProductOption *FOption = nullptr;
    bool FShowing = false;
    TFendixCheckBox *chkSelected;
};

// The popup: the title "옵션 선택", the list box with its scroll bar, "취소" and "선택 완료".
class TFrmSelectProductOptions : public TFendixPopupForm
{
    Q_OBJECT
public:
    ~TFrmSelectProductOptions() override;

    // The row frames made (those that fit the box and one more; reused while scrolling).
    [[nodiscard]] int MadeRowCount() const;
    [[nodiscard]] int ScrollPosition() const;
    [[nodiscard]] int ScrollRange() const;
    void ScrollTo(int APosition);
    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }
    [[nodiscard]] TFendixPanel *ListBox() const { return sbOptions; }

protected:
    // Makes a new row frame of the popup's own kind on ABox.
    using TRowMaker = TFrameSelectProductOptionItem *(*)(QWidget *ABox);
    // The options listed, counted whenever the rows are arranged.
    using TOptionCounter = std::function<int()>;
    // AGlideMs: the step of the glide after a drag; AOptionCount: how many options are
    // listed, each shown by rows AMakeRow makes.
    TFrmSelectProductOptions(const TCreateArgs &AArgs, int AGlideMs, TOptionCounter AOptionCount,
                             TRowMaker AMakeRow);

    // Fills ARow with option AIndex against the working copy.
    virtual void LoadRow(TFrameSelectProductOptionItem *ARow, int AIndex) = 0;
    // Does the working copy's selection differ from the original's?
    [[nodiscard]] virtual bool SelectionChanged() const = 0;
    // Hands the working copy's selection to the original (only when it changed).
    virtual void TakeSelection() = 0;

    // Enables "선택 완료" when the selection changed.
    void UpdateConfirm();
    // The rows shown now, top to bottom, as the row type the popup makes.
    template <class TRow> [[nodiscard]] QList<TRow *> RowsShown() const
    {
        QList<TRow *> shown;
        for (QWidget *row : ShownRowWidgets())
            shown.append(static_cast<TRow *>(row));
        return shown;
    }

    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    [[nodiscard]] QList<QWidget *> ShownRowWidgets() const;
    void Confirm();
    void LayOut();

    TOptionCounter FOptionCount;
    TRowMaker FMakeRow;
    TFendixPooledRows *FRows;
    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixPanel *sbOptions;
    TFendixScrollBar *sbVert;
    TFendixButton *btnCancel;
    TFendixButton *btnConfirm;
};
