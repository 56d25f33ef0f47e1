#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"
#include "UFendixScrollBoxes.h"

#include <QStringList>

#include <functional>
#include <vector>

class TDropDownPanel;

// The row surface of a suggestion list: paints the filtered rows, offset by the list's scroll
// position, and hands the mouse to its list.
class TDropDownControl final : public TFendixControl
{
    Q_OBJECT
public:
    explicit TDropDownControl(TDropDownPanel *AOwnerPanel);

protected:
    void DrawControl(QPainter &APainter) override;
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;
    void MouseUp(QMouseEvent *AEvent) override {}
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    TDropDownPanel *FOwnerPanel;
};

// The list of suggestions that drops under an edit box whose button behaviour is the drop-down
// one: the edit's choices as plain strings, those containing the typed text (case-sensitive)
// shown one row each, the row under the mouse or the arrow keys highlighted, the chosen string
// reported back to the edit. It is parented to the edit's form while open and never takes the
// focus or the activation. Rows are RowHeight design pixels high at the owner's scale.
// GUI thread only.
class TDropDownPanel final : public TFendixAnimationControl
{
    Q_OBJECT
public:
    struct TFilteredItem
    {
        int Index = -1; // position in Items
        QString Text;
    };
    // AOwnerControl: the edit whose scale and repaint the list uses.
    explicit TDropDownPanel(TFendixControl *AOwnerControl);

    void UpdateItems(const QString &AText);
    void FilterItems(const QString &AText);
    void SelectFilteredItem(int AFilteredIndex);

    [[nodiscard]] const QStringList &Items() const { return FItems; }
    void SetItems(const QStringList &V);
    [[nodiscard]] const std::vector<TFilteredItem> &FilteredItems() const { return FFilteredItems; }
    [[nodiscard]] int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int V);
    [[nodiscard]] QString SelectedString() const;
    void SetSelectedString(const QString &V);
    [[nodiscard]] int HoveredIndex() const { return FHoveredIndex; }
    void SetHoveredIndex(int V);
    [[nodiscard]] bool IsOpened() const { return isVisible() && height() > 0; }

    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    [[nodiscard]] TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment V);
    [[nodiscard]] int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int V);
    [[nodiscard]] int LeftPadding() const { return FLeftPadding; }
    void SetLeftPadding(int V);
    [[nodiscard]] int RowHeight() const { return FRowHeight; }
    void SetRowHeight(int V);
    // The scaled row height.
    [[nodiscard]] int RowPx() const;

    [[nodiscard]] TFendixScrollBar *DropDownScrollBar() const { return FScrollBar; }
    [[nodiscard]] TDropDownControl *DropDownBox() const { return FSurface; }
    [[nodiscard]] TFendixControl *OwnerControl() const { return FOwnerControl; }
    // The row at a point of the list surface, scroll position included.
    [[nodiscard]] int RowAt(int AY) const;
    // The scroll position while the scroll bar is shown, else 0.
    [[nodiscard]] int ScrollOffset() const;

    TOnDropDownSelected OnDropDownSelected;

protected:
    void DrawControl(QPainter &APainter) override;
    bool event(QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    friend class TDropDownControl;
    void LayoutChildren();
    void ScrollBy(int ADelta);
    void ScrollAction(int AAction);

    TAlignment FAlignment = TAlignment::taLeftJustify;
    TVerticalAlignment FVerticalAlignment = TVerticalAlignment::tlCenter;
    QPointer<TFendixControl> FOwnerControl;
    TDropDownControl *FSurface;
    TFendixScrollBar *FScrollBar;
    int FRowHeight = 40;
    int FDropDownCount = 8;
    int FLeftPadding = 0;
    QStringList FItems;
    std::vector<TFilteredItem> FFilteredItems;
    int FHoveredIndex = -1;
    int FSelectedIndex = -1;
    int FSurfaceHeight = 0;
};
