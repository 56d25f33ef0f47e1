/*
 * Prints receipts into PDF files in temporary folders and reads them back as text or as a picture
 * through the pdftotext and pdftoppm programs. The orders come from ReceiptFixtures, so the
 * expected figures here depend on the values set there. Some tests go through the helper, which
 * does a whole print in one call. Others drive a printer step by step: open the job, make the
 * document, look at its objects or print it, then finalize.
 */
#include "USpoolReceiptPrinters.h"

#include "support/ReceiptFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace ReceiptFixtures;

namespace {

const QString kFont = QString::fromLatin1(TSpoolReceiptPrinterHelper::kFontName);

// The "-" sends the text to standard output, and pages come separated by form feeds. If the
// program cannot run, the result is an empty text in which nothing is found, so a check that a
// text is absent means something only beside a check that another is present.
QString PdfText(const QString &APdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), APdf, QStringLiteral("-")});
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The receipt as a picture, kept in the build folder for a look.
QImage PdfImage(const QString &APdf, const QString &AName)
{
    const QString prefix = QDir(qEnvironmentVariable("DALVENOR_BINARY_DIR", QDir::tempPath()))
                               .filePath(QStringLiteral("devices-") + AName);
    QProcess process;
    // With -singlefile the program writes the first page alone and adds .png to the prefix without
    // a page number, which is the name loaded below. A picture that cannot be loaded comes back as
    // a null image.
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                   QStringLiteral("-singlefile"), APdf, prefix});
    process.waitForFinished(20000);
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace

TEST(SpoolReceipt, CustomerReceiptPrintsToPdfWithItsTexts)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("customer.pdf"));
    const TSpoolReceiptPrinterHelper helper(pdf);
    // The store's own orders print the store's memo.
    TReceiptOrder order = DeliveryOrder();
    order.StoreOrderMemo = QStringLiteral("젓가락 두 개");
    ASSERT_EQ(helper.PrintReceipt(QStringLiteral("Receipt printer"), order,
                                  TReceiptType::rctDelivery, false, kFont, 10, 13, Qt::black),
              TReceiptPrintResultType::rprtSuccess);
    const QString text = PdfText(pdf);
    // The fixture's orderer memo holds this text; with the store's memo set it must not be
    // printed.
    EXPECT_FALSE(text.contains(QStringLiteral("벨 눌러주세요")));
    // The fixture holds plain values and the receipt formats them: 01012345678 becomes
    // 010-1234-5678, 0212345678 becomes 02-1234-5678, and 21000 becomes 21,000.
    for (const char *expected :
         {"[고객용 영수증]", "서울특별시 강남구 테헤란로 123 4층", "주문한 분: 010-1234-5678",
          "받는 분: 02-1234-5678", "1회용 컵 보증금(비과세) 안내*", "요청사항: 젓가락 두 개",
          "비대면 배달", "후라이드치킨", "21,000", "+ 치즈볼", "원산지 정보", "닭고기: 국내산",
          "26,600", "결제수단: 카드", "2026/12/13 18:30"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    // The width checked below follows from the resolution passed to pdftoppm: 80 / 25.4 * 150 is
    // about 472.4 pixels, and the tolerance of 2 takes up the rounding.
    const QImage image = PdfImage(pdf, QStringLiteral("customer-receipt"));
    ASSERT_FALSE(image.isNull());
    // 80 mm wide at 150 dpi.
    EXPECT_NEAR(image.width(), 472, 2);
}

TEST(SpoolReceipt, CancelledKitchenReceiptHasMinusSignsAndNoCustomerBlocks)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("kitchen.pdf"));
    const TSpoolReceiptPrinterHelper helper(pdf);
    // The true marks the order as cancelled; the customer receipt above passes false.
    ASSERT_EQ(helper.PrintReceipt(QStringLiteral("Receipt printer"), DeliveryOrder(),
                                  TReceiptType::rctKitchen, true, kFont, 10, 13, Qt::black),
              TReceiptPrintResultType::rprtSuccess);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("[취소 영수증]")));
    // A line's amount has the minus right before the digits, while the total has a blank between
    // them.
    EXPECT_TRUE(text.contains(QStringLiteral("-21,000")));
    EXPECT_TRUE(text.contains(QStringLiteral("- 26,600")));
    // The same order prints its phone, payment, contactless and origin texts on the customer
    // receipt, so their absence here comes from the kitchen layout and not from missing data.
    EXPECT_FALSE(text.contains(QStringLiteral("010-1234-5678")));
    EXPECT_FALSE(text.contains(QStringLiteral("결제수단")));
    EXPECT_FALSE(text.contains(QStringLiteral("비대면 배달")));
    EXPECT_FALSE(text.contains(QStringLiteral("원산지 정보")));
    EXPECT_FALSE(PdfImage(pdf, QStringLiteral("cancelled-kitchen-receipt")).isNull());
}

TEST(SpoolReceipt, ALongNameWrapsInItsColumnAndTheAmountStaysOnTheFirstLine)
{
    QTemporaryDir dir;
    TSpoolReceiptPrinter printer(dir.filePath(QStringLiteral("layout.pdf")));
    // The job has to be open before a layout is made, otherwise no document comes back. The
    // printer name can stay empty because the output goes to the PDF path.
    ASSERT_EQ(printer.InitializePrint(QString()), TReceiptPrintResultType::rprtSuccess);
    TReceiptOrder order = DeliveryOrder();
    order.Lines[1].Name =
        QStringLiteral("아주 긴 이름의 특별한 세트 메뉴 양념 반 후라이드 반 콜라 포함 대용량");
    const auto document = TSpoolReceiptPrinterHelper::MakeKitchenReceipt(printer, order, false,
                                                                         kFont, 10, 13, Qt::black);
    ASSERT_NE(document, nullptr);
    const TSpoolReceiptTextObject *name = nullptr;
    const TSpoolReceiptTextObject *amount = nullptr;
    const TSpoolReceiptTextObject *oneLine = nullptr;
    for (int i = 0; i < document->Count(); ++i) {
        // Gives null for an object of another kind, such as a line or an image, and those are
        // skipped.
        const auto *text = std::get_if<TSpoolReceiptTextObject>(document->GetSpoolReceiptObject(i));
        if (!text)
            continue;
        if (text->Text == order.Lines[1].Name)
            name = text;
        // The total of the renamed line: 2 times 2,500. The first line's 21,000 cannot be taken
        // for it.
        if (text->Text == QStringLiteral("5,000"))
            amount = text;
        if (text->Text == QStringLiteral("후라이드치킨"))
            oneLine = text;
    }
    ASSERT_TRUE(name && amount && oneLine);
    // The name may take up to 65 % of the paper's width; the 0.01 allows for floating-point
    // rounding.
    EXPECT_LE(name->Rect.width(), printer.PaperRect().width() * 0.65 + 0.01);
    // The short name gives the height of a single row. A factor of 1.5 lies between one row and
    // two, so passing it means the long name has wrapped.
    EXPECT_GT(name->Rect.height(), 1.5 * oneLine->Rect.height());
    EXPECT_DOUBLE_EQ(amount->Rect.y(), name->Rect.y());
    EXPECT_GE(document->Height(), name->Rect.bottom());
    printer.FinalizePrint();
}

TEST(SpoolReceipt, AReceiptLongerThanThePaperGoesOnOverFurtherPages)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("long.pdf"));
    // 60 mm of paper for a receipt of thirty lines.
    TSpoolReceiptPrinter printer(pdf, 80, 60);
    ASSERT_EQ(printer.InitializePrint(QString()), TReceiptPrintResultType::rprtSuccess);
    TReceiptOrder order = DeliveryOrder();
    for (int i = 1; i <= 30; ++i) {
        // A copy of the cola line under a numbered name, so the order ends up with 32 lines.
        TReceiptOrderLine line = order.Lines[1];
        line.Name = QStringLiteral("추가메뉴%1").arg(i);
        order.Lines.push_back(line);
    }
    const auto document = TSpoolReceiptPrinterHelper::MakeKitchenReceipt(printer, order, false,
                                                                         kFont, 10, 13, Qt::black);
    ASSERT_NE(document, nullptr);
    const double paper = printer.PaperRect().height();
    // More than two papers' height means at least three pages, so the test also covers a page that
    // is neither first nor last.
    ASSERT_GT(document->Height(), 2 * paper);
    ASSERT_TRUE(printer.PrintDocument(document.get()));
    ASSERT_TRUE(printer.FinalizePrint());
    // pdftotext ends a page with a form feed, which would leave an empty part behind the last
    // page; that part is skipped.
    const QStringList pages = PdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // A lower bound: a row that does not fit is moved whole to the next page, so the pages can be
    // more than the height alone asks for.
    EXPECT_GE(pages.size(), static_cast<qsizetype>(std::ceil(document->Height() / paper)));
    // Every line is printed whole on exactly one page, the total on the last one.
    for (int i = 1; i <= 30; ++i) {
        // The blank demanded after the number keeps the name with 1 from also matching those with
        // 10 to 19.
        const QRegularExpression name(QStringLiteral("추가메뉴%1\\s").arg(i));
        int found = 0;
        for (const QString &page : pages)
            found += static_cast<int>(page.count(name));
        EXPECT_EQ(found, 1) << i;
    }
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages.back().contains(QStringLiteral("합계")));
    EXPECT_FALSE(pages.front().contains(QStringLiteral("합계")));
}

TEST(SpoolReceipt, ANameThatIsNotInstalledIsAPrintErrorButCountsAsAvailable)
{
    const QString name = QStringLiteral("No such receipt printer 7");
    // The status alone does not tell that the printer is missing; this shows only when a print is
    // tried, as below.
    EXPECT_EQ(TSpoolReceiptPrinter::GetPrinterStatus(name), TReceiptPrintResultType::rprtSuccess);
    EXPECT_EQ(TSpoolReceiptPrinterHelper().PrintTestReceipt(name, kFont, 10, Qt::black),
              TReceiptPrintResultType::rprtPrintError);
}

TEST(SpoolReceipt, LayoutsNeedAnOpenJob)
{
    const TSpoolReceiptPrinter printer;
    // InitializePrint was not called on this printer, so there is no document, and callers have to
    // check for null.
    EXPECT_EQ(TSpoolReceiptPrinterHelper::MakeCustomerReceipt(printer, DeliveryOrder(), false,
                                                              kFont, 10, 13, Qt::black),
              nullptr);
    TSpoolReceiptDocument document;
    EXPECT_EQ(document.GetSpoolReceiptObject(0), nullptr);
    // Runs from y 10 down to y 30. The image below ends at y 5, so the document's height is the
    // lowest edge of its objects, 30, whatever order they were added in.
    document.AddLineObject({0, 10}, {100, 30}, QPen());
    // Bytes that are no picture are still taken as an object and counted.
    document.AddImageObject({0, 0, 10, 5}, QByteArray("not an image"));
    EXPECT_DOUBLE_EQ(document.Height(), 30);
    EXPECT_EQ(document.Count(), 2);
}

TEST(SpoolReceipt, TestAndOriginReceiptsPrint)
{
    QTemporaryDir dir;
    const QString test = dir.filePath(QStringLiteral("test.pdf"));
    ASSERT_EQ(TSpoolReceiptPrinterHelper(test).PrintTestReceipt(QString(), kFont, 10, Qt::black),
              TReceiptPrintResultType::rprtSuccess);
    EXPECT_TRUE(PdfText(test).contains(QStringLiteral("사장님 오늘 하루도 힘내세요!")));
    const QString origin = dir.filePath(QStringLiteral("origin.pdf"));
    // The origin text is handed in by the caller, not taken from an order, and must appear under
    // the test heading.
    ASSERT_EQ(TSpoolReceiptPrinterHelper(origin).PrintOriginTestReceipt(
                  QString(), QStringLiteral("쌀: 국내산"), kFont, 10, 13, Qt::black),
              TReceiptPrintResultType::rprtSuccess);
    const QString text = PdfText(origin);
    EXPECT_TRUE(text.contains(QStringLiteral("[테스트 영수증]")));
    EXPECT_TRUE(text.contains(QStringLiteral("쌀: 국내산")));
}
