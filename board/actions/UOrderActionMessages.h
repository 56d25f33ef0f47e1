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
// "order_deliveries.gql", "order_statuses.gql") and redraws the board. AForceRefresh marks the
// read as asked for whatever page is on top.
void RefreshOrderWith(double AOrderId, const QString &AQueryId, bool AForceRefresh = false);
// The open detail page reads order AOrderId again (when it shows that order); AQueryId names
// the part that changed ("order_deliveries.gql"; empty: the whole order). AForceRefresh asks
// for the read even where a quiet refresh would be skipped.
void RefreshOrderDetailWith(double AOrderId, const QString &AQueryId, bool AForceRefresh = false);
// The left menu reads the store's deposits again (not the agencies' delivery conditions).
void RefreshStoreDeposit();
