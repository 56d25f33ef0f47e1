/*
 * Decides what choosing a row means: one choice that closes the list, or a set of choices toggled
 * row by row. The Selected flags of the panel's items are what SelectedIndex and SelectedIndices
 * read; beside them the first box remembers an index and a text, the second a list of item
 * pointers, and a change must keep flags and memory in step. Signals go out after the state has
 * changed. A handler may destroy the box, so a lifetime token is asked before members are used
 * again.
 */
#include "UFendixDropDownControlBoxes.h"

#include "UFendixImageCollections.h"
#include "UFendixPaint.h"
#include "ULifetimes.h"

#include <QPainter>

#include <algorithm>

namespace {

// The text of the box in its text rectangle: left-aligned, vertically centred, cut with "…".
void DrawBoxText(QPainter &APainter, const QRectF &ARect, const QString &AText,
                 const QColor &AColor)
{
    APainter.setPen(AColor);
    TTextBoxFormat format;
    format.Vertical = Qt::AlignVCenter;
    format.Ellipsis = true;
    DrawTextInBox(APainter, ARect, AText, format);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TFendixDropDownItemBox

TFendixDropDownItemBox::TFendixDropDownItemBox(QWidget *AParent) : TFendixDropDownControl(AParent)
{
}

int TFendixDropDownItemBox::SelectedIndex() const
{
    const TDropDownItemCollection &items = DropDownPanel()->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i)->Selected())
            return i;
    return -1;
}

// With nothing chosen this asks for item -1, so Items() must answer an index out of range with
// nullptr; Text and SelectDropDownItem rely on the same.
TDropDownCollectionItem *TFendixDropDownItemBox::SelectedItem() const
{
    return DropDownPanel()->Items().Items(SelectedIndex());
}

// An item outside the list is ignored; passing its -1 on would clear the present choice.
void TFendixDropDownItemBox::SetSelectedItem(TDropDownCollectionItem *V)
{
    const int index = DropDownPanel()->Items().IndexOf(V);
    if (index >= 0)
        SelectDropDownItem(index);
}

// The item's own text goes before FText, so text written by SetText is returned only while no item
// is remembered.
QString TFendixDropDownItemBox::Text() const
{
    if (const TDropDownCollectionItem *item = DropDownPanel()->Items().Items(FSelectedIndex))
        return item->Text();
    return FText;
}

void TFendixDropDownItemBox::SetText(const QString &V)
{
    if (V == FText)
        return;
    FText = V;
    update();
    ForceValidState();
    emit TextChanged();
}

// An index past the end changes nothing; a negative one clears the flags and the remembered index
// but keeps FText. Choosing item 2 leaves only its flag set, stores 2 and its text, closes the
// list and reports (2, item), even if it was chosen before.
void TFendixDropDownItemBox::SelectDropDownItem(int AIndex)
{
    TDropDownItemCollection &items = DropDownPanel()->Items();
    if (AIndex >= items.Count())
        return;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (AIndex < 0)
        FSelectedIndex = -1;
    for (int i = 0; i < items.Count(); ++i)
        items.Items(i)->SetSelected(i == AIndex);
    TDropDownCollectionItem *chosen = items.Items(AIndex);
    if (chosen) {
        // Stored before SetText, whose TextChanged listeners may call Text and must find the new
        // item.
        FSelectedIndex = AIndex;
        SetText(chosen->Text());
        if (!guard.IsAlive())
            return;
        SetOpened(false);
        if (!guard.IsAlive())
            return;
        update();
    }
    // Reports the remembered index instead of AIndex, since a TextChanged listener may have chosen
    // another item meanwhile.
    emit DropDownItemSelected(FSelectedIndex, items.Items(FSelectedIndex));
}

// The flags move with their items: with item 3 chosen, removing item 1 leaves the flag at index 2,
// and removing item 3 itself gives -1.
void TFendixDropDownItemBox::ItemsRemoved()
{
    // Text reads the item at the remembered index: after a removal another item, or none,
    // stands there.
    FSelectedIndex = SelectedIndex();
    update();
}

void TFendixDropDownItemBox::CloseDropDowns(QWidget *APressed)
{
    // A press on a row of the own list leaves the list open until the release chooses the row
    // (which closes it): the release must still reach the row.
    if (APressed == this || IsOwnListPart(APressed))
        return;
    if (Opened() && DropDownPanel()->isVisible())
        SetOpened(false);
}

void TFendixDropDownItemBox::DrawControl(QPainter &APainter)
{
    const TColorStatusType state = ColorStatus();
    const QRectF textRect = PaintBoxFace(APainter, state);
    APainter.setFont(GpFont());
    const TDropDownCollectionItem *chosen = SelectedItem();
    if (!chosen) {
        if (FText.isEmpty())
            DrawBoxText(APainter, textRect, Placeholder(), ColorsPlaceholder().Color(state));
        else
            DrawBoxText(APainter, textRect, FText, ColorsText().Color(state));
        return;
    }
    const double s = ScaleFactor();
    const TFendixImageCollection *images = ImageCollectionItems();
    const TFendixImageCollection::TItem *picture =
        images ? images->Item(chosen->ImageIndex()) : nullptr;
    // The first source sets the picture's size. Without a collection, a picture at that index or a
    // source, the size stays 0 by 0 and the drawing below is skipped.
    const int iw = picture && !picture->Sources.isEmpty() ? picture->Sources.first().width() : 0;
    const int ih = picture && !picture->Sources.isEmpty() ? picture->Sources.first().height() : 0;
    const TCellLayoutF2 cell = ComponentUtil().MeasureCellObjects2(
        GpFont(),
        TRectF2{float(textRect.x()), float(textRect.y()), float(textRect.width()),
                float(textRect.height())},
        chosen->Alignment(), chosen->VerticalAlignment(), chosen->Text(), iw, ih,
        chosen->ImageAlignment(), chosen->ImageMargins(), s);
    if (iw > 0 && ih > 0)
        DrawCollectionImage(
            APainter, images, chosen->ImageIndex(),
            QRectF(cell.ImageRect.X, cell.ImageRect.Y, cell.ImageRect.Width, cell.ImageRect.Height),
            iw, ih, s);
    APainter.setPen(ColorsText().Color(state));
    TTextBoxFormat format;
    format.Horizontal = HorizontalFlag(chosen->Alignment());
    format.Vertical = VerticalFlag(chosen->VerticalAlignment());
    format.Ellipsis = true;
    DrawTextInBox(
        APainter,
        QRectF(cell.TextRect.X, cell.TextRect.Y, cell.TextRect.Width, cell.TextRect.Height),
        chosen->Text(), format);
}

// ---------------------------------------------------------------------------------------------
// TFendixDropDownSelectBox

TFendixDropDownSelectBox::TFendixDropDownSelectBox(QWidget *AParent)
    : TFendixDropDownControl(AParent)
{
    DropDownPanel()->SetShowCheckboxes(true);
}

void TFendixDropDownSelectBox::RepaintRows()
{
    // repaint() draws the rows at once, so the check mark follows the click without waiting for
    // the event loop; the box itself can wait.
    DropDownPanel()->ItemsContainer()->repaint();
    update();
}

void TFendixDropDownSelectBox::ItemsRemoved()
{
    const TDropDownItemCollection &items = DropDownPanel()->Items();
    // Drops pointers to removed items, whose text DisplayText would otherwise still read; the rest
    // keep their order. The item must not be read here, as it may no longer exist.
    FSelectedItems.removeIf(
        [&items](TDropDownCollectionItem *AItem) { return items.IndexOf(AItem) < 0; });
    update();
}

// Flag and list change together before the signals. Choosing item 4 and then item 1 gives the
// order 4, 1 in FSelectedItems and in the joined text, while SelectedIndices reports 1, 4.
void TFendixDropDownSelectBox::SelectDropDownItem(int AIndex)
{
    TDropDownCollectionItem *item = DropDownPanel()->Items().Items(AIndex);
    if (!item)
        return;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    item->SetSelected(!item->Selected());
    if (item->Selected()) {
        FSelectedItems.append(item);
        emit DropDownItemSelected(AIndex, item);
    } else {
        FSelectedItems.removeAll(item);
        emit DropDownItemUnselected(AIndex, item);
    }
    if (!guard.IsAlive())
        return;
    emit DropDownItemSelectionChanged(SelectedIndices(), AIndex);
    if (guard.IsAlive())
        RepaintRows();
}

void TFendixDropDownSelectBox::SelectItem(TDropDownCollectionItem *AItem)
{
    const int index = DropDownPanel()->Items().IndexOf(AItem);
    // The index test comes first so that AItem is read only when it is in the list; the flag test
    // keeps it from being added twice.
    if (index < 0 || AItem->Selected())
        return;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    AItem->SetSelected(true);
    FSelectedItems.append(AItem);
    emit DropDownItemSelected(index, AItem);
    if (!guard.IsAlive())
        return;
    emit DropDownItemSelectionChanged(SelectedIndices(), index);
    if (guard.IsAlive())
        RepaintRows();
}

void TFendixDropDownSelectBox::UnselectItem(TDropDownCollectionItem *AItem)
{
    if (!FSelectedItems.contains(AItem))
        return;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    const int index = DropDownPanel()->Items().IndexOf(AItem);
    AItem->SetSelected(false);
    FSelectedItems.removeAll(AItem);
    emit DropDownItemUnselected(index, AItem);
    if (!guard.IsAlive())
        return;
    emit DropDownItemSelectionChanged(SelectedIndices(), index);
    if (guard.IsAlive())
        RepaintRows();
}

// Rebuilds the choice in list order, so an earlier order of choosing is lost. Listeners get one
// change signal with -1 and none per item, even if all were chosen already.
void TFendixDropDownSelectBox::SelectAll()
{
    const TDropDownItemCollection &items = DropDownPanel()->Items();
    FSelectedItems.clear();
    for (int i = 0; i < items.Count(); ++i) {
        items.Items(i)->SetSelected(true);
        FSelectedItems.append(items.Items(i));
    }
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    emit DropDownItemSelectionChanged(SelectedIndices(), -1);
    if (guard.IsAlive())
        RepaintRows();
}

void TFendixDropDownSelectBox::UnselectAll()
{
    const TDropDownItemCollection &items = DropDownPanel()->Items();
    for (int i = 0; i < items.Count(); ++i)
        items.Items(i)->SetSelected(false);
    FSelectedItems.clear();
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    emit DropDownItemSelectionChanged({}, -1);
    if (guard.IsAlive())
        RepaintRows();
}

QList<int> TFendixDropDownSelectBox::SelectedIndices() const
{
    QList<int> indices;
    const TDropDownItemCollection &items = DropDownPanel()->Items();
    for (int i = 0; i < items.Count(); ++i)
        if (items.Items(i)->Selected())
            indices.append(i);
    return indices;
}

// The order of V becomes the order of choosing; unknown and repeated indices are skipped. With
// five items, 3, 1, 3, 99 stores items 3 and 1 and reports 1, 3 in one signal.
void TFendixDropDownSelectBox::SetSelectedIndices(const QList<int> &V)
{
    const TDropDownItemCollection &items = DropDownPanel()->Items();
    for (int i = 0; i < items.Count(); ++i)
        items.Items(i)->SetSelected(false);
    FSelectedItems.clear();
    for (int index : V)
        if (TDropDownCollectionItem *item = items.Items(index); item && !item->Selected()) {
            item->SetSelected(true);
            FSelectedItems.append(item);
        }
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    emit DropDownItemSelectionChanged(SelectedIndices(), -1);
    if (guard.IsAlive())
        RepaintRows();
}

bool TFendixDropDownSelectBox::Selected(const TDropDownCollectionItem *AItem) const
{
    return std::find(FSelectedItems.cbegin(), FSelectedItems.cend(), AItem)
           != FSelectedItems.cend();
}

TDropDownCollectionItem *TFendixDropDownSelectBox::GetSelectedItem(int AIndex) const
{
    return AIndex >= 0 && AIndex < FSelectedItems.size() ? FSelectedItems[AIndex] : nullptr;
}

// With nothing chosen the handler is not asked. Its text counts only if it sets handled; otherwise
// the items' texts are joined in the order of choosing.
QString TFendixDropDownSelectBox::DisplayText() const
{
    if (FSelectedItems.isEmpty())
        return Placeholder();
    QString text;
    bool handled = false;
    if (OnCustomizeText)
        OnCustomizeText(const_cast<TFendixDropDownSelectBox *>(this), text, handled);
    if (handled)
        return text;
    QStringList texts;
    for (const TDropDownCollectionItem *item : FSelectedItems)
        texts.append(item->Text());
    return texts.join(QStringLiteral(", "));
}

// A click on a row toggles it without closing the list, so here it is a press outside both box and
// list that ends the choosing.
void TFendixDropDownSelectBox::CloseDropDowns(QWidget *APressed)
{
    if (APressed == this || IsOwnListPart(APressed))
        return;
    if (Opened() && DropDownPanel()->isVisible())
        SetOpened(false);
}

void TFendixDropDownSelectBox::DrawControl(QPainter &APainter)
{
    const TColorStatusType state = ColorStatus();
    const QRectF textRect = PaintBoxFace(APainter, state);
    APainter.setFont(GpFont());
    // Tests the same list as DisplayText, so the placeholder gets its own colours.
    DrawBoxText(APainter, textRect, DisplayText(),
                FSelectedItems.isEmpty() ? ColorsPlaceholder().Color(state)
                                         : ColorsText().Color(state));
}
