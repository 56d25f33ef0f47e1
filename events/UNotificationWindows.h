#pragma once

#include "UAnimatedValues.h"
#include "UDueTimers.h"
#include "UFendixFormBases.h"

#include <QPointer>

#include <functional>

class QGraphicsOpacityEffect;
class TFendixLabel;
class TFendixPanel;

// A notification window (the widget and its messages, a counting pill without a main window):
// above the other windows, without a frame, never activated and never focused.
void SetUpNotificationWindow(QWidget *AWindow);
// Clips AWindow to its rectangle with corners of ARadius pixels (its height / 2: a pill).
void SetRoundedMask(QWidget *AWindow, double ARadius);

// The placement of a notice that rises out of the bottom edge of a form, stays a while and sinks
// back (the toast, the status popup): its phases, its opacity from 0 to its most and back, and
// how far its top has risen, on the kit's animation driver; its stay is a due timer over the one
// clock. In low-performance mode the notice stands at its height from the start and goes at the
// end of its stay, without sliding. The notice places itself (APlace: its top, in the
// coordinates the form was docked in) and goes (AEnded: it has sunk back, or its stay ended
// without sliding). A notice that is a window of its own takes the opacity as its window's; one
// inside a window shows it itself (Alpha). GUI thread only.
class TNotificationSlide final
{
public:
    enum class TPhase { Hidden, SlidingIn, Shown, SlidingOut };

    TNotificationSlide(QWidget *AWindow, std::function<void(int ATop)> APlace,
                       std::function<void()> AEnded);

    // The form the window rises out of (its frame, screen coordinates), the height its top rises
    // to above the form's bottom edge, its slide and stay, and its most opacity (0..255).
    void DockTo(const QWidget *AForm);
    // The same for a notice standing inside AForm: the form in its own coordinates.
    void DockInside(const QWidget *AForm);
    void SetRise(int ARisePx) { FRise = ARisePx; }
    void SetTimes(int ATransitionMs, int AShowMs);
    void SetMaxAlpha(int AAlpha) { FMaxAlpha = AAlpha; }
    [[nodiscard]] int FormLeft() const { return FFormLeft; }
    [[nodiscard]] int FormWidth() const { return FFormWidth; }
    [[nodiscard]] int FormBottom() const { return FFormTop + FFormHeight; }
    [[nodiscard]] int Rise() const { return FRise; }
    [[nodiscard]] int MaxAlpha() const { return FMaxAlpha; }
    // The opacity the slide gave it last (0..255).
    [[nodiscard]] int Alpha() const { return FAlpha; }
    [[nodiscard]] int TransitionMs() const { return FTransitionMs; }
    [[nodiscard]] int ShowMs() const { return FShowMs; }
    [[nodiscard]] TPhase Phase() const { return FPhase; }
    // The window's top before it rises (at the edge, or risen in low-performance mode) and its
    // opacity then (0..255).
    [[nodiscard]] int StartTop() const;
    [[nodiscard]] int StartAlpha() const;

    // Slides in (or stands for its stay in low-performance mode); the window is shown.
    void Start();
    // Slides out from now (low-performance mode: goes at once).
    void SlideOut();
    // Stops the slide and the stay where they are.
    void Stop();
    // The window went (hidden): nothing runs.
    void SetHidden();
    void SetOpacity(int AAlpha);
    [[nodiscard]] static bool LowPerformance();

    // The window starts to go: its slide out begins (its stay ended, or SlideOut was asked), or,
    // in low-performance mode, its stay ended and it goes at once. Called before it moves.
    std::function<void()> OnLeaving;

private:
    void Step();
    void Finished();
    void StayEnded();

    QWidget *FWindow;
    std::function<void(int)> FPlace;
    std::function<void()> FEnded;
    TAnimatedValue FSlide; // FDelta: 0 .. FTransitionMs over the slide
    TDueTimer FStay;
    TPhase FPhase = TPhase::Hidden;
    int FFormLeft = 0;
    int FFormTop = 0;
    int FFormWidth = 0;
    int FFormHeight = 0;
    int FRise = 0;
    int FTransitionMs = 0;
    int FShowMs = 0;
    int FMaxAlpha = 255;
    int FAlpha = 255;
};

// Whether a notice that comes by itself takes the presses on it, or lets them through to what lies
// beneath it: not in its first moments, when a press there was aimed at what it came over, nor
// once it goes. The first moments end on a due timer over the one clock. GUI thread only.
class TNoticePresses final
{
public:
    explicit TNoticePresses(QWidget *ANotice);

    // It came: presses go beneath it for AForMs from now, then they are its own.
    void SettleFor(int AForMs);
    // It goes (or went): presses go beneath it from now on, until it comes again.
    void LetThrough();
    [[nodiscard]] bool Taken() const;

private:
    void Take(bool ATaken);

    QWidget *FNotice;
    TDueTimer FSettle;
};

// A red pill that counts the notifications waiting behind the ones shown ("+n"): the alarm
// stack's counter under its fifth alarm and the status popup's badge above it, at kAlpha
// opacity. Each kind is one for the process, made on first use (OneWindow) and kept until freed.
// It stands inside the main window, as what it counts does: it goes with the window when that is
// minimised, and stays beneath a popup's dimming. Without a main window it is a notification
// window of its own. GUI thread only.
class TFrmWaitingCount : public TFendixFormBase
{
    Q_OBJECT
public:
    static constexpr int kWidth = 88;
    static constexpr int kHeight = 22;
    static constexpr int kAlpha = 211;

    [[nodiscard]] TFendixLabel *CountLabel() const { return lblCnt; }
    void SetCount(int ACnt);
    // Shows the pill with its right edge at ARight and its top at ATop, screen coordinates.
    void ShowAt(int ARight, int ATop);

protected:
    explicit TFrmWaitingCount(QWidget *AMain);
    void resizeEvent(QResizeEvent *AEvent) override;

    // The one pill of kind T, in the program's main form: made when AMake and there is none (or
    // it stands in another main form).
    template <class T> [[nodiscard]] static T *OneWindow(bool AMake)
    {
        static QPointer<T> window;
        TFendixFormBase *main = MainForm();
        if (window && AMake && window->parentWidget() != main)
            delete window.data();
        if (!window && AMake)
            window = CreateForm<T>(main);
        return window.data();
    }

private:
    TFendixPanel *panelMain;
    TFendixLabel *lblCnt;
    QGraphicsOpacityEffect *FOpacity = nullptr;
};
