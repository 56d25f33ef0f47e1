#pragma once

// What the order actions tell the store and the main window: a toast with a locale text, and
// the main window's refreshes after an action (the actions never redraw a screen themselves).
// GUI thread only.

#include <QString>

enum class TToastType;

// A toast with the text of the locale key AKey over the main window.
void ShowOrderToast(const QString &AKey, TToastType AType);
// The same with a text already looked up.
void ShowOrderToastText(const QString &AText, TToastType AType);
// The main window reads order AOrderId again with the operation AQueryId ("order.gql",
// "order_deliveries.gql", "order_statuses.gql") and redraws the board.
void RefreshOrderWith(double AOrderId, const QString &AQueryId);
// The open order detail reads order AOrderId again with the operation AQueryId (the main window
// reads only when that detail is on top and shows that order).
void RefreshOrderDetailWith(double AOrderId, const QString &AQueryId);
// The left menu reads the store's deposits again (not the agencies' delivery conditions).
void RefreshStoreDeposit();
