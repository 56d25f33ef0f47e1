#pragma once

// The main window's attention signals: the taskbar alert for new orders while the window is not
// the active one, whether it is the active one (the store's own return to it counts; the widget
// stands in for it while it is not), the widget's click, the counts the widget shows, and the
// timed order notifications that fell due.
//
// The main window owns it and answers for it through THost only; the window it watches is a
// plain widget to it. GUI thread only.

#include "UTypes.Messages.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWidget;
class TOrderList;
struct TWidgetOrderCounts;

class TMainAttention final
{
public:
    struct THost
    {
        // The main window: its activation, its taskbar button, its showing.
        QWidget *Window = nullptr;
        // The program ends: nothing is signalled any more.
        std::function<bool()> IsTerminating;
        // Starts (true) or stops (false) the taskbar alert (the owner's, which may change).
        const std::function<void(bool AFlash)> *FlashTaskbar = nullptr;
        // The board's current orders.
        TOrderList *Orders = nullptr;
        // A page other than the board is on top.
        std::function<bool()> PageOverBoard;
    };

    explicit TMainAttention(THost AHost);
    ~TMainAttention();
    TMainAttention(const TMainAttention &) = delete;
    TMainAttention &operator=(const TMainAttention &) = delete;

    // The main window is the active window (set when it is activated from outside the program,
    // by a click or from the widget; cleared when the program loses the activation).
    [[nodiscard]] bool Activated() const { return FActivated; }
    // The orders that asked for the taskbar alert since the window was last activated.
    [[nodiscard]] const std::vector<double> &FlashOrders() const { return FFlashOrders; }

    // UmStartFlashing, UmStopFlashing: an order asks for the taskbar alert, or no longer does.
    void StartFlashing(double AOrderId);
    void StopFlashing(double AOrderId);
    // A second start of the program asked for it: the taskbar button flashes until the window
    // is activated; the window stays where it is (in front, behind or minimised).
    void AskForAttention();
    // The program's taskbar alert: renewed in short spells while wanted, stopped within one.
    void TaskbarAlert(bool AFlash);
    // The window became the active one.
    void WindowActivated();
    // The program lost the activation to another program.
    void ApplicationDeactivated();
    // UmActivateMainWindow, the widget's click: the window comes to the front, or steps aside
    // when it is in front already; it shows the board unless APageChosen (the click opened a
    // page of its own).
    void ActivateFromOutside(bool APageChosen);
    // The widget after the first store of a sign-in, and the counts it shows.
    void ActivateWidgetAfterStart();
    void ShowOrderCounts(const TWidgetOrderCounts &ACounts);
    // UmOrderNotification: a timed order notification fell due: the alarm, the widget's message
    // or the pickup popup.
    void OrderNotificationDue(const TOrderNotificationParams &AParams);

private:
    [[nodiscard]] bool IsTerminating() const;
    // The window became the active one; APrevious had the focus before (none: another program).
    void CountActivation(const QWindow *APrevious);
    void Flash(bool AFlash);

    THost FHost;
    // Holds the connections to the application's focus and state: they end with it.
    QObject FContext;
    bool FActivated = false;
    std::vector<double> FFlashOrders;
    // The window that had the focus last (none while another program has it).
    QPointer<QWindow> FFocusWindow;
    // The next activation comes from the widget's click.
    bool FActivationFromWidget = false;
    // Another program has the activation (until a window of ours takes the focus).
    bool FProgramInBackground = false;
    std::unique_ptr<QTimer> FFlashTimer;
};
