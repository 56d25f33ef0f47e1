#pragma once

#include "UWindowMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>

// The message road to the main window.
//
// The main window owns one TWindowMessageReceiver; it registers itself when it is made and leaves
// when it is destroyed (GUI thread), so every handler it holds ends with it. `Send` delivers at
// once: a direct call on the GUI thread, and from any other thread a hand-over to the GUI thread
// while the caller waits for the answer; the handler may write back into the sender's record.
// `Post` queues a copy of the message for the GUI thread's event loop and returns at once.
//
// A worker waiting in `Send` is released with the answer 0 when the receiver goes before its
// message was taken up, so a closing window never leaves a worker blocked (a message the
// receiver already handles is finished first). Posted messages still queued when the receiver
// goes are dropped. A worker may wait in `Send` only because the GUI thread never waits for it.
//
// Messages are the main window's vocabulary, not a way to defer a call of one's own: a step to
// run later is CallLater (UGuiThreadCalls.h), work with an answer the hand-over pool.

using TLResult = std::intptr_t;

namespace WindowMessages {

// One message on its way: its number, its record (nullptr for none) and the record's type.
struct TEnvelope
{
    TMessageId Id = 0;
    void *Record = nullptr;
    const void *RecordType = nullptr;
    bool IsPosted = false;
};

// The address that stands for the message type T (compared, never dereferenced).
template <class T> [[nodiscard]] const void *TypeKey()
{
    static const char key = 0;
    return &key;
}

} // namespace WindowMessages

// The main window's end of the message road. GUI thread only.
class TWindowMessageReceiver final
{
public:
    // Registers as the main window, replacing any receiver registered before.
    TWindowMessageReceiver();
    ~TWindowMessageReceiver();
    TWindowMessageReceiver(const TWindowMessageReceiver &) = delete;
    TWindowMessageReceiver &operator=(const TWindowMessageReceiver &) = delete;

    // Handles TMsg from now on (replacing an earlier handler of TMsg). AHandler takes TMsg& and
    // returns the answer (TLResult) or nothing (answer 0). A message without a handler answers 0.
    template <WindowMessageType TMsg, class THandler> void On(THandler AHandler)
    {
        FHandlers[TMsg::Id] = THandlerEntry{
            WindowMessages::TypeKey<TMsg>(),
            [handler = std::move(AHandler)](void *ARecord) -> TLResult {
                TMsg &message = *static_cast<TMsg *>(ARecord);
                if constexpr (std::is_void_v<std::invoke_result_t<THandler &, TMsg &>>) {
                    handler(message);
                    return 0;
                } else {
                    return static_cast<TLResult>(handler(message));
                }
            }};
    }

    // A handler of AId is registered.
    [[nodiscard]] bool HasHandler(TMessageId AId) const { return FHandlers.contains(AId); }

    // Called before the handler for every message that arrives (number, posted or sent), for
    // the main window's message log and for tests.
    void SetObserver(std::function<void(TMessageId AId, bool AIsPosted)> AObserver)
    {
        FObserver = std::move(AObserver);
    }

    // Runs the handler of one arrived message. Called by the message road.
    TLResult Dispatch(const WindowMessages::TEnvelope &AEnvelope);

private:
    struct THandlerEntry
    {
        const void *RecordType = nullptr;
        std::function<TLResult(void *ARecord)> Handle;
    };
    std::unordered_map<TMessageId, THandlerEntry> FHandlers;
    std::function<void(TMessageId, bool)> FObserver;
};

namespace WindowMessages {

// Any thread.
[[nodiscard]] bool HasMainWindow();
[[nodiscard]] bool IsGuiThread();
// Cross-thread sends queued for the GUI thread and not yet taken up (diagnostics and tests).
[[nodiscard]] int PendingSends();

// The untyped road under Send and Post; use those.
TLResult SendEnvelope(const TEnvelope &AEnvelope);
bool PostEnvelope(TEnvelope AEnvelope, std::shared_ptr<void> AOwner);

// Any thread. The receiver's answer; 0 when there is no main window (or it went before
// answering). The handler may write back into AMessage.
template <WindowMessageType TMsg> TLResult Send(TMsg &AMessage)
{
    return SendEnvelope(TEnvelope{TMsg::Id, &AMessage, TypeKey<TMsg>(), false});
}

template <WindowMessageType TMsg> TLResult Send(TMsg &&AMessage)
{
    return Send<TMsg>(AMessage);
}

// Any thread. False when there is no main window to post to. The queue owns the copy until the
// handler has returned.
template <WindowMessageType TMsg> bool Post(TMsg AMessage)
{
    auto owned = std::make_shared<TMsg>(std::move(AMessage));
    TMsg *record = owned.get();
    return PostEnvelope(TEnvelope{TMsg::Id, record, TypeKey<TMsg>(), true}, std::move(owned));
}

} // namespace WindowMessages
