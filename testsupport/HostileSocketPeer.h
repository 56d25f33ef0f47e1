#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <thread>

struct ssl_ctx_st;
struct ssl_st;

// A WebSocket / Engine.IO server on 127.0.0.1 that sends exactly what a test tells it, including
// what no well-behaved server sends: broken frames, broken packets, floods it never reads the
// answers to. One connection at a time. Every call comes from the test thread and waits with a
// bound, while the client under test runs on its own threads; only the flood runs on a thread of
// its own. Plain TCP, or TLS with a given certificate. Not copyable.
class THostileSocketPeer final
{
public:
    // A client frame as read, unmasked.
    struct TFrame
    {
        quint8 Opcode = 0;
        bool IsFinal = true;
        bool IsMasked = false;
        QByteArray Payload;
    };

    THostileSocketPeer();
    // A TLS server with this certificate and key (PEM); clients must trust its CA.
    THostileSocketPeer(const QByteArray &certPem, const QByteArray &keyPem);
    ~THostileSocketPeer();

    THostileSocketPeer(const THostileSocketPeer &) = delete;
    THostileSocketPeer &operator=(const THostileSocketPeer &) = delete;

    [[nodiscard]] bool IsListening() const { return FListener >= 0; }
    [[nodiscard]] quint16 Port() const { return FPort; }

    // Accepts the next connection (closing the current one) and reads its upgrade request up to
    // the empty line. False on time-out.
    bool Accept(int timeoutMs = 30000);
    [[nodiscard]] const QByteArray &Request() const { return FRequest; }
    // The Sec-WebSocket-Accept value for the request's key.
    [[nodiscard]] QByteArray AcceptValue() const;

    // "HTTP/1.1 101" with Upgrade, Connection and the right Sec-WebSocket-Accept, then
    // AExtraLines (each ending with CR LF), then the empty line.
    void AnswerUpgrade(const QByteArray &extraLines = {});
    // AnswerUpgrade, then the Engine.IO open packet with these ping times.
    void OpenSession(int pingIntervalMs = 25000, int pingTimeoutMs = 20000);

    // Writes all of ABytes, waiting for room while the client reads slowly: false only when the
    // connection ended or the client took nothing for 30 s.
    bool SendRaw(const QByteArray &bytes);
    // How often a send waited a whole second for room that did not come (the client read
    // nothing meanwhile).
    [[nodiscard]] int EmptyRoomWaits() const { return FEmptyRoomWaits.load(); }
    // One unmasked server frame with the opcode, FIN as given.
    void SendFrame(quint8 opcode, const QByteArray &payload, bool isFinal = true);
    void SendText(const QByteArray &text) { SendFrame(0x1, text); }
    [[nodiscard]] static QByteArray Frame(quint8 opcode, const QByteArray &payload,
                                          bool isFinal = true);

    // The next client frame. False on time-out, when the connection ended or when the bytes
    // are no frame.
    bool ReadFrame(TFrame &frame, int timeoutMs = 30000);
    // Reads frames until a text frame holding exactly AText. False on time-out or end.
    bool WaitForText(const QByteArray &text, int timeoutMs = 30000);
    // Reads frames until a close frame; its payload goes to APayload.
    bool WaitForClose(QByteArray &payload, int timeoutMs = 30000);
    // True once the client has closed the TCP connection; frames before the end are skipped.
    bool WaitClosed(int timeoutMs = 30000);

    // Writes AChunk again and again from a thread of its own until the connection ends or
    // StopFlood. It reads nothing, unless AIsReadingAnswers: it then also reads the client's
    // frames and counts its pongs (text frames "3"), and keeps the last close frame's payload.
    void StartFlood(const QByteArray &chunk, bool isReadingAnswers = false);
    // Stops the flood; the bytes it wrote.
    qint64 StopFlood();
    [[nodiscard]] qint64 FloodedBytes() const { return FFlooded.load(); }
    // The pongs a flood that reads the answers has read so far.
    [[nodiscard]] int FloodPongs() const { return FFloodPongs.load(); }
    // Whether such a flood has read a close frame, and its payload (call after StopFlood).
    [[nodiscard]] bool HasFloodSeenClose() const { return FHasFloodSeenClose.load(); }
    [[nodiscard]] const QByteArray &FloodClosePayload() const { return FFloodClosePayload; }
    // True once the flood has written nothing for AQuietMs in a row (the client stopped
    // reading); false when that did not happen within ATimeoutMs or the connection ended.
    bool WaitFloodStalled(int quietMs, int timeoutMs = 30000);
    // True once the client has ended the connection under the flood; false when it did not
    // within ATimeoutMs.
    bool WaitFloodEnded(int timeoutMs);

    void CloseConnection();

private:
    // Reads what is there into FInput, waiting up to ATimeoutMs for something. False when the
    // connection ended or nothing came.
    bool Receive(int timeoutMs);
    // What can go without waiting: the bytes written, 0 when none can go now, -1 when the
    // connection ended. Any thread.
    qint64 SendSome(const char *data, qint64 size);
    // What can be read without waiting, into ABuffer: the bytes read, 0 when none are there
    // now, -1 when the connection ended. Any thread.
    qint64 ReceiveSome(char *buffer, qint64 size);
    bool SendAll(const char *data, qint64 size);
    bool ShakeHands(int timeoutMs);
    // Takes the whole frames at the start of ABytes off it: counts pongs and keeps a close.
    void CountAnswers(QByteArray &bytes);

    ssl_ctx_st *FTlsContext = nullptr;
    ssl_st *FTls = nullptr; // the connection's, with TLS
    std::mutex FTlsLock;    // the flood's thread and the test's share FTls
    int FListener = -1;
    int FConnection = -1;
    quint16 FPort = 0;
    QByteArray FRequest;
    QByteArray FInput;
    std::thread FFlood;
    std::atomic<bool> FIsFlooding{false};
    std::atomic<qint64> FFlooded{0};
    std::atomic<int> FFloodPongs{0};
    std::atomic<bool> FHasFloodSeenClose{false};
    std::atomic<bool> FHasFloodEnded{false}; // the client went
    QByteArray FFloodClosePayload;
    std::atomic<int> FEmptyRoomWaits{0};
};
