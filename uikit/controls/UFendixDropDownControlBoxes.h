#pragma once

#include "UFendixDropDownControls.h"

#include <QList>

// The two drop-down boxes that forms place directly. Both paint their box, open their list as
// the drop-down base does and decide what a clicked row means.

// A single-choice box (sort order, device type, baud rate, reorder reason, store, category):
// the chosen item is the one whose Selected flag is set; without one the box shows its free
// text, or the placeholder when that is empty. A choice closes the list. GUI thread only.
class TFendixDropDownItemBox : public TFendixDropDownControl
{
    Q_OBJECT
public:
    explicit TFendixDropDownItemBox(QWidget *AParent = nullptr);

    // The first chosen item's index, or -1. Writing chooses (SelectDropDownItem).
    [[nodiscard]] int SelectedIndex() const;
    void SetSelectedIndex(int V) { SelectDropDownItem(V); }
    [[nodiscard]] TDropDownCollectionItem *SelectedItem() const;
    void SetSelectedItem(TDropDownCollectionItem *V);
    // The chosen item's text, else the free text.
    [[nodiscard]] QString Text() const override;
    void SetText(const QString &V) override;
    void SelectDropDownItem(int AIndex) override;
    void CloseDropDowns(QWidget *APressed) override;

signals:
    // (chosen index or -1, the item or nullptr)
    void DropDownItemSelected(int AIndex, TDropDownCollectionItem *AItem);
    void TextChanged();

protected:
    void DrawControl(QPainter &APainter) override;
    // The remembered choice follows its item to its new index, or is dropped with it.
    void ItemsRemoved() override;

private:
    QString FText;
};

// A multiple-choice box whose list shows a check box per item (a category filter). Items are
// kept in the order they were chosen; a click on a row toggles it and the list stays open.
// GUI thread only.
class TFendixDropDownSelectBox : public TFendixDropDownControl
{
    Q_OBJECT
public:
    // (box, the text to show, handled: set it to show AText even when empty)
    using TOnCustomizeText = std::function<void(QObject *ASender, QString &AText, bool &AHandled)>;

    explicit TFendixDropDownSelectBox(QWidget *AParent = nullptr);

    void SelectDropDownItem(int AIndex) override;
    void SelectItem(TDropDownCollectionItem *AItem);
    void UnselectItem(TDropDownCollectionItem *AItem);
    void SelectAll();
    void UnselectAll();
    // Ascending indices of the chosen items.
    [[nodiscard]] QList<int> SelectedIndices() const;
    void SetSelectedIndices(const QList<int> &V);
    [[nodiscard]] bool Selected(const TDropDownCollectionItem *AItem) const;
    // The item chosen AIndex-th (0-based, in the order of choosing), nullptr out of range.
    [[nodiscard]] TDropDownCollectionItem *GetSelectedItem(int AIndex) const;
    [[nodiscard]] int SelectedCount() const { return static_cast<int>(FSelectedItems.size()); }
    // The text the box shows.
    [[nodiscard]] QString DisplayText() const;
    void CloseDropDowns(QWidget *APressed) override;
    void ItemsRemoved() override;

    TOnCustomizeText OnCustomizeText;

signals:
    void DropDownItemSelected(int AIndex, TDropDownCollectionItem *AItem);
    void DropDownItemUnselected(int AIndex, TDropDownCollectionItem *AItem);
    // (ascending chosen indices, the index that changed or -1 after a change of many)
    void DropDownItemSelectionChanged(const QList<int> &ASelectedIndices, int ACurrentChangedIndex);

protected:
    void DrawControl(QPainter &APainter) override;

private:
    void RepaintRows();

    QList<TDropDownCollectionItem *> FSelectedItems;
};
