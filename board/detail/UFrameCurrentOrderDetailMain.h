#pragma once

#include "UFendixBusyStates.h"
#include "UFrameCurrentOrderActions.h"
#include "UOrderDetailPages.h"

#include <cstdint>
#include <memory>

class TFendixButton;
class TFendixPanel;
class TFrameCurrentOrderActions;
class TFrameTitleBarCurrentOrderDetail;

// The current-order detail page: one order of the board in full, with everything the store can
// do with it. The main window pushes it over the board with its own title bar. It never patches
// its order: each refresh reads the order whole from the server (TOrderDetailPage) and refills
// the sections. GUI thread only.
class TFrameCurrentOrderDetailMain final : public TOrderDetailPage, public ICurrentOrderActionsHost
{
    Q_OBJECT
public:
    TFrameCurrentOrderDetailMain(QWidget *AParent, std::uintptr_t AOwnerHandle);
    // Creates the page in AParent, filling it, shown.
    [[nodiscard]] static TFrameCurrentOrderDetailMain *Attach(QWidget *AParent,
                                                              std::uintptr_t AOwnerHandle);

    // Reads order AOrderId and shows it; AIsShowRiderMessage opens the rider's messages of
    // ADeliveryId once it is shown.
    void RefreshOrders(double AOrderId, double ADeliveryId, bool AIsShowRiderMessage,
                       bool AReadOnly);
    // Empties the page (no busy state, no section shown).
    void ClearContents() override;
    // The page may always be left; its sections hide first.
    [[nodiscard]] bool CanRemoveFrame() override;

    // Busy while an operation started from the page, its title bar, its sections or its action
    // bar runs: the actions wait. The page owns the one busy state they all share.
    [[nodiscard]] bool DataUpdating() const { return FBusy.IsBusy(); }
    void SetDataUpdating(bool AValue) { FBusy.SetBusy(AValue); }
    [[nodiscard]] const std::shared_ptr<TFendixBusyState> &BusyState() const
    {
        return FBusy.State();
    }

    [[nodiscard]] TFrameCurrentOrderActions *Actions() const { return FFrameActions; }
    [[nodiscard]] TFendixButton *CreateAdditionDeliveryButton() const
    {
        return btnCreateAdditionDelivery;
    }
    [[nodiscard]] TFendixButton *RiderMessageButton() const { return btnRiderMessage; }
    [[nodiscard]] TFendixButton *RequestDeliveryButton() const { return btnRequestDelivery; }
    // The title bar stacked with the page, when it is this page's kind.
    [[nodiscard]] TFrameTitleBarCurrentOrderDetail *DetailTitleBar() const;

    // The three delivery buttons' actions.
    void actRiderMessageExecute();
    void actRequestDeliveryExecute();
    void actCreateAdditionDeliveryExecute();
    void actReorderExecute();

    // The action bar's host.
    [[nodiscard]] TCurrentOrderActionsHostKind ActionsHostKind() const override;
    [[nodiscard]] TFendixFormAnalytic *ActionsCaller() override { return this; }
    void RefreshActionsHost(const TOrder &AOrder, bool AReadOnly) override;
    void CloseActionsHost(TModalResult AResult) override;

protected:
    void ShowOrder() override;
    void OrderTaken() override;
    int LayOutFoot(int AWidth, int AHeight, int ASide) override;

private:
    void OpenRiderMessage(double ADeliveryId);
    void UpdateActionsEnabled();

    TFendixBusyLink FBusy;
    TFendixButton *btnCreateAdditionDelivery;
    TFendixButton *btnRiderMessage;
    TFendixButton *btnRequestDelivery;
    TFrameCurrentOrderActions *FFrameActions = nullptr;
    bool FExtraIsReorder = false;
};
