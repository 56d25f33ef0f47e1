#pragma once

// "직접 배달하시겠어요?": the store stops the agency's delivery of an order and carries it with its
// own rider ("직접 배달로 변경"), or only cancels the agency's delivery when it needs more time
// ("배달만 취소"). A delivery already under way is cancelled by the store first (a fee may be
// charged then: the warning line, which a road shop never sees), one not under way yet is asked
// for again at once as the store's own. ChangeToSelfDelivery runs the switch without the popup
// too (the resolve guide).
//
// Results: mrOk once the switch or the cancel is done; mrDeliveryActionRejected after the agency
// or the server refused it (its warning says why; nothing changed); mrCancel from the close
// cross, the dimming or Esc. Any other failure keeps the popup open for another try after its
// warning. Busy while its server work runs. GUI thread only.

#include "UDeliveryChangeRules.h"
#include "UDeliveryQuestionPopups.h"

#include <functional>
#include <memory>

// The outcome of a switch to the store's own rider.
using TOnDeliveryChangeCompleted = std::function<void(bool ASucceeded, TDeliveryChangeKind AKind)>;

class TFrmChangeToSelfDelivery final : public TDeliveryQuestionPopup
{
    Q_OBJECT
public:
    TFrmChangeToSelfDelivery(const TCreateArgs &AArgs, const TOrder *AOrder,
                             const TDelivery *ADelivery);

    // Opens the popup over the main window for copies of AOrder and ADelivery.
    static TModalResult Execute(const TOrder &AOrder, const TDelivery &ADelivery);

    // Switches ADelivery of AOrder to the store's own rider: the agency's delivery cancelled first
    // when it is under way, then the delivery asked for again as the store's, the sync message of
    // the outcome and its warning. AFrm: the popup that is busy meanwhile (null: none; nothing
    // happens while it is busy). AOnCompleted runs once, with the outcome. The flow keeps the
    // records alive until then.
    static void ChangeToSelfDelivery(std::shared_ptr<TOrder> AOrder,
                                     std::shared_ptr<TDelivery> ADelivery,
                                     TFrmChangeToSelfDelivery *AFrm,
                                     TOnDeliveryChangeCompleted AOnCompleted);

    [[nodiscard]] TFendixLabel *AlertLabel() const { return lblAlert; }

protected:
    // "직접 배달로 변경".
    void Confirm() override;
    // "배달만 취소": only for a delivery under way (nothing otherwise).
    void CancelPressed() override;
    void showEvent(QShowEvent *AEvent) override;

private:
    TFendixLabel *lblDesc01;
    TFendixLabel *lblDesc02;
    TFendixLabel *lblAlert;
};
