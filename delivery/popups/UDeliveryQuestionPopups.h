#pragma once

// The base of the delivery questions (cancel a delivery, with or without the consent box, and
// the change to the store's own rider): a question popup on copies of the order and one of its
// deliveries (the opener's records are never changed), which the main window refreshes with new
// records of the same ids, and the store's cancel of that delivery as those popups run it.
//
// The cancel (type CANCEL_BY_STORE) keeps the popup busy; success sends the sync message, has the
// left menu read the deposits again, shows the info toast and ends the popup with mrOk; a refusal
// by the agency ends it with mrDeliveryActionRejected after its warning; any other failure keeps
// it open for another try. GUI thread only.

#include "UOrderPopupForms.h"

#include <memory>
#include <optional>

class TDelivery;
class TOrder;

class TDeliveryQuestionPopup : public TOrderQuestionPopup
{
    Q_OBJECT
public:
    TDeliveryQuestionPopup(const TCreateArgs &AArgs, const TOrder *AOrder,
                           const TDelivery *ADelivery, const char *ATitleKey,
                           const char *ACancelKey, const char *AConfirmKey);
    ~TDeliveryQuestionPopup() override;

    // Refills the order copy from a new record of the same order, and the delivery copy from a
    // new record of the same delivery.
    void RefreshOrderPopup(const QVariantList &AData, const QList<TObject *> &AObjects) override;

    // The held copies (tests); null when the popup was opened without them.
    [[nodiscard]] const TOrder *HeldOrder() const { return FOrder.get(); }
    [[nodiscard]] const TDelivery *HeldDelivery() const { return FDelivery.get(); }

protected:
    [[nodiscard]] bool HasOrder() const override { return FOrder && FDelivery; }
    // The store's cancel of the held delivery (nothing while busy or without records).
    void CancelByStore();

    std::shared_ptr<TOrder> FOrder;
    std::shared_ptr<TDelivery> FDelivery;
};

// Whether the current store is a road shop (no cancellation fee); nothing without a current store.
[[nodiscard]] std::optional<bool> CurrentStoreIsRoadShop();
