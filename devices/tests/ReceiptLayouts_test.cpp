/*
 * Checks the text layouts of receipts as the bytes a printer gets. The helper builds a document as
 * a QString with printer commands embedded, and ToPrinterBytes turns it into code page 949, so the
 * tests compare converted bytes or single lines of them. Golden files pin whole receipts, while
 * the other tests pin one rule each. Item rows are 40 bytes wide: a 25-byte name, a 5-byte
 * quantity and a 10-byte amount, with a Hangul syllable taking two bytes.
 */
#include "URawByteReceiptPrinterHelpers.h"

#include "support/ReceiptFixtures.h"

#include <gtest/gtest.h>

using namespace ReceiptFixtures;

namespace {

using H = TRawByteReceiptPrinterHelper;

// Every layout check below goes through the same conversion as the golden test, so widths are
// counted in printed bytes and not in UTF-16 units.
QByteArray Bytes(const QString &ADocument)
{
    return H::ToPrinterBytes(ADocument);
}

// The document's lines (split at LF) as code-page bytes.
QList<QByteArray> Lines(const QString &ADocument)
{
    return Bytes(ADocument).split('\n');
}

// Matches a whole line, so padding counts, and so do printer commands that share the line with its
// text.
bool HasLine(const QString &ADocument, const QByteArray &ALine)
{
    return Lines(ADocument).contains(ALine);
}

} // namespace

// Every receipt kind, byte for byte, as the printers receive it.
struct GoldenCase
{
    // Serves both as the test name and, with .bin added, as the golden file name; renaming a case
    // means renaming its file.
    const char *Name;
    TReceiptOrder Order;
    bool Kitchen;
    bool Canceled;
};

class ReceiptGolden : public testing::TestWithParam<GoldenCase>
{
};

TEST_P(ReceiptGolden, MatchesTheGoldenBytesInCodePage949)
{
    const GoldenCase &c = GetParam();
    const H helper;
    const QString document = c.Kitchen ? helper.MakeKitchenReceipt(c.Order, c.Canceled)
                                       : helper.MakeCustomerReceipt(c.Order, c.Canceled);
    const QByteArray actual = Bytes(document);
    const QByteArray golden = Golden(QString::fromLatin1(c.Name) + QStringLiteral(".bin"), actual);
    // Stops here when there is no golden data, so that the failure names the file instead of
    // dumping a full mismatch.
    ASSERT_FALSE(golden.isEmpty()) << "golden file missing: " << c.Name;
    // Compared as hex text, so that a failure shows control and Hangul bytes readably.
    EXPECT_EQ(actual.toHex(' ').toStdString(), golden.toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ReceiptGolden,
    testing::Values(GoldenCase{"receipt_delivery", DeliveryOrder(), false, false},
                    GoldenCase{"receipt_packing", PackingOrder(), false, false},
                    GoldenCase{"receipt_kitchen", DeliveryOrder(), true, false},
                    GoldenCase{"receipt_cancelled", DeliveryOrder(), false, true},
                    GoldenCase{"receipt_cancelled_kitchen", PackingOrder(), true, true}),
    [](const testing::TestParamInfo<GoldenCase> &AInfo) { return std::string(AInfo.param.Name); });

// ESC @ resets the printer, ESC d 5 feeds five lines and ESC i cuts. ESC D sets tab stops at 25,
// 30 and 40, the ends of the three columns, and its list ends with a zero byte. The explicit
// lengths keep that zero, which would otherwise end the literal.
TEST(ReceiptLayout, StartsWithInitAndEndsWithFeedAndCut)
{
    const QByteArray bytes = Bytes(H().MakeCustomerReceipt(DeliveryOrder(), false));
    EXPECT_TRUE(bytes.startsWith(QByteArray("\x1B\x40", 2)));
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x1B\x64\x05\x1B\x69", 5)));
    EXPECT_TRUE(bytes.contains(QByteArray("\x1B\x44\x19\x1E\x28\x00", 6)));
}

TEST(ReceiptLayout, ColumnFieldsCountCodePageBytes)
{
    // "메뉴" is four bytes: 21 blanks fill the 25-byte field.
    EXPECT_EQ(Bytes(H::LeftField(QStringLiteral("메뉴"), 25)),
              Cp949(QStringLiteral("메뉴")) + QByteArray(21, ' '));
    // The text takes 6 of 10 bytes, so four blanks go in front.
    EXPECT_EQ(Bytes(H::RightField(QStringLiteral("12,000"), 10)), QByteArray("    12,000"));
    // Longer texts are never cut by a field.
    EXPECT_EQ(H::LeftField(QStringLiteral("가나다라마바사아자차카타파하가"), 25),
              QStringLiteral("가나다라마바사아자차카타파하가"));
    // Three syllables need 6 bytes; at width 5 the third would be split, so only two remain, 4
    // bytes wide.
    EXPECT_EQ(H::CutToWidth(QStringLiteral("가나다"), 5), QStringLiteral("가나"));
    // The syllable would end at byte 4, past the width of 3, so the result may be narrower than
    // asked.
    EXPECT_EQ(H::CutToWidth(QStringLiteral("ab가"), 3), QStringLiteral("ab"));
    EXPECT_EQ(H::CutToWidth(QString(), 23), QString());
}

TEST(ReceiptLayout, EveryItemAndTotalRowIsFortyBytes)
{
    const QString document = H().MakeCustomerReceipt(DeliveryOrder(), false);
    for (const QByteArray &line : Lines(document)) {
        // The search texts are converted first, because the lines already hold code page bytes.
        if (line.contains(Cp949(QStringLiteral("합계"))) || line.contains("21,000")
            || line.contains(Cp949(QStringLiteral("메뉴 기본 금액")))) {
            EXPECT_EQ(line.size(), 40) << line.toHex(' ').toStdString();
        }
    }
}

struct NameCase
{
    const char *Name;
    QString MenuName;
    // Consecutive printed lines, the first being the row with quantity and amount. A last entry
    // holding the separator proves that no continuation line came before it.
    QList<QByteArray> ExpectedRows;
};

class ReceiptNames : public testing::TestWithParam<NameCase>
{
};

// Prints a one-line kitchen receipt, finds the first expected row and checks that the others
// follow directly below it.
TEST_P(ReceiptNames, LongNamesContinueOnTheirOwnLines)
{
    const NameCase &c = GetParam();
    TReceiptOrder order;
    TReceiptOrderLine line;
    line.Name = c.MenuName;
    line.ProductType = TOrderProductsType::optFood;
    line.Quantity = 1;
    line.TotalPrice = 1000;
    order.Lines = {line};
    const QList<QByteArray> lines = Lines(H().MakeKitchenReceipt(order, false));
    const qsizetype first = lines.indexOf(c.ExpectedRows.first());
    // indexOf gives -1 when the row is missing; going on would compare unrelated lines from the
    // top of the receipt.
    ASSERT_GE(first, 0) << c.ExpectedRows.first().toStdString();
    // value() returns an empty array past the last line, so a receipt that is too short fails the
    // comparison instead of reading out of range.
    for (qsizetype i = 1; i < c.ExpectedRows.size(); ++i)
        EXPECT_EQ(lines.value(first + i), c.ExpectedRows.at(i));
}

// A name gets 23 of its column's 25 bytes, which leaves two blanks before the quantity. Thirty
// ASCII letters break after W, the 23rd. Eleven Hangul syllables fill 22 bytes and a twelfth would
// need 24, so that row has three blanks and the last four syllables move down. Three '?' and ten
// syllables make exactly 23 and fit on one line.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptNames,
    testing::Values(
        NameCase{"ThirtyAscii",
                 QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"),
                 {QByteArray("ABCDEFGHIJKLMNOPQRSTUVW  1         1,000"), QByteArray("XYZ0123")}},
        NameCase{"FifteenHangul",
                 QStringLiteral("가나다라마바사아자차카타파하거"),
                 {Cp949(QStringLiteral("가나다라마바사아자차카")) + "   1         1,000",
                  Cp949(QStringLiteral("타파하거"))}},
        NameCase{"TwentyThreeAsciiFits",
                 QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVW"),
                 {QByteArray("ABCDEFGHIJKLMNOPQRSTUVW  1         1,000"),
                  QByteArray("\x1D!\x00", 3) + QByteArray(40, '-')}},
        // A character outside the basic plane (two UTF-16 units, one '?' in code page 949)
        // stays whole on the first line, where it takes the one column it prints in; the next
        // line holds only what follows it.
        NameCase{"AstralCharacterIsNeverSplit",
                 QStringLiteral("ABCDEFGHIJKLMNOPQRSTU") + QString::fromUcs4(U"\U0001F600")
                     + QStringLiteral("XY"),
                 {QByteArray("ABCDEFGHIJKLMNOPQRSTU?X  1         1,000"), QByteArray("Y")}},
        NameCase{"AstralCharacterInTheLastColumn",
                 QStringLiteral("ABCDEFGHIJKLMNOPQRSTUV") + QString::fromUcs4(U"\U0001F600")
                     + QStringLiteral("XY"),
                 {QByteArray("ABCDEFGHIJKLMNOPQRSTUV?  1         1,000"), QByteArray("XY")}},
        // Characters the code page lacks print as one '?' each and are counted so.
        NameCase{"LackedCharactersCountAsPrinted",
                 QString::fromUcs4(U"\U0001F600\U0001F600\U0001F600")
                     + QStringLiteral("가나다라마바사아자차"),
                 {QByteArray("???") + Cp949(QStringLiteral("가나다라마바사아자차"))
                      + "  1         1,000",
                  QByteArray("\x1D!\x00", 3) + QByteArray(40, '-')}}),
    [](const testing::TestParamInfo<NameCase> &AInfo) { return std::string(AInfo.param.Name); });

// The cancel mark counts towards the name column: 7 bytes of mark and 12 of name leave 6 blanks up
// to 25. The minus sign sits inside the right-aligned amount field, so the columns do not shift.
// The total row has no quantity, so 4 bytes of text and 26 blanks reach the amount at byte 30.
TEST(ReceiptLayout, CancelledReceiptMarksEveryLineAmountAndOmitsOrigin)
{
    const QString document = H().MakeCustomerReceipt(DeliveryOrder(), true);
    EXPECT_TRUE(Bytes(document).contains(Cp949(QStringLiteral("[취소 영수증]"))));
    EXPECT_TRUE(HasLine(document, Cp949(QStringLiteral("(*취소)후라이드치킨")) + QByteArray(6, ' ')
                                      + "1       -21,000"));
    EXPECT_TRUE(
        HasLine(document, Cp949(QStringLiteral("합계")) + QByteArray(26, ' ') + "   -26,600"));
    EXPECT_FALSE(Bytes(document).contains(Cp949(QStringLiteral("원산지 정보"))));
    // The cup deposit stays positive.
    EXPECT_TRUE(HasLine(document, Cp949(QStringLiteral("1회용 컵 보증금")) + QByteArray(15, ' ')
                                      + "       600"));
}

// When the order holds only summary lines, both the heading and the quantity are left blank, but
// the five bytes of that column stay, so the amounts still end at byte 40.
TEST(ReceiptLayout, AllSummaryLinesHaveNoQuantities)
{
    TReceiptOrder order;
    TReceiptOrderLine line;
    line.Name = QStringLiteral("합산");
    line.ProductType = TOrderProductsType::optSummary;
    // Not 1, and visible if printed: a 3 in the row would break the exact line match below.
    line.Quantity = 3;
    line.TotalPrice = 9000;
    order.Lines = {line};
    const QString document = H().MakeKitchenReceipt(order, false);
    EXPECT_TRUE(HasLine(document, Cp949(QStringLiteral("메뉴")) + QByteArray(21 + 5, ' ')
                                      + QByteArray(6, ' ') + Cp949(QStringLiteral("금액"))));
    EXPECT_TRUE(
        HasLine(document, Cp949(QStringLiteral("합산")) + QByteArray(21 + 5, ' ') + "     9,000"));
}

TEST(ReceiptLayout, PhonesPrintOneLineWhenEqualAndTwoWhenDifferent)
{
    const QString two = H().MakeCustomerReceipt(DeliveryOrder(), false);
    // The alignment and size commands have no line feed after them, so they belong to the first
    // phone line and must be part of the match; the second phone line has none.
    EXPECT_TRUE(HasLine(two, QByteArray("\x1B\x61\x00\x1D\x21\x00", 6)
                                 + Cp949(QStringLiteral("주문한 분: 010-1234-5678"))));
    EXPECT_TRUE(HasLine(two, Cp949(QStringLiteral("받는 분: 02-1234-5678"))));
    // The single line has a caption of its own, so the receiver's caption must not appear at all.
    const QString one = H().MakeCustomerReceipt(PackingOrder(), false);
    EXPECT_TRUE(Bytes(one).contains(Cp949(QStringLiteral("연락처: 010-9876-5432\n"))));
    EXPECT_FALSE(Bytes(one).contains(Cp949(QStringLiteral("받는 분"))));
}

// With the card amount at zero the caption keeps its trailing blank and is followed by an empty
// line, so the layout below it does not move up.
TEST(ReceiptLayout, NoPaymentMethodStillPrintsTheCaptionAndABlankLine)
{
    TReceiptOrder order = DeliveryOrder();
    order.PaymentCardPrice = 0;
    const QByteArray bytes = Bytes(H().MakeCustomerReceipt(order, false));
    EXPECT_TRUE(bytes.contains(Cp949(QStringLiteral("결제 수단: \n\n"))));
}

TEST(ReceiptLayout, DeliveryWithoutWaitingNumberStartsWithTheAddress)
{
    const QString document = H().MakeCustomerReceipt(DeliveryOrder(), false);
    EXPECT_FALSE(Bytes(document).contains(Cp949(QStringLiteral("[대기번호"))));
    // ESC a 0 aligns left and GS ! 0x11 doubles width and height. Matching them together with the
    // text shows that the address itself is printed large.
    EXPECT_TRUE(Bytes(document).contains(
        QByteArray("\x1B\x61\x00\x1D\x21\x11", 6)
        + Cp949(QStringLiteral("서울 강남구 테헤란로 123 4층 401호\n\n"))));
    // A hall order never prints the address.
    TReceiptOrder hall = DeliveryOrder();
    // The address fields stay filled in, so it is the serve type alone that keeps them off the
    // receipt.
    hall.ServeType = TOrdersServeType::ostHall;
    EXPECT_FALSE(
        Bytes(H().MakeCustomerReceipt(hall, false)).contains(Cp949(QStringLiteral("테헤란로"))));
}

// Text of an order never carries a printer command: a memo or name holding ESC/GS sequences
// (cash drawer kick, cut, mode switches) prints as plain text without the control bytes.
TEST(ReceiptLayout, OrderTextsCannotInjectPrinterCommands)
{
    TReceiptOrder order = DeliveryOrder();
    // The literal's embedded zero byte survives, because QStringLiteral takes its length from the
    // array and not from a terminator.
    order.OrdererOrderMemo = QStringLiteral("벨\x1Bp\x00\x19\xFA 금지\x1DV\x01\r\n둘째 줄");
    order.Lines[0].Name = QStringLiteral("치킨\x10\x14\x01\x00\x01");
    order.DropAddressDetail = QStringLiteral("101호\x1B@");
    order.PlatformName = QStringLiteral("\x1Bi할보");
    const QByteArray bytes = Bytes(H().MakeCustomerReceipt(order, false));
    EXPECT_FALSE(bytes.contains(QByteArray("\x1Bp", 2)));
    EXPECT_FALSE(bytes.contains(QByteArray("\x1DV", 2)));
    EXPECT_FALSE(bytes.contains(QByteArray("\x10\x14", 2)));
    // The receipt's own cut is also ESC i, so the pair is only looked for right before the
    // platform name; the counts at the end cover the rest.
    EXPECT_FALSE(bytes.contains(QByteArray("\x1Bi", 2) + Cp949(QStringLiteral("할보"))));
    // Only the control characters go: the letters p and V stay as text, CR LF becomes one line
    // feed, and U+00FA stays because it is no control character.
    EXPECT_TRUE(bytes.contains(Cp949(QStringLiteral("요청사항: 벨p") + QChar(0xFA)
                                     + QStringLiteral(" 금지V\n둘째 줄\n"))));
    // Only the receipt's own commands remain: one init and one cut.
    EXPECT_EQ(bytes.count(QByteArray("\x1B@", 2)), 1);
    EXPECT_EQ(bytes.count(QByteArray("\x1Bi", 2)), 1);
}

TEST(ReceiptLayout, TestAndSettingReceiptsNamePortAndSpeed)
{
    // The injected clock fixes the printed date, which would otherwise change with each run.
    const H helper([] { return CreatedAt(); });
    // The 14 bytes of text, 8 blanks and an 18-byte date field fill the 40 columns.
    EXPECT_TRUE(Bytes(helper.MakeTestReceipt())
                    .contains(Cp949(QStringLiteral("테스트 입니다.")) + QByteArray(8, ' ')
                              + "  2026/12/13 18:30\n"));
    const QByteArray setting = Bytes(helper.MakeSettingValueReceipt(QStringLiteral("COM3"), 19200));
    EXPECT_TRUE(
        setting.contains(Cp949(QStringLiteral("COM 번호 : COM3\nBaudRate(비트/초) : 19200\n"))));
    const QByteArray parallel = Bytes(helper.MakeParallelTestValueReceipt(QStringLiteral("LPT1")));
    EXPECT_TRUE(parallel.contains(Cp949(QStringLiteral("포트명 : LPT1\n"))));
    const QByteArray origin = Bytes(helper.MakeOriginTestReceipt(QStringLiteral("쌀: 국내산")));
    EXPECT_TRUE(origin.contains(Cp949(QStringLiteral("원산지 정보\n쌀: 국내산\n"))));
}

// Grouping ignores the sign, so -1234567 gets commas but none after the minus. SingleLine drops
// tab, line feed, DEL and U+0085 without putting a blank in their place. MultiLine turns CR LF and
// a lone CR into one line feed each. The platform key is the second argument when the first is
// Etc, otherwise the first, in lower case either way.
TEST(ReceiptText, MoneyAndControlCharacters)
{
    EXPECT_EQ(ReceiptText::Money(0), QStringLiteral("0"));
    EXPECT_EQ(ReceiptText::Money(999), QStringLiteral("999"));
    EXPECT_EQ(ReceiptText::Money(12000), QStringLiteral("12,000"));
    EXPECT_EQ(ReceiptText::Money(-1234567), QStringLiteral("-1,234,567"));
    EXPECT_EQ(ReceiptText::SingleLine(QStringLiteral("a\tb\nc\x7F\u0085d")),
              QStringLiteral("abcd"));
    EXPECT_EQ(ReceiptText::MultiLine(QStringLiteral("a\r\nb\rc\n\x1B")),
              QStringLiteral("a\nb\nc\n"));
    EXPECT_EQ(ReceiptPlatformKey(QStringLiteral("Etc"), QStringLiteral("Halvo_Delivery")),
              QStringLiteral("halvo_delivery"));
    EXPECT_EQ(ReceiptPlatformKey(QStringLiteral("KIOSK"), QStringLiteral("self")),
              QStringLiteral("kiosk"));
}

// An option row prints its own quantity and its unit price times that quantity; the menu's
// base price stands on its own row.
struct OptionCase
{
    const char *Name;
    int Quantity;
    std::int64_t UnitPrice;
    bool Canceled;
    // The whole 40-byte row, blanks included, as HasLine compares complete lines.
    QByteArray ExpectedRow;
};

class ReceiptOptions : public testing::TestWithParam<OptionCase>
{
};

TEST_P(ReceiptOptions, OptionRowsShowQuantityTimesUnitPrice)
{
    const OptionCase &c = GetParam();
    TReceiptOrder order;
    TReceiptOrderLine line;
    line.Name = QStringLiteral("Pizza");
    line.ProductType = TOrderProductsType::optFood;
    line.Quantity = 1;
    line.UnitPrice = 18000;
    // The line total includes the options: three at 1,500 on 18,000 make 22,500. The base row
    // checked below must still show 18,000, so it has to come from UnitPrice and not from this
    // total.
    line.TotalPrice = 18000 + c.UnitPrice * c.Quantity;
    line.Options = {{QStringLiteral("Cheese"), c.Quantity, c.UnitPrice}};
    order.Lines = {line};
    const QString document = H().MakeKitchenReceipt(order, c.Canceled);
    EXPECT_TRUE(HasLine(document, c.ExpectedRow)) << c.ExpectedRow.toStdString();
    // Name text of 17 bytes and 8 blanks fill the first column; the five blanks after it are the
    // quantity column, which stays empty on the base row.
    const QByteArray base = Cp949(QStringLiteral(" + 메뉴 기본 금액")) + QByteArray(8, ' ')
                            + "     " + (c.Canceled ? "   -18,000" : "    18,000");
    EXPECT_TRUE(HasLine(document, base));
}

// Three at 1,500 print 4,500, and cancelling only adds the minus. A free option still prints its
// row, with the amount 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptOptions,
    testing::Values(
        OptionCase{"One", 1, 500, false, QByteArray(" + Cheese                1           500")},
        OptionCase{"Three", 3, 1500, false, QByteArray(" + Cheese                3         4,500")},
        OptionCase{"ThreeCancelled", 3, 1500, true,
                   QByteArray(" + Cheese                3        -4,500")},
        OptionCase{"FreeOption", 2, 0, false,
                   QByteArray(" + Cheese                2             0")}),
    [](const testing::TestParamInfo<OptionCase> &AInfo) { return std::string(AInfo.param.Name); });
