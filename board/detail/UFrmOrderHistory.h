#pragma once

// The change history of an order: one block per change (when, what, who) with a row per changed
// value (the old text, an arrow, the new text), newest first; blocks of changes that show nothing
// take no room. The history list stays the opener's; the blocks live as long as the popup.
// GUI thread only.

#include "UFendixFormBases.h"

#include <QList>
#include <QString>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFendixScrollBar;
class TOrderHistory;
class TOrderHistoryList;
class TPopupListScroll;
struct TOrderHistoryRowView;

class TFrameOrderHistoryItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderHistoryItem(QWidget *AParent);
    [[nodiscard]] static TFrameOrderHistoryItem *Attach(QWidget *AParent);

    // Sets both texts in AWidth pixels: one line when they fit, else the before text above and
    // the arrow and the after text under it, each wrapped to the room it has (two lines with an
    // ellipsis when ARow.UseEllipsis). The row takes the height its labels need.
    void RefreshItem(const TOrderHistoryRowView &ARow, int AWidth);

    [[nodiscard]] TFendixLabel *BeforeLabel() const { return lblBefore; }
    [[nodiscard]] TFendixLabel *AfterLabel() const { return lblAfter; }

private:
    TFendixLabel *lblBefore;
    TFendixLabel *imgNext;
    TFendixLabel *lblAfter;
};

class TFrameOrderHistory final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameOrderHistory(QWidget *AParent);
    [[nodiscard]] static TFrameOrderHistory *Attach(QWidget *AParent);

    // Fills the block with AEntry in AWidth pixels; a block without rows has height 0.
    void RefreshContents(const TOrderHistory &AEntry, const QString &AOrderAgencyId, int AWidth);

    [[nodiscard]] TFendixLabel *TimeLabel() const { return lblStatusTime; }
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *EditorLabel() const { return lblEditor; }
    [[nodiscard]] TFendixLabel *AgencyLabel() const { return lblAgencyName; }
    [[nodiscard]] const QList<TFrameOrderHistoryItem *> &Rows() const { return FRows; }

private:
    QList<TFrameOrderHistoryItem *> FRows;
    TFendixPanel *panelMain;
    TFendixLabel *lblStatusTime;
    TFendixLabel *lblTitle;
    TFendixPanel *panelBottom;
    TFendixImage *imgAgencyLogo;
    TFendixLabel *lblAgencyName;
    TFendixLabel *lblEditor;
    TFendixPanel *panelContent;
};

class TFrmOrderHistory final : public TFendixPopupForm
{
    Q_OBJECT
public:
    TFrmOrderHistory(const TCreateArgs &AArgs, const TOrderHistoryList &AHistories,
                     const QString &AOrderAgencyId);

    // Opens the popup over the main window; an empty history closes it at once with mrOk.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrderHistoryList &AHistories,
                                const QString &AOrderAgencyId);

    [[nodiscard]] const QList<TFrameOrderHistory *> &Blocks() const { return FBlocks; }
    [[nodiscard]] TPopupListScroll &Scroll() const { return *FScroll; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void FillBlocks();
    void LayOut();

    const TOrderHistoryList &FHistories;
    QString FOrderAgencyId;
    QList<TFrameOrderHistory *> FBlocks;
    int FContentHeight = 0;
    TFendixPanel *panelMain;
    TFendixPanel *panelTitle;
    TFendixLabel *lblTitle;
    TFendixButton *btnClose;
    TFendixPanel *sbOrderHistory;
    TFendixScrollBar *sbVert;
    TPopupListScroll *FScroll;
};
