/*
 * Keeps one ciphered line connection to the order app and turns its messages into host callbacks.
 * InitializeService connects, checks who owns the listening process, runs the handshake and starts
 * a reader thread, which sends pings and deciphers incoming lines. The reader runs no host code:
 * order messages go to a work queue keyed by order number, and its workers call the host and write
 * the answers through Send. FLinkLock guards the current link, FLifecycleLock its replacement, and
 * each link carries its own send lock and stop flags. Shutting down relies on order: empty the
 * callback slots, stop the reader, let the workers finish, close the link, then wait for
 * callbacks.
 */
#include "UDMComm.h"

#include "URelayLines.h"
#include "URelayMessages.h"
#include "URelaySocket.h"
#include "URelaySystem.h"
#include "URelayText.h"

#include <openssl/crypto.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <variant>
#include <vector>

namespace Tasquin {

namespace {

// The communication objects whose callbacks the current thread is inside of.
thread_local std::vector<const TDMComm *> tCallbackOwners;

} // namespace

// One connection. The reader owns Buffer and LastPingTick; SignKey is fixed before the reader
// starts; writes go under FCS, the send lock.
struct TDMComm::TLink
{
    TLink(std::unique_ptr<TRelaySocket> ASocket, size_t AMaxLineBytes)
        : Socket(std::move(ASocket)), Buffer(AMaxLineBytes)
    {
    }

    // Wakes and fails every later write; the descriptor closes with the link.
    void Close()
    {
        // Waits for a write in progress, so a line is not cut by this shutdown. The descriptor
        // itself stays open, because the reader or a queued action may still hold the link.
        std::lock_guard lock(FCS);
        IsClosed = true;
        Socket->Shutdown();
    }
    // Whether what arrives on this link can still be answered on it.
    [[nodiscard]] bool IsServing() const
    {
        // Only a snapshot: the link can end right after this returns true, so the result of the
        // later Send still has to be checked.
        return !IsStopping.load() && !HasFailed.load() && !HasWriteFailed.load();
    }

    std::unique_ptr<TRelaySocket> Socket;
    TLineBuffer Buffer;
    std::string SignKey;
    // In TickMs units. Set when the handshake ends, so the first ping falls due one interval
    // later.
    uint64_t LastPingTick = 0;
    std::mutex FCS;
    bool IsClosed = false; // under FCS
    std::atomic<bool> IsStopping{false};
    // Set by the reader when it ends the link by itself. CloseLink reads it to tell whether the
    // end has been reported already.
    std::atomic<bool> HasFailed{false};
    // A write ended part-way: the link was shut at once, so nothing follows the broken line.
    std::atomic<bool> HasWriteFailed{false};
    // Held while IsStopping is set, so that a reader about to wait in Sleep cannot miss the
    // wake-up.
    std::mutex WakeLock;
    std::condition_variable Wake;
};

// Counts the current thread as inside a host callback of AComm while it lives.
class TDMComm::TCallbackScope final
{
public:
    explicit TCallbackScope(TDMComm &AComm) : FComm(AComm)
    {
        // Counted before the caller loads its callback slot. FinalizeService empties the slots
        // first and reads this count later, so a callback either finds its slot empty or is seen
        // and waited for.
        FComm.FCallbacksInFlight.fetch_add(1);
        tCallbackOwners.push_back(&FComm);
    }
    ~TCallbackScope()
    {
        tCallbackOwners.pop_back();
        FComm.FCallbacksInFlight.fetch_sub(1);
        FComm.FCallbacksInFlight.notify_all();
    }
    // A copy would lower the count twice for one callback.
    TCallbackScope(const TCallbackScope &) = delete;
    TCallbackScope &operator=(const TCallbackScope &) = delete;

private:
    TDMComm &FComm;
};

// Wraps fixed settings in a function that returns the same values at every call, so the places
// that read the settings again need no second path.
TDMComm::TDMComm(TRelaySettings ASettings, TRelayHooks AHooks)
    : TDMComm([settings = std::move(ASettings)] { return settings; }, std::move(AHooks))
{
}

// FSettings is one reading, kept for the object's life: limits, time-outs and the debug switch do
// not change later. Connect and IsHalvoInstalled call FReadSettings again for the values they need
// fresh. Members are initialised in the order the class declares them, so FReadSettings must be
// declared before FSettings, and FSettings before FWorkers.
TDMComm::TDMComm(std::function<TRelaySettings()> AReadSettings, TRelayHooks AHooks)
    : FReadSettings(std::move(AReadSettings)), FSettings(FReadSettings()),
      FHooks(std::move(AHooks)), FWorkers(FSettings.ActionWorkers, FSettings.ActionQueueLimit)
{
    // libcrypto registers its exit clean-up on first use. Used first here, before this object is
    // complete, that clean-up is registered before this object's destruction (a static of the
    // library), so at exit or unload it runs after the destructor has stopped every thread that
    // enciphers; otherwise a link busy at exit would call into a cleaned-up libcrypto. (Options
    // of 0 would return before registering anything.)
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
}

TDMComm::~TDMComm()
{
    // Also works when no link was ever opened: DetachLink then returns null and CloseLink does
    // nothing with it.
    FinalizeService();
    FNotices.JoinAll();
}

bool TDMComm::IsHalvoInstalled() const
{
    return IsAppInstalledUnder(FReadSettings().ProgramFilesDir);
}

namespace {

// Stores AFunc into an empty slot; an empty callback leaves an empty slot empty.
template <typename TFunc> bool RegisterInto(std::atomic<TFunc> &ASlot, TFunc AFunc)
{
    TFunc expected = nullptr;
    // A null callback never clears a slot: the result is true when the slot is empty and false
    // when it is taken.
    if (!AFunc)
        return ASlot.load() == nullptr;
    // One atomic step, so of two threads registering at once exactly one gets true. Registering
    // the same function a second time is false as well.
    return ASlot.compare_exchange_strong(expected, AFunc);
}

} // namespace

template <typename TFunc>
bool TDMComm::Register(std::atomic<TFunc> &ASlot, TFunc AFunc, std::string_view AName)
{
    Trace(AName);
    const bool stored = RegisterInto(ASlot, AFunc);
    if (stored)
        Trace("Registered!!");
    return stored;
}

bool TDMComm::RegisterNewDeliveryFunction(TOnNewDeliveryFunc AFunc)
{
    return Register(FOnNewDelivery, AFunc, "RegisterNewDeliveryFunction");
}

bool TDMComm::RegisterStatusChangedFunction(TOnStatusChangedProc AProc)
{
    return Register(FOnStatusChanged, AProc, "RegisterStatusChangedFunction");
}

bool TDMComm::RegisterDisconnectedFunction(TOnDisconnectedProc AProc)
{
    return Register(FOnDisconnected, AProc, "RegisterDisconnectedFunction");
}

// The phrase is prefix, word and MAC address in that order. It enciphers the first message and
// deciphers its reply; after that the link uses the sign key from the reply.
std::string TDMComm::InitPassPhrase(const TRelaySettings &ASettings) const
{
    return ASettings.InitPassPrefix + ASettings.InitPassWord
           + (FHooks.ActiveMac ? FHooks.ActiveMac() : GetActiveMac());
}

int32_t TDMComm::InitializeService(std::string_view AKey)
{
    // Collects two possible reasons, an old link that was still open and a new one that failed,
    // into at most one disconnect callback per call.
    bool notifyDisconnect = false;
    int32_t result = 0;
    {
        std::lock_guard lifecycle(FLifecycleLock);
        notifyDisconnect = StopLink(true);
        bool notifyFailure = false;
        result = Connect(AKey, notifyFailure);
        notifyDisconnect = notifyDisconnect || notifyFailure;
    }
    Trace("InitializeService result " + std::to_string(result));
    // Runs after FLifecycleLock is released, so a host that calls InitializeService or
    // FinalizeService from the callback does not wait for a lock its own call holds.
    if (notifyDisconnect)
        CallDisconnected();
    return result;
}

// Sets ANotifyDisconnect only when the handshake fails or the reader cannot start. A failed
// connection, a refused peer or an unsent first message is told by the result alone. The caller
// holds FLifecycleLock.
int32_t TDMComm::Connect(std::string_view AKey, bool &ANotifyDisconnect)
{
    using enum TInitializeResult;
    const TRelaySettings app = FReadSettings();
    const uint16_t port =
        FHooks.RelayPort ? FHooks.RelayPort() : ReadRelayPort(app.PortFile, app.DefaultPort);
    auto socket = TRelaySocket::Connect(port, FSettings.ConnectTimeoutMs, FSettings.WriteTimeoutMs);
    if (!socket)
        return static_cast<int32_t>(irConnectFailed);
    const uint32_t expectedUser = FHooks.PeerUserId.value_or(getuid());
    const auto owner = socket->PeerUserId();
    // An owner that cannot be determined is refused like a wrong one. The test comes before the
    // first Send, so a refused process receives nothing from this side.
    if (!owner || *owner != expectedUser) {
        Trace(owner ? "INIT_PEER_REFUSED another user" : "INIT_PEER_REFUSED owner unknown");
        return static_cast<int32_t>(irPeerRefused);
    }
    // Shared, because the reader, queued actions and senders may each still use the link after
    // FLink has let go of it.
    auto link = std::make_shared<TLink>(std::move(socket), FSettings.MaxLineBytes);
    const std::string message = BuildInitRelayMessage(
        AKey, FormatUtc(FHooks.Now ? FHooks.Now() : std::chrono::system_clock::now()),
        FHooks.ExeFileName ? FHooks.ExeFileName() : GetExeFileName());
    const std::string passPhrase = InitPassPhrase(app);
    if (Send(*link, passPhrase, message) != TSend::sdSent) {
        link->Close();
        return static_cast<int32_t>(irSendFailed);
    }
    const int32_t result = ReadHandshake(*link, passPhrase);
    if (result != static_cast<int32_t>(irConnected)) {
        link->Close();
        ANotifyDisconnect = true;
        return result;
    }
    link->LastPingTick = TickMs();
    {
        // Published before the reader starts. A reader that fails at once sets FActive to false;
        // setting it to true afterwards would make a dead link look active.
        std::lock_guard linkLock(FLinkLock);
        FLink = link;
        FActive = true;
    }
    try {
        FMessageThread = std::thread([this, link] {
            NameLibraryThread("reader");
            RunMessageThread(link);
        });
    } catch (const std::system_error &) {
        Trace("INIT_THREAD_NOT_STARTED");
        // The link is already published here, so it has to be withdrawn and not merely closed. The
        // host gets the same result code as for an unsent first message.
        StopLink(false);
        ANotifyDisconnect = true;
        return static_cast<int32_t>(irSendFailed);
    }
    return static_cast<int32_t>(irConnected);
}

int32_t TDMComm::ReadHandshake(TLink &ALink, const std::string &APassPhrase)
{
    using enum TInitializeResult;
    // One deadline for the whole reply, however many reads it takes. With 200 ms left and a read
    // time-out of 500 ms, the next read waits 200 ms.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(FSettings.HandshakeTimeoutMs);
    std::string line;
    for (;;) {
        // The reply ends at a line feed, while ReaderPass splits at carriage returns. Buffered
        // bytes are looked at before the deadline, so a reply that is already complete counts even
        // if the time has just run out.
        const auto take = ALink.Buffer.TakeLine('\n', line);
        if (take == TLineBuffer::TTake::tkTooLong) {
            Trace("INIT_REPLY_TOO_LONG");
            return static_cast<int32_t>(irBadReply);
        }
        if (take == TLineBuffer::TTake::tkLine) {
            if (line.empty())
                continue;
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            Trace("INIT_NO_REPLY deadline passed");
            return static_cast<int32_t>(irNoReply);
        }
        std::string bytes;
        const auto read = ALink.Socket->Read(
            bytes, static_cast<int>(std::min<int64_t>(left, FSettings.ReadTimeoutMs)));
        if (read == TRelaySocket::TRead::rdClosed || read == TRelaySocket::TRead::rdFailed) {
            Trace("INIT_NO_REPLY link closed");
            return static_cast<int32_t>(irNoReply);
        }
        ALink.Buffer.Append(bytes);
    }
    const auto plain = DecryptString(line, APassPhrase);
    if (!plain) {
        // Only the length is traced, never the text.
        Trace("INIT_REPLY_NOT_DECIPHERABLE length " + std::to_string(line.size()));
        return static_cast<int32_t>(irBadReply);
    }
    const THandshakeReply reply = ReadHandshakeReply(TabsToLineBreaks(*plain));
    if (reply.Result != static_cast<int32_t>(irConnected))
        return reply.Result;
    // A reply followed at once by the end of the link is no connection.
    std::string early;
    const auto read = ALink.Socket->Read(early, 0);
    if (read == TRelaySocket::TRead::rdClosed || read == TRelaySocket::TRead::rdFailed) {
        Trace("INIT_NO_REPLY link closed after the reply");
        return static_cast<int32_t>(irNoReply);
    }
    // Bytes that came right behind the reply belong to the reader's first lines; dropped here,
    // they would be lost.
    ALink.Buffer.Append(early);
    ALink.SignKey = reply.SignKey;
    return static_cast<int32_t>(irConnected);
}

// Takes the link out of use and joins the reader, but leaves the link open so that workers can
// still answer on it. Afterwards the caller alone may touch its Buffer. Returns null when there
// was no link.
std::shared_ptr<TDMComm::TLink> TDMComm::DetachLink()
{
    std::shared_ptr<TLink> link;
    {
        std::lock_guard linkLock(FLinkLock);
        link = std::move(FLink);
        FLink.reset();
    }
    FActive = false;
    if (link) {
        {
            std::lock_guard wakeLock(link->WakeLock);
            link->IsStopping = true;
        }
        // Wakes a reader that is in Sleep. One that is inside Socket->Read is not woken by this,
        // so the join below may last until that read returns.
        link->Wake.notify_all();
    }
    // A reader that ended by itself is still joinable and must be joined here: assigning a new
    // thread to a joinable std::thread ends the process.
    if (FMessageThread.joinable()) {
        // The message thread runs no host code, so it never gets here; kept as a guard.
        if (FMessageThread.get_id() == std::this_thread::get_id())
            FMessageThread.detach();
        else
            FMessageThread.join();
    }
    return link;
}

// True when the link was open until now, which tells the caller that nobody has reported its end
// yet. The reader must have been joined before, as draining uses its Buffer.
bool TDMComm::CloseLink(const std::shared_ptr<TLink> &ALink, bool ADrain)
{
    if (!ALink)
        return false;
    TLink *const link = ALink.get();
    // A link whose reader ended it was reported then; any other was open until now.
    const bool wasOpen = !link->HasFailed.load();
    if (wasOpen && ADrain) {
        // Up to two lines the app may still be sending, then the close.
        std::string line;
        // Counts whole lines, which are thrown away. With one line buffered and nothing more
        // arriving, drained becomes 1, the read brings no data and the loop ends.
        for (int drained = 0; drained < 2;) {
            const auto take = link->Buffer.TakeLine('\n', line);
            if (take == TLineBuffer::TTake::tkLine) {
                ++drained;
                continue;
            }
            if (take == TLineBuffer::TTake::tkTooLong)
                break;
            std::string bytes;
            if (link->Socket->Read(bytes, FSettings.DrainReadMs) != TRelaySocket::TRead::rdData)
                break;
            link->Buffer.Append(bytes);
        }
    }
    link->Close();
    if (wasOpen)
        Trace("Client Disconnected!!!");
    return wasOpen;
}

int32_t TDMComm::FinalizeService()
{
    // Emptied before any waiting, so work that reaches its callback from here on finds nothing to
    // call.
    FOnNewDelivery = nullptr;
    FOnStatusChanged = nullptr;
    FOnDisconnected = nullptr;
    std::shared_ptr<TLink> link;
    {
        // Held only while the link is detached. Keeping it during the waits below would block a
        // running callback that calls InitializeService, while this call waits for that callback.
        std::lock_guard lifecycle(FLifecycleLock);
        link = DetachLink();
    }
    // The messages in hand are done before the link closes: an answer the host gave in a
    // callback still reaches the app, and a delivery not handed over yet is answered false.
    FWorkers.WaitIdle();
    CloseLink(link, true);
    // Also covers the disconnect callback that InitializeService runs on its caller's thread,
    // which belongs neither to the workers nor to the notices.
    WaitForCallbacks();
    FNotices.JoinAll();
    return 0;
}

void TDMComm::WaitForCallbacks()
{
    // Callbacks this thread is inside of cannot end while it waits, so they are left out. Called
    // from a status callback while another worker is in one too, the count is 2 and own is 1: the
    // wait lasts until the count is 1. Nested callbacks on one thread count separately.
    const int own =
        static_cast<int>(std::count(tCallbackOwners.begin(), tCallbackOwners.end(), this));
    int running = FCallbacksInFlight.load();
    while (running > own) {
        FCallbacksInFlight.wait(running);
        running = FCallbacksInFlight.load();
    }
}

void TDMComm::RunMessageThread(const std::shared_ptr<TLink> &ALink)
{
    std::string failure;
    while (!ALink->IsStopping.load()) {
        bool passed = false;
        try {
            passed = ReaderPass(ALink, failure);
        } catch (...) {
            // Its text may quote the line: the trace gets a fixed reason.
            failure = "failure inside a reader pass";
        }
        if (!passed)
            break;
    }
    // No reason means that DetachLink asked for the stop. The link stays open for the workers'
    // answers, and CloseLink ends it later.
    if (failure.empty())
        return;
    Trace("ThreadMessage Exception : " + failure);
    // Keeps CloseLink from treating this link as still open and having its end reported twice.
    ALink->HasFailed = true;
    FActive = false;
    ALink->Close();
    Trace("Client Disconnected!!!");
    // On a thread of its own, because the host may call FinalizeService from the callback, and
    // that joins the reader.
    const bool started = FNotices.Start(Contained("DISCONNECT_NOTICE", [this] {
        NameLibraryThread("notice");
        CallDisconnected();
    }));
    if (!started)
        Trace("DISCONNECT_NOTICE_NOT_STARTED");
}

// One turn of the reader: a ping if due, then at most one line, then a pause. Every return of
// false sets AFailure, which RunMessageThread needs to tell a broken link from a requested stop.
bool TDMComm::ReaderPass(const std::shared_ptr<TLink> &ALink, std::string &AFailure)
{
    TLink &link = *ALink;
    uint64_t tick = TickMs();
    // Handles a tick that went back. With an interval of 10000, a last ping at 50000 and a tick of
    // 20000, the ping goes out now; without the reset there would be none until the tick passed
    // 60000.
    if (tick < link.LastPingTick)
        link.LastPingTick = 0;
    if (tick > link.LastPingTick + static_cast<uint64_t>(FSettings.PingIntervalMs)) {
        if (Send(link, link.SignKey, BuildPingMessage()) != TSend::sdSent) {
            AFailure = "ping not sent";
            return false;
        }
        link.LastPingTick = tick;
    }
    std::string line;
    auto take = link.Buffer.TakeLine('\r', line);
    if (take == TLineBuffer::TTake::tkNone) {
        std::string bytes;
        const auto read = link.Socket->Read(bytes, FSettings.ReadTimeoutMs);
        switch (read) {
        case TRelaySocket::TRead::rdClosed:
        case TRelaySocket::TRead::rdFailed:
            // A failed write on another thread shuts the socket, which shows here as a closed or
            // failed read. The flag lets the trace name the real cause.
            AFailure = link.HasWriteFailed                     ? "write not completed"
                       : read == TRelaySocket::TRead::rdClosed ? "link closed by the app"
                                                               : "read failed";
            return false;
        case TRelaySocket::TRead::rdData:
            link.Buffer.Append(bytes);
            take = link.Buffer.TakeLine('\r', line);
            break;
        case TRelaySocket::TRead::rdTimeout:
            break;
        }
    }
    if (take == TLineBuffer::TTake::tkTooLong) {
        AFailure = "line longer than " + std::to_string(FSettings.MaxLineBytes) + " bytes";
        return false;
    }
    if (take == TLineBuffer::TTake::tkNone || line.empty()) {
        Sleep(link, FSettings.PassSleepMs);
        return true;
    }
    // A line that cannot be deciphered ends the link, whereas one that deciphers to something
    // other than a JSON object is only traced and skipped.
    const auto plain = DecryptString(line, link.SignKey);
    if (!plain) {
        AFailure = "line of " + std::to_string(line.size()) + " bytes not decipherable";
        return false;
    }
    if (plain->empty()) {
        Sleep(link, FSettings.PassSleepMs);
        return true;
    }
    Trace("ThreadMessageRun: line of " + std::to_string(plain->size()) + " bytes");
    const std::string text = TabsToLineBreaks(*plain);
    const auto message = ReadIncomingMessage(text);
    switch (message.Kind) {
    case TIncomingMessage::TKind::imNotObject:
        Trace("ThreadMessageRun: not a JSON object");
        break;
    case TIncomingMessage::TKind::imNotOk:
        Sleep(link, FSettings.DroppedSleepMs);
        return true;
    case TIncomingMessage::TKind::imNoData:
        break;
    case TIncomingMessage::TKind::imData:
        // Other codes are passed over without an answer.
        if (message.Code == TCodeType::CT_NEW_DELIVERY
            || message.Code == TCodeType::CT_DONE_DELIVERY)
            Dispatch(ALink, message.Code, message.Data);
        break;
    }
    Sleep(link, FSettings.PassSleepMs);
    return true;
}

void TDMComm::Dispatch(const std::shared_ptr<TLink> &ALink, TCodeType ACode,
                       const nlohmann::json &AData)
{
    const bool isDelivery = ACode == TCodeType::CT_NEW_DELIVERY;
    Trace(isDelivery ? "New Message CT_NEW_DELIVERY" : "New Message CT_DONE_DELIVERY");
    // The messages of one order are handled in the order they came.
    std::string orderNo = JsonPairText(AData, "orderNo");
    // Both actions carry the data as text of their own, since AData lives only for this pass, and
    // hold the link so that it outlives the queue.
    std::function<void()> work;
    if (isDelivery) {
        work = Contained("NEW_DELIVERY_ACTION",
                         [this, ALink, data = AData.dump()] { RunNewDeliveryAction(ALink, data); });
    } else {
        work = Contained("STATUS_ACTION",
                         [this, ALink, data = AData.dump()] { RunStatusAction(ALink, data); });
    }
    const auto posted = FWorkers.Post(orderNo, std::move(work));
    if (posted == TWorkQueue::TPost::psPosted)
        return;
    const std::string reason =
        posted == TWorkQueue::TPost::psFull ? "the work queue is full" : "no worker could start";
    if (!isDelivery) {
        // Nobody else learns of it: the app expects no answer, the host never sees it.
        Report("STATUS_CHANGE_DROPPED a status the app sent was dropped: " + reason);
        return;
    }
    Trace(posted == TWorkQueue::TPost::psFull ? "ACTION_QUEUE_FULL message refused"
                                              : "ACTION_NOT_STARTED message refused");
    // Sent from the reader itself, as no worker will run for this message. A failed write shuts
    // the link, and the reader meets that on a later pass.
    if (Send(*ALink, ALink->SignKey, BuildNewDeliveryReply(orderNo, false)) != TSend::sdSent)
        Trace("RC_RTN_NEW_DELIVERY not sent");
}

// ACode is kept as a view, not copied, so it must outlive the returned function; the callers pass
// string literals.
std::function<void()> TDMComm::Contained(std::string_view ACode, std::function<void()> AWork)
{
    return [this, ACode, work = std::move(AWork)] {
        // An exception leaving a thread would end the host's process.
        try {
            work();
        } catch (...) {
            Trace(std::string(ACode) + "_FAILED");
        }
    };
}

// The answer is false unless the callback ran and returned true: a refused message, an ended link
// and an empty slot all end in the same negative reply.
void TDMComm::RunNewDeliveryAction(const std::shared_ptr<TLink> &ALink, const std::string &AData)
{
    Trace("TNewOrderAction.ExecAction");
    const auto data = ParseJsonObject(AData);
    if (!data)
        return;
    const auto read = ReadNewDelivery(*data);
    bool accepted = false;
    if (const auto *refusal = std::get_if<TDeliveryRefusal>(&read)) {
        Trace("NEW_DELIVERY_REFUSED " + refusal->Reason);
    } else if (!ALink->IsServing()) {
        // Its answer could not reach the app: the host is not asked to take it.
        Trace("NEW_DELIVERY_NOT_HANDED_OVER the link has ended");
    } else {
        const auto &delivery = std::get<TNewDelivery>(read);
        // These strings own the texts behind the pointers given to the callback and live until it
        // has returned. Index 8, the memo, goes last, after the three numbers.
        const std::u16string texts[] = {
            Utf8ToUtf16(delivery.OrderNo),   Utf8ToUtf16(delivery.RoadNameAddress),
            Utf8ToUtf16(delivery.Address),   Utf8ToUtf16(delivery.AddressDetail),
            Utf8ToUtf16(delivery.PhoneNo),   Utf8ToUtf16(delivery.Latitude),
            Utf8ToUtf16(delivery.Longitude), Utf8ToUtf16(delivery.Title),
            Utf8ToUtf16(delivery.Memo)};
        // Ends with this block, before the reply is sent. FinalizeService still does not close the
        // link too early, because it waits for the workers first.
        TCallbackScope scope(*this);
        if (const auto callback = FOnNewDelivery.load()) {
            accepted = callback(texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                                texts[3].c_str(), texts[4].c_str(), texts[5].c_str(),
                                texts[6].c_str(), texts[7].c_str(), delivery.Quantity,
                                delivery.Amount, delivery.PaymentType, texts[8].c_str());
        }
    }
    // Taken from the raw data, because a refused message yields no TNewDelivery to take the number
    // from.
    const std::string reply = BuildNewDeliveryReply(JsonPairText(*data, "orderNo"), accepted);
    if (Send(*ALink, ALink->SignKey, reply) == TSend::sdSent)
        return;
    if (accepted)
        Report("NEW_DELIVERY_REPLY_LOST the program took a delivery whose answer could not reach "
               "the app: the link it came on has ended");
    else
        Trace("RC_RTN_NEW_DELIVERY not sent");
}

// Unlike a delivery, a status change needs no answer, so it still reaches the host when its link
// has failed; only a link that was stopped on purpose silences it.
void TDMComm::RunStatusAction(const std::shared_ptr<TLink> &ALink, const std::string &AData)
{
    // The host finalised or started another link since: it has asked for no more callbacks of
    // this one.
    if (ALink->IsStopping.load())
        return;
    const auto data = ParseJsonObject(AData);
    if (!data)
        return;
    const TStatusChange change = ReadStatusChange(*data);
    const std::u16string orderNo = Utf8ToUtf16(change.OrderNo);
    TCallbackScope scope(*this);
    if (const auto callback = FOnStatusChanged.load())
        callback(orderNo.c_str(), change.OrderStatus);
}

void TDMComm::CallDisconnected()
{
    TCallbackScope scope(*this);
    if (const auto callback = FOnDisconnected.load())
        callback();
}

// Enciphers before taking the send lock, so threads hold each other up only for the write itself,
// and whole lines never mix. sdSent means written to the socket, not read by the app.
TDMComm::TSend TDMComm::Send(TLink &ALink, std::string_view APassPhrase, std::string_view AMessage)
{
    if (!FitsLine(AMessage)) {
        Trace("SEND_REFUSED line of " + std::to_string(FramedLineBytes(AMessage.size()))
              + " bytes over the limit");
        return TSend::sdTooLong;
    }
    const std::string blob = EncryptString(AMessage, APassPhrase, FHooks.Random);
    if (blob.empty()) {
        Trace("SEND_NOT_ENCIPHERED");
        return TSend::sdEncryptFailed;
    }
    const std::string line = FrameOutgoingLine(blob);
    std::lock_guard lock(ALink.FCS);
    // Tested under the lock that Close takes, so no write can start once the link has been shut.
    if (ALink.IsClosed)
        return TSend::sdWriteFailed;
    if (!ALink.Socket->WriteAll(line)) {
        // Part of the line may have gone out: anything written after it would be read as one
        // garbled line. The link ends here; its reader reports the end to the host.
        ALink.IsClosed = true;
        ALink.HasWriteFailed = true;
        // Done here and not through Close(), which would lock FCS again on the same thread; a
        // std::mutex does not allow that.
        ALink.Socket->Shutdown();
        Trace("SEND_NOT_COMPLETED the link ends");
        return TSend::sdWriteFailed;
    }
    return TSend::sdSent;
}

// The limit applies to the framed line, not to the message alone; a line of exactly MaxLineBytes
// still fits.
bool TDMComm::FitsLine(std::string_view AMessage) const
{
    // A line is longer than its message: a message over the limit is refused uncounted.
    return AMessage.size() <= FSettings.MaxLineBytes
           && FramedLineBytes(AMessage.size()) <= FSettings.MaxLineBytes;
}

bool TDMComm::SetDeliveryCompleted(std::string_view AOrderNo)
{
    // The shared pointer keeps the link alive during the send even if FinalizeService detaches it
    // meanwhile; a write after the close just gives false.
    const auto link = ActiveLink();
    if (!link)
        return false;
    return Send(*link, link->SignKey, BuildOrderCompletedMessage(AOrderNo)) == TSend::sdSent;
}

bool TDMComm::UpdateDeliveryStatus(std::string_view AOrderNo, int32_t AStatus,
                                   std::string_view ARiderKey, std::string_view ARiderName,
                                   int32_t AMinutes)
{
    const auto status = DeliveryStatusOf(AStatus);
    if (!status) {
        Trace("RIDER_STATUS_REFUSED status " + std::to_string(AStatus) + " outside 0..2");
        return false;
    }
    const std::string message =
        BuildRiderStatusMessage(AOrderNo, *status, ARiderKey, ARiderName, AMinutes);
    // Send makes the same test, but here it comes before the connection check, so a status that is
    // too long is traced as such even when not connected.
    if (!FitsLine(message)) {
        Trace("RIDER_STATUS_REFUSED longer than a line");
        return false;
    }
    // Sent now or not at all: a status kept for a later link would be reported as sent and then
    // lost, as the host reconnects through FinalizeService.
    const auto link = ActiveLink();
    if (!link) {
        Trace("RIDER_STATUS_REFUSED not connected");
        return false;
    }
    return Send(*link, link->SignKey, message) == TSend::sdSent;
}

// Both fields matter: after the reader ends a link by itself, FLink still holds it until
// DetachLink runs, and only FActive tells that it is dead.
std::shared_ptr<TDMComm::TLink> TDMComm::ActiveLink() const
{
    std::lock_guard linkLock(FLinkLock);
    return FActive.load() ? FLink : nullptr;
}

// Returns at once when the stop is already requested and ignores spurious wake-ups. A failed write
// does not cut the pause short; the next pass finds it.
void TDMComm::Sleep(TLink &ALink, int AMs)
{
    std::unique_lock wakeLock(ALink.WakeLock);
    ALink.Wake.wait_for(wakeLock, std::chrono::milliseconds(AMs),
                        [&] { return ALink.IsStopping.load(); });
}

void TDMComm::Trace(std::string_view AText) const
{
    if (FSettings.Debug)
        Report(AText);
}

// Writes whatever the debug switch says; Trace is the gated way in. A Trace hook receives the bare
// text and replaces standard error. The length is passed along because a string_view need not end
// in a NUL.
void TDMComm::Report(std::string_view AText) const
{
    if (FHooks.Trace)
        FHooks.Trace(AText);
    else
        std::fprintf(stderr, "tasquin: %.*s\n", static_cast<int>(AText.size()), AText.data());
}

// A steady clock, so setting the system time neither delays nor hastens a ping. A hook may return
// any value, even a smaller one than before, which ReaderPass allows for.
uint64_t TDMComm::TickMs() const
{
    if (FHooks.TickMs)
        return FHooks.TickMs();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace Tasquin
