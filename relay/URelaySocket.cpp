/*
 * Runs a loopback TCP connection under time limits by pairing poll with calls that do not block.
 * Connect hands out only connected objects, and each object owns its descriptor until the
 * destructor closes it. PeerUserId finds the user at the other end, falling back on the kernel's
 * socket tables, which FindSocketOwner searches for the row written from the peer's point of view.
 * Reading and writing share nothing but the descriptor and the write limit fixed at creation.
 */
#include "URelaySocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>

namespace Tasquin {

namespace {

// The most that one Read call takes; longer data needs further calls.
constexpr size_t kReadChunk = 16 * 1024;

// The current flags are read first so that only O_NONBLOCK changes and the others are kept.
bool SetNonBlocking(int AFd, bool ANonBlocking)
{
    const int flags = fcntl(AFd, F_GETFL, 0);
    if (flags < 0)
        return false;
    return fcntl(AFd, F_SETFL, ANonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

// The end pointer must reach the eighth character, so a word with a stray character fails instead
// of giving the value of its leading digits. Eight hexadecimal digits cannot overflow 32 bits.
bool ParseHexWord(std::string_view AText, uint32_t &AValue)
{
    return AText.size() == 8
           && std::from_chars(AText.data(), AText.data() + 8, AValue, 16).ptr == AText.data() + 8;
}

// "0100007F:1F54" as /proc/net/tcp prints it: the address as the hexadecimal of its
// network-order value read natively, the port in hexadecimal. /proc/net/tcp6 prints four such
// words; a listener on a dual-stack IPv6 socket shows our connection there as an IPv4-mapped
// address (::ffff:127.0.0.1), whose last word is the IPv4 address. Other IPv6 addresses fail.
bool ParseTableAddress(std::string_view AText, uint32_t &AAddress, uint16_t &APort)
{
    // 37 characters are four words of 8 digits, a colon and 4 port digits. Once the first three
    // words prove to be the IPv4-mapped prefix, dropping their 24 characters leaves the 13 of the
    // IPv4 form, and both forms share the code below.
    if (AText.size() == 37) {
        uint32_t words[3] = {};
        for (size_t i = 0; i < 3; ++i) {
            if (!ParseHexWord(AText.substr(i * 8, 8), words[i]))
                return false;
        }
        if (words[0] != 0 || words[1] != 0 || ntohl(words[2]) != 0x0000FFFF)
            return false;
        AText.remove_prefix(24);
    }
    if (AText.size() != 13 || AText[8] != ':')
        return false;
    uint32_t raw = 0;
    uint32_t port = 0;
    const char *begin = AText.data();
    if (!ParseHexWord(AText.substr(0, 8), raw)
        || std::from_chars(begin + 9, begin + 13, port, 16).ptr != begin + 13)
        return false;
    // For "0100007F:1F54" on a little-endian machine, raw is 0x0100007F and ntohl gives
    // 0x7F000001, which is 127.0.0.1. The port 0x1F54 is 8020 and needs no swap.
    AAddress = ntohl(raw);
    APort = static_cast<uint16_t>(port);
    return true;
}

} // namespace

std::unique_ptr<TRelaySocket> TRelaySocket::Connect(uint16_t APort, int ATimeoutMs,
                                                    int AWriteTimeoutMs)
{
    // SOCK_CLOEXEC keeps the descriptor out of programs that the host process starts.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // The object takes the descriptor before anything else can fail, so each early return below
    // closes it through the destructor.
    std::unique_ptr<TRelaySocket> result(new TRelaySocket(fd, AWriteTimeoutMs));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(APort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A blocking connect would wait as long as the system likes; in non-blocking mode it returns
    // at once and poll does the waiting.
    if (!SetNonBlocking(fd, true))
        return nullptr;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS)
            return nullptr;
        pollfd waiter{fd, POLLOUT, 0};
        int ready = 0;
        do {
            ready = poll(&waiter, 1, ATimeoutMs);
        } while (ready < 0 && errno == EINTR);
        // poll also reports a refused connection as ready, so SO_ERROR has to tell success from
        // failure. A time-out leaves ready at 0 and fails the first test.
        int error = 0;
        socklen_t length = sizeof error;
        if (ready != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return nullptr;
    }
    if (!SetNonBlocking(fd, false))
        return nullptr;
    return result;
}

TRelaySocket::~TRelaySocket()
{
    close(FFd);
}

// Asks the socket itself first and the tables second. An IPv6 listener's end of the connection is
// listed only in tcp6, so both tables are tried, and one that cannot be opened is skipped.
std::optional<uint32_t> TRelaySocket::PeerUserId() const
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A uid of -1 means that the kernel holds no credentials for this socket; it must not be
    // returned as a user.
    if (getsockopt(FFd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid != static_cast<uid_t>(-1))
        return credentials.uid;
    // TCP sockets carry no peer credentials on Linux: find the peer's socket in the table.
    sockaddr_in peer{};
    sockaddr_in local{};
    socklen_t peerLength = sizeof peer;
    socklen_t localLength = sizeof local;
    if (getpeername(FFd, reinterpret_cast<sockaddr *>(&peer), &peerLength) != 0
        || getsockname(FFd, reinterpret_cast<sockaddr *>(&local), &localLength) != 0)
        return std::nullopt;
    for (const char *path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream file(path);
        if (!file)
            continue;
        std::stringstream table;
        table << file.rdbuf();
        // The peer's address goes first because the wanted row has the peer as its local end. The
        // values are turned to host order, as ParseTableAddress gives them.
        if (const auto owner =
                FindSocketOwner(table.str(), ntohl(peer.sin_addr.s_addr), ntohs(peer.sin_port),
                                ntohl(local.sin_addr.s_addr), ntohs(local.sin_port)))
            return owner;
    }
    return std::nullopt;
}

// New bytes go after those already in ABytes, so a caller can gather a message over several calls.
// rdTimeout means only that nothing arrived this time: an interrupted wait gives it too, possibly
// before ATimeoutMs has passed.
TRelaySocket::TRead TRelaySocket::Read(std::string &ABytes, int ATimeoutMs)
{
    pollfd waiter{FFd, POLLIN, 0};
    int ready = poll(&waiter, 1, ATimeoutMs);
    if (ready < 0)
        return errno == EINTR ? TRead::rdTimeout : TRead::rdFailed;
    if (ready == 0)
        return TRead::rdTimeout;
    char chunk[kReadChunk];
    // MSG_DONTWAIT keeps the call from blocking if poll reported readiness but no bytes are there
    // after all.
    const ssize_t received = recv(FFd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (received > 0) {
        ABytes.append(chunk, static_cast<size_t>(received));
        return TRead::rdData;
    }
    // Zero bytes mean the end of the stream, either because the peer closed its side or because
    // Shutdown was called here.
    if (received == 0)
        return TRead::rdClosed;
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? TRead::rdTimeout
                                                                     : TRead::rdFailed;
}

bool TRelaySocket::WriteAll(std::string_view ABytes)
{
    using TClock = std::chrono::steady_clock;
    // One deadline covers the whole text, so partial progress does not restart the time allowed.
    const auto deadline = TClock::now() + std::chrono::milliseconds(FWriteTimeoutMs);
    while (!ABytes.empty()) {
        // MSG_NOSIGNAL turns a write to a broken connection into an error return; otherwise
        // SIGPIPE could end the host process. send may take only part of the bytes, and the loop
        // goes on with the rest.
        const ssize_t sent = send(FFd, ABytes.data(), ABytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            ABytes.remove_prefix(static_cast<size_t>(sent));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // Reached when the send buffer is full. With a limit of 2000 ms and 1500 ms gone, poll
        // waits at most 500 ms more. If that wait runs out, the loop tries send once more and then
        // fails here.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        if (left <= 0)
            return false;
        pollfd waiter{FFd, POLLOUT, 0};
        if (poll(&waiter, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return false;
    }
    return true;
}

void TRelaySocket::Shutdown()
{
    // Ends both directions but keeps the descriptor open. Closing it here would let the system
    // give the same number to another file while a reader or writer still uses it.
    shutdown(FFd, SHUT_RDWR);
}

std::optional<uint32_t> FindSocketOwner(std::string_view ATcpTable, uint32_t APeerAddress,
                                        uint16_t APeerPort, uint32_t ALocalAddress,
                                        uint16_t ALocalPort)
{
    std::istringstream lines{std::string(ATcpTable)};
    std::string line;
    std::getline(lines, line); // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid;
        // The uid is the eighth column, so the seven before it are read to reach it; a row with
        // fewer columns is skipped.
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid))
            continue;
        uint32_t localAddress = 0, remoteAddress = 0;
        uint16_t localPort = 0, remotePort = 0;
        if (!ParseTableAddress(local, localAddress, localPort)
            || !ParseTableAddress(remote, remoteAddress, remotePort))
            continue;
        if (localAddress != APeerAddress || localPort != APeerPort || remoteAddress != ALocalAddress
            || remotePort != ALocalPort)
            continue;
        uint32_t owner = 0;
        if (std::from_chars(uid.data(), uid.data() + uid.size(), owner).ptr
            != uid.data() + uid.size())
            return std::nullopt;
        return owner;
    }
    return std::nullopt;
}

} // namespace Tasquin
