#pragma once

// The rider chat: the store and the rider of one delivery exchange short messages. The popup
// shows the delivery (when it was received, its number, where it goes), the conversation as
// balloons with day and rider-change separators (URiderMessagePresentations), three ready-made
// messages a click adds to the input, a link to the page where they are edited, and the input
// of at most 250 characters.
//
// It reads the delivery's messages when it opens (an error frame offers five retries), sends
// what the store writes and tells the store's other PCs (the sync message, the text in Base64),
// and takes new messages of its delivery while it is open (RefreshOrderPopup: from the rider
// through the live events, or from another PC of the store). It never writes a message's text
// or the rider's phone to the log. It refuses to close while it reads or sends; whatever it
// asked the server for is kept alive until the answer came, so a late answer finds no freed
// record. Made, run and freed by each Execute. GUI thread only.

#include "UOrderPopupForms.h"
#include "URiderMessagePresentations.h"

#include <QWidget>

#include <memory>
#include <vector>

class TDeliveryMessageList;
class TFendixButton;
class TFendixLabel;
class TFendixLinkLabel;
class TFendixMemoEdit;
class TFendixPanel;
class TFendixScrollBar;
class TFendixTextBalloon;
class TOrder;
class TStorePredefinedRiderMessages;

// The drawn conversation: only the lines in view are painted, so a long chat scrolls as fast as
// a short one. Its own scroll bar (sbVert) sits at its right edge while the lines are higher
// than the view.
class TFrameRiderMessageList final : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameRiderMessageList(QWidget *AParent);

    // The chat shown (the caller's; it stays alive while shown). The view starts at the end.
    void SetChat(const TRiderChat *AChat);
    // AAdded entries were added at the chat's end: they are laid out and the view moves to the
    // end.
    void EntriesAppended(int AAdded);

    // Content coordinates: the lines' total height and the view's top.
    [[nodiscard]] int ContentHeight() const;
    [[nodiscard]] int Position() const { return FPosition; }
    void ScrollTo(int APosition);
    // A wheel turn of AAngleDelta (120 a notch): the view moves by a sixth of it.
    void WheelScroll(int AAngleDelta);
    [[nodiscard]] TFendixScrollBar *ScrollBar() const { return sbVert; }
    // Each line's top and bottom (the gap below it included), in content coordinates.
    [[nodiscard]] const std::vector<int> &Tops() const { return FTops; }
    [[nodiscard]] const std::vector<int> &Bottoms() const { return FBottoms; }
    // The balloon of line AIndex in content coordinates (empty for a separator).
    [[nodiscard]] QRect BalloonRect(int AIndex) const;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    struct TLine
    {
        QRect Balloon; // content coordinates (x from the view's left)
        QRect Time;
        QRect Sender;
        QString TimeText;
    };
    void LayOutFrom(int AFirst);
    void UpdateScrollBar();
    [[nodiscard]] int LineWidth() const;

    const TRiderChat *FChat = nullptr;
    std::vector<TLine> FLines;
    std::vector<int> FTops;
    std::vector<int> FBottoms;
    int FLaidOutWidth = -1;
    int FPosition = 0;
    bool FScrollBarShown = false;

    // Hidden kit controls whose styles give the lines their fonts and colours.
    TFendixTextBalloon *FRiderBalloon;
    TFendixTextBalloon *FStoreBalloon;
    TFendixLabel *FSenderLabel;
    TFendixLabel *FTimeLabel;
    TFendixScrollBar *sbVert;
};

class TFrmShowRiderMessage final : public TOrderPopupForm
{
    Q_OBJECT
public:
    TFrmShowRiderMessage(const TCreateArgs &AArgs, const TOrder *AOrder, double ADeliveryId);
    ~TFrmShowRiderMessage() override;

    // Opens the chat of delivery ADeliveryId of AOrder over the main window (a copy of the
    // order is shown); mrOk when the store went on to edit the ready-made messages.
    static TModalResult Execute(const TOrder &AOrder, double ADeliveryId);

    // A new message of the delivery: AData = [orderId, deliveryId, sender (ordinal), rider
    // name, text, createdAt]. Another order's or delivery's is ignored.
    void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects) override;
    // Starts reading the delivery's messages (also the error frame's retry).
    void ReadRiderMessage();

    [[nodiscard]] const TRiderChat &Chat() const { return FChat; }
    [[nodiscard]] TFrameRiderMessageList *MessageList() const { return sbRiderMessages; }
    [[nodiscard]] TFendixMemoEdit *Input() const { return memoRiderMessage; }
    [[nodiscard]] TFendixButton *SendButton() const { return btnSend; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixButton *RetryButton() const { return btnRetry; }
    [[nodiscard]] TFendixLabel *CounterLabel() const { return lblTextCount; }
    [[nodiscard]] TFendixLabel *AddressLabel() const { return lblDeliveryAddress; }
    [[nodiscard]] TFendixLabel *SimpleMessage(int AIndex) const;
    [[nodiscard]] TFendixLinkLabel *EditLink() const { return linkSplitPayment; }
    [[nodiscard]] bool ErrorShown() const;
    [[nodiscard]] bool Loading() const { return FLoading; }
    [[nodiscard]] bool Sending() const { return FSending; }
    [[nodiscard]] bool InputLocked() const { return FLocked; }
    // The ready-made messages have been read (or given up on).
    [[nodiscard]] bool PredefinedRead() const { return FPredefinedRead; }
    [[nodiscard]] int RetryCount() const { return FRetryCount; }

protected:
    void UpdateActions() override;
    void showEvent(QShowEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void ShowDelivery();
    void MessagesRead(const TDeliveryMessageList &AMessages);
    void MessagesNotRead();
    void DecideLock();
    void ReadPredefinedMessages();
    void FillPredefinedMessages(const QStringList &AServer);
    void InputChanged();
    void Send();
    void AppendMessage(const TRiderChatEntry &AEntry);
    void UpdateBusy();
    void LayOut();

    std::unique_ptr<TOrder> FOrder;
    double FDeliveryId = 0;
    TRiderChat FChat;
    // Live messages that came while the conversation was being read: its answer may not hold
    // them yet, so they are shown again after it.
    std::vector<TRiderChatEntry> FArrivedWhileLoading;
    bool FLoading = false;
    bool FSending = false;
    bool FLocked = false;
    bool FStarted = false;
    bool FPredefinedRead = false;
    bool FAddressInArea = false;
    int FRetryCount = 0;

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixButton *btnClose;
    TFendixPanel *panelDeliveryInfo;
    TFendixLabel *lblTitleDeliveryReceiptAt;
    TFendixLabel *lblDeliveryReceiptAt;
    TFendixLabel *lblTitleDeliveryId;
    TFendixLabel *lblDeliveryId;
    TFendixPanel *panelAddress;
    TFendixLabel *lblTitleDeliveryAddress;
    TFendixLabel *lblDeliveryAddress;
    TFendixLabel *taAddress;
    TFendixPanel *panelRiderMessage;
    TFrameRiderMessageList *sbRiderMessages;
    TFendixPanel *panelError;
    TFendixLabel *lblError01;
    TFendixLabel *lblError02;
    TFendixButton *btnRetry;
    TFendixPanel *panelBottom;
    TFendixLabel *lblGuideText;
    TFendixLabel *lblTextCount;
    TFendixLinkLabel *linkSplitPayment;
    TFendixPanel *panelSimpleMessage[3];
    TFendixLabel *lblSimpleMessage[3];
    TFendixPanel *panelMessageInput;
    TFendixMemoEdit *memoRiderMessage;
    TFendixButton *btnSend;
};
