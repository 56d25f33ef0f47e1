#pragma once

// The rider-message tab of the notifications window: for every delivery of the store's orders
// that carries riders' messages, the last message with the delivery's state and address, newest
// first. A delivery whose messages the user has not opened carries the new-message mark; a
// click opens the order on its rider-message view and takes the delivery off the unread list.
// Only the rows on screen have frames (TVirtualRows), as in the order-notification list. GUI
// thread only.

#include "UVirtualListFrames.h"

#include <functional>
#include <memory>
#include <vector>

class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TFrameShowError;
class TFrameSkeletonRows;
class TOrderList;

// One row, 92 design pixels high.
class TFrameShowRiderMessageItem final : public TVirtualListRow
{
    Q_OBJECT
public:
    static constexpr int kRowHeightPx = 92;

    explicit TFrameShowRiderMessageItem(QWidget *AParent);

    void RefreshContents(const TDeliveryMessageInfo &AInfo, TDateTime ANow);
    [[nodiscard]] const TDeliveryMessageInfo &Info() const { return FDeliveryMessageInfo; }
    [[nodiscard]] bool IsNewShown() const;
    [[nodiscard]] TFendixLabel *TimeLabel() const { return lblDeliveryTime; }
    [[nodiscard]] TFendixLabel *StateLabel() const { return lblState; }
    [[nodiscard]] TFendixLabel *AddressLabel() const { return lblAddress; }
    [[nodiscard]] TFendixLabel *MessageLabel() const { return lblMessage; }
    [[nodiscard]] TFendixLabel *MessageTimeLabel() const { return lblMessageTime; }

private:
    void LayoutLines() override;

    TDeliveryMessageInfo FDeliveryMessageInfo;
    TFendixLabel *lblDeliveryTime;
    TFendixLabel *lblState;
    TFendixLabel *lblAddress;
    TFendixPanel *panelRider;
    TFendixLabel *lblRider;
    TFendixImage *imgNew;
    TFendixLabel *lblMessage;
    TFendixLabel *lblMessageTime;
    TFendixImage *imgArrow;
};

class TFrameShowRiderMessages final : public TVirtualListFrame
{
    Q_OBJECT
public:
    // Retries offered after a failed read while the frame lives.
    static constexpr int kMaxRetries = 5;

    explicit TFrameShowRiderMessages(QWidget *AParent);
    ~TFrameShowRiderMessages() override;

    // Keeps the unread deliveries and reads the orders with riders' messages again.
    void RefreshContents(const std::vector<double> &ANewRiderMessages);

    [[nodiscard]] bool IsReading() const { return FReading; }
    [[nodiscard]] int RetryCount() const { return FRetryCount; }
    [[nodiscard]] const std::vector<TDeliveryMessageInfo> &Messages() const
    {
        return FDeliveryMessageList;
    }
    [[nodiscard]] int PoolFrameCount() const { return static_cast<int>(FFrameList.size()); }
    [[nodiscard]] TFrameShowRiderMessageItem *FrameOfRow(int ARow) const;
    [[nodiscard]] TFrameShowError *NoCountOrErrorFrame() const { return FFrameNoCountOrError; }
    void ClickRow(int ARow);

    // Asks the window to close, before a row opens its order: false when it cannot close now (a
    // list of it still loads); the row then opens nothing, never its order under the window.
    std::function<bool()> OnCloseWindow;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void DoRefreshContents();
    void ReadFailed();
    void ReadCompleted();
    void LayoutRows();
    void DrawAt(int APosition, bool AFullRefresh) override;
    void RowClicked(const TDeliveryMessageInfo &AInfo);

    TFrameSkeletonRows *FFrameSkeleton;
    TFrameShowError *FFrameNoCountOrError;
    std::unique_ptr<TOrderList> FOrders;
    std::vector<TDeliveryMessageInfo> FDeliveryMessageList;
    std::vector<double> FNewRiderMessages;
    std::vector<TFrameShowRiderMessageItem *> FFrameList;
    int FRetryCount = 0;
    bool FReading = false;
};
