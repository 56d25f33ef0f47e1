// One GraphQL operation over loopback HTTPS against the stand-in server: our client's round trip
// beside the same request made by the curl command line in the same run, with and without
// connection reuse. Prints the ratios at the end (ours / curl; 1.0 = as fast as curl).
//
// curl without reuse: one curl process per request (process start included, as a user of the
// command line pays it). curl with reuse: one curl process sending the request K times over one
// connection; its per-request time is (T(K) - T(1)) / (K - 1), so the process start drops out.
//
// Two more figures beside bare libcurl (an easy handle in this process, the same request, the
// test CA as its CA file, the body discarded):
// - the CPU time and the context switches the whole process spends per request on a reused
//   connection (every thread of ours counts: the caller, the transfer thread, the pool that
//   reads the reply), for the waiting call (Query) and for the asynchronous one (QueryAsync,
//   answered on the main thread's event loop, whose answer sends the next request), and for
//   twenty asynchronous calls asked at once; the median of five repetitions taking turns, and
//   their spread; beside them, the least two threads of a process can do per request (the
//   caller waits for a signal, a second thread does libcurl's work: handed off, or sent by the
//   caller so that each thread waits once), which says what two threads cost by themselves;
// - the first request of a process: a fresh process per sample (this program again, with
//   --first-request=ours|bare), timed inside it from the call to its answer, libcurl's and the
//   TLS library's set-up included; the median of the samples.
//
// DALVENOR_BENCH_FIXED=async:N (or bare:N) runs N requests of one kind instead of the benchmarks,
// for a profiler or an instruction counter around the process (RunFixed).

#include "BenchReporter.h"
#include "TestServer.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.GraphQLModules.h"
#include "ULoggers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The one operation every request asks: its id, and its text as our client and curl send it.
const QString kQueryId = QStringLiteral("termsAndPolicies.gql");
const QString kQueryCode = QStringLiteral(
    "query termsAndPolicies { termsAndPolicies { termsAndPolicyId termsAndPolicyType contents } }");

// Our client's definitions of that operation.
QString Definitions()
{
    const nlohmann::ordered_json query = {{"queryId", kQueryId.toStdString()},
                                          {"operationName", "termsAndPolicies"},
                                          {"objectType", "QUERY"},
                                          {"resultTypeName", "termsAndPolicies"},
                                          {"isAccessTokenRequired", false},
                                          {"code", kQueryCode.toStdString()}};
    return QString::fromStdString(
        nlohmann::ordered_json{{"queries", nlohmann::ordered_json::array({query})}}.dump());
}

// The operation asked of AModule at AUrl with a waiting call; whether it was answered.
bool Ask(TGraphQLModule &AModule, const QString &AUrl, QString &AContent)
{
    TGqlErrors errors;
    return AModule.Query(AUrl, {}, kQueryId, {}, AContent, errors);
}

std::unique_ptr<TTestServer> gServer;
// The stand-in's GraphQL address, made once: bare libcurl gets its address made once too.
QString gGraphqlUrl;
std::unique_ptr<TGraphQLModule> gModule;
std::unique_ptr<QTemporaryDir> gDir;
QString gBodyFile;
std::map<std::string, double> gSecondsPerRequest;

// The operation asked of the stand-in with an asynchronous call: AOnAnswer(succeeded) runs on
// the main thread's event loop.
template <typename TOnAnswer> void AskAsync(TOnAnswer AOnAnswer)
{
    gModule->QueryAsync(nullptr, gGraphqlUrl, {}, kQueryId, {},
                        [AOnAnswer](TObject *, const QString &, const QString &, bool ASucceed,
                                    const QString &, const TGqlErrors &) { AOnAnswer(ASucceed); });
}

void RunOurs(benchmark::State &AState, bool AReuse)
{
    gModule->SetConnectionReuse(AReuse);
    QString content;
    // One request first so that both modes start from the same point.
    Ask(*gModule, gGraphqlUrl, content);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : AState) {
        if (!Ask(*gModule, gGraphqlUrl, content)) {
            AState.SkipWithError("the request failed");
            return;
        }
        benchmark::DoNotOptimize(content);
    }
    gSecondsPerRequest[AReuse ? "ours, reuse" : "ours, no reuse"] =
        static_cast<double>(timer.nsecsElapsed()) / 1e9 / static_cast<double>(AState.iterations());
}

// Runs curl sending the request ACount times in one process; seconds taken, or -1.
double RunCurl(int ACount)
{
    QStringList args{QStringLiteral("-s"),
                     QStringLiteral("--fail"),
                     QStringLiteral("--cacert"),
                     TTestServer::CaFile(),
                     QStringLiteral("-H"),
                     QStringLiteral("Content-Type: application/json"),
                     QStringLiteral("--data-binary"),
                     QLatin1Char('@') + gBodyFile};
    for (int i = 0; i < ACount; ++i)
        args << gGraphqlUrl;
    QProcess curl;
    curl.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), args);
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void BM_OurClient_Reuse(benchmark::State &AState)
{
    RunOurs(AState, true);
}

void BM_OurClient_NoReuse(benchmark::State &AState)
{
    RunOurs(AState, false);
}

void BM_CurlCli_NoReuse(benchmark::State &AState)
{
    double total = 0;
    for (auto _ : AState) {
        const double seconds = RunCurl(1);
        if (seconds < 0) {
            AState.SkipWithError("curl failed");
            return;
        }
        total += seconds;
    }
    gSecondsPerRequest["curl, no reuse"] = total / static_cast<double>(AState.iterations());
}

void BM_CurlCli_Reuse(benchmark::State &AState)
{
    constexpr int kRequests = 200;
    double perRequest = 0;
    for (auto _ : AState) {
        const double one = RunCurl(1);
        const double many = RunCurl(kRequests);
        if (one < 0 || many < 0) {
            AState.SkipWithError("curl failed");
            return;
        }
        perRequest += (many - one) / (kRequests - 1);
    }
    gSecondsPerRequest["curl, reuse"] = perRequest / static_cast<double>(AState.iterations());
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Every thread's context switches so far, given up (a wait) or taken (a preemption).
double ProcessContextSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_nvcsw) + static_cast<double>(usage.ru_nivcsw);
}

// Per request, one sample a repetition. The benchmark library also calls a benchmark with fewer
// iterations while it finds how many to run: only the samples of the most iterations count.
struct TCpuSamples
{
    std::int64_t Iterations = 0;
    std::vector<double> CpuSeconds;
    std::vector<double> ContextSwitches;
};
std::map<std::string, TCpuSamples> gCpuPerRequest;

// Runs ARequest (true when it worked) once to warm up, then as long as the benchmark wants,
// keeping the process's CPU time and context switches per request under AName, one sample for
// each repetition; the lines at the end give their median and spread.
template <typename TRequest>
void MeasureCpu(benchmark::State &AState, const char *AName, TRequest ARequest,
                int ARequestsPerCall = 1)
{
    if (!ARequest()) {
        AState.SkipWithError("the request failed");
        return;
    }
    const double start = ProcessCpuSeconds();
    const double switches = ProcessContextSwitches();
    for (auto _ : AState) {
        if (!ARequest()) {
            AState.SkipWithError("the request failed");
            return;
        }
    }
    const double requests = static_cast<double>(AState.iterations() * ARequestsPerCall);
    const double perRequest = (ProcessCpuSeconds() - start) / requests;
    const double switchesPerRequest = (ProcessContextSwitches() - switches) / requests;
    AState.counters["cpu_us"] = perRequest * 1e6;
    AState.counters["switches"] = switchesPerRequest;
    TCpuSamples &samples = gCpuPerRequest[AName];
    if (AState.iterations() < samples.Iterations)
        return;
    if (AState.iterations() > samples.Iterations)
        samples = TCpuSamples{AState.iterations(), {}, {}};
    samples.CpuSeconds.push_back(perRequest);
    samples.ContextSwitches.push_back(switchesPerRequest);
}

size_t Discard(char *, size_t ASize, size_t ACount, void *)
{
    return ASize * ACount;
}

// Bare libcurl: one easy handle that keeps its connection, the request our client sends.
class TBareCurl final
{
public:
    TBareCurl(const QByteArray &AUrl, const QByteArray &ACaFile, const QByteArray &ABody)
        : FUrl(AUrl), FCaFile(ACaFile), FBody(ABody), FCurl(curl_easy_init())
    {
        FHeaders = curl_slist_append(FHeaders, "Content-Type: application/json");
        FHeaders = curl_slist_append(FHeaders, "Accept: */*");
        FHeaders = curl_slist_append(FHeaders, "Expect:");
        curl_easy_setopt(FCurl, CURLOPT_URL, FUrl.constData());
        curl_easy_setopt(FCurl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(FCurl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(FCurl, CURLOPT_CAINFO, FCaFile.constData());
        curl_easy_setopt(FCurl, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(FCurl, CURLOPT_HTTPHEADER, FHeaders);
        curl_easy_setopt(FCurl, CURLOPT_POSTFIELDS, FBody.constData());
        curl_easy_setopt(FCurl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(FBody.size()));
        curl_easy_setopt(FCurl, CURLOPT_WRITEFUNCTION, &Discard);
    }
    ~TBareCurl()
    {
        curl_easy_cleanup(FCurl);
        curl_slist_free_all(FHeaders);
    }
    TBareCurl(const TBareCurl &) = delete;
    TBareCurl &operator=(const TBareCurl &) = delete;

    [[nodiscard]] CURL *Handle() const { return FCurl; }

    bool Post()
    {
        long status = 0;
        return curl_easy_perform(FCurl) == CURLE_OK
               && curl_easy_getinfo(FCurl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK
               && status == 200;
    }

private:
    QByteArray FUrl;
    QByteArray FCaFile;
    QByteArray FBody;
    CURL *FCurl = nullptr;
    curl_slist *FHeaders = nullptr;
};

// The least two threads of a process can do per request, beside bare libcurl: the calling thread
// only waits for a signal that its reply is in (an event counter), a second thread does
// libcurl's work.
// Hand-off: the caller wakes the second thread (an event counter of its own) and waits; that
// thread sends the request with bare libcurl and waits for the reply itself (two waits of its
// own a request).
class THandOffCurl final
{
public:
    THandOffCurl(const QByteArray &AUrl, const QByteArray &ACaFile, const QByteArray &ABody)
        : FCurl(AUrl, ACaFile, ABody), FAsk(eventfd(0, EFD_CLOEXEC)),
          FDone(eventfd(0, EFD_CLOEXEC)), FThread([this] { Run(); })
    {
    }
    ~THandOffCurl()
    {
        FStopping = true;
        Count(FAsk);
        FThread.join();
        ::close(FAsk);
        ::close(FDone);
    }
    THandOffCurl(const THandOffCurl &) = delete;
    THandOffCurl &operator=(const THandOffCurl &) = delete;

    bool Post()
    {
        Count(FAsk);
        return Wait(FDone) && FSucceeded.load();
    }

private:
    static void Count(int AFd)
    {
        const std::uint64_t one = 1;
        (void)!::write(AFd, &one, sizeof(one));
    }
    static bool Wait(int AFd)
    {
        std::uint64_t count = 0;
        return ::read(AFd, &count, sizeof(count)) == sizeof(count);
    }

    void Run()
    {
        while (Wait(FAsk) && !FStopping.load()) {
            FSucceeded = FCurl.Post();
            Count(FDone);
        }
    }

    TBareCurl FCurl;
    int FAsk;
    int FDone;
    std::atomic<bool> FStopping{false};
    std::atomic<bool> FSucceeded{false};
    std::thread FThread;
};

// One wait each: the caller sends the request itself (libcurl's socket interface under a lock,
// the connection kept in a multi handle) and waits on an event counter; the second thread
// sleeps in epoll until the reply comes, finishes the transfer and counts the event up. This
// is what our asynchronous call does without the event loop, the hand-over and the reading.
class TOneWaitEachCurl final
{
public:
    TOneWaitEachCurl(const QByteArray &AUrl, const QByteArray &ACaFile, const QByteArray &ABody)
        : FCurl(AUrl, ACaFile, ABody), FMulti(curl_multi_init()),
          FPoll(epoll_create1(EPOLL_CLOEXEC)), FWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          FDone(eventfd(0, EFD_CLOEXEC))
    {
        curl_multi_setopt(FMulti, CURLMOPT_SOCKETFUNCTION, &TOneWaitEachCurl::WatchSocket);
        curl_multi_setopt(FMulti, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(FMulti, CURLMOPT_TIMERFUNCTION, &TOneWaitEachCurl::SetTimer);
        curl_multi_setopt(FMulti, CURLMOPT_TIMERDATA, this);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = FWake;
        epoll_ctl(FPoll, EPOLL_CTL_ADD, FWake, &event);
        FThread = std::thread([this] { Run(); });
    }
    ~TOneWaitEachCurl()
    {
        FStopping = true;
        Count(FWake);
        FThread.join();
        curl_multi_remove_handle(FMulti, FCurl.Handle());
        curl_multi_cleanup(FMulti);
        for (const int fd : {FPoll, FWake, FDone})
            ::close(fd);
    }
    TOneWaitEachCurl(const TOneWaitEachCurl &) = delete;
    TOneWaitEachCurl &operator=(const TOneWaitEachCurl &) = delete;

    bool Post()
    {
        {
            std::lock_guard lock(FLock);
            curl_multi_add_handle(FMulti, FCurl.Handle());
            RunTimer(); // sends the request on the kept connection
            for (int round = 0; round < 4 && FTimerAt && *FTimerAt <= TClock::now(); ++round)
                RunTimer();
            // Ended at once (a failure): answered here.
            if (bool succeeded = false; Finished(succeeded))
                return succeeded;
            // libcurl asks to look again before the second thread would: it wakes for that
            // (as our transfer thread does).
            if (FTimerAt && *FTimerAt < FWakeAt)
                Count(FWake);
        }
        std::uint64_t count = 0;
        if (::read(FDone, &count, sizeof(count)) != sizeof(count))
            return false;
        return FSucceeded.load();
    }

private:
    using TClock = std::chrono::steady_clock;

    static void Count(int AFd)
    {
        const std::uint64_t one = 1;
        (void)!::write(AFd, &one, sizeof(one));
    }

    void Run()
    {
        std::array<epoll_event, 8> events{};
        for (;;) {
            int waitMs = -1;
            {
                std::lock_guard lock(FLock);
                FWakeAt = TClock::time_point::max();
                if (FTimerAt) {
                    const auto left =
                        std::chrono::ceil<std::chrono::milliseconds>(*FTimerAt - TClock::now());
                    waitMs = static_cast<int>(std::max<long long>(left.count(), 0));
                    FWakeAt = *FTimerAt;
                }
            }
            const int ready =
                epoll_wait(FPoll, events.data(), static_cast<int>(events.size()), waitMs);
            std::lock_guard lock(FLock);
            int running = 0;
            for (int i = 0; i < ready; ++i) {
                const epoll_event &event = events[static_cast<std::size_t>(i)];
                if (event.data.fd == FWake) {
                    if (FStopping.load())
                        return;
                    std::uint64_t count = 0;
                    (void)!::read(FWake, &count, sizeof(count));
                    continue;
                }
                const int mask =
                    ((event.events & (EPOLLIN | EPOLLERR | EPOLLHUP)) != 0 ? CURL_CSELECT_IN : 0)
                    | ((event.events & EPOLLOUT) != 0 ? CURL_CSELECT_OUT : 0);
                curl_multi_socket_action(FMulti, event.data.fd, mask, &running);
            }
            for (int round = 0; round < 4 && FTimerAt && *FTimerAt <= TClock::now(); ++round)
                RunTimer();
            if (bool succeeded = false; Finished(succeeded)) {
                FSucceeded = succeeded;
                Count(FDone);
            }
        }
    }

    // Under FLock: whether the transfer ended, and how.
    bool Finished(bool &ASucceeded)
    {
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(FMulti, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            ASucceeded = message->data.result == CURLE_OK && status == 200;
            curl_multi_remove_handle(FMulti, message->easy_handle);
            return true;
        }
        return false;
    }

    // Under FLock.
    void RunTimer()
    {
        FTimerAt.reset();
        int running = 0;
        curl_multi_socket_action(FMulti, CURL_SOCKET_TIMEOUT, 0, &running);
    }

    static int WatchSocket(CURL *, curl_socket_t ASocket, int AWhat, void *AFloor, void *AData)
    {
        auto *floor = static_cast<TOneWaitEachCurl *>(AFloor);
        if (AWhat == CURL_POLL_REMOVE) {
            epoll_ctl(floor->FPoll, EPOLL_CTL_DEL, ASocket, nullptr);
            curl_multi_assign(floor->FMulti, ASocket, nullptr);
            return 0;
        }
        epoll_event event{};
        event.events = (AWhat == CURL_POLL_IN || AWhat == CURL_POLL_INOUT ? EPOLLIN : 0u)
                       | (AWhat == CURL_POLL_OUT || AWhat == CURL_POLL_INOUT ? EPOLLOUT : 0u);
        event.data.fd = ASocket;
        const bool isWatched = AData != nullptr;
        if (epoll_ctl(floor->FPoll, isWatched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, ASocket, &event) != 0
            && errno == (isWatched ? ENOENT : EEXIST))
            epoll_ctl(floor->FPoll, isWatched ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, ASocket, &event);
        if (!AData)
            curl_multi_assign(floor->FMulti, ASocket, floor);
        return 0;
    }

    static int SetTimer(CURLM *, long ATimeoutMs, void *AFloor)
    {
        auto &timerAt = static_cast<TOneWaitEachCurl *>(AFloor)->FTimerAt;
        if (ATimeoutMs < 0)
            timerAt.reset();
        else
            timerAt = TClock::now() + std::chrono::milliseconds(ATimeoutMs);
        return 0;
    }

    TBareCurl FCurl;
    CURLM *FMulti;
    int FPoll;
    int FWake;
    int FDone;
    std::mutex FLock;
    std::optional<TClock::time_point> FTimerAt; // under FLock: libcurl's timer
    TClock::time_point FWakeAt;                 // under FLock: when the wait ends at the latest
    std::atomic<bool> FStopping{false};
    std::atomic<bool> FSucceeded{false};
    std::thread FThread;
};

QByteArray gBody;

void BM_OurQuery_ReusedCpu(benchmark::State &AState)
{
    gModule->SetConnectionReuse(true);
    QString content;
    MeasureCpu(AState, "ours, waiting call", [&] { return Ask(*gModule, gGraphqlUrl, content); });
}

// ACount requests one after the other, as the program asks: each answer, on the main thread's
// event loop, sends the next. False when one failed (the rest are not sent).
bool AskChained(int ACount)
{
    QEventLoop loop;
    int left = ACount;
    bool succeed = true;
    std::function<void()> next = [&] {
        AskAsync([&](bool ASucceed) {
            succeed = succeed && ASucceed;
            if (--left > 0 && succeed)
                next();
            else
                loop.quit();
        });
    };
    next();
    loop.exec();
    return succeed;
}

// As the program asks: each answer, on the main thread's event loop, sends the next request.
void BM_OurQueryAsync_ReusedCpu(benchmark::State &AState)
{
    constexpr int kChained = 20;
    gModule->SetConnectionReuse(true);
    MeasureCpu(
        AState, "ours, asynchronous call", [] { return AskChained(kChained); }, kChained);
}

// Several requests asked at once (a window that reads what it shows in a few queries): the
// transfer thread is woken once for them all, not once for each.
void BM_OurQueryAsyncBurst_ReusedCpu(benchmark::State &AState)
{
    constexpr int kBurst = 20;
    gModule->SetConnectionReuse(true);
    QEventLoop loop;
    MeasureCpu(
        AState, "ours, asynchronous burst",
        [&] {
            int left = kBurst;
            bool succeed = true;
            for (int i = 0; i < kBurst; ++i)
                AskAsync([&](bool ASucceed) {
                    succeed = succeed && ASucceed;
                    if (--left == 0)
                        loop.quit();
                });
            loop.exec();
            return succeed;
        },
        kBurst);
}

// What the asynchronous call costs its caller (the main thread) before it returns: with a kept
// connection, and with a new connection for each request (its connect and TLS start run where
// the request is started). Median, 90th percentile and greatest of the calls, in microseconds.
std::map<std::string, std::vector<double>> gCallerMicroseconds;

void BM_OurQueryAsync_CallerTime(benchmark::State &AState)
{
    const bool isReused = AState.range(0) != 0;
    gModule->SetConnectionReuse(isReused);
    QEventLoop loop;
    bool succeed = true;
    std::vector<double> samples;
    for (auto _ : AState) {
        QElapsedTimer timer;
        timer.start();
        AskAsync([&](bool ASucceed) {
            succeed = succeed && ASucceed;
            loop.quit();
        });
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
        loop.exec();
        if (!succeed) {
            AState.SkipWithError("the request failed");
            return;
        }
    }
    gModule->SetConnectionReuse(true);
    AState.counters["caller_us"] = Percentile(samples, 0.5);
    AState.counters["caller_p90_us"] = Percentile(samples, 0.9);
    gCallerMicroseconds[isReused ? "kept connection" : "new connection"] = std::move(samples);
}

void BM_BareCurl_ReusedCpu(benchmark::State &AState)
{
    TBareCurl curl(gGraphqlUrl.toUtf8(), QFile::encodeName(TTestServer::CaFile()), gBody);
    MeasureCpu(AState, "bare libcurl", [&] { return curl.Post(); });
}

void BM_TwoThreadsHandOff_ReusedCpu(benchmark::State &AState)
{
    THandOffCurl curl(gGraphqlUrl.toUtf8(), QFile::encodeName(TTestServer::CaFile()), gBody);
    MeasureCpu(AState, "two threads, hand-off", [&] { return curl.Post(); });
}

void BM_TwoThreadsOneWaitEach_ReusedCpu(benchmark::State &AState)
{
    TOneWaitEachCurl curl(gGraphqlUrl.toUtf8(), QFile::encodeName(TTestServer::CaFile()), gBody);
    MeasureCpu(AState, "two threads, one wait each", [&] { return curl.Post(); });
}

// The first request of a fresh process, in milliseconds (-1 when it failed).
double FirstRequestMs(const QString &AWhich)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--first-request=") + AWhich, gGraphqlUrl, TTestServer::CaFile(),
                 gBodyFile});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

std::map<std::string, double> gFirstRequestMs;

void BM_FirstRequestOfAProcess(benchmark::State &AState)
{
    constexpr int kSamples = 15;
    std::vector<double> ours;
    std::vector<double> bare;
    for (auto _ : AState) {
        // Alternating, so that a drift of the machine's load meets both alike.
        for (int i = 0; i < kSamples; ++i) {
            ours.push_back(FirstRequestMs(QStringLiteral("ours")));
            bare.push_back(FirstRequestMs(QStringLiteral("bare")));
        }
    }
    for (auto *samples : {&ours, &bare}) {
        if (std::find(samples->begin(), samples->end(), -1.0) != samples->end()) {
            AState.SkipWithError("a first request failed");
            return;
        }
        std::sort(samples->begin(), samples->end());
    }
    gFirstRequestMs["ours"] = ours[ours.size() / 2];
    gFirstRequestMs["bare libcurl"] = bare[bare.size() / 2];
    AState.counters["ours_ms"] = gFirstRequestMs["ours"];
    AState.counters["bare_ms"] = gFirstRequestMs["bare libcurl"];
}

BENCHMARK(BM_OurClient_Reuse)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_OurClient_NoReuse)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_CurlCli_Reuse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CurlCli_NoReuse)->Unit(benchmark::kMillisecond)->Iterations(50);
// Taking turns (each a second at a time, five times), so that a change of the machine's load
// meets all three alike.
BENCHMARK(BM_BareCurl_ReusedCpu)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);
// The calling thread of these two waits for nearly all of a request: the minimum time is
// counted in real time, not in its CPU time.
BENCHMARK(BM_TwoThreadsHandOff_ReusedCpu)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_TwoThreadsOneWaitEach_ReusedCpu)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->UseRealTime()
    ->Repetitions(5);
BENCHMARK(BM_OurQuery_ReusedCpu)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_OurQueryAsync_ReusedCpu)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_OurQueryAsyncBurst_ReusedCpu)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(5);
BENCHMARK(BM_OurQueryAsync_CallerTime)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400)
    ->UseRealTime();
BENCHMARK(BM_FirstRequestOfAProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintRatio(const char *AOurs, const char *ACurl)
{
    const auto ours = gSecondsPerRequest.find(AOurs);
    const auto curl = gSecondsPerRequest.find(ACurl);
    if (ours == gSecondsPerRequest.end() || curl == gSecondsPerRequest.end() || curl->second <= 0)
        return;
    std::printf("%-16s %9.1f us   %-16s %9.1f us   ratio %.2f\n", AOurs, ours->second * 1e6, ACurl,
                curl->second * 1e6, ours->second / curl->second);
}

std::pair<double, double> SpreadOf(const std::vector<double> &AValues)
{
    const auto [least, greatest] = std::minmax_element(AValues.begin(), AValues.end());
    return {*least, *greatest};
}

void PrintCpuRatio(const char *AOurs, const char *APeer)
{
    const auto ours = gCpuPerRequest.find(AOurs);
    const auto peer = gCpuPerRequest.find(APeer);
    if (ours == gCpuPerRequest.end() || peer == gCpuPerRequest.end()
        || ours->second.CpuSeconds.empty() || peer->second.CpuSeconds.empty())
        return;
    const double oursCpu = Percentile(ours->second.CpuSeconds, 0.5);
    const double peerCpu = Percentile(peer->second.CpuSeconds, 0.5);
    const auto [oursLeast, oursGreatest] = SpreadOf(ours->second.CpuSeconds);
    const auto [peerLeast, peerGreatest] = SpreadOf(peer->second.CpuSeconds);
    std::printf("%-24s %7.1f us (%.1f-%.1f)   %-13s %7.1f us (%.1f-%.1f)   ratio %.2f\n", AOurs,
                oursCpu * 1e6, oursLeast * 1e6, oursGreatest * 1e6, APeer, peerCpu * 1e6,
                peerLeast * 1e6, peerGreatest * 1e6, peerCpu > 0 ? oursCpu / peerCpu : 0.0);
}

void PrintContextSwitches(const char *AName)
{
    const auto samples = gCpuPerRequest.find(AName);
    if (samples == gCpuPerRequest.end() || samples->second.ContextSwitches.empty())
        return;
    const auto [least, greatest] = SpreadOf(samples->second.ContextSwitches);
    std::printf("%-24s %5.2f (%.2f-%.2f)\n", AName,
                Percentile(samples->second.ContextSwitches, 0.5), least, greatest);
}

double ElapsedMs(const timespec &AFrom)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - AFrom.tv_sec) * 1e3
           + static_cast<double>(now.tv_nsec - AFrom.tv_nsec) / 1e6;
}

// The child of BM_FirstRequestOfAProcess: one request, its milliseconds on standard output.
int RunFirstRequest(const char *AWhich, const char *AUrl, const char *ACaFile,
                    const char *ABodyFile)
{
    QFile bodyFile(QString::fromLocal8Bit(ABodyFile));
    if (!bodyFile.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray body = bodyFile.readAll();
    bool ok = false;
    timespec from{};
    if (std::strcmp(AWhich, "ours") == 0) {
        clock_gettime(CLOCK_MONOTONIC, &from);
        // Sets up the HTTP client, as the first request otherwise would: inside the measure.
        TCurlClient::SetExtraCaFile(QString::fromLocal8Bit(ACaFile));
        TGraphQLModule module(Definitions());
        QString content;
        ok = Ask(module, QString::fromLocal8Bit(AUrl), content);
    } else {
        clock_gettime(CLOCK_MONOTONIC, &from);
        curl_global_init(CURL_GLOBAL_DEFAULT);
        TBareCurl curl(AUrl, ACaFile, body);
        ok = curl.Post();
    }
    const double ms = ElapsedMs(from);
    if (!ok)
        return 1;
    std::printf("%.3f\n", ms);
    std::fflush(stdout);
    // No clean-up: the process ends here, as a program's first request would not.
    std::_Exit(0);
}

// The process's CPU time so far in user space and in the kernel, in seconds.
std::pair<double, double> ProcessUserAndSystemSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &ATime) {
        return static_cast<double>(ATime.tv_sec) + static_cast<double>(ATime.tv_usec) / 1e6;
    };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Every thread's context switches so far, by thread: its name, and those it gave up (a wait) and
// those taken from it (a preemption).
struct TThreadSwitches
{
    std::string Name;
    double Voluntary = 0;
    double Involuntary = 0;
};

std::map<int, TThreadSwitches> ThreadContextSwitches()
{
    std::map<int, TThreadSwitches> threads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        TThreadSwitches &thread = threads[tid.toInt()];
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            thread.Name = comm.readAll().trimmed().toStdString();
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            const QByteArray value = line.mid(line.indexOf(':') + 1).trimmed();
            if (line.startsWith("voluntary_ctxt_switches"))
                thread.Voluntary = value.toDouble();
            else if (line.startsWith("nonvoluntary_ctxt_switches"))
                thread.Involuntary = value.toDouble();
        }
    }
    return threads;
}

// A fixed amount of work, for a profiler or a counter of instructions around the whole process
// (DALVENOR_BENCH_FIXED=async:N or bare:N): N requests on a kept connection after one to warm
// up, each asynchronous answer sending the next as in BM_OurQueryAsync_ReusedCpu; prints the
// process's CPU time and context switches per request, and each thread's switches per request.
int RunFixed(const QString &AWhat)
{
    const QString kind = AWhat.section(QLatin1Char(':'), 0, 0);
    const int requests = AWhat.section(QLatin1Char(':'), 1, 1).toInt();
    if (requests <= 0 || (kind != QLatin1String("async") && kind != QLatin1String("bare"))) {
        std::fprintf(stderr, "DALVENOR_BENCH_FIXED: async:N or bare:N\n");
        return 1;
    }
    bool succeed = true;
    double cpu = 0;
    double switches = 0;
    std::pair<double, double> userAndSystem;
    std::map<int, TThreadSwitches> threadsBefore;
    if (kind == QLatin1String("bare")) {
        TBareCurl curl(gGraphqlUrl.toUtf8(), QFile::encodeName(TTestServer::CaFile()), gBody);
        succeed = curl.Post();
        cpu = ProcessCpuSeconds();
        switches = ProcessContextSwitches();
        userAndSystem = ProcessUserAndSystemSeconds();
        threadsBefore = ThreadContextSwitches();
        for (int i = 0; i < requests && succeed; ++i)
            succeed = curl.Post();
    } else {
        succeed = AskChained(1);
        cpu = ProcessCpuSeconds();
        switches = ProcessContextSwitches();
        userAndSystem = ProcessUserAndSystemSeconds();
        threadsBefore = ThreadContextSwitches();
        succeed = succeed && AskChained(requests);
    }
    if (!succeed) {
        std::fprintf(stderr, "a request failed\n");
        return 1;
    }
    std::printf("%s: %d requests, CPU %.1f us, %.2f context switches per request\n",
                qPrintable(kind), requests, (ProcessCpuSeconds() - cpu) / requests * 1e6,
                (ProcessContextSwitches() - switches) / requests);
    const auto [user, system] = ProcessUserAndSystemSeconds();
    std::printf("  user %.1f us, kernel %.1f us per request\n",
                (user - userAndSystem.first) / requests * 1e6,
                (system - userAndSystem.second) / requests * 1e6);
    for (const auto &[tid, thread] : ThreadContextSwitches()) {
        const auto before = threadsBefore.find(tid);
        const TThreadSwitches start =
            before != threadsBefore.end() ? before->second : TThreadSwitches{};
        const double voluntary = thread.Voluntary - start.Voluntary;
        const double involuntary = thread.Involuntary - start.Involuntary;
        if (voluntary > 0 || involuntary > 0)
            std::printf("  thread %d %-16s %.4f waits, %.4f preemptions per request\n", tid,
                        thread.Name.c_str(), voluntary / requests, involuntary / requests);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strncmp(argv[1], "--first-request=", 16) == 0) {
        QCoreApplication app(argc, argv);
        SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
        return RunFirstRequest(argv[1] + 16, argv[2], argv[3], argv[4]);
    }
    QCoreApplication app(argc, argv);
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    // Repeated benchmarks take turns (unless the command line says otherwise).
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    gServer = std::make_unique<TTestServer>();
    if (!gServer->IsRunning()) {
        std::fprintf(stderr, "the stand-in server did not start: %s\n",
                     qPrintable(gServer->Error()));
        return 1;
    }
    gGraphqlUrl = gServer->GraphqlUrl();
    TCurlClient::SetExtraCaFile(TTestServer::CaFile());
    gModule = std::make_unique<TGraphQLModule>(Definitions());
    gDir = std::make_unique<QTemporaryDir>();
    gBodyFile = gDir->filePath(QStringLiteral("body.json"));
    QFile body(gBodyFile);
    if (!body.open(QIODevice::WriteOnly))
        return 1;
    TGraphqlObject op;
    op.Code = kQueryCode;
    op.OperationName = QStringLiteral("termsAndPolicies");
    gBody = TGraphQLModule::BuildRequestBody(op, {});
    body.write(gBody);
    body.close();
    if (qEnvironmentVariableIsSet("DALVENOR_BENCH_FIXED")) {
        const int result = RunFixed(qEnvironmentVariable("DALVENOR_BENCH_FIXED"));
        benchmark::Shutdown();
        gModule->WaitForThreads();
        gModule.reset();
        gServer.reset();
        return result;
    }

    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nRound trip of one GraphQL query on loopback HTTPS (ours / curl):\n");
    PrintRatio("ours, reuse", "curl, reuse");
    PrintRatio("ours, no reuse", "curl, no reuse");
    std::printf("\nProcess CPU per GraphQL request on a reused connection, median of the "
                "repetitions (spread) (ours / bare libcurl; target 1.3 at most):\n");
    PrintCpuRatio("ours, waiting call", "bare libcurl");
    PrintCpuRatio("ours, asynchronous call", "bare libcurl");
    PrintCpuRatio("ours, asynchronous burst", "bare libcurl");
    std::printf("\nThe least two threads can do (the caller waits for a signal, a second thread "
                "does libcurl's work), beside bare libcurl and beside ours:\n");
    PrintCpuRatio("two threads, hand-off", "bare libcurl");
    PrintCpuRatio("two threads, one wait each", "bare libcurl");
    PrintCpuRatio("ours, asynchronous call", "two threads, one wait each");
    std::printf("\nThe asynchronous call's own time on its calling thread, median, 90th "
                "percentile and greatest:\n");
    for (const auto &[name, samples] : gCallerMicroseconds)
        std::printf("%-16s %7.1f us   %7.1f us   %7.1f us\n", name.c_str(),
                    Percentile(samples, 0.5), Percentile(samples, 0.9),
                    *std::max_element(samples.begin(), samples.end()));
    std::printf("\nContext switches per request, every thread of the process, median of the "
                "repetitions (spread) (target 2 at most for the asynchronous call):\n");
    PrintContextSwitches("bare libcurl");
    PrintContextSwitches("two threads, hand-off");
    PrintContextSwitches("two threads, one wait each");
    PrintContextSwitches("ours, waiting call");
    PrintContextSwitches("ours, asynchronous call");
    PrintContextSwitches("ours, asynchronous burst");
    if (gFirstRequestMs.count("ours") && gFirstRequestMs["bare libcurl"] > 0)
        std::printf("\nFirst request of a process, median (target 2x bare libcurl at most):\n"
                    "ours %.1f ms   bare libcurl %.1f ms   ratio %.2f\n",
                    gFirstRequestMs["ours"], gFirstRequestMs["bare libcurl"],
                    gFirstRequestMs["ours"] / gFirstRequestMs["bare libcurl"]);
    benchmark::Shutdown();
    gModule->WaitForThreads();
    gModule.reset();
    gServer.reset();
    return 0;
}
