// The single-instance socket: any bytes as what a second start (or anything else that reaches
// the socket) sends to the running instance, over a real local connection. Beside "no crash, no
// sanitizer report": the instance always ends the connection, only a request that begins with
// the activation line brings the instance forward, and an answer comes only when it did.

#include "USingleInstances.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

// A connection that sends no whole line is dropped after this long: short, so that such inputs
// cost little. It never decides what an input must bring about.
constexpr int kRequestTimeoutMs = 1;
// Only a hang ends the run here: the instance ends every connection within milliseconds.
constexpr int kHangMs = 30000;

// Made once and never destroyed: the process ends with the run, and Qt's own statics may be
// gone by the time static destructors run.
struct TRunning
{
    QCoreApplication *App = nullptr;
    TSingleInstance *Instance = nullptr;
    int Activations = 0;
};

TRunning &Running()
{
    static TRunning running;
    return running;
}

void Fail(const char *AWhat)
{
    std::fprintf(stderr, "single instance: %s\n", AWhat);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // A folder of the run's own for the lock and the socket's file (the socket goes to the
    // temporary folder), removed when the process ends; it holds no Qt object.
    const char *temp = std::getenv("TMPDIR");
    static std::string folder =
        std::string(temp != nullptr && *temp != 0 ? temp : "/tmp") + "/dalvenor-instance-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr)
        Fail("no folder for the instance");
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    setenv("TMPDIR", folder.c_str(), 1);
    TRunning &running = Running();
    running.App = new QCoreApplication(*argc, *argv);
    running.Instance = new TSingleInstance(QDir::temp().filePath(QStringLiteral("instance")));
    if (running.Instance->Acquire(0) != TSingleInstance::TAcquireResult::arAcquired)
        Fail("the instance did not start");
    running.Instance->SetRequestTimeoutMs(kRequestTimeoutMs);
    running.Instance->OnActivateRequested = [] { ++Running().Activations; };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TRunning &running = Running();
    const QByteArray request(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const int activationsBefore = running.Activations;

    QEventLoop loop;
    QLocalSocket socket;
    QByteArray answer;
    bool ended = false;
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write(request); });
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] { answer += socket.readAll(); });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop,
                     [&](QLocalSocket::LocalSocketError AError) {
                         if (AError == QLocalSocket::ServerNotFoundError
                             || AError == QLocalSocket::ConnectionRefusedError)
                             Fail("the instance does not listen");
                         // The instance may end the connection while the request is written.
                         if (socket.state() == QLocalSocket::UnconnectedState) {
                             ended = true;
                             loop.quit();
                         }
                     });
    QTimer hang;
    hang.setSingleShot(true);
    QObject::connect(&hang, &QTimer::timeout, &loop, [] { Fail("the connection never ended"); });
    hang.start(kHangMs);
    socket.connectToServer(running.Instance->ServerName());
    if (!ended)
        loop.exec();
    answer += socket.readAll();

    const bool activated = running.Activations != activationsBefore;
    if (running.Activations - activationsBefore > 1)
        Fail("one request brought the instance forward more than once");
    if (activated && !request.startsWith("activate\n"))
        Fail("a request that is not the activation line brought the instance forward");
    if (!answer.isEmpty() && (!activated || answer != "ok\n"))
        Fail("an answer came without the instance coming forward");
    return 0;
}
