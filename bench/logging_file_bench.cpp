// File logger throughput from four threads, beside a plain buffered append of the same lines
// (one stdio stream under one lock) in the same run; the ratio is printed at the end.

#include "BenchReporter.h"
#include "ULoggers.LocalFileLoggers.h"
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

BENCHMARK(BM_PlainBufferedAppend)->Threads(kThreads)->UseRealTime();
BENCHMARK(BM_FileLogger)->Threads(kThreads)->UseRealTime();
BENCHMARK(BM_HandlerToFileLogger)->Threads(kThreads)->UseRealTime();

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
    return 0;
}
