/*
 * Hands the order to the printer helper and turns the outcome into a log entry, a toast or
 * silence. The helper takes two callbacks, one with a print result and one without, and both lead
 * to AOnEnded. Neither holds the order.
 */
#include "UOrderReceiptPrints.h"

#include "UFrmToastMessage.h"
#include "ULoggers.h"
#include "UOrderActionMessages.h"
#include "UOrders.h"
#include "UReceiptPrinterHelpers.h"

#include <QScopeGuard>

#include <nlohmann/json.hpp>

void PrintOrderReceiptsInBackground(const TOrder &AOrder, bool ACanceled, bool AForcePrint,
                                    std::function<void()> AOnEnded)
{
    // Copied here because the result callback may run after the AOrder reference has ended.
    const double orderId = AOrder.GetOrderId();
    ReceiptPrinterHelper().PrintReceiptsAsync(
        AOrder, ACanceled, AForcePrint,
        [orderId, AOnEnded](TReceiptPrintResultType AResult) {
            // The caller's state is settled after the alarm or toast the result raises.
            const auto ended = qScopeGuard([&AOnEnded] {
                // Runs on both ways out of the callback, the early return on success included; an
                // empty AOnEnded is skipped.
                if (AOnEnded)
                    AOnEnded();
            });
            if (AResult == TReceiptPrintResultType::rprtSuccess)
                return;
            // Logged for an offline printer too. The 'f' format with no decimals keeps a long id
            // whole: 12345678 would read 1.23457e+07 in the default format.
            LoggerHandler().Warn(QStringLiteral("ORDER_RECEIPT_NOT_PRINTED"),
                                 QStringLiteral("the receipt of order %1 was not printed")
                                     .arg(QString::number(orderId, 'f', 0)),
                                 nlohmann::ordered_json{{"orderId", orderId},
                                                        {"result", static_cast<int>(AResult)}});
            // A printer that could not be used raised the dispatcher's printer alarm already.
            if (AResult != TReceiptPrintResultType::rprtPrinterOffline)
                ShowOrderToast(QStringLiteral("messages.failed-print-receipt.print-error"),
                               TToastType::totWarning);
        },
        [AOnEnded] {
            if (AOnEnded)
                AOnEnded();
        });
}
