#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"
#include "UFendixEditLabels.h"
#include "UFendixLabels.h"
#include "UFendixScrollBoxes.h"
#include "UOwnedCollections.h"

#include <QMargins>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDropDownItemCollection;
class TFendixDropDownControl;
class TFendixDropDownItemsPanel;

// One item of a drop-down box: its text, an optional picture of the box's item images, the
// alignments of both, a tag the window keeps with it, and whether the box has it chosen.
// Changing what is shown rebuilds and repaints the list and the box; Selected is only the flag
// that the boxes maintain.
class TDropDownCollectionItem final
{
public:
    explicit TDropDownCollectionItem(TDropDownItemCollection *AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TDropDownItemCollection *Collection() const { return FOwner; }
    [[nodiscard]] int Index() const;
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    [[nodiscard]] TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment V);
    [[nodiscard]] bool Selected() const { return FSelected; }
    void SetSelected(bool V) { FSelected = V; }
    [[nodiscard]] QString Text() const { return FText; }
    void SetText(const QString &V);
    // A tag of the window's (not owned).
    [[nodiscard]] QVariant Data() const { return FData; }
    void SetData(const QVariant &V);
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int V);
    [[nodiscard]] TImageAlignment ImageAlignment() const { return FImageAlignment; }
    void SetImageAlignment(TImageAlignment V);
    [[nodiscard]] QMargins ImageMargins() const { return FImageMargins; }
    void SetImageMargins(const QMargins &V);
    // Copies every field, Selected and Data included.
    void Assign(const TDropDownCollectionItem &ASource);

private:
    friend class TDropDownItemCollection;
    void Changed();

    TDropDownItemCollection *FOwner;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TVerticalAlignment FVerticalAlignment = TVerticalAlignment::tlCenter;
    bool FSelected = false;
    QString FText;
    QVariant FData;
    int FImageIndex = -1;
    TImageAlignment FImageAlignment = TImageAlignment::iaLeft;
    QMargins FImageMargins;
};

// The items of a drop-down box, owned by its list panel. Removing items also drops them from
// the panel's rows at once, so a row never refers to a freed item.
class TDropDownItemCollection final : public TOwnedCollection<TDropDownCollectionItem>
{
public:
    explicit TDropDownItemCollection(TFendixDropDownItemsPanel *AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TFendixDropDownItemsPanel *Owner() const { return FOwner; }
    // Appends an item; the panel rebuilds its rows.
    TDropDownCollectionItem *Add();
    TDropDownCollectionItem *Add(const QString &AText, int AImageIndex = -1,
                                 const QVariant &AData = {});
    // Deletes AItem (searched from the end); nothing when it is not here.
    void Delete(TDropDownCollectionItem *AItem);
    void Clear();
    // Copies the items of ASource.
    void Assign(const TDropDownItemCollection &ASource);

private:
    friend class TDropDownCollectionItem;
    void ItemChanged();

    TFendixDropDownItemsPanel *FOwner;
};

// The row surface of a drop-down list: one row per filtered item with an optional check box,
// an optional picture and the text, painted at the list's scroll position. Hover and click
// feedback play inside the active row.
class TFendixDropDownItemsContainer final : public TFendixAnimationControl
{
    Q_OBJECT
public:
    explicit TFendixDropDownItemsContainer(TFendixDropDownItemsPanel *APanel);

    [[nodiscard]] TColorSet &ColorsCheck() { return FColorsCheck; }
    [[nodiscard]] TColorSet &ColorsCheckBoxBorder() { return FColorsCheckBoxBorder; }
    [[nodiscard]] TColorSet &ColorsCheckBoxBack() { return FColorsCheckBoxBack; }
    // The row at a point of the surface, or -1 outside the rows.
    [[nodiscard]] int RowAt(const QPoint &APoint) const;
    // The rectangle of row ARow on the surface, at the current scroll position.
    [[nodiscard]] QRectF RowRect(int ARow) const;

    [[nodiscard]] TStyleClass StyleClass() const override
    {
        return TStyleClass::scDropDownItemsContainer;
    }
    [[nodiscard]] TColorSet *StyleColorSet(TStylePart APart) override;
    [[nodiscard]] QPainterPath GetClipPath() const override;
    [[nodiscard]] QRectF GetAnimationBounds() const override;

protected:
    void DrawControl(QPainter &APainter) override;
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;
    void MouseUp(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;

private:
    TFendixDropDownItemsPanel *FPanel;
    QRectF FAniRect; // the row last hovered or clicked, in list coordinates
    // The list's items as the left press found them: the release chooses only from those.
    std::optional<quint64> FPressedItemsVersion;
    TColorSet FColorsCheck;
    TColorSet FColorsCheckBoxBorder;
    TColorSet FColorsCheckBoxBack;
};

// The list window of a drop-down box: a rounded frame, the row surface and a vertical scroll
// bar at its right edge. It lives in the box's form while open, never takes the focus, and
// scrolls only through its scroll bar (a memo edit's keys scroll its highlighted row into view).
// GUI thread only.
class TFendixDropDownItemsPanel final : public TFendixControl
{
    Q_OBJECT
public:
    explicit TFendixDropDownItemsPanel(TFendixDropDownControl *AOwnerControl);
    ~TFendixDropDownItemsPanel() override;

    [[nodiscard]] TDropDownItemCollection &Items() { return *FItems; }
    [[nodiscard]] const TDropDownItemCollection &Items() const { return *FItems; }
    [[nodiscard]] const std::vector<TDropDownCollectionItem *> &FilteredItems() const
    {
        return FFilteredItems;
    }
    [[nodiscard]] TFendixDropDownControl *OwnerControl() const { return FOwnerControl; }
    [[nodiscard]] TFendixDropDownItemsContainer *ItemsContainer() const { return FItemsContainer; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return FScrollBar; }
    [[nodiscard]] bool IsOpened() const { return isVisible(); }

    void UpdateItems();
    void FilterItems(const QString &AText);
    [[nodiscard]] TDropDownCollectionItem *FindFilteredItem(int AOrgIndex) const;
    void SelectFilteredItem(int AFilteredIndex);

    [[nodiscard]] int HoveredIndex() const { return FHoveredIndex; }
    void SetHoveredIndex(int V);
    // Highlights row ARow (kept within the rows) and scrolls it whole into view: the row a memo
    // edit's keys move to.
    void HoverRow(int ARow);
    // Scrolls the rows to APositionPx, kept within what the scroll bar reaches.
    void ScrollTo(int APositionPx);
    [[nodiscard]] int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int V);
    [[nodiscard]] int RowHeight() const { return FRowHeight; }
    void SetRowHeight(int V);
    [[nodiscard]] int PaddingContent() const { return FPaddingContent; }
    void SetPaddingContent(int V);
    [[nodiscard]] int PaddingCheckBox() const { return FPaddingCheckBox; }
    void SetPaddingCheckBox(int V);
    [[nodiscard]] bool ShowCheckboxes() const { return FShowCheckBoxes; }
    void SetShowCheckboxes(bool V);
    // The scaled row height; the scale is the box's.
    [[nodiscard]] int RowPx() const;
    [[nodiscard]] double BoxScale() const;
    [[nodiscard]] int ScrollOffset() const;
    // The height of every row together.
    [[nodiscard]] int RowsHeight() const { return FRowsHeight; }
    // Grows with every change of the items (added, removed, changed).
    [[nodiscard]] quint64 ItemsVersion() const { return FItemsVersion; }

protected:
    void DrawControl(QPainter &APainter) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    friend class TDropDownItemCollection;
    void ItemsChanged();
    void ItemsRemoved();
    void LayoutChildren();
    void ScrollAction(int AAction);

    TFendixDropDownItemsContainer *FItemsContainer;
    TFendixScrollBar *FScrollBar;
    QPointer<TFendixDropDownControl> FOwnerControl;
    int FDropDownCount = 8;
    int FRowHeight = 36;
    std::unique_ptr<TDropDownItemCollection> FItems;
    int FPaddingContent = 10;
    int FPaddingCheckBox = 10;
    bool FShowCheckBoxes = false;
    std::vector<TDropDownCollectionItem *> FFilteredItems;
    int FHoveredIndex = 0;
    int FRowsHeight = 0;
    quint64 FItemsVersion = 0;
};

// (box, row index, item, text colour, alignments, handled: the colour is used only when set)
using TOnCustomDrawInformation = std::function<void(
    QObject *ASender, int AIndex, TDropDownCollectionItem *AItem, QColor &AColorText,
    TAlignment &AAlignment, TVerticalAlignment &AVerticalAlignment, bool &AHandled)>;

// The base of the kit's drop-down boxes: a box with a title and a hint label that opens its list
// of items under (or above) itself in its form. It draws no box of its own and gives a chosen
// row meaning only through SelectDropDownItem: the item box, the select box and the memo edit
// do. With the custom behaviour no list is shown; opening and closing only fire the events.
// GUI thread only.
class TFendixDropDownControl : public TFendixAnimationControl, public TEditLabelTexts
{
    Q_OBJECT
public:
    explicit TFendixDropDownControl(QWidget *AParent = nullptr);
    ~TFendixDropDownControl() override;

    [[nodiscard]] TDropDownItemCollection &Items() { return FDropDownPanel->Items(); }
    [[nodiscard]] TFendixDropDownItemsPanel *DropDownPanel() const { return FDropDownPanel; }
    [[nodiscard]] TFendixLabel *TitleLabelControl() const { return FTitleLabel; }
    [[nodiscard]] TFendixLabel *HintLabelControl() const { return FHintLabel; }

    [[nodiscard]] virtual QString Text() const { return TFendixAnimationControl::Text(); }
    void SetText(const QString &V) override { Q_UNUSED(V); }

    [[nodiscard]] bool Opened() const { return FOpened; }
    void SetOpened(bool V);
    [[nodiscard]] bool IsValid() const { return FIsValid; }
    virtual bool Validate();
    virtual void ForceValidState();
    void UpdateLabels() override;
    // A row was chosen (its index in the list); nothing in the base.
    virtual void SelectDropDownItem(int AIndex) { Q_UNUSED(AIndex); }
    // The list picked the item at collection index AIndex by key (the memo edit remembers it);
    // the base repaints.
    virtual void FilteredItemPicked(int AIndex)
    {
        Q_UNUSED(AIndex);
        update();
    }
    // Items were removed from the collection (they may be freed already: compare, never read).
    virtual void ItemsRemoved() {}

    void SetTitleLabel(const QString &V);
    void SetHintLabel(const QString &V);
    void SetHintLabelInvalid(const QString &V);
    void SetHintOnTitleLabel(bool V);
    [[nodiscard]] virtual QString Placeholder() const { return FPlaceholder; }
    virtual void SetPlaceholder(const QString &V);
    [[nodiscard]] bool ShowTitleLabel() const { return FShowTitleLabel; }
    void SetShowTitleLabel(bool V);
    [[nodiscard]] bool ShowHintLabel() const { return FShowHintLabel; }
    void SetShowHintLabel(bool V);
    [[nodiscard]] TEditTitleLabelPosition TitleLabelPosition() const { return FTitleLabelPosition; }
    void SetTitleLabelPosition(TEditTitleLabelPosition V);
    [[nodiscard]] int LabelSpacing() const { return FLabelSpacing; }
    void SetLabelSpacing(int V);
    [[nodiscard]] TEditButtonBehavior DropDownBehavior() const { return FDropDownBehavior; }
    void SetDropDownBehavior(TEditButtonBehavior V) { FDropDownBehavior = V; }
    [[nodiscard]] QString StyleIdDropDownPanel() const { return FDropDownPanel->StyleId(); }
    void SetStyleIdDropDownPanel(const QString &V) { FDropDownPanel->SetStyleId(V); }
    [[nodiscard]] QString StyleIdDropDownItem() const;
    void SetStyleIdDropDownItem(const QString &V);
    [[nodiscard]] TFendixImageCollection *ImageCollectionItems() const
    {
        return FImageCollectionItems;
    }
    virtual void SetImageCollectionItems(TFendixImageCollection *V);
    [[nodiscard]] int ImageIndexOpened() const { return FImageIndexOpened; }
    virtual void SetImageIndexOpened(int V);
    // Design pixels.
    [[nodiscard]] QMargins ImageMargins() const { return FImageMargins; }
    void SetImageMargins(const QMargins &V);
    [[nodiscard]] QMargins TextMargins() const { return FTextMargins; }

    [[nodiscard]] TColorSet &ColorsLabel() { return FColorsLabel; }
    void SetColorsLabel(const TColorSet &V) { FColorsLabel.Assign(V); }
    [[nodiscard]] TColorSet &ColorsPlaceholder() { return FColorsPlaceholder; }
    void SetColorsPlaceholder(const TColorSet &V) { FColorsPlaceholder.Assign(V); }

    TOnValidate OnValidate;
    TOnCustomDrawInformation OnCustomDrawInformation;

    // Disabled, else invalid, else focused, else normal.
    [[nodiscard]] TColorStatusType ColorStatus() const override;
    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scDropDown; }
    [[nodiscard]] TColorSet *StyleColorSet(TStylePart APart) override;
    [[nodiscard]] QList<QWidget *> StyleCompanions() const override;
    void ApplyLocaleTexts(const TLocaleLookup &AText) override;
    void ScaleChanged(int AM, int AD) override;
    // True for the box's own list and its parts.
    [[nodiscard]] bool IsOwnListPart(const QWidget *AWidget) const;

signals:
    void DropDownOpened();
    void DropDownClosed();

protected:
    void Click() override;
    bool event(QEvent *AEvent) override;
    // Esc while the list is open closes only the list; otherwise the key goes on to the form
    // (a popup closes on Esc).
    void keyPressEvent(QKeyEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void moveEvent(QMoveEvent *AEvent) override;
    // The box's face (back, border, arrow picture) for the boxes that draw one; returns the
    // text rectangle.
    QRectF PaintBoxFace(QPainter &APainter, TColorStatusType AState);
    // Whether the label state counts the box as focused.
    [[nodiscard]] virtual bool LabelsFocused() const { return hasFocus(); }
    // The colours the labels take.
    [[nodiscard]] virtual const TColorSet &LabelColors() const { return FColorsLabel; }
    virtual void FocusMovedAway();
    void ParentChangedHere() override;
    void SetTextMargins(const QMargins &V) { FTextMargins = V; }
    [[nodiscard]] QFont LabelFont() const;

    TFendixDropDownItemsPanel *FDropDownPanel;
    QPointer<TFendixLabel> FHintLabel;
    QPointer<TFendixLabel> FTitleLabel;
    int FSelectedIndex = -1;

private:
    void Open();
    void Close();
    void FocusChangedInApp(QWidget *ANow);

    TColorSet FColorsLabel;
    TColorSet FColorsPlaceholder;
    QPointer<TFendixImageCollection> FImageCollectionItems;
    int FImageIndexOpened = -1;
    QMargins FImageMargins;
    bool FIsValid = true;
    int FLabelSpacing = 10;
    bool FOpened = false;
    QString FPlaceholder;
    bool FShowHintLabel = true;
    bool FShowTitleLabel = true;
    QMargins FTextMargins;
    TEditTitleLabelPosition FTitleLabelPosition = TEditTitleLabelPosition::etlpOut;
    TEditButtonBehavior FDropDownBehavior = TEditButtonBehavior::ebbDropDown;
};
