#pragma once

#include "UDeliveryStatusModalQueues.h"
#include "UFendixFormBases.h"
#include "UNotificationWindows.h"

#include <QString>

#include <functional>

class QGraphicsOpacityEffect;
class TFendixBevel;
class TFendixButton;
class TFendixImage;
class TFendixLabel;
class TFendixPanel;
class TStatusProgressArrow;

// The middle part of a status popup for the rider's statuses: four steps (accepted, allocated,
// picked up, dropped) with arrows between them, lit up to the status.
class TFrameStatusMessageByDeliveryStatus final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 42;

    explicit TFrameStatusMessageByDeliveryStatus(QWidget *AParent);
    // Lights the steps up to AStatus; nothing for a status the line does not show.
    void RefreshForm(TDeliveriesStatus ADeliveryStatus);

    [[nodiscard]] TFendixLabel *Step(int AIndex) const { return FSteps[AIndex]; }
    [[nodiscard]] QWidget *Arrow(int AIndex) const;
    [[nodiscard]] bool IsArrowLit(int AIndex) const;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    TFendixPanel *panelStatus;
    TFendixLabel *FSteps[4];
    TStatusProgressArrow *FArrows[3];
};

// The middle part of a status popup that shows a change: the value before (grey) and after
// (white) side by side.
class TFrameStatusMessageByBeforeAfter final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 42;

    explicit TFrameStatusMessageByBeforeAfter(QWidget *AParent);
    void RefreshForm(const QString &ABeforeMessage, const QString &AAfterMessage);

    [[nodiscard]] TFendixLabel *Before() const { return lblBeforeMessage; }
    [[nodiscard]] TFendixLabel *After() const { return lblAfterMessage; }

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void LayOut();

    TFendixLabel *lblBeforeMessage;
    TFendixLabel *lblAfterMessage;
};

// The "+n" badge above the status popup's right edge: how many popups wait behind it. Never
// activated; nothing is made or shown while the application closes.
class TFrmAdditionalStatusMessage final : public TFrmWaitingCount
{
    Q_OBJECT
public:
    explicit TFrmAdditionalStatusMessage(QWidget *AMain) : TFrmWaitingCount(AMain) {}
    static void Refresh(int ACnt);
    // Shows the badge with its right edge at ALeft and its bottom 4 pixels above ATop.
    static void MoveFrame(int ALeft, int ATop);
    static void HideFrame();
    static void FreeFrame();
    [[nodiscard]] static TFrmAdditionalStatusMessage *Instance();

protected:
    // Shown, it keeps its bottom right corner where it was.
    void PlaceAfterRescale(const QRect &APrevGeometry) override;
};

// The status popup: a strip that slides up near the bottom of the main window, shows an order
// or delivery event's title, a line or the rider's progress, the short address and the agency,
// plays the event's sound, stays five seconds and slides away; then the queue shows the next
// one. A click opens the order; the close button only hides it. Each popup shown is written to
// the status history. With the setting for order and delivery alarms off no popup shows: the
// history entry and the sound remain.
//
// It arrives while staff work, so it never turns their press into its own: it is a child of the
// main window (above the page, beneath every popup window of the program, placed by the main
// window's own geometry whatever the window system does), and while it rises and for
// TPressSettle::kPressSettleMs after, a press on it goes to what lies beneath, where it was aimed.
// A press that began before it came completes where it began. As it goes (its five seconds ended,
// or it was closed or clicked), a press on the place where it stood does nothing, while it sinks
// and for TPressSettle::kPressSettleMs after it has gone: it was aimed at the strip, not at what
// its going uncovers. It stands beneath the drop-down lists open in the main window.
//
// One strip for the main window, made on its first popup and kept (FreeStatus frees it). Never
// focused. The slides run on the kit's animation driver, the five seconds and its first moments on
// due timers; the kit's judge (TPressSettle) takes the presses on the place it left. GUI thread
// only.
class TFrmStatusMessage final : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kWidth = 636;
    static constexpr int kHeight = 80;
    static constexpr int kShowDurationMs = 5000;
    static constexpr int kTransitionDurationMs = 150;
    static constexpr int kFinalGap = 16; // above the main window's bottom edge, when shown

    explicit TFrmStatusMessage(QWidget *AMain);
    ~TFrmStatusMessage() override;

    // Shows AEvent for AQueue (which it dequeues when the popup has gone) with AAfterQueueCnt
    // popups waiting behind it. Called by the queue only.
    static void ShowStatus(TDeliveryStatusModalQueueHandler &AQueue,
                           const TDeliveryStatusModalQueueEvent &AEvent, int AAfterQueueCnt);
    // Starts hiding the popup (close button, click, the end of its five seconds).
    static void HideStatus();
    static void RefreshAdditionalCnt(int ACnt);
    static void RearrangeScales(double APrevScale, double ATargetScale);
    // The sound of a popup, as the store's sound settings allow.
    static void PlaySound(TSoundEffectType ASoundType);
    // Hides the popup and its badge at once without dequeuing (a store switch drops the queue).
    static void Discard();
    // Frees the popup and the badge (the program's end; tests between cases).
    static void FreeStatus();
    // The main window shows another page: a popup shown stands again above that page's foot
    // buttons (where it is, sliding or not), not over them.
    static void FollowPage();
    // AQueue is going: the popup no longer dequeues from it.
    static void ForgetQueue(const TDeliveryStatusModalQueueHandler *AQueue);
    // How much of the main window's foot a popup spanning ALeft..ARight (screen x, right edge
    // excluded) leaves free above the window's bottom edge, in pixels: the main window answers
    // for the buttons at its page's foot, which a popup never covers. Asked as each popup
    // shows; an empty function (the main window gone) keeps nothing free.
    using TFootKeptFree = std::function<int(int ALeft, int ARight)>;
    static void SetFootKeptFree(TFootKeptFree AFootKeptFree);
    [[nodiscard]] static TFrmStatusMessage *Instance();

    using TPhase = TNotificationSlide::TPhase;
    [[nodiscard]] TPhase Phase() const { return FSlide.Phase(); }
    [[nodiscard]] double OrderId() const { return FOrderId; }
    [[nodiscard]] int AfterQueueCnt() const { return FAfterQueueCnt; }
    [[nodiscard]] int FinalTop() const { return FSlide.Rise(); }
    [[nodiscard]] TDeliveryStatusMessageType Kind() const { return FKind; }
    // Presses on it are its own (else they go to what lies beneath).
    [[nodiscard]] bool TakesPresses() const { return FPresses.Taken(); }
    // Where it stands on the screen.
    [[nodiscard]] QRect ScreenRect() const { return {mapToGlobal(QPoint(0, 0)), size()}; }
    // Where it stands once risen, in its main window (also while it rises).
    [[nodiscard]] QRect RestRect() const;
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *Message() const { return lblMessage; }
    [[nodiscard]] TFendixLabel *BottomMessage() const { return lblBottomMsg; }
    [[nodiscard]] TFendixLabel *AgencyName() const { return lblAgencyName; }
    [[nodiscard]] TFendixImage *AgencyLogo() const { return imgAgencyLogo; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFrameStatusMessageByDeliveryStatus *ProgressFrame() const
    {
        return FFrameStatusMessageByDeliveryStatus;
    }
    [[nodiscard]] TFrameStatusMessageByBeforeAfter *BeforeAfterFrame() const
    {
        return FFrameStatusMessageByBeforeAfter;
    }

protected:
    void hideEvent(QHideEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    // Shown, it is placed again as its showing placed it, at its new size.
    void PlaceAfterRescale(const QRect &APrevGeometry) override;

private:
    void Show(const TDeliveryStatusModalQueueEvent &AEvent, int AAfterQueueCnt);
    // Docks the popup to AMain at its present size: its rise and rounded corners; returns its
    // left (centred on AMain).
    int DockToMain(const QWidget *AMain);
    void FillContent(const TDeliveryStatusModalQueueEvent &AEvent);
    void LayOutTopRow();
    void Clicked();
    // ATop: screen coordinates, as the slide counts.
    void PlaceAt(int ATop);
    void MoveBadge();
    void Finish();
    // It starts to go: a press on the place where it stands does nothing, and it takes none.
    void Leaving();
    void SetOpacity(double AOpacity);

    TFendixPanel *panelMain;
    TFendixPanel *panelTop;
    TFendixPanel *panelBottom;
    TFendixLabel *lblTitle;
    TFendixLabel *lblMessage;
    TFendixLabel *lblBottomMsg;
    TFendixImage *imgAgencyLogo;
    TFendixLabel *lblAgencyName;
    TFendixButton *btnClose;
    TFendixBevel *bvlVertical;
    TFendixBevel *bvlHorizontal;
    TFrameStatusMessageByDeliveryStatus *FFrameStatusMessageByDeliveryStatus;
    TFrameStatusMessageByBeforeAfter *FFrameStatusMessageByBeforeAfter;

    TNotificationSlide FSlide;
    TNoticePresses FPresses;
    QRect FLeftPlace; // where it stood shown as it went, in the main window
    QGraphicsOpacityEffect *FOpacity = nullptr;
    int FLeft = 0; // in the main window
    TDeliveryStatusModalQueueHandler *FQueue = nullptr;
    TDeliveryStatusMessageType FKind = TDeliveryStatusMessageType::dsmNone;
    double FOrderId = 0;
    TMessageId FActionMessage = 0;
    int FAfterQueueCnt = 0;
};

// Writes the status history entry of a popup for the current store.
void RecordStatusHistory(const TDeliveryStatusModalQueueEvent &AEvent);
