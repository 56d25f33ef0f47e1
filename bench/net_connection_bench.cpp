// The cost of a new HTTPS connection on loopback: one GET on a new connection, the client
// thread's CPU time per request (the server runs on a thread of its own and is not counted).
// Our client (TCurlClient: the system's certificates and the test CA in one shared store) beside
// bare libcurl handles given the certificates as files, which libcurl reads for every
// connection, and beside the set-up our client used before the shared store (libcurl reading
// the system bundle and folder for every connection, the test CA added to each context).
// Every variant verifies the server's certificate and host, opens a new connection per request
// and shares TLS sessions and DNS entries through a share handle, as our client does.
//
// Prints the ratios at the end (ours / peer; 1.0 = as cheap as the peer).

#include "BenchReporter.h"
#include "TestCertificates.h"
#include "TestHttpServer.h"
#include "UDataAccess.CurlClients.h"
#include "ULoggers.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

std::unique_ptr<TTestHttpServer> gServer;
std::unique_ptr<QTemporaryDir> gDir;
QByteArray gUrl;
QByteArray gTestCaFile;   // the test CA alone
QByteArray gCombinedFile; // the system bundle followed by the test CA
std::map<std::string, double> gCpuPerRequest;
CURLSH *gShare = nullptr;

size_t Discard(char *, size_t ASize, size_t ACount, void *)
{
    return ASize * ACount;
}

// The set-up before the shared store: the test CA added to each new context.
CURLcode AddTestCa(CURL *, void *ASslCtx, void *)
{
    X509_STORE_load_file(SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(ASslCtx)),
                         gTestCaFile.constData());
    return CURLE_OK;
}

enum class TPeer { ppTestCaFile, ppCombinedFile, ppOldSetup };

bool BareGet(TPeer APeer)
{
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, gUrl.constData());
    curl_easy_setopt(curl, CURLOPT_SHARE, gShare);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    switch (APeer) {
    case TPeer::ppTestCaFile:
        curl_easy_setopt(curl, CURLOPT_CAINFO, gTestCaFile.constData());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        break;
    case TPeer::ppCombinedFile:
        curl_easy_setopt(curl, CURLOPT_CAINFO, gCombinedFile.constData());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        break;
    case TPeer::ppOldSetup:
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &AddTestCa);
        break;
    }
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return code == CURLE_OK && status == 200;
}

bool OurGet()
{
    THttpRequest request;
    request.Url = gUrl;
    return TCurlClient::Perform(request).StatusCode == 200;
}

template <typename F> void Measure(benchmark::State &AState, const char *AName, F AGet)
{
    if (!AGet()) { // one request first: every variant starts warm
        AState.SkipWithError("the request failed");
        return;
    }
    double cpu = 0;
    for (auto _ : AState) {
        const std::int64_t from = ThreadCpuNs();
        const bool ok = AGet();
        const std::int64_t to = ThreadCpuNs();
        if (!ok) {
            AState.SkipWithError("the request failed");
            return;
        }
        cpu += static_cast<double>(to - from) / 1e9;
    }
    gCpuPerRequest[AName] = cpu / static_cast<double>(AState.iterations());
    AState.counters["cpu_ms"] = gCpuPerRequest[AName] * 1e3;
}

void BM_Ours(benchmark::State &AState)
{
    Measure(AState, "ours", OurGet);
}
void BM_OursAgain(benchmark::State &AState)
{
    Measure(AState, "ours, again", OurGet);
}
void BM_BareCurl_TestCaFile(benchmark::State &AState)
{
    Measure(AState, "bare libcurl, test CA file", [] { return BareGet(TPeer::ppTestCaFile); });
}
void BM_BareCurl_SystemBundleAndTestCaFile(benchmark::State &AState)
{
    Measure(AState, "bare libcurl, system + test CA file",
            [] { return BareGet(TPeer::ppCombinedFile); });
}
void BM_OldSetup_BundlePerConnection(benchmark::State &AState)
{
    Measure(AState, "before: bundle per connection", [] { return BareGet(TPeer::ppOldSetup); });
}

BENCHMARK(BM_Ours)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_BareCurl_TestCaFile)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_BareCurl_SystemBundleAndTestCaFile)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_OldSetup_BundlePerConnection)->Unit(benchmark::kMillisecond)->Iterations(50);
// Ours once more at the end, so a drift of the machine during the run shows.
BENCHMARK(BM_OursAgain)->Unit(benchmark::kMillisecond)->Iterations(200);

void PrintRatio(const char *AOurs, const char *APeer)
{
    const auto ours = gCpuPerRequest.find(AOurs);
    const auto peer = gCpuPerRequest.find(APeer);
    if (ours == gCpuPerRequest.end() || peer == gCpuPerRequest.end() || peer->second <= 0)
        return;
    std::printf("%-12s %7.2f ms   %-38s %7.2f ms   ratio %.2f\n", AOurs, ours->second * 1e3, APeer,
                peer->second * 1e3, ours->second / peer->second);
}

QByteArray ReadFile(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray WriteFile(const QString &AName, const QByteArray &ABytes)
{
    const QString path = gDir->filePath(AName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        return {};
    return QFile::encodeName(path);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SetLoggerConfigurationSource([] { return nlohmann::ordered_json::array(); });
    benchmark::Initialize(&argc, argv);

    const auto certificates = TTestCertificates::Make({QStringLiteral("IP:127.0.0.1")});
    gServer =
        std::make_unique<TTestHttpServer>(certificates.ServerCertPem, certificates.ServerKeyPem);
    gUrl = gServer->BaseUrl().toUtf8() + "/ping";
    gDir = std::make_unique<QTemporaryDir>();
    gTestCaFile = WriteFile(QStringLiteral("ca.pem"), certificates.CaCertPem);
    char *systemBundle = nullptr;
    CURL *probe = curl_easy_init();
    curl_easy_getinfo(probe, CURLINFO_CAINFO, &systemBundle);
    gCombinedFile =
        WriteFile(QStringLiteral("combined.pem"),
                  ReadFile(QString::fromLocal8Bit(systemBundle)) + "\n" + certificates.CaCertPem);
    curl_easy_cleanup(probe);
    if (gTestCaFile.isEmpty() || gCombinedFile.isEmpty())
        return 1;
    TCurlClient::SetExtraCaFile(QString::fromLocal8Bit(gTestCaFile));

    gShare = curl_share_init();
    curl_share_setopt(gShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(gShare, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);

    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nClient CPU per request on a new HTTPS connection (ours / peer):\n");
    PrintRatio("ours", "bare libcurl, test CA file");
    PrintRatio("ours", "bare libcurl, system + test CA file");
    PrintRatio("ours", "before: bundle per connection");
    PrintRatio("ours, again", "bare libcurl, test CA file");
    benchmark::Shutdown();
    curl_share_cleanup(gShare);
    gServer.reset();
    return 0;
}
