#include "UDataAccess.SocketIOConnections.h"

#include "UGuiThreadCalls.h"
#include "ULoggers.h"
#include "UTlsChainChecks.h"

#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

namespace {

constexpr qint64 kReadChunkBytes = 64 * 1024;
// A read turn takes at most about this much before the thread turns to its timers and
// commands; the system holds back the rest.
constexpr qint64 kReadTurnBytes = 256 * 1024;
// A batch goes to the channel at least this often while a read goes on, so the GUI thread can
// start delivering; the GUI thread then takes it as it is.
constexpr size_t kMaxBatchItems = TSocketIoChannel::kMaxTakenItems;
// A new block is made as large as the last one, up to these sizes (a huge event's block is not
// repeated for the small ones after it).
constexpr size_t kMaxReservedNodes = 32 * 1024;
constexpr size_t kMaxReservedTextBytes = 256 * 1024;
// How long a closing connection waits for the server's answer to its close frame.
constexpr int kCloseWaitMs = 1000;

std::mutex &LastErrorLock()
{
    static std::mutex lock;
    return lock;
}

QString &LastErrorText()
{
    static QString text;
    return text;
}

QString CloseCodeText(QByteArrayView payload)
{
    if (payload.size() < 2)
        return QStringLiteral("The server closed the connection");
    const int code = (quint8(payload[0]) << 8) | quint8(payload[1]);
    QString text = QStringLiteral("The server closed the connection (%1").arg(code);
    const QByteArrayView reason = payload.sliced(2);
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + BoundedPacketText(reason);
    return text + QLatin1Char(')');
}

// Whether the server's chain, which the system's certificates did not lead to, leads to the
// extra CA bundle and names AHost.
bool LeadsToExtraCa(const TSocketIoWire &AWire, const QString &AHost, const QString &ACaFile)
{
    if (ACaFile.isEmpty())
        return false;
    return IsChainTrustedByExtraCa(AWire.PeerChain(), AHost, ACaFile);
}

qint64 MonotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TSocketIoInbound MakeInbound(TSocketIoInbound::TKind kind, quint64 generation, QString message = {})
{
    TSocketIoInbound item;
    item.Kind = kind;
    item.Generation = generation;
    item.Message = std::move(message);
    return item;
}

} // namespace

void SetLastSocketError(const QString &text)
{
    std::lock_guard guard(LastErrorLock());
    LastErrorText() = text;
}

QString LastSocketError()
{
    std::lock_guard guard(LastErrorLock());
    return LastErrorText();
}

void LogSocketToFile(TLogLevel level, const QString &code, const QString &message)
{
    const std::shared_ptr<ILogger> logger = LoggerHandler().GetLogger(kLocalFileLoggerNamespace);
    if (logger)
        WriteLogEntry(*logger, level, code, message, QString());
}

void LogEmitDropped(const QString &AClientName, const QString &AReason)
{
    LogSocketToFile(TLogLevel::llError, QStringLiteral("SOCKETIO_EMIT_FAILED"),
                    AClientName + QStringLiteral(" Emit Failed = ") + AReason);
}

// ---------------------------------------------------------------------------------------------
// TSocketIoChannel

void TSocketIoChannel::SetWakers(TWake inbound, TWake outbound)
{
    std::lock_guard guard(FLock);
    FInboundWake = std::move(inbound);
    FOutboundWake = std::move(outbound);
}

bool TSocketIoChannel::PutInbound(std::vector<TSocketIoInbound> &items, qint64 blockBytes)
{
    if (items.empty())
        return FIsParsingPaused.load();
    TWake wake;
    bool isPaused = false;
    {
        std::lock_guard guard(FLock);
        FBacklogBytes += blockBytes + static_cast<qint64>(items.size()) * kItemBytes;
        FInboxRoom += items.capacity();
        FInbox.push_back(std::move(items));
        items = {};
        if (!FSpareBatches.empty()) {
            items.swap(FSpareBatches.back());
            FSpareBatches.pop_back();
        }
        CountVectors();
        if (FBacklogBytes + FVectorBytes > kMaxParsedBytes)
            FIsParsingPaused = true;
        isPaused = FIsParsingPaused.load();
        if (!FIsInboundWakePending) {
            FIsInboundWakePending = true;
            wake = FInboundWake;
        }
    }
    if (wake)
        wake();
    return isPaused;
}

bool TSocketIoChannel::MayParse(qint64 heldBytes, qint64 growthBytes)
{
    std::lock_guard guard(FLock);
    // Nothing parsed is held anywhere: even an event that costs more than the mark is read.
    if (FBacklogBytes == 0 && heldBytes == 0)
        return true;
    if (!FIsParsingPaused.load()
        && FBacklogBytes + FVectorBytes + heldBytes + growthBytes <= kMaxParsedBytes)
        return true;
    FIsParsingPaused = true;
    return false;
}

std::vector<TSocketIoInbound> TSocketIoChannel::TakeInbound(size_t maxItems, bool &hasMore)
{
    std::vector<TSocketIoInbound> items;
    std::lock_guard guard(FLock);
    while (!FInbox.empty() && items.size() < maxItems) {
        std::vector<TSocketIoInbound> &front = FInbox.front();
        const size_t frontRoom = front.capacity();
        const size_t left = front.size() - FFrontTaken;
        if (items.empty() && FFrontTaken == 0 && left <= maxItems) {
            // The usual take: one batch as the I/O thread made it, moved as it is.
            items.swap(front);
        } else {
            if (items.capacity() == 0 && !FSpareBatches.empty()) {
                items.swap(FSpareBatches.back());
                FSpareBatches.pop_back();
            }
            const size_t count = std::min(left, maxItems - items.size());
            items.reserve(items.size() + count);
            for (size_t i = 0; i < count; ++i)
                items.push_back(std::move(front[FFrontTaken + i]));
            FFrontTaken += count;
            if (FFrontTaken < front.size())
                break;
            front.clear();
            if (front.capacity() <= kMaxSpareItems && FSpareBatches.size() < kMaxSpareBatches)
                FSpareBatches.push_back(std::move(front));
        }
        FInboxRoom -= std::min(FInboxRoom, frontRoom);
        FInbox.pop_front();
        FFrontTaken = 0;
    }
    FTakenRoom += items.capacity();
    hasMore = !FInbox.empty();
    // Items left behind are taken by the next take, which the GUI thread asks for itself.
    FIsInboundWakePending = hasMore;
    CountVectors();
    return items;
}

void TSocketIoChannel::GiveBack(std::vector<TSocketIoInbound> items)
{
    items.clear();
    std::lock_guard guard(FLock);
    FTakenRoom -= std::min(FTakenRoom, items.capacity());
    if (items.capacity() > 0 && items.capacity() <= kMaxSpareItems
        && FSpareBatches.size() < kMaxSpareBatches)
        FSpareBatches.push_back(std::move(items));
    CountVectors();
    // What is not kept is freed after the lock, with ITEMS.
}

void TSocketIoChannel::CountVectors()
{
    size_t spareRoom = 0;
    for (const std::vector<TSocketIoInbound> &spare : FSpareBatches)
        spareRoom += spare.capacity();
    FVectorBytes =
        static_cast<qint64>((FInboxRoom + spareRoom + FTakenRoom) * sizeof(TSocketIoInbound));
}

bool TSocketIoChannel::Lower(qint64 bytes)
{
    FBacklogBytes -= bytes;
    if (FIsParsingPaused.load() && FBacklogBytes + FVectorBytes <= kResumeParsedBytes) {
        FIsParsingPaused = false;
        return true;
    }
    return false;
}

void TSocketIoChannel::CountOff(int items)
{
    bool isResumed = false;
    {
        std::lock_guard guard(FLock);
        isResumed = Lower(items * kItemBytes);
    }
    if (isResumed)
        Resume();
}

void TSocketIoChannel::Release(qint64 blockBytes, TJsonPayloadStorage storage)
{
    bool isResumed = false;
    {
        std::lock_guard guard(FLock);
        isResumed = Lower(blockBytes);
        if (storage.Bytes() > 0 && storage.Bytes() <= kMaxSpareStorageBytes
            && FSpareStorages.size() < kMaxSpareStorages)
            FSpareStorages.push_back(std::move(storage));
    }
    // A storage not kept is freed here, outside the lock.
    if (isResumed)
        Resume();
}

TJsonPayloadStorage TSocketIoChannel::TakeSpareStorage()
{
    std::lock_guard guard(FLock);
    if (FSpareStorages.empty())
        return {};
    TJsonPayloadStorage storage = std::move(FSpareStorages.back());
    FSpareStorages.pop_back();
    return storage;
}

void TSocketIoChannel::Resume()
{
    PutCommand(TSocketIoCommand::Of(TSocketIoCommand::ckResume));
}

void TSocketIoChannel::PutCommand(TSocketIoCommand command)
{
    TWake wake;
    {
        std::lock_guard guard(FLock);
        FCommands.push_back(std::move(command));
        if (!FIsOutboundWakePending) {
            FIsOutboundWakePending = true;
            wake = FOutboundWake;
        }
    }
    if (wake)
        wake();
}

std::vector<TSocketIoCommand> TSocketIoChannel::TakeCommands()
{
    std::vector<TSocketIoCommand> commands;
    std::lock_guard guard(FLock);
    commands.swap(FCommands);
    FIsOutboundWakePending = false;
    return commands;
}

qint64 TSocketIoChannel::BacklogBytes() const
{
    std::lock_guard guard(FLock);
    return FBacklogBytes + FVectorBytes;
}

void TSocketIoChannel::SetDirectWire(quint64 generation, std::shared_ptr<TSocketIoWire> wire)
{
    std::lock_guard guard(FDirectLock);
    FDirectWire = std::move(wire);
    FDirectGeneration = generation;
}

void TSocketIoChannel::ClearDirectWire(const TSocketIoWire *wire)
{
    std::shared_ptr<TSocketIoWire> cleared;
    std::lock_guard guard(FDirectLock);
    if (FDirectWire.get() == wire)
        cleared.swap(FDirectWire);
}

TSocketIoWire::TDirectResult TSocketIoChannel::WriteDirect(quint64 generation, QByteArrayView frame)
{
    std::shared_ptr<TSocketIoWire> wire;
    {
        std::lock_guard guard(FDirectLock);
        if (!FDirectWire || generation != FDirectGeneration || FQueuedSends > 0) {
            ++FQueuedSends;
            return TSocketIoWire::drNotTaken;
        }
        wire = FDirectWire;
    }
    // Only this thread queues sends, so none can have come before the frame meanwhile; a wire
    // that stopped taking direct writes meanwhile sends it to the I/O thread, which drops it
    // with its log line.
    const TSocketIoWire::TDirectResult result = wire->WriteDirect(frame);
    if (result == TSocketIoWire::drNotTaken) {
        std::lock_guard guard(FDirectLock);
        ++FQueuedSends;
    }
    return result;
}

void TSocketIoChannel::CountOffQueued()
{
    std::lock_guard guard(FDirectLock);
    FQueuedSends = std::max(0, FQueuedSends - 1);
}

// ---------------------------------------------------------------------------------------------
// TSocketIoTextQueue

void TSocketIoTextQueue::Push(QByteArrayView text)
{
    constexpr qsizetype kLengthBytes = sizeof(quint32);
    const qsizetype needed = kLengthBytes + text.size();
    if (FChunks.empty()
        || FChunks.back().Capacity - FChunks.back().End < needed + TPaddedBuffer::kPaddingBytes) {
        TChunk chunk;
        chunk.Capacity = std::max(kChunkBytes, needed + TPaddedBuffer::kPaddingBytes);
        chunk.Data = std::make_unique<char[]>(size_t(chunk.Capacity));
        FMemoryBytes += chunk.Capacity;
        FChunks.push_back(std::move(chunk));
    }
    TChunk &chunk = FChunks.back();
    const auto length = static_cast<quint32>(text.size());
    std::memcpy(chunk.Data.get() + chunk.End, &length, kLengthBytes);
    if (!text.isEmpty())
        std::memcpy(chunk.Data.get() + chunk.End + kLengthBytes, text.data(), size_t(text.size()));
    chunk.End += needed;
    ++FCount;
}

QByteArrayView TSocketIoTextQueue::Front() const
{
    if (FCount == 0)
        return {};
    const TChunk &chunk = FChunks.front();
    quint32 length = 0;
    std::memcpy(&length, chunk.Data.get() + FHead, sizeof(length));
    return {chunk.Data.get() + FHead + qsizetype(sizeof(length)), qsizetype(length)};
}

void TSocketIoTextQueue::Pop()
{
    if (FCount == 0)
        return;
    FHead += qsizetype(sizeof(quint32)) + Front().size();
    --FCount;
    if (FHead >= FChunks.front().End) {
        FMemoryBytes -= FChunks.front().Capacity;
        FChunks.pop_front();
        FHead = 0;
    }
}

void TSocketIoTextQueue::Clear()
{
    FChunks.clear();
    FHead = 0;
    FCount = 0;
    FMemoryBytes = 0;
}

// ---------------------------------------------------------------------------------------------
// TSocketIoSession

TSocketIoSession::TSocketIoSession(TSocketIoSessionConfig config,
                                   std::shared_ptr<TSocketIoChannel> channel, QObject *parent)
    : QObject(parent), FConfig(std::move(config)), FChannel(std::move(channel))
{
}

TSocketIoSession::~TSocketIoSession()
{
    StopDirectWrites();
    // The notifiers go with the session, after the wire closed: no event loop turn between.
    if (FWire)
        FWire->Close();
    if (FConnector)
        FConnector->abort();
}

void TSocketIoSession::Start()
{
    const TSocketIoEndpoint &endpoint = FConfig.Endpoint;
    FHandshakeTimer = new QTimer(this);
    FHandshakeTimer->setSingleShot(true);
    connect(FHandshakeTimer, &QTimer::timeout, this,
            [this] { Fail(QStringLiteral("Timed out while connecting to the socket server")); });
    FWatchdog = new QTimer(this);
    FWatchdog->setSingleShot(true);
    connect(FWatchdog, &QTimer::timeout, this, [this] { Fail(QStringLiteral("ping timeout")); });
    FGatherTimer = new QTimer(this);
    FGatherTimer->setSingleShot(true);
    FGatherTimer->setTimerType(Qt::PreciseTimer);
    connect(FGatherTimer, &QTimer::timeout, this, &TSocketIoSession::EndGathering);
    FBlock = std::make_shared<TJsonPayloadBlock>();
    FBatch.reserve(kMaxBatchItems);

    // The connector only resolves the host and connects, straight to the server: the wire then
    // carries the connection over its descriptor. Unbuffered, it reads nothing itself.
    FConnector = new QTcpSocket(this);
    FConnector->setProxy(QNetworkProxy::NoProxy);
    connect(FConnector, &QTcpSocket::connected, this, &TSocketIoSession::OnConnected);
    connect(FConnector, &QTcpSocket::errorOccurred, this,
            [this] { OnSocketError(FConnector->errorString()); });
    FHandshakeTimer->start(FConfig.HandshakeTimeoutMs);
    FConnector->connectToHost(endpoint.Host, endpoint.Port,
                              QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void TSocketIoSession::OnConnected()
{
    if (FState != ssConnecting || !FConnector)
        return;
    // The wire's own duplicate of the descriptor: the connector closes its own when it goes,
    // later (never inside its own signal), and the connection stays with the wire.
    const int descriptor = ::fcntl(int(FConnector->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    const int duplicateError = errno;
    FConnector->disconnect(this);
    FConnector->deleteLater();
    FConnector = nullptr;
    if (descriptor < 0) {
        FIsSocketGone = true;
        Fail(QString::fromStdString(
            std::error_code(duplicateError, std::generic_category()).message()));
        return;
    }
    const int isOn = 1;
    (void)::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &isOn, sizeof(isOn));
    FWire = std::make_shared<TSocketIoWire>(descriptor);
    FReadNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(FReadNotifier, &QSocketNotifier::activated, this, &TSocketIoSession::OnReadyRead);
    FWriteNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, this);
    FWriteNotifier->setEnabled(false);
    connect(FWriteNotifier, &QSocketNotifier::activated, this, &TSocketIoSession::DrainOutput);
    if (!FConfig.Endpoint.UseSsl) {
        OnTransportReady();
        return;
    }
    QString error;
    if (!FWire->StartTls(FConfig.Endpoint.Host, error)) {
        Fail(error);
        return;
    }
    FIsTlsHandshaking = true;
    StepTls();
}

void TSocketIoSession::StepTls()
{
    QString error;
    const TSocketIoWire::TStep step = FWire->Handshake(error);
    if (step == TSocketIoWire::wsFailed) {
        FIsTlsHandshaking = false;
        FIsSocketGone = true;
        Fail(error);
        return;
    }
    if (FWire->PendingBytes() > 0)
        FWriteNotifier->setEnabled(true);
    if (step == TSocketIoWire::wsWaiting)
        return;
    FIsTlsHandshaking = false;
    // TLS's own verdict stands when its errors were not kept for the judgement below.
    const QString unrecorded = FWire->UnrecordedVerifyError();
    if (!unrecorded.isEmpty()) {
        FTlsErrors = unrecorded;
        Fail(FTlsErrors);
        return;
    }
    // Verification stays whole: a chain the system's certificates do not lead to is taken only
    // when it leads to the extra CA bundle and names the host.
    const QStringList errors = FWire->VerifyErrors();
    if (!errors.isEmpty() && !LeadsToExtraCa(*FWire, FConfig.Endpoint.Host, FConfig.ExtraCaFile)) {
        FTlsErrors = errors.join(QStringLiteral("; "));
        Fail(FTlsErrors);
        return;
    }
    OnTransportReady();
}

void TSocketIoSession::OnTransportReady()
{
    if (FState != ssConnecting)
        return;
    FState = ssUpgrading;
    FKey = MakeWebSocketKey();
    (void)Write(
        BuildUpgradeRequest(FConfig.Endpoint.Host, FConfig.Endpoint.PathAndQuery, FKey.Key));
    // The server's answer may be in already (with TLS, in the wire itself).
    ReadAvailable(false);
}

qint64 TSocketIoSession::UnsentBytes() const
{
    return FWire ? FWire->PendingBytes() : 0;
}

void TSocketIoSession::OnBytesWritten()
{
    if (FIsOutputBlocked && UnsentBytes() <= kResumeUnsentBytes) {
        FIsOutputBlocked = false;
        ReadAvailable(false);
    }
}

namespace {
std::atomic<qint64> GReadWakes{0};
std::mutex GCloseEchoHookLock;
TSocketIoSession::TCloseEchoHook GCloseEchoHook;
} // namespace

void TSocketIoSession::SetCloseEchoHookForTesting(TCloseEchoHook hook)
{
    std::lock_guard guard(GCloseEchoHookLock);
    GCloseEchoHook = std::move(hook);
}

qint64 TSocketIoSession::ReadWakesForTesting()
{
    return GReadWakes.load(std::memory_order_relaxed);
}

void TSocketIoSession::OnReadyRead()
{
    GReadWakes.fetch_add(1, std::memory_order_relaxed);
    if (FIsTlsHandshaking) {
        StepTls();
        return;
    }
    if (FIsGathering)
        return;
    // An emit the GUI thread wrote itself counts as a write of ours.
    if (FWire && FWire->TakeHasWritten())
        FHasWrittenSinceRead = true;
    if (FState == ssOpen && FIsEngineOpen && !FHasWrittenSinceRead
        && FLastReadBytes < kSmallReadBytes && MonotonicNs() - FLastReadNs < kStreamGapNs) {
        StartGathering();
        return;
    }
    ReadAvailable(false);
}

void TSocketIoSession::StartGathering()
{
    FIsGathering = true;
    // The bytes that arrive meanwhile wait in the system, and this thread sleeps until the
    // timer instead of waking for each.
    FReadNotifier->setEnabled(false);
    FGatherTimer->start(kGatherMs);
}

void TSocketIoSession::EndGathering()
{
    if (!FIsGathering)
        return;
    FIsGathering = false;
    // What arrived meanwhile is read now; the notifier is on again after the read.
    FLastReadNs = 0;
    ReadAvailable(false);
}

void TSocketIoSession::ReadAvailable(bool ignorePause)
{
    if (FInReadLoop || FIsGathering || !FWire)
        return;
    FInReadLoop = true;
    FLastReadNs = MonotonicNs();
    FLastReadBytes = 0;
    FHasWrittenSinceRead = false;
    (void)FWire->TakeHasWritten();
    bool isTurnFull = false;
    const auto read = [this](char *into, qint64 maxBytes) {
        return FWire->Read(into, maxBytes, FReadEndText);
    };
    while (!FHasReadEnded && (FState == ssUpgrading || FState == ssOpen || FState == ssClosing)) {
        // The server does not take what we answer (pongs): stop reading until it does, instead
        // of answering into a buffer without bound.
        if (!ignorePause && UnsentBytes() > kMaxUnsentBytes) {
            FIsOutputBlocked = true;
            break;
        }
        // Under a flood that may never end, after about a turn's worth the thread turns to its
        // timers and commands, and the notifier, the descriptor still readable, calls again.
        if (!ignorePause && FLastReadBytes >= kReadTurnBytes) {
            isTurnFull = true;
            break;
        }
        qint64 count = 0;
        if (FState == ssUpgrading) {
            char bytes[16 * 1024];
            count = read(bytes, sizeof(bytes));
            if (count > 0)
                FHandshake.Append(QByteArrayView(bytes, count));
        } else {
            count = FFrames.ReadWith(read, kReadChunkBytes);
        }
        // The connection ended, or the frame reader broke (its error ended the session or,
        // closing, finished it): nothing more is read.
        if (count < 0) {
            FHasReadEnded = true;
            if (FReadEndText.isEmpty())
                FReadEndText = FFrames.ErrorText();
        }
        if (count <= 0)
            break;
        FLastReadBytes += count;
        if (FState == ssUpgrading)
            ProcessUpgrade();
        else
            ProcessFrames();
    }
    FInReadLoop = false;
    // One hand-over for what this turn read (a long read hands over every kMaxBatchItems
    // already): the segments that trickle in while it reads do not wake the GUI thread each.
    Flush();
    if (FIsSocketGone || !(FState == ssUpgrading || FState == ssOpen || FState == ssClosing))
        return;
    // The end of the connection is told only to the read that meets it; a write that met the
    // server's reset, in this loop or before it, ends the session here too.
    if (FHasReadEnded) {
        OnSocketError(FReadEndText);
        return;
    }
    if (FHasWriteFailed) {
        OnSocketError(FWire->FailureText());
        return;
    }
    FReadNotifier->setEnabled(!FIsOutputBlocked);
    // TLS may hold bytes already read from the system, which its readiness does not tell.
    if (isTurnFull && FWire->HasBufferedInput())
        CallLater(this, [this] { ReadAvailable(false); });
}

bool TSocketIoSession::Write(QByteArrayView bytes)
{
    if (FWire && FWire->Write(bytes)) {
        if (FWire->PendingBytes() > 0)
            FWriteNotifier->setEnabled(true);
        return true;
    }
    OnWriteFailed();
    return false;
}

void TSocketIoSession::OnWriteFailed()
{
    // The connection is gone (a reset met by the write): the session ends now, or at the end
    // of the read loop that wrote, after what that loop read.
    if (FState == ssUpgrading || FState == ssOpen) {
        FHasWriteFailed = true;
        if (!FInReadLoop)
            OnSocketError(FWire ? FWire->FailureText() : QString());
    }
}

void TSocketIoSession::DrainOutput()
{
    if (!FWire || FWire->Descriptor() < 0)
        return;
    const qint64 before = FWire->PendingBytes();
    qint64 left = 0;
    if (!FWire->WritePending(left)) {
        FWriteNotifier->setEnabled(false);
        if (FIsClosingWhenWritten)
            EndTransport();
        else
            OnWriteFailed();
        return;
    }
    FWriteNotifier->setEnabled(left > 0);
    // Ended by this side, the wire closes once the close frame left.
    if (FIsClosingWhenWritten && left == 0) {
        EndTransport();
        return;
    }
    // Closing, the wait for the server's answer counts from the last progress of what leaves
    // before the close frame: a server that reads on is not cut off in the middle of it.
    if ((FState == ssClosing || FIsClosingWhenWritten) && FCloseTimer && left < before)
        FCloseTimer->start(kCloseWaitMs);
    OnBytesWritten();
}

void TSocketIoSession::OnSocketError(const QString &text)
{
    if (FState == ssClosing) {
        Finish();
        return;
    }
    if (FState == ssEnded)
        return;
    DrainAndFail(FTlsErrors.isEmpty() ? text : FTlsErrors);
}

void TSocketIoSession::DrainAndFail(const QString &error)
{
    // The connection failed or the server closed it: nothing more is written. What the server
    // sent before the connection went is still delivered.
    FIsSocketGone = true;
    FGatherTimer->stop();
    FIsGathering = false;
    ReadAvailable(true);
    Fail(error);
}

void TSocketIoSession::StopDirectWrites()
{
    // Once stopped, or never started, both calls change nothing.
    if (!FWire)
        return;
    FWire->SetDirectOpen(false);
    FChannel->ClearDirectWire(FWire.get());
}

void TSocketIoSession::StopTransport()
{
    StopDirectWrites();
    // Off before the descriptor closes; a notifier may be the sender of the running slot.
    for (QSocketNotifier *notifier : {FReadNotifier, FWriteNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            notifier->disconnect(this);
            notifier->deleteLater();
        }
    }
    FReadNotifier = nullptr;
    FWriteNotifier = nullptr;
    if (FWire)
        FWire->Close();
    if (FConnector)
        FConnector->disconnect(this);
}

void TSocketIoSession::ResumeReading()
{
    ParseDeferred();
    ReadAvailable(false);
}

void TSocketIoSession::ParseDeferred()
{
    if (FDeferred.IsEmpty())
        return;
    while (FState == ssOpen && !FDeferred.IsEmpty() && MayParse(FDeferred.Front())) {
        ReadPacket(FDeferred.Front());
        FDeferred.Pop();
        if (FBatch.size() >= kMaxBatchItems)
            Flush();
    }
    Flush();
}

void TSocketIoSession::ProcessUpgrade()
{
    switch (FHandshake.Parse()) {
    case TWebSocketHandshakeReader::hsNeedMore:
        return;
    case TWebSocketHandshakeReader::hsError: {
        const QString error = FHandshake.ErrorText();
        Add(MakeInbound(TSocketIoInbound::ikWebSocketError, FConfig.Generation, error));
        Fail(error);
        return;
    }
    case TWebSocketHandshakeReader::hsComplete:
        break;
    }
    const QString error = CheckHandshakeHeaders(FHandshake.Lines(), FKey.ExpectedAccept);
    if (!error.isEmpty()) {
        Add(MakeInbound(TSocketIoInbound::ikWebSocketError, FConfig.Generation, error));
        Fail(error);
        return;
    }
    // The handshake time-out runs on until the open packet: a server that upgrades and then
    // says nothing must not hold the connection forever.
    FState = ssOpen;
    SetLastSocketError(QString());
    Add(MakeInbound(TSocketIoInbound::ikUpgraded, FConfig.Generation));
    for (const QByteArray &frame : FWaitingFrames)
        (void)Write(frame);
    FWaitingFrames.clear();
    // From now on the GUI thread writes its emits into the wire itself, behind these.
    if (!FHasWriteFailed) {
        FWire->SetDirectOpen(true);
        FChannel->SetDirectWire(FConfig.Generation, FWire);
    }
    FFrames.Append(FHandshake.TakeRemainder());
    ProcessFrames();
}

void TSocketIoSession::ProcessFrames()
{
    TWebSocketMessage message;
    while (FState == ssOpen || FState == ssClosing) {
        switch (FFrames.Next(message)) {
        case TWebSocketFrameReader::rsNeedMore:
            return;
        case TWebSocketFrameReader::rsError:
            // Closing, a broken frame ends the wait for the server's answer.
            if (FState == ssClosing)
                Finish();
            else
                Fail(FFrames.ErrorText(), FFrames.CloseCode());
            return;
        case TWebSocketFrameReader::rsMessage:
            break;
        }
        switch (message.Kind) {
        case TWebSocketFrameKind::wfkClose:
            HandleServerClose(message.Payload);
            return;
        case TWebSocketFrameKind::wfkPing:
            if (FState == ssOpen)
                WriteFrame(message.Payload, TWebSocketFrameKind::wfkPong);
            break;
        case TWebSocketFrameKind::wfkText:
            if (FState == ssOpen)
                HandleText(message.Payload);
            break;
        case TWebSocketFrameKind::wfkBinary: // attachments of binary packets, not used here
        case TWebSocketFrameKind::wfkPong:
        case TWebSocketFrameKind::wfkContinuation:
            break;
        }
        if (FBatch.size() >= kMaxBatchItems)
            Flush();
    }
}

void TSocketIoSession::HandleOpen(const TEngineIoOpenPacket &open)
{
    FIsEngineOpen = true;
    FHandshakeTimer->stop();
    FPingIntervalMs = open.PingIntervalMs;
    FPingTimeoutMs = open.PingTimeoutMs;
    TSocketIoInbound item = MakeInbound(TSocketIoInbound::ikConnected, FConfig.Generation);
    item.Open = open;
    Add(std::move(item));
    if (FConfig.Version == TSocketIoVersion::siv4) {
        RestartWatchdog();
        return;
    }
    WriteFrame(QByteArrayView("2"), TWebSocketFrameKind::wfkText);
    if (!FPingTimer) {
        FPingTimer = new QTimer(this);
        connect(FPingTimer, &QTimer::timeout, this, [this] {
            if (FState == ssOpen)
                WriteFrame(QByteArrayView("2"), TWebSocketFrameKind::wfkText);
        });
    }
    FPingTimer->start(FPingIntervalMs);
}

void TSocketIoSession::HandleText(QByteArrayView text)
{
    // While the GUI thread has not taken the events parsed so far (or events wait as text
    // already, which come first), an event is kept as text. Pings are answered now, and so the
    // connection stays while the events wait.
    const bool isPing = !text.isEmpty() && text.front() == kEngineIoPing;
    if (FIsEngineOpen && !isPing && (!FDeferred.IsEmpty() || !MayParse(text))) {
        FDeferred.Push(text);
        if (FDeferred.MemoryBytes() > kMaxDeferredBytes) {
            LogSocketToFile(
                TLogLevel::llWarn, QStringLiteral("SOCKETIO_EVENTS_OVERFLOW"),
                FConfig.Name
                    + QStringLiteral(" : %1 live events (%2 bytes) wait for the program, which "
                                     "cannot keep up; the connection ends and the server's "
                                     "state is read again.")
                          .arg(FDeferred.Count())
                          .arg(FDeferred.MemoryBytes()));
            FDeferred.Clear();
            Fail(kEventsOverflowText, WebSocketCloseCode::kTryAgainLater);
        }
        return;
    }
    ReadPacket(text);
}

bool TSocketIoSession::MayParse(QByteArrayView text)
{
    const qint64 held =
        FBlock->IsEmpty() && FBatch.empty()
            ? 0
            : FBlock->MemoryBytes() + qint64(FBatch.size()) * TSocketIoChannel::kItemBytes;
    if (FChannel->MayParse(held, MaxParsedGrowthBytes(text.size(), *FBlock)))
        return true;
    // The events parsed so far go to the GUI thread now; this one waits as text.
    Flush();
    return false;
}

void TSocketIoSession::ReadPacket(QByteArrayView text)
{
    // The frame reader (and the queue of texts) leave padding after every text, so the JSON
    // reader needs no copy.
    if (text.size() <= kMinCountedEventBytes) {
        TSocketIoPacket packet = ParseSocketIoText(text, true, {FBlock, &FNames});
        HandlePacket(text, packet);
        return;
    }
    // A large event takes a block of its own, made exactly as large as its values need: in a
    // block that holds others, it would move them along, and the events after it would move it.
    // The block made for the events before it waits for those after it.
    Flush();
    std::shared_ptr<TJsonPayloadBlock> next =
        std::exchange(FBlock, std::make_shared<TJsonPayloadBlock>());
    TSocketIoPacket packet = ParseSocketIoText(text, true, {FBlock, &FNames});
    HandlePacket(text, packet);
    HandOver();
    FBlock = std::move(next);
}

void TSocketIoSession::HandlePacket(QByteArrayView text, TSocketIoPacket &packet)
{
    if (packet.Kind == TSocketIoPacketKind::spkIgnored)
        return;
    // Engine.IO opens a session with exactly one open packet, before anything else.
    if (packet.Kind == TSocketIoPacketKind::spkOpen ? FIsEngineOpen : !FIsEngineOpen) {
        Fail(FIsEngineOpen ? QStringLiteral("The server opened the session twice")
                           : QStringLiteral("The server sent a packet before opening the session"));
        return;
    }
    switch (packet.Kind) {
    case TSocketIoPacketKind::spkIgnored:
        return;
    case TSocketIoPacketKind::spkOpen:
        HandleOpen(packet.Open);
        return;
    case TSocketIoPacketKind::spkClose:
        Fail(QStringLiteral("The server closed the session"));
        return;
    case TSocketIoPacketKind::spkPing:
        if (FConfig.Version == TSocketIoVersion::siv4) {
            QByteArray pong = "3" + packet.PingPayload;
            WriteFrame(pong, TWebSocketFrameKind::wfkText);
            RestartWatchdog();
        }
        return;
    case TSocketIoPacketKind::spkNamespaceJoined: {
        TSocketIoInbound item =
            MakeInbound(TSocketIoInbound::ikNamespaceJoined, FConfig.Generation);
        item.Namespace = std::move(packet.Namespace);
        Add(std::move(item));
        return;
    }
    case TSocketIoPacketKind::spkError: {
        SetLastSocketError(packet.Message);
        const bool isConnectError = text.startsWith("44");
        const QString message = packet.Message;
        TSocketIoInbound item =
            MakeInbound(TSocketIoInbound::ikError, FConfig.Generation, std::move(packet.Message));
        item.Namespace = std::move(packet.Namespace);
        Add(std::move(item));
        // A refused namespace ends the connection; the owner renews what it must and
        // connects again.
        if (isConnectError)
            Fail(message);
        return;
    }
    case TSocketIoPacketKind::spkNamespaceDisconnected:
        // The server stopped one namespace: its events would stop without a word, so the
        // connection ends and the owner connects again.
        Fail(packet.Message);
        return;
    case TSocketIoPacketKind::spkEvent: {
        TSocketIoInbound item = MakeInbound(TSocketIoInbound::ikEvent, FConfig.Generation);
        item.Namespace = std::move(packet.Namespace);
        item.EventName = std::move(packet.EventName);
        item.Data = std::move(packet.Data);
        Add(std::move(item));
        return;
    }
    case TSocketIoPacketKind::spkRefused: {
        // Only this event is lost; the connection and the events after it go on. The owner
        // hears of it in its place among the events, and reads the server's state again.
        LogSocketToFile(TLogLevel::llWarn, QStringLiteral("SOCKETIO_EVENT_REFUSED"),
                        FConfig.Name + QStringLiteral(" : ") + packet.Namespace
                            + QStringLiteral(" : ") + packet.Message);
        TSocketIoInbound item = MakeInbound(TSocketIoInbound::ikEventLeftOut, FConfig.Generation,
                                            std::move(packet.Message));
        item.Namespace = std::move(packet.Namespace);
        Add(std::move(item));
        return;
    }
    case TSocketIoPacketKind::spkInvalid:
        Fail(packet.Message);
        return;
    }
}

void TSocketIoSession::HandleServerClose(QByteArrayView payload)
{
    if (FState == ssClosing) {
        Finish();
        return;
    }
    // Answer the close with the server's status code, then end like any other drop so the
    // owner reconnects. The GUI thread's emits stop first: none may leave behind the close.
    StopDirectWrites();
    WriteFrame(payload.first(std::min<qsizetype>(2, payload.size())),
               TWebSocketFrameKind::wfkClose);
    TCloseEchoHook hook;
    {
        std::lock_guard guard(GCloseEchoHookLock);
        hook = GCloseEchoHook;
    }
    if (hook)
        hook(*FChannel, FConfig.Generation);
    FHasSentClose = true;
    Fail(CloseCodeText(payload));
}

void TSocketIoSession::WriteFrame(QByteArrayView payload, TWebSocketFrameKind kind)
{
    FHasWrittenSinceRead = true;
    (void)Write(EncodeFrame(payload, kind));
}

void TSocketIoSession::RestartWatchdog()
{
    // Each value is at most a day, so the sum fits.
    FWatchdog->start(FPingIntervalMs + FPingTimeoutMs);
}

bool TSocketIoSession::SendFrame(const QByteArray &frame)
{
    switch (FState) {
    case ssOpen:
        // The answer to what is sent is read at once.
        FHasWrittenSinceRead = true;
        return Write(frame);
    case ssConnecting:
    case ssUpgrading:
        FWaitingFrames.push_back(frame);
        return true;
    case ssClosing:
    case ssEnded:
        return false;
    }
    return false;
}

void TSocketIoSession::Add(TSocketIoInbound item)
{
    FBatch.push_back(std::move(item));
}

void TSocketIoSession::Flush()
{
    if (FBatch.empty() || FBlock->IsEmpty()) {
        HandOver();
        return;
    }
    // The next read is likely about the size of this one: its block is made that large at
    // once, with room to spare, so that filling it moves nothing. Its memory is that of a freed
    // block when the channel keeps one.
    const size_t nodes = std::min(FBlock->Nodes().size() * 3 / 2, kMaxReservedNodes);
    const size_t texts = std::min(FBlock->Texts().size() * 3 / 2, kMaxReservedTextBytes);
    HandOver();
    FBlock = std::make_shared<TJsonPayloadBlock>(FChannel->TakeSpareStorage());
    FBlock->Reserve(nodes, texts);
}

void TSocketIoSession::HandOver()
{
    if (FBatch.empty())
        return;
    qint64 blockBytes = 0;
    if (!FBlock->IsEmpty()) {
        // The block leaves with its events (the caller gives the next ones a new one), and the
        // backlog counts it until the last of its payloads is freed, wherever that happens.
        blockBytes = FBlock->MemoryBytes();
        FBlock->SetReleaseHook(blockBytes, [channel = std::weak_ptr<TSocketIoChannel>(FChannel)](
                                               qint64 bytes, TJsonPayloadStorage storage) {
            if (const auto alive = channel.lock())
                alive->Release(bytes, std::move(storage));
        });
    }
    FChannel->PutInbound(FBatch, blockBytes);
}

void TSocketIoSession::Fail(const QString &error, quint16 closeCode)
{
    if (FState == ssEnded || FState == ssClosing)
        return;
    const bool wasOpen = FState == ssOpen;
    FState = ssEnded;
    StopDirectWrites();
    // Nothing more is read: a descriptor left readable must not wake this thread again and
    // again until the wire closes.
    if (FReadNotifier)
        FReadNotifier->setEnabled(false);
    FDeferred.Clear();
    SetLastSocketError(error);
    StopTimers();
    Add(MakeInbound(TSocketIoInbound::ikEnded, FConfig.Generation,
                    wasOpen
                        ? FConfig.Name + QStringLiteral(" : WebSocket data thread has terminated!")
                        : error));
    Flush();
    if (FIsSocketGone) {
        // The connection is gone already: nothing is written.
        EndTransport();
        return;
    }
    if (wasOpen && !FHasSentClose) {
        WriteFrame(ClosePayload(closeCode), TWebSocketFrameKind::wfkClose);
        FHasSentClose = true;
    }
    // Fail often runs inside a slot of the connector's or a notifier's own signal: the
    // connection closes on the next turn of the event loop at the earliest, once what waits
    // before the close frame, and the frame, left.
    CallLater(this, [this] { CloseWhenWritten(); });
}

void TSocketIoSession::StopTimers()
{
    FHandshakeTimer->stop();
    FWatchdog->stop();
    FGatherTimer->stop();
    FIsGathering = false;
    if (FPingTimer)
        FPingTimer->stop();
}

void TSocketIoSession::CloseWhenWritten()
{
    qint64 left = 0;
    if (FWire && FWriteNotifier && FWire->WritePending(left) && left > 0) {
        // The write notifier writes on (DrainOutput), for as long as the server takes some of
        // it within the close wait.
        FIsClosingWhenWritten = true;
        FWriteNotifier->setEnabled(true);
        StartCloseWait();
        return;
    }
    EndTransport();
}

void TSocketIoSession::StartCloseWait()
{
    if (!FCloseTimer) {
        FCloseTimer = new QTimer(this);
        FCloseTimer->setSingleShot(true);
        connect(FCloseTimer, &QTimer::timeout, this, &TSocketIoSession::Finish);
    }
    FCloseTimer->start(kCloseWaitMs);
}

void TSocketIoSession::Close()
{
    if (FState == ssEnded || FState == ssClosing)
        return;
    const bool wasOpen = FState == ssOpen;
    FState = ssClosing;
    StopDirectWrites();
    FBatch.clear();
    FDeferred.Clear();
    StopTimers();
    if (!wasOpen) {
        Finish();
        return;
    }
    const QByteArray close =
        EncodeFrame(QByteArrayView("1"), TWebSocketFrameKind::wfkText)
        + EncodeFrame(ClosePayload(WebSocketCloseCode::kNormal), TWebSocketFrameKind::wfkClose);
    if (!FWire->Write(close)) {
        LogSocketToFile(TLogLevel::llDebug, QStringLiteral("SOCKETIO_DISCONNECTION_FAILED"),
                        QStringLiteral("Failed to disconnect websocket = ") + FWire->FailureText());
        Finish();
        return;
    }
    if (FWire->PendingBytes() > 0)
        FWriteNotifier->setEnabled(true);
    FHasSentClose = true;
    StartCloseWait();
}

void TSocketIoSession::Finish()
{
    FState = ssEnded;
    EndTransport();
}

void TSocketIoSession::EndTransport()
{
    if (FIsTransportEnded)
        return;
    FIsTransportEnded = true;
    if (FCloseTimer)
        FCloseTimer->stop();
    // This often runs inside a slot of a notifier's or the connector's own signal: they are
    // switched off and deleted later, the wire closes now.
    StopTransport();
    deleteLater();
}

// ---------------------------------------------------------------------------------------------
// TSocketIoWorker

TSocketIoWorker::TSocketIoWorker(std::shared_ptr<TSocketIoChannel> channel)
    : FChannel(std::move(channel))
{
}

TSocketIoWorker::~TSocketIoWorker() = default;

void TSocketIoWorker::RunCommands()
{
    for (TSocketIoCommand &command : FChannel->TakeCommands()) {
        switch (command.Kind) {
        case TSocketIoCommand::ckOpen:
            Open(*command.Config);
            break;
        case TSocketIoCommand::ckClose:
            CloseCurrent();
            break;
        case TSocketIoCommand::ckResume:
            if (FCurrent)
                FCurrent->ResumeReading();
            break;
        case TSocketIoCommand::ckDrain:
            if (FCurrent && FCurrent->Generation() == command.Generation)
                FCurrent->DrainOutput();
            break;
        case TSocketIoCommand::ckSend: {
            const bool isSent = FCurrent && FCurrent->Generation() == command.Generation
                                && FCurrent->SendFrame(command.Frame);
            // Written (or dropped): the GUI thread may write directly again once none waits.
            FChannel->CountOffQueued();
            if (isSent)
                break;
            LogEmitDropped(command.Name, QStringLiteral("the connection is not open"));
            break;
        }
        }
    }
}

void TSocketIoWorker::Open(const TSocketIoSessionConfig &config)
{
    CloseCurrent();
    FCurrent = new TSocketIoSession(config, FChannel, this);
    FCurrent->Start();
}

void TSocketIoWorker::CloseCurrent()
{
    if (FCurrent)
        FCurrent->Close();
    FCurrent = nullptr;
}
