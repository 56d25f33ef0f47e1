#pragma once

// The main window's end of the message road with a record of the messages it has a handler for,
// so that its message table can be checked against the numbers the windows send. GUI thread
// only.

#include "UWindowMessageQueue.h"

#include <set>

class TMainWindowReceiver final
{
public:
    // As TWindowMessageReceiver::On; the message counts as handled.
    template <WindowMessageType TMsg, class THandler> void On(THandler AHandler)
    {
        FHandled.insert(TMsg::Id);
        FReceiver.On<TMsg>(std::move(AHandler));
    }
    // Messages a helper registered on Inner() with handlers of their own.
    template <WindowMessageType... TMsgs> void Registered() { (FHandled.insert(TMsgs::Id), ...); }
    // A handler of AId was registered through On or Registered.
    [[nodiscard]] bool Handles(TMessageId AId) const { return FHandled.contains(AId); }
    // The receiver itself, for helpers that register on it and for handlers that only log.
    [[nodiscard]] TWindowMessageReceiver &Inner() { return FReceiver; }

private:
    TWindowMessageReceiver FReceiver;
    std::set<TMessageId> FHandled;
};
