#pragma once

#include "UDueTimers.h"
#include "UFendixFormBases.h"

#include <QString>

class TFendixActivityIndicator;
class TFendixButton;
class TFendixLabel;
class TFendixPanel;
class TSocketIoClient;
class TSocketReconnection;

// Modal result of the reconnect popup's button: close the program and start it again.
namespace ModalResults {
inline constexpr TModalResult mrRestartApplication = 705;
} // namespace ModalResults

// What the reconnect popup says under its picture: how long new orders have not been able to
// arrive, and what the connection does now (connecting, waiting for a new sign-in token, or the
// seconds until the next try).
struct TReconnectStatus
{
    qint64 LostForMs = 0;
    bool Trying = false;
    bool TokenRenewing = false;
    qint64 NextTryInMs = 0;
};
[[nodiscard]] QString ReconnectStatusText(const TReconnectStatus &AStatus);

// The live-event connection was lost: the popup says so, and that new orders cannot arrive
// meanwhile, and tries to connect again by itself (TSocketReconnection decides when), closing
// with mrOk as soon as a try has connected. It never gives up: Esc and a press on the dimmed
// area leave it trying, and only its button ends it otherwise (mrRestartApplication: close the
// program and start it again). A close from the program (the main window closing its popups)
// ends it with mrCancel.
//
// Objects: 0 the main window's socket client (not owned), 1 its TSocketReconnection. At most
// one runs at a time (Execute answers mrAbort to a second request). GUI thread only.
class TFrmReconnectSocket final : public TFendixPopupForm
{
    Q_OBJECT
public:
    explicit TFrmReconnectSocket(const TCreateArgs &AArgs);

    static TModalResult Execute(QWidget *AParentForm, TSocketIoClient *ASocket,
                                TSocketReconnection *AReconnection);

    [[nodiscard]] TFendixLabel *Title() const { return lblTitle; }
    [[nodiscard]] TFendixLabel *Status() const { return lblStatus; }
    [[nodiscard]] TFendixButton *RestartButton() const { return btnRestart; }
    [[nodiscard]] TFendixActivityIndicator *Picture() const { return imgConnecting; }
    [[nodiscard]] const TDueTimer &WaitTimer() const { return tmrWaitRetry; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    // Starts a try when one is due, gives up a try that takes too long and renews the status
    // line (the wait timer, and the reconnection's signals, call it).
    void CheckDue();
    // Arms the wait timer for the next moment something changes: the due try, the try's
    // time-out, or the next second of the status line.
    void ArmTimer();
    void TryEnded(bool AConnected);
    void RenewStatus();

    TFendixPanel *panelMain;
    TFendixLabel *lblTitle;
    TFendixLabel *lblDesc;
    TFendixActivityIndicator *imgConnecting;
    TFendixLabel *lblStatus;
    TFendixButton *btnRestart;
    // On the program's clock: tests move it (TManualDueClock) and the popup does the rest.
    TDueTimer tmrWaitRetry;
    TSocketIoClient *FSocket = nullptr;
    TSocketReconnection *FReconnection = nullptr;
};
