// One frame of the board: laying out and painting the address text areas of 100 order cards
// (two runs each, two lines at most, cut with an ellipsis), beside the floor of painting the
// same texts with one QPainter::drawText each (one font, wrapped anywhere, no ellipsis) in the
// same run. Prints the time per frame and the ratio.

#include "BenchReporter.h"
#include "UFendixKitHost.h"
#include "UFendixTextAreas.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kCards = 100;
constexpr int kCardWidth = 300;
constexpr int kCardHeight = 44;

const char *const kMain[] = {"서울 강남구 테헤란로 427 ", "경기 성남시 분당구 판교역로 235 ",
                             "부산 해운대구 센텀중앙로 97 ", "서울 마포구 월드컵북로 396 "};
const char *const kDetail[] = {"위워크타워 10층 1001호 문 앞에 두고 벨 눌러주세요",
                               "에이치스퀘어 N동 6층 🍔 경비실에 맡겨주세요",
                               "센텀스카이비즈 A동 2201호", "누리꿈스퀘어 비즈니스타워 15층"};

// The texts of card AIndex in frame AFrame: every frame shows other texts, so every frame
// measures and lays out anew.
QString MainText(int AIndex, int AFrame)
{
    return QString::fromUtf8(kMain[(AIndex + AFrame) % 4]);
}
QString DetailText(int AIndex, int AFrame)
{
    return QString::fromUtf8(kDetail[(AIndex + 3 * AFrame) % 4]);
}

QImage &Canvas()
{
    static QImage image(kCardWidth * 4, kCardHeight * (kCards / 4), QImage::Format_ARGB32);
    return image;
}

void BM_TextAreaFrame(benchmark::State &AState)
{
    QWidget parent;
    std::vector<TFendixTextArea *> areas;
    for (int i = 0; i < kCards; ++i) {
        auto *area = new TFendixTextArea(&parent);
        area->resize(kCardWidth, kCardHeight);
        area->SetMaxLines(2);
        TTextAreaCollectionItem *main = area->Items().Add();
        main->SetFamily(QStringLiteral("Noto Sans CJK KR"));
        main->SetHeight(15);
        main->SetStyles(TFontStyle::fsBold);
        TTextAreaCollectionItem *detail = area->Items().Add();
        detail->SetFamily(QStringLiteral("Noto Sans CJK KR"));
        detail->SetHeight(13);
        detail->SetColor(QColor(0x8A, 0x8F, 0x99));
        areas.push_back(area);
    }
    int frame = 0;
    for (auto _ : AState) {
        ++frame;
        Canvas().fill(Qt::white);
        QPainter painter(&Canvas());
        for (int i = 0; i < kCards; ++i) {
            TFendixTextArea *area = areas[size_t(i)];
            area->Items().Items(0)->SetText(MainText(i, frame));
            area->Items().Items(1)->SetText(DetailText(i, frame));
            painter.save();
            painter.translate((i % 4) * kCardWidth, (i / 4) * kCardHeight);
            area->PaintText(painter);
            painter.restore();
        }
        benchmark::DoNotOptimize(Canvas().bits());
    }
}
BENCHMARK(BM_TextAreaFrame)->Unit(benchmark::kMillisecond);

void BM_PlainDrawTextFrame(benchmark::State &AState)
{
    QFont font(QStringLiteral("Noto Sans CJK KR"));
    font.setPixelSize(15);
    int frame = 0;
    for (auto _ : AState) {
        ++frame;
        Canvas().fill(Qt::white);
        QPainter painter(&Canvas());
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < kCards; ++i)
            painter.drawText(
                QRectF((i % 4) * kCardWidth, (i / 4) * kCardHeight, kCardWidth, kCardHeight),
                Qt::TextWrapAnywhere, MainText(i, frame) + DetailText(i, frame));
        benchmark::DoNotOptimize(Canvas().bits());
    }
}
BENCHMARK(BM_PlainDrawTextFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double area = reporter.Time("BM_TextAreaFrame");
    const double plain = reporter.Time("BM_PlainDrawTextFrame");
    if (area > 0 && plain > 0)
        std::printf("%d order cards' text areas: %.2f ms per frame; plain drawText %.2f ms; "
                    "%.2fx\n",
                    kCards, area, plain, area / plain);
    benchmark::Shutdown();
    return 0;
}
