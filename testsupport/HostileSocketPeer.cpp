/*
 * A small WebSocket server on a loopback port, over plain TCP or TLS, with which a test puts a
 * client through odd frames, floods and sudden ends. Accept comes first: it takes one client and
 * reads its upgrade request, which AnswerUpgrade or OpenSession then answers. Receive collects
 * bytes in FInput, and ReadFrame cuts frames off its front. A flood runs on a thread of its own
 * over the same connection and is joined before that connection closes.
 */
#include "HostileSocketPeer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QList>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// The peer's own receive buffer stays small, so a client whose answers it does not read
// backs up quickly.
constexpr int kReceiveBufferBytes = 32 * 1024;
// How long a send waits while the client takes none of its bytes, and the slices of that wait.
constexpr int kSendStallMs = 30000;
constexpr int kRoomWaitSliceMs = 1000;

// OpenSSL's socket BIO writes with write(2): to a client that has gone it raises SIGPIPE, which
// would end the whole test process. For the length of a TLS call the signal is blocked on this
// thread; one the call raised is taken and dropped.
class TNoBrokenPipeSignal
{
public:
    TNoBrokenPipeSignal()
    {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &FPipe, &FBefore);
    }
    // A SIGPIPE raised while blocked stays pending, so it is taken off before the old mask
    // returns; the other way round it would be delivered at once. If the caller had it blocked
    // already, the mask is left alone.
    ~TNoBrokenPipeSignal()
    {
        if (sigismember(&FBefore, SIGPIPE) == 1)
            return;
        const timespec none{};
        while (sigtimedwait(&FPipe, nullptr, &none) > 0) {
        }
        pthread_sigmask(SIG_SETMASK, &FBefore, nullptr);
    }
    TNoBrokenPipeSignal(const TNoBrokenPipeSignal &) = delete;
    TNoBrokenPipeSignal &operator=(const TNoBrokenPipeSignal &) = delete;

private:
    sigset_t FPipe{};
    sigset_t FBefore{};
};

// True means ready or failed: poll also reports errors and hang-ups, which the next read or write
// then meets. A timeout and an interrupted poll both give false.
bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

} // namespace

// The plain constructor runs first and opens the listener; the context added here makes Accept do
// a TLS handshake. An unreadable or mismatched certificate and key close the listener, so that
// Accept fails instead of serving plain TCP.
THostileSocketPeer::THostileSocketPeer(const QByteArray &certPem, const QByteArray &keyPem)
    : THostileSocketPeer()
{
    FTlsContext = SSL_CTX_new(TLS_server_method());
    BIO *certBio = BIO_new_mem_buf(certPem.constData(), int(certPem.size()));
    BIO *keyBio = BIO_new_mem_buf(keyPem.constData(), int(keyPem.size()));
    X509 *cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    if (!cert || !key || SSL_CTX_use_certificate(FTlsContext, cert) != 1
        || SSL_CTX_use_PrivateKey(FTlsContext, key) != 1) {
        ::close(FListener);
        FListener = -1;
    }
    // A write that could not go whole is repeated from where the flood stands, not from the
    // same buffer.
    SSL_CTX_set_mode(FTlsContext,
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
}

THostileSocketPeer::THostileSocketPeer()
{
    FListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (FListener < 0)
        return;
    const int yes = 1;
    ::setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // Inherited by accepted connections; set before listening so the window is small too.
    ::setsockopt(FListener, SOL_SOCKET, SO_RCVBUF, &kReceiveBufferBytes,
                 sizeof(kReceiveBufferBytes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(FListener, 4) != 0
        || ::getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(FListener);
        FListener = -1;
        return;
    }
    FPort = ntohs(address.sin_port);
}

THostileSocketPeer::~THostileSocketPeer()
{
    CloseConnection();
    if (FListener >= 0)
        ::close(FListener);
    if (FTlsContext)
        SSL_CTX_free(FTlsContext);
}

// Drops the previous client, then waits for the next one and its upgrade request. timeoutMs bounds
// the wait for the connection and then, afresh, the handshake and request together, so 1000 may
// take about 2000 ms. If a later step fails, the socket stays open until CloseConnection.
bool THostileSocketPeer::Accept(int timeoutMs)
{
    CloseConnection();
    if (FListener < 0 || !WaitFor(FListener, POLLIN, timeoutMs))
        return false;
    FConnection = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
    if (FConnection < 0)
        return false;
    const int yes = 1;
    ::setsockopt(FConnection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof(yes));
    // Every read and write waits with poll, with a bound.
    ::fcntl(FConnection, F_SETFL, ::fcntl(FConnection, F_GETFL) | O_NONBLOCK);
    FInput.clear();
    FRequest.clear();
    QDeadlineTimer deadline(timeoutMs);
    if (FTlsContext && !ShakeHands(timeoutMs))
        return false;
    while (!FInput.contains("\r\n\r\n")) {
        if (deadline.hasExpired() || !Receive(int(deadline.remainingTime())))
            return false;
    }
    // With the blank line found at 120, end is 124: bytes 0 to 123 become FRequest, and frames
    // sent right behind the request stay in FInput for ReadFrame.
    const qsizetype end = FInput.indexOf("\r\n\r\n") + 4;
    FRequest = FInput.left(end);
    FInput.remove(0, end);
    return true;
}

// Hashes the client's key with the WebSocket protocol's fixed GUID. Header names match in any
// case, trimmed() also takes off the carriage return that split leaves, and the last matching
// header counts. With no such header the GUID is hashed alone.
QByteArray THostileSocketPeer::AcceptValue() const
{
    QByteArray key;
    for (const QByteArray &line : FRequest.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "sec-websocket-key")
            key = line.mid(colon + 1).trimmed();
    }
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                    QCryptographicHash::Sha1)
        .toBase64();
}

// Needs the request that Accept stored. Each line in extraLines must bring its own CR LF, since
// the one added after them ends the header.
void THostileSocketPeer::AnswerUpgrade(const QByteArray &extraLines)
{
    SendRaw("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: "
            + AcceptValue() + "\r\n" + extraLines + "\r\n");
}

// Answers the upgrade, then sends an Engine.IO open packet, whose type is the leading 0. Both
// times go in unchecked, so a test can announce zero or negative ones.
void THostileSocketPeer::OpenSession(int pingIntervalMs, int pingTimeoutMs)
{
    AnswerUpgrade();
    SendText(QByteArray(R"(0{"sid":"hostile","upgrades":[],"pingInterval":)")
             + QByteArray::number(pingIntervalMs)
             + ",\"pingTimeout\":" + QByteArray::number(pingTimeoutMs) + "}");
}

// Repeats SSL_accept on the non-blocking socket, waiting for the direction OpenSSL asks for. It
// runs without FTlsLock because Accept has joined any flood thread by then. On failure
// CloseConnection frees FTls.
bool THostileSocketPeer::ShakeHands(int timeoutMs)
{
    FTls = SSL_new(FTlsContext);
    SSL_set_fd(FTls, FConnection);
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        int result = 0;
        {
            const TNoBrokenPipeSignal noSignal;
            result = SSL_accept(FTls);
        }
        if (result == 1)
            return true;
        const int error = SSL_get_error(FTls, result);
        const short events = error == SSL_ERROR_WANT_READ    ? POLLIN
                             : error == SSL_ERROR_WANT_WRITE ? POLLOUT
                                                             : 0;
        if (events == 0 || deadline.hasExpired()
            || !WaitFor(FConnection, events, int(deadline.remainingTime())))
            return false;
    }
}

// Sends what fits now and returns the count, 0 when there is no room yet, or -1 when the
// connection has failed. Given 500 bytes and room for 200 it returns 200, and the caller goes on
// from there.
qint64 THostileSocketPeer::SendSome(const char *data, qint64 size)
{
    if (!FTls) {
        const ssize_t sent = ::send(FConnection, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0)
            return sent;
        return errno == EAGAIN || errno == EINTR ? 0 : -1;
    }
    // The flood thread and the test's thread may both use the connection, but one SSL object must
    // not serve two threads at once.
    std::lock_guard guard(FTlsLock);
    const TNoBrokenPipeSignal noSignal;
    size_t sent = 0;
    if (SSL_write_ex(FTls, data, size_t(size), &sent) == 1)
        return qint64(sent);
    const int error = SSL_get_error(FTls, 0);
    ERR_clear_error();
    return error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ ? 0 : -1;
}

// Uses the result code of SendSome. recv returns 0 when the client has closed its side; that
// becomes -1, so 0 can mean nothing to read yet.
qint64 THostileSocketPeer::ReceiveSome(char *buffer, qint64 size)
{
    if (!FTls) {
        const ssize_t read = ::recv(FConnection, buffer, size_t(size), MSG_DONTWAIT);
        if (read > 0)
            return read;
        return read < 0 && (errno == EAGAIN || errno == EINTR) ? 0 : -1;
    }
    std::lock_guard guard(FTlsLock);
    const TNoBrokenPipeSignal noSignal;
    size_t read = 0;
    if (SSL_read_ex(FTls, buffer, size_t(size), &read) == 1)
        return qint64(read);
    const int error = SSL_get_error(FTls, 0);
    ERR_clear_error();
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? 0 : -1;
}

bool THostileSocketPeer::SendAll(const char *data, qint64 size)
{
    // A client on a loaded machine may read nothing for seconds: the peer waits for room as long
    // as the client is connected, and gives up only after kSendStallMs without any progress.
    QDeadlineTimer stalled(kSendStallMs);
    while (size > 0) {
        const qint64 sent = SendSome(data, size);
        if (sent < 0)
            return false;
        if (sent == 0) {
            if (stalled.hasExpired())
                return false;
            if (!WaitFor(FConnection, POLLOUT, kRoomWaitSliceMs))
                ++FEmptyRoomWaits;
            continue;
        }
        stalled.setRemainingTime(kSendStallMs);
        data += sent;
        size -= sent;
    }
    return true;
}

bool THostileSocketPeer::SendRaw(const QByteArray &bytes)
{
    return FConnection >= 0 && SendAll(bytes.constData(), bytes.size());
}

// Builds an unmasked frame, as servers send them, with the shortest length form: 200 bytes give
// 126, 0x00, 0xC8, while 70000 give 127 and eight bytes ending in 01 11 70. The opcode goes in
// unchecked, so a test can build frames that break the protocol.
QByteArray THostileSocketPeer::Frame(quint8 opcode, const QByteArray &payload, bool isFinal)
{
    QByteArray frame;
    frame += char((isFinal ? 0x80 : 0x00) | opcode);
    const quint64 n = quint64(payload.size());
    if (n <= 125) {
        frame += char(n);
    } else if (n <= 0xFFFF) {
        frame += char(126);
        frame += char(n >> 8);
        frame += char(n & 0xFF);
    } else {
        frame += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char((n >> shift) & 0xFF);
    }
    return frame + payload;
}

void THostileSocketPeer::SendFrame(quint8 opcode, const QByteArray &payload, bool isFinal)
{
    SendRaw(Frame(opcode, payload, isFinal));
}

// Appends one read to FInput; a timeout and a lost connection both give false. Negative timeouts
// become 0, because a QDeadlineTimer set to -1 never expires.
bool THostileSocketPeer::Receive(int timeoutMs)
{
    if (FConnection < 0)
        return false;
    QDeadlineTimer deadline(std::max(0, timeoutMs));
    char buffer[64 * 1024];
    for (;;) {
        // TLS may hold a record read already, which poll does not see: read first.
        const qint64 read = ReceiveSome(buffer, sizeof(buffer));
        if (read < 0)
            return false;
        if (read > 0) {
            FInput.append(buffer, read);
            return true;
        }
        if (deadline.hasExpired() || !WaitFor(FConnection, POLLIN, int(deadline.remainingTime())))
            return false;
    }
}

// Takes one whole frame off the front of FInput, receiving more until it is complete. A frame
// already buffered is returned even with timeoutMs 0. Fragments are not joined; each comes back
// with its own IsFinal.
bool THostileSocketPeer::ReadFrame(TFrame &frame, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (FInput.size() >= 2) {
            const auto *p = reinterpret_cast<const quint8 *>(FInput.constData());
            qsizetype header = 2;
            quint64 length = p[1] & 0x7F;
            const bool isMasked = (p[1] & 0x80) != 0;
            bool isWhole = true;
            // 126 and 127 announce a length in the next 2 or 8 bytes, high byte first: 0x01 0x2C
            // gives 300. Until those bytes arrive, isWhole is false and length is provisional.
            if (length == 126) {
                isWhole = FInput.size() >= 4;
                if (isWhole)
                    length = (quint64(p[2]) << 8) | p[3];
                header = 4;
            } else if (length == 127) {
                isWhole = FInput.size() >= 10;
                length = 0;
                for (int i = 2; isWhole && i < 10; ++i)
                    length = (length << 8) | p[i];
                header = 10;
            }
            // Checked before the cast and sum below, which a huge 64-bit length could overflow.
            // Nothing is removed from FInput, so later calls on this connection fail at the same
            // frame.
            if (length > 64 * 1024 * 1024)
                return false;
            const qsizetype maskBytes = isMasked ? 4 : 0;
            if (isWhole && FInput.size() >= header + maskBytes + qsizetype(length)) {
                frame.Opcode = p[0] & 0x0F;
                frame.IsFinal = (p[0] & 0x80) != 0;
                frame.IsMasked = isMasked;
                frame.Payload = FInput.mid(header + maskBytes, qsizetype(length));
                // p points into FInput, so the mask must be read before remove() shifts the bytes.
                // Its four bytes repeat: payload byte 5 takes mask byte 1.
                if (isMasked)
                    for (qsizetype i = 0; i < frame.Payload.size(); ++i)
                        frame.Payload[i] = char(frame.Payload[i] ^ p[header + (i & 3)]);
                FInput.remove(0, header + maskBytes + qsizetype(length));
                return true;
            }
        }
        if (deadline.hasExpired() || !Receive(int(deadline.remainingTime())))
            return false;
    }
}

// Frames that do not match are dropped, so texts must be awaited in the order the client sends
// them. One deadline covers all the reads.
bool THostileSocketPeer::WaitForText(const QByteArray &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    TFrame frame;
    while (ReadFrame(frame, int(deadline.remainingTime())))
        if (frame.Opcode == 0x1 && frame.Payload == text)
            return true;
    return false;
}

bool THostileSocketPeer::WaitForClose(QByteArray &payload, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    TFrame frame;
    while (ReadFrame(frame, int(deadline.remainingTime())))
        if (frame.Opcode == 0x8) {
            payload = frame.Payload;
            return true;
        }
    return false;
}

// Reads and discards until the connection ends, without filling FInput. With no connection it
// returns false.
bool THostileSocketPeer::WaitClosed(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    char buffer[64 * 1024];
    while (FConnection >= 0) {
        const qint64 read = ReceiveSome(buffer, sizeof(buffer));
        if (read < 0)
            return true;
        if (read == 0
            && (deadline.hasExpired()
                || !WaitFor(FConnection, POLLIN, int(deadline.remainingTime()))))
            return false;
    }
    return false;
}

// Sends chunk over and over until StopFlood or the client's end. With isReadingAnswers the thread
// also reads and counts the answers; otherwise they stay unread and the client backs up. chunk
// must not be empty, since the position is taken modulo its size.
void THostileSocketPeer::StartFlood(const QByteArray &chunk, bool isReadingAnswers)
{
    StopFlood();
    if (FConnection < 0)
        return;
    FFlooded = 0;
    FFloodPongs = 0;
    FHasFloodSeenClose = false;
    FHasFloodEnded = false;
    FFloodClosePayload.clear();
    FIsFlooding = true;
    FFlood = std::thread([this, chunk, isReadingAnswers] {
        qsizetype at = 0;
        QByteArray answers;
        char buffer[64 * 1024];
        while (FIsFlooding.load()) {
            if (isReadingAnswers) {
                const qint64 read = ReceiveSome(buffer, sizeof(buffer));
                if (read < 0) {
                    FHasFloodEnded = true; // the client has gone
                    return;
                }
                answers.append(buffer, read);
                CountAnswers(answers);
            }
            const short events = isReadingAnswers ? POLLIN | POLLOUT : POLLOUT;
            // The 20 ms bound brings the loop back to FIsFlooding, so StopFlood can join even when
            // the client reads nothing.
            if (!WaitFor(FConnection, events, 20))
                continue;
            const qint64 sent = SendSome(chunk.constData() + at, chunk.size() - at);
            if (sent < 0) {
                FHasFloodEnded = true; // the client has gone
                return;
            }
            FFlooded += sent;
            // A partial send continues where it stopped, which keeps the frames unbroken: after
            // 600 of 1000 bytes at is 600, and after the other 400 it is 0 again.
            at = (at + sent) % chunk.size();
        }
    });
}

// Walks the whole frames in bytes, noting Engine.IO pongs (the text 3) and the close payload, then
// removes them in one go. A frame cut off at the end stays until the next read completes it.
void THostileSocketPeer::CountAnswers(QByteArray &bytes)
{
    // The client's frames are masked and small: a header of 2 or 4 bytes and the mask.
    qsizetype at = 0;
    for (;;) {
        if (bytes.size() - at < 2)
            break;
        const auto *p = reinterpret_cast<const quint8 *>(bytes.constData() + at);
        quint64 length = p[1] & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            if (bytes.size() - at < 4)
                break;
            length = (quint64(p[2]) << 8) | p[3];
            header = 4;
        } else if (length == 127) {
            if (bytes.size() - at < 10)
                break;
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | p[i];
            header = 10;
        }
        const qsizetype mask = (p[1] & 0x80) != 0 ? 4 : 0;
        if (bytes.size() - at < header + mask + qsizetype(length))
            break;
        QByteArray payload = bytes.mid(at + header + mask, qsizetype(length));
        for (qsizetype i = 0; mask != 0 && i < payload.size(); ++i)
            payload[i] = char(payload[i] ^ p[header + (i & 3)]);
        const quint8 opcode = p[0] & 0x0F;
        if (opcode == 0x1 && payload == "3")
            ++FFloodPongs;
        if (opcode == 0x8) {
            FFloodClosePayload = payload;
            FHasFloodSeenClose = true;
        }
        at += header + mask + qsizetype(length);
    }
    bytes.remove(0, at);
}

// True once FFlooded has stood still for quietMs in a row: with quietMs 200 and the last bytes
// sent at 150 ms, that is at about 350 ms. A flood whose client has gone stands still too;
// FHasFloodEnded tells them apart.
bool THostileSocketPeer::WaitFloodStalled(int quietMs, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    qint64 last = FFlooded.load();
    QDeadlineTimer quiet(quietMs);
    while (!deadline.hasExpired() && FIsFlooding.load()) {
        // The flood's own poll is the clock: this thread only looks at its progress.
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, 5);
        const qint64 now = FFlooded.load();
        if (now != last) {
            last = now;
            quiet.setRemainingTime(quietMs);
        } else if (quiet.hasExpired()) {
            return true;
        }
    }
    return false;
}

// FHasFloodEnded is set when a read or send fails, not by StopFlood. Without isReadingAnswers only
// a failed send shows the end.
bool THostileSocketPeer::WaitFloodEnded(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!FHasFloodEnded.load()) {
        if (deadline.hasExpired())
            return false;
        // The flood's own thread notices the end: this one only looks.
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, 5);
    }
    return true;
}

// The flag is cleared before the join, or the thread would not leave its loop. The flood may stop
// inside a chunk, so a frame sent afterwards can land in an unfinished one.
qint64 THostileSocketPeer::StopFlood()
{
    FIsFlooding = false;
    if (FFlood.joinable())
        FFlood.join();
    return FFlooded.load();
}

void THostileSocketPeer::CloseConnection()
{
    // The flood thread uses FTls and FConnection, so it must be joined before either goes.
    StopFlood();
    // No TLS close alert: the connection just ends, as when a server goes.
    if (FTls)
        SSL_free(FTls);
    FTls = nullptr;
    if (FConnection >= 0)
        ::close(FConnection);
    FConnection = -1;
    FInput.clear();
}
