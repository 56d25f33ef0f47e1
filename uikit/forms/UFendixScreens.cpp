/*
 * Tells forms which monitor they stand on and how large its work area is, and announces when that
 * changes. The free functions ask KitScreens for the monitors, which yields the installed
 * implementation or else the one built on Qt's screens. The watcher is separate from this: it
 * listens to Qt's own screen signals, whichever implementation is installed.
 */
#include "UFendixScreens.h"

#include "UComponentTypes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

// A null screen gives the default TScreenInfo: an empty work area at 96 DPI.
TScreenInfo InfoOf(const QScreen *AScreen)
{
    TScreenInfo info;
    if (AScreen) {
        info.WorkArea = AScreen->availableGeometry();
        // Rounded rather than cut off: a ratio of 1.25 gives 120, and 1.333 gives 127.97, which
        // becomes 128.
        info.Dpi = static_cast<int>(std::lround(96.0 * AScreen->devicePixelRatio()));
    }
    return info;
}

class TQtScreens final : public IFendixScreens
{
public:
    bool ScreenOf(const QWidget *AWidget, TScreenInfo &AInfo) const override
    {
        const QScreen *screen = AWidget ? AWidget->screen() : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        // AInfo is written only on success; when false is returned it keeps what the caller had in
        // it.
        AInfo = InfoOf(screen);
        return true;
    }
    int Count() const override { return static_cast<int>(QGuiApplication::screens().size()); }
    TScreenInfo Screen(int AIndex) const override
    {
        const auto screens = QGuiApplication::screens();
        // An index out of range falls back to the primary monitor instead of failing.
        return AIndex >= 0 && AIndex < screens.size() ? InfoOf(screens[AIndex]) : Primary();
    }
    TScreenInfo Primary() const override { return InfoOf(QGuiApplication::primaryScreen()); }
};

TQtScreens GQtScreens;
IFendixScreens *GScreens = nullptr;

} // namespace

IFendixScreens &KitScreens()
{
    return GScreens ? *GScreens : GQtScreens;
}

IFendixScreens *InstallKitScreens(IFendixScreens *AScreens)
{
    // The result is null when Qt's screens were in use, and passing null back in restores them, so
    // a caller can always put back what it replaced.
    IFendixScreens *previous = GScreens;
    GScreens = AScreens;
    return previous;
}

TScreenInfo ProgramMonitor(int AMonitorIndex)
{
    const IFendixScreens &screens = KitScreens();
    if (screens.Count() == 0)
        return {};
    if (AMonitorIndex >= 0 && AMonitorIndex < screens.Count())
        return screens.Screen(AMonitorIndex);
    return screens.Primary();
}

int PrimaryMonitorIndex()
{
    const IFendixScreens &screens = KitScreens();
    const QRect primary = screens.Primary().WorkArea;
    // The interface gives no index for the primary monitor, so it is found by its work area. Where
    // several monitors share that area, the last of them is returned.
    int index = -1;
    for (int i = 0; i < screens.Count(); ++i)
        if (screens.Screen(i).WorkArea == primary)
            index = i;
    return index;
}

QPoint CentredIn(const QRect &AArea, const QSize &ASize)
{
    // A window 800 wide in an area 1280 wide from x 1920 lands at 1920 + 240 = 2160. One 1400 wide
    // gets an offset of -60 and sticks out equally on both sides.
    return {AArea.left() + KitRound((AArea.width() - ASize.width()) / 2.0),
            AArea.top() + KitRound((AArea.height() - ASize.height()) / 2.0)};
}

void CentreOnProgramMonitor(QWidget *AWindow, int AMonitorIndex)
{
    const QRect area = ProgramMonitor(AMonitorIndex).WorkArea;
    if (area.isValid())
        AWindow->move(CentredIn(area, AWindow->size()));
}

TDisplayWatcher &TDisplayWatcher::Instance()
{
    // Never deleted, so it is not torn down among the static objects at exit. The application
    // object must exist before the first call, because the constructor connects to qApp.
    static TDisplayWatcher *watcher = new TDisplayWatcher;
    return *watcher;
}

TDisplayWatcher::TDisplayWatcher()
{
    for (QScreen *screen : QGuiApplication::screens())
        Follow(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen *AScreen) {
        Follow(AScreen);
        emit DisplayChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this,
            [this](QScreen *) { emit DisplayChanged(); });
}

void TDisplayWatcher::Follow(QScreen *AScreen)
{
    if (!AScreen)
        return;
    // One connection per screen, however often it is announced.
    disconnect(AScreen, &QScreen::availableGeometryChanged, this, nullptr);
    // Qt::UniqueConnection cannot recognise a lambda, so a repeated connection is prevented by
    // disconnecting first.
    connect(AScreen, &QScreen::availableGeometryChanged, this, [this] { emit DisplayChanged(); });
}
