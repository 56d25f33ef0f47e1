#include "UPressSettles.h"

#include "UAnimationDriver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <algorithm>

TPressSettle::TPressSettle()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TPressSettle &TPressSettle::Instance()
{
    // Kept for the program's life: the application's filter list forgets it with the
    // application.
    static TPressSettle *settle = new TPressSettle;
    return *settle;
}

void TPressSettle::Install()
{
    (void)Instance();
}

void TPressSettle::Came(const QWidget *AWidget)
{
    if (AWidget)
        Came(QRegion(QRect(AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size())), AWidget);
}

void TPressSettle::Came(const QRegion &AGlobal, const QWidget *AIn)
{
    if (AGlobal.isEmpty())
        return;
    TPressSettle &settle = Instance();
    const qint64 now = TAnimationDriver::Instance().NowMs();
    settle.DropSettled(now);
    TCame came;
    came.Where = AGlobal;
    came.Window = AIn ? AIn->window()->windowHandle() : nullptr;
    came.AnyWindow = came.Window.isNull();
    came.AtMs = now;
    settle.FCame.push_back(std::move(came));
    // What the pointer stands over changed: the hover look goes with it.
    if (AIn)
        PointerStandsStill(AIn);
}

void TPressSettle::CameUnderLastPress()
{
    const std::optional<QPoint> at = Instance().FLastPressAt;
    if (!at)
        return;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const int reach = std::max(hints->mouseDoubleClickDistance(), hints->touchDoubleTapDistance());
    Came(QRegion(QRect(*at - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1))), nullptr);
}

void TPressSettle::DropSettled(qint64 ANowMs)
{
    // A change noted on another clock (a test's hand-stepped one came or went) says nothing now.
    std::erase_if(FCame, [ANowMs](const TCame &C) {
        return ANowMs - C.AtMs >= kPressSettleMs || ANowMs < C.AtMs;
    });
}

bool TPressSettle::IsSettledAt(const QPoint &AGlobal)
{
    return Instance().IsSettledIn(AGlobal, nullptr);
}

bool TPressSettle::IsSettledIn(const QPoint &AGlobal, const QWindow *AWindow)
{
    DropSettled(TAnimationDriver::Instance().NowMs());
    return std::none_of(FCame.begin(), FCame.end(), [&](const TCame &C) {
        return (C.AnyWindow || !AWindow || C.Window == AWindow) && C.Where.contains(AGlobal);
    });
}

void TPressSettle::PointerStandsStill(const QWidget *AWidget)
{
    TPressSettle &settle = Instance();
    const QWidget *window = AWidget ? AWidget->window() : nullptr;
    QWindow *handle = window ? window->windowHandle() : nullptr;
    // The window the pointer was last seen over, or the one under it where that window went (a
    // popup that closed).
    if (!handle
        || (handle != settle.FPointerWindow && settle.FPointerWindow
            && settle.FPointerWindow->isVisible()))
        return;
    // Once per turn of the loop, after what moved has been laid out and what waits is handled.
    if (settle.FResendTo == handle)
        return;
    settle.FResendTo = handle;
    QMetaObject::invokeMethod(&settle, &TPressSettle::ResendPointer, Qt::QueuedConnection);
}

void TPressSettle::ResendPointer()
{
    QWindow *window = std::exchange(FResendTo, nullptr);
    if (!window || window != FPointerWindow || !window->isVisible()
        || !window->geometry().contains(FPointerAt))
        return;
    // Sent, not from the window system: the judge lets it through, and the window's widgets
    // hear the pointer's enter and leave as for a move.
    const QPointF at = window->mapFromGlobal(QPointF(FPointerAt));
    QMouseEvent move(QEvent::MouseMove, at, at, QPointF(FPointerAt), Qt::NoButton,
                     QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
}

bool TPressSettle::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The event's type first: the filter sees every event of the program, some of them sent to
    // objects being taken apart; the pointer's events never are.
    const QEvent::Type type = AEvent->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
        && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove && type != QEvent::Enter
        && type != QEvent::Leave)
        return false;
    if (!AEvent->spontaneous() || !AWatched->isWindowType())
        return QObject::eventFilter(AWatched, AEvent);
    auto *window = static_cast<QWindow *>(AWatched);
    if (type == QEvent::Leave) {
        if (FPointerWindow == window)
            FPointerWindow = nullptr;
        return QObject::eventFilter(AWatched, AEvent);
    }
    if (type == QEvent::Enter) {
        FPointerWindow = window;
        FPointerAt = static_cast<const QEnterEvent *>(AEvent)->globalPosition().toPoint();
        return QObject::eventFilter(AWatched, AEvent);
    }
    const auto *event = static_cast<const QMouseEvent *>(AEvent);
    FPointerWindow = window;
    FPointerAt = event->globalPosition().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
        FLastPressAt = FPointerAt;
        // Each press is judged afresh (a release never seen leaves nothing behind).
        if (!IsSettledIn(FPointerAt, window)) {
            FSwallowed |= event->button();
            return true;
        }
        FSwallowed &= ~event->button();
        break;
    case QEvent::MouseButtonDblClick:
        // Comes after the press it doubles, and goes where that press went.
        if (FSwallowed.testFlag(event->button()) || !IsSettledIn(FPointerAt, window)) {
            FSwallowed |= event->button();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (FSwallowed.testFlag(event->button())) {
            FSwallowed &= ~event->button();
            return true;
        }
        break;
    default:
        if (event->buttons() & FSwallowed)
            return true;
        break;
    }
    return QObject::eventFilter(AWatched, AEvent);
}
