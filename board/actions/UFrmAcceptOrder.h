#pragma once

// The popup in which the store accepts an order of an order platform: the delivery-possible box
// (prepare minutes, expected drop time, the agency's quote) and two ways to accept, with an
// agency's rider or with the store's own. It only writes the choice into the order it is given
// (pickup wish, expected drop, status accepted, the delivery type); the accept itself is the
// common order actions' (HandleAcceptOrder). A one-second countdown closes it, as cancelled,
// once the platform's acceptance window is about to close. It cannot be closed while the box
// reads its quote. Made, run and freed by each Execute. GUI thread only.

#include "UDueTimers.h"
#include "UOrderPopupForms.h"

#include <memory>

class TDelivery;
class TFendixButton;
class TOrder;

class TFrmAcceptOrder final : public TDeliveryPossiblePopup
{
    Q_OBJECT
public:
    TFrmAcceptOrder(const TCreateArgs &AArgs, TOrder *AOrder);
    ~TFrmAcceptOrder() override;

    // Opens the popup over the main window for AOrder (the opener's; the choice is written into
    // it). True when the store accepted.
    static bool Execute(TFendixFormAnalytic *ACaller, TOrder &AOrder);

    void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects) override;

    // One tick of the countdown (its due timer calls it every second until the popup ends;
    // tests call it on a pinned clock).
    void Tick();
    [[nodiscard]] bool CountdownRunning() const { return tmrAcceptTimer.IsActive(); }

    [[nodiscard]] TFendixButton *ConfirmButton() const { return btnConfirm; }
    [[nodiscard]] TFendixButton *SelfDeliveryButton() const { return btnSelfDelivery; }

protected:
    void UpdateActions() override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void Accept(bool ASelfDelivery);

    TOrder *FOrder;
    std::unique_ptr<TOrder> FTimeOverOrder;
    std::unique_ptr<TDelivery> FDelivery;
    TDueTimer tmrAcceptTimer;
    // The first show asked for the quote and started the countdown.
    bool FStarted = false;

    // The base's buttons by the names of this popup.
    TFendixButton *btnConfirm;
    TFendixButton *btnSelfDelivery;
};
