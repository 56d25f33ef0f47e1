/*
 * Lays receipts out as positioned text, line and image objects and prints them page by page
 * through Qt, on an installed printer or into a PDF file. PrintJob takes the device lock,
 * initialises the printer, builds the document, paints it and finalises. The printer must be
 * initialised before a layout starts, because the blocks stack by text heights measured with the
 * live painter. Positions are in hundredths of an inch from layout to painting, and the painter's
 * scale turns them into device dots. The spooler hooks and the two thread pools are shared by the
 * whole process.
 */
#include "USpoolReceiptPrinters.h"

#include "UHandOvers.h"
#include "UPrinterLogs.h"
#include "USystemTimes.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>

// ---------------------------------------------------------------------------------------------
// TSpoolReceiptDocument

void TSpoolReceiptDocument::AddTextObject(const QRectF &ARect, const QString &AText,
                                          const QFont &AFont, const QColor &AColor, int AFlags)
{
    // The height is the lowest bottom edge so far, not the sum of the objects, so texts placed
    // side by side in a row count once.
    FArray.emplace_back(TSpoolReceiptTextObject{ARect, AText, AFont, AColor, AFlags});
    FHeight = std::max(FHeight, ARect.y() + ARect.height());
}

void TSpoolReceiptDocument::AddLineObject(const QPointF &APt1, const QPointF &APt2,
                                          const QPen &APen)
{
    FArray.emplace_back(TSpoolReceiptLineObject{APt1, APt2, APen});
    FHeight = std::max({FHeight, APt1.y(), APt2.y()});
}

void TSpoolReceiptDocument::AddImageObject(const QRectF &ARect, const QByteArray &AImageBytes)
{
    // Bytes that cannot be decoded give a null image. The object still keeps its place and counts
    // towards the height; PrintDocument only skips the drawing.
    FArray.emplace_back(TSpoolReceiptImageObject{ARect, QImage::fromData(AImageBytes)});
    FHeight = std::max(FHeight, ARect.y() + ARect.height());
}

const TSpoolReceiptObject *TSpoolReceiptDocument::GetSpoolReceiptObject(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return &FArray[static_cast<std::size_t>(AIndex)];
}

void TSpoolReceiptDocument::Clear()
{
    FArray.clear();
    FHeight = 0;
}

QStringList TSpoolReceiptDocument::Texts() const
{
    QStringList texts;
    for (const TSpoolReceiptObject &object : FArray) {
        if (const auto *text = std::get_if<TSpoolReceiptTextObject>(&object))
            texts << text->Text;
    }
    return texts;
}

// ---------------------------------------------------------------------------------------------
// TSpoolReceiptPrinter

TSpoolReceiptPrinter::TSpoolReceiptPrinter(QString APdfFileName, double APaperWidthMm,
                                           double APaperHeightMm)
    : FPdfFileName(std::move(APdfFileName)), FPaperWidthMm(APaperWidthMm),
      FPaperHeightMm(APaperHeightMm)
{
}

TSpoolReceiptPrinter::~TSpoolReceiptPrinter()
{
    Release();
}

namespace {

std::mutex gSpoolerAnswersLock;
TSpoolReceiptPrinter::TSpoolerAnswers gSpoolerAnswers;

// Hands out a copy so that the hooks run after the lock is released; a hook that itself calls
// SetSpoolerAnswers would otherwise deadlock.
TSpoolReceiptPrinter::TSpoolerAnswers SpoolerAnswers()
{
    std::lock_guard lock(gSpoolerAnswersLock);
    return gSpoolerAnswers;
}

} // namespace

// Created on first use and never deleted, so no pool destructor runs at program exit while a
// thread may still be inside a spooler call. GetPrinterStatusAsync runs its queries here, on
// threads apart from those of ReceiptPool.
THandOverPool &SpoolerPool()
{
    static auto *pool = new THandOverPool(kSpoolerThreads);
    return *pool;
}

THandOverPool &ReceiptPool()
{
    static auto *pool = new THandOverPool(kReceiptThreads);
    return *pool;
}

QStringList TSpoolReceiptPrinter::DetectAvailablePrinters()
{
    if (const auto names = SpoolerAnswers().PrinterNames)
        return names();
    return QPrinterInfo::availablePrinterNames();
}

// A hook, when set, answers instead of the system. An unknown name counts as success here, whereas
// InitializePrint refuses it, so this result alone does not prove that the printer exists.
TReceiptPrintResultType TSpoolReceiptPrinter::GetPrinterStatus(const QString &APrinterName)
{
    if (const auto status = SpoolerAnswers().PrinterStatus)
        return status(APrinterName);
    const QPrinterInfo info = QPrinterInfo::printerInfo(APrinterName);
    if (info.isNull())
        return TReceiptPrintResultType::rprtSuccess;
    switch (info.state()) {
    case QPrinter::Error:
        return TReceiptPrintResultType::rprtPrinterOffline;
    case QPrinter::Aborted:
        return TReceiptPrintResultType::rprtPrintError;
    case QPrinter::Idle:
    case QPrinter::Active:
        break;
    }
    return TReceiptPrintResultType::rprtSuccess;
}

void TSpoolReceiptPrinter::SetSpoolerAnswers(TSpoolerAnswers AAnswers)
{
    std::lock_guard lock(gSpoolerAnswersLock);
    gSpoolerAnswers = std::move(AAnswers);
}

void TSpoolReceiptPrinter::GetPrinterStatusAsync(
    TLifetimeToken AReceiver, const QString &APrinterName,
    std::function<void(TReceiptPrintResultType)> AOnStatus)
{
    SpoolerPool().Run(
        std::move(AReceiver), [APrinterName] { return GetPrinterStatus(APrinterName); },
        [AOnStatus](TReceiptPrintResultType AStatus) { AOnStatus(AStatus); },
        // Not known: shown as a printer without an error, as an uninstalled one is.
        [AOnStatus](const TWorkError &) { AOnStatus(TReceiptPrintResultType::rprtSuccess); });
}

// Drops any earlier job, then leaves FPrinter and FPainter either both ready or both empty;
// PrintDocument and Measure rely on that. With a PDF file name set, the installed printer is
// neither looked up nor asked for its status.
TReceiptPrintResultType TSpoolReceiptPrinter::InitializePrint(const QString &APrinterName)
{
    Release();
    FPrinterName = APrinterName;
    if (const auto taken = SpoolerAnswers().JobTaken)
        taken(APrinterName);
    QString error;
    TReceiptPrintResultType result = TReceiptPrintResultType::rprtSuccess;
    if (FPdfFileName.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(APrinterName);
        if (info.isNull()) {
            error = QStringLiteral("no installed printer of that name");
            result = TReceiptPrintResultType::rprtPrintError;
        } else if (const TReceiptPrintResultType status = GetPrinterStatus(APrinterName);
                   status != TReceiptPrintResultType::rprtSuccess) {
            error = QStringLiteral("printer is offline or in error");
            result = status;
        } else {
            FPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        }
    } else {
        FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        FPrinter->setOutputFormat(QPrinter::PdfFormat);
        FPrinter->setOutputFileName(FPdfFileName);
        FPrinter->setPageSize(QPageSize(QSizeF(FPaperWidthMm, FPaperHeightMm),
                                        QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        FPrinter->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        FPrinter->setFullPage(true);
    }
    if (FPrinter) {
        FPrinter->setCopyCount(1);
        FPainter = std::make_unique<QPainter>();
        if (!FPainter->begin(FPrinter.get())) {
            error = QStringLiteral("the print job did not start");
            result = TReceiptPrintResultType::rprtPrintError;
            // Without this, FPainter would be non-null but inactive, and PrintDocument would try
            // to paint with it.
            Release();
        } else {
            const QRectF page = FPrinter->pageLayout().fullRect(QPageLayout::Inch);
            FPaperRect = QRectF(0, 0, page.width() * 100, page.height() * 100);
            // Hundredths of an inch on the page.
            const double scale = FPrinter->resolution() / 100.0;
            // At 600 dots per inch the factor is 6: a line at y = 100 lands on dot 600, one inch
            // down.
            FPainter->scale(scale, scale);
        }
    }
    if (result != TReceiptPrintResultType::rprtSuccess)
        PrinterLogs::Failure(QStringLiteral("SPOOL_PRINTER_INITIALIZATION_FAILED"),
                             QStringLiteral("spool printer(") + APrinterName
                                 + QStringLiteral(") intialization error : ") + error,
                             error);
    return result;
}

// Needs the printer's resolution, so fonts are made after InitializePrint; without a printer 100
// is assumed and the size stays unchanged.
QFont TSpoolReceiptPrinter::PageFont(const QString &AFamily, double APointSize, bool ABold) const
{
    // The stores' printers name the font by its Windows name; here the family and its weight.
    QString family = AFamily;
    // Removed first, so that a name ending in " Medium (TTF)" ends in its weight word by the time
    // of the next test.
    family.remove(QStringLiteral(" (TTF)"));
    QFont font;
    if (family.endsWith(QStringLiteral(" Medium"))) {
        family.chop(7);
        font.setWeight(QFont::Medium);
    }
    font.setFamily(family);
    if (ABold)
        font.setBold(true);
    // The painter is scaled to hundredths of an inch; the font keeps its size in points.
    const double resolution = FPrinter ? FPrinter->resolution() : 100.0;
    // Qt turns points into dots at the device resolution, and the painter then enlarges them. At
    // 600 dots per inch, 9 points become 1.5; that is 12.5 dots, and the scale of 6 makes them 75,
    // which is 9 points again.
    font.setPointSizeF(APointSize * 100.0 / resolution);
    return font;
}

// Measures with the font set temporarily; saving and restoring keep it from leaking into later
// drawing. Without a painter the result is an empty rectangle, so a height taken from it is 0.
QRectF TSpoolReceiptPrinter::Measure(const QRectF &ALayout, int AFlags, const QString &AText,
                                     const QFont &AFont) const
{
    if (!FPainter)
        return {};
    FPainter->save();
    FPainter->setFont(AFont);
    const QRectF box = FPainter->boundingRect(ALayout, AFlags, AText);
    FPainter->restore();
    // The box starts where the layout starts (top-aligned text), as wide as the layout allows.
    return QRectF(ALayout.x(), ALayout.y(), ALayout.width(), box.height());
}

namespace {

// The vertical extent of an object on the page.
std::pair<double, double> VerticalSpan(const TSpoolReceiptObject &AObject)
{
    if (const auto *line = std::get_if<TSpoolReceiptLineObject>(&AObject))
        return {std::min(line->Point1.y(), line->Point2.y()),
                std::max(line->Point1.y(), line->Point2.y())};
    if (const auto *text = std::get_if<TSpoolReceiptTextObject>(&AObject))
        return {text->Rect.top(), text->Rect.bottom()};
    // std::get throws for any other kind, so a new object type needs its own branch above.
    const QRectF &rect = std::get<TSpoolReceiptImageObject>(AObject).Rect;
    return {rect.top(), rect.bottom()};
}

} // namespace

// Works in two loops per page: the first fixes where the page ends, the second draws the objects
// that start between pageTop and pageEnd. False means either no running job or no document, which
// is not logged here, or a page that did not start, which is. An empty document succeeds with
// nothing drawn.
bool TSpoolReceiptPrinter::PrintDocument(const TSpoolReceiptDocument *ADocument)
{
    if (!FPainter || !ADocument)
        return false;
    // A receipt longer than the paper goes on over as many pages as it needs. A page ends above
    // the first object that would not fit on it whole, so no text is cut between two pages; an
    // object taller than a page keeps a page of its own.
    const double paperHeight =
        FPaperRect.height() > 0 ? FPaperRect.height() : std::numeric_limits<double>::infinity();
    double pageTop = 0;
    for (;;) {
        // With an infinite height, used when the paper's is not known, the end is infinite too and
        // everything goes on one page.
        double pageEnd = pageTop + paperHeight;
        bool more = false;
        for (int i = 0; i < ADocument->Count(); ++i) {
            const auto [top, bottom] = VerticalSpan(*ADocument->GetSpoolReceiptObject(i));
            // On paper 300 high, a text from 280 to 320 moves the end up to 280, and the next page
            // starts with it. The test top > pageTop keeps the outer loop finite: an object
            // already at the top of the page and taller than it would otherwise set the end back
            // to pageTop, and the following page would start at the same place again.
            if (top > pageTop && top < pageEnd && bottom > pageEnd)
                pageEnd = top;
        }
        FPainter->save();
        // Shifts this page's part of the document to the top of the paper; the restore below
        // undoes it, so shifts do not add up from page to page.
        FPainter->translate(0, -pageTop);
        for (int i = 0; i < ADocument->Count(); ++i) {
            const TSpoolReceiptObject &object = *ADocument->GetSpoolReceiptObject(i);
            const double top = VerticalSpan(object).first;
            if (top >= pageEnd)
                more = true;
            if (top < pageTop || top >= pageEnd)
                continue;
            if (const auto *text = std::get_if<TSpoolReceiptTextObject>(&object)) {
                FPainter->setFont(text->Font);
                FPainter->setPen(text->Color);
                FPainter->drawText(text->Rect, text->Flags, text->Text);
            } else if (const auto *line = std::get_if<TSpoolReceiptLineObject>(&object)) {
                FPainter->setPen(line->Pen);
                FPainter->drawLine(line->Point1, line->Point2);
            } else if (const auto *image = std::get_if<TSpoolReceiptImageObject>(&object)) {
                if (!image->Image.isNull())
                    FPainter->drawImage(image->Rect, image->Image);
            }
        }
        FPainter->restore();
        if (!more)
            return true;
        if (!FPrinter->newPage()) {
            PrinterLogs::Failure(
                QStringLiteral("SPOOL_PRINTER_PRINT_FAILED"),
                QStringLiteral("spool printer(") + FPrinterName
                    + QStringLiteral(") print error : the next page did not start"),
                QStringLiteral("the next page did not start"));
            return false;
        }
        pageTop = pageEnd;
    }
}

// Ends the painter itself before Release, which would end it too but drop the result. After a
// failed InitializePrint there is no painter, and the answer is true.
bool TSpoolReceiptPrinter::FinalizePrint()
{
    bool ended = true;
    if (FPainter && FPainter->isActive())
        ended = FPainter->end();
    if (!ended)
        PrinterLogs::Failure(QStringLiteral("SPOOL_PRINTER_FINALIZATION_FAILED"),
                             QStringLiteral("spool printer(") + FPrinterName
                                 + QStringLiteral(") finalization error : the job did not end"),
                             QStringLiteral("the job did not end"));
    Release();
    return ended;
}

void TSpoolReceiptPrinter::Release()
{
    // The painter works on the printer, so it must be ended and destroyed first; resetting the
    // printer earlier would leave it with a dangling device.
    if (FPainter && FPainter->isActive())
        FPainter->end();
    FPainter.reset();
    FPrinter.reset();
}

// ---------------------------------------------------------------------------------------------
// Layout

namespace {

// All three are top-aligned, as Measure assumes, and wrap words, so a long text grows downwards
// rather than running out of its column.
constexpr int kLeft = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kCentre = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kRight = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;

// Places texts and rules top-down on one page.
class TLayout final
{
public:
    // Takes the paper size once, so the printer must already be initialised. Printer and document
    // are held by reference and must outlive the layout.
    TLayout(const TSpoolReceiptPrinter &APrinter, TSpoolReceiptDocument &ADocument,
            const QColor &AColor)
        : FPrinter(APrinter), FDocument(ADocument), FColor(AColor), FPaper(APrinter.PaperRect()),
          FPen(AColor, 1)
    {
    }

    // Adds a text at (AX, Y) in a column of AWidth; answers its measured height.
    double Text(const QString &AText, const QFont &AFont, int AFlags, double AX = 0,
                double AWidth = -1)
    {
        // Y stays where it is, which lets Row and Pair set several texts side by side; the caller
        // advances by the returned height. A negative width means the rest of the paper to the
        // right of AX.
        const double width = AWidth < 0 ? FPaper.width() - AX : AWidth;
        const QRectF box =
            FPrinter.Measure(QRectF(AX, Y, width, FPaper.height()), AFlags, AText, AFont);
        FDocument.AddTextObject(box, AText, AFont, FColor, AFlags);
        return box.height();
    }
    void Advance(double AHeight) { Y += AHeight; }
    void Rule(double AAtY)
    {
        FDocument.AddLineObject(QPointF(0, AAtY), QPointF(FPaper.width(), AAtY), FPen);
    }
    // Three columns: name 65 %, quantity 15 %, amount 20 %; answers the tallest box.
    double Row(const QString &AName, const QString &AQuantity, const QString &AAmount,
               const QFont &AFont)
    {
        // On paper 315 wide, the columns start at 0, 204.75 and 252. A name that wraps to two
        // lines makes the row two lines high, so advancing by the result clears it.
        const double w = FPaper.width();
        const double a = Text(AName, AFont, kLeft, 0, w * 0.65);
        const double b = Text(AQuantity, AFont, kLeft, w * 0.65, w * 0.15);
        const double c = Text(AAmount, AFont, kRight, w * 0.80, w * 0.20);
        return std::max({a, b, c});
    }
    // A text on the left and one on the right on one Y; answers the right one's height.
    double Pair(const QString &ALeft, const QString &ARight, const QFont &AFont)
    {
        Text(ALeft, AFont, kLeft);
        return Text(ARight, AFont, kRight);
    }
    [[nodiscard]] double Width() const { return FPaper.width(); }

    // Distance from the top of the document in hundredths of an inch. It may grow past the paper
    // height on a long receipt, since paging is left to PrintDocument. MakeTestReceipt sets it
    // directly.
    double Y = 0;

private:
    const TSpoolReceiptPrinter &FPrinter;
    TSpoolReceiptDocument &FDocument;
    QColor FColor;
    QRectF FPaper;
    QPen FPen;
};

// LineHeight is the height of one line in Normal; the blocks use it as the unit for gaps around
// the big fonts as well.
struct TFonts
{
    QFont Normal;
    QFont Big;
    QFont BigBold;
    double LineHeight = 0;
};

// Measures a single syllable to get the height of one line, so it needs a running painter; without
// one LineHeight is 0 and the gaps collapse.
TFonts MakeFonts(const TSpoolReceiptPrinter &APrinter, const QString &AFontName, double ANormal,
                 double ABig)
{
    TFonts fonts{APrinter.PageFont(AFontName, ANormal, false),
                 APrinter.PageFont(AFontName, ABig, false),
                 APrinter.PageFont(AFontName, ABig, true)};
    fonts.LineHeight =
        APrinter.Measure(APrinter.PaperRect(), kLeft, QStringLiteral("가"), fonts.Normal).height();
    return fonts;
}

// Adds nothing, not even a gap, when the origin text is empty. With a line height of 12 and Y at
// 100, the heading stands at 100 and the text at 112; if that is one line high, the rule follows
// at 130 and Y ends at 142.
void OriginBlock(TLayout &L, const TFonts &F, const QString &ACountryOfOrigin)
{
    const QString origin = ReceiptText::MultiLine(ACountryOfOrigin);
    if (origin.isEmpty())
        return;
    L.Text(QStringLiteral("원산지 정보"), F.Normal, kLeft);
    L.Advance(F.LineHeight);
    L.Advance(L.Text(origin, F.Normal, kLeft) + F.LineHeight / 2);
    L.Rule(L.Y);
    L.Advance(F.LineHeight);
}

enum class TKind { Customer, Kitchen };

// The platform and time, the reservation, and the receipt's title.
void HeaderBlock(TLayout &L, const TFonts &F, const TReceiptOrder &O, bool ACanceled,
                 bool ACustomer)
{
    L.Advance(L.Pair(ReceiptText::SingleLine(O.PlatformName), ReceiptText::DateTime(O.CreatedAt),
                     F.Normal));
    if (O.IsReservation)
        L.Advance(L.Text(QStringLiteral("*예약 주문 (예약시간 ")
                             + ReceiptText::DateTime(O.DropWishAt) + QStringLiteral(")"),
                         F.Normal, kLeft));
    L.Advance(F.LineHeight);
    // Cancellation wins over the kind, so the customer and kitchen slips of a cancelled order
    // carry the same title.
    const QString title = ACanceled   ? QStringLiteral("[취소 영수증]")
                          : ACustomer ? QStringLiteral("[고객용 영수증]")
                                      : QStringLiteral("[주방용 영수증]");
    L.Advance(L.Text(title, F.Big, kCentre));
    L.Advance(F.LineHeight);
}

// Hall or packing with the waiting number, the address and (customer) the phones.
void ServeAndAddressBlock(TLayout &L, const TFonts &F, const TReceiptOrder &O, bool ACustomer)
{
    const QString dailyId = ReceiptText::SingleLine(O.OrderAgencyDailyOrderId);
    QString serve;
    // With waiting number 12, hall gives [홀][대기번호 12] and packing [포장][대기번호 12]; other serve types
    // give the number alone, or no text and no gap when there is none.
    if (O.ServeType == TOrdersServeType::ostHall || O.ServeType == TOrdersServeType::ostPacking) {
        serve = O.ServeType == TOrdersServeType::ostHall ? QStringLiteral("[홀]")
                                                         : QStringLiteral("[포장]");
        if (!dailyId.isEmpty())
            serve += QStringLiteral("[대기번호 ") + dailyId + QStringLiteral("]");
    } else if (!dailyId.isEmpty()) {
        serve = QStringLiteral("[대기번호 ") + dailyId + QStringLiteral("] ");
    }
    if (!serve.isEmpty()) {
        L.Advance(L.Text(serve, F.BigBold, kLeft));
        L.Advance(F.LineHeight);
    }
    // Trimming removes the joining space when either part is missing, so an order without an
    // address gives an empty text, which is skipped.
    const QString address = (ReceiptText::SingleLine(O.RefinedDropAddress) + QStringLiteral(" ")
                             + ReceiptText::SingleLine(O.DropAddressDetail))
                                .trimmed();
    if (!address.isEmpty())
        L.Advance(L.Text(address, ACustomer ? F.BigBold : F.Normal, kLeft));
    if (!ACustomer)
        return;
    const QString orderer = O.OrdererPhone.trimmed();
    const QString receiver = O.ReceiverPhone.trimmed();
    if (orderer.isEmpty() && receiver.isEmpty())
        return;
    // Two lines are printed only if a receiver phone exists and differs from the orderer's. The
    // trimmed strings are compared as they stand, before ReceiptText::Phone formats them.
    const QString phones = (orderer != receiver && !receiver.isEmpty())
                               ? QStringLiteral("주문한 분: ") + ReceiptText::Phone(orderer)
                                     + QStringLiteral("\n받는 분: ") + ReceiptText::Phone(receiver)
                               : QStringLiteral("연락처: ") + ReceiptText::Phone(orderer);
    L.Advance(L.Text(phones, F.Normal, kLeft));
}

// The cup deposit (customer: with its notice), the request memo and the contactless note.
void NotesBlock(TLayout &L, const TFonts &F, const TReceiptOrder &O, bool ACustomer)
{
    const double LH = F.LineHeight;
    if (O.TaxFreePayPrice > 0) {
        if (ACustomer) {
            L.Advance(LH);
            L.Advance(L.Text(QStringLiteral("1회용 컵 보증금(비과세) 안내*"), F.BigBold, kLeft));
            L.Advance(L.Text(QStringLiteral("사용한 1회용 컵을 다음 판매점(구매처 무관)에 반납하면 "
                                            "보증금을 돌려받을 수 있습니다."),
                             F.Normal, kLeft));
        }
        // The rule falls in the middle of an otherwise empty line: with Y at 100 and a line height
        // of 12, it is drawn at 106 and the next text starts at 112. The blocks below use the same
        // pair of steps.
        L.Rule(L.Y + LH / 2);
        L.Advance(LH);
        L.Pair(QStringLiteral("1회용 컵 보증금"), ReceiptText::Money(O.TaxFreePayPrice), F.Normal);
        L.Advance(LH);
    }
    const QString memo = ReceiptText::MultiLine(
        O.OrderAgencyId == QLatin1String("self") ? O.StoreOrderMemo : O.OrdererOrderMemo);
    if (!memo.isEmpty()) {
        L.Rule(L.Y + LH / 2);
        L.Advance(LH);
        L.Advance(L.Text(QStringLiteral("요청사항: ") + memo, F.BigBold, kLeft));
    }
    if (ACustomer && O.IsUntact) {
        L.Rule(L.Y + LH / 2);
        L.Advance(LH);
        L.Advance(L.Text(QStringLiteral("비대면 배달"), F.BigBold, kLeft));
    }
}

// The column heads and one row per line, its options below it.
void ItemsBlock(TLayout &L, const TFonts &F, const TReceiptOrder &O, bool ACanceled)
{
    const double LH = F.LineHeight;
    L.Rule(L.Y + LH / 2);
    L.Advance(LH);
    L.Row(QStringLiteral("메뉴"), IsAllSummary(O) ? QString() : QStringLiteral("수량"),
          QStringLiteral("금액"), F.Normal);
    L.Advance(LH);
    L.Rule(L.Y + LH / 2);
    L.Advance(LH);
    for (const TReceiptOrderLine &line : O.Lines) {
        const QString name = (ACanceled ? QStringLiteral("(*취소)") : QString())
                             + ReceiptText::SingleLine(line.Name);
        const QString quantity = line.ProductType == TOrderProductsType::optSummary
                                     ? QString()
                                     : QString::number(line.Quantity);
        L.Advance(L.Row(name, quantity, ReceiptText::Amount(line.TotalPrice, ACanceled), F.Normal));
        // A line without options is a single row. With options, rows for the unit price and for
        // each option follow below the total, then half a line of space.
        if (line.Options.empty())
            continue;
        L.Advance(L.Row(QStringLiteral(" + 메뉴 기본 금액"), QString(),
                        ReceiptText::Amount(line.UnitPrice, ACanceled), F.Normal));
        for (const TReceiptOrderOption &option : line.Options)
            L.Advance(L.Row(QStringLiteral(" + ") + ReceiptText::SingleLine(option.Name),
                            QString::number(option.Quantity),
                            ReceiptText::Amount(OptionAmount(option), ACanceled), F.Normal));
        L.Advance(LH / 2);
    }
    L.Rule(L.Y);
    L.Advance(LH);
}

// The total and (customer) the payment methods with their amounts.
void TotalsBlock(TLayout &L, const TFonts &F, const TReceiptOrder &O, bool ACanceled,
                 bool ACustomer)
{
    const double LH = F.LineHeight;
    // The amount itself is not negated for a cancelled order; the sign is put as text in front of
    // the formatted sum.
    const QString minus = ACanceled ? QStringLiteral("- ") : QString();
    L.Pair(QStringLiteral("합계"), minus + ReceiptText::Money(O.ActualPayPrice), F.Normal);
    L.Advance(LH);
    if (!ACustomer)
        return;
    L.Rule(L.Y + LH / 2);
    L.Advance(LH);
    const std::vector<TReceiptPaymentMethod> methods = PaymentMethods(O);
    QStringList words;
    for (const TReceiptPaymentMethod &method : methods)
        words << method.Word;
    L.Advance(
        L.Text(QStringLiteral("결제수단: ") + words.join(QStringLiteral(", ")), F.Normal, kLeft)
        + LH);
    for (const TReceiptPaymentMethod &method : methods) {
        L.Pair(method.Word, minus + ReceiptText::Money(method.Amount), F.Normal);
        L.Advance(LH);
    }
}

// Both receipt kinds run through the same blocks, each starting at the Y the one before has left,
// so the calls below stand in printed order. A printer that is not printing gives null, which
// PrintJob reports as a failed receipt.
std::unique_ptr<TSpoolReceiptDocument> MakeOrderReceipt(const TSpoolReceiptPrinter &APrinter,
                                                        const TReceiptOrder &O, bool ACanceled,
                                                        TKind AKind, const QString &AFontName,
                                                        double ANormal, double ABig,
                                                        const QColor &AColor)
{
    if (!APrinter.IsPrinting())
        return nullptr;
    const bool customer = AKind == TKind::Customer;
    auto document = std::make_unique<TSpoolReceiptDocument>();
    const TFonts F = MakeFonts(APrinter, AFontName, ANormal, ABig);
    TLayout L(APrinter, *document, AColor);
    HeaderBlock(L, F, O, ACanceled, customer);
    ServeAndAddressBlock(L, F, O, customer);
    NotesBlock(L, F, O, customer);
    ItemsBlock(L, F, O, ACanceled);
    // The origin goes only on a customer's receipt that is not cancelled, between the items and
    // the totals.
    if (customer && !ACanceled)
        OriginBlock(L, F, O.CountryOfOrigin);
    TotalsBlock(L, F, O, ACanceled, customer);
    // The text starts with a line break, so the dot lands one line below the last entry and is the
    // last mark printed.
    L.Text(QStringLiteral("\n. "), F.Normal, kLeft);
    return document;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TSpoolReceiptPrinterHelper

TSpoolReceiptPrinterHelper::TSpoolReceiptPrinterHelper(QString APdfFileName)
    : FPdfFileName(std::move(APdfFileName))
{
}

TReceiptPrintResultType TSpoolReceiptPrinterHelper::GetPrintStatus(const QString &APrinterName)
{
    return TSpoolReceiptPrinter::GetPrinterStatus(APrinterName);
}

std::unique_ptr<TSpoolReceiptDocument>
TSpoolReceiptPrinterHelper::MakeCustomerReceipt(const TSpoolReceiptPrinter &APrinter,
                                                const TReceiptOrder &AOrder, bool ACanceled,
                                                const QString &AFontName, double AFontNormalHeight,
                                                double AFontBigHeight, const QColor &ATextColor)
{
    return MakeOrderReceipt(APrinter, AOrder, ACanceled, TKind::Customer, AFontName,
                            AFontNormalHeight, AFontBigHeight, ATextColor);
}

std::unique_ptr<TSpoolReceiptDocument>
TSpoolReceiptPrinterHelper::MakeKitchenReceipt(const TSpoolReceiptPrinter &APrinter,
                                               const TReceiptOrder &AOrder, bool ACanceled,
                                               const QString &AFontName, double AFontNormalHeight,
                                               double AFontBigHeight, const QColor &ATextColor)
{
    return MakeOrderReceipt(APrinter, AOrder, ACanceled, TKind::Kitchen, AFontName,
                            AFontNormalHeight, AFontBigHeight, ATextColor);
}

// Places its parts at fixed multiples of the line height instead of advancing by measured heights,
// so a longer message needs new multiples. With 12 per line, the message stands at 24, the rules
// at 54 and 78, and the greeting at 60. The time comes in as a parameter, so the layout does not
// read the clock.
std::unique_ptr<TSpoolReceiptDocument>
TSpoolReceiptPrinterHelper::MakeTestReceipt(const TSpoolReceiptPrinter &APrinter,
                                            const QString &AFontName, double AFontHeight,
                                            const QColor &ATextColor, TDateTime ANow)
{
    if (!APrinter.IsPrinting())
        return nullptr;
    auto document = std::make_unique<TSpoolReceiptDocument>();
    const TFonts F = MakeFonts(APrinter, AFontName, AFontHeight, AFontHeight);
    TLayout L(APrinter, *document, ATextColor);
    const double LH = F.LineHeight;
    L.Pair(QStringLiteral("테스트 입니다."), ReceiptText::DateTime(ANow), F.Normal);
    L.Y = 2 * LH;
    L.Text(QStringLiteral("현재 페이지가 제대로 출력된다면,\n프린터기의 연결은 완료되었습니다."),
           F.Normal, kLeft);
    L.Rule(4.5 * LH);
    L.Y = 5 * LH;
    L.Text(QStringLiteral("  사장님 오늘 하루도 힘내세요!"), F.Normal, kLeft);
    L.Rule(6.5 * LH);
    L.Y = 7 * LH;
    L.Text(QStringLiteral("   \n. \n"), F.Normal, kLeft);
    return document;
}

// Sets a made-up order with zero amounts around the same OriginBlock that customer receipts use,
// so the origin text wraps here as it does there. An empty origin leaves out that block only; the
// rest is still printed.
std::unique_ptr<TSpoolReceiptDocument> TSpoolReceiptPrinterHelper::MakeOriginTestReceipt(
    const TSpoolReceiptPrinter &APrinter, const QString &ACountryOfOrigin, const QString &AFontName,
    double AFontNormalHeight, double AFontBigHeight, const QColor &ATextColor)
{
    if (!APrinter.IsPrinting())
        return nullptr;
    auto document = std::make_unique<TSpoolReceiptDocument>();
    const TFonts F = MakeFonts(APrinter, AFontName, AFontNormalHeight, AFontBigHeight);
    TLayout L(APrinter, *document, ATextColor);
    const double LH = F.LineHeight;
    L.Advance(L.Text(QStringLiteral("[테스트 영수증]"), F.Big, kCentre) + LH);
    L.Advance(L.Text(QStringLiteral("원산지 테스트 출력입니다."), F.BigBold, kLeft));
    L.Rule(L.Y + LH / 2);
    L.Advance(LH);
    L.Row(QStringLiteral("메뉴"), QStringLiteral("수량"), QStringLiteral("금액"), F.Normal);
    L.Advance(LH);
    L.Rule(L.Y + LH / 2);
    L.Advance(LH);
    L.Advance(L.Row(QStringLiteral("테스트"), QStringLiteral("1"), QStringLiteral("0"), F.Normal));
    L.Advance(L.Row(QStringLiteral("배달팁"), QStringLiteral("1"), QStringLiteral("0"), F.Normal));
    L.Rule(L.Y + LH / 2);
    L.Advance(LH);
    L.Pair(QStringLiteral("합계"), QStringLiteral("0"), F.Normal);
    L.Advance(LH);
    L.Rule(L.Y + LH / 2);
    L.Advance(LH);
    OriginBlock(L, F, ACountryOfOrigin);
    L.Text(QStringLiteral("   \n. \n"), F.Normal, kLeft);
    return document;
}

// Runs one whole job. AMake gets the initialised printer and returns the document, or null if it
// cannot lay one out; it is called only after a successful start, since measuring needs the
// painter.
template <class TMake>
TReceiptPrintResultType TSpoolReceiptPrinterHelper::PrintJob(const QString &APrinterName,
                                                             TMake AMake) const
{
    // Taken first and so released last, after the printer's destructor has ended what remains of
    // the job. The printer name is the key even when the output goes to a PDF file.
    const auto lock = TPrinterPortLocks::Lock(TReceiptPrinterType::rptSpool, APrinterName);
    TSpoolReceiptPrinter printer(FPdfFileName);
    TReceiptPrintResultType result = printer.InitializePrint(APrinterName);
    if (result == TReceiptPrintResultType::rprtSuccess) {
        const std::unique_ptr<TSpoolReceiptDocument> document = AMake(printer);
        if (!document) {
            // A layout that could not be made is a failed receipt, never a printed one.
            result = TReceiptPrintResultType::rprtPrintError;
            PrinterLogs::Failure(QStringLiteral("SPOOL_PRINTER_PRINT_FAILED"),
                                 QStringLiteral("spool printer(") + APrinterName
                                     + QStringLiteral(") print error : no layout"),
                                 QStringLiteral("no layout"));
        } else if (!printer.PrintDocument(document.get())) {
            result = TReceiptPrintResultType::rprtPrintError;
        }
    }
    // FinalizePrint stands first in the condition so that it runs after failures too; with the
    // operands swapped, a failed job would skip it. A failed end turns only a success into
    // rprtPrintError, so an earlier cause is kept.
    if (!printer.FinalizePrint() && result == TReceiptPrintResultType::rprtSuccess)
        result = TReceiptPrintResultType::rprtPrintError;
    return result;
}

TReceiptPrintResultType
TSpoolReceiptPrinterHelper::PrintReceipt(const QString &APrinterName, const TReceiptOrder &AOrder,
                                         TReceiptType AReceiptType, bool ACanceled,
                                         const QString &AFontName, double AFontNormalHeight,
                                         double AFontBigHeight, const QColor &ATextColor) const
{
    // Capturing by reference holds because PrintJob calls the lambda before it returns. Any type
    // other than rctDelivery gets the kitchen layout.
    return PrintJob(APrinterName, [&](const TSpoolReceiptPrinter &APrinter) {
        return AReceiptType == TReceiptType::rctDelivery
                   ? MakeCustomerReceipt(APrinter, AOrder, ACanceled, AFontName, AFontNormalHeight,
                                         AFontBigHeight, ATextColor)
                   : MakeKitchenReceipt(APrinter, AOrder, ACanceled, AFontName, AFontNormalHeight,
                                        AFontBigHeight, ATextColor);
    });
}

TReceiptPrintResultType TSpoolReceiptPrinterHelper::PrintTestReceipt(const QString &APrinterName,
                                                                     const QString &AFontName,
                                                                     double AFontHeight,
                                                                     const QColor &ATextColor) const
{
    return PrintJob(APrinterName, [&](const TSpoolReceiptPrinter &APrinter) {
        // The clock is read once the lock is held and the printer has started, so time spent
        // waiting for another job does not make the printed time old.
        return MakeTestReceipt(APrinter, AFontName, AFontHeight, ATextColor, SystemNow());
    });
}

TReceiptPrintResultType TSpoolReceiptPrinterHelper::PrintOriginTestReceipt(
    const QString &APrinterName, const QString &ACountryOfOrigin, const QString &AFontName,
    double AFontNormalHeight, double AFontBigHeight, const QColor &ATextColor) const
{
    return PrintJob(APrinterName, [&](const TSpoolReceiptPrinter &APrinter) {
        return MakeOriginTestReceipt(APrinter, ACountryOfOrigin, AFontName, AFontNormalHeight,
                                     AFontBigHeight, ATextColor);
    });
}
