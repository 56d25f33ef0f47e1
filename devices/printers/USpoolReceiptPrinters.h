#pragma once

#include "ULifetimes.h"
#include "UReceiptOrders.h"
#include "UReceiptPrinterTypes.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QPainter;
class QPrinter;

// Receipts on system printers (installed printers with a driver, shown to staff as "USB"):
// a page drawn with QPainter on QPrinter. Coordinates are hundredths of an inch from the page's
// top left corner.

struct TSpoolReceiptTextObject
{
    QRectF Rect;
    QString Text;
    QFont Font;
    QColor Color;
    int Flags = 0; // Qt::AlignmentFlag | Qt::TextWordWrap
};

struct TSpoolReceiptLineObject
{
    QPointF Point1;
    QPointF Point2;
    QPen Pen;
};

struct TSpoolReceiptImageObject
{
    QRectF Rect;
    QImage Image; // null when the bytes were no image
};

using TSpoolReceiptObject =
    std::variant<TSpoolReceiptTextObject, TSpoolReceiptLineObject, TSpoolReceiptImageObject>;

// The objects of one page in drawing order, and the lowest bottom edge among them.
class TSpoolReceiptDocument final
{
public:
    void AddTextObject(const QRectF &ARect, const QString &AText, const QFont &AFont,
                       const QColor &AColor, int AFlags);
    void AddLineObject(const QPointF &APt1, const QPointF &APt2, const QPen &APen);
    void AddImageObject(const QRectF &ARect, const QByteArray &AImageBytes);
    // nullptr for an index outside the document.
    [[nodiscard]] const TSpoolReceiptObject *GetSpoolReceiptObject(int AIndex) const;
    [[nodiscard]] int Count() const { return static_cast<int>(FArray.size()); }
    [[nodiscard]] double Height() const { return FHeight; }
    void Clear();

    // Every text of the document, in order (tests, logs of a layout).
    [[nodiscard]] QStringList Texts() const;

private:
    std::vector<TSpoolReceiptObject> FArray;
    double FHeight = 0;
};

// One print job on a system printer, or into a PDF file when made with a file name (tests,
// and saving a receipt). One object per job, used on one thread.
class TSpoolReceiptPrinter final
{
public:
    // APdfFileName empty: the printer named in InitializePrint. Else a PDF of APaperWidthMm by
    // APaperHeightMm millimetres.
    explicit TSpoolReceiptPrinter(QString APdfFileName = {}, double APaperWidthMm = 80,
                                  double APaperHeightMm = 297);
    ~TSpoolReceiptPrinter();
    TSpoolReceiptPrinter(const TSpoolReceiptPrinter &) = delete;
    TSpoolReceiptPrinter &operator=(const TSpoolReceiptPrinter &) = delete;

    // The installed printers' names (the spooler's answer, which may be slow: off the GUI
    // thread). Any thread.
    [[nodiscard]] static QStringList DetectAvailablePrinters();
    // 1 when the printer is stopped (offline), 2 when it aborted its job, 0 otherwise (also for
    // a name that is not installed). The spooler's answer, which may be slow: off the GUI
    // thread. Any thread.
    [[nodiscard]] static TReceiptPrintResultType GetPrinterStatus(const QString &APrinterName);
    // GetPrinterStatus asked on the spooler's pool, since the spooler may be slow to answer (a
    // network one, one that hangs): AOnStatus runs on the GUI thread with the status unless
    // AReceiver's lifetime ended first. GUI thread.
    static void GetPrinterStatusAsync(TLifetimeToken AReceiver, const QString &APrinterName,
                                      std::function<void(TReceiptPrintResultType)> AOnStatus);
    // What the spooler answers DetectAvailablePrinters and GetPrinterStatus (with every status
    // ask made of it); an empty function asks the system's spooler (tests give their own).
    // JobTaken runs as a job is opened (InitializePrint), on the job's thread: a test holds it
    // there, as a job stuck in the spooler is held. Any thread.
    struct TSpoolerAnswers
    {
        std::function<QStringList()> PrinterNames;
        std::function<TReceiptPrintResultType(const QString &APrinterName)> PrinterStatus;
        std::function<void(const QString &APrinterName)> JobTaken;
    };
    static void SetSpoolerAnswers(TSpoolerAnswers AAnswers);

    // Opens the job: 1 or 2 for an offline or failed printer, 2 for a name that is not
    // installed or a job that does not start, 0 when the page is ready to draw on.
    TReceiptPrintResultType InitializePrint(const QString &APrinterName);
    // Draws the document; false without a job or document.
    bool PrintDocument(const TSpoolReceiptDocument *ADocument);
    // Ends the job (the page goes to the spooler).
    bool FinalizePrint();

    [[nodiscard]] bool IsPrinting() const { return FPainter != nullptr; }
    // The page in hundredths of an inch (valid while printing).
    [[nodiscard]] QRectF PaperRect() const { return FPaperRect; }
    // Measures AText in the layout rectangle with the flags (while printing).
    [[nodiscard]] QRectF Measure(const QRectF &ALayout, int AFlags, const QString &AText,
                                 const QFont &AFont) const;
    // A font of APointSize points as drawn on this page (while printing).
    [[nodiscard]] QFont PageFont(const QString &AFamily, double APointSize, bool ABold) const;

private:
    void Release();

    QString FPdfFileName;
    double FPaperWidthMm;
    double FPaperHeightMm;
    QString FPrinterName;
    QRectF FPaperRect;
    std::unique_ptr<QPrinter> FPrinter;
    std::unique_ptr<QPainter> FPainter;
};

// The drawn receipts. PrintReceipt and its kin are whole jobs under the printer's lock.
class TSpoolReceiptPrinterHelper final
{
public:
    // APdfFileName: print into that PDF instead of the named printer (tests).
    explicit TSpoolReceiptPrinterHelper(QString APdfFileName = {});

    [[nodiscard]] static TReceiptPrintResultType GetPrintStatus(const QString &APrinterName);

    [[nodiscard]] TReceiptPrintResultType
    PrintReceipt(const QString &APrinterName, const TReceiptOrder &AOrder,
                 TReceiptType AReceiptType, bool ACanceled, const QString &AFontName,
                 double AFontNormalHeight, double AFontBigHeight, const QColor &ATextColor) const;
    [[nodiscard]] TReceiptPrintResultType PrintTestReceipt(const QString &APrinterName,
                                                           const QString &AFontName,
                                                           double AFontHeight,
                                                           const QColor &ATextColor) const;
    [[nodiscard]] TReceiptPrintResultType
    PrintOriginTestReceipt(const QString &APrinterName, const QString &ACountryOfOrigin,
                           const QString &AFontName, double AFontNormalHeight,
                           double AFontBigHeight, const QColor &ATextColor) const;

    // Layouts on an open job; nullptr without a job.
    [[nodiscard]] static std::unique_ptr<TSpoolReceiptDocument>
    MakeCustomerReceipt(const TSpoolReceiptPrinter &APrinter, const TReceiptOrder &AOrder,
                        bool ACanceled, const QString &AFontName, double AFontNormalHeight,
                        double AFontBigHeight, const QColor &ATextColor);
    [[nodiscard]] static std::unique_ptr<TSpoolReceiptDocument>
    MakeKitchenReceipt(const TSpoolReceiptPrinter &APrinter, const TReceiptOrder &AOrder,
                       bool ACanceled, const QString &AFontName, double AFontNormalHeight,
                       double AFontBigHeight, const QColor &ATextColor);
    [[nodiscard]] static std::unique_ptr<TSpoolReceiptDocument>
    MakeTestReceipt(const TSpoolReceiptPrinter &APrinter, const QString &AFontName,
                    double AFontHeight, const QColor &ATextColor, TDateTime ANow);
    [[nodiscard]] static std::unique_ptr<TSpoolReceiptDocument>
    MakeOriginTestReceipt(const TSpoolReceiptPrinter &APrinter, const QString &ACountryOfOrigin,
                          const QString &AFontName, double AFontNormalHeight, double AFontBigHeight,
                          const QColor &ATextColor);

    // The receipts' font, as the printers of the stores have it installed.
    static constexpr const char *kFontName = "Noto Sans CJK KR Medium (TTF)";

private:
    template <class TMake>
    TReceiptPrintResultType PrintJob(const QString &APrinterName, TMake AMake) const;

    QString FPdfFileName;
};

class THandOverPool;
// The pool the printers' and the spooler's waits run on (a printer's status, the installed
// printers, the printers found for the set-up, the print jobs), apart from the program's hand-over
// pool: a spooler or printer that hangs holds these few workers only, never those that read the
// server's replies. Created on first use and never destroyed, as the program's pool; shut down
// when the program ends.
inline constexpr int kSpoolerThreads = 4;
[[nodiscard]] THandOverPool &SpoolerPool();
// The pool the receipts of orders print on, apart from SpoolerPool so that they never wait behind
// the spooler's status asks there. Each printer prints its receipts one after another, in the
// order asked, on one worker at a time (TReceiptPrinterHelper), so a printer that does not answer
// holds one worker and its own receipts only. The pool has room for a worker for every printer
// device at once (one each, so as many as the machine has printers, far below kReceiptThreads):
// however many printers hang, those that answer print beside them. Idle workers end after a while,
// so the room costs nothing while unused. Created, never destroyed and shut down as SpoolerPool.
inline constexpr int kReceiptThreads = 64;
[[nodiscard]] THandOverPool &ReceiptPool();
