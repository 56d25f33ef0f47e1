// File logger throughput from four threads, beside a plain buffered append of the same lines
// (one stdio stream under one lock) in the same run; the ratio is printed at the end. Also the
// scrubbing of a long text that is no JSON (an error page: many "name: value" pairs, long runs
// of syllables and dots), beside one plain pass over the same text.

#include "BenchReporter.h"
#include "ULoggers.LocalFileLoggers.h"
#include "ULoggers.Secrets.h"
#include "ULoggers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr int kThreads = 4;

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString kCode = QStringLiteral("MODEL_GQL_ERROR");
const QString kMessage = QStringLiteral("주문 목록을 읽지 못했습니다. order list read failed");
const QString kData = QStringLiteral(
    "{\"clientTarget\":\"production\",\"clientVersion\":\"1.0.0\",\"loggedAt\":1706079909000,"
    "\"graphql\":{\"operationName\":\"orders\",\"variables\":\"{\\\"storeId\\\":1001}\"}}");

std::shared_ptr<TLocalFileLogger> gLogger;
TLoggerHandler *gHandler = nullptr;
std::FILE *gPlain = nullptr;
std::mutex gPlainLock;

void BM_PlainBufferedAppend(benchmark::State &AState)
{
    if (AState.thread_index() == 0) {
        const QString path = QDir(Folder().path()).filePath(QStringLiteral("plain.log"));
        gPlain = std::fopen(path.toLocal8Bit().constData(), "ab");
    }
    for (auto _ : AState) {
        const QDateTime now = QDateTime::currentDateTime();
        QByteArray line =
            TLocalFileLogger::FormatLine(now, TLogLevel::llInfo, kCode, kMessage, kData).toUtf8();
        line.append("\r\n");
        std::lock_guard lock(gPlainLock);
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), gPlain);
    }
    AState.SetItemsProcessed(AState.iterations());
    if (AState.thread_index() == 0) {
        std::fclose(gPlain);
        gPlain = nullptr;
    }
}

void BM_FileLogger(benchmark::State &AState)
{
    if (AState.thread_index() == 0) {
        gLogger = std::make_shared<TLocalFileLogger>();
        gLogger->Initialize(
            kLocalFileLoggerNamespace, QStringLiteral("bench"), TLogLevel::llInfo,
            {{"logPath", Folder().path().toStdString()}, {"initialFileName", "logger"}});
    }
    for (auto _ : AState)
        gLogger->Warn(kCode, kMessage, kData);
    AState.SetItemsProcessed(AState.iterations());
    if (AState.thread_index() == 0)
        gLogger.reset();
}

// The whole road of a log call: handler, data object to text, file logger.
void BM_HandlerToFileLogger(benchmark::State &AState)
{
    if (AState.thread_index() == 0) {
        gHandler = new TLoggerHandler();
        gHandler->AddLogger(
            kLocalFileLoggerNamespace, QStringLiteral("bench"), TLogLevel::llInfo,
            {{"logPath", Folder().path().toStdString()}, {"initialFileName", "handler"}});
    }
    const nlohmann::ordered_json data = nlohmann::ordered_json::parse(kData.toStdString());
    for (auto _ : AState)
        gHandler->Warn(kCode, kMessage, data);
    AState.SetItemsProcessed(AState.iterations());
    if (AState.thread_index() == 0) {
        delete gHandler;
        gHandler = nullptr;
    }
}

// A text of some 200,000 characters with 20,000 pairs and long dotted runs, no secret in it.
const QString &LongPlainText()
{
    static const QString text = QStringLiteral("color: red; font-size: 12px; ").repeated(10000)
                                + QStringLiteral("가.나.").repeated(10000);
    return text;
}

// The floor: one pass that reads every character of the text.
void BM_ScanLongText(benchmark::State &AState)
{
    const QString &text = LongPlainText();
    for (auto _ : AState) {
        qsizetype marks = 0;
        for (const QChar c : text)
            marks += c == QLatin1Char(':') || c == QLatin1Char('.') ? 1 : 0;
        benchmark::DoNotOptimize(marks);
    }
    AState.SetItemsProcessed(AState.iterations());
}

void BM_RedactLongText(benchmark::State &AState)
{
    const QString &text = LongPlainText();
    for (auto _ : AState)
        benchmark::DoNotOptimize(TLogSecrets::RedactText(text));
    AState.SetItemsProcessed(AState.iterations());
}

BENCHMARK(BM_PlainBufferedAppend)->Threads(kThreads)->UseRealTime();
BENCHMARK(BM_FileLogger)->Threads(kThreads)->UseRealTime();
BENCHMARK(BM_HandlerToFileLogger)->Threads(kThreads)->UseRealTime();
BENCHMARK(BM_ScanLongText);
BENCHMARK(BM_RedactLongText);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TBenchReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double plain = reporter.Rate("BM_PlainBufferedAppend");
    const double logger = reporter.Rate("BM_FileLogger");
    const double handler = reporter.Rate("BM_HandlerToFileLogger");
    if (plain > 0 && logger > 0) {
        std::printf("\nlines/s from %d threads: plain buffered %.0f, file logger %.0f, "
                    "handler + file logger %.0f\n",
                    kThreads, plain, logger, handler);
        std::printf("file logger / plain buffered append: %.2f\n", logger / plain);
        std::printf("handler + file logger / plain buffered append: %.2f\n", handler / plain);
    }
    const double scan = reporter.Rate("BM_ScanLongText");
    const double redact = reporter.Rate("BM_RedactLongText");
    if (scan > 0 && redact > 0)
        std::printf("long text: one plain pass / scrubbing: %.0f (a scrubbing costs that many "
                    "passes over the text)\n",
                    scan / redact);
    return 0;
}
