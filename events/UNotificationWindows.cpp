/*
 * Runs the life of a notice that rises from a form's bottom edge, decides when a notice takes
 * mouse presses, and draws the waiting-count pill. A slide goes from Start through Step on each
 * animation step to Finished, which starts the stay; StayEnded then calls SlideOut, and the second
 * Finished calls FEnded. Docking, rise, times and most opacity are read while it runs, so they
 * have to be set before Start. Low-performance mode skips the movement and uses only the stay
 * timer.
 */
#include "UNotificationWindows.h"

#include "UFendixKitHost.h"
#include "UFendixLabels.h"
#include "UFendixPanels.h"
#include "UNotificationIcons.h"
#include "UNotificationPresentations.h"

#include <QPainterPath>
#include <QRegion>

#include <algorithm>

void SetUpNotificationWindow(QWidget *AWindow)
{
    // Call this before the window is shown, because Qt hides a visible widget when its window
    // flags change.
    AWindow->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                            | Qt::WindowDoesNotAcceptFocus);
    AWindow->setAttribute(Qt::WA_ShowWithoutActivating);
    AWindow->setFocusPolicy(Qt::NoFocus);
}

void SetRoundedMask(QWidget *AWindow, double ARadius)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(AWindow->rect()), ARadius, ARadius);
    // The mask is cut for the current size and does not follow the window, so it has to be set
    // again after each resize.
    AWindow->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

// The timer and animation callbacks capture this, so the object must stay at the same address
// while they can fire.
TNotificationSlide::TNotificationSlide(QWidget *AWindow, std::function<void(int ATop)> APlace,
                                       std::function<void()> AEnded)
    : FWindow(AWindow), FPlace(std::move(APlace)), FEnded(std::move(AEnded)),
      FStay([this] { StayEnded(); })
{
    FSlide.OnStep = [this] { Step(); };
    FSlide.OnFinished = [this] { Finished(); };
}

bool TNotificationSlide::LowPerformance()
{
    return KitHost().LowPerformanceMode();
}

void TNotificationSlide::DockTo(const QWidget *AForm)
{
    // The height includes the title bar, so FormBottom() is the frame's lower edge: top 100 and
    // height 800 give 900.
    const QRect frame = AForm->frameGeometry();
    FFormLeft = frame.left();
    FFormTop = frame.top();
    FFormWidth = AForm->width();
    FFormHeight = frame.height();
}

void TNotificationSlide::DockInside(const QWidget *AForm)
{
    FFormLeft = 0;
    FFormTop = 0;
    FFormWidth = AForm->width();
    FFormHeight = AForm->height();
}

void TNotificationSlide::SetTimes(int ATransitionMs, int AShowMs)
{
    // Negative times become 0, which Step treats as a slide already complete.
    FTransitionMs = std::max(0, ATransitionMs);
    FShowMs = std::max(0, AShowMs);
}

int TNotificationSlide::StartTop() const
{
    return LowPerformance() ? FormBottom() - FRise : FormBottom();
}

int TNotificationSlide::StartAlpha() const
{
    return LowPerformance() ? FMaxAlpha : 0;
}

void TNotificationSlide::SetOpacity(int AAlpha)
{
    FAlpha = std::clamp(AAlpha, 0, 255);
    if (FWindow->isWindow())
        FWindow->setWindowOpacity(FAlpha / 255.0);
}

void TNotificationSlide::Start()
{
    // A stay or slide left from an earlier showing would otherwise end this one early.
    Stop();
    // Nothing is placed or faded on this path, so the caller must already have put the window at
    // StartTop() with StartAlpha().
    if (LowPerformance()) {
        FPhase = TPhase::Shown;
        FStay.Start(FShowMs);
        return;
    }
    FPhase = TPhase::SlidingIn;
    FSlide.Start(0, FTransitionMs, static_cast<quint32>(FTransitionMs));
}

void TNotificationSlide::SlideOut()
{
    Stop();
    // Runs before the phase changes, so a callback that reads Phase() still sees the one being
    // left.
    if (OnLeaving)
        OnLeaving();
    FPhase = TPhase::SlidingOut;
    // Low-performance mode turns the slide into an immediate end.
    const int duration = LowPerformance() ? 0 : FTransitionMs;
    FSlide.Start(0, FTransitionMs, static_cast<quint32>(duration));
}

void TNotificationSlide::Stop()
{
    FStay.Stop();
    FSlide.Cancel();
}

void TNotificationSlide::SetHidden()
{
    Stop();
    FPhase = TPhase::Hidden;
}

void TNotificationSlide::Step()
{
    const int delta = static_cast<int>(FSlide.Value());
    // A slide of 0 ms is a finished one: never divide by it.
    const double progress = FTransitionMs > 0 ? double(delta) / FTransitionMs : 1.0;
    // Multiplying first keeps the integer division from dropping to 0 until the end: 255 * 150 /
    // 300 is 127.
    const int alphaPart = FTransitionMs > 0 ? FMaxAlpha * delta / FTransitionMs : FMaxAlpha;
    // With a rise of 80, halfway gives 40: sliding in, the top is 40 above the edge; sliding out,
    // it has sunk 40 from its full height.
    const int risen = static_cast<int>(progress * FRise);
    if (FPhase == TPhase::SlidingIn) {
        SetOpacity(alphaPart);
        FPlace(FormBottom() - risen);
    } else if (FPhase == TPhase::SlidingOut) {
        SetOpacity(FMaxAlpha - alphaPart);
        FPlace(FormBottom() - FRise + risen);
    }
}

void TNotificationSlide::Finished()
{
    if (FPhase == TPhase::SlidingIn) {
        FPhase = TPhase::Shown;
        FStay.Start(FShowMs);
    } else if (FPhase == TPhase::SlidingOut) {
        // The phase is still SlidingOut when FEnded runs; SetHidden is what returns it to Hidden.
        FEnded();
    }
}

void TNotificationSlide::StayEnded()
{
    // The mode is read again here, so a change made during the stay decides how the notice goes.
    // Without a slide the phase remains Shown through both callbacks.
    if (!LowPerformance()) {
        SlideOut();
        return;
    }
    if (OnLeaving)
        OnLeaving();
    FEnded();
}

TNoticePresses::TNoticePresses(QWidget *ANotice) : FNotice(ANotice), FSettle([this] { Take(true); })
{
}

void TNoticePresses::SettleFor(int AForMs)
{
    // Presses pass through until the timer calls Take(true); a further call starts the wait again.
    Take(false);
    FSettle.Start(AForMs);
}

void TNoticePresses::LetThrough()
{
    // A settle timer left running would take the presses back while the notice is going.
    FSettle.Stop();
    Take(false);
}

bool TNoticePresses::Taken() const
{
    return !FNotice->testAttribute(Qt::WA_TransparentForMouseEvents);
}

void TNoticePresses::Take(bool ATaken)
{
    FNotice->setAttribute(Qt::WA_TransparentForMouseEvents, !ATaken);
}

TFrmWaitingCount::TFrmWaitingCount(QWidget *AMain) : TFendixFormBase(AMain)
{
    if (AMain == nullptr)
        SetUpNotificationWindow(this);
    else
        MarkAsNotice(this);
    setFocusPolicy(Qt::NoFocus);
    // Qt holds back the resize event of a widget not yet shown, so resizeEvent does not run before
    // panelMain and lblCnt exist.
    resize(kWidth, kHeight);
    panelMain = new TFendixPanel(this);
    panelMain->setObjectName(QStringLiteral("panelMain"));
    panelMain->SetStyleId(QStringLiteral("panel-toast-red-rounded"));
    panelMain->setGeometry(0, 0, kWidth, kHeight);
    lblCnt = new TFendixLabel(panelMain);
    lblCnt->setObjectName(QStringLiteral("lblCnt"));
    lblCnt->SetStyleId(QStringLiteral("labels-body2-medium-white"));
    lblCnt->SetAlignment(TAlignment::taCenter);
    lblCnt->setGeometry(0, 0, kWidth, kHeight);
    SetNoticeOpacity(this, FOpacity, kAlpha / 255.0);
}

void TFrmWaitingCount::resizeEvent(QResizeEvent *AEvent)
{
    TFendixFormBase::resizeEvent(AEvent);
    panelMain->setGeometry(rect());
    lblCnt->setGeometry(panelMain->rect());
    // Fully rounded ends.
    SetRoundedMask(this, height() / 2.0);
}

void TFrmWaitingCount::SetCount(int ACnt)
{
    lblCnt->SetText(WaitingCountText(ACnt));
}

void TFrmWaitingCount::ShowAt(int ARight, int ATop)
{
    SetNoticeOpacity(this, FOpacity, kAlpha / 255.0);
    const QPoint at(ARight - width(), ATop);
    // A child moves in its parent's coordinates, a window of its own in screen coordinates. With
    // ARight 1000 and a width of 88, the left edge is at 912 on screen.
    move(parentWidget() != nullptr ? parentWidget()->mapFromGlobal(at) : at);
    if (!isVisible())
        show();
    RaiseNotice(this);
}
