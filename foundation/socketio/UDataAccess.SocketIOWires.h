#pragma once

// The transport of one live connection: a connected stream socket's descriptor, plain or with
// TLS (one OpenSSL connection over memory buffers, so that this code alone moves bytes between
// the descriptor and TLS), with a write side shared by the client's I/O thread and its GUI thread
// under a lock of its own.
//
// Threads: the I/O thread sets the wire up, drives the TLS handshake, reads, writes on what the
// system did not take at once and closes it. Any thread writes whole frames: a write that finds
// bytes waiting queues behind them, so frames keep their order and never interleave; what the
// system does not take at once waits here (as bytes of the wire, encrypted already) until the
// I/O thread's write notifier writes it on. The descriptor and the TLS state are the wire's own
// and are closed only under its lock, so a write never reaches a descriptor number the system
// gave out again.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;
struct bio_st;

class TSocketIoWire final
{
public:
    enum TStep {
        wsDone,    // the handshake is through
        wsWaiting, // it waits for the peer's bytes
        wsFailed,  // the connection failed (AError)
    };

    // Takes ADescriptor, a connected non-blocking stream socket, for its own.
    explicit TSocketIoWire(int descriptor);
    ~TSocketIoWire();
    TSocketIoWire(const TSocketIoWire &) = delete;
    TSocketIoWire &operator=(const TSocketIoWire &) = delete;

    // I/O thread, before anything else: TLS 1.2 to AHost (a host name, sent as the server name
    // and checked against the certificate, or an IP address checked as one), the peer verified
    // against the system's certificates. False with AError when TLS cannot be set up.
    bool StartTls(const QString &host, QString &error);
    // I/O thread: drives the TLS handshake on. Once it is through, VerifyErrors() tells what
    // the verification of the peer's chain found wrong.
    TStep Handshake(QString &error);
    // After the handshake: the texts of what verification found wrong (empty: trusted).
    [[nodiscard]] QStringList VerifyErrors() const;
    // After the handshake: what TLS's own verdict on the chain found wrong when none of it was
    // kept among VerifyErrors() (empty: nothing). Such a chain is refused outright.
    [[nodiscard]] QString UnrecordedVerifyError() const;
    // After the handshake: the peer's chain, DER, leaf first.
    [[nodiscard]] QList<QByteArray> PeerChain() const;

    // I/O thread: at most AMaxBytes of the connection's data into AInto: the count, 0 when
    // nothing waits, -1 when the connection ended or failed (AError tells which).
    qint64 Read(char *into, qint64 maxBytes, QString &error);
    // I/O thread: data the wire holds already that the descriptor's readiness does not signal.
    [[nodiscard]] bool HasBufferedInput() const;

    // Any thread: writes ABytes whole, behind what waits. False when the connection failed
    // (FailureText) or the wire is closed.
    bool Write(QByteArrayView bytes);
    // I/O thread: writes on what waits; ALeft is what still waits. False when the connection
    // failed.
    bool WritePending(qint64 &left);
    [[nodiscard]] qint64 PendingBytes() const;
    // The text of a failed write (empty when none failed).
    [[nodiscard]] QString FailureText() const;
    // True once after each write: a write came after the last call.
    [[nodiscard]] bool TakeHasWritten() { return FHasWritten.exchange(false); }

    enum TDirectResult {
        drWritten,  // the frame left, or waits behind bytes the I/O thread writes on already
        drWaiting,  // the system took a part: the I/O thread must write on (ckDrain)
        drFailed,   // the connection failed: the I/O thread must end the session (ckDrain)
        drNotTaken, // nothing direct now (the connection is not open, or sends handed to the
                    // I/O thread wait before it): the frame goes there as a ckSend command
    };
    // I/O thread: whether the GUI thread may write frames itself (the connection is open).
    void SetDirectOpen(bool isOpen);
    // GUI thread: writes AFrame when the connection takes direct writes.
    TDirectResult WriteDirect(QByteArrayView frame);

    // I/O thread: no more reads or writes. TLS says goodbye when the system takes it at once;
    // what still waits is dropped and the descriptor closed.
    void Close();
    // The descriptor, for the I/O thread's notifiers; -1 once closed.
    [[nodiscard]] int Descriptor() const { return FDescriptor; }

private:
    // Under the lock: ABytes of the wire sent, or queued behind what waits; false on failure.
    bool SendLocked(QByteArrayView bytes);
    bool SendPendingLocked();
    // Under the lock: what TLS produced for the peer goes out.
    bool FlushTlsLocked();
    // Under the lock: drops the bytes written already, when nothing waits behind them or when
    // they are many and at least half of the buffer.
    void CompactPendingLocked();
    bool WriteLocked(QByteArrayView bytes);
    // Under the lock: reads from the system into TLS's input; 1 read, 0 nothing waits, -1
    // ended (AError).
    int FeedTlsLocked(char *scratch, qint64 scratchBytes, QString &error);

    mutable std::mutex FLock;
    int FDescriptor = -1;
    ssl_ctx_st *FContext = nullptr;
    ssl_st *FSsl = nullptr;
    bio_st *FTlsIn = nullptr;  // what the peer sent, for TLS to read (owned by FSsl)
    bio_st *FTlsOut = nullptr; // what TLS wrote for the peer (owned by FSsl)
    std::vector<int> FVerifyErrors;
    QByteArray FPending;
    qsizetype FPendingStart = 0; // FPending's bytes before this were written already
    QString FFailureText;
    bool FIsDirectOpen = false;
    std::atomic<bool> FHasWritten{false};
};
