#pragma once

// The notifications window (786 x 650): the store's notices, the order and delivery
// notifications of the last days and the riders' messages, one tab each; a notice opens on a
// page of its own over the whole window. The main window opens it for UmShowNotice (the bell
// of the title bar, a banner notice, a notice alarm, a history entry).
//
// It closes only once nothing it reads is under way, and after it has told the server the
// newest notice the user has loaded (so that notices stop counting as new); a close asked for
// before that waits for it and then closes by itself. GUI thread only.

#include "UFendixFormBases.h"
#include "UTypes.Messages.h"

#include <memory>
#include <vector>

class TFendixGlyphButton;
class TFendixLabel;
class TFendixPanel;
class TFendixTabHeader;
class TFrameShowNoticeDetail;
class TFrameShowNotices;
class TFrameShowRiderMessages;
class TFrameShowStatusHistories;
class TNoticeList;
struct TNoticeDetailArgs;

class TFrmShowNotifications final : public TFendixPopupForm
{
    Q_OBJECT
public:
    static constexpr int kWidth = 786;
    static constexpr int kHeight = 650;
    static constexpr int kTabWidth = 262;
    enum TTab : int { ttNotices = 0, ttOrderNotifications = 1, ttRiderMessages = 2 };

    // AData as Execute builds it; ANewRiderMessages: the main window's unread deliveries (not
    // owned; it outlives the window).
    TFrmShowNotifications(const TCreateArgs &AArgs, std::vector<double> *ANewRiderMessages);
    ~TFrmShowNotifications() override;

    // Runs the window over AParentForm: on the notice of AParams when it names one, else on the
    // tab it names (the notices without AParams). Returns mrOk.
    static TModalResult Execute(QWidget *AParentForm, const TNoticeParams *AParams,
                                std::vector<double> *ANewRiderMessages);
    // The popup's data for AParams (none: no notice, the notices tab).
    [[nodiscard]] static QVariantList DataOf(const TNoticeParams *AParams);

    void SetActiveTabIndex(int AIndex);
    [[nodiscard]] int ActiveTabIndex() const;
    void ShowNoticeDetail(const TNoticeDetailArgs &AArgs);
    void ShowNoticeList();
    void SetNoticeRead(int ANoticeId);

    // The user's newest loaded notice has been sent (or there was none to send).
    [[nodiscard]] bool IsUpdated() const { return FUpdated; }
    [[nodiscard]] bool IsDetailShown() const;
    [[nodiscard]] TFrameShowNotices *NoticesFrame() const { return FFrameShowNotices; }
    [[nodiscard]] TFrameShowNoticeDetail *DetailFrame() const { return FFrameShowNoticeDetail; }
    [[nodiscard]] TFrameShowStatusHistories *HistoriesFrame() const
    {
        return FFrameShowStatusHistories;
    }
    [[nodiscard]] TFrameShowRiderMessages *RiderMessagesFrame() const
    {
        return FFrameShowRiderMessages;
    }
    [[nodiscard]] TFendixTabHeader *TabHeader() const { return tabNotices; }
    [[nodiscard]] TFendixGlyphButton *CloseButton() const { return btnClose; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void TabChanged();
    void ShowOnly(QWidget *AFrame);
    // Sends the newest loaded notice once; the window closes when the call has ended.
    void UpdateLastNoticeId();
    // No list of the window reads: it may close (the newest notice is told as it closes).
    [[nodiscard]] bool CanClose() const;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixGlyphButton *btnClose;
    TFendixTabHeader *tabNotices;
    TFendixPanel *panelContents;
    TFrameShowNotices *FFrameShowNotices;
    TFrameShowNoticeDetail *FFrameShowNoticeDetail;
    TFrameShowStatusHistories *FFrameShowStatusHistories;
    TFrameShowRiderMessages *FFrameShowRiderMessages;
    std::unique_ptr<TNoticeList> FUpdateCall;
    std::vector<double> *FNewRiderMessages;
    TNoticeParams FOpening;
    bool FOpened = false;
    bool FUpdated = false;
    bool FUpdating = false;
    bool FSwitchingTab = false;
};
