#include "UDataAccess.SocketIOConnections.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<TSocketIoInbound> Events(int count, qint64 bytesEach, int firstId = 0)
{
    std::vector<TSocketIoInbound> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[size_t(i)].Kind = TSocketIoInbound::ikEvent;
        items[size_t(i)].Data = firstId + i;
        items[size_t(i)].Bytes = bytesEach;
    }
    return items;
}

// A channel whose wakes are counted instead of posted.
struct TCountingChannel
{
    TCountingChannel()
    {
        Channel.SetWakers([this] { ++InboundWakes; }, [this] { ++OutboundWakes; });
    }

    TSocketIoChannel Channel;
    int InboundWakes = 0;
    int OutboundWakes = 0;
};

} // namespace

TEST(SocketIoChannel, OneWakeCarriesEverythingPutBeforeTheTake)
{
    TCountingChannel c;
    for (int batch = 0; batch < 5; ++batch) {
        std::vector<TSocketIoInbound> items = Events(3, 10, batch * 3);
        c.Channel.PutInbound(items);
        EXPECT_TRUE(items.empty());
    }
    EXPECT_EQ(c.InboundWakes, 1);
    std::vector<TSocketIoInbound> taken = c.Channel.TakeInbound();
    ASSERT_EQ(taken.size(), 15u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(taken[size_t(i)].Data, i) << "in the order put";
    // After a take the next put wakes again.
    std::vector<TSocketIoInbound> more = Events(1, 10);
    c.Channel.PutInbound(more);
    EXPECT_EQ(c.InboundWakes, 2);
}

TEST(SocketIoChannel, ReadingPausesAboveHighWaterAndResumesOnceCountedOff)
{
    struct TCase
    {
        const char *Name;
        int Count;
        qint64 BytesEach;
    };
    // One event larger than the mark by itself (a few MB), many small ones over the item mark,
    // and enough bytes in several events.
    for (const TCase &c : {TCase{"one large event", 1, 3 * 1024 * 1024},
                           TCase{"many small events", TSocketIoChannel::kHighWaterItems + 1, 10},
                           TCase{"several medium events", 5, 600 * 1024}}) {
        SCOPED_TRACE(c.Name);
        TCountingChannel channel;
        std::vector<TSocketIoInbound> items = Events(c.Count, c.BytesEach);
        EXPECT_TRUE(channel.Channel.PutInbound(items)) << "reading pauses";
        EXPECT_TRUE(channel.Channel.IsReadingPaused());
        const std::vector<TSocketIoInbound> taken = channel.Channel.TakeInbound();
        EXPECT_TRUE(channel.Channel.IsReadingPaused()) << "still to be delivered";
        EXPECT_TRUE(channel.Channel.CountOff(c.Count * c.BytesEach, c.Count))
            << "the delivered batch itself lets reading go on";
        EXPECT_FALSE(channel.Channel.IsReadingPaused());
        EXPECT_EQ(channel.Channel.PendingBytes(), 0);
        EXPECT_EQ(channel.Channel.PendingItems(), 0);
        // Counting off more later asks for no second resume.
        std::vector<TSocketIoInbound> small = Events(1, 10);
        EXPECT_FALSE(channel.Channel.PutInbound(small));
        (void)channel.Channel.TakeInbound();
        EXPECT_FALSE(channel.Channel.CountOff(10, 1));
    }
}

TEST(SocketIoChannel, PausedUntilBelowLowWater)
{
    TCountingChannel c;
    std::vector<TSocketIoInbound> items = Events(3, TSocketIoChannel::kHighWaterBytes);
    ASSERT_TRUE(c.Channel.PutInbound(items));
    (void)c.Channel.TakeInbound();
    EXPECT_FALSE(c.Channel.CountOff(2 * TSocketIoChannel::kHighWaterBytes, 2))
        << "one large event still waits";
    EXPECT_TRUE(c.Channel.IsReadingPaused());
    EXPECT_TRUE(c.Channel.CountOff(TSocketIoChannel::kHighWaterBytes, 1));
}

TEST(SocketIoChannel, CommandsKeepTheirOrderAndWakeOnce)
{
    TCountingChannel c;
    c.Channel.PutCommand(TSocketIoCommand::Of(TSocketIoCommand::ckOpen, 1));
    c.Channel.PutCommand(TSocketIoCommand::Of(TSocketIoCommand::ckSend, 1));
    c.Channel.PutCommand(TSocketIoCommand::Of(TSocketIoCommand::ckClose));
    EXPECT_EQ(c.OutboundWakes, 1);
    const std::vector<TSocketIoCommand> commands = c.Channel.TakeCommands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].Kind, TSocketIoCommand::ckOpen);
    EXPECT_EQ(commands[1].Kind, TSocketIoCommand::ckSend);
    EXPECT_EQ(commands[2].Kind, TSocketIoCommand::ckClose);
    c.Channel.PutCommand(TSocketIoCommand::Of(TSocketIoCommand::ckResume));
    EXPECT_EQ(c.OutboundWakes, 2);
}
