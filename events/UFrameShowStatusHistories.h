#pragma once

// The order-notifications tab of the notifications window: every delivery-status popup and
// alarm of the store's last days (the status and alarm histories), newest first. A row opens
// what it is about: the order (current or completed), a store page, the settings, the deposit
// history, another tab of the window, or an agency in the left menu.
//
// The history files are read on a worker into a list of the load's own, which reaches the GUI
// thread whole; entries the program adds meanwhile are never raced with. Only the rows on
// screen have frames: a small pool that scrolling moves and refills (TVirtualRows). GUI thread
// only.

#include "UVirtualListFrames.h"

#include <functional>
#include <memory>
#include <vector>

class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFrameShowError;
class TFrameSkeletonRows;
class THistoryBase;
class THistoryHandlerBase;
class TOrder;

// One row, 82 design pixels high: the time, the title with its text or progress, the address
// and the agency, and the arrow.
class TFrameStatusHistoryItem final : public TVirtualListRow
{
    Q_OBJECT
public:
    static constexpr int kRowHeightPx = 82;

    explicit TFrameStatusHistoryItem(QWidget *AParent);

    // Fills the row from AHistory; ANow is the server-synchronised now.
    void RefreshContents(const std::shared_ptr<const THistoryBase> &AHistory, TDateTime ANow);
    [[nodiscard]] const std::shared_ptr<const THistoryBase> &History() const { return FHistory; }

    [[nodiscard]] TFendixLabel *TimeLabel() const { return lblTime; }
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *TextLabel() const { return lblText; }
    [[nodiscard]] TFendixLabel *AddressLabel() const { return lblAddress; }
    [[nodiscard]] TFendixLabel *AgencyLabel() const { return lblAgency; }
    // The progress steps shown (0: the text shows instead) and how many are black.
    [[nodiscard]] int BlackSteps() const { return FBlackSteps; }

private:
    void LayoutLines() override;

    std::shared_ptr<const THistoryBase> FHistory;
    TFendixLabel *lblTime;
    TFendixLabel *lblTitle;
    TFendixLabel *lblText;
    std::vector<TFendixLabel *> FSteps;
    std::vector<TFendixImage *> FStepArrows;
    TFendixLabel *lblAddress;
    TFendixImage *imgAgency;
    TFendixLabel *lblAgency;
    TFendixImage *imgArrow;
    TFendixPanel *bevelBottom;
    int FBlackSteps = 0;
    bool FArrowShown = false;
};

class TFrameShowStatusHistories final : public TVirtualListFrame
{
    Q_OBJECT
public:
    explicit TFrameShowStatusHistories(QWidget *AParent);
    ~TFrameShowStatusHistories() override;

    // Reads the store's histories again (the files, on a worker).
    void RefreshContents();

    [[nodiscard]] bool IsLoading() const { return FLoading; }
    [[nodiscard]] int HistoryCount() const;
    // Pool frames made so far (never fewer later) and those in use.
    [[nodiscard]] int PoolFrameCount() const { return static_cast<int>(FFrameList.size()); }
    [[nodiscard]] int MaxFrameCount() const { return FMaxFrameCount; }
    // The frame showing row ARow, or null when it is not on screen.
    [[nodiscard]] TFrameStatusHistoryItem *FrameOfRow(int ARow) const;
    [[nodiscard]] TFrameShowError *NoResultFrame() const { return FFrameNoResult; }
    [[nodiscard]] QWidget *Skeleton() const;
    // A click on row ARow, as the mouse makes it.
    void ClickRow(int ARow);
    // How many rows a refill touched at the last drawing (the pool's work per frame).
    [[nodiscard]] int LastRefills() const { return FLastRefills; }

    // Asks the window to close, before a row opens what it is about: false when it cannot close
    // now (a list of it still loads); the row then opens nothing under the window.
    std::function<bool()> OnCloseWindow;
    // The window switches to tab AIndex.
    std::function<void(int AIndex)> OnSwitchTab;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LoadCompleted(quint64 ALoad);
    void LayoutRows();
    void DrawAt(int APosition, bool AFullRefresh) override;
    void RowClicked(const std::shared_ptr<const THistoryBase> &AHistory);
    void OrderRead(double AOrderId, bool ASucceeded);

    TFrameSkeletonRows *FFrameSkeletonStatusHistory;
    TFrameShowError *FFrameNoResult;
    std::shared_ptr<THistoryHandlerBase> FHistories;
    std::vector<std::shared_ptr<const THistoryBase>> FEntries;
    std::vector<TFrameStatusHistoryItem *> FFrameList;
    int FLastRefills = 0;
    quint64 FLoadSerial = 0;
    bool FLoading = false;
    std::unique_ptr<TOrder> FOrder;
    bool FReadingOrder = false;
};
