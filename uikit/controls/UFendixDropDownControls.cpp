/*
 * Draws and runs a drop-down box whose list is a separate panel shown over the box's window. Edits
 * to an item pass from the item to its collection, then to the panel, which raises a version
 * number, rebuilds its visible rows and repaints the box. The panel keeps a filtered list of raw
 * item pointers; the rows surface inside it maps the pointer to those rows and hands a picked row
 * to the box. Opening must filter first, then size the panel, then lay out its rows and bar. Title
 * and hint labels may hang on the box's parent, so the box places and shows them itself.
 */
#include "UFendixDropDownControls.h"

#include "UFendixImageCollections.h"
#include "UFendixLabels.h"
#include "UFendixPaint.h"
#include "UGuiThreadCalls.h"
#include "ULifetimes.h"
#include "UPressSettles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

// ---------------------------------------------------------------------------------------------
// TDropDownCollectionItem

int TDropDownCollectionItem::Index() const
{
    return FOwner ? FOwner->IndexOf(this) : -1;
}

// An item without an owner changes silently; with one, the call climbs through the collection to
// the panel, which repaints.
void TDropDownCollectionItem::Changed()
{
    if (FOwner)
        FOwner->ItemChanged();
}

void TDropDownCollectionItem::SetAlignment(TAlignment V)
{
    if (V == FAlignment)
        return;
    FAlignment = V;
    Changed();
}

void TDropDownCollectionItem::SetVerticalAlignment(TVerticalAlignment V)
{
    if (V == FVerticalAlignment)
        return;
    FVerticalAlignment = V;
    Changed();
}

void TDropDownCollectionItem::SetText(const QString &V)
{
    if (V == FText)
        return;
    FText = V;
    Changed();
}

void TDropDownCollectionItem::SetData(const QVariant &V)
{
    if (V == FData)
        return;
    FData = V;
    Changed();
}

void TDropDownCollectionItem::SetImageIndex(int V)
{
    if (V == FImageIndex)
        return;
    FImageIndex = V;
    Changed();
}

void TDropDownCollectionItem::SetImageAlignment(TImageAlignment V)
{
    if (V == FImageAlignment)
        return;
    FImageAlignment = V;
    Changed();
}

// Unlike the setters above it makes no equality test, so setting the same margins again still
// notifies and raises the panel's items version.
void TDropDownCollectionItem::SetImageMargins(const QMargins &V)
{
    FImageMargins = V;
    Changed();
}

// Copies the selection mark along with the look and data, but not FOwner: the item stays in its
// own collection. The fields are written directly so that the whole copy sends one notification
// instead of one for each property.
void TDropDownCollectionItem::Assign(const TDropDownCollectionItem &ASource)
{
    FAlignment = ASource.FAlignment;
    FVerticalAlignment = ASource.FVerticalAlignment;
    FSelected = ASource.FSelected;
    FText = ASource.FText;
    FData = ASource.FData;
    FImageIndex = ASource.FImageIndex;
    FImageAlignment = ASource.FImageAlignment;
    FImageMargins = ASource.FImageMargins;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// TDropDownItemCollection

TDropDownCollectionItem *TDropDownItemCollection::Add()
{
    // Items are held by unique_ptr, so growth of the vector moves only the pointers and an item
    // address handed out earlier stays valid until that item is removed.
    FItems.push_back(std::make_unique<TDropDownCollectionItem>(this));
    ItemChanged();
    return FItems.back().get();
}

TDropDownCollectionItem *TDropDownItemCollection::Add(const QString &AText, int AImageIndex,
                                                      const QVariant &AData)
{
    // The blank item is announced by Add() first, and again below once it is filled. Writing the
    // fields directly avoids a notification for each of the three values.
    TDropDownCollectionItem *item = Add();
    item->FText = AText;
    item->FImageIndex = AImageIndex;
    item->FData = AData;
    ItemChanged();
    return item;
}

void TDropDownItemCollection::Delete(TDropDownCollectionItem *AItem)
{
    for (size_t i = FItems.size(); i-- > 0;)
        if (FItems[i].get() == AItem) {
            // Off the rows first: the rows never refer to a freed item.
            std::unique_ptr<TDropDownCollectionItem> gone = std::move(FItems[i]);
            // The slot is erased while the item itself lives on in the local pointer.
            // ItemsRemoved() can thus rebuild the rows from a collection that no longer holds it,
            // and the item is freed only on return.
            FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
            if (FOwner)
                FOwner->ItemsRemoved();
            return;
        }
}

void TDropDownItemCollection::Clear()
{
    // The old items move to a local vector, so the collection is already empty when the panel
    // refilters, yet the pointers it still holds stay valid until that is done. They are freed at
    // the end of the method.
    std::vector<std::unique_ptr<TDropDownCollectionItem>> gone;
    gone.swap(FItems);
    if (FOwner)
        FOwner->ItemsRemoved();
}

void TDropDownItemCollection::Assign(const TDropDownItemCollection &ASource)
{
    // Without this test, Clear() would empty the source before it is copied.
    if (&ASource == this)
        return;
    Clear();
    for (const auto &item : ASource.FItems) {
        // New items are created with this collection as owner and then filled, so the copies
        // report here and not to the source's owner.
        FItems.push_back(std::make_unique<TDropDownCollectionItem>(this));
        FItems.back()->Assign(*item);
    }
    ItemChanged();
}

void TDropDownItemCollection::ItemChanged()
{
    if (FOwner)
        FOwner->ItemsChanged();
}

// ---------------------------------------------------------------------------------------------
// TFendixDropDownItemsContainer

TFendixDropDownItemsContainer::TFendixDropDownItemsContainer(TFendixDropDownItemsPanel *APanel)
    : TFendixAnimationControl(APanel), FPanel(APanel)
{
    setObjectName(QStringLiteral("ItemsContainer"));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    ColorsBack().SetNormal(QColor(255, 255, 255));
    ColorsBack().SetHovered(QColor(245, 245, 245));
    ColorsBack().SetFocused(QColor(226, 243, 255));
    ColorsBack().SetChecked(QColor(226, 243, 255));
    ColorsBack().SetDisabled(QColor(203, 203, 203));
    // The tick and check box sets start as copies of the control's own sets. The copies come after
    // the row colours above are set, so that the box back begins with the same hover, focus and
    // checked colours.
    FColorsCheck.Assign(ColorsObject());
    FColorsCheckBoxBorder.Assign(ColorsBorder());
    FColorsCheckBoxBack.Assign(ColorsBack());
}

// Adds the three check box parts to the ones a style can reach; other parts fall through to the
// base control.
TColorSet *TFendixDropDownItemsContainer::StyleColorSet(TStylePart APart)
{
    switch (APart) {
    case TStylePart::spCheck:
        return &FColorsCheck;
    case TStylePart::spCheckBoxBack:
        return &FColorsCheckBoxBack;
    case TStylePart::spCheckBoxBorder:
        return &FColorsCheckBoxBorder;
    default:
        return TFendixAnimationControl::StyleColorSet(APart);
    }
}

// Gives the row in the surface's own coordinates, so a row scrolled off the top has a negative
// top. The product is rounded once for each row, so rounding errors do not add up down the list.
// Row 2 at height 36 and scale 1.5 starts at 108; with a scroll offset of 50 its top is 58.
QRectF TFendixDropDownItemsContainer::RowRect(int ARow) const
{
    const double s = FPanel->BoxScale();
    return QRectF(0, KitRound(ARow * FPanel->RowHeight() * s) - FPanel->ScrollOffset(), width(),
                  FPanel->RowPx());
}

int TFendixDropDownItemsContainer::RowAt(const QPoint &APoint) const
{
    if (!FPanel->OwnerControl())
        return -1;
    // The point is turned into a position within the whole list before it is divided by the row
    // height. With an offset of 50 and rows of 54 pixels, a point at y 60 becomes 110 and falls in
    // row 2.
    const int y = APoint.y() + FPanel->ScrollOffset();
    if (APoint.x() < 0 || APoint.x() > width() || y < 0 || y > FPanel->RowsHeight())
        return -1;
    // The surface can reach a pixel or two past the last row (the list's height is rounded
    // up): no row lies there.
    const int row = y / FPanel->RowPx();
    return row < static_cast<int>(FPanel->FilteredItems().size()) ? row : -1;
}

// FAniRect is kept in list coordinates, without the scroll offset, and is shifted only here. The
// animation therefore stays on its row when the list scrolls while it runs.
QRectF TFendixDropDownItemsContainer::GetAnimationBounds() const
{
    return FAniRect.translated(0, -FPanel->ScrollOffset());
}

QPainterPath TFendixDropDownItemsContainer::GetClipPath() const
{
    QPainterPath path;
    path.addRect(GetAnimationBounds());
    return path;
}

void TFendixDropDownItemsContainer::mouseMoveEvent(QMouseEvent *AEvent)
{
    const int row = RowAt(AEvent->position().toPoint());
    if (row < 0)
        return;
    // RowRect() has already taken the scroll offset off; adding it back gives the list coordinates
    // that GetAnimationBounds() expects.
    FAniRect = RowRect(row).translated(0, FPanel->ScrollOffset());
    FPanel->SetHoveredIndex(row);
    repaint();
}

void TFendixDropDownItemsContainer::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    // Remembers which state of the items the press was aimed at; MouseUp() picks a row only if
    // that state still holds.
    if (AEvent->button() == Qt::LeftButton)
        FPressedItemsVersion = FPanel->ItemsVersion();
    TFendixAnimationControl::MouseDown(AEvent, AIsDoubleClick);
}

// Picks the row under the release, not the one under the press. The lifetime guard is needed
// because the base call and the choice can run handlers that destroy this surface; after each,
// members are touched only if it is still alive.
void TFendixDropDownItemsContainer::MouseUp(QMouseEvent *AEvent)
{
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    TFendixAnimationControl::MouseUp(AEvent);
    if (!guard.IsAlive() || AEvent->button() != Qt::LeftButton)
        return;
    // Items added, removed or changed while the row was held: the row under the release may
    // show another item than the one pressed.
    const std::optional<quint64> pressed = std::exchange(FPressedItemsVersion, std::nullopt);
    // The exchange above leaves the stored version empty, and an empty optional differs from any
    // number. A left release with no recorded left press therefore picks nothing.
    if (pressed != FPanel->ItemsVersion())
        return;
    const int row = RowAt(AEvent->position().toPoint());
    if (row < 0)
        return;
    FAniRect = RowRect(row).translated(0, FPanel->ScrollOffset());
    if (TFendixDropDownControl *box = FPanel->OwnerControl())
        box->SelectDropDownItem(row);
    // A list the choice closed laid bare what stood under it, where the press went down: its
    // double press there was aimed at the list.
    if (guard.IsAlive() && !FPanel->isVisible())
        TPressSettle::CameUnderLastPress();
}

void TFendixDropDownItemsContainer::leaveEvent(QEvent *AEvent)
{
    TFendixAnimationControl::leaveEvent(AEvent);
    FPanel->SetHoveredIndex(-1);
}

// Paints the rows from top to bottom, skipping those above the surface and stopping at the first
// one below it. For each row it settles the colours, fills the back, takes the check box off the
// content area, and then lets one layout call divide the rest between picture and text.
void TFendixDropDownItemsContainer::DrawControl(QPainter &APainter)
{
    TFendixDropDownControl *box = FPanel->OwnerControl();
    if (!box)
        return;
    const double s = FPanel->BoxScale();
    const auto &rows = FPanel->FilteredItems();
    const int rowPx = FPanel->RowPx();
    const int padding = KitRound(FPanel->PaddingContent() * s);
    const TFendixImageCollection *images = box->ImageCollectionItems();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const QRectF row = RowRect(i);
        if (row.bottom() < 0)
            continue;
        if (row.top() >= height())
            break;
        TDropDownCollectionItem *item = rows[size_t(i)];
        QRectF content(padding, row.top(), width() - KitRound(2 * FPanel->PaddingContent() * s),
                       rowPx);
        QColor textColor = ColorsText().Normal();
        TAlignment alignment = item->Alignment();
        TVerticalAlignment vertical = item->VerticalAlignment();
        bool handled = false;
        // The handler's colour counts only if it reports the row as handled; the status colour
        // further down is then not applied. The row's back, check box, picture and text are still
        // drawn here, with the alignments as they stand after the call.
        if (box->OnCustomDrawInformation) {
            QColor custom = textColor;
            box->OnCustomDrawInformation(box, i, item, custom, alignment, vertical, handled);
            if (handled)
                textColor = custom;
        }
        // Hover wins over selection for the row's back and text; a chosen row's box stays
        // ticked under the pointer.
        TColorStatusType back = TColorStatusType::cstNormal;
        TColorStatusType check = TColorStatusType::cstNormal;
        TColorStatusType text = TColorStatusType::cstNormal;
        if (FPanel->HoveredIndex() == i) {
            back = text = TColorStatusType::cstHovered;
            check = item->Selected() ? TColorStatusType::cstChecked : TColorStatusType::cstHovered;
        } else if (item->Selected()) {
            back = text = TColorStatusType::cstFocused;
            check = TColorStatusType::cstChecked;
        }
        if (!handled)
            textColor = ColorsText().Color(text);
        APainter.fillRect(row, ColorsBack().Color(back));

        if (FPanel->ShowCheckboxes()) {
            int side = ComponentUtil().GetTextLineSpacing(GpFont());
            // A negative line spacing means no usable value, so Qt's own font metrics give the
            // side of the square.
            if (side < 0)
                side = KitRound(QFontMetricsF(GpFont()).lineSpacing());
            const QRectF square(KitRound(FPanel->PaddingCheckBox() * s),
                                row.top() + (rowPx - side) / 2.0, side, side);
            PaintRoundedBox(APainter, square, KitRound(4 * s), FColorsCheckBoxBack.Color(check),
                            FColorsCheckBoxBorder.Color(check), KitRound(s));
            if (item->Selected()) {
                APainter.fillPath(MakeTickPath(square), FColorsCheck.Checked());
            }
            const double shift = square.right() + KitRound(FPanel->PaddingCheckBox() * s);
            // The width is cut before the left edge moves, because the cut is measured from the
            // old left edge; this keeps the right edge in place. With content from 10 to 190 and a
            // shift of 40, the width goes from 180 to 150 and the right edge stays at 190.
            content.setWidth(content.width() - (shift - content.left()));
            content.moveLeft(shift);
        }

        const int imageIndex = item->ImageIndex();
        const QSize design = PictureDesignSize(images, imageIndex);
        // A missing size is brought to 0, so the layout gets no negative picture size and the
        // drawing below is skipped.
        const int iw = std::max(0, design.width());
        const int ih = std::max(0, design.height());
        const TCellLayoutF2 cell = ComponentUtil().MeasureCellObjects2(
            GpFont(),
            TRectF2{float(content.x()), float(content.y()), float(content.width()),
                    float(content.height())},
            alignment, vertical, item->Text(), iw, ih, item->ImageAlignment(), item->ImageMargins(),
            s);
        if (iw > 0 && ih > 0)
            DrawCollectionImage(APainter, images, imageIndex,
                                QRectF(cell.ImageRect.X, cell.ImageRect.Y, cell.ImageRect.Width,
                                       cell.ImageRect.Height),
                                iw, ih, s);
        if (cell.TextRect.Width > 0 && cell.TextRect.Height > 0) {
            APainter.setFont(GpFont());
            APainter.setPen(textColor);
            TTextBoxFormat format;
            format.Horizontal = HorizontalFlag(alignment);
            format.Vertical = VerticalFlag(vertical);
            format.Ellipsis = true;
            DrawTextInBox(
                APainter,
                QRectF(cell.TextRect.X, cell.TextRect.Y, cell.TextRect.Width, cell.TextRect.Height),
                item->Text(), format);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// TFendixDropDownItemsPanel

TFendixDropDownItemsPanel::TFendixDropDownItemsPanel(TFendixDropDownControl *AOwnerControl)
    : TFendixControl(nullptr), FOwnerControl(AOwnerControl),
      FItems(std::make_unique<TDropDownItemCollection>(this))
{
    // The list takes no focus by click or Tab and does not activate a window when shown, so the
    // focus can stay on the box while the list is open. The box closes the list when the focus
    // goes elsewhere.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    FItemsContainer = new TFendixDropDownItemsContainer(this);
    FScrollBar = new TFendixScrollBar(Qt::Vertical, this);
    // The style sets' bar (dark in the dark set), styled with the list.
    FScrollBar->SetStyleId(QStringLiteral("scrollbars"));
    FScrollBar->SetMax(width());
    connect(FScrollBar, &QAbstractSlider::actionTriggered, this,
            [this](int AAction) { ScrollAction(AAction); });
    connect(FScrollBar, &QAbstractSlider::valueChanged, FItemsContainer,
            [this] { FItemsContainer->update(); });
    resize(width(), 0);
    hide();
}

// The filtered rows are bare pointers into the collection, so they are dropped before the items
// are freed.
TFendixDropDownItemsPanel::~TFendixDropDownItemsPanel()
{
    FFilteredItems.clear();
    FItems.reset();
}

// The list follows the scale of its box, since it is sized and placed by the box and hangs on the
// window only while in use. Its own scale serves only when there is no box.
double TFendixDropDownItemsPanel::BoxScale() const
{
    return FOwnerControl ? FOwnerControl->ScaleFactor() : ScaleFactor();
}

int TFendixDropDownItemsPanel::RowPx() const
{
    // At least one pixel, because RowAt() divides by this value.
    return std::max(1, KitRound(FRowHeight * BoxScale()));
}

int TFendixDropDownItemsPanel::ScrollOffset() const
{
    // isVisibleTo() asks whether the bar would show if the panel did, so the answer is also right
    // while the panel itself is hidden. Without a bar the rows start at 0, whatever position the
    // bar still holds.
    return FScrollBar->isVisibleTo(this) ? FScrollBar->Position() : 0;
}

// Rebuilds the visible rows in collection order. An empty text lets every item through; otherwise
// an item must contain the text with the same case. The rows are pointers owned by the collection,
// so this must run again before a removed item is freed.
void TFendixDropDownItemsPanel::FilterItems(const QString &AText)
{
    FFilteredItems.clear();
    for (int i = 0; i < FItems->Count(); ++i) {
        TDropDownCollectionItem *item = FItems->Items(i);
        if (AText.isEmpty() || item->Text().contains(AText, Qt::CaseSensitive))
            FFilteredItems.push_back(item);
    }
}

// Takes an index in the whole collection, not a row number, and gives null when that item is
// filtered out.
TDropDownCollectionItem *TFendixDropDownItemsPanel::FindFilteredItem(int AOrgIndex) const
{
    for (TDropDownCollectionItem *item : FFilteredItems)
        if (item->Index() == AOrgIndex)
            return item;
    return nullptr;
}

// Turns a row number into the item's index in the whole collection before telling the box. If the
// rows show items 2 and 5, row 1 reports 5. A row outside the list is ignored.
void TFendixDropDownItemsPanel::SelectFilteredItem(int AFilteredIndex)
{
    if (AFilteredIndex < 0 || AFilteredIndex >= static_cast<int>(FFilteredItems.size()))
        return;
    if (FOwnerControl)
        FOwnerControl->FilteredItemPicked(FFilteredItems[size_t(AFilteredIndex)]->Index());
}

// Refits the scroll range and the children to the current rows, row height and panel height. It
// does not filter, so FilterItems() has to run first when the items have changed.
void TFendixDropDownItemsPanel::UpdateItems()
{
    FItemsContainer->show();
    FRowsHeight = KitRound(static_cast<double>(FFilteredItems.size()) * FRowHeight * BoxScale());
    // The two pixels are the border, one at the top and one at the bottom, the same that
    // LayoutChildren() leaves free and Open() adds to the height.
    const int viewport = std::max(0, height() - 2);
    const bool scrolls = FRowsHeight > 0 && viewport < FRowsHeight;
    FScrollBar->setVisible(scrolls);
    if (FRowsHeight > 0) {
        // The page goes to 0 first so that the old page size never meets the new maximum. Ten rows
        // of 36 at scale 1 in a viewport of 288 give a maximum of 360 and a page of 288, which
        // leaves 72 pixels to scroll.
        FScrollBar->SetPageSize(0);
        FScrollBar->SetMax(FRowsHeight);
        FScrollBar->SetPageSize(scrolls ? viewport : 0);
    }
    // Comes after the bar is shown or hidden, because the layout reads the bar's visibility to
    // decide how much width the rows get.
    LayoutChildren();
    FItemsContainer->update();
}

void TFendixDropDownItemsPanel::LayoutChildren()
{
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int barWidth = FScrollBar->isVisibleTo(this) ? KitRound(36 * BoxScale()) : 0;
    // QRect::right() is the last pixel inside, hence the + 1. In a panel 200 wide at scale 1 the
    // inner area covers pixels 1 to 198, the bar takes 36 from 163 on, and the rows keep 1 to 162.
    FScrollBar->setGeometry(inner.right() + 1 - barWidth, inner.top(), barWidth, inner.height());
    FItemsContainer->setGeometry(inner.left(), inner.top(), std::max(0, inner.width() - barWidth),
                                 std::max(0, inner.height()));
}

void TFendixDropDownItemsPanel::resizeEvent(QResizeEvent *AEvent)
{
    TFendixControl::resizeEvent(AEvent);
    LayoutChildren();
}

void TFendixDropDownItemsPanel::ItemsChanged()
{
    // Raised even while the list is hidden. A row press begun before the change no longer matches
    // and picks nothing on release.
    ++FItemsVersion;
    // A changed item shows at once wherever it is shown.
    if (isVisible()) {
        FilterItems(QString());
        UpdateItems();
    }
    update();
    FItemsContainer->update();
    if (FOwnerControl)
        FOwnerControl->update();
}

void TFendixDropDownItemsPanel::ItemsRemoved()
{
    // Must run while the removed items still exist, as the collection arranges. The rows are
    // rebuilt even when the list is hidden, since they would otherwise keep pointers to items
    // about to be freed; the box is told next, and the repaint comes last.
    FilterItems(QString());
    if (FOwnerControl)
        FOwnerControl->ItemsRemoved();
    ItemsChanged();
}

void TFendixDropDownItemsPanel::SetHoveredIndex(int V)
{
    if (V == FHoveredIndex)
        return;
    FHoveredIndex = V;
    if (isVisible())
        FItemsContainer->repaint();
}

// Marks a row as hovered from code and scrolls it into view. Numbers outside the list go to the
// first or last row, and an empty list is left alone.
void TFendixDropDownItemsPanel::HoverRow(int ARow)
{
    const int count = static_cast<int>(FFilteredItems.size());
    if (count == 0)
        return;
    const int row = std::clamp(ARow, 0, count - 1);
    // The row comes whole into view at the nearer edge; a row already whole stays where it is.
    const QRectF rect = FItemsContainer->RowRect(row);
    const int offset = ScrollOffset();
    if (rect.top() < 0)
        ScrollTo(offset + KitRound(rect.top()));
    else if (rect.bottom() > FItemsContainer->height())
        ScrollTo(offset + KitRound(rect.bottom()) - FItemsContainer->height());
    SetHoveredIndex(row);
}

void TFendixDropDownItemsPanel::ScrollTo(int APositionPx)
{
    if (!FScrollBar->isVisibleTo(this))
        return;
    // The last useful position shows the final page, so it lies one page before the maximum; a
    // maximum of 360 with a page of 288 gives 72.
    const int limit = std::max(0, FScrollBar->Max() - FScrollBar->PageSize());
    FScrollBar->setSliderPosition(std::clamp(APositionPx, 0, limit));
}

void TFendixDropDownItemsPanel::SetDropDownCount(int V)
{
    if (V == FDropDownCount)
        return;
    FDropDownCount = std::max(0, V);
    if (isVisible())
        update();
}

void TFendixDropDownItemsPanel::SetRowHeight(int V)
{
    FRowHeight = std::max(1, V);
    if (isVisible()) {
        UpdateItems();
        update();
    }
}

void TFendixDropDownItemsPanel::SetPaddingContent(int V)
{
    FPaddingContent = V;
    if (isVisible()) {
        UpdateItems();
        update();
    }
    // The box uses the same padding for its text margins, so they are computed again even when the
    // list is hidden.
    if (FOwnerControl)
        FOwnerControl->UpdateLabels();
}

void TFendixDropDownItemsPanel::SetPaddingCheckBox(int V)
{
    if (V == FPaddingCheckBox)
        return;
    FPaddingCheckBox = V;
    UpdateItems();
    update();
}

void TFendixDropDownItemsPanel::SetShowCheckboxes(bool V)
{
    FShowCheckBoxes = V;
    if (isVisible()) {
        UpdateItems();
        update();
    }
}

// Replaces the bar's own steps: a single step moves one row and a page step one viewport. Qt emits
// actionTriggered after it has moved the slider position but before the value follows, so value()
// is still the old position and the position set here wins. From 50 with rows of 36 and a limit of
// 72, a step down asks for 86 and stops at 72.
void TFendixDropDownItemsPanel::ScrollAction(int AAction)
{
    const int rowPx = RowPx();
    const int p = FScrollBar->value();
    const int limit = std::max(0, FScrollBar->Max() - FScrollBar->PageSize());
    int next = p;
    switch (static_cast<QAbstractSlider::SliderAction>(AAction)) {
    case QAbstractSlider::SliderSingleStepSub:
        next = p - rowPx;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        next = p + rowPx;
        break;
    case QAbstractSlider::SliderPageStepSub:
        next = p - FScrollBar->PageSize();
        break;
    case QAbstractSlider::SliderPageStepAdd:
        next = p + FScrollBar->PageSize();
        break;
    default:
        // Other actions, such as dragging or jumping to an end, keep the position Qt has chosen.
        return;
    }
    FScrollBar->setSliderPosition(std::clamp(next, 0, limit));
}

void TFendixDropDownItemsPanel::DrawControl(QPainter &APainter)
{
    PaintFace(APainter, isEnabled() ? TColorStatusType::cstNormal : TColorStatusType::cstDisabled);
}

// ---------------------------------------------------------------------------------------------
// TFendixDropDownControl

TFendixDropDownControl::TFendixDropDownControl(QWidget *AParent) : TFendixAnimationControl(AParent)
{
    setFocusPolicy(Qt::StrongFocus);
    FColorsLabel.Assign(ColorsObject());
    FColorsPlaceholder.Assign(ColorsObject());
    // The label colours live on separate widgets and have to be passed on to them, while a new
    // placeholder colour needs only a repaint of the box.
    FColorsLabel.OnColorChanged = [this](TColorSet *, TColorStatusType, const QColor &) {
        UpdateLabels();
    };
    FColorsPlaceholder.OnColorChanged = [this](TColorSet *, TColorStatusType, const QColor &) {
        update();
    };
    FDropDownPanel = new TFendixDropDownItemsPanel(this);
    FDropDownPanel->SetDropDownCount(8);
    FDropDownPanel->SetRowHeight(36);
    // The list draws as the style sets draw drop-down lists (their font and row colours) unless
    // the window names styles of its own; unstyled, its rows took the platform's small font.
    FDropDownPanel->SetStyleId(QStringLiteral("dropdownpanels"));
    FDropDownPanel->ItemsContainer()->SetStyleId(QStringLiteral("dropdownitems"));
    // Both labels start without a parent; ParentChangedHere() at the end of the constructor hangs
    // them where they belong. Clicking either one acts like clicking the box.
    FTitleLabel = new TFendixLabel(nullptr);
    FTitleLabel->hide();
    connect(FTitleLabel, &TFendixLabel::Clicked, this, [this] { Click(); });
    FHintLabel = new TFendixLabel(nullptr);
    FHintLabel->hide();
    connect(FHintLabel, &TFendixLabel::Clicked, this, [this] { Click(); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *ANow) { FocusChangedInApp(ANow); });
    ParentChangedHere();
}

TFendixDropDownControl::~TFendixDropDownControl()
{
    // A focused box gives the focus up only in the widget base's destructor: its watch of the
    // application's focus must not see that.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    FColorsLabel.OnColorChanged = nullptr;
    FColorsPlaceholder.OnColorChanged = nullptr;
    // A title inside the box is its child and goes with the widget base. A title on the parent,
    // the hint and the list are not children of the box, so they are deleted here.
    if (FTitleLabel && FTitleLabel->parentWidget() != this)
        delete FTitleLabel.data();
    delete FHintLabel.data();
    delete FDropDownPanel;
}

QString TFendixDropDownControl::StyleIdDropDownItem() const
{
    return FDropDownPanel->ItemsContainer()->StyleId();
}

void TFendixDropDownControl::SetStyleIdDropDownItem(const QString &V)
{
    FDropDownPanel->ItemsContainer()->SetStyleId(V);
}

bool TFendixDropDownControl::IsOwnListPart(const QWidget *AWidget) const
{
    return AWidget && (AWidget == FDropDownPanel || FDropDownPanel->isAncestorOf(AWidget));
}

// Opening can be refused when the box has no parent, so FOpened may still be false after a call
// with true.
void TFendixDropDownControl::SetOpened(bool V)
{
    if (V == FOpened)
        return;
    if (V)
        Open();
    else
        Close();
    update();
}

// Shows the list as a child of the window, so that it can reach beyond the box and the box's own
// parent. With a behaviour other than ebbDropDown no list appears: only the state changes and the
// signal is sent.
void TFendixDropDownControl::Open()
{
    QWidget *form = parentWidget() ? window() : nullptr;
    if (!form)
        return;
    FOpened = true;
    if (FDropDownBehavior == TEditButtonBehavior::ebbDropDown) {
        TFendixDropDownItemsPanel *panel = FDropDownPanel;
        if (panel->parentWidget() != form)
            panel->setParent(form);
        // Drops any earlier filter, so the list opens with every item, and picks up changes made
        // while it was hidden.
        panel->FilterItems(QString());
        const int n = static_cast<int>(panel->FilteredItems().size());
        const int rows = panel->DropDownCount() < n ? panel->DropDownCount() : n;
        // Twenty items with a count of 8, a row height of 36 and scale 1 ask for 8 * 36 + 2 = 290
        // pixels.
        const int wanted = TComponentUtil::RoundUp((rows * panel->RowHeight() + 2) * ScaleFactor());
        const QPoint c = mapTo(form, QPoint(0, 0));
        // The list opens below the box, or above it when it does not fit below and there is
        // more room above; cut to the room on that side, it scrolls, so that every item can be
        // reached inside the form (a popup cuts what stands out of it).
        const int roomBelow = std::max(0, form->height() - (c.y() + height()));
        const int roomAbove = std::max(0, c.y());
        const bool above = wanted > roomBelow && roomAbove > roomBelow;
        // In a form 600 high, a box 40 high at y 400 has 160 pixels below and 400 above. A list of
        // 290 then goes above at full height, starting at y 110. With only 100 above it would stay
        // below, cut to 160.
        const int h = std::min(wanted, above ? roomAbove : roomBelow);
        panel->setGeometry(c.x(), above ? c.y() - h : c.y() + height(), width(), h);
        panel->show();
        panel->raise();
        // Runs after setGeometry(), because the scroll range depends on the panel's final height.
        panel->UpdateItems();
    }
    emit DropDownOpened();
}

void TFendixDropDownControl::Close()
{
    // Cleared before the list is hidden and the signal is sent, so code that runs in between
    // already finds the box closed and does not close it a second time.
    FOpened = false;
    if (FDropDownBehavior == TEditButtonBehavior::ebbDropDown && FDropDownPanel->isVisible())
        FDropDownPanel->hide();
    emit DropDownClosed();
}

// Toggles the list. The base click can run handlers that delete the box, hence the guard, and
// FOpened is read only afterwards, so a change a handler made to it counts.
void TFendixDropDownControl::Click()
{
    if (!TakeClickFocus())
        return;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    TFendixAnimationControl::Click();
    if (!guard.IsAlive())
        return;
    if (FOpened)
        Close();
    else
        Open();
    update();
}

// Called for every focus change in the application, even if the box never had the focus. The box,
// its children and the parts of its list count as staying; a null widget, when the focus leaves
// the application, counts as moving away and closes the list.
void TFendixDropDownControl::FocusChangedInApp(QWidget *ANow)
{
    if (ANow == this || (ANow && isAncestorOf(ANow)) || IsOwnListPart(ANow))
        return;
    FocusMovedAway();
}

void TFendixDropDownControl::FocusMovedAway()
{
    if (FOpened)
        Close();
    UpdateLabels();
    update();
}

// Without a handler the content counts as valid. The result is kept in FIsValid, which also steers
// the label state and the box's colour status, and the hint switches between its normal and
// invalid text.
bool TFendixDropDownControl::Validate()
{
    bool valid = true;
    if (OnValidate)
        OnValidate(this, Text(), valid);
    FIsValid = valid;
    FHintLabel->SetText(FIsValid ? FNormalHint : FInvalidHint);
    UpdateLabels();
    update();
    return FIsValid;
}

// Sets the valid state without asking OnValidate.
void TFendixDropDownControl::ForceValidState()
{
    FIsValid = true;
    UpdateLabels();
    update();
}

QFont TFendixDropDownControl::LabelFont() const
{
    QFont f = font();
    // The label text is 12 pixels high at scale 1. The lower bound keeps the size positive, as
    // QFont requires.
    f.setPixelSize(std::max(1, KitRound(12 * ScaleFactor())));
    return f;
}

// The single place where the labels get their colours, font, position and visibility, and where
// FTextMargins is computed for PaintBoxFace(). Anything that changes one of these inputs has to
// end in a call here. It returns early without labels, since those hung on the parent can be
// deleted with it before the box.
void TFendixDropDownControl::UpdateLabels()
{
    if (!FTitleLabel || !FHintLabel)
        return;
    const double s = ScaleFactor();
    const bool hintVisible = ApplyEditLabelState(
        *FTitleLabel, *FHintLabel,
        LabelTextsState(FIsValid, LabelsFocused(), FShowTitleLabel, FShowHintLabel), LabelColors());
    // The fonts are set before anything is placed, because the labels' sizes depend on them. The
    // comparison avoids needless font change events.
    const QFont labelFont = LabelFont();
    if (FTitleLabel->font() != labelFont)
        FTitleLabel->setFont(labelFont);
    if (FHintLabel->font() != labelFont)
        FHintLabel->setFont(labelFont);
    const int side = KitRound(FDropDownPanel->PaddingContent() * s);
    QMargins margins(side, KitRound(s), side, KitRound(s));
    const bool titleShown = FShowTitleLabel && FTitleLabel->parentWidget();
    if (titleShown) {
        if (FTitleLabelPosition == TEditTitleLabelPosition::etlpOut) {
            PlaceTitleAbove(*FTitleLabel, *this, FLabelSpacing, s);
        } else {
            FTitleLabel->SetAutoSize(true);
            FTitleLabel->AdjustBounds();
            FTitleLabel->move(KitRound(FLabelSpacing * s), KitRound(4 * s));
            // A title inside the box pushes the text down. At scale 1 a title 16 pixels high
            // starts at 4, so the text area begins at 20 instead of 1.
            margins.setTop(FTitleLabel->y() + FTitleLabel->height());
        }
    }
    FTextMargins = margins;
    // Labels on the parent are siblings of the box and would stay on screen when it is hidden, so
    // its hidden state is applied to them here.
    FTitleLabel->setVisible(titleShown && !isHidden());
    if (FShowHintLabel && FHintLabel->parentWidget())
        PlaceHintBelow(*FHintLabel, *this, s);
    FHintLabel->setVisible(hintVisible && FHintLabel->parentWidget() && !isHidden());
}

void TFendixDropDownControl::SetTitleLabel(const QString &V)
{
    FOrgTitleText = V;
    FTitleLabel->SetText(V);
    UpdateLabels();
    update();
}

void TFendixDropDownControl::SetHintLabel(const QString &V)
{
    if (V == FNormalHint)
        return;
    FNormalHint = V;
    UpdateLabels();
    update();
}

void TFendixDropDownControl::SetHintLabelInvalid(const QString &V)
{
    if (V == FInvalidHint)
        return;
    FInvalidHint = V;
    UpdateLabels();
    update();
}

void TFendixDropDownControl::SetHintOnTitleLabel(bool V)
{
    if (V == FHintOnTitleLabel)
        return;
    FHintOnTitleLabel = V;
    UpdateLabels();
    update();
}

void TFendixDropDownControl::SetPlaceholder(const QString &V)
{
    if (V == FPlaceholder)
        return;
    FPlaceholder = V;
    update();
}

void TFendixDropDownControl::SetShowTitleLabel(bool V)
{
    if (V == FShowTitleLabel)
        return;
    FShowTitleLabel = V;
    UpdateLabels();
    if (parentWidget())
        parentWidget()->update();
}

void TFendixDropDownControl::SetShowHintLabel(bool V)
{
    if (V == FShowHintLabel)
        return;
    FShowHintLabel = V;
    // The hint hangs on the parent only while it is to be shown, so the flag changes its parent.
    // This path also closes an open list.
    ParentChangedHere();
    if (parentWidget())
        parentWidget()->update();
}

void TFendixDropDownControl::SetTitleLabelPosition(TEditTitleLabelPosition V)
{
    if (V == FTitleLabelPosition)
        return;
    FTitleLabelPosition = V;
    // The title moves between the box and its parent with the position, so it is hung anew before
    // it is placed.
    ParentChangedHere();
    update();
}

void TFendixDropDownControl::SetLabelSpacing(int V)
{
    if (V == FLabelSpacing)
        return;
    FLabelSpacing = V;
    UpdateLabels();
    update();
    if (FOpened && FDropDownPanel->isVisible()) {
        FDropDownPanel->UpdateItems();
        FDropDownPanel->update();
    }
}

void TFendixDropDownControl::SetImageCollectionItems(TFendixImageCollection *V)
{
    FImageCollectionItems = V;
    if (V)
        update();
}

void TFendixDropDownControl::SetImageIndexOpened(int V)
{
    if (V == FImageIndexOpened)
        return;
    FImageIndexOpened = V;
    update();
}

void TFendixDropDownControl::SetImageMargins(const QMargins &V)
{
    FImageMargins = V;
    update();
}

// The order decides: disabled beats invalid, and invalid beats focused. A focused box with invalid
// content therefore keeps the invalid colours.
TColorStatusType TFendixDropDownControl::ColorStatus() const
{
    if (!isEnabled())
        return TColorStatusType::cstDisabled;
    if (!FIsValid)
        return TColorStatusType::cstInvalid;
    if (hasFocus())
        return TColorStatusType::cstFocused;
    return TColorStatusType::cstNormal;
}

TColorSet *TFendixDropDownControl::StyleColorSet(TStylePart APart)
{
    switch (APart) {
    case TStylePart::spLabel:
        return &FColorsLabel;
    case TStylePart::spPlaceholder:
        return &FColorsPlaceholder;
    default:
        return TFendixAnimationControl::StyleColorSet(APart);
    }
}

// Names the widgets that are not children of the box but take part in its styling. A title inside
// the box is left out, as it is a child then.
QList<QWidget *> TFendixDropDownControl::StyleCompanions() const
{
    QList<QWidget *> companions{FDropDownPanel, FDropDownPanel->ItemsContainer()};
    if (FTitleLabel && FTitleLabel->parentWidget() != this)
        companions.append(FTitleLabel);
    if (FHintLabel)
        companions.append(FHintLabel);
    return companions;
}

void TFendixDropDownControl::ApplyLocaleTexts(const TLocaleLookup &AText)
{
    TFendixAnimationControl::ApplyLocaleTexts(AText);
    TranslateLabelTexts(*this, AText);
}

void TFendixDropDownControl::ScaleChanged(int AM, int AD)
{
    TFendixAnimationControl::ScaleChanged(AM, AD);
    UpdateLabels();
    // The labels' fonts are scaled with the children afterwards: set once more after the pass.
    CallLater(this, [this] { UpdateLabels(); });
}

// Brings the labels under the right parent after a new parent, hint flag or title position. An
// open list is closed first, since it was placed for the old window; the next Open() hangs it on
// the current one.
void TFendixDropDownControl::ParentChangedHere()
{
    QWidget *parent = parentWidget();
    if (FDropDownPanel->isVisible() && FOpened)
        Close();
    QWidget *hintParent = FShowHintLabel ? parent : nullptr;
    if (FHintLabel->parentWidget() != hintParent) {
        // A label is hung anew only if its parent really changes. It stays hidden until
        // UpdateLabels() below has placed it and decides whether it shows.
        FHintLabel->setParent(hintParent);
        FHintLabel->hide();
    }
    QWidget *titleParent = FTitleLabelPosition == TEditTitleLabelPosition::etlpIn ? this : parent;
    if (FTitleLabel->parentWidget() != titleParent) {
        FTitleLabel->setParent(titleParent);
        FTitleLabel->hide();
    }
    UpdateLabels();
}

bool TFendixDropDownControl::event(QEvent *AEvent)
{
    LabelsFollow(this, AEvent);
    // Gaining the focus is caught here, losing it in FocusChangedInApp(); both refresh the labels,
    // whose state depends on the focus.
    if (AEvent->type() == QEvent::FocusIn)
        UpdateLabels();
    return TFendixAnimationControl::event(AEvent);
}

void TFendixDropDownControl::keyPressEvent(QKeyEvent *AEvent)
{
    // Escape is taken only while the box is open, so it closes the list and goes no further. When
    // closed, the key takes the base control's usual path and can still reach a dialog.
    if (AEvent->key() == Qt::Key_Escape && FOpened) {
        AEvent->accept();
        Close();
        update();
        return;
    }
    TFendixAnimationControl::keyPressEvent(AEvent);
}

void TFendixDropDownControl::resizeEvent(QResizeEvent *AEvent)
{
    TFendixAnimationControl::resizeEvent(AEvent);
    UpdateLabels();
    if (FOpened && FDropDownPanel->isVisible()) {
        FDropDownPanel->UpdateItems();
        FDropDownPanel->update();
    }
}

void TFendixDropDownControl::moveEvent(QMoveEvent *AEvent)
{
    TFendixAnimationControl::moveEvent(AEvent);
    // Labels on the parent do not move with the box by themselves, so they are placed again after
    // each move.
    UpdateLabels();
}

// Paints the face and the picture at the right end, and returns the area left for the content. It
// relies on the margins the last UpdateLabels() stored.
QRectF TFendixDropDownControl::PaintBoxFace(QPainter &APainter, TColorStatusType AState)
{
    const double s = ScaleFactor();
    PaintFace(APainter, AState);
    // The arrow picture at the right end.
    const int index = FOpened && FImageIndexOpened >= 0 ? FImageIndexOpened : ImageIndex();
    double imageWidth = 0;
    const QSize design = DesignImageSize(index);
    const int iw = std::max(0, design.width());
    const int ih = std::max(0, design.height());
    if (iw > 0 && ih > 0) {
        // At scale 1, a picture 16 wide with a right margin of 10 in a box 200 wide starts at 174.
        // The vertical margins shift it from the centre by their full difference: top 6 and bottom
        // 2 move it down by 4.
        const QRectF box(KitRound(width() - iw * s - FImageMargins.right() * s),
                         KitRound((height() - ih * s) / 2 + FImageMargins.top() * s
                                  - FImageMargins.bottom() * s),
                         KitRound(iw * s), KitRound(ih * s));
        DrawImage(APainter, index, box);
        imageWidth = box.width();
    }
    const double padding = FDropDownPanel->PaddingContent() * s;
    // Padding is taken off on both sides along with the drawn picture's width; without a picture
    // that width is 0. A box 200 wide with padding 10 and a 16 pixel picture leaves 164.
    return QRectF(FTextMargins.left(), FTextMargins.top(), width() - 2 * padding - imageWidth,
                  height() - FTextMargins.top() - FTextMargins.bottom());
}
