#pragma once

#include "UTypes.Base.h"
#include "UTypes.Orders.h"

#include <QString>

#include <cstdint>
#include <vector>

// What a receipt prints of an order: a plain value, taken on the main thread from the order and
// the store when a print request starts, so that the print threads never read a record the main
// thread may change or free. Texts are kept as the order holds them; the layouts strip control
// characters when they place them.

struct TReceiptOrderOption
{
    QString Name;
    int Quantity = 0;
    std::int64_t UnitPrice = 0;
};

// An option's quantity x unit price, held at the 64-bit bounds.
[[nodiscard]] std::int64_t OptionAmount(const TReceiptOrderOption &AOption);

struct TReceiptOrderLine
{
    QString Name;
    TOrderProductsType ProductType = TOrderProductsType::optNone;
    int Quantity = 0;
    std::int64_t UnitPrice = 0;
    std::int64_t TotalPrice = 0;
    std::vector<TReceiptOrderOption> Options;
};

struct TReceiptOrder
{
    // For log lines only (an order is named in logs by its id, never by its customer).
    double OrderId = 0;
    QString OrderAgencyId;
    // The display name of the order's platform (see ReceiptPlatformKey).
    QString PlatformName;
    TDateTime CreatedAt = 0;
    bool IsReservation = false;
    TDateTime DropWishAt = 0;
    TOrdersServeType ServeType = TOrdersServeType::ostNone;
    QString OrderAgencyDailyOrderId;
    // The short drop address of the main address type (command receipts).
    QString ShortDropAddress;
    // The full drop address of the main address type (drawn receipts).
    QString RefinedDropAddress;
    QString DropAddressDetail;
    QString OrdererPhone;
    QString ReceiverPhone;
    std::int64_t TaxFreePayPrice = 0;
    QString OrdererOrderMemo;
    QString StoreOrderMemo;
    bool IsUntact = false;
    std::vector<TReceiptOrderLine> Lines;
    std::int64_t ActualPayPrice = 0;
    std::int64_t PaymentCardPrice = 0;
    std::int64_t PaymentCashPrice = 0;
    std::int64_t PrepaidPrice = 0;
    // The current store's ingredient-origin text; empty when no store is current.
    QString CountryOfOrigin;
};

// The order-platform id whose display name heads a receipt: the lower-cased order channel when
// it is set and is not "ETC" (any letter case), else the lower-cased order agency id.
[[nodiscard]] QString ReceiptPlatformKey(const QString &AOrderChannel,
                                         const QString &AOrderAgencyId);

// True when every line is a SUMMARY line (also for no lines).
[[nodiscard]] bool IsAllSummary(const TReceiptOrder &AOrder);

// The payment methods with an amount above 0: card, cash and prepaid, in that order.
struct TReceiptPaymentMethod
{
    QString Word;
    std::int64_t Amount = 0;
};
[[nodiscard]] std::vector<TReceiptPaymentMethod> PaymentMethods(const TReceiptOrder &AOrder);

// Order texts before they enter a printer stream or a page: every control character (C0, DEL,
// C1) is removed, so no text of an order can kick the cash drawer, cut the paper or switch the
// printer's mode.
namespace ReceiptText {
// One line: line breaks are removed too.
[[nodiscard]] QString SingleLine(const QString &AText);
// Several lines: CR LF and lone CR become LF; other control characters are removed.
[[nodiscard]] QString MultiLine(const QString &AText);
// 12000 -> "12,000"; negative amounts keep their sign in front.
[[nodiscard]] QString Money(qint64 AValue);
// Money of a line or option: "-" in front on a cancelled receipt ("-12,000").
[[nodiscard]] QString Amount(qint64 AValue, bool ACanceled);
// The stored phone without control characters, separated by dashes.
[[nodiscard]] QString Phone(const QString &AValue);
// "yyyy/MM/dd HH:mm".
[[nodiscard]] QString DateTime(TDateTime AValue);
} // namespace ReceiptText
