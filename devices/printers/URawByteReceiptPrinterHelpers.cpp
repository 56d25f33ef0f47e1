/*
 * Builds each receipt as one string that mixes text with ESC/POS control codes, which
 * ToPrinterBytes turns into the bytes for the printer. MakeOrderReceipt works in paper order:
 * header, items, origin details, totals, then feed and cut. Column widths are counted in encoded
 * bytes and not in characters, because a Korean character takes two, and a full row is 40 wide.
 * Alignment and size are printer modes that hold until changed, so a section has to set the ones
 * it needs and not rely on the section before it.
 */
#include "URawByteReceiptPrinterHelpers.h"

#include "UEncryptionUtils.h"
#include "USystemTimes.h"

namespace {

const QString kLf = QStringLiteral("\n");
const QString kRule = QString(TRawByteReceiptPrinterHelper::kRuleWidth, u'-');
// ESC D with stops at columns 25, 30 and 40, ended by NUL.
const QString kTabStops = QString::fromLatin1("\x1B\x44\x19\x1E\x28\x00", 6);

// ESC a takes its value as a raw byte, not as a digit. Left alignment is therefore a NUL character
// inside the string, which QString keeps because it stores its length.
QString Align(int AValue)
{
    return QStringLiteral("\x1B") + u'a' + QChar(char16_t(AValue));
}
const QString kAlignLeft = Align(0);
const QString kAlignCentre = Align(1);

// GS ! holds the width factor in the high four bits and the height factor in the low four.
// Multiplying by 17 sets both alike: 1 gives 0x11, double in both directions, and 0 gives normal
// size.
QString Size(int AValue)
{
    return QStringLiteral("\x1D") + u'!' + QChar(char16_t(17 * AValue));
}
const QString kNormalSize = Size(0);
const QString kDoubleSize = Size(1);

// The first piece on a row with quantity and amount, every further piece alone on its line.
void AppendNameRows(QString &ADoc, const QString &AName, const QString &AQuantity,
                    const QString &AAmount)
{
    // Two less than the 25 of the name column, so at least two blanks stand before the quantity.
    constexpr int kPieceWidth = 23;
    QString rest = AName;
    bool first = true;
    // The body runs at least once, so an empty name still gets its row with quantity and amount.
    do {
        // Example: twelve Korean characters are 24 bytes, so eleven (22 bytes) go on the first row
        // and the last one on a line of its own.
        QString piece = TRawByteReceiptPrinterHelper::CutToWidth(rest, kPieceWidth);
        // CutToWidth answers nothing when the first character alone is too wide. Taking one unit
        // anyway makes every turn shorten the rest, without which the loop would not end.
        if (piece.isEmpty() && !rest.isEmpty())
            piece = rest.left(1);
        rest.remove(0, piece.size());
        if (first) {
            ADoc += TRawByteReceiptPrinterHelper::LeftField(piece, 25)
                    + TRawByteReceiptPrinterHelper::LeftField(AQuantity, 5)
                    + TRawByteReceiptPrinterHelper::RightField(AAmount, 10) + kLf;
            first = false;
        } else {
            ADoc += piece + kLf;
        }
    } while (!rest.isEmpty());
}

void AppendOriginBlock(QString &ADoc, const QString &ACountryOfOrigin)
{
    const QString origin = ReceiptText::MultiLine(ACountryOfOrigin);
    // Without origin text the heading and the rule are left out too.
    if (origin.isEmpty())
        return;
    ADoc += kNormalSize + QStringLiteral("원산지 정보") + kLf + origin + kLf + kRule + kLf;
}

QString Row30(const QString &ALeft, const QString &ARight)
{
    // 30 + 10 makes the same 40 as Row, so the amounts end at the same right edge; this form has
    // no quantity column.
    return TRawByteReceiptPrinterHelper::LeftField(ALeft, 30)
           + TRawByteReceiptPrinterHelper::RightField(ARight, 10) + kLf;
}

QString Row(const QString &AName, const QString &AQuantity, const QString &AAmount)
{
    // These widths must stay equal to those of the first row in AppendNameRows, or the headings no
    // longer stand above their columns.
    return TRawByteReceiptPrinterHelper::LeftField(AName, 25)
           + TRawByteReceiptPrinterHelper::LeftField(AQuantity, 5)
           + TRawByteReceiptPrinterHelper::RightField(AAmount, 10) + kLf;
}

} // namespace

// An empty ANow falls back to the system clock; a caller can pass a clock of its own to get a
// repeatable date on the test receipt.
TRawByteReceiptPrinterHelper::TRawByteReceiptPrinterHelper(std::function<TDateTime()> ANow)
    : FNow(ANow ? std::move(ANow) : std::function<TDateTime()>(&SystemNow))
{
}

// ByteWidth measures with this same encoding, so the padding agrees with what is sent. Control
// codes lie in the ASCII range and come through as single bytes, which is why they can share a
// string with the text.
QByteArray TRawByteReceiptPrinterHelper::ToPrinterBytes(const QString &ADocument)
{
    return TEncryptionUtil::EncodeText(ADocument, TTextEncoding::teAnsi);
}

int TRawByteReceiptPrinterHelper::ByteWidth(const QString &AText)
{
    return static_cast<int>(ToPrinterBytes(AText).size());
}

// Text that is too wide is returned whole and pushes the later columns to the right, so long names
// have to be cut first. Example: "메뉴" is 4 bytes, so a field of 25 adds 21 blanks.
QString TRawByteReceiptPrinterHelper::LeftField(const QString &AText, int AWidth)
{
    const int width = ByteWidth(AText);
    return width >= AWidth ? AText : AText + QString(AWidth - width, u' ');
}

// Pads in front, so amounts line up at their last digit: "12,000" in a field of 10 gets four
// blanks before it.
QString TRawByteReceiptPrinterHelper::RightField(const QString &AText, int AWidth)
{
    const int width = ByteWidth(AText);
    return width >= AWidth ? AText : QString(AWidth - width, u' ') + AText;
}

// Answers the longest beginning of AText that fits, which may fall a byte short of the width.
// Example: "가나다" cut to 5 gives "가나", because the third character would bring the width from 4 to
// 6.
QString TRawByteReceiptPrinterHelper::CutToWidth(const QString &AText, int AWidth)
{
    int width = 0;
    qsizetype count = 0;
    while (count < AText.size()) {
        // A character outside the basic plane is two UTF-16 units: never cut between them.
        const qsizetype units = AText.at(count).isHighSurrogate() && count + 1 < AText.size()
                                        && AText.at(count + 1).isLowSurrogate()
                                    ? 2
                                    : 1;
        // Counted as printed: a character the code page lacks becomes one '?'.
        const int charWidth =
            AText.at(count).unicode() <= 127 ? 1 : ByteWidth(AText.mid(count, units));
        if (width + charWidth > AWidth)
            break;
        width += charWidth;
        count += units;
    }
    return AText.left(count);
}

QString TRawByteReceiptPrinterHelper::MakeCustomerReceipt(const TReceiptOrder &AOrder,
                                                          bool ACanceled) const
{
    return MakeOrderReceipt(AOrder, ACanceled, TKind::Customer);
}

QString TRawByteReceiptPrinterHelper::MakeKitchenReceipt(const TReceiptOrder &AOrder,
                                                         bool ACanceled) const
{
    return MakeOrderReceipt(AOrder, ACanceled, TKind::Kitchen);
}

QString TRawByteReceiptPrinterHelper::MakeOrderReceipt(const TReceiptOrder &AOrder, bool ACanceled,
                                                       TKind AKind) const
{
    // The control bytes stand first so that they act before any text of this receipt is printed.
    QString doc = QString::fromLatin1(kInit);
    AppendHeader(doc, AOrder, ACanceled, AKind);
    AppendItems(doc, AOrder, ACanceled);
    // Origin details appear only on the customer's copy of an order that still stands; the kitchen
    // copy and cancellations go straight from items to totals.
    if (AKind == TKind::Customer && !ACanceled)
        AppendOriginBlock(doc, AOrder.CountryOfOrigin);
    AppendTotals(doc, AOrder, ACanceled, AKind);
    doc += QString::fromLatin1(kFeedAndCut);
    return doc;
}

void TRawByteReceiptPrinterHelper::AppendHeader(QString &ADoc, const TReceiptOrder &AOrder,
                                                bool ACanceled, TKind AKind) const
{
    const bool customer = AKind == TKind::Customer;
    // 22 + 18 fills the 40 columns, with the date ending at the right edge.
    ADoc += LeftField(ReceiptText::SingleLine(AOrder.PlatformName), 22)
            + RightField(ReceiptText::DateTime(AOrder.CreatedAt), 18) + kLf;
    if (AOrder.IsReservation) {
        ADoc += kAlignLeft + kNormalSize + QStringLiteral("*예약 주문 (예약시간 ")
                + ReceiptText::DateTime(AOrder.DropWishAt) + QStringLiteral(")") + kLf;
    }
    ADoc += kLf;

    QString title;
    // A cancellation takes precedence over the kind, so customer and kitchen copies then carry the
    // same title.
    if (ACanceled)
        title = QStringLiteral("[취소 영수증]");
    else
        title = customer ? QStringLiteral("[고객용 영수증]") : QStringLiteral("[주방용 영수증]");
    // Centring and double size stay in force after the title, so both branches below begin by
    // setting alignment and size again.
    ADoc += kAlignCentre + kDoubleSize + title + kLf + kLf;

    const QString dailyId = ReceiptText::SingleLine(AOrder.OrderAgencyDailyOrderId);
    // Hall and packing orders show how they are served in place of an address; all other types
    // print the drop address. The waiting number is left out in either case when it is empty.
    if (AOrder.ServeType == TOrdersServeType::ostHall
        || AOrder.ServeType == TOrdersServeType::ostPacking) {
        ADoc += kAlignLeft + kDoubleSize
                + (AOrder.ServeType == TOrdersServeType::ostHall ? QStringLiteral("[홀]")
                                                                 : QStringLiteral("[포장]"));
        if (!dailyId.isEmpty())
            ADoc += QStringLiteral("[대기번호 ") + dailyId + QStringLiteral("]");
        ADoc += kLf + kLf;
    } else {
        if (!dailyId.isEmpty())
            ADoc += kAlignLeft + kDoubleSize + QStringLiteral("[대기번호 ") + dailyId
                    + QStringLiteral("] ") + kLf + kLf;
        // The customer's copy has the address in double size, the kitchen's in normal size.
        ADoc += kAlignLeft + (customer ? kDoubleSize : kNormalSize)
                + ReceiptText::SingleLine(AOrder.ShortDropAddress) + QStringLiteral(" ")
                + ReceiptText::SingleLine(AOrder.DropAddressDetail) + kLf + kLf;
    }

    if (customer) {
        // Trimmed before the comparison, so stray blanks do not make one number look like two.
        const QString orderer = AOrder.OrdererPhone.trimmed();
        const QString receiver = AOrder.ReceiverPhone.trimmed();
        if (!orderer.isEmpty() || !receiver.isEmpty()) {
            // Two labelled lines appear only when a receiver is given and differs from the
            // orderer. Equal numbers, or no receiver, give a single contact line.
            if (orderer != receiver && !receiver.isEmpty())
                ADoc += kAlignLeft + kNormalSize + QStringLiteral("주문한 분: ")
                        + ReceiptText::Phone(orderer) + kLf + QStringLiteral("받는 분: ")
                        + ReceiptText::Phone(receiver) + kLf;
            else
                ADoc += kAlignLeft + kNormalSize + QStringLiteral("연락처: ")
                        + ReceiptText::Phone(orderer) + kLf;
        }
    }

    // Only a positive deposit is printed. Both kinds of receipt show the amount, while the
    // explanation of how to get it back is for the customer.
    if (AOrder.TaxFreePayPrice > 0) {
        if (customer) {
            ADoc += kLf + kAlignLeft + kDoubleSize + QStringLiteral("1회용 컵 보증금(비과세) 안내*")
                    + kLf + kAlignLeft + kNormalSize
                    + QStringLiteral("사용한 1회용 컵을 다음 판매점(구매처 무관)에 반납하면 "
                                     "보증금을 돌려받을 수 있습니다.")
                    + kLf;
        }
        ADoc +=
            kNormalSize + kRule + kLf
            + Row30(QStringLiteral("1회용 컵 보증금"), ReceiptText::Money(AOrder.TaxFreePayPrice));
    }

    // The orderer's memo has precedence; the store's is used only when the orderer's is empty.
    // Kitchen copies carry it as well.
    const QString memo = ReceiptText::MultiLine(
        AOrder.OrdererOrderMemo.isEmpty() ? AOrder.StoreOrderMemo : AOrder.OrdererOrderMemo);
    if (!memo.isEmpty())
        ADoc += kNormalSize + kRule + kLf + kDoubleSize + QStringLiteral("요청사항: ") + memo + kLf;

    if (customer && AOrder.IsUntact)
        ADoc += kNormalSize + kRule + kLf + kDoubleSize + QStringLiteral("비대면 배달") + kLf;
}

void TRawByteReceiptPrinterHelper::AppendItems(QString &ADoc, const TReceiptOrder &AOrder,
                                               bool ACanceled) const
{
    ADoc += kTabStops;
    // The header can end in double size after a memo or the contactless note. Normal size must be
    // back before the first row, since doubled characters would halve what fits on a line.
    ADoc += kNormalSize + kRule + kLf
            + Row(QStringLiteral("메뉴"), IsAllSummary(AOrder) ? QString() : QStringLiteral("수량"),
                  QStringLiteral("금액"))
            + kRule + kLf;
    for (const TReceiptOrderLine &line : AOrder.Lines) {
        QString name = ReceiptText::SingleLine(line.Name);
        // Added before the name is wrapped, so it counts towards the width: it takes 7 bytes and
        // leaves 16 of the first row's 23 for the name.
        if (ACanceled)
            name = QStringLiteral("(*취소)") + name;
        // A summary line has no quantity, but the empty field is still padded to 5, which keeps
        // the amount in its column.
        const QString quantity = line.ProductType == TOrderProductsType::optSummary
                                     ? QString()
                                     : QString::number(line.Quantity);
        AppendNameRows(ADoc, name, quantity, ReceiptText::Amount(line.TotalPrice, ACanceled));
        // The line's total is already printed. The breakdown into base price and options, with the
        // blank line after it, follows only when there are options.
        if (line.Options.empty())
            continue;
        // This fixed label is 17 bytes and fits the name column, so it needs no wrapping; option
        // names can be of any length and go through AppendNameRows.
        ADoc += Row(QStringLiteral(" + 메뉴 기본 금액"), QStringLiteral(" "),
                    ReceiptText::Amount(line.UnitPrice, ACanceled));
        for (const TReceiptOrderOption &option : line.Options) {
            // The " + " is part of the text being wrapped, so only the first piece of a long
            // option name shows it.
            AppendNameRows(ADoc, QStringLiteral(" + ") + ReceiptText::SingleLine(option.Name),
                           QString::number(option.Quantity),
                           ReceiptText::Amount(OptionAmount(option), ACanceled));
        }
        ADoc += kLf;
    }
    ADoc += kNormalSize + kRule + kLf;
}

void TRawByteReceiptPrinterHelper::AppendTotals(QString &ADoc, const TReceiptOrder &AOrder,
                                                bool ACanceled, TKind AKind) const
{
    ADoc += Row30(QStringLiteral("합계"), ReceiptText::Amount(AOrder.ActualPayPrice, ACanceled));
    // The kitchen copy ends with the total; payment details are for the customer only.
    if (AKind != TKind::Customer)
        return;
    // Fetched once and used twice, so the list of words and the rows of amounts below name the
    // same methods in the same order.
    const std::vector<TReceiptPaymentMethod> methods = PaymentMethods(AOrder);
    QStringList words;
    for (const TReceiptPaymentMethod &method : methods)
        words << method.Word;
    ADoc += kNormalSize + kRule + kLf + kNormalSize + QStringLiteral("결제 수단: ")
            + words.join(u',') + kLf + kLf;
    for (const TReceiptPaymentMethod &method : methods)
        ADoc += Row30(method.Word, ReceiptText::Amount(method.Amount, ACanceled));
}

QString TRawByteReceiptPrinterHelper::MakeTestReceipt() const
{
    // The top row has the same 22 + 18 layout as an order receipt, with the time taken from FNow.
    return QString::fromLatin1(kInit) + LeftField(QStringLiteral("테스트 입니다."), 22)
           + RightField(ReceiptText::DateTime(FNow()), 18) + kLf + kLf + kNormalSize
           + QStringLiteral("현재 페이지가 제대로 출력된다면,") + kLf
           + QStringLiteral("프린터기의 연결은 완료되었습니다.") + kLf + kRule
           + QStringLiteral(" 사장님 오늘 하루도 힘내세요!") + kLf + kRule
           + QString::fromLatin1(kFeedAndCut);
}

QString TRawByteReceiptPrinterHelper::MakeOriginTestReceipt(const QString &ACountryOfOrigin) const
{
    // Sample rows with fixed values go through the same Row and Row30 as real orders, so the paper
    // shows the true column layout.
    QString doc =
        QString::fromLatin1(kInit) + kAlignCentre + kDoubleSize + QStringLiteral("[테스트 영수증]")
        + kLf + kLf + kAlignLeft + kDoubleSize + QStringLiteral("원산지 테스트 출력입니다.") + kLf
        + kTabStops + kNormalSize + kRule + kLf
        + Row(QStringLiteral("메뉴"), QStringLiteral("수량"), QStringLiteral("금액")) + kRule + kLf
        + Row(QStringLiteral("테스트"), QStringLiteral("1"), QStringLiteral("0"))
        + Row(QStringLiteral("배달팁"), QStringLiteral("1"), QStringLiteral("0")) + kNormalSize
        + kRule + kLf + Row30(QStringLiteral("합계"), QStringLiteral("0")) + kNormalSize + kRule
        + kLf;
    // The same function as for real orders, so the trial shows the text as customers will see it;
    // with no origin text only the sample rows remain.
    AppendOriginBlock(doc, ACountryOfOrigin);
    return doc + QString::fromLatin1(kFeedAndCut);
}

// The paper tells the user to set the values printed on it, so the caller must pass the port and
// speed with which this receipt is actually sent.
QString TRawByteReceiptPrinterHelper::MakeSettingValueReceipt(const QString &AComPort,
                                                              int ABaudRate) const
{
    return QString::fromLatin1(kInit) + kLf + QStringLiteral("영수증 세팅환경을 찾습니다.") + kLf
           + kNormalSize + kRule + kLf + QStringLiteral("COM 번호 : ")
           + ReceiptText::SingleLine(AComPort) + kLf + QStringLiteral("BaudRate(비트/초) : ")
           + QString::number(ABaudRate) + kLf + kRule + kLf
           + QStringLiteral("위의 값으로 설정해주세요!") + kLf + kRule + kLf
           + QString::fromLatin1(kFeedAndCut);
}

// Shows the port name as given by the caller, so it must be the port that the receipt is sent to.
QString TRawByteReceiptPrinterHelper::MakeParallelTestValueReceipt(const QString &APort) const
{
    return QString::fromLatin1(kInit) + kLf + kRule + kLf + QStringLiteral("포트명 : ")
           + ReceiptText::SingleLine(APort) + kLf + kRule + kLf
           + QStringLiteral("이 영수증이 출력된다면") + kLf
           + QStringLiteral("프린터를 사용할 수 있는 것입니다!") + kLf + kRule + kLf
           + QString::fromLatin1(kFeedAndCut);
}
