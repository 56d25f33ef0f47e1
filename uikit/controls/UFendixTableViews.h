#pragma once

#include "UComponentUtils.h"
#include "UFendixControls.h"
#include "UFendixScrollBoxes.h"
#include "UOwnedCollections.h"

#include <QImage>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TFendixPanel;
class TFendixTableView;
class TTableColumns;

enum class TTableFieldType {
    fftInteger,
    fftString,
    fftCurrency,
    fftDate,
    fftTime,
    fftDateTime,
    fftCheck
};
enum class TTableColumnChangeType { fcctInserted, fcctMoved, fcctPropertyChanged, fcctDeleted };
enum class THitRegion { hrtNone, hrtHeader, hrtCell };

struct THitTestInfo
{
    int RowIndex = -1;
    int ColIndex = -1; // collection index of the column
    THitRegion Region = THitRegion::hrtNone;
    QString FieldName;
};

// The row objects of a table: the caller's, never owned or copied by the table.
using TTableObjectList = QList<void *>;

// What the caller may decide for one cell before it is drawn. An invalid colour keeps the
// row's colour; Image, when not null, is drawn instead of the column's collection image.
struct TTableCellValue
{
    QColor BackColor;
    QColor TextColor;
    TFontStyles FontStyles;
    TAlignment Alignment = TAlignment::taLeftJustify;
    QVariant Value;
    int ImageIndex = -1;
    QImage Image;
};

// One column: the field it shows, its design width and how its cells and header are laid out.
// Each setter reports the change (OnChanged) and asks the table to lay its cells out again.
// GUI thread only.
class TTableColumn final
{
public:
    using TOnTableColumnChanged =
        std::function<void(TTableColumn *ASender, int AIndex, TTableColumnChangeType AChangeType,
                           const QString &APropertyName)>;

    explicit TTableColumn(TTableColumns *AColumns);

    [[nodiscard]] int Index() const;
    [[nodiscard]] int Width() const { return FWidth; }
    void SetWidth(int V);
    // The drawn width in pixels, computed by the table.
    [[nodiscard]] int CurrWidth() const { return FCurrWidth; }
    [[nodiscard]] int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int V) { FMinWidth = V; }
    [[nodiscard]] int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int V) { FMaxWidth = V; }
    [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment V);
    [[nodiscard]] TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(TVerticalAlignment V);
    [[nodiscard]] QString FieldName() const { return FFieldName; }
    void SetFieldName(const QString &V);
    [[nodiscard]] TTableFieldType FieldType() const { return FFieldType; }
    void SetFieldType(TTableFieldType V);
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool V);
    [[nodiscard]] QString Text() const { return FText; }
    void SetText(const QString &V);
    [[nodiscard]] QString TextLocaleId() const { return FTextLocaleId; }
    void SetTextLocaleId(const QString &V) { FTextLocaleId = V; }
    // Images of the cells (the index comes from the cell value event); not owned.
    [[nodiscard]] TFendixImageCollection *ImageCollection() const { return FImageCollection; }
    void SetImageCollection(TFendixImageCollection *V);
    // Header image from the table's ImageCollectionHeader.
    [[nodiscard]] int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int V);
    [[nodiscard]] TImageAlignment ImageAlignment() const { return FImageAlignment; }
    void SetImageAlignment(TImageAlignment V);
    [[nodiscard]] QMargins ImageMargins() const { return FImageMargins; }
    void SetImageMargins(const QMargins &V) { FImageMargins = V; }
    [[nodiscard]] int ImageWidth() const { return FImageWidth; }
    void SetImageWidth(int V);
    [[nodiscard]] int ImageHeight() const { return FImageHeight; }
    void SetImageHeight(int V);

    // Copies width, limits, alignment, field, visibility and image settings; not the header
    // text, vertical alignment or cell images.
    void Assign(const TTableColumn &ASource);

    TOnTableColumnChanged OnChanged;

private:
    friend class TFendixTableView;
    friend class TTableColumns;
    void Changed(TTableColumnChangeType AType, const QString &AProperty);

    TTableColumns *FColumns;
    int FWidth = 50;
    int FCurrWidth = 0;
    int FMinWidth = 10;
    int FMaxWidth = 0;
    TAlignment FAlignment = TAlignment::taLeftJustify;
    TVerticalAlignment FVerticalAlignment = TVerticalAlignment::tlCenter;
    QString FFieldName;
    TTableFieldType FFieldType = TTableFieldType::fftString;
    bool FVisible = true;
    QString FText;
    QString FTextLocaleId;
    QPointer<TFendixImageCollection> FImageCollection;
    int FImageIndex = -1;
    TImageAlignment FImageAlignment = TImageAlignment::iaLeft;
    QMargins FImageMargins;
    int FImageWidth = 0;
    int FImageHeight = 0;
    int FDpiIndex = -1;
};

// The columns of a table, owned.
class TTableColumns final : public TOwnedCollection<TTableColumn>
{
public:
    explicit TTableColumns(TFendixTableView *AOwner) : FOwner(AOwner) {}

    [[nodiscard]] TFendixTableView *Owner() const { return FOwner; }
    TTableColumn *Add();
    void Clear();
    // The first column whose FieldName equals AFieldName exactly; nullptr when none.
    [[nodiscard]] TTableColumn *GetItemByFieldName(const QString &AFieldName) const;
    // A full copy of ASource's columns, header texts included.
    void Assign(const TTableColumns &ASource);

private:
    friend class TTableColumn;
    TFendixTableView *FOwner;
};

// A drawn strip of the table (its header or its rows); presses, moves and releases go on to
// the table in the table's coordinates.
class TTableObject : public TFendixAnimationControl
{
    Q_OBJECT
public:
    TTableObject(TFendixTableView *AOwner, QWidget *AParent);

    [[nodiscard]] TFendixTableView *OwnerControl() const { return FOwnerControl; }
    [[nodiscard]] QRectF AniRect() const { return FAniRect; }
    void SetAniRect(const QRectF &V) { FAniRect = V; }
    [[nodiscard]] QPainterPath GetClipPath() const override;
    [[nodiscard]] QRectF GetAnimationBounds() const override;

protected:
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;
    void MouseUp(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;

    TFendixTableView *FOwnerControl;
    QRectF FAniRect;
};

class TTableHeader final : public TTableObject
{
    Q_OBJECT
public:
    TTableHeader(TFendixTableView *AOwner, QWidget *AParent);

protected:
    void DrawControl(QPainter &APainter) override;
};

class TTableControl final : public TTableObject
{
    Q_OBJECT
public:
    TTableControl(TFendixTableView *AOwner, QWidget *AParent);

protected:
    void DrawControl(QPainter &APainter) override;
    void Click() override;
    void leaveEvent(QEvent *AEvent) override;
};

// The kit's drawn, virtual table of finished orders, deposit histories, notices and menu
// products. It never owns or copies row data: the caller hands it a list of objects (one a
// row) and columns that name fields; for every painted cell the table asks the caller for the
// value, colours, font style, alignment and image (OnGetTableCellValue) and formats the value
// by the column's field type. Only the rows in view are painted.
//
// Rows taller than the table scroll: the content box scrolls with the wheel and a vertical
// scroll bar appears at the right. A table with AutoHeight (the paged lists) grows to its rows
// and never scrolls. GUI thread only.
class TFendixTableView : public TFendixAnimationControl
{
    Q_OBJECT
public:
    using TOnCustomDrawCell = std::function<void(
        QWidget *ASender, void *AObject, const QString &AFieldName, TTableFieldType AFieldType,
        int ARow, int ACol, QPainter &APainter, const QRectF &ACellRect, bool &AHandled)>;
    using TOnGetTableCellValue = std::function<void(
        QWidget *ASender, void *AObject, const QString &AFieldName, TTableFieldType AFieldType,
        int ARow, int ACol, TTableCellValue &AValue)>;

    explicit TFendixTableView(QWidget *AParent = nullptr);
    ~TFendixTableView() override;

    // The caller's list (kept by the caller until ClearObjects or the table's end).
    [[nodiscard]] const TTableObjectList *Objects() const { return FObjects; }
    void SetObjects(const TTableObjectList *AObjects);
    void ClearObjects();
    [[nodiscard]] int RowCount() const;
    [[nodiscard]] int FocusedIndex() const { return FFocusedIndex; }
    // -1 (with no object) for an index outside the rows; FocusedRowChanged is emitted always.
    void SetFocusedIndex(int V);
    [[nodiscard]] int HoveredIndex() const { return FHoveredIndex; }

    [[nodiscard]] TTableColumns &Columns() { return *FColumns; }
    [[nodiscard]] const TTableColumns &Columns() const { return *FColumns; }
    void SetColumns(const TTableColumns &V);
    // Design pixels.
    [[nodiscard]] int RowHeight() const { return FRowHeight; }
    void SetRowHeight(int V);
    [[nodiscard]] bool ShowHeader() const { return FShowHeader; }
    void SetShowHeader(bool V);
    [[nodiscard]] bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool V);
    [[nodiscard]] bool AutoFitWidth() const { return FAutoFitWidth; }
    void SetAutoFitWidth(bool V);
    [[nodiscard]] TAlign Align() const { return FAlign; }
    // Left, right, client and custom alignment switch AutoHeight off.
    void SetAlign(TAlign V);
    void SetBorderRoundRadius(quint32 V) override;
    [[nodiscard]] TFendixImageCollection *ImageCollectionHeader() const
    {
        return FImageCollectionHeader;
    }
    void SetImageCollectionHeader(TFendixImageCollection *V);
    void SetImageCollection(TFendixImageCollection *V) override;
    [[nodiscard]] TColorSet &ColorsCheck() { return FColorsCheck; }
    [[nodiscard]] TColorSet &ColorsCheckBound() { return FColorsCheckBound; }
    void SetColorsCheck(const TColorSet &V);
    void SetColorsCheckBound(const TColorSet &V);
    [[nodiscard]] bool UseKeyEvent() const { return FUseKeyEvent; }
    void SetUseKeyEvent(bool V);
    [[nodiscard]] bool UseShowRowFocus() const { return FUseShowRowFocus; }
    void SetUseShowRowFocus(bool V);
    void SetStyleId(const QString &V) override;

    // Lays the cells out again (column widths, strip sizes, height, scrolling); ASrcCol is the
    // column whose change caused it, or nullptr.
    void UpdateCells(TTableColumn *ASrcCol = nullptr);
    // Repaints the table and both strips (after the caller changed values).
    void Repaint();
    [[nodiscard]] THitTestInfo GetHitTestInfo(int AX, int AY) const;
    [[nodiscard]] QRectF GetDrawRect() const override;

    // The vertical scroll position of the rows, pixels.
    [[nodiscard]] int VerticalPosition() const;
    void SetVerticalPosition(int V);
    [[nodiscard]] int StartRow() const { return FStartRow; }
    [[nodiscard]] int EndRow() const { return FEndRow; }

    [[nodiscard]] TTableHeader *HeaderStrip() const { return FHeader; }
    [[nodiscard]] TTableControl *ContentStrip() const { return FContent; }
    [[nodiscard]] TFendixScrollBox *ContentBox() const { return FContentBox; }
    [[nodiscard]] TFendixScrollBar *VerticalBar() const { return FVertBar; }
    [[nodiscard]] TFendixPanel *ContentPanel() const { return FContentPanel; }

    [[nodiscard]] TStyleClass StyleClass() const override { return TStyleClass::scControl; }
    void ApplyLocaleTexts(const TLocaleLookup &AText) override;
    void ScaleChanged(int AM, int AD) override;

    TOnCustomDrawCell OnCustomDrawCell;
    TOnGetTableCellValue OnGetTableCellValue;

signals:
    void FocusedRowChanged(int AFocusedIndex, void *AObject);
    void TableCellClick(void *AObject, int ARow, int ACol, const QString &AFieldName);
    void HeaderClick(int AColIndex, const QString &AFieldName);
    void DblClick();

protected:
    void DrawControl(QPainter &APainter) override;
    void ColorSetChanged(TColorSet *ASender, TColorStatusType AStatusType,
                         const QColor &AColor) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    bool event(QEvent *AEvent) override;
    void MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick) override;
    void MouseUp(QMouseEvent *AEvent) override;

private:
    friend class TTableObject;
    friend class TTableHeader;
    friend class TTableControl;
    friend class TTableColumn;

    // Mouse handling shared by the table and its strips; APoint in table coordinates.
    void Press(const QPoint &APoint, Qt::MouseButton AButton, bool AIsDoubleClick);
    void Move(const QPoint &APoint, Qt::MouseButtons AButtons);
    void Release(const QPoint &APoint);
    void UpdatePaintRange();
    void PaintHeader(QPainter &APainter);
    void PaintContent(QPainter &APainter);
    void ScrollBarAction(int AAction);
    void ContentScrolled(int AValue);
    void EnsureRowVisible(int ARow);
    [[nodiscard]] int ScaledRowHeight() const;
    [[nodiscard]] int Inset() const;
    [[nodiscard]] int HeaderBoxHeight() const;
    [[nodiscard]] int ColumnsWidth() const;
    [[nodiscard]] void *ObjectAt(int ARow) const;
    [[nodiscard]] QFont CellFont(TFontStyles AStyles) const;

    TFendixPanel *FContentPanel;
    TFendixScrollBox *FHeaderBox;
    TTableHeader *FHeader;
    TFendixScrollBox *FContentBox;
    TTableControl *FContent;
    TFendixScrollBar *FVertBar;
    TFendixScrollBar *FHorzBar;
    std::unique_ptr<TTableColumns> FColumns;
    const TTableObjectList *FObjects = nullptr;
    QPointer<TFendixImageCollection> FImageCollectionHeader;
    TColorSet FColorsCheckBound;
    TColorSet FColorsCheck;
    int FStartRow = 0;
    int FEndRow = -1;
    int FStartCol = 0;
    int FEndCol = -1;
    QPoint FPressPoint;
    // The row object under the last press: a release reports a cell click only over it.
    void *FPressedObject = nullptr;
    int FRowHeight = 40;
    int FFocusedIndex = -1;
    int FHoveredIndex = -1;
    TAlign FAlign = TAlign::alNone;
    bool FAutoFitWidth = false;
    bool FAutoHeight = false;
    bool FShowHeader = false;
    bool FUseKeyEvent = false;
    bool FUseShowRowFocus = false;
    bool FInUpdateCells = false;
    bool FDestroying = false;
};
