/*
 * Holds the rules that receipt layouts share: which platform key heads a receipt, how option
 * amounts are multiplied, which payments are listed, and how texts, money, phones and times are
 * written. The functions keep no state and work only on their arguments. Phone numbers pass
 * through SingleLine before they are separated, and Amount builds on Money.
 */
#include "UReceiptOrders.h"

#include "UConvertUtils.h"
#include "UStringUtils.h"

#include <algorithm>
#include <limits>

QString ReceiptPlatformKey(const QString &AOrderChannel, const QString &AOrderAgencyId)
{
    if (!AOrderChannel.isEmpty() && AOrderChannel.toUpper() != QLatin1String("ETC"))
        return AOrderChannel.toLower();
    return AOrderAgencyId.toLower();
}

std::int64_t OptionAmount(const TReceiptOrderOption &AOption)
{
    // A 64-bit price times an int always fits in 128 bits, so the product is exact before
    // clamping. A price of 9e18 with quantity 2 gives 1.8e19, which is held at the 64-bit maximum
    // of about 9.22e18 instead of overflowing.
    const __int128 amount = __int128{AOption.UnitPrice} * AOption.Quantity;
    return static_cast<std::int64_t>(
        std::clamp<__int128>(amount, std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max()));
}

bool IsAllSummary(const TReceiptOrder &AOrder)
{
    return std::all_of(AOrder.Lines.begin(), AOrder.Lines.end(), [](const TReceiptOrderLine &L) {
        return L.ProductType == TOrderProductsType::optSummary;
    });
}

std::vector<TReceiptPaymentMethod> PaymentMethods(const TReceiptOrder &AOrder)
{
    std::vector<TReceiptPaymentMethod> methods;
    const TReceiptPaymentMethod all[] = {{QStringLiteral("카드"), AOrder.PaymentCardPrice},
                                         {QStringLiteral("현금"), AOrder.PaymentCashPrice},
                                         {QStringLiteral("선결제"), AOrder.PrepaidPrice}};
    for (const TReceiptPaymentMethod &method : all) {
        // Zero and negative amounts are left out, so the result may be empty: card 0, cash 5000
        // and prepaid 0 list cash alone.
        if (method.Amount > 0)
            methods.push_back(method);
    }
    return methods;
}

namespace ReceiptText {

namespace {

bool IsControl(char16_t AChar)
{
    return AChar < 0x20 || (AChar >= 0x7F && AChar <= 0x9F);
}

} // namespace

QString SingleLine(const QString &AText)
{
    QString result;
    result.reserve(AText.size());
    for (const QChar c : AText) {
        // Breaks vanish without a space in their place: "a", LF, "b" becomes "ab".
        if (!IsControl(c.unicode()))
            result.append(c);
    }
    return result;
}

QString MultiLine(const QString &AText)
{
    QString result;
    result.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText.at(i).unicode();
        if (c == u'\r') {
            // The CR of a CR LF pair is skipped because the LF that follows adds the break;
            // otherwise each pair would give two.
            if (i + 1 < AText.size() && AText.at(i + 1) == u'\n')
                continue;
            result.append(u'\n');
        } else if (c == u'\n' || !IsControl(c)) {
            result.append(QChar(c));
        }
    }
    return result;
}

QString Money(qint64 AValue)
{
    const bool negative = AValue < 0;
    // The magnitude as unsigned, so the smallest 64-bit value is formatted too.
    quint64 magnitude = negative ? 0 - static_cast<quint64>(AValue) : static_cast<quint64>(AValue);
    QString digits = QString::number(magnitude);
    // Working from the right keeps the remaining positions valid: 1234567 gets commas at 4, then
    // 1, giving "1,234,567". Stopping at 0 keeps "123" free of a leading comma.
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
        digits.insert(pos, u',');
    return negative ? QStringLiteral("-") + digits : digits;
}

QString Amount(qint64 AValue, bool ACanceled)
{
    return ACanceled ? QStringLiteral("-") + Money(AValue) : Money(AValue);
}

QString Phone(const QString &AValue)
{
    return StringUtil().AsSeparatedPhoneNumber(SingleLine(AValue));
}

QString DateTime(TDateTime AValue)
{
    return TConvertUtil::DateTimeToStr(AValue, QStringLiteral("yyyy/MM/dd HH:mm"), u'/', u':');
}

} // namespace ReceiptText
