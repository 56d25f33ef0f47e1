/*
 * Gives virtual lists and their rows their common wiring. The scroll bar's value drives the
 * drawing: the wheel and ScrollTo only set it, and its valueChanged signal calls the list's
 * DrawAt. PlaceBar takes the bar's range from FRows, so the box and the rows must be laid out
 * before it runs.
 */
#include "UVirtualListFrames.h"

#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UFendixScrollBoxes.h"

#include <QWheelEvent>

TVirtualListRow::TVirtualListRow(QWidget *AParent, const char *APanelStyle)
    : TFendixFormBase(AParent)
{
    panelItem = new TFendixPanel(this);
    panelItem->setObjectName(QStringLiteral("panelItem"));
    panelItem->SetStyleId(QLatin1String(APanelStyle));
    connect(panelItem, &TFendixControl::Clicked, this, &TVirtualListRow::Clicked);
}

TFendixLabel *TVirtualListRow::RowLabel(QWidget *AParent, const char *AName, const char *AStyle)
{
    auto *label = new TFendixLabel(AParent);
    label->setObjectName(QLatin1String(AName));
    label->SetStyleId(QLatin1String(AStyle));
    connect(label, &TFendixLabel::Clicked, this, &TVirtualListRow::Clicked);
    return label;
}

void TVirtualListRow::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    panelItem->setGeometry(rect());
    // Comes after the panel has its new size, since the lines are placed on it.
    LayoutLines();
}

TVirtualListFrame::TVirtualListFrame(QWidget *AParent, const char *ABoxName, const char *ABoxStyle)
    : TFendixFormBase(AParent)
{
    auto *box = new TFendixPanel(this);
    box->setObjectName(QLatin1String(ABoxName));
    box->SetStyleId(QLatin1String(ABoxStyle));
    sbRows = box;
    sbVert = MakeScrollBar(this);
    connect(sbVert, &QScrollBar::valueChanged, this, [this](int AValue) { DrawAt(AValue, false); });
}

void TVirtualListFrame::ScrollTo(int APosition)
{
    // An unchanged value emits no valueChanged, so nothing is redrawn then.
    sbVert->setValue(APosition);
}

void TVirtualListFrame::PlaceBar(int ABarWidth)
{
    const int boxHeight = sbRows->height();
    sbVert->setGeometry(width() - ABarWidth, 0, ABarWidth, height());
    sbVert->SetMax(FRows.ContentHeight());
    sbVert->SetPageSize(boxHeight);
    // Content of 600 in a box of 400 shows the bar; content of exactly 400 hides it.
    sbVert->setVisible(boxHeight < FRows.ContentHeight());
}

bool TVirtualListFrame::BarShown() const
{
    return sbVert->isVisible();
}

void TVirtualListFrame::wheelEvent(QWheelEvent *AEvent)
{
    if (!sbVert->isVisible() || sbVert->Max() <= 0) {
        // An ignored wheel event is passed on by Qt to the parent widget.
        AEvent->ignore();
        return;
    }
    sbVert->setValue(TVirtualRows::WheelPosition(sbVert->value(), AEvent->angleDelta().y(),
                                                 sbVert->Max(), sbRows->height()));
    AEvent->accept();
}
