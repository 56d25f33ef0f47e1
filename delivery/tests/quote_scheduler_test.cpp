#include "EventWaits.h"
#include "UDeliveryQuoteSchedulers.h"

#include <gtest/gtest.h>

#include <vector>

// When the sheet asks for its quote: typing waits for a pause, one request at a time, the newest
// state wins and every answer for an older one is dropped.

namespace {

class SheetQuotes : public ::testing::Test
{
protected:
    SheetQuotes()
    {
        Quotes.SetDelayMs(5);
        Quotes.SetSend([this](std::uint64_t ATicket) {
            if (!Accept)
                return false;
            Sent.push_back(ATicket);
            Defaults.push_back(Quotes.SetDefaultPickupWanted());
            if (AnswerAtOnce)
                Answers.push_back(Quotes.Finish(ATicket));
            return true;
        });
    }

    bool WaitForSends(std::size_t ACount)
    {
        return ProcessEventsUntil([&] { return Sent.size() >= ACount && !Quotes.Waiting(); }, 5000);
    }

    TDeliveryQuoteScheduler Quotes;
    std::vector<std::uint64_t> Sent;
    std::vector<bool> Defaults;
    std::vector<bool> Answers;
    bool Accept = true;
    bool AnswerAtOnce = false;
};

TEST_F(SheetQuotes, TypingSendsOneRequestAfterThePause)
{
    EXPECT_EQ(Quotes.DelayMs(), 5);
    EXPECT_EQ(kQuoteDebounceMs, 300);
    for (int key = 0; key < 20; ++key)
        Quotes.Request(false, false);
    EXPECT_TRUE(Sent.empty());
    ASSERT_TRUE(WaitForSends(1));
    ProcessEventsFor(20);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0], Quotes.NewestTicket());
    EXPECT_TRUE(Quotes.Finish(Sent[0]));
    EXPECT_EQ(Quotes.SentCount(), 1);
}

TEST_F(SheetQuotes, AChangeWhileARequestRunsWaitsAndTheOldAnswerIsDropped)
{
    Quotes.Request(true, true);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_TRUE(Quotes.Running());
    // Three changes while the first request runs: nothing more goes out yet.
    Quotes.Request(false, true);
    Quotes.Request(false, false);
    Quotes.Request(false, false);
    ProcessEventsFor(20);
    EXPECT_EQ(Sent.size(), 1u);
    EXPECT_TRUE(Quotes.Waiting());
    // The slow answer to the first state is dropped and the newest state goes out at once.
    EXPECT_FALSE(Quotes.Finish(Sent[0]));
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[1], Quotes.NewestTicket());
    // The default pickup wished by the first request stays wished until an answer is taken.
    EXPECT_TRUE(Defaults[1]);
    EXPECT_TRUE(Quotes.Finish(Sent[1]));
    EXPECT_TRUE(Quotes.SetDefaultPickupWanted());
    Quotes.AnswerTaken();
    EXPECT_FALSE(Quotes.SetDefaultPickupWanted());
}

TEST_F(SheetQuotes, CancelledOrRefusedRequestsLeaveNothingRunning)
{
    Quotes.Request(false, true);
    ASSERT_EQ(Sent.size(), 1u);
    Quotes.Cancel();
    EXPECT_FALSE(Quotes.Waiting());
    EXPECT_FALSE(Quotes.Finish(Sent[0]));
    ProcessEventsFor(20);
    EXPECT_EQ(Sent.size(), 1u);

    Accept = false; // the sheet cannot be quoted now
    Quotes.Request(false, true);
    EXPECT_FALSE(Quotes.Running());
    EXPECT_EQ(Quotes.SentCount(), 1);

    // An answer given within the send (a refusal made on the spot) leaves nothing running.
    Accept = true;
    AnswerAtOnce = true;
    Quotes.Request(false, true);
    EXPECT_FALSE(Quotes.Running());
    ASSERT_EQ(Answers.size(), 1u);
    EXPECT_TRUE(Answers[0]);
    Quotes.Request(false, true);
    EXPECT_EQ(Sent.size(), 3u);
}

// Typing while a request runs and another waits for it: the one that goes out when the first
// ends carries the newest state, typing included, so the typing's own pause sends nothing more
// (the same state twice, and the sheet's quote running for longer).
TEST_F(SheetQuotes, TheNewestStateGoesOutOnceWhateverAskedForIt)
{
    Quotes.Request(false, true);
    Quotes.Request(false, true); // waits for the first
    Quotes.Request(false, false);
    Quotes.Request(false, false);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_FALSE(Quotes.Finish(Sent[0]));
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[1], Quotes.NewestTicket());
    EXPECT_FALSE(Quotes.Waiting()) << "the typing's pause would send the same state again";
    EXPECT_TRUE(Quotes.Finish(Sent[1]));
    EXPECT_FALSE(Quotes.Running());
}

} // namespace
