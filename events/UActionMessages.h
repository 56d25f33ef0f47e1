#pragma once

#include "UTypes.Base.h"
#include "UWindowMessages.h"

#include <QString>

#include <optional>

// The click actions of alarms, status popups and history entries: each keeps the number of a
// main-window message and an identifier text, and a click turns them into that message with the
// record it carries (an order id, a settings tab, an agency, a day). GUI thread only.

// Every click action goes through the window-message queue: sent at once, unless the main window
// is handling a queued message, in which case it follows that one. An alarm and a status popup
// about the same order therefore open it the same way.

// What an alarm's click sends, built from the alarm (Identifier, DeliveryId, and whether it is
// a rider's message). An order action without an order sends nothing; a number that is no
// message of the main window is logged and dropped. True when a message was sent.
bool SendAlarmAction(TMessageId AAction, const QString &AIdentifier, double ADeliveryId,
                     bool AIsRiderMessage);

// What a status popup's click sends: its order action (the current or the completed order's
// detail) with the order id. True when a message was sent.
bool SendOrderAction(TMessageId AAction, double AOrderId);

// A day or time carried in an alarm's identifier: written as Unix milliseconds, read back from
// Unix milliseconds or ISO 8601 (with or without its offset). Never the display format, which
// differs between machines.
[[nodiscard]] QString DateIdentifier(TDateTime ALocal);
[[nodiscard]] std::optional<TDateTime> DateFromIdentifier(const QString &AIdentifier);
