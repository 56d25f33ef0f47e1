#pragma once

#include "UMainWindowNotices.h"

// The order-platform and delivery-agency lists could not be read when the store was chosen, and
// the program cannot work without them. Reconnect reads both again: mrOk once both are loaded,
// otherwise the description says that the retry failed and the popup stays. Close program asks
// the main window to close the program (UmCloseApplication) and ends the popup with mrCancel.
// While a list is missing every other way of closing it (Esc, the window system) closes the
// program instead. GUI thread only.
class TFrmRefreshAgenciesInfo final : public TRetryNotice
{
    Q_OBJECT
public:
    explicit TFrmRefreshAgenciesInfo(const TCreateArgs &AArgs);

    // Runs it without a parent window; true when both lists were loaded.
    static bool Execute();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void Reconnect() override;
    void CloseApplication() override;
    [[nodiscard]] static bool ListsLoaded();

    bool FClosingProgram = false;
};
