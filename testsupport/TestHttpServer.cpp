/*
 * Serves scripted HTTP replies from a worker object on its own thread, while the test talks to the
 * owning server object from another. The worker gathers the bytes of each connection until a
 * request is whole and passes it to the owner, which records it and asks the handler for a reply.
 * The worker then sends that reply, drips it, parks it while replies are held, or drops it.
 * Requests, handler, hold flag and connection count are shared between the threads under FLock,
 * while the sockets stay with the worker.
 */
#include "TestHttpServer.h"

#include "UGuiThreadCalls.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

// Lives on the server thread; owns the listening socket and the connections.
class TTestHttpWorker final : public QObject
{
public:
    explicit TTestHttpWorker(TTestHttpServer *AOwner) : FOwner(AOwner) {}

    // Must run on the server thread: the listening socket becomes a child of this object, and
    // QObject parents and children have to share a thread. An empty certificate selects plain
    // HTTP. The result is 0 when listening failed.
    quint16 Listen(const QByteArray &ACertPem, const QByteArray &AKeyPem)
    {
        if (ACertPem.isEmpty()) {
            FServer = new QTcpServer(this);
        } else {
            auto *server = new QSslServer(this);
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(ACertPem, QSsl::Pem));
            // Read as an elliptic-curve key; a key of another type would come out null.
            config.setPrivateKey(QSslKey(AKeyPem, QSsl::Ec, QSsl::Pem));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(config);
            server->setHandshakeTimeout(120000); // sanitizer builds on a busy machine are slow
            FServer = server;
        }
        // This signal comes once a connection is in the pending queue. With QSslServer that is
        // after the handshake, whereas newConnection can come earlier, when nextPendingConnection
        // would still return null.
        QObject::connect(FServer, &QTcpServer::pendingConnectionAvailable, this,
                         [this] { Accept(); });
        FServer->listen(QHostAddress::LocalHost, 0);
        return FServer->serverPort();
    }

    void ReleaseHeld()
    {
        // The loop walks a local list, so nothing can change it on the way. A QPointer turned null
        // means that the socket was deleted while its reply waited.
        auto held = std::move(FHeld);
        FHeld.clear();
        for (auto &[socket, reply] : held) {
            if (socket)
                Send(socket, reply);
        }
    }

private:
    void Accept()
    {
        while (QTcpSocket *socket = FServer->nextPendingConnection()) {
            FOwner->Accepted();
            socket->setParent(this);
            // Never abort inside the socket's own error signal: the TLS socket still uses its
            // state after the signal returns (a double free under load). Deleting it later
            // closes it just as well.
            QObject::connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
            // Each connection has its own buffer, kept alive by the lambda, so that a request
            // split over several reads can be put together.
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, this,
                             [this, socket, buffer] { Read(socket, *buffer); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // Returns early until the header block and the announced body are complete, leaving the bytes
    // for the next call. With the blank line found at 60 and a Content-Length of 5, the request
    // needs 60 + 4 + 5 = 69 bytes and its body starts at 64.
    void Read(QTcpSocket *ASocket, QByteArray &ABuffer)
    {
        ABuffer += ASocket->readAll();
        const qsizetype headerEnd = ABuffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        TTestHttpServer::TRequest request;
        const QList<QByteArray> lines = ABuffer.left(headerEnd).split('\n');
        // value() gives an empty item where the request line is too short, while operator[] would
        // go out of range.
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.Method = start.value(0);
        request.Target = start.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.Headers.emplace_back(name, value);
            if (name == "content-length")
                length = value.toLongLong();
        }
        if (ABuffer.size() < headerEnd + 4 + length)
            return;
        request.Body = ABuffer.mid(headerEnd + 4, length);
        ABuffer.remove(0, headerEnd + 4 + length);

        // The handler runs on this thread, so one that blocks stalls the other connections too.
        const TTestHttpServer::TReply reply = FOwner->Handle(request);
        if (reply.Silent)
            return;
        // Asked after Handle, so a held request is already recorded and WaitForRequests sees it.
        // The reply is settled by now: a handler set later does not change it.
        if (FOwner->IsHolding())
            FHeld.emplace_back(QPointer<QTcpSocket>(ASocket), reply);
        else
            Send(ASocket, reply);
    }

    // Raw bytes are never dripped, but KeepAlive still decides whether the connection closes after
    // them.
    void Send(QTcpSocket *ASocket, const TTestHttpServer::TReply &AReply)
    {
        QByteArray response = AReply.Raw;
        if (response.isEmpty()) {
            response = "HTTP/1.1 " + QByteArray::number(AReply.Status) + " Status\r\n";
            response += "Content-Type: " + AReply.ContentType + "\r\n";
            for (const auto &[name, value] : AReply.Headers)
                response += name + ": " + value + "\r\n";
            // Counts the body as it is sent, so for a gzip body this is the compressed size.
            response += "Content-Length: " + QByteArray::number(AReply.Body.size()) + "\r\n";
            response +=
                AReply.KeepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
            if (AReply.DripIntervalMs > 0) {
                ASocket->write(response);
                Drip(ASocket, AReply.Body, AReply.DripIntervalMs, AReply.KeepAlive);
                return;
            }
            response += AReply.Body;
        }
        ASocket->write(response);
        // disconnectFromHost lets pending bytes go out first, where abort would drop them.
        if (!AReply.KeepAlive)
            ASocket->disconnectFromHost();
    }

    // Writes ABody one byte per interval, then closes unless AKeepAlive; the timer goes with the
    // socket.
    void Drip(QTcpSocket *ASocket, const QByteArray &ABody, int AIntervalMs, bool AKeepAlive)
    {
        // A 3-byte body at 100 ms goes out at about 100, 200 and 300 ms; the tick at 400 ms finds
        // nothing left and stops the timer.
        auto *timer = new QTimer(ASocket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, ASocket,
                         [ASocket, timer, ABody, sent, AKeepAlive] {
                             if (*sent >= ABody.size()) {
                                 timer->stop();
                                 if (!AKeepAlive)
                                     ASocket->disconnectFromHost();
                                 return;
                             }
                             ASocket->write(ABody.mid((*sent)++, 1));
                         });
        timer->start(AIntervalMs);
    }

    TTestHttpServer *FOwner;
    QTcpServer *FServer = nullptr;
    // Has no lock, so it must be touched only on the server thread.
    std::vector<std::pair<QPointer<QTcpSocket>, TTestHttpServer::TReply>> FHeld;
};

// The first match wins. A missing header and an empty one both give an empty value; HasHeader
// tells them apart.
QByteArray TTestHttpServer::TRequest::Header(const QByteArray &AName) const
{
    for (const auto &[name, value] : Headers) {
        if (name == AName.toLower())
            return value;
    }
    return {};
}

bool TTestHttpServer::TRequest::HasHeader(const QByteArray &AName) const
{
    for (const auto &[name, value] : Headers) {
        if (name == AName.toLower())
            return true;
    }
    return false;
}

QByteArray TTestHttpServer::TRequest::Path() const
{
    const qsizetype mark = Target.indexOf('?');
    return mark < 0 ? Target : Target.left(mark);
}

// Names are compared after decoding, and the first match wins. For the target "/a?x=1%2B2", "x"
// gives "1+2"; a literal '+' stays as it is.
QByteArray TTestHttpServer::TRequest::QueryValue(const QByteArray &AName) const
{
    const qsizetype mark = Target.indexOf('?');
    if (mark < 0)
        return {};
    for (const QByteArray &pair : Target.mid(mark + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        const QByteArray name = QByteArray::fromPercentEncoding(pair.left(eq));
        if (name == AName)
            return QByteArray::fromPercentEncoding(eq < 0 ? QByteArray() : pair.mid(eq + 1));
    }
    return {};
}

TTestHttpServer::TTestHttpServer()
{
    Start({}, {});
}

TTestHttpServer::TTestHttpServer(const QByteArray &ACertPem, const QByteArray &AKeyPem)
{
    FTls = true;
    Start(ACertPem, AKeyPem);
}

void TTestHttpServer::Start(const QByteArray &ACertPem, const QByteArray &AKeyPem)
{
    FThread = std::make_unique<QThread>();
    FWorker = new TTestHttpWorker(this);
    FWorker->moveToThread(FThread.get());
    FThread->start();
    // Blocks until the worker listens, so the captured references stay valid and FPort is set
    // before anyone can read it.
    QMetaObject::invokeMethod(
        FWorker, [&] { FPort = FWorker->Listen(ACertPem, AKeyPem); }, Qt::BlockingQueuedConnection);
}

TTestHttpServer::~TTestHttpServer()
{
    // The worker's sockets and timers must be deleted on their own thread, and that takes a
    // running event loop, so this comes before quit().
    QMetaObject::invokeMethod(
        FWorker, [this] { delete FWorker; }, Qt::BlockingQueuedConnection);
    FThread->quit();
    FThread->wait();
}

QString TTestHttpServer::BaseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(FTls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(FPort);
}

void TTestHttpServer::SetHandler(THandler AHandler)
{
    std::lock_guard lock(FLock);
    FHandler = std::move(AHandler);
}

void TTestHttpServer::Hold()
{
    std::lock_guard lock(FLock);
    FHolding = true;
}

void TTestHttpServer::Release()
{
    {
        // The flag is cleared before the flush is requested; the other way round, a reply parked
        // in between would stay held.
        std::lock_guard lock(FLock);
        FHolding = false;
    }
    CallLater(FWorker, [this] { FWorker->ReleaseHeld(); });
}

bool TTestHttpServer::IsHolding() const
{
    std::lock_guard lock(FLock);
    return FHolding;
}

// The handler is copied under the lock but called outside it, so it may itself call Requests or
// SetHandler without a deadlock. With no handler set, the default reply goes out: status 200 and
// "ok".
TTestHttpServer::TReply TTestHttpServer::Handle(const TRequest &ARequest)
{
    THandler handler;
    {
        std::lock_guard lock(FLock);
        FRequests.push_back(ARequest);
        handler = FHandler;
    }
    FChanged.notify_all();
    return handler ? handler(ARequest) : TReply();
}

std::vector<TTestHttpServer::TRequest> TTestHttpServer::Requests() const
{
    std::lock_guard lock(FLock);
    return FRequests;
}

void TTestHttpServer::Accepted()
{
    std::lock_guard lock(FLock);
    ++FConnections;
}

int TTestHttpServer::ConnectionCount() const
{
    std::lock_guard lock(FLock);
    return FConnections;
}

int TTestHttpServer::RequestCount() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(FRequests.size());
}

// Returns true at once when enough requests are already recorded, and false when the time runs out
// first. Held and silent requests count as well.
bool TTestHttpServer::WaitForRequests(int ACount, int ATimeoutMs) const
{
    std::unique_lock lock(FLock);
    return FChanged.wait_for(lock, std::chrono::milliseconds(ATimeoutMs),
                             [&] { return static_cast<int>(FRequests.size()) >= ACount; });
}

quint16 TTestHttpServer::UnusedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

QByteArray TTestHttpServer::Gzip(const QByteArray &ABytes)
{
    z_stream stream{};
    // Window bits of 15 + 16 ask zlib for the largest window and a gzip header and trailer instead
    // of the zlib ones.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH is enough;
    // the unused tail is cut off below.
    QByteArray result(
        static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(ABytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(ABytes.constData()));
    stream.avail_in = static_cast<uInt>(ABytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(result.data());
    stream.avail_out = static_cast<uInt>(result.size());
    deflate(&stream, Z_FINISH);
    result.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return result;
}

QByteArray TTestHttpServer::GzipOfZeros(qint64 ADecodedBytes)
{
    // After a full flush deflate forgets its history, so every further megabyte of zeros
    // compresses to the same bytes: those are made once and repeated, and the trailer's
    // checksum and length are computed for the whole.
    constexpr qint64 kChunk = 1024 * 1024;
    static const QByteArray zeros(kChunk, '\0');
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // Compresses ASize zeros, at most kChunk because they are read from the shared block. A full
    // output buffer may mean that more is waiting, so the loop goes on until deflate leaves room.
    auto run = [&stream](qint64 ASize, int AFlush) {
        QByteArray out;
        char buffer[64 * 1024];
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        stream.avail_in = static_cast<uInt>(ASize);
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof(buffer);
            deflate(&stream, AFlush);
            out.append(buffer, static_cast<qsizetype>(sizeof(buffer) - stream.avail_out));
        } while (stream.avail_out == 0 || stream.avail_in > 0);
        return out;
    };
    // Written apart from the data, so that the block repeated below does not contain the header.
    QByteArray result = run(0, Z_FULL_FLUSH); // the gzip header
    const qint64 chunks = ADecodedBytes / kChunk;
    const qint64 rest = ADecodedBytes % kChunk;
    uLong crc = crc32(0L, Z_NULL, 0);
    if (chunks > 0) {
        const QByteArray block = run(kChunk, Z_FULL_FLUSH);
        const uLong chunkCrc = crc32(0L, reinterpret_cast<const Bytef *>(zeros.constData()),
                                     static_cast<uInt>(kChunk));
        result.reserve(result.size() + block.size() * chunks + 64);
        for (qint64 i = 0; i < chunks; ++i) {
            result += block;
            // Derives the checksum of the joined data from the two checksums and the second
            // length, without reading the zeros again.
            crc = crc32_combine(crc, chunkCrc, kChunk);
        }
    }
    if (rest > 0) {
        result += run(rest, Z_FULL_FLUSH);
        crc = crc32_combine(
            crc,
            crc32(0L, reinterpret_cast<const Bytef *>(zeros.constData()), static_cast<uInt>(rest)),
            rest);
    }
    // zlib's own trailer covers only the zeros it was given: for 2.5 MiB that is one chunk and the
    // half, 1.5 MiB. The last 8 bytes are therefore overwritten below, here with the length
    // 2621440, stored as 00 00 28 00.
    result += run(0, Z_FINISH);
    deflateEnd(&stream);
    // The trailer: CRC-32 and length modulo 2^32, both little-endian.
    const quint32 size = static_cast<quint32>(ADecodedBytes & 0xFFFFFFFF);
    for (int i = 0; i < 4; ++i) {
        result[result.size() - 8 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        result[result.size() - 4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    }
    return result;
}
