#include "UOrderReceiptPrints.h"

#include "UFrmToastMessage.h"
#include "ULoggers.h"
#include "UOrderActionMessages.h"
#include "UOrders.h"
#include "UReceiptPrinterHelpers.h"

#include <nlohmann/json.hpp>

void PrintOrderReceiptsInBackground(const TOrder &AOrder, bool ACanceled, bool AForcePrint)
{
    const double orderId = AOrder.GetOrderId();
    ReceiptPrinterHelper().PrintReceiptsAsync(
        AOrder, ACanceled, AForcePrint,
        [orderId](TReceiptPrintResultType AResult) {
            if (AResult == TReceiptPrintResultType::rprtSuccess)
                return;
            LoggerHandler().Warn(QStringLiteral("ORDER_RECEIPT_NOT_PRINTED"),
                                 QStringLiteral("the receipt of order %1 was not printed")
                                     .arg(QString::number(orderId, 'f', 0)),
                                 nlohmann::ordered_json{{"orderId", orderId},
                                                        {"result", static_cast<int>(AResult)}});
            if (AResult == TReceiptPrintResultType::rprtPrinterOffline)
                ReceiptPrinterHelper().RaisePrinterOfflineAlarm();
            else
                ShowOrderToast(QStringLiteral("messages.failed-print-receipt.print-error"),
                               TToastType::totWarning);
        },
        nullptr);
}
