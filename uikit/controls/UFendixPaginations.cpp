/*
 * Lets the user step through pages with a previous button, a next button and a row of numbered
 * buttons between them. The numbered buttons are created once and reused: Rebuild asks PageButtons
 * which pages to show, then gives each button its place, text and state. FButtonPages runs
 * parallel to FButtonList and holds the zero-based page behind each button, or -1 for an ellipsis
 * or an unused button. Clicks and setters change a field and call Rebuild, and a change of page is
 * signalled after that.
 */
#include "UFendixPaginations.h"

#include "UFendixButtons.h"
#include "UFendixPanels.h"

#include <QEvent>

#include <algorithm>

TFendixPagination::TFendixPagination(QWidget *AParent) : TFendixControl(AParent)
{
    setFocusPolicy(Qt::NoFocus);
    FPrevButton = new TFendixButton(this);
    FNextButton = new TFendixButton(this);
    FButtonPanel = new TFendixPanel(this);
    connect(FPrevButton, &TFendixControl::Clicked, this, [this] {
        if (FPageIndex > 0)
            SetPageIndex(FPageIndex - 1);
    });
    connect(FNextButton, &TFendixControl::Clicked, this, [this] {
        if (FPageIndex < FPageCount - 1)
            SetPageIndex(FPageIndex + 1);
    });
    for (int i = 0; i < kButtonCount; ++i) {
        auto *button = new TFendixButton(FButtonPanel);
        // The lambda captures the button's position, not a page; NumberClicked looks the page up
        // at the time of the click, since Rebuild keeps reassigning it.
        connect(button, &TFendixControl::Clicked, this, [this, i] { NumberClicked(i); });
        FButtonList.append(button);
        FButtonPages.append(-1);
    }
    // Rebuild indexes the whole pool and both arrow buttons, so it stays blocked until they all
    // exist.
    FBuilt = true;
    Rebuild();
}

// Returns the zero-based pages to show in order, with -1 for an ellipsis. Up to c pages are all
// listed; beyond that the result has exactly c entries in each case, so the row keeps its width
// while paging. With c = 7, k is 3, and 20 pages at index 10 give 0, -1, 9, 10, 11, -1, 19.
QList<int> TFendixPagination::PageButtons(int APageIndex, int APageCount, TPaginationSize ASize)
{
    const int c = ASize == TPaginationSize::psLarge ? 9 : 7;
    const int k = c / 2;
    const int N = APageCount;
    const int P = APageIndex;
    QList<int> pages;
    if (N <= c) {
        // A count of zero or less gives an empty list.
        for (int page = 0; page < std::max(0, N); ++page)
            pages.append(page);
        return pages;
    }
    // AHead first pages, an ellipsis, ATail last pages.
    const auto ends = [&](int AHead, QList<int> AMiddle, int ATail) {
        for (int page = 0; page < AHead; ++page)
            pages.append(page);
        pages.append(-1);
        if (!AMiddle.isEmpty()) {
            pages.append(AMiddle);
            pages.append(-1);
        }
        for (int page = N - ATail; page < N; ++page)
            pages.append(page);
    };
    // Near either end both ends show k pages: 0 1 2 … 17 18 19 for 20 pages and k = 3. An index
    // outside the page range also lands here.
    if (P < k - 1 || P > N - k)
        ends(k, {}, k);
    else if (P == k - 1)
        ends(k + 1, {}, k - 1);
    else if (P == N - k)
        ends(k - 1, {}, k + 1);
    else
        ends(k - 2, {P - 1, P, P + 1}, k - 2);
    return pages;
}

QStringList TFendixPagination::ButtonLabels() const
{
    QStringList labels;
    for (int i = 0; i < FButtonList.size(); ++i) {
        // isHidden() rather than isVisible(), so the labels are also right while the window is not
        // shown.
        if (FButtonList[i]->isHidden())
            continue;
        labels.append(FButtonPages[i] < 0 ? QStringLiteral("…")
                                          : QString::number(FButtonPages[i] + 1));
    }
    return labels;
}

void TFendixPagination::Rebuild()
{
    if (!FBuilt)
        return;
    const double s = ScaleFactor();
    const int bw = KitRound(FButtonWidth * s);
    const int gap = KitRound(FButtonMargin * s);
    const int h = height();
    const int one = KitRound(s);
    const int two = KitRound(2 * s);
    const QList<int> pages = PageButtons(FPageIndex, FPageCount, FPaginationSize);
    const int m = static_cast<int>(pages.size());

    // The extra two scaled pixels leave a margin around the row, whose first button starts at one.
    const int panelWidth = two + bw * m;
    int prevLeft = 0;
    int panelLeft = 0;
    int nextLeft = 0;
    if (FContentAlignment == TAlignment::taLeftJustify) {
        panelLeft = bw + gap;
        nextLeft = panelLeft + panelWidth + gap;
    } else {
        // Every alignment other than taLeftJustify is laid out backwards from the right edge. With
        // width 400, bw 30, gap 5 and 7 entries, next is at 370, the panel at 153 and previous at
        // 118.
        nextLeft = width() - bw;
        panelLeft = nextLeft - gap - panelWidth;
        prevLeft = panelLeft - gap - bw;
    }
    FPrevButton->setGeometry(prevLeft, 0, bw, h);
    FNextButton->setGeometry(nextLeft, 0, bw, h);
    FButtonPanel->setGeometry(panelLeft, 0, panelWidth, h);
    FPrevButton->setEnabled(isEnabled() && FPageIndex > 0);
    FNextButton->setEnabled(isEnabled() && FPageIndex < FPageCount - 1);

    for (int i = 0; i < kButtonCount; ++i) {
        TFendixButton *button = FButtonList[i];
        // Surplus buttons are reset as well as hidden, so no old check mark or page number stays
        // behind.
        if (i >= m) {
            button->hide();
            button->SetButtonType(TFendixButtonType::fbtNormal);
            button->SetChecked(false);
            FButtonPages[i] = -1;
            continue;
        }
        button->setGeometry(one + bw * i, one, bw, h - two);
        button->SetButtonType(TFendixButtonType::fbtCheck);
        button->SetImageCollection(ImageCollection());
        const int page = pages[i];
        FButtonPages[i] = page;
        if (page >= 0) {
            button->SetText(QString::number(page + 1));
            button->SetImageIndex(-1);
            button->SetImageAlignment(TImageAlignment::iaLeft);
            button->SetChecked(page == FPageIndex);
            // Needed because the same button may have been a disabled ellipsis before.
            button->setEnabled(isEnabled());
        } else {
            button->SetText(QString());
            button->SetImageIndex(FImageIndexDot);
            button->SetImageAlignment(TImageAlignment::iaCenter);
            button->SetChecked(false);
            button->setEnabled(false);
        }
        button->show();
    }
}

void TFendixPagination::FirePageIndexChanged()
{
    emit PageIndexChanged(FPageIndex);
}

// Looks up the page behind the clicked button and makes it current. Unlike SetPageIndex it does
// not stop when the page is already current: Rebuild then restores the check mark and the signal
// is emitted again.
void TFendixPagination::NumberClicked(int AButton)
{
    const int page = FButtonPages.value(AButton, -1);
    if (page < 0 || page >= FPageCount) {
        Rebuild(); // a check button toggled itself: show the current page again
        return;
    }
    FPageIndex = page;
    Rebuild();
    FirePageIndexChanged();
}

void TFendixPagination::SetPageIndex(int V)
{
    if (V == FPageIndex)
        return;
    // The value is not clamped, so the caller keeps it between 0 and the page count less one.
    // Rebuild comes before the signal, so listeners find the buttons already updated.
    FPageIndex = V;
    Rebuild();
    FirePageIndexChanged();
}

void TFendixPagination::SetPageCount(int V)
{
    if (V == FPageCount)
        return;
    // FPageIndex stays as it is and no PageIndexChanged is emitted.
    FPageCount = V;
    Rebuild();
}

void TFendixPagination::SetButtonWidth(int V)
{
    if (V == FButtonWidth)
        return;
    FButtonWidth = V;
    Rebuild();
}

void TFendixPagination::SetButtonMargin(int V)
{
    if (V == FButtonMargin)
        return;
    FButtonMargin = V;
    Rebuild();
}

void TFendixPagination::SetContentAlignment(TAlignment V)
{
    if (V == FContentAlignment)
        return;
    FContentAlignment = V;
    Rebuild();
}

void TFendixPagination::SetPaginationSize(TPaginationSize V)
{
    if (V == FPaginationSize)
        return;
    FPaginationSize = V;
    Rebuild();
}

void TFendixPagination::SetImageIndexDot(int V)
{
    if (V == FImageIndexDot)
        return;
    FImageIndexDot = V;
    Rebuild();
}

void TFendixPagination::SetImageIndexPrev(int V)
{
    FPrevButton->SetImageIndex(V);
}

void TFendixPagination::SetImageIndexPrevDisabled(int V)
{
    FPrevButton->SetImageIndexDisabled(V);
}

void TFendixPagination::SetImageIndexNext(int V)
{
    FNextButton->SetImageIndex(V);
}

void TFendixPagination::SetImageIndexNextDisabled(int V)
{
    FNextButton->SetImageIndexDisabled(V);
}

void TFendixPagination::SetImageCollection(TFendixImageCollection *V)
{
    // The base goes first, because Rebuild hands ImageCollection() to the numbered buttons; the
    // arrow buttons get theirs directly.
    TFendixControl::SetImageCollection(V);
    FPrevButton->SetImageCollection(V);
    FNextButton->SetImageCollection(V);
    Rebuild();
}

void TFendixPagination::SetStyleIdPagingButton(const QString &V)
{
    if (V == FStyleIdPagingButton)
        return;
    FStyleIdPagingButton = V;
    FPrevButton->SetStyleId(V);
    FNextButton->SetStyleId(V);
}

void TFendixPagination::SetStyleIdPageNumber(const QString &V)
{
    if (V == FStyleIdPageNumber)
        return;
    FStyleIdPageNumber = V;
    // Covers the hidden buttons too, as a later Rebuild may show them.
    for (TFendixButton *button : FButtonList)
        button->SetStyleId(V);
}

void TFendixPagination::SetStyleIdPagePanel(const QString &V)
{
    if (V == FStyleIdPagePanel)
        return;
    FStyleIdPagePanel = V;
    FButtonPanel->SetStyleId(V);
}

bool TFendixPagination::event(QEvent *AEvent)
{
    const bool result = TFendixControl::event(AEvent);
    switch (AEvent->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::EnabledChange:
        // Button places depend on width() and height(), and their enabled state on isEnabled().
        // Rebuild moves only child widgets, so it does not trigger another resize of this control.
        Rebuild();
        break;
    case QEvent::ParentChange:
        if (parentWidget()) {
            ColorsBack().SetNormal(Color());
            ColorsBack().SetDisabled(Color());
        }
        break;
    default:
        break;
    }
    return result;
}
