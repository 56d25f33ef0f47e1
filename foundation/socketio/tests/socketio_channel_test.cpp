#include "UDataAccess.SocketIOConnections.h"

#include "AllocationWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::vector<TSocketIoInbound> Events(int count, int firstId = 0)
{
    std::vector<TSocketIoInbound> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[size_t(i)].Kind = TSocketIoInbound::ikEvent;
        items[size_t(i)].Data = TJsonPayload::FromJson(firstId + i);
    }
    return items;
}

// What a channel keeps at most for later batches when nothing waits: its spare vectors.
constexpr qint64 kKeptRoomBytes =
    qint64(TSocketIoChannel::kMaxSpareBatches * TSocketIoChannel::kMaxSpareItems
           * sizeof(TSocketIoInbound));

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
        std::vector<TSocketIoInbound> items = Events(3, batch * 3);
        c.Channel.PutInbound(items);
        EXPECT_TRUE(items.empty());
    }
    EXPECT_EQ(c.InboundWakes, 1);
    std::vector<TSocketIoInbound> taken = c.Channel.TakeInbound();
    ASSERT_EQ(taken.size(), 15u);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(taken[size_t(i)].Data.ToJson(), i) << "in the order put";
    // After a take the next put wakes again.
    std::vector<TSocketIoInbound> more = Events(1);
    c.Channel.PutInbound(more);
    EXPECT_EQ(c.InboundWakes, 2);
}

TEST(SocketIoChannel, ParsingPausesAboveTheBacklogMarkAndResumesOnceReleased)
{
    struct TCase
    {
        const char *Name;
        int Blocks;
        qint64 BytesEach;
    };
    // One block larger than the mark by itself, and several smaller ones.
    for (const TCase &c : {TCase{"one large block", 1, TSocketIoChannel::kMaxParsedBytes + 1},
                           TCase{"several blocks", 5, TSocketIoChannel::kMaxParsedBytes / 4}}) {
        SCOPED_TRACE(c.Name);
        TCountingChannel channel;
        bool isPaused = false;
        for (int i = 0; i < c.Blocks; ++i) {
            std::vector<TSocketIoInbound> items = Events(1);
            isPaused = channel.Channel.PutInbound(items, c.BytesEach);
        }
        EXPECT_TRUE(isPaused) << "parsing pauses";
        EXPECT_TRUE(channel.Channel.IsParsingPaused());
        const std::vector<TSocketIoInbound> taken = channel.Channel.TakeInbound();
        channel.Channel.CountOff(static_cast<int>(taken.size()));
        EXPECT_TRUE(channel.Channel.IsParsingPaused()) << "the blocks are still held";
        for (int i = 0; i < c.Blocks; ++i)
            channel.Channel.Release(c.BytesEach);
        EXPECT_FALSE(channel.Channel.IsParsingPaused());
        EXPECT_LE(channel.Channel.BacklogBytes(), kKeptRoomBytes) << "only room for later batches";
        const std::vector<TSocketIoCommand> commands = channel.Channel.TakeCommands();
        ASSERT_EQ(commands.size(), 1u) << "one resume, however many releases";
        EXPECT_EQ(commands[0].Kind, TSocketIoCommand::ckResume);
    }
}

TEST(SocketIoChannel, PausedUntilBelowTheResumeMark)
{
    TCountingChannel c;
    // A quarter of the mark, less what the vectors of items take.
    const qint64 quarter = TSocketIoChannel::kMaxParsedBytes / 4 - 4096;
    for (int i = 0; i < 5; ++i) {
        std::vector<TSocketIoInbound> items = Events(1);
        c.Channel.PutInbound(items, quarter);
    }
    ASSERT_TRUE(c.Channel.IsParsingPaused());
    c.Channel.CountOff(static_cast<int>(c.Channel.TakeInbound().size()));
    c.Channel.Release(quarter);
    EXPECT_TRUE(c.Channel.IsParsingPaused()) << "just below the pause mark is not enough";
    c.Channel.Release(quarter);
    EXPECT_TRUE(c.Channel.TakeCommands().empty());
    c.Channel.Release(quarter);
    EXPECT_FALSE(c.Channel.IsParsingPaused());
    EXPECT_EQ(c.Channel.TakeCommands().size(), 1u);
}

// Each event is counted before it is parsed, with what parsing it may add: it waits while the
// backlog with it would pass the mark, unless nothing parsed is held at all (an event costlier
// than the mark by itself is read then, never left waiting for good).
TEST(SocketIoChannel, AnEventIsParsedOnlyWhileTheBacklogWithItStaysWithinTheMark)
{
    constexpr qint64 kMark = TSocketIoChannel::kMaxParsedBytes;
    struct TCase
    {
        const char *Name;
        qint64 Backlog; // put in before, in one block
        qint64 Held;    // parsed, not put in yet
        qint64 Growth;
        bool MayParse;
    };
    const TCase cases[] = {
        {"nothing held, an event beyond the mark", 0, 0, 2 * kMark, true},
        {"held by the I/O thread only", 0, kMark / 2, kMark / 2 + kMark / 4, false},
        {"a backlog and the event within the mark", kMark / 4, 0, kMark / 2, true},
        {"a backlog and the event beyond the mark", kMark / 2, 0, kMark / 2 + 1, false},
        {"a small backlog and an event beyond the mark", 1024, 0, kMark, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TCountingChannel channel;
        if (c.Backlog > 0) {
            std::vector<TSocketIoInbound> items = Events(1);
            channel.Channel.PutInbound(items, c.Backlog);
        }
        EXPECT_EQ(channel.Channel.MayParse(c.Held, c.Growth), c.MayParse);
        EXPECT_EQ(channel.Channel.IsParsingPaused(), !c.MayParse);
        if (c.MayParse || c.Backlog == 0)
            continue;
        // Once what was put in is taken and freed, parsing resumes and the event is read.
        channel.Channel.CountOff(int(channel.Channel.TakeInbound().size()));
        channel.Channel.Release(c.Backlog);
        const std::vector<TSocketIoCommand> commands = channel.Channel.TakeCommands();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].Kind, TSocketIoCommand::ckResume);
        EXPECT_TRUE(channel.Channel.MayParse(0, c.Growth));
    }
}

// A flood of tiny events put in the I/O thread's batches while the GUI thread takes nothing:
// the backlog counts at least the memory its items hold (the room of the vectors too), so that
// parsing pauses at the mark; and once the GUI thread has taken them, in bounded batches,
// nothing of the flood's size stays behind.
TEST(SocketIoChannel, TheBacklogCountsWhatItHoldsAndKeepsNothingOfAFloodAfterwards)
{
    if (!TAllocationWatch::IsAvailable())
        GTEST_SKIP() << "counts through the sanitizer's allocator";
    TCountingChannel c;
    const TAllocationWatch memory;
    qint64 mostCounted = 0;
    int put = 0;
    std::vector<TSocketIoInbound> batch;
    while (!c.Channel.IsParsingPaused()) {
        batch.resize(256);
        for (TSocketIoInbound &item : batch)
            item.Kind = TSocketIoInbound::ikEvent;
        put += int(batch.size());
        c.Channel.PutInbound(batch);
        mostCounted = std::max(mostCounted, c.Channel.BacklogBytes());
        // Besides the I/O thread's own batch, which it keeps.
        const qint64 held =
            memory.LiveBytes() - qint64(batch.capacity() * sizeof(TSocketIoInbound));
        ASSERT_GE(c.Channel.BacklogBytes(), held) << "uncounted memory after " << put << " items";
    }
    EXPECT_LE(memory.PeakBytes(), TSocketIoChannel::kMaxParsedBytes + kKeptRoomBytes);
    int taken = 0;
    for (;;) {
        bool hasMore = false;
        std::vector<TSocketIoInbound> items =
            c.Channel.TakeInbound(TSocketIoChannel::kMaxTakenItems, hasMore);
        ASSERT_LE(items.size(), TSocketIoChannel::kMaxTakenItems);
        taken += int(items.size());
        c.Channel.CountOff(int(items.size()));
        c.Channel.GiveBack(std::move(items));
        if (!hasMore)
            break;
    }
    EXPECT_EQ(taken, put);
    EXPECT_FALSE(c.Channel.IsParsingPaused());
    std::vector<TSocketIoInbound>().swap(batch);
    EXPECT_LE(memory.LiveBytes(), kKeptRoomBytes);
    EXPECT_LE(c.Channel.BacklogBytes(), kKeptRoomBytes);
}

TEST(SocketIoChannel, ABlockFreedWithItsLastPayloadIsCountedOff)
{
    // The block goes wherever its last payload goes, here on another thread.
    auto channel = std::make_shared<TSocketIoChannel>();
    auto block = std::make_shared<TJsonPayloadBlock>();
    std::vector<TSocketIoInbound> items = Events(1);
    {
        TJsonPayloadBuilder builder(block, 8);
        ASSERT_TRUE(builder.number_unsigned(7));
        items[0].Data = builder.Take();
    }
    const qint64 bytes = TSocketIoChannel::kMaxParsedBytes + 1;
    block->SetReleaseHook(bytes, [weak = std::weak_ptr<TSocketIoChannel>(channel)](
                                     qint64 b, TJsonPayloadStorage storage) {
        if (const auto alive = weak.lock())
            alive->Release(b, std::move(storage));
    });
    block.reset();
    ASSERT_TRUE(channel->PutInbound(items, bytes));
    std::vector<TSocketIoInbound> taken = channel->TakeInbound();
    channel->CountOff(1);
    std::thread([held = std::move(taken)]() mutable { held.clear(); }).join();
    EXPECT_LE(channel->BacklogBytes(), kKeptRoomBytes) << "only room for later batches";
    EXPECT_FALSE(channel->IsParsingPaused());
}

TEST(SocketIoChannel, AFreedBlocksMemoryServesALaterBlockWithOnlyItsOwnValues)
{
    TSocketIoChannel channel;
    // {"name": AText} into ABlock.
    const auto fill = [](const std::shared_ptr<TJsonPayloadBlock> &block, std::string text) {
        TJsonPayloadBuilder builder(block, 8);
        std::string name = "name";
        EXPECT_TRUE(builder.start_object(1) && builder.key(name) && builder.string(text)
                    && builder.end_object());
        return builder.Take();
    };
    auto first = std::make_shared<TJsonPayloadBlock>();
    first->Reserve(64, 256);
    fill(first, "a first value, longer than the later one");
    const TJsonPayloadNode *firstNodes = first->Nodes().data();
    first->SetReleaseHook(100, [&](qint64 bytes, TJsonPayloadStorage storage) {
        channel.Release(bytes, std::move(storage));
    });
    first.reset();

    auto later = std::make_shared<TJsonPayloadBlock>(channel.TakeSpareStorage());
    EXPECT_TRUE(later->IsEmpty());
    EXPECT_EQ(fill(later, "later").Dump(), R"({"name":"later"})");
    EXPECT_EQ(later->Nodes().data(), firstNodes) << "the memory went round";
    EXPECT_EQ(channel.TakeSpareStorage().Bytes(), 0) << "taken once";

    // Memory beyond the bound, or beyond the number kept, is freed.
    const auto storageOf = [](size_t bytes) {
        TJsonPayloadStorage storage;
        storage.TextCapacity = bytes;
        storage.Texts = std::make_unique<char[]>(bytes);
        return storage;
    };
    channel.Release(0, storageOf(size_t(TSocketIoChannel::kMaxSpareStorageBytes) + 1));
    EXPECT_EQ(channel.TakeSpareStorage().Bytes(), 0);
    for (size_t i = 0; i < TSocketIoChannel::kMaxSpareStorages + 2; ++i)
        channel.Release(0, storageOf(16));
    size_t kept = 0;
    while (channel.TakeSpareStorage().Bytes() > 0)
        ++kept;
    EXPECT_EQ(kept, TSocketIoChannel::kMaxSpareStorages);
}

TEST(SocketIoTextQueue, TextsComeBackInOrderWithPaddingAndTheirMemoryGoesWithThem)
{
    TSocketIoTextQueue queue;
    const std::vector<QByteArray> texts = {
        "", "42/N,[\"E\",1]", QByteArray(TSocketIoTextQueue::kChunkBytes + 5, 'x'), "2", "z"};
    for (int round = 0; round < 2; ++round) {
        for (const QByteArray &text : texts)
            queue.Push(text);
        EXPECT_EQ(queue.Count(), qint64(texts.size()));
        EXPECT_GE(queue.MemoryBytes(), TSocketIoTextQueue::kChunkBytes);
        for (const QByteArray &text : texts) {
            ASSERT_FALSE(queue.IsEmpty());
            const QByteArrayView front = queue.Front();
            EXPECT_EQ(front, text);
            // The bytes after a text may be read.
            EXPECT_NE(front.data(), nullptr);
            (void)front.data()[front.size() + TPaddedBuffer::kPaddingBytes - 1];
            queue.Pop();
        }
        EXPECT_TRUE(queue.IsEmpty());
        EXPECT_EQ(queue.MemoryBytes(), 0);
    }
    queue.Push("a");
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.MemoryBytes(), 0);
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
