// The new-order sheet with 50 order lines, offscreen. Per keystroke in the amount editor: the
// price computation alone (target under 1 ms) beside its floor, the sum of the 50 lines; and the
// keystroke with the sheet's repaint (target under 16 ms) beside the repaint alone. Then the
// quote requests that typing sends, at a typist's pace (a key every 120 ms): a 5-digit amount
// and a 20-character address detail (target: at most 2), beside the count a request per
// keystroke would send. Prints the figures and the ratios.

#include "BenchProgram.h"
#include "UAgenciesDataHandlers.h"
#include "UConvertUtils.h"
#include "UDeliveries.h"
#include "UDeliveryAgencies.h"
#include "UDeliveryQuoteSchedulers.h"
#include "UFendixButtons.h"
#include "UFendixEdits.h"
#include "UFrameCreateOrder.h"
#include "UOrders.h"
#include "USheetPrices.h"
#include "UStores.h"
#include "USystemTimes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using json = nlohmann::ordered_json;

constexpr int kLines = 50;
constexpr int kKeyGapMs = 120;
const QSize kSheetSize(1024, 728);

TDateTime Noon()
{
    return EncodeDateTime(2026, 3, 14, 12, 0);
}

json Sheet(const json &AMore)
{
    json lines = json::array();
    for (int i = 0; i < kLines; ++i)
        lines.push_back({{"name", "메뉴 " + std::to_string(i + 1)},
                         {"type", "FOOD"},
                         {"quantity", 1},
                         {"unitPrice", 1000 + i * 10},
                         {"totalPrice", 1000 + i * 10}});
    json sheet = {{"orderType", "STORE_ORDER"},
                  {"orderAgencyId", "self"},
                  {"status", "CREATED"},
                  {"serveType", "DELIVERY"},
                  {"ordererPhone", "01012345678"},
                  {"dropRoadAddress", "서울특별시 강남구 테헤란로 152"},
                  {"dropJibunAddress", "서울특별시 강남구 역삼동 737"},
                  {"orderProducts", lines}};
    for (auto it = AMore.begin(); it != AMore.end(); ++it)
        sheet[it.key()] = it.value();
    return sheet;
}

void Key(QWidget *AWidget, QChar AChar)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(AChar));
    QApplication::sendEvent(AWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(AChar));
    QApplication::sendEvent(AWidget, &release);
}

void ProcessFor(int AMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < AMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct TFixture
{
    TFixture()
    {
        SignInBenchStore();
        DeliveryAgencies().FromJson(json::array({{{"deliveryAgencyId", "qorvan"},
                                                  {"deliveryAgencyName", "qorvan"},
                                                  {"createdAt", 0}}}));
        AgenciesDataHandler().InitializeHandler();
        AgenciesDataHandler().InitializeAgencies(&DeliveryAgencies());
        Clock = std::make_unique<TScopedLocalClock>(Noon());
        Editor.reset(TFendixFormBase::CreateForm<TFrameCreateOrder>(nullptr, nullptr, nullptr));
        ShowOffscreen(*Editor, kSheetSize);
        // The stand-in for the server: answers each quote 50 ms later.
        Editor->SetQuoteReader([this](TOrder &ACopy, TOnQueryCompletedRef ADone, TOnQueryErrorRef) {
            ++Requests;
            TOrder *copy = &ACopy;
            QTimer::singleShot(50, Editor.get(), [copy, ADone] {
                (void)copy->CurrentDelivery().FromJson(
                    {{"deliveryAgencyId", "qorvan"},
                     {"totalDeliveryPrice", 4000},
                     {"pickupExpectedAt", TConvertUtil::DateTimeToUnix(Noon() + 15.0 / 1440)}});
                ADone(&copy->CurrentDelivery());
            });
        });
    }

    // Loads a fresh sheet of 50 lines with AMore's members.
    void Load(const json &AMore)
    {
        Order = std::make_unique<TOrder>();
        (void)Order->FromJson(Sheet(AMore));
        Editor->RefreshOrder(nullptr, Order.get(), true, TOrderModifyType::omtNormal);
        ProcessFor(200);
        Requests = 0;
    }

    std::unique_ptr<TScopedLocalClock> Clock;
    std::unique_ptr<TFrameCreateOrder> Editor;
    std::unique_ptr<TOrder> Order;
    QImage Frame{kSheetSize, QImage::Format_ARGB32_Premultiplied};
    int Requests = 0;
};

std::unique_ptr<TFixture> GFixture;

const QString kDigits[] = {QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"),
                           QStringLiteral("1234"), QStringLiteral("12345")};

// The floor of the price computation: the 50 lines' total.
void BM_SheetLinesTotal(benchmark::State &AState)
{
    TOrder sheet;
    (void)sheet.FromJson(Sheet(json::object()));
    for (auto _ : AState)
        benchmark::DoNotOptimize(sheet.OrderProducts().TotalPrice());
}
BENCHMARK(BM_SheetLinesTotal)->Unit(benchmark::kMillisecond);

// One keystroke's price computation: the amount grows by a digit (the pseudo line and the
// difference note follow it).
void BM_SheetPricePerKeystroke(benchmark::State &AState)
{
    TOrder sheet;
    (void)sheet.FromJson(Sheet(json::object()));
    TSheetPriceInput input;
    input.Checked = TSheetPayment::spCard;
    input.PseudoName = QStringLiteral("메뉴 금액");
    std::size_t key = 0;
    for (auto _ : AState) {
        input.Digits = kDigits[key++ % 5];
        benchmark::DoNotOptimize(CalculateSheetPrice(sheet, input).TotalText);
    }
}
BENCHMARK(BM_SheetPricePerKeystroke)->Unit(benchmark::kMillisecond);

// The repaint alone.
void BM_SheetPaint(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    f.Load({{"paymentCardPrice", 0}});
    for (auto _ : AState) {
        f.Editor->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_SheetPaint)->Unit(benchmark::kMillisecond);

// A digit typed into the amount editor (its handlers, the price, the notes), then the repaint.
void BM_SheetKeystrokeFrame(benchmark::State &AState)
{
    TFixture &f = *GFixture;
    f.Load(json::object());
    TFendixEdit *price = f.Editor->ProductPrice();
    price->InnerEdit()->setFocus();
    std::size_t key = 0;
    for (auto _ : AState) {
        if (key % 5 == 0)
            price->SetText({});
        Key(price->InnerEdit(), QLatin1Char(static_cast<char>('1' + key % 5)));
        ++key;
        f.Editor->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_SheetKeystrokeFrame)->Unit(benchmark::kMillisecond);

// Types AText into AEdit a key every kKeyGapMs, then waits until the sheet is quoted; returns
// the quote requests sent meanwhile.
int RequestsWhileTyping(TFixture &AFixture, TFendixEdit *AEdit, const QString &AText)
{
    AEdit->InnerEdit()->setFocus();
    for (const QChar ch : AText) {
        Key(AEdit->InnerEdit(), ch);
        ProcessFor(kKeyGapMs);
    }
    ProcessFor(kQuoteDebounceMs + 400);
    return AFixture.Requests;
}

void PrintQuoteRequests(TFixture &AFixture)
{
    // The amount: typed without a payment (a new amount always needs a new one), then the card.
    AFixture.Load({{"dropAddressDetail", "12층"}});
    const int amount =
        RequestsWhileTyping(AFixture, AFixture.Editor->ProductPrice(), QStringLiteral("23500"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(4, 4), QPointF(4, 4), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(AFixture.Editor->Card(), &press);
    QApplication::sendEvent(AFixture.Editor->Card(), &release);
    ProcessFor(200);
    const int amountWithPayment = AFixture.Requests;
    // The address detail: twenty characters on a sheet with nothing to pay.
    AFixture.Load({{"actualPayPrice", 0}, {"dropAddressDetail", ""}});
    const int address = RequestsWhileTyping(AFixture, AFixture.Editor->DetailAddress(),
                                            QStringLiteral("역삼로 12길 3 4층 401호"));
    std::printf("quote requests typing a 5-digit amount: %d while typing, %d with the payment "
                "chosen after it (target at most 2; a request per keystroke: 5)\n",
                amount, amountWithPayment);
    std::printf("quote requests typing a 20-character address detail: %d (target at most 2; a "
                "request per keystroke: 20)\n",
                address);
}

} // namespace

int main(int argc, char **argv)
{
    // The sheet reads the program's settings: the program's own home keeps the user's apart.
    return RunBenchProgram(argc, argv, GFixture, [](const TBenchReporter &AReporter) {
        const double price = AReporter.Time("BM_SheetPricePerKeystroke");
        const double floor = AReporter.Time("BM_SheetLinesTotal");
        if (price > 0)
            std::printf("BM_SheetPricePerKeystroke: %.4f ms per keystroke (target under 1 ms: %s), "
                        "%.1fx the lines' total alone\n",
                        price, price < 1.0 ? "met" : "MISSED", floor > 0 ? price / floor : 0.0);
        PrintFrameTimes(AReporter, {"BM_SheetKeystrokeFrame"}, "BM_SheetPaint",
                        "painting the sheet alone");
        PrintQuoteRequests(*GFixture);
    });
}
