#pragma once

// The I/O-thread side of the Socket.IO client. TSocketIoWorker lives on the client's I/O thread
// and owns the connection in progress (TSocketIoSession) and the ones still closing; a session
// owns its connector (a socket that only resolves the host and connects), then its wire (the
// connection's transport over the descriptor, plain or TLS) with the notifiers that tell its
// readiness, its frame and handshake readers and its keep-alive timers. Everything here
// runs on the I/O thread only, except TSocketIoChannel, the hand-over between that thread and
// the client's GUI thread, and the write side of the open connection's wire (TSocketIoWire),
// through which the GUI thread writes its emits itself.

#include "UDataAccess.SocketIOFrames.h"
#include "UDataAccess.SocketIOPackets.h"
#include "UDataAccess.SocketIOWires.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

enum class TLogLevel : std::uint8_t;

class QSocketNotifier;
class QTcpSocket;
class QTimer;

// One thing the GUI thread must hear about, in arrival order. The I/O thread parses each event
// once; its data travels parsed, in the block of the read that brought it.
struct TSocketIoInbound
{
    enum TKind {
        ikUpgraded,        // the upgrade was accepted
        ikConnected,       // the Engine.IO open packet was handled (Open)
        ikNamespaceJoined, // Namespace
        ikEvent,           // Namespace, EventName, Data
        ikEventLeftOut,    // an event read but not delivered; Namespace, Message = why
        ikError,           // Namespace, Message
        ikWebSocketError,  // the upgrade failed; Message
        ikEnded,           // the connection ended by itself; Message = what ended it
    };
    TKind Kind = ikEvent;
    quint64 Generation = 0; // the connection it belongs to
    QString Namespace;
    QString EventName;
    TJsonPayload Data;
    QString Message;
    TEngineIoOpenPacket Open;
};

struct TSocketIoSessionConfig
{
    quint64 Generation = 0;
    QString Name; // the client's name, for log texts
    TSocketIoEndpoint Endpoint;
    TSocketIoVersion Version = TSocketIoVersion::siv4;
    // A PEM bundle of CAs trusted besides the system's (empty: none), for a chain the system's
    // certificates do not lead to.
    QString ExtraCaFile;
    // From the start of the connect to the Engine.IO open packet.
    int HandshakeTimeoutMs = 30000;
};

// What the GUI thread asks of the I/O thread, carried out in the order asked.
struct TSocketIoCommand
{
    enum TKind {
        ckOpen,   // Config: close the current connection, open a new one
        ckClose,  // close the current connection at the owner's request
        ckSend,   // Frame (a whole client frame, already encoded) on connection Generation
        ckResume, // the GUI thread has caught up: read again
        ckDrain,  // the GUI thread left bytes waiting in the wire, or met a failed write
    };
    TKind Kind = ckSend;
    quint64 Generation = 0;
    QByteArray Frame;
    QString Name; // the client's name, for the log of a send that fails
    std::shared_ptr<const TSocketIoSessionConfig> Config;

    [[nodiscard]] static TSocketIoCommand Of(TKind kind, quint64 generation = 0)
    {
        TSocketIoCommand command;
        command.Kind = kind;
        command.Generation = generation;
        return command;
    }
};

// The hand-over between the I/O thread and the client's GUI thread, under one lock.
//
// Inbound: the I/O thread puts what it read; the GUI thread takes a bounded batch at a time
// (TakeInbound), so that it returns to its event loop between batches. The GUI side is woken
// only when the box turns non-empty after a take that left it empty, so one wake carries all
// that arrived meanwhile; while a take leaves items behind, the GUI side comes back by itself.
//
// Flow control counts the backlog of parsed events: the items not yet delivered (with the room
// of the vectors that hold them) and the blocks of event data that are still held anywhere
// (delivered events waiting in a queue of the program included), counted off when the last
// payload of a block goes. Each event is counted before it is parsed (MayParse), with what
// parsing it may add: once the backlog with it would pass kMaxParsedBytes the I/O thread parses
// no more events: it keeps them as text, far more compact (an event's parsed form takes some
// times its text), and reads on, so pings behind them are read and answered. It parses them
// again once the backlog is below kResumeParsedBytes. An event that would pass the mark by
// itself is parsed when no parsed event is held at all.
//
// Memory goes round: the memory of a freed block of event data and the emptied vector of a take
// are kept here (a few, of bounded size) for the I/O thread's next block and batch, so that a
// stream of events does not allocate, fault in and free fresh memory for every read.
//
// Outbound: commands for the I/O thread, woken the same way; and the emits the GUI thread writes
// itself. While a connection is open, the channel holds its wire, and the GUI thread writes an
// emit of that connection straight into it when no emit it handed to the I/O thread as a command
// waits before it (the count of queued sends), so that a frame made before the open never falls
// behind a later one; otherwise the emit goes as a command.
class TSocketIoChannel final
{
public:
    static constexpr qint64 kMaxParsedBytes = 16 * 1024 * 1024;
    static constexpr qint64 kResumeParsedBytes = 8 * 1024 * 1024;
    // What an item costs besides its place in a vector and its event's data.
    static constexpr qint64 kItemBytes = 64;
    // A take carries at most this many items to the GUI thread: a whole batch of the I/O thread.
    static constexpr size_t kMaxTakenItems = 256;
    // Vectors of items kept empty for later batches: at most this many, each with room for at
    // most so many items.
    static constexpr size_t kMaxSpareBatches = 4;
    static constexpr size_t kMaxSpareItems = 1024;
    // Freed blocks' memory kept for later blocks: at most this many, each at most this large.
    static constexpr size_t kMaxSpareStorages = 4;
    static constexpr qint64 kMaxSpareStorageBytes = 2 * 1024 * 1024;

    using TWake = std::function<void()>;

    // Called outside the lock, from the thread that put: AInbound wakes the GUI side, AOutbound
    // the I/O side. Empty functions stop the waking (the client is going).
    void SetWakers(TWake inbound, TWake outbound);

    // I/O thread: moves AItems into the box, with ABlockBytes of event data that Release counts
    // off later. AItems comes back empty, with room when a spare vector was kept. True when
    // parsing must pause.
    bool PutInbound(std::vector<TSocketIoInbound> &items, qint64 blockBytes = 0);
    [[nodiscard]] bool IsParsingPaused() const { return FIsParsingPaused.load(); }
    // I/O thread, before parsing an event: whether it may be parsed now, with AHeldBytes of
    // parsed events not put in yet and AGrowthBytes that parsing it may allocate. When not,
    // parsing pauses.
    [[nodiscard]] bool MayParse(qint64 heldBytes, qint64 growthBytes);
    // GUI thread: at most AMaxItems of what waits, in order; AHasMore tells whether items are
    // left (the caller then comes back for them: no wake comes for them).
    [[nodiscard]] std::vector<TSocketIoInbound> TakeInbound(size_t maxItems, bool &hasMore);
    [[nodiscard]] std::vector<TSocketIoInbound> TakeInbound()
    {
        bool hasMore = false;
        return TakeInbound(kMaxTakenItems, hasMore);
    }
    // GUI thread, after delivering taken items: counts them off.
    void CountOff(int items);
    // GUI thread: the vector of a take, emptied, for a later take.
    void GiveBack(std::vector<TSocketIoInbound> items);
    // Any thread: a block of event data was freed; its memory, when given, may be kept for a
    // later block.
    void Release(qint64 blockBytes, TJsonPayloadStorage storage = {});
    // I/O thread: the memory of a freed block for a new one; empty when none is kept.
    [[nodiscard]] TJsonPayloadStorage TakeSpareStorage();

    void PutCommand(TSocketIoCommand command);
    [[nodiscard]] std::vector<TSocketIoCommand> TakeCommands();

    // The backlog of parsed events, as flow control counts it.
    [[nodiscard]] qint64 BacklogBytes() const;

    // I/O thread: the open connection AGeneration takes the GUI thread's emits through AWire.
    void SetDirectWire(quint64 generation, std::shared_ptr<TSocketIoWire> wire);
    // I/O thread: AWire takes no more of them (a later connection's wire stays).
    void ClearDirectWire(const TSocketIoWire *wire);
    // GUI thread: writes AFrame of connection AGeneration now when it may (see the class). When
    // it did not (drNotTaken), the frame is counted queued: the caller sends it as a ckSend.
    [[nodiscard]] TSocketIoWire::TDirectResult WriteDirect(quint64 generation,
                                                           QByteArrayView frame);
    // I/O thread: one queued send was carried out (or dropped).
    void CountOffQueued();

private:
    // Under the lock: the room of the containers that hold items, counted into the backlog.
    void CountVectors();
    // Under the lock: lowers the backlog; true when parsing was paused and may go on now.
    bool Lower(qint64 bytes);
    // Asks the I/O thread to parse again.
    void Resume();

    mutable std::mutex FLock;
    // The batches as the I/O thread put them: a batch moves in and out whole (a take that
    // finds a batch no larger than it takes it as it is), and the box grows and shrinks a batch
    // at a time, never as a whole (a vector grown to twice its size holds both for a moment).
    std::deque<std::vector<TSocketIoInbound>> FInbox;
    size_t FFrontTaken = 0; // items of the first batch taken already
    size_t FInboxRoom = 0;  // the room of the batches in the box
    std::vector<std::vector<TSocketIoInbound>> FSpareBatches; // empty, with room for a batch
    size_t FTakenRoom = 0; // the room of the vectors taken and not given back yet
    std::vector<TJsonPayloadStorage> FSpareStorages;
    bool FIsInboundWakePending = false;
    qint64 FBacklogBytes = 0; // blocks and items
    qint64 FVectorBytes = 0;  // the room of the containers of items
    std::atomic<bool> FIsParsingPaused{false};
    std::vector<TSocketIoCommand> FCommands;
    bool FIsOutboundWakePending = false;
    TWake FInboundWake;
    TWake FOutboundWake;
    // The direct writes, under a lock of their own (the wire has its own too).
    std::mutex FDirectLock;
    std::shared_ptr<TSocketIoWire> FDirectWire;
    quint64 FDirectGeneration = 0;
    int FQueuedSends = 0;
};

// Texts in arrival order, kept compactly: each text's bytes follow its length in chunks of memory
// of the queue's own, so that a text costs little more than its bytes. Every text is followed by
// at least TPaddedBuffer::kPaddingBytes readable bytes. Not thread-safe.
class TSocketIoTextQueue final
{
public:
    static constexpr qsizetype kChunkBytes = 1024 * 1024;

    void Push(QByteArrayView text);
    [[nodiscard]] bool IsEmpty() const { return FCount == 0; }
    [[nodiscard]] qint64 Count() const { return FCount; }
    // The first text; valid until Pop or Clear.
    [[nodiscard]] QByteArrayView Front() const;
    void Pop();
    void Clear();
    // The memory the queue holds.
    [[nodiscard]] qint64 MemoryBytes() const { return FMemoryBytes; }

private:
    struct TChunk
    {
        std::unique_ptr<char[]> Data;
        qsizetype Capacity = 0;
        qsizetype End = 0;
    };
    std::deque<TChunk> FChunks;
    qsizetype FHead = 0; // where the first text's length stands in the first chunk
    qint64 FCount = 0;
    qint64 FMemoryBytes = 0;
};

class TSocketIoSession final : public QObject
{
public:
    // While the wire holds more unsent bytes than this (pongs the server does not read),
    // nothing more is read; reading goes on below the second mark.
    static constexpr qint64 kMaxUnsentBytes = 1024 * 1024;
    static constexpr qint64 kResumeUnsentBytes = 256 * 1024;
    // Events kept as text while the GUI thread has not taken the parsed ones (see
    // TSocketIoChannel) take at most this much; beyond it the program cannot keep up with the
    // server: the session ends the connection itself, and the owner connects again and reads the
    // server's state afresh.
    static constexpr qint64 kMaxDeferredBytes = 48 * 1024 * 1024;

    TSocketIoSession(TSocketIoSessionConfig config, std::shared_ptr<TSocketIoChannel> channel,
                     QObject *parent);
    ~TSocketIoSession() override;

    void Start();
    // Sends one client frame; before the upgrade it waits for it. False once the session has
    // ended or is closing, or when the connection failed.
    bool SendFrame(const QByteArray &frame);
    // Closes at the owner's request: Engine.IO close packet and close frame, then the wire;
    // nothing more is reported. The session deletes itself once the wire is closed.
    void Close();
    // The backlog of parsed events went below its mark: parses the events kept as text, then
    // reads on.
    void ResumeReading();
    // The wire can take more, or the GUI thread left bytes in it or met a failed write: writes
    // on, or ends the session.
    void DrainOutput();

    [[nodiscard]] quint64 Generation() const { return FConfig.Generation; }

    // For tests: how often the wire's readiness woke a session, in every session so far.
    [[nodiscard]] static qint64 ReadWakesForTesting();
    // For tests: called on the I/O thread when a session answers the server's close, with its
    // channel and connection, just after the answer is written (empty: none).
    using TCloseEchoHook = std::function<void(TSocketIoChannel &channel, quint64 generation)>;
    static void SetCloseEchoHookForTesting(TCloseEchoHook hook);

    // A read that comes sooner than this after the last one, without a write of ours between,
    // and after a read that found little, is a stream of small messages: it waits up to
    // kGatherMs so that one read (and one wake of the GUI thread) carries what arrives
    // meanwhile. A lone message, a reply to a message of ours and a large stream are read at once.
    static constexpr qint64 kStreamGapNs = 1000000;
    static constexpr int kGatherMs = 1;
    static constexpr qint64 kSmallReadBytes = 64 * 1024;

private:
    enum TState { ssConnecting, ssUpgrading, ssOpen, ssClosing, ssEnded };

    // The connector reached the server: the wire takes its descriptor, then TLS starts.
    void OnConnected();
    // Drives the TLS handshake; once through, the chain is judged and the upgrade starts.
    void StepTls();
    void OnTransportReady();
    void OnBytesWritten();
    // The wire is readable: drives the TLS handshake on, reads now, or starts gathering (see
    // kStreamGapNs).
    void OnReadyRead();
    void StartGathering();
    void EndGathering();
    void ReadAvailable(bool ignorePause);
    // The connection failed or the server closed it (AText): delivers what was read, then ends.
    void OnSocketError(const QString &text);
    void OnWriteFailed();
    // Leaving the open state: the GUI thread writes no more to the wire.
    void StopDirectWrites();
    // Ending or closing: the handshake time-out, the watchdog, the gathering and the pings stop.
    void StopTimers();
    // No more reads or writes: the notifiers go and the wire closes. Never inside a slot of the
    // connector's own signal.
    void StopTransport();
    void DrainAndFail(const QString &error);
    void ProcessUpgrade();
    void ProcessFrames();
    // A text message: parsed now, or kept as text while parsing pauses (pings are answered now).
    void HandleText(QByteArrayView text);
    // Whether flow control lets AText be parsed now; when not, what is parsed goes to the
    // channel at once.
    bool MayParse(QByteArrayView text);
    void ReadPacket(QByteArrayView text);
    void HandlePacket(QByteArrayView text, TSocketIoPacket &packet);
    // Parses the events kept as text, as long as parsing may go on.
    void ParseDeferred();
    void HandleOpen(const TEngineIoOpenPacket &open);
    void HandleServerClose(QByteArrayView payload);
    void WriteFrame(QByteArrayView payload, TWebSocketFrameKind kind);
    // Writes ABytes; a failed write ends the session (see FHasWriteFailed). False when it failed.
    bool Write(QByteArrayView bytes);
    [[nodiscard]] qint64 UnsentBytes() const;
    void RestartWatchdog();
    void Add(TSocketIoInbound item);
    // Hands the items gathered so far, and the block of their events' data, to the channel.
    void Flush();
    // The same, leaving the caller to give the events after them a block of their own.
    void HandOver();
    // Ends the connection by itself: keeps AError as the last socket error, sends a close frame
    // with ACloseCode when the WebSocket is up, closes the wire and reports the end.
    void Fail(const QString &error, quint16 closeCode = WebSocketCloseCode::kNormal);
    // After Fail: the wire closes once what waits in it left, or after the close wait without
    // progress.
    void CloseWhenWritten();
    void StartCloseWait();
    void Finish();
    // The notifiers go, the wire closes and the session deletes itself; once.
    void EndTransport();

    TSocketIoSessionConfig FConfig;
    std::shared_ptr<TSocketIoChannel> FChannel;
    // Resolves and connects, then hands its descriptor to the wire and goes.
    QTcpSocket *FConnector = nullptr;
    std::shared_ptr<TSocketIoWire> FWire;
    QSocketNotifier *FReadNotifier = nullptr;
    QSocketNotifier *FWriteNotifier = nullptr;
    QTimer *FHandshakeTimer = nullptr;
    QTimer *FWatchdog = nullptr;
    QTimer *FPingTimer = nullptr;
    QTimer *FCloseTimer = nullptr;
    TState FState = ssConnecting;
    TWebSocketKey FKey;
    TWebSocketHandshakeReader FHandshake;
    TWebSocketFrameReader FFrames;
    std::vector<QByteArray> FWaitingFrames;
    std::vector<TSocketIoInbound> FBatch;
    std::shared_ptr<TJsonPayloadBlock> FBlock;
    TSocketIoNames FNames;
    QTimer *FGatherTimer = nullptr;
    qint64 FLastReadNs = 0;    // when the last read began (monotonic clock)
    qint64 FLastReadBytes = 0; // what it found
    bool FHasWrittenSinceRead = false;
    bool FIsGathering = false;
    TSocketIoTextQueue FDeferred; // events read while parsing paused, in order
    QString FTlsErrors;
    int FPingIntervalMs = 25000;
    int FPingTimeoutMs = 30000;
    bool FIsEngineOpen = false;
    bool FHasSentClose = false;
    bool FIsOutputBlocked = false;
    bool FIsSocketGone = false; // the connection failed or the server closed it
    bool FInReadLoop = false;
    bool FIsTlsHandshaking = false;
    bool FIsClosingWhenWritten = false; // ended, the wire waits to write its last bytes
    bool FIsTransportEnded = false;
    // A read met the end of the connection (FReadEndText): the loop ends the session.
    bool FHasReadEnded = false;
    QString FReadEndText;
    // A write failed inside the read loop: the loop ends the session when it has read the rest.
    bool FHasWriteFailed = false;
};

// Lives on the I/O thread; the client reaches it only through the channel's commands.
class TSocketIoWorker final : public QObject
{
public:
    explicit TSocketIoWorker(std::shared_ptr<TSocketIoChannel> channel);
    ~TSocketIoWorker() override;

    // Carries out the commands waiting in the channel, in order.
    void RunCommands();

private:
    void Open(const TSocketIoSessionConfig &config);
    void CloseCurrent();

    std::shared_ptr<TSocketIoChannel> FChannel;
    QPointer<TSocketIoSession> FCurrent;
};

// The last socket error of a connection the client ended because the program could not keep up
// with its events.
inline const QString kEventsOverflowText =
    QStringLiteral("The live events came faster than the program could take them");

// The last socket error text, shared by every client, under its own lock. Any thread.
void SetLastSocketError(const QString &text);
[[nodiscard]] QString LastSocketError();

// Writes one entry to the file logger only, with an empty data block. Any thread.
void LogSocketToFile(TLogLevel level, const QString &code, const QString &message);
// Logs a frame of the client named AClientName that was not sent ("<name> Emit Failed =
// <reason>"), to the file logger only. Any thread.
void LogEmitDropped(const QString &AClientName, const QString &AReason);
