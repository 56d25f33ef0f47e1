// One GraphQL operation over loopback HTTPS against the stand-in server: our client's round trip
// beside the same request made by the curl command line in the same run, with and without
// connection reuse. Prints the ratios at the end (ours / curl; 1.0 = as fast as curl).
//
// curl without reuse: one curl process per request (process start included, as a user of the
// command line pays it). curl with reuse: one curl process sending the request K times over one
// connection; its per-request time is (T(K) - T(1)) / (K - 1), so the process start drops out.

#include "TestServer.h"
#include "UDataAccess.CurlClients.h"
#include "UDataAccess.GraphQLModules.h"
#include "ULoggers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

const QString kDefinitions = QStringLiteral(
    R"({"queries":[{"queryId":"termsAndPolicies.gql","operationName":"termsAndPolicies",)"
    R"("objectType":"QUERY","resultTypeName":"termsAndPolicies","isAccessTokenRequired":false,)"
    R"("code":"query termsAndPolicies { termsAndPolicies { termsAndPolicyId termsAndPolicyType contents } }"}]})");

std::unique_ptr<TTestServer> gServer;
std::unique_ptr<TGraphQLModule> gModule;
std::unique_ptr<QTemporaryDir> gDir;
QString gBodyFile;
std::map<std::string, double> gSecondsPerRequest;

void RunOurs(benchmark::State &AState, bool AReuse)
{
    gModule->SetConnectionReuse(AReuse);
    QString content;
    TGqlErrors errors;
    // One request first so that both modes start from the same point.
    gModule->Query(gServer->GraphqlUrl(), {}, QStringLiteral("termsAndPolicies.gql"), {}, content,
                   errors);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : AState) {
        if (!gModule->Query(gServer->GraphqlUrl(), {}, QStringLiteral("termsAndPolicies.gql"), {},
                            content, errors)) {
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
        args << gServer->GraphqlUrl();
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

BENCHMARK(BM_OurClient_Reuse)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_OurClient_NoReuse)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_CurlCli_Reuse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CurlCli_NoReuse)->Unit(benchmark::kMillisecond)->Iterations(50);

void PrintRatio(const char *AOurs, const char *ACurl)
{
    const auto ours = gSecondsPerRequest.find(AOurs);
    const auto curl = gSecondsPerRequest.find(ACurl);
    if (ours == gSecondsPerRequest.end() || curl == gSecondsPerRequest.end() || curl->second <= 0)
        return;
    std::printf("%-16s %9.1f us   %-16s %9.1f us   ratio %.2f\n", AOurs, ours->second * 1e6, ACurl,
                curl->second * 1e6, ours->second / curl->second);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    benchmark::Initialize(&argc, argv);

    gServer = std::make_unique<TTestServer>();
    if (!gServer->IsRunning()) {
        std::fprintf(stderr, "the stand-in server did not start: %s\n",
                     qPrintable(gServer->Error()));
        return 1;
    }
    TCurlClient::SetExtraCaFile(TTestServer::CaFile());
    gModule = std::make_unique<TGraphQLModule>(kDefinitions);
    gDir = std::make_unique<QTemporaryDir>();
    gBodyFile = gDir->filePath(QStringLiteral("body.json"));
    QFile body(gBodyFile);
    if (!body.open(QIODevice::WriteOnly))
        return 1;
    TGraphqlObject op;
    op.Code = QStringLiteral("query termsAndPolicies { termsAndPolicies { termsAndPolicyId "
                             "termsAndPolicyType contents } }");
    op.OperationName = QStringLiteral("termsAndPolicies");
    body.write(TGraphQLModule::BuildRequestBody(op, {}));
    body.close();

    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nRound trip of one GraphQL query on loopback HTTPS (ours / curl):\n");
    PrintRatio("ours, reuse", "curl, reuse");
    PrintRatio("ours, no reuse", "curl, no reuse");
    benchmark::Shutdown();
    gModule->WaitForThreads();
    gModule.reset();
    gServer.reset();
    return 0;
}
