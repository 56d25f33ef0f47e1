#pragma once

#include "UDueTimers.h"
#include "UFendixFormBases.h"
#include "UTypes.Messages.h"
#include "UTypes.Windows.h"
#include "UWidgetLayouts.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWindow;
class TDeliveryCondition;
class TFendixBevel;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TFrmWidget;
class TOrderList;
class TWidgetLogo;
class TWidgetMessageIcon;

// The program's logo as the widget shows it, its mark and the program's name AName: light on the
// dark style, dark on the default one. A plain drawing, so a test can paint it into a picture.
void PaintWidgetLogo(QPainter &APainter, const QRectF &ARect, bool AOnDark, const QString &AName);

// What both forms of the widget are made of: the widget's panel with the program's logo on it,
// laid out again at each new size.
class TWidgetFrame : public QWidget
{
    Q_OBJECT
public:
    [[nodiscard]] QWidget *Logo() const;

protected:
    TWidgetFrame(TFrmWidget *AOwnerForm, const char *AName);
    void resizeEvent(QResizeEvent *AEvent) override;
    virtual void LayOut() = 0;
    // The logo, light on the dark style and dark on the default one, as the widget's style is.
    void MatchLogoToStyle();

    TFrmWidget *FOwnerForm;
    TFendixPanel *panelMain;
    TWidgetLogo *imgLogo;
};

// The small form of the widget: the logo and below it the delivery condition's badges (delay,
// extra charge, delivery stopped).
class TFrameWidgetNormal final : public TWidgetFrame
{
    Q_OBJECT
public:
    explicit TFrameWidgetNormal(TFrmWidget *AOwnerForm);

    void RefreshContents(const TDeliveryCondition &ACondition);

    [[nodiscard]] TFendixPanel *DelayBadge() const { return panelDelay; }
    [[nodiscard]] TFendixLabel *DelayMinutes() const { return lblDelayMinutes; }
    [[nodiscard]] TFendixPanel *ExtraChargeBadge() const { return panelExtraCharge; }
    [[nodiscard]] TFendixPanel *StopBadge() const { return panelStop; }
    [[nodiscard]] TFendixLabel *StopText() const { return lblStop; }

protected:
    void LayOut() override;

private:
    TFendixPanel *panelDelay;
    TFendixLabel *lblDelayCaption;
    TFendixLabel *lblDelayMinutes;
    TFendixPanel *panelExtraCharge;
    TFendixLabel *lblExtraChargeCaption;
    TFendixLabel *lblExtraChargeApplying;
    TFendixPanel *panelStop;
    TFendixLabel *lblStop;
};

// The large form of the widget: the logo with the condition and extra-charge badges on the top
// row, and below it the number of current orders in four groups of the board.
class TFrameWidgetDetail final : public TWidgetFrame
{
    Q_OBJECT
public:
    explicit TFrameWidgetDetail(TFrmWidget *AOwnerForm);

    void RefreshContents(const TDeliveryCondition &ACondition);
    void RefreshCounts(const TWidgetOrderCounts &ACounts);

    [[nodiscard]] TFendixPanel *ConditionBadge() const { return panelCondition; }
    [[nodiscard]] TFendixLabel *ConditionText() const { return lblCondition; }
    [[nodiscard]] TFendixPanel *ExtraChargeBadge() const { return panelExtraCharge; }
    // 0 waiting for acceptance, 1 receipted, 2 allocated, 3 picked up.
    [[nodiscard]] TFendixLabel *Count(int AIndex) const { return FCounts[AIndex]; }

protected:
    void LayOut() override;

private:
    TFendixPanel *panelCondition;
    TFendixLabel *lblCondition;
    TFendixPanel *panelExtraCharge;
    TFendixLabel *lblExtraCharge;
    TFendixBevel *bvlCounters;
    TFendixLabel *FCaptions[4];
    TFendixLabel *FCounts[4];
};

// One message beside the widget: an icon, the text and a close button, green or red. A click on
// it opens what it is about; it closes by itself a minute after it was last placed. Above the
// other windows, never activated.
class TFrmWidgetAlarmMessage final : public TFendixWidgetForm
{
    Q_OBJECT
public:
    struct TMessage
    {
        double OrderId = 0;
        TMessageId ActionMessage = 0;
        TWidgetMessageType MessageType = TWidgetMessageType::wmtNewOrder;
    };

    TFrmWidgetAlarmMessage();
    ~TFrmWidgetAlarmMessage() override;

    // Shows AMessage's text and colour and starts the close timer again.
    void Fill(const TMessage &AMessage);

    [[nodiscard]] const TMessage &Message() const { return FMessage; }
    [[nodiscard]] TFendixLabel *Text() const { return lblMessage; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixPanel *Body() const { return panelMain; }

    std::function<void(TFrmWidgetAlarmMessage *)> OnAlarmMessageClick;
    std::function<void(TFrmWidgetAlarmMessage *)> OnAlarmMessageClosed;

private:
    TFendixPanel *panelMain;
    TFendixBevel *bvlAccent;
    TWidgetMessageIcon *imgIcon;
    TFendixLabel *lblMessage;
    TFendixButton *btnClose;
    TMessage FMessage;
    TDueTimer tmrClose;
};

// The widget's messages: the newest first, at most two, placed beside the widget on the side
// that has room.
class TWidgetAlarmMessages final
{
public:
    TWidgetAlarmMessages(TFrmWidget *AMainForm, int ALeft, int ATop);
    ~TWidgetAlarmMessages();
    TWidgetAlarmMessages(const TWidgetAlarmMessages &) = delete;
    TWidgetAlarmMessages &operator=(const TWidgetAlarmMessages &) = delete;

    void AddAlarmMessage(TWidgetMessageType AMessageType, TMessageId AActionMessage,
                         double AOrderId);
    void ClearAllMessages();
    void RearrangeMessages();

    [[nodiscard]] int Count() const { return static_cast<int>(FList.size()); }
    // 0: the newest.
    [[nodiscard]] TFrmWidgetAlarmMessage *Item(int AIndex) const { return FList.at(AIndex); }
    [[nodiscard]] const TWidgetMessageSides &Sides() const { return FSides; }
    // True when AWindow is one of the message windows.
    [[nodiscard]] bool Contains(const QWidget *AWindow) const;

private:
    void Clicked(TFrmWidgetAlarmMessage *AMessage);
    void Closed(TFrmWidgetAlarmMessage *AMessage);

    TFrmWidget *FMainForm;
    std::vector<TFrmWidgetAlarmMessage *> FList;
    TWidgetMessageSides FSides;
};

// The floating widget: a small window above the others that stands in for the main window while
// that is not in front. It shows the logo and the store's delivery condition, in its detail form
// also the board's counts, and pops short messages beside itself. A click brings the main window
// back; a drag moves it, and the place is kept in the settings. One for the program's life
// (FrmWidget); never activated. GUI thread only.
//
// It stands above the other windows only while no window of the program is the active one: while
// one is (the main window, a popup, a dialog), whatever the main window told it last, it stands
// beneath every window with its messages kept out of sight, and nothing that arrives (a new
// order's message, a redraw) lifts it.
class TFrmWidget final : public TFendixWidgetForm
{
    Q_OBJECT
public:
    TFrmWidget();
    ~TFrmWidget() override;

    void ActivateWidget();
    void DeactivateWidget();
    [[nodiscard]] bool Activated() const { return FActivated; }
    [[nodiscard]] bool IsMainFormForeground() const { return FIsMainFormForeground; }

    // Shows, hides and redraws the widget for a main window in front (AIsShowMainApplication) or
    // not.
    void RefreshWidget(bool AIsShowMainApplication);
    void RefreshOrders(const TOrderList *AOrders);
    // The counts kept up to date by the main window, instead of a walk over its orders.
    void RefreshOrderCounts(const TWidgetOrderCounts &ACounts);
    void SyncDeliveryCondition(const TDeliveryCondition *ADeliveryCondition);
    void AddWidgetMessage(const TAddWidgetParams &AParams);
    // True when AWindow is one of the widget's message windows.
    [[nodiscard]] bool HasFocusedAlarm(const QWidget *AWindow) const;
    void ShowWidget();
    void HideWidget();
    // Shown, it stands beneath the windows, its messages kept out of sight (a window of the program
    // is the active one).
    void StandBeneathProgram();
    // It stands above the other windows with its messages (no window of the program is active).
    [[nodiscard]] bool StandsAbove() const { return FStandsAbove; }
    // A window of the program other than the notification windows is the active one.
    [[nodiscard]] bool ProgramInFront() const;
    void ClearAlarmMessages();

    [[nodiscard]] TWidgetType CurrentWidgetType() const { return FCurrentWidgetType; }
    [[nodiscard]] TFrameWidgetNormal *FrameNormal() const { return FFrameNormal; }
    [[nodiscard]] TFrameWidgetDetail *FrameDetail() const { return FFrameDetail; }
    [[nodiscard]] TWidgetAlarmMessages &AlarmMessages() { return *FAlarmMessages; }
    [[nodiscard]] const TDeliveryCondition &DeliveryCondition() const
    {
        return *FDeliveryConditions;
    }
    [[nodiscard]] const TWidgetOrderCounts &OrderCounts() const { return FOrderCounts; }

    // The program's single widget, made on first use; FreeWidget ends it (the program's end,
    // tests between cases).
    [[nodiscard]] static TFrmWidget *Instance();
    static void FreeWidget();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void moveEvent(QMoveEvent *AEvent) override;

private:
    // The window system's focus moved to AWindow (none: to another program).
    void FollowFocus(QWindow *AWindow);
    // A click (a press and release without a move, or a drag back to where it began).
    void WidgetClicked();
    void DragEnded();
    void PullOntoMonitor();
    // At the saved place, the form shown now whole on its monitor.
    void PlaceAtSaved();
    // Above every window, or beneath them all (a window of the program is in front); restacked
    // when that changes or the widget was shown just now (AShownNow).
    void KeepAbove(bool AAbove, bool AShownNow);
    void WatchMouse(QWidget *AFrame);

    bool FActivated = false;
    bool FIsMainFormForeground = false;
    bool FStandsAbove = false;
    // Where the focus last went, a notification window left out.
    bool FProgramInFront = false;
    TWidgetType FCurrentWidgetType = TWidgetType::wtDetail;
    QString FAppliedStyle;
    TFrameWidgetNormal *FFrameNormal;
    TFrameWidgetDetail *FFrameDetail;
    std::unique_ptr<TDeliveryCondition> FDeliveryConditions;
    std::unique_ptr<TWidgetAlarmMessages> FAlarmMessages;
    TWidgetOrderCounts FOrderCounts;
    // The drag: where the press was (global) and where the widget stood then.
    bool FPressed = false;
    bool FDragged = false;
    QPoint FPressGlobal;
    QPoint FPressPlace;
};

// The program's widget (TFrmWidget::Instance).
[[nodiscard]] TFrmWidget &FrmWidget();
