#pragma once

// The popup in which the store asks for a rider for an order: a new delivery, the same delivery
// again after it failed or was cancelled, or the store's own rider instead of the agency's. The
// delivery-possible box shows the agency's quote and takes the prepare minutes (and, for an order
// platform's order, the minutes until the customer may expect it).
//
// It works on its own copies of the order and the delivery (the opener's records are never
// changed) and ends with mrOk after a successful request, whichever kind. While a request runs
// (or the box reads its quote) the popup is busy: both buttons wait and it cannot be closed. A
// refused request shows the refusal's warning and keeps the popup open unless the refusal asks
// for it to close. Made, run and freed by each Execute. GUI thread only.

#include "UOrderPopupForms.h"

#include <memory>

struct TGqlErrors;
class TDelivery;
class TFendixButton;
class TFendixLabel;
class TOrder;

class TFrmRequestDelivery final : public TDeliveryPossiblePopup
{
    Q_OBJECT
public:
    TFrmRequestDelivery(const TCreateArgs &AArgs, const TOrder *AOrder, const TDelivery *ADelivery);
    ~TFrmRequestDelivery() override;

    // Opens the popup over the main window for copies of AOrder and ADelivery; its modal result.
    static TModalResult Execute(TFendixFormAnalytic *ACaller, const TOrder &AOrder,
                                const TDelivery &ADelivery);

    // New records from the main window: the order and the delivery (each only when it is the
    // one held) are copied in, and the box quotes again.
    void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects) override;

    [[nodiscard]] TFendixButton *PrimaryButton() const { return btnPrimary; }
    [[nodiscard]] TFendixButton *SecondaryButton() const { return btnSecondary; }
    [[nodiscard]] TFendixLabel *Description() const { return lblDesc; }
    // The held copies (tests).
    [[nodiscard]] const TOrder &HeldOrder() const { return *FOrder; }
    [[nodiscard]] const TDelivery &HeldDelivery() const { return *FDelivery; }

protected:
    void UpdateActions() override;
    void showEvent(QShowEvent *AEvent) override;

private:
    // The agency's rider (primary) or the store's own (secondary with the "self" tag).
    void Request(bool AAgency);
    void SecondaryPressed();
    void RequestSucceeded(bool AAgency, bool ANewDelivery, int APreparedNotifications);
    void RequestDone();
    void RequestFailed(const QString &AContent, const TGqlErrors &AErrors);
    // Busy while a request of the popup runs or the box reads its quote.
    void UpdateBusy();

    std::unique_ptr<TOrder> FOrder;
    std::unique_ptr<TDelivery> FDelivery;
    bool FRequestRunning = false;
    // The first show refreshed the popup (and asked for the first quote).
    bool FStarted = false;

    // The base's buttons by the names of this popup.
    TFendixButton *btnPrimary;
    TFendixButton *btnSecondary;
};
