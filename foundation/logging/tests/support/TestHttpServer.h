#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QThread;
class TTestHttpWorker;

// A tiny HTTP/1.1 server on 127.0.0.1 for tests, running on a thread of its own (so that a test
// may block its main thread in a synchronous call). It records every request and answers each
// through a handler; replies can be held back to script slow or silent servers.
class TTestHttpServer final
{
public:
    struct TRequest
    {
        QByteArray Method;
        QByteArray Target;                                      // path and query, as sent
        std::vector<std::pair<QByteArray, QByteArray>> Headers; // names lower-case
        QByteArray Body;

        [[nodiscard]] QByteArray Header(const QByteArray &AName) const;
        [[nodiscard]] bool HasHeader(const QByteArray &AName) const;
        [[nodiscard]] QByteArray Path() const;
        // The query value of a parameter, percent-decoded once.
        [[nodiscard]] QByteArray QueryValue(const QByteArray &AName) const;
    };
    struct TReply
    {
        int Status = 200;
        QByteArray Body = "ok";
        QByteArray ContentType = "text/plain; charset=utf-8";
        bool Silent = false; // never answer (the connection stays open)
    };
    using THandler = std::function<TReply(const TRequest &)>;

    TTestHttpServer();
    // An HTTPS server with the given certificate and key (PEM).
    TTestHttpServer(const QByteArray &ACertPem, const QByteArray &AKeyPem);
    ~TTestHttpServer();
    TTestHttpServer(const TTestHttpServer &) = delete;
    TTestHttpServer &operator=(const TTestHttpServer &) = delete;

    [[nodiscard]] quint16 Port() const { return FPort; }
    [[nodiscard]] QString BaseUrl() const;

    void SetHandler(THandler AHandler);
    // While held, replies wait; Release() sends them and stops holding.
    void Hold();
    void Release();

    [[nodiscard]] std::vector<TRequest> Requests() const;
    [[nodiscard]] int RequestCount() const;
    bool WaitForRequests(int ACount, int ATimeoutMs) const;

    // A loopback port on which nothing listens (bound once, then closed).
    [[nodiscard]] static quint16 UnusedPort();

    // Called by the worker on the server thread.
    TReply Handle(const TRequest &ARequest);
    [[nodiscard]] bool IsHolding() const;

private:
    void Start(const QByteArray &ACertPem, const QByteArray &AKeyPem);

    std::unique_ptr<QThread> FThread;
    bool FTls = false;
    TTestHttpWorker *FWorker = nullptr;
    quint16 FPort = 0;

    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    std::vector<TRequest> FRequests;
    THandler FHandler;
    bool FHolding = false;
};
