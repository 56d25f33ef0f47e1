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

// A tiny HTTP/1.1 (or HTTPS) server on 127.0.0.1 for tests, running on a thread of its own (so
// that a test may block its main thread in a synchronous call). It records every request and
// answers each through a handler. It also plays the hostile peer: replies can be held back
// (slow or silent servers), carry any headers (a forged "timestamp", a compression the body
// does not keep to), or be raw bytes that no honest server would send; Gzip and GzipOfZeros
// make compressed bodies, up to decompression bombs of gigabytes in a few megabytes.
// Loopback only.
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
        // Above 0: the status line and headers go at once, then the body one byte at a time,
        // one every this many milliseconds (a server that drips its reply).
        int DripIntervalMs = 0;
        // Sent after Content-Type, in order ("timestamp", "Content-Encoding", "Location", ...).
        std::vector<std::pair<QByteArray, QByteArray>> Headers;
        // When not empty, these bytes are the whole reply (status line and headers included).
        QByteArray Raw;
        // The connection stays open for the client's next request (otherwise it is closed after
        // the reply).
        bool KeepAlive = false;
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
    // Connections accepted so far (a request on a kept connection adds none).
    [[nodiscard]] int ConnectionCount() const;

    // A loopback port on which nothing listens (bound once, then closed).
    [[nodiscard]] static quint16 UnusedPort();

    // ABytes in gzip form (for a body sent with "Content-Encoding: gzip").
    [[nodiscard]] static QByteArray Gzip(const QByteArray &ABytes);
    // The gzip form of ADecodedBytes zero bytes, made without holding them: about a thousandth
    // of their size.
    [[nodiscard]] static QByteArray GzipOfZeros(qint64 ADecodedBytes);

    // Called by the worker on the server thread.
    TReply Handle(const TRequest &ARequest);
    [[nodiscard]] bool IsHolding() const;
    void Accepted();

private:
    void Start(const QByteArray &ACertPem, const QByteArray &AKeyPem);

    std::unique_ptr<QThread> FThread;
    bool FTls = false;
    TTestHttpWorker *FWorker = nullptr;
    quint16 FPort = 0;

    mutable std::mutex FLock;
    mutable std::condition_variable FChanged;
    std::vector<TRequest> FRequests;
    int FConnections = 0;
    THandler FHandler;
    bool FHolding = false;
};
