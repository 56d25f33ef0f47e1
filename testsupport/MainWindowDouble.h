#pragma once

#include "EventWaits.h"

#include "UWindowMessageQueue.h"

#include <functional>
#include <utility>
#include <vector>

// A stand-in for the main window in tests: registers its receiver for its lifetime, records the
// number of every message that arrives and answers the messages a test gives a handler (On).
// GUI thread only, like the main window.
class TMainWindowDouble final
{
public:
    TMainWindowDouble();

    TMainWindowDouble(const TMainWindowDouble &) = delete;
    TMainWindowDouble &operator=(const TMainWindowDouble &) = delete;

    struct TArrival
    {
        TMessageId Id = 0;
        bool IsPosted = false;
    };

    // Handles TMsg as the main window would (see TWindowMessageReceiver::On).
    template <WindowMessageType TMsg, class THandler> void On(THandler AHandler)
    {
        FReceiver.On<TMsg>(std::move(AHandler));
    }
    // Called for every message after it was recorded, before its handler (optional).
    std::function<void(const TArrival &)> OnArrival;

    [[nodiscard]] const std::vector<TArrival> &Arrivals() const { return FArrivals; }
    [[nodiscard]] int Count(TMessageId AId) const;
    [[nodiscard]] int PostedCount(TMessageId AId) const;
    void ClearArrivals() { FArrivals.clear(); }

private:
    std::vector<TArrival> FArrivals;
    TWindowMessageReceiver FReceiver;
};
