#pragma once

// Relay orders: a delivery that the order platform's local app handed over through the relay
// library becomes a store order on the server. The whole road runs on the library's thread that
// handed the order over (never on the GUI thread, never waiting for it): the order is checked,
// refused while the same order number is being created, created with one synchronous server
// operation, and answered: true only when the order exists on the server (created now, or
// created before: the server's "DUPLICATED_ID"). What staff must see (the failure popup and its
// pre-filled sheet) is handed to the GUI thread as a THalvoOrderOutcome. Logs carry the order
// number only.

#include "UTypes.Base.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class TOrderChannelTimesSnapshot;

enum class THalvoProcessResult { bprSucceed, bprFailed, bprDuplicatedRequest };

// One handed-over order as the library gives it.
struct THalvoNewOrder
{
    QString OrderAgencyOrderId;
    QString DropRoadAddress;
    QString DropAddress;
    QString DropAddressDetail;
    QString OrdererPhone;
    QString Latitude;
    QString Longitude;
    QString OrderProductsName;
    int Quantity = 1;
    int Amount = 0;
    int PaymentType = 0; // 0 prepaid, 1 card, 2 cash
    QString OrdererOrderMemo;
};

// Why a handed-over order is refused before it reaches the server; empty when it may be
// created. Amount above 0 (whole won), quantity at least 1, payment type 0 to 2, a phone of 9
// to 12 digits beginning with 0 (dashes between groups allowed), coordinates that are numbers
// when given, and no field longer than the order sheet takes.
[[nodiscard]] QString HalvoOrderRefusal(const THalvoNewOrder &AOrder);

// What the GUI thread learns of one handed-over order.
struct THalvoOrderOutcome
{
    THalvoProcessResult Result = THalvoProcessResult::bprFailed;
    THalvoNewOrder Order;
    double CreatedOrderId = 0;
};

// What a creation needs of the GUI thread, captured there.
struct THalvoOrderContext
{
    int StoreId = 0;
    QString AccessToken;
    std::shared_ptr<const TOrderChannelTimesSnapshot> ChannelTimes;

    // GUI thread: the signed-in user's current store and token, the channel times.
    [[nodiscard]] static THalvoOrderContext Capture();
};

// Creates the order on the server on the calling thread; true when it exists there afterwards.
// ACreatedOrderId: the new order's id when it was created now.
using THalvoOrderCreation = std::function<bool(
    const THalvoOrderContext &AContext, const THalvoNewOrder &AOrder, double &ACreatedOrderId)>;

// The road of the handed-over orders. Thread-safe: each library thread runs Handle for its
// order; the context is set on the GUI thread.
class THalvoOrderRoad final
{
public:
    // ACreation empty: TOrder::CreateHalvoOrder.
    explicit THalvoOrderRoad(THalvoOrderCreation ACreation = {});

    void SetContext(THalvoOrderContext AContext);
    // Checks, guards and creates AOrder; the answer to the library is AOutcome.Result ==
    // bprSucceed. Never throws.
    [[nodiscard]] THalvoOrderOutcome Handle(const THalvoNewOrder &AOrder);

private:
    THalvoOrderCreation FCreation;
    std::mutex FLock; // FContext and FInProgress; never held while the server works
    THalvoOrderContext FContext;
    QSet<QString> FInProgress;
};
