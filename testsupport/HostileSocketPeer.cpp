#include "HostileSocketPeer.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// The peer's own receive buffer stays small, so a client whose answers it does not read
// backs up quickly.
constexpr int kReceiveBufferBytes = 32 * 1024;

bool WaitFor(int fd, short events, int timeoutMs)
{
    pollfd entry{fd, events, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

void SendAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN && WaitFor(fd, POLLOUT, 1000))
                continue;
            return;
        }
        data += sent;
        size -= sent;
    }
}

} // namespace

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
}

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
    FInput.clear();
    FRequest.clear();
    QDeadlineTimer deadline(timeoutMs);
    while (!FInput.contains("\r\n\r\n")) {
        if (deadline.hasExpired() || !Receive(int(deadline.remainingTime())))
            return false;
    }
    const qsizetype end = FInput.indexOf("\r\n\r\n") + 4;
    FRequest = FInput.left(end);
    FInput.remove(0, end);
    return true;
}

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

void THostileSocketPeer::AnswerUpgrade(const QByteArray &extraLines)
{
    SendRaw("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: "
            + AcceptValue() + "\r\n" + extraLines + "\r\n");
}

void THostileSocketPeer::OpenSession(int pingIntervalMs, int pingTimeoutMs)
{
    AnswerUpgrade();
    SendText(QByteArray(R"(0{"sid":"hostile","upgrades":[],"pingInterval":)")
             + QByteArray::number(pingIntervalMs)
             + ",\"pingTimeout\":" + QByteArray::number(pingTimeoutMs) + "}");
}

void THostileSocketPeer::SendRaw(const QByteArray &bytes)
{
    if (FConnection >= 0)
        SendAll(FConnection, bytes.constData(), bytes.size());
}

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

bool THostileSocketPeer::Receive(int timeoutMs)
{
    if (FConnection < 0 || !WaitFor(FConnection, POLLIN, std::max(0, timeoutMs)))
        return false;
    char buffer[64 * 1024];
    const ssize_t read = ::recv(FConnection, buffer, sizeof(buffer), 0);
    if (read <= 0)
        return false;
    FInput.append(buffer, read);
    return true;
}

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
            if (length > 64 * 1024 * 1024)
                return false;
            const qsizetype maskBytes = isMasked ? 4 : 0;
            if (isWhole && FInput.size() >= header + maskBytes + qsizetype(length)) {
                frame.Opcode = p[0] & 0x0F;
                frame.IsFinal = (p[0] & 0x80) != 0;
                frame.IsMasked = isMasked;
                frame.Payload = FInput.mid(header + maskBytes, qsizetype(length));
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

bool THostileSocketPeer::WaitClosed(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (FConnection >= 0 && !deadline.hasExpired()) {
        if (!WaitFor(FConnection, POLLIN, int(deadline.remainingTime())))
            return false;
        char buffer[64 * 1024];
        const ssize_t read = ::recv(FConnection, buffer, sizeof(buffer), 0);
        if (read == 0 || (read < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
    return false;
}

void THostileSocketPeer::StartFlood(const QByteArray &chunk)
{
    StopFlood();
    if (FConnection < 0)
        return;
    FFlooded = 0;
    FIsFlooding = true;
    FFlood = std::thread([this, chunk, fd = FConnection] {
        qsizetype at = 0;
        while (FIsFlooding.load()) {
            if (!WaitFor(fd, POLLOUT, 20))
                continue;
            const ssize_t sent = ::send(fd, chunk.constData() + at, size_t(chunk.size() - at),
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EINTR)
                    continue;
                return; // the client has gone
            }
            FFlooded += sent;
            at = (at + sent) % chunk.size();
        }
    });
}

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

qint64 THostileSocketPeer::StopFlood()
{
    FIsFlooding = false;
    if (FFlood.joinable())
        FFlood.join();
    return FFlooded.load();
}

void THostileSocketPeer::CloseConnection()
{
    StopFlood();
    if (FConnection >= 0)
        ::close(FConnection);
    FConnection = -1;
    FInput.clear();
}
