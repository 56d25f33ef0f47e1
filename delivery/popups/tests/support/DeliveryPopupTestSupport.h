#pragma once

// Shared pieces of the delivery popups' tests, on the order actions' support: the program's
// popups installed, orders with an agency's or the store's own delivery, and the sync message
// text a change sends.

#include "support/ActionTestSupport.h"

#include "UOrderPopupForms.h"

#include <QString>

namespace delivery_popup_test {

using namespace action_test;

inline constexpr double kPopupOrderId = 7701;
inline constexpr double kPopupDeliveryId = 8701;

// A delivery of order kPopupOrderId (ATime: minutes from now it was made).
[[nodiscard]] json PopupDelivery(double ADeliveryId, const char *AStatus,
                                 const char *AType = "AGENCY", const json &AMore = json::object());
// An accepted delivery order of the store's own with ADeliveries (AMore on top).
[[nodiscard]] json PopupOrder(const json &ADeliveries, const json &AMore = json::object());
// A popup that has slid in and waits for nothing.
[[nodiscard]] bool PopupReady(TOrderPopupForm *APopup);
// The locale texts of AKeys one after the other.
[[nodiscard]] QString Texts(std::initializer_list<const char *> AKeys);

class DeliveryPopupTest : public OrderActionTest
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace delivery_popup_test
