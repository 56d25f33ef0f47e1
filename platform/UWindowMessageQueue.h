#pragma once

#include "UWindowMessages.h"

#include <cstdint>
#include <memory>

// The message road to the main window.
//
// The main window registers itself once it exists (GUI thread). `SendMessage` delivers at once:
// a direct call on the GUI thread, and from any other thread a hand-over to the GUI thread while
// the caller waits for the answer. `PostMessage` queues the message for the GUI thread's event
// loop and returns at once.
//
// A worker waiting in `SendMessage` is released with the answer 0 when the main window
// unregisters before its message was taken up, so a closing window never leaves a worker blocked
// (a message the main window already handles is finished first). Posted messages that were still
// queued when the main window unregistered are dropped.

using TWParam = std::uintptr_t;
using TLParam = std::intptr_t;
using TLResult = std::intptr_t;

struct TWindowMessage
{
    TMessageId Msg = 0;
    // The first parameter: a number, or the address of the sender's parameter record.
    TWParam WParam = 0;
    TLParam LParam = 0;
    bool IsPosted = false;

    // The parameter record WParam points at (nullptr when there is none).
    template <class T> [[nodiscard]] T *Params() const { return reinterpret_cast<T *>(WParam); }
};

// Implemented by the main window (and by test doubles). GUI thread only.
class IMainWindowTarget
{
public:
    virtual ~IMainWindowTarget() = default;
    virtual TLResult HandleWindowMessage(const TWindowMessage &AMessage) = 0;
};

namespace WindowMessages {

// GUI thread only. Replaces any window registered before.
void SetMainWindow(IMainWindowTarget *ATarget);
// GUI thread only. Does nothing when ATarget is not the registered window.
void ClearMainWindow(IMainWindowTarget *ATarget);
// Any thread.
[[nodiscard]] bool HasMainWindow();
[[nodiscard]] bool IsGuiThread();

// Any thread. 0 when there is no main window (or it unregistered before answering).
TLResult SendMessage(TMessageId AMsg, TWParam AWParam = 0, TLParam ALParam = 0);

template <class T> TLResult SendMessage(TMessageId AMsg, T *AParams, TLParam ALParam = 0)
{
    return SendMessage(AMsg, reinterpret_cast<TWParam>(AParams), ALParam);
}

// Cross-thread sends queued for the GUI thread and not yet taken up (for diagnostics and tests).
[[nodiscard]] int PendingSends();

// Any thread. False when there is no main window to post to.
bool PostMessage(TMessageId AMsg, TWParam AWParam = 0, TLParam ALParam = 0);

// Posts a message whose parameter record is owned by the queue until the handler returned.
bool PostMessageOwned(TMessageId AMsg, std::shared_ptr<void> AParams, TLParam ALParam = 0);

template <class T> bool PostMessageWith(TMessageId AMsg, T AParams, TLParam ALParam = 0)
{
    return PostMessageOwned(AMsg, std::make_shared<T>(std::move(AParams)), ALParam);
}

} // namespace WindowMessages
