#include "UPressSettles.h"

#include "UAnimationDriver.h"
#include "UFendixControls.h"
#include "UFendixKitInterfaces.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The part a press on it puts the focus into (PressFocuses).
constexpr char kPressFocusesProperty[] = "pressFocusesInput";

// A text input that takes what is typed: a line edit, a plain or rich text edit, not read-only,
// enabled and shown. A press on one places the caret and brings the focus in, nothing more (a
// spin box is none: its arrows step its value).
bool TakesTyping(const QWidget *AWidget)
{
    if (AWidget == nullptr || !AWidget->isEnabled() || !AWidget->isVisible())
        return false;
    if (const auto *line = qobject_cast<const QLineEdit *>(AWidget))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(AWidget))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(AWidget))
        return !rich->isReadOnly();
    return false;
}

// The widget the keys go to holds typing: a text input, or a spin box.
bool HoldsTyping(const QWidget *AWidget)
{
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(AWidget))
        return !spin->isReadOnly();
    return TakesTyping(AWidget);
}

// The widget of AWindow (a window of the program) that a press at the screen point AGlobal
// reaches first: the deepest child there that takes the pointer, or the window's own widget.
QWidget *WidgetAt(const QWindow *AWindow, const QPoint &AGlobal)
{
    // An open menu or list of the platform takes every press itself.
    if (QApplication::activePopupWidget() != nullptr)
        return nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != AWindow)
            continue;
        QWidget *child = top->childAt(top->mapFromGlobal(AGlobal));
        return child != nullptr ? child : top;
    }
    return nullptr;
}

} // namespace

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
    // Made now, its filter on the application from here on.
    (void)Instance();
}

void TPressSettle::PressFocuses(QWidget *APart, QWidget *AInput)
{
    if (APart != nullptr)
        APart->setProperty(kPressFocusesProperty, QVariant::fromValue(QPointer<QWidget>(AInput)));
}

QWidget *TPressSettle::InputFocusedOnlyBy(QWidget *AWidget)
{
    if (AWidget == nullptr)
        return nullptr;
    // A text edit takes its presses on its view.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(AWidget->parentWidget());
        area != nullptr && area->viewport() == AWidget)
        AWidget = area;
    QWidget *input = AWidget;
    if (!TakesTyping(input))
        input = AWidget->property(kPressFocusesProperty).value<QPointer<QWidget>>().data();
    if (!TakesTyping(input))
        return nullptr;
    // The kit's box around the input: a click that someone hears does more than bring the focus.
    if (const auto *inner = dynamic_cast<const IFendixInnerPart *>(input))
        if (const auto *box = qobject_cast<const TFendixWidget *>(inner->OuterControl());
            box != nullptr && box->IsClickHeard())
            return nullptr;
    return input;
}

void TPressSettle::Came(const QWidget *AWidget)
{
    if (AWidget)
        Came(QRegion(QRect(AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size())), AWidget);
}

void TPressSettle::Came(const QRegion &AGlobal, const QWidget *AIn)
{
    Note(AGlobal, AIn, false);
}

void TPressSettle::Went(const QRegion &AGlobal, const QWidget *AIn)
{
    Note(AGlobal, AIn, true);
}

void TPressSettle::Note(const QRegion &AGlobal, const QWidget *AIn, bool AWent)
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
    came.Went = AWent;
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

bool TPressSettle::DoublesLastPress(const QMouseEvent &AEvent) const
{
    if (!FLastPressAt || AEvent.button() != FLastPressButton
        || AEvent.timestamp() < FLastPressStamp)
        return false;
    const QStyleHints *hints = QGuiApplication::styleHints();
    const int reach = std::max(hints->mouseDoubleClickDistance(), hints->touchDoubleTapDistance());
    const QPoint moved = AEvent.globalPosition().toPoint() - *FLastPressAt;
    return AEvent.timestamp() - FLastPressStamp
               < static_cast<quint64>(hints->mouseDoubleClickInterval())
           && std::abs(moved.x()) <= reach && std::abs(moved.y()) <= reach;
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

bool TPressSettle::NoticeWentFrom(const QPoint &AGlobal, const QWindow *AWindow) const
{
    return std::any_of(FCame.begin(), FCame.end(), [&](const TCame &C) {
        return C.Went && (C.AnyWindow || !AWindow || C.Window == AWindow)
               && C.Where.contains(AGlobal);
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
    case QEvent::MouseButtonPress: {
        const bool doubles = DoublesLastPress(*event);
        FLastPressAt = FPointerAt;
        FLastPressButton = event->button();
        FLastPressStamp = event->timestamp();
        // Each press is judged afresh (a release never seen leaves nothing behind).
        if (!IsSettledIn(FPointerAt, window)) {
            // The second of a double press went where its first went, and the typing stays
            // where the first left it.
            if (!doubles) {
                if (!NoticeWentFrom(FPointerAt, window)
                    && InputFocusedOnlyBy(WidgetAt(window, FPointerAt)) != nullptr) {
                    FSwallowed &= ~event->button();
                    break;
                }
                // Aimed at what stood here before: the keys typed next are not the box's that
                // holds the typing now.
                if (QWidget *typing = QApplication::focusWidget(); HoldsTyping(typing))
                    typing->clearFocus();
            }
            FSwallowed |= event->button();
            return true;
        }
        FSwallowed &= ~event->button();
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Comes after the press it doubles, and goes where that press went; where something came
        // just now it selects nothing (a press that only brought the focus in counted alone).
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
