/*
 * Gathers the error, the printer settings and the device information into one data block and hands
 * it to the logger with the code and message.
 */
#include "UPrinterLogs.h"

#include "ULogMetaDataHelpers.h"
#include "ULoggers.CommonMetadatas.h"
#include "ULoggers.h"

namespace PrinterLogs {

void Failure(const QString &ACode, const QString &AMessage, const QString &AErrorText)
{
    nlohmann::ordered_json error = nlohmann::ordered_json::object();
    // The type is the same for all failures, so ACode is what tells them apart.
    error["type"] = "EPrinterError";
    error["message"] = AErrorText.toStdString();
    LoggerHandler().Info(ACode, AMessage,
                         CommonMetaData().MakeMetaData(
                             {TCommonMetaData::MakeLogMetaData(QStringLiteral("exception"), error),
                              LogMetaDataHelper().GetPrinterSettings(),
                              LogMetaDataHelper().GetPrinterDeviceInformation()}));
}

} // namespace PrinterLogs
