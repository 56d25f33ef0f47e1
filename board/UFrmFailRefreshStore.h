#pragma once

#include "UMainWindowNotices.h"

// The store could not be made current. Reconnect asks the main window to switch to it again
// (UmRefreshCurrentStore with every step): mrOk once it is current, otherwise the description
// says that the retry failed. Close program ends it with mrCancel, and so does any other close:
// the caller then ends the program. Data: 0 the store id. GUI thread only.
class TFrmFailRefreshStore final : public TRetryNotice
{
    Q_OBJECT
public:
    // How often one reconnect asks again when the switch answers "signed in again, switch once
    // more" (2).
    static constexpr int kMaxSwitches = 3;

    explicit TFrmFailRefreshStore(const TCreateArgs &AArgs);

    // Runs it over AParentForm for store AStoreId; true when the store was switched.
    static bool Execute(QWidget *AParentForm, int AStoreId);

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void Reconnect() override;
    void CloseApplication() override;

    int FStoreId = 0;
};
