#pragma once

#include "UFrmPopupMessage.h"

class TFendixButton;
class TWindowMessageReceiver;

// The two notices that a new version exists while the program runs: a title, a line and the
// restart button, which ends the popup with mrOk and asks the main window to restart (the
// start-up check then installs the update). They open over the main window's dimming window and
// can be dragged by their panel or texts. GUI thread only.
class TUpdateNoticePopup : public TMessagePopupForm
{
    Q_OBJECT
public:
    [[nodiscard]] TFendixButton *RestartButton() const { return btnRestart; }

protected:
    // AWithCancel adds the cancel button left of the restart button.
    TUpdateNoticePopup(const TCreateArgs &AArgs, const QString &ATitleKey, const QString &ADescKey,
                       bool AWithCancel);

    TFendixButton *btnCancel = nullptr;
    TFendixButton *btnRestart;
};

// A new version may be installed now or at the next start: cancel (mrCancel) or restart.
class TFrmShowUpdates final : public TUpdateNoticePopup
{
    Q_OBJECT
public:
    explicit TFrmShowUpdates(const TCreateArgs &AArgs);

    [[nodiscard]] TFendixButton *CancelButton() const { return btnCancel; }
};

// The main window's handlers of the two notice messages. Each shows its popup over AOwner once
// the message's sender has its answer (a sender never waits for a popup), and never twice at
// once.
void HandleUpdateNotices(TWindowMessageReceiver &AReceiver, QWidget *AOwner);
