#pragma once

#include <QString>

// Log lines of failed print jobs: info level, the code, the message, and a data block with the
// error, the configured printers and the printers found on the machine. No receipt content is
// logged; an order appears only by its id.
namespace PrinterLogs {
void Failure(const QString &ACode, const QString &AMessage, const QString &AErrorText);
} // namespace PrinterLogs
