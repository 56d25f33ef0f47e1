#include "UReceiptOrders.h"

#include "UConvertUtils.h"

#include <algorithm>

QString ReceiptPlatformKey(const QString &AOrderChannel, const QString &AOrderAgencyId)
{
    if (!AOrderChannel.isEmpty() && AOrderChannel.toUpper() != QLatin1String("ETC"))
        return AOrderChannel.toLower();
    return AOrderAgencyId.toLower();
}

bool IsAllSummary(const TReceiptOrder &AOrder)
{
    return std::all_of(AOrder.Lines.begin(), AOrder.Lines.end(), [](const TReceiptOrderLine &L) {
        return L.ProductType == TOrderProductsType::optSummary;
    });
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
    for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
        digits.insert(pos, u',');
    return negative ? QStringLiteral("-") + digits : digits;
}

QString DateTime(TDateTime AValue)
{
    return TConvertUtil::DateTimeToStr(AValue, QStringLiteral("yyyy/MM/dd HH:mm"), u'/', u':');
}

} // namespace ReceiptText
