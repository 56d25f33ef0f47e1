#pragma once

// "배달대행 요청" for an order the store's own rider was to carry: the agency takes it over. The
// delivery-possible box shows the agency's quote and takes the prepare minutes first. A delivery
// of the store's own rider already under way is cancelled by the store first, one not under way
// yet is asked for again at once as the agency's.
//
// Works on its own copies of the order and the delivery. Results: mrOk once the agency has the
// delivery; mrDeliveryActionRejected when the cancel before it was refused (its warning says why;
// nothing changed); a refused request's own result when it asks the popup to close; mrCancel
// from the second button, the close cross, the dimming or Esc. Any other failure keeps the popup
// open for another try. Busy while its server work runs or the box reads its quote. GUI thread
// only.

#include "UOrderPopupForms.h"

#include <memory>

struct TGqlErrors;
class TDelivery;
class TOrder;

class TFrmChangeDelivery final : public TDeliveryPossiblePopup
{
    Q_OBJECT
public:
    TFrmChangeDelivery(const TCreateArgs &AArgs, const TOrder *AOrder, const TDelivery *ADelivery);
    ~TFrmChangeDelivery() override;

    // Opens the popup over the main window for copies of AOrder and ADelivery.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                const TDelivery &ADelivery);

    // New records from the main window: the order and the delivery (each only when it is the
    // one held) are copied in, and the box quotes again.
    void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects) override;

    [[nodiscard]] TFendixButton *PrimaryButton() const { return btnPrimary; }
    [[nodiscard]] TFendixButton *SecondaryButton() const { return btnSecondary; }
    [[nodiscard]] const TDelivery &HeldDelivery() const { return *FDelivery; }

protected:
    void UpdateActions() override;
    void showEvent(QShowEvent *AEvent) override;

private:
    void ChangeToAgency();
    void RequestAgency();
    void RequestSucceeded(int APreparedNotifications);
    void Finish();
    void RequestFailed(const QString &AContent, const TGqlErrors &AErrors);
    void CancelFailed(const TGqlErrors &AErrors);
    void SetRunning(bool ARunning);
    void UpdateBusy();

    std::shared_ptr<TOrder> FOrder;
    std::shared_ptr<TDelivery> FDelivery;
    bool FRunning = false;
    bool FStarted = false;
    // The store's delivery was cancelled by an earlier try whose new request failed (until the
    // order is read again).
    bool FCancelled = false;

    TFendixButton *btnPrimary;
    TFendixButton *btnSecondary;
};
