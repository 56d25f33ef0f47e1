#pragma once

// What the action bar under an order's detail shows for one order and one of its deliveries,
// worked out without any widget: the primary and the secondary button (action, caption key,
// style), the notice that cancelling is no longer possible and the red strip of an order whose
// acceptance time has run out. The bar (UFrameCurrentOrderActions) only copies these values into
// its controls, so every rule here is tested on plain orders. GUI thread only: the current store
// is read by Current().

#include <QString>

class TDelivery;
class TOrder;

// The bar's actions (what a button runs).
enum class TCurrentOrderAction : int {
    coaNone,
    actAccept,
    actRequestDelivery,
    actDepature,
    actArrived,
    actCancelDelivery,
    actModify,
    actResolveDelivery,
    actPrepared,
    actChangeDelivery
};

// The action's name as the bar's code calls it ("actAccept"); "coaNone" for none.
[[nodiscard]] QString CurrentOrderActionName(TCurrentOrderAction AAction);

// Where the bar is shown: under the current-order detail page, or in the detail popup of one
// delivery of a multi-delivery order (where most buttons only close the popup with a result).
enum class TCurrentOrderActionsHostKind : int { ahkDetailPage, ahkDeliveryDetail };

// What the bar needs to know of the program beyond the order.
struct TCurrentOrderActionsContext
{
    TCurrentOrderActionsHostKind Host = TCurrentOrderActionsHostKind::ahkDetailPage;
    bool HasStore = false;
    bool IsBrisdeckStore = false;
    bool IsRoadShop = false;
    bool IsCancelableAfterAllocation = false;

    // The current store as it is now, for a bar in AHost.
    [[nodiscard]] static TCurrentOrderActionsContext Current(TCurrentOrderActionsHostKind AHost);
};

struct TCurrentOrderActionButton
{
    TCurrentOrderAction Action = TCurrentOrderAction::coaNone;
    QString CaptionKey;
    QString StyleId;
    [[nodiscard]] bool Visible() const { return Action != TCurrentOrderAction::coaNone; }
};

struct TCurrentOrderActionsView
{
    TCurrentOrderActionButton Primary;
    TCurrentOrderActionButton Secondary;
    // The notice that the delivery can no longer be cancelled.
    bool AlertVisible = false;
    // The red strip of an order whose acceptance time has run out.
    bool DescVisible = false;
    // The strip of the buttons and the notice.
    bool ButtonsVisible = false;
};

inline constexpr const char *kActionStyleFilled = "buttons-depressed-large-primary";
inline constexpr const char *kActionStyleOutlined = "buttons-outlined-large-primary";

// The bar for AOrder and ADelivery (none: an order shown without one delivery, as a
// multi-delivery order on the detail page). AShowModifyButton lets the detail page offer the
// modify button beside a delivery.
[[nodiscard]] TCurrentOrderActionsView
BuildCurrentOrderActionsView(const TOrder &AOrder, const TDelivery *ADelivery,
                             bool AShowModifyButton, const TCurrentOrderActionsContext &AContext);
