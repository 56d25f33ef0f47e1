/*
 * Shows the strings that match a typed text under an edit and hands the chosen one back. SetItems
 * and a show run UpdateItems, which filters, sizes the panel and sets up the scroll bar; the
 * surface then paints the rows at the bar's position. A press goes the other way: RowAt finds the
 * row, SelectFilteredItem its item, and SetSelectedIndex calls the handler. Two kinds of index
 * must not be mixed: the hovered index and RowAt count filtered rows, the selected index counts
 * all items.
 */
#include "UFendixDropDownBoxes.h"

#include "UFendixPaint.h"
#include "ULifetimes.h"
#include "UPressSettles.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// TDropDownControl

TDropDownControl::TDropDownControl(TDropDownPanel *AOwnerPanel)
    : TFendixControl(AOwnerPanel), FOwnerPanel(AOwnerPanel)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void TDropDownControl::DrawControl(QPainter &APainter)
{
    TDropDownPanel *panel = FOwnerPanel;
    if (!panel->OwnerControl())
        return;
    const int rowPx = panel->RowPx();
    const int offset = panel->ScrollOffset();
    APainter.setFont(panel->GpFont());
    TTextBoxFormat format;
    format.Horizontal = HorizontalFlag(panel->Alignment());
    format.Vertical = VerticalFlag(panel->VerticalAlignment());
    format.Ellipsis = true;
    const auto &rows = panel->FilteredItems();
    // Rows scrolled off the top are skipped: at offset 90 with 40-pixel rows painting starts at
    // row 2, whose top lies at -10.
    const int first = std::max(0, offset / std::max(1, rowPx));
    for (int i = first; i < static_cast<int>(rows.size()); ++i) {
        const QRectF row(0, i * rowPx - offset, width(), rowPx);
        if (row.top() >= height())
            break;
        // Hover wins over selection.
        TColorStatusType state = TColorStatusType::cstNormal;
        if (i == panel->HoveredIndex())
            state = TColorStatusType::cstHovered;
        else if (rows[size_t(i)].Index == panel->SelectedIndex())
            state = TColorStatusType::cstFocused;
        APainter.fillRect(row, panel->ColorsBack().Color(state));
        APainter.setPen(panel->ColorsText().Color(state));
        DrawTextInBox(APainter, row.adjusted(panel->LeftPadding(), 0, -panel->LeftPadding(), 0),
                      rows[size_t(i)].Text, format);
    }
}

void TDropDownControl::MouseDown(QMouseEvent *AEvent, bool AIsDoubleClick)
{
    Q_UNUSED(AIsDoubleClick);
    // Any button closes the list first; the left one then chooses the row.
    const int row = FOwnerPanel->RowAt(AEvent->position().toPoint().y());
    // hide() can run code that destroys the panel and this surface with it, so the row is read
    // beforehand and only this local pointer is used afterwards.
    QPointer<TDropDownPanel> panel(FOwnerPanel);
    panel->hide();
    // What stood under the list came under the press: its double press was aimed at the list.
    TPressSettle::CameUnderLastPress();
    if (panel && AEvent->button() == Qt::LeftButton)
        panel->SelectFilteredItem(row);
}

void TDropDownControl::mouseMoveEvent(QMouseEvent *AEvent)
{
    const int row = FOwnerPanel->RowAt(AEvent->position().toPoint().y());
    if (row >= 0 && row != FOwnerPanel->FHoveredIndex) {
        // Written straight to the field, since SetHoveredIndex could scroll the list under the
        // moving mouse.
        FOwnerPanel->FHoveredIndex = row;
        update();
    }
}

void TDropDownControl::leaveEvent(QEvent *AEvent)
{
    TFendixControl::leaveEvent(AEvent);
    FOwnerPanel->FHoveredIndex = -1;
    update();
}

void TDropDownControl::wheelEvent(QWheelEvent *AEvent)
{
    FOwnerPanel->wheelEvent(AEvent);
}

// ---------------------------------------------------------------------------------------------
// TDropDownPanel

TDropDownPanel::TDropDownPanel(TFendixControl *AOwnerControl)
    : TFendixAnimationControl(nullptr), FOwnerControl(AOwnerControl)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    ColorsBack().SetNormal(QColor(255, 255, 255));
    ColorsBack().SetHovered(QColor(245, 245, 245));
    ColorsBack().SetFocused(QColor(232, 233, 255));
    ColorsBack().SetDisabled(QColor(255, 255, 255));
    for (TColorStatusType state : {TColorStatusType::cstNormal, TColorStatusType::cstHovered,
                                   TColorStatusType::cstFocused, TColorStatusType::cstDisabled})
        ColorsText().SetColor(state, QColor(17, 17, 17));
    SetBorderWidth(1);
    FSurface = new TDropDownControl(this);
    FScrollBar = new TFendixScrollBar(Qt::Vertical, this);
    // The style sets' bar (dark in the dark set), styled with the list.
    FScrollBar->SetStyleId(QStringLiteral("scrollbars"));
    FScrollBar->hide();
    FScrollBar->SetMax(width());
    connect(FScrollBar, &QAbstractSlider::actionTriggered, this,
            [this](int AAction) { ScrollAction(AAction); });
    connect(FScrollBar, &QAbstractSlider::valueChanged, FSurface, [this] { FSurface->update(); });
    hide();
}

// Uses the edit's scale, or the panel's own once the edit is gone: 40 at scale 1.5 gives 60. The
// result is at least 1, as RowAt divides by it.
int TDropDownPanel::RowPx() const
{
    const double scale = FOwnerControl ? FOwnerControl->ScaleFactor() : ScaleFactor();
    return std::max(1, KitRound(FRowHeight * scale));
}

int TDropDownPanel::ScrollOffset() const
{
    // isVisibleTo asks whether the bar would show if the panel did, so the answer also holds while
    // the panel is still hidden.
    return FScrollBar->isVisibleTo(this) ? FScrollBar->Position() : 0;
}

// Height 35 at offset 90 with 40-pixel rows gives 125 / 40, row 3. A negative sum is caught first,
// because integer division would turn -5 into row 0. There is no upper limit: callers must expect
// a row past the last one, which SelectFilteredItem ignores.
int TDropDownPanel::RowAt(int AY) const
{
    const int y = AY + ScrollOffset();
    return y < 0 ? -1 : y / RowPx();
}

// Each row keeps its index in Items, so a choice still finds its item: "ap" on apple, banana,
// grape leaves rows 0 and 1 with indexes 0 and 2.
void TDropDownPanel::FilterItems(const QString &AText)
{
    FFilteredItems.clear();
    for (int i = 0; i < FItems.size(); ++i)
        if (AText.isEmpty() || FItems[i].contains(AText, Qt::CaseSensitive))
            FFilteredItems.push_back(TFilteredItem{i, FItems[i]});
}

// The order matters: the panel's height decides whether the bar shows, the bar narrows the
// surface, and the page size needs the surface's final height. With 20 matches, 40-pixel rows and
// a limit of 8 the panel is 320 high, the rows 800, and the page 318 because of the frame. No
// match gives height 0, which IsOpened reports as closed.
void TDropDownPanel::UpdateItems(const QString &AText)
{
    FilterItems(AText);
    const int n = static_cast<int>(FFilteredItems.size());
    const int rowPx = RowPx();
    resize(width(), std::min(n, FDropDownCount) * rowPx);
    FSurfaceHeight = n * rowPx;
    FScrollBar->setVisible(height() < FSurfaceHeight);
    if (n > 0)
        SetHoveredIndex(0);
    else
        FHoveredIndex = -1;
    FScrollBar->SetPageSize(0);
    FScrollBar->SetPosition(0);
    FScrollBar->SetMax(FSurfaceHeight);
    // Called directly because resize() sends no event for an unchanged size and holds it back
    // while the panel is hidden.
    LayoutChildren();
    FScrollBar->SetPageSize(height() < FSurfaceHeight ? FSurface->height() : 0);
    FSurface->update();
}

void TDropDownPanel::LayoutChildren()
{
    // The rows sit inside a 1-pixel frame; the scroll bar takes the right edge.
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    const int barWidth = FScrollBar->isVisibleTo(this) ? KitRound(40 * ScaleFactor()) : 0;
    FScrollBar->setGeometry(inner.right() + 1 - barWidth, inner.top(), barWidth, inner.height());
    FSurface->setGeometry(inner.left(), inner.top(), std::max(0, inner.width() - barWidth),
                          inner.height());
}

void TDropDownPanel::resizeEvent(QResizeEvent *AEvent)
{
    TFendixAnimationControl::resizeEvent(AEvent);
    LayoutChildren();
}

void TDropDownPanel::SelectFilteredItem(int AFilteredIndex)
{
    if (AFilteredIndex < 0 || AFilteredIndex >= static_cast<int>(FFilteredItems.size()))
        return;
    SetSelectedIndex(FFilteredItems[size_t(AFilteredIndex)].Index);
    if (FOwnerControl)
        FOwnerControl->update();
}

void TDropDownPanel::SetItems(const QStringList &V)
{
    FItems = V;
    UpdateItems(QString());
    update();
}

// An index past the end becomes -1, no choice. The handler runs even when the index is unchanged,
// and it may destroy the panel, so the guard is asked before the surface is touched.
void TDropDownPanel::SetSelectedIndex(int V)
{
    FSelectedIndex = V < FItems.size() ? V : -1;
    const TLifetimeToken guard = TLifetimeToken::Of(this);
    if (FOwnerControl) {
        FOwnerControl->update();
        QString text;
        if (OnDropDownSelected)
            OnDropDownSelected(this, FSelectedIndex, text);
    }
    if (guard.IsAlive())
        FSurface->update();
}

QString TDropDownPanel::SelectedString() const
{
    return FSelectedIndex >= 0 && FSelectedIndex < FItems.size() ? FItems[FSelectedIndex]
                                                                 : QString();
}

// Takes the first exact match; a string that is not in the list gives -1 and so clears the choice.
void TDropDownPanel::SetSelectedString(const QString &V)
{
    SetSelectedIndex(static_cast<int>(FItems.indexOf(V)));
}

void TDropDownPanel::SetHoveredIndex(int V)
{
    FHoveredIndex = V;
    FSurface->update();
    if (!FScrollBar->isVisibleTo(this) || V < 0)
        return;
    // The row comes fully into view at the nearer edge; a partly visible row stays.
    const int rowPx = RowPx();
    // With 40-pixel rows and a height of 320, row 8 at position 0 starts just below the view and
    // moves it to 9 * 40 - 320 = 40; going back to row 0 moves it to 0.
    const int p = FScrollBar->Position();
    const int h = height();
    if (V * rowPx >= p + h)
        FScrollBar->SetPosition((V + 1) * rowPx - h);
    else if (V * rowPx < p)
        FScrollBar->SetPosition(V * rowPx);
}

void TDropDownPanel::SetAlignment(TAlignment V)
{
    FAlignment = V;
    FSurface->update();
}

void TDropDownPanel::SetVerticalAlignment(TVerticalAlignment V)
{
    FVerticalAlignment = V;
    FSurface->update();
}

void TDropDownPanel::SetDropDownCount(int V)
{
    FDropDownCount = std::max(0, V);
    update();
}

void TDropDownPanel::SetLeftPadding(int V)
{
    FLeftPadding = V;
    FSurface->update();
}

// An open list is rebuilt at once, which also drops its filter and returns to the top; a hidden
// one is rebuilt when shown.
void TDropDownPanel::SetRowHeight(int V)
{
    FRowHeight = std::max(1, V);
    if (isVisible()) {
        UpdateItems(QString());
        FSurface->update();
    }
}

void TDropDownPanel::ScrollBy(int ADelta)
{
    FScrollBar->SetPosition(FScrollBar->Position() + ADelta);
}

// QAbstractSlider emits actionTriggered after moving the slider position but before changing the
// value, so value() is still the old position and setSliderPosition below replaces Qt's own step.
void TDropDownPanel::ScrollAction(int AAction)
{
    // Lines step by the design row height; pages by the page size, a page down stopping where
    // the last row meets the bottom.
    const int p = FScrollBar->value();
    const int limit = std::max(0, FScrollBar->Max() - FScrollBar->PageSize());
    int next = p;
    switch (static_cast<QAbstractSlider::SliderAction>(AAction)) {
    case QAbstractSlider::SliderSingleStepSub:
        next = std::max(0, p - FRowHeight);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        next = std::min(p + FRowHeight, limit);
        break;
    case QAbstractSlider::SliderPageStepSub:
        next = std::max(0, p - FScrollBar->PageSize());
        break;
    case QAbstractSlider::SliderPageStepAdd:
        next = std::min(p + FScrollBar->PageSize(), limit);
        break;
    default:
        return;
    }
    FScrollBar->setSliderPosition(next);
}

void TDropDownPanel::wheelEvent(QWheelEvent *AEvent)
{
    AEvent->accept();
    if (!FScrollBar->isVisibleTo(this) || FScrollBar->Max() <= 0)
        return;
    // A usual wheel notch of 120 scrolls 20 pixels, cut short at both ends: at position 470 with a
    // 318-pixel view and a maximum of 800, a notch down moves 12.
    const int step = AEvent->angleDelta().y() / 6;
    const int p = FScrollBar->Position();
    const int v = FSurface->height();
    int change;
    if (p + v - step > FScrollBar->Max())
        change = FScrollBar->Max() - (p + v);
    else if (p - step < 0)
        change = -p;
    else
        change = -step;
    ScrollBy(change);
}

bool TDropDownPanel::event(QEvent *AEvent)
{
    // UpdateItems also returns to the top and highlights row 0. A filter for typed text has to be
    // applied after showing, as this call would undo it.
    if (AEvent->type() == QEvent::Show) {
        // Showing lists every item, whatever was filtered before.
        UpdateItems(QString());
        FSurface->update();
    } else if (AEvent->type() == QEvent::Leave) {
        FHoveredIndex = -1;
        FSurface->update();
    }
    return TFendixAnimationControl::event(AEvent);
}

void TDropDownPanel::DrawControl(QPainter &APainter)
{
    PaintFace(APainter, isEnabled() ? TColorStatusType::cstNormal : TColorStatusType::cstDisabled);
}
