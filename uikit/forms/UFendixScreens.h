#pragma once

#include <QObject>
#include <QRect>

class QScreen;
class QWidget;

// The monitors the forms scale to. The program uses Qt's screens; tests inject their own.
// Work areas are in device-independent pixels.

struct TScreenInfo
{
    QRect WorkArea;
    int Dpi = 96; // 96 x the monitor's device pixel ratio
};

class IFendixScreens
{
public:
    virtual ~IFendixScreens() = default;
    // The monitor of AWidget, or the primary monitor when it is on none; false when there is
    // no monitor at all.
    [[nodiscard]] virtual bool ScreenOf(const QWidget *AWidget, TScreenInfo &AInfo) const = 0;
    [[nodiscard]] virtual int Count() const = 0;
    [[nodiscard]] virtual TScreenInfo Screen(int AIndex) const = 0;
    [[nodiscard]] virtual TScreenInfo Primary() const = 0;
};

// The installed screens (Qt's until others are installed). Not owned.
[[nodiscard]] IFendixScreens &KitScreens();
IFendixScreens *InstallKitScreens(IFendixScreens *AScreens);

// The monitor the program stands on: the one at AMonitorIndex (the one chosen in the settings)
// while there is one, else the primary; an empty work area when there is no monitor at all.
[[nodiscard]] TScreenInfo ProgramMonitor(int AMonitorIndex);

// The index of the primary monitor among the installed screens' monitors; -1 when there is none.
[[nodiscard]] int PrimaryMonitorIndex();

// The top-left of a window of ASize centred in AArea (which it may overflow).
[[nodiscard]] QPoint CentredIn(const QRect &AArea, const QSize &ASize);

// Moves the top-level AWindow, at the size it has now, to the centre of the monitor the program
// stands on (ProgramMonitor of AMonitorIndex); where there is no monitor it stays.
void CentreOnProgramMonitor(QWidget *AWindow, int AMonitorIndex);

// Announces every change of the monitors: one added or removed, or a work area changed on any
// monitor, also on one added after the first form started. Top-level forms follow it. One
// instance, made on first use; GUI thread only.
class TDisplayWatcher final : public QObject
{
    Q_OBJECT
public:
    [[nodiscard]] static TDisplayWatcher &Instance();

signals:
    void DisplayChanged();

private:
    TDisplayWatcher();
    void Follow(QScreen *AScreen);
};
