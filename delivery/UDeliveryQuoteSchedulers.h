#pragma once

// When a window asks the server for a delivery quote (the order sheet, the delivery-possible box
// of the accept and delivery popups). Every change of what the quote depends on (or is checked
// against) asks for a new one; typing in the sheet waits for a pause of kQuoteDebounceMs before
// a request goes out, a pressed button, a chosen address or a chosen minute asks at once. At
// most one request runs at a time: a change made while one runs waits for its answer and then
// goes out as one request for the newest state. Each request carries a ticket, and an answer
// whose ticket is not the newest wanted one is dropped, whatever it says, so a slow answer to an
// old state never shows. GUI thread only.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

// The pause after the last keystroke before the sheet asks for a quote.
inline constexpr int kQuoteDebounceMs = 300;

class TDeliveryQuoteScheduler final : public QObject
{
    Q_OBJECT
public:
    // Starts the request for ATicket; false when the sheet asks for nothing now (nothing runs
    // then). Whether the answer chooses the default pickup minutes is SetDefaultPickupWanted().
    using TSend = std::function<bool(std::uint64_t ATicket)>;

    explicit TDeliveryQuoteScheduler(QObject *AParent = nullptr);

    void SetSend(TSend ASend) { FSend = std::move(ASend); }
    // The debounce (tests and benchmarks may shorten it; 0 sends on the next event-loop turn).
    void SetDelayMs(int ADelayMs) { FTimer.setInterval(ADelayMs); }
    [[nodiscard]] int DelayMs() const { return FTimer.interval(); }

    // The quote's inputs changed: a new request is wanted. AAtOnce skips the pause.
    void Request(bool ASetDefaultPickup, bool AAtOnce);
    // No quote is wanted any more (the sheet cannot be quoted now, or it needs no delivery):
    // nothing waits to go out and the answer of a running request will be dropped.
    void Cancel();
    // The answer (or failure) of ATicket arrived: true when it is for the newest wanted state.
    // Sends the request that waited for it.
    bool Finish(std::uint64_t ATicket);
    // The default pickup minutes were wanted by the requests since the last taken answer.
    [[nodiscard]] bool SetDefaultPickupWanted() const { return FSetDefault; }
    // An answer was taken: its default-pickup wish is done.
    void AnswerTaken() { FSetDefault = false; }
    // The store chose the pickup minutes by hand: no answer on its way replaces the choice with
    // the default (a later request may wish for it again, after a new address).
    void PickupChosenByHand() { FSetDefault = false; }

    [[nodiscard]] bool Running() const { return FRunning; }
    [[nodiscard]] bool Waiting() const { return FTimer.isActive() || FSendWhenFree; }
    [[nodiscard]] std::uint64_t NewestTicket() const { return FWanted; }
    // Requests started so far.
    [[nodiscard]] int SentCount() const { return FSentCount; }

private:
    void TimerFired();
    void SendNow();

    TSend FSend;
    QTimer FTimer;
    std::uint64_t FWanted = 0;
    bool FRunning = false;
    bool FSendWhenFree = false;
    bool FSetDefault = false;
    int FSentCount = 0;
};
