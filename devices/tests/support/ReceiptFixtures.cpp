/*
 * Supplies the receipt tests with two fixed orders, golden files and encoded texts. Both orders
 * share one creation time and hold plain, unformatted values. The tests look for exact figures
 * derived from them, so a changed price, phone or text has to be carried over to the expectations
 * and the golden files.
 */
#include "ReceiptFixtures.h"

#include "TestPaths.h"
#include "UConvertUtils.h"
#include "URawByteReceiptPrinterHelpers.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

namespace ReceiptFixtures {

TDateTime CreatedAt()
{
    return QDateTimeToDateTime(QDateTime(QDate(2026, 12, 13), QTime(18, 30)));
}

TReceiptOrder DeliveryOrder()
{
    TReceiptOrder order;
    order.OrderId = 9001;
    order.OrderAgencyId = QStringLiteral("self");
    order.PlatformName = QStringLiteral("직접 접수");
    order.CreatedAt = CreatedAt();
    order.ServeType = TOrdersServeType::ostDelivery;
    order.ShortDropAddress = QStringLiteral("서울 강남구 테헤란로 123");
    order.RefinedDropAddress = QStringLiteral("서울특별시 강남구 테헤란로 123");
    order.DropAddressDetail = QStringLiteral("4층 401호");
    order.OrdererPhone = QStringLiteral("01012345678");
    order.ReceiverPhone = QStringLiteral("0212345678");
    order.TaxFreePayPrice = 600;
    order.OrdererOrderMemo = QStringLiteral("문 앞에 두고 벨 눌러주세요");
    order.IsUntact = true;
    TReceiptOrderLine chicken;
    chicken.Name = QStringLiteral("후라이드치킨");
    chicken.ProductType = TOrderProductsType::optFood;
    chicken.Quantity = 1;
    chicken.UnitPrice = 18000;
    // Includes the option: 18,000 for the chicken plus 3,000 for the cheese balls.
    chicken.TotalPrice = 21000;
    chicken.Options = {{QStringLiteral("치즈볼"), 1, 3000}};
    TReceiptOrderLine cola;
    cola.Name = QStringLiteral("콜라 1.25L");
    cola.ProductType = TOrderProductsType::optFood;
    cola.Quantity = 2;
    cola.UnitPrice = 2500;
    cola.TotalPrice = 5000;
    order.Lines = {chicken, cola};
    // The two lines and the tax-free 600 together: 21,000 + 5,000 + 600. The card payment covers
    // all of it.
    order.ActualPayPrice = 26600;
    order.PaymentCardPrice = 26600;
    order.CountryOfOrigin = QStringLiteral("닭고기: 국내산\n쌀: 국내산");
    return order;
}

TReceiptOrder PackingOrder()
{
    TReceiptOrder order;
    order.OrderId = 9002;
    order.OrderAgencyId = QStringLiteral("halvo_delivery");
    order.PlatformName = QStringLiteral("할보");
    order.CreatedAt = CreatedAt();
    order.IsReservation = true;
    // A TDateTime counts in days, so 1.0 / 24 is one hour: wished for at 19:30.
    order.DropWishAt = CreatedAt() + 1.0 / 24;
    order.ServeType = TOrdersServeType::ostPacking;
    order.OrderAgencyDailyOrderId = QStringLiteral("A17");
    order.OrdererPhone = QStringLiteral("01098765432");
    // The orderer's number with blanks around it, so the two are equal only once trimmed.
    order.ReceiverPhone = QStringLiteral(" 01098765432 ");
    order.StoreOrderMemo = QStringLiteral("수저 2개");
    TReceiptOrderLine noodles;
    noodles.Name = QStringLiteral("짜장면");
    noodles.ProductType = TOrderProductsType::optFood;
    noodles.Quantity = 2;
    noodles.UnitPrice = 7000;
    noodles.TotalPrice = 14000;
    order.Lines = {noodles};
    order.ActualPayPrice = 14000;
    // Cash and prepaid add up to the price: 4,000 + 10,000 = 14,000.
    order.PaymentCashPrice = 4000;
    order.PrepaidPrice = 10000;
    return order;
}

QByteArray Golden(const QString &AName, const QByteArray &AActual)
{
    const QString path = TestSourceDir() + QStringLiteral("/devices/tests/golden/") + AName;
    // An empty actual result never overwrites a golden file, even with the variable set to 1.
    if (qEnvironmentVariableIntValue("DALVENOR_UPDATE_GOLDEN") == 1 && !AActual.isEmpty()) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(AActual);
    }
    // Reads from disk even after an update. The written file was closed at the end of the block
    // above, so its bytes are complete by now.
    QFile in(path);
    // A file that cannot be opened gives the same empty bytes as an empty file.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

QByteArray Cp949(const QString &AText)
{
    // Goes through the printers' own conversion, so expected and printed texts share one encoding.
    return TRawByteReceiptPrinterHelper::ToPrinterBytes(AText);
}

} // namespace ReceiptFixtures
