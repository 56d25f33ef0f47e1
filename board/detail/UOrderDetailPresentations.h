#pragma once

// What the current-order detail page and its title bar show for an order, apart from their
// widgets: which sections and delivery buttons appear, which button the title bar offers and
// what a press on it opens. Plain functions over the order, tested by tables.

class TOrder;

// The title bar's one button.
enum class TDetailTitleButton { None, Reject, Cancel, Hide };

struct TDetailTitleBarView
{
    bool ShowOrderNumber = false;
    TDetailTitleButton Button = TDetailTitleButton::None;
    // "This order cannot be cancelled here" beside the missing button.
    bool ShowCannotCancel = false;
};

// AOrder null: an empty bar. A read-only bar shows the order number only.
[[nodiscard]] TDetailTitleBarView BuildDetailTitleBarView(const TOrder *AOrder, bool AReadOnly);

// What a press on the title bar's button does.
enum class TDetailTitleAction { None, RejectPopup, CancelPopup, HidePopup, CancelAtOnce };
[[nodiscard]] TDetailTitleAction DetailTitleAction(const TOrder &AOrder);

// The button beside the delivery buttons: another rider for the order, or a new order made
// from it.
enum class TDetailExtraButton { None, AdditionDelivery, Reorder };

struct TDetailPageView
{
    // The order's deliveries count as one (additional deliveries only rejected or failed).
    bool OneDelivery = true;
    bool ShowDeliveryInfo = false;    // the single delivery's section
    bool ShowDeliveriesList = false;  // the list of several deliveries
    bool ShowNonDeliveryInfo = false; // hall and packing progress
    // The action bar works on the current delivery (else on none).
    bool ActionsWithDelivery = false;
    bool ShowRiderMessage = false;
    bool ShowRequestDelivery = false;
    TDetailExtraButton ExtraButton = TDetailExtraButton::None;
    bool ShowActions = true;
};

[[nodiscard]] TDetailPageView BuildDetailPageView(const TOrder &AOrder, bool AReadOnly);
