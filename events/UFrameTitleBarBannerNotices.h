#pragma once

// The strip of the main window's title bar that shows the store's banner notices one at a time:
// each stays kShowMs, then the next one rolls up from below (kBannerRollMs); in low-performance
// mode the next one replaces it without motion. A click on the strip opens the notifications
// window on the notice shown (UmShowNotice). When the notices cannot be read the strip says so
// in one line with a retry button (UmRefreshBannerNotices). A press on the strip's own panel
// moves the main window, as the title bar does.
//
// The waits run on the program's clock (TDueTimer), the roll on the kit's animation driver, so
// tests move both by hand. GUI thread only.

#include "UDueTimers.h"
#include "UFendixFormBases.h"

#include <memory>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TNotice;
class TNoticeList;

// One banner line: the type badge, the banner's mark, the title and the date ("yy.MM.dd"), the
// date as wide as its text and the title taking the rest; in a line too narrow for both the date
// gives its room to the title.
class TFrameBannerNoticesItem final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameBannerNoticesItem(QWidget *AParent);

    // Fills the line from ANotice (empty for none).
    void RefreshItem(const TNotice *ANotice);
    // The width in which the line shows ANotice whole, in the line's fonts and scale.
    [[nodiscard]] int WholeWidth(const TNotice &ANotice) const;

    [[nodiscard]] TFendixLabel *TypeLabel() const { return lblType; }
    [[nodiscard]] TFendixLabel *TitleLabel() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *DateLabel() const { return lblDate; }

signals:
    // Any part of the line was clicked.
    void Clicked();

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayoutLine();
    // Where the title starts, after the badge and the mark.
    [[nodiscard]] int TitleLeft() const;

    TFendixPanel *panelItem;
    TFendixPanel *panelType;
    TFendixLabel *lblType;
    TFendixImage *imgIcon;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDate;
};

// The failure line: an error mark, the text and the retry button.
class TFrameReadFailBannerNotice final : public TFendixFormBase
{
    Q_OBJECT
public:
    explicit TFrameReadFailBannerNotice(QWidget *AParent);

    // The width in which the line shows whole, in its fonts and scale.
    [[nodiscard]] int WholeWidth() const;
    [[nodiscard]] TFendixLabel *TextLabel() const { return lblText; }
    [[nodiscard]] TFendixButton *RetryButton() const { return btnTryAgain; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    TFendixImage *imgError;
    TFendixLabel *lblText;
    TFendixButton *btnTryAgain;
};

class TFrameTitleBarBannerNotices final : public TFendixContentFrame
{
    Q_OBJECT
public:
    static constexpr qint64 kShowMs = 10000;

    explicit TFrameTitleBarBannerNotices(QWidget *AParent);
    ~TFrameTitleBarBannerNotices() override;
    // Creates the strip filling AParent, shows it and returns it.
    static TFrameTitleBarBannerNotices *Attach(QWidget *AParent);

    // Reads the store's banner notices and starts over at the first; a failed read shows the
    // failure line.
    void RefreshInfo(int AStoreId);
    // Shows notice 0 and starts the rotation when there are two or more.
    void StartInfoTimer();
    // Opens the notifications window on that notice (nothing when the list does not hold it).
    void ShowNotice(int ANoticeId);
    // The strip's click: the notice shown, when the banner shows one.
    void StripClicked();
    // The width in which the strip shows whole whichever of its notices it shows (the failure
    // line when it shows, none without notices); its owner gives it that room when it has it.
    // Worked out again (and told, updateGeometry) when a read of the notices ends and when
    // TextsRescaled says so.
    [[nodiscard]] QSize sizeHint() const override;
    // The texts' widths changed with the window's scale.
    void TextsRescaled();

    [[nodiscard]] const TNoticeList &Notices() const { return *FBannerNoticeList; }
    [[nodiscard]] int ShowingIdx() const { return FShowingIdx; }
    [[nodiscard]] bool IsReading() const { return FReading; }
    [[nodiscard]] bool IsRolling() const;
    [[nodiscard]] bool IsBannerShown() const;
    [[nodiscard]] bool IsFailureShown() const;
    [[nodiscard]] TFrameBannerNoticesItem *TopItem() const { return FFrameInfoTop; }
    [[nodiscard]] TFrameBannerNoticesItem *DownItem() const { return FFrameInfoDown; }
    [[nodiscard]] TFrameReadFailBannerNotice *FailureLine() const
    {
        return FFrameReadFailBannerNotice;
    }
    [[nodiscard]] const TDueTimer &ShowTimer() const { return tmrShowInfo; }
    [[nodiscard]] const TDueTimer &LowPerformanceTimer() const { return tmrLowPerformance; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void ShowInfoDue();
    void LowPerformanceDue();
    void StartRoll();
    void RollStep();
    void EndRoll();
    void StopTimers();
    void PlaceItems();
    void WorkOutWantedWidth();

    TFendixPanel *panelMain;
    TFendixPanel *panelBannerNotice;
    TFendixPanel *panelBannerNoticeItem;
    TFrameBannerNoticesItem *FFrameInfoTop;
    TFrameBannerNoticesItem *FFrameInfoDown;
    TFrameReadFailBannerNotice *FFrameReadFailBannerNotice;
    std::unique_ptr<TNoticeList> FBannerNoticeList;
    // The list the running read fills (it replaces FBannerNoticeList once read).
    std::unique_ptr<TNoticeList> FReadingList;
    bool FReading = false;
    int FShowingIdx = 0;
    // What sizeHint answers (the texts are measured once for each change, not at each layout).
    int FWantedWidth = 0;
    TDueTimer tmrShowInfo;
    TDueTimer tmrLowPerformance;
    struct TRoll;
    std::unique_ptr<TRoll> FRoll;
};
