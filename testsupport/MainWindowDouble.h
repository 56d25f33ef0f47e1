#pragma once

#include "UWindowMessageQueue.h"

#include <functional>
#include <vector>

// A stand-in for the main window in tests: registers itself for its lifetime, answers
// UmAccessTokenExpired through OnAccessTokenExpired (0 when unset) and records every message it
// receives. GUI thread only, like the main window.
class TMainWindowDouble final : public IMainWindowTarget
{
public:
    TMainWindowDouble();
    ~TMainWindowDouble() override;

    TMainWindowDouble(const TMainWindowDouble &) = delete;
    TMainWindowDouble &operator=(const TMainWindowDouble &) = delete;

    TLResult HandleWindowMessage(const TWindowMessage &AMessage) override;

    // Answers UmAccessTokenExpired; gets the message (its Params<> point at the sender's record).
    std::function<TLResult(const TWindowMessage &)> OnAccessTokenExpired;
    // Called for every message after it was recorded (optional).
    std::function<void(const TWindowMessage &)> OnMessage;

    [[nodiscard]] const std::vector<TWindowMessage> &Messages() const { return FMessages; }
    [[nodiscard]] int Count(TMessageId AMsg) const;
    [[nodiscard]] int PostedCount(TMessageId AMsg) const;
    void ClearMessages() { FMessages.clear(); }

private:
    std::vector<TWindowMessage> FMessages;
};

// Runs the GUI thread's event loop until APredicate holds or ATimeoutMs passed; returns the
// predicate's last value. A bounded wait for asynchronous results, never a fixed sleep.
bool ProcessEventsUntil(const std::function<bool()> &APredicate, int ATimeoutMs = 20000);
