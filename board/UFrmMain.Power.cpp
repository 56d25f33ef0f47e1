// The main window's screens and power: the move to the monitor left when the chosen one is
// removed, the computer's suspend and resume watched (the live events reconnect quietly after
// it), and the room the content makes for the on-screen keyboard.

#include "UFrmMain.h"

#include "UAppSettings.h"
#include "UGuiThreadCalls.h"
#include "UKeyboardRooms.h"
#include "USleepWatches.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

void TFrmMain::WatchScreensAndPower()
{
    // A monitor taken away: the window goes where the setting points, or to the primary
    // monitor when the one it points at is gone (the setting follows).
    connect(qApp, &QGuiApplication::screenRemoved, this,
            [this](QScreen *) { CallLater(this, [this] { ScreensChanged(); }); });
    WatchSleep(std::make_unique<TSleepWatch>());

    OnActivatingVirtualKeyboard = [this](QObject *, QWidget *ATarget, const QRect &AKeyboard,
                                         bool &ADoTransition, bool &AHandled) {
        AHandled = true;
        ADoTransition = MakeKeyboardRoom(ATarget, AKeyboard);
    };
    OnTransitionInTargetContainer = [this](QObject *, double ADelta, bool &AHandled) {
        AHandled = true;
        FContents->verticalScrollBar()->setValue(
            static_cast<int>(std::lround(FScrollSize * ADelta)));
    };
    OnDeactivatingVirtualKeyboard = [this](QObject *, QWidget *, const QRect &, bool &ADoTransition,
                                           bool &AHandled) {
        AHandled = true;
        ADoTransition = false;
        GiveBackKeyboardRoom();
    };
}

void TFrmMain::ScreensChanged()
{
    if (IsTerminating())
        return;
    UmMonitorChanged moved;
    moved.Index = AppSettings().Default().MonitorIndex();
    WindowMessages::Send(moved);
}

void TFrmMain::WatchSleep(std::unique_ptr<TSleepWatch> AWatch)
{
    FLiveEvents->WatchSleep(std::move(AWatch));
}

bool TFrmMain::MakeKeyboardRoom(QWidget *ATarget, const QRect &AKeyboard)
{
    if (ATarget == nullptr || !FContents->isAncestorOf(ATarget))
        return false;
    if (FOrgContentAreaHeight == 0)
        FOrgContentAreaHeight = FContents->height();
    const QRect control(ATarget->mapToGlobal(QPoint(0, 0)), ATarget->size());
    const int top = FContents->mapToGlobal(QPoint(0, 0)).y();
    const TKeyboardRoom room = KeyboardRoom(control, AKeyboard, top, FOrgContentAreaHeight);
    if (!room.Shrinks)
        return false;
    FScrollSize = room.ScrollSize;
    // The pages keep their full height and scroll inside the lower content area.
    FPanelContentArea->setMinimumHeight(FOrgContentAreaHeight);
    // Kept at the top of its column: the keyboard covers the room below.
    if (QLayout *column = FContents->parentWidget()->layout())
        column->setAlignment(FContents, Qt::AlignTop);
    FContents->setFixedHeight(room.ContainerHeight);
    FContents->verticalScrollBar()->setValue(0);
    return true;
}

void TFrmMain::GiveBackKeyboardRoom()
{
    FContents->verticalScrollBar()->setValue(0);
    FContents->setMinimumHeight(0);
    FContents->setMaximumHeight(QWIDGETSIZE_MAX);
    if (QLayout *column = FContents->parentWidget()->layout())
        column->setAlignment(FContents, Qt::Alignment());
    FPanelContentArea->setMinimumHeight(0);
    FOrgContentAreaHeight = 0;
    FScrollSize = 0;
}
