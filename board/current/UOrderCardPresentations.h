#pragma once

// What an order card shows for one order, worked out without any widget: the presentation
// (status column, agency column, button, outline), the order column's texts, the card's height
// and the texts of its one-second tick. The card (UFrameOrderDetail) only copies these values
// into its controls, so every rule here is tested on plain orders. GUI thread only: the agency
// catalogues and the locale tables are read.

#include "ULocaleFormats.h"
#include "UTimeTextHelpers.h"
#include "UTypes.Accounts.h"
#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

class TOrder;

enum class TOrderPresentType : int {
    optUnknown,
    optProcessing,
    optNeedAccept,
    optRequestDelivery,
    optDeliveryRequested,
    optNeedToBeResolved,
    optDeliveryWaitingAllocation,
    optFutureReservation,
    optRequestDeliveryAgain,
    optDeliveryCanceled,
    optDeliveryAllocated,
    optHallPacking,
    optDeliveryPickupFinished,
    optSelfDeliveryCreated,
    optSelfDeliveryPickupFinished
};

// The card button's action (what a click on it runs).
enum class TOrderCardAction : int {
    ocaNone,
    actAccept,
    actRequestDelivery,
    actResolveDelivery,
    actPrepared,
    actDepature,
    actArrived
};

// The action's name as the card's code calls it ("actAccept"); "ocaNone" for none.
[[nodiscard]] QString OrderCardActionName(TOrderCardAction AAction);

// What the card needs to know of the program beyond the order.
struct TOrderCardContext
{
    bool IsBrisdeckStore = false;
    int ActiveAgencyContracts = 0;
    TAddressType MainAddressType = TAddressType::atRoad;
    TAddressType SubAddressType = TAddressType::atJibun;

    // The current store and settings as they are now.
    [[nodiscard]] static TOrderCardContext Current();
};

struct TOrderCardAgencyColumn
{
    bool Visible = false;
    int LogoIndex = -1; // into the delivery agency catalogue's logos; -1: none
    QString Name;
    QString RiderPhone;
    QString Price;
    QString PriceStyle = QStringLiteral("labels-captions-medium-grey");
    bool Loading = false; // the quote has not been read yet
    bool Error = false;   // the quote could not be read
};

struct TOrderCardButton
{
    TOrderCardAction Action = TOrderCardAction::ocaNone;
    QString Text;
    QString StyleId;
    [[nodiscard]] bool Visible() const { return Action != TOrderCardAction::ocaNone; }
};

struct TOrderCardView
{
    TOrderPresentType PresentType = TOrderPresentType::optUnknown;
    // Status column.
    QString TimeText;
    // TimeText is the accepted time (AcceptedTimeText), which names the day once it is not
    // today: the card writes it again when the day changes.
    bool TimeTextOfDay = false;
    QString TimeStyle = QStringLiteral("labels-captions-regular-grey");
    QString StatusText;
    QString StatusStyle = QStringLiteral("labels-body2-medium-black");
    bool TimerOn = false;
    bool Reservation = false;
    QString HallPackingText; // empty: no hall or packing indicator
    bool Hall = false;
    bool Reorder = false;
    bool ProgressVisible = false;
    QString ProgressMinutes;
    TDateTime ProgressSince = 0; // when the progress minutes count from
    // Order column.
    int OrderAgencyLogo = -1; // into the order agency catalogue's logos
    QString PaymentText;
    QString PriceText;
    QString ProductsText;
    bool ProxyBadge = false;
    QString CustomerPhone;
    bool RequestBadge = false;
    QString AlertText;
    QString AddressLine1;
    QString AddressLine2;
    // Right-hand columns and the outline.
    TOrderCardAgencyColumn Agency;
    TOrderCardButton Button;
    bool Invalid = false;
    // Several deliveries: the strip is shown under the row.
    bool ShowDeliveries = false;
    // The card's height at 96 DPI, strip included.
    int HeightPx = 112;
};

// The card's height at 96 DPI: 112, plus the deliveries strip when the order has several
// deliveries to show (four a row, 38 px a row and 8 px more). Sorts the order's deliveries.
[[nodiscard]] int OrderCardHeight(TOrder &AOrder);
// Rows of the deliveries strip and its height at 96 DPI for ACount deliveries.
[[nodiscard]] int DeliveriesStripHeight(int ACount);

// Each order's card height as OrderCardHeight last measured it, for the board's layout after
// every refresh (the measure sorts the order's deliveries). An entry holds while its order
// lives and until its id is forgotten: whoever changes an order's deliveries forgets its id, or
// clears the whole.
class TOrderCardHeights final
{
public:
    [[nodiscard]] int Of(TOrder &AOrder);
    // Drops the entries of the orders with these ids.
    void Forget(const std::vector<double> &AOrderIds);
    void Clear();

private:
    struct TEntry
    {
        // Another order may later live at a freed order's address.
        TLifetimeToken Alive;
        int HeightPx = 0;
    };
    std::unordered_map<const TOrder *, TEntry> FEntries;
    // The orders measured under each id: forgetting an id touches only its own.
    std::unordered_map<double, std::vector<const TOrder *>> FOrdersOfId;
};

// Fills the view of AOrder. A failure while choosing the presentation gives the fallback
// presentation at 112 px; one while building the address leaves the lines as far as they got.
[[nodiscard]] TOrderCardView BuildOrderCardView(TOrder &AOrder, const TOrderCardContext &AContext);

// The card's time line for the accepted (or, for a future reservation, wished) time.
[[nodiscard]] QString AcceptedTimeText(const TOrder &AOrder, TDateTime ANow);
// The locale text of the cancel, reject or failure of the current delivery.
[[nodiscard]] QString DeliveryAlertText(const TOrder &AOrder);

// One tick of the card's one-second timer.
struct TOrderCardTick
{
    bool HasTimeText = false;
    QString TimeText;
    QString TimeStyle;
    bool HasStatusText = false;
    QString StatusText;
    bool HasProgress = false;
    QString ProgressMinutes;
    // The acceptance window has closed: the card stops its timer and rejects the order on the
    // board.
    bool AutoReject = false;
};

// The texts of one tick at ANow for the card showing AOrder with APresentType; AView gives the
// progress line's state.
[[nodiscard]] TOrderCardTick TickOrderCard(const TOrder &AOrder, TOrderPresentType APresentType,
                                           const TOrderCardView &AView, TDateTime ANow);
