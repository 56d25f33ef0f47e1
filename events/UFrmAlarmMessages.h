#pragma once

#include "UAnimatedValues.h"
#include "UDueTimers.h"
#include "UFendixFormBases.h"
#include "UNotificationWindows.h"
#include "UTypes.Messages.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QGraphicsOpacityEffect;
class TFendixBevel;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TAlarmIcon;

// The alarm of a rider's message: never recorded, one per delivery.
inline const QString kRiderMessageAlarmId = QStringLiteral("ALARMID_RECEIVED_RIDER_MESSAGE");

// One alarm: a small card in the main window's top-right corner with an icon, a title, an
// address, a text and how long ago it came. A click on its body closes it and sends its action
// to the main window; its close button closes it without. A child of the main window, made and
// placed by the alarm stack (TAlarmMessages). The slides run on the kit's animation driver, the
// minute count on a due timer. GUI thread only.
class TFrmAlarmMessage final : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kCloseWidth = 71;

    TFrmAlarmMessage(QWidget *AParentForm, const TAlarmParams &AParams);
    ~TFrmAlarmMessage() override;

    // Makes the alarm over AParentForm (its parent and the receiver of its action).
    [[nodiscard]] static TFrmAlarmMessage *MakeAlarmForm(QWidget *AParentForm,
                                                         const TAlarmParams &AParams);

    // Shows it at ATop, sliding in from the parent's right edge.
    void AppearAlarm(int ATop);
    // How long ago it came starts counting (shown or not: a folded column shows it later).
    void StartTime();
    // Moves it to (ALeft, ATop) in an eased slide.
    void MoveAlarm(int ALeft, int ATop);
    // Puts it at (ALeft, ATop) at once, whole and opaque (a slide under way ends there).
    void PlaceAt(int ALeft, int ATop);
    // Replaces what a newer alarm of the same kind says (title, text, icon; a rider's message
    // also its time).
    void Update(const TAlarmParams &AParams);
    // Closes it; AWithAction sends its action (a click on its body does).
    void CloseAlarm(bool AWithAction);

    [[nodiscard]] const QString &AlarmId() const { return FAlarmId; }
    [[nodiscard]] const QString &Identifier() const { return FIdentifier; }
    [[nodiscard]] TAlarmType AlarmType() const { return FAlarmType; }
    [[nodiscard]] TMessageId ActionMessage() const { return FActionMessage; }
    [[nodiscard]] double DeliveryId() const { return FDeliveryId; }
    [[nodiscard]] int Minutes() const { return FMinutes; }
    [[nodiscard]] bool IsClosing() const { return FClosing; }
    [[nodiscard]] bool IsSliding() const { return FSlideIn.IsRunning() || FMove.IsRunning(); }
    // Presses on it are its own (else they go to what lies beneath).
    [[nodiscard]] bool TakesPresses() const { return FPresses.Taken(); }
    [[nodiscard]] QPoint Target() const { return FTarget; }
    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *Address() const { return lblAddress; }
    [[nodiscard]] TFendixLabel *Desc() const { return lblDesc; }
    [[nodiscard]] TFendixLabel *Time() const { return lblTime; }
    [[nodiscard]] TFendixButton *CloseButton() const { return btnClose; }
    [[nodiscard]] TFendixPanel *Body() const { return panelMain; }

    // Runs when the alarm closes, before it is freed (the stack takes it out of its list).
    std::function<void(TFrmAlarmMessage *)> OnAlarmClosed;

protected:
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void SetTexts(const TAlarmParams &AParams);
    void LayOutRows();
    void SlideInStep();
    // Puts it AProgress (0 .. 1, eased) of the way from FPrev to FTarget.
    void MoveStep(double AProgress);
    void MinutePassed();
    void SetOpacity(double AOpacity);
    [[nodiscard]] double Scale() const;

    TFendixPanel *panelMain;
    TAlarmIcon *imgNotify;
    TFendixLabel *lblTitle;
    TFendixLabel *lblAddress;
    TFendixBevel *bvlRows;
    TFendixLabel *lblDesc;
    TFendixLabel *lblTime;
    TFendixButton *btnClose;
    QGraphicsOpacityEffect *FOpacity = nullptr;

    QString FAlarmId;
    TAlarmType FAlarmType = TAlarmType::atInfo;
    TMessageId FActionMessage = 0;
    QString FIdentifier;
    double FDeliveryId = 0;
    TDateTime FCreatedAt = 0;
    int FMinutes = 0;
    bool FClosing = false;

    TAnimatedValue FSlideIn; // FDelta 0 .. 300 ms
    TAnimatedValue FMove;
    TDueTimer tmrMinute;
    TNoticePresses FPresses;
    QPoint FPrev; // where the slide or move started
    QPoint FTarget;
};

// The red counter under the fifth alarm: how many more are hidden. Made when the stack first
// needs it, in its main window, and freed with the stack.
class TFrmAdditionalAlarmMessages final : public TFrmWaitingCount
{
    Q_OBJECT
public:
    explicit TFrmAdditionalAlarmMessages(QWidget *AMain);

    // Its right edge at ALeft and its top at ATop, screen coordinates; shown and raised.
    static void MoveFrame(int ALeft, int ATop);
    static void Refresh(int ACnt);
    static void HideFrame();
    static void FreeFrame();
    [[nodiscard]] static TFrmAdditionalAlarmMessages *Instance();
};

// The alarm stack of the main window: the newest alarm on top, five visible, the counter for the
// rest. Alarms of the same kind about the same thing (id and identifier) replace each other, a
// toggle closes the open one, and a rider's messages share one alarm per delivery. Every alarm
// but a rider's message is written to the alarm history. Bounded: past kMaxAlarms the oldest
// close without their action. Owned by the main window, which destroys it before its own
// children (the alarm windows) go; GUI thread only.
//
// The column stands over the page and never moves it; it gets out of the way of staff's work:
// a press or a turn of the wheel on the main window outside the alarms, or the keyboard focus
// coming into a box the column covers, folds it (the alarms stay, hidden: OnFoldChanged tells the
// main window, which shows their count where a click unfolds them). A new alarm unfolds it, unless
// the control being typed into lies under the column: it then arrives folded. An alarm that goes
// by itself (removed by its event) leaves its place taking no press for a moment: a press aimed
// at it never lands on the alarm that slides up into its place.
class TAlarmMessages final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxAlarms = 120;

    // The store whose history the alarms are written to; empty takes the current user's store.
    explicit TAlarmMessages(QWidget *AMainForm, std::function<int()> ACurrentStoreId = {});
    ~TAlarmMessages() override;

    void AddAlarm(const TAlarmParams &AParams);
    void RemoveAlarm(const QString &AAlarmId, const QString &AIdentifier);
    // Closes every alarm without its action, the oldest first.
    void ClearAlarm();
    [[nodiscard]] TFrmAlarmMessage *FindAlarm(const QString &AAlarmId,
                                              const QString &AIdentifier) const;
    // Places the alarms from AIndexAfter on, and the counter; AAtOnce without their slides.
    void RearrangeAlarms(int AIndexAfter, double AScale, bool AAtOnce = false);

    [[nodiscard]] int Count() const { return static_cast<int>(FList.size()); }
    [[nodiscard]] TFrmAlarmMessage *Alarm(int AIndex) const { return FList.at(AIndex); }
    // The scale the alarms are placed with: the main window's.
    [[nodiscard]] double Scale() const;

    // Where the column stands in the main window: its top and the most height it may take
    // (pixels, asked at each placement). By default the window's top and its whole height.
    void SetColumnRoom(std::function<int()> ATop, std::function<int()> ARoom);
    // How many alarms show now (the others wait behind the counter).
    [[nodiscard]] int VisibleCount() const;
    // Folds the column out of the way, or shows it again.
    void Fold();
    void Unfold();
    [[nodiscard]] bool IsFolded() const { return FFolded; }
    // After each fold, unfold or change of the count while folded: folded, and how many alarms.
    std::function<void(bool AFolded, int ACount)> OnFoldChanged;
    // The height the column takes now, 0 without alarms: told after every change of it, so
    // that the main window keeps that room free of what the store presses or reads.
    std::function<void(int AHeightPx)> OnColumnHeightChanged;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    [[nodiscard]] TFrmAlarmMessage *FindRiderAlarm(double ADeliveryId,
                                                   const QString &AIdentifier) const;
    void Take(TFrmAlarmMessage *AAlarm);
    void AlarmClosed(TFrmAlarmMessage *AAlarm);
    void PlaceCounter(double AScale);
    [[nodiscard]] int ColumnTop() const;
    void ReportColumnHeight();
    void ReportFold();
    // Where the column stands with its visible alarms, in the main window.
    [[nodiscard]] QRect ColumnRect() const;
    [[nodiscard]] bool IsAlarm(const QObject *AObject) const;
    // AWidget takes typed text and the column stands over it.
    [[nodiscard]] bool CoversTyping(const QWidget *AWidget) const;

    QPointer<QWidget> FMainForm;
    std::function<int()> FCurrentStoreId;
    std::vector<TFrmAlarmMessage *> FList; // index 0: the newest, on top
    std::function<int()> FColumnTop;
    std::function<int()> FColumnRoom;
    int FReportedHeight = 0;
    bool FFolded = false;
};
