#pragma once

// Name lookups a test holds: while a THeldNameLookups lives, a lookup (getaddrinfo, as libcurl's
// resolver thread makes it) of a name ending in ".held.test" waits until the test releases it,
// then finds nothing. Every other name is looked up as usual. A test can thus end a transfer
// (its time-out, its abort flag) while the transfer's name lookup is still running, on any
// machine and without asking any name server. One at a time; any thread.
class THeldNameLookups final
{
public:
    THeldNameLookups();
    // Releases what is still held.
    ~THeldNameLookups();
    THeldNameLookups(const THeldNameLookups &) = delete;
    THeldNameLookups &operator=(const THeldNameLookups &) = delete;

    // Whether a lookup of a held name has begun (and waits) within ATimeoutMs.
    [[nodiscard]] bool WaitForLookup(int ATimeoutMs) const;
    // Held lookups end now (finding nothing) and have returned when it returns; later ones do
    // not wait.
    void Release();
};
