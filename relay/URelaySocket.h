#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One IPv4 TCP connection to 127.0.0.1 over POSIX sockets. Reads belong to one thread at a
// time; writes are serialised by the caller's send lock; Shutdown may come from any thread to
// wake a blocked reader or writer (the descriptor stays valid until the object is destroyed).
namespace Tasquin {

class TRelaySocket final
{
public:
    enum class TRead { rdData, rdTimeout, rdClosed, rdFailed };

    // Connected within ATimeoutMs, or nothing. A write takes at most AWriteTimeoutMs in all.
    [[nodiscard]] static std::unique_ptr<TRelaySocket> Connect(uint16_t APort, int ATimeoutMs,
                                                               int AWriteTimeoutMs);
    ~TRelaySocket();
    TRelaySocket(const TRelaySocket &) = delete;
    TRelaySocket &operator=(const TRelaySocket &) = delete;

    // The user owning the listening end: from SO_PEERCRED where the kernel gives it, else from
    // the socket tables of /proc/net/tcp and /proc/net/tcp6 (a dual-stack listener). Nothing
    // when it cannot be told.
    [[nodiscard]] std::optional<uint32_t> PeerUserId() const;
    // Waits up to ATimeoutMs for bytes and appends what arrived.
    [[nodiscard]] TRead Read(std::string &ABytes, int ATimeoutMs);
    // Writes every byte within the write time-out, or fails: a peer that reads slowly cannot
    // hold the writer longer. After a failure part of the bytes may have gone out.
    [[nodiscard]] bool WriteAll(std::string_view ABytes);
    void Shutdown();

private:
    TRelaySocket(int AFd, int AWriteTimeoutMs) : FFd(AFd), FWriteTimeoutMs(AWriteTimeoutMs) {}
    int FFd;
    int FWriteTimeoutMs;
};

// The owner of the local TCP socket bound to APeerAddress:APeerPort whose remote end is
// ALocalAddress:ALocalPort, read from a /proc/net/tcp or /proc/net/tcp6 text (IPv4-mapped
// addresses). Addresses and ports in host order.
[[nodiscard]] std::optional<uint32_t> FindSocketOwner(std::string_view ATcpTable,
                                                      uint32_t APeerAddress, uint16_t APeerPort,
                                                      uint32_t ALocalAddress, uint16_t ALocalPort);

} // namespace Tasquin
