#pragma once

// The bases of the notifications window's two lists (the order notifications and the riders'
// messages) and of their rows. A list: the box the row frames stand in, the kit's scroll bar at
// the right edge, the rows' arithmetic (TVirtualRows) and the wheel; only the rows on screen have
// frames, a small pool that scrolling moves and refills, and each list makes, fills and places
// its own row frames. A row: the panel over the whole row, whose parts all take its click. GUI
// thread only.

#include "UFendixFormBases.h"
#include "UNotificationListPresentations.h"

#include <vector>

class QWheelEvent;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBar;

class TVirtualListRow : public TFendixFormBase
{
    Q_OBJECT
signals:
    // A click anywhere on the row.
    void Clicked();

protected:
    // The row's panel "panelItem" in the style APanelStyle.
    TVirtualListRow(QWidget *AParent, const char *APanelStyle);

    // A label AName in the style AStyle on AParent whose click is the row's.
    [[nodiscard]] TFendixLabel *RowLabel(QWidget *AParent, const char *AName, const char *AStyle);
    // Places the row's parts on the panel (after each resize).
    virtual void LayoutLines() = 0;
    void resizeEvent(QResizeEvent *AEvent) override;

    TFendixPanel *panelItem;
};

class TVirtualListFrame : public TFendixFormBase
{
    Q_OBJECT
public:
    [[nodiscard]] const TVirtualRows &Rows() const { return FRows; }
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }
    // Scrolls to APosition as the bar does.
    void ScrollTo(int APosition);

protected:
    // The box, a panel named ABoxName in the style ABoxStyle, and the bar, both on the frame.
    TVirtualListFrame(QWidget *AParent, const char *ABoxName, const char *ABoxStyle);

    // Draws the rows from the content position APosition on (AFullRefresh: every frame filled
    // again); the bar calls it whenever it moves.
    virtual void DrawAt(int APosition, bool AFullRefresh) = 0;
    // The bar along the frame's right edge, ABarWidth wide, over the rows laid out in the box;
    // shown only while the rows are higher than the box.
    void PlaceBar(int ABarWidth);
    // The first row to draw at APosition. Without the bar every row shows from the top, and the
    // frames of AFrames past the last row are hidden.
    template <class TFrame>
    [[nodiscard]] int FirstToDraw(int APosition, const std::vector<TFrame *> &AFrames) const
    {
        if (BarShown())
            return FRows.FirstRow(APosition);
        for (std::size_t i = static_cast<std::size_t>(FRows.Count()); i < AFrames.size(); ++i)
            AFrames[i]->hide();
        return 0;
    }
    [[nodiscard]] bool BarShown() const;

    // A wheel turn moves the bar; without anything to scroll the turn goes on to the parent.
    void wheelEvent(QWheelEvent *AEvent) override;

    QWidget *sbRows;
    TFendixScrollBar *sbVert;
    TVirtualRows FRows;
    // The pool's size for the box's present height, and the position drawn last.
    int FMaxFrameCount = 0;
    int FPosition = 0;
};
