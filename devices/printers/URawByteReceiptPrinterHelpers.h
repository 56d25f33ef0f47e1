#pragma once

#include "UReceiptOrders.h"
#include "UTypes.Base.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The receipts of serial and parallel printers: Korean text interleaved with ESC/POS commands,
// laid out in fixed columns for a 40-column roll. A document is built as text and turned into
// printer bytes in the stores' code page (949) by ToPrinterBytes; column widths count those
// bytes (a Hangul syllable takes two, an ASCII character one).
//
// Keeps no mutable state: any thread may build documents.
class TRawByteReceiptPrinterHelper final
{
public:
    // ANow gives the time printed on the test receipt (the server-synchronised clock by default).
    explicit TRawByteReceiptPrinterHelper(std::function<TDateTime()> ANow = {});

    [[nodiscard]] QString MakeCustomerReceipt(const TReceiptOrder &AOrder, bool ACanceled) const;
    [[nodiscard]] QString MakeKitchenReceipt(const TReceiptOrder &AOrder, bool ACanceled) const;
    [[nodiscard]] QString MakeTestReceipt() const;
    [[nodiscard]] QString MakeOriginTestReceipt(const QString &ACountryOfOrigin) const;
    // The receipt the serial set-up prints at every speed: the readable one names port and speed.
    [[nodiscard]] QString MakeSettingValueReceipt(const QString &AComPort, int ABaudRate) const;
    [[nodiscard]] QString MakeParallelTestValueReceipt(const QString &APort) const;

    // The document's bytes in code page 949 (characters it lacks become '?').
    [[nodiscard]] static QByteArray ToPrinterBytes(const QString &ADocument);

    // Column fields. Widths count code-page bytes.
    [[nodiscard]] static int ByteWidth(const QString &AText);
    // AText followed by spaces up to AWidth bytes; a longer text is left whole.
    [[nodiscard]] static QString LeftField(const QString &AText, int AWidth);
    // Spaces in front of AText up to AWidth bytes; a longer text is left whole.
    [[nodiscard]] static QString RightField(const QString &AText, int AWidth);
    // The longest prefix of at most AWidth bytes, each character counted by the bytes it prints
    // as (a Hangul syllable two, a character the code page lacks one '?').
    [[nodiscard]] static QString CutToWidth(const QString &AText, int AWidth);

    // Command blocks.
    static constexpr const char *kInit = "\x1B@";
    static constexpr const char *kFeedAndCut = "\x1B"
                                               "d\x05\x1Bi";
    static constexpr int kRuleWidth = 40;

private:
    enum class TKind { Customer, Kitchen };

    [[nodiscard]] QString MakeOrderReceipt(const TReceiptOrder &AOrder, bool ACanceled,
                                           TKind AKind) const;
    void AppendHeader(QString &ADoc, const TReceiptOrder &AOrder, bool ACanceled,
                      TKind AKind) const;
    void AppendItems(QString &ADoc, const TReceiptOrder &AOrder, bool ACanceled) const;
    void AppendTotals(QString &ADoc, const TReceiptOrder &AOrder, bool ACanceled,
                      TKind AKind) const;

    std::function<TDateTime()> FNow;
};
