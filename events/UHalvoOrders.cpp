/*
 * Checks a handed-over order, keeps one order number from being created twice at the same time,
 * has the order created on the server and reports the result. Handle runs HalvoOrderRefusal first,
 * then enters the number in FInProgress and copies FContext under FLock, calls FCreation unlocked
 * and takes the number out again. SetContext has to supply a context with a store before an order
 * can be created; until then the outcome stays bprFailed.
 */
#include "UHalvoOrders.h"

#include "ULoggers.h"
#include "UOrderChannelTimes.h"
#include "UOrders.h"
#include "UUsers.h"

#include <QRegularExpression>

#include <nlohmann/json.hpp>

namespace {

// The longest texts the order sheet takes (its editors' limits), and a bound for the rest.
constexpr qsizetype kMaxOrderNoChars = 64;
constexpr qsizetype kMaxAddressChars = 200;
constexpr qsizetype kMaxAddressDetailChars = 100;
constexpr qsizetype kMaxTitleChars = 200;
constexpr qsizetype kMaxMemoChars = 250;
constexpr qsizetype kMaxCoordinateChars = 32;
// The sheet's amount editor takes seven digits.
constexpr int kMaxAmount = 9'999'999;
constexpr int kMaxQuantity = 9'999;

bool IsCoordinate(const QString &AText, double ALimit)
{
    if (AText.isEmpty())
        return true;
    if (AText.size() > kMaxCoordinateChars)
        return false;
    bool ok = false;
    // The C locale's decimal point, whatever the program's locale is.
    const double value = AText.toDouble(&ok);
    return ok && value >= -ALimit && value <= ALimit;
}

void LogOrder(const char *ACode, const QString &AMessage, const QString &AOrderNo)
{
    LoggerHandler().Info(QString::fromLatin1(ACode), AMessage,
                         nlohmann::ordered_json{{"orderNo", AOrderNo.toStdString()}});
}

} // namespace

QString HalvoOrderRefusal(const THalvoNewOrder &AOrder)
{
    // One leading 0, then groups of 1 to 3, 3 to 4 and 4 digits: at least 1+1+3+4 = 9 digits, at
    // most 1+3+4+4 = 12.
    static const QRegularExpression phone(QStringLiteral("^0[0-9]{1,3}-?[0-9]{3,4}-?[0-9]{4}$"));
    if (AOrder.OrderAgencyOrderId.trimmed().isEmpty()
        || AOrder.OrderAgencyOrderId.size() > kMaxOrderNoChars)
        return QStringLiteral("order number");
    if (AOrder.Amount <= 0 || AOrder.Amount > kMaxAmount)
        return QStringLiteral("amount");
    if (AOrder.Quantity < 1 || AOrder.Quantity > kMaxQuantity)
        return QStringLiteral("quantity");
    if (AOrder.PaymentType < 0 || AOrder.PaymentType > 2)
        return QStringLiteral("payment type");
    if (!phone.match(AOrder.OrdererPhone).hasMatch())
        return QStringLiteral("phone");
    if (AOrder.DropAddress.size() > kMaxAddressChars
        || AOrder.DropRoadAddress.size() > kMaxAddressChars
        || AOrder.DropAddressDetail.size() > kMaxAddressDetailChars)
        return QStringLiteral("address length");
    if (AOrder.OrderProductsName.size() > kMaxTitleChars)
        return QStringLiteral("title length");
    if (AOrder.OrdererOrderMemo.size() > kMaxMemoChars)
        return QStringLiteral("memo length");
    if (!IsCoordinate(AOrder.Latitude, 90) || !IsCoordinate(AOrder.Longitude, 180))
        return QStringLiteral("coordinates");
    return {};
}

// Without a user or a current store StoreId stays 0, and Handle then logs the order and calls no
// creation.
THalvoOrderContext THalvoOrderContext::Capture()
{
    THalvoOrderContext context;
    if (CurrentUser() != nullptr && CurrentUser()->CurrentStore())
        context.StoreId = CurrentUser()->CurrentStoreId();
    if (CurrentUser() != nullptr)
        context.AccessToken = CurrentUser()->GetAccessToken();
    context.ChannelTimes = TOrderChannelTimesSnapshot::Capture();
    return context;
}

THalvoOrderRoad::THalvoOrderRoad(THalvoOrderCreation ACreation) : FCreation(std::move(ACreation))
{
    if (FCreation)
        return;
    // Every call builds its own TOrder and takes its input from the parameters, so library threads
    // creating at the same time share no order object. The content and errors of the call end
    // here; the caller gets the bool and the id.
    FCreation = [](const THalvoOrderContext &AContext, const THalvoNewOrder &AOrder,
                   double &ACreatedOrderId) {
        TOrder order;
        order.UseCapturedGuiState(AContext.ChannelTimes, AContext.AccessToken);
        QString content;
        TGqlErrors errors;
        const bool exists = order.CreateHalvoOrder(
            AContext.StoreId, AOrder.OrderAgencyOrderId, AOrder.DropRoadAddress, AOrder.DropAddress,
            AOrder.DropAddressDetail, AOrder.OrdererPhone, AOrder.Latitude, AOrder.Longitude,
            AOrder.OrderProductsName, AOrder.Quantity, AOrder.Amount, AOrder.PaymentType,
            AOrder.OrdererOrderMemo, content, errors);
        ACreatedOrderId = order.GetOrderId();
        return exists;
    };
}

// A creation that is already running keeps the copy it took, so a change of store or token reaches
// the orders handled afterwards.
void THalvoOrderRoad::SetContext(THalvoOrderContext AContext)
{
    std::lock_guard lock(FLock);
    FContext = std::move(AContext);
}

THalvoOrderOutcome THalvoOrderRoad::Handle(const THalvoNewOrder &AOrder)
{
    // Result starts as bprFailed, so a refused order, a missing store and a creation that returns
    // false need no assignment of their own.
    THalvoOrderOutcome outcome;
    outcome.Order = AOrder;
    const QString &orderNo = AOrder.OrderAgencyOrderId;
    try {
        if (const QString refusal = HalvoOrderRefusal(AOrder); !refusal.isEmpty()) {
            LogOrder("HALVO_DLL_NEWORDER_REFUSED",
                     QStringLiteral("a relay order was refused before creation: ") + refusal,
                     orderNo.left(kMaxOrderNoChars));
            return outcome;
        }
        THalvoOrderContext context;
        {
            // Test and insert share one lock: of two threads bringing the same number, one inserts
            // it and the other finds it. Copying the context here lets the server call run without
            // the lock.
            std::lock_guard lock(FLock);
            if (FInProgress.contains(orderNo)) {
                outcome.Result = THalvoProcessResult::bprDuplicatedRequest;
                LogOrder("HALVO_DLL_NEWORDER_IN_PROGRESS",
                         QStringLiteral("a relay order whose creation is running came again"),
                         orderNo);
                return outcome;
            }
            FInProgress.insert(orderNo);
            context = FContext;
        }
        bool exists = false;
        try {
            if (context.StoreId > 0)
                exists = FCreation(context, AOrder, outcome.CreatedOrderId);
            else
                LogOrder("HALVO_DLL_NEWORDER_NO_STORE",
                         QStringLiteral("a relay order came while no store is current"), orderNo);
        } catch (...) {
            // The number has to leave the set on this way out too, or later tries of the order
            // would be answered as duplicates. The outer catch turns the rethrown exception into
            // bprFailed.
            std::lock_guard lock(FLock);
            FInProgress.remove(orderNo);
            throw;
        }
        {
            std::lock_guard lock(FLock);
            FInProgress.remove(orderNo);
        }
        if (exists)
            outcome.Result = THalvoProcessResult::bprSucceed;
    } catch (...) {
        // The failure's text may quote the order: the log keeps the number only.
        LogOrder("HALVO_DLL_NEWORDER_ERROR",
                 QStringLiteral("creating a relay order failed with an exception"),
                 orderNo.left(kMaxOrderNoChars));
        outcome.Result = THalvoProcessResult::bprFailed;
    }
    return outcome;
}
