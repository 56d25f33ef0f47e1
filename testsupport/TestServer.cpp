/*
 * Runs the Node server as a child process and sends it control requests through libcurl. Start
 * launches node, reads its output until it announces its port, and keeps that port for later
 * starts; every URL and Control call builds on it. A failed start does not throw: it leaves a text
 * in FError, and IsRunning then stays false until a later Start succeeds. Shared keeps one
 * instance for the process and replaces it when it has stopped.
 */
#include "TestServer.h"

#include "TestPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

namespace {

// libcurl treats any count other than the one it passed as a write error and aborts the transfer.
size_t AppendToString(char *AData, size_t ASize, size_t ACount, void *AUser)
{
    static_cast<std::string *>(AUser)->append(AData, ASize * ACount);
    return ASize * ACount;
}

void EnsureCurlInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

TTestServer::TTestServer() : TTestServer(TOptions{}) {}

TTestServer::TTestServer(const TOptions &AOptions) : FOptions(AOptions)
{
    Start();
}

namespace {

// qAddPostRoutine takes a plain function pointer, so its lambda cannot capture the pointer and
// reaches it through this function.
std::shared_ptr<TTestServer> &SharedServer()
{
    static std::shared_ptr<TTestServer> server;
    return server;
}

} // namespace

std::shared_ptr<TTestServer> TTestServer::Shared()
{
    std::shared_ptr<TTestServer> &server = SharedServer();
    if (!server || !server->IsRunning()) {
        // The cleanup is registered only while the pointer is empty; replacing a stopped server
        // needs no second one.
        if (!server)
            // The process must end before the application object: its QProcess needs it.
            qAddPostRoutine([] { SharedServer().reset(); });
        server = std::make_shared<TTestServer>();
    }
    return server;
}

TTestServer::~TTestServer()
{
    Kill();
}

void TTestServer::Kill()
{
    if (FProcess && FProcess->state() != QProcess::NotRunning) {
        FProcess->kill();
        FProcess->waitForFinished(5000);
    }
}

QString TTestServer::SourceDir()
{
    return TestSourceDir();
}

QString TTestServer::CaFile()
{
    return SourceDir() + QStringLiteral("/testserver/certs/ca.pem");
}

QString TTestServer::OtherCaFile()
{
    return SourceDir() + QStringLiteral("/testserver/certs/other-ca.pem");
}

// Also works as a restart, since a running process is killed first. After a first start on port
// 40123, a later one asks for 40123 again, even if the options left the choice open with 0.
bool TTestServer::Start()
{
    Kill();
    FError.clear();
    const QString dir = SourceDir() + QStringLiteral("/testserver");
    if (!QFileInfo::exists(dir + QStringLiteral("/node_modules"))) {
        FError = QStringLiteral("testserver/node_modules is missing: run scripts/setup");
        return false;
    }
    // A restart listens where the first start did.
    const int port = FListenPort > 0 ? FListenPort : FOptions.Port;
    QStringList args{dir + QStringLiteral("/server.js"), QStringLiteral("--port"),
                     QString::number(port), QStringLiteral("--exit-with-stdin")};
    if (!FOptions.StateFile.isEmpty())
        args << QStringLiteral("--state-file") << FOptions.StateFile;
    if (FOptions.Plain)
        args << QStringLiteral("--plain");
    // A negative value leaves the argument out, while 0 is passed on.
    if (FOptions.PingIntervalMs >= 0)
        args << QStringLiteral("--ping-interval") << QString::number(FOptions.PingIntervalMs);
    if (FOptions.PingTimeoutMs >= 0)
        args << QStringLiteral("--ping-timeout") << QString::number(FOptions.PingTimeoutMs);
    args << FOptions.ExtraArgs;

    FProcess = std::make_unique<QProcess>();
    FProcess->setWorkingDirectory(dir);
    FProcess->setProgram(QStringLiteral("node"));
    FProcess->setArguments(args);
    FProcess->start();
    if (!FProcess->waitForStarted(10000)) {
        FError = QStringLiteral("node did not start: ") + FProcess->errorString();
        return false;
    }

    QByteArray out;
    QDeadlineTimer deadline(FOptions.StartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (FProcess->state() == QProcess::NotRunning)
            break;
        // Waits in slices of at most 200 ms, so that an early exit of node is noticed well before
        // the deadline.
        FProcess->waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 200)));
        out += FProcess->readAllStandardOutput();
        FStdErr += FProcess->readAllStandardError();
        const qsizetype at = out.indexOf("LISTENING ");
        if (at >= 0) {
            // The line may arrive in pieces: "LISTENING 40" without its newline must not be taken
            // for port 40. Once whole, "LISTENING 40123" has its digits from offset 10, the length
            // of the prefix.
            const qsizetype end = out.indexOf('\n', at);
            if (end < 0)
                continue;
            FPort = out.mid(at + 10, end - at - 10).trimmed().toInt();
            if (FPort > 0) {
                FListenPort = FPort;
                return true;
            }
        }
    }
    FError = QStringLiteral("the stand-in server did not report its port: ")
             + QString::fromUtf8(FStdErr + FProcess->readAllStandardError());
    FProcess->kill();
    FProcess->waitForFinished(5000);
    FPort = 0;
    return false;
}

// Both checks are needed, as FPort keeps its old value after Kill.
bool TTestServer::IsRunning() const
{
    return FPort > 0 && FProcess && FProcess->state() == QProcess::Running;
}

QString TTestServer::BaseUrl() const
{
    return (FOptions.Plain ? QStringLiteral("http://127.0.0.1:")
                           : QStringLiteral("https://127.0.0.1:"))
           + QString::number(FPort);
}

QString TTestServer::GraphqlUrl() const
{
    return BaseUrl() + QStringLiteral("/graphql");
}

// Adds what has arrived since the last read; text from before a restart is kept.
QString TTestServer::StdErr()
{
    if (FProcess)
        FStdErr += FProcess->readAllStandardError();
    return QString::fromUtf8(FStdErr);
}

nlohmann::ordered_json TTestServer::Control(const std::string &AName,
                                            const nlohmann::ordered_json &ABody)
{
    if (!IsRunning())
        throw std::runtime_error("the stand-in server is not running: " + FError.toStdString());
    EnsureCurlInit();
    CURL *curl = curl_easy_init();
    if (!curl)
        throw std::runtime_error("curl_easy_init failed");
    const std::string url = (BaseUrl() + QStringLiteral("/control/")).toStdString() + AName;
    const std::string body = ABody.dump();
    const std::string caFile = CaFile().toStdString();
    std::string reply;
    curl_slist *headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // A server presenting the certificate for another host is reached under that name.
    curl_slist *resolve = nullptr;
    if (FOptions.ExtraArgs.contains(QStringLiteral("--wrong-host-cert"))) {
        const std::string port = std::to_string(FPort);
        const std::string named = "https://wrong.invalid:" + port + "/control/" + AName;
        // Maps the name to the loopback address without DNS, so the URL's host can match the
        // certificate.
        resolve = curl_slist_append(nullptr, ("wrong.invalid:" + port + ":127.0.0.1").c_str());
        curl_easy_setopt(curl, CURLOPT_URL, named.c_str());
        curl_easy_setopt(curl, CURLOPT_RESOLVE, resolve);
    }
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy this body, so the string must live until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
    // Only a hang is caught: on a loaded machine the stand-in may answer late.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendToString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Everything is released before the checks below, because their exceptions would otherwise
    // leak the handle and the lists.
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    curl_slist_free_all(resolve);
    if (rc != CURLE_OK)
        throw std::runtime_error("control " + AName + " failed: " + curl_easy_strerror(rc));
    if (status < 200 || status > 299)
        throw std::runtime_error("control " + AName + " answered " + std::to_string(status) + ": "
                                 + reply);
    return nlohmann::ordered_json::parse(reply);
}
