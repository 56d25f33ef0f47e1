#pragma once

#include "UMainWindowNotices.h"

#include <functional>

// The order-platform and delivery-agency lists could not be read when the store was chosen, and
// the program cannot work without them. Reconnect reads both again through the main window's
// read, without holding up the window: busy meanwhile (a second press sends nothing), then mrOk
// once both are loaded, otherwise the description says that the retry failed and the popup
// stays. Close program asks the main window to close the program (UmCloseApplication) and ends
// the popup with mrCancel. While a list is missing every other way of closing it (Esc, the
// window system) closes the program instead. An answer that comes after the popup has gone
// changes nothing. GUI thread only.
class TFrmRefreshAgenciesInfo final : public TRetryNotice
{
    Q_OBJECT
public:
    // Reads both lists again; ADone(both were read). Answered on the GUI thread.
    using TRetry = std::function<void(std::function<void(bool ALoaded)> ADone)>;

    TFrmRefreshAgenciesInfo(const TCreateArgs &AArgs, TRetry ARetry);

    // Runs it without a parent window; true when both lists were loaded.
    static bool Execute(TRetry ARetry);

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void Reconnect() override;
    void CloseApplication() override;
    [[nodiscard]] static bool ListsLoaded();

    TRetry FRetry;
    bool FClosingProgram = false;
};
