/*
 * Draws a scrolling table of rows under an optional header and turns mouse and key input into row
 * focus and click signals. Rows are opaque pointers in a list the table borrows; cell texts,
 * colours and images are asked from a callback while painting, so the table stores no cell data.
 * Column, row, size and scale changes lead to UpdateCells, which places the boxes, gives the
 * columns their drawn widths, sets up scrolling and then refreshes the range of rows and columns
 * to paint. The header and row strips are widgets inside two scroll boxes; they pass painting and
 * mouse points back to the table, which does the hit testing in its own coordinates. Signal and
 * callback handlers may destroy the table, so lifetime guards are checked before members are used
 * again.
 */
#include "UFendixTableViews.h"

#include "UComponentUtils.h"
#include "UFendixImageCollections.h"
#include "UFendixPaint.h"
#include "UFendixPanels.h"
#include "ULifetimes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One cell's text and optional image, laid out in ARect, with a grid line under the row.
struct TCellPaint
{
    QRectF Rect;
    QColor Back;
    QColor Text;
    QColor Grid;
    QFont Font;
    QString Caption;
    // Second choice for the picture: used with ImageIndex when Image is null or holds no pixels.
    const TFendixImageCollection *Images = nullptr;
    int ImageIndex = -1;
    // Borrowed: the image it points to must stay alive until the cell is drawn.
    const QImage *Image = nullptr;
    // A width or height below 1 stands for the picture's own size in that direction.
    int ImageWidth = 0;
    int ImageHeight = 0;
    QMargins ImageMargins;
    TImageAlignment ImageAlignment = TImageAlignment::iaLeft;
    TVerticalAlignment VerticalAlignment = TVerticalAlignment::tlCenter;
    TAlignment Alignment = TAlignment::taLeftJustify;
    // DrawBottomLine draws the line across StripWidth, not just across this cell.
    bool BottomLine = false;
    double StripWidth = 0;
    double Scale = 1;
};

// Runs from the strip's left edge to StripWidth, so a row's cells draw the same line over one
// another. That repetition matters: a later cell's background covers part of the line, and its own
// call puts it back. The half pixel centres the pen on the last pixel row: a cell ending at 30
// gets its line at 29.5, covering 29 to 30.
void DrawBottomLine(QPainter &APainter, const TCellPaint &ACell)
{
    if (!ACell.BottomLine)
        return;
    APainter.setPen(QPen(ACell.Grid, 1));
    const double y = ACell.Rect.bottom() - 0.5;
    APainter.drawLine(QPointF(0, y), QPointF(ACell.StripWidth, y));
}

// Paints back to front: background, grid line, picture, text. The line comes before the clip is
// set because it reaches beyond the cell, while picture and text must stay inside it.
void DrawCell(QPainter &APainter, const TCellPaint &ACell)
{
    APainter.fillRect(ACell.Rect, ACell.Back);
    DrawBottomLine(APainter, ACell);

    const TFendixImageCollection::TItem *item =
        ACell.Images ? ACell.Images->Item(ACell.ImageIndex) : nullptr;
    // A picture handed over directly wins over the collection. With neither, both sizes stay 0 and
    // the layout below gets neutral alignment and margins, so a column's image settings don't
    // shift a text that has no picture.
    const bool fromImage = ACell.Image && !ACell.Image->isNull();
    const bool fromCollection = !fromImage && item && !item->Sources.isEmpty();
    int imageWidth = 0;
    int imageHeight = 0;
    if (fromImage) {
        // Width and height fall back separately: a width of 24 with height 0 on a 32 by 32 image
        // gives 24 by 32.
        imageWidth = ACell.ImageWidth >= 1 ? ACell.ImageWidth : ACell.Image->width();
        imageHeight = ACell.ImageHeight >= 1 ? ACell.ImageHeight : ACell.Image->height();
    } else if (fromCollection) {
        imageWidth = ACell.ImageWidth >= 1 ? ACell.ImageWidth : item->Sources.first().width();
        imageHeight = ACell.ImageHeight >= 1 ? ACell.ImageHeight : item->Sources.first().height();
    }
    const bool hasImage = fromImage || fromCollection;
    const TCellLayoutF layout = ComponentUtil().MeasureCellObjects(
        ACell.Font, ACell.Rect, ACell.Alignment, ACell.VerticalAlignment, ACell.Caption, imageWidth,
        imageHeight, hasImage ? ACell.ImageAlignment : TImageAlignment::iaLeft,
        hasImage ? ACell.ImageMargins : QMargins(), ACell.Scale);

    // Save and restore keep the clip, font, pen and render hint from leaking into the next cell.
    // Intersecting, rather than replacing, keeps the clip of the running paint event in force.
    APainter.save();
    APainter.setClipRect(ACell.Rect, Qt::IntersectClip);
    if (fromImage) {
        APainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        APainter.drawImage(layout.ImageRect, *ACell.Image);
    } else if (fromCollection) {
        DrawCollectionImage(APainter, ACell.Images, ACell.ImageIndex, layout.ImageRect, imageWidth,
                            imageHeight, ACell.Scale);
    }
    // A text rectangle placed at -1 or further left or up is not drawn at all.
    if (layout.TextRect.left() > -1 && layout.TextRect.top() > -1) {
        APainter.setFont(ACell.Font);
        APainter.setPen(ACell.Text);
        TTextBoxFormat format;
        format.Vertical = Qt::AlignVCenter;
        format.Ellipsis = true;
        // The width is rounded up because a box even a fraction narrower than its text would end
        // it in an ellipsis.
        DrawTextInBox(APainter,
                      QRectF(layout.TextRect.left(), layout.TextRect.top(),
                             TComponentUtil::RoundUp(layout.TextRect.width()),
                             layout.TextRect.height()),
                      ACell.Caption, format);
    }
    APainter.restore();
}

// A check box in the cell: ticked when the cell's text is "1".
void DrawCheckCell(QPainter &APainter, const TCellPaint &ACell, const QColor &ABound,
                   const QColor &ACheck, double AStripHeight)
{
    // The box is as high as the font's pixel size. A font set in points reports no pixel size
    // (-1), so its line height is used instead.
    APainter.fillRect(ACell.Rect, ACell.Back);
    DrawBottomLine(APainter, ACell);
    const QRectF &R = ACell.Rect;
    const double size =
        ACell.Font.pixelSize() > 0 ? ACell.Font.pixelSize() : QFontMetricsF(ACell.Font).height();
    // The corner radius is 4 scaled units, but no more than the strip's height.
    const double radius = std::min(4 * ACell.Scale, AStripHeight);
    // Left and top are the starting case; the other alignments move the box. In a cell from 20 to
    // 120, a centred box of 14 starts at 20 + (100 - 14) / 2 = 63.
    double x = R.left();
    if (ACell.Alignment == TAlignment::taRightJustify)
        x = R.right() - size;
    else if (ACell.Alignment == TAlignment::taCenter)
        x = R.left() + (R.width() - size) / 2;
    double y = R.top();
    if (ACell.VerticalAlignment == TVerticalAlignment::tlCenter)
        y = R.top() + (R.height() - size) / 2;
    else if (ACell.VerticalAlignment == TVerticalAlignment::tlBottom)
        y = R.bottom() - size;
    const QRectF box(x, y, size, size);
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    APainter.setPen(QPen(ABound, 1));
    APainter.setBrush(ACell.Back);
    // Pulling the outline in by half a pixel keeps the whole 1 wide pen inside the box.
    APainter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // FormatValue yields "1" or "0" for check columns, so this comparison depends on the text it
    // returns there.
    if (ACell.Caption == QLatin1String("1"))
        APainter.fillPath(MakeTickPath(box), ACheck);
    APainter.restore();
}

// Turns a cell value into its caption, with dates and times in the default locale's short format.
// A value that can't be converted doesn't fail: an integer column shows 0 for an empty string, and
// a date column shows an empty text. Strings and currency values take QVariant's own text, without
// extra formatting.
QString FormatValue(const QVariant &AValue, TTableFieldType AType)
{
    const QLocale locale;
    switch (AType) {
    case TTableFieldType::fftInteger:
        return QString::number(AValue.toLongLong());
    case TTableFieldType::fftDate:
        return locale.toString(AValue.toDate(), QLocale::ShortFormat);
    case TTableFieldType::fftTime:
        return locale.toString(AValue.toTime(), QLocale::ShortFormat);
    case TTableFieldType::fftDateTime:
        return locale.toString(AValue.toDateTime(), QLocale::ShortFormat);
    // The text is a flag for DrawCheckCell and isn't shown. By QVariant's rule an empty string,
    // "0" and "false" count as false.
    case TTableFieldType::fftCheck:
        return AValue.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TTableFieldType::fftString:
    case TTableFieldType::fftCurrency:
        break;
    }
    return AValue.toString();
}

// Reduces a font to the four style flags, so that it can be compared with the styles a cell asks
// for.
TFontStyles StylesOf(const QFont &AFont)
{
    TFontStyles styles;
    if (AFont.bold())
        styles |= TFontStyle::fsBold;
    if (AFont.italic())
        styles |= TFontStyle::fsItalic;
    if (AFont.underline())
        styles |= TFontStyle::fsUnderline;
    if (AFont.strikeOut())
        styles |= TFontStyle::fsStrikeOut;
    return styles;
}

// Colours the viewport, which stays visible wherever the strip inside is smaller than the box. A
// palette colour alone would not be painted without the auto fill switched on.
void SetBoxColor(QScrollArea *ABox, const QColor &AColor)
{
    QPalette palette = ABox->viewport()->palette();
    palette.setColor(QPalette::Window, AColor);
    ABox->viewport()->setPalette(palette);
    ABox->viewport()->setAutoFillBackground(true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TTableColumn

TTableColumn::TTableColumn(TTableColumns *AColumns) : FColumns(AColumns) {}

// Looked up in the collection on each call, not stored, so it stays right when the collection
// changes; -1 without a collection.
int TTableColumn::Index() const
{
    return FColumns ? FColumns->IndexOf(this) : -1;
}

// Tells the listener first, then has the table lay itself out. The column must survive the
// listener, because its members are read again afterwards.
void TTableColumn::Changed(TTableColumnChangeType AType, const QString &AProperty)
{
    if (OnChanged) {
        // The call goes through a copy, so a listener may replace or clear OnChanged while it is
        // running.
        const TOnTableColumnChanged changed = OnChanged;
        changed(this, Index(), AType, AProperty);
    }
    if (FColumns && FColumns->Owner())
        FColumns->Owner()->UpdateCells(this);
}

// Like the other setters built on StoreChanged, an equal value causes neither a notification nor a
// new layout. The name passed to Changed tells OnChanged which property it was.
void TTableColumn::SetWidth(int V)
{
    if (StoreChanged(FWidth, V))
        Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("Width"));
}

void TTableColumn::SetAlignment(TAlignment V)
{
    if (StoreChanged(FAlignment, V))
        Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("Alignment"));
}

void TTableColumn::SetVerticalAlignment(TVerticalAlignment V)
{
    if (StoreChanged(FVerticalAlignment, V))
        Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("VerticalAlignment"));
}

void TTableColumn::SetFieldName(const QString &V)
{
    if (StoreChanged(FFieldName, V))
        Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("FieldName"));
}

void TTableColumn::SetFieldType(TTableFieldType V)
{
    if (StoreChanged(FFieldType, V))
        Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("FieldType"));
}

void TTableColumn::SetVisible(bool V)
{
    if (StoreChanged(FVisible, V))
        Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("Visible"));
}

// Stores without comparing and without calling OnChanged; the table's new layout ends in a
// repaint, which brings the new caption into the header.
void TTableColumn::SetText(const QString &V)
{
    FText = V;
    if (FColumns && FColumns->Owner())
        FColumns->Owner()->UpdateCells(nullptr);
}

// A repaint is enough, since column widths and row heights don't depend on the pictures.
void TTableColumn::SetImageCollection(TFendixImageCollection *V)
{
    FImageCollection = V;
    if (FColumns && FColumns->Owner())
        FColumns->Owner()->Repaint();
}

// Changed normally repaints already, at the end of UpdateCells. The explicit Repaint also covers
// the case where UpdateCells returns early because a layout is running.
void TTableColumn::SetImageIndex(int V)
{
    if (!StoreChanged(FImageIndex, V))
        return;
    Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("ImageIndex"));
    if (FColumns && FColumns->Owner())
        FColumns->Owner()->Repaint();
}

void TTableColumn::SetImageAlignment(TImageAlignment V)
{
    if (StoreChanged(FImageAlignment, V))
        Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("ImageAlignment"));
}

void TTableColumn::SetImageWidth(int V)
{
    if (StoreChanged(FImageWidth, V))
        Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("ImageWidth"));
}

void TTableColumn::SetImageHeight(int V)
{
    if (StoreChanged(FImageHeight, V))
        Changed(TTableColumnChangeType::fcctPropertyChanged, QStringLiteral("ImageHeight"));
}

// Mixes two ways of copying: the setters notify OnChanged and lay the table out for each differing
// value, while the direct writes are silent. Text, locale key, vertical alignment and image
// collection are left alone here; TTableColumns::Assign copies those itself.
void TTableColumn::Assign(const TTableColumn &ASource)
{
    SetWidth(ASource.FWidth);
    FMinWidth = ASource.FMinWidth;
    FMaxWidth = ASource.FMaxWidth;
    SetAlignment(ASource.FAlignment);
    SetFieldName(ASource.FFieldName);
    SetFieldType(ASource.FFieldType);
    SetVisible(ASource.FVisible);
    SetImageIndex(ASource.FImageIndex);
    SetImageAlignment(ASource.FImageAlignment);
    SetImageMargins(ASource.FImageMargins);
    FImageWidth = ASource.FImageWidth;
    FImageHeight = ASource.FImageHeight;
    FDpiIndex = ASource.FDpiIndex;
}

// ---------------------------------------------------------------------------------------------
// TTableColumns

TTableColumn *TTableColumns::Add()
{
    // The column joins the list before Changed runs, so that Index() finds it and the layout
    // includes it. The list owns it: the returned pointer ends with Clear or Assign.
    FItems.push_back(std::make_unique<TTableColumn>(this));
    TTableColumn *column = FItems.back().get();
    column->Changed(TTableColumnChangeType::fcctInserted, QString());
    return column;
}

// Destroys the columns, so pointers to them held elsewhere become invalid.
void TTableColumns::Clear()
{
    FItems.clear();
    if (FOwner)
        FOwner->UpdateCells(nullptr);
}

// Compares case-sensitively and returns the first match, so a second column with the same field
// name can't be reached this way; null when there is none.
TTableColumn *TTableColumns::GetItemByFieldName(const QString &AFieldName) const
{
    for (const auto &column : FItems)
        if (column->FieldName() == AFieldName)
            return column.get();
    return nullptr;
}

void TTableColumns::Assign(const TTableColumns &ASource)
{
    // Without this check, assigning a collection to itself would clear the very columns it is
    // about to copy.
    if (&ASource == this)
        return;
    FItems.clear();
    for (const auto &source : ASource.FItems) {
        // Add and the setters below it lay the table out while columns are still half filled. The
        // fields written directly after them trigger nothing, which is why a final UpdateCells has
        // to follow the loop.
        TTableColumn *column = Add();
        column->Assign(*source);
        column->FText = source->FText;
        column->FTextLocaleId = source->FTextLocaleId;
        column->FVerticalAlignment = source->FVerticalAlignment;
        column->FImageCollection = source->FImageCollection;
    }
    if (FOwner)
        FOwner->UpdateCells(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Strips

TTableObject::TTableObject(TFendixTableView *AOwner, QWidget *AParent)
    : TFendixAnimationControl(AParent), FOwnerControl(AOwner)
{
    // Keyboard focus belongs to the table, whose keyPressEvent moves the focused row; a strip
    // taking it would cut off the arrow keys.
    setFocusPolicy(Qt::NoFocus);
    AnimationSettings().OnClick().AnimationType = TAnimationType::atNone;
}

// Together with GetAnimationBounds this limits the effect to FAniRect. Press and Move set that
// rectangle to one row, so a press or hover doesn't involve the whole strip.
QPainterPath TTableObject::GetClipPath() const
{
    QPainterPath path;
    path.addRect(FAniRect);
    return path;
}

QRectF TTableObject::GetAnimationBounds() const
{
    return FAniRect;
}

// The point is mapped to the table because GetHitTestInfo counts from the table's top left corner.
// Press emits signals whose handlers may delete the table and this strip with it, so the base
// class is called only if the strip still exists.
void TTableObject::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    FOwnerControl->Press(mapTo(FOwnerControl, AEvent->position().toPoint()), AEvent->button(),
                         AIsDoubleClick);
    if (guard.IsAlive())
        TFendixAnimationControl::MouseDown(AEvent, AIsDoubleClick);
}

// Release can emit a click signal, so the same check is needed before the strip touches itself
// again.
void TTableObject::MouseUp(QMouseEvent *AEvent)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    FOwnerControl->Release(mapTo(FOwnerControl, AEvent->position().toPoint()));
    if (!guard.IsAlive())
        return;
    update();
    TFendixAnimationControl::MouseUp(AEvent);
}

// No lifetime check here: Move emits no signal, it just updates the hovered row.
void TTableObject::mouseMoveEvent(QMouseEvent *AEvent)
{
    FOwnerControl->Move(mapTo(FOwnerControl, AEvent->position().toPoint()), AEvent->buttons());
    TFendixAnimationControl::mouseMoveEvent(AEvent);
}

TTableHeader::TTableHeader(TFendixTableView *AOwner, QWidget *AParent)
    : TTableObject(AOwner, AParent)
{
    AnimationSettings().Enabled = false;
    AnimationSettings().OnHover().AnimationType = TAnimationType::atNone;
}

void TTableHeader::DrawControl(QPainter &APainter)
{
    FOwnerControl->PaintHeader(APainter);
}

TTableControl::TTableControl(TFendixTableView *AOwner, QWidget *AParent)
    : TTableObject(AOwner, AParent)
{
    // Without tracking, Qt reports moves only while a button is down, and those are the very moves
    // TFendixTableView::Move ignores.
    setMouseTracking(true);
    // The row under the pointer takes the hovered colours when painted: a light wash over it
    // would grey its text, and the focused row's too.
    AnimationSettings().OnHover().AnimationType = TAnimationType::atNone;
}

// Move sets a hovered row but doesn't reset it when the pointer is over no row, so leaving the
// strip has to clear it.
void TTableControl::leaveEvent(QEvent *AEvent)
{
    TTableObject::leaveEvent(AEvent);
    if (FOwnerControl->FHoveredIndex != -1) {
        FOwnerControl->FHoveredIndex = -1;
        update();
    }
}

void TTableControl::DrawControl(QPainter &APainter)
{
    FOwnerControl->PaintContent(APainter);
}

// Handlers run by the base click may delete the table; the QPointer then reads null and Clicked is
// not emitted.
void TTableControl::Click()
{
    QPointer<TFendixTableView> table(FOwnerControl);
    TTableObject::Click();
    if (table)
        emit table->Clicked();
}

// ---------------------------------------------------------------------------------------------
// TFendixTableView

TFendixTableView::TFendixTableView(QWidget *AParent)
    : TFendixAnimationControl(AParent), FColumns(std::make_unique<TTableColumns>(this))
{
    setFocusPolicy(Qt::StrongFocus);
    AnimationSettings().OnClick().AnimationType = TAnimationType::atNone;
    const QColor bound(203, 203, 203);
    FColorsCheckBound.SetNormal(bound);
    FColorsCheckBound.SetFocused(bound);
    FColorsCheckBound.SetDisabled(bound);
    const QColor check(72, 94, 251);
    FColorsCheck.SetNormal(check);
    FColorsCheck.SetFocused(check);
    FColorsCheck.SetDisabled(QColor(102, 102, 102));

    FContentPanel = new TFendixPanel(this);
    FContentPanel->SetBorderWidth(0);
    FContentPanel->ColorsBack().SetNormal(ColorsBack().Normal());
    FHeaderBox = new TFendixScrollBox(FContentPanel);
    FContentBox = new TFendixScrollBox(FContentPanel);
    // Both boxes hide their own bars. The content box's vertical bar still holds the real scroll
    // position, and FVertBar beside the panel mirrors it. Automatic resizing is off because
    // UpdateCells sizes the strips.
    for (TFendixScrollBox *box : {FHeaderBox, FContentBox}) {
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setFocusPolicy(Qt::NoFocus);
        box->setWidgetResizable(false);
    }
    // Created without a parent because setWidget makes the scroll box the strip's parent and
    // owner.
    FHeader = new TTableHeader(this, nullptr);
    FHeaderBox->setWidget(FHeader);
    FContent = new TTableControl(this, nullptr);
    FContentBox->setWidget(FContent);
    FVertBar = new TFendixScrollBar(Qt::Vertical, this);
    FHorzBar = new TFendixScrollBar(Qt::Horizontal, this);
    // The style sets' bars (dark in the dark set), styled with the table.
    FVertBar->SetStyleId(QStringLiteral("scrollbars"));
    FHorzBar->SetStyleId(QStringLiteral("scrollbars"));
    FVertBar->hide();
    FHorzBar->hide();
    // The bar's own step rule runs first; the table's row rule then replaces it.
    connect(FVertBar, &QAbstractSlider::actionTriggered, this,
            [this](int AAction) { ScrollBarAction(AAction); });
    // These two connections join the bars in both directions: dragging FVertBar moves the content,
    // and a scrolled content box moves FVertBar through ContentScrolled. The signal block in
    // ContentScrolled keeps the pair from calling each other in a circle.
    connect(FVertBar, &QAbstractSlider::valueChanged, this,
            [this](int AValue) { FContentBox->verticalScrollBar()->setValue(AValue); });
    connect(FContentBox->verticalScrollBar(), &QAbstractSlider::valueChanged, this,
            [this](int AValue) { ContentScrolled(AValue); });
    // Called by hand to bring the starting back colour to the panel, boxes and strips, since
    // ColorSetChanged passes nothing down until the panel exists.
    ColorSetChanged(&ColorsBack(), TColorStatusType::cstNormal, ColorsBack().Normal());
    UpdateCells();
}

// The flag makes UpdateCells return at once if something still calls it during destruction. The
// row list is borrowed, so it is forgotten and not freed.
TFendixTableView::~TFendixTableView()
{
    FDestroying = true;
    FObjects = nullptr;
}

int TFendixTableView::RowCount() const
{
    return FObjects ? static_cast<int>(FObjects->size()) : 0;
}

// Returns null for an index outside the list, and SetFocusedIndex relies on this when it reports
// -1, meaning no row.
void *TFendixTableView::ObjectAt(int ARow) const
{
    if (!FObjects || ARow < 0 || ARow >= FObjects->size())
        return nullptr;
    return FObjects->at(ARow);
}

// Keeps the pointer without copying, so the list must stay alive until ClearObjects or another
// SetObjects. RowCount reads the list live, but the strip's height and the scroll range follow a
// changed length only at the next UpdateCells.
void TFendixTableView::SetObjects(const TTableObjectList *AObjects)
{
    ClearObjects();
    FObjects = AObjects;
    UpdateCells();
    UpdatePaintRange();
    Repaint();
}

// Drops focus, hover and paint range because their indexes refer to the old rows;
// FocusedRowChanged is not emitted for this. With no rows the content strip has no height, so the
// layout also brings the scroll position back to the top.
void TFendixTableView::ClearObjects()
{
    FObjects = nullptr;
    FStartRow = 0;
    FEndRow = -1;
    FStartCol = 0;
    FEndCol = -1;
    FFocusedIndex = -1;
    FHoveredIndex = -1;
    UpdateCells();
    UpdatePaintRange();
    FContent->update();
}

// An index outside the rows becomes -1. The signal is emitted for an unchanged index too, with a
// null object for -1, and its handler may delete the table, so callers check a lifetime guard
// afterwards. Scrolling to the row is left to the caller.
void TFendixTableView::SetFocusedIndex(int V)
{
    FFocusedIndex = FObjects && V >= 0 && V < RowCount() ? V : -1;
    emit FocusedRowChanged(FFocusedIndex, ObjectAt(FFocusedIndex));
}

// Copies the columns and destroys the old ones; column pointers taken from the table before are
// invalid afterwards.
void TFendixTableView::SetColumns(const TTableColumns &V)
{
    FColumns->Assign(V);
    UpdateCells();
    UpdatePaintRange();
    Repaint();
}

void TFendixTableView::SetRowHeight(int V)
{
    FRowHeight = V;
    UpdateCells();
    UpdatePaintRange();
}

void TFendixTableView::SetShowHeader(bool V)
{
    if (!StoreChanged(FShowHeader, V))
        return;
    UpdateCells();
    UpdatePaintRange();
}

void TFendixTableView::SetAutoHeight(bool V)
{
    // With these alignments automatic height is refused, so asking for it turns it off.
    if (FAlign == TAlign::alLeft || FAlign == TAlign::alRight || FAlign == TAlign::alClient
        || FAlign == TAlign::alCustom)
        V = false;
    if (!StoreChanged(FAutoHeight, V))
        return;
    UpdateCells();
    UpdatePaintRange();
}

void TFendixTableView::SetAutoFitWidth(bool V)
{
    FAutoFitWidth = V;
    UpdateCells();
    UpdatePaintRange();
}

void TFendixTableView::SetAlign(TAlign V)
{
    FAlign = V;
    // For an alignment that refuses automatic height this call switches it off; for the others the
    // value is unchanged and nothing happens. Going back to an accepting alignment doesn't switch
    // it on again.
    if (FAutoHeight)
        SetAutoHeight(true); // re-checked against the new alignment
}

void TFendixTableView::SetBorderRoundRadius(quint32 V)
{
    if (V == BorderRoundRadius())
        return;
    // The radius feeds Inset, and so the position of both boxes, which is why a new layout
    // follows.
    TFendixAnimationControl::SetBorderRoundRadius(V);
    UpdateCells();
    UpdatePaintRange();
}

void TFendixTableView::SetImageCollectionHeader(TFendixImageCollection *V)
{
    FImageCollectionHeader = V;
    UpdateCells();
    Repaint();
}

void TFendixTableView::SetImageCollection(TFendixImageCollection *V)
{
    TFendixAnimationControl::SetImageCollection(V);
    UpdateCells();
    Repaint();
}

void TFendixTableView::SetColorsCheck(const TColorSet &V)
{
    FColorsCheck.Assign(V);
    Repaint();
}

void TFendixTableView::SetColorsCheckBound(const TColorSet &V)
{
    FColorsCheckBound.Assign(V);
    Repaint();
}

void TFendixTableView::SetUseKeyEvent(bool V)
{
    FUseKeyEvent = V;
    Repaint();
}

void TFendixTableView::SetUseShowRowFocus(bool V)
{
    FUseShowRowFocus = V;
    Repaint();
}

void TFendixTableView::SetStyleId(const QString &V)
{
    TFendixAnimationControl::SetStyleId(V);
    FContentPanel->SetStyleId(V);
}

// The strips are widgets of their own, so their updates are requested along with the table's.
void TFendixTableView::Repaint()
{
    update();
    FHeader->update();
    FContent->update();
}

// At least 1, because UpdatePaintRange and GetHitTestInfo divide by it. A height of 30 at scale
// 1.5 gives 45.
int TFendixTableView::ScaledRowHeight() const
{
    return std::max(1, KitRound(FRowHeight * ScaleFactor()));
}

// Distance from the table's edge to the boxes, which keeps them off the rounded corners: radius 8
// at scale 1.5 gives 8 * 1.5 / 2 + 1 = 7.
int TFendixTableView::Inset() const
{
    return KitRound(BorderRoundRadius() * ScaleFactor() / 2 + 1);
}

// One pixel more than a row, or 0 when the header is hidden, so the callers can add it without
// asking.
int TFendixTableView::HeaderBoxHeight() const
{
    return FShowHeader ? ScaledRowHeight() + 1 : 0;
}

// Adds drawn widths, which UpdateCells assigns; before a layout has run the sum doesn't reflect a
// column's new width.
int TFendixTableView::ColumnsWidth() const
{
    int total = 0;
    for (int i = 0; i < FColumns->Count(); ++i)
        if (const TTableColumn *column = FColumns->Items(i); column->Visible())
            total += column->FCurrWidth;
    return total;
}

// Computes the whole geometry in a fixed order: table height, panel and boxes, column widths,
// strip sizes, then the scroll bar. Later steps use earlier results: the bar takes room from the
// panel, the panel's width sets the fitted columns, and the columns set the strip width.
void TFendixTableView::UpdateCells(TTableColumn *ASrcCol)
{
    // Every column is laid out again, the one that changed included: its drawn width follows
    // its new design width.
    Q_UNUSED(ASrcCol);
    // The resize below sends a resize event, whose handler calls this method again; FInUpdateCells
    // stops that inner call. The FContent test covers calls made while the constructor is still
    // creating the strips.
    if (FDestroying || FInUpdateCells || !FContent)
        return;
    FInUpdateCells = true;
    const double s = ScaleFactor();
    const int h = ScaledRowHeight();
    const int a = Inset();
    const int b = KitRound(s);
    const int headerHeight = HeaderBoxHeight();
    const int contentHeight = h * RowCount();
    // Height needed to show everything. With rows of 30, a header, an inset of 5 and 10 rows: 31 +
    // 300 + 2 * 5 = 341.
    const int full = headerHeight + contentHeight + 2 * a;

    if (FAutoHeight && height() != full)
        resize(width(), full);
    // With automatic height the table grows instead, so the bar never appears there.
    const bool scrolls = !FAutoHeight && full > height();
    const int barWidth = KitRound(40 * s);
    // Leaves room for the bar and one pixel: at width 400 and scale 1 the panel gets 400 - 40 - 1
    // = 359, which is also where the bar starts.
    const int panelWidth = scrolls ? std::max(0, width() - barWidth - 1) : width();
    // With few rows the panel ends below the last one instead of filling the table.
    const int panelHeight = std::min(height(), full);
    FContentPanel->setGeometry(0, 0, panelWidth, panelHeight);
    FHeaderBox->setVisible(FShowHeader);
    FHeaderBox->setGeometry(b, a, std::max(0, panelWidth - 2 * b), headerHeight);
    // What is left for rows after the header and both insets: a height of 200 with a header of 31
    // and insets of 5 leaves 159.
    const int viewportHeight = std::max(0, panelHeight - a - headerHeight - a);
    FContentBox->setGeometry(b, a + headerHeight, std::max(0, panelWidth - 2 * b), viewportHeight);

    // Column widths.
    int visibleSum = 0;
    // Hidden columns are left out of the sum, so the visible ones share the full width. The last
    // visible one is remembered because it takes the rounding remainder.
    int lastVisible = -1;
    for (int i = 0; i < FColumns->Count(); ++i)
        if (FColumns->Items(i)->Visible()) {
            visibleSum += FColumns->Items(i)->FWidth;
            lastVisible = i;
        }
    // Fitting divides the panel's inner width in proportion to the design widths, and the last
    // visible column gets whatever is left. Three equal columns in 100 pixels become 33, 33 and
    // 34; rounding the last like the others would leave a gap of one pixel at the right.
    int given = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
        TTableColumn *column = FColumns->Items(i);
        if (!FAutoFitWidth) {
            column->FCurrWidth = column->FWidth;
        } else if (i == lastVisible) {
            column->FCurrWidth = panelWidth - 2 * b - given;
        } else {
            // Prevents a division by zero when the visible widths add up to 0.
            const double d = visibleSum == 0 ? 1 : visibleSum;
            column->FCurrWidth = KitRound((panelWidth - 2 * s) / d * column->FWidth);
        }
        if (column->Visible())
            given += column->FCurrWidth;
    }
    const int stripWidth = ColumnsWidth();
    // The strips get their full size, not the visible part; the scroll boxes cut out what is
    // shown.
    FHeader->resize(stripWidth, headerHeight);
    FContent->resize(stripWidth, contentHeight);

    // Scrolling.
    FVertBar->setVisible(scrolls);
    FHorzBar->hide();
    if (scrolls) {
        FVertBar->setGeometry(width() - barWidth - 1, 2, barWidth, std::max(0, height() - 4));
        FVertBar->SetMax(contentHeight);
        FVertBar->SetPageSize(viewportHeight);
        FVertBar->setSingleStep(h);
    }
    // The content box's bar is the reference, read after the strip has its new height. FVertBar is
    // set to match with its signals blocked, so that it can't scroll the content in return.
    const int position = scrolls ? FContentBox->verticalScrollBar()->value() : 0;
    if (!scrolls)
        FContentBox->verticalScrollBar()->setValue(0);
    {
        const QSignalBlocker block(FVertBar);
        FVertBar->setValue(position);
    }
    FInUpdateCells = false;
    // The rows and columns to paint follow the new layout (a resize made above ran its own
    // range update before the boxes had their new size).
    UpdatePaintRange();
    Repaint();
}

void TFendixTableView::UpdatePaintRange()
{
    const int h = ScaledRowHeight();
    const int position = VerticalPosition();
    // Two rows beyond the view on both sides. With rows of 30, position 95 and a view of 159, rows
    // 3 to 8 widen to 1 to 10. The start may be negative and the end may lie past the last row;
    // PaintContent limits both.
    FStartRow = position / h - 2;
    FEndRow = (position + FContentBox->height()) / h + 2;
    // Columns: every column from the first one reaching the left edge to the first one
    // reaching the right edge, two more on each side. The edges are in drawn pixels, so the
    // drawn widths of the shown columns count (a fitted column's design width is only a share).
    const int left = FContentBox->horizontalScrollBar()->value();
    const int right = left + FContentBox->width();
    FStartCol = -1;
    FEndCol = -1;
    int sum = 0;
    for (int i = 0; i < FColumns->Count(); ++i) {
        const TTableColumn *column = FColumns->Items(i);
        if (!column->Visible())
            continue;
        // The sum is now this column's right edge. With columns of 100 and a view from 0 to 250,
        // the first found is 0 and the last is 2, whose edge is 300; after widening the range is
        // -2 to 4.
        sum += column->FCurrWidth;
        if (FStartCol < 0 && sum >= left)
            FStartCol = i;
        if (FEndCol < 0 && sum >= right)
            FEndCol = i;
    }
    // An end of -1 stays as it is: the columns stop before the view's right edge, and PaintContent
    // then goes on to the last column.
    FStartCol = FStartCol < 0 ? 0 : FStartCol - 2;
    if (FEndCol >= 0)
        FEndCol += 2;
}

int TFendixTableView::VerticalPosition() const
{
    return FContentBox->verticalScrollBar()->value();
}

void TFendixTableView::SetVerticalPosition(int V)
{
    FContentBox->verticalScrollBar()->setValue(V);
}

// Runs for scrolling from either source, the bar or code such as EnsureRowVisible. FVertBar is
// moved silently, as its signal would write the value back to the content box.
void TFendixTableView::ContentScrolled(int AValue)
{
    {
        const QSignalBlocker block(FVertBar);
        FVertBar->setValue(AValue);
    }
    UpdatePaintRange();
    FContent->update();
}

void TFendixTableView::ScrollBarAction(int AAction)
{
    // A line is one row; pages follow the bar's own rule.
    const int h = ScaledRowHeight();
    // Qt emits actionTriggered after moving the slider position but before changing the value, so
    // value() is still the position before the step. Setting the slider position here therefore
    // replaces the bar's own step.
    const int position = FVertBar->value();
    // The furthest position a step may reach. With a maximum of 300 and a page of 159 it is 142,
    // so a step of 30 from 130 stops at 142 rather than 160.
    const int last = std::max(0, FVertBar->Max() - FVertBar->PageSize() + 1);
    switch (static_cast<QAbstractSlider::SliderAction>(AAction)) {
    case QAbstractSlider::SliderSingleStepSub:
        FVertBar->setSliderPosition(std::max(0, position - h));
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        FVertBar->setSliderPosition(std::min(position + h, last));
        break;
    default:
        break;
    }
}

// Scrolls by the least amount that shows the whole row, and not at all if it is already in view.
// With rows of 30 and a view of 159 at position 0, row 8 ends at 270 and the position becomes 270
// - 159 = 111. The index isn't checked, so callers pass a valid row.
void TFendixTableView::EnsureRowVisible(int ARow)
{
    const int h = ScaledRowHeight();
    const int top = ARow * h;
    const int viewport = FContentBox->height();
    const int position = VerticalPosition();
    if (top < position)
        SetVerticalPosition(top);
    else if (top + h > position + viewport)
        SetVerticalPosition(top + h - viewport);
}

// The frame closes below the rows when they need less than the table's height, and otherwise ends
// at the table's bottom.
QRectF TFendixTableView::GetDrawRect() const
{
    const double bottom = std::min<double>(height(), HeaderBoxHeight() + FContentBox->height()
                                                         + KitRound(BorderRoundRadius() / 2.0));
    return QRectF(0, 0, width() - 1, bottom);
}

// Takes a point in the table's coordinates and answers from the same drawn widths and row height
// that painting uses. A point on no header or row returns the info with its default values.
THitTestInfo TFendixTableView::GetHitTestInfo(int AX, int AY) const
{
    THitTestInfo info;
    if (AX < 0 || AX > ColumnsWidth())
        return info;
    const int h = ScaledRowHeight();
    const int a = Inset();
    if (FShowHeader && AY >= KitRound(BorderRoundRadius() / 2.0 * ScaleFactor()) && AY <= h) {
        info.Region = THitRegion::hrtHeader;
    } else {
        // The rows scroll under the header: the point is taken into the rows' own coordinates.
        const int rowsTop = a + (FShowHeader ? h : 0);
        // Points level with the header belong to no row, even though scrolled rows lie behind it.
        if (AY <= (FShowHeader ? h : a) || RowCount() < 1)
            return info;
        // Adding the scroll position turns the point into a distance from the top of row 0. With
        // rows of 30, distances 0 to 30 give row 0 and 31 gives row 1.
        const int y = AY - rowsTop + VerticalPosition();
        if (y < 0)
            return info;
        // The first row whose span (ends included) holds the point.
        const int row = std::max(0, static_cast<int>(std::ceil(double(y) / h)) - 1);
        if (row >= RowCount())
            return info;
        info.Region = THitRegion::hrtCell;
        info.RowIndex = row;
    }
    int x = 0;
    // Finds the column for header and cell hits alike. ColIndex counts hidden columns too, so it
    // can be used directly with FColumns. A column owns its left edge but not its right one, so
    // neighbours never both match.
    for (int i = 0; i < FColumns->Count(); ++i) {
        const TTableColumn *column = FColumns->Items(i);
        if (!column->Visible())
            continue;
        if (AX >= x && AX < x + column->FCurrWidth) {
            info.ColIndex = i;
            info.FieldName = column->FieldName();
            break;
        }
        x += column->FCurrWidth;
    }
    return info;
}

// Focuses the row under the pointer for whichever button was used; DblClick needs the left one. A
// press outside the rows leaves no pressed object behind.
void TFendixTableView::Press(const QPoint &APoint, Qt::MouseButton AButton, bool AIsDoubleClick)
{
    // Cleared first, so an early return below can't leave an older press waiting to be completed
    // by the next release.
    FPressedObject = nullptr;
    if (!TakeClickFocus())
        return;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    FPressPoint = APoint;
    const THitTestInfo hit = GetHitTestInfo(APoint.x(), APoint.y());
    if (hit.Region != THitRegion::hrtCell)
        return;
    // The object is remembered instead of its index, because after a refill the same index may
    // stand for another row.
    FPressedObject = ObjectAt(hit.RowIndex);
    const int h = ScaledRowHeight();
    // In the content strip's coordinates, so the scroll position is not subtracted.
    FContent->SetAniRect(QRectF(0, hit.RowIndex * h, ColumnsWidth(), h));
    SetFocusedIndex(hit.RowIndex);
    // SetFocusedIndex has just emitted a signal, so the table may be gone; the guard has to be
    // tested first.
    if (guard.IsAlive() && AButton == Qt::LeftButton && AIsDoubleClick)
        emit DblClick();
}

void TFendixTableView::Move(const QPoint &APoint, Qt::MouseButtons AButtons)
{
    // Moves with a button held are ignored, so the hovered row stays put during a drag.
    if (AButtons != Qt::NoButton)
        return;
    const THitTestInfo hit = GetHitTestInfo(APoint.x(), APoint.y());
    if (hit.Region != THitRegion::hrtCell)
        return;
    const int h = ScaledRowHeight();
    FContent->SetAniRect(QRectF(0, hit.RowIndex * h, ColumnsWidth(), h));
    // Repaints just when the pointer reaches another row, not on each movement inside one.
    if (hit.RowIndex != FHoveredIndex) {
        FHoveredIndex = hit.RowIndex;
        FContent->update();
    }
}

void TFendixTableView::Release(const QPoint &APoint)
{
    // Only the position of the release decides the region. Taking FPressedObject out and clearing
    // it means one press can lead to at most one cell click.
    const THitTestInfo hit = GetHitTestInfo(APoint.x(), APoint.y());
    // The rows may have been refilled or scrolled since the press: a release over another row
    // object than the pressed one is no click on it.
    void *const pressed = std::exchange(FPressedObject, nullptr);
    if (hit.Region == THitRegion::hrtHeader)
        emit HeaderClick(hit.ColIndex, hit.FieldName);
    else if (hit.Region == THitRegion::hrtCell && hit.RowIndex < RowCount() && pressed
             && ObjectAt(hit.RowIndex) == pressed)
        emit TableCellClick(pressed, hit.RowIndex, hit.ColIndex, hit.FieldName);
}

// Reached for points on the table outside the strips; these are already in the table's coordinates
// and need no mapping.
void TFendixTableView::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    Press(AEvent->position().toPoint(), AEvent->button(), AIsDoubleClick);
    if (guard.IsAlive())
        TFendixAnimationControl::MouseDown(AEvent, AIsDoubleClick);
}

void TFendixTableView::MouseUp(QMouseEvent *AEvent)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    Release(AEvent->position().toPoint());
    if (guard.IsAlive())
        TFendixAnimationControl::MouseUp(AEvent);
}

void TFendixTableView::keyPressEvent(QKeyEvent *AEvent)
{
    // Without a row list, with key handling off, or for keys other than Up and Down, the base
    // class handles the event.
    if (!FUseKeyEvent || !FObjects
        || (AEvent->key() != Qt::Key_Up && AEvent->key() != Qt::Key_Down)) {
        TFendixAnimationControl::keyPressEvent(AEvent);
        return;
    }
    emit KeyPressed(AEvent->key());
    // At the first or last row the index stays, yet FocusedRowChanged is emitted again by
    // SetFocusedIndex. With no focused row (-1), Down goes to row 0 if there is one, while Up
    // changes nothing.
    int focused = FFocusedIndex;
    if (AEvent->key() == Qt::Key_Up && focused > 0)
        --focused;
    else if (AEvent->key() == Qt::Key_Down && focused < RowCount() - 1)
        ++focused;
    // A handler of the focus signal may delete the table, so scrolling and repainting wait for
    // this check.
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    SetFocusedIndex(focused);
    if (!guard.IsAlive())
        return;
    if (FFocusedIndex >= 0)
        EnsureRowVisible(FFocusedIndex);
    UpdatePaintRange();
    FContent->update();
    AEvent->accept();
}

bool TFendixTableView::event(QEvent *AEvent)
{
    const bool result = TFendixAnimationControl::event(AEvent);
    switch (AEvent->type()) {
    // UpdateCells returns early when this resize came from its own automatic height; the paint
    // range is then still refreshed by the second call.
    case QEvent::Resize:
        UpdateCells();
        UpdatePaintRange();
        break;
    case QEvent::FocusIn:
        FHeader->update();
        FContent->update();
        break;
    case QEvent::ParentChange:
        // Until the constructor has made the panel there is nothing to colour.
        if (!FContentPanel)
            break;
        // A table placed in another control of the kit takes over its normal back colour; under
        // other parents it keeps its own.
        if (auto *parent = qobject_cast<TFendixControl *>(parentWidget()))
            SetColor(parent->ColorsBack().Normal());
        FContentPanel->ColorsBack().SetNormal(Color());
        break;
    default:
        break;
    }
    return result;
}

void TFendixTableView::ColorSetChanged(TColorSet *ASender, TColorStatusType AStatusType,
                                       const QColor &AColor)
{
    TFendixAnimationControl::ColorSetChanged(ASender, AStatusType, AColor);
    // Just the normal back colour is passed on, since the panel, boxes and strips have to match
    // the table's surface. Other sets and states end here.
    if (ASender != &ColorsBack() || AStatusType != TColorStatusType::cstNormal || !FContentPanel)
        return;
    FContentPanel->ColorsBack().SetNormal(AColor);
    SetBoxColor(FHeaderBox, AColor);
    SetBoxColor(FContentBox, AColor);
    FHeader->SetColor(AColor);
    FContent->SetColor(AColor);
}

void TFendixTableView::ApplyLocaleTexts(const TLocaleLookup &AText)
{
    TFendixAnimationControl::ApplyLocaleTexts(AText);
    for (int i = 0; i < FColumns->Count(); ++i) {
        TTableColumn *column = FColumns->Items(i);
        // A column without a locale key, or whose key yields no text, keeps the caption it has.
        if (column->TextLocaleId().isEmpty())
            continue;
        if (const QString text = AText(column->TextLocaleId()); !text.isEmpty())
            column->SetText(text);
    }
}

void TFendixTableView::ScaleChanged(int AM, int AD)
{
    // Row height, insets and bar width are derived from the scale factor, so the layout has to be
    // computed again.
    TFendixAnimationControl::ScaleChanged(AM, AD);
    UpdateCells();
    UpdatePaintRange();
}

// Sets the four flags explicitly, both on and off, because the table's own font may carry a style
// that the cell doesn't want.
QFont TFendixTableView::CellFont(TFontStyles AStyles) const
{
    if (AStyles == StylesOf(font()))
        return GpFont();
    QFont styled = GpFont();
    styled.setBold(AStyles.testFlag(TFontStyle::fsBold));
    styled.setItalic(AStyles.testFlag(TFontStyle::fsItalic));
    styled.setUnderline(AStyles.testFlag(TFontStyle::fsUnderline));
    styled.setStrikeOut(AStyles.testFlag(TFontStyle::fsStrikeOut));
    return styled;
}

void TFendixTableView::DrawControl(QPainter &APainter)
{
    // The table paints just its face here; the header and rows are painted by their strips through
    // PaintHeader and PaintContent.
    TFendixAnimationControl::DrawControl(APainter);
    PaintFace(APainter, isEnabled() ? TColorStatusType::cstNormal : TColorStatusType::cstDisabled);
}

void TFendixTableView::PaintHeader(QPainter &APainter)
{
    const int h = ScaledRowHeight();
    TCellPaint cell;
    cell.Back = ColorsBack().Normal();
    cell.Text = ColorsText().Normal();
    cell.Grid = ColorsBorder().Normal();
    cell.Font = GpFont();
    // Header pictures come from this collection with the column's ImageIndex. The column's own
    // collection serves its cells, where the index comes from the cell value.
    cell.Images = FImageCollectionHeader;
    cell.BottomLine = RowCount() > 0;
    cell.StripWidth = FHeader->width();
    cell.Scale = ScaleFactor();
    int x = 0;
    // Goes through all visible columns without using the paint range. One TCellPaint is reused, so
    // a per-column property must be set again in each round.
    for (int i = 0; i < FColumns->Count(); ++i) {
        const TTableColumn *column = FColumns->Items(i);
        if (!column->Visible())
            continue;
        // One pixel wider than the column, so neighbouring backgrounds overlap and no seam shows
        // between them.
        cell.Rect = QRectF(x, 0, column->FCurrWidth + 1, h);
        cell.Caption = column->Text().isEmpty() ? column->FieldName() : column->Text();
        cell.ImageIndex = column->ImageIndex();
        cell.ImageWidth = column->ImageWidth();
        cell.ImageHeight = column->ImageHeight();
        cell.ImageMargins = column->ImageMargins();
        cell.ImageAlignment = column->ImageAlignment();
        cell.VerticalAlignment = column->VerticalAlignment();
        cell.Alignment = column->Alignment();
        DrawCell(APainter, cell);
        x += column->FCurrWidth;
    }
}

// Paints the rows and columns of the current paint range and asks the callbacks about those cells
// alone. The callbacks run for each of them on each paint, so a slow one slows down scrolling.
void TFendixTableView::PaintContent(QPainter &APainter)
{
    const int count = RowCount();
    if (count == 0)
        return;
    const int h = ScaledRowHeight();
    // Brings the widened range back inside the list. A negative end stands for no limit: painting
    // then goes to the last row or column.
    const int first = std::max(0, FStartRow);
    const int last = FEndRow < 0 ? count - 1 : std::min(FEndRow, count - 1);
    const int firstCol = std::max(0, FStartCol);
    const int lastCol =
        FEndCol < 0 ? FColumns->Count() - 1 : std::min(FEndCol, FColumns->Count() - 1);
    // The font and its styles are read once, so cells with the table's own styles don't build a
    // new font.
    const QFont ownFont = GpFont();
    const TFontStyles ownStyles = StylesOf(ownFont);
    // Left edge of every column.
    std::vector<int> lefts(static_cast<size_t>(FColumns->Count()), 0);
    // A hidden column gets an edge but adds no width: widths of 100, a hidden 50 and 80 give edges
    // 0, 100 and 100. Starting at column 0 keeps the edges right when painting begins further
    // along.
    for (int i = 0, x = 0; i < FColumns->Count(); ++i) {
        lefts[static_cast<size_t>(i)] = x;
        if (FColumns->Items(i)->Visible())
            x += FColumns->Items(i)->FCurrWidth;
    }

    TCellPaint cell;
    cell.Grid = ColorsBorder().Normal();
    cell.StripWidth = FContent->width();
    cell.Scale = ScaleFactor();
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    for (int r = first; r <= last; ++r) {
        // The focused row keeps its colours under the pointer.
        const bool focused = FUseShowRowFocus && r == FFocusedIndex;
        const TColorStatusType state = focused              ? TColorStatusType::cstFocused
                                       : r == FHoveredIndex ? TColorStatusType::cstHovered
                                                            : TColorStatusType::cstNormal;
        // Row colours are picked once per row; a cell value may override them below.
        const QColor rowBack = ColorsBack().Color(state);
        const QColor rowText = ColorsText().Color(state);
        void *object = ObjectAt(r);
        for (int c = firstCol; c <= lastCol; ++c) {
            const TTableColumn *column = FColumns->Items(c);
            if (!column->Visible())
                continue;
            cell.Rect = QRectF(lefts[static_cast<size_t>(c)], r * h, column->FCurrWidth + 1, h);
            // Filled before the custom drawing, so a handler that paints part of the cell does so
            // on the row's colour.
            APainter.fillRect(cell.Rect, rowBack);
            if (OnCustomDrawCell) {
                bool handled = false;
                // Called through a copy, so the handler may replace OnCustomDrawCell while it
                // runs. Save and restore undo its painter changes, and if it destroyed the table,
                // painting stops before another member is read.
                const TOnCustomDrawCell draw = OnCustomDrawCell;
                APainter.save();
                draw(FContent, object, column->FieldName(), column->FieldType(), r, c, APainter,
                     cell.Rect, handled);
                APainter.restore();
                if (!guard.IsAlive())
                    return;
                // A handled cell is finished: its value isn't requested and no grid line is drawn
                // for it here.
                if (handled)
                    continue;
            }
            // Starts from the column's alignment, the table's styles and an empty text, so the
            // callback needs to set just what differs.
            TTableCellValue value;
            value.FontStyles = ownStyles;
            value.Alignment = column->Alignment();
            value.Value = QString();
            if (OnGetTableCellValue) {
                const TOnGetTableCellValue get = OnGetTableCellValue;
                get(FContent, object, column->FieldName(), column->FieldType(), r, c, value);
                if (!guard.IsAlive())
                    return;
            }
            cell.Caption = FormatValue(value.Value, column->FieldType());
            // An invalid colour means the callback chose none, and the row's colour for its state
            // applies.
            cell.Back = value.BackColor.isValid() ? value.BackColor : rowBack;
            cell.Text = value.TextColor.isValid() ? value.TextColor : rowText;
            cell.Font = value.FontStyles == ownStyles ? ownFont : CellFont(value.FontStyles);
            cell.Alignment = value.Alignment;
            cell.VerticalAlignment = column->VerticalAlignment();
            // The line separates rows, so the last one has none.
            cell.BottomLine = r < count - 1;
            if (column->FieldType() == TTableFieldType::fftCheck) {
                DrawCheckCell(APainter, cell, FColorsCheckBound.Normal(), FColorsCheck.Normal(),
                              FContent->height());
                continue;
            }
            cell.Images = column->ImageCollection();
            cell.ImageIndex = value.ImageIndex;
            // Points into the local value, which ends with this round of the loop, while cell
            // lives on. That is why the pointer is cleared again after drawing.
            cell.Image = value.Image.isNull() ? nullptr : &value.Image;
            cell.ImageWidth = column->ImageWidth();
            cell.ImageHeight = column->ImageHeight();
            cell.ImageMargins = column->ImageMargins();
            cell.ImageAlignment = column->ImageAlignment();
            DrawCell(APainter, cell);
            cell.Image = nullptr;
        }
    }
}
