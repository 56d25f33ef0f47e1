// Painting the kit's table view of 1,000 rows x 8 columns offscreen, and scrolling it by one
// page and painting again, beside the floor of drawing the same visible cell texts straight
// with QPainter in the same run. A frame must stay under 16 ms; prints the frame times and the
// ratio to the floor.

#include "BenchReporter.h"
#include "UFendixTableViews.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kRows = 1000;
constexpr int kColumns = 8;
constexpr int kRowHeight = 44;
const QSize kTableSize(1024, 600);

QString CellText(int ARow, int ACol)
{
    static const char *const kMenus[] = {"양념치킨 1마리", "후라이드 반반", "떡볶이 세트",
                                         "김밥 3줄", "냉면 2그릇"};
    if (ACol == 1)
        return QString::fromUtf8(kMenus[ARow % 5]);
    return QStringLiteral("%1-%2 주문").arg(ARow).arg(ACol);
}

QFont TableFont()
{
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(14);
    return font;
}

struct TFixture
{
    TFixture()
    {
        for (std::intptr_t i = 0; i < kRows; ++i)
            Rows.append(reinterpret_cast<void *>(i));
        Table = std::make_unique<TFendixTableView>();
        Table->setFont(TableFont());
        Table->SetShowHeader(true);
        Table->SetRowHeight(kRowHeight);
        Table->SetBorderRoundRadius(4);
        Table->SetAutoFitWidth(true);
        for (int c = 0; c < kColumns; ++c) {
            TTableColumn *column = Table->Columns().Add();
            column->SetFieldName(QStringLiteral("f%1").arg(c));
            column->SetText(QStringLiteral("항목 %1").arg(c));
            column->SetWidth(c == 1 ? 200 : 100);
        }
        Table->OnGetTableCellValue = [](QWidget *, void *AObject, const QString &, TTableFieldType,
                                        int, int ACol, TTableCellValue &AValue) {
            AValue.Value =
                CellText(static_cast<int>(reinterpret_cast<std::intptr_t>(AObject)), ACol);
        };
        Table->resize(kTableSize);
        Table->setAttribute(Qt::WA_DontShowOnScreen);
        Table->show();
        Table->SetObjects(&Rows);
        // One frame outside the timing fills the glyph caches.
        Table->render(&Frame);
    }
    TTableObjectList Rows;
    std::unique_ptr<TFendixTableView> Table;
    QImage Frame{kTableSize, QImage::Format_ARGB32_Premultiplied};
};

// Made in main after the application and freed before it: widgets must not outlive it.
std::unique_ptr<TFixture> GFixture;

TFixture &Fixture()
{
    return *GFixture;
}

void BM_TablePaint(benchmark::State &AState)
{
    TFixture &f = Fixture();
    f.Table->SetVerticalPosition(0);
    for (auto _ : AState) {
        f.Table->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_TablePaint)->Unit(benchmark::kMillisecond);

void BM_TableScrollPage(benchmark::State &AState)
{
    TFixture &f = Fixture();
    const int page = f.Table->ContentBox()->height();
    const int last = kRows * kRowHeight - page;
    for (auto _ : AState) {
        const int next = f.Table->VerticalPosition() + page;
        f.Table->SetVerticalPosition(next > last ? 0 : next);
        f.Table->render(&f.Frame);
        benchmark::DoNotOptimize(f.Frame.constBits());
    }
}
BENCHMARK(BM_TableScrollPage)->Unit(benchmark::kMillisecond);

// The floor: the same visible rows' texts drawn straight into the frame.
void BM_PlainGridPaint(benchmark::State &AState)
{
    QImage frame(kTableSize, QImage::Format_ARGB32_Premultiplied);
    const int visibleRows = kTableSize.height() / kRowHeight + 1;
    const int columnWidth = kTableSize.width() / kColumns;
    for (auto _ : AState) {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(TableFont());
        p.fillRect(frame.rect(), Qt::white);
        for (int r = 0; r < visibleRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                p.drawText(QRectF(c * columnWidth, r * kRowHeight, columnWidth, kRowHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, CellText(r, c));
        p.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_PlainGridPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GFixture = std::make_unique<TFixture>();
    benchmark::Initialize(&argc, argv);
    TBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintFrameTimes(reporter, {"BM_TablePaint", "BM_TableScrollPage"}, "BM_PlainGridPaint",
                    "the plain text grid");
    benchmark::Shutdown();
    GFixture.reset();
    return 0;
}
