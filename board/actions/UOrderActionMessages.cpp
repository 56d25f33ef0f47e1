/*
 * Reports what an order action did by showing a toast or by sending a window message. The key
 * variant looks its text up and hands it to the text variant, while each refresh fills one message
 * record and leaves the reading to the message's handler.
 */
#include "UOrderActionMessages.h"

#include "UFrmToastMessage.h"
#include "ULocales.h"
#include "UTypes.Messages.h"
#include "UWindowMessageQueue.h"

void ShowOrderToast(const QString &AKey, TToastType AType)
{
    ShowOrderToastText(LocaleText(AKey), AType);
}

void ShowOrderToastText(const QString &AText, TToastType AType)
{
    TFrmToastMessage::ShowToast(nullptr, AText, AType);
}

void RefreshOrderWith(double AOrderId, const QString &AQueryId, bool AForceRefresh)
{
    UmRefreshOrders message;
    message.OrderId = AOrderId;
    message.QueryId = AQueryId;
    message.ForceRefresh = AForceRefresh;
    WindowMessages::Send(message);
}

void RefreshOrderDetailWith(double AOrderId, const QString &AQueryId, bool AForceRefresh)
{
    UmRefreshCurrentOrderDetail message;
    message.OrderId = AOrderId;
    message.QueryId = AQueryId;
    message.ForceRefresh = AForceRefresh;
    WindowMessages::Send(message);
}

void RefreshStoreDeposit()
{
    // Both flags are set, so the request does not lean on the record's defaults.
    UmRefreshLeftMenu message;
    message.RefreshDeliveryCondition = false;
    message.RefreshStoreDeposit = true;
    WindowMessages::Send(message);
}
