#pragma once

#include "UMainWindowNotices.h"

#include <functional>

// The store could not be made current. Reconnect enters the store again through the main
// window's retry (every step of a store entry), without holding up the window: busy meanwhile
// (a second press sends nothing), then mrOk once it is current, otherwise the description says
// that the retry failed. Close program ends it with mrCancel, and so does any other close: the
// caller then ends the program. An answer that comes after the popup has gone changes nothing.
// Data: 0 the store id. GUI thread only.
class TFrmFailRefreshStore final : public TRetryNotice
{
    Q_OBJECT
public:
    // How often one reconnect asks again when the entry answers "signed in again, enter once
    // more".
    static constexpr int kMaxSwitches = 3;

    // Enters store AStoreId again; ADone(true) once it is current. Answered on the GUI thread.
    using TRetry = std::function<void(int AStoreId, std::function<void(bool AEntered)> ADone)>;

    TFrmFailRefreshStore(const TCreateArgs &AArgs, TRetry ARetry, bool AKeepsStore);

    // Runs it over AParentForm for store AStoreId; true when the store was entered. With
    // AKeepsStore (a switch away from a store that stays current when it fails) the close button
    // cancels the switch instead of ending the program.
    static bool Execute(QWidget *AParentForm, int AStoreId, TRetry ARetry,
                        bool AKeepsStore = false);

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void Reconnect() override;
    void CloseApplication() override;

    int FStoreId = 0;
    TRetry FRetry;
};
